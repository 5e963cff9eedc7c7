// Every channel's trade against the loopback pay proxy, which checks each signature with its own
// code; the reply side turns the proxy's fields into the plug-in's parameters.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "pay/NotificationResult.h"
#include "pay/PayJson.h"
#include "pay/PayTrades.h"
#include "pay/tests/PayTestSupport.h"
#include "pay/tests/RecordingShop.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Log.h"

namespace {

using pay_test::Completion;
using pay_test::FakeGameData;
using pay_test::RecordingShop;
using testing_support::PayProxyVerdict;

class PayTradesTest : public pay_test::PayTest {
protected:
    void SetUp() override {
        PayTest::SetUp();
        shop_.base = proxy_.baseUrl();
        trades_ = PayTrades::create();
        // create() leaves the object to the autorelease pool, which may be drained while frames
        // run. This reference keeps it alive until TearDown releases it.
        trades_->retain();
        trades_->setPayMain(&shop_);
        trades_->setUserId(9001);
        trades_->setClientId("5001");
        trades_->setGameId("364");
        trades_->setAppVersion("1.4.2");
        trades_->setDeviceId(device_.hardId);
        product_.exchangeid = 12;
        product_.price = 6;
        product_.productnum = 60000;
        product_.producttype = 1;
        product_.chargepoint = 3;
        product_.firstpaychargepoint = 4;
        product_.firstpayrewardnum = 6000;
        product_.title = "silver";
        // The space and the ampersand have to be escaped in a request, so a mistake in escaping
        // shows up as a wrong value or a failed signature.
        product_.ext_args = "a b&c";
        trades_->setPayValue(&product_);
        proxy_.expectNonce(device_.hardId, now_);
        // The SMS channel id comes from the front set's limits.
        PayConfig* config = PayConfig::sharedPayConfig();
        // No file is stored, so this brings up a front set with default limits. It has to be
        // opened before getSkyPay() is used, since the channel id is written straight into the
        // front set.
        config->loadPayConfig();
        config->reopenForReading();
        config->getSkyPay()->channelid = "ch";
    }
    void TearDown() override {
        if (trades_) trades_->release();
        PayTest::TearDown();
    }
    // For tests that send a single request. The count is checked without ending the test, and an
    // empty verdict is returned when there is none, so the caller's field checks fail in the
    // normal way and don't read past an empty list.
    PayProxyVerdict onlyVerdict() {
        auto all = proxy_.verdicts();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? PayProxyVerdict() : all.back();
    }

