// The result dialog's rows against the settlement reference of testing/game: hands worked out by
// hand first (so that the reference itself is checked), then seeded hands of every shape the
// settlement knows (self-drawn, discard and rob-kong wins, three successive winners, flower pigs,
// ting checks with their skip rule, scales other than 1, fans over the cap), each written as the
// server's record with the stand-in's own coding and read back by the dialog's model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/ResultModel.h"
#include "testing/game/GameRecords.h"
#include "testing/game/LqdzSettlement.h"
#include "testing/lqdz/ResultRows.h"

namespace {

namespace g = testing_support::game;
using g::SettlementHand;
using g::SettlementKind;
using g::SettlementRow;

// One hand as the reference takes it and as the server writes it.
struct Hand {
    SettlementHand h;
    std::array<std::array<int32_t, 32>, 4> gains{};
    int entryCount = 4;
    std::vector<int> entryOrder{0, 1, 2, 3};  // the chair of each written entry

    // F(c) of the reference from the gains.
    void takeFans() {
        for (int c = 0; c < 4; ++c) {
            int f = 0;
            for (int k = 1; k < 32; ++k) f += std::abs(gains[c][k]);
            h.fans[c] = f;
        }
    }
    // The units of the rules, and the server moving them all (scale 1) less the fees.
    void settleFully() {
        h.units = g::settlementUnits(h);
        for (int c = 0; c < 4; ++c) h.change[c] = h.base * h.units[c] - h.fee[c];
    }

    std::string record() const {
        g::GameWin w;
        g::LqdzResult v;
        testing_support::settledResult(h, gains, &w, &v);
        v.entryCount = entryCount;
        std::string b = g::lqdzGameWin(w, v);
        // The entries in the given order of chairs.
        const std::string entries = b.substr(g::kGameWinHeadSize);
        for (size_t k = 0; k < entryOrder.size(); ++k)
            b.replace(g::kGameWinHeadSize + g::kGameWinEntrySize * k, g::kGameWinEntrySize,
                      entries.substr(g::kGameWinEntrySize * static_cast<size_t>(entryOrder[k]),
                                     g::kGameWinEntrySize));
        return b;
    }

    ResultModel model() const {
        const std::string b = record();
        _tagGAME_WIN_MJ_2 head;
        std::memcpy(&head, b.data(), sizeof head);
        _tagGAME_WIN_ENTRY entries[4];
        std::memcpy(entries, b.data() + sizeof head, sizeof entries);
        ResultModel::Declarations d;
        for (int c = 0; c < 4; ++c) {
            d.tianjiao[c] = h.tianjiao[c];
            d.sing[c] = h.sing[c];
            d.dance[c] = h.dance[c];
            d.robbed[c] = h.robbed[c];
        }
        return ResultModel(head, entries, entryCount, d);
    }
};

std::string show(const std::string& text, int chair, int fan, int amount) {
    return text + " chair " + std::to_string(chair) + " fan " + std::to_string(fan) + " amount " +
           std::to_string(amount);
}

std::vector<std::string> referenceRows(const SettlementHand& h, int chair) {
    std::vector<std::string> out;
    for (const SettlementRow& r : g::settlementRows(h, chair))
        out.push_back(show(g::settlementText(r.kind), r.chair, r.fan, r.amount));
    return out;
}

std::vector<std::string> modelRows(const ResultModel& m, int chair) {
    std::vector<std::string> out;
    for (const ResultModel::Row& r : m.rowsOf(chair)) out.push_back(show(r.text, r.chair, r.fan, r.amount));
    return out;
}

void expectAgree(const Hand& hand, const std::string& what) {
    const ResultModel m = hand.model();
    const std::array<float, 4> scales = g::settlementScales(hand.h);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(what + ", chair " + std::to_string(c));
        EXPECT_EQ(m.scale(c), scales[c]);
        EXPECT_EQ(modelRows(m, c), referenceRows(hand.h, c));
    }
}

