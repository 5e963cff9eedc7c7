// The payment plug-ins over the plug-in framework's scripted plug-ins: which are loaded, what each
// is given, and the results posted to the shop as notifications.

#include <gtest/gtest.h>

#include "hall/core/GameConfig.h"
#include "pay/MyPurchase.h"
#include "pay/NotificationResult.h"
#include "pay/PayJson.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/plugin/PluginManager.h"
#include "platform/plugin/StandInPlugins.h"
#include "testing/EngineTest.h"

namespace {

using engine::plugin::PayResultCode;
using engine::plugin::PluginManager;
using engine::plugin::ScriptedPaymentPlugin;

// Takes the notifications as the shop would and keeps those that carry a NotificationResult. The
// fields are copied into Seen, so the tests can read them in later frames without holding the
// object.
class Observer : public engine::Ref {
public:
    void onResult(engine::Ref* object) {
        auto* r = dynamic_cast<NotificationResult*>(object);
        if (r) results.push_back({r->code, r->message, r->payModeInfo});
    }
    struct Seen {
        int code;
        std::string message;
        std::string payModeInfo;
    };
    std::vector<Seen> results;
};

// Each test starts without plug-ins and without a purchase object, and with an observer listening
// under the name that params() hands to the plug-ins.
class MyPurchaseTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PluginManager::end();
        MyPurchase::purgePurchase();
        // The name must equal the "NotificationResult" value in params(); with another one the
        // results would go past the observer and the tests expecting none would pass for nothing.
        engine::NotificationCenter::getInstance()->addObserver(
            &observer_, callfuncO_selector(Observer::onResult), "PayMain::onPayResult", nullptr);
    }
    void TearDown() override {
        MyPurchase::purgePurchase();
        PluginManager::end();
        EngineTest::TearDown();
    }
    // Cuts the closing brace off the pay object and adds the VIP block: {"support":1} becomes
    // {"support":1,"vipmember":{"support":1}}. The object passed in therefore needs at least one
    // entry, or the text would begin with a comma.
    static GameConfig config(const std::string& pay) {
        GameConfig c;
        // The shop is on only when it sells something: the VIP cards here.
        std::string block = pay.substr(0, pay.size() - 1) + ",\"vipmember\":{\"support\":1}}";
        c.loadConfigureText("{\"mconfig\":{\"utils\":{\"pay\":" + block + "}}}");
        return c;
    }
    // Asks the manager to load the plug-in, so the call can itself create a manager and load the
    // name. Check isLoaded before calling this, not after. Gives null when the plug-in is not a
    // scripted one.
    static ScriptedPaymentPlugin* scripted(const char* name) {
        return dynamic_cast<ScriptedPaymentPlugin*>(PluginManager::getInstance()->loadPaymentPlugin(name));
    }
    // The notification name decides who hears the result, and the pay mode text comes back in it,
    // which lets a test tell the answers apart.
    static std::map<std::string, std::string> params(const char* info) {
        return {{"NotificationResult", "PayMain::onPayResult"}, {"PayModeInfo", info}, {"SDKOrderNo", "o-1"}};
    }

    Observer observer_;
};

