// The shop's tabbed frame on the package's own art and texts: the tab order of a mask and first tab,
// the tab row and its pages, the modes a product offers, the dialog, the ways out of the shop, and
// the golden picture of the open shop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/core/GameData.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/UnmovableTableView.h"
#include "pay/BaseMultiTabLayer.h"
#include "pay/BaseTab.h"
#include "pay/MobilePayListener.h"
#include "pay/PayMain.h"
#include "pay/PayPages.h"
#include "pay/PayScene.h"
#include "pay/PayTrades.h"
#include "pay/QmrMobilePay.h"
#include "pay/tests/PayTestSupport.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/TouchDriver.h"
#include "testing/render/RenderFixtures.h"

namespace {

using engine::Point;

// Counts the shop's departures and notes which requests ended; the other callbacks are accepted
// without a trace. One host may serve several shops in a test, so its counts add up.
class RecordingHost : public MobilePayListener {
public:
    void onSuccess(const char*) override {}
    void onError(int, const char*) override {}
    void onCancel() override {}
    void onLayerRemoved() override { ++removed; }
    void onRequestStart(int) override {}
    void onRequestFinish(int request) override { finished.push_back(request); }
    virtual ~RecordingHost() = default;
    int removed = 0;
    std::vector<int> finished;
};

// A host whose back key removes the shop by its tag, as the lobby's does.
class RemovingHost : public engine::Layer {
public:
    CREATE_FUNC(RemovingHost)
    static constexpr int kShopTag = 107;
    void keyBackClicked() override {
        ++backs;
        // A second back finds no child with the tag and is merely counted.
        if (engine::Node* shop = getChildByTag(kShopTag)) shop->removeFromParentAndCleanup(true);
    }
    int backs = 0;
};

const char kMconfig[] =
    "{\"mconfig\":{\"appversioninfo\":{\"gameid\":364,\"appname\":\"lqdzmj\",\"clientid\":5001,"
    "\"gameversion\":\"1.4.2\"},\"utils\":{\"pay\":{\"support\":1,\"skypay\":1,"
    "\"vipmember\":{\"support\":1}}}}}";

// Modes 1, 2, 3, 5, 6, 7 supported, 4 and 8 present, and one product per list of mode ids.
std::string configText() {
    std::string modes;
    // Builds eight entries that differ in id and name; the comma goes before each entry but the
    // first, so the list stays valid JSON.
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8}) {
        if (!modes.empty()) modes += ",";
        modes += "{\"support\":1,\"paymodeid\":" + std::to_string(id) + ",\"paymodename\":\"m" +
                 std::to_string(id) + "\"}";
    }
    // The one entry with support 0. The second product lists id 9, so the filter for unsupported
    // modes has something to drop.
    modes += ",{\"support\":0,\"paymodeid\":9,\"paymodename\":\"off\"}";
    // The ids are pasted in as text: "5,1,3" becomes "paymodeids":[5,1,3], and that order matters
    // to the test of the modes.
    auto product = [](int exchange, const char* ids) {
        return "{\"sid\":\"s" + std::to_string(exchange) + "\",\"exchangeid\":" + std::to_string(exchange) +
               ",\"price\":6,\"productnum\":60000,\"producttype\":1,\"title\":\"t\",\"paymodeids\":[" + ids +
               "]}";
    };
    return "{\"payconfig\":{\"paymodes\":{\"paymode\":[" + modes + "]},\"products\":{\"product\":[" +
           product(1, "5,1,3") + "," + product(2, "4,8,9,7,6,2") +
           "]},\"SMSconfig\":{\"userstart\":0,\"maxparvalue\":30}}}";
}

// Opens real shops on a running stage, with the package's art and texts and a payment
// configuration written for the test. Much of what it sets up is process-wide, so SetUp clears
// leftovers first and TearDown takes its own changes back.
class ShopFrame : public pay_test::PayTest {
protected:
    static std::string res() { return std::string(HC_SOURCE_DIR) + "/res"; }

