#pragma once
// The regional game's declarations as the stand-ins judge them, written from the game's rules and
// built on the independent hand reference of testing/mahjong (never the client's rule table):
//
// - tianjiao: right after the deal a hand of 13 tiles that already waits for a tile may declare
//   (the banker's 14 tiles are one too many to wait);
// - sing and dance: a throw that leaves the hand waiting may declare; a dance lays tiles open, and
//   the set is valid when it is not empty, lies in the hand and the hand still waits with it (the
//   winning tile together with exactly the laid-open tiles forms whole units of the reading);
// - a declared chair may kong a tile only when all four copies are its own and the kong leaves the
//   list of waited tiles as it was; a fourth tile added to a pung laid down is always allowed, one
//   of a laid-open index never.
//
// Hands are tile ids (suits 0-107); a waiting value is the table's: 2^(best fan - 1), 0 for none.

#include <array>
#include <vector>

namespace testing_support {

using LqdzCounts = std::array<int, 64>;

// Count array (index suit * 10 + value) of tile ids.
LqdzCounts lqdzCounts(const std::vector<int>& ids);

struct LqdzWait {
    int value = 0;
    std::vector<int> tiles;  // the waited indexes, suit then value
};

// What standing tiles (3k + 1, without the winning tile) wait for; with tan, under the lay-open rule.
LqdzWait lqdzWait(const std::vector<int>& standing, const LqdzCounts* tan = nullptr);

// Whether a dealt hand may declare tianjiao.
bool lqdzTianJiaoReady(const std::vector<int>& dealt);

// Whether throwing the tile (one of the standing 3k + 2) leaves a waiting hand.
bool lqdzThrowLeavesWait(const std::vector<int>& standing, int tile);
// Every standing tile whose throw leaves a waiting hand, in the order held.
std::vector<int> lqdzWaitingThrows(const std::vector<int>& standing);
// Whether a throw offers sing and dance: more than 7 tiles left in the wall, the chair has neither
// sung nor danced, and the throw leaves a waiting hand.
bool lqdzSingDanceOffered(const std::vector<int>& standing, int tile, int wallLeft, bool sungOrDanced);

// Whether the counts are a valid lay-open set of the tiles left after the throw.
bool lqdzValidLayOpen(const std::vector<int>& rest, const LqdzCounts& tan);
// A valid lay-open set of a waiting hand that keeps every waited tile: the whole hand less the units
// (triplets, runs, then pairs) that can go without changing the list of waited tiles. All zero when
// the hand does not wait.
LqdzCounts lqdzAutoLayOpen(const std::vector<int>& rest);
// The tiles of the hand that the counts name (the first held of each index); false when the hand
// does not hold them all.
bool lqdzLayOpenTiles(const std::vector<int>& rest, const LqdzCounts& tan, std::vector<int>* tiles);

// Whether a declared chair may kong: standing its tiles in hand (the caught one included on its own
// turn), laidDown the tiles of its melds, tile the kong's tile (the caught tile, or the discard when
// onDiscard), tan the tiles it laid open by a dance (zeros otherwise).
bool lqdzDeclaredMayKong(const std::vector<int>& standing, const std::vector<int>& laidDown, int tile,
                         bool onDiscard, const LqdzCounts& tan);

// Whether the standing tiles with the won tile among them (3k + 2) win under the chair's laid-open
// tiles (tan all zero: any winning reading).
bool lqdzWinsWithLayOpen(const std::vector<int>& withWon, int wonTile, const LqdzCounts& tan);

}  // namespace testing_support
