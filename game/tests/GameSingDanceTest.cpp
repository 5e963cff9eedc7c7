// Sing and dance as a player makes them: the real table scene on the package's art and string tables,
// over real TCP to the game stand-in's dealer table with the regional rules, played through the
// host's input (taps on the tiles and on the claim menu) on a stepped clock. The dealer deals a
// stacked hand and its bots throw by a script; it judges every move and the win with its own
// reference, and the requests are read as the stand-in decodes them.
//
// The hand: the left seat deals and throws a tile nobody wants; the own seat catches the 7 of the
// second suit, which makes a throw of its lone 9 of the first suit leave a hand waiting on the 8 of
// the second suit: that throw is held back (the pre-throw) and the player chooses. After singing,
// the right seat's 5 of the second suit (the own seat holds a pair) is passed without input, only
// the caught tile can be thrown, and the right seat's 8 is won at once. Dancing, the player marks
// the tiles to lay open; the dance item is enabled exactly while the marks and the winning tile make
// whole units, and the throw carries the marked tiles, which the hand then shows laid open.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/CGameApp.h"
#include "game/CGameCard.h"
#include "game/CGameTimeInfoPlane.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJCardManager.h"
#include "testing/TouchDriver.h"
#include "testing/game/Dealer.h"
#include "testing/game/DealerTable.h"
#include "testing/game/LqdzDealerRules.h"
#include "testing/lqdz/GameDealerFixture.h"
#include "testing/mjtable/ScriptBot.h"
#include "testing/mjtable/TableProbe.h"
#include "testing/render/RenderFixtures.h"

namespace {

namespace g = testing_support::game;
using testing_support::TableProbe;

using namespace testing_support::scripted;  // the chairs, tile() and tiles()

// The script's tiles.
const int kCaught = tile(1, 7, 0);       // the own first catch
const int kSingThrow = tile(0, 9, 0);    // its throw leaves a hand waiting on the 8 of the second suit
const int kOtherNine = tile(1, 9, 0);    // throwing it instead would leave no waiting hand
const int kPairTile = tile(1, 5, 2);     // thrown by the right seat: the own seat holds a pair of 5s
const int kWinning = tile(1, 8, 0);      // thrown by the right seat later: the own hand wins on it
const int kSecondCatch = tile(2, 1, 0);  // the own second catch, thrown again
const int kFive0 = tile(1, 5, 0), kFive1 = tile(1, 5, 1);
const int kBankerThrow = tile(0, 9, 1), kTopThrow = tile(2, 8, 2), kLeftThrow = tile(2, 9, 1);

void dealScript(testing_support::Dealer& d, int banker) {
    std::array<std::vector<int>, 4> hands;
    // Own: 1-2-3 and 4-5-6 of the first suit, 1-2-3 of the second, a pair of its 5s, its 9 and the
    // 9 of the first suit: two suits only, waiting on nothing yet (no tianjiao).
    hands[kOwn] = {tile(0, 1, 0), tile(0, 2, 0), tile(0, 3, 0), tile(0, 4, 0), tile(0, 5, 0),
                   tile(0, 6, 0), tile(1, 1, 0), tile(1, 2, 0), tile(1, 3, 0), kFive0,
                   kFive1,        kOtherNine,    kSingThrow};
    // The bots hold loose tiles that make no set and wait on nothing.
    hands[kLeft] = {tile(0, 1, 1), tile(0, 4, 1), tile(0, 7, 1), tile(1, 1, 1), tile(1, 4, 1),
                    tile(1, 7, 1), tile(2, 1, 1), tile(2, 4, 1), tile(2, 7, 1), kLeftThrow,
                    kBankerThrow,  tile(0, 2, 2), tile(1, 2, 2), tile(2, 5, 2)};
    hands[kTop] = {tile(0, 1, 2), tile(0, 4, 2), tile(0, 7, 2), tile(1, 1, 2), tile(1, 4, 2),
                   tile(1, 7, 2), tile(2, 1, 2), tile(2, 4, 2), tile(2, 7, 2), tile(1, 9, 2),
                   tile(0, 3, 3), tile(1, 6, 3), kTopThrow};
    hands[kRight] = {kPairTile,     kWinning,      tile(0, 2, 3), tile(0, 5, 3), tile(0, 8, 3),
                     tile(0, 6, 3), tile(2, 2, 3), tile(2, 5, 3), tile(2, 8, 3), tile(2, 3, 3),
                     tile(1, 2, 3), tile(1, 9, 3), tile(0, 9, 3)};
    // The catches in turn: own, right, top, left, own, right.
    const std::vector<int> head = {kCaught,       tile(2, 2, 0), tile(2, 3, 0),
                                   tile(2, 4, 0), kSecondCatch,  tile(2, 5, 0)};
    testing_support::dealScripted(d, banker, hands, head);
}

class SingDance : public testing_support::GameDealerFixture {
protected:
    testing_support::DealerTableOptions dealerOptions() override {
        return scriptedTable({kBankerThrow, kPairTile, kTopThrow, kLeftThrow, kWinning}, dealScript);
    }

