// The regional table's hand on the real scene against the game stand-in over real TCP: the claims
// on a thrown tile, a kong's payment per seat, the turn skipping chairs that have won, trusteeship,
// offline players, touch routing while a reply is awaited, and the clock-at-zero ladder. Requests
// are judged as the stand-in decodes them; time is stepped.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game/CGameCard.h"
#include "game/CGamePlayerPlane.h"
#include "game/CMyWindRain.h"
#include "game/GameManager.h"
#include "game/InfoPlane.h"
#include "hall/ui/NumberLabel.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "table/framework/Response.h"
#include "table/mahjong/CMJClock.h"
#include "testing/TouchDriver.h"
#include "testing/lqdz/GameSceneFixture.h"
#include "testing/render/RenderFixtures.h"

namespace {

namespace game = testing_support::game;
using testing_support::GameSceneFixture;
using testing_support::TableHall;

// Chairs: the own chair is 2; play passes from c to c - 1, so chair 3 plays before the own chair
// (the left seat, draw index 0), chair 0 sits opposite (1) and chair 1 plays after it (2, right).
constexpr int kOwn = TableHall::kChairNo;
constexpr int kUserOf[4] = {6000, 6001, TableHall::kUserId, 6003};
constexpr int kBase = 100;

// The digits a number label shows.
std::string digitsOf(NumberLabel* label) {
    return std::string(label->getDigits().begin(), label->getDigits().end());
}

// 14 tiles of the banker: three runs, a pung, a pair and one spare (ids: shape * 36 + value - 1 + 9k).
std::vector<int> bankerHand() {
    return {0, 1, 2, 36, 37, 38, 72, 73, 74, 3, 12, 21, 40, 49};
}

class GameHand : public GameSceneFixture {
protected:
    void configureServer() override {
        for (int c = 0; c < 4; ++c) {
            game::SoloPlayer p;
            p.userId = kUserOf[c];
            p.chairNo = c;
            p.tableNo = TableHall::kTableNo;
            p.userName = "player" + std::to_string(c);
            p.deposit = 5000;
            p.sex = c % 2;
            p.wins = 3;
            p.losses = 1;
            server->players.push_back(p);
        }
        // The decision is taken and the table told that every chair has decided.
        server->onAnswer(
            game::kTianJiao, [](testing_support::GameStandin& s, const testing_support::WireRequest& r,
                                const testing_support::DecodedRequest& d) {
                s.answer(r, game::kOk, std::string());
                std::array<int32_t, 4> decisions{{0, 0, 0, 0}};
                decisions[kOwn] = d.integer("choice") == 1 ? 1 : 0;
                s.notify(game::kNtfTianJiao, game::lqdzTianJiao(kUserOf[kOwn], TableHall::kRoomId,
                                                                TableHall::kTableNo, kOwn, decisions));
            });
    }

    // The start data of a hand with the banker; the own chair holds 14 tiles as banker, else 13.
    std::string startDataFor(int banker, const std::vector<int>& ownTiles = bankerHand()) {
        game::StartData s;
        s.head.banker = banker;
        s.head.currentChair = banker;
        s.head.status = 1 | 0x100;
        s.head.baseDeposit = kBase;
        s.head.throwSeconds = 15;
        s.head.claimSeconds = 10;
        s.head.tianjiaoSeconds = 10;
        s.head.beginNo = 0;
        s.head.currentCatchNo = 53;
        for (int c = 0; c < 4; ++c) s.tileCounts[c] = c == banker ? 14 : 13;
        s.ownTiles = ownTiles;
        if (banker != kOwn) s.ownTiles.pop_back();
        return game::startData(s);
    }

    // Seats the client, starts a hand and lets the dice and the deal run until the own tianjiao
    // decision goes out (at once for a hand that waits on nothing, else the player passes), then waits
    // for its reply and the table's notice that every chair has decided: play has begun.
    void startHand(int banker, const std::vector<int>& ownTiles = bankerHand()) {
        server->startData = startDataFor(banker, ownTiles);
        openGame();
        table->menuStartCallback(nullptr);
        ASSERT_TRUE(until([&] { return table->OPE_GetGameStatus() == CMJGame::kHandRunning; }));
        for (int i = 0; i < 80 && response()->getResponse() != WAITING_GAME_TIANJIAO &&
                        server->count(game::kTianJiao) == 0;
             ++i) {
            if (table->itemShows(Game::kTianJiaoItemTag))
                table->menuGuoCallback(nullptr);
            else
                step(0.1f);
        }
        ASSERT_TRUE(received(game::kTianJiao));
        ASSERT_TRUE(until([&] { return handled(game::kNtfTianJiao) > 0; })) << "every chair's decision";
        ASSERT_EQ(response()->getResponse(), WAITING_NOTHING);
        step(0);
    }

