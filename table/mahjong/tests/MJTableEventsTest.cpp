// The mahjong table's event handlers on a dealt table (the package's art, the tile manager, the
// test's game data): the claims a throw offers, the clock after each seat's move, the own wait and
// kong replies, the hu marks and the arrow over a claimed tile, the table reset, and records whose
// chair has no seat at the table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/nodes/Sprite.h"
#include "table/framework/Response.h"
#include "table/mahjong/ArrowAnimation.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJClock.h"
#include "table/mahjong/CMJGame.h"
#include "table/mahjong/CMJPlayerPlane.h"
#include "testing/StageTest.h"
#include "testing/tiles/TileTable.h"

namespace {

// Chair 0 is the own one, so the first entry of a flag list given to throwOf() is what the own
// seat may claim.
constexpr int kOwnChair = 0;
constexpr int kThrowSeconds = 15;
constexpr int kClaimSeconds = 10;

// Every pool tile's area, seat, slot and id.
std::string describe(CMJCardManager* m) {
    // Two of these strings are compared to show that no tile moved or changed its id. Visibility
    // is not part of the text, so a tile that was only hidden would not show up.
    std::string out;
    for (int i = 0; i < CMJCardManager::kPoolSize; ++i) {
        const CMJCard* c = m->poolCard(i);
        out += std::to_string(c->m_nArea) + "/" + std::to_string(c->m_nSeat) + "/" +
               std::to_string(c->m_nIndex) + "/" + std::to_string(c->m_nMJID) + " ";
    }
    return out;
}

// The least regional scene, recording what the events ask of the hand flow.
class EventsTable : public CMJGame {
public:
    static EventsTable* make(CGameWinApp* app) {
        EventsTable* t = new (std::nothrow) EventsTable(app);
        // The null test comes first because the nothrow new returns null instead of throwing, and
        // init() must not run on that.
        return engine::finishCreate(t, t && t->init());
    }
    CGameWinApp* GetGameWinApp() override { return app_; }
    // The request is noted as "kind:value" and then passed on, so the real buttons still change.
    // The rows below show the kinds: 1 peng, 2 kong, 3 chi, 4 hu, 5 pass; the value 1 offers and 0
    // withdraws.
    void OPE_EnableOperate(int kind, int value) override {
        enabled.push_back(std::to_string(kind) + ":" + std::to_string(value));
        CMJGame::OPE_EnableOperate(kind, value);
    }
    void OPE_CancelPGC() override {
        ++cancels;
        CMJGame::OPE_CancelPGC();
    }
    void OPE_GameClockZero(engine::Ref* sender) override {
        ++zeros;
        CMJGame::OPE_GameClockZero(sender);
    }
    void MJ_PlaySoundByAction(int userId, const char* name) override {
        voices.push_back(std::to_string(userId) + ":" + (name ? name : "-"));
    }
    // Unlike the overrides that forward to CMJGame, this one only records, and it builds a
    // std::string from the name, which therefore must not be null.
    void MJ_PlayGameSound(const char* name) override { sounds.push_back(name); }

    void setStatus(int s) { nGameStatus = s; }
    void setChairCount(int n) { nChairCount = n; }
    _tagCOMB_CARD& lastCombRecord() { return lastComb; }
    int pointTo() { return TC_GetPointTo(); }
    int pgch() { return TC_GetPGCH(); }
    int waitPGCH() { return TC_IsWaitPGCH(); }
    int clockSound() { return TC_IsSound(); }

