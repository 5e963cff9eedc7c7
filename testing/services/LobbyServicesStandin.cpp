/*
 * Answers the lobby's web requests with canned state and keeps a verdict on each one. A request
 * enters at handle, which splits its target, lets check compare names, order, values and signature
 * with what the test expects, stores the verdict, and calls answer for the body only when nothing
 * was wrong. Tests change the state through the setters while requests are being served, so both
 * sides take mutex_; check and answer rely on handle already holding it. A granted hand-out ends
 * in the paid callback, which runs after the lock is released.
 */
#include "testing/services/LobbyServicesStandin.h"

#include <json/json.h>

#include <cctype>
#include <cstdlib>
#include <utility>

#include "testing/http/FormText.h"

namespace testing_support {

namespace {

const char kPresent[] = "/FloorReward/GetPresent";
const char kConfig[] = "/FloorReward/GetFAConfig";
const char kApply[] = "/FloorReward/SendSilver";
const char kAward[] = "/MobileGameActivity/HasAwardByGameAbbr";
const char kAnnouncement[] = "/Lottery/GetTelChargeUser";
const char kPromotion[] = "/Promote/EActiveAwardPrizes";
const char kBinding[] = "/mobile/UserBindAuthMobile.aspx";

// The parameters of each request, in the order the services read them.
const std::vector<std::string>& orderOf(const std::string& path) {
    // The lists are static because orderOf returns a reference, which must outlive the call. The
    // three welfare paths share one list, so a configuration request has to carry every one of
    // these names too.
    static const std::vector<std::string> welfare = {
        "ActId", "Time", "Key", "UserId", "UserName", "SilverLocation", "DeviceId", "input_charset"};
    static const std::vector<std::string> award = {
        "UID", "UserName", "MobileGameAbbr", "MobileDeviceID", "AppClientID", "Key", "CreateTime"};
    static const std::vector<std::string> announcement = {"GameCode"};
    static const std::vector<std::string> promotion = {"actid", "username"};
    static const std::vector<std::string> binding = {"UserName", "ImeiID", "ImsiID", "SimSerialNO",
                                                     "SystemID", "WifiID", "Time",   "Sign"};
    // An empty list stands for a path this server does not know; check tests for it before
    // comparing any names.
    static const std::vector<std::string> none;
    if (path == kPresent || path == kConfig || path == kApply) return welfare;
    if (path == kAward) return award;
    if (path == kAnnouncement) return announcement;
    if (path == kPromotion) return promotion;
    if (path == kBinding) return binding;
    return none;
}

bool allDigits(const std::string& s) {
    // Without this test an empty text would pass, as the loop would find nothing to object to.
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Milliseconds written as whole seconds followed by "000".
bool secondsThousand(const std::string& s) {
    // The length test demands at least one digit of seconds and keeps size() - 3 from wrapping
    // below zero. "1700000000000" passes, while "000" and "1700000000123" do not.
    return allDigits(s) && s.size() > 3 && s.compare(s.size() - 3, 3, "000") == 0;
}

std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder b;
    // An empty indentation makes jsoncpp write the whole value on one line.
    b["indentation"] = "";
    return Json::writeString(b, v);
}

}  // namespace

// server_ is declared last in the class, so the mutex and all the state exist before the handler
// can first run, and they are destroyed only after the server is.
LobbyServicesStandin::LobbyServicesStandin(const std::string& activityKey, const std::string& bindingKey)
    : activityKey_(activityKey),
      bindingKey_(bindingKey),
      server_([this](const HttpTestRequest& r) { return handle(r); }) {}

LobbyServicesStandin::~LobbyServicesStandin() = default;

std::string LobbyServicesStandin::baseUrl() const {
    return server_.url("/");
}

std::string LobbyServicesStandin::accountUrl() const {
    return server_.url("");
}

void LobbyServicesStandin::expect(const Expected& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The whole struct is replaced, so a field the caller leaves at its default goes back to being
    // unchecked.
    expected_ = e;
}

void LobbyServicesStandin::setWelfare(const Welfare& w) {
    std::lock_guard<std::mutex> lock(mutex_);
    welfare_ = w;
}

void LobbyServicesStandin::setHasAward(bool award) {
    std::lock_guard<std::mutex> lock(mutex_);
    hasAward_ = award;
}

void LobbyServicesStandin::setAnnouncement(int code, const std::string& message) {
    // Both values change under one lock, so a reply cannot pair a new code with the old message.
    std::lock_guard<std::mutex> lock(mutex_);
    announcementCode_ = code;
    announcementMessage_ = message;
}

void LobbyServicesStandin::setPromotionRefused(bool refused) {
    std::lock_guard<std::mutex> lock(mutex_);
    promotionRefused_ = refused;
}

void LobbyServicesStandin::failWith(int httpStatus) {
    std::lock_guard<std::mutex> lock(mutex_);
    httpStatus_ = httpStatus;
}

void LobbyServicesStandin::onSilverSent(std::function<void(int userId, int amount)> paid) {
    std::lock_guard<std::mutex> lock(mutex_);
    paid_ = std::move(paid);
}

std::vector<LobbyServiceVerdict> LobbyServicesStandin::verdicts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return verdicts_;
}