    // Pushes a notice and waits until the table has handled it.
    void push(int32_t id, const std::string& record) {
        const int before = handled(id);
        server->notify(id, record);
        ASSERT_TRUE(until([&] { return handled(id) > before; })) << "notice " << id << " not handled";
        step(0);
    }
    std::string throwNotice(int chair, int tile, std::array<int32_t, 4> flags, int kind = 0) {
        return game::lqdzCardsThrow(kUserOf[chair], chair, flags, tile, kind, {}, std::array<int32_t, 64>{});
    }
    // A kong notice of the regional game: the mahjong record and each chair's wind-and-rain units.
    std::string kongNotice(int chair, int tile, const std::array<int32_t, 4>& units) {
        game::Comb c;
        c.userId = kUserOf[chair];
        c.roomId = TableHall::kRoomId;
        c.tableNo = TableHall::kTableNo;
        c.chair = chair;
        c.sourceChair = chair;
        c.tile = tile;
        c.fromHand = {tile + 9, tile + 18, tile + 27};
        c.replacement = 200;
        c.replacementPos = 100;
        std::string r = game::combCard(c);
        for (int32_t u : units) r += std::string(reinterpret_cast<const char*>(&u), 4);
        return r;
    }
    bool shows(int tag) { return table->itemShows(tag); }
    bool claimMenuShows() {
        engine::Node* menu = table->getChildByTag(CMJGame::kClaimMenuTag);
        return menu && menu->isVisible();
    }
    // Steps the clock by tenths of a second, each step's requests handled by the stand-in before the
    // next, until it has n requests of the id.
    bool stepUntilReceived(int32_t id, int n = 1, int seconds = 20) {
        for (int i = 0; i < seconds * 10 && server->count(id) < n; ++i) {
            step(0.1f);
            if (!catchUp()) return false;
        }
        return server->count(id) >= n;
    }
    // The latest request of the id as the stand-in decodes it.
    testing_support::DecodedRequest last(int32_t id) {
        testing_support::WireRequest r;
        if (!server->lastRequest(id, r)) return testing_support::DecodedRequest();
        return game::decodeGameRequest(id, r.record);
    }
};

TEST_F(GameHand, AThrowOffersTheOwnClaimsAndThePassGoesOutWithTheThrownTile) {
    startHand(3);
    // Chair 3 (left) throws; the own chair may peng or pass.
    const int tile = 40;
    push(game::kNtfCardsThrowVariant, throwNotice(3, tile, {{0, 0, MJ_CLAIM_PENG | MJ_CLAIM_GUO, 0}}));
    EXPECT_TRUE(claimMenuShows());
    EXPECT_TRUE(shows(CMJGame::kPengItemTag));
    EXPECT_TRUE(shows(CMJGame::kGuoItemTag));
    EXPECT_FALSE(shows(CMJGame::kHuItemTag));
    EXPECT_FALSE(shows(CMJGame::kGangItemTag));
    // The hand moves to the chair after the thrower: the own seat.
    step(0.5f);
    EXPECT_EQ(table->TC_GetPointTo(), CMJGame::kOwnArrow);
    EXPECT_EQ(table->TC_GetDigit(), 10);
    // One row of claim buttons has the one-row background.
    EXPECT_TRUE(table->getChildByTag(CMJGame::kClaimStripLeftTag)->isVisible());
    EXPECT_FALSE(table->getChildByTag(Game::kTwoRowLeftTag)->isVisible());

    table->menuGuoCallback(nullptr);
    ASSERT_TRUE(received(game::kGuoCard));
    const auto guo = last(game::kGuoCard);
    EXPECT_EQ(guo.problem, "");
    EXPECT_EQ(guo.integer("a"), 3);
    EXPECT_EQ(guo.integer("b"), tile);
    EXPECT_FALSE(claimMenuShows());
    EXPECT_TRUE(server->problems().empty()) << server->problems().front();
}

TEST_F(GameHand, AThrowNobodyMayClaimBeforeTheOwnTurnCatchesAtOnce) {
    startHand(3);
    const int catches = server->count(game::kCatchCard);
    push(game::kNtfCardsThrowVariant, throwNotice(3, 41, {{0, 0, 0, 0}}));
    EXPECT_EQ(table->TC_GetDigit(), 1);
    ASSERT_TRUE(stepUntilReceived(game::kCatchCard, catches + 1, 3));
    const auto c = last(game::kCatchCard);
    EXPECT_EQ(c.problem, "");
    EXPECT_EQ(c.integer("chairNo"), kOwn);
}

TEST_F(GameHand, AKongIsPaidAtOnceAtEverySeat) {
    startHand(3);
    CMyWindRain* rain = table->getWindRain();
    ASSERT_NE(rain, nullptr);
    // A concealed kong of chair 3 (the left seat): it takes 2 units from each other chair.
    const int digit = table->TC_GetDigit();
    push(game::kNtfAnGang, kongNotice(3, 5, {{-2, -2, -2, 6}}));
    EXPECT_TRUE(rain->isVisible());
    EXPECT_EQ(rain->cloud()->getPosition(), rain->GetRectWindAndRain(0, CMyWindRain::kRain));
    // Seats: 0 left = chair 3, 1 top = chair 0, 2 right = chair 1, 3 own = chair 2.
    EXPECT_TRUE(rain->winNum(0)->isVisible());
    EXPECT_EQ(digitsOf(rain->winNum(0)), std::to_string(6 * kBase));
    for (int seat = 1; seat <= 3; ++seat) {
        EXPECT_TRUE(rain->loseNum(seat)->isVisible()) << seat;
        EXPECT_FALSE(rain->winNum(seat)->isVisible()) << seat;
        EXPECT_EQ(digitsOf(rain->loseNum(seat)), std::to_string(2 * kBase)) << seat;
    }
    // A concealed kong adds 3 seconds, and the hand is at the kong's seat.
    EXPECT_EQ(table->TC_GetDigit(), digit + 3);
    step(2.1f);
    EXPECT_FALSE(rain->isVisible());

    // An exposed kong without units (a plain record) shows no payment.
    push(game::kNtfMnGang, kongNotice(1, 7, {{0, 0, 0, 0}}).substr(0, 64));
    EXPECT_FALSE(rain->isVisible());
}

// The own concealed kong: its reply (the 48-byte record) shows the own seat's payment in rain, gives
// the turn 3 more seconds and withdraws the kong, and 0.2 s later the replacement comes from the whole
// record (its special tile too).
TEST_F(GameHand, TheOwnKongsReplyIsPaidAtTheOwnSeatAndItsReplacementCaughtFromTheWholeRecord) {
    // The banker's hand with four of the first tile (0, 9, 18, 27) in place of a run.
    startHand(kOwn, {0, 9, 18, 27, 37, 38, 72, 73, 74, 3, 12, 21, 40, 49});
    GameManager* manager = table->getGameManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->IN_IsNeedThrow(3));
    constexpr int kReplacement = 100, kWeiDeng = 77;
    server->onAnswer(game::kAnGangCard,
                     [&](testing_support::GameStandin& s, const testing_support::WireRequest& r,
                         const testing_support::DecodedRequest&) {
                         std::string reply = game::cardCaught(kOwn, kReplacement, 107, 0);
                         reply.resize(16);
                         for (int32_t word : {-3, -3, 9, -3, kWeiDeng, 0, 0, 0})
                             reply += std::string(reinterpret_cast<const char*>(&word), 4);
                         s.answer(r, game::kOk, reply);
                     });
    CMyWindRain* rain = table->getWindRain();
    ASSERT_NE(rain, nullptr);
    const int digit = table->TC_GetDigit();
    table->OPE_AnGang(0);
    ASSERT_TRUE(received(game::kAnGangCard));
    ASSERT_TRUE(until([&] { return rain->isVisible(); }));
    step(0);
    EXPECT_EQ(rain->cloud()->getPosition(), rain->GetRectWindAndRain(3, CMyWindRain::kRain));
    EXPECT_TRUE(rain->winNum(3)->isVisible());
    EXPECT_EQ(digitsOf(rain->winNum(3)), std::to_string(9 * kBase));
    for (int seat = 0; seat <= 2; ++seat)
        EXPECT_EQ(digitsOf(rain->loseNum(seat)), std::to_string(3 * kBase)) << seat;
    EXPECT_EQ(table->TC_GetDigit(), digit + 3);
    EXPECT_FALSE(shows(Game::kGangItemTag));
    EXPECT_LT(manager->IN_GetCardIndexByID(3, kReplacement), 0);
    for (int i = 0; i < 3; ++i) step(0.1f);
    EXPECT_GE(manager->IN_GetCardIndexByID(3, kReplacement), 0);
    ASSERT_NE(manager->indicator(), nullptr);
    EXPECT_EQ(manager->indicator()->m_nMJID, kWeiDeng);
}

