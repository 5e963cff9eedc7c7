/*
 * Judges when a hand may declare, what it may lay open and whether a declared chair may kong or
 * win. Tile ids are first turned into counts per index, and waitOf then joins each candidate tile
 * to those counts and asks the hand reference for the best fan. Nearly every question comes down
 * to that list of waited tiles: whether it is empty, or whether it stays the same after tiles are
 * laid open or konged. No state is kept between calls.
 */
#include "testing/game/LqdzDeclarations.h"

#include <algorithm>

#include "testing/mahjong/MahjongOracle.h"

namespace testing_support {

namespace {

// The four copies of a tile lie 9 ids apart and share an index: 40, 49, 58 and 67 all give 15.
// Indexes run from 1 to 29 without 10 and 20, so 0 is never returned.
int indexOf(int id) {
    return id >= 0 && id < 108 ? (id / 36) * 10 + id % 9 + 1 : -1;
}

int total(const LqdzCounts& c) {
    int n = 0;
    for (int v : c) n += v;
    return n;
}

bool anyMarked(const LqdzCounts* tan) {
    // No pointer and an all-zero set mean the same: no lay-open rule applies.
    return tan && total(*tan) > 0;
}

// The waiting value and tiles of counts: every suited candidate of which fewer than four are held
// is joined to the hand and scored as a win on a discard. firstOnly stops at the first waited tile.
LqdzWait waitOf(const LqdzCounts& hand, const LqdzCounts* tan, bool firstOnly = false) {
    LqdzWait out;
    OracleRules rules;
    rules.winFlags = 0x21u;
    // Only the pointer is stored, so the caller's counts must outlive the loop below.
    rules.tan = anyMarked(tan) ? tan->data() : nullptr;
    int best = 0;
    for (int s = 0; s < 3; ++s) {
        for (int v = 1; v <= 9; ++v) {
            const int index = s * 10 + v;
            // With four copies already held there is no fifth to wait for.
            if (hand[static_cast<size_t>(index)] >= 4) continue;
            LqdzCounts joined = hand;
            ++joined[static_cast<size_t>(index)];
            const int fan = oracleBestFan(joined.data(), index, rules).high;
            if (fan <= 0) continue;
            out.tiles.push_back(index);
            best = std::max(best, fan);
            // Leaves best at the fan of this one tile, so with firstOnly the value only tells
            // whether the hand waits, not how much it is worth.
            if (firstOnly) break;
        }
        if (firstOnly && best > 0) break;
    }
    // A best fan of 3 gives 1 << 2 = 4; without a waited tile the shift is skipped, as best - 1
    // would be negative.
    out.value = best > 0 ? 1 << (best - 1) : 0;
    return out;
}

bool within(const LqdzCounts& part, const LqdzCounts& whole) {
    for (size_t i = 0; i < part.size(); ++i)
        if (part[i] < 0 || part[i] > whole[i]) return false;
    return true;
}

}  // namespace

LqdzCounts lqdzCounts(const std::vector<int>& ids) {
    LqdzCounts c{};
    for (int id : ids) {
        const int i = indexOf(id);
        // Ids off the suits are dropped silently. Callers that must not judge a shortened hand
        // check the ids themselves first.
        if (i > 0) ++c[static_cast<size_t>(i)];
    }
    return c;
}

LqdzWait lqdzWait(const std::vector<int>& standing, const LqdzCounts* tan) {
    // A hand of any other size, or with an id off the suits, gets an empty wait with value 0
    // instead of an error.
    if (standing.size() % 3 != 1) return LqdzWait();
    for (int id : standing)
        if (indexOf(id) < 0) return LqdzWait();
    return waitOf(lqdzCounts(standing), tan);
}

bool lqdzTianJiaoReady(const std::vector<int>& dealt) {
    return dealt.size() == 13 && lqdzWait(dealt).value > 0;
}

bool lqdzThrowLeavesWait(const std::vector<int>& standing, int tile) {
    // The search is for the exact id, so another copy of the same tile does not count as held.
    if (standing.size() % 3 != 2 || std::find(standing.begin(), standing.end(), tile) == standing.end())
        return false;
    for (int id : standing)
        if (indexOf(id) < 0) return false;
    LqdzCounts rest = lqdzCounts(standing);
    // The tile is one of standing, whose ids have all been checked, so its index is valid and its
    // count at least 1.
    --rest[static_cast<size_t>(indexOf(tile))];
    return waitOf(rest, nullptr, true).value > 0;
}

std::vector<int> lqdzWaitingThrows(const std::vector<int>& standing) {
    // Tiles of one index leave the same hand: each index is judged once.
    int judged[64];
    std::fill(judged, judged + 64, -1);
    std::vector<int> out;
    for (int t : standing) {
        const int i = indexOf(t);
        if (i < 0) continue;
        // -1 means not judged yet, 0 and 1 are the answer. Each copy of a throwable tile is still
        // listed, but the costly check runs once per index.
        if (judged[i] < 0) judged[i] = lqdzThrowLeavesWait(standing, t) ? 1 : 0;
        if (judged[i]) out.push_back(t);
    }
    return out;
}

bool lqdzSingDanceOffered(const std::vector<int>& standing, int tile, int wallLeft, bool sungOrDanced) {
    // The cheap conditions come first, so the hand is judged only when a declaration is still
    // open; 8 is the smallest wall that offers one.
    return wallLeft > 7 && !sungOrDanced && lqdzThrowLeavesWait(standing, tile);
}

bool lqdzValidLayOpen(const std::vector<int>& rest, const LqdzCounts& tan) {
    // The empty set must be refused here, because lqdzWait would take it as no lay-open rule and
    // accept any waiting hand.
    if (total(tan) == 0 || !within(tan, lqdzCounts(rest))) return false;
    return lqdzWait(rest, &tan).value > 0;
}

LqdzCounts lqdzAutoLayOpen(const std::vector<int>& rest) {
    const LqdzWait all = lqdzWait(rest);
    if (all.value == 0) return LqdzCounts{};
    // Starts with the whole hand laid open and only ever takes units out.
    LqdzCounts tan = lqdzCounts(rest);
    // Units that may stay in the hand, tried in a fixed order; a removal is kept when the hand still
    // waits for exactly the same tiles, and the search starts again.
    struct Unit {
        int index;
        int kind;  // 0 triplet, 1 run, 2 pair
    };
    std::vector<Unit> units;
    for (int i = 1; i < 30; ++i)
        if (i % 10) units.push_back({i, 0});
    // A run is named by its lowest tile, so it can start at 7 at the latest.
    for (int i = 1; i < 30; ++i)
        if (i % 10 && i % 10 <= 7) units.push_back({i, 1});
    for (int i = 1; i < 30; ++i)
        if (i % 10) units.push_back({i, 2});
    auto take = [](LqdzCounts& c, const Unit& u, int sign) {
        if (u.kind == 1) {
            for (int d = 0; d < 3; ++d) c[static_cast<size_t>(u.index + d)] -= sign;
        } else {
            // Counts may drop below zero here; the caller has to test the result with within
            // before using it.
            c[static_cast<size_t>(u.index)] -= sign * (u.kind == 0 ? 3 : 2);
        }
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (const Unit& u : units) {
            LqdzCounts less = tan;
            take(less, u, 1);
            // An empty set is skipped because it would lift the lay-open rule and so match the
            // full list without proving anything.
            if (!within(less, tan) || total(less) == 0) continue;
            // Only the waited tiles are compared; the waiting value may differ. With 1, 1, 1, 5 of
            // one suit, which waits for 5, the triplet can go and the single 5 stays laid open.
            if (lqdzWait(rest, &less).tiles != all.tiles) continue;
            tan = less;
            // Starting again lets one unit go twice, as with two equal runs. Every removal shrinks
            // the set, so the loop ends.
            changed = true;
            break;
        }
    }
    return tan;
}

bool lqdzLayOpenTiles(const std::vector<int>& rest, const LqdzCounts& tan, std::vector<int>* tiles) {
    std::vector<int> left = rest;
    // Sorting makes the pick independent of the order held: the lowest ids of each index are taken
    // first.
    std::sort(left.begin(), left.end());
    std::vector<int> out;
    for (size_t i = 0; i < tan.size(); ++i) {
        if (tan[i] < 0) return false;
        for (int n = 0; n < tan[i]; ++n) {
            auto it = std::find_if(left.begin(), left.end(),
                                   [&](int t) { return indexOf(t) == static_cast<int>(i); });
            if (it == left.end()) return false;
            out.push_back(*it);
            // Each tile taken is removed, so a count of 2 needs two different tiles.
            left.erase(it);
        }
    }
    // Written only on success; after a false return the caller's list is as it was.
    if (tiles) *tiles = out;
    return true;
}

bool lqdzDeclaredMayKong(const std::vector<int>& standing, const std::vector<int>& laidDown, int tile,
                         bool onDiscard, const LqdzCounts& tan) {
    const int k = indexOf(tile);
    if (k < 0) return false;
    std::vector<int> hand = standing;
    // A discard is not among the standing tiles yet, while a tile caught on the chair's own turn
    // already is.
    if (onDiscard) hand.push_back(tile);
    std::vector<int> all = hand;
    all.insert(all.end(), laidDown.begin(), laidDown.end());
    if (lqdzCounts(all)[static_cast<size_t>(k)] != 4) return false;
    LqdzCounts held = lqdzCounts(hand);
    // The other three are laid down already: the tile goes to its pung.
    if (held[static_cast<size_t>(k)] == 1) return true;
    // From here on all four copies must stand in the hand; a mix of standing and laid down copies
    // is refused, as is an index laid open by a dance.
    if (held[static_cast<size_t>(k)] != 4 || tan[static_cast<size_t>(k)] > 0) return false;
    // The waited tiles before the kong (one copy out: the hand as it waits now) and after it (all four
    // laid down) must be the same.
    auto removeCopies = [&](std::vector<int> ids, int n) {
        for (auto it = ids.begin(); it != ids.end() && n > 0;) {
            if (indexOf(*it) == k) {
                it = ids.erase(it);
                --n;
            } else {
                ++it;
            }
        }
        return ids;
    };
    const LqdzCounts* marks = total(tan) > 0 ? &tan : nullptr;
    // Taking out 1 or 4 tiles leaves 3k + 1 either way: a hand of 14 is compared at 13 and at 10
    // tiles.
    const LqdzWait w1 = waitOf(lqdzCounts(removeCopies(hand, 1)), marks);
    const LqdzWait w2 = waitOf(lqdzCounts(removeCopies(hand, 4)), marks);
    return w1.tiles == w2.tiles;
}

bool lqdzWinsWithLayOpen(const std::vector<int>& withWon, int wonTile, const LqdzCounts& tan) {
    const int won = indexOf(wonTile);
    if (won < 0 || withWon.size() % 3 != 2) return false;
    OracleRules rules;
    rules.winFlags = 1u;
    // Unlike in lqdzWait, the winning tile is already in the counts, so nothing is joined to the
    // hand here.
    rules.tan = total(tan) > 0 ? tan.data() : nullptr;
    const LqdzCounts c = lqdzCounts(withWon);
    return oracleBestFan(c.data(), won, rules).high > 0;
}

}  // namespace testing_support
