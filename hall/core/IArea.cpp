/*
 * Builds areas in two steps: the constructor allocates a zeroed record without throwing, and init
 * adds the room array. Each factory ends in createWithData, which passes a failure of either step
 * to finishCreate as a false ok.
 */
#include "hall/core/IArea.h"

#include <new>

#include "hall/core/IRoom.h"
#include "platform/engine/base/Array.h"

IArea::IArea() : record_(new (std::nothrow) _tagAREA()) {}

IArea::~IArea() {
    if (rooms_) {
        rooms_->autorelease();
        rooms_ = nullptr;
    }
}

bool IArea::init() {
    if (!record_) return false;
    rooms_ = engine::Array::create();
    if (!rooms_) return false;
    // Holds the array beyond the current autorelease pool; the destructor's autorelease gives this
    // reference back.
    rooms_->retain();
    return true;
}

IArea* IArea::createWithData(const void* data, size_t length) {
    IArea* area = new (std::nothrow) IArea();
    const bool ok = area && area->init();
    // Copying waits for init's success because record_ may be null before that check.
    if (ok && data) copyHallRecord(*area->record_, data, length);
    return engine::finishCreate(area, ok);
}

IArea* IArea::create(int areaId) {
    IArea* area = createWithData(nullptr, 0);
    if (area) area->record_->areaId = areaId;
    return area;
}

IArea* IArea::createWithRecord(const _tagAREA& record) {
    return createWithData(&record, sizeof(record));
}

void IArea::addRoom(IRoom* room) {
    if (room) rooms_->addObject(room);
}

void IArea::addRoom(engine::Array* rooms) {
    if (rooms && rooms != rooms_) {
        rooms_->addObjectsFromArray(rooms);
    } else if (rooms) {
        // Appending a list to itself: copy first so the loop does not see its own additions.
        engine::Array* copy = engine::Array::createWithArray(rooms);
        if (copy) rooms_->addObjectsFromArray(copy);
    }
}
