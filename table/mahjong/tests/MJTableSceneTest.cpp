// The mahjong table scene on the package's art: every widget at its tag, the seat panels' two
// layouts, chair and seat mapping, the player display, and the turn clock's pointing and travelling.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "hall/core/GameData.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/NumberLabel.h"
#include "hall/ui/Toast.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/framework/CGameConnect.h"
#include "table/framework/ChatTip.h"
#include "table/mahjong/ArrowAnimation.h"
#include "table/mahjong/CMJClock.h"
#include "table/mahjong/CMJGame.h"
#include "table/mahjong/CMJPlayerPlane.h"
#include "table/mahjong/CMJTimePlane.h"
#include "testing/StageTest.h"
#include "testing/render/RenderFixtures.h"
#include "testing/tiles/TileTable.h"

namespace {

using engine::Point;

// The least regional scene: the test's session object and tile manager.
class TestMJTable : public CMJGame {
public:
    // A failed allocation short-circuits the call to init, so finishCreate is handed null and
    // false instead of init being called through a null pointer.
    static TestMJTable* make(CGameWinApp* app) {
        TestMJTable* t = new (std::nothrow) TestMJTable(app);
        return engine::finishCreate(t, t && t->init());
    }
    // Returns the raw session pointer given to the constructor. The table does not own it, which
    // is why TearDown lets go of the table before it resets the session.
    CGameWinApp* GetGameWinApp() override { return app_; }
    void setChairCount(int n) { nChairCount = n; }
    // Only stores the status and moves nothing by itself. A test that wants the widgets to follow
    // calls layoutPlayers or resetChatTip afterwards.
    void setStatus(int s) { nGameStatus = s; }
    // Sets the flag without telling the clock, so the clock's second callback changes only with
    // the next TC_SetDigit. menuTrusteeshipCallback, by contrast, updates the clock at once.
    void setTrusteeshipFlag(bool on) { m_bTrusteeship = on; }

private:
    // The card manager is made here because make calls init only after construction, so it is
    // already in place while the scene builds its widgets.
    explicit TestMJTable(CGameWinApp* app) : app_(app) { pCardManager = new CMJCardManager(this); }
    CGameWinApp* app_;
};

// Prepares the stage and the art for each test but no table: the test calls seat with the chair it
// wants, and everything that reads table depends on that call.
class MJTableScene : public testing_support::StageTest {
protected:
    // The stage comes up before the art, and TearDown takes them down in the opposite order.
    void SetUp() override {
        StageTest::SetUp();
        art.reset(new testing_support::TileArt());
    }
    // The table may still be null when a test failed before seat made it. Otherwise
    // removeFromParent drops the stage's reference and release drops the one taken in seat. Both
    // happen before the session and the art go, because the scene holds a pointer to the session
    // and shows the art.
    void TearDown() override {
        if (table) {
            table->removeFromParent();
            table->release();
        }
        session.reset();
        art.reset();
        StageTest::TearDown();
    }
    // Puts the player on ownChair in both the hall and the game data, which have to agree because
    // the session is built on the two. Call it once per test: a second call would overwrite a
    // table that is still retained. A failing ASSERT in here leaves only this function, not the
    // test that called it.
    void seat(int ownChair) {
        hall.seat(testing_support::TableHall::kTableNo, ownChair);
        data.ownChair = ownChair;
        session.reset(new testing_support::TileSession(hall.data.get(), &data));
        table = TestMJTable::make(session.get());
        ASSERT_NE(table, nullptr);
        // The fixture's own reference, so the table pointer stays valid even if a test takes the
        // scene off the stage. TearDown releases it.
        table->retain();
        stage_->addChild(table);
        // One frame with no time added, so the scene has been stepped once before a test measures
        // it and no timer has advanced.
        step(0.0f);
    }
    // Taken from the director's origin and size on every call, so the expected positions are
    // relative to the visible area and do not assume that it starts at zero.
    static engine::Rect visibleRect() {
        engine::Director* d = engine::Director::getInstance();
        return engine::Rect(d->getVisibleOrigin().x, d->getVisibleOrigin().y, d->getVisibleSize().width,
                            d->getVisibleSize().height);
    }
    // The arrows shown by the clock, one frame of 0.1 s at a time, until none changes for a while.
    std::vector<int> arrowPath() {
        std::vector<int> shown;
        // Eight frames run in any case, 0.8 s in all. A travel that took longer would be cut off,
        // so a slower clock hand needs more frames here.
        for (int i = 0; i < 8; ++i) {
            step(0.1f);
            const int a = table->getMovingArrow();
            // Repeats are folded together: samples 5, 5, 4, 4, 3 become 5, 4, 3. The empty test
            // comes first because back() on an empty vector is undefined.
            if (shown.empty() || shown.back() != a) shown.push_back(a);
        }
        return shown;
    }

