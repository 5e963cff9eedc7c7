/*
 * Decides whether a hand plus one tile forms one of the special winning shapes and records how in
 * a _tagHU_DETAILS. Control runs from MJ_CanHu, which filters by kind of win, through
 * MJ_CanHuCore, which chooses between reading jokers as tiles and spending them, to
 * MJ_CanHuAsJoined, which clears the record and runs the shape tests in table order. A test that
 * succeeds adds units through MJ_AddUnit, with jokers stored as negative slots. The functions at
 * the end read those units back, so they depend on that sign convention.
 */
#include "table/mahjong/MjHuAnalysis.h"

#include <cstring>

#include "table/framework/KpwHelpers.h"
#include "table/mahjong/MjClaims.h"
#include "table/mahjong/MjJokerSpend.h"
#include "table/mahjong/MjTiles.h"

namespace {

// Must list the same bits as kSpecials in MJ_CanHuAsJoined; a bit missing here would not restrict
// the search to its shape.
constexpr unsigned int kSpecialMask = MJ_HU_7DUI | MJ_HU_13BK | MJ_HU_7FNG | MJ_HU_QFNG | MJ_HU_258;

int countTiles(const int* cards) {
    return KpwCardRemains(cards, MJ_INDEX_COUNT);
}

}  // namespace

// Applies the table rules that forbid a whole kind of win before any tile is looked at. A refusal
// here leaves details as the caller passed it, so read details only after a non-zero result.
int MJ_CanHu(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
             unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind) {
    if ((gameFlags & MJ_GF_NO_FANG_HU) && (huKind & MJ_HU_FANG)) return 0;
    if ((gameFlags & MJ_GF_NO_QIANG_GANG) && (huKind & MJ_HU_QGNG)) return 0;
    return MJ_CanHuCore(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind);
}

// Tries up to two readings of the hand: jokers as ordinary tiles first, where the flags allow it,
// then jokers as substitutes. The first success ends the search, so details describes the natural
// reading when both would win.
int MJ_CanHuCore(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                 unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind) {
    bool jokers = MJ_JokersInPlay(jokerID, gameFlags);
    bool wonJoker = jokers && MJ_IsJokerEx(cardID, jokerID, jokerID2, gameFlags);
    int jokerNum2 = 0;
    // Counts the jokers held before the won tile is joined; the count decides below whether a
    // natural reading is worth trying.
    int jokerNum = MJ_GetJokerNum(cards, jokerID, jokerID2, gameFlags, jokerNum2);
    int cardIndex = 0;

    if (!jokers) {
        int copy[MJ_INDEX_COUNT];
        std::memcpy(copy, cards, sizeof(copy));
        int unused = 0;
        // With no jokers in play, ids of -1 and a cleared MJ_GF_JOKER keep the join from singling
        // out any tile.
        MJ_JoinCard(copy, cardID, -1, -1, cardIndex, gameFlags & ~MJ_GF_JOKER, 0, unused);
        return MJ_CanHuAsJoined(copy, 0, 0, -1, -1, cardIndex, gameFlags, huFlags, details, huKind);
    }
    // For these two kinds, a won joker may count only as its own face, so the joker reading is not
    // tried after the natural one fails.
    bool refusedKind = huKind & (MJ_HU_FANG | MJ_HU_QGNG);
    if (wonJoker) {
        if (gameFlags & MJ_GF_JOKER_AS_NATURAL) {
            int result = MJ_CanHuWithoutJoker(cards, cardID, jokerID, jokerID2, jokerNum, jokerNum2,
                                              cardIndex, gameFlags, huFlags, details, huKind);
            if (result || refusedKind) return result;
        } else if (refusedKind) {
            // Natural use is not allowed either, so a joker won this way has no legal reading
            // left.
            return 0;
        }
    } else if ((gameFlags & MJ_GF_JOKER_AS_NATURAL) && MJ_TotalJokerNum(jokerNum, jokerNum2) > 0) {
        // Reached only when the hand itself holds a joker; without one, setting jokers aside or
        // keeping them as tiles makes no difference.
        int result = MJ_CanHuWithoutJoker(cards, cardID, jokerID, jokerID2, jokerNum, jokerNum2, cardIndex,
                                          gameFlags, huFlags, details, huKind);
        if (result) return result;
    }
    return MJ_CanHuWithJoker(cards, cardID, jokerID, jokerID2, jokerNum, jokerNum2, cardIndex, gameFlags,
                             huFlags, details, huKind);
}

