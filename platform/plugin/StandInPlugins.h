#pragma once
// Plug-ins without an SDK behind them, for machines that have none (tests, the desktop host): they
// record what they are asked and answer as told, through the same main-thread path as a real SDK.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/plugin/AnalyticsPlugin.h"
#include "platform/plugin/PaymentPlugin.h"
#include "platform/plugin/UserPlugin.h"

namespace engine {
namespace plugin {

class RecordingAnalyticsPlugin : public AnalyticsPlugin {
public:
    // Events kept at most; older ones are dropped first.
    static constexpr size_t kMaxEvents = 256;

    struct Event {
        std::string id;
        bool hasParams = false;
        StringMap params;
    };

    void startSession(const std::string& appKey) override;
    void stopSession() override { inSession_ = false; }
    void setCaptureUncaughtException(bool capture) override { capture_ = capture; }
    void logEvent(const std::string& eventId, const StringMap* params) override;
    void logError(const std::string& errorId, const std::string& message) override;
    void logTimedEventBegin(const std::string& eventId) override;
    void logTimedEventEnd(const std::string& eventId) override;

    bool inSession() const { return inSession_; }
    int sessionStarts() const { return sessionStarts_; }
    const std::string& sessionKey() const { return sessionKey_; }
    bool capturesExceptions() const { return capture_; }
    const std::deque<Event>& events() const { return events_; }

private:
    void keep(Event e);

    bool inSession_ = false;
    int sessionStarts_ = 0;
    std::string sessionKey_;
    bool capture_ = false;
    std::deque<Event> events_;
};

class ScriptedPaymentPlugin : public PaymentPlugin {
public:
    ScriptedPaymentPlugin();

    void configDeveloperInfo(const StringMap& devInfo) override { devInfo_ = devInfo; }
    // Records the product map; answers at once (in a later frame) with the scripted result, or keeps
    // the payment open while answers are held.
    void payForProduct(const StringMap& info) override;

    // Every later payment is answered with this result (default: Fail, "payment is not available").
    void answerWith(PayResultCode code, const std::string& message);
    // Later payments stay open until answer() is called.
    void holdAnswers() { hold_ = true; }
    // Answers the oldest open payment; false when none is open.
    bool answer(PayResultCode code, const std::string& message);

    const StringMap& developerInfo() const { return devInfo_; }
    const std::vector<StringMap>& payments() const { return payments_; }
    size_t openPayments() const { return open_.size(); }

private:
    StringMap devInfo_;
    std::vector<StringMap> payments_;
    std::deque<StringMap> open_;
    bool hold_ = false;
    PayResultCode code_;
    std::string message_;
};

class ScriptedUserPlugin : public UserPlugin {
public:
    ScriptedUserPlugin();

    void configDeveloperInfo(const StringMap& devInfo) override { devInfo_ = devInfo; }
    // Answered with the scripted code (default kLoginFailed); kLoginSucceed logs in with the session id.
    void login() override;
    // Logs out and answers kLogoutSucceed.
    void logout() override;
    bool isLogined() const override { return logined_; }
    std::string getSessionID() const override { return logined_ ? sessionId_ : std::string(); }
    // Same answer as login.
    void switchUser() override { login(); }

    void answerLoginWith(int code, const std::string& message, const std::string& sessionId = std::string());
    const StringMap& developerInfo() const { return devInfo_; }
    int loginCalls() const { return loginCalls_; }

private:
    StringMap devInfo_;
    bool logined_ = false;
    std::string sessionId_;
    int code_;
    std::string message_;
    std::string nextSessionId_;
    int loginCalls_ = 0;
};

}  // namespace plugin
}  // namespace engine
