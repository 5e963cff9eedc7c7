/*
 * Runs the daily check-in: it queries the reward period, sends the check-in and keeps the period
 * reply in one JSON file per user. openPeriod answers from that file when it can and otherwise
 * asks the service and saves the reply. checkInToday sends the check-in; on status 1 it marks the
 * saved record as rewarded and stores today's day key. That key links the two: while it differs
 * from today, openPeriod discards the record and asks again. Both paths leave their results in the
 * object's fields before the caller's callback runs.
 */
#include "hall/services/CheckIn.h"

#include <json/json.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/services/CurlDown.h"
#include "hall/ui/JniUtils.h"
#include "hall/ui/SimpleFileOperator.h"
#include "network/util/MD5.h"
#include "platform/engine/base/JsonText.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpResponse.h"
#include "platform/engine/services/UrlEscape.h"
#include "platform/engine/services/UserDefault.h"

namespace {

// IsNewDay and SetLastCheckInDay share these two defaults: the day key of the last successful
// check-in, and a flag that is 1 after a new day is seen and 0 after the check-in.
const char kLastDayKey[] = "checkinkeylast";
const char kFirstOpenKey[] = "checkinkeyisfirstopen";
const char kNoDay[] = "00000000";

// Holds the replacement clock; it stays empty until setClock fills it, and now() then uses the
// system time.
std::function<std::time_t()>& clockSlot() {
    static std::function<std::time_t()> clock;
    return clock;
}

// Keys that are missing or of another type read as 0, false or the empty text.
int intOf(const Json::Value& object, const char* key) {
    const Json::Value& v = object[key];
    return v.isInt() ? v.asInt() : 0;
}
bool boolOf(const Json::Value& object, const char* key) {
    const Json::Value& v = object[key];
    return v.isBool() ? v.asBool() : false;
}
std::string textOf(const Json::Value& object, const char* key) {
    const Json::Value& v = object[key];
    return v.isString() ? v.asString() : std::string();
}

bool parseObject(const char* json, Json::Value& out) {
    return json && engine::parseJsonText(json, out) && out.isObject();
}

}  // namespace

void CheckIn::CleanCheckInInfo() {
    // -1 means that no reply has been parsed; a parsed reply without a Status gives 0 instead. The
    // user id is not cleared.
    queryStatus = -1;
    addStatus = -1;
    totalJoinNumber = 0;
    silverNumber = 0;
    queryMessage.clear();
    addMessage.clear();
    rewards.clear();
    firstCheckedIndex = -1;
}

CheckIn& CheckIn::of(HallCore* hall) {
    // The cast gives null both when the hall has no check-in object and when it holds one of
    // another type; either way a new one is installed. The hall owns it, so the pointer is taken
    // before the move.
    CheckIn* checkIn = dynamic_cast<CheckIn*>(hall->getCheckIn());
    if (!checkIn) {
        auto made = std::make_unique<CheckIn>();
        checkIn = made.get();
        hall->setCheckIn(std::move(made));
    }
    // Refreshed on each call because the record's file name depends on the user id.
    if (hall->getCore()) checkIn->setUserId(hall->getCore()->getUserId());
    return *checkIn;
}

void CheckIn::parseGetCheckInData(const char* json) {
    Json::Value root;
    // Text that is not a JSON object changes nothing, so the earlier values stay.
    if (!parseObject(json, root)) return;
    queryStatus = intOf(root, "Status");
    queryMessage = textOf(root, "Message");
    totalJoinNumber = intOf(root, "TotalJoinNum");
    const Json::Value& days = root["Reward"];
    // Without a Reward array the status, message and total are updated but the earlier rewards
    // remain.
    if (!days.isArray()) return;
    rewards.clear();
    for (const Json::Value& day : days) {
        if (!day.isObject()) continue;
        Reward r;
        r.ContinueJoinNum = intOf(day, "ContinueJoinNum");
        r.IsCheck = boolOf(day, "IsCheck");
        r.IsRewarded = boolOf(day, "IsRewarded");
        r.ItemCode = textOf(day, "ItemCode");
        r.SilverNum = intOf(day, "SilverNum");
        r.Type = intOf(day, "Type");
        rewards.push_back(r);
        // Kept from the first reply parsed since the last clean.
        if (r.IsCheck && firstCheckedIndex == -1) firstCheckedIndex = static_cast<int>(rewards.size()) - 1;
    }
}

