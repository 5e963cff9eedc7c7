// The tile manager on a seated table with the package's art: the wall's stacks and segments, the
// deal and the take from the wall, the re-entry restore from play data, scripted hands of every
// move with the invariant that each of the 168 tiles is free or in exactly one place, records that
// name chairs or places outside the table, sorting, and the own hand's touch.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/input/Touch.h"
#include "table/mahjong/CMJCard.h"
#include "testing/StageTest.h"
#include "testing/tiles/TileTable.h"

namespace {

using testing_support::TileArt;
using testing_support::TileTable;

class TileManager : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        art.reset(new TileArt());
    }
    void TearDown() override {
        table.reset();
        art.reset();
        StageTest::TearDown();
    }
    TileTable& seat(int ownChair) {
        table.reset(new TileTable(stage_, ownChair));
        return *table;
    }
    // A new hand: begin and catch positions, banker (the chair that throws first), the own tiles.
    void deal(int begin, int banker, const std::vector<int>& own, int total = 152) {
        TileTable& t = *table;
        t.manager->total = total;
        t.data.start.nBeginNO = begin;
        t.data.start.nCurrentCatch = (begin + 53) % total;
        t.data.start.nTailTaken = 0;
        t.data.start.nBanker = banker;
        t.data.start.nCurrentChair = banker;
        t.data.start.dwStatus = 0x100;  // waiting for the banker's throw
        t.data.chairCards[t.data.ownChair] = own;
        t.deal();
    }
    testing_support::TileManager* m() { return table->manager; }
    CMJCard* hand(int seat, int slot) { return m()->handCard(seat, slot); }
    std::vector<int> standingIds(int seat) {
        std::vector<int> ids;
        for (int k = 13; k >= 0; --k) {
            CMJCard* c = hand(seat, k);
            if (c && c->m_nActive && c->m_nShown) ids.push_back(c->m_nMJID);
        }
        return ids;
    }
    // A touch at a tile's centre (the touch's view space has y down from the top of the design).
    engine::Touch* touchOn(CMJCard* c) {
        const engine::Point world = c->getParent()->convertToWorldSpace(c->getPosition());
        engine::Touch* touch = engine::Touch::create(1, engine::Point(world.x, 720 - world.y));
        return touch;
    }

    std::unique_ptr<TileArt> art;
    std::unique_ptr<TileTable> table;
};

// 14 own tiles, in the order the server lists them.
const std::vector<int> kOwnHand = {0, 9, 18, 1, 10, 2, 11, 20, 40, 41, 136, 100, 101, 102};

TEST_F(TileManager, WallStacksPerSegment) {
    const struct {
        int total, sides, s0, s1, s2, s3;
    } rows[] = {
        {152, 4, 19, 19, 19, 19}, {108, 4, 14, 13, 14, 13}, {136, 4, 17, 17, 17, 17},
        {154, 4, 20, 19, 19, 19}, {150, 4, 19, 19, 19, 18}, {108, 3, 18, 18, 0, 18},
        {110, 3, 19, 18, 0, 18},  {112, 3, 19, 18, 0, 19},  {151, 4, -7, -7, -7, -7},
        {107, 3, -7, -7, -7, -7},
    };
    seat(0);
    for (const auto& r : rows) {
        m()->total = r.total;
        table->manager->setTable(r.sides, r.sides);
        int out[4] = {-7, -7, -7, -7};
        m()->WA_GetStacks(out);
        EXPECT_EQ(out[0], r.s0) << r.total << " on " << r.sides;
        EXPECT_EQ(out[1], r.s1) << r.total << " on " << r.sides;
        EXPECT_EQ(out[2], r.s2) << r.total << " on " << r.sides;
        EXPECT_EQ(out[3], r.s3) << r.total << " on " << r.sides;
    }
}

TEST_F(TileManager, WallSidesShowTheSegmentsOfTheOwnChair) {
    // 108 tiles: segments of 14, 13, 14 and 13 stacks starting at positions 0, 28, 54 and 82; on
    // three sides 18, 18, 0, 18 stacks starting at 0, 36, (none) and 72.
    const struct {
        int sides, own, stacks[4], first[4];
    } rows[] = {
        {4, 0, {14, 13, 14, 13}, {0, 28, 54, 82}}, {4, 1, {13, 14, 13, 14}, {28, 54, 82, 0}},
        {4, 2, {14, 13, 14, 13}, {54, 82, 0, 28}}, {4, 3, {13, 14, 13, 14}, {82, 0, 28, 54}},
        {3, 0, {18, 0, 18, 18}, {0, 0, 36, 72}},   {3, 1, {18, 0, 18, 18}, {36, 0, 72, 0}},
        {3, 2, {18, 0, 18, 18}, {72, 0, 0, 36}},   {3, 3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& r : rows) {
        seat(r.own);
        m()->total = 108;
        table->manager->setTable(r.sides, r.sides);
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(m()->WA_GetOneSideStacks(d), r.stacks[d])
                << r.sides << " sides, own chair " << r.own << ", side " << d;
            EXPECT_EQ(m()->WA_GetFirstCardInStacks(d), r.first[d])
                << r.sides << " sides, own chair " << r.own << ", side " << d;
        }
    }
}

