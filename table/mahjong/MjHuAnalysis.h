/*
 * Declares the win tests and the helpers that fill and read the details record. Entry points such
 * as MJ_CanHu take tile ids for the won tile and the jokers, while the MJ_HuPai tests take joker
 * counts and count-array indexes. The result 8 is the MJ_HU bit, so it can be merged with the
 * other operation bits. The caller supplies the details record by reference and keeps ownership of
 * it.
 */
#pragma once
// Winning-hand analysis: special hands (seven pairs, thirteen unrelated, seven honours, all
// honours, all 2-5-8) and the hu-details record helpers. The engine's ordinary-hand test is empty:
// a variant recognises sets and a pair itself. Win tests return 8 for a win and 0 otherwise,
// never change the caller's count array and allocate nothing.

#include "table/mahjong/HuDetails.h"
#include "table/mahjong/MjTiles.h"

// MJ_JoinCard adds the won tile and empties joker slots in place, but cards is const here, so
// joining needs a working copy.
int MJ_CanHu(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
             unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind);
int MJ_CanHuCore(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                 unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind);
// The special-hand bits do not overlap the three low huKind bits, so adding them loses nothing:
// MJ_HU_ZIMO + MJ_HU_7DUI is 0x12 and limits the test to this hand.
int MJ_CanHu_7Dui(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                  unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind);
int MJ_CanHu_13BK(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                  unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind);
int MJ_CanHu_7Fng(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                  unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind);
// permit 0 allows the hand; otherwise it must hold 1 (all honours) or 2 (all 2-5-8).
int MJ_CanHu_QFng(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                  unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind, int permit);
// MJ_Is258 accepts nine indexes: 2, 5, 8, 12, 15, 18, 22, 25 and 28. No honour or flower is among
// them.
int MJ_CanHu_258(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                 unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind, int permit);

// Both joker counts and cardIndex are non-const references, so pass variables and do not rely on
// their old values after the call.
int MJ_CanHuWithJoker(const int* cards, int cardID, int jokerID, int jokerID2, int& jokerNum, int& jokerNum2,
                      int& cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details,
                      unsigned int huKind);
int MJ_CanHuWithoutJoker(const int* cards, int cardID, int jokerID, int jokerID2, int& jokerNum,
                         int& jokerNum2, int& cardIndex, unsigned int gameFlags, unsigned int huFlags,
                         _tagHU_DETAILS& details, unsigned int huKind);
// cards: a hand with the won tile joined and the jokers taken out into the two counts.
int MJ_CanHuAsJoined(const int* cards, int jokerNum, int jokerNum2, int jokerID, int jokerID2, int cardIndex,
                     unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details,
                     unsigned int huKind);

// From here jokers and the won tile are given as indexes, where MJ_CanHuAsJoined takes joker ids
// in the same positions. All are plain int, so a mix-up compiles: joker id 31 must be passed as
// index 5, because index 31 is a wind. Index 0 is what the tile helpers give for a missing joker.
int MJ_HuPai_7Dui(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                  int cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details);
int MJ_HuPai_13BK(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                  int cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details);
int MJ_HuPai_13BK_Base(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                       int cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details);
int MJ_HuPai_7Fng(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                  int cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details);
int MJ_HuPai_7Fng_Base(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                       int cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details);
int MJ_HuPai_QFng(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                  int cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details);
int MJ_HuPai_QFng_Base(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                       int cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details);
int MJ_HuPai_258(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                 int cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details);
// The trailing extra gives this test a different signature from the other MJ_HuPai tests, so they
// cannot share one function pointer type.
int MJ_HuPai(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2, int cardIndex,
             unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details, int extra);

// Runs of two honours and the won tile with jokers (needs MJ_GF_FENG_CHI).
int MJ_CanHu_Chi_Joker(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                       unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind);

// Record helpers. A unit that does not fit in the eight slots is not recorded.
int MJ_AddUnit(_tagHU_DETAILS& details, int type, int index, int jokerNum, int jokerNum2, int jokerIndex,
               int jokerIndex2, int jokerPos, int gapPos);
int MJ_AddUnit_Simple(_tagHU_DETAILS& details, int type, int s1, int s2, int s3, int s4);
// The counts come by value, so recording a unit cannot lower the caller's totals; jokers are spent
// separately. Spending 3 from counts of 3 and 1 with MJ_SpendJokers takes one second joker, then
// two first ones.
int MJ_AddJokerUnit(_tagHU_DETAILS& details, int type, int jokerNum, int jokerNum2, int jokerIndex,
                    int jokerIndex2);
// Since a ninth unit is not recorded, units left from an earlier attempt take room from the next
// one.
void MJ_ClearHuUnits(_tagHU_DETAILS& details);
void MJ_MixupHuDetails(_tagHU_DETAILS& dst, const _tagHU_DETAILS& src);
int MJ_TotalGains(const _tagHU_DETAILS& details);
int MJ_TotalSubGains(const _tagHU_DETAILS& details);
// This query and those below take joker ids, while MJ_AddUnit takes indexes: joker id 108 here is
// index 31 there.
int MJ_CalcFours(const _tagHU_DETAILS& details, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_CalcJokerAsJokers(const _tagHU_DETAILS& details, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_CanJokerReverseUnit(const _tagHU_UNIT& unit, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_CanJokerReverse(const _tagHU_DETAILS& details, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_IsFengKG(const _tagHU_UNIT& unit, int jokerID, int jokerID2, unsigned int gameFlags);
