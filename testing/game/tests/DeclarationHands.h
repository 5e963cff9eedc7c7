#pragma once
// Scripted hands for the declaration tests: each chair's named tiles (text as in MjHand.h), filled
// up with tiles of indexes the chair does not hold yet (so a filler makes no pair, run or win of its
// own), and a wall whose head is named too, the remaining tiles after it.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "testing/game/Dealer.h"
#include "testing/game/LqdzDeclarations.h"
#include "testing/mahjong/MjHand.h"

namespace testing_support {

class DeclarationHands {
public:
    // named: per chair; banker: its hand is 14 tiles; avoid: indexes no filler takes; front: the wall's
    // first tiles (catches from its head); tail: its last ones (kong replacements, the last first).
    DeclarationHands(const std::array<std::string, 4>& named, int banker, const std::string& avoid = "",
                     const std::string& front = "", const std::string& tail = "") {
        used_.assign(108, false);
        const MjHand no = mjHand(avoid);
        for (int c = 0; c < 4; ++c) {
            const MjHand h = mjHand(named[c]);
            for (int i = 0; i < 64; ++i)
                for (int n = 0; n < h.counts[i]; ++n) hands[c].push_back(take(i));
        }
        std::vector<int> head, back;
        for (int i : order(front)) head.push_back(take(i));
        for (int i : order(tail)) back.push_back(take(i));
        // Fillers in a fixed order of indexes: s, then p, then m.
        std::vector<int> fill;
        for (int base : {20, 10, 0})
            for (int v = 1; v <= 9; ++v) fill.push_back(base + v);
        for (int c = 0; c < 4; ++c) {
            const size_t size = c == banker ? 14 : 13;
            for (int i : fill) {
                if (hands[c].size() >= size) break;
                bool have = no.counts[i] > 0;
                for (int id : hands[c]) have = have || dealerTileIndex(id) == i;
                if (have || !free(i)) continue;
                hands[c].push_back(take(i));
            }
            EXPECT_EQ(hands[c].size(), size) << "chair " << c;
        }
        wall = head;
        for (int id = 0; id < 108; ++id)
            if (!used_[static_cast<size_t>(id)]) wall.push_back(id);
        wall.insert(wall.end(), back.rbegin(), back.rend());
    }

    // The id a chair holds of a tile ("5p"), -1 when it holds none.
    int held(int chair, const std::string& tile) const {
        const int i = index(tile);
        for (int id : hands[chair])
            if (dealerTileIndex(id) == i) return id;
        return -1;
    }
    // The count array of a text ("123m5p").
    static LqdzCounts counts(const std::string& text) {
        const MjHand h = mjHand(text);
        LqdzCounts out{};
        for (size_t i = 0; i < out.size(); ++i) out[i] = h.counts[i];
        return out;
    }
    static int index(const std::string& tile) {
        const MjHand h = mjHand(tile);
        for (int i = 0; i < 64; ++i)
            if (h.counts[i]) return i;
        return -1;
    }

    std::array<std::vector<int>, 4> hands;
    std::vector<int> wall;

private:
    // The indexes of a text in the order written.
    static std::vector<int> order(const std::string& text) {
        std::vector<int> out, digits;
        for (char ch : text) {
            if (ch >= '1' && ch <= '9') {
                digits.push_back(ch - '0');
            } else if (ch == 'm' || ch == 'p' || ch == 's') {
                const int base = ch == 'm' ? 0 : ch == 'p' ? 10 : 20;
                for (int v : digits) out.push_back(base + v);
                digits.clear();
            }
        }
        return out;
    }
    bool free(int index) const {
        for (int copy = 0; copy < 4; ++copy)
            if (!used_[static_cast<size_t>(mjTileId(index, copy))]) return true;
        return false;
    }
    int take(int index) {
        for (int copy = 0; copy < 4; ++copy) {
            const int id = mjTileId(index, copy);
            if (id >= 0 && !used_[static_cast<size_t>(id)]) {
                used_[static_cast<size_t>(id)] = true;
                return id;
            }
        }
        ADD_FAILURE() << "no copy of index " << index << " left";
        return -1;
    }
    std::vector<bool> used_;
};

}  // namespace testing_support
