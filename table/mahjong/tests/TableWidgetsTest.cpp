// The table's small widgets on the package's art: the turn clock's count, callbacks, restarts and
// arrows; the bobbing claim arrow; the claim buttons' tiles; the time of day and its touches.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hall/ui/NumberLabel.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/mahjong/ArrowAnimation.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJClock.h"
#include "table/mahjong/CMJOperateItem.h"
#include "table/mahjong/CMJTimePlane.h"
#include "testing/StageTest.h"
#include "testing/TouchDriver.h"
#include "testing/tiles/TileTable.h"

namespace {

// Receives the clock's callbacks and writes down each call with the seconds then left.
class ClockTarget : public engine::Node {
public:
    // The sender of each callback must be the clock, because note() casts it to read the seconds
    // left.
    void a(engine::Ref* s) { note("A", s); }
    void b(engine::Ref* s) { note("B", s); }
    void zero(engine::Ref* s) {
        note("Z", s);
        if (restartWith > 0) {
            const int n = restartWith;
            // Cleared before the restart, so only one zero starts the clock again; the next zero
            // finds 0 and lets it stop. The new run is given callback A but no B.
            restartWith = 0;
            static_cast<CMJClock*>(s)->start(n, this, callfuncO_selector(ClockTarget::zero), nullptr,
                                             callfuncO_selector(ClockTarget::a));
        }
    }
    // Takes the clock off the table in the middle of its step.
    void drop(engine::Ref* s) {
        note("D", s);
        // Nothing may be read from the clock after this, as the parent's hold on it is gone; that
        // is why the note is made first.
        static_cast<engine::Node*>(s)->removeFromParent();
    }
    // Writes the callback's letter and the digit at that moment, so "A2" means A was called with
    // two seconds left.
    void note(const char* what, engine::Ref* s) {
        calls.push_back(std::string(what) + std::to_string(static_cast<CMJClock*>(s)->getDigit()));
    }
    std::vector<std::string> calls;
    // Seconds for one restart from the zero callback; 0 means no restart.
    int restartWith = 0;
};

// Every test has the stage, the widget and tile sheets, and one target that both receives the
// callbacks and is the parent of the clocks. The target lives on the stage, so it outlasts any
// clock that calls it.
class TableWidgets : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        art.reset(new testing_support::TileArt());
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("game_widgets.plist");
        frames->addSpriteFramesWithFile("game_card_all_new.plist", "game_card_all_new.pvr.ccz");
        // Comes after the tile sheet is in the cache, because frames looked up earlier would not
        // be found there.
        CMJCard::ReloadFrames();
        target = new ClockTarget();
        target->init();
        stage_->addChild(target);
        // The stage holds its own reference after addChild, so the one from new is given up here.
        // The pointer stays good for as long as the stage keeps the node.
        target->release();
    }
    void TearDown() override {
        art.reset();
        StageTest::TearDown();
    }
    // A failed creation is recorded but the null is still returned, so the tests assert on it
    // before going on.
    CMJClock* clock() {
        CMJClock* c =
            CMJClock::create(engine::SpriteFrameCache::getInstance()->spriteFrameByName("game_clock.png"),
                             "game_clock_digit.plist", "game_clock_digit.png", "game_clock_digit");
        EXPECT_NE(c, nullptr);
        if (c) target->addChild(c);
        return c;
    }
    // Reads what the label shows, where getDigit() gives the clock's own number.
    static std::string digits(CMJClock* c) {
        NumberLabel* n = c->getNumberLabel();
        return n ? std::string(n->getDigits().begin(), n->getDigits().end()) : "-";
    }
    std::unique_ptr<testing_support::TileArt> art;
    ClockTarget* target = nullptr;
};

