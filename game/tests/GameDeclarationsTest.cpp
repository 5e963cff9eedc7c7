// The declarations in the real table scene over TCP to the scripted game stand-in: the tianjiao
// phase after the deal (a hand that does not wait passes at once; one that waits shows the item and
// the hint, the clock passes at zero, the timer sends its decision two seconds later while a chair is
// still undecided, and play begins once every chair has decided), and the pre-throw with the sing
// and cancel choices (the button code first, then the throw of the right kind and code).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/CGameApp.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "platform/engine/input/MenuItem.h"
#include "testing/game/GameRecords.h"
#include "testing/lqdz/GameSceneFixture.h"

namespace {

namespace g = testing_support::game;
using testing_support::TableHall;
constexpr int kOwn = TableHall::kChairNo;

// The own hand: 1112345678999 of one suit waits on every tile of it; a scattered hand waits on none.
std::vector<int> readyHand() {
    std::vector<int> ids;
    int copies[10] = {};
    for (int v : {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}) ids.push_back((v - 1) + 9 * copies[v]++);
    return ids;
}
std::vector<int> scatteredHand() {
    return {0, 2, 4, 6, 8, 36 + 1, 36 + 3, 36 + 5, 36 + 7, 72 + 0, 72 + 4, 72 + 8, 72 + 2};
}

class Declarations : public testing_support::GameSceneFixture {
protected:
    void configureServer() override {
        for (int c = 0; c < 4; ++c) {
            g::SoloPlayer p;
            p.userId = c == kOwn ? TableHall::kUserId : 7000 + c;
            p.chairNo = c;
            p.tableNo = TableHall::kTableNo;
            p.userName = "p" + std::to_string(c);
            server->players.push_back(p);
        }
        server->startData = startRecord(readyHand());
        // The decisions as the server tells them: the own one as sent, chair 0 as scripted.
        server->onAnswer(
            g::kTianJiao, [this](testing_support::GameStandin& sv, const testing_support::WireRequest& r,
                                 const testing_support::DecodedRequest& d) {
                choices.push_back(static_cast<int>(d.integer("choice")));
                sv.answer(r, g::kOk, std::string());
                std::array<int32_t, 4> decisions{
                    {chair0Decides ? 0 : -1, 0, d.integer("choice") == 1 ? 1 : 0, 0}};
                sv.notify(g::kNtfTianJiao, g::lqdzTianJiao(TableHall::kUserId, TableHall::kRoomId,
                                                           TableHall::kTableNo, kOwn, decisions));
            });
        server->onAnswer(g::kPreThrow,
                         [](testing_support::GameStandin& sv, const testing_support::WireRequest& r,
                            const testing_support::DecodedRequest&) { sv.answer(r, g::kOk, r.record); });
        server->onAnswer(g::kButtonPress,
                         [this](testing_support::GameStandin&, const testing_support::WireRequest&,
                                const testing_support::DecodedRequest& d) {
                             buttons.push_back(static_cast<int>(d.integer("button")));
                         });
    }

    static std::string startRecord(const std::vector<int>& own) {
        g::StartData s;
        s.head.banker = 0;
        s.head.currentChair = 0;
        s.head.status = g::kStatusPlaying | g::kStatusWaitThrow;
        s.head.tianjiaoSeconds = kSeconds;
        s.tileCounts = {{14, 13, 13, 13}};
        s.ownTiles = own;
        return g::startData(s);
    }
    // The own tiles of the next start data.
    void dealHand(const std::vector<int>& own) {
        ownTiles = own;
        server->configure([&] { server->startData = startRecord(own); });
    }

    // Enters, starts and plays the dice and the deal until the tianjiao phase (or play) begins.
    void dealt() {
        openGame();
        table->menuStartCallback(nullptr);
        ASSERT_TRUE(received(g::kStartGameEx));
        ASSERT_TRUE(
            until([&] { return CGameApp::sharedVqGameWinApp()->IsGameRunning() || table->isDealing(); }));
        for (int i = 0;
             i < 400 && table->TC_GetPGCH() != Game::kPGCHTianJiao &&
             response()->getResponse() != WAITING_GAME_TIANJIAO && server->count(g::kTianJiao) == 0;
             ++i)
            step(0.05f);
    }
    bool itemShown(int tag) { return table->itemShows(tag); }
    bool hintShown(int tag) {
        engine::Node* h = table->getChildByTag(tag);
        return h && h->isVisible();
    }

