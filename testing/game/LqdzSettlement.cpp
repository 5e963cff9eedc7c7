/*
 * Turns the outcome of a hand into the rows each chair sees and into the units it wins or loses.
 * Rows builds the list for one chair: flower pigs, ready-hand checks, wins, then wind and rain.
 * settlementUnits runs it at scale 1 and reads neither units nor change nor fee, so it can be
 * called before they are filled in. settlementRows needs all three, because settlementScales uses
 * them to shrink the rows to what really moved.
 */
#include "testing/game/LqdzSettlement.h"

#include <cmath>
#include <cstdlib>

namespace testing_support {
namespace game {

namespace {

constexpr int kFanCap = 5;

bool isWinner(int32_t state) {
    return state == 1 || state == 2 || state == 4;
}

int flag(bool on) {
    return on ? 1 : 0;
}

// Base units a payer owes at a fan count: 2^min(fan, 5).
int64_t unitsOfFan(int fan) {
    if (fan > kFanCap) fan = kFanCap;
    // The 0.1 keeps a power that comes out slightly too small from losing a unit when truncated. 3
    // fans give 8 units, 5 or more give 32.
    return static_cast<int64_t>(std::pow(2.0, fan) + 0.1);
}

int chairWithOrder(const SettlementHand& h, int order) {
    for (int c = 0; c < 4; ++c)
        if (h.winOrder[c] == order) return c;
    // No chair has this order; the caller then leaves the win out.
    return -1;
}

bool inChairs(int c) {
    return c >= 0 && c < 4;
}

struct Counts {
    int pigs = 0;
    int tings = 0;
    int winners = 0;
};

Counts countsOf(const SettlementHand& h) {
    Counts n;
    for (int c = 0; c < 4; ++c) {
        if (isWinner(h.state[c])) ++n.winners;
        if (h.state[c] == 32) ++n.tings;
        if (h.state[c] == 16) ++n.pigs;
    }
    return n;
}

class Rows {
public:
    // Keeps references to the hand and the scales, so both must outlive the object. Rows are
    // appended, so build is meant to run once per object.
    Rows(const SettlementHand& h, const std::array<float, 4>& scale, int s) : h_(h), scale_(scale), s_(s) {}

    std::vector<SettlementRow> build() {
        const Counts n = countsOf(h_);
        if (n.pigs > 0) flowerPigs();
        // A sum of 4 means every chair has won, is ready or is a flower pig, so nobody is left to
        // pay a ready hand.
        if (n.tings > 0 && n.tings + n.pigs + n.winners < 4) tingChecks();
        wins(n.winners);
        // Added for every chair, even at amount 0, so the list of a valid chair is never empty.
        windRain();
        return rows_;
    }

private:
    void add(SettlementKind kind, int chair, int fan, int amount) {
        rows_.push_back({kind, chair, fan, amount});
    }

    void flowerPigs() {
        const double base = h_.base;
        // A pig pays every chair that is not one, winners included, and pigs do not pay each
        // other. At base 100 and scale 1 a lone pig has three rows of -3200.
        if (h_.state[s_] == 16) {
            for (int i = 0; i < 4; ++i)
                if (h_.state[i] != 16)
                    add(SettlementKind::FlowerPig, i, 5, static_cast<int>(-(base * 32.0 * scale_[i])));
        } else {
            for (int i = 0; i < 4; ++i)
                if (h_.state[i] == 16)
                    add(SettlementKind::FlowerPig, i, 5, static_cast<int>(base * 32.0 * scale_[s_]));
        }
    }

    void tingCheck(int ready, int notReady, int shown) {
        // The payer's own declarations raise what it owes: a ready hand of 1 fan against a chair
        // with tianjiao and a dance counts 1 + 1 + 2 = 4 fans, or 16 units. The row still shows
        // only the ready hand's own fans.
        const int fan = flag(h_.sing[notReady]) + 2 * flag(h_.dance[notReady]) + flag(h_.tianjiao[notReady]) +
                        h_.fans[ready];
        const float amount = static_cast<float>(h_.base * unitsOfFan(fan)) * scale_[ready];
        // Truncated before the sign is set, so both chairs see the same figure.
        const int truncated = static_cast<int>(amount);
        add(SettlementKind::TingCheck, shown, h_.fans[ready], s_ == notReady ? -truncated : truncated);
    }

    void tingChecks() {
        // Winners and pigs get no row here; what a pig owes a ready hand is already in flowerPigs.
        if (h_.state[s_] == 32) {
            for (int j = 0; j < 4; ++j)
                if (h_.state[j] == 0) tingCheck(s_, j, j);
        } else if (h_.state[s_] == 0) {
            for (int i = 0; i < 4; ++i)
                if (h_.state[i] == 32) tingCheck(i, s_, i);
        }
    }

    // The row in which s pays the winner c (order i), when it does.
    void paid(int c, int i) {
        const int b = h_.winOrder[s_];
        SettlementKind kind;
        switch (h_.state[c]) {
            case 2:
                // A chair that won earlier is out of the hand and owes nothing for a later
                // self-drawn win: with b = 1 it skips the winner of order 2.
                if (b > 0 && b <= i) return;
                kind = SettlementKind::SelfDrawn;
                break;
            case 1:
                if (h_.feeder[c] != s_) return;
                kind = SettlementKind::FedWin;
                break;
            case 4:
                if (h_.robbed[c] != s_) return;  // an unknown robbed chair pays nobody a row
                kind = SettlementKind::RobKong;
                break;
            default:
                return;
        }
        // The winner's extra fans against this payer, the payer's own tianjiao and the winner's
        // fans are added before the cap applies.
        const int fan = h_.extra[c][s_] + flag(h_.tianjiao[s_]) + h_.fans[c];
        const float owed = static_cast<float>(-(h_.base * unitsOfFan(fan)));
        // The amount is negative, so -0.5 followed by truncation rounds to the nearest whole
        // number: -160.6 becomes -161. The scale is the payer's own here, not the receiver's as in
        // the ready-hand rows.
        add(kind, c, h_.fans[c], static_cast<int>(owed * scale_[s_] - 0.5));
    }