    std::vector<std::string> enabled;
    std::vector<std::string> voices;
    std::vector<std::string> sounds;
    int cancels = 0;
    int zeros = 0;

private:
    // The app pointer is borrowed. The session behind it has to outlive the table, which is why
    // TearDown() drops the table first.
    explicit EventsTable(CGameWinApp* app) : app_(app) { pCardManager = new CMJCardManager(this); }
    CGameWinApp* app_;
};

// Every test starts from the same position: four hands dealt, the clock running and the own seat
// due to throw. Tests then play server records into the NTF_ and RSP_ handlers and move time only
// with step(), so clock digits are exact.
class MJTableEvents : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        art.reset(new testing_support::TileArt());
        hall.seat(testing_support::TableHall::kTableNo, kOwnChair);
        data.ownChair = kOwnChair;
        // The own chair deals and has to throw first; the others hold 13 tiles each.
        data.start.nBanker = kOwnChair;
        data.start.nCurrentChair = kOwnChair;
        data.start.dwStatus = 0x101;
        data.start.nThrowWait = kThrowSeconds;
        data.start.nPGCHWait = kClaimSeconds;
        data.start.nBeginNO = 0;
        // This equals the tiles already dealt, 14 + 3 × 13 = 53; the ordinary catches in the tests
        // carry 53 as well.
        data.start.nCurrentCatch = 53;
        // Own hand: 2-3-4 of the first run, the 5s of runs 1-3 (ids 4, 13, 22), and fillers.
        data.chairCards[kOwnChair] = {1, 2, 3, 4, 13, 22, 40, 41, 42, 60, 61, 62, 80, 81};
        // The other hands hold one repeated id, since their faces do not matter here. The tiles
        // those seats throw or lay down are named by the records the tests send.
        for (int c = 1; c < 4; ++c) data.chairCards[c].assign(13, 200);
        session.reset(new testing_support::TileSession(hall.data.get(), &data));
        table = EventsTable::make(session.get());
        ASSERT_NE(table, nullptr);
        // The extra reference keeps the table alive after it leaves the stage, until TearDown()
        // releases it.
        table->retain();
        stage_->addChild(table);
        step(0.0f);
        CMJCardManager* m = table->getCardManager();
        // The order matters: the pool has to exist before it can be reset and built into a wall,
        // and the hands are dealt before they are sorted and play starts. Dice are left out.
        m->CreateCards();
        m->ResetAllCards();
        m->WA_InitWallCard();
        m->IN_DealInitCard();
        // The loop counts draw indexes, not chairs: 0 left, 1 top, 2 right, 3 the own hand. The
        // manager calls in the tests use the same numbering.
        for (int d = 0; d < 4; ++d) m->IN_DealChairCard(d);
        m->OnSort();
        m->OPE_StartPlay();
        table->OPE_MarkGameStart();
        // The clock is set up only after play has started, and the timer last, so that later
        // step() calls count down from a clock already set.
        table->TC_InitTimeClock();
        table->TC_SetTimeClock();
        table->OPE_StartTimer();
    }
    void TearDown() override {
        // The table is null when the ASSERT in SetUp() stopped the set-up, and TearDown() still
        // runs then.
        if (table) {
            table->removeFromParent();
            table->release();
        }
        session.reset();
        art.reset();
        StageTest::TearDown();
    }

    // A throw notice of chair `chair` with the claim flags of every chair.
    static _tagCARDS_THROW throwOf(int chair, int tile, std::vector<int32_t> flags) {
        // Value initialisation zeroes the record, so a chair without an entry in the flag list may
        // claim nothing.
        _tagCARDS_THROW t{};
        // User ids are 7000 plus the chair, which is how a recorded voice such as "7003:gang1" is
        // traced back to chair 3.
        t.nUserID = 7000 + chair;
        t.nChairNO = chair;
        for (size_t c = 0; c < 4 && c < flags.size(); ++c) t.dwClaimFlags[c] = flags[c];
        t.nCardID = tile;
        return t;
    }
    // The head names the seat that lays the group down, and nCardChair the seat the tile came
    // from; for a concealed kong both are the same. Unused base slots are -1: a peng with {14, 23}
    // gives {14, 23, -1}.
    static _tagCOMB_CARD combOf(int chair, int source, int tile, std::vector<int> base) {
        _tagCOMB_CARD r{};
        r.head.nUserID = 7000 + chair;
        r.head.nChairNO = chair;
        r.nCardChair = source;
        r.nCardID = tile;
        for (int i = 0; i < 3; ++i) r.nBaseIDs[i] = i < static_cast<int>(base.size()) ? base[i] : -1;
        return r;
    }
    // The own seat throws its first tile so that play passes to the right seat.
    void ownThrow(int tile) {
        // With all flags 0 nobody can claim the tile, so the turn goes straight on to chair 3.
        // Play runs 0, 3, 2, 1 and back to 0.
        _tagCARDS_THROW t = throwOf(kOwnChair, tile, {0, 0, 0, 0});
        table->NTF_CardsThrow(&t);
    }
    CMJClock* clock() { return table->getClock(); }

    std::unique_ptr<testing_support::TileArt> art;
    testing_support::TableHall hall;
    testing_support::TileGameData data;
    std::unique_ptr<testing_support::TileSession> session;
    EventsTable* table = nullptr;
};

