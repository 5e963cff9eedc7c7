#pragma once
// A dealer bot for scripted hands: it throws the first tile of its script that the chair holds (and
// takes it off the script; the dealer's own choice when it holds none), makes no kong, pung or chow,
// wins only where the script says, and may hold its answer on a tile until the end of the claim time.

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "testing/game/Dealer.h"

namespace testing_support {

// The id of a suited tile of the scripts: suit 0-2, value 1-9, copy 0-3.
inline int scriptTile(int suit, int value, int copy) {
    return suit * 36 + copy * 9 + value - 1;
}

// Deals a scripted hand: the chairs' hands, then the wall with the given catches first and every
// other tile of the three suits after them in id order.
inline void dealScripted(Dealer& d, int banker, const std::array<std::vector<int>, 4>& hands,
                         const std::vector<int>& head) {
    std::vector<bool> used(108, false);
    for (const auto& h : hands)
        for (int t : h) used[static_cast<size_t>(t)] = true;
    for (int t : head) used[static_cast<size_t>(t)] = true;
    std::vector<int> wall = head;
    for (int id = 0; id < 108; ++id)
        if (!used[static_cast<size_t>(id)]) wall.push_back(id);
    d.dealStacked(banker, hands, wall);
}

class ScriptBot : public DealerBot {
public:
    using ChairTile = std::function<bool(int chair, int tile)>;

    explicit ScriptBot(std::vector<int> throws, ChairTile wins = nullptr, ChairTile holds = nullptr)
        : throws_(throws.begin(), throws.end()), wins_(std::move(wins)), holds_(std::move(holds)) {}

    int chooseThrow(const std::vector<int>& standing) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = throws_.begin(); it != throws_.end(); ++it)
            if (std::find(standing.begin(), standing.end(), *it) != standing.end()) {
                const int t = *it;
                throws_.erase(it);
                return t;
            }
        return DealerBot::chooseThrow(standing);
    }
    bool wantsKong(int) const override { return false; }
    bool wantsPeng(int) const override { return false; }
    bool wantsChi(int) const override { return false; }
    bool wantsHu(int chair, int tile) const override { return wins_ && wins_(chair, tile); }
    bool holdsClaim(int chair, int tile) const override { return holds_ && holds_(chair, tile); }

private:
    mutable std::mutex mutex_;
    mutable std::deque<int> throws_;
    ChairTile wins_, holds_;
};

}  // namespace testing_support
