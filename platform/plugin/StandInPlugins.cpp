/*
 * Implements plug-ins that work purely in memory. Analytics calls become entries in one bounded
 * event list, with a prefix on the id marking errors and timed events. Payment and user calls are
 * recorded and answered with a preset result, sent through the base classes' result methods so
 * that listeners are called later, not from inside the request.
 */
#include "platform/plugin/StandInPlugins.h"

namespace engine {
namespace plugin {

void RecordingAnalyticsPlugin::startSession(const std::string& appKey) {
    inSession_ = true;
    ++sessionStarts_;
    sessionKey_ = appKey;
}

void RecordingAnalyticsPlugin::keep(Event e) {
    // Makes room before adding, so the 257th event pushes out the first and the size stays at 256.
    if (events_.size() >= kMaxEvents) events_.pop_front();
    events_.push_back(std::move(e));
}

void RecordingAnalyticsPlugin::logEvent(const std::string& eventId, const StringMap* params) {
    Event e;
    e.id = eventId;
    // hasParams tells a null map from an empty one, as both leave params empty.
    if (params) {
        e.hasParams = true;
        e.params = *params;
    }
    keep(std::move(e));
}

void RecordingAnalyticsPlugin::logError(const std::string& errorId, const std::string& message) {
    Event e;
    e.id = "error:" + errorId;
    e.hasParams = true;
    e.params["message"] = message;
    keep(std::move(e));
}

void RecordingAnalyticsPlugin::logTimedEventBegin(const std::string& eventId) {
    Event e;
    e.id = "begin:" + eventId;
    keep(std::move(e));
}

void RecordingAnalyticsPlugin::logTimedEventEnd(const std::string& eventId) {
    Event e;
    e.id = "end:" + eventId;
    keep(std::move(e));
}

ScriptedPaymentPlugin::ScriptedPaymentPlugin()
    : code_(PayResultCode::Fail), message_("payment is not available") {}

void ScriptedPaymentPlugin::payForProduct(const StringMap& info) {
    payments_.push_back(info);
    // A held payment keeps its product map, since the later answer has to carry it back.
    if (hold_)
        open_.push_back(info);
    else
        onPayResult(code_, message_, info);
}

void ScriptedPaymentPlugin::answerWith(PayResultCode code, const std::string& message) {
    // Ends holding for later payments only. Those already open still wait for answer().
    hold_ = false;
    code_ = code;
    message_ = message;
}

bool ScriptedPaymentPlugin::answer(PayResultCode code, const std::string& message) {
    if (open_.empty()) return false;
    // The map is moved out first because pop_front destroys the element.
    StringMap info = std::move(open_.front());
    open_.pop_front();
    onPayResult(code, message, info);
    return true;
}

ScriptedUserPlugin::ScriptedUserPlugin() : code_(kLoginFailed), message_("user log-in is not available") {}

void ScriptedUserPlugin::login() {
    ++loginCalls_;
    // The state changes before the answer is queued, so a listener can already read the new
    // session. A failed log-in leaves an earlier one in place.
    if (code_ == kLoginSucceed) {
        logined_ = true;
        sessionId_ = nextSessionId_;
    }
    onActionResult(code_, message_);
}

void ScriptedUserPlugin::logout() {
    logined_ = false;
    sessionId_.clear();
    onActionResult(kLogoutSucceed, "logged out");
}

void ScriptedUserPlugin::answerLoginWith(int code, const std::string& message, const std::string& sessionId) {
    code_ = code;
    message_ = message;
    // Kept apart from sessionId_, so a running session keeps its id until the next successful
    // log-in.
    nextSessionId_ = sessionId;
}

}  // namespace plugin
}  // namespace engine
