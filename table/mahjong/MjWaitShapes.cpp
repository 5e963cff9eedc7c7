/*
 * Decides which kind of wait the won tile ended: a pair, a triplet, the middle of a run or the
 * edge of a run. An entry point packs its arguments into a WaitContext, and a core function then
 * chooses between three situations: no jokers in play, a won joker, and an ordinary won tile. The
 * core removes the unit's other tiles from a scratch copy, in some shapes spends jokers on missing
 * ones, and asks the hand solver about what is left. Results gather in the caller's details
 * object, which the solver calls also receive, so a unit is added only after the rest has proved
 * complete.
 */
#include "table/mahjong/MjWaitShapes.h"

#include <cstring>

#include "table/mahjong/MjClaims.h"
#include "table/mahjong/MjHuAnalysis.h"
#include "table/mahjong/MjJokerSpend.h"
#include "table/mahjong/MjTiles.h"

namespace {

// Everything a wait test needs about one call.
struct WaitContext {
    const int* cards;
    int cardID;
    int jokerID;
    int jokerID2;
    unsigned int gameFlags;
    unsigned int huFlags;
    // Borrowed, like cards, so a context must not outlive the call that built it.
    _tagHU_DETAILS& details;
    unsigned int huKind;
    int index = 0;  // the won tile's index
    int jokerIndex = 0;
    int jokerIndex2 = 0;
    bool jokers = false;
    bool wonJoker = false;

    WaitContext(const int* c, int id, int j1, int j2, unsigned int gf, unsigned int hf, _tagHU_DETAILS& d,
                unsigned int hk)
        : cards(c),
          cardID(id),
          jokerID(j1),
          jokerID2(j2),
          gameFlags(gf),
          huFlags(hf),
          details(d),
          huKind(hk) {
        // An invalid id or index leaves index at 0, which stands for no tile: diaoCore and
        // duidCore return 0 on it, and valueOf(0) is 0, which fits no run.
        if (MJ_IsValidID(cardID)) {
            int i = MJ_CalcIndexByID(cardID, gameFlags);
            if (MJ_IsValidIndex(i)) index = i;
        }
        MJ_GetJokerIndex(jokerID, jokerID2, gameFlags, jokerIndex, jokerIndex2);
        jokers = MJ_JokersInPlay(jokerID, gameFlags);
        // Stays false when jokers are not in play, so a tile with the joker's id is then handled
        // as an ordinary tile.
        wonJoker = jokers && MJ_IsJokerEx(cardID, jokerID, jokerID2, gameFlags);
    }

    // Self-drawn is the absence of both bits, so a huKind of 0 counts as self-drawn.
    bool selfDrawn() const { return !(huKind & (MJ_HU_FANG | MJ_HU_QGNG)); }

    // A fresh copy of the hand for one attempt.
    void copyHand(int* rest) const { std::memcpy(rest, cards, sizeof(int) * MJ_INDEX_COUNT); }

    // A fresh copy with the jokers taken out into the two counts.
    void copyWithoutJokers(int* rest, int& jokerNum, int& jokerNum2) const {
        copyHand(rest);
        // Changes rest and both counts in place. After this the hand must go to restWithJokers,
        // since the other rest tests would not see the jokers taken out.
        MJ_TakeOutJokers(rest, jokerIndex, jokerIndex2, jokerNum, jokerNum2);
    }

    // With zero jokers and invalid joker ids, each tile in rest has to serve as itself.
    bool restNoJokers(const int* rest) const {
        return MJ_CanHuAsJoined(rest, 0, 0, -1, -1, 0, gameFlags, huFlags, details, huKind) != 0;
    }
    // Passes -1 as the won tile because that tile already belongs to the removed unit. The jokers
    // must still be in rest, so the copy has to come from copyHand.
    bool restAfterNatural(const int* rest) const {
        return MJ_CanHu(rest, -1, jokerID, jokerID2, gameFlags, huFlags, details, huKind) != 0;
    }
    // The two counts are the jokers left over after the wait unit took its share.
    bool restWithJokers(const int* rest, int jokerNum, int jokerNum2) const {
        return MJ_CanHuAsJoined(rest, jokerNum, jokerNum2, jokerID, jokerID2, 0, gameFlags, huFlags, details,
                                huKind) != 0;
    }
    // The rest of a hand whose jokers are still in the count array.
    bool restComplete(const int* rest) const { return jokers ? restAfterNatural(rest) : restNoJokers(rest); }

