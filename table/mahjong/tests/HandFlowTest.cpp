// The mahjong hand flow on a headless table against the game stand-in: the start menu, its requests
// and the kick-off, the wait for a table, dice and deal on the stepped clock, throws by touch and by
// drag, flowers, the claim buttons and their arrangement, and the joker flash.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/art/Animation.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/input/Touch.h"
#include "table/mahjong/CMJOperateItem.h"
#include "table/mahjong/CMJPlayerPlane.h"
#include "table/mahjong/CMJTimePlane.h"
#include "table/mahjong/tests/MJFlowFixture.h"
#include "testing/render/RenderFixtures.h"

namespace {

using engine::Point;
using testing_support::DecodedRequest;
using testing_support::MJFlowFixture;
namespace game = testing_support::game;

struct Edges {
    float l, r, b, t, cx, cy;
};
// Read afresh by each test, as the visible area depends on the frame; a test that changes the
// frame has to call it after the change. The origin is added since it need not be zero.
Edges edges() {
    engine::Director* d = engine::Director::getInstance();
    const Point o = d->getVisibleOrigin();
    const engine::Size s = d->getVisibleSize();
    return {o.x, o.x + s.width, o.y, o.y + s.height, o.x + s.width / 2, o.y + s.height / 2};
}

// A touch at a GL point of the design.
engine::Touch* touchAt(const Point& gl) {
    // Touches count y from the top and GL points from the bottom, so y is turned over: in a window
    // 720 high, a point at 190 becomes 530.
    return engine::Touch::create(0, Point(gl.x, engine::Director::getInstance()->getWinSize().height - gl.y));
}

// The middle of a tile in GL points.
Point middleOf(engine::Node* n) {
    const engine::Rect box = n->getBoundingBox();
    return n->getParent()->convertToWorldSpace(Point(box.getMidX(), box.getMidY()));
}

class HandFlow : public MJFlowFixture {
protected:
    engine::Node* item(int tag) { return table->claimItem(tag); }
    engine::Node* startItem(int tag) {
        engine::Node* menu = table->getChildByTag(CMJGame::kStartMenuTag);
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
};

// --- before a hand

TEST_F(HandFlow, StartInARoomThatIsNotRandomShowsChangeTableBesideStartThenMovesItToTheMiddle) {
    enterTable();
    const Edges e = edges();
    engine::Node* start = startItem(CMJGame::kStartItemTag);
    engine::Node* change = startItem(CMJGame::kChangeItemTag);
    ASSERT_TRUE(table->getChildByTag(CMJGame::kStartMenuTag)->isVisible())
        << "the entry shows the start menu";
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(change->isVisible());
    EXPECT_FALSE(startItem(CMJGame::kPeiItemTag)->isVisible());
    // Side by side, the two buttons leave 60 points between them around the middle: change ends 30
    // to the left of it and start begins 30 to the right. Positions are taken as left edges, so
    // the width comes off.
    EXPECT_FLOAT_EQ(change->getPositionX(), e.cx - 30 - change->getContentSize().width);
    EXPECT_FLOAT_EQ(start->getPositionX(), e.cx + 30);
    EXPECT_FLOAT_EQ(start->getPositionY(), e.b + 180);

    table->menuStartCallback(nullptr);
    ASSERT_TRUE(received(game::kStartGameEx));
    EXPECT_EQ(last(game::kStartGameEx).problem, "");
    ASSERT_TRUE(until([&] { return table->getChildByTag(CMJGame::kOwnReadyTag)->isVisible(); }))
        << "the start reply shows the own ready mark";
    EXPECT_FALSE(start->isVisible());
    EXPECT_FLOAT_EQ(change->getPositionX(), e.cx - change->getContentSize().width * 0.5f);
    EXPECT_EQ(response()->getResponse(), WAITING_NOTHING);

    // The start reply disarmed the kick-off.
    step(125.0f);
    // 125 s is past both the toast at 120 s and the leave request 3 s after it. settle() comes
    // before the count, as a request still on its way would make a zero meaningless.
    settle();
    EXPECT_EQ(server->count(game::kLeaveGameEx), 0);
    EXPECT_EQ(toastText(), "");
    EXPECT_TRUE(server->problems().empty());
}

TEST_F(HandFlow, NobodyStartsFor120SecondsTheToastShowsAndThreeSecondsLaterTheLeaveRequestGoesOut) {
    enterTable();
    // The steps of 119, 1, 2.9 and 0.1 s pin the toast to second 120 and the request to second
    // 123, with a check just before each.
    step(119.0f);
    EXPECT_EQ(toastText(), "");
    step(1.0f);
    EXPECT_EQ(toastText(), text("G_START_KICKOFF"));
    // The toast and text() would also compare equal if both were empty, so the toast is checked
    // for words as well.
    EXPECT_FALSE(toastText().empty());
    step(2.9f);
    settle();
    EXPECT_EQ(server->count(game::kLeaveGameEx), 0);
    step(0.1f);
    ASSERT_TRUE(received(game::kLeaveGameEx));
    const DecodedRequest d = last(game::kLeaveGameEx);
    EXPECT_EQ(d.problem, "");
    EXPECT_EQ(d.integer("userId2"), testing_support::TableHall::kUserId);
    EXPECT_EQ(d.integer("chairNo2"), kOwnChair);
    EXPECT_TRUE(server->problems().empty());
}

TEST_F(HandFlow, AHandBegunAfterTheToastStopsTheLeaveRequest) {
    enterTable();
    step(120.0f);
    ASSERT_FALSE(toastText().empty());
    app->GameRun();
    step(3.5f);
    settle();
    EXPECT_EQ(server->count(game::kLeaveGameEx), 0);
}

TEST_F(HandFlow, ChangeTableSendsOnceAndRestsForThreeSeconds) {
    enterTable();
    auto* change = dynamic_cast<engine::MenuItem*>(startItem(CMJGame::kChangeItemTag));
    table->menuChangeCallback(change);
    ASSERT_TRUE(received(game::kAskNewTableChair));
    EXPECT_FALSE(change->isEnabled());
    // The reply clears the waiting state first, so it is the three-second rest, not the pending
    // request, that keeps the button off in the next checks.
    ASSERT_TRUE(until([&] { return response()->getResponse() == WAITING_NOTHING; }));
    step(2.9f);
    EXPECT_FALSE(change->isEnabled());
    step(0.2f);
    EXPECT_TRUE(change->isEnabled());
    // The re-random button is for random rooms only.
    table->menuPeiCallback(nullptr);
    settle();
    EXPECT_EQ(server->count(game::kAskReRandomTable), 0);
}

class RandomRoomFlow : public HandFlow {
protected:
    // Replaces the base SetUp instead of adding to it, so that the table is built once, in the
    // random room.
    void SetUp() override { setUpTable(kRandomRoom); }
};

TEST_F(RandomRoomFlow, TheFirstEntryWaitsForATableAndReRandomAsksForOne) {
    enterTable();
    engine::Node* board = table->getChildByTag(CMJGame::kWaitTableTag);
    ASSERT_NE(board, nullptr) << "a random room's first entry waits for the table";
    EXPECT_TRUE(board->isVisible());
    EXPECT_FALSE(table->getChildByTag(CMJGame::kStartMenuTag)->isVisible());
    ASSERT_EQ(board->getChildren().size(), 1u);
    EXPECT_GT(board->getChildren()[0]->numberOfRunningActions(), 0u) << "the dots run";

    table->ShowWaitArrangeTable();
    // getChildByTag() would return one board even if there were two, so the children are counted.
    // A second call while the board is up must not add another.
    int boards = 0;
    for (engine::Node* child : table->getChildren())
        if (child->getTag() == CMJGame::kWaitTableTag) ++boards;
    EXPECT_EQ(boards, 1);

    table->menuPeiCallback(nullptr);
    ASSERT_TRUE(received(game::kAskReRandomTable));
    EXPECT_EQ(last(game::kAskReRandomTable).problem, "");

    table->HideWaitArrangeTable();
    EXPECT_EQ(table->getChildByTag(CMJGame::kWaitTableTag), nullptr);
}

TEST_F(RandomRoomFlow, TheServersWaitNoticeHidesTheReadyMarksAndShowsTheBoard) {
    enterTable();
    // The first entry has already put a board up. It is taken down, and one ready mark is shown by
    // hand, so that both effects of the notice can be seen.
    table->HideWaitArrangeTable();
    table->getChildByTag(CMJGame::kOwnReadyTag + 2)->setVisible(true);
    server->notify(GS_WAIT_ARRANGE_TABLE, std::string());
    ASSERT_TRUE(until([&] { return table->getChildByTag(CMJGame::kWaitTableTag) != nullptr; }));
    EXPECT_FALSE(table->getChildByTag(CMJGame::kOwnReadyTag + 2)->isVisible());
}

TEST_F(HandFlow, AnotherSeatsStartNoticeShowsItsReadyMark) {
    enterTable();
    const struct { int chair, mark; } rows[] = {{kLeftChair, 41}, {kTopChair, 42}, {kRightChair, 43}};
    for (const auto& r : rows) {
        server->notify(game::kNtfStartGame,
                       game::startGameNotice(9000 + r.chair, testing_support::TableHall::kRoomId,
                                             testing_support::TableHall::kTableNo, r.chair));
        ASSERT_TRUE(until([&] { return table->getChildByTag(r.mark)->isVisible(); })) << r.chair;
    }
    EXPECT_FALSE(table->getChildByTag(CMJGame::kOwnReadyTag)->isVisible());
}

// --- dice, deal, first turn

struct DealTimes {
    std::vector<float> at;  // seconds after the dice, one per dealt seat
    std::vector<int> seats;
    bool diceGoneAtFirstDeal = false;
    // Stays -1 until the first turn is seen; run() relies on that to record the earliest moment
    // and no later one.
    float firstTurn = -1;
};

class DealFlow : public HandFlow {
protected:
    // Steps the clock in 0.05 s slices and notes the time of each new entry in the manager's dealt
    // list. Times count from this call, so it has to start when the dice do, and they are exact to
    // one slice, which is why the tests allow at least 0.06 s.
    DealTimes run(float seconds) {
        DealTimes out;
        const float dt = 0.05f;
        size_t seen = 0;
        for (float now = dt; now < seconds; now += dt) {
            step(dt);
            const std::vector<int>& dealt = table->manager()->dealt;
            while (seen < dealt.size()) {
                // The dice have to be gone before the first tiles show, so their four tags are
                // looked up just once, at that moment.
                if (seen == 0) {
                    out.diceGoneAtFirstDeal = true;
                    for (int tag = CMJGame::kDiceTag; tag < CMJGame::kDiceTag + 4; ++tag)
                        if (table->getChildByTag(tag)) out.diceGoneAtFirstDeal = false;
                }
                out.at.push_back(now);
                out.seats.push_back(dealt[seen++]);
            }
            // isDealing() may also be false before the deal has begun, so the first turn is looked
            // for once a seat has been dealt.
            if (out.firstTurn < 0 && !table->isDealing() && !dealt.empty()) out.firstTurn = now;
        }
        return out;
    }
    static float animationSeconds(const char* name) {
        // The roll time is taken from the art, so the expected times follow the package. A missing
        // animation gives 0.
        engine::Animation* a = engine::AnimationCache::getInstance()->animationByName(name);
        return a ? a->getDuration() : 0;
    }
};

TEST_F(DealFlow, OnePairOfDiceThenFourDealStepsHalfASecondApartFromTheBanker) {
    enterTable();
    data.start.nBanker = kTopChair;  // draw index 1
    data.start.nCurrentChair = kTopChair;
    // Has the 0x100 that IsWaitThrow() looks for and the 1 that IsGamePlaying() reads.
    data.start.dwStatus = 0x101;
    data.start.nThrowWait = 15;
    data.start.nDices[0] = 3;
    data.start.nDices[1] = 5;
    data.chairCards[kOwnChair] = {3, 13, 23, 33, 40, 50, 60, 70, 80, 90, 100, 5, 16};
    table->startHand();
    ASSERT_NE(table->getChildByTag(CMJGame::kDiceTag), nullptr);
    ASSERT_NE(table->getChildByTag(CMJGame::kDiceTag + 1), nullptr);
    EXPECT_EQ(table->getChildByTag(CMJGame::kDiceTag + 2), nullptr);
    // The name is made of the die's value and its place in the pair: dice 3 and 5 use 30 for the
    // first and 51 for the second. The second die gives the length here.
    const float roll = animationSeconds("game_dice51_animation");
    ASSERT_GT(roll, 0) << "the package has the dice animations";

    // The last seat is dealt about 3 s after the roll: 1 s of pause, then four steps of 0.5 s. A
    // run of 4 s beyond the roll leaves about one second of the first turn for the clock check.
    const DealTimes t = run(roll + 4.0f);
    // Banker at the top, then each next seat in play: 1, 0, 3, 2.
    EXPECT_EQ(t.seats, (std::vector<int>{1, 0, 3, 2}));
    ASSERT_EQ(t.at.size(), 4u);
    // The deal starts 1 s after the dice stop; its first step shows tiles half a second later.
    EXPECT_NEAR(t.at[0], roll + 1.0f + 0.5f, 0.06f);
    for (size_t i = 1; i < t.at.size(); ++i) EXPECT_NEAR(t.at[i] - t.at[i - 1], 0.5f, 0.06f);
    EXPECT_TRUE(t.diceGoneAtFirstDeal);
    EXPECT_NEAR(t.firstTurn, t.at[3], 0.001f) << "the first turn follows the last step";
    // The first turn: clock on the banker's seat with the throw time, shown.
    EXPECT_TRUE(table->getClock()->isVisible());
    EXPECT_EQ(table->TC_GetPointTo(), 2);
    EXPECT_EQ(table->TC_GetDigit(), static_cast<int>(15 - std::floor(roll + 4.0f - t.firstTurn)));
    EXPECT_TRUE(table->getChildByTag(CMJGame::kBaseSilverTag)->isVisible());
}

TEST_F(DealFlow, TwoThrowsOfDiceReplaceThePairAndTheDealWaitsForTheSecond) {
    enterTable();
    data.start.nBanker = kOwnChair;
    data.start.nCurrentChair = kOwnChair;
    data.start.dwStatus = 0x101;
    data.start.nDices[0] = 1;
    data.start.nDices[1] = 2;
    data.start.nDices[2] = 6;
    data.start.nDices[3] = 4;
    ASSERT_TRUE(data.IsThrowDiceTwice());
    data.chairCards[kOwnChair] = {3, 13, 23, 33, 40, 50, 60, 70, 80, 90, 100, 5, 16, 26};
    table->startHand();
    const float first = animationSeconds("game_dice21_animation");
    // The second pair comes 1.0 s after the first one stops.
    float now = 0;
    // Gives up after 5 s, so a second pair that fails to appear shows up as a wrong time and a
    // null check instead of a hang.
    while (!table->getChildByTag(CMJGame::kDiceTag + 2) && now < 5) {
        step(0.05f);
        now += 0.05f;
    }
    EXPECT_NEAR(now, first + 1.0f, 0.11f);
    // The second pair: the third value on the left (74), the fourth on the right (73).
    auto* left = dynamic_cast<engine::Sprite*>(table->getChildByTag(CMJGame::kDiceTag + 2));
    ASSERT_NE(left, nullptr);
    EXPECT_NE(table->getChildByTag(CMJGame::kDiceTag + 1), nullptr);
    // Tag 73 is used by both pairs, so its presence says nothing about which pair is on the table;
    // that 72 is gone shows that the first pair was taken away.
    EXPECT_EQ(table->getChildByTag(CMJGame::kDiceTag), nullptr);
    EXPECT_TRUE(table->manager()->dealt.empty());
    const float second = animationSeconds("game_dice41_animation");
    // The clock of run() starts again at 0 here, so its times count from the second pair. The last
    // step comes 3 s after the roll, half a second before the run ends.
    const DealTimes t = run(second + 3.5f);
    ASSERT_EQ(t.at.size(), 4u);
    EXPECT_NEAR(t.at[0], second + 1.0f + 0.5f, 0.11f) << "from the second pair on";
    EXPECT_TRUE(t.diceGoneAtFirstDeal);
    // The seats go down by one from the banker's and wrap from 0 to 3: 3, 2, 1, 0 here, and 1, 0,
    // 3, 2 in the test before.
    EXPECT_EQ(t.seats, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(table->TC_GetPointTo(), CMJGame::kOwnArrow);
}

// --- the own turn: touch and drag

class OwnTurn : public HandFlow {
protected:
    void SetUp() override {
        HandFlow::SetUp();
        enterTable();
        server->setSilent(true);
        dealHand(kOwnChair, {3, 13, 23, 33, 140, 50, 60, 70, 80, 90, 100, 5, 16, 26});
        // The flower was laid out at the first turn in the real hand; here it stays, masked aside.
        table->getCardManager()->IN_UnMaskCards();
    }
    // Sends just the end of a touch. The first tap raises a tile and a second one on the raised
    // tile plays it, so the tests tap twice.
    void tapTile(CMJCard* c) {
        engine::Touch* t = touchAt(middleOf(c));
        table->ccTouchEnded(t, nullptr);
    }
};

TEST_F(OwnTurn, ASecondTouchOnTheRaisedTileThrowsItButNotWhileTheClockPointsElsewhere) {
    CMJCard* tile = ownTile(60);
    ASSERT_NE(tile, nullptr);
    // The arrow has its own numbers for the seats: 4 is the right one and 2 the top one.
    table->TC_SetPointTo(4);
    tapTile(tile);
    tapTile(tile);
    settle();
    EXPECT_EQ(server->count(game::kThrowCards), 0) << "the clock points to the right seat";

    table->TC_SetPointTo(CMJGame::kOwnArrow);
    tile = ownTile(60);
    // The taps made while the clock pointed elsewhere may have left the tile raised. Another tap
    // would then throw it right away, so the tile is tapped here just when it is not raised yet.
    if (!tile->isSelected()) tapTile(tile);
    ASSERT_TRUE(tile->isSelected());
    tapTile(tile);
    ASSERT_TRUE(received(game::kThrowCards));
    EXPECT_EQ(last(game::kThrowCards).integer("tile0"), 60);
    EXPECT_EQ(table->getThrowCardID(), 60);
}

TEST_F(OwnTurn, AFlowerTouchedOnTheOwnTurnIsLaidOutNotThrown) {
    CMJCard* flower = ownTile(140);
    ASSERT_NE(flower, nullptr);
    tapTile(flower);
    tapTile(flower);
    ASSERT_TRUE(received(game::kHuaCard));
    EXPECT_EQ(last(game::kHuaCard).integer("flower"), 140);
    EXPECT_EQ(server->count(game::kThrowCards), 0);
}

TEST_F(OwnTurn, ATouchBeforeTheHandRunsThrowsNothing) {
    // The same two taps throw this tile in the test of the second touch; after this call they must
    // send nothing.
    table->OPE_MarkGameBegin();
    CMJCard* tile = ownTile(60);
    tapTile(tile);
    tapTile(tile);
    settle();
    EXPECT_EQ(server->count(game::kThrowCards), 0);
}

TEST_F(OwnTurn, ADragDroppedAboveTheHandThrowsAndOneDroppedOnTheHandGoesBack) {
    CMJCardManager* m = table->getCardManager();
    const int* style = data.GetMJStyleInfo();
    const Edges e = edges();
    // The result tells whether there was a dragged tile, not whether it was thrown: false here,
    // and true in the three drops below.
    EXPECT_FALSE(table->touchDragCardEnded(touchAt(Point(e.cx, e.cy)))) << "nothing dragged";

    // Let go on the hand's band: back to its place, nothing sent.
    CMJCard* tile = ownTile(70);
    m->setDragCard(tile);
    // The edge of the hand's band lies between the two offsets used in this test: 10 points above
    // style[1] the tile goes back, 60 points above it is thrown.
    EXPECT_TRUE(table->touchDragCardEnded(touchAt(Point(e.cx, e.b + style[1] + 10))));
    EXPECT_EQ(m->getDragCard(), nullptr);
    settle();
    EXPECT_EQ(server->count(game::kThrowCards), 0);

    // Let go above it while another seat is to play: back too.
    table->TC_SetPointTo(2);
    m->setDragCard(tile);
    EXPECT_TRUE(table->touchDragCardEnded(touchAt(Point(e.cx, e.cy))));
    settle();
    EXPECT_EQ(server->count(game::kThrowCards), 0);

    table->TC_SetPointTo(CMJGame::kOwnArrow);
    m->setDragCard(tile);
    EXPECT_TRUE(table->touchDragCardEnded(touchAt(Point(e.cx, e.b + style[1] + 60))));
    ASSERT_TRUE(received(game::kThrowCards));
    EXPECT_EQ(last(game::kThrowCards).integer("tile0"), 70);
    EXPECT_EQ(m->getDragCard(), nullptr);
    EXPECT_EQ(m->getRaisedIndex(), -1);
}

// --- claim buttons

TEST_F(OwnTurn, TwoOwnKongsShowTwoKongButtonsAndOutsideTheOwnTurnOnlyTheFirstWithTheDiscard) {
    // In these two groups the ids go up by nine from copy to copy, so id % 9 tells them apart: 0,
    // 9, 18, 27 give 0, the 1s, and 1, 10, 19, 28 give 1, the 2s. The buttons are read through the
    // same remainder and sorted, since the test does not fix their order.
    dealHand(kOwnChair, {0, 9, 18, 27, 1, 10, 19, 28, 50, 60, 70, 80, 90, 100});
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        auto* k = dynamic_cast<CMJOperateItem*>(item(CMJGame::kGangItemTag + i));
        if (k->isVisible()) shown.push_back(k->getData() % 9);
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{0, 1})) << "the 1s and the 2s; item 33 stays hidden";
    EXPECT_FALSE(item(CMJGame::kGangItemTag + 2)->isVisible());

