// Purchases in the shop against the pay stand-in on loopback: the pages a product is bought through,
// the trade each channel creates (signed by the desktop host's Java side), the plug-in's answer and
// the signed pay-result record, the card charge, the Varkon page, and the VIP cards with their
// privileges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/core/HallCore.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/MyTableView.h"
#include "pay/NotificationResult.h"
#include "pay/PayPages.h"
#include "pay/PayTrades.h"
#include "pay/PayVipLayer.h"
#include "pay/SkyLimit.h"
#include "pay/tests/purchase/PurchaseSupport.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/controls/EditBox.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/TouchDriver.h"
#include "testing/render/RenderFixtures.h"

namespace {

using engine::plugin::PayResultCode;
using purchase_test::PurchaseTest;

const char kTrade[] = "/thirdpay/createtrade.aspx";
const char kRecord[] = "/thirdpay/returntrade.aspx";

CustomTableViewCell* gridRow(PayMain* shop, unsigned int row) {
    engine::Layer* grid = shop->getGridPage();
    auto* table = grid ? dynamic_cast<MyTableView*>(grid->getChildByTag(PayMain::kGridTableTag)) : nullptr;
    return table ? dynamic_cast<CustomTableViewCell*>(table->cellAtIndex(row)) : nullptr;
}

MyTableView* modeList(PayMain* shop) {
    engine::Layer* detail = shop->getDetailPage();
    return detail ? dynamic_cast<MyTableView*>(detail->getChildByTag(PayMain::kModeListTag)) : nullptr;
}

engine::MenuItem* submitButton(PayMain* shop) {
    engine::Layer* page = shop->getModePage();
    if (page == nullptr) return nullptr;
    for (int tag : {PayMain::kSubmitMenuTag, PayMain::kCardMenuTag}) {
        if (auto* menu = dynamic_cast<engine::Menu*>(page->getChildByTag(tag)))
            return dynamic_cast<engine::MenuItem*>(menu->getChildByTag(PayMain::kSubmitItemTag));
    }
    return nullptr;
}

std::string label(engine::Node* parent, int tag) {
    auto* l = parent ? dynamic_cast<engine::LabelTTF*>(parent->getChildByTag(tag)) : nullptr;
    return l ? l->getString() : std::string("(none)");
}

class ShopPurchase : public PurchaseTest {
protected:
    std::string text(const char* key) { return StringUtils::getStringById(key); }
    template <class... Args>
    std::string format(const char* key, Args... args) {
        return SafeFormat::format(StringUtils::getStringById(key), args...);
    }
    // The trades and records the stand-in has had.
    std::vector<testing_support::PayProxyVerdict> trades() { return proxy_.verdictsOf(kTrade); }
    std::vector<testing_support::PayProxyVerdict> records() { return proxy_.verdictsOf(kRecord); }
    void closeDialog(PayMain* shop) { shop->dismissDialog(); }
};

// The main road: a tile, the detail page with the modes the device can pay with, the pay button, the
// trade on the proxy (signed by the Java side), the plug-in, the success dialog and the signed record.
TEST_F(ShopPurchase, SilverFromTheGridThroughAlipay) {
    PayMain* shop = open();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->getGridPage(), nullptr);
    CustomTableViewCell* row = gridRow(shop, 0);
    ASSERT_NE(row, nullptr);
    CustomCell* tile = row->getTile(0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getTitleLabel()->getString(), "6万银子") << "the title read as GBK";
    EXPECT_EQ(tile->getPriceLabel()->getString(), format("HLS_PAY_PRICE_YUAN", 6));
    EXPECT_EQ(tile->getDescriptionLabel()->getString(), "超值");
    EXPECT_EQ(tile->getIconFrame(), "pay_icon_0.png");
    EXPECT_EQ(tile->getCornerFrame(), "pay_label_1.png");
    EXPECT_EQ(row->getTile(1)->getCornerFrame(), "") << "label type 0 and no first pay: no corner";