    // Call this last, once the rest is known to be complete, because nothing here is undone. The
    // bit is OR-ed in, so bits set earlier in the word survive. jokerPos is the joker's place
    // within the unit: qianCore passes 2 when a joker stands for the tile above the won one.
    int succeed(unsigned int bit, int type, int at, JokerSpend spent = JokerSpend(), int jokerPos = 0) const {
        MJ_AddUnit(details, type, at, spent.first, spent.second, jokerIndex, jokerIndex2, jokerPos, 0);
        details.flags[1] |= bit;
        return MJ_HU;
    }
};

// cards lacks the won tile, so it is handed over separately as cardID.
bool wholeHandWins(const WaitContext& c) {
    return MJ_CanHu(c.cards, c.cardID, c.jokerID, c.jokerID2, c.gameFlags, c.huFlags, c.details, c.huKind) !=
           0;
}

// Suits lie at 1-9, 11-19 and 21-29, so index 15 gives 5. The gaps 10 and 20, and the honours from
// 31 up, give 0, which keeps them out of runs.
int valueOf(int index) {
    return index >= 1 && index <= 29 ? index % 10 : 0;
}

// With the white dragon as the joker's face, a won white dragon is read at the joker's index.
int faceIndex(const WaitContext& c) {
    // With the joker at index 15, a won white dragon is read as 15, so the run tests look for its
    // neighbours at 14 and 16.
    if ((c.gameFlags & MJ_GF_BAIBAN_AS_JOKER) && c.jokerIndex &&
        c.index == MJ_GetBaibanEx(c.jokerID, c.jokerID2, c.gameFlags))
        return c.jokerIndex;
    return c.index;
}

// Pairs the won joker with each natural tile in turn and takes the lowest index whose removal
// leaves a complete rest. The won joker is not in cards, so jn and jn2 count only the jokers held,
// and all of them stay available to the rest.
int diaoJoker(const WaitContext& c) {
    int base[MJ_INDEX_COUNT];
    int jn = 0;
    int jn2 = 0;
    c.copyWithoutJokers(base, jn, jn2);
    bool anyNatural = false;
    for (int i = 1; i < MJ_INDEX_COUNT; ++i) {
        if (base[i] <= 0) continue;
        anyNatural = true;
        int rest[MJ_INDEX_COUNT];
        std::memcpy(rest, base, sizeof(rest));
        --rest[i];
        if (c.restWithJokers(rest, jn, jn2)) return c.succeed(MJ_WAIT_DIAO, MJ_UNIT_DUI, i);
    }
    // A hand of one joker and nothing else makes a pair with the won joker. That pair is the whole
    // hand, so there is no rest to test, and index 0 records that it contains no natural tile.
    if (anyNatural || MJ_TotalJokerNum(jn, jn2) != 1) return 0;
    JokerSpend spent = MJ_SpendJokers(jn, jn2, 1);
    return c.succeed(MJ_WAIT_DIAO, MJ_UNIT_DUI, 0, spent);
}

// Pair wait: the won tile needs one partner, either a copy in the hand or a spent joker, and the
// rest must be complete without both.
int diaoCore(const WaitContext& c) {
    const int i = c.index;
    if (!i) return 0;
    int rest[MJ_INDEX_COUNT];
    if (!c.jokers) {
        if (c.cards[i] < 1) return 0;
        c.copyHand(rest);
        --rest[i];
        return c.restNoJokers(rest) ? c.succeed(MJ_WAIT_DIAO, MJ_UNIT_DUI, i) : 0;
    }
    if (c.wonJoker) {
        // Read as its own face, the won joker may pair with a joker still in the hand. If that
        // fails, control falls through to the substitute reading below.
        if ((c.gameFlags & MJ_GF_JOKER_AS_NATURAL) && c.cards[i] >= 1) {
            c.copyHand(rest);
            --rest[i];
            if (c.restAfterNatural(rest)) return c.succeed(MJ_WAIT_DIAO, MJ_UNIT_DUI, i);
        }
        return c.selfDrawn() ? diaoJoker(c) : 0;
    }
    // A natural partner settles the matter: when the rest then fails, no joker is tried in its
    // place.
    if (c.cards[i] >= 1) {
        c.copyHand(rest);
        --rest[i];
        return c.restAfterNatural(rest) ? c.succeed(MJ_WAIT_DIAO, MJ_UNIT_DUI, i) : 0;
    }
    // Reached only when a joker would have to be the partner. The first flag bars that on every
    // win that is not self-drawn, the second only when the MJ_HU_QGNG bit is set.
    if ((c.gameFlags & MJ_GF_NO_JOKER_DIAO) && !c.selfDrawn()) return 0;
    if ((c.gameFlags & MJ_GF_NO_JOKER_ROB_DIAO) && (c.huKind & MJ_HU_QGNG)) return 0;
    int jn = 0;
    int jn2 = 0;
    c.copyWithoutJokers(rest, jn, jn2);
    // Spending comes before the rest test, so the joker used in the pair cannot be counted again
    // in the rest.
    JokerSpend spent = MJ_SpendJokers(jn, jn2, 1);
    if (spent.total() < 1) return 0;
    return c.restWithJokers(rest, jn, jn2) ? c.succeed(MJ_WAIT_DIAO, MJ_UNIT_DUI, i, spent) : 0;
}

// The won joker completes a triplet in one of two ways. The first pass wants two natural copies
// and keeps all held jokers for the rest; the second wants one natural copy plus one held joker.
// Going in this order spends a joker only if no natural pair works.
int duidJoker(const WaitContext& c) {
    int base[MJ_INDEX_COUNT];
    int jn = 0;
    int jn2 = 0;
    c.copyWithoutJokers(base, jn, jn2);
    int rest[MJ_INDEX_COUNT];
    for (int i = 1; i < MJ_INDEX_COUNT; ++i) {
        if (base[i] < 2) continue;
        std::memcpy(rest, base, sizeof(rest));
        rest[i] -= 2;
        if (c.restWithJokers(rest, jn, jn2)) return c.succeed(MJ_WAIT_DUID, MJ_UNIT_KE, i);
    }
    if (MJ_TotalJokerNum(jn, jn2) == 0) return 0;
    for (int i = 1; i < MJ_INDEX_COUNT; ++i) {
        if (base[i] < 1) continue;
        std::memcpy(rest, base, sizeof(rest));
        --rest[i];
        // Every attempt spends from its own copy of the counts; otherwise a failed index would
        // leave fewer jokers for the next.
        int left = jn;
        int left2 = jn2;
        JokerSpend spent = MJ_SpendJokers(left, left2, 1);
        if (c.restWithJokers(rest, left, left2)) return c.succeed(MJ_WAIT_DUID, MJ_UNIT_KE, c.index, spent);
    }
    return 0;
}

// Triplet wait: the won tile needs two partners, and for an ordinary won tile jokers may replace
// one or both.
int duidCore(const WaitContext& c) {
    const int i = c.index;
    if (!i) return 0;
    int rest[MJ_INDEX_COUNT];
    if (!c.jokers) {
        if (c.cards[i] < 2) return 0;
        c.copyHand(rest);
        rest[i] -= 2;
        return c.restNoJokers(rest) ? c.succeed(MJ_WAIT_DUID, MJ_UNIT_KE, i) : 0;
    }
    if (c.wonJoker) {
        if ((c.gameFlags & MJ_GF_JOKER_AS_NATURAL) && c.cards[i] >= 2) {
            c.copyHand(rest);
            rest[i] -= 2;
            if (c.restAfterNatural(rest)) return c.succeed(MJ_WAIT_DUID, MJ_UNIT_KE, i);
        }
        return c.selfDrawn() ? duidJoker(c) : 0;
    }
    int have = c.cards[i];
    if (have >= 2) {
        c.copyHand(rest);
        rest[i] -= 2;
        return c.restAfterNatural(rest) ? c.succeed(MJ_WAIT_DUID, MJ_UNIT_KE, i) : 0;
    }
    // The flag bars only a triplet whose two other tiles are both jokers. With one natural copy in
    // the hand the claim goes on.
    if (have == 0 && (c.gameFlags & MJ_GF_NO_JOKER_DUID) && !c.selfDrawn()) return 0;
    // One copy held needs one joker, none held needs two; two or more copies were settled above.
    int need = have == 1 ? 1 : 2;
    int jn = 0;
    int jn2 = 0;
    c.copyWithoutJokers(rest, jn, jn2);
    if (have == 1) --rest[i];
    if (MJ_TotalJokerNum(jn, jn2) < need) return 0;
    JokerSpend spent = MJ_SpendJokers(jn, jn2, need);
    return c.restWithJokers(rest, jn, jn2) ? c.succeed(MJ_WAIT_DUID, MJ_UNIT_KE, i, spent) : 0;
}

// The won joker fills the middle of a run. x stops at 7 so that x + 2 stays within the suit: suit
// 1 with x = 7 looks at indexes 17 and 19.
int qianJoker(const WaitContext& c) {
    int base[MJ_INDEX_COUNT];
    int jn = 0;
    int jn2 = 0;
    c.copyWithoutJokers(base, jn, jn2);
    for (int suit = 0; suit < 3; ++suit) {
        for (int x = 1; x <= 7; ++x) {
            int at = suit * 10 + x;
            if (base[at] < 1 || base[at + 2] < 1) continue;
            int rest[MJ_INDEX_COUNT];
            std::memcpy(rest, base, sizeof(rest));
            --rest[at];
            --rest[at + 2];
            if (c.restWithJokers(rest, jn, jn2)) return c.succeed(MJ_WAIT_QIAN, MJ_UNIT_SHUN, at);
        }
    }
    return 0;
}

// Middle wait: the won tile must have a value from 2 to 8, since 1 and 9 lack a neighbour on one
// side.
int qianCore(const WaitContext& c) {
    int rest[MJ_INDEX_COUNT];
    if (!c.jokers) {
        const int i = c.index;
        int v = valueOf(i);
        if (v < 2 || v > 8) return 0;
        if (c.cards[i - 1] < 1 || c.cards[i + 1] < 1) return 0;
        c.copyHand(rest);
        --rest[i - 1];
        --rest[i + 1];
        return c.restNoJokers(rest) ? c.succeed(MJ_WAIT_QIAN, MJ_UNIT_SHUN, i - 1) : 0;
    }
    if (c.wonJoker) {
        const int i = c.index;
        int v = valueOf(i);
        // The joker's own face is tried first, with the hand's jokers left in the counts; a
        // failure still allows the substitute reading.
        if ((c.gameFlags & MJ_GF_JOKER_AS_NATURAL) && v >= 2 && v <= 8 && c.cards[i - 1] >= 1 &&
            c.cards[i + 1] >= 1) {
            c.copyHand(rest);
            --rest[i - 1];
            --rest[i + 1];
            if (c.restAfterNatural(rest)) return c.succeed(MJ_WAIT_QIAN, MJ_UNIT_SHUN, i - 1);
        }
        return c.selfDrawn() ? qianJoker(c) : 0;
    }
    const int i = faceIndex(c);
    int v = valueOf(i);
    if (v < 2 || v > 8) return 0;
    int jn = 0;
    int jn2 = 0;
    c.copyWithoutJokers(rest, jn, jn2);
    // The jokers are already out of rest, so a joker lying at a neighbouring index is not mistaken
    // for a natural neighbour.
    bool low = rest[i - 1] >= 1;
    bool high = rest[i + 1] >= 1;
    // At least one neighbour must be natural; two jokers around the won tile do not count as this
    // wait.
    if (!low && !high) return 0;
    if (low && high) {
        --rest[i - 1];
        --rest[i + 1];
        return c.restWithJokers(rest, jn, jn2) ? c.succeed(MJ_WAIT_QIAN, MJ_UNIT_SHUN, i - 1) : 0;
    }
    // Applies only once a joker has to stand for a neighbour; two natural neighbours were decided
    // above without looking at this flag.
    if ((c.gameFlags & MJ_GF_NO_JOKER_QIAN) && !c.selfDrawn()) return 0;
    JokerSpend spent = MJ_SpendJokers(jn, jn2, 1);
    if (spent.total() < 1) return 0;
    if (low) {
        --rest[i - 1];
        return c.restWithJokers(rest, jn, jn2) ? c.succeed(MJ_WAIT_QIAN, MJ_UNIT_SHUN, i - 1, spent, 2) : 0;
    }
    --rest[i + 1];
    return c.restWithJokers(rest, jn, jn2) ? c.succeed(MJ_WAIT_QIAN, MJ_UNIT_SHUN, i, spent, 0) : 0;
}

// The won joker stands for the 3 beside 1-2 or the 7 beside 8-9. For suit 1 the pairs tried are 11
// with 12 and 18 with 19.
int bianJoker(const WaitContext& c) {
    int base[MJ_INDEX_COUNT];
    int jn = 0;
    int jn2 = 0;
    c.copyWithoutJokers(base, jn, jn2);
    for (int suit = 0; suit < 3; ++suit) {
        const int starts[2] = {suit * 10 + 1, suit * 10 + 8};
        for (int at : starts) {
            if (base[at] < 1 || base[at + 1] < 1) continue;
            int rest[MJ_INDEX_COUNT];
            std::memcpy(rest, base, sizeof(rest));
            --rest[at];
            --rest[at + 1];
            if (c.restWithJokers(rest, jn, jn2)) return c.succeed(MJ_WAIT_BIAN, MJ_UNIT_SHUN, at);
        }
    }
    return 0;
}

// Edge run taken from a fresh copy: value 3 needs i-2 and i-1, value 7 needs i+1 and i+2.
int bianNatural(const WaitContext& c, int i, bool three, bool withJokers) {
    int rest[MJ_INDEX_COUNT];
    int jn = 0;
    int jn2 = 0;
    if (withJokers)
        c.copyWithoutJokers(rest, jn, jn2);
    else
        c.copyHand(rest);
    // For index 13 the partners are 11 and 12 and the run is recorded at 11; for index 17 they are
    // 18 and 19 and it is recorded at 17.
    int a = three ? i - 2 : i + 1;
    int b = three ? i - 1 : i + 2;
    // Both partners must be natural: in an edge wait jokers help only the rest.
    if (rest[a] < 1 || rest[b] < 1) return 0;
    --rest[a];
    --rest[b];
    bool ok = withJokers ? c.restWithJokers(rest, jn, jn2) : c.restComplete(rest);
    return ok ? c.succeed(MJ_WAIT_BIAN, MJ_UNIT_SHUN, three ? i - 2 : i) : 0;
}

// Edge wait: normally a won 3 or 7, but for an ordinary won tile a joker's value can also act as
// the end of the suit.
int bianCore(const WaitContext& c) {
    if (!c.jokers) {
        int v = valueOf(c.index);
        if (v == 3) return bianNatural(c, c.index, true, false);
        if (v == 7) return bianNatural(c, c.index, false, false);
        return 0;
    }
    if (c.wonJoker) {
        int v = valueOf(c.index);
        if (c.gameFlags & MJ_GF_JOKER_AS_NATURAL) {
            if (v == 3 && bianNatural(c, c.index, true, false)) return MJ_HU;
            if (v == 7 && bianNatural(c, c.index, false, false)) return MJ_HU;
        }
        return c.selfDrawn() ? bianJoker(c) : 0;
    }
    const int i = faceIndex(c);
    int v = valueOf(i);
    if (!v) return 0;
    int shape = i / 10;
    // Besides 3 itself, a tile three above a joker of its suit qualifies. With joker value 2, a
    // won 5 on a held 3-4 is an edge, as the other end of that wait is the joker. The v >= 3 check
    // keeps i - 2 inside the suit.
    if (v == 3 || MJ_IsBianCardRightWithJoker(shape, v, c.jokerID, c.jokerID2, c.gameFlags))
        return v >= 3 ? bianNatural(c, i, true, true) : 0;
    if (v == 7 || MJ_IsBianCardLeftWithJoker(shape, v, c.jokerID, c.jokerID2, c.gameFlags))
        return v <= 7 ? bianNatural(c, i, false, true) : 0;
    return 0;
}

}  // namespace