    // Clears the offers of the own turn; otherwise the second kong button could still be up when
    // just the first may show.
    table->OPE_EnableHGPCG(0);
    table->getCardManager()->MJ_ArrangeToLeft(3);  // the own tile thrown: not the own turn
    table->claim(CMJGame::kGang).nCardID = 45;
    table->OPE_EnableOperate(CMJGame::kGang, 1);
    auto* first = dynamic_cast<CMJOperateItem*>(item(CMJGame::kGangItemTag));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getData(), 45);
    EXPECT_EQ(first->getCard(3)->m_nMJID, 45);
    EXPECT_FALSE(item(CMJGame::kGangItemTag + 1)->isVisible());
}

TEST_F(OwnTurn, AThrowThatThePengAndHuFitShowsThemWithThePassAndNoChi) {
    table->OPE_EnableHGPCG(0);
    table->claim(CMJGame::kPeng).nCardID = 50;
    // The position in the array is the kind's own number, so entry 0 stands for no kind and the
    // loop starts at kPeng. Kong and chi, 2 and 3, are switched off explicitly.
    const int on[6] = {0, 1, 0, 0, 1, 1};  // by kind: peng, hu and guo
    for (int kind = CMJGame::kPeng; kind <= CMJGame::kGuo; ++kind) table->OPE_EnableOperate(kind, on[kind]);
    EXPECT_TRUE(table->getChildByTag(CMJGame::kClaimMenuTag)->isVisible());
    auto* peng = dynamic_cast<CMJOperateItem*>(item(CMJGame::kPengItemTag));
    EXPECT_TRUE(peng->isVisible());
    EXPECT_EQ(peng->getData(), 50);
    EXPECT_TRUE(item(CMJGame::kHuItemTag)->isVisible());
    EXPECT_TRUE(item(CMJGame::kGuoItemTag)->isVisible());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(item(CMJGame::kChiItemTag + i)->isVisible());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(item(CMJGame::kGangItemTag + i)->isVisible());
    // Withdrawn: every button hidden, the menu too.
    table->OPE_CancelPGC();
    EXPECT_FALSE(table->getChildByTag(CMJGame::kClaimMenuTag)->isVisible());
    EXPECT_FALSE(peng->isVisible());
    EXPECT_FALSE(item(CMJGame::kHuItemTag)->isVisible());
}

