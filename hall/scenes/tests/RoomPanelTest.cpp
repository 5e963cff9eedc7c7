/*
 * Checks room tiles, the scrollable button and the room scroll view without a lobby around them.
 * The tile tests build rooms from short specs, hand them over with setRoom or setArea and read the
 * labels back. The press and scroll tests put a control on the fixture's stage, feed it synthetic
 * touches and advance time by hand with step, so glides and animations can be measured frame by
 * frame. The last test joins the two halves: a press on a tile inside the list turns into a
 * scroll. Sprite sheets are loaded before a tile or button asks for a frame.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "hall/core/HallRecords.h"
#include "hall/core/IArea.h"
#include "hall/core/IRoom.h"
#include "hall/scenes/CCRoomScrollView.h"
#include "hall/scenes/RoomPanel.h"
#include "hall/scenes/ScrollableButton.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/render/ScissorClip.h"
#include "testing/TouchDriver.h"
#include "testing/hall/IconvOracle.h"
#include "testing/lobby/LobbyPackage.h"

namespace {

using engine::Point;
using engine::Size;
using testing_support::TouchDriver;

// A failed conversion marks the test as failed but does not stop it; the caller then goes on with
// whatever was written to gb.
std::string gbkOf(const std::string& utf8) {
    testing_support::IconvOracle toGbk("CP936", "UTF-8");
    std::string gb;
    EXPECT_TRUE(toGbk.ok() && toGbk.convert(utf8, gb)) << utf8;
    return gb;
}

// The tables fill this struct by position, so the order of the fields matters: {5, "下限", 0, 1000,
// all, 0, 0, 0} means id 5, no options, minScore 1000 and no upper limit. A field inserted in the
// middle would silently shift the numbers of the existing rows.
struct RoomSpec {
    int id = 1;
    std::string name = "Room";
    int options = 0;
    int minScore = 0;
    int maxScore = 0;
    int minDeposit = 0;
    int online = 0;
    int gif = 0;
};

// The record is zeroed first, so fields the spec lacks stay 0. The name is set separately because
// the room takes it in GBK with a length in bytes: "新手场" is passed with length 6, not 3 characters
// and not its 9 UTF-8 bytes.
IRoom* makeRoom(const RoomSpec& spec) {
    _tagROOM record{};
    record.roomId = spec.id;
    record.options = spec.options;
    record.minScore = spec.minScore;
    record.maxScore = spec.maxScore;
    record.minDeposit = spec.minDeposit;
    record.usersOnline = spec.online;
    record.gifID = spec.gif;
    IRoom* room = IRoom::createWithRecord(record);
    const std::string gb = gbkOf(spec.name);
    room->setRoomName(gb.c_str(), static_cast<int>(gb.size()));
    return room;
}

// Tiles on the package's art, strings and configuration.
class RoomTiles : public testing_support::LobbyPackageTest {
protected:
    // The base SetUp runs first, then the sheets are added, so that tiles created in the test body
    // find their frames by name.
    void SetUp() override {
        LobbyPackageTest::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("room_new.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("room_panels.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    }

    NewRoomPanel* roomTile() {
        return NewRoomPanel::create("room_rankbg_default.png", "room_rankbg_default.png", &tapTarget,
                                    control_selector(TapTarget::onTap), engine::kControlEventTouchUpInside);
    }
    NewRoomPanel_Simple* compactTile() {
        return NewRoomPanel_Simple::create("room_bk_simple.png", "room_bk_simple.png", &tapTarget,
                                           control_selector(TapTarget::onTap),
                                           engine::kControlEventTouchUpInside);
    }

    // Derives from Ref because the control's target and selector work on Ref receivers. The tile
    // factories below register the fixture's single instance.
    struct TapTarget : engine::Ref {
        std::vector<engine::Ref*> taps;
        void onTap(engine::Ref* sender, unsigned int) { taps.push_back(sender); }
    };
    TapTarget tapTarget;
};

}  // namespace

TEST_F(RoomTiles, FormattersUseThePackagesUnitsAndKeepNegativeDepositsPlain) {
    // An amount is shortened when it is an exact multiple of a unit, the larger unit first:
    // 100000000 gives 1亿, while 200010000 is no multiple of it but is 20001 times 10000, so
    // 20001万. 12345 and INT_MIN divide by neither and stay plain digits. The two formatters differ
    // in one row: -20000 is -2万 as a point value and -20000 as a deposit, although -100000000 is
    // shortened by both.
    const struct {
        int value;
        const char* point;
        const char* deposit;
    } cases[] = {
        {0, "0", "0"},
        {123, "123", "123"},
        {20000, "2万", "2万"},
        {150000, "15万", "15万"},
        {-20000, "-2万", "-20000"},
        {12345, "12345", "12345"},
        {100000000, "1亿", "1亿"},
        {-100000000, "-1亿", "-1亿"},
        {2000000000, "20亿", "20亿"},
        {-2000000000, "-20亿", "-20亿"},
        {INT_MIN, "-2147483648", "-2147483648"},
        {INT_MAX, "2147483647", "2147483647"},
        {200010000, "20001万", "20001万"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatPoint(c.value), c.point) << c.value;
        EXPECT_EQ(FormatDeposit(c.value), c.deposit) << c.value;
    }
}

TEST_F(RoomTiles, LimitOnlineAndMarkTextsOfBothRoomTiles) {
    // These two constants stand for an open end of the score range. With both set the limit reads
    // 不限积分, with one set the text names the other bound, and with neither it is min-max.
    const int none = RoomPanel::kNoMinScore;
    const int all = RoomPanel::kNoMaxScore;
    // With the deposit option the full tile shows the fixed word 银子场 and the compact tile shows
    // the minimum deposit. The compact name ends before the first '&', so "上限&&x" becomes "上限" and
    // "&开头" becomes empty, while the full tile keeps the whole name. Bounds are formatted before
    // they are joined: 1000 and 100000000 give 1000-1亿, and -5 and 5 give -5-5. Of the gif values
    // used here, 3 shows the mark while 0 and 2 do not.
    const struct {
        RoomSpec room;
        const char* limit;
        const char* compactLimit;
        const char* compactName;
        bool mark;
    } cases[] = {
        {{1, "新手场", RoomPanel::kDepositRoomOption, 0, 0, 30000, 12, 3},
         "银子场",
         "3万银子以上",
         "新手场",
         true},
        {{2, "负数&A", RoomPanel::kDepositRoomOption, 0, 0, -20000, 0, 0},
         "银子场",
         "-20000银子以上",
         "负数",
         false},
        {{3, "不限", 0, none, all, 0, 7, 2}, "不限积分", "不限积分", "不限", false},
        {{4, "上限&&x", 0, none, 50000, 0, 0, 0}, "积分5万以下", "5万以下", "上限", false},
        {{5, "下限", 0, 1000, all, 0, 0, 0}, "积分1000以上", "1000以上", "下限", false},
        {{6, "范围", 0, 1000, 100000000, 0, 0, 0}, "积分1000-1亿", "1000-1亿", "范围", false},
        {{7, "&开头", 0, -5, 5, 0, 0, 0}, "积分-5-5", "-5-5", "", false},
        // The offline room has no score limit whatever its record says.
        {{RoomPanel::kOfflineRoomId, "单机", 0, 100, 200, 0, 0, 0}, "不限积分", "不限积分", "单机", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room.name);
        IRoom* room = makeRoom(c.room);
        NewRoomPanel* tile = roomTile();
        NewRoomPanel_Simple* compact = compactTile();
        ASSERT_TRUE(tile && compact);
        // A tile without a room reports id -1, so the ids read after setRoom cannot be left over
        // from construction.
        EXPECT_EQ(tile->getRoomId(), -1);
        tile->setRoom(room);
        compact->setRoom(room);
        EXPECT_EQ(tile->getRoomId(), c.room.id);
        EXPECT_EQ(compact->getRoomId(), c.room.id);
        EXPECT_EQ(tile->getNameLabel()->getString(), c.room.name);
        EXPECT_EQ(tile->getLimitLabel()->getString(), c.limit);
        EXPECT_EQ(tile->getOnlineLabel()->getString(), "在线：" + std::to_string(c.room.online) + "人");
        EXPECT_EQ(compact->getNameLabel()->getString(), c.compactName);
        EXPECT_EQ(compact->getLimitLabel()->getString(), c.compactLimit);
        EXPECT_EQ(compact->getOnlineCountLabel()->getString(), std::to_string(c.room.online));
        // The mark node exists even when it is hidden. These checks stop the test before the
        // visibility lines dereference a null pointer.
        ASSERT_NE(tile->getActivityFlag(), nullptr);
        ASSERT_NE(compact->getActivityFlag(), nullptr);
        EXPECT_EQ(tile->getActivityFlag()->isVisible(), c.mark);
        EXPECT_EQ(compact->getActivityFlag()->isVisible(), c.mark);
        // The button carries its tile.
        EXPECT_EQ(tile->getButton()->getUserData(), tile);
        EXPECT_EQ(compact->getButton()->getUserData(), compact);
    }
}

TEST_F(RoomTiles, TheRoomTileHasTheFramesSizeAndTheRankPictureOfItsName) {
    NewRoomPanel* tile = roomTile();
    ASSERT_NE(tile, nullptr);
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName("room_frame.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(tile->getContentSize().width, frame->getOriginalSize().width);
    EXPECT_EQ(tile->getContentSize().height, frame->getOriginalSize().height);
    // Anchored at its bottom centre on the tile's bottom centre.
    EXPECT_EQ(tile->getButton()->getPosition().x, frame->getOriginalSize().width / 2);
    EXPECT_EQ(tile->getButton()->getPosition().y, 0);
    // A lower priority value receives touches earlier, so the full tile's button at -129 comes
    // before the compact tile's at -127.
    EXPECT_EQ(tile->getButton()->getTouchPriority(), -129);
    EXPECT_EQ(compactTile()->getButton()->getTouchPriority(), -127);
}

TEST_F(RoomTiles, TheAreaTileSumsItsRoomsAndShowsTheStateOfTheTotal) {
    // The two rooms hold 60 and 50 players, so the label must read 110, which lies in the band
    // from 100 to 499.
    IArea* area = IArea::create(9);
    area->addRoom(makeRoom({1, "a", 0, 0, 0, 0, 60, 0}));
    area->addRoom(makeRoom({2, "b", 0, 0, 0, 0, 50, 0}));
    RoomAreaPanel* tile = RoomAreaPanel::create(
        "area_bk_default.png", "area_bk_default.png", "room_frame.png", "Area", &tapTarget,
        control_selector(TapTarget::onTap), engine::kControlEventTouchUpInside);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getContentSize().width, RoomAreaPanel::kWidth);
    EXPECT_EQ(tile->getContentSize().height, RoomAreaPanel::kHeight);
    // Before an area is set the state label already holds a text, and the title comes from create,
    // not from the area.
    EXPECT_EQ(tile->getStateLabel()->getString(), "000");
    EXPECT_EQ(tile->getTitleLabel()->getString(), "Area");
    tile->setArea(area);
    EXPECT_EQ(tile->getAreaId(), 9);
    EXPECT_EQ(tile->getOnlineLabel()->getString(), "110人在线");
    EXPECT_EQ(tile->getStateLabel()->getString(), "热闹");  // the package's state for 100 to 499
    // Online counts from the server cannot overflow the total.
    IArea* huge = IArea::create(10);
    // Two rooms of INT_MAX players would overflow a plain int sum; the label must stop at INT_MAX.
    // The same tile is reused, so this also shows that setArea replaces the earlier total of 110.
    huge->addRoom(makeRoom({1, "a", 0, 0, 0, 0, INT_MAX, 0}));
    huge->addRoom(makeRoom({2, "b", 0, 0, 0, 0, INT_MAX, 0}));
    tile->setArea(huge);
    EXPECT_EQ(tile->getOnlineLabel()->getString(), std::to_string(INT_MAX) + "人在线");
}

// ---- the press that moved away

namespace {

// Tests how far a finger may stray from where it went down before the press stops counting as a
// tap, even if it returns.
class PressDrop : public testing_support::LobbyPackageTest {
protected:
    struct Counter : engine::Ref {
        int taps = 0;
        void onTap(engine::Ref*, unsigned int) { ++taps; }
    };

    // The button is 300 points square around (640, 360), so its edges are 150 points from the
    // centre. The longest move in the test is under 58 points, so the finger stays inside and a
    // lost tap can come from the distance rule alone. The step(0) at the end runs one frame with
    // no time passing, before touches are sent.
    ScrollableButton* button(Counter& counter) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
        ScrollableButton* b = ScrollableButton::create();
        engine::Scale9Sprite* bg = engine::Scale9Sprite::createWithSpriteFrameName("all_button_normal.png");
        EXPECT_NE(bg, nullptr);
        b->setBackgroundSpriteForState(bg, engine::kControlStateNormal);
        b->setAdjustBackgroundImage(false);
        b->setPreferredSize(Size(300, 300));
        b->addTargetWithActionForControlEvents(&counter, control_selector(Counter::onTap),
                                               engine::kControlEventTouchUpInside);
        b->setPosition(Point(640, 360));
        stage_->addChild(b);
        step(0);
        return b;
    }
};

}  // namespace

// The distance is measured in a straight line and 55 itself still counts as a tap: (33, 44) is
// exactly 55 and taps, while (36, 45) is about 57.6 and does not, although neither coordinate
// reaches 55.
TEST_F(PressDrop, AFingerThatMovedMoreThan55PointsAndCameBackDoesNotTap) {
    const struct {
        float dx, dy;
        bool taps;
    } cases[] = {
        {55, 0, true}, {56, 0, false}, {0, -55, true}, {0, -56, false}, {33, 44, true}, {36, 45, false},
    };
    for (const auto& c : cases) {
        Counter counter;
        ScrollableButton* b = button(counter);
        const Point centre(640, 360);
        TouchDriver::down(1, centre);
        EXPECT_TRUE(b->isHighlighted());
        TouchDriver::move(1, centre + Point(c.dx, c.dy));
        EXPECT_EQ(b->isHighlighted(), c.taps) << c.dx << "," << c.dy;
        // Coming back to the centre must not revive a dropped press, so the highlight is expected
        // to be the same as after the first move.
        TouchDriver::move(1, centre);
        EXPECT_EQ(b->isHighlighted(), c.taps) << c.dx << "," << c.dy;
        TouchDriver::up(1, centre);
        EXPECT_EQ(counter.taps, c.taps ? 1 : 0) << c.dx << "," << c.dy;
        // Lifting the finger clears the moved-away state. Without that the tap below would be
        // swallowed too, and the count would stay at 1 or 0 instead of reaching 2 or 1.
        EXPECT_FALSE(b->isMovedAway());
        // The next press starts afresh.
        TouchDriver::tap(centre, 2);
        EXPECT_EQ(counter.taps, c.taps ? 2 : 1) << c.dx << "," << c.dy;
        // The button must leave the stage before the loop body ends, because its target is the
        // local counter, which is destroyed there.
        b->removeFromParent();
    }
}

// ---- the room scroll view

namespace {

class RoomScroll : public testing_support::LobbyPackageTest {
protected:
    // A vertical view of 400 x 300 at (100, 100) on the stage.
    CCRoomScrollView* view(const Size& content) {
        // With the view at (100, 100) its window covers x from 100 to 500 and y from 100 to 400 in
        // the world; the touch points in the tests below are chosen against these numbers.
        CCRoomScrollView* v = CCRoomScrollView::create(Size(400, 300), nullptr);
        EXPECT_NE(v, nullptr);
        v->setDirection(engine::ScrollViewDirection::Vertical);
        v->setContentSize(content);
        v->setPosition(Point(100, 100));
        stage_->addChild(v);
        step(0);
        return v;
    }
    // Frames of 1/60 s until the view neither glides nor animates; their number.
    int settle(CCRoomScrollView* v) {
        // The limit of 600 frames, ten seconds of stage time, keeps a view that never comes to
        // rest from hanging the test. A view already at rest gives 0.
        int frames = 0;
        while ((v->isDecelerating() || v->isAnimating()) && frames < 600) {
            step(1.0f / 60);
            ++frames;
        }
        return frames;
    }
};

// Records the scissor clip in force when it is drawn.
class ClipProbe : public engine::Node {
public:
    static ClipProbe* create() {
        // The probe is autoreleased, so a caller adds it to a parent to keep it alive.
        ClipProbe* p = new ClipProbe();
        p->init();
        p->autorelease();
        return p;
    }
    // Replaces the normal visit completely: nothing is drawn, and the clip is read at the very
    // moment the parent reaches this child. The parent restores the clip afterwards, so reading it
    // after the visit would be too late.
    void visit() override {
        drawn = true;
        enabled = engine::ScissorClip::isEnabled();
        rect = engine::ScissorClip::getRect();
    }
    // Stays false if the parent skips the probe, which lets the test tell "not visited" from
    // "visited without a clip".
    bool drawn = false;
    bool enabled = false;
    engine::Rect rect;
};

}  // namespace

TEST_F(RoomScroll, AShortListCanBeDraggedAndSpringsBackToTheMinimumOffset) {
    CCRoomScrollView* v = view(Size(400, 200));
    EXPECT_TRUE(v->isBounceable());
    // The minimum offset is the view height minus the content height, here 300 - 200 = 100. For
    // content taller than the view it is negative.
    const Point min = v->minContainerOffset();
    EXPECT_EQ(min.y, 100);  // positive: the content's top at the view's top
    v->setContentOffset(min);
    // Drag up by 60 points past the threshold: the content follows the finger out of its range.
    TouchDriver::down(1, Point(300, 200));
    for (int i = 1; i <= 6; ++i) {
        TouchDriver::move(1, Point(300, 200 + 10.0f * static_cast<float>(i)));
        step(1.0f / 60);
    }
    // The finger moved 60 points in all; the test asks for more than 20 of them, leaving room for
    // the part of the drag that does not reach the content.
    EXPECT_GT(v->getContentOffset().y, min.y + 20);
    TouchDriver::up(1, Point(300, 260));
    const int frames = settle(v);
    // At least one frame must pass, which shows that the list travels back instead of jumping.
    EXPECT_GT(frames, 0);
    EXPECT_NEAR(v->getContentOffset().y, min.y, 1e-3);
    EXPECT_FALSE(v->isDragging());
}

TEST_F(RoomScroll, AFlickGlidesSlowerEachFrameAndSettlesInRange) {
    CCRoomScrollView* v = view(Size(400, 3000));
    // The content is 3000 high in a view of 300, so offsets run from -2700 to 0. Starting at -1500
    // leaves the glide far from both ends, and no bounce disturbs the measured frames.
    v->setContentOffset(Point(0, -1500));
    TouchDriver::down(1, Point(300, 150));
    for (int i = 1; i <= 5; ++i) TouchDriver::move(1, Point(300, 150 + 20.0f * static_cast<float>(i)));
    const float released = v->getContentOffset().y;
    // The finger lifts exactly where the last move left it, so the last step stays 20 points and
    // becomes the speed of the glide.
    TouchDriver::up(1, Point(300, 250));
    ASSERT_TRUE(v->isDecelerating());
    step(1.0f / 60);
    const float first = v->getContentOffset().y - released;
    step(1.0f / 60);
    // Each frame's own distance is needed, so the first one is subtracted too. The second frame
    // should cover 20 * 0.95 = 19 points.
    const float second = v->getContentOffset().y - released - first;
    EXPECT_NEAR(first, 20.0f, 1e-3);  // the last drag step continues
    EXPECT_NEAR(second, 20.0f * 0.95f, 1e-3);
    settle(v);
    const float y = v->getContentOffset().y;
    EXPECT_LE(y, v->maxContainerOffset().y);
    EXPECT_GE(y, v->minContainerOffset().y);
}

TEST_F(RoomScroll, AnAnimatedOffsetMovesLinearlyAndATapDoesNothing) {
    CCRoomScrollView* v = view(Size(400, 3000));
    v->setContentOffset(Point(0, -2700));
    // The way is 1000 points in one second, so after 0.25 s the offset is -2700 + 250 = -2450 and
    // after 0.5 s it is -2200. An eased movement would miss these points.
    v->setContentOffsetInDuration(Point(0, -1700), 1.0f);
    step(0.25f);
    EXPECT_NEAR(v->getContentOffset().y, -2450, 1e-2);
    step(0.25f);
    EXPECT_NEAR(v->getContentOffset().y, -2200, 1e-2);
    step(0.5f);
    EXPECT_NEAR(v->getContentOffset().y, -1700, 1e-2);
    // One more frame without time passing lets the finished animation be cleared away before the
    // flag is read.
    step(0);
    EXPECT_FALSE(v->isAnimating());
    // The default animated offset takes 0.15 s.
    v->setContentOffset(Point(0, -1500), true);
    // Half of the 0.15 s covers half of the way from -1700 to -1500, hence -1600.
    step(0.075f);
    EXPECT_NEAR(v->getContentOffset().y, -1600, 1e-2);
    step(0.075f);
    EXPECT_NEAR(v->getContentOffset().y, -1500, 1e-2);
    // A touch that ends without moving neither scrolls nor glides.
    TouchDriver::tap(Point(300, 200));
    EXPECT_FALSE(v->isDecelerating());
    EXPECT_NEAR(v->getContentOffset().y, -1500, 1e-2);
}

// Positions add up through the outer view: (200, 100) inside a view at (100, 100) lands at (300,
// 200) in the world, and the overlap with the outer window is 200 x 200. At (1000, 1000) the inner
// window starts at (1100, 1100) and shares nothing with the outer one.
TEST_F(RoomScroll, InsideAClippedParentTheListDrawsOnlyWhereBothClipsAllow) {
    const struct {
        Point inner;  // the inner view's position in the outer view's container
        bool meet;
    } cases[] = {{Point(200, 100), true}, {Point(1000, 1000), false}};
    for (const auto& c : cases) {
        CCRoomScrollView* outer = CCRoomScrollView::create(Size(400, 300), nullptr);
        outer->setContentSize(Size(2000, 2000));
        outer->setPosition(Point(100, 100));
        stage_->addChild(outer);
        CCRoomScrollView* inner = CCRoomScrollView::create(Size(400, 300), nullptr);
        inner->setContentSize(Size(400, 300));
        outer->addChild(inner);
        inner->setPosition(c.inner);
        ClipProbe* probe = ClipProbe::create();
        inner->addChild(probe);
        // Clipping is switched off first so that the rectangle the probe sees comes from these two
        // views. The direct visit then draws the subtree without running a frame.
        engine::ScissorClip::disable();
        outer->visit();
        ASSERT_TRUE(probe->drawn);
        EXPECT_TRUE(probe->enabled);
        if (c.meet) {
            // Outer (100,100)-(500,400), inner (300,200)-(700,500).
            EXPECT_EQ(probe->rect.origin.x, 300);
            EXPECT_EQ(probe->rect.origin.y, 200);
            EXPECT_EQ(probe->rect.size.width, 200);
            EXPECT_EQ(probe->rect.size.height, 200);
        } else {
            EXPECT_EQ(probe->rect.origin.x, 100);  // the outer clip stays in force
            EXPECT_EQ(probe->rect.size.width, 400);
        }
        EXPECT_FALSE(engine::ScissorClip::isEnabled());  // restored after drawing
        outer->removeFromParent();
    }
}

// A touch on a tile may become a tap or a drag. A plain tap comes first to prove that the tile
// reacts, so the unchanged count after the drag means something.
TEST_F(RoomScroll, ADragStartingOnACompactTileMovesTheListAndTheTileDoesNotFire) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    struct Counter : engine::Ref {
        int taps = 0;
        void onTap(engine::Ref*, unsigned int) { ++taps; }
    } counter;
    CCRoomScrollView* v = view(Size(400, 1200));
    v->setContentOffset(Point(0, -600));  // container y from -500 to 700 in the world
    NewRoomPanel_Simple* tile =
        NewRoomPanel_Simple::create("room_bk_simple.png", "room_bk_simple.png", &counter,
                                    control_selector(Counter::onTap), engine::kControlEventTouchUpInside);
    ASSERT_NE(tile, nullptr);
    v->getContainer()->addChild(tile);
    tile->setAnchorPoint(Point(0, 0));
    tile->setPosition(Point(0, 650));  // world y from 150 up: inside the window
    step(0);
    const Point onTile = tile->getButton()->convertToWorldSpace(Point(20, 20));
    ASSERT_TRUE(v->getViewRect().containsPoint(onTile));
    TouchDriver::tap(onTile);
    EXPECT_EQ(counter.taps, 1);

    TouchDriver::down(1, onTile);
    // Eight moves of 10 points carry the finger 80 points, beyond the 55 at which the button drops
    // its press.
    for (int i = 1; i <= 8; ++i) TouchDriver::move(1, onTile + Point(0, 10.0f * static_cast<float>(i)));
    TouchDriver::up(1, onTile + Point(0, 80));
    EXPECT_EQ(counter.taps, 1);
    EXPECT_GT(v->getContentOffset().y, -600 + 50);
    settle(v);

    // Scrolled so that the tile lies above the window: a touch where it is starts nothing.
    v->setContentOffset(Point(0, -200));
    const Point outside = tile->getButton()->convertToWorldSpace(Point(20, 20));
    ASSERT_FALSE(v->getViewRect().containsPoint(outside));
    TouchDriver::down(2, outside);
    EXPECT_FALSE(tile->getButton()->isHighlighted());
    TouchDriver::up(2, outside);
    EXPECT_EQ(counter.taps, 1);
}
