// SMS spending limits over real files made and read back with Python's struct, on a stepped clock.

#include <gtest/gtest.h>

#include <sstream>

#include "pay/SkyLimit.h"
#include "pay/tests/PayTestSupport.h"
#include "testing/netutil/PythonOracle.h"

namespace {

using Ints = std::vector<long long>;

// Packs the integers as 32-bit little-endian signed values (Python's struct "<i").
std::string pack(const Ints& ints) {
    // struct.pack fails on a value outside the signed 32-bit range, so every stamp and amount a
    // test writes has to fit in one.
    std::ostringstream text;
    for (long long v : ints) text << v << ' ';
    std::string out;
    EXPECT_TRUE(testing_support::runPython(HC_PYTHON,
                                           "import struct, sys\n"
                                           "v = [int(x) for x in open(sys.argv[1]).read().split()]\n"
                                           "sys.stdout.buffer.write(struct.pack('<%di' % len(v), *v))\n",
                                           text.str(), out));
    return out;
}

// The file's integers as Python's struct reads them.
Ints unpack(const std::string& bytes) {
    // The format takes its count from the length divided by 4, and struct.unpack wants exactly
    // that many bytes. A file ending in part of an integer therefore makes the script fail instead
    // of being silently shortened.
    std::string out;
    EXPECT_TRUE(testing_support::runPython(
        HC_PYTHON,
        "import struct, sys\n"
        "b = open(sys.argv[1], 'rb').read()\n"
        "print(' '.join(str(x) for x in struct.unpack('<%di' % (len(b) // 4), b)))\n",
        bytes, out));
    Ints ints;
    std::istringstream in(out);
    long long v;
    while (in >> v) ints.push_back(v);
    return ints;
}

// Local calendar time as a time_t. struct tm counts years from 1900 and months from 0, so December
// 2026 goes in as 126 and 11; tm_isdst of -1 lets mktime work out daylight saving for that date.
std::time_t localTime(int year, int month, int day, int hour) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Gives each test a fresh SkyLimit singleton, known maxima and the stamps that a file for the
// current day carries.
class SkyLimitTest : public pay_test::PayTest {
protected:
    void SetUp() override {
        PayTest::SetUp();
        SkyLimit::purgeSkyLimit();
        today_ = localTime(2026, 12, 26, 0);
        month_ = localTime(2026, 12, 1, 0);
        // The amounts in the tests are chosen against these maxima, so changing one moves the
        // expected edges. The file must be in place before loadPayConfig is called.
        ASSERT_TRUE(writable_.write("payconfig_new.json",
                                    "{\"payconfig\":{\"SMSconfig\":{\"userdaymax\":16,\"usermonthmax\":48,"
                                    "\"devicedaymax\":30,\"devicemonthmax\":60}}}"));
        PayConfig::sharedPayConfig()->loadPayConfig();
        PayConfig::sharedPayConfig()->reopenForReading();
    }
    void TearDown() override {
        SkyLimit::purgeSkyLimit();
        PayTest::TearDown();
    }
    // Puts a file in place and makes the singleton start again from it. The integers are: day
    // stamp, month stamp, device day total, device month total, number of day pairs, the pairs of
    // user and amount, then the month count and its pairs. The purge has to come after the write,
    // because the next sharedSkyLimit call reads the file.
    SkyLimit* load(const Ints& ints) {
        EXPECT_TRUE(writable_.write("SkyLimit", pack(ints)));
        SkyLimit::purgeSkyLimit();
        return SkyLimit::sharedSkyLimit();
    }

