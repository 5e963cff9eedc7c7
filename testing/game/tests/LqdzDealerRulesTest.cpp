// The regional game's dealer rules settling a finished hand with the settlement reference: the
// states of a win and of a draw (flower pigs by their suits, ready hands by the win judgement),
// the stand-in's gains and the declarations' extra fans, wind and rain from the kongs, payment
// capped by a chair's deposit, the table fee, and the words of the result record.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "testing/game/GameRecords.h"
#include "testing/game/LqdzDealerRules.h"

namespace {

namespace g = testing_support::game;
using testing_support::LqdzDealerRules;

// A tile id of a suit (0-2) and value (1-9); copy 0-3.
int tile(int suit, int value, int copy = 0) {
    return suit * 36 + (value - 1) + 9 * copy;
}

std::vector<int> suitRun(int suit, const std::vector<int>& values) {
    std::vector<int> out;
    std::vector<int> seen(10, 0);
    for (int v : values) out.push_back(tile(suit, v, seen[v]++));
    return out;
}

int32_t word(const std::string& b, size_t at) {
    return g::word(b, at / 4);
}

struct Table {
    Table() {
        rules.baseDeposit = 100;
        rules.fee = 20;
        w.baseDeposit = 100;
        w.depositBefore = {{10000, 10000, 10000, 10000}};
    }
    LqdzDealerRules rules;
    g::GameWin w;
};

TEST(LqdzDealerRules, ASelfDrawnWinWithAConcealedKongIsSettledByTheReference) {
    Table t;
    t.w.huChair = 2;
    t.w.flags = g::kWinSelfDrawn;
    t.w.winOrder[2] = 1;
    t.w.melds[2].push_back(
        {g::Meld::AnGang, {tile(1, 5, 0), tile(1, 5, 1), tile(1, 5, 2)}, tile(1, 5, 3), 2});
    t.rules.settle(t.w);
    // Gains 1 (the win), 2 (self-drawn) and 4 (one kong): 3 fans, 8 units from each chair, and
    // the rain of the kong, 2 from each.
    EXPECT_EQ(t.w.units, (std::array<int32_t, 4>{{-10, -10, 30, -10}}));
    EXPECT_EQ(t.w.depositChange, (std::array<int32_t, 4>{{-1020, -1020, 2980, -1020}}));
    EXPECT_EQ(t.w.scoreChange[2], 30 * t.rules.baseScore);

    const std::string b = t.rules.resultRecord(t.w);
    ASSERT_EQ(b.size(), g::kGameWinHeadSize + 4 * g::kGameWinEntrySize);
    EXPECT_EQ(word(b, 556), 1);
    EXPECT_EQ(word(b, 560 + 8), 2);
    EXPECT_EQ(word(b, 56 + 8), 30);
    EXPECT_EQ(word(b, 192), -1020);
    EXPECT_EQ(word(b, 224), 20);
    EXPECT_EQ(word(b, 580), 4);
    const size_t winner = g::kGameWinHeadSize + 2 * g::kGameWinEntrySize;
    EXPECT_EQ(word(b, winner), 2);
    EXPECT_EQ(word(b, winner + 12 + 4), 1);
    EXPECT_EQ(word(b, winner + 12 + 8), 1);
    EXPECT_EQ(word(b, winner + 12 + 16), 1);
    EXPECT_EQ(word(b, winner + 148), 6);
    EXPECT_EQ(word(b, winner + 152), 1);
    EXPECT_EQ(word(b, g::kGameWinHeadSize + 148), -2);
}

TEST(LqdzDealerRules, DeclarationsAddExtraFansAndAShortDepositScalesThePayment) {
    Table t;
    t.w.huChair = 1;
    t.w.winOrder[1] = 1;
    t.w.feeder[1] = 3;
    t.w.dance[1] = true;  // 2 extra fans against the feeder
    t.w.tianjiao[3] = true;
    t.w.depositBefore[3] = 250;
    t.rules.settle(t.w);
    // 1 fan of the win, 2 extra for the dance and 1 for the payer's own tianjiao: 16 units; the
    // feeder has 250 and pays all of it, the fee then finds nothing left.
    EXPECT_EQ(t.w.units, (std::array<int32_t, 4>{{0, 16, 0, -16}}));
    EXPECT_EQ(t.w.depositChange, (std::array<int32_t, 4>{{-20, 230, -20, -250}}));
    const std::string b = t.rules.resultRecord(t.w);
    EXPECT_EQ(word(b, 560 + 4), 1);
    EXPECT_EQ(word(b, 584 + 16 * 1 + 4 * 3), 2);
    EXPECT_EQ(word(b, 224 + 12), 0);
    EXPECT_EQ(word(b, g::kGameWinHeadSize + g::kGameWinEntrySize + 156), 3);
    // The reference's scale for both sides.
    const g::SettlementHand h = t.rules.settlement(t.w).hand;
    const std::array<float, 4> scale = g::settlementScales(h);
    EXPECT_FLOAT_EQ(scale[1], 250.0f / 1600.0f);
    EXPECT_FLOAT_EQ(scale[3], 250.0f / 1600.0f);
    EXPECT_EQ(scale[0], 1.0f);
}

TEST(LqdzDealerRules, ARobbedKongNamesTheRobbedChair) {
    Table t;
    t.w.huChair = 0;
    t.w.winOrder[0] = 1;
    t.w.feeder[0] = 2;
    t.w.apart = 2;
    t.rules.settle(t.w);
    const LqdzDealerRules::Settled s = t.rules.settlement(t.w);
    EXPECT_EQ(s.hand.state[0], 4);
    EXPECT_EQ(s.hand.robbed[0], 2);
    EXPECT_EQ(t.w.units, (std::array<int32_t, 4>{{2, 0, -2, 0}}));
}

TEST(LqdzDealerRules, ADrawChecksFlowerPigsAndReadyHands) {
    Table t;
    // Chair 0 holds all three suits; chairs 1 and 3 wait (1112345678999 of one suit waits on
    // every tile of it); chair 2 holds two suits and waits on nothing.
    t.w.hands[0] = suitRun(0, {1, 2, 3, 4, 5});
    for (int v : {1, 2, 3, 4}) t.w.hands[0].push_back(tile(1, v));
    for (int v : {1, 2, 3, 9}) t.w.hands[0].push_back(tile(2, v));
    t.w.hands[1] = suitRun(1, {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9});
    t.w.hands[2] = suitRun(0, {1, 3, 5, 7, 9});
    for (int v : {1, 3, 5, 7, 9, 2, 4, 6}) t.w.hands[2].push_back(tile(1, v));
    t.w.hands[3] = suitRun(2, {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9});
    // Chair 1 made an exposed kong of chair 2's tile: the wind.
    t.w.melds[1].push_back(
        {g::Meld::MnGang, {tile(2, 5, 0), tile(2, 5, 1), tile(2, 5, 2)}, tile(2, 5, 3), 2});
    t.w.hands[1] = suitRun(1, {1, 1, 1, 2, 3, 4, 5, 6, 7, 9});
    t.rules.settle(t.w);
    const LqdzDealerRules::Settled s = t.rules.settlement(t.w);
    EXPECT_EQ(s.hand.state, (std::array<int32_t, 4>{{16, 32, 0, 32}}));
    EXPECT_EQ(s.hand.windUnits, (std::array<int32_t, 4>{{0, 2, -2, 0}}));
    // The pig pays 32 to each; chair 2 pays each ready chair 1 unit and the wind.
    EXPECT_EQ(t.w.units, (std::array<int32_t, 4>{{-96, 35, 28, 33}}));
    EXPECT_EQ(std::accumulate(t.w.units.begin(), t.w.units.end(), 0), 0);
    const std::string b = t.rules.resultRecord(t.w);
    EXPECT_EQ(word(b, 556), 0);
    EXPECT_EQ(word(b, 560), 16);
    EXPECT_EQ(word(b, 560 + 12), 32);
}

TEST(LqdzDealerRules, TwoWinnersAtTheWallsEndAreSettledInTheirOrderAndTheOthersAreChecked) {
    // Chair 1 won first on chair 0's discard, chair 2 then self-drawn; the wall ran out with chair 3
    // ready and chair 0 neither ready nor a flower pig (two suits).
    Table t;
    t.rules.fee = 0;
    t.w.huKind = {{0, 1, 2, 0}};
    t.w.winOrder = {{0, 1, 2, 0}};
    t.w.feeder[1] = 0;
    t.w.wallEnd = true;
    t.w.hands[0] = suitRun(0, {1, 3, 5, 7, 9});
    for (int v : {1, 3, 5, 7, 9, 2, 4, 6}) t.w.hands[0].push_back(tile(1, v));
    t.w.hands[3] = suitRun(2, {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9});
    t.rules.settle(t.w);
    const LqdzDealerRules::Settled s = t.rules.settlement(t.w);
    EXPECT_EQ(s.hand.state, (std::array<int32_t, 4>{{0, 1, 2, 32}}));
    // The discard win: 2 units from chair 0. The self-drawn win (2 fans): 4 from each chair still
    // playing, chairs 0 and 3, not from chair 1 which won before. The ting check: 1 from chair 0.
    EXPECT_EQ(t.w.units, (std::array<int32_t, 4>{{-7, 2, 8, -3}}));
    EXPECT_EQ(t.w.depositChange, (std::array<int32_t, 4>{{-700, 200, 800, -300}}));
    const std::string b = t.rules.resultRecord(t.w);
    EXPECT_EQ(word(b, 556), 2);
    EXPECT_EQ(word(b, 560 + 12), 32);
    EXPECT_EQ(word(b, g::kGameWinHeadSize + 2 * g::kGameWinEntrySize + 152), 2);
    EXPECT_EQ(word(b, g::kGameWinHeadSize + g::kGameWinEntrySize + 156), 0);
}

TEST(LqdzDealerRules, AnExposedKongsWindIsNettedAgainstTheAddedKongsOfTheOthers) {
    // The session's first hand: the user (chair 0) kongs a discard of chair 3 (2 units from it) and
    // pays 1 to each of the added kongs of chairs 1 and 2; chair 3 wins on chair 2's discard. The
    // user's list holds the one row every list has, wind and rain, at 0, as its silver.
    Table t;
    t.rules.fee = 0;
    t.w.huChair = 3;
    t.w.winOrder[3] = 1;
    t.w.feeder[3] = 2;
    t.w.melds[0].push_back(
        {g::Meld::MnGang, {tile(1, 8, 0), tile(1, 8, 1), tile(1, 8, 2)}, tile(1, 8, 3), 3});
    t.w.melds[1].push_back(
        {g::Meld::PnGang, {tile(1, 4, 0), tile(1, 4, 1), tile(1, 4, 2)}, tile(1, 4, 3), 3});
    t.w.melds[2].push_back(
        {g::Meld::PnGang, {tile(2, 9, 0), tile(2, 9, 1), tile(2, 9, 2)}, tile(2, 9, 3), 1});
    t.rules.settle(t.w);
    const LqdzDealerRules::Settled s = t.rules.settlement(t.w);
    EXPECT_EQ(s.hand.windUnits, (std::array<int32_t, 4>{{0, 2, 2, -4}}));
    EXPECT_EQ(t.w.depositChange, (std::array<int32_t, 4>{{0, 200, 0, -200}}));
    const std::vector<g::SettlementRow> rows = g::settlementRows(s.hand, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, g::SettlementKind::WindRain);
    EXPECT_EQ(rows[0].amount, 0);
    EXPECT_EQ(word(t.rules.resultRecord(t.w), g::kGameWinHeadSize + 144), 0);
}

}  // namespace