    std::unique_ptr<testing_support::TileArt> art;
    testing_support::TableHall hall;
    testing_support::TileGameData data;
    // Built on hall.data and on the address of data, so it is reset in TearDown while both members
    // still exist.
    std::unique_ptr<testing_support::TileSession> session;
    // Null until seat succeeds, then one counted reference held by hand.
    TestMJTable* table = nullptr;
};

// Only seat has run here, so the rows give the state straight after init: which widgets start
// visible, and at which depth, before any layout or game call.
TEST_F(MJTableScene, EveryWidgetIsAtItsTag) {
    seat(0);
    const struct {
        int tag, z;
        bool shown;
    } rows[] = {
        {CMJGame::kClockTag, 2, false},
        {CMJGame::kOwnPanelTag, 2, true},
        {CMJGame::kLeftPanelTag, 2, true},
        {CMJGame::kTopPanelTag, 2, true},
        {CMJGame::kRightPanelTag, 2, true},
        {CMJGame::kOwnReadyTag, 2, false},
        {CMJGame::kOwnReadyTag + 1, 2, false},
        {CMJGame::kOwnReadyTag + 2, 2, false},
        {CMJGame::kOwnReadyTag + 3, 2, false},
        {CMJGame::kOwnBarTag, 2, true},
        {CMJGame::kDepositIconTag, 2, true},
        {CMJGame::kOwnDepositTag, 2, true},
        {CMJGame::kOwnNameTag, 2, true},
        {CMJGame::kOwnBankerTag, 2, false},
        {CMJGame::kFlowerIconTag, 2, true},
        {CMJGame::kFlowerTimesTag, 2, true},
        {CMJGame::kOwnFlowerCountTag, 2, true},
        {CMJGame::kTimePlaneTag, 2, true},
        {CMJGame::kBaseSilverTag, 2, false},
        {CMJGame::kBaseSilverNumberTag, 2, false},
        {CMJGame::kLiangTag, 2, false},
        {CMJGame::kClaimStripLeftTag, 7, false},
        {CMJGame::kClaimStripMiddleTag, 7, false},
        {CMJGame::kClaimStripRightTag, 7, false},
        {CMJGame::kArrowTag, 5, false},
    };
    for (const auto& r : rows) {
        engine::Node* n = table->getChildByTag(r.tag);
        // Fatal, unlike the two checks after it, because they read through the pointer. The tag is
        // printed since all the rows share these lines.
        ASSERT_NE(n, nullptr) << r.tag;
        EXPECT_EQ(n->getZOrder(), r.z) << r.tag;
        EXPECT_EQ(n->isVisible(), r.shown) << r.tag;
    }
    // The four backs need only exist, while the four marks must also start hidden.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(table->getChildByTag(CMJGame::kHuBackTag + i), nullptr) << i;
        ASSERT_NE(table->getChildByTag(CMJGame::kHuMarkTag + i), nullptr) << i;
        EXPECT_FALSE(table->getChildByTag(CMJGame::kHuMarkTag + i)->isVisible());
    }
    // getChildByTag returns a plain node, so the casts check that the widget under each tag has
    // the type that the scene's own code relies on.
    EXPECT_NE(dynamic_cast<CMJClock*>(table->getChildByTag(CMJGame::kClockTag)), nullptr);
    EXPECT_NE(dynamic_cast<CMJTimePlane*>(table->getChildByTag(CMJGame::kTimePlaneTag)), nullptr);
    EXPECT_NE(dynamic_cast<ArrowAnimation*>(table->getChildByTag(CMJGame::kArrowTag)), nullptr);
    EXPECT_NE(dynamic_cast<NumberLabel*>(table->getChildByTag(CMJGame::kOwnDepositTag)), nullptr);

