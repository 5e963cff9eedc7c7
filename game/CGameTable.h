#pragma once
// The regional variant's rule table: three suits, no jokers, seven pairs allowed. Callers build
// one table per query, fill a chair's hand counts (and tan counts), set the fan bounds and ask.
// Nothing on a query path allocates.

#include "table/mahjong/CMjTable.h"
#include "table/mahjong/HuDetails.h"

int LQDZ_CalculateCardShape(int id, unsigned int gameFlags);
int LQDZ_CalculateCardValue(int id, unsigned int gameFlags);

// Helpers of the variant's rule library that the client does not call.
int MJ_IsYao(int index, unsigned int gameFlags);
int IsRestCard(int a, int b);
int GetUnitIndex(const int slots[4], int a, int b);
int MJ_GetGangNO_KAI(int tail, int skip, int wallSize, int& taken, int& skipped);

// Win flags of the scoring (the unsigned winFlags argument).
enum : unsigned int {
    LQDZ_WIN_FANG = 0x1,             // won from a discard
    LQDZ_WIN_ZIMO = 0x2,             // self-drawn: the tile is already in the hand counts
    LQDZ_WIN_QGNG = 0x4,             // robbing a kong
    LQDZ_WIN_NO_HUAZHU = 0x20,       // skip the flower-pig test
    LQDZ_WIN_ESTIMATE = 0x40000000,  // waiting-hand estimate: no gen grading, no terminals rule
};

enum { LQDZ_CHAIRS = 4, LQDZ_TING_CANDIDATES = 27 };

// Fan entries of gains[] that the result dialog shows by position.
enum {
    LQDZ_GAIN_BASE = 0,
    LQDZ_GAIN_7DUI = 1,
    LQDZ_GAIN_7DUI_GEN = 2,
    LQDZ_GAIN_PNPN = 3,
    LQDZ_GAIN_19 = 5,
    LQDZ_GAIN_258_PNPN = 6,
    LQDZ_GAIN_GPAO = 9,
    LQDZ_GAIN_QGNG = 10,
    LQDZ_GAIN_KA = 14,
    LQDZ_GAIN_BIAN = 15,
    LQDZ_GAIN_DIAO = 16,
    LQDZ_GAIN_BONUS_C = 20,
    LQDZ_GAIN_7DUI_GENS = 21,
    LQDZ_GAIN_BONUS_A = 22,
    LQDZ_GAIN_BONUS_B = 23,
};

class CGameTable : public CMjTable {
public:
    static constexpr unsigned int kGameFlags = 0xA0042100u;
    static constexpr unsigned int kHuFlags = 0x100317u;

    CGameTable();
    ~CGameTable() override;

    void ResetMembers(int full) override;

    virtual int CalFourNum(const _tagHU_DETAILS& details);
    virtual int CalculateCardShape(int id);
    virtual int CalculateCardValue(int id);
    // Best fan of the chair's hand with tile won; details gets the best reading. 0: no win.
    virtual int CalcHu_Most(int chair, int tile, _tagHU_DETAILS& details, unsigned int winFlags);
    // Best fan over the sets-and-pair readings; details gets the best reading with its gains
    // cleared, and is left alone when there is none.
    virtual int MJ_CanHu_PerFect(const int* counts, int tile, int jokerID, int jokerID2,
                                 unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details,
                                 unsigned int winFlags, int chair);
    // The exhaustive search: scores every complete reading of counts, keeping the first best.
    virtual int MJ_HuPai_PerFect(int chair, int* counts, int tile, unsigned int winFlags,
                                 _tagHU_DETAILS& current, _tagHU_DETAILS& best, int& bestFan, int start,
                                 int remaining, int pairTaken);
    // Fan count of one reading; 0 when it is no win.
    virtual int CalcHuGains(int chair, int tile, _tagHU_DETAILS& details, unsigned int winFlags);
    virtual int Hu_GPao(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    virtual int HU_KanZ(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    virtual int HU_2Tou(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    virtual int HU_Diao(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    virtual int HU_DuiD(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    virtual int HU_BianZ(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    virtual int HU_19(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    virtual int HU_258JIANG(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    virtual int HU_Gen(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    virtual int GetAllCardHad(int chair, int* counts, int kinds);
    virtual void reversal(int* values, int n);
    virtual int CalcHuaZhu(int chair);
    // 2^(best fan - 1) over the 27 suited candidates, 0 when none wins; out gets the best reading.
    virtual int CalcTing(int chair, _tagHU_DETAILS& out);
    virtual int Hu_PnPn(int chair, int tile, _tagHU_DETAILS& details, unsigned int winFlags);

    int FitTanCards(int chair, int tile, _tagHU_DETAILS& details, unsigned int winFlags, int& fan);
    int HU_KA(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    int HU_DIAO(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    int HU_SHOUBAYI(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags);
    // As CalcTing with win flags extraFlags | 0x21. tiles, when given, holds 27 entries: the
    // winning candidates in candidate order, then -1.
    int CalcTingEX(int chair, _tagHU_DETAILS& out, int* tiles, unsigned int extraFlags);

    int m_nGangPao;  // kong-discard flag
    int m_nMinFan;
    int m_nMaxFan;
    int m_nBonusA[LQDZ_CHAIRS];
    int m_nBonusB[LQDZ_CHAIRS];
    int m_nBonusC[LQDZ_CHAIRS];
    int m_nValueD[LQDZ_CHAIRS];
    int m_nTanCards[LQDZ_CHAIRS][MJ_INDEX_COUNT];
    unsigned int m_dwGameFlags;
    int m_nJokerID;
    int m_nHandCards[LQDZ_CHAIRS][MJ_INDEX_COUNT];

private:
    struct TanSumScope;
    int tingCore(int chair, _tagHU_DETAILS& out, int* tiles, unsigned int winFlags);
    // Whether the chair's waiting value may be read suit by suit: this class's own scoring, the
    // variant's tile hooks and flags, and no tan marks.
    bool ownRulesInForce(int chair) const;
    // tingCore's answer read suit by suit; -1, with nothing written, for a hand of tiles outside
    // the suits or of more than four of a kind.
    int tingByReadings(int chair, _tagHU_DETAILS& out, int* tiles, unsigned int winFlags);
    int m_nSearchDepth = 0;
    bool m_bReadingKnown = false;  // set by the waiting loop when its filter proved a reading
    int m_nEnoughFan = 0;          // when set, no reading of the question scores more: stop at one
    int m_nTanSumChair = -1;       // chair whose tan sum is held during one CalcHu_Most
    int m_nTanSum = 0;
    int m_nScopeTile = -1000;  // won tile of the question in progress and its index
    int m_nScopeIndex = 0;
    int indexOf(int tile) const;
    // The index of a tile id, as tileIndex gives it, from a table kept for the shape and value
    // functions in force (process-wide, set by the tables' constructors; rebuilt when they change).
    int cachedIndex(int tile) {
        if (!MJ_IsValidID(tile)) return 0;
        if (m_pIndexShape != FP_MJ_CalculateCardShape || m_pIndexValue != FP_MJ_CalculateCardValue)
            rebuildIndexCache();
        return m_nIndexOfId[tile];
    }
    void rebuildIndexCache();
    FN_MJ_CalculateCardShape m_pIndexShape = nullptr;
    FN_MJ_CalculateCardValue m_pIndexValue = nullptr;
    int m_nIndexOfId[MJ_MAX_TILE_ID + 1] = {0};
    int m_nBestGains[MJ_HU_GAINS] = {0};  // gains of the last best sets-and-pair reading
    int m_nBestGainsKept = 0;
};
