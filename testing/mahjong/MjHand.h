#pragma once
// Hands for rule tests written as text: digits followed by a suit letter, m p s for the three suits
// and z for honours 1-7 (east south west north red green white), e.g. "123m 456p 789s 11z".

#include <string>
#include <vector>

namespace testing_support {

struct MjHand {
    int counts[64] = {0};  // count array by index
    std::vector<int> ids;  // distinct tile ids, copies taken in order
};

// Returns false on a malformed text or a fifth copy.
bool parseMjHand(const std::string& text, MjHand& out);
MjHand mjHand(const std::string& text);  // aborts the test program on bad text

// Tile id of the n-th copy (0-3) of an index, -1 for an index that is no tile.
int mjTileId(int index, int copy = 0);

}  // namespace testing_support