int MJ_CanHu_Diao(MJ_WAIT_ARGS) {
    WaitContext c(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind);
    if (!wholeHandWins(c)) return 0;
    return diaoCore(c);
}

// Leaves out the whole-hand test of MJ_CanHu_Diao, so a caller has to have settled that question
// itself.
int MJ_CanHuDiaoCore(MJ_WAIT_ARGS) {
    WaitContext c(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind);
    return diaoCore(c);
}

// Neither the whole hand nor the won tile is checked here; the caller must know that a joker was
// won.
int MJ_CanHu_Diao_Joker(MJ_WAIT_ARGS) {
    WaitContext c(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind);
    return diaoJoker(c);
}

// A pair wait in which a held joker would pair with whatever tile is drawn. It requires jokers in
// play, a self-drawn win and a valid won tile.
int MJ_CanHu_BaoTou(MJ_WAIT_ARGS) {
    WaitContext c(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind);
    if (!c.jokers || !c.selfDrawn() || !c.index) return 0;
    if (!MJ_CanHu_Diao(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind)) return 0;
    int rest[MJ_INDEX_COUNT];
    int jn = 0;
    int jn2 = 0;
    // The won tile takes no part in this check: one joker is set aside for the pair, and the
    // remaining hand must be complete by itself.
    c.copyWithoutJokers(rest, jn, jn2);
    JokerSpend spent = MJ_SpendJokers(jn, jn2, 1);
    if (spent.total() < 1) return 0;
    if (!c.restWithJokers(rest, jn, jn2)) return 0;
    return c.succeed(MJ_WAIT_BAOTOU, MJ_UNIT_DUI, c.index, spent);
}