void CheckIn::parseAddCheckInData(const char* json) {
    Json::Value root;
    if (!parseObject(json, root)) return;
    addStatus = intOf(root, "Status");
    addMessage = textOf(root, "Message");
    // The silver amount is taken only from a successful check-in; with other statuses the previous
    // number stays.
    if (addStatus == 1) silverNumber = intOf(root, "SilverNum");
}

// Builds a path relative to the writable folder, for example the folder name followed by
// "/checkinRecord_42.json" for user 42. RemoveCurrentRecord has to put the writable path in front
// itself.
void CheckIn::GetCheckInRecordFilePath(std::string& out) const {
    char name[64];
    std::snprintf(name, sizeof name, "checkinRecord_%d.json", userId_);
    out = std::string(GetCheckInFolderName()) + "/" + name;
}

void CheckIn::GetCheckInRecordFolderPath(std::string& out) const {
    out = engine::FileUtils::getInstance()->getWritablePath() + GetCheckInFolderName();
}

std::string CheckIn::GetCurrentCheckInInfo() const {
    std::string path;
    GetCheckInRecordFilePath(path);
    return SimpleFileOperator::loadFromFile(path.c_str());
}

bool CheckIn::AddRecordFileForCurrent(const char* text) const {
    if (!text) return false;
    std::string folder, path;
    GetCheckInRecordFolderPath(folder);
    GetCheckInRecordFilePath(path);
    // The folder comes first so that the very first record has a place to be written.
    CurlDown::createDirectory(folder.c_str());
    return SimpleFileOperator::saveToFile(path.c_str(), text);
}

void CheckIn::RemoveCurrentRecord() const {
    std::string path;
    GetCheckInRecordFilePath(path);
    std::remove((engine::FileUtils::getInstance()->getWritablePath() + path).c_str());
}

// Rewrites the saved period reply as if the service had been asked again after the check-in, which
// spares a second query. The text passed in is only read; the change goes to the file.
bool CheckIn::ModifyCurrentRecord(std::string& text) const {
    Json::Value root;
    if (!parseObject(text.c_str(), root)) return false;
    // Status 3 is the value that statusTextKey maps to the "checked already" text.
    root["Status"] = 3;
    Json::Value& days = root["Reward"];
    if (days.isArray()) {
        for (Json::Value& day : days) {
            if (day.isObject() && boolOf(day, "IsCheck")) {
                day["IsRewarded"] = true;
                // Only the first day with IsCheck is marked; later checked days keep their value.
                break;
            }
        }
    }
    std::string path;
    GetCheckInRecordFilePath(path);
    return SimpleFileOperator::saveToFile(path.c_str(), root);
}

bool CheckIn::OnAddCheckInSucceeded() const {
    std::string text = GetCurrentCheckInInfo();
    return ModifyCurrentRecord(text);
}

std::string CheckIn::dayKey(std::time_t t) {
    std::tm fields{};
    localtime_r(&t, &fields);
    char key[32];
    // The fields go in raw: the year counts from 1900 and the month from 0, so 5 March 2024
    // becomes "01240205". The key is only compared for equality, and changing the format would
    // make a stored key look like another day. Local time is used, so the day changes at local
    // midnight.
    std::snprintf(key, sizeof key, "%04d%02d%02d", fields.tm_year, fields.tm_mon, fields.tm_mday);
    return key;
}

