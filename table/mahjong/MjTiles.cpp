/*
 * Converts tile ids to count-array indexes, classifies those indexes and does the joker
 * bookkeeping for a hand. An id goes through the shape and value hooks to become an index, and the
 * Ex forms convert an id this way before asking the index form. MJ_JoinCard then adds the won tile
 * to a hand and lifts the jokers out into two counts, which the spending helpers lower and restore
 * by reference. The hook pointers are the only state kept here, and the whole process shares them.
 */
#include "table/mahjong/MjTiles.h"

#include "table/framework/KpwHelpers.h"

// The hooks start at the defaults and are called without a null check, so they must always point
// to a function. Calling MJ_IsJoker or another default by name bypasses a variant's replacement.
FN_MJ_CalculateCardShape FP_MJ_CalculateCardShape = MJ_CalculateCardShape;
FN_MJ_CalculateCardValue FP_MJ_CalculateCardValue = MJ_CalculateCardValue;
FN_MJ_IsHua FP_MJ_IsHua = MJ_IsHua;
FN_MJ_IsFeng FP_MJ_IsFeng = MJ_IsFeng;
FN_MJ_IsJoker FP_MJ_IsJoker = MJ_IsJoker;
FN_MJ_GetBaiban FP_MJ_GetBaiban = MJ_GetBaiban;

int MJ_CalculateCardShape(int id, unsigned int /*gameFlags*/) {
    if (id < 0) return -1;
    // Each suit has 36 ids, so id 40 gives shape 1.
    if (id < 108) return id / 36;
    if (id < 136) return 3;
    if (id < 152) return 4;
    return -1;
}

int MJ_CalculateCardValue(int id, unsigned int /*gameFlags*/) {
    if (id < 0) return 0;
    // Ids step through 1 to 9 four times per suit: id 40 gives 40 % 9 + 1 = 5, hence index 15.
    if (id < 108) return id % 9 + 1;
    if (id < 136) return (id - 108) % 7 + 1;
    // Flowers are numbered 1 to 16 without repeats, so their indexes run from 41 to 56 and index /
    // 10 does not give back their shape.
    if (id < 152) return id - 135;
    return 0;
}

// With the default hooks an id outside 0-151 gives -1 * 10 + 0 = -10, which MJ_IsValidIndex
// rejects. Check the result before addressing a count array.
int MJ_CalcIndexByID(int id, unsigned int gameFlags) {
    return FP_MJ_CalculateCardShape(id, gameFlags) * 10 + FP_MJ_CalculateCardValue(id, gameFlags);
}

// Searches upward through the hooks, so it follows a variant's mapping and returns the lowest
// matching id: index 37 gives 114, not 121, 128 or 135.
int MJ_ReverseIndexToID(int index, unsigned int gameFlags) {
    for (int id = 0; id < 168; ++id)
        if (MJ_CalcIndexByID(id, gameFlags) == index) return id;
    return -1;
}

int MJ_IsSameCard(int id1, int id2, unsigned int gameFlags) {
    // Copies of a tile differ in id but share an index: ids 0 and 9 are both index 1.
    return MJ_CalcIndexByID(id1, gameFlags) == MJ_CalcIndexByID(id2, gameFlags) ? 1 : 0;
}

int MJ_IsHua(int index, int, int, unsigned int) {
    return index >= 40 ? 1 : 0;
}

int MJ_IsHuaEx(int id, int jokerID, int jokerID2, unsigned int gameFlags) {
    return FP_MJ_IsHua(MJ_CalcIndexByID(id, gameFlags), jokerID, jokerID2, gameFlags);
}

// Returns the index itself rather than 1, so test for non-zero.
int MJ_IsFengDnxb(int index) {
    return index >= 31 && index <= 34 ? index : 0;
}
int MJ_IsFengZfb(int index) {
    return index >= 35 && index <= 37 ? index : 0;
}

int MJ_IsFeng(int index, int, int, unsigned int) {
    return MJ_IsFengDnxb(index) || MJ_IsFengZfb(index) ? 1 : 0;
}

int MJ_IsFengEx(int id, int jokerID, int jokerID2, unsigned int gameFlags) {
    return FP_MJ_IsFeng(MJ_CalcIndexByID(id, gameFlags), jokerID, jokerID2, gameFlags);
}

int MJ_IsFengDxnbEx(int id, unsigned int gameFlags) {
    return MJ_IsFengDnxb(MJ_CalcIndexByID(id, gameFlags));
}
int MJ_IsFengZfbEx(int id, unsigned int gameFlags) {
    return MJ_IsFengZfb(MJ_CalcIndexByID(id, gameFlags));
}

int MJ_IsJoker(int index, int jokerID, int jokerID2, unsigned int gameFlags) {
    // The index check matters because a joker id such as 200 also converts to -10 and would
    // otherwise match any invalid tile.
    if (index <= 0 || !MJ_JokersInPlay(jokerID, gameFlags)) return 0;
    if (index == MJ_CalcIndexByID(jokerID, gameFlags)) return 1;
    if (jokerID2 >= 0) return index == MJ_CalcIndexByID(jokerID2, gameFlags) ? 1 : 0;
    return 0;
}