    // The clock and the strip by the visible rectangle.
    const engine::Rect v = visibleRect();
    const Point c(v.getMidX(), v.getMidY());
    engine::Node* clock = table->getChildByTag(CMJGame::kClockTag);
    // The offset includes half the clock's own width, so the expectation holds for art of another
    // size: a clock 100 points wide would be expected 130 points left of the centre. The height
    // enters the next check the same way, but upwards.
    EXPECT_FLOAT_EQ(clock->getPosition().x, c.x - 80 - clock->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(clock->getPosition().y, c.y - 8 + clock->getContentSize().height / 2);
    // One coordinate is checked for each strip end: the right piece must reach the visible right
    // edge, and the left piece must stand 162 points above the visible bottom.
    EXPECT_FLOAT_EQ(table->getChildByTag(CMJGame::kClaimStripRightTag)->getPosition().x, v.getMaxX());
    EXPECT_FLOAT_EQ(table->getChildByTag(CMJGame::kClaimStripLeftTag)->getPosition().y, v.getMinY() + 162);
}

// Sets each status directly and calls layoutPlayers, so the positions are checked as placed at
// once. The sliding version of the same change has its own test below.
TEST_F(MJTableScene, SeatPanelsWaitingAndPlayingLayouts) {
    seat(0);
    const engine::Rect v = visibleRect();
    const float L = v.getMinX(), R = v.getMaxX(), T = v.getMaxY(), B = v.getMinY(), C = v.getMidX();
    auto at = [&](int tag) { return table->getChildByTag(tag)->getPosition(); };
    auto size = [&](int tag) { return table->getChildByTag(tag)->getContentSize(); };
    // Each panel's height less 25 points, used in the vertical expectations below. It is read from
    // the panels because the three need not be equally high.
    const float h45 = size(CMJGame::kLeftPanelTag).height - 25, h46 = size(CMJGame::kTopPanelTag).height - 25,
                h47 = size(CMJGame::kRightPanelTag).height - 25;
    // Only the status before the first hand uses the waiting layout. An ended hand keeps the
    // playing layout, so the panels do not jump back between hands.
    for (int status : {CMJGame::kBeforeFirstHand, CMJGame::kHandRunning, CMJGame::kHandEnded}) {
        table->setStatus(status);
        table->layoutPlayers();
        const bool waiting = status == CMJGame::kBeforeFirstHand;
        // The left panel stands at L + 192 while waiting (200 - 8) and at L + 6 while playing (14
        // - 8). The difference is the 186 points by which the next test lets it slide.
        EXPECT_FLOAT_EQ(at(CMJGame::kLeftPanelTag).x, L + (waiting ? 200 : 14) - 8) << status;
        EXPECT_FLOAT_EQ(at(CMJGame::kLeftPanelTag).y, T - 310 - h45);
        const engine::Size top = size(CMJGame::kTopPanelTag);
        // The top panel sits 62 points right of a centred position while waiting and is flush with
        // the top-right corner while playing, so both of its coordinates depend on the status.
        EXPECT_FLOAT_EQ(at(CMJGame::kTopPanelTag).x, waiting ? C - top.width / 2 + 62 : R - top.width);
        EXPECT_FLOAT_EQ(at(CMJGame::kTopPanelTag).y, waiting ? T - 92 - h46 : T - top.height);
        EXPECT_FLOAT_EQ(at(CMJGame::kRightPanelTag).x,
                        R - (waiting ? 200 : 12) + 8 - size(CMJGame::kRightPanelTag).width);
        EXPECT_FLOAT_EQ(at(CMJGame::kRightPanelTag).y, T - 310 - h47);
        EXPECT_FLOAT_EQ(at(CMJGame::kOwnPanelTag).x, C - size(CMJGame::kOwnPanelTag).width / 2);
        // While playing, the own panel is placed 200 points below the visible bottom and hidden as
        // well, so the position and the visibility have to be checked separately.
        EXPECT_FLOAT_EQ(at(CMJGame::kOwnPanelTag).y, B + (waiting ? 64 : -200));
        EXPECT_EQ(table->getChildByTag(CMJGame::kOwnPanelTag)->isVisible(), waiting);
    }
}

// The starting positions are read before OPE_MovePlayer, because the side panels are expected at
// an offset from where they stood. The top panel's target is absolute.
TEST_F(MJTableScene, PanelsSlideToThePlayingLayout) {
    seat(0);
    const engine::Rect v = visibleRect();
    const Point left = table->getChildByTag(CMJGame::kLeftPanelTag)->getPosition();
    const Point right = table->getChildByTag(CMJGame::kRightPanelTag)->getPosition();
    const engine::Size top = table->getChildByTag(CMJGame::kTopPanelTag)->getContentSize();
    table->OPE_MovePlayer();
    // Half of the 0.5 s slide: the own panel must still be visible here, since it is hidden only
    // at the end.
    step(0.25f);
    EXPECT_TRUE(table->getChildByTag(CMJGame::kOwnPanelTag)->isVisible());
    step(0.25f);
    // A frame without time, so that whatever follows the end of the slide has run before the own
    // panel's visibility is read.
    step(0.0f);
    // The side panels slide by 186 points; the top one goes to the top-right corner, and then the
    // own panel is hidden.
    const struct {
        int tag;
        Point at;
    } rows[] = {{CMJGame::kLeftPanelTag, left + Point(-186, 0)},
                {CMJGame::kRightPanelTag, right + Point(186, 0)},
                {CMJGame::kTopPanelTag, Point(v.getMaxX() - top.width, v.getMaxY() - top.height)}};
    // A tolerance of 0.01 instead of exact equality, because the animated positions are reached
    // through float steps.
    for (const auto& r : rows) {
        EXPECT_NEAR(table->getChildByTag(r.tag)->getPosition().x, r.at.x, 0.01) << r.tag;
        EXPECT_NEAR(table->getChildByTag(r.tag)->getPosition().y, r.at.y, 0.01) << r.tag;
    }
    EXPECT_FALSE(table->getChildByTag(CMJGame::kOwnPanelTag)->isVisible());
}

// The argument of OPE_ShowGameInfo decides between showing (1) and hiding (0), and nFanID decides
// whether a joker board is involved: with -1 the board is not even created.
TEST_F(MJTableScene, GameInfoWithAndWithoutATurnedJoker) {
    seat(0);
    data.start.nBaseDeposit = 250;
    data.start.nFanID = -1;
    table->OPE_ShowGameInfo(1);
    auto* number = dynamic_cast<NumberLabel*>(table->getChildByTag(CMJGame::kBaseSilverNumberTag));
    ASSERT_NE(number, nullptr);
    // The label keeps its digits in a container of characters, which is copied into a string to
    // compare the whole number at once.
    EXPECT_EQ(std::string(number->getDigits().begin(), number->getDigits().end()), "250");
    for (int tag : {CMJGame::kBaseSilverTag, CMJGame::kBaseSilverNumberTag, CMJGame::kLiangTag})
        EXPECT_TRUE(table->getChildByTag(tag)->isVisible()) << tag;
    EXPECT_EQ(table->getChildByTag(CMJGame::kJokerBoardTag), nullptr);

    // A turned joker (tile 40, the fifth of the second suit's run): its picture on the board, once.
    data.start.nFanID = 3;
    data.start.nJokerID = 40;
    table->OPE_ShowGameInfo(1);
    // The repeated call is deliberate: the child count of 1 below shows that the second call does
    // not stack another picture on the board.
    table->OPE_ShowGameInfo(1);
    engine::Node* board = table->getChildByTag(CMJGame::kJokerBoardTag);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isVisible());
    ASSERT_EQ(board->getChildrenCount(), 1u);
    auto* tile = dynamic_cast<engine::Sprite*>(board->getChildren().front());
    ASSERT_NE(tile, nullptr);
    // The frame is looked up by name and compared with what the sprite displays, which ties tile
    // 40 to its picture and not merely to some sprite being there.
    engine::SpriteFrame* want = engine::SpriteFrameCache::getInstance()->spriteFrameByName("middle3_13.png");
    ASSERT_NE(want, nullptr);
    EXPECT_TRUE(tile->isFrameDisplayed(want));
    EXPECT_EQ(tile->getPosition(), Point(2, 63));
    const engine::Rect v = visibleRect();
    EXPECT_EQ(board->getPosition(), Point(v.getMidX() - 10, v.getMidY() + 50));
    engine::Node* silver = table->getChildByTag(CMJGame::kBaseSilverTag);
    EXPECT_EQ(silver->getPosition(),
              Point(v.getMidX() - 80, v.getMidY() + 60 + silver->getContentSize().height));
    // The number is placed from the caption: 10 points past the caption's width and 4 points
    // lower. If the caption's picture changes width, the number moves with it.
    EXPECT_EQ(number->getPosition(), silver->getPosition() + Point(silver->getContentSize().width + 10, -4));

