#include "platform/plugin/PluginManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/director/Director.h"
#include "platform/plugin/StandInPlugins.h"

namespace {

using engine::Director;
using namespace engine::plugin;

// Work queued for the main thread runs inside this pass, so calling it lets pending answers
// through.
void frame() {
    Director::getInstance()->mainLoop(1.0f / 60.0f);
}

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        PluginManager::end();
    }
    void TearDown() override {
        // The order is the reverse of SetUp: the manager goes first, so its plug-ins are gone
        // before the director is reset.
        PluginManager::end();
        Director::getInstance()->reset();
    }
    PluginManager* pm() { return PluginManager::getInstance(); }
};

// Keeps the answers in order of arrival, with the thread each came on, so a test can check both
// the sequence and the hop to the main thread.
struct PayRecorder : PayResultListener {
    struct Result {
        PayResultCode code;
        std::string message;
        StringMap info;
        std::thread::id thread;
    };
    void onPayResult(PayResultCode code, const char* message, const StringMap& info) override {
        // The text and the map are copied, so the checks can read them long after the call has
        // returned.
        results.push_back(Result{code, message, info, std::this_thread::get_id()});
    }
    std::vector<Result> results;
};

struct UserRecorder : UserActionListener {
    void onActionResult(UserPlugin* plugin, int code, const char* message) override {
        calls.emplace_back(code, message);
        lastPlugin = plugin;
    }
    std::vector<std::pair<int, std::string>> calls;
    // Not owned; it is only compared with the plug-in the test loaded.
    UserPlugin* lastPlugin = nullptr;
};