TEST_F(TableWidgets, ClockCountsDownAndCallsAThenBThenZero) {
    CMJClock* c = clock();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->getNumberLabel(), nullptr);
    EXPECT_EQ(c->getNumberLabel()->getParent(), c);
    EXPECT_EQ(c->getNumberLabel()->getPosition().x, c->getContentSize().width * 0.5f);
    EXPECT_EQ(c->getNumberLabel()->getPosition().y, c->getContentSize().height * 0.5f);

    // Mind the order of the arguments: zero, B, A. It is the reverse of the order in which they
    // are called.
    c->start(3, target, callfuncO_selector(ClockTarget::zero), callfuncO_selector(ClockTarget::b),
             callfuncO_selector(ClockTarget::a));
    EXPECT_EQ(digits(c), "3");
    step(0.5f);
    EXPECT_TRUE(target->calls.empty());
    step(0.5f);
    // The count drops before the callbacks run, so the first second of three reports 2. A comes
    // before B.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"A2", "B2"}));
    EXPECT_EQ(digits(c), "2");
    step(1.0f);
    step(1.0f);
    // The last second still calls A and B with 0 left, and only then the zero callback: three
    // seconds give two calls each and one more at the end, seven in all.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"A2", "B2", "A1", "B1", "A0", "B0", "Z0"}));
    EXPECT_EQ(digits(c), "0");
    step(1.0f, 5);
    EXPECT_EQ(target->calls.size(), 7u) << "a stopped clock calls nothing";
}

TEST_F(TableWidgets, ClockStartedWithZeroOrLessNeverSteps) {
    for (int seconds : {0, -4}) {
        CMJClock* c = clock();
        ASSERT_NE(c, nullptr);
        target->calls.clear();
        // Starting at zero does not count as reaching zero, so even the zero callback stays
        // silent. The number is kept as given, -4 included.
        c->start(seconds, target, callfuncO_selector(ClockTarget::zero), callfuncO_selector(ClockTarget::b),
                 callfuncO_selector(ClockTarget::a));
        step(1.0f, 5);
        EXPECT_TRUE(target->calls.empty()) << seconds;
        EXPECT_EQ(c->getDigit(), seconds);
        // Removed so that the next round has only its own clock on the stage.
        c->removeFromParent();
    }
}

TEST_F(TableWidgets, RestartingARunningClockBeginsAFreshSecond) {
    CMJClock* c = clock();
    ASSERT_NE(c, nullptr);
    c->start(5, target, nullptr, nullptr, callfuncO_selector(ClockTarget::a));
    step(0.7f);
    // The restart must throw away the 0.7 s already run. If it were kept, the next 0.5 s would
    // reach 1.2 s and the clock would step early.
    c->start(10, target, nullptr, nullptr, callfuncO_selector(ClockTarget::a));
    EXPECT_EQ(digits(c), "10");
    step(0.5f);  // the old second would have ended here
    EXPECT_TRUE(target->calls.empty());
    EXPECT_EQ(c->getDigit(), 10);
    step(0.5f);
    EXPECT_EQ(target->calls, (std::vector<std::string>{"A9"}));
}

TEST_F(TableWidgets, ClockCallbackBIsSwitchedWhileRunning) {
    CMJClock* c = clock();
    ASSERT_NE(c, nullptr);
    c->start(4, target, nullptr, nullptr, callfuncO_selector(ClockTarget::a));
    step(1.0f);
    // The switch needs no restart and counts from the next second: B is missing at 3, called at 2
    // and missing again at 1.
    c->setCallbackB(callfuncO_selector(ClockTarget::b));
    EXPECT_EQ(c->getCallbackB(), callfuncO_selector(ClockTarget::b));
    step(1.0f);
    c->setCallbackB(nullptr);
    step(1.0f);
    EXPECT_EQ(target->calls, (std::vector<std::string>{"A3", "A2", "B2", "A1"}));
}

TEST_F(TableWidgets, ClockZeroCallbackMayRestartAndACallbackMayTakeTheClockAway) {
    CMJClock* c = clock();
    ASSERT_NE(c, nullptr);
    // The first step ends the one-second run with Z0 and restarts from inside the callback. The
    // second step gives A1, the third A0 and Z0, and the fourth nothing. If the clock stopped
    // itself after calling zero, the restart would be lost.
    target->restartWith = 2;
    c->start(1, target, callfuncO_selector(ClockTarget::zero), nullptr, nullptr);
    step(1.0f, 4);
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Z0", "A1", "A0", "Z0"}));

    target->calls.clear();
    // B removes the clock during its own step, so the step has to end without touching a freed
    // clock, and neither the zero callback nor a later second may follow. The test does not use c
    // again either.
    c->start(3, target, callfuncO_selector(ClockTarget::zero), callfuncO_selector(ClockTarget::drop),
             nullptr);
    step(1.0f, 3);  // the clock leaves the table in its first step and is freed after it
    EXPECT_EQ(target->calls, (std::vector<std::string>{"D2"}));
}