// A kong added to a pung that the own chair may rob: hu (keeping the kong's tile, owner and kind)
// and pass are offered, pass not to a player who sang; without the hu bit nothing is offered.
TEST_F(GameHand, AKongTheOwnChairMayRobOffersHuAndPassButNoPassAfterSinging) {
    struct Case {
        const char* name;
        int32_t ownFlags;
        bool sang;
        bool hu;
        bool pass;
    };
    const Case cases[] = {
        {"may rob", MJ_CLAIM_HU, false, true, true},
        {"may rob after singing", MJ_CLAIM_HU, true, true, false},
        {"no hu bit", MJ_CLAIM_PENG | MJ_CLAIM_GUO, false, false, false},
    };
    startHand(3);
    TABLE_INFO* info = CGameApp::sharedVqGameWinApp()->GetTableInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->OPE_EnableHGPCG(0);
        table->claim(CMJGame::kHu) = _tagMJ_PGCH{};
        info->bSing[kOwn] = c.sang ? 1 : 0;
        std::array<int32_t, 4> flags{{0, 0, 0, 0}};
        flags[kOwn] = c.ownFlags;
        // Chair 1 adds tile 40 to its pung; the tile came from chair 3.
        push(game::kNtfPreGangOk, game::preGangOk(1, 3, 40, 2, flags));
        EXPECT_EQ(table->TC_GetDigit(), 10);
        EXPECT_EQ(shows(Game::kHuItemTag), c.hu);
        EXPECT_EQ(shows(Game::kGuoItemTag), c.pass);
        const _tagMJ_PGCH& hu = table->claim(CMJGame::kHu);
        EXPECT_EQ(hu.bEnable, c.hu ? 1 : 0);
        if (c.hu) {
            EXPECT_EQ(hu.nCardID, 40);
            EXPECT_EQ(hu.nChairNO, 3);
            EXPECT_EQ(hu.dwGangKind, 2);
        }
    }
}