// Each row gives a pay block and the three optional plug-ins expected from it. The second row
// shows that a switch of 2 does not turn a plug-in on, the third that support 0 overrides switches
// set to 1.
TEST_F(MyPurchaseTest, LoadsTheSwitchedOnPluginsWithTheirDeveloperSettings) {
    struct Case {
        const char* pay;
        bool sky, sshell, carriers;
    };
    const Case cases[] = {
        {"{\"support\":1,\"skypay\":1,\"sshellpay\":1,\"mobilecarrierspay\":1,\"mobilemmappid\":\"mm-1\","
         "\"mobilemmappkey\":\"mk-1\"}",
         true, true, true},
        {"{\"support\":1,\"skypay\":0,\"sshellpay\":2,\"mobilecarrierspay\":0}", false, false, false},
        {"{\"support\":0,\"skypay\":1,\"sshellpay\":1,\"mobilecarrierspay\":1}", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pay);
        // Starts each row from nothing, because the first row loads all three optional plug-ins
        // and the later rows expect them to be absent.
        MyPurchase::purgePurchase();
        PluginManager::end();
        MyPurchase::sharedPurchase()->loadIAPPlugin(config(c.pay));
        PluginManager* pm = PluginManager::getInstance();
        // These three are expected in every row, even the one with support 0.
        EXPECT_TRUE(pm->isLoaded("IAPAlipay"));
        EXPECT_TRUE(pm->isLoaded("IAPUppay"));
        EXPECT_TRUE(pm->isLoaded("IAPWeChatpay"));
        EXPECT_EQ(pm->isLoaded("IAPSkypay"), c.sky);
        EXPECT_EQ(pm->isLoaded("IAPSShellpay"), c.sshell);
        EXPECT_EQ(pm->isLoaded("IAPMobileCarrierspay"), c.carriers);
        EXPECT_EQ(scripted("IAPAlipay")->developerInfo(),
                  (engine::plugin::StringMap{{"AlipayPluginName", "alipay_plugin.apk"}}));
        EXPECT_TRUE(scripted("IAPUppay")->developerInfo().empty());
        // The developer settings are looked at only where the plug-in should be loaded, since
        // scripted() would otherwise load it itself.
        if (c.carriers) {
            EXPECT_EQ(scripted("IAPMobileCarrierspay")->developerInfo(),
                      (engine::plugin::StringMap{{"AppId", "mm-1"}, {"AppKey", "mk-1"}}));
        }
        EXPECT_FALSE(scripted("IAPAlipay")->isDebugMode());
    }
}

TEST_F(MyPurchaseTest, PaysOnTheModesPluginAndPostsItsResult) {
    MyPurchase::sharedPurchase()->loadIAPPlugin(config("{\"support\":1,\"skypay\":1}"));
    // The answers are set before the payments start, and they differ, so a result delivered by the
    // wrong plug-in would show.
    scripted("IAPAlipay")->answerWith(PayResultCode::Success, "paid");
    scripted("IAPSkypay")->answerWith(PayResultCode::Cancel, "cancelled");
    MyPurchase::sharedPurchase()->payByMode(params("PAYMODE_ALIPAY"), kPayModeAlipay);
    MyPurchase::sharedPurchase()->payByMode(params("PAYMODE_SKYPAY"), kPayModeSkypay);
    ASSERT_EQ(scripted("IAPAlipay")->payments().size(), 1u);
    EXPECT_EQ(scripted("IAPAlipay")->payments()[0].at("SDKOrderNo"), "o-1");
    EXPECT_TRUE(observer_.results.empty()) << "answers come in a later frame";
    // Lets the frames pass in which the answers are delivered; before this the observer has
    // nothing.
    step(0.016f, 2);
    ASSERT_EQ(observer_.results.size(), 2u);
    EXPECT_EQ(observer_.results[0].code, 0);
    EXPECT_EQ(observer_.results[0].message, "paid");
    EXPECT_EQ(observer_.results[0].payModeInfo, "PAYMODE_ALIPAY");
    // A success arrives as code 0 and a cancel as code 2. The results come in the order in which
    // the payments were started.
    EXPECT_EQ(observer_.results[1].code, 2);
    EXPECT_EQ(observer_.results[1].payModeInfo, "PAYMODE_SKYPAY");
}

TEST_F(MyPurchaseTest, ModesWithoutAPluginStartNothing) {
    MyPurchase::sharedPurchase()->loadIAPPlugin(config("{\"support\":1,\"skypay\":0}"));
    // Includes 0 and 99 next to the modes without a plug-in; each must return quietly, with no
    // result posted in the frames after it.
    for (int mode : {3, 4, 5, 6, 7, 0, 99}) MyPurchase::sharedPurchase()->payByMode(params("x"), mode);
    step(0.016f, 2);
    EXPECT_TRUE(observer_.results.empty());
    EXPECT_FALSE(PluginManager::getInstance()->isLoaded("IAPSkypay"));
}