TEST_F(OwnTurn, TheClaimRowArrangement) {
    const Edges e = edges();
    const float kongW = item(CMJGame::kGangItemTag)->getContentSize().width;
    const float huW = item(CMJGame::kHuItemTag)->getContentSize().width;
    const float visibleW = e.r - e.l;
    struct Row {
        int kongs;
        bool hu, guo;
    } rows[] = {{1, true, false}, {2, true, false}, {3, false, false}, {0, true, false}, {2, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kongs) + (r.hu ? " hu" : "") + (r.guo ? " guo" : ""));
        table->OPE_EnableHGPCG(0);
        const Point parked(3, 4);
        for (int tag = CMJGame::kHuItemTag; tag <= CMJGame::kChiItemTag + 2; ++tag)
            item(tag)->setPosition(parked);
        for (int i = 0; i < r.kongs; ++i)
            dynamic_cast<engine::MenuItem*>(item(CMJGame::kGangItemTag + i))->setEnabled(true);
        dynamic_cast<engine::MenuItem*>(item(CMJGame::kHuItemTag))->setEnabled(r.hu);
        dynamic_cast<engine::MenuItem*>(item(CMJGame::kGuoItemTag))->setEnabled(r.guo);
        table->OPE_ShowHGPCG();
        if (r.guo) {
            for (int tag = CMJGame::kHuItemTag; tag <= CMJGame::kChiItemTag + 2; ++tag)
                EXPECT_EQ(item(tag)->getPosition(), parked) << "with the pass button nothing moves";
            continue;
        }
        // The row is the kongs, then hu, with gaps of 36 between neighbours. If a kong were 200
        // wide and hu 100, two kongs and hu would take 100 + 2 * 236 = 572 points; on 1280 visible
        // points the row would start at 354, with the kongs at 354 and 590 and hu at 826. Without
        // hu there is one gap fewer than kongs.
        const float rowW = r.hu ? huW + r.kongs * (kongW + 36) : r.kongs * kongW + 36 * (r.kongs - 1);
        const float x0 = std::floor(e.l + (visibleW - rowW) * 0.5f);
        for (int i = 0; i < r.kongs; ++i) {
            EXPECT_FLOAT_EQ(item(CMJGame::kGangItemTag + i)->getPositionX(), x0 + i * (kongW + 36)) << i;
            EXPECT_FLOAT_EQ(item(CMJGame::kGangItemTag + i)->getPositionY(), e.b + 212);
        }
        if (r.hu) {
            EXPECT_FLOAT_EQ(item(CMJGame::kHuItemTag)->getPositionX(), x0 + r.kongs * (kongW + 36));
            EXPECT_FLOAT_EQ(item(CMJGame::kHuItemTag)->getPositionY(), e.b + 212);
        }
        EXPECT_EQ(item(CMJGame::kPengItemTag)->getPosition(), parked);
    }
}