TEST_F(GameHand, TheTurnSkipsChairsThatHaveWon) {
    startHand(3);
    EXPECT_EQ(table->GetNextActiveChair(1), 0);
    // Chair 0 has won in the middle of the hand: after chair 1 (right) throws, chair 3 (left) plays.
    table->SetHuState(0, Game::kHuSelfDrawn, 9);
    EXPECT_EQ(table->GetNextActiveChair(1), 3);
    EXPECT_EQ(table->GetPreActiveChair(3), 1);
    push(game::kNtfCardsThrowVariant, throwNotice(1, 42, {{0, 0, 0, 0}}));
    step(0.5f);
    EXPECT_EQ(table->TC_GetPointTo(), 0);
    // With one chair left that has not won the search gives -1 and the hand does not move.
    table->SetHuState(3, Game::kHuDiscard, 10);
    table->SetHuState(1, Game::kHuDiscard, 11);
    EXPECT_EQ(table->GetNextActiveChair(2), -1);
    EXPECT_EQ(table->GetPreActiveChair(2), -1);
    const int before = table->TC_GetPointTo();
    push(game::kNtfCardsThrowVariant, throwNotice(3, 43, {{0, 0, 0, 0}}));
    step(0.5f);
    EXPECT_EQ(table->TC_GetPointTo(), before);
}

// The system message of a turn (id 4): the hand moves to its chair with the throw seconds, and on the
// own turn the own chair catches; a player back (19840324) clears the chair's offline flag.
TEST_F(GameHand, TurnAndPlayerBackMessages) {
    startHand(3);
    auto message = [](int32_t id, int32_t chair) {
        std::string r(32, '\0');
        for (int k = 0; k < 4; ++k) {
            r[8 + k] = static_cast<char>((static_cast<uint32_t>(id) >> (8 * k)) & 0xff);
            r[12 + k] = static_cast<char>((static_cast<uint32_t>(chair) >> (8 * k)) & 0xff);
        }
        return r;
    };
    const int catches = server->count(game::kCatchCard);
    push(game::kNtfSysMsgVariant, message(4, 0));
    step(0.5f);
    EXPECT_EQ(table->TC_GetPointTo(), 2);  // chair 0 sits opposite
    EXPECT_EQ(table->TC_GetDigit(), 15);
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(server->count(game::kCatchCard), catches);
    push(game::kNtfSysMsgVariant, message(4, kOwn));
    ASSERT_TRUE(received(game::kCatchCard, catches + 1));
    step(0.5f);
    EXPECT_EQ(table->TC_GetPointTo(), CMJGame::kOwnArrow);

    TABLE_INFO* info = CGameApp::sharedVqGameWinApp()->GetTableInfo();
    info->bOffline[1] = 1;
    push(game::kNtfSysMsgVariant, message(19840324, 1));
    EXPECT_EQ(info->bOffline[1], 0);
}

