/*
 * Settles a finished hand of the regional game and builds its start, throw and result records. The
 * settlement method does the main work and leaves the hand it is given untouched: it derives each
 * chair's state, fans and kong units, lets settlementUnits turn them into units, then limits
 * payments to the deposits and takes the fee. settle copies the figures into the hand, while
 * resultRecord works the settlement out again instead of keeping a copy. kongUnits gives the kong
 * figures one notice at a time and must stay in step with the kong loop in settlement.
 */
#include "testing/game/LqdzDealerRules.h"

#include <algorithm>
#include <cstdlib>

namespace testing_support {

namespace {

// Each suit takes 36 ids, so 0-35, 36-71 and 72-107 give 0, 1 and 2; an id off the suits gives -1.
int suitOf(int id) {
    return id >= 0 && id < 108 ? id / 36 : -1;
}

// Whether a chair's tiles, standing and laid down, hold all three suits.
bool holdsThreeSuits(const std::vector<int>& hand, const std::vector<game::Meld>& melds) {
    bool suits[3] = {false, false, false};
    auto mark = [&](int id) {
        // An id off the suits marks nothing, so a meld with a negative claimed counts by its
        // fromHand tiles alone.
        if (suitOf(id) >= 0) suits[suitOf(id)] = true;
    };
    for (int t : hand) mark(t);
    for (const game::Meld& m : melds) {
        mark(m.claimed);
        for (int t : m.fromHand) mark(t);
    }
    return suits[0] && suits[1] && suits[2];
}

}  // namespace

std::string LqdzDealerRules::startRecord(const game::StartData& s) const {
    game::StartData with = s;
    with.head.tianjiaoSeconds = tianjiaoSeconds;
    return game::startData(with);
}

LqdzDealerRules::Settled LqdzDealerRules::settlement(const game::GameWin& w) const {
    Settled out;
    game::SettlementHand& h = out.hand;
    game::LqdzResult& v = out.result;
    h.base = w.baseDeposit;
    // A tile of each suited index, to ask the win judgement whether a hand is ready.
    auto ready = [&](int c) {
        const int meldCount = static_cast<int>(w.melds[c].size());
        for (int suit = 0; suit < 3; ++suit)
            for (int value = 0; value < 9; ++value) {
                // Every try starts from a fresh copy of the standing tiles, so no candidate stays
                // in the hand for the next one. Suit 1 with value 4 tries id 40.
                std::vector<int> with = w.hands[c];
                with.push_back(suit * 36 + value);
                if (isWin(with, meldCount, 1)) return true;
            }
        return false;
    };
    // A chair's win kind; a record that names one winner only by the framework's words gives it
    // from them.
    auto kindOf = [&](int c) {
        // A huKind that is set decides. Otherwise only huChair counts as a winner, and the
        // self-drawn flag is asked before apart, so a hand with both is 2, not 4.
        if (w.huKind[c]) return w.huKind[c];
        if (c != w.huChair) return 0;
        return (w.flags & game::kWinSelfDrawn) ? 2 : w.apart >= 0 ? 4 : 1;
    };
    bool anyWin = false;
    for (int c = 0; c < 4; ++c) anyWin = anyWin || kindOf(c) != 0;
    // The chairs that have not won are checked when the wall ran out, not after the third win.
    const bool checks = w.wallEnd || !anyWin;
    for (int c = 0; c < 4; ++c) {
        h.tianjiao[c] = w.tianjiao[c];
        h.sing[c] = w.sing[c];
        h.dance[c] = w.dance[c];
        h.winOrder[c] = w.winOrder[c];
        if (kindOf(c)) {
            h.state[c] = kindOf(c);
            if (h.state[c] == 1) h.feeder[c] = w.feeder[c];
            // When both feeder and apart are negative the robbed chair stays unknown, and no chair
            // gets a paying row for this win.
            if (h.state[c] == 4) h.robbed[c] = w.feeder[c] >= 0 ? w.feeder[c] : w.apart;
            // The gains are summed into fans below: a self-drawn win with one kong has 1 + 1 + 1 =
            // 3.
            v.gains[c][1] = 1;
            v.gains[c][2] = h.state[c] == 2 ? 1 : 0;
            for (const game::Meld& m : w.melds[c])
                if (m.kind != game::Meld::Peng && m.kind != game::Meld::Chi) ++v.gains[c][4];
            // Kept per payer and out of fans; tianjiao with a dance makes 1 + 2 = 3.
            const int extra = (w.tianjiao[c] ? 1 : 0) + (w.sing[c] ? 1 : 0) + (w.dance[c] ? 2 : 0);
            for (int p = 0; p < 4; ++p) h.extra[c][p] = p == c ? 0 : extra;
        } else if (checks) {
            // The three suits are asked first, so a ready hand that holds them all is 16 and never
            // 32.
            h.state[c] = holdsThreeSuits(w.hands[c], w.melds[c]) ? 16 : ready(c) ? 32 : 0;
        }
        for (int g = 1; g < 32; ++g) h.fans[c] += std::abs(v.gains[c][g]);
        // The kongs: wind and rain.
        for (const game::Meld& m : w.melds[c]) {
            // A kong credits its owner with exactly what it takes from the others, so the units
            // sum to zero. These writes also reach chairs the loop has yet to visit, so a chair's
            // entries must be added to, never set or cleared here.
            if (m.kind == game::Meld::MnGang && m.fromChair >= 0 && m.fromChair != c) {
                h.windUnits[c] += 2;
                h.windUnits[m.fromChair] -= 2;
            } else if (m.kind == game::Meld::PnGang || m.kind == game::Meld::AnGang) {
                const int each = m.kind == game::Meld::PnGang ? 1 : 2;
                for (int o = 0; o < 4; ++o) {
                    if (o == c) continue;
                    (m.kind == game::Meld::PnGang ? h.windUnits : h.rainUnits)[o] -= each;
                    (m.kind == game::Meld::PnGang ? h.windUnits : h.rainUnits)[c] += each;
                }
            }
        }
    }
    // Reads the state, win order, fans and kong units of all four chairs, so it has to wait until
    // the loop above is done.
    h.units = game::settlementUnits(h);

    // What moves: losers pay up to their deposit, winners share what was paid.
    std::array<int64_t, 4> moved{{0, 0, 0, 0}};
    int64_t owed = 0, paid = 0;
    for (int c = 0; c < 4; ++c) {
        const int64_t full = static_cast<int64_t>(h.base) * h.units[c];
        if (full < 0) {
            // A negative deposit counts as 0. With base 100, -8 units and a deposit of 500, the
            // chair pays 500 instead of 800.
            moved[c] = -std::min<int64_t>(-full, std::max<int32_t>(w.depositBefore[c], 0));
            paid -= moved[c];
        } else {
            owed += full;
        }
    }
    int64_t shared = 0;
    int first = -1;
    for (int c = 0; c < 4; ++c) {
        const int64_t full = static_cast<int64_t>(h.base) * h.units[c];
        if (full <= 0 || owed == 0) continue;
        // Each winner gets its share of what came in, rounded down. Three winners owed 100 each
        // with only 100 paid get 33 each.
        moved[c] = full * std::min(paid, owed) / owed;
        shared += moved[c];
        if (first < 0) first = c;
    }
    // What the rounding left over goes to the first winning chair, so nothing paid is lost: 100 -
    // 99 = 1 makes its share 34.
    if (first >= 0) moved[first] += std::min(paid, owed) - shared;
    for (int c = 0; c < 4; ++c) {
        const int64_t left = static_cast<int64_t>(w.depositBefore[c]) + moved[c];
        // The fee comes after the payments and never takes a chair below zero: a deposit of 50
        // that moved by -30 has 20 left, so a fee of 30 becomes 20 and the change is -50.
        h.fee[c] = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(fee, left)));
        h.change[c] = static_cast<int32_t>(moved[c] - h.fee[c]);
    }

    for (int c = 0; c < 4; ++c) {
        v.finalStates[c] = h.state[c];
        if (h.state[c] == 1 || h.state[c] == 2 || h.state[c] == 4) ++v.huCount;
        v.fees[c] = h.fee[c];
        v.windUnits[c] = h.windUnits[c];
        v.rainUnits[c] = h.rainUnits[c];
        for (int p = 0; p < 4; ++p) v.extraFans[c][p] = h.extra[c][p];
    }
    return out;
}

