#pragma once
// Stacked deals for the dealer's tests: each chair's named tiles ("55p 123m", the hand notation of
// testing/mahjong), the rest of its hand filled with single m and s tiles that pair with nothing, then
// the wall: the given front tiles first, the p tiles, the rest.

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/game/Dealer.h"
#include "testing/mahjong/MjHand.h"

namespace testing_support {

// Hands for stacked deals: the named tiles of each chair ("55p 123m"), the rest filled from the m and
// s suits, which cannot claim a thrown p tile.
class Stack {
public:
    explicit Stack(const std::array<std::string, 4>& named, int banker = 0,
                   const std::vector<int>& front = {}) {
        std::vector<bool> used(108, false);
        auto take = [&](int index) {
            for (int copy = 0; copy < 4; ++copy) {
                int id = mjTileId(index, copy);
                if (id >= 0 && !used[static_cast<size_t>(id)]) {
                    used[static_cast<size_t>(id)] = true;
                    return id;
                }
            }
            ADD_FAILURE() << "no copy of index " << index << " left";
            return -1;
        };
        for (int c = 0; c < 4; ++c) {
            MjHand h = mjHand(named[c]);
            for (int i = 0; i < 64; ++i)
                for (int n = 0; n < h.counts[i]; ++n) hands[c].push_back(take(i));
        }
        // Fillers: single m and s tiles, each chair its own values so that no filler pairs up.
        const int fill[4][14] = {{1, 4, 7, 21, 24, 27, 2, 5, 8, 22, 25, 28, 9, 29},
                                 {1, 4, 7, 21, 24, 27, 2, 5, 8, 22, 25, 28, 9, 29},
                                 {1, 4, 7, 21, 24, 27, 2, 5, 8, 22, 25, 28, 9, 29},
                                 {1, 4, 7, 21, 24, 27, 2, 5, 8, 22, 25, 28, 9, 29}};
        for (int c = 0; c < 4; ++c) {
            const size_t size = c == banker ? 14 : 13;
            for (int k = 0; hands[c].size() < size && k < 14; ++k) {
                int i = fill[c][k];
                bool have = false;
                for (int t : hands[c]) have = have || dealerTileIndex(t) == i;
                if (!have) hands[c].push_back(take(i));
            }
        }
        for (int i : front) wall.push_back(take(i));
        for (int p = 11; p <= 19; ++p)  // the p tiles first, so that a catch is predictable
            for (int id = 0; id < 108; ++id)
                if (!used[static_cast<size_t>(id)] && dealerTileIndex(id) == p) {
                    used[static_cast<size_t>(id)] = true;
                    wall.push_back(id);
                }
        for (int id = 0; id < 108; ++id)
            if (!used[static_cast<size_t>(id)]) wall.push_back(id);
    }
    std::array<std::vector<int>, 4> hands;
    std::vector<int> wall;
};

}  // namespace testing_support
