/*
 * Draws hands of suited tiles into 64-entry count arrays, taking all randomness from the caller's
 * generator, so the same seed and order of calls give the same hands. No kind goes above four, and
 * index 0 is no tile but the sign of an empty hand. The fillers draw again until a tile fits, so a
 * request must fit into three suits: at most 108 tiles or 54 pairs.
 */
#include "testing/mahjong/MjRandomHands.h"

#include <cstring>

namespace testing_support {
namespace {

int randomSuited(std::mt19937& rng) {
    int s = static_cast<int>(rng() % 3);
    int v = static_cast<int>(rng() % 9) + 1;
    return s * 10 + v;
}

int total(const int* counts) {
    int t = 0;
    for (int i = 0; i < 64; ++i) t += counts[i];
    return t;
}

bool addTile(int* counts, int index) {
    if (counts[index] >= 4) return false;
    ++counts[index];
    return true;
}

void removeRandom(std::mt19937& rng, int* counts) {
    int index = randomHeldIndex(rng, counts);
    if (index) --counts[index];
}

}  // namespace

int randomHeldIndex(std::mt19937& rng, const int* counts) {
    int t = total(counts);
    if (t <= 0) return 0;
    int pick = static_cast<int>(rng() % static_cast<unsigned>(t));
    // Walks the counts as one row of tiles, so a kind held twice is twice as likely. With two of
    // index 3 and one of 12, pick 2 passes index 3, becomes 0 and stops at 12.
    for (int i = 1; i < 64; ++i) {
        if (pick < counts[i]) return i;
        pick -= counts[i];
    }
    return 0;
}

void randomPairsHand(std::mt19937& rng, int pairs, int* counts) {
    std::memset(counts, 0, sizeof(int) * 64);
    for (int k = 0; k < pairs;) {
        int index = randomSuited(rng);
        // Counts are still even here, so more than 2 means the kind is full.
        if (counts[index] > 2) continue;
        counts[index] += 2;
        ++k;
    }
    if (rng() % 3 == 0) {
        removeRandom(rng, counts);
        // The draw may bring back the kind just removed, which leaves the hand as it was.
        while (!addTile(counts, randomSuited(rng))) {
        }
    }
}

void randomSuitedHand(std::mt19937& rng, int n, int* counts) {
    std::memset(counts, 0, sizeof(int) * 64);
    if (rng() % 2 == 0) {
        // Sets and a pair, in few suits so that runs and triplets interleave.
        int suits = static_cast<int>(rng() % 2) + 1;
        int base[2] = {static_cast<int>(rng() % 3), static_cast<int>(rng() % 3)};
        // Stops when another set would leave fewer than two places: n = 14 takes up to four sets.
        // A draw that does not fit still uses up a turn.
        for (int guard = 0; total(counts) + 3 <= n - 2 && guard < 100; ++guard) {
            int s = base[rng() % suits] * 10;
            if (rng() % 2 == 0) {
                int v = static_cast<int>(rng() % 7) + 1;
                if (counts[s + v] < 4 && counts[s + v + 1] < 4 && counts[s + v + 2] < 4)
                    for (int d = 0; d < 3; ++d) ++counts[s + v + d];
            } else {
                int v = static_cast<int>(rng() % 9) + 1;
                if (counts[s + v] <= 1) counts[s + v] += 3;
            }
        }
        for (int guard = 0; total(counts) < n && guard < 100; ++guard) {
            int s = base[rng() % suits] * 10;
            addTile(counts, s + static_cast<int>(rng() % 9) + 1);
        }
        // Swapped-in tiles come from all three suits, not only the chosen ones.
        int swaps = static_cast<int>(rng() % 3);
        for (int k = 0; k < swaps; ++k) {
            removeRandom(rng, counts);
            while (!addTile(counts, randomSuited(rng))) {
            }
        }
    }
    while (total(counts) > n) removeRandom(rng, counts);
    while (total(counts) < n) addTile(counts, randomSuited(rng));
}

}  // namespace testing_support