// --- flowers and the joker

TEST_F(HandFlow, FlowersOfThePlayDataAreCountedOnTheOwnBarAndTheOtherSeatsPanels) {
    seatPlayers();
    data.hasPlay = true;
    // Each chair has 36 slots of four bytes from byte 4032, unused ones filled with -1. Four
    // chairs take 576 bytes, so the four counts follow directly at 4608.
    auto flowers = [&](int chair, std::vector<int> ids, int count) {
        for (int k = 0; k < 36; ++k)
            data.setPlayWord(4032 + 4 * (chair * 36 + k), k < static_cast<int>(ids.size()) ? ids[k] : -1);
        data.setPlayWord(4608 + 4 * chair, count);
    };
    flowers(kOwnChair, {136, 137}, 2);
    flowers(kLeftChair, {138, 139, 140}, 3);
    flowers(kTopChair, {141}, 5);         // the list ends before the count
    flowers(kRightChair, {142, 143}, 1);  // the count ends before the list
    // A flower counts when it is in the list and within the count, so the smaller of the two
    // decides: one flower for a list of one with count 5, and one for a list of two with count 1.
    table->FL_SetFlower();
    EXPECT_EQ(table->getMyFlowerCount(), 2);
    const struct {
        int tag, count;
    } rows[] = {{CMJGame::kLeftPanelTag, 3}, {CMJGame::kTopPanelTag, 1}, {CMJGame::kRightPanelTag, 1}};
    for (const auto& r : rows) {
        auto* p = dynamic_cast<CMJPlayerPlane*>(table->getChildByTag(r.tag));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_nFlowerCount, r.count) << r.tag;
    }
}

