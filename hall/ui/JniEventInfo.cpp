/*
 * Builds the event objects in two ways: create goes through finishCreate, while createForQueue
 * returns a plain new object without touching the release pool, which is what lets a Java thread
 * use it. If the allocation fails, createForQueue returns null and the fields are not filled.
 */
#include "hall/ui/JniEventInfo.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/jni/JniHelper.h"

BatteryChangedInfo* BatteryChangedInfo::create() {
    return engine::finishCreate(new (std::nothrow) BatteryChangedInfo(), true);
}

BatteryChangedInfo* BatteryChangedInfo::createForQueue(int level, int status) {
    BatteryChangedInfo* info = new (std::nothrow) BatteryChangedInfo();
    if (info) {
        info->level = level;
        info->status = status;
    }
    return info;
}

WifiChangedInfo* WifiChangedInfo::create() {
    return engine::finishCreate(new (std::nothrow) WifiChangedInfo(), true);
}

WifiChangedInfo* WifiChangedInfo::createForQueue(int level, int state) {
    WifiChangedInfo* info = new (std::nothrow) WifiChangedInfo();
    if (info) {
        info->level = level;
        info->state = state;
    }
    return info;
}

PatchResultInfo* PatchResultInfo::create() {
    return engine::finishCreate(new (std::nothrow) PatchResultInfo(), true);
}

PatchResultInfo* PatchResultInfo::createForQueue(int result, const char* path) {
    PatchResultInfo* info = new (std::nothrow) PatchResultInfo();
    if (info) {
        info->result = result;
        info->setPath(path);
    }
    return info;
}

void PatchResultInfo::setPath(const char* utf8) {
    // Clearing the whole array first leaves an empty path for null and no tail of a longer earlier
    // path behind a shorter one.
    std::memset(path, 0, sizeof path);
    if (utf8) engine::JniHelper::copyUtf8Bounded(path, sizeof path, utf8);
}
