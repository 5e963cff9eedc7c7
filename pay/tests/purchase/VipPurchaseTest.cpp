// The shop's VIP page against the pay stand-in: the three cards, the channel dialog that starts the
// membership trade, and the privilege list downloaded at most once a day.

#include <gtest/gtest.h>

#include <string>

#include "hall/core/StringUtils.h"
#include "pay/PayTrades.h"
#include "pay/PayVipLayer.h"
#include "pay/tests/purchase/PurchaseSupport.h"
#include "platform/engine/controls/TableView.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/services/FileUtils.h"

namespace {

using engine::plugin::PayResultCode;
using purchase_test::PurchaseTest;

const char kPrivilegePath[] = "/static/privilege/lqdzmj/privilege.json";

// Three privileges; the second one's description runs over several lines.
const char kPrivileges[] =
    "{\"items\":[{\"title\":\"双倍银子\",\"description\":\"每日登录多领一份\"},"
    "{\"title\":\"专属标识\",\"description\":\"在大厅与牌桌上显示会员钻石，"
    "让其他玩家一眼认出您的身份；会员钻石随会员期限显示，期满后自动取消，续费后立即恢复显示。\"},"
    "{\"title\":\"客服优先\",\"description\":\"反馈优先处理\"}],\"version\":3}";

// Fixture for the VIP tab: it serves the privilege list and finds the page's nodes by tag or type.
// The finders return null for whatever is absent, so a test can assert on a missing node as well
// as on a present one.
class VipPurchase : public PurchaseTest {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        // Set before any test opens the shop, because opening it on the VIP tab already requests
        // the list. A test that wants another first answer replaces this one before calling
        // open().
        proxy_.setStatic(kPrivilegePath, kPrivileges);
    }
    static VipPayCard* card(PayMain* shop, int type) {
        engine::Layer* page = shop->getVipPage();
        // Cards are tagged consecutively from kFirstCardTag, so type 2 is found at kFirstCardTag +
        // 2. The cast also gives null when the tag belongs to another kind of node.
        return page ? dynamic_cast<VipPayCard*>(page->getChildByTag(PayVipLayer::kFirstCardTag + type))
                    : nullptr;
    }
    static PayForVipTradeLayer* channelDialog(PayMain* shop) {
        engine::Layer* page = shop->getVipPage();
        if (page == nullptr) return nullptr;
        // The dialog is searched for by type among the page's direct children, so a null result
        // means it is no longer attached to the page.
        for (engine::Node* child : page->getChildren())
            if (auto* dialog = dynamic_cast<PayForVipTradeLayer*>(child)) return dialog;
        return nullptr;
    }
    static engine::Node* buyButton(VipPayCard* c) {
        auto* menu = c ? dynamic_cast<engine::Menu*>(c->getChildByTag(VipPayCard::kBuyMenuTag)) : nullptr;
        // The menu's first child is taken as the button. A null card, a missing menu and an empty
        // menu all end in null.
        return menu && !menu->getChildren().empty() ? menu->getChildren()[0] : nullptr;
    }
    // Counts requests, not successes: an answer of 404 or 500 adds one just as a delivered list
    // does. The count runs on through the whole test.
    size_t downloads() { return proxy_.verdictsOf(kPrivilegePath).size(); }
    std::string privilegeFile() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        return files->getStringFromFile(files->getWritablePath() + "privilege.json");
    }
};

TEST_F(VipPurchase, ThreeCardsAndTheirPricesFromTheTexts) {
    // Tab 2 is the VIP tab, and it is also the value that getExchange() reports below.
    PayMain* shop = open(3, 2);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->getVipPage(), nullptr);
    EXPECT_EQ(shop->getExchange(), 2);
    const int prices[] = {10, 28, 98};
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE(type);
        VipPayCard* c = card(shop, type);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getPrice(), prices[type]);
        const std::string key = "HLS_PAY_VIP_PAYCARD_TITLE_WITH_TIME_" + std::to_string(type);
        EXPECT_EQ(c->getTitle(), StringUtils::getStringById(key.c_str()));
        // Only the number has to occur somewhere in the price text, so the wording and currency
        // around it may change with the texts.
        EXPECT_NE(c->getPriceText().find(std::to_string(prices[type])), std::string::npos);
    }
    // In a row, left to right, all on the screen.
    EXPECT_LT(card(shop, 0)->boundingBox().getMaxX(), card(shop, 1)->boundingBox().getMinX());
    // Strict comparison of one card's right edge with the next one's left edge: touching or
    // overlapping cards fail.
    EXPECT_LT(card(shop, 1)->boundingBox().getMaxX(), card(shop, 2)->boundingBox().getMinX());
    EXPECT_LE(card(shop, 2)->boundingBox().getMaxX(), 1280);
}