    // Hiding leaves the nodes in the scene. The loop reads each one through its tag without a null
    // test, the joker board included.
    table->OPE_ShowGameInfo(0);
    for (int tag : {CMJGame::kBaseSilverTag, CMJGame::kBaseSilverNumberTag, CMJGame::kLiangTag,
                    CMJGame::kJokerBoardTag})
        EXPECT_FALSE(table->getChildByTag(tag)->isVisible()) << tag;
}

TEST_F(MJTableScene, ChairsSeatsAndTags) {
    // Own chair 0 on four chairs: chair 1 sits left, 2 on top, 3 right.
    seat(0);
    const struct {
        // With own chair c the draw index fits (chair - c + 3) % 4: for c = 0, chair 1 gives 0 and
        // chair 0 gives 3. The tag is 44 for index 3, the own seat, and 45 plus the index for the
        // others. The chairs 4 and -1 lie outside the table and give -1 and tag 0.
        int chair, drawIndex, tag;
    } rows[] = {{0, 3, 44}, {1, 0, 45}, {2, 1, 46}, {3, 2, 47}, {4, -1, 0}, {-1, -1, 0}};
    for (const auto& r : rows) {
        EXPECT_EQ(table->RUL_GetDrawIndexByChairNO(r.chair), r.drawIndex) << r.chair;
        EXPECT_EQ(table->getPlayerTagByChair(r.chair), r.tag) << r.chair;
        // The way back from index to chair is checked only for real seats, since -1 stands for no
        // seat. An index out of range is tested on its own after the loop.
        if (r.drawIndex >= 0) {
            EXPECT_EQ(table->RUL_GetChairNOByDrawIndex(r.drawIndex), r.chair);
        }
    }
    EXPECT_EQ(table->RUL_GetChairNOByDrawIndex(5), -1);
    // Play passes to the lower chair and the lower draw index.
    const struct {
        // On four chairs next is (n + 3) % 4, previous is (n + 1) % 4 and opposite is (n + 2) % 4,
        // for chairs and draw indices alike. From 0 that gives 3, 1 and 2, so the wrap below zero
        // is covered.
        int in, nextChair, prevChair, oppoChair, nextIndex, prevIndex, oppoIndex;
    } moves[] = {{0, 3, 1, 2, 3, 1, 2}, {1, 0, 2, 3, 0, 2, 3}, {3, 2, 0, 1, 2, 0, 1}};
    for (const auto& m : moves) {
        EXPECT_EQ(table->RUL_GetNextChairNO(m.in), m.nextChair) << m.in;
        EXPECT_EQ(table->RUL_GetPrevChairNO(m.in), m.prevChair) << m.in;
        EXPECT_EQ(table->RUL_GetOppoChairNO(m.in), m.oppoChair) << m.in;
        EXPECT_EQ(table->RUL_GetNextIndex(m.in), m.nextIndex) << m.in;
        EXPECT_EQ(table->RUL_GetPrevIndex(m.in), m.prevIndex) << m.in;
        EXPECT_EQ(table->RUL_GetOppoIndex(m.in), m.oppoIndex) << m.in;
    }
    // The two other seats that may claim.
    const struct {
        // a0 and b0 are the values passed in, a and b the values expected back. For kinds 0 to 2
        // the result is the two of 0, 1 and 2 that are not the kind itself, and the 9s show that
        // both arguments are overwritten. Kind 7 leaves 1 and 3 as they are on four chairs but
        // returns 3 and 1 on three.
        int chairs, kind, a0, b0, a, b;
    } pairs[] = {{4, 0, 9, 9, 2, 1}, {4, 1, 9, 9, 0, 2}, {4, 2, 9, 9, 0, 1},
                 {4, 7, 1, 3, 1, 3}, {3, 7, 1, 3, 3, 1}, {3, 0, 9, 9, 2, 1}};
    for (const auto& p : pairs) {
        // The chair count must be set before the call, because the same kind 7 gives a different
        // pair on three chairs than on four.
        table->setChairCount(p.chairs);
        int a = p.a0, b = p.b0;
        table->RUL_GetTwoDrawIndex(p.kind, a, b);
        EXPECT_EQ(a, p.a) << p.chairs << " " << p.kind;
        EXPECT_EQ(b, p.b) << p.chairs << " " << p.kind;
    }
}

// The same mapping from another own chair: with chair 2 as the own one, chair 3 is at index 0 and
// chair 0 wraps round to index 1, (0 - 2 + 3) % 4. The own seat keeps index 3 and tag 44 wherever
// the player sits.
TEST_F(MJTableScene, SeatsFollowTheOwnChair) {
    seat(testing_support::TableHall::kChairNo);  // chair 2
    const struct { int chair, drawIndex, tag; } rows[] = {{2, 3, 44}, {3, 0, 45}, {0, 1, 46}, {1, 2, 47}};
    for (const auto& r : rows) {
        EXPECT_EQ(table->RUL_GetDrawIndexByChairNO(r.chair), r.drawIndex) << r.chair;
        EXPECT_EQ(table->getPlayerTagByChair(r.chair), r.tag) << r.chair;
        EXPECT_EQ(table->RUL_GetChairNOByDrawIndex(r.drawIndex), r.chair);
    }
}