int MJ_IsJokerEx(int id, int jokerID, int jokerID2, unsigned int gameFlags) {
    if (id < 0) return 0;
    return FP_MJ_IsJoker(MJ_CalcIndexByID(id, gameFlags), jokerID, jokerID2, gameFlags);
}

int MJ_GetBaiban(int, int, unsigned int) {
    return MJ_INDEX_BAIBAN;
}

int MJ_GetBaibanEx(int jokerID, int jokerID2, unsigned int gameFlags) {
    int index = MJ_CalcIndexByID(jokerID, gameFlags);
    int index2 = MJ_CalcIndexByID(jokerID2, gameFlags);
    // An absent or invalid joker reaches the hook as index 0, not as -10.
    if (!MJ_IsValidID(jokerID) || !MJ_IsValidIndex(index)) index = 0;
    if (!MJ_IsValidID(jokerID2) || !MJ_IsValidIndex(index2)) index2 = 0;
    return FP_MJ_GetBaiban(index, index2, gameFlags);
}

int MJ_IsBaiban(int index, int jokerID, int jokerID2, unsigned int gameFlags) {
    int baiban = MJ_GetBaibanEx(jokerID, jokerID2, gameFlags);
    return index == baiban ? baiban : 0;
}

int MJ_IsBaibanEx(int id, int jokerID, int jokerID2, unsigned int gameFlags) {
    return MJ_IsBaiban(MJ_CalcIndexByID(id, gameFlags), jokerID, jokerID2, gameFlags);
}

int MJ_Is258(int index) {
    // The upper bound keeps out honours such as 32 and 35, whose last digit would pass the test
    // below.
    if (index < 1 || index > 29) return 0;
    int value = index % 10;
    return value == 2 || value == 5 || value == 8 ? 1 : 0;
}

// Adds to whatever cards already holds, so clear the array for a fresh hand. Ids 0, 9, -1 and 200
// raise cards[1] by 2 and return 2.
int MJ_LayCards(const int* ids, int n, int* cards, unsigned int gameFlags) {
    int added = 0;
    for (int i = 0; i < n; ++i) {
        if (!MJ_IsValidID(ids[i])) continue;
        int index = MJ_CalcIndexByID(ids[i], gameFlags);
        if (!MJ_IsValidIndex(index)) continue;
        ++cards[index];
        ++added;
    }
    return added;
}

int MJ_DrawSameCards(const int* ids, int n, int cardID, int* out, int max, unsigned int gameFlags) {
    if (!MJ_IsValidID(cardID)) return 0;
    return MJ_DrawCardsByIndex(ids, n, MJ_CalcIndexByID(cardID, gameFlags), out, max, gameFlags);
}

// Copies matching ids in their original order and stops at max, so out needs room for max entries;
// those past the returned count are left untouched.
int MJ_DrawCardsByIndex(const int* ids, int n, int index, int* out, int max, unsigned int gameFlags) {
    if (!MJ_IsValidIndex(index)) return 0;
    int drawn = 0;
    for (int i = 0; i < n && drawn < max; ++i) {
        if (!MJ_IsValidID(ids[i])) continue;
        if (MJ_CalcIndexByID(ids[i], gameFlags) == index) out[drawn++] = ids[i];
    }
    return drawn;
}

void MJ_InitializeCardsUnit(_tagCARDS_UNIT* unit) {
    // Only the four ids are passed on; the count and type fields are not set here.
    if (unit) KpwInitChairCards(unit->nCardIDs, 4);
}

namespace {

// The index of a valid joker id, else 0.
int jokerIndexOf(int jokerID, unsigned int gameFlags) {
    if (!MJ_IsValidID(jokerID)) return 0;
    int index = MJ_CalcIndexByID(jokerID, gameFlags);
    return MJ_IsValidIndex(index) ? index : 0;
}

}  // namespace

// Reads the jokers without removing them. The second count is added to jokerNum2, so the caller
// must set it to zero first.
int MJ_GetJokerNum(const int* cards, int jokerID, int jokerID2, unsigned int gameFlags, int& jokerNum2) {
    if (!MJ_JokersInPlay(jokerID, gameFlags)) return 0;
    int index2 = jokerIndexOf(jokerID2, gameFlags);
    if (index2) jokerNum2 += cards[index2];
    int index = jokerIndexOf(jokerID, gameFlags);
    return index ? cards[index] : 0;
}

int MJ_CalcJokerIndex(int shape, int value) {
    if (shape < 0 || value <= 0) return 0;
    return shape * 10 + value;
}