// The fixed names need no registration, and a typed loader or cast must give null when the name's
// kind is not the one asked for.
TEST_F(PluginTest, FixedNamesLoadAsTheirKindOnly) {
    struct Case {
        const char* name;
        PluginKind kind;
    };
    // Spot values of the fixed names: the analytics plug-in and payment plug-ins from either end of
    // the channel list.
    const Case cases[] = {
        {"AnalyticsUmeng", PluginKind::Analytics},
        {"IAPAlipay", PluginKind::Payment},
        {"IAPWeChatpay", PluginKind::Payment},
        {"IAPMobileCarrierspay", PluginKind::Payment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plugin* p = pm()->loadPlugin(c.name);
        // Ends the test on null, because the next lines dereference the plug-in.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->kind(), c.kind);
        EXPECT_EQ(p->getPluginName(), c.name);
        EXPECT_EQ(pm()->loadPlugin(c.name), p);  // loaded once
        // For AnalyticsUmeng the first cast gives a pointer and the other two give null; for the
        // IAP names only the payment cast does.
        EXPECT_EQ(PluginManager::asAnalytics(p) != nullptr, c.kind == PluginKind::Analytics);
        EXPECT_EQ(PluginManager::asPayment(p) != nullptr, c.kind == PluginKind::Payment);
        EXPECT_EQ(PluginManager::asUser(p), nullptr);
    }
    // AnalyticsUmeng is already loaded by the loop, yet the payment loader must still give null
    // rather than a pointer of the wrong kind.
    EXPECT_EQ(pm()->loadPaymentPlugin("AnalyticsUmeng"), nullptr);
    EXPECT_EQ(pm()->loadAnalyticsPlugin("IAPAlipay"), nullptr);
    EXPECT_EQ(pm()->loadPlugin("AnalyticsOther"), nullptr);
    EXPECT_EQ(pm()->loadPlugin(""), nullptr);

    pm()->unloadPlugin("IAPAlipay");
    EXPECT_FALSE(pm()->isLoaded("IAPAlipay"));
    // Unloading drops the plug-in but leaves its name in the registry, so it can be loaded again.
    EXPECT_NE(pm()->loadPaymentPlugin("IAPAlipay"), nullptr);
}

TEST_F(PluginTest, RegistryRefusesKindsThatContradictTheName) {
    auto analytics = [] { return std::make_unique<RecordingAnalyticsPlugin>(); };
    // The name already stands for a payment plug-in, so an analytics factory is refused.
    EXPECT_FALSE(pm()->registerPlugin("IAPAlipay", PluginKind::Analytics, analytics));
    EXPECT_FALSE(pm()->registerPlugin("", PluginKind::Analytics, analytics));
    EXPECT_FALSE(pm()->registerPlugin("X", PluginKind::Analytics, nullptr));
    EXPECT_NE(pm()->loadPaymentPlugin("IAPAlipay"), nullptr);  // stand-in kept

    // A factory whose product is not of the registered kind, or that makes nothing.
    EXPECT_TRUE(pm()->registerPlugin("UserWeixin", PluginKind::User, analytics));
    // Registration sees only the stated kind. The wrong product shows when the load runs the
    // factory, and the load then gives null.
    EXPECT_EQ(pm()->loadPlugin("UserWeixin"), nullptr);
    EXPECT_TRUE(
        pm()->registerPlugin("UserWeixin", PluginKind::User, [] { return std::unique_ptr<Plugin>(); }));
    EXPECT_EQ(pm()->loadPlugin("UserWeixin"), nullptr);
    // Registering the name once more replaces the earlier factory, and the two failed loads leave
    // nothing that would block this one.
    EXPECT_TRUE(pm()->registerPlugin("UserWeixin", PluginKind::User,
                                     [] { return std::make_unique<ScriptedUserPlugin>(); }));
    EXPECT_NE(pm()->loadUserPlugin("UserWeixin"), nullptr);

    pm()->clearRegistry();
    // Clearing takes the fixed names out too; AnalyticsUmeng was not loaded in this test, so
    // nothing can supply it now.
    EXPECT_EQ(pm()->loadPlugin("AnalyticsUmeng"), nullptr);
    EXPECT_TRUE(pm()->isLoaded("UserWeixin"));  // loaded plug-ins stay
}

TEST_F(PluginTest, PaymentAnswerArrivesOnTheMainThreadInALaterFrameWithItsProductMap) {
    auto* pay = static_cast<ScriptedPaymentPlugin*>(pm()->loadPaymentPlugin("IAPAlipay"));
    PayRecorder rec;
    pay->setResultListener(&rec);
    pay->configDeveloperInfo({{"AlipayPluginName", "alipay_plugin.apk"}});
    EXPECT_EQ(pay->developerInfo().at("AlipayPluginName"), "alipay_plugin.apk");

    pay->payForProduct({{"NotificationResult", "PayMain::onPayResult"}, {"PayModeInfo", "1"}});
    EXPECT_TRUE(rec.results.empty());
    frame();
    ASSERT_EQ(rec.results.size(), 1u);
    EXPECT_EQ(rec.results[0].code, PayResultCode::Fail);  // untold stand-in: no payment service
    EXPECT_EQ(rec.results[0].info.at("NotificationResult"), "PayMain::onPayResult");

    pay->answerWith(PayResultCode::Success, "paid");
    // Joined before the next payment is made, so the Timeout is queued ahead of the Success and
    // the order of results 1 and 2 is fixed.
    std::thread sdk([&] { pay->onPayResult(PayResultCode::Timeout, "late", {{"k", "v"}}); });  // SDK thread
    sdk.join();
    pay->payForProduct({{"PayModeInfo", "2"}});
    frame();
    ASSERT_EQ(rec.results.size(), 3u);
    EXPECT_EQ(rec.results[1].code, PayResultCode::Timeout);
    EXPECT_EQ(rec.results[1].thread, std::this_thread::get_id());
    EXPECT_EQ(rec.results[2].code, PayResultCode::Success);
    EXPECT_EQ(rec.results[2].message, "paid");
    EXPECT_EQ(rec.results[2].info.at("PayModeInfo"), "2");

    // Held payments are answered oldest first: Cancel goes to "a", Success to "b", and a third
    // answer finds nothing open and gives false.
    pay->holdAnswers();
    pay->payForProduct({{"n", "a"}});
    pay->payForProduct({{"n", "b"}});
    frame();
    EXPECT_EQ(rec.results.size(), 3u);
    EXPECT_EQ(pay->openPayments(), 2u);
    EXPECT_TRUE(pay->answer(PayResultCode::Cancel, "cancelled"));
    EXPECT_TRUE(pay->answer(PayResultCode::Success, "ok"));
    EXPECT_FALSE(pay->answer(PayResultCode::Success, "none open"));
    frame();
    ASSERT_EQ(rec.results.size(), 5u);
    EXPECT_EQ(rec.results[3].info.at("n"), "a");
    EXPECT_EQ(rec.results[3].code, PayResultCode::Cancel);
    EXPECT_EQ(rec.results[4].info.at("n"), "b");
    // Payments 1, 2, a and b make four. The Timeout was sent without a payment, which is why there
    // are five results.
    EXPECT_EQ(pay->payments().size(), 4u);
}

TEST_F(PluginTest, AnswersQueuedForAGoneListenerOrPluginAreDropped) {
    auto* pay = static_cast<ScriptedPaymentPlugin*>(pm()->loadPaymentPlugin("IAPWeChatpay"));
    PayRecorder rec;
    pay->setResultListener(&rec);
    pay->payForProduct({});
    // The answer is already queued here, so it can only be dropped if the listener is looked at on
    // delivery.
    pay->setResultListener(nullptr);  // the listener's owner went away
    frame();
    EXPECT_TRUE(rec.results.empty());

    pay->setResultListener(&rec);
    pay->payForProduct({});
    pm()->unloadPlugin("IAPWeChatpay");
    frame();
    EXPECT_TRUE(rec.results.empty());

    // The unloaded object must not be touched again, so a new one is loaded, and it needs its
    // listener set anew.
    auto* again = pm()->loadPaymentPlugin("IAPWeChatpay");
    again->setResultListener(&rec);
    again->payForProduct({});
    // Ends the whole manager with an answer still queued; the next frame must not reach the
    // plug-in that went with it.
    PluginManager::end();
    frame();
    EXPECT_TRUE(rec.results.empty());
}

TEST_F(PluginTest, UserPluginLogsInAndOutThroughItsListener) {
    EXPECT_TRUE(pm()->registerPlugin("UserWeixin", PluginKind::User,
                                     [] { return std::make_unique<ScriptedUserPlugin>(); }));
    auto* user = static_cast<ScriptedUserPlugin*>(pm()->loadUserPlugin("UserWeixin"));
    UserRecorder rec;
    user->setActionListener(&rec);
    user->login();
    frame();
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].first, kLoginFailed);
    EXPECT_FALSE(user->isLogined());

    user->answerLoginWith(kLoginSucceed, "welcome", "sess-42");
    user->login();
    // Login state and session change inside login(), before any frame; only the listener has to
    // wait.
    EXPECT_TRUE(user->isLogined());
    EXPECT_EQ(user->getSessionID(), "sess-42");
    user->logout();
    frame();
    // One earlier call plus the login and the logout make three; both arrive in one frame, in the
    // order they were made.
    ASSERT_EQ(rec.calls.size(), 3u);
    EXPECT_EQ(rec.calls[1], std::make_pair(static_cast<int>(kLoginSucceed), std::string("welcome")));
    EXPECT_EQ(rec.calls[2].first, kLogoutSucceed);
    EXPECT_EQ(rec.lastPlugin, user);
    EXPECT_EQ(user->getSessionID(), "");
}