    GameManager* manager() { return table->getGameManager(); }
    std::vector<int> buttons() {
        std::vector<int> out;
        for (const auto& d : server->requestsWith(g::kButtonPress))
            out.push_back(static_cast<int>(d.integer("button")));
        return out;
    }
    TABLE_INFO* info() { return CGameApp::sharedVqGameWinApp()->GetTableInfo(); }

    // Start by the start button, dice, deal, tianjiao (the own hand waits on nothing and passes at
    // once), the banker's throw and the own catch of the 7 by the clock.
    void startToTheOwnCatch() {
        ASSERT_NO_FATAL_FAILURE(openRun());
        ASSERT_NO_FATAL_FAILURE(pressStart());
        ASSERT_TRUE(playUntil([&] { return sent(g::kTianJiao) > 0; }, 0.1f, 200))
            << "the deal ends in tianjiao";
        EXPECT_EQ(last(g::kTianJiao).integer("choice"), 0) << "a hand that waits on nothing passes";
        EXPECT_FALSE(table->itemShows(Game::kTianJiaoItemTag));
        ASSERT_TRUE(playUntil([&] { return probe.ownSlotOf(kCaught) >= 0; })) << "the own catch";
        EXPECT_EQ(sent(g::kCatchCard), 1);
        EXPECT_TRUE(probe.thrownBy(0, kBankerThrow));
        step(0.2f);
    }

    // The throw of the lone 9 would leave a waiting hand: it is held back and the choice shows.
    void preThrow() {
        ASSERT_TRUE(probe.tapOwnTile(kSingThrow));
        ASSERT_TRUE(received(g::kPreThrow));
        EXPECT_EQ(last(g::kPreThrow).integer("tile0"), kSingThrow);
        EXPECT_EQ(sent(g::kThrowCardsVariant), 0);
        ASSERT_TRUE(until([&] { return table->TC_GetPGCH() == Game::kPGCHPreThrow; }))
            << "the pre-throw reply";
        for (int tag : {Game::kSingItemTag, Game::kQuickTanItemTag, Game::kCancelItemTag})
            EXPECT_TRUE(probe.shown(tag)) << tag;
        EXPECT_TRUE(table->itemShows(Game::kDanceItemTag));
        EXPECT_FALSE(danceEnabled()) << "nothing is marked yet";
        EXPECT_TRUE(probe.thrownBy(3, kSingThrow)) << "the pre-thrown tile lies among the own discards";
    }
    bool danceEnabled() { return probe.claimItem(Game::kDanceItemTag)->isEnabled(); }

