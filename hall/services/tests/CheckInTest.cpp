// The daily check-in against the check-in stand-in on loopback: the replies' parsing, the day key,
// the request addresses and their key, and the button's cycle with its cache file across a day change
// and a month change on an injected clock.

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include "hall/core/StringUtils.h"
#include "hall/services/CheckIn.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/http/FormText.h"
#include "testing/pay/PayProxyStandin.h"
#include "testing/services/CheckInStandin.h"

namespace {

// Turns a plain calendar date into local time: tm counts years from 1900 and months from 0, so 30
// January 2027 becomes 127, 0, 30. tm_isdst = -1 lets mktime work out daylight saving itself. The
// default of noon keeps tests that don't care about the hour away from midnight.
std::time_t localTime(int year, int month, int day, int hour = 12) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Two days, indexes 2 and 4, carry IsCheck, so a parser that took the last one instead of the
// first would be noticed. Index 2 also has a type of its own, 6.
const char kFiveDays[] =
    R"({"Status":1,"Message":"m","TotalJoinNum":2,"Reward":[
    {"ContinueJoinNum":1,"IsCheck":false,"IsRewarded":true,"ItemCode":"a","SilverNum":100,"Type":1},
    {"ContinueJoinNum":2,"IsCheck":false,"IsRewarded":true,"ItemCode":"b","SilverNum":200,"Type":1},
    {"ContinueJoinNum":3,"IsCheck":true,"IsRewarded":false,"ItemCode":"c","SilverNum":300,"Type":6},
    {"ContinueJoinNum":4,"IsCheck":false,"IsRewarded":false,"ItemCode":"d","SilverNum":400,"Type":1},
    {"ContinueJoinNum":5,"IsCheck":true,"IsRewarded":false,"ItemCode":"e","SilverNum":500,"Type":1}]})";

class CheckInTest : public testing_support::HallPackageFixture {
protected:
    void SetUp() override {
        HallPackageFixture::SetUp();
        engine::UserDefault::getInstance()->reset();
        // The clock reads now_ at each call, so a test moves time just by assigning to it. The
        // lambda holds this fixture, which is why TearDown has to take the clock away again.
        now_ = localTime(2027, 1, 30);
        CheckIn::setClock([this] { return now_; });
        checkIn.setUserId(7);
        values.baseUrl = standin.baseUrl();
        values.actId = 31;
        values.userId = 7;
        // A multi-byte character, a space and the signs &, = and + would each break or change a
        // query string if the name were not escaped.
        values.userName = "\xe5\xbc\xa0 a&b=c+d";
        values.deviceId = "86-1234 5";
        standin.expectUser(7, values.userName);
        std::vector<testing_support::CheckInDay> days;
        // Twelve days worth 100 to 1200 silver, with types 1 and 6 in turn; day index 0 therefore
        // pays 100 and index 1 pays 200.
        for (int i = 0; i < 12; ++i) days.push_back({i + 1, 100 * (i + 1), i % 2 ? 6 : 1, "item"});
        standin.setDays(days);
        standin.setToday(0);
    }
    void TearDown() override {
        // The client is destroyed before the clock and the base fixture go, so that no callback is
        // left to run against them.
        engine::HttpClient::destroyInstance();
        CheckIn::setClock(nullptr);
        engine::UserDefault::getInstance()->reset();
        HallPackageFixture::TearDown();
    }

    // Steps frames until done holds, bounded in real time (the stand-in and the HTTP worker run on it).
    static bool stepUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The lobby's button: true when the period is known.
    bool tap() {
        // -1 means no answer yet. The callback sets 0 or 1, so a failed request ends the wait too,
        // and a timeout counts as false.
        int result = -1;
        checkIn.openPeriod(values, [&](bool ok) { result = ok; });
        EXPECT_TRUE(stepUntil([&] { return result != -1; }));
        return result == 1;
    }
    // True says only that the service's reply arrived, not that a reward was given: a refused
    // second check-in also returns true, with addStatus 10. Tests must look at addStatus for the
    // outcome.
    bool receive() {
        int result = -1;
        checkIn.checkInToday(values, [&](bool ok) { result = ok; });
        EXPECT_TRUE(stepUntil([&] { return result != -1; }));
        return result == 1;
    }
    // Reads the file anew on each call, so it shows what was really written. The parse result
    // isn't checked: with no file the value stays null and its Status reads as 0.
    Json::Value cacheFile() {
        Json::Value v;
        Json::Reader().parse(dir.read(".checkinRecord/checkinRecord_7.json"), v);
        return v;
    }