TEST_F(MJTableScene, PlayerDisplayAndLeaving) {
    seat(0);
    hall.addPlayer(7001, 1, "\xd5\xc5\xc8\xfd", 2500);  // a GBK name
    // Recording has to start before the calls whose log lines are looked for below.
    recordLogs();
    // An empty chair must lead to a log line and not to a read through a missing player record.
    table->updatePlayer(CMJGame::kRightPanelTag, 3);  // nobody on chair 3
    EXPECT_TRUE(logged(" gameplayer is NULL,update uncomplete"));

    _tagSOLO_PLAYER enter{};
    enter.nUserID = 7001;
    enter.nChairNO = 1;
    // The notice carries the user and the chair, while the name shown comes from the record added
    // to the hall above.
    table->NTF_PlayerEnter(&enter);
    auto* left = dynamic_cast<CMJPlayerPlane*>(table->getChildByTag(CMJGame::kLeftPanelTag));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(left->getNameLabel(), nullptr);
    // The label holds UTF-8: the four GBK bytes of the record come out as six bytes.
    EXPECT_EQ(left->getNameLabel()->getString(), "\xe5\xbc\xa0\xe4\xb8\x89");

    // Shown by hand, so that its disappearance proves that the leave notice was acted on. The
    // offset 1 is the mark belonging to chair 1.
    table->getChildByTag(CMJGame::kOwnReadyTag + 1)->setVisible(true);
    _tagGAME_ABORT leave{};
    leave.nChairNO = 1;
    leave.nTableNO = testing_support::TableHall::kTableNo + 1;  // another table's
    table->NTF_PlayerAbort(&leave);
    EXPECT_TRUE(table->getChildByTag(CMJGame::kOwnReadyTag + 1)->isVisible());
    leave.nTableNO = testing_support::TableHall::kTableNo;
    // The same record with only the table number corrected. The notice before it left the mark
    // visible, so the table number alone decides whether a leave counts.
    table->NTF_PlayerAbort(&leave);
    EXPECT_TRUE(logged("1 chairno has left"));
    EXPECT_FALSE(table->getChildByTag(CMJGame::kOwnReadyTag + 1)->isVisible());
}

// The sender's user id is resolved to a chair and from there to a bubble, so the two other players
// need records before any line arrives. The row without a record must leave all four bubbles
// hidden.
TEST_F(MJTableScene, ChatLinesGoToTheSendersBubble) {
    seat(0);
    hall.addPlayer(7002, 2, "top");
    hall.addPlayer(7003, 3, "right");
    const struct {
        int user;
        const char* text;
        int tag;  // 0: no bubble shows it
    } rows[] = {
        {7002, "top>hello\r", CMJGame::kTopChatTag},
        {7003, "no marker", CMJGame::kRightChatTag},
        {testing_support::TableHall::kUserId, "me>mine", CMJGame::kOwnChatTag},
        {7999, "nobody>lost", 0},  // a sender without a player record
    };
    for (const auto& r : rows) {
        // The bubbles are hidden before each row, otherwise one left over from the row before
        // would be taken for this row's answer.
        for (int tag :
             {CMJGame::kOwnChatTag, CMJGame::kLeftChatTag, CMJGame::kTopChatTag, CMJGame::kRightChatTag})
            table->getChildByTag(tag)->setVisible(false);
        _tagCHAT_FROM_TABLE chat{};
        chat.nUserID = r.user;
        chat.nKind = 8;
        // One byte less than the field is copied and the record starts zeroed, so the text is
        // terminated even if it fills the field.
        std::strncpy(chat.szChatMsg, r.text, sizeof chat.szChatMsg - 1);
        table->onChatFromTable(&chat);
        for (int tag :
             {CMJGame::kOwnChatTag, CMJGame::kLeftChatTag, CMJGame::kTopChatTag, CMJGame::kRightChatTag}) {
            auto* tip = dynamic_cast<ChatTip*>(table->getChildByTag(tag));
            ASSERT_NE(tip, nullptr);
            // All four bubbles are compared, so the check also fails when a line appears in a
            // second bubble besides the right one.
            EXPECT_EQ(tip->isVisible(), tag == r.tag) << r.text << " " << tag;
        }
        if (r.tag) {
            const std::string shown =
                dynamic_cast<ChatTip*>(table->getChildByTag(r.tag))->getLabel()->getString();
            // The expected text is what follows the first '>' less a trailing carriage return:
            // "top>hello\r" must show "hello". A line without the marker is shown whole.
            const char* cut = std::strchr(r.text, '>');
            std::string want = cut ? cut + 1 : r.text;
            if (!want.empty() && want.back() == '\r') want.pop_back();
            EXPECT_EQ(shown, want);
        }
    }
}

// An event reaches the own bar only if its nEvent is applied and no hand is running. The two
// conditions are broken one at a time before the event that gets through.
TEST_F(MJTableScene, DepositEvents) {
    seat(0);
    hall.addPlayer(testing_support::TableHall::kUserId, 0, "me", 100);
    hall.addPlayer(7003, 3, "right", 300);
    auto ownDeposit = [&] {
        auto* n = dynamic_cast<NumberLabel*>(table->getChildByTag(CMJGame::kOwnDepositTag));
        // The dash stands for a missing label or one of the wrong type. It can never equal a
        // number, so the check for "5000" would fail on it.
        return n ? std::string(n->getDigits().begin(), n->getDigits().end()) : "-";
    };
    _tagUser_DepositEvent e{};
    e.nUserID = testing_support::TableHall::kUserId;
    e.nChairNO = 0;
    e.nDeposit = 4321;
    e.nEvent = 0;  // not to be applied
    table->onUserDepositEvent(&e);
    EXPECT_NE(ownDeposit(), "4321");
    e.nEvent = 1;
    table->setStatus(CMJGame::kHandRunning);
    table->onUserDepositEvent(&e);
    EXPECT_NE(ownDeposit(), "4321") << "the own bar keeps its deposit while a hand runs";
    table->setStatus(CMJGame::kHandEnded);
    // A new amount, so that seeing it proves this event was applied and not the 4321 held back
    // earlier.
    e.nDeposit = 5000;
    table->onUserDepositEvent(&e);
    EXPECT_EQ(ownDeposit(), "5000");

    // Another player's event changes that player's panel, found through the chair, and not the own
    // bar.
    e.nUserID = 7003;
    e.nChairNO = 3;
    e.nDeposit = 777;
    table->onUserDepositEvent(&e);
    auto* right = dynamic_cast<CMJPlayerPlane*>(table->getChildByTag(CMJGame::kRightPanelTag));
    ASSERT_NE(right, nullptr);
    ASSERT_NE(right->getDeposit(), nullptr);
    EXPECT_EQ(std::string(right->getDeposit()->getDigits().begin(), right->getDeposit()->getDigits().end()),
              "777");
}

