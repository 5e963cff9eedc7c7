#pragma once
// The rows of a chair's list in the result dialog, as the dialog's model gives them and as the
// settlement reference gives them, in one text form ("text chair fan amount") so that tests compare
// the two; and the server's end-of-hand record of a hand the reference settled.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/ResultModel.h"
#include "testing/game/GameRecords.h"
#include "testing/game/LqdzSettlement.h"

namespace testing_support {

inline std::vector<std::string> resultRows(const std::vector<ResultModel::Row>& rs) {
    std::vector<std::string> out;
    for (const ResultModel::Row& r : rs)
        out.push_back(r.text + " " + std::to_string(r.chair) + " " + std::to_string(r.fan) + " " +
                      std::to_string(r.amount));
    return out;
}

inline std::vector<std::string> resultRows(const std::vector<game::SettlementRow>& rs) {
    std::vector<std::string> out;
    for (const game::SettlementRow& r : rs)
        out.push_back(std::string(game::settlementText(r.kind)) + " " + std::to_string(r.chair) + " " +
                      std::to_string(r.fan) + " " + std::to_string(r.amount));
    return out;
}

// The words of the end-of-hand record (game::lqdzGameWin) that carry a settled hand: base, units,
// changes, win orders, feeders, final states and the win count, fees, gains, wind and rain, extra fans.
inline void settledResult(const game::SettlementHand& h, const std::array<std::array<int32_t, 32>, 4>& gains,
                          game::GameWin* w, game::LqdzResult* v) {
    w->baseDeposit = h.base;
    for (size_t c = 0; c < 4; ++c) {
        w->units[c] = h.units[c];
        w->depositChange[c] = h.change[c];
        w->winOrder[c] = h.winOrder[c];
        w->feeder[c] = h.feeder[c];
        v->finalStates[c] = h.state[c];
        if (h.state[c] == 1 || h.state[c] == 2 || h.state[c] == 4) ++v->huCount;
        v->fees[c] = h.fee[c];
        v->gains[c] = gains[c];
        v->windUnits[c] = h.windUnits[c];
        v->rainUnits[c] = h.rainUnits[c];
        v->extraFans[c] = h.extra[c];
    }
}

}  // namespace testing_support