    // The order counts: the search paths and the scale are set before art is loaded, and the
    // configuration file is written before loadPayConfig() reads it.
    void SetUp() override {
        PayTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackageRoot(res());
        files->setSearchPaths({"mhall", "mhall/854x480"});
        // 480 / 720 is about 0.667 art pixels per design point, so art made for a height of 480
        // covers a design 720 points high.
        engine::Director::getInstance()->setContentScaleFactor(480.0f / 720.0f);
        // Drops art that an earlier test may have cached under other search paths or another
        // scale.
        clearArt();
        StringUtils::purgeStringUtils();
        ASSERT_TRUE(StringUtils::loadString((res() + "/mhall/hall_strings.xml").c_str()));
        ASSERT_TRUE(GameData::sharedGameData()->getConfig().loadConfigureText(kMconfig));
        ASSERT_TRUE(writable_.write("payconfig_new.json", configText()));
        PayConfig::sharedPayConfig()->loadPayConfig();
        stage_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage_);
        // One frame lets the director bring the stage on before a test adds a shop to it.
        step(0);
    }
    void TearDown() override {
        // The sink set by recordLogs() captures this fixture, so it goes first: a line logged
        // after the fixture's end would write into a dead object.
        engine::setLogSink(nullptr);
        // Each entry of kept_ stands for one retain() made by open() or by a test, and is given
        // back exactly once.
        for (engine::Ref* r : kept_) r->release();
        engine::Director::getInstance()->reset();
        engine::HttpClient::destroyInstance();
        // Clears the pool after the director and the HTTP client have let go, and before the game
        // data and texts are purged, so that pooled nodes die while those still exist.
        engine::AutoreleasePool::instance().clear();
        QmrMobilePay::sharedQmrMobilePay()->payRelease();
        GameData::purgeGameData();
        StringUtils::purgeStringUtils();
        clearArt();
        engine::Director::getInstance()->setContentScaleFactor(1.0f);
        engine::FileUtils::getInstance()->setSearchPaths({});
        PayTest::TearDown();
    }
    static void clearArt() {
        // Frames go before the textures they refer to.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    // A shop on host (the stage when null), as the lobby adds it.
    PayMain* open(int mask, int tab, engine::Node* host = nullptr) {
        PayMain* shop = QmrMobilePay::sharedQmrMobilePay()->payLayer(7, 40, "5001", &listener_, mask, tab);
        // Null is handed on, not reported here, so the caller has to check the result before using
        // it.
        if (shop == nullptr) return nullptr;
        shop->retain();  // the test looks at it after it has left
        // The pointer stays usable until TearDown even after the shop has left the stage, which
        // lets tests ask for getParent() afterwards.
        kept_.push_back(shop);
        (host ? host : stage_)->addChild(shop, 10, RemovingHost::kShopTag);
        step(0);
        return shop;
    }
    // Reads the label of the selected state; a missing tab gives an empty string, so a wrong index
    // shows up as a text mismatch.
    static std::string tabText(PayMain* shop, size_t i) {
        BaseTab* tab = shop->getTab(i);
        return tab ? tab->getTabLabel(true)->getString() : std::string();
    }
    // Names the open page by comparing pointers with the shop's two page getters, and checks the
    // page's tag on the way. With no page it returns "none" before the tag is read.
    static std::string pageOf(PayMain* shop) {
        engine::Node* page = shop->getCurrentPage();
        if (page == nullptr) return "none";
        EXPECT_EQ(page->getTag(), PayMain::kPageTag);
        return page == shop->getVipPage() ? "vip" : page == shop->getGridPage() ? "silver" : "other";
    }
    // Where a tab of the row is on the screen, in design points.
    static Point centreOf(PayMain* shop, unsigned int i) {
        // The row has a cell object only for tabs it currently shows. A missing one is recorded as
        // a failure, and the corner is returned so that the caller can go on without a null
        // pointer.
        engine::TableViewCell* cell = shop->getTabRow()->cellAtIndex(i);
        EXPECT_NE(cell, nullptr);
        if (cell == nullptr) return Point(0, 0);
        engine::Size size = shop->getTableCellSize();
        return cell->convertToWorldSpace(Point(size.width / 2, size.height / 2));
    }
    // Draws whatever scene is running, so the caller has to step a frame after its last change.
    bool picture(const char* golden) {
        engine::Image image;
        if (!testing_support::renderToImage(engine::Director::getInstance()->getRunningScene(), 1280, 720,
                                            image))
            return false;
        const std::string diff = testing_support::compareWithGolden(image, HC_SOURCE_DIR, golden, 2);
        EXPECT_EQ(diff, "") << golden;
        return diff.empty();
    }

    void recordLogs() {
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { logs_.push_back(line); });
    }
    // Looks for the text anywhere in a line, so prefixes added by the logger do not matter. It
    // sees only lines logged since recordLogs().
    bool logged(const std::string& text) const {
        for (const std::string& line : logs_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // Held by the director as a scene on its stack, not by a reference of the fixture's own.
    engine::Scene* stage_ = nullptr;
    RecordingHost listener_;
    std::vector<std::string> logs_;
    // Objects the tests look at after they have left the tree; the list owns one reference per
    // entry.
    std::vector<engine::Ref*> kept_;
};

TEST_F(ShopFrame, TabOrderOfTheMaskAndTheFirstTab) {
    const std::string silver = StringUtils::getStringById("HLS_PAY_DEPOSIT_LAYER_TITLE");
    const std::string vip = StringUtils::getStringById("HLS_PAY_VIP_LAYER_TITLE");
    struct Case {
        int mask, tab;
        int shopMask;
        int index;
        std::vector<std::string> tabs;
        const char* page;
    };
    // Mask bit 1 stands for the silver tab and bit 2 for the VIP tab. -1 as the mask gives both,
    // hence 3; -1 as the tab gives the first. The tab argument is a bit too, not an index: {3, 2}
    // selects index 1. A tab outside the mask, as in {1, 2}, falls back to index 0.
    const Case cases[] = {
        {-1, -1, 3, 0, {silver, vip}, "silver"},
        {3, 2, 3, 1, {silver, vip}, "vip"},
        {3, 1, 3, 0, {silver, vip}, "silver"},
        {2, 1, 2, 0, {vip}, "vip"},  // tab 1 is not in the mask: the first (VIP) tab
        {2, 2, 2, 0, {vip}, "vip"},
        {1, 2, 1, 0, {silver}, "silver"},
        {0, -1, 0, 0, {}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask) + " tab " + std::to_string(c.tab));
        PayMain* shop = open(c.mask, c.tab);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getTabMask(), c.shopMask);
        EXPECT_EQ(shop->getCurItemIdx(), c.index);
        ASSERT_EQ(shop->getTabCount(), c.tabs.size());
        for (size_t i = 0; i < c.tabs.size(); ++i) {
            EXPECT_EQ(tabText(shop, i), c.tabs[i]);
            EXPECT_EQ(shop->getTab(i)->isSelected(), static_cast<int>(i) == c.index);
        }
        EXPECT_EQ(pageOf(shop), c.page);
        // The exchange follows the page: 1 on the silver page, 2 otherwise. Mask 0 has no page and
        // so also expects 2.
        EXPECT_EQ(shop->getExchange(), std::string(c.page) == "silver" ? 1 : 2);
        // Clears the stage for the next case; the shop object itself lives on in kept_.
        shop->removeFromParentAndCleanup(true);
        step(0);
    }
}