    void own() {
        const int b = h_.winOrder[s_];
        switch (h_.state[s_]) {
            case 2: {
                int64_t sum = 0;
                for (int j = 0; j < 4; ++j) {
                    // Mirrors the test in paid: only chairs that had not won when this one did pay
                    // for it.
                    if (j == s_ || !(h_.winOrder[j] == 0 || h_.winOrder[j] > b)) continue;
                    // The cap applies to each payer before summing. With 2 fans, no extra and one
                    // of three payers on tianjiao this is 8 + 4 + 4 = 16 units.
                    sum += unitsOfFan(h_.extra[s_][j] + flag(h_.tianjiao[j]) + h_.fans[s_]);
                }
                const float won = static_cast<float>(sum * h_.base);
                add(SettlementKind::SelfDrawn, s_, h_.fans[s_], static_cast<int>(won * scale_[s_] + 0.5));
                return;
            }
            case 1:
            case 4: {
                const int p = h_.state[s_] == 1 ? h_.feeder[s_] : h_.robbed[s_];
                const SettlementKind kind =
                    h_.state[s_] == 1 ? SettlementKind::DiscardWin : SettlementKind::RobKong;
                int fan = h_.fans[s_];
                // With an unknown payer the win still counts by its own fans, but the extra fans
                // and the payer's tianjiao are left out and the row carries chair -1.
                if (inChairs(p)) fan += h_.extra[s_][p] + flag(h_.tianjiao[p]);
                const float won = static_cast<float>(h_.base * unitsOfFan(fan));
                add(kind, inChairs(p) ? p : -1, h_.fans[s_], static_cast<int>(won * scale_[s_] + 0.5));
                return;
            }
            default:
                return;
        }
    }

    void wins(int winners) {
        const int b = h_.winOrder[s_];
        // The latest win comes first and the chair's own win last, whatever its order. Orders must
        // run from 1 up to the number of winners; a winner with order 0 gets no row.
        for (int i = winners; i >= 1; --i) {
            if (i == b) continue;
            const int c = chairWithOrder(h_, i);
            if (c >= 0) paid(c, i);
        }
        if (b > 0) own();
    }

    void windRain() {
        const float amount =
            static_cast<float>(h_.base * static_cast<int64_t>(h_.windUnits[s_] + h_.rainUnits[s_])) *
            scale_[s_];
        // Truncated toward zero, unlike the win rows, which are rounded. Chair -1 and fan 0 mark a
        // row that belongs to no single opponent or hand.
        add(SettlementKind::WindRain, -1, 0, static_cast<int>(amount));
    }

    const SettlementHand& h_;
    const std::array<float, 4>& scale_;
    const int s_;
    std::vector<SettlementRow> rows_;
};

}  // namespace

const char* settlementText(SettlementKind kind) {
    // One discard win has two labels: FedWin for the chair that pays and DiscardWin for the
    // winner. SelfDrawn and RobKong serve both sides.
    switch (kind) {
        case SettlementKind::FlowerPig:
            return "花猪";
        case SettlementKind::TingCheck:
            return "查叫";
        case SettlementKind::SelfDrawn:
            return "自摸";
        case SettlementKind::FedWin:
            return "放炮胡";
        case SettlementKind::DiscardWin:
            return "放炮";
        case SettlementKind::RobKong:
            return "抢杠";
        case SettlementKind::WindRain:
            return "刮风下雨";
    }
    return "";
}

std::array<float, 4> settlementScales(const SettlementHand& h) {
    std::array<float, 4> scale{{1.0f, 1.0f, 1.0f, 1.0f}};
    for (int c = 0; c < 4; ++c) {
        const int64_t expected = static_cast<int64_t>(h.base) * h.units[c];
        // The fee is added back because change already has it taken off, and only the payments may
        // affect the scale.
        const int64_t actual = static_cast<int64_t>(h.change[c]) + h.fee[c];
        // With expected at 0 the scale stays 1, which avoids a division by zero. Expected -800,
        // change -520 and fee 20 give 500 / 800 = 0.625.
        if (expected != actual && expected != 0)
            scale[c] = static_cast<float>(std::llabs(actual)) / static_cast<float>(std::llabs(expected));
    }
    return scale;
}

std::vector<SettlementRow> settlementRows(const SettlementHand& hand, int chair) {
    if (!inChairs(chair)) return {};
    const std::array<float, 4> scale = settlementScales(hand);
    return Rows(hand, scale, chair).build();
}

std::array<int32_t, 4> settlementUnits(const SettlementHand& hand) {
    std::array<int32_t, 4> units{{0, 0, 0, 0}};
    // Returns zeros before the division by base below.
    if (hand.base == 0) return units;
    const std::array<float, 4> one{{1.0f, 1.0f, 1.0f, 1.0f}};
    for (int c = 0; c < 4; ++c) {
        int64_t sum = 0;
        for (const SettlementRow& r : Rows(hand, one, c).build()) sum += r.amount;
        // The rows are amounts of base times units, so the division gives the units back: rows of
        // 1600 and -200 at base 100 make 14.
        units[c] = static_cast<int32_t>(sum / hand.base);
    }
    return units;
}

}  // namespace game
}  // namespace testing_support