int MJ_CanHu_Duid(MJ_WAIT_ARGS) {
    WaitContext c(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind);
    if (!wholeHandWins(c)) return 0;
    return duidCore(c);
}

int MJ_CanHu_Duid_Joker(MJ_WAIT_ARGS) {
    WaitContext c(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind);
    return duidJoker(c);
}

int MJ_CanHu_Qian(MJ_WAIT_ARGS) {
    WaitContext c(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind);
    // Without a tile there is no run to finish, so the costlier whole-hand test is skipped.
    if (!c.index || !wholeHandWins(c)) return 0;
    return qianCore(c);
}

int MJ_CanHu_Qian_Joker(MJ_WAIT_ARGS) {
    WaitContext c(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind);
    return qianJoker(c);
}

int MJ_CanHu_Bian(MJ_WAIT_ARGS) {
    WaitContext c(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind);
    if (!c.index || !wholeHandWins(c)) return 0;
    return bianCore(c);
}

int MJ_CanHu_Bian_Joker(MJ_WAIT_ARGS) {
    WaitContext c(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind);
    return bianJoker(c);
}

// The first match ends the search, so order decides the result. MJ_CanHu_BaoTou succeeds only
// where MJ_CanHu_Diao does too, and would never be reported if it came after it.
int MJ_CanHu_Various(MJ_WAIT_ARGS, int permit) {
    typedef int (*WaitTest)(MJ_WAIT_ARGS);
    static const WaitTest kWaits[] = {MJ_CanHu_BaoTou, MJ_CanHu_Diao, MJ_CanHu_Duid, MJ_CanHu_Qian,
                                      MJ_CanHu_Bian,   MJ_CanHu_7Dui, MJ_CanHu_13BK, MJ_CanHu_7Fng};
    for (WaitTest test : kWaits)
        if (test(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind)) return MJ_HU;
    // These two take the extra permit argument and so do not fit the WaitTest signature of the
    // table.
    if (MJ_CanHu_QFng(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind, permit))
        return MJ_HU;
    if (MJ_CanHu_258(cards, cardID, jokerID, jokerID2, gameFlags, huFlags, details, huKind, permit))
        return MJ_HU;
    return 0;
}

