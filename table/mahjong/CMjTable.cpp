/*
 * Sets up the rule hooks and option words and gives a derived rule table default answers to
 * override. The constructor ends in a full ResetMembers, so the per-hand storage is defined before
 * the derived constructor runs.
 */
#include "table/mahjong/CMjTable.h"

#include <cstring>

// The unnamed parameters are accepted but not used. Both flag words are narrowed to unsigned int.
CMjTable::CMjTable(int, int, int, int, unsigned long, unsigned long, int, int, int, int, int, int, int, int,
                   int*, int, int, int, int, int, int, int valueA, int valueB, unsigned long huFlags,
                   unsigned long huFlags2, FN_MJ_CalculateCardShape shape, FN_MJ_CalculateCardValue value,
                   FN_MJ_IsHua isHua, FN_MJ_IsFeng isFeng, FN_MJ_IsJoker isJoker, FN_MJ_GetBaiban getBaiban)
    : m_nValueA(valueA),
      m_nValueB(valueB),
      m_dwHuFlags(static_cast<unsigned int>(huFlags)),
      m_dwHuFlags2(static_cast<unsigned int>(huFlags2)),
      m_nReserved{0, 0},
      m_nHandState{0, 1} {
    // A missing hook keeps the engine default rather than leaving a null pointer to call.
    FP_MJ_CalculateCardShape = shape ? shape : MJ_CalculateCardShape;
    FP_MJ_CalculateCardValue = value ? value : MJ_CalculateCardValue;
    FP_MJ_IsHua = isHua ? isHua : MJ_IsHua;
    FP_MJ_IsFeng = isFeng ? isFeng : MJ_IsFeng;
    FP_MJ_IsJoker = isJoker ? isJoker : MJ_IsJoker;
    FP_MJ_GetBaiban = getBaiban ? getBaiban : MJ_GetBaiban;
    // During construction an override could not be reached, so a derived class must initialise its
    // own storage.
    CMjTable::ResetMembers(1);
}

CMjTable::~CMjTable() {
    CMjTable::ResetMembers(1);
}

// With full at 0 the two m_nHandState words survive; the rest of the per-hand storage is cleared
// either way.
void CMjTable::ResetMembers(int full) {
    if (full) {
        m_nHandState[0] = 0;
        m_nHandState[1] = 1;
    }
    // Tile id 0 is a real tile, so a missing joker needs -1.
    m_nJokerID2 = -1;
    std::memset(m_nHandInts, 0, sizeof(m_nHandInts));
    std::memset(m_nChairA, 0, sizeof(m_nChairA));
    std::memset(m_nChairB, 0, sizeof(m_nChairB));
    for (int& v : m_nHandMarks) v = -1;
    std::memset(m_nChairC, 0, sizeof(m_nChairC));
    m_nHandMark = -1;
    std::memset(m_nHandInts2, 0, sizeof(m_nHandInts2));
    std::memset(m_nLists, 0, sizeof(m_nLists));
    std::memset(m_nChairD, 0, sizeof(m_nChairD));
    std::memset(m_nChairE, 0, sizeof(m_nChairE));
    std::memset(m_HuDetails, 0, sizeof(m_HuDetails));
    m_nTail[0] = -1;
    m_nTail[1] = -1;
    m_nTail[2] = 0;
    m_nTail[3] = -1;
}

int CMjTable::BreakDoubleOfDeposit(int) {
    return -8;
}

int CMjTable::PlusJokerIDFromShown(int shownID) {
    if (!MJ_IsValidID(shownID)) return -1;
    // Ids 0-35, 36-71, 72-107 and 136-151 wrap at their last id. From 108 to 135 the kinds repeat
    // every seven ids, as a ring of four and a ring of three: 118 goes back to 108, while 119
    // moves on to 120.
    switch (shownID) {
        case 35:
            return 0;
        case 71:
            return 36;
        case 107:
            return 72;
        case 111:
        case 118:
        case 125:
        case 132:
            return 108;
        case 114:
        case 121:
        case 128:
        case 135:
            return 112;
        case 151:
            return 136;
        default:
            return shownID + 1;
    }
}

int CMjTable::OnGuo(int, int) {
    return 0;
}
int CMjTable::OnGangCardFailed(int) {
    return 0;
}
int CMjTable::CalcBankerPoints(void*, int, int, int*) {
    return 0;
}
// Leaves the int array untouched, as CalcBankerPoints does.
int CMjTable::CalcGangEtcPoints(void*, int, int, int*) {
    return 1;
}

// Counts non-zero entries instead of adding them: {2, 0, 1, 0, 0} gives 2. The array must hold
// five ints.
int CMjTable::GetTotalShapes(int* shapes) {
    if (!shapes) return 0;
    int total = 0;
    for (int i = 0; i < 5; ++i)
        if (shapes[i] != 0) ++total;
    return total;
}
