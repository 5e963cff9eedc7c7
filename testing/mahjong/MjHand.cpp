/*
 * Turns hand text into a count array and tile ids, numbering each tile's copy by how many of its
 * kind were read before it.
 */
#include "testing/mahjong/MjHand.h"

#include <cstdio>
#include <cstdlib>

namespace testing_support {

// Ids run through every value of one copy before the next copy starts: index 25, copy 2 gives 2 *
// 36 + 2 * 9 + 4 = 94, and index 31, copy 1 gives 108 + 7 + 0 = 115.
int mjTileId(int index, int copy) {
    if (copy < 0 || copy > 3) return -1;
    int shape = index / 10;
    int value = index % 10;
    if (shape <= 2 && value >= 1 && value <= 9) return shape * 36 + copy * 9 + value - 1;
    if (shape == 3 && value >= 1 && value <= 7) return 108 + copy * 7 + value - 1;
    return -1;
}

bool parseMjHand(const std::string& text, MjHand& out) {
    out = MjHand();
    std::string digits;
    for (char ch : text) {
        if (ch >= '1' && ch <= '9') {
            digits += ch;
            continue;
        }
        if (ch == ' ') {
            if (!digits.empty()) return false;
            continue;
        }
        int shape = ch == 'm' ? 0 : ch == 'p' ? 1 : ch == 's' ? 2 : ch == 'z' ? 3 : -1;
        if (shape < 0 || digits.empty()) return false;
        for (char d : digits) {
            int index = shape * 10 + (d - '0');
            if (shape == 3 && d > '7') return false;
            // A fifth tile of a kind asks for copy 4, gets -1 and fails the parse.
            int copy = out.counts[index];
            int id = mjTileId(index, copy);
            if (id < 0) return false;
            ++out.counts[index];
            out.ids.push_back(id);
        }
        digits.clear();
    }
    // Digits without a suit letter fail; empty text passes as an empty hand.
    return digits.empty();
}

MjHand mjHand(const std::string& text) {
    MjHand hand;
    if (!parseMjHand(text, hand)) {
        std::fprintf(stderr, "mjHand: bad hand text '%s'\n", text.c_str());
        std::abort();
    }
    return hand;
}

}  // namespace testing_support
