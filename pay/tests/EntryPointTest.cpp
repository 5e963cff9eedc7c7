// The pay entry point over the hall's session data: login start, the shop layer before and after a
// login, the shop's close, the plug-in release, and the game data the pay module reads.

#include <gtest/gtest.h>

#include "hall/core/GameData.h"
#include "pay/MobilePayListener.h"
#include "pay/MyPurchase.h"
#include "pay/NotificationResult.h"
#include "pay/PayMain.h"
#include "pay/PayTrades.h"
#include "pay/QmrMobilePay.h"
#include "pay/tests/PayTestSupport.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/plugin/PluginManager.h"

namespace {

// Counts removals and keeps request numbers in the order they arrive, so a test can compare whole
// sequences. The payment outcome callbacks are required by the interface but record nothing.
class RecordingHost : public MobilePayListener {
public:
    void onSuccess(const char*) override {}
    void onError(int, const char*) override {}
    void onCancel() override {}
    void onLayerRemoved() override { ++removed; }
    void onRequestStart(int request) override { started.push_back(request); }
    void onRequestFinish(int request) override { finished.push_back(request); }
    virtual ~RecordingHost() = default;
    int removed = 0;
    std::vector<int> started;
    std::vector<int> finished;
};

// GameDataReadsTheHallEachTime reads these values back one by one, so a change here needs a change
// there. The pay block has no skypay entry, and the login test relies on that when it expects
// IAPSkypay not to be loaded.
const char kMconfig[] =
    "{\"mconfig\":{\"appversioninfo\":{\"gameid\":364,\"appname\":\"lqdzmj\",\"clientid\":5001,"
    "\"gameversion\":\"1.4.2\"},\"nd91\":{\"appid\":\"91-app\"},\"bd1\":{\"appid\":\"bd-app\"},"
    "\"usingsdk\":\"anysdk\",\"anysdk\":{\"appid\":\"sdk-app\",\"thirdchannelid\":\"3rd\",\"sdkid\":6,"
    "\"payver\":\"2.0\"},"
    "\"utils\":{\"pay\":{\"support\":1,\"vipmember\":{\"support\":1}}}}}";

// The price 6 and product type 1 equal GoodsPrice and GoodsType in the first-pay reply set up
// below. The shop test depends on that match to see the product marked as a first payment.
const char kPayConfig[] =
    "{\"payconfig\":{\"activity\":{\"firstpay\":{\"support\":1,\"actid\":42}},\"products\":{\"product\":["
    "{\"exchangeid\":1,\"price\":6,\"producttype\":1,\"title\":\"six\"}]}}}";

// Gives each test a hall configuration, a proxy that serves the pay configuration and the
// first-pay record, and a recording host. The entry point is a singleton that outlives a test, so
// TearDown has to release what a test started on it.
class EntryPointTest : public pay_test::PayTest {
protected:
    void SetUp() override {
        PayTest::SetUp();
        // Ends a manager left by an earlier test, because the isLoaded checks would otherwise see
        // its plug-ins.
        engine::plugin::PluginManager::end();
        ASSERT_TRUE(GameData::sharedGameData()->getConfig().loadConfigureText(kMconfig));
        // The middle part of the path is the appname from kMconfig, so the two have to change
        // together.
        proxy_.setStatic("/activity/lqdzmj/payconfig_new.json", kPayConfig);
        proxy_.setReply(
            "/RechargeActivity/GetRechargeActivity",
            "{\"Successed\":true,\"Data\":[{\"GameCode\":\"FP9\",\"GoodsPrice\":6,\"GoodsType\":1}]}");
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        // Lets go of objects that a test left to the pool, such as a released shop, before the
        // plug-ins and the game data are taken down.
        engine::AutoreleasePool::instance().clear();
        QmrMobilePay::sharedQmrMobilePay()->payRelease();
        engine::plugin::PluginManager::end();
        GameData::purgeGameData();
        PayTest::TearDown();
    }
    RecordingHost host_;
};

// The user id of -1 marks that no login has happened; it holds here only because TearDown releases
// the entry point after each test.
TEST_F(EntryPointTest, OneEntryPointWithNoUserBeforeALogin) {
    QmrMobilePay* pay = QmrMobilePay::sharedQmrMobilePay();
    EXPECT_EQ(pay, QmrMobilePay::sharedQmrMobilePay());
    EXPECT_EQ(pay->getUserId(), -1);
}

TEST_F(EntryPointTest, LoginStartsTheConfigurationTheFirstPayRecordAndThePlugins) {
    // The flag is static and may still be set from an earlier test. Clearing it makes the later
    // check prove that payInit sets it.
    ConfigLoader::s_Opened = false;
    QmrMobilePay::sharedQmrMobilePay()->payInit(9001);
    EXPECT_EQ(QmrMobilePay::sharedQmrMobilePay()->getUserId(), 9001);
    EXPECT_TRUE(ConfigLoader::s_Opened);
    EXPECT_EQ(PayConfig::sharedPayConfig()->getUserID(), 9001);
    EXPECT_EQ(PayConfig::sharedPayConfig()->getGameData(), QmrMobilePay::sharedQmrMobilePay()->getGameData());
    EXPECT_TRUE(engine::plugin::PluginManager::getInstance()->isLoaded("IAPAlipay"));
    // Alipay is loaded without a switch of its own, while Skypay needs one that kMconfig does not
    // give.
    EXPECT_FALSE(engine::plugin::PluginManager::getInstance()->isLoaded("IAPSkypay"));
    ASSERT_TRUE(settle());
    // Never downloaded before: downloaded now, stored and reloaded; the first-pay record is asked for.
    EXPECT_EQ(proxy_.verdictsOf("/activity/lqdzmj/payconfig_new.json").size(), 1u);
    EXPECT_EQ(writable_.read("payconfig_new.json"), kPayConfig);
    // The first-pay request is checked only after this second wait, while the configuration
    // download is already checked after the first.
    ASSERT_TRUE(settle());
    auto firstPay = proxy_.verdictsOf("/RechargeActivity/GetRechargeActivity");
    // Stops the test here when no request arrived, since back() on an empty list is undefined.
    ASSERT_FALSE(firstPay.empty());
    EXPECT_TRUE(firstPay.back().signatureOk);
    EXPECT_EQ(firstPay.back().params["UserId"], "9001");

    QmrMobilePay::sharedQmrMobilePay()->payRelease();
    EXPECT_FALSE(engine::plugin::PluginManager::getInstance()->isLoaded("IAPAlipay"));
}

TEST_F(EntryPointTest, AShopOpensWithoutALoginAndShowsTheDownloadAtItsNextOpening) {
    // The fourth argument is the host; without one no shop is made.
    EXPECT_EQ(QmrMobilePay::sharedQmrMobilePay()->payLayer(7, 3, "5001", nullptr, -1, -1), nullptr);

    PayMain* shop = QmrMobilePay::sharedQmrMobilePay()->payLayer(7, 3, "5001", &host_, -1, -1);
    ASSERT_NE(shop, nullptr);
    // The test's own reference keeps the shop usable after closeShop has taken it from its parent,
    // until the release below.
    shop->retain();
    EXPECT_EQ(shop->getUserId(), 7);
    EXPECT_EQ(shop->getGameBouts(), 3);
    EXPECT_EQ(shop->getClientId(), "5001");
    EXPECT_EQ(shop->getTabMask(), 3) << "-1 stands for both tabs";
    EXPECT_EQ(PayConfig::sharedPayConfig()->getGameData(), shop->getGameData());
    EXPECT_EQ(PayConfig::sharedPayConfig()->getUserID(), 7);
    EXPECT_EQ(shop->getParent(), nullptr) << "the caller adds it";
    ASSERT_TRUE(settle());
    EXPECT_EQ(proxy_.verdictsOf("/activity/lqdzmj/payconfig_new.json").size(), 1u);
    ASSERT_TRUE(settle());
    // The file has been downloaded by now, yet the open shop still has no products. They appear
    // only when payLayer is called again further down.
    EXPECT_EQ(PayConfig::sharedPayConfig()->getPayValuesSize(), 0)
        << "the open shop keeps what it started with";

    // Closing removes the shop from its parent, so it gets one first; otherwise the null parent
    // checked after closing would prove nothing.
    engine::Node* host = engine::Node::create();
    host->addChild(shop, 10);
    shop->closeShop();
    EXPECT_EQ(host_.removed, 1);
    EXPECT_EQ(shop->getParent(), nullptr);
    shop->release();
    // Drops the pool's references after the test's own, so that the configuration is checked once
    // the shop has been let go. A pointer left to the shop's game data would dangle at this point.
    engine::AutoreleasePool::instance().clear();
    EXPECT_EQ(PayConfig::sharedPayConfig()->getGameData(), QmrMobilePay::sharedQmrMobilePay()->getGameData())
        << "the configuration does not keep the closed shop's game data";

    // The second opening finds the stored file, so the one product of kPayConfig is there before
    // any further waiting.
    PayMain* again = QmrMobilePay::sharedQmrMobilePay()->payLayer(7, 3, "5001", &host_, 1, 1);
    ASSERT_NE(again, nullptr);
    again->retain();  // the caller would add it to its scene
    ASSERT_EQ(PayConfig::sharedPayConfig()->getPayValuesSize(), 1);
    EXPECT_EQ(PayConfig::sharedPayConfig()->getPayValues()->at(0).title, "six");
    // The first-pay mark comes from a server reply, so it can be checked only after the requests
    // have settled; the product itself was there before.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(PayConfig::sharedPayConfig()->getPayValues()->at(0).isFirstPay)
        << "the first-pay record marks the product while the shop is open";
    EXPECT_EQ(again->getGameData()->getFirstPayActId(), 42);
    EXPECT_STREQ(again->getGameData()->getGameCodeForFirstPay(), "FP9");
    again->release();
}

// The signed record of a payment's outcome, as the shop sends it after the plug-in's result.
TEST_F(EntryPointTest, TheSignedResultRecordReachesTheProxy) {
    // Sends the result record to the test's proxy, whose verdicts are examined below.
    engine::Settings::instance().set("pay_proxy_base_url", proxy_.baseUrl());
    pay_test::FakeGameData device;
    device.versionName = "1.2.0";
    device.md5uuid = "0123abcd";
    // One row is one payment way: the folder name, carrier and SDK id go in, and the expected
    // way_op and way_version_no come out.
    struct Case {
        const char* folder;
        int carrier;
        int sdk;
        const char* wayOp;  // null: nothing is sent
        const char* version;
    };
    // The folder name is sent as way_op unchanged, except that "mobilecarriers" with carrier 3
    // becomes "way_wap_mobilemm_secure". The Alipay row alone expects version 2.01.1. SDK id 99
    // stands for a case in which no record goes out.
    const Case cases[] = {
        {"way_wap_alipay_secure", 0, 0, "way_wap_alipay_secure", "2.01.1"},
        {"way_wap_weixin_secure", 0, 0, "way_wap_weixin_secure", "2.0"},
        {"mobilecarriers", 3, 0, "way_wap_mobilemm_secure", "2.0"},
        {"mobilecarriers", 0, 0, "mobilecarriers", "2.0"},
        {"anysdk", 0, 99, nullptr, ""},
    };
    engine::Node* host = engine::Node::create();
    host->retain();
    PayMain* shop = QmrMobilePay::sharedQmrMobilePay()->payLayer(9001, 3, "5001", &host_, -1, -1);
    ASSERT_NE(shop, nullptr);
    host->addChild(shop, 10);
    // The shop is given the address of device, so the carrier and SDK id set in each round of the
    // loop take effect without opening a new shop.
    shop->setSharedGameDataForPay(&device);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.carrier));
        device.carrier = c.carrier;
        device.sdkNameId = c.sdk;
        host_.started.clear();
        host_.finished.clear();
        shop->getPayTrades()->payModeMap = {{"return_url_folder_name", c.folder}, {"SDKOrderNo", "PX-1"}};
        // The proxy keeps the verdicts of earlier rows, so each row checks the growth of the list
        // and not its length.
        size_t before = proxy_.verdictsOf("/thirdpay/returntrade.aspx").size();
        shop->SendResultRecord(NotificationResult(1, "failed & cancelled", ""), kPayResultFail);
        ASSERT_TRUE(settle());
        auto records = proxy_.verdictsOf("/thirdpay/returntrade.aspx");
        if (!c.wayOp) {
            // Nothing may reach the proxy, and the host must not hear of a started request that
            // would have no finish.
            EXPECT_EQ(records.size(), before);
            EXPECT_TRUE(host_.started.empty());
            continue;
        }
        ASSERT_EQ(records.size(), before + 1);
        const auto& v = records.back();
        EXPECT_TRUE(v.signatureOk) << v.problem;
        // Compares the whole sequence, so a parameter that is added, dropped or moved fails the
        // test even if the signature is correct.
        EXPECT_EQ(v.order, (std::vector<std::string>{"way_op", "input_charset", "app_client_id", "order_no",
                                                     "client_pay_status", "call_back_data", "way_version_no",
                                                     "app_version_no", "nonce_str", "sign"}));
        EXPECT_EQ(v.params.at("way_op"), c.wayOp);
        EXPECT_EQ(v.params.at("order_no"), "PX-1");
        EXPECT_EQ(v.params.at("client_pay_status"), "2") << "failed";
        EXPECT_EQ(v.params.at("call_back_data"), "failed & cancelled");
        // The parameters above are already decoded, so the escaping is visible only in the raw
        // query: a space has to be %20 and "&" has to be %26, or the value would be split in two.
        EXPECT_NE(v.query.find("call_back_data=failed%20%26%20cancelled"), std::string::npos);
        EXPECT_EQ(v.params.at("way_version_no"), c.version);
        EXPECT_EQ(v.params.at("app_version_no"), "1.2.0");
        EXPECT_EQ(v.params.at("nonce_str"), "0123abcd");
        // Each record is announced to the host exactly once at its start and once at its finish,
        // both times as request 10.
        EXPECT_EQ(host_.started, std::vector<int>{10});
        EXPECT_EQ(host_.finished, std::vector<int>{10});
    }
    // A record whose answer comes after the shop has left its host tells nobody.
    device.sdkNameId = 0;
    host_.finished.clear();
    // Sent while the shop is open and closed before the wait, so the answer arrives afterwards.
    // The SDK id had to go back to 0, because with the 99 of the last row no record would be sent
    // at all.
    shop->SendResultRecord(NotificationResult(0, "", ""), kPayResultSuccess);
    shop->closeShop();
    // Gives back the reference taken by retain above; the wait that follows therefore runs without
    // the test holding the host node.
    host->release();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(host_.finished.empty());
}