TEST_F(TileManager, WallIsBuiltSideBySide) {
    seat(2);
    m()->ResetAllCards();
    m()->WA_InitWallCard();
    EXPECT_EQ(m()->WA_GetWallCardCount(), 152);
    for (int pos = 0; pos < 152; ++pos) {
        CMJCard* c = m()->wallCard(pos);
        ASSERT_NE(c, nullptr) << pos;
        // Own chair 2: side 0 shows segment 2 (positions 76-113), side 1 segment 3, side 2 segment
        // 0, side 3 segment 1.
        const int segment = pos / 38;
        EXPECT_EQ(c->m_nSeat, (segment + 2) % 4) << pos;
        EXPECT_EQ(c->m_nIndex, pos % 38) << pos;
        EXPECT_EQ(c->m_nCount, 38);
        EXPECT_EQ(c->m_nArea, CMJCard::kAreaWall);
    }
    EXPECT_EQ(m()->wallCard(152), nullptr);
    EXPECT_EQ(m()->wallCard(76)->m_nZOrder, 1400 - 76);
    EXPECT_EQ(m()->wallCard(77)->m_nZOrder, 1400 - 76 - 200);
    EXPECT_EQ(m()->wallCard(0)->m_nZOrder, 1400);   // side 2 starts at position 0
    EXPECT_EQ(m()->wallCard(39)->m_nZOrder, 1400);  // side 3, second tile of a stack
    EXPECT_EQ(table->checkTiles(), "");
}

TEST_F(TileManager, TakeFromTheWallHeadAndTail) {
    const struct {
        int begin, catchNO, tail;
        std::vector<int> empty;  // positions taken, besides the run from begin to the catch position
        int remaining;
    } rows[] = {
        {20, 73, 0, {}, 99},           {140, 41, 0, {}, 99},  // the head run wraps at the end of the wall
        {20, 73, 3, {18, 19, 16}, 96},  // the tail is taken two a stack, from just before the begin
        {0, 53, 2, {150, 151}, 97},    {30, 30, 0, {}, 0},  // catch position at the begin: nothing is left
    };
    seat(0);
    for (const auto& r : rows) {
        m()->ResetAllCards();
        m()->WA_InitWallCard();
        table->data.start.nBeginNO = r.begin;
        table->data.start.nCurrentCatch = r.catchNO;
        table->data.start.nTailTaken = r.tail;
        table->data.start.nJokerNO = -1;
        m()->WA_TakeWall();
        EXPECT_EQ(m()->WA_GetWallCardCount(), r.remaining) << "begin " << r.begin;
        if (r.begin != r.catchNO) {
            for (int p = r.begin; p != r.catchNO; p = (p + 1) % 152)
                EXPECT_EQ(m()->wallCard(p), nullptr) << p;
            EXPECT_NE(m()->wallCard(r.catchNO), nullptr);
            EXPECT_NE(m()->wallCard((r.begin + 151) % 152 - 2 * (r.tail > 0 ? 2 : 0)), nullptr);
        }
        for (int p : r.empty) EXPECT_EQ(m()->wallCard(p), nullptr) << "tail position " << p;
        EXPECT_EQ(table->checkTiles(), "");
    }
}

TEST_F(TileManager, WallNumbersOutOfRangeLeaveTheWall) {
    seat(0);
    recordLogs();
    const struct {
        int begin, catchNO, tail;
    } rows[] = {{152, 10, 0}, {-1, 10, 0}, {10, 400, 0}, {10, 20, 153}, {10, 20, -2}};
    for (const auto& r : rows) {
        m()->ResetAllCards();
        m()->WA_InitWallCard();
        table->data.start.nBeginNO = r.begin;
        table->data.start.nCurrentCatch = r.catchNO;
        table->data.start.nTailTaken = r.tail;
        m()->WA_TakeWall();
        EXPECT_EQ(m()->WA_GetWallCardCount(), 152);
    }
    EXPECT_TRUE(logged("WA_TakeWall"));
}

TEST_F(TileManager, DealGivesThirteenAndTheBankerFourteen) {
    seat(1);
    deal(10, 1, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 5, 6, 7});
    EXPECT_EQ(table->checkTiles(), "");
    EXPECT_EQ(m()->WA_GetWallCardCount(), 99);
    EXPECT_EQ(m()->getWallRemaining(), 99);
    EXPECT_TRUE(m()->IN_IsNeedThrow(3));
    for (int d = 0; d < 3; ++d) {
        EXPECT_FALSE(m()->IN_IsNeedThrow(d)) << d;
        EXPECT_FALSE(m()->IN_IsOpen(d)) << d;
        EXPECT_EQ(m()->IN_GetLeftActive(d), 13) << d;
    }
    EXPECT_TRUE(m()->IN_IsOpen(3));
    // Sorted for display by suit and value (id mod 9 + 1): the smallest at the left (the highest
    // slot), the largest in slot 0.
    EXPECT_EQ(standingIds(3), (std::vector<int>{0, 10, 20, 30, 5, 6, 7, 40, 50, 60, 70, 90, 100, 80}));
    int ids[32];
    EXPECT_EQ(m()->IN_GetActiveCards(3, ids), 14);
    EXPECT_EQ(m()->IN_GetCardIndexByID(3, 0), 13);
    EXPECT_EQ(m()->IN_GetCardIndexByID(3, 80), 0);
    EXPECT_EQ(m()->IN_GetCardIndexByID(3, 101), -1);
}

