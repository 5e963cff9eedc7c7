#pragma once
// An accessor view over a record that lives inside the protocol client: no ownership, no virtual
// operations; the view never outlives the record it points at.

#include "hall/core/HallRecords.h"

class IEnterRoomOk {
public:
    explicit IEnterRoomOk(const _tagENTER_ROOM_OK* record) : record_(record) {}

    int getRoomTokenId() const { return record_->roomTokenId; }

private:
    const _tagENTER_ROOM_OK* record_;
};
