#include "hall/core/IPlayer.h"

#include <cstring>
#include <new>

IPlayer::IPlayer() : record_(new (std::nothrow) _tagPLAYER()) {}

IPlayer::~IPlayer() = default;

IPlayer* IPlayer::createWithData(const void* data, size_t length) {
    IPlayer* player = new (std::nothrow) IPlayer();
    const bool ok = player && player->record_;
    if (ok && data) {
        std::memcpy(player->record_.get(), data, length < sizeof(_tagPLAYER) ? length : sizeof(_tagPLAYER));
    }
    return engine::finishCreate(player, ok);
}

IPlayer* IPlayer::createWithRecord(const _tagPLAYER& record) {
    return createWithData(&record, sizeof(record));
}