    plugin(kPayModeAlipay)->answerWith(PayResultCode::Success, "paid & done");
    tapNode(tile);
    step(0);
    ASSERT_NE(shop->getDetailPage(), nullptr);
    EXPECT_EQ(shop->getGridPage(), nullptr);
    std::vector<int> modes;
    for (const PayMain::PayMode& m : shop->getPayModes()) modes.push_back(m.mode);
    // No SIM card and no WeChat on the desktop: Alipay, UnionPay, the exchange and the card.
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 3, 4}));
    ASSERT_NE(shop->getModePage(), nullptr);
    EXPECT_EQ(label(shop->getModePage(), PayMain::kProductValueTag),
              format("HLS_PAY_PRODUCT_DEPOSIT", 60000, 0, 60000));

    tapNode(submitButton(shop));
    ASSERT_TRUE(settle());
    ASSERT_EQ(trades().size(), 1u);
    const auto trade = trades()[0];
    EXPECT_EQ(trade.method, "POST");
    EXPECT_TRUE(trade.signatureOk) << trade.problem;
    EXPECT_EQ(trade.params.at("way_op"), "way_wap_alipay_secure");
    EXPECT_EQ(trade.params.at("price"), "6");
    EXPECT_EQ(trade.params.at("exchange_id"), "1");
    EXPECT_EQ(trade.params.at("user_id"), "7");
    EXPECT_EQ(trade.params.at("ext_args"), "sid=s6");
    ASSERT_EQ(plugin(kPayModeAlipay)->payments().size(), 1u);
    EXPECT_EQ(plugin(kPayModeAlipay)->payments()[0].at("NotificationResult"), "PayMain::onPayResult");

    EXPECT_EQ(dialogText(shop), text("HLS_PAY_DEPOSIT_PAY_SUCCESS"));
    ASSERT_EQ(records().size(), 1u);
    const auto record = records()[0];
    EXPECT_TRUE(record.signatureOk) << record.problem;
    EXPECT_EQ(record.params.at("client_pay_status"), "1");
    EXPECT_EQ(record.params.at("way_op"), "way_wap_alipay_secure");
    EXPECT_EQ(record.params.at("order_no"), "PX-way_wap_alipay_secure");
    EXPECT_EQ(record.params.at("way_version_no"), "1.1") << "no payver configured, then 1.1 for Alipay";
    EXPECT_NE(record.query.find("call_back_data=paid%20%26%20done"), std::string::npos) << record.query;
    EXPECT_EQ(record.params.at("nonce_str").size(), 32u) << "the Java side's device key";
    EXPECT_EQ(hallEvents(game), "50 81 66 68 62");
    EXPECT_TRUE(host_.saw("start 0") && host_.saw("finish 0") && host_.saw("start 10") &&
                host_.saw("finish 10"));
    for (const auto& v : proxy_.verdicts()) EXPECT_EQ(v.problem, "") << v.path;
}