TEST_F(MyPurchaseTest, AResultWithoutANotificationNameReachesNoObserver) {
    MyPurchase::sharedPurchase()->loadIAPPlugin(config("{\"support\":1}"));
    scripted("IAPWeChatpay")->answerWith(PayResultCode::Success, "paid");
    // The parameters leave out the "NotificationResult" entry. The plug-in is loaded and has an
    // answer ready, so the missing name is the only reason for the silence.
    MyPurchase::sharedPurchase()->payByMode({{"PayModeInfo", "PAYMODE_WECHATPAY"}}, kPayModeWeChatpay);
    step(0.016f, 2);
    EXPECT_TRUE(observer_.results.empty());
}

// The store SDKs: their plug-in when one is registered, otherwise an answer that ends the purchase.
TEST_F(MyPurchaseTest, StoreSdksAlwaysAnswer) {
    MyPurchase::sharedPurchase()->loadIAPPlugin(config("{\"support\":1}"));
    // No plug-in is registered for this store, so the purchase ends with code 1 instead of leaving
    // the shop waiting. The pay mode text is still passed back.
    MyPurchase::sharedPurchase()->payByMode(params("PAYMODE_360PAY"), kPayModeQihoo360);
    step(0.016f, 2);
    ASSERT_EQ(observer_.results.size(), 1u);
    EXPECT_EQ(observer_.results[0].code, 1);
    EXPECT_EQ(observer_.results[0].payModeInfo, "PAYMODE_360PAY");

    // Registered after loadIAPPlugin, so payByMode has to find it at the moment of payment. The
    // answer is set inside the factory because the test gets no hold of the plug-in before it
    // pays.
    PluginManager::getInstance()->registerPlugin("IAPSDKpay", engine::plugin::PluginKind::Payment, [] {
        auto p = std::make_unique<ScriptedPaymentPlugin>();
        p->answerWith(PayResultCode::Success, "sdk paid");
        return p;
    });
    MyPurchase::sharedPurchase()->payByMode(params("PAYMODE_ANYSDKPAY"), kPayModeSDK);
    step(0.016f, 2);
    // The first result is still in the list, so the new one is the second.
    ASSERT_EQ(observer_.results.size(), 2u);
    EXPECT_EQ(observer_.results[1].code, 0);
    EXPECT_EQ(observer_.results[1].message, "sdk paid");
}

TEST_F(MyPurchaseTest, PurgeUnloadsEveryLoadedPluginAndDropsTheirAnswers) {
    MyPurchase::sharedPurchase()->loadIAPPlugin(config("{\"support\":1,\"sshellpay\":1}"));
    scripted("IAPUppay")->answerWith(PayResultCode::Success, "paid");
    MyPurchase::sharedPurchase()->payByMode(params("PAYMODE_UPPAY"), kPayModeUppay);
    // Purged between the payment and the next frame, while the answer is still outstanding; the
    // frames run below must not deliver it.
    MyPurchase::purgePurchase();
    // The names cover the plug-ins that this configuration loads, the switched-on IAPSShellpay
    // among them.
    for (const char* name : {"IAPAlipay", "IAPUppay", "IAPSShellpay", "IAPWeChatpay"}) {
        EXPECT_FALSE(PluginManager::getInstance()->isLoaded(name)) << name;
    }
    step(0.016f, 2);
    EXPECT_TRUE(observer_.results.empty());
    // Created again on next use, with every handle empty.
    EXPECT_EQ(MyPurchase::sharedPurchase()->pluginOf(kPayModeAlipay), nullptr);
}