// A negative joker id leaves its output index unchanged, so initialise both. The result counts the
// ids given, even one whose index became 0.
int MJ_GetJokerIndex(int jokerID, int jokerID2, unsigned int gameFlags, int& jokerIndex, int& jokerIndex2) {
    int set = 0;
    if (jokerID >= 0) {
        jokerIndex = MJ_CalcJokerIndex(FP_MJ_CalculateCardShape(jokerID, gameFlags),
                                       FP_MJ_CalculateCardValue(jokerID, gameFlags));
        if (!MJ_IsValidIndex(jokerIndex)) jokerIndex = 0;
        ++set;
    }
    if (jokerID2 >= 0) {
        jokerIndex2 = MJ_CalcJokerIndex(FP_MJ_CalculateCardShape(jokerID2, gameFlags),
                                        FP_MJ_CalculateCardValue(jokerID2, gameFlags));
        if (!MJ_IsValidIndex(jokerIndex2)) jokerIndex2 = 0;
        ++set;
    }
    return set;
}

int MJ_TotalJokerNum(int jokerNum, int jokerNum2) {
    if (jokerNum < 0 || jokerNum2 < 0) return 0;
    return jokerNum + jokerNum2;
}

namespace {

// Takes one joker from the smaller non-zero count (the first on a tie): 1 from the first, 2 from
// the second, 0 when both are empty.
int takeOneJoker(int& jokerNum, int& jokerNum2) {
    // The test for an empty second count is needed: with 2 and 0 left, comparing the counts alone
    // would refuse the first kind.
    if (jokerNum > 0 && (jokerNum2 <= 0 || jokerNum <= jokerNum2)) {
        --jokerNum;
        return 1;
    }
    if (jokerNum2 > 0) {
        --jokerNum2;
        return 2;
    }
    return 0;
}

}  // namespace

// Saves the counts before spending, so MJ_RestoreJokerNum can undo a trial. A shortfall still
// spends what there is: counts 1 and 3 with k = 5 return 4 and leave both at 0.
int MJ_DecreaseJokerNum(int& saved, int& saved2, int& jokerNum, int& jokerNum2, int k) {
    saved = jokerNum;
    saved2 = jokerNum2;
    int taken = 0;
    while (taken < k && takeOneJoker(jokerNum, jokerNum2)) ++taken;
    return taken;
}

int MJ_RestoreJokerNum(int saved, int saved2, int& jokerNum, int& jokerNum2) {
    jokerNum = saved;
    jokerNum2 = saved2;
    return 1;
}

int MJ_UseJokerNum(int& jokerNum, int& jokerNum2, int jokerIndex, int jokerIndex2) {
    switch (takeOneJoker(jokerNum, jokerNum2)) {
        case 1:
            return jokerIndex;
        case 2:
            return jokerIndex2;
        default:
            return 0;
    }
}

int MJ_TellJokerUsed(int index, int jokerIndex, int jokerIndex2, int) {
    // A missing joker has index 0, so without this check index 0 would count as a joker.
    if (index <= 0) return 0;
    return index == jokerIndex || index == jokerIndex2 ? 1 : 0;
}

int MJ_JoinCard(int* cards, int cardID, int jokerID, int jokerID2, int& cardIndex, unsigned int gameFlags,
                int keepJokers, int& jokerNum2) {
    cardIndex = 0;
    if (MJ_IsValidID(cardID)) {
        int index = MJ_CalcIndexByID(cardID, gameFlags);
        if (MJ_IsValidIndex(index)) {
            // The won tile joins before the jokers are lifted out, so a won joker is counted too:
            // two in hand plus one won return 3. cardIndex still names its slot.
            ++cards[index];
            cardIndex = index;
        }
    }
    jokerNum2 = 0;
    // A second joker id alone puts no jokers in play.
    if (!MJ_JokersInPlay(jokerID, gameFlags)) return 0;
    int jokerIndex = jokerIndexOf(jokerID, gameFlags);
    int jokerIndex2 = jokerIndexOf(jokerID2, gameFlags);
    int jokerNum = 0;
    // Jokers stay in the hand only when both the argument and the flag ask for it; both counts are
    // then 0.
    if (!(keepJokers && (gameFlags & MJ_GF_JOKER_AS_NATURAL))) {
        if (jokerIndex) {
            jokerNum = cards[jokerIndex];
            cards[jokerIndex] = 0;
        }
        // If both ids share an index, the slot is already empty here, so no joker is counted
        // twice.
        if (jokerID2 >= 0 && jokerIndex2) {
            jokerNum2 = cards[jokerIndex2];
            cards[jokerIndex2] = 0;
        }
    }
    // White tiles take over the joker tile's own slot. This must follow the lifting, or they would
    // be counted as jokers: with the joker at index 5, two jokers and three whites return 2 and
    // leave cards[5] at 3 and cards[37] at 0.
    if ((gameFlags & MJ_GF_BAIBAN_AS_JOKER) && jokerIndex) {
        int baiban = FP_MJ_GetBaiban(jokerIndex, jokerIndex2, gameFlags);
        // If white is itself the joker, moving the slot onto itself would end by clearing it.
        if (MJ_IsValidIndex(baiban) && baiban != jokerIndex) {
            cards[jokerIndex] += cards[baiban];
            cards[baiban] = 0;
        }
    }
    return jokerNum;
}