TEST_F(MJTableScene, ClockArrowTravelsInTheDirectionOfPlay) {
    seat(0);
    const struct {
        int from, to;
        // Positions count from 0 to 7 in a circle. A distance of four is travelled downwards, so 2
        // to 6 passes 1, 0 and 7, while a distance of two takes the short way in either direction,
        // as 6 to 0 passes only 7. In the last row, 4 to 3, the target is stored but the arrow
        // stays on 4.
        std::vector<int> path;
    } rows[] = {
        {6, 2, {5, 4, 3, 2}}, {2, 6, {1, 0, 7, 6}}, {6, 0, {7, 0}}, {0, 6, {7, 6}},
        {6, 4, {5, 4}},       {4, 6, {5, 6}},       {4, 4, {4}},    {4, 3, {4}},
    };
    for (const auto& r : rows) {
        // Puts the arrow on its start first, so that no row depends on where the row before left
        // it.
        table->TC_SetPointTo(r.from);
        table->TC_MoveClockHand(r.from, r.to);
        EXPECT_EQ(table->TC_GetPointTo(), r.to) << r.from << "->" << r.to;
        std::vector<int> path = arrowPath();
        // The first sample may still show the starting arrow, which the expected paths leave out.
        // It is dropped only when something follows it, so a hand that does not move keeps its
        // single entry, as with 4 to 4.
        if (path.size() > 1 && path.front() == r.from) path.erase(path.begin());
        EXPECT_EQ(path, r.path) << r.from << "->" << r.to;
        CMJClock* clock = table->getClock();
        // Just one of the eight arrows may stay lit, the last of the path. An arrow left on behind
        // the moving one would show up here.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(clock->getArrow(i)->isVisible(), i == r.path.back())
                << r.from << "->" << r.to << " " << i;
    }
}

TEST_F(MJTableScene, ClockDigitsAndTrusteeshipCallback) {
    seat(0);
    CMJClock* clock = table->getClock();
    ASSERT_NE(clock, nullptr);
    table->TC_SetDigit(12);
    EXPECT_EQ(table->TC_GetDigit(), 12);
    // Without trusteeship, setting a digit leaves the second callback empty. The same call under
    // the flag installs opeAutoPlay further down.
    EXPECT_EQ(clock->getCallbackB(), nullptr);
    table->TC_SetDigit(-1);  // ignored
    EXPECT_EQ(table->TC_GetDigit(), 12);
    table->setTrusteeshipFlag(true);
    table->TC_SetDigit(8);
    EXPECT_EQ(clock->getCallbackB(), callfuncO_selector(CMJGame::opeAutoPlay));
    // One second takes the count from 8 to 7, although OPE_StartTimer has not been called yet.
    step(1.0f);
    EXPECT_EQ(table->TC_GetDigit(), 7);
    table->OPE_StartTimer();
    EXPECT_TRUE(clock->isVisible());
    // Ending the timer hides the clock, clears the second callback and stops the count. The two
    // seconds that follow must leave the digit at 7.
    table->OPE_EndTimer();
    EXPECT_FALSE(clock->isVisible());
    EXPECT_EQ(clock->getCallbackB(), nullptr);
    step(2.0f);
    EXPECT_EQ(table->TC_GetDigit(), 7) << "an ended clock stands still";
    table->TC_SetPGCH(CMJGame::kPeng);
    EXPECT_EQ(table->TC_GetPGCH(), CMJGame::kPeng);
    // Initialising clears both the PGCH value and the pointing, whatever they were set to before.
    table->TC_InitTimeClock();
    EXPECT_EQ(table->TC_GetPGCH(), 0);
    EXPECT_EQ(table->TC_GetPointTo(), 0);
}