TEST_F(TableWidgets, ClockArrowsAndPointing) {
    CMJClock* c = clock();
    ASSERT_NE(c, nullptr);
    const float w = c->getContentSize().width, h = c->getContentSize().height;
    ASSERT_GT(w, 0);
    // The arrows go round the clock from the middle of the left edge over the top, each turned 45
    // degrees further, so arrow 3 has 135. Even ones sit at the edges and are anchored at their
    // left end, odd ones near the corners by their centre. On a clock 80 by 80, arrow 1 is at (20
    // - 6, 60 + 6) = (14, 66) and arrow 5 at (60 + 5, 20 - 5) = (65, 15).
    const struct {
        float ax, ay, x, y, rotation;
    } rows[8] = {{0, 0.5f, 0, h / 2, 0},   {0.5f, 0.5f, w / 4 - 6, 3 * h / 4 + 6, 45},
                 {0, 0.5f, w / 2, h, 90},  {0.5f, 0.5f, 3 * w / 4 + 6, 3 * h / 4 + 6, 135},
                 {0, 0.5f, w, h / 2, 180}, {0.5f, 0.5f, 3 * w / 4 + 5, h / 4 - 5, 225},
                 {0, 0.5f, w / 2, 2, 270}, {0.5f, 0.5f, w / 4 - 5, h / 4 - 5, 315}};
    engine::SpriteFrame* arrowFrame =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName("game_clock_arrow.png");
    ASSERT_NE(arrowFrame, nullptr);
    for (int i = 0; i < 8; ++i) {
        engine::Sprite* a = c->getArrow(i);
        ASSERT_NE(a, nullptr) << i;
        // The index doubles as the child's tag, so the clock's other children must keep clear of
        // tags 0 to 7.
        EXPECT_EQ(c->getChildByTag(i), a) << i;
        EXPECT_EQ(a->getZOrder(), 1);
        EXPECT_TRUE(a->isFrameDisplayed(arrowFrame)) << i;
        EXPECT_FALSE(a->isVisible()) << i;
        EXPECT_FLOAT_EQ(a->getAnchorPoint().x, rows[i].ax) << i;
        EXPECT_FLOAT_EQ(a->getAnchorPoint().y, rows[i].ay) << i;
        EXPECT_FLOAT_EQ(a->getPosition().x, rows[i].x) << i;
        EXPECT_FLOAT_EQ(a->getPosition().y, rows[i].y) << i;
        EXPECT_FLOAT_EQ(a->getRotation(), rows[i].rotation) << i;
    }
    // The order makes each call put out the arrow before it, and ends on one that was shown
    // earlier.
    for (int shown : {6, 0, 3, 6}) {
        c->setPointFrame(shown);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(c->getArrow(i)->isVisible(), i == shown) << shown << " " << i;
    }
    c->setPointFrame(9);  // no such arrow: all hidden
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(c->getArrow(i)->isVisible());
}

TEST_F(TableWidgets, ClockFromAPictureFileHasNoArrowsAndAFailedInitIsNull) {
    CMJClock* c = CMJClock::create("arrangep_missing.png", "game_clock_digit.plist", "game_clock_digit.png",
                                   "game_clock_digit");
    EXPECT_EQ(c, nullptr);
    // The cast picks the overload that takes a frame; a bare nullptr would fit the file name as
    // well.
    EXPECT_EQ(CMJClock::create(static_cast<engine::SpriteFrame*>(nullptr), "game_clock_digit.plist",
                               "game_clock_digit.png", "game_clock_digit"),
              nullptr);
    c = CMJClock::create("arragep_1.png", "game_clock_digit.plist", "game_clock_digit.png",
                         "game_clock_digit");
    ASSERT_NE(c, nullptr);
    stage_->addChild(c);
    // Only a clock made from a sprite frame gets arrows, so pointing must also cope with having
    // none.
    EXPECT_EQ(c->getArrow(0), nullptr);
    c->setPointFrame(6);
    EXPECT_EQ(c->getChildrenCount(), 1u) << "only the digits";
}