namespace {

int bianWithJoker(int shape, int value, int jokerID, int jokerID2, unsigned int gameFlags, int offset) {
    // Under the white-dragon rule faceIndex puts a won white dragon at the joker's index, so that
    // face can still be won and does not close off the suit.
    if (!MJ_JokersInPlay(jokerID, gameFlags) || (gameFlags & MJ_GF_BAIBAN_AS_JOKER)) return 0;
    const int ids[2] = {jokerID, jokerID2};
    for (int id : ids) {
        // A second joker that is not set has an invalid id and is passed over.
        if (!MJ_IsValidID(id)) continue;
        if (FP_MJ_CalculateCardShape(id, gameFlags) == shape &&
            value == FP_MJ_CalculateCardValue(id, gameFlags) + offset)
            return 1;
    }
    return 0;
}

}  // namespace

// Joker value 2 matches value 5: a held 3-4 could otherwise be finished from below by the 2.
int MJ_IsBianCardRightWithJoker(int shape, int value, int jokerID, int jokerID2, unsigned int gameFlags) {
    return bianWithJoker(shape, value, jokerID, jokerID2, gameFlags, 3);
}

// Mirror case: joker value 8 matches value 5, where a held 6-7 has the joker at its upper end.
int MJ_IsBianCardLeftWithJoker(int shape, int value, int jokerID, int jokerID2, unsigned int gameFlags) {
    return bianWithJoker(shape, value, jokerID, jokerID2, gameFlags, -3);
}