TEST_F(ShopFrame, ActionIndexCountsTheMasksBits) {
    PayMain* shop = open(2, -1);
    ASSERT_NE(shop, nullptr);
    // The tab's position is turned into the position of its bit: mask 2 has bit 0 clear and bit 1
    // set, so tab 0 means action 1. Positions outside the row, 1 and -1 here, give 20.
    EXPECT_EQ(shop->getActionIndex(0), 1) << "the only tab of mask 2 is the VIP page";
    EXPECT_EQ(shop->getActionIndex(1), 20);
    EXPECT_EQ(shop->getActionIndex(-1), 20);
}

TEST_F(ShopFrame, TouchingATabOpensItsPageAndTheSelectedTabDoesNothing) {
    PayMain* shop = open(3, 1);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->getTabRow(), nullptr);
    // The page's address is remembered to tell a page that stayed from one built anew.
    engine::Layer* grid = shop->getGridPage();
    ASSERT_NE(grid, nullptr);

    testing_support::TouchDriver::tap(centreOf(shop, 0));
    step(0);
    EXPECT_EQ(shop->getGridPage(), grid) << "the selected tab opens nothing again";

    testing_support::TouchDriver::tap(centreOf(shop, 1));
    step(0);
    EXPECT_EQ(pageOf(shop), "vip");
    // The page that was left is gone, not hidden: its getter returns null, so callers have to test
    // it before use.
    EXPECT_EQ(shop->getGridPage(), nullptr);
    EXPECT_EQ(shop->getExchange(), 2);
    EXPECT_TRUE(shop->getTab(1)->isSelected());
    EXPECT_FALSE(shop->getTab(0)->isSelected());

    // A drag over the row does not move it.
    const Point before = shop->getTabRow()->getContentOffset();
    testing_support::TouchDriver::drag(0, centreOf(shop, 1), centreOf(shop, 1) + Point(-300, 0), 6);
    // Half a second gives a scroll that goes on after the finger is lifted time to show, so an
    // unchanged offset means that the row really is fixed.
    step(0.5f);
    EXPECT_EQ(shop->getTabRow()->getContentOffset().x, before.x);

    testing_support::TouchDriver::tap(centreOf(shop, 0));
    step(0);
    EXPECT_EQ(pageOf(shop), "silver");
    EXPECT_EQ(shop->getVipPage(), nullptr);
}