TEST_F(MJTableScene, SideMenuSlidesInAndBackAfterFiveSeconds) {
    seat(0);
    const engine::Rect v = visibleRect();
    engine::Node* side = table->getChildByTag(CMJGame::kSideMenuTag);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->getContentSize().width, 168);
    EXPECT_EQ(side->getContentSize().height, 490);
    // Both resting places share one height and differ by 107 points across: closed, the menu's
    // position lies that far beyond the visible right edge.
    const Point out(v.getMaxX() + 107, v.getMidY() + 43), in(v.getMaxX(), v.getMidY() + 43);
    EXPECT_EQ(side->getPosition(), out);
    engine::Node* items = side->getChildByTag(CMJGame::kSideItemsTag);
    ASSERT_NE(items, nullptr);
    // Quit first, then settings, trusteeship, safe box and chat, 20 points apart.
    engine::Node* quit = items->getChildByTag(BaseGame::kQuitButtonTag);
    engine::Node* box = items->getChildByTag(BaseGame::kMoneyBoxButtonTag);
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(quit->getPosition(), Point(158, 445));
    EXPECT_EQ(items->getChildrenCount(), 5u);
    // Each item is expected below the one before by that item's height plus 20, so a first item 60
    // points high would put the second at 445 - 80 = 365. The walk relies on the children being in
    // display order.
    float y = 445;
    for (engine::Node* item : items->getChildren()) {
        EXPECT_FLOAT_EQ(item->getPosition().x, 158);
        EXPECT_FLOAT_EQ(item->getPosition().y, y);
        y -= item->getContentSize().height + 20;
    }
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(
        side->getChildByTag(CMJGame::kSideToggleMenuTag)->getChildByTag(CMJGame::kSideToggleTag));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getPosition(), Point(61, 440));

    // Opened and left alone: back out after five seconds, the toggle reset.
    toggle->setSelectedIndex(1);
    table->menuArrowCallback(toggle);
    step(0.1f, 4);
    EXPECT_EQ(side->getPosition(), in);
    // Nine half seconds after the first 0.4 s make 4.9 s since opening, just short of the limit.
    // The 0.6 s step then crosses it, and the last 0.4 s leave time for sliding out.
    step(0.5f, 9);
    EXPECT_EQ(side->getPosition(), in);
    step(0.6f);
    step(0.1f, 4);
    EXPECT_EQ(side->getPosition(), out);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    // Opened and closed by hand: the five-second timer is gone.
    toggle->setSelectedIndex(1);
    table->menuArrowCallback(toggle);
    step(1.0f);
    toggle->setSelectedIndex(0);
    table->menuArrowCallback(toggle);
    step(1.0f);
    EXPECT_EQ(side->getPosition(), out);
    // Serves as a trap: a timer still alive would set the index back to 0 when it fired during the
    // next five seconds.
    toggle->setSelectedIndex(1);  // as though opened again without the button's handler
    step(5.0f);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u) << "the cancelled timer must not close it";
}

TEST_F(MJTableScene, ChatBubblesByStatus) {
    seat(0);
    const engine::Rect v = visibleRect();
    const float L = v.getMinX(), R = v.getMaxX(), T = v.getMaxY(), B = v.getMinY(), C = v.getMidX();
    const struct {
        // The side bubbles move from 298 to 112 points off the edge once a hand runs, and the top
        // bubble turns from centred to right-aligned beside the corner. The anchor says which
        // point of the bubble is pinned, so a longer text grows away from the seat: with (1, 1) it
        // grows left and down.
        int status, tag;
        Point anchor, at;
    } rows[] = {
        {0, CMJGame::kOwnChatTag, Point(0.5f, 0), Point(C, B + 156)},
        {0, CMJGame::kRightChatTag, Point(1, 1), Point(R - 298, T - 300)},
        {0, CMJGame::kLeftChatTag, Point(0, 1), Point(L + 298, T - 300)},
        {0, CMJGame::kTopChatTag, Point(0.5f, 1), Point(C, T - 186)},
        {1, CMJGame::kOwnChatTag, Point(0.5f, 0), Point(C, B + 156)},
        {1, CMJGame::kRightChatTag, Point(1, 1), Point(R - 112, T - 300)},
        {1, CMJGame::kLeftChatTag, Point(0, 1), Point(L + 112, T - 300)},
        {2, CMJGame::kTopChatTag, Point(1, 1), Point(R - 234, T - 22)},
    };
    for (const auto& r : rows) {
        table->setStatus(r.status);
        // Changing the status moves no bubble. resetChatTip has to be called to place them again.
        table->resetChatTip();
        engine::Node* tip = table->getChildByTag(r.tag);
        ASSERT_NE(tip, nullptr) << r.tag;
        // Far above the depths 2, 5 and 7 of the table's other widgets, so a bubble is drawn over
        // them.
        EXPECT_EQ(tip->getZOrder(), 10000);
        EXPECT_EQ(tip->getAnchorPoint(), r.anchor) << r.status << " " << r.tag;
        EXPECT_EQ(tip->getPosition(), r.at) << r.status << " " << r.tag;
    }
}

// Requests of the start menu and the kick-off, written down instead of sent.
class RecordingConnect : public CGameConnect {
public:
    explicit RecordingConnect(CGameWinApp* app) : app_(app) {}
    CGameWinApp* GetGameWinApp() override { return app_; }
    int GC_StartGameEx(std::string&) override { return note("start"); }
    int GC_AskNewTableChair(std::string&) override { return note("new table"); }
    // The user and the chair become part of the entry, so a test can check who is made to leave
    // and from where, not only that a request was made.
    int GC_LeaveGameEx(std::string&, int user, int chair) override {
        return note("leave " + std::to_string(user) + " " + std::to_string(chair));
    }
    // Keeps the requests in the order they were made and returns 1 to the caller in place of a
    // real request's result. Nothing leaves the process.
    int note(const std::string& s) {
        sent.push_back(s);
        return 1;
    }
    std::vector<std::string> sent;

private:
    CGameWinApp* app_;
};

// Seats the player on chair 0 in SetUp already, so its tests must not call seat again. It also
// loads the game's texts and adds a recording request layer, which the start menu's handlers send
// through.
class MJTableKickoff : public MJTableScene {
protected:
    void SetUp() override {
        MJTableScene::SetUp();
        // Texts loaded by an earlier test are dropped first, so the file below is the only source.
        StringUtils::purgeStringUtils();
        // If the texts do not load, SetUp ends here with table and connect still null, and
        // TearDown copes with both.
        ASSERT_TRUE(
            StringUtils::loadString((std::string(HC_SOURCE_DIR) + "/res/game/lqdz_strings.xml").c_str()));
        seat(0);
        // Made after seat, because it needs the session that seat creates.
        connect.reset(new RecordingConnect(session.get()));
        table->setGameConnect(connect.get());
    }
    // The base class destroys the table first, since the scene holds the raw pointer to connect.
    // Resetting connect before that would leave the scene with a dangling one.
    void TearDown() override {
        MJTableScene::TearDown();
        connect.reset();
        StringUtils::purgeStringUtils();
    }
    // Looks the item up inside the start menu and does not test the menu for null, so the menu
    // must exist.
    engine::Node* item(int tag) { return table->getChildByTag(CMJGame::kStartMenuTag)->getChildByTag(tag); }
    // The toast node need not exist before the first toast is shown, so a missing node counts as
    // not showing.
    bool toastShows() {
        engine::Node* t = table->getChildByTag(Toast::kToastTag);
        return t && t->isVisible();
    }
    std::unique_ptr<RecordingConnect> connect;
};

