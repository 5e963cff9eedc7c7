#include "testing/game/LqdzDealerRules.h"

namespace testing_support {

std::string LqdzDealerRules::startRecord(const game::StartData& s) const {
    game::StartData with = s;
    with.head.tianjiaoSeconds = tianjiaoSeconds;
    return game::startData(with);
}

std::string LqdzDealerRules::resultRecord(const game::GameWin& w) const {
    game::LqdzResult v;
    for (size_t c = 0; c < 4; ++c) {
        if (w.winMark[c] <= 0) continue;
        v.finalStates[c] = (w.flags & game::kWinSelfDrawn) ? 2 : 1;
        ++v.huCount;
    }
    return game::lqdzGameWin(w, v);
}

std::string LqdzDealerRules::throwRecord(int32_t userId, int chair, const std::array<int32_t, 4>& flags,
                                         int tile, int kind, const std::vector<int>& tan,
                                         const std::array<int32_t, 64>& counts) const {
    const bool dance = kind == 6;
    return game::lqdzCardsThrow(userId, chair, flags, tile,
                                dance       ? 8
                                : kind == 7 ? 7
                                            : 0,
                                dance ? tan : std::vector<int>(), dance ? counts : std::array<int32_t, 64>{});
}

}  // namespace testing_support