    FakeGameData device_;
    // Declared after device_, whose address it takes, so it is destroyed before the device.
    RecordingShop shop_{&device_};
    PayTrades* trades_ = nullptr;
    PayValue product_;
};

// One row per channel: how to start the trade, what the proxy must see and what the shop must be
// told. The request number and the plug-in mode are separate numberings; silvershell, for
// instance, is request 3 and mode 8.
struct ChannelCase {
    const char* name;
    // Takes both arguments so that one table fits both kinds of trade method: some are given an
    // exchange id, the others the product itself.
    std::function<void(PayTrades*, PayValue*)> create;
    const char* method;
    const char* path;
    // "java" is for trades whose canonical text is asked of the device, "local" for those the
    // client signs by itself, and "none" for nd91, whose signature isn't checked below.
    const char* scheme;
    int request;
    const char* completion;
    int pluginMode;
    const char* payModeInfo;
    std::map<std::string, std::string> keys;  // plug-in parameters from the stand-in's reply
    const char* event;                        // analytics event of the request
};

TEST_F(PayTradesTest, EveryChannelIsSignedVerifiedAndHandedToItsPlugin) {
    const ChannelCase cases[] = {
        {"alipay",
         [](PayTrades* t, PayValue*) { t->createAliPayTrade(12); },
         "POST",
         "/thirdpay/createtrade.aspx",
         "java",
         0,
         "ali",
         1,
         "PAYMODE_ALIPAY",
         {{"SDKOrderNo", "PX-way_wap_alipay_secure"},
          {"AlipayServerTrade", "partner=\"p1\"&total_fee=\"6.00\"&sign=\"c2ln+Zw==\"&sign_type=\"RSA\""},
          {"version_no", "1.1"},
          {"return_url_folder_name", "way_wap_alipay_secure"}},
         "np_createalipaytrade"},
        {"unionpay",
         [](PayTrades* t, PayValue*) { t->createUnionPayTrade(12); },
         "POST",
         "/thirdpay/createtrade.aspx",
         "java",
         1,
         "union",
         2,
         "PAYMODE_UPPAY",
         {{"UppayServerTrade", "UP20261226001"}, {"return_url_folder_name", "way_wap_unionbank_secure"}},
         "np_createuppaytrade"},
        {"sky",
         [](PayTrades* t, PayValue*) { t->createSkyPayTrade(12); },
         "POST",
         "/thirdpay/createtrade.aspx",
         "java",
         2,
         "sky",
         3,
         "PAYMODE_SKYPAY",
         {{"SkypayServerTrade", "orderId=88&price=600"}},
         "np_createskypaytrade"},
        {"silvershell",
         [](PayTrades* t, PayValue*) { t->createSilvershellPayTrade(12); },
         "POST",
         "/thirdpay/createtrade.aspx",
         "java",
         3,
         "sshell",
         8,
         "PAYMODE_SSHELLPAY",
         {{"SDKOrderNo", "SS-9"}, {"res_client_money", "600"}, {"res_client_cp_name", "cp"}},
         "np_createsilvershellpaytrade"},
        {"wechat",
         [](PayTrades* t, PayValue*) { t->createWeChatPayTrade(12); },
         "POST",
         "/thirdpay/createtrade.aspx",
         "java",
         19,
         "wechat",
         9,
         "PAYMODE_WECHATPAY",
         {{"SDKOrderNo", "PX-way_wap_weixin_secure"},
          {"res_client_prepay_id", "pp"},
          {"res_client_package", "Sign=WXPay"}},
         "np_createwechattrade"},
        {"carriers",
         [](PayTrades* t, PayValue*) { t->createMobileCarriersPayTrade(12); },
         "POST",
         "/thirdpay/createtrade.aspx",
         "java",
         20,
         "carriers",
         10,
         "PAYMODE_MOBILECARRIERSPAY",
         {{"SDKOrderNo", "PX-way_wap_wostore_secure"},
          {"res_client_order_count", "1"},
          {"return_url_folder_name", "mobilecarriers"}},
         "np_createway_wap_wostore_securepaytrade"},
        {"qihoo360",
         [](PayTrades* t, PayValue* v) { t->create360PayTrade(v); },
         "GET",
         "/thirdpay/createtrade.aspx",
         "local",
         8,
         "360",
         11,
         "PAYMODE_360PAY",
         {{"QHAccessToken", "at"},
          {"productPrice", "600"},
          {"QHAppName", "lqdzmj"},
          {"productName", "<HLS_PAY_PRODUCT_DEPOSIT:60000>"}},
         "np_create360paytrade"},
        {"baidu",
         [](PayTrades* t, PayValue* v) { t->createBaiduPayTrade(v); },
         "GET",
         "/thirdpay/createtrade.aspx",
         "local",
         10,
         "baidu",
         12,
         "PAYMODE_BAIDUPAY",
         {{"BD1OrderNo", "BD-1"}, {"BDAsyncFlag", "1"}},
         "np_createbaidupaytrade"},
        {"nd91",
         [](PayTrades* t, PayValue* v) { t->createNd91PayTrade(v); },
         "GET",
         "/jiuyi/wapsecure/createtrade.aspx",
         "none",
         9,
         "nd91",
         13,
         "PAYMODE_ND91PAY",
         {{"Nd91OrderNo", "N91-1"}, {"Nd91ProductCount", "1"}, {"productDesc", "dd"}},
         "np_creatend91paytrade"},
        {"sdk",
         [](PayTrades* t, PayValue* v) { t->createSDKPayTrade(v); },
         "POST",
         "/thirdpay/createtrade.aspx",
         "java",
         17,
         "sdk",
         14,
         "PAYMODE_ANYSDKPAY",
         {{"SDKOrderNo", "SDK-77"}, {"Token", "tk"}, {"return_url_folder_name", "anysdk"}},
         "np_createanysdkpaytrade"},
    };
    shop_.pairs = {{"Token", "res_client_token"}, {"EXT", "res_client_ext"}};
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a new shop clears its records but keeps its address, so the pointer given to
        // setPayMain() stays valid. The base address and the pairs are lost with the old contents
        // and have to be set again.
        shop_ = RecordingShop(&device_);
        shop_.base = proxy_.baseUrl();
        shop_.pairs = {{"Token", "res_client_token"}, {"EXT", "res_client_ext"}};
        size_t before = proxy_.verdicts().size();
        c.create(trades_, &product_);
        // Checked before any frame has run: the shop hears of the request during the call itself,
        // and of its end only after the reply.
        EXPECT_EQ(shop_.started, std::vector<int>{c.request});
        ASSERT_TRUE(settle());
        auto all = proxy_.verdicts();
        ASSERT_EQ(all.size(), before + 1);
        const PayProxyVerdict& v = all.back();
        EXPECT_EQ(v.method, c.method);
        EXPECT_EQ(v.path, c.path);
        EXPECT_EQ(v.scheme, c.scheme);
        EXPECT_EQ(v.problem, "");
        if (std::string(c.scheme) != "none") {
            EXPECT_TRUE(v.signatureOk);
        }
        EXPECT_EQ(shop_.finished, std::vector<int>{c.request});
        ASSERT_EQ(shop_.completions.size(), 1u);
        EXPECT_EQ(shop_.completions[0].name, c.completion);
        EXPECT_TRUE(shop_.completions[0].ok);
        EXPECT_EQ(shop_.completions[0].code, 1);
        EXPECT_FALSE(shop_.completions[0].hasMessage);
        ASSERT_EQ(shop_.plugins.size(), 1u);
        EXPECT_EQ(shop_.plugins[0].mode, c.pluginMode);
        auto& params = shop_.plugins[0].params;
        EXPECT_EQ(params["NotificationResult"], "PayMain::onPayResult");
        EXPECT_EQ(params["PayModeInfo"], c.payModeInfo);
        for (const auto& k : c.keys) EXPECT_EQ(params[k.first], k.second) << k.first;
        // The trade client keeps the same parameters it gave the plug-in. SendResultRecord() needs
        // them later, when the plug-in has finished.
        EXPECT_EQ(trades_->payModeMap, params);
        // The request's own event comes first, and the reply adds at least one more.
        ASSERT_GE(shop_.events.size(), 2u);
        EXPECT_EQ(shop_.events.front(), c.event);
    }
}

