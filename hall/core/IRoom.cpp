/*
 * Builds rooms around an owned record, every factory going through createWithData, and places them
 * in display lists.
 */
#include "hall/core/IRoom.h"

#include <new>

#include "platform/engine/base/Array.h"

IRoom::IRoom() : record_(new (std::nothrow) _tagROOM()) {}

IRoom::~IRoom() = default;

IRoom* IRoom::createWithData(const void* data, size_t length) {
    IRoom* room = new (std::nothrow) IRoom();
    const bool ok = room && room->record_;
    if (ok && data) copyHallRecord(*room->record_, data, length);
    return engine::finishCreate(room, ok);
}

IRoom* IRoom::create(int roomId) {
    IRoom* room = createWithData(nullptr, 0);
    if (room) room->record_->roomId = roomId;
    return room;
}

IRoom* IRoom::createWithRecord(const _tagROOM& record) {
    return createWithData(&record, sizeof(record));
}

// Expects a list of IRoom objects already in ascending order and keeps it so. The room goes before
// the first larger order, hence after its equals: adding 3 to 1, 3, 3, 5 inserts at index 3.
void IRoom::insertByLayOrder(engine::Array* rooms, IRoom* room) {
    if (!rooms || !room) return;
    const int order = room->getLayOrder();
    for (size_t i = 0; i < rooms->count(); ++i) {
        const IRoom* other = static_cast<const IRoom*>(rooms->objectAtIndex(i));
        if (other->getLayOrder() > order) {
            rooms->insertObject(room, i);
            return;
        }
    }
    rooms->addObject(room);
}
