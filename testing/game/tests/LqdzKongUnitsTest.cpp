// The regional dealer's wind-and-rain units of a kong as it is made, told in the kong's notice and
// reply: an exposed kong takes 2 from the thrower, an added one 1 from each other chair, a concealed
// one 2 from each other chair; every kong's units balance.

#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "testing/game/GameRecords.h"
#include "testing/game/LqdzDealerRules.h"

namespace {

namespace game = testing_support::game;

TEST(LqdzKongUnits, EachKongKindAndItsPayers) {
    struct Case {
        int32_t notice;
        int chair, from;
        std::array<int32_t, 4> units;
    };
    const Case cases[] = {
        {game::kNtfMnGang, 1, 3, {{0, 2, 0, -2}}},   {game::kNtfMnGang, 0, 1, {{2, -2, 0, 0}}},
        {game::kNtfPnGang, 2, 2, {{-1, -1, 3, -1}}}, {game::kNtfAnGang, 3, 3, {{-2, -2, -2, 6}}},
        {game::kNtfMnGang, 2, 2, {{0, 0, 0, 0}}},    {game::kNtfAnGang, 4, 4, {{0, 0, 0, 0}}},
        {game::kNtfCardPeng, 1, 0, {{0, 0, 0, 0}}},
    };
    testing_support::LqdzDealerRules rules;
    for (const Case& c : cases) {
        const std::array<int32_t, 4> u = rules.kongUnits(c.notice, c.chair, c.from);
        EXPECT_EQ(u, c.units) << c.notice << " by " << c.chair << " from " << c.from;
        EXPECT_EQ(std::accumulate(u.begin(), u.end(), 0), 0);
    }
    // The framework's rules tell no units.
    testing_support::DealerRules plain;
    EXPECT_EQ(plain.kongUnits(game::kNtfAnGang, 3, 3), (std::array<int32_t, 4>{{0, 0, 0, 0}}));
}

}  // namespace