// ----- hands worked out by hand -----

TEST(ResultOracle, WorkedHands) {
    // Chair 1 draws its own winning tile with 2 fans (gains 1 and 3; gain 0 is never counted):
    // everybody pays 2^2 = 4 base deposits of 100.
    Hand self;
    self.h.base = 100;
    self.h.state = {{0, 2, 0, 0}};
    self.h.winOrder = {{0, 1, 0, 0}};
    self.gains[1][0] = 9;
    self.gains[1][1] = 1;
    self.gains[1][3] = -1;
    self.takeFans();
    self.settleFully();
    EXPECT_EQ(self.h.units, (std::array<int32_t, 4>{{-4, 12, -4, -4}}));
    const ResultModel m = self.model();
    EXPECT_EQ(modelRows(m, 0),
              (std::vector<std::string>{show("自摸", 1, 2, -400), show("刮风下雨", -1, 0, 0)}));
    EXPECT_EQ(modelRows(m, 1),
              (std::vector<std::string>{show("自摸", 1, 2, 1200), show("刮风下雨", -1, 0, 0)}));
    expectAgree(self, "self-drawn");

    // A discard win of chair 0 (2 fans) fed by chair 2 that the server moved at three quarters
    // (scale 0.75 on both sides); chairs 1 and 3 only have their wind and rain (a kong of chair 3:
    // 2 units from chair 1).
    Hand fed;
    fed.h.base = 100;
    fed.h.state = {{1, 0, 0, 0}};
    fed.h.winOrder = {{1, 0, 0, 0}};
    fed.h.feeder = {{2, -1, -1, -1}};
    fed.gains[0][1] = 2;
    fed.h.windUnits = {{0, -2, 0, 2}};
    fed.takeFans();
    fed.h.units = g::settlementUnits(fed.h);
    EXPECT_EQ(fed.h.units, (std::array<int32_t, 4>{{4, -2, -4, 2}}));
    fed.h.change = {{300, -200, -300, 200}};
    const ResultModel f = fed.model();
    EXPECT_EQ(f.scale(0), 0.75f);
    EXPECT_EQ(f.scale(1), 1.0f);
    EXPECT_EQ(modelRows(f, 0),
              (std::vector<std::string>{show("放炮", 2, 2, 300), show("刮风下雨", -1, 0, 0)}));
    EXPECT_EQ(modelRows(f, 2),
              (std::vector<std::string>{show("放炮胡", 0, 2, -300), show("刮风下雨", -1, 0, 0)}));
    EXPECT_EQ(modelRows(f, 1), (std::vector<std::string>{show("刮风下雨", -1, 0, -200)}));
    expectAgree(fed, "discard");

    // Seven fans count as five: 32 base deposits of 10 from each payer.
    Hand capped;
    capped.h.base = 10;
    capped.h.state = {{0, 0, 2, 0}};
    capped.h.winOrder = {{0, 0, 1, 0}};
    capped.gains[2][1] = 4;
    capped.gains[2][2] = 3;
    capped.takeFans();
    capped.settleFully();
    const ResultModel c = capped.model();
    EXPECT_EQ(modelRows(c, 3).front(), show("自摸", 2, 7, -320));
    EXPECT_EQ(modelRows(c, 2).front(), show("自摸", 2, 7, 960));
    expectAgree(capped, "capped");

    // A flower pig (chair 3) pays 32 base deposits to each other chair.
    Hand pig;
    pig.h.base = 100;
    pig.h.state = {{0, 0, 0, 16}};
    pig.settleFully();
    const ResultModel p = pig.model();
    EXPECT_EQ(modelRows(p, 3),
              (std::vector<std::string>{show("花猪", 0, 5, -3200), show("花猪", 1, 5, -3200),
                                        show("花猪", 2, 5, -3200), show("刮风下雨", -1, 0, 0)}));
    EXPECT_EQ(modelRows(p, 1),
              (std::vector<std::string>{show("花猪", 3, 5, 3200), show("刮风下雨", -1, 0, 0)}));
    expectAgree(pig, "flower pig");

    // Ting checks: chair 0 is ready with 1 fan, chair 1 is not and sang and danced (1 + 2): 2^4.
    Hand ting;
    ting.h.base = 100;
    ting.h.state = {{32, 0, 2, 32}};
    ting.h.winOrder = {{0, 0, 1, 0}};
    ting.gains[0][5] = 1;
    ting.h.sing[1] = true;
    ting.h.dance[1] = true;
    ting.takeFans();
    ting.settleFully();
    const ResultModel t = ting.model();
    EXPECT_EQ(modelRows(t, 1).front(), show("查叫", 0, 1, -1600));
    EXPECT_EQ(modelRows(t, 1)[1], show("查叫", 3, 0, -800));
    EXPECT_EQ(modelRows(t, 0).front(), show("查叫", 1, 1, 1600));
    expectAgree(ting, "ting check");
    // With no chair left that is not ready, a flower pig or a winner, nobody is checked.
    Hand skipped = ting;
    skipped.h.state = {{32, 16, 2, 32}};
    skipped.settleFully();
    for (int chair = 0; chair < 4; ++chair)
        for (const std::string& row : modelRows(skipped.model(), chair))
            EXPECT_EQ(row.find("查叫"), std::string::npos) << row;
    expectAgree(skipped, "ting checks skipped");
}

