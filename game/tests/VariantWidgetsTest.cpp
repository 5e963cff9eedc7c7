// The regional table's widgets on the package's art: the seat panel's declaration marks, the seat
// popup's record, the operation item's tiles, the wind-and-rain payment on a stepped clock, and the
// time plane's battery and Wi-Fi (also through the Java entry points, called from another thread).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "game/CGameApp.h"
#include "game/CGameCard.h"
#include "game/CGameOperateItem.h"
#include "game/CGamePlayerPlane.h"
#include "game/CGameTimeInfoPlane.h"
#include "game/CMyWindRain.h"
#include "game/InfoPlane.h"
#include "hall/core/GameData.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/NumberLabel.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "testing/StageTest.h"
#include "testing/TouchDriver.h"
#include "testing/table/TableTestbed.h"
#include "testing/tiles/TileTable.h"

// Declared by hand because the Java side normally calls them. The two pointers take the place of
// the JNI environment and object, and the tests pass null for both; the integers are the level,
// then the status or state.
extern "C" void Java_com_wp364_mobile_lqdz_MainActivity_batteryChangeNotify(void*, void*, int, int);
extern "C" void Java_com_wp364_mobile_lqdz_MainActivity_wifiChangeNotify(void*, void*, int, int);

namespace {

using engine::Point;

class VariantWidgets : public testing_support::StageTest {
protected:
    // The art must exist before the sprite sheets are loaded from it, and both before a test
    // creates a widget. The strings are purged first so that nothing loaded earlier mixes with the
    // variant's own texts.
    void SetUp() override {
        StageTest::SetUp();
        art.reset(new testing_support::TileArt());
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("game_widgets.plist");
        frames->addSpriteFramesWithFile("game_card_all_new.plist", "game_card_all_new.pvr.ccz");
        StringUtils::purgeStringUtils();
        ASSERT_TRUE(
            StringUtils::loadString((std::string(HC_SOURCE_DIR) + "/res/game/lqdz_strings.xml").c_str()));
    }
    // Undoes SetUp in reverse order: strings, then art, then the stage.
    void TearDown() override {
        StringUtils::purgeStringUtils();
        art.reset();
        StageTest::TearDown();
    }
    // Whether the node is a sprite showing the named frame.
    static bool shows(engine::Node* node, const char* frame) {
        // The cast gives null for a null node or one that is not a sprite, and an unknown frame
        // name is caught in the return line, so each of these counts as "not shown" and does not
        // crash.
        auto* s = dynamic_cast<engine::Sprite*>(node);
        engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
        return s && f && s->isFrameDisplayed(f);
    }
    std::unique_ptr<testing_support::TileArt> art;
};

// --- seat panel

TEST_F(VariantWidgets, SeatPanelMarksStandTogetherWithOneAndSideBySideWithMore) {
    // No case sets sing and dance together, since the two share one place. The table covers one
    // mark and two marks for each of the seats 0, 1 and 2.
    struct Case {
        int seat;
        bool tianjiao, sing, dance;
    };
    const Case cases[] = {{0, false, true, false}, {2, true, false, false}, {0, true, false, true},
                          {2, true, true, false},  {1, false, false, true}, {1, true, true, false}};
    for (const Case& c : cases) {
        CGamePlayerPlane* p = CGamePlayerPlane::createMJPlayer("n", c.seat, 1, 0);
        ASSERT_NE(p, nullptr);
        stage_->addChild(p);
        // The three states are set before updateplayer_ and the positions are read after it,
        // because where a mark stands depends on how many are on.
        p->setTianJiao(c.tianjiao);
        p->setSing(c.sing);
        p->setDance(c.dance);
        p->updateplayer_("name", 0, 100);
        engine::Sprite* head = p->getHead();
        engine::Sprite* tj = p->flag(CGamePlayerPlane::kTianJiaoFlagTag);
        engine::Sprite* sing = p->flag(CGamePlayerPlane::kSingFlagTag);
        engine::Sprite* dance = p->flag(CGamePlayerPlane::kDanceFlagTag);
        ASSERT_TRUE(head && tj && sing && dance);
        SCOPED_TRACE("seat " + std::to_string(c.seat));
        EXPECT_EQ(tj->isVisible(), c.tianjiao);
        EXPECT_EQ(sing->isVisible(), c.sing);
        EXPECT_EQ(dance->isVisible(), c.dance);
        // Sing and dance share one place.
        EXPECT_EQ(sing->getPosition(), dance->getPosition());
        const float dw = dance->getContentSize().width;
        // The head's x is taken as its left edge here, so adding the full width gives its right
        // edge.
        const float headRight = head->getPositionX() + head->getContentSize().width;
        // The bools add up as integers, giving the number of marks that show: 1 or 2 in this
        // table.
        const int k = c.tianjiao + c.sing + c.dance;
        // Seat 1 has its marks to the right of the head. TianJiao keeps the outer place, one mark
        // width away; a sing or dance mark takes that same place when alone and moves in to the
        // head's edge when TianJiao shows too.
        if (c.seat == 1) {
            EXPECT_FLOAT_EQ(tj->getPositionX(), headRight + dw);
            EXPECT_FLOAT_EQ(dance->getPositionX(), k <= 1 ? headRight + dw : headRight);
        } else if (k <= 1) {
            // A single mark is centred on the head and cut to a whole number. With a head at 10,
            // 61 wide, and a mark 20 wide: 10 + 30.5 - 10 = 30.5, which becomes 30.
            const float x = static_cast<float>(
                static_cast<int>(head->getPositionX() + head->getContentSize().width / 2 - dw / 2));
            EXPECT_FLOAT_EQ(tj->getPositionX(), x);
            EXPECT_FLOAT_EQ(dance->getPositionX(), x);
        } else {
            // Next to each other, not on top of each other.
            EXPECT_FLOAT_EQ(dance->getPositionX(), 0);
            // The second mark starts two units before the first one ends: with marks 30 wide it
            // stands at 28.
            EXPECT_FLOAT_EQ(tj->getPositionX(), dw - 2);
        }
        p->removeFromParent();
    }
}

TEST_F(VariantWidgets, SeatPanelClearingHidesTheMarksAndTheOwnSeatHasNone) {
    CGamePlayerPlane* side = CGamePlayerPlane::createMJPlayer("n", 0, 1, 0);
    CGamePlayerPlane* own = CGamePlayerPlane::createMJPlayer("n", 3, 1, 0);
    ASSERT_TRUE(side && own);
    stage_->addChild(side);
    stage_->addChild(own);
    side->ShowTianJiaoFlag();
    side->ShowSingFlag();
    EXPECT_TRUE(side->flag(CGamePlayerPlane::kTianJiaoFlagTag)->isVisible());
    EXPECT_TRUE(side->flag(CGamePlayerPlane::kSingFlagTag)->isVisible());
    // Must hide the sprites and also reset the stored states; with only the sprites hidden, a
    // later update could bring the marks back.
    side->clearplayer_();
    for (int tag : {10, 11, 12}) EXPECT_FALSE(side->flag(tag)->isVisible()) << tag;
    EXPECT_FALSE(side->isTianJiao() || side->isSing() || side->isDance());

    // Seat 3 is the own seat and creates no mark sprites. The calls that follow therefore have to
    // cope with null marks.
    for (int tag : {10, 11, 12}) EXPECT_EQ(own->flag(tag), nullptr) << tag;
    own->ShowDanceFlag();
    own->updateplayer_("self", 1, 5);
    // Starting from 1 shows that the call really writes zeros and does not just leave the
    // arguments alone.
    float x = 1, y = 1;
    own->calcDancePositionForAni(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(shows(own->getPortrait(), "game_woman.png"));
}

TEST_F(VariantWidgets, SeatPanelLongNameKeepsTheLabelSizeAndShowsTheEllipsis) {
    CGamePlayerPlane* p = CGamePlayerPlane::createMJPlayer("n", 2, 1, 0);
    ASSERT_NE(p, nullptr);
    stage_->addChild(p);
    engine::LabelTTF* name = p->getNameLabel();
    // Taken before any update, so the comparison at the end shows that neither the short nor the
    // long name resized the label.
    const engine::Size before = name->getContentSize();
    p->updateplayer_("abc", 0, 10);
    EXPECT_FALSE(p->getEllipsis()->isVisible());
    p->updateplayer_("a name much wider than the label", 0, 10);
    EXPECT_TRUE(p->getEllipsis()->isVisible());
    EXPECT_EQ(name->getContentSize(), before);
    // The flower count is kept but not shown on a side seat.
    p->setFlowerCount();
    p->showPlayerInfo(true);
    p->updateplayer_("abc", 0, 10);
    EXPECT_FALSE(p->getFlowerCount()->isVisible());
    EXPECT_TRUE(p->getDeposit()->isVisible());
}

TEST_F(VariantWidgets, SeatPanelAnimationTargetsAreWhereTheMarksWillRest) {
    CGamePlayerPlane* p = CGamePlayerPlane::createMJPlayer("n", 0, 1, 0);
    ASSERT_NE(p, nullptr);
    stage_->addChild(p);
    // A position other than zero makes the panel's own offset visible in the result; at the
    // origin, panel and parent coordinates would be the same.
    p->setPosition(Point(100, 200));
    p->setTianJiao(true);
    float x = 0, y = 0;
    // Asked before the sing mark shows, so the calculation has to count that mark already. With
    // TianJiao on, the answer must be the place for two marks, not the centred place for one.
    p->calcSingPositionForAni(x, y);
    p->ShowSingFlag();
    engine::Sprite* sing = p->flag(CGamePlayerPlane::kSingFlagTag);
    // The sprite's position is relative to the panel, while the animation target is in the
    // coordinates of the panel's parent, hence the added 100 and 200.
    EXPECT_FLOAT_EQ(x, 100 + sing->getPositionX());
    EXPECT_FLOAT_EQ(y, 200 + sing->getPositionY());
}

// --- popup

TEST_F(VariantWidgets, PopupBreakOffRateAlwaysAddsTheBias) {
    // The rate is break-offs divided by wins, losses and draws; the break-offs are not part of the
    // divisor. With no games at all the text is 0.00%, even for five break-offs, so the division
    // by zero has to be avoided.
    struct Case {
        int breakOff, win, loss, standOff;
        const char* text;
    };
    // 1 of 3: 0.3333333 + 0.00005 = 0.3333833 -> 33.34 (without the bias it would read 33.33).
    const Case cases[] = {{0, 0, 0, 0, "0.00%"},
                          {1, 1, 1, 1, "33.34%"},
                          {2, 3, 0, 0, "66.67%"},
                          {0, 2, 3, 4, "0.00%"},
                          {5, 0, 0, 0, "0.00%"}};
    for (const Case& c : cases)
        EXPECT_EQ(InfoPlane::breakOffText(c.breakOff, c.win, c.loss, c.standOff), c.text)
            << c.breakOff << "/" << c.win << "," << c.loss << "," << c.standOff;
}

TEST_F(VariantWidgets, PopupShowsThePlayerAndWidensForALongRecord) {
    testing_support::TableHall bed;
    // The table data holds the name in GBK, two bytes per character, while the popup's label is
    // compared with UTF-8 text, so the name must be converted on the way.
    _tagGAMEPLAYER& p = bed.addPlayer(7001, 1, "\xd5\xc5\xc8\xfd", 123456);  // 张三
    p.score = 250;
    p.win = 3;
    p.loss = 4;
    p.standOff = 5;
    p.breakOff = 1;
    // update() is given only a user id and a seat, so the app has to be in place before it is
    // called. The app is built on the bed's data and is purged at the end of the test, while the
    // bed still exists.
    CGameApp::adoptVqGameWinApp(new CGameApp(bed.data.get()));
    InfoPlane* plane = InfoPlane::create();
    ASSERT_NE(plane, nullptr);
    stage_->addChild(plane);
    plane->update(7001, 1);
    EXPECT_EQ(plane->getSeat(), 1);
    EXPECT_EQ(plane->text(InfoPlane::kNameTag), "张三");
    EXPECT_EQ(plane->text(InfoPlane::kScoreTag), "250");
    EXPECT_EQ(plane->text(InfoPlane::kDepositTag), "123456");
    EXPECT_EQ(plane->text(InfoPlane::kRecordTag), "3胜4负5平");
    // 1 of 3 + 4 + 5 = 12 games: 0.0833333 + 0.00005 = 0.0833833, shown as 8.34.
    EXPECT_EQ(plane->text(InfoPlane::kBreakTag), "8.34%");
    EXPECT_EQ(plane->text(InfoPlane::kLevelTag), "秀才");  // the variant's title from 100 points
    EXPECT_FALSE(plane->text(InfoPlane::kDepositTitleTag).empty());
    EXPECT_FLOAT_EQ(plane->getChildByTag(InfoPlane::kBackgroundTag)->getScaleX(), 1.0f);

    // p is a reference into the table's data, so these changes reach the popup with the next
    // update.
    p.win = 123456;
    p.loss = 654321;
    p.standOff = 99999;
    plane->update(7001, 1);
    // The width goes by bytes, not characters. This record has 17 digits and three characters of
    // three bytes each, so 26 bytes and a scale of 32 / 23, about 1.39. The short record before
    // has 12 bytes, and 18 / 23 is raised to 1.
    const std::string record = plane->text(InfoPlane::kRecordTag);
    EXPECT_FLOAT_EQ(plane->getChildByTag(InfoPlane::kBackgroundTag)->getScaleX(),
                    (record.size() + 6) / 23.0f);

    // No player has this id. The popup must then empty its texts, or it would go on showing the
    // previous player's record.
    plane->update(4242, 2);
    // Counting through the tags works only while the text tags are consecutive from kNameTag to
    // kDepositTitleTag.
    for (int tag = InfoPlane::kNameTag; tag <= InfoPlane::kDepositTitleTag; ++tag)
        EXPECT_EQ(plane->text(tag), "") << tag;
    CGameApp::purgeVqGameWinApp();
}

TEST_F(VariantWidgets, PopupBackgroundScaleTable) {
    // The scale is (length + 6) / 23 but at least 1: length 0 gives 6 / 23, raised to 1, and
    // length 40 gives 46 / 23 = 2.
    EXPECT_FLOAT_EQ(InfoPlane::backgroundScaleFor(0), 1.0f);
    EXPECT_FLOAT_EQ(InfoPlane::backgroundScaleFor(17), 1.0f);  // exactly 23 / 23
    EXPECT_FLOAT_EQ(InfoPlane::backgroundScaleFor(18), 24.0f / 23.0f);
    EXPECT_FLOAT_EQ(InfoPlane::backgroundScaleFor(40), 2.0f);
}

// --- operation item

TEST_F(VariantWidgets, OperateItemFillsItsTilesByKind) {
    // The kind decides how many tiles the item has. For the kinds with shown set to false, the
    // tiles are still created in the show area, but this test expects nothing of their id or
    // position.
    struct Case {
        int kind, count;
        bool shown;
    };
    const Case cases[] = {{1, 3, true}, {2, 4, true}, {3, 3, false}, {0, 2, false}};
    for (const Case& c : cases) {
        CGameOperateItem* item =
            CGameOperateItem::createOperateMenuItem(c.kind, nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(item, nullptr);
        stage_->addChild(item);
        EXPECT_EQ(item->getCardCount(), c.count);
        EXPECT_EQ(item->getCard(0), nullptr);  // made by the first fill
        item->setItemData(40);
        EXPECT_EQ(item->getFirstId(), 40);
        // With one argument the second id stays -1, which stands for "no second tile".
        EXPECT_EQ(item->getSecondId(), -1);
        EXPECT_TRUE(shows(item->getNormalImage(), "game_dance1_up.png"));
        for (int i = 0; i < c.count; ++i) {
            CGameCard* card = item->getCard(i);
            ASSERT_NE(card, nullptr) << c.kind << " " << i;
            EXPECT_EQ(card->m_nArea, CMJCard::kAreaShow);
            if (!c.shown) continue;
            EXPECT_EQ(card->m_nMJID, 40);
            // Tiles stand side by side from 85 on: with a width of 30 they are at 85, 115 and 145.
            EXPECT_FLOAT_EQ(card->getPositionX(), i * card->getContentSize().width + 85);
            EXPECT_FLOAT_EQ(card->getPositionY(), item->getContentSize().height / 2);
        }
        item->removeFromParent();
    }
}

TEST_F(VariantWidgets, OperateItemTwoTileFill) {
    CGameOperateItem* item =
        CGameOperateItem::createOperateMenuItem(4, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    stage_->addChild(item);
    // A second id of -1 selects the one-tile art. The second tile is created all the same but
    // hidden, so getCard(1) can be used here.
    item->setItemData(10, -1);
    EXPECT_TRUE(shows(item->getNormalImage(), "game_dance1_up.png"));
    EXPECT_TRUE(shows(item->getSelectedImage(), "game_dance1_sel.png"));
    EXPECT_EQ(item->getCard(0)->m_nMJID, 10);
    EXPECT_FALSE(item->getCard(1)->isVisible());
    // A real second id switches the art to the two-tile frame and shows the tile that was hidden,
    // so the same item can go from one form to the other.
    item->setItemData(10, 47);
    EXPECT_TRUE(shows(item->getNormalImage(), "game_dance2_up.png"));
    EXPECT_TRUE(item->getCard(1)->isVisible());
    EXPECT_EQ(item->getCard(1)->m_nMJID, 47);
    EXPECT_FLOAT_EQ(item->getCard(1)->getPositionX(), item->getCard(1)->getContentSize().width + 85);
    // A fill after the first keeps the same tiles.
    CGameCard* first = item->getCard(0);
    item->setItemData(11);
    EXPECT_EQ(item->getCard(0), first);
}

// --- wind and rain

class WindRain : public VariantWidgets {
protected:
    void SetUp() override {
        VariantWidgets::SetUp();
        layer = CMyWindRain::create();
        ASSERT_NE(layer, nullptr);
        stage_->addChild(layer);
    }
    // What shows for seat i: "+n", "-n" or "".
    std::string shown(int i) {
        // A visible win number is reported first, then a lose number. If neither shows but a sign
        // does, the result is "sign only", so an empty string means that nothing at all is visible
        // for the seat.
        if (layer->winNum(i)->isVisible())
            return "+" + digits(layer->winNum(i)) + sign(layer->plusSign(i), "+");
        if (layer->loseNum(i)->isVisible())
            return "-" + digits(layer->loseNum(i)) + sign(layer->minusSign(i), "-");
        return layer->plusSign(i)->isVisible() || layer->minusSign(i)->isVisible() ? "sign only" : "";
    }
    static std::string digits(NumberLabel* l) {
        return std::string(l->getDigits().begin(), l->getDigits().end());
    }
    // Adds a note only when the sign is hidden. A number without its sign then reads "+3 (no
    // sign)" and fails the comparison with "+3".
    static std::string sign(engine::Sprite* s, const char*) { return s->isVisible() ? "" : " (no sign)"; }
    CMyWindRain* layer = nullptr;
};

TEST_F(WindRain, APaymentShowsEachSeatsSignedAmountAndNothingForZero) {
    EXPECT_FALSE(layer->isVisible());
    // The first argument is the seat that gets the cloud, the second the weather; then come the
    // amounts for seats 0 to 3.
    layer->ShowGangPoint(3, CMyWindRain::kWind, -1, -1, -1, 3);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->cloud()->isVisible());
    EXPECT_EQ(layer->cloud()->getPosition(), layer->GetRectWindAndRain(3, CMyWindRain::kWind));
    EXPECT_EQ(shown(0), "-1");
    EXPECT_EQ(shown(1), "-1");
    EXPECT_EQ(shown(2), "-1");
    EXPECT_EQ(shown(3), "+3");
    // The sign stands left of the seat's point: 15 for seats 0 and 1, 30 for 2 and 3.
    EXPECT_EQ(layer->minusSign(1)->getPosition(), layer->GetRectWindAndRain(1, 0) - Point(15, 0));
    EXPECT_EQ(layer->plusSign(3)->getPosition(), layer->GetRectWindAndRain(3, 0) - Point(30, 0));

    // Follows the first payment with no time in between. Seats 0 and 2 showed -1 until now, so
    // their empty result proves that old numbers are cleared and not only overwritten.
    layer->ShowGangPoint(1, CMyWindRain::kRain, 0, 6, 0, -6);
    EXPECT_EQ(shown(0), "");
    EXPECT_EQ(shown(1), "+6");
    EXPECT_EQ(shown(2), "");
    EXPECT_EQ(shown(3), "-6");
    EXPECT_EQ(layer->cloud()->getPosition(), layer->GetRectWindAndRain(1, CMyWindRain::kRain));
}

TEST_F(WindRain, TheNumbersDriftRightAndTheDisplayIsGoneTwoSecondsLater) {
    layer->ShowGangPoint(0, CMyWindRain::kRain, 2, -2, 0, 0);
    // Has to be read before the clock moves, as the drift begins with the first step.
    const Point start = layer->winNum(0)->getPosition();
    step(1.0f);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_NEAR(layer->winNum(0)->getPositionX() - start.x, 15.0f, 0.5f);
    // Two half steps bring the clock to exactly 2.0 seconds, the moment by which everything must
    // be hidden.
    step(0.5f);
    step(0.5f);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(shown(0), "");
    EXPECT_EQ(shown(1), "");
}

TEST_F(WindRain, ASecondPaymentWithinTwoSecondsGetsItsOwnTwoSeconds) {
    layer->ShowGangPoint(0, CMyWindRain::kWind, 3, -1, -1, -1);
    step(1.5f);
    // Starts at 1.5 s, so it has to last until 3.5 s. The checks fall at 2.1 s, when the first
    // payment's hiding would be due, and at 3.6 s. A hide still pending from the first payment
    // must not take the second one away.
    layer->ShowGangPoint(2, CMyWindRain::kWind, -2, 0, 2, 0);
    step(0.6f);  // the first payment's two seconds are over
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(shown(2), "+2");
    step(1.5f);
    EXPECT_FALSE(layer->isVisible());
}

TEST_F(WindRain, SeatAnchorsOnTheVisibleScreen) {
    engine::Director* d = engine::Director::getInstance();
    // Anchors are measured from the visible origin, not from zero, so they stay in view where the
    // visible area does not begin at the corner of the design area.
    const Point o = d->getVisibleOrigin();
    const engine::Size v = d->getVisibleSize();
    EXPECT_EQ(layer->GetRectWindAndRain(0, 0), Point(o.x + 130, o.y + 350));
    EXPECT_EQ(layer->GetRectWindAndRain(0, 1), Point(o.x + 160, o.y + 350));
    EXPECT_FLOAT_EQ(layer->GetRectWindAndRain(3, 0).y, o.y + 196);
    EXPECT_LT(layer->GetRectWindAndRain(2, 1).x, o.x + v.width - 160);
    // A seat above 3 or a weather above 1 gives a plain zero point, without the visible origin
    // added.
    EXPECT_EQ(layer->GetRectWindAndRain(4, 0), Point(0, 0));
    EXPECT_EQ(layer->GetRectWindAndRain(1, 2), Point(0, 0));
}

// --- time plane

class LowPowerRecorder : public PlaneDelegate, public LowPowerListener {
public:
    void planeDidTouched(int tag) override { touched.push_back(tag); }
    void LowPower() override { ++lowPower; }
    std::vector<int> touched;
    // Never reset within a test, so the expected values are running totals.
    int lowPower = 0;
};

class TimePlane : public VariantWidgets {
protected:
    void SetUp() override {
        VariantWidgets::SetUp();
        // The level is static and outlives a plane, so a value left by an earlier test could show
        // up in this one.
        CGameTimeInfoPlane::setLastKnownLevel(100);
        plane = CGameTimeInfoPlane::create(nullptr);
        ASSERT_NE(plane, nullptr);
        // The recorder is handed over only here, yet low-power calls are counted as well, so the
        // plane must reach LowPower through its delegate.
        plane->setDelegate(&recorder);
        plane->setTag(57);
        stage_->addChild(plane);
        step(0);
    }
    std::string percent() { return plane->percentLabel()->getString(); }
    CGameTimeInfoPlane* plane = nullptr;
    LowPowerRecorder recorder;
};

TEST_F(TimePlane, WithoutTheJavaSideItShowsTheTimeAndAFullBattery) {
    EXPECT_EQ(percent(), "100%");
    // Five characters with a colon at index 2: two digits, the colon, two digits. The time itself
    // is not compared, as it depends on the clock.
    EXPECT_EQ(plane->timeLabel()->getString().size(), 5u);
    EXPECT_EQ(plane->timeLabel()->getString()[2], ':');
    EXPECT_FALSE(plane->wifiIcon()->isVisible());
    EXPECT_FALSE(plane->chargingMark()->isVisible());
    EXPECT_EQ(recorder.lowPower, 0);
}

TEST_F(TimePlane, BatteryLevelsOnASteppedClock) {
    struct Case {
        int level, status;
        const char* text;
        bool charging;
        int lowPower;
    };
    // In order: the low-power switch comes once per discharge; charging re-arms it.
    const Case cases[] = {{45, 3, "45%", false, 0}, {10, 3, "10%", false, 0}, {9, 3, "9%", false, 1},
                          {5, 3, "5%", false, 1},   {3, 3, "3%", false, 1},   {40, 2, "40%", true, 1},
                          {9, 3, "9%", false, 2},   {8, 4, "8%", false, 2}};
    // The same plane runs through all cases. Level 10 does not report low power but 9 does,
    // raising the count to 1; 5 and 3 add nothing. Charging at 40 arms it again, so the next 9
    // makes 2, and 8 with status 4 leaves it there.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.status));
        plane->updateBatteryLevel(c.level, c.status);
        step(0.05f);
        // This works because each case's text differs from the one before; two equal levels in a
        // row would fail here.
        EXPECT_NE(percent(), c.text) << "shown before its 0.1 s";
        // Brings the time since the update to 0.11 s, just past the delay of 0.1 s.
        step(0.06f);
        EXPECT_EQ(percent(), c.text);
        EXPECT_EQ(plane->chargingMark()->isVisible(), c.charging);
        EXPECT_EQ(recorder.lowPower, c.lowPower);
        // Updating a plane directly leaves the static level at the 100 set in SetUp.
        EXPECT_EQ(CGameTimeInfoPlane::lastKnownLevel(), 100);
    }
    // Charging above 100 shows nothing new.
    plane->updateBatteryLevel(120, 2);
    // Twice the usual delay, so the unchanged 8% means that the value was dropped and is not
    // merely late.
    step(0.2f);
    EXPECT_EQ(percent(), "8%");
}

TEST_F(TimePlane, WifiIconFollowsLevelAndHidesUnlessWifiIsOn) {
    struct Case {
        int level, state;
        const char* frame;  // null: hidden
    };
    const Case cases[] = {{-1, 3, "wifi_1.png"}, {0, 3, "wifi_1.png"}, {1, 3, "wifi_2.png"},
                          {2, 3, "wifi_3.png"},  {3, 3, "wifi_4.png"}, {7, 3, "wifi_4.png"},
                          {3, 1, nullptr},       {2, 2, nullptr}};
    // The frame number is the level held between 0 and 3, plus one: -1 gives wifi_1 and 7 gives
    // wifi_4. Only state 3 shows the icon. The two hidden cases come last, when it is visible, so
    // the plane has to hide it actively.
    for (const Case& c : cases) {
        plane->updateSignalLevel(c.level, c.state);
        EXPECT_EQ(plane->wifiIcon()->isVisible(), c.frame != nullptr) << c.level << "/" << c.state;
        if (c.frame) {
            EXPECT_TRUE(shows(plane->wifiIcon(), c.frame)) << c.frame;
        }
    }
}

TEST_F(TimePlane, JavaEntryPointsFromAnotherThreadReachThePlaneOnTheMainThread) {
    std::thread java([] {
        Java_com_wp364_mobile_lqdz_MainActivity_batteryChangeNotify(nullptr, nullptr, 7, 3);
        Java_com_wp364_mobile_lqdz_MainActivity_wifiChangeNotify(nullptr, nullptr, 2, 3);
    });
    // After the join both calls have finished, so the checks below cannot race with them, and
    // whatever has not arrived yet is waiting for the main thread.
    java.join();
    // Nothing has reached the plane before the main thread's next frame.
    EXPECT_EQ(recorder.lowPower, 0);
    EXPECT_FALSE(plane->wifiIcon()->isVisible());
    // A frame without elapsed time is enough for delivery. Low power and the Wi-Fi icon react at
    // once, while the percentage still needs its 0.1 s, hence the later step before it is checked.
    step(0);
    EXPECT_EQ(recorder.lowPower, 1);
    EXPECT_TRUE(plane->wifiIcon()->isVisible());
    EXPECT_TRUE(shows(plane->wifiIcon(), "wifi_3.png"));
    step(0.11f);
    EXPECT_EQ(percent(), "7%");
    // Off the stage the plane hears nothing more.
    plane->retain();
    plane->removeFromParent();
    // State 1 would hide the icon if the plane still listened, so the icon staying visible shows
    // that the message did not reach it.
    Java_com_wp364_mobile_lqdz_MainActivity_wifiChangeNotify(nullptr, nullptr, 0, 1);
    step(0);
    EXPECT_TRUE(plane->wifiIcon()->isVisible());
    plane->release();
}

TEST_F(TimePlane, ATouchOnThePlaneIsToldToTheDelegate) {
    // The tap is given in world coordinates, so the point inside the plane has to be converted
    // first.
    const Point inside = plane->convertToWorldSpace(Point(plane->getContentSize().width / 2, 20));
    testing_support::TouchDriver::tap(inside);
    step(0);
    EXPECT_EQ(recorder.touched, std::vector<int>{57});
    // This point lies outside the plane, so the list must still hold only the first touch.
    testing_support::TouchDriver::tap(plane->convertToWorldSpace(Point(400, 300)));
    step(0);
    EXPECT_EQ(recorder.touched.size(), 1u);
}

}  // namespace
