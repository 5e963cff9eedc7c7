#pragma once
// The rows of a chair's list in the result dialog, as the dialog's model gives them and as the
// settlement reference gives them, in one text form ("text chair fan amount") so that tests compare
// the two.

#include <string>
#include <vector>

#include "game/ResultModel.h"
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

}  // namespace testing_support
