#pragma once
// The regional game's settlement as the stand-ins and the tests compute it, from the game's rules
// and independent of the client's result dialog: the rows that each chair's result lists (flower
// pigs, ting checks, the wins it made or paid for, wind and rain) with their fan and silver, the
// per-chair ratio of the silver the server moved to the silver the rules give, and the rules' units
// of each chair. Where the rules compute in single precision so does this: float products, then
// truncation toward zero or a shift by 0.5 before it.
//
// A rob-kong win whose robbed chair is not known (-1) lists no payer: no chair pays it a row, and
// the winner's own row names no chair and counts no fan of a payer.

#include <array>
#include <cstdint>
#include <vector>

namespace testing_support {
namespace game {

struct SettlementHand {
    int32_t base = 0;
    // 1 won on a discard, 2 self-drawn, 4 by robbing a kong, 16 flower pig, 32 ready, 0 not ready.
    std::array<int32_t, 4> state{{0, 0, 0, 0}};
    std::array<int32_t, 4> winOrder{{0, 0, 0, 0}};    // 1 the first winner, ...; 0 did not win
    std::array<int32_t, 4> feeder{{-1, -1, -1, -1}};  // a discard win's thrower
    std::array<int32_t, 4> robbed{{-1, -1, -1, -1}};  // a rob-kong win's robbed chair; -1 not known
    std::array<int32_t, 4> fans{{0, 0, 0, 0}};        // the sum of |gain| over gains 1-31
    std::array<std::array<int32_t, 4>, 4> extra{};    // [winner][payer]
    std::array<bool, 4> tianjiao{{false, false, false, false}};
    std::array<bool, 4> sing{{false, false, false, false}};
    std::array<bool, 4> dance{{false, false, false, false}};
    std::array<int32_t, 4> windUnits{{0, 0, 0, 0}};
    std::array<int32_t, 4> rainUnits{{0, 0, 0, 0}};
    // The scale's inputs: the rules' units and what the server moved (after the fee) and kept.
    std::array<int32_t, 4> units{{0, 0, 0, 0}};
    std::array<int32_t, 4> change{{0, 0, 0, 0}};
    std::array<int32_t, 4> fee{{0, 0, 0, 0}};
};

enum class SettlementKind {
    FlowerPig,   // "花猪"
    TingCheck,   // "查叫"
    SelfDrawn,   // "自摸", both sides
    FedWin,      // "放炮胡": the row of the chair that fed a discard win
    DiscardWin,  // "放炮": the winner's row of a discard win
    RobKong,     // "抢杠", both sides
    WindRain,    // "刮风下雨"
};

struct SettlementRow {
    SettlementKind kind = SettlementKind::WindRain;
    int chair = -1;  // the other chair the row names (the winner itself for a self-drawn win), -1 none
    int fan = 0;     // the fan the row shows
    int amount = 0;  // silver, negative when the chair pays
};

// The text a row shows (UTF-8).
const char* settlementText(SettlementKind kind);

// Per chair: 1, or |change + fee| / |base x units| when that differs and the units are not 0.
std::array<float, 4> settlementScales(const SettlementHand& hand);
// The rows of one chair's result, in the order the result adds them.
std::vector<SettlementRow> settlementRows(const SettlementHand& hand, int chair);
// The rules' units of each chair: the sum of its rows at scale 1, in base deposits.
std::array<int32_t, 4> settlementUnits(const SettlementHand& hand);

}  // namespace game
}  // namespace testing_support
