#pragma once
// Base of a variant's rule table. Its constructor installs the six rule hooks for the whole
// process (the last table constructed wins); it keeps four option words and per-hand storage
// that the derived class uses.

#include "table/mahjong/HuDetails.h"
#include "table/mahjong/MjTiles.h"

class CMjTable {
public:
    CMjTable(int a1, int a2, int a3, int a4, unsigned long gameFlags, unsigned long a6, int a7, int a8,
             int a9, int a10, int a11, int a12, int a13, int a14, int* a15, int a16, int a17, int a18,
             int a19, int a20, int a21, int valueA, int valueB, unsigned long huFlags, unsigned long huFlags2,
             FN_MJ_CalculateCardShape shape, FN_MJ_CalculateCardValue value, FN_MJ_IsHua isHua,
             FN_MJ_IsFeng isFeng, FN_MJ_IsJoker isJoker, FN_MJ_GetBaiban getBaiban);
    virtual ~CMjTable();

    virtual void ResetMembers(int full);
    virtual int BreakDoubleOfDeposit(int);
    // The joker for a turned-up tile: the next tile of the same kind, wrapping inside its group;
    // -1 for an id that is no tile.
    virtual int PlusJokerIDFromShown(int shownID);
    virtual int OnGuo(int, int);
    virtual int OnGangCardFailed(int);
    virtual int CalcBankerPoints(void*, int, int, int*);
    virtual int CalcGangEtcPoints(void*, int, int, int*);
    virtual int GetTotalShapes(int* shapes);

    int GetValueA() const { return m_nValueA; }
    int GetValueB() const { return m_nValueB; }
    unsigned int GetHuFlags() const { return m_dwHuFlags; }
    unsigned int GetHuFlags2() const { return m_dwHuFlags2; }
    int GetJokerID2() const { return m_nJokerID2; }

protected:
    int m_nValueA;
    int m_nValueB;
    unsigned int m_dwHuFlags;
    unsigned int m_dwHuFlags2;
    int m_nReserved[2];

    // Per-hand storage, in reset order.
    int m_nHandState[2];
    int m_nJokerID2;
    int m_nHandInts[3];
    int m_nChairA[4];
    int m_nChairB[4];
    int m_nHandMarks[3];
    int m_nChairC[4];
    int m_nHandMark;
    int m_nHandInts2[3];
    int m_nLists[3][16];
    int m_nChairD[4];
    int m_nChairE[4];
    _tagHU_DETAILS m_HuDetails[4];
    int m_nTail[4];
};