    std::time_t now_ = 0;
    CheckIn checkIn;
    CheckInRequestValues values;
    // Built with the same 31 as values.actId; a request for another activity is refused, which a
    // later test relies on.
    testing_support::CheckInStandin standin{31};
};

TEST_F(CheckInTest, PeriodReplyTakesDaysAndKeepsTheFirstCheckedIndexUntilCleaned) {
    checkIn.parseGetCheckInData(kFiveDays);
    EXPECT_EQ(checkIn.queryStatus, 1);
    EXPECT_EQ(checkIn.queryMessage, "m");
    EXPECT_EQ(checkIn.totalJoinNumber, 2);
    ASSERT_EQ(checkIn.rewards.size(), 5u);
    // Indexes 2 and 4 are both marked to check; the first one wins.
    EXPECT_EQ(checkIn.firstCheckedIndex, 2);
    EXPECT_EQ(checkIn.rewards[2].ItemCode, "c");
    EXPECT_EQ(checkIn.rewards[2].SilverNum, 300);
    EXPECT_EQ(checkIn.rewards[2].Type, 6);
    EXPECT_TRUE(checkIn.rewards[0].IsRewarded);

    // A second reply without a clean: the days are replaced, the index stays.
    checkIn.parseGetCheckInData(R"({"Status":3,"Reward":[{"IsCheck":true},{"IsCheck":false}]})");
    EXPECT_EQ(checkIn.rewards.size(), 2u);
    // This reply marks index 0, so the 2 is left over from the earlier one. Code that loads
    // another period into the same object has to clean it first.
    EXPECT_EQ(checkIn.firstCheckedIndex, 2);
    EXPECT_EQ(checkIn.queryMessage, "");  // missing keys read as empty
    EXPECT_EQ(checkIn.totalJoinNumber, 0);
    checkIn.CleanCheckInInfo();
    EXPECT_EQ(checkIn.firstCheckedIndex, -1);
    EXPECT_TRUE(checkIn.rewards.empty());
    // After a clean the status is -1, which keeps "nothing asked yet" apart from the service's own
    // status 0.
    EXPECT_EQ(checkIn.queryStatus, -1);
}

TEST_F(CheckInTest, RepliesThatAreNotObjectsOrHoldOtherTypesChangeOnlyWhatTheyMay) {
    checkIn.parseGetCheckInData(kFiveDays);
    // An empty text, an array, a cut-off object, plain words and a bare number: each must leave
    // both the period and the add status exactly as they were.
    for (const char* text : {"", "[1,2]", "{\"Status\":", "not json", "42"}) {
        checkIn.parseGetCheckInData(text);
        checkIn.parseAddCheckInData(text);
        EXPECT_EQ(checkIn.queryStatus, 1) << text;
        EXPECT_EQ(checkIn.addStatus, -1) << text;
        EXPECT_EQ(checkIn.rewards.size(), 5u) << text;
    }
    checkIn.parseGetCheckInData(nullptr);
    // "Reward" not an array keeps the days; elements that are not objects are skipped; a key of the
    // wrong type reads as 0 / false / empty.
    checkIn.parseGetCheckInData(R"({"Status":"4","Reward":{"x":1}})");
    // The text "4" isn't converted to a number. The reply is still an object, so the status 1 from
    // before is overwritten with 0 while the days stay.
    EXPECT_EQ(checkIn.queryStatus, 0);
    EXPECT_EQ(checkIn.rewards.size(), 5u);
    checkIn.parseGetCheckInData(
        R"({"Status":4,"Reward":[7,{"ContinueJoinNum":"9","IsCheck":1},null,{"SilverNum":5}]})");
    // Of the four elements, 7 and null are dropped and the two objects move up to indexes 0 and 1,
    // so an index here is not the position in the reply.
    ASSERT_EQ(checkIn.rewards.size(), 2u);
    EXPECT_EQ(checkIn.rewards[0].ContinueJoinNum, 0);
    EXPECT_FALSE(checkIn.rewards[0].IsCheck);
    EXPECT_EQ(checkIn.rewards[1].SilverNum, 5);
}