TEST_F(PayTradesTest, AlipayParametersInTheirOrderWithEscapedValues) {
    device_.clientChannelId = "ch 1&2";
    trades_->createAliPayTrade(12);
    ASSERT_TRUE(settle());
    PayProxyVerdict v = onlyVerdict();
    EXPECT_TRUE(v.signatureOk) << v.problem;
    // The order matters as well as the set: sign closes the list because it covers what stands
    // before it, and nonce_str is the last value ahead of it.
    EXPECT_EQ(v.order,
              (std::vector<std::string>{"op", "way_op", "input_charset", "client_channel_id", "app_client_id",
                                        "ext_args", "price", "user_id", "game_id", "exchange_id",
                                        "way_version_no", "app_version_no", "nonce_str", "sign"}));
    EXPECT_EQ(v.params["client_channel_id"], "ch 1&2");
    EXPECT_EQ(v.params["ext_args"], "a b&c");
    EXPECT_EQ(v.params["price"], "6");
    EXPECT_EQ(v.params["user_id"], "9001");
    EXPECT_EQ(v.params["exchange_id"], "12");
    EXPECT_EQ(v.params["way_version_no"], "1.1");
    EXPECT_EQ(v.params["nonce_str"], testing_support::md5Hex("hard-01" + std::to_string(now_)));
    // The device's Java side was asked for the canonical text of the whole address.
    ASSERT_EQ(device_.canonicalAsked.size(), 1u);
    // rfind with position 0 looks at the start of the text only, so a result of 0 means "begins
    // with". The base address ends in a slash, which is why the path is added without one.
    EXPECT_EQ(device_.canonicalAsked[0].rfind(proxy_.baseUrl() + "thirdpay/createtrade.aspx?op=", 0), 0u);
}

// Through data by pay type and first pay, as the proxy decodes it.
TEST_F(PayTradesTest, ThroughDataByPayTypeAndFirstPay) {
    // The quote in the game code would end the JSON string early if it were pasted in unescaped.
    device_.gameCode = "FP\"01";
    device_.firstPayActId = 42;
    const std::string devices = "hard-01,860000000000001,sys-04,460000000000002,89860000000000000003";
    struct Case {
        int paytype;
        bool first;
        const char* expect;  // compact JSON, or null for none
    };
    // full0 leaves the reward to the pay side (RewardToGame 0) and names the exchange. full1 has
    // RewardToGame 1 and no ExchangeId.
    const std::string full0 = "{\"GameCode\":\"FP\\\"01\",\"ActId\":42,\"DeviceId\":\"" + devices +
                              "\",\"RewardToGame\":0,\"ExchangeId\":12}";
    const std::string full1 =
        "{\"GameCode\":\"FP\\\"01\",\"ActId\":42,\"DeviceId\":\"" + devices + "\",\"RewardToGame\":1}";
    // Without first pay, types 0 and 1 send no through data and types 2 and 3 send the exchange
    // id. First pay changes this for types 0 and 1 (full1) and for type 2 (full0); type 3 sends
    // the exchange id either way. The pointers refer to full0 and full1, which must outlive the
    // table.
    const Case cases[] = {
        {0, false, nullptr},
        {1, false, nullptr},
        {2, false, "{\"ExchangeId\":12}"},
        {3, false, "{\"ExchangeId\":12}"},
        {3, true, "{\"ExchangeId\":12}"},
        {2, true, full0.c_str()},
        {0, true, full1.c_str()},
        {1, true, full1.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paytype) + (c.first ? " first" : ""));
        // Written straight into the shared configuration and read when the trade is created, so it
        // has to be set before the call. TearDown purges the instance, so the last value doesn't
        // reach another test.
        PayConfig::sharedPayConfig()->paytype = c.paytype;
        product_.isFirstPay = c.first;
        size_t before = proxy_.verdicts().size();
        trades_->createUnionPayTrade(12);
        ASSERT_TRUE(settle());
        auto all = proxy_.verdicts();
        ASSERT_EQ(all.size(), before + 1);
        PayProxyVerdict v = all.back();
        EXPECT_TRUE(v.signatureOk) << v.problem;
        if (!c.expect) {
            // count() tells a missing parameter from an empty one; the index operator would add
            // the key and make the two look alike.
            EXPECT_EQ(v.params.count("through_data"), 0u);
            continue;
        }
        EXPECT_EQ(v.params["through_data"], c.expect);
        Json::Value parsed;
        EXPECT_TRUE(pay_json::parseObject(v.params["through_data"], parsed))
            << "valid JSON even with a quote";
    }
}

