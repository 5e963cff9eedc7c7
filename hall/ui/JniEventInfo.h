#pragma once
// Objects posted with the device notifications that the Java side reports: "HallUtils_Battery",
// "HallUtils_Wifi" and "HallUtils_Patch". An observer that keeps one beyond the frame retains it.

#include "platform/engine/base/Ref.h"

class BatteryChangedInfo : public engine::Ref {
public:
    // Autoreleased; main thread.
    static BatteryChangedInfo* create();
    // One reference owned by the caller, for NotificationCenter::postNotificationThreadSafe, which
    // takes it over; any thread.
    static BatteryChangedInfo* createForQueue(int level, int status);

    int level = 0;
    int status = 1;  // Android's BATTERY_STATUS_UNKNOWN

private:
    BatteryChangedInfo() = default;
};

class WifiChangedInfo : public engine::Ref {
public:
    static WifiChangedInfo* create();
    static WifiChangedInfo* createForQueue(int level, int state);

    int level = 0;
    int state = 4;  // Android's WIFI_STATE_UNKNOWN

private:
    WifiChangedInfo() = default;
};

class PatchResultInfo : public engine::Ref {
public:
    static constexpr int kPathSize = 260;

    static PatchResultInfo* create();
    static PatchResultInfo* createForQueue(int result, const char* path);

    // At most kPathSize-1 bytes, cut on a UTF-8 boundary, zero-terminated; null clears it.
    void setPath(const char* utf8);

    int result = 0;  // 0: the new package was built
    char path[kPathSize] = {};

private:
    PatchResultInfo() = default;
};