TEST_F(GameHand, TrusteeshipPassesOnTheThirdSecond) {
    startHand(3);
    table->menuTrusteeshipCallback(nullptr);
    ASSERT_TRUE(table->isTrusteeship());
    push(game::kNtfCardsThrowVariant, throwNotice(3, 44, {{0, 0, MJ_CLAIM_PENG | MJ_CLAIM_GUO, 0}}));
    const int passes = server->count(game::kGuoCard);
    step(1.0f);
    step(1.0f);
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(server->count(game::kGuoCard), passes) << "passed before the third second";
    step(1.0f);
    ASSERT_TRUE(received(game::kGuoCard, passes + 1));
    EXPECT_EQ(last(game::kGuoCard).integer("b"), 44);
}

TEST_F(GameHand, ADeclaredPlayerWhoMayOnlyPassPassesWithoutInput) {
    startHand(3);
    TABLE_INFO* info = CGameApp::sharedVqGameWinApp()->GetTableInfo();
    info->bSing[kOwn] = 1;
    const int passes = server->count(game::kGuoCard);
    push(game::kNtfCardsThrowVariant, throwNotice(3, 45, {{0, 0, MJ_CLAIM_GUO | MJ_CLAIM_PENG, 0}}));
    ASSERT_TRUE(received(game::kGuoCard, passes + 1));
    EXPECT_FALSE(claimMenuShows());
}

TEST_F(GameHand, OfflinePlayers) {
    startHand(3);
    TABLE_INFO* info = CGameApp::sharedVqGameWinApp()->GetTableInfo();
    // Another chair: its offline flag; a user who is not at the table: nothing.
    push(GS_PLAYER_OFFLINE, std::string(reinterpret_cast<const char*>(&kUserOf[1]), 4));
    EXPECT_EQ(info->bOffline[1], 1);
    const int stranger = 7777;
    push(GS_PLAYER_OFFLINE, std::string(reinterpret_cast<const char*>(&stranger), 4));
    EXPECT_EQ(info->bOffline[0] + info->bOffline[3], 0);
    // The own chair: the system message 19840325 goes out under the game's id.
    push(GS_PLAYER_OFFLINE, std::string(reinterpret_cast<const char*>(&kUserOf[kOwn]), 4));
    ASSERT_TRUE(received(game::kSysMsgVariant));
    EXPECT_EQ(last(game::kSysMsgVariant).integer("value"), 19840325);
    EXPECT_EQ(server->count(game::kSysMsg), 0);
}

TEST_F(GameHand, TouchesWhileACardReplyIsAwaitedAreSwallowed) {
    startHand(3);
    CGamePlayerPlane* right = table->seatPanel(CMJGame::kRightPanelTag);
    ASSERT_NE(right, nullptr);
    const engine::Point at = right->convertToWorldSpace(
        engine::Point(right->getContentSize().width / 2, right->getContentSize().height / 2));
    InfoPlane* popup = table->getInfoPlane();
    ASSERT_NE(popup, nullptr);
    // A throw whose reply is withheld: the popup does not open.
    server->setFault(game::kThrowCardsVariant, testing_support::GameStandin::Fault::Withhold);
    CGameApp::sharedVqGameWinApp()->GetResponse()->setResponse(WAITING_THROW_CARDS);
    testing_support::TouchDriver::tap(at);
    step(0);
    EXPECT_FALSE(popup->isVisible());
    CGameApp::sharedVqGameWinApp()->GetResponse()->setResponse(WAITING_NOTHING);
    // Once nothing is awaited a tap shows the seat's player, a second one hides it again.
    testing_support::TouchDriver::tap(at);
    step(0);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->getSeat(), 1);
    EXPECT_EQ(popup->text(InfoPlane::kNameTag), "player1");
    testing_support::TouchDriver::tap(at);
    step(0);
    EXPECT_FALSE(popup->isVisible());
}