    static constexpr int kSeconds = 10;
    std::vector<int> ownTiles = readyHand();
    bool chair0Decides = true;
    std::vector<int> choices;
    std::vector<int> buttons;
};

TEST_F(Declarations, AHandThatWaitsOnNothingPassesAtOnceAndPlayBegins) {
    dealHand(scatteredHand());
    dealt();
    ASSERT_TRUE(received(g::kTianJiao));
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(choices, std::vector<int>{0});
    EXPECT_FALSE(itemShown(Game::kTianJiaoItemTag));
    // Every chair decided: play begins.
    EXPECT_EQ(table->TC_GetPGCH(), Game::kPGCHNone);
    EXPECT_FALSE(hintShown(Game::kSelectTianJiaoHintTag));
}

TEST_F(Declarations, AWaitingHandDecidesByItsItemOrTheClockAndTheTimerFollows) {
    chair0Decides = false;  // chair 0 stays undecided: play must not begin
    dealt();
    ASSERT_EQ(table->TC_GetPGCH(), Game::kPGCHTianJiao);
    EXPECT_TRUE(itemShown(Game::kTianJiaoItemTag));
    EXPECT_TRUE(hintShown(Game::kSelectTianJiaoHintTag));
    EXPECT_EQ(server->count(g::kTianJiao), 0);
    // The clock at zero passes for the player.
    step(1.0f, kSeconds);
    ASSERT_TRUE(received(g::kTianJiao));
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(choices, std::vector<int>{0});
    EXPECT_EQ(table->TC_GetPGCH(), Game::kPGCHTianJiao);  // chair 0 is still undecided
    // Two seconds after the clock the timer's decision goes out.
    step(1.0f, 2);
    step(0.1f);
    ASSERT_TRUE(received(g::kTianJiao, 2));
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(choices, (std::vector<int>{0, 2}));
    // Once chair 0 decides, play begins and the timer is gone.
    chair0Decides = true;
    std::array<int32_t, 4> all{{0, 0, 0, 0}};
    server->notify(g::kNtfTianJiao, g::lqdzTianJiao(7000, TableHall::kRoomId, TableHall::kTableNo, 0, all));
    ASSERT_TRUE(until([&] { return table->TC_GetPGCH() == Game::kPGCHNone; }));
    EXPECT_FALSE(hintShown(Game::kSelectTianJiaoHintTag));
    EXPECT_FALSE(hintShown(Game::kWaitTianJiaoHintTag));
    step(1.0f, 15);
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(server->count(g::kTianJiao), 2);
}

TEST_F(Declarations, DeclaringTianJiaoMarksTheOwnChair) {
    dealt();
    ASSERT_TRUE(itemShown(Game::kTianJiaoItemTag));
    table->menuTianJiaoCallback(nullptr);
    ASSERT_TRUE(received(g::kTianJiao));
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(choices, std::vector<int>{1});
    ASSERT_TRUE(until([&] { return CGameApp::sharedVqGameWinApp()->GetTableInfo()->bTianJiao[kOwn] == 1; }));
    EXPECT_EQ(table->TC_GetPGCH(), Game::kPGCHNone);
    EXPECT_FALSE(itemShown(Game::kTianJiaoItemTag));
}

TEST_F(Declarations, SingingAfterAPreThrowSendsItsButtonThenASingThrow) {
    dealHand(scatteredHand());
    dealt();
    ASSERT_TRUE(catchUp());
    const int tile = ownTiles[0];
    ASSERT_TRUE(table->OPE_PreThrowOneCard(tile));
    ASSERT_TRUE(received(g::kPreThrow));
    ASSERT_TRUE(until([&] { return table->TC_GetPGCH() == Game::kPGCHPreThrow; }));
    // The choice: sing, quick lay-open, dance (disabled until a valid marking), cancel.
    for (int tag : {Game::kSingItemTag, Game::kQuickTanItemTag, Game::kDanceItemTag, Game::kCancelItemTag})
        EXPECT_TRUE(itemShown(tag)) << tag;
    EXPECT_FALSE(table->claimMenuItem(Game::kDanceItemTag)->isEnabled());
    table->EnableTanButton(true);
    EXPECT_TRUE(table->claimMenuItem(Game::kDanceItemTag)->isEnabled());
    table->menuChangGeCallback(nullptr);
    ASSERT_TRUE(received(g::kButtonPress));
    ASSERT_TRUE(received(g::kThrowCardsVariant));
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(buttons, std::vector<int>{LQDZ_BUTTON_SING});
    testing_support::WireRequest thrown;
    ASSERT_TRUE(server->lastRequest(g::kThrowCardsVariant, thrown));
    const testing_support::DecodedRequest d = g::decodeGameRequest(g::kThrowCardsVariant, thrown.record);
    EXPECT_EQ(d.integer("kind"), LQDZ_THROW_SING);
    EXPECT_EQ(d.integer("tile0"), tile);
    ASSERT_TRUE(until([&] { return CGameApp::sharedVqGameWinApp()->GetTableInfo()->bSing[kOwn] == 1; }));
    EXPECT_EQ(table->TC_GetPGCH(), Game::kPGCHNone);
    for (int tag : {Game::kSingItemTag, Game::kDanceItemTag, Game::kCancelItemTag})
        EXPECT_FALSE(itemShown(tag));
    EXPECT_EQ(table->getPreThrowCard(), -1);
}

TEST_F(Declarations, CancellingAPreThrowSendsCodeFourThenThrowsPlainly) {
    dealHand(scatteredHand());
    dealt();
    ASSERT_TRUE(catchUp());
    const int tile = ownTiles[1];
    ASSERT_TRUE(table->OPE_PreThrowOneCard(tile));
    ASSERT_TRUE(until([&] { return table->TC_GetPGCH() == Game::kPGCHPreThrow; }));
    table->menuCancelChangGeTiaoWuCallback(nullptr);
    ASSERT_TRUE(received(g::kThrowCardsVariant));
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(buttons, std::vector<int>{LQDZ_BUTTON_CANCEL});
    testing_support::WireRequest thrown;
    ASSERT_TRUE(server->lastRequest(g::kThrowCardsVariant, thrown));
    const testing_support::DecodedRequest d = g::decodeGameRequest(g::kThrowCardsVariant, thrown.record);
    EXPECT_EQ(d.integer("kind"), 0);
    EXPECT_EQ(d.integer("tile0"), tile);
    EXPECT_EQ(CGameApp::sharedVqGameWinApp()->GetTableInfo()->bSing[kOwn], 0);
    EXPECT_EQ(CGameApp::sharedVqGameWinApp()->GetTableInfo()->bDance[kOwn], 0);
}

}  // namespace

