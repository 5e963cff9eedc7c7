/*
 * Plays a check-in service with two requests, one that lists the period's days and one that checks
 * a user in for today. Both go through the same parameter and key checks in handle(), which stores
 * a verdict and only then chooses the reply. The reply depends on the day list, the index of today
 * and the days each user has checked in, all guarded by one mutex. A test can override the HTTP
 * status or the status in the JSON, and neither override alters the verdict.
 */
#include "testing/services/CheckInStandin.h"

#include "testing/http/FormText.h"

#include <json/json.h>

#include <cctype>
#include <cstdio>
#include <utility>

namespace testing_support {

namespace {

const char kQueryPath[] = "/checkin/GetCheckInByPeriod";
const char kAddPath[] = "/checkin/addcheckin";

// Empty text is not a number here. The cast is needed because isdigit is undefined for negative
// char values.
bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder b;
    // Empty indentation makes the writer put the whole document on one line.
    b["indentation"] = "";
    return Json::writeString(b, v);
}

}  // namespace

CheckInStandin::CheckInStandin(int actId)
    : actId_(actId), server_([this](const HttpTestRequest& r) { return handle(r); }) {}

CheckInStandin::~CheckInStandin() = default;

std::string CheckInStandin::baseUrl() const {
    return server_.url("/");
}

void CheckInStandin::setDays(const std::vector<CheckInDay>& days) {
    std::lock_guard<std::mutex> lock(mutex_);
    days_ = days;
}
void CheckInStandin::setToday(int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The users' checked days are kept, so going back to an earlier day finds it still checked.
    today_ = index;
}
int CheckInStandin::today() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return today_;
}
void CheckInStandin::expectUser(int userId, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_[userId] = name;
}
void CheckInStandin::forceStatus(int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    forcedStatus_ = status;
}
void CheckInStandin::failWith(int httpStatus) {
    std::lock_guard<std::mutex> lock(mutex_);
    httpStatus_ = httpStatus;
}
std::vector<CheckInVerdict> CheckInStandin::verdicts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return verdicts_;
}
size_t CheckInStandin::requestCount() const {
    // Counts what the server recorded, not the verdicts, and so needs no lock here.
    return server_.requests().size();
}

// Must be called with mutex_ held. The status sets only Status and Message; the days are listed
// whatever it is.
std::string CheckInStandin::queryReply(int userId, int status) const {
    Json::Value root(Json::objectValue);
    root["Status"] = status;
    root["Message"] = status == 1 ? "ok" : "status " + std::to_string(status);
    const auto it = checked_.find(userId);
    root["TotalJoinNum"] = it == checked_.end() ? 0 : static_cast<int>(it->second.size());
    Json::Value days(Json::arrayValue);
    for (size_t i = 0; i < days_.size(); ++i) {
        Json::Value d(Json::objectValue);
        d["ContinueJoinNum"] = days_[i].number;
        // IsCheck marks today for everyone, while IsRewarded marks this user's own days. With
        // today_ = 2 and days 0 and 1 checked, IsCheck is true at index 2, IsRewarded at 0 and 1,
        // and TotalJoinNum is 2.
        d["IsCheck"] = static_cast<int>(i) == today_;
        d["IsRewarded"] = it != checked_.end() && it->second.count(static_cast<int>(i)) > 0;
        d["ItemCode"] = days_[i].itemCode;
        d["SilverNum"] = days_[i].silver;
        d["Type"] = days_[i].type;
        days.append(d);
    }
    root["Reward"] = days;
    return compact(root);
}