TEST_F(TileManager, RestoreFromPlayData) {
    TileTable& t = seat(0);
    testing_support::TileGameData& d = t.data;
    d.hasPlay = true;
    auto group = [&d](int base, int chair, int g, std::vector<int> words) {
        for (size_t i = 0; i < words.size(); ++i)
            d.setPlayWord(base + (chair * 6 + g) * 28 + 4 * static_cast<int>(i), words[i]);
    };
    // chair 1 (right, seat 2): peng of 1-wan from chair 0, made a kong by adding the fourth;
    // chair 2 (top, seat 1): chi from chair 1; chair 3 (left, seat 0): concealed kong;
    // chair 0 (own seat): open kong of 6-wan claimed from chair 2.
    group(0, 1, 0, {9, 18, 0, 0, 0});
    d.setPlayWord(672 + 4 * 1, 1);
    group(688, 2, 0, {37, 38, 36, 0, 1});
    d.setPlayWord(1360 + 4 * 2, 1);
    group(1376, 0, 0, {5, 14, 23, 32, 2});
    d.setPlayWord(2048 + 0, 1);
    group(2064, 3, 0, {4, 13, 22, 31, 3});
    d.setPlayWord(2736 + 4 * 3, 1);
    group(2752, 1, 0, {9, 18, 0, 27, 0});
    d.setPlayWord(3424 + 4 * 1, 1);
    const int ownDiscards[] = {40, 41, 42};
    for (int k = 0; k < 3; ++k) d.setPlayWord(3440 + 4 * k, ownDiscards[k]);
    d.setPlayWord(4016, 3);
    const int rightDiscards[] = {50, 51, 52, -1, 54};
    for (int k = 0; k < 5; ++k) d.setPlayWord(3440 + 144 + 4 * k, rightDiscards[k]);
    d.setPlayWord(4016 + 4, 5);
    d.setPlayWord(4016 + 8, 37);  // out of range: dropped
    recordLogs();

    d.start.nBeginNO = 0;
    d.start.nCurrentCatch = 80;
    d.start.nCurrentChair = 1;
    d.start.dwStatus = 0;  // not waiting for a throw: the own last discard is the thrown tile
    d.chairCards[0] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    t.session->GameRun();
    m()->ResetAllCards();
    m()->WA_InitWallCard();
    m()->IN_DealInitCard();
    m()->IN_SetPGC();
    m()->CA_SetCastoff();
    m()->TH_SetThrow();
    m()->OPE_CardDXXW(0);
    EXPECT_EQ(t.checkTiles(), "");
    EXPECT_TRUE(logged("CA_SetCastoff"));

    // The right seat's peng, turned kong: claimed from the own seat (the previous one) at the top.
    EXPECT_EQ(hand(2, 17)->m_nMJID, 0);
    EXPECT_EQ(hand(2, 16)->m_nMJID, 9);
    EXPECT_EQ(hand(2, 15)->m_nMJID, 18);
    EXPECT_EQ(hand(2, 14)->m_nMJID, 27);
    for (int s = 14; s <= 17; ++s) EXPECT_EQ(hand(2, s)->m_nGroupKind, CMJCard::kKong) << s;
    EXPECT_EQ(hand(2, 17)->m_nOrientation, 3);
    EXPECT_EQ(hand(2, 14)->m_nOrientation, 0);
    // The top seat's chi from the right seat, which plays before it: claimed tile first.
    EXPECT_EQ(hand(1, 17)->m_nMJID, 36);
    EXPECT_EQ(hand(1, 17)->m_nGroupKind, CMJCard::kChi);
    EXPECT_EQ(hand(1, 16)->m_nMJID, 37);
    // The left seat's concealed kong: three face down, the fourth hidden too (not shown by the data).
    for (int s = 14; s <= 17; ++s) {
        EXPECT_EQ(hand(0, s)->m_nGroupKind, CMJCard::kKong);
        EXPECT_EQ(hand(0, s)->m_nFaceUp, 0);
        EXPECT_EQ(hand(0, s)->m_nClaimPos, 1);
    }
    // The own open kong claimed from the opposite seat: the claimed tile in the middle.
    EXPECT_EQ(hand(3, 16)->m_nMJID, 32);
    EXPECT_EQ(hand(3, 16)->m_nClaimPos, 1);
    EXPECT_EQ(hand(3, 17)->m_nMJID, 5);
    EXPECT_EQ(hand(3, 15)->m_nMJID, 14);
    EXPECT_EQ(hand(3, 14)->m_nMJID, 23);
    EXPECT_EQ(m()->IN_GetLeftActive(3), 10);
    // Discards: the own last one is on show again as the thrown tile; the right seat's end at -1.
    ASSERT_NE(m()->thrownCard(3), nullptr);
    EXPECT_EQ(m()->thrownCard(3)->m_nMJID, 42);
    EXPECT_NE(m()->discardCard(3, 1), nullptr);
    EXPECT_EQ(m()->discardCard(3, 2), nullptr);
    EXPECT_NE(m()->discardCard(2, 2), nullptr);
    EXPECT_EQ(m()->discardCard(2, 3), nullptr);
    EXPECT_EQ(m()->discardCard(1, 0), nullptr);
    // A kong counts as three tiles of a hand.
    int all[32];
    EXPECT_EQ(m()->IN_GetAllHandCards(0, -1, all), 13);
    EXPECT_EQ(m()->IN_GetAllHandCards(0, 100, all), 12);
}

TEST_F(TileManager, GroupCountsOutOfRangeAreDropped) {
    TileTable& t = seat(0);
    t.data.hasPlay = true;
    t.data.setPlayWord(672, 7);
    t.data.setPlayWord(1360, -1);
    t.data.setPlayWord(2048, 1000000);
    recordLogs();
    t.deal();
    m()->IN_SetPGC();
    EXPECT_TRUE(logged("IN_SetPGC"));
    EXPECT_EQ(hand(3, 17), nullptr);
    EXPECT_EQ(t.checkTiles(), "");
}