TEST_F(Declarations, AfterSingingAWinOnOfferIsTakenAtOnce) {
    dealHand(scatteredHand());
    dealt();
    ASSERT_TRUE(catchUp());
    CGameApp::sharedVqGameWinApp()->GetTableInfo()->bSing[kOwn] = 1;
    // A discard the own chair may win on (the claim as the throw notice would offer it).
    table->claim(CMJGame::kHu).bEnable = 1;
    table->OPE_EnableOperate(CMJGame::kHu, 1);
    table->OnSingDanceAutoPlay();
    EXPECT_TRUE(received(g::kHuCard));
}

TEST_F(Declarations, AfterSingingAPassOnlyChoiceIsPassedOnTheThirdSecond) {
    dealHand(scatteredHand());
    dealt();
    ASSERT_TRUE(catchUp());
    CGameApp::sharedVqGameWinApp()->GetTableInfo()->bSing[kOwn] = 1;
    table->OPE_EnableOperate(CMJGame::kGuo, 1);
    table->OnSingDanceAutoPlay();
    table->OnSingDanceAutoPlay();
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(server->count(g::kGuoCard), 0);
    table->OnSingDanceAutoPlay();
    EXPECT_TRUE(received(g::kGuoCard));
}

TEST_F(Declarations, AQuickLayOpenDancesWithTheMarkedTilesAndLaysThemOpen) {
    dealt();  // the waiting hand
    ASSERT_TRUE(itemShown(Game::kTianJiaoItemTag));
    table->menuGuoCallback(nullptr);  // passes tianjiao
    ASSERT_TRUE(until([&] { return table->TC_GetPGCH() == Game::kPGCHNone; }));
    const int tile = ownTiles.back();
    ASSERT_TRUE(table->OPE_PreThrowOneCard(tile));
    ASSERT_TRUE(until([&] { return table->TC_GetPGCH() == Game::kPGCHPreThrow; }));
    table->menuAutoTanCallback(nullptr);
    ASSERT_TRUE(received(g::kThrowCardsVariant));
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(buttons, std::vector<int>{LQDZ_BUTTON_QUICK_TAN});
    testing_support::WireRequest thrown;
    ASSERT_TRUE(server->lastRequest(g::kThrowCardsVariant, thrown));
    const testing_support::DecodedRequest d = g::decodeGameRequest(g::kThrowCardsVariant, thrown.record);
    EXPECT_EQ(d.integer("kind"), LQDZ_THROW_DANCE);
    int marked = 0;
    for (int i = 0; i < 64; ++i) marked += static_cast<int>(d.integer("tanCount" + std::to_string(i)));
    EXPECT_GT(marked, 0);
    TABLE_INFO* info = CGameApp::sharedVqGameWinApp()->GetTableInfo();
    ASSERT_TRUE(until([&] { return info->bDance[kOwn] == 1; }));
    int kept = 0;
    for (int i = 0; i < 64; ++i) kept += info->nTanCounts[kOwn][i];
    EXPECT_EQ(kept, marked);  // the own marked tiles, as sent
    EXPECT_EQ(table->TC_GetPGCH(), Game::kPGCHNone);
}