// The plug-in manager can end before the purchase object (the user-account manager ends it, and at
// exit statics go in any order): the purchase then holds no plug-in, starts nothing, and its end
// neither makes a manager again nor unloads plug-ins that a later manager holds under the same names.
TEST_F(MyPurchaseTest, AManagerThatEndedFirstTakesThePluginsWithIt) {
    MyPurchase::sharedPurchase()->loadIAPPlugin(config("{\"support\":1}"));
    ASSERT_NE(MyPurchase::sharedPurchase()->pluginOf(kPayModeAlipay), nullptr);
    PluginManager::end();
    // The purchase object is still the old one, but it must not hand out a pointer to a plug-in
    // that went with its manager.
    EXPECT_EQ(MyPurchase::sharedPurchase()->pluginOf(kPayModeAlipay), nullptr);
    // Must do nothing; a stale pointer would be used right here.
    MyPurchase::sharedPurchase()->payByMode(params("PAYMODE_ALIPAY"), kPayModeAlipay);
    MyPurchase::purgePurchase();
    // Asks through existingInstance because getInstance would make a manager and hide the very
    // thing being checked.
    EXPECT_EQ(PluginManager::existingInstance(), nullptr) << "the purge made no manager";

    MyPurchase::sharedPurchase()->loadIAPPlugin(config("{\"support\":1}"));
    PluginManager::end();
    // The new manager now holds a plug-in with the same name as the one the purchase had loaded.
    // The purchase must not take it for its own, which the null handle below shows.
    ScriptedPaymentPlugin* other = scripted("IAPAlipay");  // a new manager, loaded by someone else
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(MyPurchase::sharedPurchase()->pluginOf(kPayModeAlipay), nullptr);
    MyPurchase::purgePurchase();
    // Had the purge unloaded by name alone, it would have removed the plug-in that belongs to the
    // new manager's user.
    EXPECT_TRUE(PluginManager::getInstance()->isLoaded("IAPAlipay"));

    // Loading again after a new manager works on that manager.
    MyPurchase::sharedPurchase()->loadIAPPlugin(config("{\"support\":1}"));
    // The same pointer as before: loading takes over the plug-in already present and does not
    // create a second one.
    EXPECT_EQ(MyPurchase::sharedPurchase()->pluginOf(kPayModeAlipay), other);
    step(0.016f, 2);
    EXPECT_TRUE(observer_.results.empty());
}

}  // namespace

namespace {

// The SDK channel's configuration files, read only once the pay module has started.
TEST(PayPluginConfigs, ReadWhenOpenedProxyNamesFallBackToTheCommonOne) {
    PayPluginConfig plugin;
    ChannelConfig channels;
    Json::Value value;
    ASSERT_TRUE(pay_json::parseObject(
        "{\"pluginconfig\":{\"appid\":\"a1\",\"appkey\":\"k1\",\"sdkid\":6,\"commonproxyname\":\"common\","
        "\"payproxyname\":\"\",\"loginproxyname\":\"u\",\"debugmode\":true,\"paranamepairs\":{\"Token\":"
        "\"res_client_token\",\"Order\":7}}}",
        value));
    plugin.initConfig(value);
    // The empty "payproxyname" counts as missing, so the common name is used.
    EXPECT_EQ(plugin.getUsingSDKPayProxyName(), "common");
    // The configured "u" comes back with "login" added to it.
    EXPECT_EQ(plugin.getLoginProxyName(), "ulogin");
    EXPECT_EQ(plugin.getSdkId(), 6);
    EXPECT_FALSE(plugin.isSDKDebug());
    // The number 7 is given as the text "7", so values that are not strings survive the
    // conversion.
    EXPECT_EQ(plugin.getSDKPayParaPairs(),
              (std::map<std::string, std::string>{{"Order", "7"}, {"Token", "res_client_token"}}));

    // The same value object is used again; the second configuration takes the place of the first.
    ASSERT_TRUE(pay_json::parseObject("{\"101\":\"ch-a\",\"102\":55}", value));
    channels.initConfig(value);
    // A numeric channel id also comes back as text, and an unknown plug-in id gives an empty
    // string, not an error.
    EXPECT_EQ(channels.getChannelIdByPluginId("102"), "55");
    EXPECT_EQ(channels.getChannelIdByPluginId("9"), "");

    // The flag is static, so it is set here explicitly and not left to the order of the tests;
    // while it is false, loading must report failure.
    ConfigLoader::s_Opened = false;
    EXPECT_FALSE(ConfigLoader::getInstance()->loadConfig_s(channels, "anysdkchannelconfig.json"));
}

}  // namespace
