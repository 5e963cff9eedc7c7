#pragma once
// Tile ids, the count-array index, the rule hooks and the joker bookkeeping of the rule engine.
//
// Ids: 0-35, 36-71, 72-107 the three suits (four runs of 1 to 9), 108-135 honours (four runs of
// E S W N red green white), 136-151 flowers; 200 a face-down tile, -1 an empty slot.
// Index = shape * 10 + value: suits 1-9, 11-19, 21-29, winds 31-34, dragons 35-37, flowers 41-56.
// Count arrays have MJ_INDEX_COUNT entries; ids outside 0-151 and indexes outside 1-63 are skipped.

#include <cstdint>

enum {
    MJ_INDEX_COUNT = 64,
    MJ_MAX_TILE_ID = 151,
    MJ_UNKNOWN_TILE = 200,
    MJ_INDEX_BAIBAN = 37,
};

// Game flag bits read by the engine.
enum : unsigned int {
    MJ_GF_JOKER = 0x1,
    MJ_GF_BAIBAN_AS_JOKER = 0x4,
    MJ_GF_JOKER_AS_NATURAL = 0x8,
    MJ_GF_FENG_CHI = 0x20,
    MJ_GF_NO_CHI = 0x100,
    MJ_GF_NO_FANG_HU = 0x200,
    MJ_GF_NO_QIANG_GANG = 0x400,
    MJ_GF_NO_JOKER_ROB_DIAO = 0x4000,
    MJ_GF_NO_JOKER_7FNG = 0x400000,
    MJ_GF_NO_JOKER_DIAO = 0x1000000,
    MJ_GF_NO_JOKER_DUID = 0x2000000,
    MJ_GF_NO_JOKER_QIAN = 0x4000000,
};

// Special-hand bits of huFlags (also added to huKind to restrict a test to one hand).
enum : unsigned int {
    MJ_HU_7DUI = 0x10,
    MJ_HU_13BK = 0x20,
    MJ_HU_7FNG = 0x40,
    MJ_HU_QFNG = 0x80,
    MJ_HU_258 = 0x1000000,
};

// Operation bits of the rule checks.
enum { MJ_PENG = 1, MJ_GANG = 2, MJ_CHI = 4, MJ_HU = 8, MJ_HUA = 16 };

// huKind: how the winning tile came.
enum : unsigned int { MJ_HU_FANG = 1, MJ_HU_ZIMO = 2, MJ_HU_QGNG = 4 };

typedef int (*FN_MJ_CalculateCardShape)(int id, unsigned int gameFlags);
typedef int (*FN_MJ_CalculateCardValue)(int id, unsigned int gameFlags);
typedef int (*FN_MJ_IsHua)(int index, int jokerID, int jokerID2, unsigned int gameFlags);
typedef int (*FN_MJ_IsFeng)(int index, int jokerID, int jokerID2, unsigned int gameFlags);
typedef int (*FN_MJ_IsJoker)(int index, int jokerID, int jokerID2, unsigned int gameFlags);
typedef int (*FN_MJ_GetBaiban)(int jokerIndex, int jokerIndex2, unsigned int gameFlags);

// Process-wide hooks; engine defaults until a table is constructed (the last one wins).
extern FN_MJ_CalculateCardShape FP_MJ_CalculateCardShape;
extern FN_MJ_CalculateCardValue FP_MJ_CalculateCardValue;
extern FN_MJ_IsHua FP_MJ_IsHua;
extern FN_MJ_IsFeng FP_MJ_IsFeng;
extern FN_MJ_IsJoker FP_MJ_IsJoker;
extern FN_MJ_GetBaiban FP_MJ_GetBaiban;

// True for a count-array index that may be used to address a count array.
inline bool MJ_IsValidIndex(int index) {
    return index >= 1 && index < MJ_INDEX_COUNT;
}
inline bool MJ_IsValidID(int id) {
    return id >= 0 && id <= MJ_MAX_TILE_ID;
}

int MJ_CalculateCardShape(int id, unsigned int gameFlags);
int MJ_CalculateCardValue(int id, unsigned int gameFlags);
int MJ_CalcIndexByID(int id, unsigned int gameFlags);
int MJ_ReverseIndexToID(int index, unsigned int gameFlags);
int MJ_IsSameCard(int id1, int id2, unsigned int gameFlags);

int MJ_IsHua(int index, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_IsHuaEx(int id, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_IsFengDnxb(int index);
int MJ_IsFengZfb(int index);
int MJ_IsFeng(int index, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_IsFengEx(int id, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_IsFengDxnbEx(int id, unsigned int gameFlags);
int MJ_IsFengZfbEx(int id, unsigned int gameFlags);
int MJ_IsJoker(int index, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_IsJokerEx(int id, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_GetBaiban(int jokerIndex, int jokerIndex2, unsigned int gameFlags);
int MJ_GetBaibanEx(int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_IsBaiban(int index, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_IsBaibanEx(int id, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_Is258(int index);

// Id arrays.
int MJ_LayCards(const int* ids, int n, int* cards, unsigned int gameFlags);
int MJ_DrawSameCards(const int* ids, int n, int cardID, int* out, int max, unsigned int gameFlags);
int MJ_DrawCardsByIndex(const int* ids, int n, int index, int* out, int max, unsigned int gameFlags);

// A meld of the table records: four tile ids first.
struct _tagCARDS_UNIT {
    int nCardIDs[4];
    int nCardCount;
    int nUnitType;
};
void MJ_InitializeCardsUnit(_tagCARDS_UNIT* unit);

// Jokers.
int MJ_GetJokerNum(const int* cards, int jokerID, int jokerID2, unsigned int gameFlags, int& jokerNum2);
int MJ_CalcJokerIndex(int shape, int value);
int MJ_GetJokerIndex(int jokerID, int jokerID2, unsigned int gameFlags, int& jokerIndex, int& jokerIndex2);
int MJ_TotalJokerNum(int jokerNum, int jokerNum2);
int MJ_DecreaseJokerNum(int& saved, int& saved2, int& jokerNum, int& jokerNum2, int k);
int MJ_RestoreJokerNum(int saved, int saved2, int& jokerNum, int& jokerNum2);
int MJ_UseJokerNum(int& jokerNum, int& jokerNum2, int jokerIndex, int jokerIndex2);
int MJ_TellJokerUsed(int index, int jokerIndex, int jokerIndex2, int unused);
int MJ_JoinCard(int* cards, int cardID, int jokerID, int jokerID2, int& cardIndex, unsigned int gameFlags,
                int keepJokers, int& jokerNum2);

// Jokers are in play only with MJ_GF_JOKER and a non-negative first joker id.
inline bool MJ_JokersInPlay(int jokerID, unsigned int gameFlags) {
    return (gameFlags & MJ_GF_JOKER) && jokerID >= 0;
}