// Answers true on each call until SetLastCheckInDay stores today's key, not just on the first call
// of the day. Each true answer also sets the first-open flag.
bool CheckIn::IsNewDay() const {
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    if (defaults->getStringForKey(kLastDayKey, kNoDay) == dayKey(now())) return false;
    defaults->setIntegerForKey(kFirstOpenKey, 1);
    defaults->flush();
    return true;
}

void CheckIn::SetLastCheckInDay() const {
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    defaults->setStringForKey(kLastDayKey, dayKey(now()));
    defaults->setIntegerForKey(kFirstOpenKey, 0);
    defaults->flush();
}

const char* CheckIn::statusTextKey(int status) {
    static const char* const kKeys[] = {
        "HLS_CHECKIN_VERIFY_FAILED",       "HLS_CHECKIN_TIP",
        "HLS_CHECKIN_ACTIVITY_CLOSED",     "HLS_CHECKIN_CHECKED_ALREADY_TIP",
        "HLS_CHECKIN_PALYER_ALREADY",      "HLS_CHECKIN_NO_SUCH_REWARD",
        "HLS_CHECKIN_REWARD_FAILED",       "HLS_CHECKIN_NETWORK_ERROR",
        "HLS_CHECKIN_SYSTEM_BUSY_TIP",     "HLS_CHECKIN_CONDITION_ERROR",
        "HLS_CHECKIN_REWARD_ONCE_PER_DAY", "HLS_CHECKIN_REWARD_ONCE_PER_DEVICE",
    };
    const int n = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
    // The status is the index into the table, so the order of the keys must not change. Valid
    // values are 0 to 11; -1, the value after a clean, and 12 both give the unknown-error key.
    return status >= 0 && status < n ? kKeys[status] : "HLS_CHECKIN_UNKNOW_ERROR";
}

std::string CheckIn::requestKey(int actId, int userId, std::time_t seconds) {
    char text[96];
    // The seconds become milliseconds by appending "000": activity 7, user 42 and second
    // 1700000000 give "7|42|1700000000000", which is then hashed.
    std::snprintf(text, sizeof text, "%d|%d|%lld000", actId, userId, static_cast<long long>(seconds));
    return md5Hex(text);
}

std::string CheckIn::genCheckInUrl(int type, const CheckInRequestValues& v, std::time_t seconds) {
    // An unknown type gives an empty address, which sendRequest turns into false.
    if (type != kQueryPeriod && type != kAddCheckIn) return std::string();
    const std::string key = requestKey(v.actId, v.userId, seconds);
    const std::string name = engine::urlEscape(v.userName);
    // The device id comes from the device: it is escaped like every other value.
    const std::string device = engine::urlEscape(v.deviceId);
    const std::string ip = engine::urlEscape(requestIp());
    // Must be written from the same seconds as the key above, since the hash covers this very
    // number.
    const std::string time = std::to_string(static_cast<long long>(seconds)) + "000";
    const std::string act = std::to_string(v.actId);
    const std::string user = std::to_string(v.userId);
    if (type == kQueryPeriod) {
        // The two requests spell their parameters differently ("Key" and "UserId" here, "key" and
        // "userid" below), so the strings cannot simply be merged.
        return v.baseUrl + "checkin/GetCheckInByPeriod?actid=" + act + "&deviceid=" + device + "&ip=" + ip +
               "&Key=" + key + "&IsTrunk=false&time=" + time + "&UserId=" + user + "&UserName=" + name;
    }
    return v.baseUrl + "checkin/addcheckin?actid=" + act + "&userid=" + user + "&username=" + name +
           "&deviceid=" + device + "&ip=" + ip + "&time=" + time + "&key=" + key + "&IsTrunk=false";
}

