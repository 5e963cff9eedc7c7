#pragma once
// The regional game's rules for the dealer: the three suits without chi, a tianjiao decision of
// every chair before the banker's first throw, throw notices under the game's id (222170) with
// the throw kind (a dance, kind 6, is told as 8 with its laid-open tiles; a sing stays 7), and
// the game's records of the start (the tianjiao seconds) and of the end of a hand (the win count
// and the final states). Play after a win, wind and rain and the flower-pig and ting-check
// settlements are not played: a hand ends at its first win.

#include "testing/game/Dealer.h"

namespace testing_support {

class LqdzDealerRules : public DealerRules {
public:
    std::string startRecord(const game::StartData& s) const override;
    std::string resultRecord(const game::GameWin& w) const override;
    int32_t throwNoticeId() const override { return game::kNtfCardsThrowVariant; }
    std::string throwRecord(int32_t userId, int chair, const std::array<int32_t, 4>& flags, int tile,
                            int kind, const std::vector<int>& tan,
                            const std::array<int32_t, 64>& counts) const override;
    bool tianjiaoPhase() const override { return true; }

    int tianjiaoSeconds = 10;
};

}  // namespace testing_support