namespace {

// Limits the search to one shape by adding its bit to huKind, and runs it through MJ_CanHu so that
// the rules on kinds of win still apply.
int canHuRestricted(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                    unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind, unsigned int bit) {
    int result = MJ_CanHu(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind | bit);
    // MJ_CanHuAsJoined does not set the flag on its restricted path, and it clears details on the
    // way, so the bit has to be added after the call.
    if (result) details.flags[0] |= bit;
    return result;
}

}  // namespace

int MJ_CanHu_7Dui(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                  unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind) {
    return canHuRestricted(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind, MJ_HU_7DUI);
}

int MJ_CanHu_13BK(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                  unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind) {
    return canHuRestricted(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind, MJ_HU_13BK);
}

int MJ_CanHu_7Fng(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                  unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind) {
    return canHuRestricted(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind, MJ_HU_7FNG);
}

int MJ_CanHu_QFng(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                  unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind, int permit) {
    // A permit of 0 sets no limit. Otherwise bit 1 must be set for this shape and bit 2 for
    // MJ_CanHu_258: a permit of 2 stops here but lets that one through, and 3 allows both.
    if (permit && !(permit & 1)) return 0;
    return canHuRestricted(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind, MJ_HU_QFNG);
}

int MJ_CanHu_258(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                 unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind, int permit) {
    if (permit && !(permit & 2)) return 0;
    return canHuRestricted(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind, MJ_HU_258);
}

// Joins the won tile with jokers set apart and hands their counts on to the shape tests. jokerNum
// is overwritten with the count after the join, so the value passed in does not matter.
int MJ_CanHuWithJoker(const int* cards, int cardID, int jokerID, int jokerID2, int& jokerNum, int& jokerNum2,
                      int& cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details,
                      unsigned int huKind) {
    int copy[MJ_INDEX_COUNT];
    std::memcpy(copy, cards, sizeof(copy));
    jokerNum = MJ_JoinCard(copy, cardID, jokerID, jokerID2, cardIndex, gameFlags, 0, jokerNum2);
    return MJ_CanHuAsJoined(copy, jokerNum, jokerNum2, jokerID, jokerID2, cardIndex, gameFlags, huFlags,
                            details, huKind);
}

// Reads the hand as if there were no jokers. The caller's joker counts are left alone, so
// MJ_CanHuCore can go on to the joker reading.
int MJ_CanHuWithoutJoker(const int* cards, int cardID, int jokerID, int jokerID2, int& /*jokerNum*/,
                         int& /*jokerNum2*/, int& cardIndex, unsigned int gameFlags, unsigned int huFlags,
                         _tagHU_DETAILS& details, unsigned int huKind) {
    int copy[MJ_INDEX_COUNT];
    std::memcpy(copy, cards, sizeof(copy));
    int unused = 0;
    MJ_JoinCard(copy, cardID, jokerID, jokerID2, cardIndex, gameFlags, 1, unused);
    // Zero counts and ids of -1 mean that no test can spend a joker, whatever the join reported.
    return MJ_CanHuAsJoined(copy, 0, 0, -1, -1, cardIndex, gameFlags, huFlags, details, huKind);
}