// True means only that the request was handed to the client; the result comes later through done.
// When it returns false, done is not called.
bool CheckIn::sendRequest(int type, const CheckInRequestValues& values,
                          std::function<void(engine::HttpResponse*)> done) {
    const std::string url = genCheckInUrl(type, values, now());
    if (url.empty()) return false;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(url);
    request->setTag("GET CHECKIN");
    request->setResponseCallback([done](engine::HttpClient*, engine::HttpResponse* response) {
        if (done) done(response);
    });
    engine::HttpClient::getInstance()->send(request);
    return true;
}

void CheckIn::openPeriod(const CheckInRequestValues& values, std::function<void(bool)> ready) {
    // Must come before the read below, or yesterday's record would be shown as today's.
    if (IsNewDay()) RemoveCurrentRecord();
    const std::string cached = GetCurrentCheckInInfo();
    if (!cached.empty()) {
        parseGetCheckInData(cached.c_str());
        // With a saved record ready runs before openPeriod returns; otherwise it runs later, from
        // the response callback.
        if (ready) ready(true);
        return;
    }
    // Cleared before the request, so a failed query leaves no values of an earlier period behind.
    CleanCheckInInfo();
    sendRequest(kQueryPeriod, values, [this, ready](engine::HttpResponse* response) {
        const std::string body = response ? response->getResponseDataString() : std::string();
        if (!response || !response->isSucceed() || body.empty()) {
            HC_LOGI("check-in period query failed, error code: %ld",
                    response ? response->getResponseCode() : 0L);
            if (ready) ready(false);
            return;
        }
        parseGetCheckInData(body.c_str());
        // The reply is saved as received, so a later openPeriod parses the same text that was
        // parsed here.
        AddRecordFileForCurrent(body.c_str());
        if (ready) ready(true);
    });
}

void CheckIn::checkInToday(const CheckInRequestValues& values, std::function<void(bool)> done) {
    sendRequest(kAddCheckIn, values, [this, done](engine::HttpResponse* response) {
        const std::string body = response ? response->getResponseDataString() : std::string();
        if (!response || !response->isSucceed() || body.empty()) {
            if (response && !response->isSucceed()) {
                HC_LOGI("onAddCheckInCompleted response failed, error code: %ld, tag:%s",
                        response->getResponseCode(), response->getHttpRequest()->getTag().c_str());
            }
            if (done) done(false);
            return;
        }
        parseAddCheckInData(body.c_str());
        // Other statuses leave both the record and the day key alone, so the player can try again
        // the same day. After status 1 the next openPeriod that day finds the stored key and reads
        // the marked record.
        if (addStatus == 1) {
            OnAddCheckInSucceeded();
            SetLastCheckInDay();
        }
        // True means that a reply with a body arrived, not that the check-in was accepted;
        // addStatus tells that.
        if (done) done(true);
    });
}

CheckInRequestValues CheckIn::currentRequestValues(HallCore* hall) {
    CheckInRequestValues v;
    v.baseUrl = engine::Settings::instance().getString("checkin_service_base_url");
    // genCheckInUrl appends "checkin/..." directly, so the base must end in a slash; an empty base
    // stays empty.
    if (!v.baseUrl.empty() && v.baseUrl.back() != '/') v.baseUrl += '/';
    if (hall->getGameData()) v.actId = hall->getGameData()->getConfig().getCheckInActId();
    if (hall->getCore()) {
        v.userId = hall->getCore()->getUserId();
        v.userName = hall->getCore()->getLastUtf8Name();
    }
    char imei[64] = {0};
    JniUtils_getImei(imei);
    // At most 31 bytes of the device id are sent; the zeroed buffer makes it empty when nothing is
    // filled in.
    v.deviceId = std::string(imei).substr(0, 31);
    return v;
}

std::time_t CheckIn::now() {
    return clockSlot() ? clockSlot()() : std::time(nullptr);
}

// Passing an empty function brings the system clock back.
void CheckIn::setClock(std::function<std::time_t()> clock) {
    clockSlot() = std::move(clock);
}