TEST_F(PayTradesTest, LocallySignedTradesLeaveEmptyValuesOutOfTheSignatureOnly) {
    // An empty version still travels in the request as "app_version_no=" but takes no part in the
    // signed text. If client and proxy disagreed on that, the signature check below would fail.
    trades_->setAppVersion("");
    PayConfig::sharedPayConfig()->paytype = 2;
    trades_->create360PayTrade(&product_);
    trades_->createBaiduPayTrade(&product_);
    ASSERT_TRUE(settle());
    auto all = proxy_.verdicts();
    ASSERT_EQ(all.size(), 2u);
    for (PayProxyVerdict& v : all) {
        EXPECT_TRUE(v.signatureOk) << v.params["way_op"] << " " << v.problem;
        // This has to come before the index operator on the next line, which would create the
        // missing key with an empty value and so pass.
        ASSERT_EQ(v.params.count("app_version_no"), 1u);
        EXPECT_EQ(v.params["app_version_no"], "");
        EXPECT_EQ(v.params["through_data"], "{\"ExchangeId\":12}");
    }
    // Index 1 is the Baidu trade, as the two requests were created in that order.
    EXPECT_EQ(all[1].params["partner_app_id"], "bdapp");
    EXPECT_EQ(all[1].params["way_version_no"], "1.1");
}

TEST_F(PayTradesTest, CarrierStoreByCarrier) {
    struct Case {
        int carrier;
        const char* wayOp;
        const char* partner;
        bool thirdChannel;
    };
    // Carriers 1 to 3 each lead to their own store and app id, and the first alone adds the third
    // channel and the device ids. For 0 and 7 the request still goes out, signed, with an empty
    // way_op and partner.
    const Case cases[] = {
        {1, "way_wap_wostore_secure", "wo-app", true},
        {2, "way_wap_aiplay_secure", "eg-app", false},
        {3, "way_wap_mobilemm_secure", "mm-app", false},
        {0, "", "", false},
        {7, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carrier);
        device_.carrier = c.carrier;
        size_t before = proxy_.verdicts().size();
        // 99 is passed to show that it is ignored: the request carries the shop's own exchange, 1.
        trades_->createMobileCarriersPayTrade(99);
        ASSERT_TRUE(settle());
        PayProxyVerdict v = proxy_.verdicts().at(before);
        EXPECT_TRUE(v.signatureOk) << v.problem;
        EXPECT_EQ(v.params["way_op"], c.wayOp);
        EXPECT_EQ(v.params["partner_app_id"], c.partner);
        EXPECT_EQ(v.params["exchange_id"], "1") << "the shop's exchange, not the argument";
        // This trade takes the version from the device ("1.2.0"), not the "1.4.2" given to
        // setAppVersion().
        EXPECT_EQ(v.params["app_version_no"], "1.2.0");
        EXPECT_EQ(v.params.count("third_channel_id"), c.thirdChannel ? 1u : 0u);
        if (c.thirdChannel) {
            EXPECT_EQ(v.params["third_channel_id"], "wo-3rd");
            EXPECT_EQ(v.params["mac_address"], "hard-01");
            EXPECT_EQ(v.params["imei"], "860000000000001");
        }
    }
}

TEST_F(PayTradesTest, SkyChargePointAndChannelId) {
    // First pay switches the charge point from chargepoint, 3, to firstpaychargepoint, 4.
    product_.isFirstPay = true;
    trades_->createSkyPayTrade(12);
    ASSERT_TRUE(settle());
    PayProxyVerdict v = onlyVerdict();
    EXPECT_EQ(v.params["pay_point_num"], "4");
    // The "ch" that SetUp put into the limits, followed by the device's recommender id, 77.
    EXPECT_EQ(v.params["third_channel_id"], "ch77");
    EXPECT_EQ(v.params["app_version_code"], "12");
    EXPECT_EQ(v.params["device_no3"], "sys-04");
}

TEST_F(PayTradesTest, SdkTradeWithExtrasAndTheSmsSdk) {
    device_.sdkNameId = 6;
    device_.sdkAppid = "sdk-app";
    device_.thirdChannelid = "3rd";
    // The extra parameter contains a space and is signed like the rest: the proxy accepts the
    // signature, and sign still comes last, after z_extra.
    trades_->addExtTradeQuestPara("z_extra", "x y");
    trades_->createSDKPayTrade(&product_);
    ASSERT_TRUE(settle());
    PayProxyVerdict v = onlyVerdict();
    EXPECT_TRUE(v.signatureOk) << v.problem;
    EXPECT_EQ(v.params["way_op"], "anysdk");
    EXPECT_EQ(v.params["partner_app_id"], "sdk-app");
    EXPECT_EQ(v.params["z_extra"], "x y");
    EXPECT_EQ(v.params["mac_address"], "hard-01");
    // The product isn't marked for first pay here, so its ordinary charge point 3 is sent.
    EXPECT_EQ(v.params["pay_point_num"], "3");
    EXPECT_EQ(v.params["app_version_code"], "12");
    EXPECT_EQ(v.order.back(), "sign");
}