TEST_F(TileManager, RecordsNamingNoSeatAreDropped) {
    seat(0);
    deal(0, 0, kOwnHand);
    recordLogs();
    const std::string before = table->checkTiles();
    _tagCARD_CAUGHT caught = {-1, 5, 60, 0, 0};
    m()->NTF_CardCaught(&caught);
    caught.nChairNO = 4;
    m()->NTF_CardCaught(&caught);
    caught.nChairNO = 1;
    caught.nCardNO = -1;
    m()->NTF_CardCaught(&caught);
    caught.nCardNO = 152;
    m()->NTF_CardCaught(&caught);
    caught.nCardNO = 100000;
    m()->MJ_GetCatchCard(2, 100000, 5);
    _tagCARDS_THROW thrown = {};
    thrown.nChairNO = 9;
    m()->NTF_CardsThrow(&thrown);
    _tagCOMB_CARD comb = {};
    comb.head.nChairNO = -1;
    m()->NTF_CardPeng(&comb);
    comb.head.nChairNO = 1;
    comb.nCardChair = 7;
    m()->NTF_CardChi(&comb);
    m()->NTF_CardGang(GS_CARD_MN_GANG, &comb);
    _tagHUA_CARD hua = {};
    hua.head.nChairNO = 200;
    m()->NTF_CardHua(&hua);
    EXPECT_TRUE(logged("NTF_CardCaught , chair -1 has no seat"));
    EXPECT_TRUE(logged("MJ_GetCatchCard , wall position 100000"));
    EXPECT_TRUE(logged("NTF_CardsThrow"));
    EXPECT_TRUE(logged("NTF_CardHua"));
    EXPECT_EQ(table->checkTiles(), "");
    EXPECT_EQ(m()->IN_GetLeftActive(2), 13);
    EXPECT_EQ(m()->handCard(2, 0), nullptr);
}