HttpTestReply CheckInStandin::handle(const HttpTestRequest& request) {
    CheckInVerdict v;
    TargetQuery sent = splitTarget(request.target);
    v.path = std::move(sent.path);
    v.params = std::move(sent.params);
    v.order = std::move(sent.order);

    const bool isQuery = v.path == kQueryPath;
    const bool isAdd = v.path == kAddPath;
    // The two requests name the same values with different letter case.
    const std::string keyName = isQuery ? "Key" : "key";
    const std::string userName = isQuery ? "UserId" : "userid";
    const std::string nameName = isQuery ? "UserName" : "username";
    auto has = [&](const std::string& n) { return v.params.count(n) > 0; };

    std::lock_guard<std::mutex> lock(mutex_);
    HttpTestReply reply;
    reply.headers.push_back({"Content-Type", "application/json; charset=utf-8"});
    // An unknown path gets 404 even when failWith() has set another status.
    if (!isQuery && !isAdd) {
        v.problem = "unknown path";
        verdicts_.push_back(v);
        reply.status = 404;
        return reply;
    }
    // Every test from here on runs or reports only while problem is empty, so the verdict names
    // the first failure.
    for (const std::string& n : {std::string("actid"), std::string("deviceid"), std::string("ip"), keyName,
                                 std::string("IsTrunk"), std::string("time"), userName, nameName}) {
        if (!has(n) && v.problem.empty()) v.problem = "missing " + n;
    }
    // With all eight names present, a count of eight leaves no room for an extra one.
    if (v.order.size() != 8 && v.problem.empty()) v.problem = "unexpected parameter count";
    // The [] lookup adds an empty entry for an absent name, so it must come after the presence
    // checks. Later insertions do not move map entries, so the reference stays valid.
    const std::string& time = v.params["time"];
    // "5000" passes as second 5; "000" is too short.
    if (v.problem.empty() &&
        (!allDigits(time) || time.size() < 4 || time.compare(time.size() - 3, 3, "000") != 0))
        v.problem = "time is not seconds followed by 000";
    if (v.problem.empty() && v.params["IsTrunk"] != "false") v.problem = "IsTrunk is not false";
    if (v.problem.empty() && v.params["actid"] != std::to_string(actId_)) v.problem = "wrong actid";
    const std::string& uid = v.params[userName];
    if (v.problem.empty() && !allDigits(uid)) v.problem = "user id is not a number";
    // The 0 for a refused request is only a filler, because the function returns before using it
    // as a user.
    const int userId = v.problem.empty() ? std::stoi(uid) : 0;
    if (v.problem.empty()) {
        const auto named = names_.find(userId);
        if (named != names_.end() && named->second != v.params[nameName]) v.problem = "wrong user name";
    }
    if (v.problem.empty()) {
        // The parts are hashed as sent: activity 5, user 7 and time 1000 give "5|7|1000".
        v.keyOk = md5Hex(v.params["actid"] + "|" + uid + "|" + time) == v.params[keyName];
        if (!v.keyOk) v.problem = "key does not match";
    }
    verdicts_.push_back(v);

    // This comes before any check-in is stored, so a request answered this way leaves the user's
    // days unchanged.
    if (httpStatus_ != 200) {
        reply.status = httpStatus_;
        return reply;
    }
    if (!v.problem.empty()) {
        // The service's own answer to a request it cannot verify.
        Json::Value root(Json::objectValue);
        root["Status"] = 0;
        root["Message"] = v.problem;
        reply.body = compact(root);
        return reply;
    }
    // An empty day list is out of period too, even with today_ at its initial 0.
    const bool inPeriod = today_ >= 0 && today_ < static_cast<int>(days_.size());
    // Creates an empty set for a new user. It is a reference, so the insert below changes the
    // stored set.
    std::set<int>& mine = checked_[userId];
    if (isQuery) {
        // 2 is out of period, 3 is already checked today and 1 is open.
        int status = !inPeriod ? 2 : mine.count(today_) ? 3 : 1;
        // Only a negative value means not forced, so 0 can be forced as well.
        if (forcedStatus_ >= 0) status = forcedStatus_;
        reply.body = queryReply(userId, status);
        return reply;
    }
    Json::Value root(Json::objectValue);
    // A repeated check-in answers 10, where the query answers 3 for the same state.
    int status = !inPeriod ? 2 : mine.count(today_) ? 10 : 1;
    if (forcedStatus_ >= 0) status = forcedStatus_;
    root["Status"] = status;
    // Only status 1 stores the day; forcing another status leaves it unchecked.
    if (status == 1) {
        mine.insert(today_);
        root["Message"] = "ok";
        root["SilverNum"] = days_[today_].silver;
    } else {
        root["Message"] = status == 10 ? "once a day" : "status " + std::to_string(status);
        root["SilverNum"] = 0;
    }
    reply.body = compact(root);
    return reply;
}

}  // namespace testing_support