// Mid-hand: the left seat's concealed kong being paid, then its throw with the own claims offered.
// The time of day is fixed so the picture does not change by the minute.
TEST_F(GameHand, MidHandPicture) {
    startHand(3);
    push(game::kNtfAnGang, kongNotice(3, 5, {{-2, -2, -2, 6}}));
    push(game::kNtfCardsThrowVariant, throwNotice(3, 40, {{0, 0, MJ_CLAIM_PENG | MJ_CLAIM_GUO, 0}}));
    step(0.5f);
    auto* plane = dynamic_cast<CGameTimeInfoPlane*>(table->getChildByTag(CMJGame::kTimePlaneTag));
    ASSERT_NE(plane, nullptr);
    plane->timeLabel()->setString("09:05");
    step(0);
    engine::Image image;
    ASSERT_TRUE(testing_support::renderToImage(stage, 1280, 720, image));
    EXPECT_EQ(testing_support::compareWithGolden(image, HC_SOURCE_DIR, "lqdz_table_midhand", 2), "");
}

// --- the clock at zero

class ClockLadder : public GameHand {};

TEST_F(ClockLadder, EachStateAtZeroDoesItsStep) {
    struct Case {
        const char* what;
        int pgch;
        int pending;
        int32_t expect;  // the request that goes out, 0 none
    };
    const Case cases[] = {
        {"held peng", CMJGame::kPeng, 1, game::kPengCard},
        {"held hu", CMJGame::kHu, 1, game::kHuCard},
        {"held chi lapses", CMJGame::kChi, 1, 0},
    };
    startHand(kOwn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = c.expect ? server->count(c.expect) : 0;
        const int throws = server->count(game::kThrowCardsVariant);
        table->claim(CMJGame::kPeng).bEnable = 1;
        table->claim(CMJGame::kHu).bEnable = 1;
        table->TC_SetPGCH(c.pgch);
        table->setOperationPending(c.pending);
        table->TC_SetPointTo(2);  // not the own turn, so a case that does nothing throws nothing
        table->OPE_GameClockZero(nullptr);
        // A held peng stays held until its reply; a held hu is given, a held chi given up.
        EXPECT_EQ(table->isOperationPending() != 0, c.pgch == CMJGame::kPeng);
        // The request and its reply (or nothing) have gone both ways before the next case.
        ASSERT_TRUE(catchUp());
        if (c.expect) {
            EXPECT_EQ(server->count(c.expect), before + 1);
        }
        EXPECT_EQ(server->count(game::kThrowCardsVariant), throws);
        CGameApp::sharedVqGameWinApp()->GetResponse()->setResponse(WAITING_NOTHING);
        table->setOperationPending(0);
        table->TC_SetPGCH(0);
    }
}

TEST_F(ClockLadder, TheOwnTimeRunningOutThrowsAndSwitchesTrusteeshipOn) {
    startHand(kOwn);
    ASSERT_TRUE(table->getGameManager()->IN_IsNeedThrow(3));
    table->TC_SetPointTo(CMJGame::kOwnArrow);
    EXPECT_FALSE(table->isTrusteeship());
    table->OPE_GameClockZero(nullptr);
    ASSERT_TRUE(received(game::kThrowCardsVariant));
    const auto t = last(game::kThrowCardsVariant);
    EXPECT_EQ(t.problem, "");
    EXPECT_EQ(t.integer("count"), 1);
    EXPECT_TRUE(table->isTrusteeship());
}

TEST_F(ClockLadder, AnotherPlayersTimeRunningOutAsksTheServerTenSecondsLater) {
    startHand(3);
    // The clock has run out: it ticks no more.
    table->getClock()->stop();
    table->TC_SetPointTo(0);
    table->OPE_GameClockZero(nullptr);
    step(9.5f);
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(server->count(game::kChannelMsg), 0);
    step(0.6f);
    ASSERT_TRUE(received(game::kChannelMsg));
    EXPECT_EQ(last(game::kChannelMsg).integer("msgId"), 19840327);
    // A clock second in between cancels the question.
    table->OPE_GameClockZero(nullptr);
    step(5.0f);
    table->OnTimer(nullptr);
    step(6.0f);
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(server->count(game::kChannelMsg), 1);
}

}  // namespace