TEST_F(TileManager, ScriptedHandKeepsEveryTileInOnePlace) {
    seat(0);
    deal(0, 0, kOwnHand);
    auto comb = [](int chair, int from, int id, int a, int b, int c, int got = -1, int at = -1) {
        _tagCOMB_CARD r = {};
        r.head.nChairNO = chair;
        r.nCardChair = from;
        r.nCardID = id;
        r.nBaseIDs[0] = a;
        r.nBaseIDs[1] = b;
        r.nBaseIDs[2] = c;
        r.nCardGot = got;
        r.nCardNO = at;
        return r;
    };
    auto caught = [](int chair, int id, int pos) { return _tagCARD_CAUGHT{chair, id, pos, 0, 0}; };
    auto thrown = [](int chair, int id) {
        _tagCARDS_THROW r = {};
        r.nChairNO = chair;
        r.nCardID = id;
        return r;
    };
    CMJCardManager* mgr = m();
    auto throwSlotZero = [mgr] { mgr->RSP_CardsThrow(mgr->IN_GetCardIDByIndex(3, 0)); };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"own flower", [&] { mgr->RSP_CardsHua(136, nullptr); }},
        {"flower replacement",
         [&] {
             auto c = caught(0, 103, 151);
             mgr->CatchCardForGang(&c);
         }},
        {"own throw", [&] { mgr->RSP_CardsThrow(103); }},
        {"right catches",
         [&] {
             auto c = caught(1, 200, 53);
             mgr->NTF_CardCaught(&c);
         }},
        {"right throws 1-wan",
         [&] {
             auto r = thrown(1, 27);
             mgr->NTF_CardsThrow(&r);
         }},
        {"own open kong",
         [&] {
             auto r = comb(0, 1, 27, 0, 9, 18);
             mgr->RSP_CardsGang(25, &r);
         }},
        {"kong replacement",
         [&] {
             auto c = caught(0, 104, 150);
             mgr->CatchCardForGang(&c);
         }},
        {"own throw", [&] { mgr->RSP_CardsThrow(104); }},
        {"right catches",
         [&] {
             auto c = caught(1, 200, 54);
             mgr->NTF_CardCaught(&c);
         }},
        {"right throws 2-wan",
         [&] {
             auto r = thrown(1, 19);
             mgr->NTF_CardsThrow(&r);
         }},
        {"own peng",
         [&] {
             auto r = comb(0, 1, 19, 1, 10, -1);
             mgr->RSP_CardsPeng(&r);
         }},
        {"own throw after peng", throwSlotZero},
        {"right catches",
         [&] {
             auto c = caught(1, 200, 55);
             mgr->NTF_CardCaught(&c);
         }},
        {"right throws 8-tong",
         [&] {
             auto r = thrown(1, 70);
             mgr->NTF_CardsThrow(&r);
         }},
        {"top pengs it",
         [&] {
             auto r = comb(2, 1, 70, 61, 52, -1);
             mgr->NTF_CardPeng(&r);
         }},
        {"top throws",
         [&] {
             auto r = thrown(2, 88);
             mgr->NTF_CardsThrow(&r);
         }},
        {"left catches",
         [&] {
             auto c = caught(3, 200, 56);
             mgr->NTF_CardCaught(&c);
         }},
        {"left throws 4-tong",
         [&] {
             auto r = thrown(3, 39);
             mgr->NTF_CardsThrow(&r);
         }},
        {"own chi",
         [&] {
             auto r = comb(0, 3, 39, 40, 41, -1);
             mgr->RSP_CardsChi(&r);
         }},
        {"own throw after chi", throwSlotZero},
        {"right catches",
         [&] {
             auto c = caught(1, 200, 57);
             mgr->NTF_CardCaught(&c);
         }},
        {"right concealed kong",
         [&] {
             auto r = comb(1, 1, 110, 111, 112, 113, 200, 149);
             mgr->NTF_CardGang(GS_CARD_AN_GANG, &r);
         }},
        {"right throws",
         [&] {
             auto r = thrown(1, 12);
             mgr->NTF_CardsThrow(&r);
         }},
        {"top catches",
         [&] {
             auto c = caught(2, 200, 58);
             mgr->NTF_CardCaught(&c);
         }},
        {"top adds to its peng",
         [&] {
             auto r = comb(2, 2, 43, -1, -1, -1, 200, 148);
             mgr->NTF_CardGang(GS_CARD_PN_GANG, &r);
         }},
        {"top throws",
         [&] {
             auto r = thrown(2, 5);
             mgr->NTF_CardsThrow(&r);
         }},
        {"left catches",
         [&] {
             auto c = caught(3, 200, 59);
             mgr->NTF_CardCaught(&c);
         }},
        {"left throws",
         [&] {
             auto r = thrown(3, 7);
             mgr->NTF_CardsThrow(&r);
         }},
        {"right kongs the left's tile",
         [&] {
             auto r = comb(1, 3, 7, 16, 25, 34, 200, 147);
             mgr->NTF_CardGang(GS_CARD_MN_GANG, &r);
         }},
        {"right throws",
         [&] {
             auto r = thrown(1, 8);
             mgr->NTF_CardsThrow(&r);
         }},
        {"top catches",
         [&] {
             auto c = caught(2, 200, 60);
             mgr->NTF_CardCaught(&c);
         }},
        {"top throws",
         [&] {
             auto r = thrown(2, 6);
             mgr->NTF_CardsThrow(&r);
         }},
        {"left catches",
         [&] {
             auto c = caught(3, 200, 61);
             mgr->NTF_CardCaught(&c);
         }},
        {"left flower",
         [&] {
             _tagHUA_CARD h = {};
             h.head.nChairNO = 3;
             h.nCardID = 140;
             h.nCardGot = 200;
             h.nCardNO = 146;
             mgr->NTF_CardHua(&h);
         }},
        {"left throws",
         [&] {
             auto r = thrown(3, 17);
             mgr->NTF_CardsThrow(&r);
         }},
        {"own catch",
         [&] {
             auto c = caught(0, 29, 62);
             mgr->RSP_CardsCatch(&c);
         }},
        {"catch move ends", [&] { step(0.05f, 4); }},
        {"own concealed kong",
         [&] {
             auto r = comb(0, 0, 29, 2, 11, 20);
             mgr->RSP_CardsGang(27, &r);
         }},
        {"kong replacement",
         [&] {
             auto c = caught(0, 28, 145);
             mgr->CatchCardForGang(&c);
         }},
        {"own added kong",
         [&] {
             auto r = comb(0, 0, 28, -1, -1, -1);
             mgr->RSP_CardsGang(26, &r);
         }},
        {"kong replacement",
         [&] {
             auto c = caught(0, 105, 144);
             mgr->CatchCardForGang(&c);
         }},
        {"own throw", [&] { mgr->RSP_CardsThrow(105); }},
        {"end of hand",
         [&] {
             table->data.hasWin = true;
             table->data.win = {};
             table->data.win.nHuShowApart = -1;
             for (int c = 0; c < 4; ++c) table->data.chairCards[c] = {};
             table->data.chairCards[0] = {mgr->IN_GetCardIDByIndex(3, 1)};
             table->data.chairCards[1] = {3, 4, 15};
             table->data.chairCards[2] = {30, 31, 32, 33};
             table->data.chairCards[3] = {60, 62, 63, 64, 65, 66, 67, 68, 69, 71};
             mgr->NTF_GameWin(&table->data.win);
         }},
    };
    for (const Step& s : steps) {
        s.run();
        ASSERT_EQ(table->checkTiles(), "") << "after " << s.what;
    }
    // Own seat: open kong and peng claimed from the right (claim position 2: last), the chi from
    // the left (first), the peng made kong, the concealed kong and one standing tile.
    const struct {
        int slot, id, kind, claim;
    } own[] = {{17, 0, 2, 2},  {16, 9, 2, 2},  {15, 27, 2, 2}, {14, 18, 2, 2}, {13, 1, 2, 2},
               {12, 10, 2, 2}, {11, 19, 2, 2}, {10, 28, 2, 2}, {9, 39, 3, 0},  {8, 40, 3, 0},
               {7, 41, 3, 0},  {5, 2, 2, 1},   {4, 11, 2, 1},  {3, 20, 2, 1},  {2, 29, 2, 1}};
    for (const auto& o : own) {
        CMJCard* c = hand(3, o.slot);
        ASSERT_NE(c, nullptr) << o.slot;
        EXPECT_EQ(c->m_nMJID, o.id) << o.slot;
        EXPECT_EQ(c->m_nGroupKind, o.kind) << o.slot;
        EXPECT_EQ(c->m_nClaimPos, o.claim) << o.slot;
    }
    EXPECT_EQ(hand(3, 2)->m_nFaceUp, 1) << "the own concealed kong's fourth tile is seen";
    EXPECT_EQ(hand(3, 3)->m_nFaceUp, 1) << "laid open at the end";
    // Catches: 10 from the head of the wall and 8 replacements (two flowers, six kongs).
    EXPECT_EQ(m()->getWallRemaining(), 99 - 18);
    EXPECT_EQ(m()->WA_GetWallCardCount(), 99 - 18);
    // The end of the hand laid every standing tile open.
    EXPECT_EQ(hand(0, 1)->m_nArea, CMJCard::kAreaLaidDown);
    EXPECT_EQ(hand(0, 1)->m_nMJID, 71);
    EXPECT_EQ(hand(1, 1)->m_nMJID, 33);
    EXPECT_EQ(hand(3, 1)->m_nArea, CMJCard::kAreaLaidDown);
}