// Expects cards with the won tile already joined and the spendable jokers already taken out and
// counted in jokerNum and jokerNum2; jokers left in cards as well would be counted twice in the
// totals.
int MJ_CanHuAsJoined(const int* cards, int jokerNum, int jokerNum2, int jokerID, int jokerID2, int cardIndex,
                     unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details,
                     unsigned int huKind) {
    int copy[MJ_INDEX_COUNT];
    std::memcpy(copy, cards, sizeof(copy));
    // A flower still in the hand rules out a win. This return comes before details is cleared, so
    // the record keeps its earlier contents.
    if (MJ_HuaCount(copy, jokerID, jokerID2, gameFlags) > 0) return 0;
    int jokerIndex = 0;
    int jokerIndex2 = 0;
    MJ_GetJokerIndex(jokerID, jokerID2, gameFlags, jokerIndex, jokerIndex2);
    // The whole record is cleared, flags and gains included. Anything the caller wants to keep
    // must be merged in after this call.
    std::memset(&details, 0, sizeof(details));

    typedef int (*SpecialTest)(const int*, int, int, int, int, int, unsigned int, unsigned int,
                               _tagHU_DETAILS&);
    struct Special {
        unsigned int bit;
        SpecialTest test;
    };
    static const Special kSpecials[] = {{MJ_HU_7DUI, MJ_HuPai_7Dui},
                                        {MJ_HU_13BK, MJ_HuPai_13BK},
                                        {MJ_HU_7FNG, MJ_HuPai_7Fng},
                                        {MJ_HU_QFNG, MJ_HuPai_QFng},
                                        {MJ_HU_258, MJ_HuPai_258}};
    // If huKind names several shapes, only the earliest in the table is tested and its answer is
    // final: 7DUI with 258 tests 7DUI alone.
    if (huKind & kSpecialMask) {
        for (const Special& s : kSpecials) {
            if (!(huKind & s.bit)) continue;
            int r = s.test(copy, jokerNum, jokerNum2, jokerIndex, jokerIndex2, cardIndex, gameFlags, huFlags,
                           details);
            return r ? MJ_HU : 0;
        }
    }
    // Table order is priority. A hand of seven honour pairs is recorded as 7DUI when huFlags
    // allows it, though it would pass QFNG too. Each test writes its unit only after all its
    // checks, so a failed one leaves the record empty for the next.
    for (const Special& s : kSpecials) {
        if (s.test(copy, jokerNum, jokerNum2, jokerIndex, jokerIndex2, cardIndex, gameFlags, huFlags,
                   details)) {
            details.flags[0] |= s.bit;
            return MJ_HU;
        }
    }
    return MJ_HuPai(copy, jokerNum, jokerNum2, jokerIndex, jokerIndex2, cardIndex, gameFlags, huFlags,
                    details, 0);
}

// Needs 12 or 14 tiles, jokers included. Four equal tiles count as two pairs but are recorded as
// one kong unit, so MJ_CalcFours can find them later.
int MJ_HuPai_7Dui(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                  int /*cardIndex*/, unsigned int /*gameFlags*/, unsigned int huFlags,
                  _tagHU_DETAILS& details) {
    if (!(huFlags & MJ_HU_7DUI)) return 0;
    int jokers = MJ_TotalJokerNum(jokerNum, jokerNum2);
    int total = countTiles(cards) + jokers;
    if (total != 12 && total != 14) return 0;
    int odd = 0;
    for (int i = 1; i < MJ_INDEX_COUNT; ++i)
        if (cards[i] == 1 || cards[i] == 3) ++odd;
    // Each single or triple needs one joker to become even. Five pairs, two singles and two jokers
    // make 14 tiles with odd = 2, which passes; with one joker fewer, the total of 13 has already
    // failed.
    if (odd > jokers) return 0;
    int left = jokerNum;
    int left2 = jokerNum2;
    for (int i = 1; i < MJ_INDEX_COUNT; ++i) {
        JokerSpend spent;
        switch (cards[i]) {
            case 1:
                spent = MJ_SpendJokers(left, left2, 1);
                MJ_AddUnit(details, MJ_UNIT_DUI, i, spent.first, spent.second, jokerIndex, jokerIndex2, 0, 0);
                break;
            case 2:
                MJ_AddUnit(details, MJ_UNIT_DUI, i, 0, 0, jokerIndex, jokerIndex2, 0, 0);
                break;
            case 3:
                // The joker completes the fourth tile, so this becomes a kong unit with one
                // negative slot.
                spent = MJ_SpendJokers(left, left2, 1);
                MJ_AddUnit(details, MJ_UNIT_GANG, i, spent.first, spent.second, jokerIndex, jokerIndex2, 0,
                           0);
                break;
            case 4:
                MJ_AddUnit(details, MJ_UNIT_GANG, i, 0, 0, jokerIndex, jokerIndex2, 0, 0);
                break;
            default:
                break;
        }
    }
    return 1;
}