TEST_F(CheckInTest, CheckInReplyTakesTheSilverOnlyOnSuccess) {
    checkIn.parseAddCheckInData(R"({"Status":1,"Message":"ok","SilverNum":300})");
    EXPECT_EQ(checkIn.addStatus, 1);
    EXPECT_EQ(checkIn.silverNumber, 300);
    checkIn.parseAddCheckInData(R"({"Status":10,"Message":"once","SilverNum":999})");
    EXPECT_EQ(checkIn.addStatus, 10);
    EXPECT_EQ(checkIn.addMessage, "once");
    // The refusal carries 999 but the earlier 300 stays, while status and message are replaced.
    // silverNumber may thus belong to an older reply and is to be read only when addStatus is 1.
    EXPECT_EQ(checkIn.silverNumber, 300);
}

// The key is the year since 1900 in four digits, then the month from 0 and the day in two digits
// each: 21 December 2026 gives 0126, 11, 21. The last two times are one hour apart and still get
// different keys. A changed format would no longer match the keys already stored on devices.
TEST_F(CheckInTest, DayKeyUsesTheRawCalendarFields) {
    EXPECT_EQ(CheckIn::dayKey(localTime(2026, 12, 21)), "01261121");
    EXPECT_EQ(CheckIn::dayKey(localTime(2027, 1, 1)), "01270001");
    EXPECT_EQ(CheckIn::dayKey(localTime(2027, 1, 31, 23)), "01270031");
    EXPECT_EQ(CheckIn::dayKey(localTime(2027, 2, 1, 0)), "01270101");
}

TEST_F(CheckInTest, NewDayUntilTodayIsStoredByACheckIn) {
    engine::UserDefault* d = engine::UserDefault::getInstance();
    EXPECT_TRUE(checkIn.IsNewDay());  // "checkinkeylast" absent
    // Asking has a side effect: IsNewDay writes the first-open flag, although it leaves the stored
    // day alone.
    EXPECT_EQ(d->getIntegerForKey("checkinkeyisfirstopen", -1), 1);
    EXPECT_TRUE(checkIn.IsNewDay());  // asking does not store the day
    checkIn.SetLastCheckInDay();
    EXPECT_EQ(d->getStringForKey("checkinkeylast"), "01270030");
    EXPECT_EQ(d->getIntegerForKey("checkinkeyisfirstopen", -1), 0);
    EXPECT_FALSE(checkIn.IsNewDay());
    now_ = localTime(2027, 1, 30, 23);
    EXPECT_FALSE(checkIn.IsNewDay());
    // One hour after the check above, but past midnight: the calendar day decides, not the time
    // elapsed since the check-in.
    now_ = localTime(2027, 1, 31, 0);
    EXPECT_TRUE(checkIn.IsNewDay());
}

TEST_F(CheckInTest, StatusTextKeysHaveTextsInThePackageTable) {
    // The table has to be loaded first, since the loop looks up each key's text in it.
    ASSERT_TRUE(StringUtils::loadString(HC_SOURCE_DIR "/res/mhall/hall_strings.xml"));
    const struct {
        int status;
        const char* key;
    } cases[] = {{-1, "HLS_CHECKIN_UNKNOW_ERROR"},
                 {0, "HLS_CHECKIN_VERIFY_FAILED"},
                 {1, "HLS_CHECKIN_TIP"},
                 {3, "HLS_CHECKIN_CHECKED_ALREADY_TIP"},
                 {4, "HLS_CHECKIN_PALYER_ALREADY"},
                 {10, "HLS_CHECKIN_REWARD_ONCE_PER_DAY"},
                 {11, "HLS_CHECKIN_REWARD_ONCE_PER_DEVICE"},
                 {12, "HLS_CHECKIN_UNKNOW_ERROR"}};
    // Statuses without a case of their own, here -1 and 12, share the unknown-error text. Keys are
    // matched letter for letter, so their odd spellings must stay the same in code and table.
    for (const auto& c : cases) {
        EXPECT_STREQ(CheckIn::statusTextKey(c.status), c.key) << c.status;
        const std::string text = StringUtils::getStringById(c.key);
        // Both an empty text and the key itself count as missing.
        EXPECT_FALSE(text.empty() || text == c.key) << c.key;
    }
}