TEST_F(PayTradesTest, SdkNinetyNineNeedsNoProxyAndStartsItsPluginAtOnce) {
    // This id takes a path without a request: the parameters are put together on the client, and
    // the completion and the plug-in start happen inside createSDKPayTrade(). That is why the
    // results are checked before settle().
    device_.sdkNameId = 99;
    product_.isFirstPay = true;
    PayConfig::sharedPayConfig()->paytype = 3;
    trades_->createSDKPayTrade(&product_);
    ASSERT_EQ(shop_.completions.size(), 1u) << "completed at once";
    EXPECT_EQ(shop_.completions[0].name, "sdk");
    EXPECT_TRUE(shop_.completions[0].ok);
    EXPECT_EQ(shop_.completions[0].code, 1);
    EXPECT_TRUE(shop_.started.empty());
    ASSERT_EQ(shop_.plugins.size(), 1u);
    auto& m = shop_.plugins[0].params;
    // With first pay the name includes the reward: 60000 + 6000 = 66000.
    EXPECT_EQ(m["Product_Name"], "<HLS_PAY_PRODUCT_DEPOSIT:66000>");
    EXPECT_EQ(m["Product_Price"], "6");
    EXPECT_EQ(m["Role_Id"], "9001");
    EXPECT_EQ(m["WifiID"], "hard-01");
    EXPECT_EQ(m["Game_Id"], "364");
    EXPECT_EQ(m["App_name"], "lqdzmj");
    EXPECT_EQ(m["pay_point_num"], "4");
    EXPECT_EQ(m["through_data"], "{\"ExchangeId\":12}");
    EXPECT_EQ(m["PayModeInfo"], "PAYMODE_ANYSDKPAY");
    // Frames are run only to show that no request follows later.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(proxy_.verdicts().empty());
}