TEST_F(VipPurchase, ACardThroughTheChannelDialogEndsWithTheMembershipAnswer) {
    PayMain* shop = open(3, 2);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(settle());
    // The plug-in's answer is scripted before the tap, so it is ready whenever the trade reaches
    // the plug-in.
    plugin(kPayModeAlipay)->answerWith(PayResultCode::Success, "vip paid");
    tapNode(buyButton(card(shop, 1)));
    PayForVipTradeLayer* dialog = channelDialog(shop);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(shop->getVipPage()->isKeypadEnabled()) << "the dialog has the back key";
    // Card 1 is the second of 10, 28 and 98, so the pay value must already hold 28 while the
    // channel is still being chosen.
    EXPECT_EQ(shop->getPayTrades()->getPayValue()->price, 28);
    tapNode(dialog->getChannelMenu()->getChildByTag(PayForVipTradeLayer::kAlipayTag));
    step(0);
    EXPECT_EQ(channelDialog(shop), nullptr) << "closed once the trade is asked";
    EXPECT_TRUE(shop->getVipPage()->isKeypadEnabled());
    ASSERT_TRUE(settle());
    const auto trades = proxy_.verdictsOf("/thirdpay/createtrade.aspx");
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_TRUE(trades[0].signatureOk) << trades[0].problem;
    // The trade carries the tab's exchange value 2 and the card's price 28, both as text since
    // they are request parameters.
    EXPECT_EQ(trades[0].params.at("exchange_id"), "2");
    EXPECT_EQ(trades[0].params.at("price"), "28");
    // Paid: no dialog until the hall has the membership.
    EXPECT_EQ(dialogText(shop), "(none)");
    // The plug-in's success only ends the payment. The shop stays pending, with request 11 started
    // but not finished, until onBuyVipResultSucceed() is called.
    EXPECT_TRUE(shop->isVipPending());
    EXPECT_TRUE(host_.saw("start 11"));
    const auto records = proxy_.verdictsOf("/thirdpay/returntrade.aspx");
    ASSERT_EQ(records.size(), 1u);
    // The scripted Success is reported back to the proxy as status 1, in a single record.
    EXPECT_EQ(records[0].params.at("client_pay_status"), "1");
    // Compared as one string, so an extra, missing or reordered hall event fails.
    EXPECT_EQ(hallEvents(game), "47 48 66 68 62");
    // The test plays the hall's part here; this call shows the success text, clears the pending
    // state and finishes request 11.
    shop->onBuyVipResultSucceed();
    EXPECT_EQ(dialogText(shop), StringUtils::getStringById("HLS_PAY_FOR_VIP_SUCCEED"));
    EXPECT_FALSE(shop->isVipPending());
    EXPECT_TRUE(host_.saw("finish 11"));

    // The dialog's back key closes it without a trade.
    shop->dismissDialog();
    tapNode(buyButton(card(shop, 0)));
    ASSERT_NE(channelDialog(shop), nullptr);
    channelDialog(shop)->keyBackClicked();
    step(0);
    EXPECT_EQ(channelDialog(shop), nullptr);
    ASSERT_TRUE(settle());
    // The count still includes the paid trade from above, so 1 means that the cancelled dialog
    // added none.
    EXPECT_EQ(proxy_.verdictsOf("/thirdpay/createtrade.aspx").size(), 1u);
}

TEST_F(VipPurchase, PrivilegesDownloadedOnceADayAndShownWhenTheyArrive) {
    // The first try finds nothing: no file, no date.
    proxy_.setStatic(kPrivilegePath, "not yet", 404);
    PayMain* shop = open(3, 2);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(downloads(), 1u);
    // The default is 0, so a date that was never stored reads as 0 too.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("privilege_config_update_time", 0), 0);
    // The list opened before a download has arrived: no rows yet.
    auto* page = dynamic_cast<PayVipLayer*>(shop->getVipPage());
    ASSERT_NE(page, nullptr);
    // Called directly instead of through a tap; the sender is not needed and may be null.
    page->onVipAboutPrivilegeButtonClicked(nullptr);
    auto* list = dynamic_cast<VipPrivilegeLayer*>(page->getChildByTag(PayVipLayer::kPrivilegeListTag));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_FALSE(page->isKeypadEnabled()) << "the list has the back key";
    proxy_.setStatic(kPrivilegePath, kPrivileges);
    // Asked again at the same time of day as before. It goes through because the failed first try
    // stored no date.
    page->requestPrivilege();
    ASSERT_TRUE(settle());
    EXPECT_EQ(downloads(), 2u);
    EXPECT_EQ(privilegeFile(), kPrivileges) << "kept as it came";
    // The same list object that was empty above now has three rows, so the arriving download has
    // to reach a list that is already open.
    ASSERT_EQ(list->getItems().size(), 3u) << "filled in when the download arrived";
    EXPECT_EQ(list->getItems()[1].title, "专属标识");
    engine::TableView* table = list->getTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(list->numberOfCellsInTableView(table), 3u);
    const float shortRow = list->tableCellSizeForIndex(table, 0).height;
    const float longRow = list->tableCellSizeForIndex(table, 1).height;
    EXPECT_GT(shortRow, 72) << "the description's height and 72 for the title";
    // Row height follows the wrapped description, so the long second text must add more than 20 to
    // the height of the one-line first row.
    EXPECT_GT(longRow, shortRow + 20) << "a description of several lines makes a taller row";
    list->keyBackClicked();
    EXPECT_TRUE(page->isKeypadEnabled());

    // The VIP tab again the same day: no download; a day later: one more.
    shop->actionCallback();
    ASSERT_TRUE(settle());
    EXPECT_EQ(downloads(), 2u);
    // 86400 seconds make a day; the extra second puts the clock just past it.
    now_ += 86401;
    shop->actionCallback();
    ASSERT_TRUE(settle());
    EXPECT_EQ(downloads(), 3u);

    // A failed download keeps the old file and its date, so the next opening tries again.
    proxy_.setStatic(kPrivilegePath, "gone", 500);
    now_ += 86401;
    shop->actionCallback();
    ASSERT_TRUE(settle());
    EXPECT_EQ(privilegeFile(), kPrivileges);
    // The clock is not moved here. The count goes from 3 to 4 with the answer 500 and to 5 with
    // this call, which a date stored by the failed download would have prevented.
    shop->actionCallback();
    ASSERT_TRUE(settle());
    EXPECT_EQ(downloads(), 5u);
}

}  // namespace