TEST_F(EntryPointTest, GameDataReadsTheHallEachTime) {
    // A fresh object without any setup of its own: its values come from the configuration that
    // SetUp loaded.
    GameDataForPay data;
    EXPECT_STREQ(data.getAppName(), "lqdzmj");
    EXPECT_EQ(data.getNd91Appid(), "91-app");
    EXPECT_EQ(data.getBD1Appid(), "bd-app");
    EXPECT_EQ(data.getSDKAppid(), "sdk-app");
    EXPECT_EQ(data.getThirdChannelid(), "3rd");
    EXPECT_EQ(data.getSDKNameID(), 6);
    EXPECT_EQ(data.getBD1GameId(), 364);
    EXPECT_EQ(data.getSDKGameId(), 364);
    // Without a Java side the bridge's fall-backs come through.
    EXPECT_STREQ(data.getClientChannelId(), "100001");
    EXPECT_EQ(data.getMobileCarriersID(), 0);
    EXPECT_STREQ(data.makePayParams("x"), "");
    // Room for 31 characters and the closing NUL; getHardId gets no size, so the buffer must not
    // be made smaller.
    char hard[32] = {0};
    data.getHardId(hard);
    EXPECT_EQ(std::strlen(hard), 31u);

    PayConfig::sharedPayConfig()->firstPayActId = 5;
    EXPECT_EQ(data.getFirstPayActId(), 5);
    // Changed a second time on purpose: an object that had remembered the first answer would still
    // give 5.
    PayConfig::sharedPayConfig()->firstPayActId = 6;
    EXPECT_EQ(data.getFirstPayActId(), 6);

    const std::string text = "aGVsbG8=";
    std::vector<unsigned char> out;
    // The text is "hello" in Base64, so the returned length is 5; the content is not compared
    // here.
    EXPECT_EQ(data.decode(reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<unsigned>(text.size()), out),
              5);
}

}  // namespace
