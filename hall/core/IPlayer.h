#pragma once
// A player seated through the room server: a reference-counted owner of its own copy of the player
// record.

#include <cstddef>
#include <memory>
#include <string>

#include "hall/core/HallRecords.h"
#include "platform/engine/base/Ref.h"

class IPlayer : public engine::Ref {
public:
    static IPlayer* createWithRecord(const _tagPLAYER& record);
    // Copies the first min(length, 448) bytes of data over a zeroed record (the enter-room reply
    // supplies 128); autoreleased.
    static IPlayer* createWithData(const void* data, size_t length);
    ~IPlayer() override;

    const _tagPLAYER& record() const { return *record_; }

    int getUserId() const { return record_->userId; }
    // The stored type word with bit 11 always set.
    int getUserType() const { return record_->userType | 0x800; }
    int getStatus() const { return record_->status; }
    int getTableNo() const { return record_->tableNo; }
    int getChairNo() const { return record_->chairNo; }
    int getNickSex() const { return record_->nickSex; }
    int getPortrait() const { return record_->portrait; }
    int getNetSpeed() const { return record_->netSpeed; }
    int getClothingId() const { return record_->clothingId; }
    std::string getUserName() const { return hallText(record_->userName, sizeof(record_->userName)); }
    std::string getNickName() const { return hallText(record_->nickName, sizeof(record_->nickName)); }
    int getDeposit() const { return record_->deposit; }
    int getPlayerLevel() const { return record_->playerLevel; }
    int getScore() const { return record_->score; }
    int getBreakOff() const { return record_->breakOff; }
    int getWin() const { return record_->win; }
    int getLoss() const { return record_->loss; }
    int getStandOff() const { return record_->standOff; }
    int getBout() const { return record_->bout; }
    int getTimeCost() const { return record_->timeCost; }

    void setTableNo(int value) { record_->tableNo = value; }
    void setChairNo(int value) { record_->chairNo = value; }

private:
    IPlayer();
    std::unique_ptr<_tagPLAYER> record_;
};
