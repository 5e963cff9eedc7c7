#pragma once
// An area of the hall server: a reference-counted owner of its own copy of the area record, and the
// list of its rooms (which the area's array retains).

#include <cstddef>
#include <memory>
#include <string>

#include "hall/core/HallRecords.h"
#include "platform/engine/base/Ref.h"

namespace engine {
class Array;
}
class IRoom;

class IArea : public engine::Ref {
public:
    // A zeroed record with areaId set and an empty room list; autoreleased.
    static IArea* create(int areaId);
    static IArea* createWithRecord(const _tagAREA& record);
    // Copies the first min(length, 108) bytes of data over a zeroed record; autoreleased.
    static IArea* createWithData(const void* data, size_t length);
    // The room array is autoreleased, not released: it lives to the end of the frame unless another
    // holder retains it.
    ~IArea() override;

    const _tagAREA& record() const { return *record_; }

    int getAreaId() const { return record_->areaId; }
    int getAreaType() const { return record_->areaType; }
    int getSubType() const { return record_->subType; }
    int getStatus() const { return record_->status; }
    int getLayOrder() const { return record_->layOrder; }
    int getOptions() const { return record_->options; }
    int getFontColor() const { return record_->fontColor; }
    int getIconId() const { return record_->iconId; }
    int getGifId() const { return record_->gifId; }
    int getGameId() const { return record_->gameId; }
    int getServerId() const { return record_->serverId; }
    std::string getAreaName() const { return hallText(record_->areaName, sizeof(record_->areaName)); }

    // Appends one room (null is ignored).
    void addRoom(IRoom* room);
    // Appends every room of another array, in order.
    void addRoom(engine::Array* rooms);
    engine::Array* getRooms() const { return rooms_; }

private:
    IArea();
    bool init();
    std::unique_ptr<_tagAREA> record_;
    engine::Array* rooms_ = nullptr;
};