    // The own standing tiles that a tap can throw (present, active, not masked).
    std::vector<int> free() {
        std::vector<int> ids;
        for (int k = 0; k < CMJCardManager::kHandSlots; ++k) {
            CMJCard* c = probe.tiles()->handCard(3, k);
            if (c && c->m_nShown && c->m_nActive && !c->m_nMasked) ids.push_back(c->m_nMJID);
        }
        return ids;
    }
};

TEST_F(SingDance, AfterSingingOnlyTheCaughtTileIsThrownAPassIsMadeAloneAndAWinTakenAtOnce) {
    ASSERT_NO_FATAL_FAILURE(startToTheOwnCatch());
    ASSERT_NO_FATAL_FAILURE(preThrow());
    ASSERT_TRUE(probe.press(Game::kSingItemTag));
    ASSERT_TRUE(received(g::kThrowCardsVariant));
    EXPECT_EQ(buttons(), std::vector<int>{LQDZ_BUTTON_SING});
    const testing_support::DecodedRequest sing = last(g::kThrowCardsVariant);
    EXPECT_EQ(sing.integer("kind"), LQDZ_THROW_SING);
    EXPECT_EQ(sing.integer("tile0"), kSingThrow);
    ASSERT_TRUE(until([&] { return info()->bSing[kOwn] == 1; })) << "the sing throw's reply";
    for (int tag : {Game::kSingItemTag, Game::kQuickTanItemTag, Game::kDanceItemTag, Game::kCancelItemTag})
        EXPECT_FALSE(table->itemShows(tag)) << tag;

    // The right seat throws a 5 the own seat could peng: a sung hand only passes, and does so alone.
    ASSERT_TRUE(received(g::kGuoCard)) << "the pass goes out without input";
    EXPECT_EQ(sent(g::kPengCard), 0);
    EXPECT_FALSE(probe.shown(CMJGame::kPengItemTag));

    // Top and left throw; the own seat catches by the clock.
    ASSERT_TRUE(playUntil([&] { return probe.ownSlotOf(kSecondCatch) >= 0; })) << "the own second catch";
    step(0.05f);
    EXPECT_EQ(free(), std::vector<int>{kSecondCatch}) << "every other tile is masked";
    const int throwsBefore = sent(g::kThrowCardsVariant), preThrowsBefore = sent(g::kPreThrow);
    for (int other : {kOtherNine, kFive0, tile(0, 1, 0)}) {
        ASSERT_TRUE(probe.touchOwnTile(other, 0.05f));
        ASSERT_TRUE(probe.touchOwnTile(other, 0.05f));
    }
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(sent(g::kThrowCardsVariant), throwsBefore) << "taps on the other tiles throw nothing";
    EXPECT_EQ(sent(g::kPreThrow), preThrowsBefore);
    EXPECT_EQ(sent(g::kThrowCards), 0);
    EXPECT_GE(probe.ownSlotOf(kOtherNine), 0);
    ASSERT_TRUE(probe.touchOwnTile(kSecondCatch, 0.05f));
    ASSERT_TRUE(probe.touchOwnTile(kSecondCatch, 0.05f));
    ASSERT_TRUE(received(g::kThrowCardsVariant, throwsBefore + 1)) << "the caught tile is thrown";
    EXPECT_EQ(last(g::kThrowCardsVariant).integer("tile0"), kSecondCatch);
    EXPECT_EQ(last(g::kThrowCardsVariant).integer("kind"), 0);

    // The right seat throws the 8: the win on offer is taken within the clock's next second.
    ASSERT_TRUE(until([&] { return table->itemShows(CMJGame::kHuItemTag); })) << "the win offer";
    step(1.0f);
    ASSERT_TRUE(received(g::kHuCard));
    ASSERT_TRUE(until([&] { return table->OPE_GetGameStatus() == CMJGame::kHandEnded; })) << "the hand's end";
    int winner = -1, kind = -1, won = -1;
    for (const auto& e : dealer->events())
        if (e.kind == testing_support::DealerEvent::End) {
            winner = e.chair;
            kind = e.kind2;
            won = e.tile;
        }
    EXPECT_EQ(winner, kOwn);
    EXPECT_EQ(kind, 1) << "on a discard";
    EXPECT_EQ(won, kWinning);
    EXPECT_EQ(server->problems(), std::vector<std::string>());
    std::string why;
    EXPECT_TRUE(dealer->accounted(&why)) << why;
}

TEST_F(SingDance, DancingLaysOpenTheTilesMarkedByTouchOnceTheyMakeWholeUnitsWithTheWinningTile) {
    ASSERT_NO_FATAL_FAILURE(startToTheOwnCatch());
    ASSERT_NO_FATAL_FAILURE(preThrow());
    // Each tap toggles one tile's mark; the dance item follows whether the marks and the 8 make whole
    // units of the winning hand (7-8-9, then the pair of 5s with it).
    const struct {
        int tile;
        bool marked, valid;
        const char* why;
    } taps[] = {
        {kCaught, true, false, "the 7 alone is no unit with the 8"},
        {kOtherNine, true, true, "7-8-9"},
        {kFive0, true, false, "a single 5 beside it"},
        {kFive1, true, true, "7-8-9 and the pair of 5s"},
        {kFive1, false, false, "the second 5 unmarked again"},
        {kFive0, false, true, "back to 7-8-9"},
    };
    for (const auto& t : taps) {
        ASSERT_TRUE(probe.touchOwnTile(t.tile, 0.05f)) << t.why;
        const int slot = probe.ownSlotOf(t.tile);
        EXPECT_EQ(manager()->tanMark(slot) != 0, t.marked) << t.why;
        auto* card = dynamic_cast<CGameCard*>(probe.tiles()->handCard(3, slot));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->IsTan() != 0, t.marked) << t.why << ": the overlay";
        EXPECT_EQ(danceEnabled(), t.valid) << t.why;
    }
    // A tap beside the free tiles (the middle of the table) clears every mark.
    const engine::Point origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    testing_support::TouchDriver::tap(engine::Point(origin.x + size.width / 2, origin.y + size.height / 2));
    step(0.05f);
    EXPECT_FALSE(danceEnabled());
    EXPECT_EQ(manager()->tanMark(probe.ownSlotOf(kCaught)), 0);
    EXPECT_EQ(sent(g::kThrowCardsVariant), 0) << "marking sends nothing";
    for (int t : {kCaught, kOtherNine}) ASSERT_TRUE(probe.touchOwnTile(t, 0.05f));
    ASSERT_TRUE(danceEnabled());