TEST_F(TileManager, MeldsAtOtherSeatsByClaimPosition) {
    // Own chair 0: a peng by the top seat (draw index 1, chair 2). The claim position counts from
    // the draw index after the melding seat's: the right seat (2, chair 1) puts the claimed tile
    // first, the own seat opposite (3) in the middle, the left seat (0, chair 3) last.
    const struct {
        int from, fromSeat, claim, claimedSlot;
    } rows[] = {{1, 2, 0, 17}, {0, 3, 1, 16}, {3, 0, 2, 15}};
    for (const auto& r : rows) {
        seat(0);
        deal(0, 0, kOwnHand);
        // Someone at `from` threw 70.
        if (r.fromSeat == 3) {
            m()->RSP_CardsThrow(102);
        } else {
            _tagCARD_CAUGHT c = {r.from, 200, 53, 0, 0};
            m()->RSP_CardsThrow(102);
            m()->NTF_CardCaught(&c);
            _tagCARDS_THROW t = {};
            t.nChairNO = r.from;
            t.nCardID = 70;
            m()->NTF_CardsThrow(&t);
        }
        const int id = r.fromSeat == 3 ? 102 : 70;
        _tagCOMB_CARD comb = {};
        comb.head.nChairNO = 2;
        comb.nCardChair = r.from;
        comb.nCardID = id;
        comb.nBaseIDs[0] = 61;
        comb.nBaseIDs[1] = 52;
        comb.nBaseIDs[2] = -1;
        m()->NTF_CardPeng(&comb);
        EXPECT_EQ(table->checkTiles(), "") << r.from;
        ASSERT_NE(hand(1, r.claimedSlot), nullptr) << r.from;
        EXPECT_EQ(hand(1, r.claimedSlot)->m_nMJID, id) << r.from;
        EXPECT_EQ(hand(1, r.claimedSlot)->m_nOrientation, r.fromSeat) << r.from;
        for (int s = 15; s <= 17; ++s) {
            EXPECT_EQ(hand(1, s)->m_nClaimPos, r.claim);
            if (s != r.claimedSlot) {
                EXPECT_EQ(hand(1, s)->m_nOrientation, 3);
            }
        }
        // The seat must throw: its next standing tile stands in slot 0.
        EXPECT_TRUE(m()->IN_IsNeedThrow(1));
        EXPECT_EQ(m()->IN_GetLeftActive(1), 10);
        EXPECT_EQ(m()->thrownCard(r.fromSeat), nullptr);
    }
}

TEST_F(TileManager, MeldWithoutItsThrownTilePlacesNothing) {
    seat(0);
    deal(0, 0, kOwnHand);
    recordLogs();
    _tagCOMB_CARD comb = {};
    comb.head.nChairNO = 2;
    comb.nCardChair = 1;
    comb.nCardID = 70;
    comb.nBaseIDs[0] = 61;
    comb.nBaseIDs[1] = 52;
    m()->NTF_CardPeng(&comb);
    m()->NTF_CardGang(GS_CARD_MN_GANG, &comb);
    comb.head.nChairNO = 0;
    m()->RSP_CardsPeng(&comb);
    EXPECT_TRUE(logged("no thrown tile"));
    EXPECT_EQ(hand(1, 17), nullptr);
    EXPECT_EQ(m()->IN_GetLeftActive(1), 13);
    EXPECT_EQ(m()->IN_GetLeftActive(3), 13);
    EXPECT_EQ(table->checkTiles(), "");
}

