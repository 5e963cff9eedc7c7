#pragma once
// A slow reference for the variant's hand rules, written from the rules rather than from the rule
// engine: it lists every way to read a hand (sets and one pair, or seven pairs) by brute force and
// scores each reading. Hands are 64-entry count arrays indexed suit * 10 + value (suits 0-2).

#include <cstdint>
#include <vector>

namespace testing_support {

struct OracleUnit {
    enum Kind { Run, Triplet, Pair } kind;
    int index;  // lowest index of the unit
};

using OracleReading = std::vector<OracleUnit>;

// Every distinct reading of the whole hand as sets plus exactly one pair.
std::vector<OracleReading> oracleSetReadings(const int* counts);
// True when the hand is all pairs (a four counts as two) of fourteen tiles, or of twelve: the
// engine's seven-pairs test also serves wait tests that have taken the pair out already.
bool oracleIsSevenPairs(const int* counts);

struct OracleRules {
    unsigned int winFlags = 0;  // 1 discard, 2 self-drawn, 4 robbed kong, 0x40000000 estimate
    const int* tan = nullptr;   // marked tiles (without the won tile), or null
    bool kongDiscard = false;
    int minFan = 0;
    int maxFan = 20;
};

// Range of the best fan over all readings; the range is wider than one value only when a tan
// selection can be matched by more than one group of units. {0, 0}: no win.
struct OracleFan {
    int low = 0;
    int high = 0;
};

// hand: the fourteen (or 3k+2) tiles including the won tile; wonIndex: the won tile's index.
OracleFan oracleBestFan(const int* hand, int wonIndex, const OracleRules& rules);

// The waiting value of a hand without the won tile: candidates are the 27 suited tiles of which
// fewer than four are held; value 2^(best - 1), 0 for none. waits gets the winning candidates'
// indexes in suit-then-value order. With win flag 2 in extraFlags the hand is taken to hold the
// drawn tile already wherever it holds that tile at all, so a candidate held four times is the
// fourth copy, not a fifth.
int oracleTing(const int* hand, unsigned int extraFlags, std::vector<int>* waits);
// The same under the given rules (their win flags as the waiting value asks, 0x21 included).
int oracleTing(const int* hand, const OracleRules& rules, std::vector<int>* waits);

}  // namespace testing_support