// Draw indexes with the own chair 0 at a four-chair table: chair 1 left (0), 2 top (1), 3 right (2).

TEST_F(MJTableEvents, AThrowOffersTheOwnClaimsAndTheNextSeatsChi) {
    ownThrow(80);
    // Each seat throws the 5 of the fourth run (id 31); the own hand holds the other three.
    _tagCARD_CAUGHT caught{3, 200, 53, 0, 0};
    // The right seat catches first, so that the first row's throw comes from the seat whose turn
    // it is.
    table->NTF_CardCaught(&caught);
    const struct {
        const char* name;
        int thrower;
        std::vector<int32_t> flags;  // by chair
        std::vector<std::string> enabled;
        bool chiJudged;
        bool waitPGCH;
    } rows[] = {
        {"peng and hu on the right seat's tile",
         3,
         {MJ_CLAIM_PENG | MJ_CLAIM_HU | MJ_CLAIM_GUO, 0, 0, 0},
         {"1:1", "2:0", "3:0", "4:1", "5:1"},
         false,
         true},
        {"chi only when the own seat is next (the left seat throws)",
         1,
         {MJ_CLAIM_CHI | MJ_CLAIM_GUO, 0, 0, 0},
         {"1:0", "2:0", "3:1", "4:0", "5:1"},
         true,
         true},
        {"another seat may claim: the own buttons stay off",
         2,
         {0, MJ_CLAIM_PENG, 0, 0},
         {"1:0", "2:0", "3:0", "4:0", "5:0"},
         false,
         true},
    };
    // The rows share one table, so each throw must also replace the claims of the one before. The
    // chi row leaves a chi count above 0, and the last row expects it to be 0 again.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        table->enabled.clear();
        _tagCARDS_THROW t = throwOf(r.thrower, 31, r.flags);
        table->NTF_CardsThrow(&t);
        EXPECT_EQ(table->enabled, r.enabled);
        EXPECT_EQ(table->waitPGCH(), r.waitPGCH ? 1 : 0);
        EXPECT_EQ(table->clockSound(), 0);
        // The claim time applies in each row, also in the last, where the own seat can only wait
        // for another seat to decide.
        EXPECT_EQ(clock()->getDigit(), kClaimSeconds);
        // The peng data is filled in even when the own buttons stay off. Ids of one face lie 9
        // apart, so 31 matches the own 4, 13 and 22: a peng needs two of them and a kong all
        // three.
        const _tagMJ_PGCH& peng = table->claim(CMJGame::kPeng);
        EXPECT_EQ(peng.nChairNO, r.thrower);
        EXPECT_EQ(peng.nCardID, 31);
        EXPECT_EQ(peng.nCardsCount, 2) << "two of the own three 5s make the peng";
        EXPECT_EQ(table->claim(CMJGame::kGang).nCardsCount, 3);
        EXPECT_EQ(table->claim(CMJGame::kChi).nCardsCount > 0, r.chiJudged);
        // hu-later: another seat that may win on the tile too.
        EXPECT_EQ(peng.dwLaterFlags, 0);
    }
}