TEST(ResultOracle, RobbedKongWithAndWithoutTheRobbedChair) {
    Hand rob;
    rob.h.base = 50;
    rob.h.state = {{0, 4, 0, 0}};
    rob.h.winOrder = {{0, 1, 0, 0}};
    rob.h.robbed = {{-1, 3, -1, -1}};
    rob.h.tianjiao[3] = true;  // the payer's tianjiao counts one fan more
    rob.gains[1][1] = 1;
    rob.takeFans();
    rob.settleFully();
    const ResultModel known = rob.model();
    EXPECT_EQ(modelRows(known, 1).front(), show("抢杠", 3, 1, 200));
    EXPECT_EQ(modelRows(known, 3).front(), show("抢杠", 1, 1, -200));
    EXPECT_EQ(modelRows(known, 0), (std::vector<std::string>{show("刮风下雨", -1, 0, 0)}));
    expectAgree(rob, "robbed chair known");

    // After a re-entry the scene no longer knows whose kong was robbed: nobody is named as payer.
    Hand unknown = rob;
    unknown.h.robbed = {{-1, -1, -1, -1}};
    const ResultModel m = unknown.model();
    EXPECT_EQ(modelRows(m, 1).front(), show("抢杠", -1, 1, 100));
    for (int chair : {0, 2, 3})
        EXPECT_EQ(modelRows(m, chair), (std::vector<std::string>{show("刮风下雨", -1, 0, 0)})) << chair;
    expectAgree(unknown, "robbed chair unknown");
}

TEST(ResultOracle, EntriesAreFoundByTheirChairWordWithinTheCount) {
    Hand hand;
    hand.h.base = 100;
    hand.h.state = {{2, 1, 0, 32}};
    hand.h.winOrder = {{1, 2, 0, 0}};
    hand.h.feeder = {{-1, 2, -1, -1}};
    hand.gains[0][1] = 1;
    hand.gains[1][2] = 2;
    hand.gains[3][1] = 1;
    hand.h.rainUnits = {{6, -2, -2, -2}};
    hand.takeFans();
    hand.settleFully();
    const Hand inOrder = hand;
    hand.entryOrder = {3, 1, 0, 2};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(modelRows(hand.model(), c), modelRows(inOrder.model(), c)) << c;
    expectAgree(hand, "entries out of chair order");

    // A record with three entries has none for chair 3 (the one left out): its fans, win order
    // and wind and rain count zero rather than what an earlier hand left.
    hand.entryOrder = {0, 1, 2, 3};
    hand.entryCount = 3;
    Hand zeroed = hand;
    zeroed.h.fans[3] = 0;
    zeroed.h.rainUnits[3] = 0;
    const ResultModel m = hand.model();
    EXPECT_EQ(m.entryOf(3), nullptr);
    EXPECT_EQ(m.fansOf(3), 0);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(modelRows(m, c), referenceRows(zeroed.h, c));
    }
}