// Every channel whose plug-in the trade client starts, with each answer of the plug-in: the dialog,
// the record's status and the hall events.
TEST_F(ShopPurchase, EachChannelWithEachAnswerOfItsPlugin) {
    configure(
        "{\"utils\":{\"pay\":{\"support\":1,\"skypay\":1,\"sshellpay\":1,\"mobilecarrierspay\":1,"
        "\"vipmember\":{\"support\":1},\"deposit\":{\"support\":1}}}}");
    QmrMobilePay::sharedQmrMobilePay()->payInit(7);
    struct Channel {
        const char* name;
        void (PayMain::*create)(int);
        int plugin;
        const char* way;
        int eventBase;  // success event; failure one below, cancel two below; 0: none
    };
    const Channel channels[] = {
        {"alipay", &PayMain::createAliPayTrade, kPayModeAlipay, "way_wap_alipay_secure", 62},
        {"uppay", &PayMain::createUnionPayTrade, kPayModeUppay, "way_wap_unionbank_secure", 65},
        {"sky", &PayMain::createSkyPayTrade, kPayModeSkypay, "way_wap_skysms_secure", 0},
        {"sshell", &PayMain::createSilvershellPayTrade, kPayModeSShellpay, "way_wap_sshellsms_secure", 0},
        {"wechat", &PayMain::createWeChatPayTrade, kPayModeWeChatpay, "way_wap_weixin_secure", 0},
    };
    struct Answer {
        PayResultCode code;
        const char* dialogKey;  // null: no dialog
        const char* status;
        int eventOffset;  // subtracted from the channel's success event; -1: none
    };
    const Answer answers[] = {
        {PayResultCode::Success, "HLS_PAY_DEPOSIT_PAY_SUCCESS", "1", 0},
        {PayResultCode::Fail, "HLS_PAY_SCORE_PAY_FAILED", "2", 1},
        {PayResultCode::Cancel, "HLS_PAY_SCORE_PAY_FAILED", "4", 2},
        {PayResultCode::Timeout, nullptr, "3", -1},
    };
    PayMain* shop = open();
    ASSERT_NE(shop, nullptr);
    std::vector<PayValue>* products = PayConfig::sharedPayConfig()->getPayValues();
    ASSERT_NE(products, nullptr);
    for (const Channel& c : channels) {
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(c.name) + " answer " + std::to_string(static_cast<int>(a.code)));
            ASSERT_NE(plugin(c.plugin), nullptr);
            plugin(c.plugin)->answerWith(a.code, "m");
            closeDialog(shop);
            game.clear();
            const size_t tradesBefore = trades().size(), recordsBefore = records().size();
            const int skyBefore = SkyLimit::sharedSkyLimit()->getUserDayCost(7);
            shop->getPayTrades()->setPayValue(&products->at(0));
            (shop->*c.create)(1);
            ASSERT_TRUE(settle());
            ASSERT_EQ(trades().size(), tradesBefore + 1);
            EXPECT_TRUE(trades().back().signatureOk) << trades().back().problem;
            EXPECT_EQ(trades().back().params["way_op"], c.way);
            EXPECT_EQ(dialogText(shop), a.dialogKey ? text(a.dialogKey) : "(none)");
            ASSERT_EQ(records().size(), recordsBefore + 1);
            EXPECT_TRUE(records().back().signatureOk);
            EXPECT_EQ(records().back().params["client_pay_status"], a.status);
            EXPECT_EQ(records().back().params["way_op"], c.way);
            const bool eventful = c.eventBase != 0 && a.eventOffset >= 0;
            const std::string outcome = eventful ? std::to_string(c.eventBase - a.eventOffset) : "";
            std::string events = hallEvents(game);
            // The Alipay and UnionPay trades have their own asked and created events first.
            std::string expected;
            if (c.eventBase == 62) expected = "66 68";
            if (c.eventBase == 65) expected = "69 71";
            if (eventful) expected += " " + outcome;
            EXPECT_EQ(events, expected);
            // A paid SMS goes into the spending limits.
            const int skyAfter = SkyLimit::sharedSkyLimit()->getUserDayCost(7);
            EXPECT_EQ(skyAfter - skyBefore,
                      c.plugin == kPayModeSkypay && a.code == PayResultCode::Success ? 6 : 0);
        }
    }
}

