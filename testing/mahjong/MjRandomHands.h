#pragma once
// Seeded random hands of the three suits for differential rule tests.

#include <cstdint>
#include <random>

namespace testing_support {

// Fills counts (64 entries, cleared first) with n suited tiles, at most four of a kind. About half
// the hands are built from random sets and a pair and then have a few tiles swapped, so that
// complete and nearly complete hands are common.
void randomSuitedHand(std::mt19937& rng, int n, int* counts);

// Fills counts (cleared first) with the given number of random suited pairs, at most four of a
// kind; a third of the hands then have one tile swapped for another.
void randomPairsHand(std::mt19937& rng, int pairs, int* counts);

// A random suited index present in the hand (counts non-zero), 0 when the hand is empty.
int randomHeldIndex(std::mt19937& rng, const int* counts);

}  // namespace testing_support
