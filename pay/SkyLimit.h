#pragma once
// Spending on the SMS channel per user and per device, per day and per month, kept in the writable
// file "SkyLimit" (32-bit little-endian integers: day stamp, month stamp, device day total, device
// month total, n, n pairs (user id, day amount), m, m pairs (user id, month amount)) and held against
// the four limits of the pay configuration. The stamps are local midnights of the day and of the
// first of the month; every call first moves the totals to the current day and month. Main thread.

#include <cstdint>
#include <map>

class SkyLimit {
public:
    static SkyLimit* sharedSkyLimit();
    // Drops the singleton (tests).
    static void purgeSkyLimit();

    // Whether amount still fits strictly under all four limits; false without a pay configuration.
    bool isInLimit(int userId, int amount);
    void saveUserPay(int userId, int amount);
    int getUserDayCost(int userId);
    int getUserMonthCost(int userId);

    void loadSkyLimit();
    void saveSkyLimit();

    int getDeviceDayCost();
    int getDeviceMonthCost();
    int32_t getDayStamp() const { return dayStamp_; }
    int32_t getMonthStamp() const { return monthStamp_; }

private:
    SkyLimit() = default;
    void followCalendar();

    int32_t deviceDay_ = 0;
    int32_t deviceMonth_ = 0;
    int32_t dayStamp_ = 0;
    int32_t monthStamp_ = 0;
    std::map<int32_t, int32_t> userDay_;
    std::map<int32_t, int32_t> userMonth_;
};
