#pragma once
// A room of the hall server: a reference-counted owner of its own copy of the room record, valid after
// the receive buffer is gone. The setters change only this copy.

#include <cstddef>
#include <memory>
#include <string>

#include "hall/core/HallRecords.h"
#include "platform/engine/base/Ref.h"

namespace engine {
class Array;
}

class IRoom : public engine::Ref {
public:
    // A zeroed record with roomId set; autoreleased.
    static IRoom* create(int roomId);
    // A copy of a received record; autoreleased.
    static IRoom* createWithRecord(const _tagROOM& record);
    // Copies the first min(length, 420) bytes of data over a zeroed record; autoreleased.
    static IRoom* createWithData(const void* data, size_t length);
    ~IRoom() override;

    const _tagROOM& record() const { return *record_; }

    int getRoomId() const { return record_->roomId; }
    int getRoomType() const { return record_->roomType; }
    int getSubType() const { return record_->subType; }
    int getStatus() const { return record_->status; }
    int getLayOrder() const { return record_->layOrder; }
    int getOptions() const { return record_->options; }
    int getFontColor() const { return record_->fontColor; }
    int getIconId() const { return record_->iconId; }
    int getGifID() const { return record_->gifID; }
    int getGameId() const { return record_->gameId; }
    int getGameVid() const { return record_->gameVid; }
    int getGameDbId() const { return record_->gameDbId; }
    int getMatchId() const { return record_->matchId; }
    int getAreaId() const { return record_->areaId; }
    int getPort() const { return record_->port; }
    int getGamePort() const { return record_->gamePort; }
    int getTableId() const { return record_->tableId; }
    int getTableIdPlay() const { return record_->tableIdPlay; }
    int getTableStyle() const { return record_->tableStyle; }
    int getBoyClothing() const { return record_->boyClothing; }
    int getGirlClothing() const { return record_->girlClothing; }
    int getTableCount() const { return record_->tableCount; }
    int getChairCount() const { return record_->chairCount; }
    int getUsersOnline() const { return record_->usersOnline; }
    int getMinScore() const { return record_->minScore; }
    int getMaxScore() const { return record_->maxScore; }
    int getMinPlayScore() const { return record_->minPlayScore; }
    int getMaxPlayScore() const { return record_->maxPlayScore; }
    int getMinDeposit() const { return record_->minDeposit; }
    int getMaxDeposit() const { return record_->maxDeposit; }
    int getMinLevel() const { return record_->minLevel; }
    int getMinExperience() const { return record_->minExperience; }
    int getMaxUsers() const { return record_->maxUsers; }
    int getExeMajorVer() const { return record_->exeMajorVer; }
    int getExeMinorVer() const { return record_->exeMinorVer; }
    int getInactiveSecond() const { return record_->inactiveSecond; }
    int getHallBuildNo() const { return record_->hallBuildNo; }
    int getGiftScore() const { return record_->giftScore; }
    int getGiftDeposit() const { return record_->giftDeposit; }
    int getGameParam() const { return record_->gameParam; }
    int getGameData() const { return record_->gameData; }
    int getMinSalarySecond() const { return record_->minSalarySecond; }
    int getMaxSalarySecond() const { return record_->maxSalarySecond; }
    int getUnitSalary() const { return record_->unitSalary; }
    int getMinBoutSecond() const { return record_->minBoutSecond; }
    int getMaxBoutSecond() const { return record_->maxBoutSecond; }
    int getConfigs() const { return record_->configs; }
    int getManages() const { return record_->manages; }
    int getGameOptions() const { return record_->gameOptions; }
    int getActivityClothings() const { return record_->activityClothings; }
    std::string getRoomName() const { return hallText(record_->roomName, sizeof(record_->roomName)); }
    std::string getGameIp() const { return hallText(record_->gameIp, sizeof(record_->gameIp)); }
    std::string getPassword() const { return hallText(record_->password, sizeof(record_->password)); }
    std::string getWWW() const { return hallText(record_->www, sizeof(record_->www)); }
    std::string getExeName() const { return hallText(record_->exeName, sizeof(record_->exeName)); }

    void setLayOrder(int value) { record_->layOrder = value; }
    void setMinDeposit(int value) { record_->minDeposit = value; }
    void setMaxDeposit(int value) { record_->maxDeposit = value; }
    void setOptions(int value) { record_->options = value; }
    // Copies at most 32 bytes (stopping at a zero within n) and zero-fills the rest of the field.
    void setRoomName(const char* text, int n) {
        setHallText(record_->roomName, sizeof(record_->roomName), text, n);
    }

    // Inserts room into an area's list immediately before the first room whose layOrder is strictly
    // greater, or appends it: rooms with equal layOrder keep their arrival order.
    static void insertByLayOrder(engine::Array* rooms, IRoom* room);

private:
    IRoom();
    std::unique_ptr<_tagROOM> record_;
};