TEST_F(CheckInTest, AddressesCarryEveryValueEscapedInOrderWithTheirKey) {
    const std::time_t t = 1800000123;
    // The key is the MD5 of activity, user and time joined by bars. The time is in milliseconds,
    // made by adding three zeros to the seconds.
    EXPECT_EQ(CheckIn::requestKey(31, 7, t), testing_support::md5Hex("31|7|1800000123000"));
    // Kinds 0 and 3 have no address, so the result is empty even though the values are valid.
    EXPECT_TRUE(CheckIn::genCheckInUrl(3, values, t).empty());
    EXPECT_TRUE(CheckIn::genCheckInUrl(0, values, t).empty());
    // rfind from position 0 tests for a prefix. The path is joined straight onto baseUrl, which
    // must therefore end in a slash.
    EXPECT_EQ(CheckIn::genCheckInUrl(1, values, t).rfind(values.baseUrl + "checkin/GetCheckInByPeriod?", 0),
              0u);

    ASSERT_TRUE(tap());
    ASSERT_TRUE(receive());
    // The verdicts come in the order of the requests: the period query first, then the check-in.
    const auto verdicts = standin.verdicts();
    ASSERT_EQ(verdicts.size(), 2u);
    // The two requests differ in the order and the spelling of their names, such as Key and
    // UserName here against key and username below, so one list can't serve both.
    const std::vector<std::string> queryOrder = {"actid",   "deviceid", "ip",     "Key",
                                                 "IsTrunk", "time",     "UserId", "UserName"};
    const std::vector<std::string> addOrder = {"actid", "userid", "username", "deviceid",
                                               "ip",    "time",   "key",      "IsTrunk"};
    EXPECT_EQ(verdicts[0].order, queryOrder);
    EXPECT_EQ(verdicts[1].order, addOrder);
    for (const auto& v : verdicts) {
        EXPECT_TRUE(v.problem.empty()) << v.path << ": " << v.problem;
        EXPECT_TRUE(v.keyOk) << v.path;
        EXPECT_EQ(v.params.at("deviceid"), "86-1234 5");
        EXPECT_EQ(v.params.at("ip"), CheckIn::requestIp());
        // The injected clock stands still, so the time can be compared exactly.
        EXPECT_EQ(v.params.at("time"), std::to_string(now_) + "000");
    }
    EXPECT_EQ(verdicts[0].params.at("UserName"), values.userName);
    EXPECT_EQ(verdicts[1].params.at("username"), values.userName);
    EXPECT_EQ(standin.requestCount(), 2u);
}

TEST_F(CheckInTest, ButtonCycleAcrossADayChangeAndAMonthChange) {
    // 30 January: no cache, so the period is asked for and cached.
    ASSERT_TRUE(tap());
    EXPECT_EQ(standin.requestCount(), 1u);
    EXPECT_EQ(checkIn.queryStatus, 1);
    EXPECT_EQ(checkIn.firstCheckedIndex, 0);
    EXPECT_EQ(cacheFile()["Status"].asInt(), 1);

    // Before a check-in every tap asks again (the day key only moves with a check-in).
    ASSERT_TRUE(tap());
    EXPECT_EQ(standin.requestCount(), 2u);

    ASSERT_TRUE(receive());
    EXPECT_EQ(checkIn.addStatus, 1);
    EXPECT_EQ(checkIn.silverNumber, 100);
    // The record file read back: already checked in, today's day rewarded.
    Json::Value cached = cacheFile();
    // The cache was written with status 1 by the tap; the check-in has changed it to 3 and marked
    // only index 0 as rewarded, keeping all twelve days.
    EXPECT_EQ(cached["Status"].asInt(), 3);
    EXPECT_TRUE(cached["Reward"][0]["IsRewarded"].asBool());
    EXPECT_FALSE(cached["Reward"][1]["IsRewarded"].asBool());
    EXPECT_EQ(cached["Reward"].size(), 12u);

    // The same day: the cache answers, nothing is sent.
    checkIn.CleanCheckInInfo();
    ASSERT_TRUE(tap());
    // Two taps and one check-in make three requests; this tap adds none. The object was cleaned
    // just before, so the status 3 below can only come from the file.
    EXPECT_EQ(standin.requestCount(), 3u);
    EXPECT_EQ(checkIn.queryStatus, 3);
    EXPECT_STREQ(CheckIn::statusTextKey(checkIn.queryStatus), "HLS_CHECKIN_CHECKED_ALREADY_TIP");
    EXPECT_TRUE(checkIn.rewards[0].IsRewarded);

    // A second check-in the same day is refused by the service and changes no silver.
    ASSERT_TRUE(receive());
    // The cache doesn't hold back a check-in: the request is sent, as the fourth, and the service
    // does the refusing.
    EXPECT_EQ(checkIn.addStatus, 10);
    EXPECT_EQ(checkIn.addMessage, "once a day");
    EXPECT_EQ(checkIn.silverNumber, 0);  // as the clean above left it

    // 31 January: a new day drops the cache and asks afresh.
    now_ = localTime(2027, 1, 31, 0);
    standin.setToday(1);
    ASSERT_TRUE(tap());
    EXPECT_EQ(standin.requestCount(), 5u);
    EXPECT_EQ(checkIn.queryStatus, 1);
    EXPECT_EQ(checkIn.firstCheckedIndex, 1);
    ASSERT_TRUE(receive());
    EXPECT_EQ(checkIn.silverNumber, 200);
    EXPECT_TRUE(cacheFile()["Reward"][1]["IsRewarded"].asBool());

    // 1 February, the next month.
    now_ = localTime(2027, 2, 1, 0);
    standin.setToday(2);
    ASSERT_TRUE(tap());
    // The check-in on the 31st was the sixth request and this tap is the seventh, so the new month
    // didn't let the old cache answer.
    EXPECT_EQ(standin.requestCount(), 7u);
    EXPECT_EQ(checkIn.queryStatus, 1);
    EXPECT_EQ(checkIn.firstCheckedIndex, 2);
    // The fresh reply has replaced the record that yesterday's check-in had set to 3.
    EXPECT_EQ(cacheFile()["Status"].asInt(), 1);
    for (const auto& v : standin.verdicts()) EXPECT_TRUE(v.problem.empty()) << v.problem;
}