// ----- seeded hands -----

struct Dice {
    explicit Dice(uint32_t seed) : rng(seed) {}
    int in(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool coin() { return in(0, 1) == 1; }
    std::mt19937 rng;
};

// Random fans, extras, declarations and wind and rain over a given shape of states and orders.
void dress(Hand& hand, Dice& d, int maxFans) {
    static const int kBases[] = {1, 7, 50, 100, 333, 1000};
    hand.h.base = kBases[d.in(0, 5)];
    for (int c = 0; c < 4; ++c) {
        hand.gains[c][0] = d.in(-3, 3);
        for (int n = d.in(0, 3); n > 0; --n) hand.gains[c][d.in(1, 31)] += d.in(-maxFans / 2, maxFans);
        for (int p = 0; p < 4; ++p) hand.h.extra[c][p] = p == c ? 0 : d.in(0, 2);
        hand.h.tianjiao[c] = d.in(0, 4) == 0;
        hand.h.sing[c] = d.in(0, 3) == 0;
        hand.h.dance[c] = !hand.h.sing[c] && d.in(0, 3) == 0;
    }
    // Kongs: wind (2 from one chair) and rain (2 from each other chair).
    for (int n = d.in(0, 3); n > 0; --n) {
        const int konger = d.in(0, 3);
        if (d.coin()) {
            const int payer = (konger + d.in(1, 3)) % 4;
            hand.h.windUnits[konger] += 2;
            hand.h.windUnits[payer] -= 2;
        } else {
            for (int c = 0; c < 4; ++c) hand.h.rainUnits[c] += c == konger ? 6 : -2;
        }
    }
    hand.takeFans();
}

// Winners in the given order of chairs, each by a random kind, paid by a chair still playing.
void winners(Hand& hand, Dice& d, const std::vector<int>& chairs) {
    for (size_t i = 0; i < chairs.size(); ++i) {
        const int w = chairs[i];
        hand.h.winOrder[w] = static_cast<int32_t>(i + 1);
        const int kind = d.in(0, 2);
        hand.h.state[w] = kind == 0 ? 2 : kind == 1 ? 1 : 4;
        if (hand.h.state[w] == 2) continue;
        std::vector<int> playing;
        for (int c = 0; c < 4; ++c)
            if (c != w && std::find(chairs.begin(), chairs.begin() + static_cast<long>(i), c) ==
                              chairs.begin() + static_cast<long>(i))
                playing.push_back(c);
        const int payer = playing[static_cast<size_t>(d.in(0, static_cast<int>(playing.size()) - 1))];
        (hand.h.state[w] == 1 ? hand.h.feeder : hand.h.robbed)[w] = payer;
    }
}

std::vector<int> shuffledChairs(Dice& d) {
    std::vector<int> c{0, 1, 2, 3};
    std::shuffle(c.begin(), c.end(), d.rng);
    return c;
}

// Moves what the server moved off the rules for some chairs (a loser short of silver).
void scaleDown(Hand& hand, Dice& d) {
    for (int c = 0; c < 4; ++c) {
        if (hand.h.units[c] == 0 || d.coin()) continue;
        const int64_t full = static_cast<int64_t>(hand.h.base) * hand.h.units[c];
        hand.h.change[c] = static_cast<int32_t>(full * d.in(1, 99) / 100) - hand.h.fee[c];
    }
}

struct Shape {
    const char* name;
    std::function<void(Hand&, Dice&)> make;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"self-drawn",
         [](Hand& h, Dice& d) {
             std::vector<int> c = shuffledChairs(d);
             winners(h, d, {c[0]});
             h.h.state[c[0]] = 2;
             h.h.feeder[c[0]] = -1;
             h.h.robbed[c[0]] = -1;
             dress(h, d, 4);
         }},
        {"discard win",
         [](Hand& h, Dice& d) {
             std::vector<int> c = shuffledChairs(d);
             h.h.state[c[0]] = 1;
             h.h.winOrder[c[0]] = 1;
             h.h.feeder[c[0]] = c[1];
             dress(h, d, 4);
         }},
        {"robbed kong",
         [](Hand& h, Dice& d) {
             std::vector<int> c = shuffledChairs(d);
             h.h.state[c[0]] = 4;
             h.h.winOrder[c[0]] = 1;
             h.h.robbed[c[0]] = d.coin() ? c[1] : -1;
             dress(h, d, 4);
         }},
        {"three winners",
         [](Hand& h, Dice& d) {
             std::vector<int> c = shuffledChairs(d);
             winners(h, d, {c[0], c[1], c[2]});
             h.h.state[c[3]] = d.coin() ? 0 : 16;
             dress(h, d, 4);
         }},
        {"flower pigs",
         [](Hand& h, Dice& d) {
             std::vector<int> c = shuffledChairs(d);
             const int pigs = d.in(1, 3);
             for (int i = 0; i < pigs; ++i) h.h.state[c[i]] = 16;
             if (pigs < 3 && d.coin()) winners(h, d, {c[3]});
             if (pigs == 1) h.h.state[c[1]] = d.coin() ? 32 : 0;
             dress(h, d, 4);
         }},
        {"ting checks",
         [](Hand& h, Dice& d) {
             // Every mix of ready, not ready, pig and one winner, the skip rule included.
             std::vector<int> c = shuffledChairs(d);
             h.h.state[c[0]] = 32;
             static const int kStates[] = {0, 16, 32};
             h.h.state[c[1]] = kStates[d.in(0, 2)];
             h.h.state[c[2]] = kStates[d.in(0, 2)];
             if (d.coin()) {
                 winners(h, d, {c[3]});
             } else {
                 h.h.state[c[3]] = kStates[d.in(0, 2)];
             }
             dress(h, d, 4);
         }},
        {"fans over the cap",
         [](Hand& h, Dice& d) {
             std::vector<int> c = shuffledChairs(d);
             winners(h, d, {c[0], c[1]});
             h.h.state[c[2]] = 32;
             dress(h, d, 12);
         }},
    };
    return all;
}

TEST(ResultOracle, SeededHandsAgreeWithTheReference) {
    for (const Shape& shape : shapes()) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            Dice d(seed * 7919u + static_cast<uint32_t>(shape.name[0]));
            Hand hand;
            shape.make(hand, d);
            for (int c = 0; c < 4; ++c) hand.h.fee[c] = d.coin() ? hand.h.base / 10 : 0;
            hand.settleFully();
            // The rules move as much silver as they take (but for a robbed kong nobody is known to pay).
            int64_t sum = 0;
            for (int32_t u : hand.h.units) sum += u;
            const bool unpaid = hand.h.robbed == std::array<int32_t, 4>{{-1, -1, -1, -1}} &&
                                std::find(hand.h.state.begin(), hand.h.state.end(), 4) != hand.h.state.end();
            if (!unpaid) {
                EXPECT_EQ(sum, 0) << shape.name << " seed " << seed;
            }
            expectAgree(hand, std::string(shape.name) + " seed " + std::to_string(seed));
            scaleDown(hand, d);
            expectAgree(hand, std::string(shape.name) + " scaled, seed " + std::to_string(seed));
        }
    }
}

}  // namespace