TEST_F(TileManager, SortKeepsEveryTile) {
    seat(0);
    deal(0, 0, kOwnHand);
    // Five jokers and six tiles of one value would overflow lists of four places.
    m()->flags = 0x1;  // jokers in play
    table->data.start.nJokerID = 4;
    table->data.start.nJokerID2 = -1;
    int in[32], out[32];
    const int ids[] = {150, 4, 13, 22, 31, 0, 9, 18, 27, 108, 136, 144, 137, 145, 100, 0, 200, 36};
    const int n = static_cast<int>(sizeof ids / sizeof ids[0]);
    for (int i = 0; i < 32; ++i) in[i] = i < n ? ids[i] : -1;
    EXPECT_EQ(m()->MJ_SortCardByValue(in, out, n), n);
    const int expected[] = {4, 13, 22, 31, 0, 9, 18, 27, 0, 36, 100, 108, 136, 137, 144, 145, 150, 200};
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

TEST_F(TileManager, CaughtTileIsArrangedIntoTheHand) {
    // The own 13 tiles sorted from the left: 5-9 wan (slots 13-9), 5-9 tong (8-4), then 1, 2 and
    // 9 tiao (3-1). The caught tile stays in slot 0 until the throw of 2-tiao (slot 2); the hand
    // then closes up and the caught tile takes its place by value.
    const struct {
        int jokerId, sortIn, caught;
        int slot;
    } rows[] = {
        {-1, 0, 45, 8},   // 1-tong: between 9-wan and 5-tong
        {-1, 0, 3, 13},   // 4-wan: the smallest, at the left end
        {-1, 0, 140, 1},  // a flower: after every suit
        {45, 0, 54, 13},  // a joker (a 1-tong like the joker tile) not sorted in: the left end
        {45, 1, 54, 8},   // sorted in: by its value like any tile
    };
    for (const auto& r : rows) {
        seat(0);
        m()->flags = 0x1;
        table->data.start.nJokerID = r.jokerId;
        table->data.start.bJokerSortIn = r.sortIn;
        deal(0, 1, {4, 5, 6, 7, 8, 40, 41, 42, 43, 44, 80, 81, 82});
        _tagCARD_CAUGHT c = {0, r.caught, 53, 0, 0};
        m()->RSP_CardsCatch(&c);
        step(0.05f, 4);
        ASSERT_TRUE(m()->IN_IsNeedThrow(3));
        EXPECT_EQ(m()->IN_GetCardIndexByID(3, 82), 2);
        m()->RSP_CardsThrow(82);
        EXPECT_EQ(m()->IN_GetCardIndexByID(3, r.caught), r.slot) << r.caught << " joker " << r.jokerId;
        EXPECT_FALSE(m()->IN_IsNeedThrow(3));
        EXPECT_EQ(table->checkTiles(), "");
    }
}

TEST_F(TileManager, KongKindsAreCountedOnce) {
    seat(0);
    // The caught 1-wan in slot 0 and three more in the hand: one kind, counted once.
    deal(0, 0, {0, 9, 18, 27, 1, 10, 19, 28, 2, 11, 20, 29, 3, 12});
    int out[4] = {-5, -5, -5, -5};
    EXPECT_EQ(m()->OPE_CalcGangCount(out), 3);
    EXPECT_EQ(out[3], -5) << "no write past the three entries";
    _tagMJ_PGCH option = {};
    m()->OPE_JudgeGangSelf(option);
    EXPECT_EQ(option.bEnable, 1);
    EXPECT_GE(option.nCardsCount, 4);
}

TEST_F(TileManager, TouchRaisesThenThrows) {
    seat(0);
    deal(0, 0, kOwnHand);
    // No flower in hand for this test: the flower goes first.
    m()->RSP_CardsHua(136, nullptr);
    _tagCARD_CAUGHT c = {0, 103, 151, 0, 0};
    m()->CatchCardForGang(&c);
    m()->IN_UpdateHandCard(3);
    CMJCard* a = hand(3, 5);
    CMJCard* b = hand(3, 8);
    const engine::Point aHome = a->getPosition();
    const float rightOfA = hand(3, 2)->getPositionX();
    const float leftOfA = hand(3, 7)->getPositionX();
    EXPECT_EQ(m()->testTouchEnd(touchOn(a), 0), -1);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(m()->getRaisedIndex(), 5);
    EXPECT_FLOAT_EQ(a->getPositionX(), aHome.x + 6);
    EXPECT_FLOAT_EQ(a->getPositionY(), aHome.y + 20);
    EXPECT_FLOAT_EQ(hand(3, 2)->getPositionX(), rightOfA + 12) << "lower slots move right";
    EXPECT_FLOAT_EQ(hand(3, 7)->getPositionX(), leftOfA) << "higher slots stay";
    // The raised tile touched again: its slot is the answer.
    EXPECT_EQ(m()->testTouchEnd(touchOn(a), 0), 5);
    // Another tile: the raise moves there.
    EXPECT_EQ(m()->testTouchEnd(touchOn(b), 0), -1);
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(m()->getRaisedIndex(), 8);
    // A touch on no tile lowers everything.
    engine::Touch* nowhere = engine::Touch::create(1, engine::Point(640, 100));
    EXPECT_EQ(m()->testTouchEnd(nowhere, 0), -1);
    EXPECT_EQ(m()->getRaisedIndex(), -1);
    EXPECT_FALSE(b->isSelected());
    step(0.05f, 4);
    EXPECT_FLOAT_EQ(hand(3, 2)->getPositionX(), rightOfA);
    // Raise and throw: the tile goes to the thrown place.
    const int id = a->m_nMJID;
    EXPECT_EQ(m()->testTouchEnd(touchOn(a), 0), -1);
    const int slot = m()->testTouchEnd(touchOn(a), 0);
    ASSERT_EQ(slot, 5);
    m()->RSP_CardsThrow(m()->MJ_GetSelectCardByCardIndex(slot)->m_nMJID);
    ASSERT_NE(m()->thrownCard(3), nullptr);
    EXPECT_EQ(m()->thrownCard(3)->m_nMJID, id);
    EXPECT_EQ(m()->getRaisedIndex(), -1);
    EXPECT_EQ(table->checkTiles(), "");
}

TEST_F(TileManager, MaskedTilesAreNotTouchedWhileAFlowerWaits) {
    seat(0);
    deal(0, 0, kOwnHand);
    EXPECT_EQ(m()->IN_MaskCardsForFlower(), 1);
    EXPECT_EQ(table->scene->enableCalls.back(), 0);
    m()->IN_UpdateHandCard(3);
    const int flowerSlot = m()->IN_GetFlowerIndex();
    ASSERT_GE(flowerSlot, 0);
    CMJCard* other = hand(3, flowerSlot == 3 ? 4 : 3);
    EXPECT_EQ(other->getOpacity(), 153);
    EXPECT_EQ(m()->testTouchEnd(touchOn(other), 0), -1);
    EXPECT_FALSE(other->isSelected());
    CMJCard* flower = hand(3, flowerSlot);
    EXPECT_EQ(m()->testTouchEnd(touchOn(flower), 0), -1);
    EXPECT_EQ(m()->testTouchEnd(touchOn(flower), 0), flowerSlot);
    m()->RSP_CardsHua(136, nullptr);
    EXPECT_EQ(m()->IN_GetFlowerIndex(), -1);
    EXPECT_EQ(other->m_nMasked, 0);
    EXPECT_EQ(table->checkTiles(), "");
}

TEST_F(TileManager, SelfDrawnWinShowsTheWinningTileOnceInSlotZero) {
    seat(0);
    deal(0, 0, kOwnHand);
    m()->RSP_CardsHua(136, nullptr);
    _tagCARD_CAUGHT c = {0, 103, 151, 0, 0};
    m()->CatchCardForGang(&c);
    table->data.hasWin = true;
    table->data.win = {};
    table->data.win.gamewin.dwWinFlags = 1 << 25;
    table->data.win.nWinMarks[0] = 1;
    table->data.win.nHuCard = 103;
    table->data.win.nHuShowApart = -1;
    table->data.chairCards[0] = {0, 9, 18, 1, 10, 2, 11, 20, 40, 41, 100, 101, 102, 103};
    for (int ch = 1; ch < 4; ++ch) table->data.chairCards[ch] = {50 + ch, 60 + ch};
    m()->NTF_GameWin(&table->data.win);
    int seen = 0;
    for (int k = 0; k < 18; ++k)
        if (hand(3, k) && hand(3, k)->m_nMJID == 103) ++seen;
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(hand(3, 0)->m_nMJID, 103);
    EXPECT_EQ(hand(3, 0)->m_nArea, CMJCard::kAreaLaidDown);
    EXPECT_EQ(hand(1, 1)->m_nFaceUp, 1);
    EXPECT_EQ(table->checkTiles(), "");
}

}  // namespace