TEST_F(ShopFrame, FrameWithoutTabsHasAnEmptyRowAndStillGoesBack) {
    // The frame is used here without the shop on top, so its two default tabs are seen instead of
    // tabs from a mask, and its back has to work without a listener.
    BaseMultiTabLayer* frame = BaseMultiTabLayer::create(0);
    ASSERT_NE(frame, nullptr);
    frame->retain();
    kept_.push_back(frame);
    EXPECT_EQ(frame->getTabCount(), 2u) << "the frame's own tabs";
    stage_->addChild(frame);
    step(0);
    frame->keyBackClicked();
    EXPECT_EQ(frame->getParent(), nullptr);

    PayMain* shop = open(0, -1);
    ASSERT_NE(shop, nullptr);
    // The row object exists even without tabs, but with size 0 x 0 and no cells, so callers need
    // no null check for mask 0.
    ASSERT_NE(shop->getTabRow(), nullptr);
    EXPECT_EQ(shop->getTabRow()->getViewSize().width, 0);
    EXPECT_EQ(shop->getTabRow()->getViewSize().height, 0);
    EXPECT_EQ(shop->numberOfCellsInTableView(shop->getTabRow()), 0u);
    // Near the top of the 720-point screen and in the middle of its 1280 points of width. With no
    // tabs, the touch must not open a page.
    testing_support::TouchDriver::tap(Point(640, 700));
    step(0);
    EXPECT_EQ(pageOf(shop), "none");
    shop->keyBackClicked();
    EXPECT_EQ(shop->getParent(), nullptr);
    // Only the shop reports its departure; the bare frame removed above did not count.
    EXPECT_EQ(listener_.removed, 1);
}