TEST_F(TableWidgets, ArrowBobsDownAndUpForEver) {
    ArrowAnimation* arrow = ArrowAnimation::create();
    ASSERT_NE(arrow, nullptr);
    stage_->addChild(arrow);
    EXPECT_FALSE(arrow->bEnabled);
    engine::Node* point = arrow->getChildByTag(ArrowAnimation::kPointTag);
    engine::Node* a = arrow->getChildByTag(ArrowAnimation::kArrowTag);
    ASSERT_NE(point, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(point->isVisible());
    EXPECT_TRUE(a->isVisible());
    // The arrow rests 27 above the top of the point's height. The panel's size is cut to whole
    // units, the rest place is not.
    const float home = point->getContentSize().height + 27;
    EXPECT_FLOAT_EQ(a->getPosition().y, home);
    EXPECT_EQ(arrow->getContentSize().width, std::trunc(point->getContentSize().width));
    EXPECT_EQ(arrow->getContentSize().height, std::trunc(home + a->getContentSize().height));

    // Four moves down over 0.37 s, four up over 0.245 s, again and again.
    const struct {
        // The times add up: 1 down after 0.1 s, 4 down after 0.37 s, and back home after 0.615 s,
        // which is one round. The last two rows run a second round to show that it repeats and
        // returns to the same height.
        float dt, y;
    } path[] = {{0.1f, home - 1}, {0.27f, home - 4}, {0.245f, home}, {0.37f, home - 4}, {0.245f, home}};
    for (const auto& p : path) {
        step(p.dt);
        EXPECT_NEAR(a->getPosition().y, p.y, 0.05) << p.dt;
    }
    // Stops the arrow partway through a move, away from its rest place, so the jump back home on
    // the new start can be seen. That jump happens in beginAnimation itself, before any step.
    step(0.2f);
    arrow->stopAnimation();
    const float stopped = a->getPosition().y;
    step(0.3f);
    EXPECT_EQ(a->getPosition().y, stopped);
    arrow->beginAnimation();
    EXPECT_FLOAT_EQ(a->getPosition().y, home) << "a new start begins from the rest place";
}

TEST_F(TableWidgets, ClaimItemsShowTheirTiles) {
    // A chi's option says where the claimed tile stands in the run, so the run starts at tile -
    // (option - 1): tile 5 with option 3 starts at 3 and gives 3, 4, 5. The data is the tile for a
    // peng or gang and the option for a chi, and it stays 0 when the form does not fit the kind.
    const struct {
        int kind, count;
        int tile, option;  // option 0: the one-argument form
        int data;
        std::vector<int> ids;
    } rows[] = {
        {CMJOperateItem::kPeng, 3, 12, 0, 12, {12, 12, 12}},
        {CMJOperateItem::kGang, 4, 27, 0, 27, {27, 27, 27, 27}},
        {CMJOperateItem::kChi, 3, 5, 1, 1, {5, 6, 7}},
        {CMJOperateItem::kChi, 3, 5, 2, 2, {4, 5, 6}},
        {CMJOperateItem::kChi, 3, 5, 3, 3, {3, 4, 5}},
        {CMJOperateItem::kChi, 3, 5, 4, 4, {}},   // no such option: only the data changes
        {CMJOperateItem::kChi, 3, 5, 0, 0, {}},   // a tile alone does not fit a chi
        {CMJOperateItem::kPeng, 3, 5, 2, 0, {}},  // an option does not fit a peng
        {4, 0, 9, 0, 0, {}},                      // the hu button shows no tiles
    };
    for (const auto& r : rows) {
        // A fresh item for every row, so tiles set by one row cannot pass for the next one's.
        CMJOperateItem* item = CMJOperateItem::createOperateMenuItem(
            r.kind, engine::Sprite::createWithSpriteFrameName("game_peng.png"),
            engine::Sprite::createWithSpriteFrameName("game_penglight.png"), nullptr, target, nullptr);
        ASSERT_NE(item, nullptr);
        stage_->addChild(item);
        EXPECT_EQ(item->getKind(), r.kind);
        EXPECT_EQ(item->getCardCount(), r.count);
        for (int i = 0; i < r.count; ++i) {
            ASSERT_NE(item->getCard(i), nullptr);
            EXPECT_EQ(item->getCard(i)->getParent(), item);
            EXPECT_EQ(item->getCard(i)->m_nArea, CMJCard::kAreaShow);
        }
        // One past the last tile is null and not an error, which for the hu button is already
        // index 0.
        EXPECT_EQ(item->getCard(r.count), nullptr);
        if (r.option)
            item->setItemData(r.tile, r.option);
        else
            item->setItemData(r.tile);
        EXPECT_EQ(item->getData(), r.data) << r.kind << " " << r.option;
        for (size_t i = 0; i < r.ids.size(); ++i) {
            CMJCard* card = item->getCard(static_cast<int>(i));
            EXPECT_EQ(card->m_nMJID, r.ids[i]) << r.kind << " " << r.option << " " << i;
            EXPECT_TRUE(card->isVisible());
            EXPECT_FLOAT_EQ(card->getAnchorPoint().y, 0.5f);
            // The tiles stand side by side from x = 85: at a width of 40 the three of a chi are at
            // 85, 125 and 165.
            EXPECT_FLOAT_EQ(card->getPosition().x, i * card->getContentSize().width + 85);
            EXPECT_FLOAT_EQ(card->getPosition().y, item->getContentSize().height * 0.5f);
            EXPECT_GT(card->getContentSize().width, 0);
        }
        // A refused call must leave the tiles as they were created, without a picture of some
        // half-set run.
        if (r.ids.empty()) {
            for (int i = 0; i < r.count; ++i) EXPECT_EQ(item->getCard(i)->m_nMJID, CMJCard::kUnknownID);
        }
    }
}

// A time plane on a clock the test sets.
class TestTimePlane : public CMJTimePlane, public PlaneDelegate {
public:
    static TestTimePlane* make(int hour, int minute) {
        TestTimePlane* p = new TestTimePlane();
        // The time is set before init(), which writes the first text from it; set later, the plane
        // would start with a wrong time.
        p->now.tm_hour = hour;
        p->now.tm_min = minute;
        return engine::finishCreate(p, p->init());
    }
    // The plane serves as its own delegate, and keeps the tag it is told for each touch.
    void planeDidTouched(int tag) override { touched.push_back(tag); }
    // Takes the place of the real clock, so the text depends only on what the test sets.
    std::tm localNow() const override { return now; }
    std::string text() const {
        auto* label = dynamic_cast<engine::LabelTTF*>(getChildByTag(kLabelTag));
        return label ? label->getString() : "-";
    }
    std::tm now{};
    std::vector<int> touched;
};

TEST_F(TableWidgets, TimePlaneShowsTheMinuteAndTellsItsTouches) {
    TestTimePlane* plane = TestTimePlane::make(9, 5);
    ASSERT_NE(plane, nullptr);
    plane->setPosition(engine::Point(600, 300));
    // The tag 57 is what the delegate is told when the plane is touched.
    stage_->addChild(plane, 0, 57);
    EXPECT_EQ(plane->text(), "09:05");
    auto* label = dynamic_cast<engine::LabelTTF*>(plane->getChildByTag(CMJTimePlane::kLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontSize(), 22);
    EXPECT_EQ(label->getColor().r, 180);
    EXPECT_EQ(label->getColor().g, 211);
    EXPECT_EQ(label->getColor().b, 156);
    EXPECT_EQ(plane->getContentSize().width, label->getContentSize().width);
    EXPECT_EQ(plane->getContentSize().height, label->getContentSize().height);

    // Changing the time alone shows nothing. The text is written again only when a full 60 s have
    // been stepped, here as 59 and 1.
    plane->now.tm_min = 6;
    step(59.0f);
    EXPECT_EQ(plane->text(), "09:05");
    step(1.0f);
    EXPECT_EQ(plane->text(), "09:06");
    plane->now.tm_hour = 23;
    plane->now.tm_min = 59;
    step(60.0f);
    EXPECT_EQ(plane->text(), "23:59");

    // No delegate yet: a touch is swallowed and told to nobody.
    // The plane covers its own rectangle from its position up and to the right.
    const engine::Size s = plane->getContentSize();
    // A quarter of the size up and to the right of the position, well inside the plane.
    const engine::Point inside(600 + s.width / 4, 300 + s.height / 4);
    testing_support::TouchDriver::tap(inside);
    EXPECT_TRUE(plane->touched.empty());
    // Only now does a touch have somebody to go to, so the same tap that was lost above is
    // recorded.
    plane->setDelegate(plane);
    testing_support::TouchDriver::tap(inside);
    EXPECT_EQ(plane->touched, std::vector<int>{57});
    // Five to the left of and below the plane's position, so this shows that its touch area begins
    // at the position and does not spread around it.
    testing_support::TouchDriver::tap(engine::Point(595, 295));
    EXPECT_EQ(plane->touched.size(), 1u) << "a touch outside is not the plane's";
    plane->retain();  // off the stage it must no longer hear touches
    plane->removeFromParent();
    testing_support::TouchDriver::tap(inside);
    EXPECT_EQ(plane->touched.size(), 1u);
    // Gives back the reference taken above, which kept the touch record readable after the plane
    // had left the stage.
    plane->release();
}

}  // namespace