namespace {

class TileManagerNarrow : public testing_support::StageTest {
protected:
    void TearDown() override {
        table.reset();
        art.reset();
        StageTest::TearDown();
    }
    std::unique_ptr<TileArt> art;
    std::unique_ptr<TileTable> table;
};

TEST_F(TileManagerNarrow, NarrowFramesShrinkTheTopAndOwnSeats) {
    const struct {
        float w, h;
        double width, ratio;
    } rows[] = {{1280, 720, 1.0, 1.0},
                {480, 320, 480.0 / 532, 320.0 / (720 * (320.0 / 720))},
                {531, 400, 531.0 / 532, 1.0}};
    for (const auto& r : rows) {
        table.reset();
        art.reset();  // the old art restores the engine's files before the new one takes them
        art.reset(new TileArt(r.w, r.h));
        table.reset(new TileTable(stage_, 0));
        table->data.chairCards[0] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        table->data.start.nCurrentCatch = 53;
        table->data.start.nBanker = 1;
        table->data.start.nCurrentChair = 1;
        table->deal();
        CMJCardManager* m = table->manager;
        EXPECT_NEAR(m->handCard(1, 3)->m_dScale, r.width, 1e-6) << r.w;
        EXPECT_NEAR(m->handCard(3, 3)->m_dScale, r.width, 1e-6) << r.w;
        EXPECT_NEAR(m->handCard(0, 3)->m_dScale, 0.9 * r.ratio, 1e-6) << r.w;
        EXPECT_NEAR(m->handCard(2, 3)->m_dScale, 0.9 * r.ratio, 1e-6) << r.w;
    }
}

TEST_F(TileManagerNarrow, FirstNotJokerStopsBeforeTheLeftmostTile) {
    art.reset(new TileArt());
    table.reset(new TileTable(stage_, 0));
    table->manager->flags = 0x1;
    table->data.start.nJokerID = 0;  // the 1-wan tiles are jokers
    table->data.start.nCurrentCatch = 53;
    table->data.start.nBanker = 1;
    table->data.start.nCurrentChair = 1;
    // Jokers and one other tile: the other sits at the left end (the highest slot) and is not
    // looked at, so there is no non-joker before it.
    table->data.chairCards[0] = {0, 9, 18, 27, 50};
    table->deal();
    CMJCardManager* m = table->manager;
    const int left = m->IN_GetLeftActive(3);
    ASSERT_GE(left, 1);
    EXPECT_EQ(m->IN_GetFirstNotJokerCardID(), m->IN_GetCardIDByIndex(3, left) == 50 ? -1 : 50);
    EXPECT_NE(m->IN_GetFirstNotJokerCardID(), m->IN_GetCardIDByIndex(3, left));
}

}  // namespace

#include "platform/engine/art/Image.h"
#include "testing/render/RenderFixtures.h"

namespace {

// A table in play as the renderer draws it: the wall after the deal, the own hand with a raised
// tile, a peng at the top seat, a concealed kong at the left, discards and a thrown tile.
TEST_F(TileManager, TableInPlayPicture) {
    seat(0);
    deal(0, 0, kOwnHand);
    CMJCardManager* mgr = m();
    mgr->RSP_CardsHua(136, nullptr);
    _tagCARD_CAUGHT c = {0, 103, 151, 0, 0};
    mgr->CatchCardForGang(&c);
    mgr->RSP_CardsThrow(103);
    _tagCARD_CAUGHT r1 = {1, 200, 53, 0, 0};
    mgr->NTF_CardCaught(&r1);
    _tagCARDS_THROW t1 = {};
    t1.nChairNO = 1;
    t1.nCardID = 70;
    mgr->NTF_CardsThrow(&t1);
    _tagCOMB_CARD peng = {};
    peng.head.nChairNO = 2;
    peng.nCardChair = 1;
    peng.nCardID = 70;
    peng.nBaseIDs[0] = 61;
    peng.nBaseIDs[1] = 52;
    peng.nBaseIDs[2] = -1;
    mgr->NTF_CardPeng(&peng);
    _tagCARDS_THROW t2 = {};
    t2.nChairNO = 2;
    t2.nCardID = 88;
    mgr->NTF_CardsThrow(&t2);
    _tagCARD_CAUGHT l1 = {3, 200, 54, 0, 0};
    mgr->NTF_CardCaught(&l1);
    _tagCOMB_CARD kong = {};
    kong.head.nChairNO = 3;
    kong.nCardChair = 3;
    kong.nCardID = 110;
    kong.nBaseIDs[0] = 111;
    kong.nBaseIDs[1] = 112;
    kong.nBaseIDs[2] = 113;
    kong.nCardGot = 200;
    kong.nCardNO = 150;
    mgr->NTF_CardGang(GS_CARD_AN_GANG, &kong);
    _tagCARDS_THROW t3 = {};
    t3.nChairNO = 3;
    t3.nCardID = 5;
    mgr->NTF_CardsThrow(&t3);
    _tagCARD_CAUGHT own = {0, 40, 55, 0, 0};
    mgr->RSP_CardsCatch(&own);
    step(0.05f, 4);
    mgr->testTouchEnd(touchOn(hand(3, 6)), 0);
    ASSERT_EQ(table->checkTiles(), "");
    engine::Image image;
    ASSERT_TRUE(testing_support::renderToImage(stage_, 1280, 720, image));
    EXPECT_EQ(testing_support::compareWithGolden(image, HC_SOURCE_DIR, "table_tiles", 2), "");
}

}  // namespace