std::vector<LobbyServiceVerdict> LobbyServicesStandin::verdictsFor(const std::string& path) const {
    std::vector<LobbyServiceVerdict> out;
    // verdicts() takes the lock and returns a copy. Locking mutex_ here as well would deadlock,
    // since std::mutex is not recursive.
    for (const LobbyServiceVerdict& v : verdicts())
        if (v.path == path) out.push_back(v);
    return out;
}

// Why the request is refused, or empty. Called under the mutex.
std::string LobbyServicesStandin::check(const LobbyServiceVerdict& v) const {
    const std::vector<std::string>& order = orderOf(v.path);
    if (order.empty()) return "unknown path";
    // This must come before the lookups below: they use at, which throws for a name that was not
    // sent.
    if (v.order != order) return "parameters missing, extra or out of order";
    auto p = [&](const char* name) -> const std::string& { return v.params.at(name); };
    const Expected& e = expected_;
    auto wrong = [](const std::string& sent, const std::string& wanted) {
        return !wanted.empty() && sent != wanted;
    };
    if (v.path == kPresent || v.path == kConfig || v.path == kApply) {
        if (!secondsThousand(p("Time"))) return "Time is not seconds followed by 000";
        // Ids are compared as text. With an expected id of 77 only "77" passes, not "077"; with 0
        // any run of digits does.
        if (!allDigits(p("ActId")) || (e.welfareActId && p("ActId") != std::to_string(e.welfareActId)))
            return "wrong ActId";
        if (!allDigits(p("UserId")) || (e.userId && p("UserId") != std::to_string(e.userId)))
            return "wrong UserId";
        if (wrong(p("UserName"), e.userName)) return "wrong UserName";
        if (wrong(p("DeviceId"), e.deviceList)) return "wrong DeviceId";
        if (p("SilverLocation") != "0") return "SilverLocation is not 0";
        if (p("input_charset") != "UTF-8") return "input_charset is not UTF-8";
        // For act 5 and user 4242 the hashed text is "5|4242|1700000000000". activityKey_ takes no
        // part here, unlike in the award check.
        if (md5Hex(p("ActId") + "|" + p("UserId") + "|" + p("Time")) != p("Key")) return "Key does not match";
        return std::string();
    }
    if (v.path == kAward) {
        if (!secondsThousand(p("CreateTime"))) return "CreateTime is not seconds followed by 000";
        if (!allDigits(p("UID")) || (e.userId && p("UID") != std::to_string(e.userId))) return "wrong UID";
        if (wrong(p("UserName"), e.userName)) return "wrong UserName";
        if (wrong(p("MobileGameAbbr"), e.appName)) return "wrong MobileGameAbbr";
        if (wrong(p("MobileDeviceID"), e.deviceList)) return "wrong MobileDeviceID";
        if (wrong(p("AppClientID"), e.appClientId)) return "wrong AppClientID";
        // The hashed order is key, device, user, time, which differs from the order of the
        // parameters in the query.
        if (md5Hex(activityKey_ + "|" + p("MobileDeviceID") + "|" + p("UID") + "|" + p("CreateTime")) !=
            p("Key"))
            return "Key does not match";
        return std::string();
    }
    if (v.path == kAnnouncement) return wrong(p("GameCode"), e.appName) ? "wrong GameCode" : std::string();
    if (v.path == kPromotion) {
        if (!allDigits(p("actid")) || (e.promotionActId && p("actid") != std::to_string(e.promotionActId)))
            return "wrong actid";
        // The name may not be empty even when none is expected, because answer records claims
        // under it.
        if (p("username").empty() || wrong(p("username"), e.userName)) return "wrong username";
        return std::string();
    }
    // The binding page.
    if (!allDigits(p("Time"))) return "Time is not seconds";
    if (wrong(p("UserName"), e.userName)) return "wrong UserName";
    // The values are joined without separators in the order they are sent, so an empty one adds
    // nothing. The device values are tested only through this hash.
    const std::string sign = md5Hex(bindingKey_ + p("UserName") + p("ImeiID") + p("ImsiID") +
                                    p("SimSerialNO") + p("SystemID") + p("WifiID") + p("Time"));
    return sign == p("Sign") ? std::string() : "Sign does not match";
}