TEST_F(MJTableEvents, NobodyClaimsAndTheOwnSeatIsNext) {
    ownThrow(80);
    _tagCARD_CAUGHT caught{1, 200, 53, 0, 0};
    table->NTF_CardCaught(&caught);
    // The left seat (chair 1) throws; the own seat is next and nobody may claim.
    table->enabled.clear();
    _tagCARDS_THROW t = throwOf(1, 30, {0, 0, 0, 0});
    table->NTF_CardsThrow(&t);
    EXPECT_EQ(table->waitPGCH(), 0);
    EXPECT_EQ(table->pointTo(), CMJGame::kOwnArrow);
    // With no claims to wait for, the clock is cut to one second instead of the throw time. Its
    // running out is what starts the own catch, through OPE_GameClockZero().
    EXPECT_EQ(clock()->getDigit(), 1);
    EXPECT_TRUE(table->enabled.empty());
    step(1.0f);
    EXPECT_EQ(table->zeros, 1) << "the clock's zero handling catches a second later";
}

TEST_F(MJTableEvents, TheClockFollowsEachSeatsMove) {
    ownThrow(80);
    // Arrow values are not draw indexes: 4 is the right seat and 2 the top one, while the own seat
    // has kOwnArrow.
    EXPECT_EQ(table->pointTo(), 4) << "after the own throw the right seat is next";
    _tagCARD_CAUGHT caught{3, 200, 53, 0, 0};
    table->NTF_CardCaught(&caught);
    EXPECT_EQ(table->pointTo(), 4);
    EXPECT_EQ(clock()->getDigit(), kThrowSeconds);
    EXPECT_EQ(table->clockSound(), 1);
    step(1.0f);
    step(1.0f);
    ASSERT_EQ(clock()->getDigit(), kThrowSeconds - 2);
    // A concealed kong of the seat the clock points to: three more seconds, the arrow stays.
    _tagCOMB_CARD kong = combOf(3, 3, 100, {101, 102, 103});
    // The kong adds to the time left and does not restart it: 15 - 2 = 13 seconds remain, and 13 +
    // 3 = 16 is the throw time plus one.
    table->NTF_CardGang(GS_CARD_AN_GANG, &kong);
    EXPECT_EQ(clock()->getDigit(), kThrowSeconds + 1);
    EXPECT_EQ(table->pointTo(), 4);
    EXPECT_EQ(table->voices, (std::vector<std::string>{"7003:gang1"}));
    // A flower of that seat without a replacement: the turn passes on with the claim time.
    _tagHUA_CARD hua{};
    hua.head.nUserID = 7003;
    hua.head.nChairNO = 3;
    hua.nCardID = 140;
    hua.nCardGot = -1;
    table->NTF_CardHua(&hua);
    EXPECT_EQ(table->voices.back(), "7003:hua0");
    // After chair 3 comes chair 2, the top seat, so the arrow moves from 4 to 2.
    EXPECT_EQ(table->pointTo(), 2);
    EXPECT_EQ(clock()->getDigit(), kClaimSeconds);
    auto* right = dynamic_cast<CMJPlayerPlane*>(table->getChildByTag(CMJGame::kRightPanelTag));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->m_nFlowerCount, 1);
}