// The kick-off has two stages: a toast after 120 s and the leave request 3 s later. Each is
// checked one second before it is due and again when due, so the steps must stay at whole seconds.
TEST_F(MJTableKickoff, NobodyStartsForTwoMinutes) {
    table->ShowStartButton();
    EXPECT_TRUE(table->getChildByTag(CMJGame::kStartMenuTag)->isVisible());
    EXPECT_TRUE(item(CMJGame::kStartItemTag)->isVisible());
    step(1.0f, 119);
    EXPECT_FALSE(toastShows());
    step(1.0f);
    ASSERT_TRUE(toastShows());
    step(1.0f, 2);
    EXPECT_TRUE(connect->sent.empty());
    step(1.0f);
    // Exactly one request: the own user id leaving chair 0.
    EXPECT_EQ(connect->sent, std::vector<std::string>{
                                 "leave " + std::to_string(testing_support::TableHall::kUserId) + " 0"});
}

TEST_F(MJTableKickoff, StartingOrAHandBeginningStopsIt) {
    // The own start reply disarms the timer.
    table->ShowStartButton();
    step(1.0f, 60);
    item(CMJGame::kStartItemTag)->setVisible(true);
    table->menuStartCallback(nullptr);
    EXPECT_EQ(connect->sent, std::vector<std::string>{"start"});
    table->RSP_StartGame();
    EXPECT_TRUE(table->getChildByTag(CMJGame::kOwnReadyTag)->isVisible());
    EXPECT_FALSE(item(CMJGame::kStartItemTag)->isVisible());
    // 130 s is more than the 123 s of both stages together, so a timer still alive would have
    // shown the toast and sent the leave request.
    step(1.0f, 130);
    EXPECT_FALSE(toastShows());
    EXPECT_EQ(connect->sent.size(), 1u);
    // Once ready, showing the menu again arms nothing: the start item stays hidden.
    table->ShowStartButton();
    EXPECT_FALSE(item(CMJGame::kStartItemTag)->isVisible());
    step(1.0f, 130);
    EXPECT_EQ(connect->sent.size(), 1u);

    // A hand that begins during the toast: the second stage does nothing either.
    table->getChildByTag(CMJGame::kOwnReadyTag)->setVisible(false);
    table->ShowStartButton();
    step(1.0f, 120);
    ASSERT_TRUE(toastShows());
    // The hand begins between the toast and the leave request. The next 4 s cover the remaining 3,
    // and the count stays at 1, the "start" from above.
    session->GameRun();
    step(1.0f, 4);
    EXPECT_EQ(connect->sent.size(), 1u);
    // And a kick-off that fires while a hand runs shows nothing.
    table->ShowStartButton();
    step(1.0f, 125);
    EXPECT_EQ(connect->sent.size(), 1u);
    // Undoes GameRun, so the session is torn down with no hand running.
    session->GameStop();
}

TEST_F(MJTableKickoff, TrusteeshipSwitchesTheClocksSecondCallback) {
    CMJClock* clock = table->getClock();
    ASSERT_NE(clock, nullptr);
    table->TC_SetDigit(10);
    EXPECT_EQ(clock->getCallbackB(), nullptr);
    // Switches the clock's second callback at once, without a new TC_SetDigit, and adds the
    // animation node.
    table->menuTrusteeshipCallback(nullptr);
    EXPECT_TRUE(table->isTrusteeship());
    EXPECT_NE(table->getChildByTag(BaseGame::kTgAnimationTag), nullptr);
    EXPECT_EQ(clock->getCallbackB(), callfuncO_selector(CMJGame::opeAutoPlay));
    // Also sends a start request, which is why this test needs the recording connection.
    table->menuStartCallback(nullptr);  // an own action ends it
    EXPECT_FALSE(table->isTrusteeship());
    EXPECT_EQ(table->getChildByTag(BaseGame::kTgAnimationTag), nullptr);
    EXPECT_EQ(table->getChildByTag(BaseGame::kTgTipTag), nullptr);
    EXPECT_EQ(clock->getCallbackB(), nullptr);
    // The handler toggles: the first call turns trusteeship on and the second turns it off, taking
    // the clock's callback with it.
    table->menuTrusteeshipCallback(nullptr);
    table->menuTrusteeshipCallback(nullptr);  // and the button again
    EXPECT_FALSE(table->isTrusteeship());
    EXPECT_EQ(clock->getCallbackB(), nullptr);
}

TEST_F(MJTableScene, EmptyTablePicture) {
    seat(0);
    // The time of day would change the picture every minute.
    auto* time = dynamic_cast<engine::LabelTTF*>(
        table->getChildByTag(CMJGame::kTimePlaneTag)->getChildByTag(CMJTimePlane::kLabelTag));
    ASSERT_NE(time, nullptr);
    // Fixed text in place of the clock time, so the picture can be compared with a stored one.
    time->setString("09:05");
    step(0.0f);
    engine::Image image;
    ASSERT_TRUE(testing_support::renderToImage(stage_, 1280, 720, image));
    // The comparison answers with a text, and only an empty one passes. A failing test therefore
    // prints what the comparison reported.
    EXPECT_EQ(testing_support::compareWithGolden(image, HC_SOURCE_DIR, "mj_table_empty", 2), "");
}

}  // namespace