    // Local midnight of the clock's starting day and of the first of its month, the values
    // SkyLimit is expected to stamp.
    std::time_t today_ = 0;
    std::time_t month_ = 0;
};

TEST_F(SkyLimitTest, StrictLimitsPerUserAndDevice) {
    SkyLimit* limit = load({today_, month_, 6, 6, 1, 7, 6, 1, 7, 6});
    struct Case {
        int user;
        int amount;
        bool fits;
    };
    const Case cases[] = {
        {7, 10, false},                  // 6 + 10 reaches the user's day limit of 16
        {7, 9, true},   {8, 15, true},   // another user: own day amount 0
        {8, 16, false}, {8, 24, false},  // device day 6 + 24 reaches 30
        {8, 23, false},                  // and the user's own day limit
    };
    // The cases share one instance, so asking must not record the amount: if 9 for user 7 were
    // kept, the device day would stand at 15 and the following 15 for user 8 would reach 30.
    for (const Case& c : cases)
        EXPECT_EQ(limit->isInLimit(c.user, c.amount), c.fits) << c.user << " " << c.amount;
}

TEST_F(SkyLimitTest, TwoUsersShareTheDeviceTotalsAndTheFileHoldsBoth) {
    SkyLimit* limit = SkyLimit::sharedSkyLimit();
    // User 8 pays first, yet the file lists user 7 first: the pairs are written in ascending user
    // order. The device totals add up both users, 4 + 5 + 2 = 11.
    limit->saveUserPay(8, 4);
    limit->saveUserPay(7, 5);
    limit->saveUserPay(7, 2);
    EXPECT_EQ(limit->getUserDayCost(7), 7);
    EXPECT_EQ(limit->getUserDayCost(8), 4);
    EXPECT_EQ(limit->getUserMonthCost(7), 7);
    EXPECT_EQ(limit->getUserDayCost(9), 0);
    // A new file carries today and this month, so its totals survive the next start.
    EXPECT_EQ(unpack(writable_.read("SkyLimit")),
              (Ints{today_, month_, 11, 11, 2, 7, 7, 8, 4, 2, 7, 7, 8, 4}));
    // Dropping the instance makes the next call read the totals back from the file rather than
    // from memory.
    SkyLimit::purgeSkyLimit();
    EXPECT_EQ(SkyLimit::sharedSkyLimit()->getUserDayCost(7), 7);
    EXPECT_EQ(SkyLimit::sharedSkyLimit()->getDeviceMonthCost(), 11);
}

TEST_F(SkyLimitTest, FilesFromEarlierDaysAndMonths) {
    struct Case {
        const char* name;
        long long day, month;
        int dayCost, monthCost, deviceDay, deviceMonth;
    };
    const Case cases[] = {
        {"today", today_, month_, 3, 9, 5, 20},
        {"yesterday", localTime(2026, 12, 25, 0), month_, 0, 9, 0, 20},
        {"last month", localTime(2026, 11, 30, 0), localTime(2026, 11, 1, 0), 0, 0, 0, 0},
        {"never stamped", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The amounts are the same in each case and only the stamps differ. An old day stamp
        // clears the day amounts but keeps the month's 9 and 20; an old month stamp clears both,
        // and the stamps move on to the current day and month.
        SkyLimit* limit = load({c.day, c.month, 5, 20, 1, 7, 3, 1, 7, 9});
        EXPECT_EQ(limit->getUserDayCost(7), c.dayCost);
        EXPECT_EQ(limit->getUserMonthCost(7), c.monthCost);
        EXPECT_EQ(limit->getDeviceDayCost(), c.deviceDay);
        EXPECT_EQ(limit->getDeviceMonthCost(), c.deviceMonth);
        EXPECT_EQ(limit->getDayStamp(), today_);
        EXPECT_EQ(limit->getMonthStamp(), month_);
    }
}

TEST_F(SkyLimitTest, ShortFilesAndCountsBeyondTheFile) {
    struct Case {
        const char* name;
        Ints ints;
        int deviceDay, deviceMonth, user7Day, user7Month;
    };
    // Whatever was read before the end of the file counts, and the rest is 0. With the huge day
    // count, the day list swallows the pairs 7,3 and 1,7 and stops at the lone 5, so no month list
    // is left and user 7's month is 0. A negative count gives no pairs, and a repeated user keeps
    // the later amount, 6 instead of 3.
    const Case cases[] = {
        {"three integers", {today_, month_, 4}, 4, 0, 0, 0},
        {"cut inside the day pairs", {today_, month_, 4, 8, 2, 7, 3, 8}, 4, 8, 3, 0},
        {"no month list", {today_, month_, 4, 8, 1, 7, 3}, 4, 8, 3, 0},
        {"huge day count", {today_, month_, 4, 8, 2147483647, 7, 3, 1, 7, 5}, 4, 8, 3, 0},
        {"huge month count", {today_, month_, 4, 8, 1, 7, 3, 2000000000, 7, 5}, 4, 8, 3, 5},
        {"negative count", {today_, month_, 4, 8, -5, 7, 3}, 4, 8, 0, 0},
        {"entry read twice", {today_, month_, 4, 8, 2, 7, 3, 7, 6, 0}, 4, 8, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkyLimit* limit = load(c.ints);
        EXPECT_EQ(limit->getDeviceDayCost(), c.deviceDay);
        EXPECT_EQ(limit->getDeviceMonthCost(), c.deviceMonth);
        EXPECT_EQ(limit->getUserDayCost(7), c.user7Day);
        EXPECT_EQ(limit->getUserMonthCost(7), c.user7Month);
    }
}

TEST_F(SkyLimitTest, TheCalendarIsFollowedWhileTheApplicationRuns) {
    SkyLimit* limit = load({today_, month_, 6, 6, 1, 7, 6, 1, 7, 6});
    EXPECT_FALSE(limit->isInLimit(7, 10));
    // The same instance stays alive and nothing is reloaded, so the calls themselves have to
    // notice the new day. User 7's day restarts at 0 and 10 fits under 16, while the month keeps
    // its 6.
    now_ = localTime(2026, 12, 27, 0) + 5;  // just past midnight
    EXPECT_TRUE(limit->isInLimit(7, 10)) << "a new day starts from 0";
    EXPECT_EQ(limit->getUserMonthCost(7), 6);
    limit->saveUserPay(7, 1);
    EXPECT_EQ(unpack(writable_.read("SkyLimit")),
              (Ints{localTime(2026, 12, 27, 0), month_, 1, 7, 1, 7, 1, 1, 7, 7}));
    now_ = localTime(2027, 1, 1, 9);
    EXPECT_EQ(limit->getUserMonthCost(7), 0);
    EXPECT_EQ(limit->getDeviceMonthCost(), 0);
}

TEST_F(SkyLimitTest, HugeAmountsNeitherOverflowNorFit) {
    // 2147483000 + 2000 passes the 32-bit maximum of 2147483647; a wrapped, negative sum would
    // look as if it were under the limit. User 8 has spent nothing but is refused by the device
    // totals. Saving 5000 more stops at the maximum.
    SkyLimit* limit = load({today_, month_, 2147483000, 2147483000, 1, 7, 2147483000, 1, 7, 2147483000});
    EXPECT_FALSE(limit->isInLimit(7, 2000));
    EXPECT_FALSE(limit->isInLimit(8, 1));
    limit->saveUserPay(7, 5000);
    EXPECT_EQ(limit->getUserDayCost(7), 2147483647);
    EXPECT_EQ(limit->getDeviceDayCost(), 2147483647);
}

TEST_F(SkyLimitTest, NoAnswerWithoutAPayConfiguration) {
    // Drops the maxima loaded in SetUp. Without them even an amount of 1 with nothing spent is
    // refused.
    PayConfig::purgePayConfig();  // no front set yet
    SkyLimit* limit = SkyLimit::sharedSkyLimit();
    EXPECT_FALSE(limit->isInLimit(7, 1));
}

}  // namespace