// Accepts 14 tiles with no duplicates, where tiles of one suit lie at least three values apart: 1
// and 4 may stand together, 1 and 3 may not. Jokers count toward the 14 but are not checked for a
// place.
int MJ_HuPai_13BK_Base(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                       int /*cardIndex*/, unsigned int gameFlags, unsigned int huFlags,
                       _tagHU_DETAILS& details) {
    if (!(huFlags & MJ_HU_13BK)) return 0;
    if (countTiles(cards) + MJ_TotalJokerNum(jokerNum, jokerNum2) != 14) return 0;
    for (int i = 1; i < MJ_INDEX_COUNT; ++i) {
        if (cards[i] == 0) continue;
        if (cards[i] != 1) return 0;
        if (FP_MJ_IsFeng(i, -1, -1, gameFlags)) continue;
        // A 9 ends its suit. Without this line, 9 and 11 would look two apart although they belong
        // to different suits.
        if (i % 10 == 9) continue;
        // The bounds checks keep the look-ahead inside the array for the last indexes.
        int next = i + 1 < MJ_INDEX_COUNT ? cards[i + 1] : 0;
        int next2 = i + 2 < MJ_INDEX_COUNT ? cards[i + 2] : 0;
        if (next || next2) return 0;
    }
    MJ_AddUnit(details, MJ_UNIT_13BK, 0, 0, 0, jokerIndex, jokerIndex2, 0, 0);
    return 1;
}

namespace {

typedef int (*BaseTest)(const int*, int, int, int, int, int, unsigned int, unsigned int, _tagHU_DETAILS&);

// With the white dragon standing for the joker's face, a lone tile at the joker's index may be a
// white dragon after all: move it back and try once more.
int withBaibanRetry(BaseTest base, const int* cards, int jokerNum, int jokerNum2, int jokerIndex,
                    int jokerIndex2, int cardIndex, unsigned int gameFlags, unsigned int huFlags,
                    _tagHU_DETAILS& details) {
    if (base(cards, jokerNum, jokerNum2, jokerIndex, jokerIndex2, cardIndex, gameFlags, huFlags, details))
        return 1;
    // Moving the tile is tried only for a count of exactly one, so clearing the slot below moves
    // the whole count.
    if (!(gameFlags & MJ_GF_BAIBAN_AS_JOKER) || !MJ_IsValidIndex(jokerIndex) || cards[jokerIndex] != 1)
        return 0;
    int baiban = FP_MJ_GetBaiban(jokerIndex, jokerIndex2, gameFlags);
    // With no valid white dragon index, or the same index, the second try would test an unchanged
    // hand.
    if (!MJ_IsValidIndex(baiban) || baiban == jokerIndex) return 0;
    int copy[MJ_INDEX_COUNT];
    std::memcpy(copy, cards, sizeof(copy));
    // For example, with the joker's index at 5 and the white dragon at 37, a tile counted at 5
    // fails an all-honours test but passes once it is counted at 37. The total stays the same, so
    // size checks give the same answer.
    copy[jokerIndex] = 0;
    ++copy[baiban];
    return base(copy, jokerNum, jokerNum2, jokerIndex, jokerIndex2, cardIndex,
                gameFlags | MJ_GF_BAIBAN_AS_JOKER, huFlags, details);
}

}  // namespace

int MJ_HuPai_13BK(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                  int cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details) {
    return withBaibanRetry(MJ_HuPai_13BK_Base, cards, jokerNum, jokerNum2, jokerIndex, jokerIndex2, cardIndex,
                           gameFlags, huFlags, details);
}