TEST_F(ShopFrame, TabLabelWithoutASecondTextShowsTheFirstInBothStates) {
    // Loaded by hand because no shop is opened here and SetUp has emptied the frame cache.
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist"));
    BaseTab* tab = BaseTab::create();
    ASSERT_NE(tab, nullptr);
    tab->setTabLabel("a", nullptr);
    EXPECT_EQ(tab->getTabLabel(true)->getString(), "a");
    // A null second text makes the unselected label repeat the first, so neither state is left
    // without text.
    EXPECT_EQ(tab->getTabLabel(false)->getString(), "a");
    tab->setTabLabel("a", "b");
    EXPECT_EQ(tab->getTabLabel(false)->getString(), "b");
    // A new tab starts unselected. Both labels exist all the time, and setSelected() merely swaps
    // which one is visible.
    EXPECT_FALSE(tab->isSelected());
    EXPECT_FALSE(tab->getTabLabel(true)->isVisible());
    tab->setSelected(true);
    EXPECT_TRUE(tab->getTabLabel(true)->isVisible());
    EXPECT_FALSE(tab->getTabLabel(false)->isVisible());
}

// Every host lets the user out: the lobby's back removes the shop by its tag, a host whose back
// does not look for the shop (the table) gets it removed by the shop itself.
TEST_F(ShopFrame, BackLeavesThroughTheHostOrByItself) {
    RemovingHost* lobby = RemovingHost::create();
    stage_->addChild(lobby);
    PayMain* shop = open(3, -1, lobby);
    ASSERT_NE(shop, nullptr);
    shop->keyBackClicked();
    EXPECT_EQ(lobby->backs, 1);
    EXPECT_EQ(lobby->getChildByTag(RemovingHost::kShopTag), nullptr);
    // The listener hears of the removal although the host did it, not the shop.
    EXPECT_EQ(listener_.removed, 1);

    engine::Layer* table = engine::Layer::create();
    stage_->addChild(table);
    shop = open(3, 2, table);
    ASSERT_NE(shop, nullptr);
    // Marks a membership refresh as still open. Leaving the shop has to report request 11 as
    // finished, or a host waiting for it would go on waiting.
    shop->setVipPending(true);
    shop->onBackClicked(nullptr);
    EXPECT_EQ(table->getChildByTag(RemovingHost::kShopTag), nullptr);
    // The listener is shared by both shops, so the second departure makes 2.
    EXPECT_EQ(listener_.removed, 2);
    EXPECT_EQ(listener_.finished, std::vector<int>{11}) << "the membership refresh ends with the shop";
}

TEST_F(ShopFrame, BackWhilePayingWaitsForThePaymentButNotForEver) {
    recordLogs();
    PayMain* shop = open(3, -1);
    ASSERT_NE(shop, nullptr);
    // The payment and the first back happen at the same moment of the test clock. Back is refused
    // then and after 59 seconds, and accepted at 60, so the limit itself already lets the user
    // out.
    shop->setPaying(true);
    shop->keyBackClicked();
    now_ += 59;
    shop->onBackClicked(nullptr);
    EXPECT_EQ(shop->getParent(), stage_);
    EXPECT_TRUE(logged("is paying true"));
    EXPECT_EQ(listener_.removed, 0);
    now_ += 1;
    shop->keyBackClicked();
    EXPECT_EQ(shop->getParent(), nullptr) << "a plugin that never answers does not keep the user";
    EXPECT_EQ(listener_.removed, 1);
}

