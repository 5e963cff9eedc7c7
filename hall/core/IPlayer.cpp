/*
 * Builds players that own a copy of the record, so they stay valid when the source changes; a
 * failed allocation goes to finishCreate as a false ok.
 */
#include "hall/core/IPlayer.h"

#include <new>

IPlayer::IPlayer() : record_(new (std::nothrow) _tagPLAYER()) {}

IPlayer::~IPlayer() = default;

IPlayer* IPlayer::createWithData(const void* data, size_t length) {
    IPlayer* player = new (std::nothrow) IPlayer();
    const bool ok = player && player->record_;
    if (ok && data) copyHallRecord(*player->record_, data, length);
    return engine::finishCreate(player, ok);
}

IPlayer* IPlayer::createWithRecord(const _tagPLAYER& record) {
    return createWithData(&record, sizeof(record));
}