// Asks for at least one tile at each index from 31 to 37 and ignores the rest of the hand,
// including its size. With 31 to 36 held and one joker, the gap at 37 is filled unless
// MJ_GF_NO_JOKER_7FNG is set.
int MJ_HuPai_7Fng_Base(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                       int /*cardIndex*/, unsigned int gameFlags, unsigned int huFlags,
                       _tagHU_DETAILS& details) {
    if (!(huFlags & MJ_HU_7FNG)) return 0;
    // Negative counts are raised to 0, so one cannot offset jokers of the other kind.
    int left = jokerNum > 0 ? jokerNum : 0;
    int left2 = jokerNum2 > 0 ? jokerNum2 : 0;
    for (int i = 31; i <= 37; ++i) {
        if (cards[i] > 0) continue;
        if (gameFlags & MJ_GF_NO_JOKER_7FNG) return 0;
        if (MJ_SpendJokers(left, left2, 1).total() == 0) return 0;
    }
    MJ_AddUnit(details, MJ_UNIT_7FNG, 0, 0, 0, jokerIndex, jokerIndex2, 0, 0);
    return 1;
}

int MJ_HuPai_7Fng(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                  int cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details) {
    return withBaibanRetry(MJ_HuPai_7Fng_Base, cards, jokerNum, jokerNum2, jokerIndex, jokerIndex2, cardIndex,
                           gameFlags, huFlags, details);
}

// Passes when no tile with a count is anything but an honour. Jokers have been taken out of cards,
// so they fit without a check.
int MJ_HuPai_QFng_Base(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                       int /*cardIndex*/, unsigned int gameFlags, unsigned int huFlags,
                       _tagHU_DETAILS& details) {
    if (!(huFlags & MJ_HU_QFNG)) return 0;
    // Without this, an empty hand would pass, since the loop would find nothing to object to.
    if (countTiles(cards) + MJ_TotalJokerNum(jokerNum, jokerNum2) < 1) return 0;
    for (int i = 1; i < MJ_INDEX_COUNT; ++i)
        if (cards[i] && !FP_MJ_IsFeng(i, -1, -1, gameFlags)) return 0;
    MJ_AddUnit(details, MJ_UNIT_QFNG, 0, 0, 0, jokerIndex, jokerIndex2, 0, 0);
    return 1;
}

int MJ_HuPai_QFng(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                  int cardIndex, unsigned int gameFlags, unsigned int huFlags, _tagHU_DETAILS& details) {
    return withBaibanRetry(MJ_HuPai_QFng_Base, cards, jokerNum, jokerNum2, jokerIndex, jokerIndex2, cardIndex,
                           gameFlags, huFlags, details);
}

// Same pattern as the all-honours test, with MJ_Is258 judging each index. There is no second try
// with the white dragon moved.
int MJ_HuPai_258(const int* cards, int jokerNum, int jokerNum2, int jokerIndex, int jokerIndex2,
                 int /*cardIndex*/, unsigned int /*gameFlags*/, unsigned int huFlags,
                 _tagHU_DETAILS& details) {
    if (!(huFlags & MJ_HU_258)) return 0;
    if (countTiles(cards) + MJ_TotalJokerNum(jokerNum, jokerNum2) < 1) return 0;
    for (int i = 1; i < MJ_INDEX_COUNT; ++i)
        if (cards[i] && !MJ_Is258(i)) return 0;
    MJ_AddUnit(details, MJ_UNIT_258, 0, 0, 0, jokerIndex, jokerIndex2, 0, 0);
    return 1;
}

int MJ_HuPai(const int*, int, int, int, int, int, unsigned int, unsigned int, _tagHU_DETAILS&, int) {
    return 0;
}