TEST_F(ShopFrame, ModesOfAProductInItsOrderWithoutSmsOnADeviceWithoutSim) {
    PayMain* shop = open(3, -1);
    ASSERT_NE(shop, nullptr);
    std::vector<PayValue>* products = PayConfig::sharedPayConfig()->getPayValues();
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(products->size(), 2u);
    // Sets the product before loading, since loadPayMode() works on the trades' current product.
    // That is a pointer into the configuration's vector, so the vector must not be reloaded or
    // resized meanwhile.
    auto modesOf = [&](size_t i) {
        shop->getPayTrades()->setPayValue(&products->at(i));
        shop->loadPayMode();
        std::vector<std::pair<int, std::string>> out;
        for (const PayMain::PayMode& m : shop->getPayModes()) {
            EXPECT_EQ(m.pressedImage, "pay_layer2_press.png");
            EXPECT_EQ(m.normalImage, "pay_layer2_normal.png");
            out.emplace_back(m.mode, m.name);
        }
        return out;
    };
    auto name = [](const char* key) { return std::string(StringUtils::getStringById(key)); };
    // Recording starts after the shop is open, so the line found below comes from loading the
    // modes.
    recordLogs();
    using Modes = std::vector<std::pair<int, std::string>>;
    // The results hold the shop's own mode numbers, not the configured ids: the list 5,1,3 gives 3
    // and 0. Three ids leave two modes because SMS is dropped without a SIM, which the log line
    // confirms.
    EXPECT_EQ(modesOf(0),
              (Modes{{3, name("HLS_PAY_Mode_Varkon_Name")}, {0, name("HLS_PAY_Mode_AliPay_Name")}}));
    EXPECT_TRUE(logged("false == JniUtils_isSimCardSupported()"));
    // 4 and 8 are no shop modes, 9 is not supported, WeChat is not installed.
    EXPECT_EQ(modesOf(1),
              (Modes{{4, name("HLS_PAY_Mode_Card_Name")}, {1, name("HLS_PAY_Mode_UnionPay_Name")}}));

    // Replaces the list instead of adding to it: the product before left two modes, and the size
    // is 2 again, not 4.
    shop->loadPayModeOppo();
    ASSERT_EQ(shop->getPayModes().size(), 2u);
    EXPECT_EQ(shop->getPayModes()[0].mode, 6);
    EXPECT_EQ(shop->getPayModes()[1].name, name("HLS_PAY_Mode_KeBi_Name"));
}

TEST_F(ShopFrame, OneDialogAtATime) {
    PayMain* shop = open(3, -1);
    ASSERT_NE(shop, nullptr);
    shop->showDialog("first", nullptr, nullptr);
    shop->showDialog("second", nullptr, nullptr);
    int dialogs = 0;
    for (engine::Node* child : shop->getChildren())
        if (child->getTag() == PayMain::kDialogTag) ++dialogs;
    EXPECT_EQ(dialogs, 1);
    // The result tells whether a dialog was there to close, so the second call returns false and
    // does no harm.
    EXPECT_TRUE(shop->dismissDialog());
    EXPECT_FALSE(shop->dismissDialog());
}

TEST_F(ShopFrame, GoldenPictureOfTheOpenShop) {
    // Tab -1 opens the silver page, so that is the page in the picture.
    PayMain* shop = open(3, -1);
    ASSERT_NE(shop, nullptr);
    step(0.1f);
    picture("shop_open");
}

// The detail page: the mode list beside the page of the selected mode (the ordinary page of Alipay,
// then the card page with its three boxes and the default verification picture), and the VIP page's
// three cards.
TEST_F(ShopFrame, GoldenPicturesOfTheDetailAndVipPages) {
    PayMain* shop = open(3, -1);
    ASSERT_NE(shop, nullptr);
    std::vector<PayValue>* products = PayConfig::sharedPayConfig()->getPayValues();
    ASSERT_NE(products, nullptr);
    // The first layer has to go before the detail layer is built, or both would be drawn into the
    // picture.
    shop->removeLayer1();
    shop->createLayer2(&products->at(0));  // the exchange, then Alipay
    // Index 1 is the second entry of the mode list, Alipay. The list has already built its cells
    // for entry 0, so after the selection and the page change it is reloaded to mark the new row.
    shop->getModeDelegate()->selected = 1;
    shop->createLayer3(1);
    if (auto* list =
            dynamic_cast<engine::TableView*>(shop->getDetailPage()->getChildByTag(PayMain::kModeListTag)))
        list->reloadData();
    step(0.1f);
    picture("shop_detail_alipay");
    // The card page's verification picture: the proxy has none to give, the default one stays.
    proxy_.setReply("/verifycode.aspx", "{\"data\":{\"result_code\":0}}");
    // The proxy's reply is in place before the layer is rebuilt, because building it for this
    // product opens the card page at once, without a createLayer3() call, and that page asks for
    // the picture.
    shop->removeLayer2();
    shop->createLayer2(&products->at(1));  // the card first
    // The answer has to be dealt with before drawing, so that the picture does not depend on its
    // timing.
    ASSERT_TRUE(settle());
    step(0.1f);
    picture("shop_detail_card");
    // The old shop leaves first, so that it is not on the stage beside the next one.
    shop->removeFromParentAndCleanup(true);
    step(0);
    ASSERT_NE(open(3, 2), nullptr);
    step(0.1f);
    picture("shop_vip");
}

}  // namespace