void LqdzDealerRules::settle(game::GameWin& w) const {
    const Settled s = settlement(w);
    for (int c = 0; c < 4; ++c) {
        w.units[c] = s.hand.units[c];
        w.depositChange[c] = s.hand.change[c];
        // The score follows the full units, even where the deposit change was cut to what a chair
        // could pay.
        w.scoreChange[c] = s.hand.units[c] * baseScore;
    }
}

std::string LqdzDealerRules::resultRecord(const game::GameWin& w) const {
    return game::lqdzGameWin(w, settlement(w).result);
}

std::string LqdzDealerRules::throwRecord(int32_t userId, int chair, const std::array<int32_t, 4>& flags,
                                         int tile, int kind, const std::vector<int>& tan,
                                         const std::array<int32_t, 64>& counts) const {
    const bool dance = kind == 6;
    // Kinds other than 6 and 7 are sent as 0, and tan and counts are dropped unless the throw is a
    // dance.
    return game::lqdzCardsThrow(userId, chair, flags, tile,
                                dance       ? 8
                                : kind == 7 ? 7
                                            : 0,
                                dance ? tan : std::vector<int>(), dance ? counts : std::array<int32_t, 64>{});
}

std::array<int32_t, 4> LqdzDealerRules::kongUnits(int32_t notice, int chair, int from) const {
    std::array<int32_t, 4> u{{0, 0, 0, 0}};
    if (chair < 0 || chair > 3) return u;
    if (notice == game::kNtfMnGang) {
        // An exposed kong needs a thrower other than the kong's own chair; without one all units
        // stay zero.
        if (from < 0 || from > 3 || from == chair) return u;
        u[chair] = 2;
        u[from] = -2;
        return u;
    }
    const int each = notice == game::kNtfAnGang ? 2 : notice == game::kNtfPnGang ? 1 : 0;
    // A concealed kong of chair 1 gives -2, 6, -2, -2. A notice that is no kong has each at 0 and
    // so moves nothing.
    for (int c = 0; c < 4; ++c) u[c] = c == chair ? 3 * each : -each;
    return u;
}

}  // namespace testing_support
