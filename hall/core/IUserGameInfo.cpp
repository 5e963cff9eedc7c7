/*
 * Builds a statistics object around a zeroed heap record; createWithRecord goes through
 * createWithData, and a failed allocation of the object or its record reaches finishCreate as ok
 * false.
 */
#include "hall/core/IUserGameInfo.h"

#include <new>

IUserGameInfo::IUserGameInfo() : record_(new (std::nothrow) _tagUSER_GAMEINFO()) {}

IUserGameInfo::~IUserGameInfo() = default;

IUserGameInfo* IUserGameInfo::createWithData(const void* data, size_t length) {
    IUserGameInfo* info = new (std::nothrow) IUserGameInfo();
    const bool ok = info && info->record_;
    if (ok && data) copyHallRecord(*info->record_, data, length);
    return engine::finishCreate(info, ok);
}

IUserGameInfo* IUserGameInfo::createWithRecord(const _tagUSER_GAMEINFO& record) {
    return createWithData(&record, sizeof(record));
}