// The service's answer to a request that passed its checks. Called under the mutex.
std::string LobbyServicesStandin::answer(const LobbyServiceVerdict& v) {
    Json::Value root(Json::objectValue);
    const Welfare& w = welfare_;
    if (v.path == kPresent) {
        root["Count"] = w.count;
        root["status"] = w.status;
        root["floorRewardCount"] = w.floorRewardCount;
        root["floorRewardUserCount"] = w.floorRewardUserCount;
    } else if (v.path == kConfig) {
        Json::Value limit(Json::objectValue);
        // Both daily limits come from the one dailyLimit, so a test cannot set them apart.
        limit["DailyLimitNum"] = w.dailyLimit;
        limit["UserDailyLimitNum"] = w.dailyLimit;
        limit["LowerLimit"] = w.lowerLimit;
        limit["UpperLimit"] = w.upperLimit;
        root["Limit"] = limit;
        root["Status"] = w.configStatus;
        root["StartDate"] = "2026-01-01";
        root["EndData"] = "2027-12-31";
    } else if (v.path == kApply) {
        root["status"] = w.applyStatus;
    } else if (v.path == kAward) {
        root["HasAward"] = hasAward_;
    } else if (v.path == kAnnouncement) {
        root["result_code"] = announcementCode_;
        root["result_msg"] = announcementMessage_;
    } else if (v.path == kPromotion) {
        const std::string& user = v.params.at("username");
        // insert reports true only for a name not yet in the set, so a first claim wins and a
        // second loses. While promotionRefused_ is set the insert is skipped, and a claim refused
        // that way does not use up the user's award.
        const bool won = !promotionRefused_ && promoted_.insert(user).second;
        root["result"] = won;
        root["msg"] = won ? "ok" : "claimed already";
    } else {
        // The binding page is HTML, so it returns here and does not go through the JSON writer.
        return "<html><head><title>Device binding</title></head><body>Bind " + v.params.at("UserName") +
               " to this device</body></html>";
    }
    return compact(root);
}

HttpTestReply LobbyServicesStandin::handle(const HttpTestRequest& request) {
    LobbyServiceVerdict v;
    TargetQuery sent = splitTarget(request.target);
    v.path = std::move(sent.path);
    v.params = std::move(sent.params);
    v.order = std::move(sent.order);
    // A unique_lock is used because the lock has to be given up before the callback near the end.
    std::unique_lock<std::mutex> lock(mutex_);
    HttpTestReply reply;
    v.problem = request.method == "GET" ? check(v) : "not a GET";
    // Stored before any early return, so refused requests and those answered with a forced status
    // are kept as well.
    verdicts_.push_back(v);
    // A forced status wins over a refusal and skips answer, so no promotion claim is used up
    // meanwhile.
    if (httpStatus_ != 200) {
        reply.status = httpStatus_;
        return reply;
    }
    if (!v.problem.empty()) {
        reply.status = v.problem == "unknown path" ? 404 : 403;
        reply.body = v.problem;
        return reply;
    }
    const bool page = v.path == kBinding;
    reply.headers.push_back(
        {"Content-Type", page ? "text/html; charset=utf-8" : "application/json; charset=utf-8"});
    reply.body = answer(v);
    // An applyStatus of 0 counts as granted too; only a negative one keeps the callback from
    // running.
    if (v.path == kApply && welfare_.applyStatus >= 0 && paid_) {
        // The callback and the amount are copied while the lock is held, since a setter may
        // replace either once it is released.
        const std::function<void(int, int)> paid = paid_;
        const int amount = welfare_.upperLimit;
        // Unlocked first so that the callback may call this object's own methods without deadlock.
        // It finishes before the reply is returned, so the payment is made by the time the client
        // can read the answer.
        lock.unlock();
        paid(std::atoi(v.params.at("UserId").c_str()), amount);
    }
    return reply;
}

}  // namespace testing_support