namespace {

// The shop scene over two scenes: closing the shop returns to the scene right below it, once,
// although both the shop's back handling and its leaving the stage ask for the pop.
TEST_F(ShopFrame, TheShopScenePopsOnceWhenTheShopCloses) {
    engine::Director* director = engine::Director::getInstance();
    // Makes three scenes with the stage at the bottom, so that one pop too many would be noticed:
    // it would end on the stage and not on this scene.
    engine::Scene* below = engine::Scene::create();
    director->pushScene(below);
    step(0);
    engine::Scene* scene = PayScene::scene(2);
    ASSERT_NE(scene, nullptr);
    director->pushScene(scene);
    step(0);
    ASSERT_EQ(director->getRunningScene(), scene);
    // Takes the first child that is a PayScene. If none is, the last cast leaves layer null and
    // the check after the loop fails.
    PayScene* layer = nullptr;
    for (engine::Node* child : scene->getChildren())
        if ((layer = dynamic_cast<PayScene*>(child))) break;
    ASSERT_NE(layer, nullptr);
    layer->retain();  // looked at after its scene has gone
    kept_.push_back(layer);
    EXPECT_EQ(layer->getTabMask(), 2) << "VIP on, silver off in this configuration";
    PayMain* shop = layer->getShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getTabCount(), 1u);
    EXPECT_NE(shop->getVipPage(), nullptr) << "the VIP page is the only tab";
    EXPECT_FALSE(layer->isKeypadEnabled()) << "the shop owns the back key";

    shop->keyBackClicked();
    // Two frames give a second pop time to take effect. One pop leaves two of the three scenes
    // with below running; two pops would leave one.
    step(0);
    step(0);
    EXPECT_TRUE(layer->hasPopped());
    EXPECT_EQ(director->getRunningScene(), below);
    EXPECT_EQ(director->getSceneCount(), 2u);
}

TEST_F(ShopFrame, TheShopSceneWaitsForEveryRequestButTheBalanceAndTheExchange) {
    // Added to the stage as a plain layer, since the waiting cover needs no scene of its own.
    PayScene* layer = PayScene::create(1);
    ASSERT_NE(layer, nullptr);
    stage_->addChild(layer);
    step(0);
    for (int request : {4, 5}) {
        layer->onRequestStart(request);
        // Waiting 1.5 seconds gives a cover that appears with a delay time to come up, so its
        // absence for 4 and 5 is not just a matter of looking too early.
        step(1.5f);
        EXPECT_FALSE(layer->isUnexpectionLayerVisible()) << request;
    }
    layer->onRequestStart(10);
    step(1.5f);
    EXPECT_TRUE(layer->isUnexpectionLayerVisible());
    // Requests 4 and 5 were started and not finished, yet ending 10 alone removes the cover, so
    // they do not count as open requests.
    layer->onRequestFinish(10);
    step(0);
    EXPECT_FALSE(layer->isUnexpectionLayerVisible());
}

}  // namespace