// Looks for two honours of one group to set aside, then asks whether the remaining hand passes the
// shape tests. Works for honour runs only, hence the flag check.
int MJ_CanHu_Chi_Joker(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                       unsigned int huFlags, _tagHU_DETAILS& details, unsigned int huKind) {
    if (!(gameFlags & MJ_GF_FENG_CHI)) return 0;
    int rest[MJ_INDEX_COUNT];
    std::memcpy(rest, cards, sizeof(rest));
    int jokerIndex = 0;
    int jokerIndex2 = 0;
    MJ_GetJokerIndex(jokerID, jokerID2, gameFlags, jokerIndex, jokerIndex2);
    int jokerNum = 0;
    int jokerNum2 = 0;
    if (MJ_JokersInPlay(jokerID, gameFlags))
        MJ_TakeOutJokers(rest, jokerIndex, jokerIndex2, jokerNum, jokerNum2);
    int cardIndex = 0;
    if (MJ_IsValidID(cardID)) {
        cardIndex = MJ_CalcIndexByID(cardID, gameFlags);
        if (!MJ_IsValidIndex(cardIndex)) cardIndex = 0;
    }
    // The same two groups that MJ_CanShunAsJoined_Feng uses; a run may not mix them.
    const int groups[2][2] = {{31, 34}, {35, 37}};
    for (const auto& g : groups) {
        for (int a = g[0]; a <= g[1]; ++a) {
            // b starts above a, so each pair of different faces is tried once and a pair of equal
            // tiles never is.
            for (int b = a + 1; b <= g[1]; ++b) {
                if (rest[a] <= 0 || rest[b] <= 0) continue;
                // A new copy for each pair, so tiles removed for a failed pair are back for the
                // next.
                int trial[MJ_INDEX_COUNT];
                std::memcpy(trial, rest, sizeof(trial));
                --trial[a];
                --trial[b];
                if (MJ_CanHuAsJoined(trial, jokerNum, jokerNum2, jokerID, jokerID2, cardIndex, gameFlags,
                                     huFlags, details, huKind)) {
                    // Has to follow the call above, which clears details; a unit added earlier
                    // would be lost.
                    MJ_AddUnit_Simple(details, MJ_UNIT_SHUN, a, b, cardIndex, 0);
                    return MJ_HU;
                }
            }
        }
    }
    return 0;
}

namespace {

// The unit slot to write next, or null when the record is full or its count is corrupt.
_tagHU_UNIT* nextUnit(_tagHU_DETAILS& details) {
    if (details.unitCount < 0 || details.unitCount >= MJ_MAX_HU_UNITS) return nullptr;
    return &details.units[details.unitCount];
}

}  // namespace

// Turns a unit type and joker counts into slots: a positive slot is a tile index, a negative one a
// joker. Returns the unit count after the call; an unchanged count means nothing was added.
// Combinations not covered below leave the slots as they were, so the record should be cleared
// before the first unit.
int MJ_AddUnit(_tagHU_DETAILS& details, int type, int index, int jokerNum, int jokerNum2, int jokerIndex,
               int jokerIndex2, int jokerPos, int gapPos) {
    _tagHU_UNIT* unit = nextUnit(details);
    if (!unit) return details.unitCount;
    ++details.unitCount;
    unit->type = type;
    int s = jokerNum + jokerNum2;
    int left = jokerNum;
    int left2 = jokerNum2;
    // Works on the local counts, so several jokers in one unit are drawn from the same running
    // totals. The minus sign is what MJ_CalcJokerAsJokers and MJ_CanJokerReverse look for.
    auto J = [&]() { return -MJ_UseJokerNum(left, left2, jokerIndex, jokerIndex2); };
    int* t = unit->slots;
    const int i = index;
    switch (type) {
        case MJ_UNIT_GANG:
            // Three slots always show the tile itself, so at most one joker can be shown in a
            // kong.
            t[0] = t[1] = t[2] = i;
            if (s == 0)
                t[3] = i;
            else if (s == 1)
                t[3] = J();
            break;
        case MJ_UNIT_KE:
            t[0] = i;
            if (s == 0)
                t[1] = t[2] = i;
            else if (s == 1) {
                t[1] = i;
                t[2] = J();
            } else if (s == 2) {
                t[1] = J();
                t[2] = J();
            }
            break;
        case MJ_UNIT_DUI:
            if (s == 0)
                t[0] = t[1] = i;
            else if (s == 1) {
                t[0] = i;
                t[1] = J();
            } else if (s == 2) {
                t[0] = J();
                t[1] = J();
            }
            break;
        case MJ_UNIT_SHUN:
            if (s == 0) {
                // gapPos says where a run without jokers skips a face, as honour runs may: index
                // 31 with gapPos 1 gives 31, 33, 34, and with gapPos 2 gives 31, 32, 34.
                if (gapPos == 0) {
                    t[0] = i;
                    t[1] = i + 1;
                    t[2] = i + 2;
                } else if (gapPos == 1) {
                    t[0] = i;
                    t[1] = i + 2;
                    t[2] = i + 3;
                } else if (gapPos == 2) {
                    t[0] = i;
                    t[1] = i + 1;
                    t[2] = i + 3;
                }
            } else if (s == 1) {
                if (jokerPos == 0) {
                    t[0] = J();
                    t[1] = i;
                    t[2] = i + 1;
                } else if (jokerPos == 1 && gapPos == 0) {
                    t[0] = i;
                    t[1] = J();
                    t[2] = i + 2;
                } else if (jokerPos == 1 && gapPos == 2) {
                    t[0] = i;
                    t[1] = J();
                    t[2] = i + 3;
                } else if (jokerPos == 2 && gapPos == 0) {
                    t[0] = i;
                    t[1] = i + 1;
                    t[2] = J();
                } else if (jokerPos == 2 && gapPos == 1) {
                    t[0] = i;
                    t[1] = J();
                    t[2] = i + 3;
                }
            }
            break;
        // The whole-hand shapes, such as MJ_UNIT_13BK, end up here: their type alone is the
        // record.
        default:
            break;
    }
    return details.unitCount;
}

