/*
 * Scores a hand by exhaustion: oracleSetReadings takes out each possible pair and enumerateSets
 * splits the rest into sets, while oracleIsSevenPairs covers the all-pairs form. readingFan prices
 * one reading as fixed bonuses plus a wait bonus, and finish applies the minimum and the cap.
 * oracleBestFan keeps the best over the readings, and oracleTing asks it once per candidate tile
 * to find what a hand waits for. Nothing is kept between calls but the fixed list of set kinds.
 */
#include "testing/mahjong/MahjongOracle.h"

#include <algorithm>
#include <array>

namespace testing_support {
namespace {

constexpr int kSize = 64;

bool suited(int index) {
    return index >= 1 && index <= 29 && index % 10 != 0;
}
int valueOf(int index) {
    return index % 10;
}

// All set kinds in a fixed order: triplets of every index, then runs of every suit.
struct SetKind {
    OracleUnit::Kind kind;
    int index;
};

const std::vector<SetKind>& setKinds() {
    static const std::vector<SetKind> kinds = [] {
        std::vector<SetKind> k;
        for (int i = 1; i < kSize; ++i) k.push_back({OracleUnit::Triplet, i});
        // Runs start at value 7 at the latest, so index + 2 stays inside the suit: the highest run
        // is 27, 28, 29.
        for (int s = 0; s < 3; ++s)
            for (int v = 1; v <= 7; ++v) k.push_back({OracleUnit::Run, s * 10 + v});
        return k;
    }();
    return kinds;
}

bool canTake(const std::array<int, kSize>& c, const SetKind& k) {
    if (k.kind == OracleUnit::Triplet) return c[k.index] >= 3;
    return c[k.index] >= 1 && c[k.index + 1] >= 1 && c[k.index + 2] >= 1;
}

void apply(std::array<int, kSize>& c, const SetKind& k, int sign) {
    if (k.kind == OracleUnit::Triplet) {
        c[k.index] -= 3 * sign;
    } else {
        for (int d = 0; d < 3; ++d) c[k.index + d] -= sign;
    }
}

bool empty(const std::array<int, kSize>& c) {
    return std::all_of(c.begin(), c.end(), [](int n) { return n == 0; });
}

// Multisets of set kinds (chosen in non-decreasing kind order) that use up every tile.
void enumerateSets(std::array<int, kSize>& c, size_t from, OracleReading& current,
                   std::vector<OracleReading>& out) {
    // No tiles left closes a reading; a hand that is only a pair gets here at once.
    if (empty(c)) {
        out.push_back(current);
        return;
    }
    const auto& kinds = setKinds();
    for (size_t k = from; k < kinds.size(); ++k) {
        if (!canTake(c, kinds[k])) continue;
        apply(c, kinds[k], 1);
        current.push_back({kinds[k].kind, kinds[k].index});
        // Passing k rather than k + 1 lets a kind repeat, as in two equal runs, while never going
        // back to an earlier kind keeps a combination from being listed again in another order.
        // 111222333 gives three triplets, then three runs 1-2-3.
        enumerateSets(c, k, current, out);
        current.pop_back();
        apply(c, kinds[k], -1);
    }
}

// Refuses negative counts and tiles outside the suits and indexes 31 to 37, so a hand with such a
// tile has no reading at all.
bool validHand(const int* counts) {
    for (int i = 0; i < kSize; ++i)
        if (counts[i] < 0 || (counts[i] > 0 && !suited(i) && !(i >= 31 && i <= 37))) return false;
    return true;
}

int unitTiles(const OracleUnit& u) {
    return u.kind == OracleUnit::Pair ? 2 : 3;
}

void addTiles(const OracleUnit& u, std::array<int, kSize>& c) {
    if (u.kind == OracleUnit::Run) {
        for (int d = 0; d < 3; ++d) ++c[u.index + d];
    } else {
        c[u.index] += unitTiles(u);
    }
}

bool hasTerminal(const OracleUnit& u) {
    // Honours are no terminals, so a single honour unit loses the bonus that asks this of every
    // unit.
    if (!suited(u.index)) return false;
    if (u.kind == OracleUnit::Run) return valueOf(u.index) == 1 || valueOf(u.index) + 2 == 9;
    return valueOf(u.index) == 1 || valueOf(u.index) == 9;
}

// One bonus for the shape of the wait, first of: won tile in the middle of a run; won tile
// completing an edge (low end 7 or high end 3); won tile in a pair.
int waitBonus(const OracleReading& units, int won) {
    for (const auto& u : units)
        if (u.kind == OracleUnit::Run && u.index + 1 == won) return 1;
    for (const auto& u : units)
        if (u.kind == OracleUnit::Run &&
            ((u.index == won && valueOf(won) == 7) || (u.index + 2 == won && valueOf(won) == 3)))
            return 1;
    for (const auto& u : units)
        if (u.kind == OracleUnit::Pair && suited(u.index) && u.index == won) return 1;
    return 0;
}

// Possible wait bonuses under the tan rule: every group of units whose tiles are exactly the
// marked tiles plus the won tile. Empty when no group matches.
std::vector<int> tanBonuses(const OracleReading& units, int won, const int* tan) {
    std::array<int, kSize> want{};
    for (int i = 0; i < kSize; ++i) want[i] = tan[i];
    ++want[won];
    std::vector<int> bonuses;
    size_t n = units.size();
    // Each bit of mask picks one unit: five units give 32 groups, seven pairs 128. The empty group
    // never matches, as want holds the won tile. Equal units can give the same bonus twice, which
    // does no harm because only the smallest and largest are used.
    for (size_t mask = 0; mask < (size_t(1) << n); ++mask) {
        std::array<int, kSize> have{};
        OracleReading chosen;
        for (size_t u = 0; u < n; ++u) {
            if (!(mask & (size_t(1) << u))) continue;
            addTiles(units[u], have);
            chosen.push_back(units[u]);
        }
        if (have == want) bonuses.push_back(waitBonus(chosen, won));
    }
    return bonuses;
}

int tanTotal(const int* tan) {
    int s = 0;
    if (tan)
        for (int i = 0; i < kSize; ++i) s += tan[i];
    return s;
}

OracleFan finish(int low, int high, const OracleRules& rules) {
    auto cap = [&](int fan) {
        // Too small a fan is no win, hence 0. With a minimum of 2 and a maximum of 4, fans 1, 3
        // and 6 become 0, 3 and 4.
        if (fan < rules.minFan) return 0;
        return std::min(fan, rules.maxFan);
    };
    return {cap(low), cap(high)};
}

// Fan range of one reading; {-1,-1} when the tan marks cannot be matched.
OracleFan readingFan(const OracleReading& units, bool sevenPairs, int gen, int won,
                     const OracleRules& rules) {
    bool estimate = rules.winFlags & 0x40000000u;
    int fixed = 1;
    if (sevenPairs) {
        // Added to the base of 1, seven pairs score 3 with no four, 4 with one and 5 with two or
        // more; an estimate ignores the fours.
        fixed += estimate ? 2 : gen >= 2 ? 4 : gen == 1 ? 3 : 2;
    } else {
        bool allTriplets = std::none_of(units.begin(), units.end(),
                                        [](const OracleUnit& u) { return u.kind == OracleUnit::Run; });
        if (allTriplets) {
            bool all258 = std::all_of(units.begin(), units.end(), [](const OracleUnit& u) {
                int v = valueOf(u.index);
                return suited(u.index) && (v == 2 || v == 5 || v == 8);
            });
            // A hand of only 2s, 5s and 8s earns 3 in place of the plain 1, not on top of it.
            fixed += all258 ? 3 : 1;
        }
    }
    if (!estimate && std::all_of(units.begin(), units.end(), hasTerminal)) fixed += 2;
    if (rules.kongDiscard && (rules.winFlags & 1u)) fixed += 1;
    if (rules.winFlags & 4u) fixed += 1;

    int marked = tanTotal(rules.tan);
    if (marked == 0) {
        int f = fixed + waitBonus(units, won);
        return {f, f};
    }
    // Seven pairs can only be marked as one tile, the won tile's partner, or as all thirteen;
    // another number rules this reading out.
    if (sevenPairs && marked != 1 && marked != 13) return {-1, -1};
    std::vector<int> bonuses = tanBonuses(units, won, rules.tan);
    if (bonuses.empty()) return {-1, -1};
    auto mm = std::minmax_element(bonuses.begin(), bonuses.end());
    return {fixed + *mm.first, fixed + *mm.second};
}

}  // namespace

std::vector<OracleReading> oracleSetReadings(const int* counts) {
    std::vector<OracleReading> out;
    if (!validHand(counts)) return out;
    // Each kind held at least twice takes the pair in turn, so readings from different rounds
    // differ at least in their pair.
    for (int p = 1; p < kSize; ++p) {
        if (counts[p] < 2) continue;
        std::array<int, kSize> c{};
        for (int i = 0; i < kSize; ++i) c[i] = counts[i];
        c[p] -= 2;
        OracleReading current{{OracleUnit::Pair, p}};
        enumerateSets(c, 0, current, out);
    }
    return out;
}

bool oracleIsSevenPairs(const int* counts) {
    if (!validHand(counts)) return false;
    int total = 0;
    for (int i = 0; i < kSize; ++i) {
        if (counts[i] % 2 != 0) return false;
        total += counts[i];
    }
    // Twelve tiles are six pairs whose seventh a wait test has already taken out.
    return total == 12 || total == 14;
}

OracleFan oracleBestFan(const int* hand, int won, const OracleRules& rules) {
    OracleFan best;
    auto consider = [&](OracleFan f) {
        if (f.low < 0) return;
        // The two ends are raised separately: readings worth 2 to 3 and 3 to 3 give 3 to 3.
        best.low = std::max(best.low, f.low);
        best.high = std::max(best.high, f.high);
    };
    // Both forms are tried because a hand can be both: 11223344556677 is seven pairs and also 11
    // 234 234 567 567.
    if (oracleIsSevenPairs(hand)) {
        OracleReading pairs;
        int gen = 0;
        for (int i = 0; i < kSize; ++i) {
            for (int k = 0; k < hand[i] / 2; ++k) pairs.push_back({OracleUnit::Pair, i});
            if (hand[i] == 4) ++gen;
        }
        OracleFan f = readingFan(pairs, true, gen, won, rules);
        if (f.low >= 0) consider(finish(f.low, f.high, rules));
    }
    for (const auto& reading : oracleSetReadings(hand)) {
        OracleFan f = readingFan(reading, false, 0, won, rules);
        if (f.low >= 0) consider(finish(f.low, f.high, rules));
    }
    return best;
}

int oracleTing(const int* hand, unsigned int extraFlags, std::vector<int>* waits) {
    OracleRules rules;
    rules.winFlags = extraFlags | 0x21u;
    return oracleTing(hand, rules, waits);
}

int oracleTing(const int* hand, const OracleRules& rules, std::vector<int>* waits) {
    int best = 0;
    const bool selfDrawn = rules.winFlags & 2u;
    for (int s = 0; s < 3; ++s) {
        for (int v = 1; v <= 9; ++v) {
            int index = s * 10 + v;
            int joined[kSize];
            for (int i = 0; i < kSize; ++i) joined[i] = hand[i];
            // Self-drawn, a hand that holds the candidate holds the drawn tile already.
            if (!(selfDrawn && hand[index] > 0)) ++joined[index];
            if (joined[index] > 4) continue;
            int fan = oracleBestFan(joined, index, rules).high;
            if (fan > 0 && waits) waits->push_back(index);
            best = std::max(best, fan);
        }
    }
    // The value doubles with each fan: best 1 gives 1, best 3 gives 4. A maximum fan above 31
    // could shift past what an int holds.
    return best > 0 ? 1 << (best - 1) : 0;
}

}  // namespace testing_support
