#include "hall/core/IUserGameInfo.h"

#include <cstring>
#include <new>

IUserGameInfo::IUserGameInfo() : record_(new (std::nothrow) _tagUSER_GAMEINFO()) {}

IUserGameInfo::~IUserGameInfo() = default;

IUserGameInfo* IUserGameInfo::createWithData(const void* data, size_t length) {
    IUserGameInfo* info = new (std::nothrow) IUserGameInfo();
    const bool ok = info && info->record_;
    if (ok && data) {
        std::memcpy(info->record_.get(), data,
                    length < sizeof(_tagUSER_GAMEINFO) ? length : sizeof(_tagUSER_GAMEINFO));
    }
    return engine::finishCreate(info, ok);
}

IUserGameInfo* IUserGameInfo::createWithRecord(const _tagUSER_GAMEINFO& record) {
    return createWithData(&record, sizeof(record));
}
