#pragma once
// An accessor view over a record that lives inside the protocol client: no ownership, no virtual
// operations; the view never outlives the record it points at.

#include <string>

#include "hall/core/HallRecords.h"

class ILogonSucceed {
public:
    explicit ILogonSucceed(const _tagLOGON_SUCCEED* record) : record_(record) {}

    int getUserId() const { return record_->userId; }
    int getNickSex() const { return record_->nickSex; }
    int getPortrait() const { return record_->portrait; }
    int getUserType() const { return record_->userType; }
    int getClothingId() const { return record_->clothingId; }
    int getRegisterGroup() const { return record_->registerGroup; }
    int getDownloadGroup() const { return record_->downloadGroup; }
    int getAgentGroupId() const { return record_->agentGroupId; }
    int getExpiration() const { return record_->expiration; }
    int getPlayRoom() const { return record_->playRoom; }
    std::string getNickName() const { return hallText(record_->nickName, sizeof(record_->nickName)); }
    std::string getUniqueId() const { return hallText(record_->uniqueId, sizeof(record_->uniqueId)); }

private:
    const _tagLOGON_SUCCEED* record_;
};