TEST_F(PluginTest, AnalyticsRecordsSessionsAndBoundedEvents) {
    auto* a = static_cast<RecordingAnalyticsPlugin*>(pm()->loadAnalyticsPlugin("AnalyticsUmeng"));
    a->setDebugMode(true);
    a->startSession("");
    a->setCaptureUncaughtException(true);
    StringMap params{{"room", "3"}};
    a->logEvent("scene_room", nullptr);
    a->logEvent("event_game", &params);
    EXPECT_TRUE(a->isDebugMode());
    EXPECT_TRUE(a->inSession());
    EXPECT_EQ(a->sessionKey(), "");
    EXPECT_TRUE(a->capturesExceptions());
    ASSERT_EQ(a->events().size(), 2u);
    // A null map is recorded as having no parameters, so it can be told apart from a map that was
    // passed.
    EXPECT_FALSE(a->events()[0].hasParams);
    EXPECT_EQ(a->events()[1].params.at("room"), "3");
    a->stopSession();
    a->startSession("");
    EXPECT_EQ(a->sessionStarts(), 2);
    // Goes ten past the limit, besides the two events already held.
    for (size_t i = 0; i < RecordingAnalyticsPlugin::kMaxEvents + 10; ++i)
        a->logEvent("e" + std::to_string(i), nullptr);
    EXPECT_EQ(a->events().size(), RecordingAnalyticsPlugin::kMaxEvents);
    // The last index logged is kMaxEvents + 9, so a full record lets earlier events go and still
    // takes new ones.
    EXPECT_EQ(a->events().back().id, "e" + std::to_string(RecordingAnalyticsPlugin::kMaxEvents + 9));
}

}  // namespace