    // The choice on the package's art: sing, quick lay-open, dance and cancel over the marked hand.
    auto* plane = dynamic_cast<CGameTimeInfoPlane*>(table->getChildByTag(CMJGame::kTimePlaneTag));
    ASSERT_NE(plane, nullptr);
    plane->timeLabel()->setString("09:05");
    // The notice board's text scrolls with the clock, which the network's pace steps on while the
    // hand is dealt: it is left out of the picture (the scene keeps it at z 85).
    for (engine::Node* child : table->getChildren())
        if (child->getZOrder() == 85) child->setVisible(false);
    step(0);
    engine::Image image;
    ASSERT_TRUE(testing_support::renderToImage(stage, 1280, 720, image));
    EXPECT_EQ(testing_support::compareWithGolden(image, HC_SOURCE_DIR, "lqdz_dance_choice", 2), "");

    ASSERT_TRUE(probe.press(Game::kDanceItemTag));
    ASSERT_TRUE(received(g::kThrowCardsVariant));
    EXPECT_EQ(buttons(), std::vector<int>{LQDZ_BUTTON_DANCE});
    const testing_support::DecodedRequest dance = last(g::kThrowCardsVariant);
    EXPECT_EQ(dance.integer("kind"), LQDZ_THROW_DANCE);
    EXPECT_EQ(dance.integer("tile0"), kSingThrow);
    for (int i = 0; i < 64; ++i)  // the 7 and the 9 of the second suit: count indexes 17 and 19
        EXPECT_EQ(dance.integer("tanCount" + std::to_string(i)), i == 17 || i == 19 ? 1 : 0) << i;

    ASSERT_TRUE(until([&] { return info()->bDance[kOwn] == 1; })) << "the dance throw's reply";
    for (int i = 0; i < 64; ++i) EXPECT_EQ(info()->nTanCounts[kOwn][i], i == 17 || i == 19 ? 1 : 0) << i;
    // The hand lays them open: marked, with their overlay, gathered at the left from slot 1.
    ASSERT_TRUE(catchUp());
    std::vector<int> open;
    for (int k = 0; k < CMJCardManager::kHandSlots; ++k) {
        auto* c = dynamic_cast<CGameCard*>(probe.tiles()->handCard(3, k));
        if (c && c->m_nShown && c->m_nActive && manager()->tanMark(k)) {
            EXPECT_TRUE(c->IsTan()) << k;
            open.push_back(k);
        }
    }
    EXPECT_EQ(open, (std::vector<int>{1, 2}));
    EXPECT_EQ(
        std::set<int>({probe.tiles()->IN_GetCardIDByIndex(3, 1), probe.tiles()->IN_GetCardIDByIndex(3, 2)}),
        std::set<int>({kCaught, kOtherNine}));
    // The right seat's 5: a danced hand passes alone too.
    ASSERT_TRUE(received(g::kGuoCard));
    EXPECT_EQ(sent(g::kPengCard), 0);
    EXPECT_EQ(server->problems(), std::vector<std::string>());
}

}  // namespace