// A trade the proxy refuses, or one that never reaches it, ends in the shop's dialog and starts no
// plug-in; the shop stays where it was.
TEST_F(ShopPurchase, RefusedAndUnreachableTradesEndInTheDialog) {
    PayMain* shop = open();
    ASSERT_NE(shop, nullptr);
    shop->getPayTrades()->setPayValue(&PayConfig::sharedPayConfig()->getPayValues()->at(1));
    proxy_.setTradeReply("way_wap_alipay_secure",
                         "{\"data\":{\"result_code\":5,\"result_msg\":\"closed today\"}}");
    shop->createAliPayTrade(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(dialogText(shop), "closed today");
    EXPECT_EQ(hallEvents(game), "50 66 67");
    proxy_.setTradeReply("way_wap_unionbank_secure",
                         "{\"data\":{\"result_code\":9,\"result_msg\":\"no bank\"}}");
    shop->createUnionPayTrade(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(dialogText(shop), "no bank");
    EXPECT_EQ(hallEvents(game), "50 66 67 69 70");
    EXPECT_TRUE(plugin(kPayModeAlipay)->payments().empty());
    EXPECT_TRUE(plugin(kPayModeUppay)->payments().empty());

    // No proxy listening: the trade's transport failure.
    engine::Settings::instance().set("pay_proxy_base_url", "http://127.0.0.1:9/");
    shop->createAliPayTrade(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(dialogText(shop), text("HLS_PAY_ZFB_CREATE_TRADE_FAILED"));
    shop->createUnionPayTrade(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(dialogText(shop), text("HLS_PAY_ZFB_CREATE_TRADE_FAILED"));
    EXPECT_EQ(hallEvents(game), "50 66 67 69 70 66 67 69 70");
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(shop->getParent(), hostLayer_);
}

// A plug-in that never answers: a channel payment leaves the shop free to go back; a store-SDK
// payment holds back for a while and refuses a second SDK trade, but not for ever.
TEST_F(ShopPurchase, APluginThatNeverAnswers) {
    PayMain* shop = open();
    ASSERT_NE(shop, nullptr);
    shop->getPayTrades()->setPayValue(&PayConfig::sharedPayConfig()->getPayValues()->at(0));
    plugin(kPayModeAlipay)->holdAnswers();
    shop->createAliPayTrade(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(plugin(kPayModeAlipay)->openPayments(), 1u);
    EXPECT_EQ(dialogText(shop), "(none)");
    EXPECT_TRUE(records().empty()) << "no result, no record";
    EXPECT_FALSE(shop->isPaying());

    // The store SDK's plug-in, holding its answer too.
    engine::plugin::PluginManager::getInstance()->registerPlugin(
        "IAPSDKpay", engine::plugin::PluginKind::Payment, [] {
            auto p = std::make_unique<engine::plugin::ScriptedPaymentPlugin>();
            p->holdAnswers();
            return p;
        });
    recordLogs();
    PayValue* product = shop->getPayTrades()->getPayValue();
    shop->createSDKPayTrade(product);
    shop->createSDKPayTrade(product);
    ASSERT_TRUE(settle());
    EXPECT_EQ(trades().size(), 2u) << "one Alipay and one SDK trade";
    EXPECT_TRUE(logged("is paying checking"));
    EXPECT_TRUE(shop->isPaying());
    step(0.2f);  // the store's confirmation opens the payment
    shop->keyBackClicked();
    EXPECT_EQ(shop->getParent(), hostLayer_) << "back waits for the payment";
    EXPECT_TRUE(logged("is paying true"));
    now_ += 60;
    shop->keyBackClicked();
    EXPECT_EQ(shop->getParent(), nullptr) << "but not for ever";
    EXPECT_TRUE(host_.saw("removed"));
}

// The card page: its three boxes with their own tags, the password shown as stars, the checks
// before a charge, the charge with the password's MD5 and the verification key, and a new picture
// after each charge.
TEST_F(ShopPurchase, PrepaidCardChargeWithItsVerificationPicture) {
    proxy_.expectCardPassword("p@ss 9");
    PayMain* shop = open();
    ASSERT_NE(shop, nullptr);
    shop->removeLayer1();
    shop->createLayer2(&PayConfig::sharedPayConfig()->getPayValues()->at(2));  // exchange, card
    MyTableView* list = modeList(shop);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(shop->getPayModes().size(), 2u);
    engine::Layer* varkonPage = shop->getModePage();
    tapNode(list->cellAtIndex(0));  // the selected mode: nothing rebuilt
    EXPECT_EQ(shop->getModePage(), varkonPage);
    tapNode(list->cellAtIndex(1));
    ASSERT_TRUE(settle());
    engine::Layer* page = shop->getModePage();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page, varkonPage);
    EXPECT_EQ(shop->getPayModeCard(), 4);
    auto* number = dynamic_cast<engine::EditBox*>(page->getChildByTag(PayMain::kCardNumberBoxTag));
    auto* password = dynamic_cast<engine::EditBox*>(page->getChildByTag(PayMain::kCardPasswordBoxTag));
    auto* code = dynamic_cast<engine::EditBox*>(page->getChildByTag(PayMain::kCodeBoxTag));
    ASSERT_TRUE(number && password && code) << "three boxes, three tags";
    password->setText("p@ss 9");
    EXPECT_EQ(password->getDisplayedText(), "******");
    password->setText("");
    ASSERT_EQ(proxy_.verdictsOf("/verifycode.aspx").size(), 1u);
    auto* picture = dynamic_cast<engine::Sprite*>(page->getChildByTag(PayMain::kCodePictureTag));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTexture()->getPixelsWide(), 2)
        << "the stand-in's 2 x 2 picture replaced the default";
    EXPECT_FLOAT_EQ(picture->getPositionX(), PayMain::kCodePictureX);

    struct Step {
        const char *number, *password, *code, *dialogKey;
    };
    const Step checks[] = {{"", "p@ss 9", "1234", "HLS_PAY_CARD_NUMBER_ERROR"},
                           {"123456789012345", "", "1234", "HLS_PAY_CARD_PWD_ERROR"},
                           {"123456789012345", "p@ss 9", "", "HLS_PAY_CARD_VERIFY_CODE_ERROR"}};
    for (const Step& s : checks) {
        number->setText(s.number);
        password->setText(s.password);
        code->setText(s.code);
        tapNode(submitButton(shop));
        EXPECT_EQ(dialogText(shop), text(s.dialogKey));
        closeDialog(shop);
    }
    ASSERT_TRUE(settle());
    EXPECT_TRUE(proxy_.verdictsOf("/gamecard/wapweb/charge.aspx").empty());

    number->setText("123456789012345");
    password->setText("p@ss 9");
    code->setText("1234");
    tapNode(submitButton(shop));
    ASSERT_TRUE(settle());
    const auto charges = proxy_.verdictsOf("/gamecard/wapweb/charge.aspx");
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_EQ(charges[0].problem, "");
    EXPECT_EQ(charges[0].params.at("exchange_id"), "1");
    EXPECT_EQ(charges[0].query.find("p%40ss"), std::string::npos) << "the password travels as its MD5 only";
    EXPECT_EQ(dialogText(shop), text("HLS_ALIPAY_SUCCEED"));
    EXPECT_EQ(proxy_.verdictsOf("/verifycode.aspx").size(), 2u) << "a used code is spent";
}

// The Varkon page: the balance from the pay bridge, the amount box held to the balance on its
// return key, and the exchange refused without an amount above 0.
TEST_F(ShopPurchase, VarkonPageHoldsTheAmountToTheBalance) {
    PayMain* shop = open();
    ASSERT_NE(shop, nullptr);
    shop->removeLayer1();
    shop->createLayer2(&PayConfig::sharedPayConfig()->getPayValues()->at(2));
    engine::Layer* page = shop->getModePage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(host_.saw("start 4")) << "the balance is asked for";
    EXPECT_EQ(label(page, PayMain::kBalanceLabelTag), format("HLS_PAY_VARKON_REMAIN", 0));
    shop->onQueryWealthResultSucceed(500.0);
    EXPECT_EQ(label(page, PayMain::kBalanceLabelTag), format("HLS_PAY_VARKON_REMAIN", 500));
    auto* box = dynamic_cast<engine::EditBox*>(page->getChildByTag(PayMain::kAmountBoxTag));
    ASSERT_NE(box, nullptr);
    struct Case {
        const char* typed;
        const char* shown;
        int silver;
    };
    const Case cases[] = {{"1234", "500", 50000}, {"20", "20", 2000}, {"", "0", 0}, {"-5", "0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        box->setText(c.typed);
        shop->editBoxReturn(box);
        EXPECT_EQ(box->getText(), c.shown);
        EXPECT_EQ(label(page, PayMain::kSilverLabelTag), format("HLS_PAY_EXCHANGE_DEPOSIT", c.silver));
    }
    for (const char* typed : {"", "0"}) {
        box->setText(typed);
        host_.calls.clear();
        tapNode(submitButton(shop));
        EXPECT_EQ(dialogText(shop), text("HLS_PAY_VARKON_NUMBER_ERROR"));
        EXPECT_FALSE(host_.saw("start 5")) << "nothing exchanged";
        closeDialog(shop);
    }
    box->setText("20");
    shop->onExchangeWealthResultSucceed();
    EXPECT_EQ(dialogText(shop), text("HLS_PAY_EXCHANGE_VARKON_SUCCEED"));
    EXPECT_EQ(box->getText(), "") << "the page still shown: its box emptied";
    // A balance answer after the page has gone changes nothing shown and keeps the number.
    shop->removeLayer2();
    shop->onQueryWealthResultSucceed(480.0);
    EXPECT_EQ(shop->getPayTrades()->getWealth(), 480);
}

// The grid's rows of three with a partial last row, touches beside the tiles, a product without a
// way to pay, and back from a detail page to the grid.
TEST_F(ShopPurchase, GridRowsAndAProductWithoutPayModes) {
    PayMain* shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getGridDelegate()->numberOfCellsInTableView(nullptr), 2u) << "6 products";

    tapNode(gridRow(shop, 1)->getTile(0));  // SMS, WeChat and an unknown id: nothing the desktop has
    step(0);
    ASSERT_NE(shop->getDetailPage(), nullptr);
    EXPECT_TRUE(shop->getPayModes().empty());
    EXPECT_EQ(shop->getModePage(), nullptr);
    EXPECT_NE(shop->getDetailPage()->getChildByTag(PayMain::kEmptyModesTag), nullptr);
    EXPECT_EQ(submitButton(shop), nullptr);
    shop->onSubmitClicked(nullptr);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(trades().empty());
    shop->keyBackClicked();
    EXPECT_NE(shop->getGridPage(), nullptr) << "back from a detail page returns to the grid";
    EXPECT_EQ(shop->getParent(), hostLayer_);
    shop->keyBackClicked();
    EXPECT_EQ(shop->getParent(), nullptr);

    std::string seven = purchase_test::payConfigText();
    seven.insert(seven.find("]},\"SMSconfig\""),
                 ",{\"sid\":\"s328\",\"exchangeid\":1,\"price\":328,\"productnum\":1,\"producttype\":1,"
                 "\"title\":\"t\",\"paymodeids\":[1]}");
    ASSERT_TRUE(writable.write("payconfig_new.json", seven));
    PayConfig::sharedPayConfig()->loadPayConfig();
    shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getGridDelegate()->numberOfCellsInTableView(nullptr), 3u) << "7 products";
    // The last row scrolled into the view (the rows are filled from the top).
    auto* table = dynamic_cast<MyTableView*>(shop->getGridPage()->getChildByTag(PayMain::kGridTableTag));
    ASSERT_NE(table, nullptr);
    table->setContentOffset(table->maxContainerOffset());
    step(0);
    CustomTableViewCell* last = gridRow(shop, 2);
    ASSERT_NE(last, nullptr);
    const engine::Point at = last->getTile(0)->convertToWorldSpace(engine::Point(10, 10));
    ASSERT_TRUE(table->boundingBox().containsPoint(table->getParent()->convertToNodeSpace(at)));
    EXPECT_TRUE(last->getTile(0)->isVisible());
    EXPECT_FALSE(last->getTile(1)->isVisible());
    EXPECT_FALSE(last->getTile(2)->isVisible());
    EXPECT_EQ(last->getTile(1)->getPayValue(), nullptr);
    // Beside the tiles of a row (below them) and on a hidden tile: nothing opens.
    testing_support::TouchDriver::tap(last->convertToWorldSpace(engine::Point(500, 30)));
    tapNode(last->getTile(2));
    step(0);
    EXPECT_NE(shop->getGridPage(), nullptr);
    EXPECT_EQ(shop->getDetailPage(), nullptr);
    tapNode(last->getTile(0));
    step(0);
    ASSERT_NE(shop->getDetailPage(), nullptr);
    EXPECT_EQ(shop->getPayTrades()->getPayValue()->sid, "s328");
}

}  // namespace

namespace {

// The store SDKs' trades: a confirmed trade opens the payment a moment later (and the SDK without
// a plug-in answers that it cannot pay), an expired store login offers the way back to the login
// scene where the store says so, and the SDK trade's transport failure has its own text.
TEST_F(ShopPurchase, StoreTradesAndTheirExpiredLogins) {
    PayMain* shop = open();
    ASSERT_NE(shop, nullptr);
    PayValue* product = &PayConfig::sharedPayConfig()->getPayValues()->at(0);
    shop->getPayTrades()->setPayValue(product);

    shop->create360PayTrade(product);
    ASSERT_TRUE(settle());
    EXPECT_EQ(dialogText(shop), text("HLS_PAY_SCORE_PAY_FAILED")) << "no 360 plug-in on the desktop";
    step(0.2f);  // past the moment the confirmed trade opens the payment
    EXPECT_FALSE(shop->isPaying()) << "the plug-in's answer, come first, has ended the payment";
    shop->dismissDialog();

    struct Case {
        const char* way;
        void (PayMain::*create)(PayValue*);
        int code;
        bool loginAgain;  // the dialog's button goes back to the login scene
    };
    const Case cases[] = {
        {"way_wap_qihoo_secure", &PayMain::create360PayTrade, 101023, true},
        {"way_wap_qihoo_secure", &PayMain::create360PayTrade, 101024, true},
        {"way_wap_baidu_secure", &PayMain::createBaiduPayTrade, 101024, true},
        {"way_wap_baidu_secure", &PayMain::createBaiduPayTrade, 101023, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.way) + " " + std::to_string(c.code));
        proxy_.setTradeReply(
            c.way, "{\"data\":{\"result_code\":" + std::to_string(c.code) + ",\"result_msg\":\"expired\"}}");
        (shop->*c.create)(product);
        ASSERT_TRUE(settle());
        auto* dialog = dynamic_cast<InfoDialog*>(shop->getChildByTag(PayMain::kDialogTag));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getTextLabel()->getString(), text("HLS_TOKEN_TIMEOUT"));
        EXPECT_EQ(dialog->getPositiveListener() != nullptr, c.loginAgain);
        shop->dismissDialog();
    }

    engine::Settings::instance().set("pay_proxy_base_url", "http://127.0.0.1:9/");
    shop->createSDKPayTrade(product);
    ASSERT_TRUE(settle());
    EXPECT_EQ(dialogText(shop), text("HLS_PAY_ZFB_CREATE_TRADE_NETWORK_ERROR"));
    EXPECT_FALSE(shop->isPaying());
}

}  // namespace