TEST_F(OwnTurn, TheJokerFlashMarksTheCaughtTileAndGoesWhenItsAnimationEnds) {
    CMJCard* caught = table->getCardManager()->IN_GetHandCardByIndex(0);
    ASSERT_NE(caught, nullptr);
    table->OPE_FlashJoker();
    EXPECT_EQ(caught->m_nJoker, 1);
    engine::Node* flash = table->getChildByTag(CMJGame::kJokerFlashTag);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getZOrder(), 6);
    EXPECT_FLOAT_EQ(flash->getPositionY(), caught->getPositionY() + 5);
    // 0.6 s covers the animation. The flash is then removed from the table, not hidden, so the tag
    // finds nothing.
    step(0.5f);
    step(0.1f);
    EXPECT_EQ(table->getChildByTag(CMJGame::kJokerFlashTag), nullptr);
}

}  // namespace

namespace {

TEST_F(HandFlow, TheOwnStartNoticeShowsTheOwnMarkNotTheRightSeats) {
    enterTable();
    server->notify(
        game::kNtfStartGame,
        game::startGameNotice(testing_support::TableHall::kUserId, testing_support::TableHall::kRoomId,
                              testing_support::TableHall::kTableNo, kOwnChair));
    ASSERT_TRUE(until([&] { return table->getChildByTag(CMJGame::kOwnReadyTag)->isVisible(); }));
    EXPECT_FALSE(table->getChildByTag(CMJGame::kOwnReadyTag + 3)->isVisible());
}

TEST_F(OwnTurn, LeavingTheStageReleasesTheTablesSheetsTexturesAndAnimations) {
    data.start.nDices[0] = 2;
    data.start.nDices[1] = 3;
    table->OPE_ThrowDice();
    table->OPE_FlashJoker();
    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    // The caches must hold these before the table leaves, or the null checks afterwards would pass
    // without a release having taken place.
    ASSERT_NE(animations->animationByName("game_joker_animation"), nullptr);
    ASSERT_NE(animations->animationByName("game_dice20_animation"), nullptr);
    ASSERT_NE(animations->animationByName("game_dice31_animation"), nullptr);
    ASSERT_NE(engine::TextureCache::getInstance()->textureForKey("game_clock_digit.png"), nullptr);
    table->removeFromParent();
    EXPECT_EQ(animations->animationByName("game_joker_animation"), nullptr);
    EXPECT_EQ(animations->animationByName("game_dice20_animation"), nullptr);
    EXPECT_EQ(animations->animationByName("game_dice31_animation"), nullptr);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->spriteFrameByName("game_clock.png"), nullptr);
    EXPECT_EQ(engine::TextureCache::getInstance()->textureForKey("game_clock_digit.png"), nullptr);
}