// Stores the slots exactly as given and returns 1 or 0, not the unit count as MJ_AddUnit does.
int MJ_AddUnit_Simple(_tagHU_DETAILS& details, int type, int s1, int s2, int s3, int s4) {
    _tagHU_UNIT* unit = nextUnit(details);
    if (!unit) return 0;
    ++details.unitCount;
    unit->type = type;
    unit->slots[0] = s1;
    unit->slots[1] = s2;
    unit->slots[2] = s3;
    unit->slots[3] = s4;
    return 1;
}

// Records a pair or triplet made of jokers alone, so its written slots all come from the joker
// counts.
int MJ_AddJokerUnit(_tagHU_DETAILS& details, int type, int jokerNum, int jokerNum2, int jokerIndex,
                    int jokerIndex2) {
    _tagHU_UNIT* unit = nextUnit(details);
    if (!unit) return details.unitCount;
    ++details.unitCount;
    unit->type = type;
    // Other types get no slots written, but the unit is still added and counted.
    int slots = type == MJ_UNIT_DUI ? 2 : type == MJ_UNIT_KE ? 3 : 0;
    int left = jokerNum;
    int left2 = jokerNum2;
    for (int k = 0; k < slots; ++k) unit->slots[k] = -MJ_UseJokerNum(left, left2, jokerIndex, jokerIndex2);
    return details.unitCount;
}

// Drops the units but keeps flags and gains, unlike the full clear in MJ_CanHuAsJoined.
void MJ_ClearHuUnits(_tagHU_DETAILS& details) {
    details.unitCount = 0;
    std::memset(details.units, 0, sizeof(details.units));
}

// Merges flags and scores only; dst keeps its own units. Gains add up, so merging the same src
// twice counts it twice.
void MJ_MixupHuDetails(_tagHU_DETAILS& dst, const _tagHU_DETAILS& src) {
    for (int k = 0; k < 4; ++k) dst.flags[k] |= src.flags[k];
    for (int k = 0; k < MJ_HU_GAINS; ++k) {
        dst.gains[k] += src.gains[k];
        dst.subGains[k] += src.subGains[k];
    }
}

int MJ_TotalGains(const _tagHU_DETAILS& details) {
    int sum = 0;
    for (int g : details.gains) sum += g;
    return sum;
}

int MJ_TotalSubGains(const _tagHU_DETAILS& details) {
    int sum = 0;
    for (int g : details.subGains) sum += g;
    return sum;
}

namespace {

// Limits a damaged count to the array, so the loops below cannot read outside units.
int recordedUnits(const _tagHU_DETAILS& details) {
    if (details.unitCount < 0) return 0;
    return details.unitCount > MJ_MAX_HU_UNITS ? MJ_MAX_HU_UNITS : details.unitCount;
}

}  // namespace

