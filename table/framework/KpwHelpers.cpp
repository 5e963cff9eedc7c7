/*
 * Supplies random draws, flag tests, score levels and card bookkeeping for the tables. The draws
 * share one generator; the other functions work only on their arguments and two constant tables.
 * Cards come in two layouts: id lists, where -1 marks an empty slot, and count arrays, where the
 * functions that compare or change counts start at index 1. Lengths come from the caller and must
 * fit the arrays.
 */
#include "table/framework/KpwHelpers.h"

#include <random>

namespace {

// Seeded once from the OS: reseeding from the clock on every call repeated values within a second.
std::mt19937& generator() {
    // Built on the first draw and kept for the process, so later draws continue one sequence.
    static std::mt19937 gen = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd()};
        return std::mt19937(seq);
    }();
    return gen;
}

int drawBelow(int n) {
    std::uniform_int_distribution<int> dist(0, n - 1);
    return dist(generator());
}

const int kLevelTable[20] = {0,    10,   30,   60,    100,   200,   400,   640,   920,   1240,
                             2140, 4640, 7390, 10390, 13640, 20640, 35640, 51640, 68640, 86640};
const int kBaseScore[20] = {1, 2, 3, 4, 5, 10, 12, 14, 16, 18, 50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

}  // namespace

int KpwGetRandomBetween(int n) {
    if (n <= 0) return 0;
    return drawBelow(n);
}

// Both ends are included; a reversed range returns a without drawing.
int KpwGetRandomBetweenEx(int a, int b) {
    if (a >= b) return a == b ? b : a;
    long long span = static_cast<long long>(b) - a + 1;
    // Counted in 64 bits because the span can exceed int: -2000000000 to 2000000000 holds
    // 4000000001 values and takes the wide distribution.
    if (span > 0x7fffffffLL) {
        std::uniform_int_distribution<long long> dist(a, b);
        return static_cast<int>(dist(generator()));
    }
    return a + drawBelow(static_cast<int>(span));
}

int KpwInitializeDice(int& die1, int& die2, int /*extra*/) {
    die1 = drawBelow(6) + 1;
    die2 = drawBelow(6) + 1;
    return 1;
}

int KpwTellAllBreak(unsigned int* values, int n) {
    for (int i = 0; i < n; ++i)
        if (values[i] == 0) return 0;
    return 1;
}

int KpwGetStartCount(unsigned int* values, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (values[i] & 2u) ++count;
    return count;
}

// An entry must carry all bits of mask: with mask 6, the value 2 fails. An empty list gives 1 here
// but 0 in KpwGetOptionOneTrue.
int KpwGetOptionAllTrue(unsigned int* values, int n, unsigned int mask) {
    for (int i = 0; i < n; ++i)
        if ((values[i] & mask) != mask) return 0;
    return 1;
}

int KpwGetOptionOneTrue(unsigned int* values, int n, unsigned int mask) {
    for (int i = 0; i < n; ++i)
        if ((values[i] & mask) == mask) return 1;
    return 0;
}

int KpwGetTableEqual(unsigned int* values, int n) {
    return KpwGetOptionAllTrue(values, n, 2u);
}
int KpwGetNeedDeposit(unsigned int* values, int n) {
    return KpwGetOptionAllTrue(values, n, 4u);
}
int KpwGetForbidDesert(unsigned int* values, int n) {
    return KpwGetOptionAllTrue(values, n, 0x4000u);
}

// Scans from the top, so the first threshold met is the highest. With unit 10, a score of 350
// misses level 3 (600) and meets level 2 (300). The product is 64-bit because large units times
// 86640 overflow int.
int KpwCalcLevelOnScore(int score, int unit) {
    if (score <= 0) return 0;
    for (int i = 19; i >= 0; --i)
        if (static_cast<long long>(score) >= static_cast<long long>(unit) * kLevelTable[i]) return i;
    return 0;
}

int KpwCalcBaseScore(int* values, int /*unused*/, int n, int unit) {
    if (n < 1) return kBaseScore[0];
    int smallest = values[0];
    for (int i = 1; i < n; ++i)
        if (values[i] < smallest) smallest = values[i];
    return kBaseScore[KpwCalcLevelOnScore(smallest, unit)];
}

int KpwInitChairCards(int* ids, int n) {
    for (int i = 0; i < n; ++i) ids[i] = -1;
    return 1;
}

int KpwInitBottomCards(int* ids, int n) {
    return KpwInitChairCards(ids, n);
}

int KpwGetCountOfCards(const int* ids, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (ids[i] >= 0) ++count;
    return count;
}

int KpwGetFirstCardID(const int* ids, int n) {
    for (int i = 0; i < n; ++i)
        if (ids[i] != -1) return ids[i];
    return -1;
}

int KpwCardDistinct(const int* ids, int n) {
    for (int i = 0; i < n; ++i) {
        if (ids[i] == -1) continue;
        for (int j = i + 1; j < n; ++j)
            if (ids[j] == ids[i]) return 0;
    }
    return 1;
}

// Negative ids are turned away first; otherwise -1 would match an empty slot.
int KpwHaveCard(const int* ids, int n, int id) {
    if (id < 0) return 0;
    for (int i = 0; i < n; ++i)
        if (ids[i] == id) return 1;
    return 0;
}

int KpwHaveCardsIn(const int* ids, int n, const int* wanted, int m) {
    for (int i = 0; i < m; ++i)
        if (wanted[i] != -1 && !KpwHaveCard(ids, n, wanted[i])) return 0;
    return 1;
}

// Membership is tested both ways, so order does not matter; repeated ids are not counted.
int KpwSameCards(const int* a, int n, const int* b, int m) {
    if (n != m) return 0;
    return KpwHaveCardsIn(a, n, b, m) && KpwHaveCardsIn(b, m, a, n) ? 1 : 0;
}

int KpwJoinCard(int* ids, int n, int id) {
    for (int i = 0; i < n; ++i) {
        if (ids[i] == -1) {
            ids[i] = id;
            return 1;
        }
    }
    return 0;
}

int KpwGetFirstCardIndex(const int* counts, int n) {
    for (int i = 0; i < n; ++i)
        if (counts[i] != 0) return i;
    return 0;
}

int KpwCardRemains(const int* counts, int n) {
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += counts[i];
    return sum;
}

int KpwContainCards(const int* have, const int* want, int n) {
    for (int i = 1; i < n; ++i)
        if (want[i] != 0 && have[i] < want[i]) return 0;
    return 1;
}

// Subtracts as it goes, so a 0 return can leave earlier entries reduced: have {0,2,1} less {0,1,2}
// ends as {0,1,1}. Call KpwContainCards first if nothing may change on failure.
int KpwRemoveCards(int* have, const int* remove, int n) {
    for (int i = 1; i < n; ++i) {
        if (remove[i] == 0) continue;
        if (have[i] < remove[i]) return 0;
        have[i] -= remove[i];
    }
    return 1;
}

int KpwJoinCards(int* have, const int* add, int n) {
    for (int i = 1; i < n; ++i) have[i] += add[i];
    return 1;
}

// max limits the entries touched, not the units moved: from {0,3,0,2} with max 1 and amount 2,
// only index 1 gives 2, and 1 is returned. Nonzero entries must hold at least amount to stay
// non-negative.
int KpwMoveCards(int* from, int* to, int max, int amount, int n) {
    int moved = 0;
    for (int i = 1; i < n && moved < max; ++i) {
        if (from[i] == 0) continue;
        to[i] += amount;
        from[i] -= amount;
        ++moved;
    }
    return moved;
}
