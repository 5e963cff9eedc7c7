#pragma once
// The user's game statistics: a reference-counted owner of its own copy of the game-info record.

#include <cstddef>
#include <memory>

#include "hall/core/HallRecords.h"
#include "platform/engine/base/Ref.h"

class IUserGameInfo : public engine::Ref {
public:
    static IUserGameInfo* createWithRecord(const _tagUSER_GAMEINFO& record);
    // Copies the first min(length, 92) bytes of data over a zeroed record; autoreleased.
    static IUserGameInfo* createWithData(const void* data, size_t length);
    ~IUserGameInfo() override;

    const _tagUSER_GAMEINFO& record() const { return *record_; }

    int getUserId() const { return record_->userId; }
    int getDeposit() const { return record_->deposit; }
    int getScore() const { return record_->score; }
    int getBreakOff() const { return record_->breakOff; }
    int getWin() const { return record_->win; }
    int getLoss() const { return record_->loss; }
    int getStandOff() const { return record_->standOff; }
    int getBout() const { return record_->bout; }
    int getTimeCost() const { return record_->timeCost; }

    // The deposit setter keeps the name its callers use.
    void setDepoist(int value) { record_->deposit = value; }
    void setScore(int value) { record_->score = value; }
    void setBout(int value) { record_->bout = value; }
    void setWin(int value) { record_->win = value; }
    void setLoss(int value) { record_->loss = value; }
    void setStandOff(int value) { record_->standOff = value; }
    void setBreakOff(int value) { record_->breakOff = value; }
    void setTimeCost(int value) { record_->timeCost = value; }

private:
    IUserGameInfo();
    std::unique_ptr<_tagUSER_GAMEINFO> record_;
};