// A wait reply marks the own operation as pending and notes which claim it is for. Both kinds of
// kong that set it map to kGang, while the concealed kong leaves both values at 0.
TEST_F(MJTableEvents, WaitRepliesHoldTheClaimKind) {
    const struct {
        unsigned int code;
        int pending, pgch;
    } rows[] = {
        {WAITING_PENG_CARDS, 1, CMJGame::kPeng},   {WAITING_MNGANG_CARDS, 1, CMJGame::kGang},
        {WAITING_PNGANG_CARDS, 1, CMJGame::kGang}, {WAITING_CHI_CARDS, 1, CMJGame::kChi},
        {WAITING_HU_CARDS, 1, CMJGame::kHu},       {WAITING_ANGANG_CARDS, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        // Both values are cleared for each row. Otherwise the concealed kong would still show the
        // hu left by the row before it.
        table->setOperationPending(0);
        table->TC_SetPGCH(0);
        table->RSP_CardOperateWait(r.code);
        EXPECT_EQ(table->isOperationPending(), r.pending);
        EXPECT_EQ(table->pgch(), r.pgch);
    }
}

TEST_F(MJTableEvents, KongRepliesCatchTheReplacementAfterAFifthOfASecond) {
    const struct {
        int code;
        bool withdraws;  // the kong buttons are withdrawn by the reply itself
    } rows[] = {{WAITING_MNGANG_CARDS, false}, {WAITING_PNGANG_CARDS, true}, {WAITING_ANGANG_CARDS, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        table->enabled.clear();
        // The reply brings only the replacement tile, so the kong itself, 40 with 41 and 42, is
        // put in the last comb record beforehand.
        table->lastCombRecord() = combOf(kOwnChair, kOwnChair, 40, {41, 42, -1});
        // The own seat has thrown: slot 0 is free for the replacement from the wall's far end.
        ownThrow(table->getCardManager()->IN_GetCardIDByIndex(3, 0) >= 0
                     ? table->getCardManager()->IN_GetCardIDByIndex(3, 0)
                     : table->getCardManager()->IN_GetCardIDByIndex(3, 1));
        // The reply code is worked into the id and the wall position to make them differ from row
        // to row, so a replacement caught earlier cannot satisfy the checks of a later one.
        _tagCARD_CAUGHT replacement{kOwnChair, 90 + r.code, 150 - r.code, 0, 0};
        table->RSP_CardsGang(r.code, &replacement);
        // "2:0" is the withdrawal of the kong button. It is searched for rather than compared with
        // the whole list, because the own throw may record other requests.
        EXPECT_EQ(std::find(table->enabled.begin(), table->enabled.end(), "2:0") != table->enabled.end(),
                  r.withdraws);
        // The replacement is stored at once but enters the hand only when the delay ends, so a
        // lookup by id gives -1 until then.
        EXPECT_EQ(table->getSavedCaught().nCardID, 90 + r.code);
        EXPECT_EQ(table->getCardManager()->IN_GetCardIndexByID(3, 90 + r.code), -1);
        step(0.1f);
        EXPECT_EQ(table->getCardManager()->IN_GetCardIndexByID(3, 90 + r.code), -1);
        // 0.1 + 0.11 = 0.21 seconds, just past the fifth of a second; the check after 0.1 shows
        // that the tile does not come early.
        step(0.11f);
        EXPECT_GE(table->getCardManager()->IN_GetCardIndexByID(3, 90 + r.code), 0)
            << "the replacement is in the own hand";
    }
}

TEST_F(MJTableEvents, TwoWinnersShowTwoHuMarksAndTheHandEnds) {
    // Win marks are indexed by chair but the hu nodes by draw index: chairs 1 and 3 light up the
    // nodes 0 and 2.
    _tagGAME_WIN_MJ win{};
    win.nWinMarks[1] = 1;  // left seat
    win.nWinMarks[3] = 2;  // right seat
    win.nHuShowApart = -1;
    table->NTF_GameWin(&win);
    for (int d = 0; d < 4; ++d) {
        const bool won = d == 0 || d == 2;
        EXPECT_EQ(table->getChildByTag(CMJGame::kHuBackTag + d)->isVisible(), won) << d;
        EXPECT_EQ(table->getChildByTag(CMJGame::kHuMarkTag + d)->isVisible(), won) << d;
    }
    EXPECT_EQ(table->OPE_GetGameStatus(), CMJGame::kHandEnded);
    EXPECT_FALSE(clock()->isVisible());
    EXPECT_EQ(table->sounds.back(), "Snd_TanPai");
    engine::Node* mark = table->getChildByTag(CMJGame::kHuMarkTag);
    // The mark starts at a tenth of its size, overshoots to 1.5 at 0.3 seconds and settles at 1.0
    // within the next half second. The last check shows that no action is left running on it.
    EXPECT_NEAR(mark->getScale(), 0.1f, 1e-4);
    step(0.3f);
    EXPECT_NEAR(mark->getScale(), 1.5f, 1e-3);
    for (int i = 0; i < 5; ++i) step(0.1f);
    EXPECT_NEAR(mark->getScale(), 1.0f, 1e-3);
    EXPECT_EQ(mark->numberOfRunningActions(), 0u);
}

TEST_F(MJTableEvents, HuMarksClearedWhileTheyGrowLeaveNothingRunning) {
    // Stopping the run before its callback must neither leak the seat it carries nor call back.
    table->ShowHuAnimation(1);
    table->ShowHuAnimation(3);
    // 0.2 seconds falls inside the 0.3 seconds of growth, so the clearing really interrupts the
    // animation.
    step(0.2f);
    table->ClearHuPaiAnimation();
    for (int d : {1, 3}) {
        engine::Node* mark = table->getChildByTag(CMJGame::kHuMarkTag + d);
        EXPECT_FALSE(mark->isVisible());
        EXPECT_EQ(mark->numberOfRunningActions(), 0u);
    }
    // A callback that survived the clearing would have run within this second and could have shown
    // the mark again.
    step(1.0f);
    EXPECT_FALSE(table->getChildByTag(CMJGame::kHuMarkTag + 1)->isVisible());
}

TEST_F(MJTableEvents, TheArrowMarksTheClaimedTileOfTheSeat) {
    auto* arrow = dynamic_cast<ArrowAnimation*>(table->getChildByTag(CMJGame::kArrowTag));
    ASSERT_NE(arrow, nullptr);
    ownThrow(80);
    _tagCARD_CAUGHT caught{3, 200, 53, 0, 0};
    table->NTF_CardCaught(&caught);
    _tagCARDS_THROW t = throwOf(3, 5, {0, 0, MJ_CLAIM_PENG, 0});
    table->NTF_CardsThrow(&t);
    // The top seat (chair 2) pengs the 6 of the first run with two of its own.
    _tagCOMB_CARD peng = combOf(2, 3, 5, {14, 23});
    table->NTF_CardPeng(&peng);
    EXPECT_FALSE(arrow->isVisible()) << "the layer leaves the arrow to a variant that enables it";
    // After a peng the claiming seat has to throw, so the clock points to the top seat with the
    // full throw time, not the claim time.
    EXPECT_EQ(table->pointTo(), 2);
    EXPECT_EQ(clock()->getDigit(), kThrowSeconds);

    arrow->bEnabled = true;
    // Chair 2 is draw index 1, and the claimed tile is looked up among the groups that seat has
    // laid down.
    CMJCard* claimed = table->getCardManager()->IN_GetArrowHandCardByID(1, 5);
    ASSERT_NE(claimed, nullptr);
    table->ShowArrowPointerOnTable(1, 5);
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_FLOAT_EQ(arrow->getPositionX(), claimed->getPositionX());
    EXPECT_FLOAT_EQ(arrow->getPositionY(), claimed->getPositionY() + 10);
    EXPECT_FLOAT_EQ(arrow->getRotation(), 180);
    // A tile that seat has laid down no group of: no arrow moves.
    table->HideArrowPointerOnTable();
    // Tile 80 was thrown by the own seat at the start, so it belongs to no group of the top seat.
    table->ShowArrowPointerOnTable(1, 80);
    EXPECT_FALSE(arrow->isVisible());
}

TEST_F(MJTableEvents, ARecordWhoseChairHasNoSeatIsDropped) {
    ownThrow(80);
    // No step() runs after this snapshot, so any difference in the clock later on comes from a
    // handler and not from time passing.
    const int digit = clock()->getDigit(), pointTo = table->pointTo(), cancels = table->cancels;
    const std::string before = describe(table->getCardManager());
    // 4 is the first value past the last chair, -1 the usual "none" and 99 far outside.
    for (int chair : {4, -1, 99}) {
        SCOPED_TRACE(chair);
        _tagCARDS_THROW t = throwOf(chair, 5, {MJ_CLAIM_PENG | MJ_CLAIM_GUO, 0, 0, 0});
        table->NTF_CardsThrow(&t);
        _tagCARD_CAUGHT c{chair, 200, 53, 0, 0};
        table->NTF_CardCaught(&c);
        // The source chair 1 is valid, so it is the acting chair alone that must get the record
        // dropped.
        _tagCOMB_CARD comb = combOf(chair, 1, 5, {14, 23});
        table->NTF_CardPeng(&comb);
        table->NTF_CardChi(&comb);
        table->NTF_CardGang(GS_CARD_MN_GANG, &comb);
        _tagHUA_CARD hua{};
        hua.head.nChairNO = chair;
        hua.nCardGot = -1;
        table->NTF_CardHua(&hua);
        _tagPREGANG_OK pre{};
        pre.nChairNO = chair;
        pre.dwGangKind = 2;
        // The own hu flag is set so that a handler that failed to check the chair would offer the
        // hu and fill the list of enabled buttons.
        pre.dwFlags[kOwnChair] = MJ_CLAIM_HU;
        table->NTF_PreGangOK(&pre);
    }
    EXPECT_EQ(clock()->getDigit(), digit);
    EXPECT_EQ(table->pointTo(), pointTo);
    EXPECT_EQ(table->cancels, cancels);
    EXPECT_TRUE(table->enabled.empty());
    EXPECT_TRUE(table->voices.empty());
    EXPECT_EQ(describe(table->getCardManager()), before);
}

TEST_F(MJTableEvents, RestartResetsTheTableOnlyBetweenHands) {
    table->ShowHuAnimation(0);
    table->setTrusteeship(true);
    // What restartGame() does depends on the status: with kHandEnded the hu mark stays as it is,
    // and with kHandRunning the marks, the trusteeship, the counter and all the tiles are cleared.
    table->setStatus(CMJGame::kHandEnded);
    table->restartGame();
    EXPECT_TRUE(table->getChildByTag(CMJGame::kHuMarkTag)->isVisible()) << "nothing after the hand's end";

    table->setStatus(CMJGame::kHandRunning);
    table->restartGame();
    EXPECT_FALSE(table->getChildByTag(CMJGame::kHuMarkTag)->isVisible());
    EXPECT_FALSE(table->isTrusteeship());
    EXPECT_FALSE(table->getChildByTag(CMJCardManager::kCounterTag)->isVisible());
    for (int i = 0; i < CMJCardManager::kPoolSize; ++i)
        EXPECT_EQ(table->getCardManager()->poolCard(i)->m_nArea, CMJCard::kAreaFree) << i;
}

}  // namespace

namespace {

TEST_F(MJTableEvents, AKongThatMayBeRobbedOffersTheOwnHu) {
    // The kong notice is filled in without a user id, so the id in the expected voice has to come
    // from the player seated here at chair 3.
    hall.addPlayer(7003, 3, "right");
    ownThrow(80);
    const struct {
        const char* what;
        int kind;
        int32_t ownFlags;
        bool offered;
        int digit;  // the clock after the notice (it stood at the claim time)
    } rows[] = {
        {"an added kong the own seat may rob", 2, MJ_CLAIM_HU | MJ_CLAIM_GUO, true, kClaimSeconds},
        {"an exposed kong the own seat may rob", 1, MJ_CLAIM_HU, true, kClaimSeconds - 2},
        {"a kong the own seat may not rob", 2, 0, false, kClaimSeconds},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The clock is set to 10 and runs down to 8 first, so the digit afterwards tells whether
        // the notice restarted it. Kind 2 does, also when the own seat may not rob; kind 1 leaves
        // it at 8.
        table->TC_SetDigit(kClaimSeconds);
        step(1.0f);
        step(1.0f);
        table->enabled.clear();
        // The hu claim is emptied for each row, so that the last one does not see bEnable left at
        // 1 by an earlier offer.
        table->claim(CMJGame::kHu) = _tagMJ_PGCH{};
        _tagPREGANG_OK pre{};
        pre.nChairNO = 3;
        pre.nCardChair = 3;
        pre.nCardID = 40;
        pre.dwGangKind = r.kind;
        pre.dwFlags[kOwnChair] = r.ownFlags;
        table->NTF_PreGangOK(&pre);
        EXPECT_EQ(clock()->getDigit(), r.digit);
        const _tagMJ_PGCH& hu = table->claim(CMJGame::kHu);
        if (r.offered) {
            // The pass button comes with the hu in both offering rows, although the second row's
            // flags do not contain MJ_CLAIM_GUO.
            EXPECT_EQ(table->enabled, (std::vector<std::string>{"4:1", "5:1"}));
            EXPECT_EQ(hu.bEnable, 1);
            EXPECT_EQ(hu.nCardID, 40);
            EXPECT_EQ(hu.nChairNO, 3) << "the chair a hu on this kong names";
            EXPECT_EQ(hu.dwGangKind, r.kind);
        } else {
            EXPECT_TRUE(table->enabled.empty());
            EXPECT_EQ(hu.bEnable, 0);
        }
        EXPECT_EQ(table->voices.back(), "7003:gang1") << "the voice of the kong's player";
    }
}

TEST_F(MJTableEvents, AFlowerWithoutReplacementPassesTheTurnOnAndOneWithItCatches) {
    // The own seat lays out a flower on its turn (the clock points to it).
    ownThrow(80);
    _tagCARD_CAUGHT caught{1, 200, 53, 0, 0};
    table->NTF_CardCaught(&caught);
    _tagCARDS_THROW t = throwOf(1, 30, {0, 0, 0, 0});
    table->NTF_CardsThrow(&t);
    // Half a second stays below the one second the clock shows here, so its zero handling does not
    // run and the turn is still the own one.
    step(0.5f);
    ASSERT_EQ(table->pointTo(), CMJGame::kOwnArrow);
    // A card id of -1 means that no replacement came. The flower is counted all the same.
    _tagCARD_CAUGHT none{kOwnChair, -1, 0, 0, 0};
    table->RSP_CardsHua(&none);
    EXPECT_EQ(table->getMyFlowerCount(), 1);
    EXPECT_EQ(table->pointTo(), 4) << "on to the right seat";
    EXPECT_EQ(clock()->getDigit(), kClaimSeconds);
    // 0.3 seconds is longer than the delay before a replacement is caught, so a wrongly started
    // catch would have shown by now.
    step(0.3f);
    EXPECT_EQ(table->getSavedCaught().nCardID, 0) << "no replacement is caught";

    _tagCARD_CAUGHT replacement{kOwnChair, 120, 149, 0, 0};
    // The first reply passed the turn on, so it is put back by hand for the second flower. With a
    // replacement the own seat still has to throw, hence the throw time.
    table->TC_SetPointTo(CMJGame::kOwnArrow);
    table->RSP_CardsHua(&replacement);
    EXPECT_EQ(table->getMyFlowerCount(), 2);
    EXPECT_EQ(clock()->getDigit(), kThrowSeconds);
    step(0.25f);
    EXPECT_GE(table->getCardManager()->IN_GetCardIndexByID(3, 120), 0);
}

// The end of a hand normally clears the awaited reply. It is kept only when both conditions hold:
// a resync is under way and the awaited reply is the table state. Each of the other rows breaks
// one of them.
TEST_F(MJTableEvents, TheHandsEndKeepsATableStateUnderWayAwaited) {
    const struct {
        bool resync;
        int waiting, after;
    } rows[] = {{true, WAITING_GET_TABLE_INFO, WAITING_GET_TABLE_INFO},
                {false, WAITING_GET_TABLE_INFO, WAITING_NOTHING},
                {true, WAITING_CATCH_CARDS, WAITING_NOTHING}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.waiting);
        table->setResync(r.resync);
        session->GetResponse()->setResponse(r.waiting);
        _tagGAME_WIN_MJ win{};
        win.nResultSound = 1;
        win.nHuShowApart = -1;
        // The table is shared by the rows, so the sounds of an earlier one are dropped before the
        // search.
        table->sounds.clear();
        table->NTF_GameWin(&win);
        EXPECT_EQ(session->GetResponse()->getResponse(), r.after);
        EXPECT_TRUE(std::find(table->sounds.begin(), table->sounds.end(), "Snd_TanPai") ==
                    table->sounds.end())
            << "the result sound only when its word is 0";
    }
}

}  // namespace