TEST_F(CheckInTest, FailedRequestsChangeNothingAndCacheNothing) {
    standin.failWith(500);
    EXPECT_FALSE(tap());
    EXPECT_EQ(dir.read(".checkinRecord/checkinRecord_7.json"), "");
    // Puts 300 in place first, so that the failed check-in below can be seen to leave the silver
    // untouched.
    checkIn.parseAddCheckInData(R"({"Status":1,"SilverNum":300})");
    EXPECT_FALSE(receive());
    EXPECT_EQ(checkIn.silverNumber, 300);
    EXPECT_TRUE(checkIn.IsNewDay());  // no day stored

    // A reply the service refuses to verify (a wrong key) reads as status 0.
    standin.failWith(200);
    values.actId = 32;
    // tap succeeds because a reply arrived. The refusal shows only in queryStatus, so callers need
    // to look at both.
    ASSERT_TRUE(tap());
    EXPECT_EQ(checkIn.queryStatus, 0);
    EXPECT_FALSE(standin.verdicts().back().problem.empty());
}

TEST_F(CheckInTest, CacheFilesArePerUserAndRemovable) {
    std::string path, folder;
    checkIn.GetCheckInRecordFilePath(path);
    checkIn.GetCheckInRecordFolderPath(folder);
    // The file path is relative to the package's writable directory, while the folder path
    // includes it; the two can't be swapped.
    EXPECT_EQ(path, ".checkinRecord/checkinRecord_7.json");
    EXPECT_EQ(folder, dir.path() + ".checkinRecord");
    EXPECT_EQ(checkIn.GetCurrentCheckInInfo(), "");
    ASSERT_TRUE(checkIn.AddRecordFileForCurrent(kFiveDays));
    // The reply is stored and handed back letter for letter, line breaks included.
    EXPECT_EQ(checkIn.GetCurrentCheckInInfo(), kFiveDays);
    // No request is made in this test: the success step works on the stored record, turning its
    // status from 1 to 3 and rewarding the first day to check.
    ASSERT_TRUE(checkIn.OnAddCheckInSucceeded());
    Json::Value cached = cacheFile();
    EXPECT_EQ(cached["Status"].asInt(), 3);
    EXPECT_FALSE(cached["Reward"][3]["IsRewarded"].asBool());
    EXPECT_TRUE(cached["Reward"][2]["IsRewarded"].asBool());   // the first day to check
    EXPECT_FALSE(cached["Reward"][4]["IsRewarded"].asBool());  // a later one is not touched
    // User 8 has a file name of its own, so user 7's record is neither shown nor touched by the
    // switch.
    checkIn.setUserId(8);
    EXPECT_EQ(checkIn.GetCurrentCheckInInfo(), "");
    checkIn.setUserId(7);
    checkIn.RemoveCurrentRecord();
    EXPECT_EQ(checkIn.GetCurrentCheckInInfo(), "");
}

}  // namespace