TEST_F(OwnTurn, TheShopOpensOverTheTableAndTheBackKeyWaitsForItToLeave) {
    // The shop is recognised as the one child that was not there before the call, so the list is
    // copied first.
    const std::vector<engine::Node*> before = table->getChildren();
    table->onStartupSkyPay();
    ASSERT_EQ(table->getChildren().size(), before.size() + 1);
    engine::Layer* shop = nullptr;
    for (engine::Node* child : table->getChildren())
        if (std::find(before.begin(), before.end(), child) == before.end())
            shop = dynamic_cast<engine::Layer*>(child);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getZOrder(), 10);
    EXPECT_EQ(shop->getTouchPriority(), -129);
    EXPECT_EQ(shop->getPosition(), Point(0, 0));
    EXPECT_FALSE(table->isKeypadEnabled());
    // The test reports the shop's leaving itself, while the shop is still on the table: it is this
    // call that gives the back key back to the table.
    table->onLayerRemoved();
    EXPECT_TRUE(table->isKeypadEnabled());
    shop->removeFromParent();
}

}  // namespace

namespace {

// The first turn of a hand on the package's art: the own 14 tiles with a concealed kong offered in
// the claim row, the clock on the own seat, the seats in their playing layout, the base silver.
TEST_F(HandFlow, FirstTurnPicture) {
    enterTable();
    server->setSilent(true);
    table->getChildByTag(CMJGame::kStartMenuTag)->setVisible(false);  // as the game does at a hand's start
    table->OPE_MovePlayer();
    dealHand(kOwnChair, {0, 9, 18, 27, 40, 41, 42, 60, 61, 62, 80, 90, 100, 110});
    step(1.0f);  // the seat panels' slide and the arrow settle
    auto* time = dynamic_cast<engine::LabelTTF*>(
        table->getChildByTag(CMJGame::kTimePlaneTag)->getChildByTag(CMJTimePlane::kLabelTag));
    ASSERT_NE(time, nullptr);
    // The picture would otherwise depend on the text the label has at that moment, so it gets a
    // constant one, after the last step that moves the clock.
    time->setString("09:05");
    ASSERT_TRUE(table->claimItem(CMJGame::kGangItemTag)->isVisible());
    step(0.0f);
    engine::Image image;
    ASSERT_TRUE(testing_support::renderToImage(stage, 1280, 720, image));
    EXPECT_EQ(testing_support::compareWithGolden(image, HC_SOURCE_DIR, "mj_table_first_turn", 2), "");
}

}  // namespace