int MJ_CalcFours(const _tagHU_DETAILS& details, int, int, unsigned int) {
    int fours = 0;
    for (int u = 0; u < recordedUnits(details); ++u)
        if (details.units[u].type == MJ_UNIT_GANG) ++fours;
    return fours;
}

// Counts slots, not units: a pair made of two jokers adds 2. Empty slots are 0 and do not count.
int MJ_CalcJokerAsJokers(const _tagHU_DETAILS& details, int, int, unsigned int) {
    int jokers = 0;
    for (int u = 0; u < recordedUnits(details); ++u)
        for (int slot : details.units[u].slots)
            if (slot < 0) ++jokers;
    return jokers;
}

// Asks whether the unit still holds when each joker is taken at the face stored in its slot. A
// pair stored as 5, -5 gives 1, while 5, -7 gives 0.
int MJ_CanJokerReverseUnit(const _tagHU_UNIT& unit, int jokerID, int jokerID2, unsigned int gameFlags) {
    int s[4];
    for (int k = 0; k < 4; ++k) s[k] = unit.slots[k] < 0 ? -unit.slots[k] : unit.slots[k];
    switch (unit.type) {
        case MJ_UNIT_SHUN: {
            // The run is laid out as a small hand of its own, so the ordinary run rules can judge
            // it: slots 4, -5, 6 become one tile each at 4, 5 and 6.
            int cards[MJ_INDEX_COUNT];
            std::memset(cards, 0, sizeof(cards));
            for (int k = 0; k < 3; ++k) {
                if (!MJ_IsValidIndex(s[k])) return 0;
                ++cards[s[k]];
            }
            return MJ_CanShunAsJoined(cards, s[0], jokerID, jokerID2, gameFlags) ? 1 : 0;
        }
        case MJ_UNIT_KE:
            return MJ_IsValidIndex(s[0]) && s[0] == s[1] && s[1] == s[2] ? 1 : 0;
        case MJ_UNIT_DUI:
            return MJ_IsValidIndex(s[0]) && s[0] == s[1] ? 1 : 0;
        case MJ_UNIT_GANG:
            return MJ_IsValidIndex(s[0]) && s[0] == s[1] && s[1] == s[2] && s[2] == s[3] ? 1 : 0;
        default:
            return 0;
    }
}

// Returns how many units with a joker pass. One that fails turns the whole answer into 0, the same
// result as a hand with no joker units, so callers cannot tell these two cases apart.
int MJ_CanJokerReverse(const _tagHU_DETAILS& details, int jokerID, int jokerID2, unsigned int gameFlags) {
    int reversible = 0;
    for (int u = 0; u < recordedUnits(details); ++u) {
        const _tagHU_UNIT& unit = details.units[u];
        bool hasJoker = false;
        for (int slot : unit.slots)
            if (slot < 0) hasJoker = true;
        if (!hasJoker) continue;
        if (!MJ_CanJokerReverseUnit(unit, jokerID, jokerID2, gameFlags)) return 0;
        ++reversible;
    }
    return reversible;
}

// True for a triplet or kong of honours. One honour slot is enough to decide, since the natural
// tiles in such a unit share one index.
int MJ_IsFengKG(const _tagHU_UNIT& unit, int jokerID, int jokerID2, unsigned int gameFlags) {
    if (unit.type != MJ_UNIT_KE && unit.type != MJ_UNIT_GANG) return 0;
    int jokerIndex = 0;
    if (MJ_IsValidID(jokerID)) jokerIndex = MJ_CalcIndexByID(jokerID, gameFlags);
    for (int slot : unit.slots) {
        // Skips empty slots and jokers, so a joker's own face cannot turn a suit triplet into an
        // honour one.
        if (slot <= 0) continue;
        if (FP_MJ_IsFeng(slot, jokerID, jokerID2, gameFlags)) return 1;
        // A white dragon standing for the joker may have been recorded at the joker's index, so
        // that index counts as an honour here. A jokerIndex of 0 cannot match, as slot is
        // positive.
        if ((gameFlags & MJ_GF_BAIBAN_AS_JOKER) && slot == jokerIndex) return 1;
    }
    return 0;
}
