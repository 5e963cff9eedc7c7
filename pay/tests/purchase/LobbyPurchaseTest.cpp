// Purchases from the lobby, signed in on the hall stand-in: the money of a silver purchase arriving
// as the hall server's pay-result notice and shown by the lobby, a VIP card ending with the hall's
// membership poll, and the Varkon balance and exchange through the hall.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hall/core/CoreImpl.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/RoomScene.h"
#include "hall/ui/Toast.h"
#include "pay/PayTrades.h"
#include "pay/PayVipLayer.h"
#include "pay/tests/purchase/PurchaseSupport.h"
#include "platform/engine/controls/EditBox.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/lobby/LobbyStandins.h"
#include "testing/standins/HallStandin.h"

namespace {

using engine::plugin::PayResultCode;
using testing_support::HallStandin;
using testing_support::LobbyStandins;

// Whether a label under node shows the text.
bool shows(engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<engine::LabelTTF*>(node))
        if (label->getString() == text) return true;
    for (engine::Node* child : node->getChildren())
        if (shows(child, text)) return true;
    return false;
}

class LobbyPurchase : public purchase_test::PurchaseTest {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        configure("{\"offline\": {\"support\": 0}}");
        standins.setUp(hall, &config());
        ASSERT_TRUE(standins.startHall(writable.file("GameHall.hsl")));
    }
    void TearDown() override {
        standins.tearDown();
        PurchaseTest::TearDown();
    }

    static bool pump(const std::function<bool()>& pred, int wallMs = 8000, float dt = 0.0f) {
        return LobbyStandins::pump(pred, wallMs, dt);
    }
    static RoomScene* lobby() { return LobbyStandins::lobby(); }
    // The lobby signed in (a quick sign-up on this fresh device) with its shop open.
    PayMain* signInAndOpenShop() {
        CoreImpl::sharedCoreImpl()->createHallClient();
        pump([&] { return (hall->getFlags() & HallCore::kFlagVersionChecked) != 0; });
        engine::Scene* scene = RoomScene::scene(true);
        if (!scene) return nullptr;
        engine::Director::getInstance()->replaceScene(scene);
        const int signedIn = HallCore::kFlagLoggedOn | HallCore::kFlagUserGameInfo;
        if (!pump([&] { return (hall->getFlags() & signedIn) == signedIn && lobby(); })) return nullptr;
        step(0);
        RoomScene* l = lobby();
        if (engine::Node* dialog = l->getChildByTag(RoomScene::kQuickSignUpResultTag))
            dialog->removeFromParentAndCleanup(true);
        l->onPayClicked(nullptr, 0);
        step(0);
        auto* shop = dynamic_cast<PayMain*>(l->getChildByTag(RoomScene::kShopTag));
        if (shop) {
            shop->retain();
            kept_.push_back(shop);
        }
        return shop;
    }
    static std::string text(const char* key) { return StringUtils::getStringById(key); }
    static std::string silver() {
        RoomScene* l = lobby();
        return l && l->getSilverLabel() ? l->getSilverLabel()->getString() : std::string("(none)");
    }
    static std::string silverText(int amount) {
        return SafeFormat::format(StringUtils::getStringById("HLS_ROOM_DESPOIT_NOTITLE"), amount);
    }
    void expectNoProblems() { standins.expectNoProblems(); }

    LobbyStandins standins;
    HallStandin& hallServer = standins.hallServer;
};

// A silver purchase: the trade and the record at the pay proxy, then the hall server's notice with
// the purse's new total, which the lobby shows with its toast.
TEST_F(LobbyPurchase, TheMoneyArrivesFromTheHallAndTheLobbyShowsIt) {
    PayMain* shop = signInAndOpenShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(silver(), silverText(3000));
    plugin(kPayModeAlipay)->answerWith(PayResultCode::Success, "paid");
    shop->removeLayer1();
    shop->createLayer2(&PayConfig::sharedPayConfig()->getPayValues()->at(0));
    shop->onSubmitClicked(nullptr);
    ASSERT_TRUE(settle());
    const auto records = proxy_.verdictsOf("/thirdpay/returntrade.aspx");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].signatureOk) << records[0].problem;
    EXPECT_EQ(records[0].params.at("client_pay_status"), "1");
    EXPECT_EQ(silver(), silverText(3000)) << "the shop does not pay the silver in";

    // The pay proxy has been paid; the hall server tells the client the purse's new total.
    int total = 0;
    hallServer.configure([&] { total = hallServer.deposit += 60000; });
    hallServer.payResult(2, 0, total);
    ASSERT_TRUE(pump([&] { return silver() == silverText(63000); })) << silver();
    EXPECT_EQ(ICore::sharedCore()->getUserGameInfo()->getDeposit(), 63000);
    EXPECT_TRUE(shows(lobby(), text("HLS_PAYRESULT_DEPOSIT2GAME"))) << "the lobby's toast";
    // Into the safe box: the purse stays, the toast says where the silver went.
    hallServer.payResult(1, 0, 99999);
    ASSERT_TRUE(pump([&] { return shows(lobby(), text("HLS_PAYRESULT_DEPOSIT2SAFEBOX")); }));
    EXPECT_EQ(silver(), silverText(63000));
    expectNoProblems();
}