TEST_F(PayTradesTest, SdkOrderNumberFromThePairsOrFromTheExtText) {
    struct Case {
        const char* ext;         // res_client_ext, null for none
        const char* orderField;  // a pair that fills SDKOrderNo
        const char* expectOrder;
        bool stamped;  // EXT got the time-stamped default
    };
    // A non-empty value inside the ext text wins, whatever its key is called: "xy" replaces the
    // "tk" a pair supplied. An empty one leaves "tk" in place. With neither source the order
    // number is the one in the reply, "PX-anysdk". The time-stamped EXT appears only in the rows
    // where no pair fills EXT.
    const Case cases[] = {
        {"{\"order\":\"SDK-77\"}", nullptr, "SDK-77", false},
        {nullptr, "res_client_token", "tk", true},
        {nullptr, nullptr, "PX-anysdk", true},
        {"{\"a\":\"\"}", "res_client_token", "tk", false},
        {"{\"a\":\"xy\"}", "res_client_token", "xy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext ? c.ext : "no EXT");
        shop_.pairs = {{"Token", "res_client_token"}};
        if (c.ext) shop_.pairs["EXT"] = "res_client_ext";
        if (c.orderField) shop_.pairs["SDKOrderNo"] = c.orderField;
        Json::Value reply;
        // Each pass starts from the default reply, so an ext text set for one row isn't left over
        // in the next.
        pay_json::parseObject(testing_support::PayProxyStandin::defaultTradeReply("anysdk"), reply);
        if (c.ext) reply["data"]["ext_info"]["res_client_ext"] = c.ext;
        proxy_.setTradeReply("anysdk", pay_json::compact(reply));
        trades_->addExtTradePara("Extra", "e1");
        shop_.plugins.clear();
        trades_->createSDKPayTrade(&product_);
        ASSERT_TRUE(settle());
        ASSERT_EQ(shop_.plugins.size(), 1u);
        auto& m = shop_.plugins[0].params;
        EXPECT_EQ(m["SDKOrderNo"], c.expectOrder);
        EXPECT_EQ(m["Extra"], "e1");
        if (c.stamped) {
            // The middle part is the current time in seconds. The text can be predicted because
            // the test clock stands still.
            EXPECT_EQ(m["EXT"], "PB0052" + std::to_string(now_) + "1964167");
        }
    }
}

TEST_F(PayTradesTest, FailedTradesReportWhatTheyCan) {
    struct Case {
        const char* name;
        std::function<void(testing_support::PayProxyStandin&)> script;
        std::function<void(PayTrades*, PayValue*)> create;
        // True means that a readable reply arrived, not that the trade was accepted: a refusal has
        // ok true with its code, for example 5, while a broken body or a transport error has ok
        // false and code 0.
        bool ok;
        int code;
        const char* message;  // null: no message
        const char* event;    // the reply's analytics event, null for none
    };
    // Codes 101023 and 101024 are given the client's own token text for 360, Baidu and the SDK,
    // even where the reply has no message. Alipay and nd91 pass the server's "m" through. A
    // transport error has a timeout event, but a body that can't be read as a JSON object has no
    // second event at all.
    const Case cases[] = {
        {"refusal",
         [](auto& p) {
             p.setTradeReply("way_wap_alipay_secure",
                             "{\"data\":{\"result_code\":5,\"result_msg\":\"no stock\"}}");
         },
         [](PayTrades* t, PayValue*) { t->createAliPayTrade(1); }, true, 5, "no stock", "np_alipaytradefail"},
        {"token on alipay",
         [](auto& p) {
             p.setTradeReply("way_wap_alipay_secure",
                             "{\"data\":{\"result_code\":101023,\"result_msg\":\"m\"}}");
         },
         [](PayTrades* t, PayValue*) { t->createAliPayTrade(1); }, true, 101023, "m", "np_alipaytradefail"},
        {"token on 360",
         [](auto& p) {
             p.setTradeReply("way_wap_qihoo_secure",
                             "{\"data\":{\"result_code\":101023,\"result_msg\":\"m\"}}");
         },
         [](PayTrades* t, PayValue* v) { t->create360PayTrade(v); }, true, 101023, "<HLS_TOKEN_TIMEOUT:%d>",
         "np_360paytradefail"},
        {"token on baidu",
         [](auto& p) { p.setTradeReply("way_wap_baidu_secure", "{\"data\":{\"result_code\":101024}}"); },
         [](PayTrades* t, PayValue* v) { t->createBaiduPayTrade(v); }, true, 101024, "<HLS_TOKEN_TIMEOUT:%d>",
         "np_baidupaytradefail"},
        {"token on sdk", [](auto& p) { p.setTradeReply("anysdk", "{\"data\":{\"result_code\":101024}}"); },
         [](PayTrades* t, PayValue* v) { t->createSDKPayTrade(v); }, true, 101024, "<HLS_TOKEN_TIMEOUT:%d>",
         "np_anysdkpaytradefail"},
        {"token on nd91",
         [](auto& p) { p.setTradeReply("nd91", "{\"data\":{\"result_code\":101024,\"result_msg\":\"m\"}}"); },
         [](PayTrades* t, PayValue* v) { t->createNd91PayTrade(v); }, true, 101024, "m",
         "np_nd91paytradefail"},
        {"not json", [](auto& p) { p.setTradeReply("way_wap_weixin_secure", "<html>"); },
         [](PayTrades* t, PayValue*) { t->createWeChatPayTrade(1); }, false, 0, nullptr, nullptr},
        {"json array", [](auto& p) { p.setTradeReply("way_wap_weixin_secure", "[1]"); },
         [](PayTrades* t, PayValue*) { t->createWeChatPayTrade(1); }, false, 0, nullptr, nullptr},
        {"transport", [](auto& p) { p.setStatic("/thirdpay/createtrade.aspx", "down", 502); },
         [](PayTrades* t, PayValue*) { t->createSkyPayTrade(1); }, false, 0, nullptr,
         "np_skypaytradetimeout"},
        {"sdk transport", [](auto& p) { p.setStatic("/thirdpay/createtrade.aspx", "down", 502); },
         [](PayTrades* t, PayValue* v) { t->createSDKPayTrade(v); }, false, 0, nullptr,
         "np_sdkpaytradetimeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::PayProxyStandin proxy(pay_test::testSignKey());
        c.script(proxy);
        shop_ = RecordingShop(&device_);
        shop_.base = proxy.baseUrl();
        trades_->payModeMap["stale"] = "x";
        c.create(trades_, &product_);
        ASSERT_TRUE(settle());
        ASSERT_EQ(shop_.completions.size(), 1u);
        EXPECT_EQ(shop_.completions[0].ok, c.ok);
        EXPECT_EQ(shop_.completions[0].code, c.code);
        EXPECT_EQ(shop_.completions[0].hasMessage, c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(shop_.completions[0].message, c.message);
        }
        EXPECT_TRUE(shop_.plugins.empty());
        // The first event belongs to the request and is sent in every row; the second, if there is
        // one, describes the failure.
        ASSERT_EQ(shop_.events.size(), c.event ? 2u : 1u);
        if (c.event) {
            EXPECT_EQ(shop_.events[1], c.event);
        }
        EXPECT_EQ(shop_.finished.size(), 1u);
    }
}

TEST_F(PayTradesTest, VerificationPictureThenCardChargeWithItsKey) {
    proxy_.expectCardPassword("pw 1");
    trades_->getVerifyCode();
    EXPECT_EQ(shop_.started, std::vector<int>{6});
    ASSERT_TRUE(settle());
    ASSERT_EQ(shop_.completions.size(), 1u);
    EXPECT_EQ(shop_.completions[0].name, "verifycode");
    EXPECT_TRUE(shop_.completions[0].ok);
    EXPECT_EQ(shop_.completions[0].imageWidth, 2);
    EXPECT_EQ(trades_->getVerifyCodeKey(), testing_support::PayProxyStandin::verifyCodeKey());

    struct Case {
        const char* number;
        const char* path;
    };
    // The card system is chosen by number: 12 digits starting with 3 go to the first address. The
    // other rows each break one condition, with 11 digits, 13 digits, or 12 digits starting with
    // 2, and go to the general one.
    const Case cases[] = {
        {"312345678901", "/solvarinecard/wapweb/charge.aspx"},
        {"31234567890", "/gamecard/wapweb/charge.aspx"},
        {"3123456789012", "/gamecard/wapweb/charge.aspx"},
        {"212345678901", "/gamecard/wapweb/charge.aspx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The picture's completion, and later that of the previous card, would otherwise be
        // counted with this one.
        shop_.completions.clear();
        size_t before = proxy_.verdicts().size();
        trades_->payCard(12, c.number, "pw 1", "ab&c");
        ASSERT_TRUE(settle());
        PayProxyVerdict v = proxy_.verdicts().at(before);
        EXPECT_EQ(v.path, c.path);
        EXPECT_EQ(v.problem, "");
        EXPECT_EQ(v.params["card_no"], c.number);
        EXPECT_EQ(v.params["verify_code"], "ab&c");
        EXPECT_EQ(v.params["exchange_id"], "12");
        ASSERT_EQ(shop_.completions.size(), 1u);
        EXPECT_EQ(shop_.completions[0].name, "card");
        EXPECT_TRUE(shop_.completions[0].ok);
        EXPECT_EQ(shop_.completions[0].code, 1);
        // The %d is still there, so the success text is passed on without formatting.
        EXPECT_EQ(shop_.completions[0].message, "<HLS_ALIPAY_SUCCEED:%d>");
    }
}

TEST_F(PayTradesTest, VerificationPictureReplies) {
    struct Case {
        const char* name;
        const char* reply;  // null: the stand-in's picture
        bool waiting;
        int card;
        bool ok;
        int width;
    };
    // A reply that parses counts as ok even when there is no picture to show, and the width is
    // then -1. The last two rows receive the good picture but report failure, because the shop has
    // stopped waiting or is on another page than the card page, 4.
    const Case cases[] = {
        {"picture", nullptr, true, 4, true, 2},
        {"code 0", "{\"data\":{\"result_code\":0}}", true, 4, true, -1},
        {"undecodable picture",
         "{\"data\":{\"result_code\":1,\"ext_info\":{\"verify_code_key\":\"k\",\"verify_code_image\":"
         "\"bm90IGEgcGljdHVyZQ%3D%3D\"}}}",
         true, 4, true, -1},
        {"not base64", "{\"data\":{\"result_code\":1,\"ext_info\":{\"verify_code_image\":\"%%%\"}}}", true, 4,
         true, -1},
        {"not json", "picture", true, 4, false, -1},
        {"shop not waiting", nullptr, false, 4, false, -1},
        {"not the card page", nullptr, true, 1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::PayProxyStandin proxy(pay_test::testSignKey());
        if (c.reply) proxy.setReply("/verifycode.aspx", c.reply);
        shop_ = RecordingShop(&device_);
        shop_.base = proxy.baseUrl();
        shop_.waiting = c.waiting;
        shop_.payModeCard = c.card;
        trades_->getVerifyCode();
        ASSERT_TRUE(settle());
        ASSERT_EQ(shop_.completions.size(), 1u) << "every reply ends the wait";
        EXPECT_EQ(shop_.completions[0].ok, c.ok);
        EXPECT_EQ(shop_.completions[0].imageWidth, c.width);
        // The end of the request is reported even when the picture is unwanted, so the shop's list
        // of running requests stays balanced.
        EXPECT_EQ(shop_.finished, std::vector<int>{6});
    }
}

TEST_F(PayTradesTest, CardChargeReplies) {
    // An empty number, a null password and an empty code each stop the charge before the shop is
    // told of a start, so no completion is owed for them.
    trades_->payCard(1, "", "pw", "code");
    trades_->payCard(1, "3123", nullptr, "code");
    trades_->payCard(1, "3123", "pw", "");
    EXPECT_TRUE(shop_.started.empty());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(proxy_.verdicts().empty());

    struct Case {
        const char* name;
        const char* reply;
        int status;
        bool waiting;
        bool ok;
        int code;
        const char* message;
    };
    // In the last row the proxy accepts the charge, but a shop that isn't waiting is told of a
    // failure without a message. The transport row has a text of its own, which a body that isn't
    // JSON doesn't get.
    const Case cases[] = {
        {"refused", "{\"data\":{\"result_code\":3,\"result_msg\":\"used card\"}}", 200, true, true, 3,
         "used card"},
        {"transport", "down", 500, true, false, 0, "<HLS_PAY_CARD_FAILED:%d>"},
        {"not json", "x", 200, true, false, 0, nullptr},
        {"shop not waiting", "{\"data\":{\"result_code\":1}}", 200, false, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::PayProxyStandin proxy(pay_test::testSignKey());
        proxy.setStatic("/gamecard/wapweb/charge.aspx", c.reply, c.status);
        shop_ = RecordingShop(&device_);
        shop_.base = proxy.baseUrl();
        shop_.waiting = c.waiting;
        trades_->payModeMap["stale"] = "x";
        // "1234" isn't a 12-digit number starting with 3, so it goes to the general card address
        // that this row has scripted.
        trades_->payCard(1, "1234", "pw", "code");
        ASSERT_TRUE(settle());
        ASSERT_EQ(shop_.completions.size(), 1u);
        EXPECT_EQ(shop_.completions[0].ok, c.ok);
        EXPECT_EQ(shop_.completions[0].code, c.code);
        EXPECT_EQ(shop_.completions[0].hasMessage, c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(shop_.completions[0].message, c.message);
        }
        // A card charge must not leave an earlier trade's parameters behind, or a later result
        // report would be sent with that trade's order number and return address.
        EXPECT_TRUE(trades_->payModeMap.empty());
    }
}

TEST_F(PayTradesTest, ReplyAfterTheShopHasGoneTellsNobody) {
    engine::Node* shopLayer = engine::Node::create();
    // create() left a reference in the autorelease pool as well, so the layer goes only after both
    // the release and the clearing of the pool further down.
    shopLayer->retain();
    shopLayer->addChild(trades_);
    trades_->createAliPayTrade(12);
    trades_->getVerifyCode();
    shopLayer->release();  // the shop goes; the requests keep the trade client
    engine::AutoreleasePool::instance().clear();
    // Confirms that the layer is really gone; otherwise the empty lists below would prove nothing.
    // The fixture's own reference keeps trades_ valid for this check.
    ASSERT_EQ(trades_->getParent(), nullptr);
    ASSERT_TRUE(settle());
    // The shop object itself still exists in the test, so a call made to it by mistake would be
    // recorded here and not crash.
    EXPECT_TRUE(shop_.completions.empty());
    EXPECT_TRUE(shop_.finished.empty());
    EXPECT_TRUE(shop_.plugins.empty());
}

TEST_F(PayTradesTest, UnsignedResultReportReachesTheChannelsReturnAddress) {
    // The trade has to be answered first: its reply supplies the return folder, the order number
    // and the version that the reports below are built from.
    trades_->createAliPayTrade(12);
    ASSERT_TRUE(settle());
    trades_->SendResultRecord(NotificationResult(0, "ok & done", "PAYMODE_ALIPAY"), kPayResultSuccess);
    trades_->SendResultRecord(NotificationResult(2, "", "PAYMODE_ALIPAY"), kPayResultCancel);
    ASSERT_TRUE(settle());
    auto records = proxy_.verdictsOf("/way_wap_alipay_secure/wapsecure/return.aspx");
    ASSERT_EQ(records.size(), 2u);
    // The names are in alphabetical order and there is no sign among them.
    EXPECT_EQ(records[0].order,
              (std::vector<std::string>{"app_client_id", "call_back_data", "client_pay_status",
                                        "input_charset", "order_no", "version_no"}));
    EXPECT_EQ(records[0].params["call_back_data"], "ok & done");
    // The raw query is checked too, because a plus sign for the space would decode to the same
    // value.
    EXPECT_NE(records[0].query.find("call_back_data=ok%20%26%20done"), std::string::npos);
    EXPECT_EQ(records[0].params["client_pay_status"], "1") << "succeeded";
    EXPECT_EQ(records[0].params["order_no"], "PX-way_wap_alipay_secure");
    EXPECT_EQ(records[0].params["version_no"], "1.1");
    EXPECT_EQ(records[0].params["app_client_id"], "100001");
    // An empty result text is sent as the word "null", so the parameter is never blank.
    EXPECT_EQ(records[1].params["call_back_data"], "null");
    EXPECT_EQ(records[1].params["client_pay_status"], "4") << "cancelled";

    // No return address: nothing is sent.
    trades_->payModeMap.clear();
    trades_->SendResultRecord(NotificationResult(0, "x", ""), kPayResultSuccess);
    ASSERT_TRUE(settle());
    // One trade and two reports; the call with the cleared map has added nothing.
    EXPECT_EQ(proxy_.verdicts().size(), 3u);
}

TEST_F(PayTradesTest, PasswordsNeverReachTheLog) {
    std::mutex mutex;
    std::vector<std::string> lines;
    engine::setLogSink([&](engine::LogLevel, const std::string& line) {
        // Lines may also be written on the HTTP worker's thread, so the list needs a lock.
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    trades_->createNd91PayTrade(&product_);
    trades_->payCard(1, "312345678901", "cardpass77", "code");
    ASSERT_TRUE(settle());
    // A failing charge takes another path through the logging, so it is covered as well as the one
    // that succeeds.
    proxy_.setStatic("/gamecard/wapweb/charge.aspx", "x", 500);
    trades_->payCard(1, "1234", "cardpass77", "code");
    ASSERT_TRUE(settle());
    // The sink refers to local variables and has to be removed before they go out of scope. After
    // this the list no longer grows and can be read without the lock.
    engine::setLogSink(nullptr);
    // The password did travel in the request, so its absence from the log isn't simply due to it
    // never having been used.
    EXPECT_EQ(proxy_.verdictsOf("/jiuyi/wapsecure/createtrade.aspx").at(0).params["user_key_token"],
              "s3cret&pw");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find("cardpass77"), std::string::npos) << line;
        // The digest of the card password is looked for too, as logging it would give away
        // something tied to the password.
        EXPECT_EQ(line.find(testing_support::md5Hex("cardpass77")), std::string::npos) << line;
        EXPECT_EQ(line.find(pay_test::testSignKey()), std::string::npos) << line;
    }
}

}  // namespace