namespace {

TEST_F(HandFlow, TheHandFlowsWidgetsAreAtTheirTags) {
    const struct {
        int tag, z;
        bool shown;
    } rows[] = {{CMJGame::kBackgroundTag, 2, true},
                {CMJGame::kBackLightTag, 2, true},
                {CMJGame::kClaimMenuTag, 8, false},
                {CMJGame::kChargeMenuTag, 2, false}};
    for (const auto& r : rows) {
        engine::Node* n = table->getChildByTag(r.tag);
        ASSERT_NE(n, nullptr) << r.tag;
        EXPECT_EQ(n->getZOrder(), r.z) << r.tag;
        EXPECT_EQ(n->isVisible(), r.shown) << r.tag;
    }
    const Edges e = edges();
    // One entry per item tag from kHuItemTag on: hu, guo, peng, three kongs, three chis. The tags
    // have to stay consecutive for the index below to fit.
    const int kinds[] = {CMJGame::kHu, CMJGame::kGuo, 1, 2, 2, 2, 3, 3, 3};
    for (int tag = CMJGame::kHuItemTag; tag <= CMJGame::kChiItemTag + 2; ++tag) {
        auto* item = dynamic_cast<engine::MenuItem*>(table->claimItem(tag));
        ASSERT_NE(item, nullptr) << tag;
        EXPECT_FALSE(item->isVisible()) << tag;
        EXPECT_FALSE(item->isEnabled()) << tag;
        EXPECT_EQ(item->getAnchorPoint(), Point(0, 0)) << tag;
        auto* op = dynamic_cast<CMJOperateItem*>(item);
        const int kind = kinds[tag - CMJGame::kHuItemTag];
        // Peng, kong and chi items are CMJOperateItem objects with a kind of 1 to 3; hu and guo
        // have higher kind numbers and are other menu items, for which the cast must give null.
        if (kind <= 3) {
            ASSERT_NE(op, nullptr) << tag;
            EXPECT_EQ(op->getKind(), kind) << tag;
        } else {
            EXPECT_EQ(op, nullptr) << tag;
        }
        EXPECT_EQ(item->getPosition(), tag == CMJGame::kPengItemTag ? Point(e.cx, e.cy) : Point(0, 0)) << tag;
    }
    engine::Node* charge =
        table->getChildByTag(CMJGame::kChargeMenuTag)->getChildByTag(CMJGame::kChargeItemTag);
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->getPosition(), Point(0, 0));
}

}  // namespace

namespace {

// On a device frame narrower than the design (854 x 480 pixels for 1280 x 720 points) the hand's
// band still spans the whole visible width: a tile let go over the right of the hand goes back.
TEST_F(OwnTurn, TheDropBandSpansTheVisibleWidthOnANarrowFrame) {
    testing_support::TileArt::setFrame(854, 480);
    const Edges e = edges();
    // A band measured in frame pixels would end at 854. The drop point, 20 from the right edge, is
    // meant to lie beyond that, so the visible width must be the larger number.
    ASSERT_GT(e.r - e.l, 854.0f);
    CMJCardManager* m = table->getCardManager();
    m->setDragCard(ownTile(70));
    EXPECT_TRUE(table->touchDragCardEnded(touchAt(Point(e.r - 20, e.b + 30))));
    settle();
    EXPECT_EQ(server->count(game::kThrowCards), 0);
    testing_support::TileArt::setFrame(1280, 720);
}

}  // namespace