// A VIP card: the plug-in's success starts the hall's membership poll, which asks until the hall
// server has the membership; only then the shop says so.
TEST_F(LobbyPurchase, AVipCardEndsWithTheMembershipPoll) {
    hallServer.memberAnswers = {HallStandin::MemberAnswer::NotYet, HallStandin::MemberAnswer::NotYet,
                                HallStandin::MemberAnswer::Member};
    PayMain* shop = signInAndOpenShop();
    ASSERT_NE(shop, nullptr);
    shop->setCurItemIdx(1);
    shop->actionCallback();
    ASSERT_NE(shop->getVipPage(), nullptr);
    auto* card = dynamic_cast<VipPayCard*>(shop->getVipPage()->getChildByTag(PayVipLayer::kFirstCardTag));
    ASSERT_NE(card, nullptr);
    plugin(kPayModeUppay)->answerWith(PayResultCode::Success, "vip");
    card->createPayLayer();
    PayForVipTradeLayer* dialog = nullptr;
    for (engine::Node* child : shop->getVipPage()->getChildren())
        if ((dialog = dynamic_cast<PayForVipTradeLayer*>(child))) break;
    ASSERT_NE(dialog, nullptr);
    dialog->onUnionPayClick(nullptr);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shop->isVipPending());
    EXPECT_EQ(dialogText(shop), "(none)") << "no dialog before the hall has the membership";
    ASSERT_TRUE(pump([&] { return dialogText(shop) != "(none)"; }, 8000, 0.5f));
    EXPECT_EQ(dialogText(shop), text("HLS_PAY_FOR_VIP_SUCCEED"));
    EXPECT_EQ(hallServer.count(30210), 3) << "asked until the third answer had the membership";
    EXPECT_TRUE(ICore::sharedCore()->getUserType() & 1);
    EXPECT_FALSE(shop->isVipPending());
    const auto trades = proxy_.verdictsOf("/thirdpay/createtrade.aspx");
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].params.at("way_op"), "way_wap_unionbank_secure");
    EXPECT_EQ(trades[0].params.at("exchange_id"), "2");
    EXPECT_EQ(trades[0].params.at("price"), "10");
    expectNoProblems();
}

// The Varkon page asks the hall for the balance; an exchange moves Varkon into silver and the
// balance is asked for again; an exchange above the balance ends in the hall's own text.
TEST_F(LobbyPurchase, TheVarkonBalanceAndExchangeGoThroughTheHall) {
    hallServer.varkon = 500;
    hallServer.varkonRefusal = "not enough";
    PayMain* shop = signInAndOpenShop();
    ASSERT_NE(shop, nullptr);
    shop->removeLayer1();
    shop->createLayer2(&PayConfig::sharedPayConfig()->getPayValues()->at(2));  // the exchange first
    engine::Layer* page = shop->getModePage();
    ASSERT_NE(page, nullptr);
    auto balance = [&] {
        auto* l = dynamic_cast<engine::LabelTTF*>(page->getChildByTag(PayMain::kBalanceLabelTag));
        return l ? l->getString() : std::string();
    };
    auto remain = [](int n) {
        return SafeFormat::format(StringUtils::getStringById("HLS_PAY_VARKON_REMAIN"), n);
    };
    ASSERT_TRUE(pump([&] { return balance() == remain(500); })) << balance();
    auto* box = dynamic_cast<engine::EditBox*>(page->getChildByTag(PayMain::kAmountBoxTag));
    ASSERT_NE(box, nullptr);
    box->setText("20");
    shop->editBoxReturn(box);
    shop->onExchageClicked(nullptr);
    ASSERT_TRUE(pump([&] { return balance() == remain(480); })) << balance();
    EXPECT_EQ(dialogText(shop), text("HLS_PAY_EXCHANGE_VARKON_SUCCEED"));
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(hallServer.count(30191), 1);
    EXPECT_EQ(hallServer.count(30190), 2);
    int deposit = 0;
    hallServer.configure([&] { deposit = hallServer.deposit; });
    EXPECT_EQ(deposit, 3000 + 2000) << "20 Varkon buy 2000 silver";

    shop->dismissDialog();
    box->setText("1000");  // past the balance the hall knows
    shop->onExchageClicked(nullptr);
    ASSERT_TRUE(pump([&] { return dialogText(shop) != "(none)"; })) << dialogText(shop);
    EXPECT_EQ(dialogText(shop), "not enough");
    expectNoProblems();
}

}  // namespace
