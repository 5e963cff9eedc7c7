/*
 * Decides, from arrays that count tiles by index, whether a hand can claim a tile, and works out
 * wall positions for kong replacements. The id-array forms reset out, lay the hand into a count
 * array, ask the matching count form and then, except for a flower, list the hand tiles involved.
 * Chi goes through MJ_CanChiCore, which joins the claimed tile to a copy of the hand before
 * MJ_CanShunAsJoined looks for a suit or honour run. Index 0 means "no tile" throughout, so scans
 * of a hand start at 1.
 */
#include "table/mahjong/MjClaims.h"

#include <cstring>

#include "table/framework/KpwHelpers.h"
#include "table/mahjong/MjTiles.h"

namespace {

// Folds a bad id and a bad index into 0, so callers need one test before they use the result as a
// subscript.
int validIndexOf(int id, unsigned int gameFlags) {
    if (!MJ_IsValidID(id)) return 0;
    int index = MJ_CalcIndexByID(id, gameFlags);
    return MJ_IsValidIndex(index) ? index : 0;
}

// A joker claimed as a natural tile is allowed only with MJ_GF_JOKER_AS_NATURAL.
bool jokerClaimRefused(int cardID, int jokerID, int jokerID2, unsigned int gameFlags) {
    return MJ_JokersInPlay(jokerID, gameFlags) && MJ_IsJokerEx(cardID, jokerID, jokerID2, gameFlags) &&
           !(gameFlags & MJ_GF_JOKER_AS_NATURAL);
}

// cards must have room for MJ_INDEX_COUNT ints. The size is spelled out because sizeof(cards)
// would give the size of a pointer here.
void layHand(const int* ids, int n, int* cards, unsigned int gameFlags) {
    std::memset(cards, 0, sizeof(int) * MJ_INDEX_COUNT);
    MJ_LayCards(ids, n, cards, gameFlags);
}

// A claim of cardID with `take` tiles of the hand equal to it: on success out holds those tiles.
using CountClaim = int (*)(const int*, int, int, int, unsigned int);
// The count test is passed in, so peng and kong share one path. out is reset before the test, so a
// refused claim leaves no ids in it.
int claimSameEx(CountClaim can, int take, const int* ids, int n, int cardID, int jokerID, int jokerID2,
                unsigned int gameFlags, int* out) {
    KpwInitChairCards(out, n);
    int cards[MJ_INDEX_COUNT];
    layHand(ids, n, cards, gameFlags);
    int result = can(cards, cardID, jokerID, jokerID2, gameFlags);
    // A hand with three equal tiles still gives up two for a peng. The smaller of n and take keeps
    // the write inside out.
    if (result) MJ_DrawSameCards(ids, n, cardID, out, n < take ? n : take, gameFlags);
    return result;
}

}  // namespace

// The claimed tile is not counted in cards: two held plus the claimed one make the triplet. A hand
// with three passes here and in MJ_CanMnGang too, as the two tests are independent.
int MJ_CanPeng(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags) {
    int index = validIndexOf(cardID, gameFlags);
    if (!index || jokerClaimRefused(cardID, jokerID, jokerID2, gameFlags)) return 0;
    return cards[index] >= 2 ? MJ_PENG : 0;
}

int MJ_CanMnGang(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags) {
    int index = validIndexOf(cardID, gameFlags);
    if (!index || jokerClaimRefused(cardID, jokerID, jokerID2, gameFlags)) return 0;
    return cards[index] >= 3 ? MJ_GANG : 0;
}

// Takes no claimed tile, so cardID is ignored. Reports the lowest index held four times; a second
// concealed kong shows up once the first has left the hand.
int MJ_CanAnGang(const int* cards, int /*cardID*/, int jokerID, int jokerID2, unsigned int gameFlags,
                 int& index) {
    index = 0;
    bool skipJokers = MJ_JokersInPlay(jokerID, gameFlags) && !(gameFlags & MJ_GF_JOKER_AS_NATURAL);
    for (int i = 1; i < MJ_INDEX_COUNT; ++i) {
        if (cards[i] != 4) continue;
        // Four jokers form a kong only when jokers may be read as natural tiles.
        if (skipJokers && FP_MJ_IsJoker(i, jokerID, jokerID2, gameFlags)) continue;
        index = i;
        return MJ_GANG;
    }
    return 0;
}

// Unlike peng and kong, the flower must already be in the hand, so one copy is enough.
int MJ_CanHua(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags) {
    int index = validIndexOf(cardID, gameFlags);
    if (!index || !FP_MJ_IsHua(index, jokerID, jokerID2, gameFlags)) return 0;
    return cards[index] >= 1 ? MJ_HUA : 0;
}

int MJ_HuaCount(const int* cards, int jokerID, int jokerID2, unsigned int gameFlags) {
    int count = 0;
    for (int i = 1; i < MJ_INDEX_COUNT; ++i)
        if (cards[i] && FP_MJ_IsHua(i, jokerID, jokerID2, gameFlags)) count += cards[i];
    return count;
}

int MJ_CanChi(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags) {
    return MJ_CanChiCore(cards, cardID, jokerID, jokerID2, gameFlags);
}

// The claimed tile is added to a copy, so the caller's hand stays as it was. cards must have
// MJ_INDEX_COUNT entries, since the whole array is copied.
int MJ_CanChiCore(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags) {
    if (gameFlags & MJ_GF_NO_CHI) return 0;
    if (!validIndexOf(cardID, gameFlags)) return 0;
    bool jokers = MJ_JokersInPlay(jokerID, gameFlags);
    if (jokers && MJ_IsJokerEx(cardID, jokerID, jokerID2, gameFlags) && !(gameFlags & MJ_GF_JOKER_AS_NATURAL))
        return 0;
    bool natural = gameFlags & MJ_GF_JOKER_AS_NATURAL;
    bool feng = gameFlags & MJ_GF_FENG_CHI;
    bool baiban = gameFlags & MJ_GF_BAIBAN_AS_JOKER;
    // Honour runs and the white dragon standing for the joker's face exclude each other: with both
    // flags set there is no chi at all.
    if (feng && baiban) return 0;
    // Both options describe how jokers behave, so either one without jokers in play refuses the
    // chi.
    if ((natural || baiban) && !jokers) return 0;

    int copy[MJ_INDEX_COUNT];
    std::memcpy(copy, cards, sizeof(copy));
    int cardIndex = 0;
    int jokerNum2 = 0;
    MJ_JoinCard(copy, cardID, jokerID, jokerID2, cardIndex, gameFlags, 1, jokerNum2);
    if (!cardIndex) return 0;
    return MJ_CanShunAsJoined(copy, cardIndex, jokerID, jokerID2, gameFlags) ? MJ_CHI : 0;
}

int MJ_CanPengEx(const int* ids, int n, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                 int* out) {
    return claimSameEx(MJ_CanPeng, 2, ids, n, cardID, jokerID, jokerID2, gameFlags, out);
}

int MJ_CanMnGangEx(const int* ids, int n, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                   int* out) {
    return claimSameEx(MJ_CanMnGang, 3, ids, n, cardID, jokerID, jokerID2, gameFlags, out);
}

// out gets up to four ids of the index that MJ_CanAnGang reports.
int MJ_CanAnGangEx(const int* ids, int n, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                   int* out) {
    KpwInitChairCards(out, n);
    int cards[MJ_INDEX_COUNT];
    layHand(ids, n, cards, gameFlags);
    int index = 0;
    int result = MJ_CanAnGang(cards, cardID, jokerID, jokerID2, gameFlags, index);
    if (result) MJ_DrawCardsByIndex(ids, n, index, out, n < 4 ? n : 4, gameFlags);
    return result;
}

int MJ_CanGangSelfEx(const int* ids, int n, int jokerID, int jokerID2, unsigned int gameFlags, int* out) {
    // The id is unused by the concealed kong test, so -1 serves as a placeholder.
    return MJ_CanAnGangEx(ids, n, -1, jokerID, jokerID2, gameFlags, out);
}

// Only the return value carries the answer; out stays reset even when the flower is accepted.
int MJ_CanHuaEx(const int* ids, int n, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                int* out) {
    KpwInitChairCards(out, n);
    int cards[MJ_INDEX_COUNT];
    layHand(ids, n, cards, gameFlags);
    return MJ_CanHua(cards, cardID, jokerID, jokerID2, gameFlags);
}

int MJ_CanChiEx(const int* ids, int n, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                int* out) {
    KpwInitChairCards(out, n);
    int cards[MJ_INDEX_COUNT];
    layHand(ids, n, cards, gameFlags);
    int result = MJ_CanChi(cards, cardID, jokerID, jokerID2, gameFlags);
    if (!result) return 0;

    // A pair can only make a run with cardID when each tile lies within two values of it, or is
    // an honour, a joker or a white dragon (which may stand for another face); other slots are
    // left out of the pair search without changing its outcome.
    int cardIndex = validIndexOf(cardID, gameFlags);
    int jokerIndex = validIndexOf(jokerID, gameFlags);
    int baiban = MJ_GetBaibanEx(jokerID, jokerID2, gameFlags);
    // A claimed white dragon may play as the joker's face, so the window below is tried around
    // both faces. For a claimed index 5 it spans 3 to 7.
    int faceIndex =
        (gameFlags & MJ_GF_BAIBAN_AS_JOKER) && cardIndex == baiban && jokerIndex ? jokerIndex : cardIndex;
    int written = 0;
    int pair[MJ_INDEX_COUNT];
    std::memset(pair, 0, sizeof(pair));
    // A pair is written whole or not at all. With n = 3, hand 4, 5, 5 and claim 6, the first 4-5
    // pair fits; the second would need a fourth entry, so the search stops.
    for (int i = 0; i < n && written + 2 <= n; ++i) {
        int a = validIndexOf(ids[i], gameFlags);
        if (!a) continue;
        bool nearA = (a >= faceIndex - 2 && a <= faceIndex + 2) ||
                     (a >= cardIndex - 2 && a <= cardIndex + 2) ||
                     FP_MJ_IsFeng(a, jokerID, jokerID2, gameFlags) ||
                     MJ_IsJokerEx(ids[i], jokerID, jokerID2, gameFlags) || a == baiban;
        if (!nearA) continue;
        for (int j = i + 1; j < n && written + 2 <= n; ++j) {
            int b = validIndexOf(ids[j], gameFlags);
            if (!b) continue;
            // pair holds just these two tiles, so the full chi rules judge them alone. Two equal
            // tiles give a count of 2, and setting both slots to 0 afterwards clears that case as
            // well.
            ++pair[a];
            ++pair[b];
            bool run = MJ_CanChiCore(pair, cardID, jokerID, jokerID2, gameFlags) != 0;
            pair[a] = 0;
            pair[b] = 0;
            if (run) {
                out[written++] = ids[i];
                out[written++] = ids[j];
            }
        }
    }
    return result;
}

// cards must already include the tile at index. A white dragon standing for the joker is looked up
// at the joker's index, and the result then decides between the suit and the honour rule.
int MJ_CanShunAsJoined(const int* cards, int index, int jokerID, int jokerID2, unsigned int gameFlags) {
    if ((gameFlags & MJ_GF_BAIBAN_AS_JOKER) && index == MJ_GetBaibanEx(jokerID, jokerID2, gameFlags)) {
        int jokerIndex = validIndexOf(jokerID, gameFlags);
        if (jokerIndex) index = jokerIndex;
    }
    if (!MJ_IsValidIndex(index)) return 0;
    if (!FP_MJ_IsFeng(index, jokerID, jokerID2, gameFlags)) return MJ_CanShunAsJoined_Normal(cards, index);
    if (gameFlags & MJ_GF_FENG_CHI)
        return MJ_CanShunAsJoined_Feng(cards, index, jokerID, jokerID2, gameFlags);
    return 0;
}

// Tries the three runs that could contain index. For 12 the starts are 10, which is skipped as its
// value is 0, then 11 (11-12-13) and 12 (12-13-14).
int MJ_CanShunAsJoined_Normal(const int* cards, int index) {
    if (index < 1 || index > 29) return 0;
    int value = index % 10;
    if (value < 1) return 0;
    for (int start = index - 2; start <= index; ++start) {
        int v = start % 10;
        // Stops a run from crossing the end of a suit: a start of 8 would need a value of 10.
        if (start < 1 || v < 1 || v + 2 > 9) continue;
        if (start / 10 != index / 10) continue;
        if (cards[start] > 0 && cards[start + 1] > 0 && cards[start + 2] > 0) return 1;
    }
    return 0;
}

// Two different other faces of the same group complete the run, in no fixed order: index 32 with
// 31 and 34 held succeeds. Copies of one face count once.
int MJ_CanShunAsJoined_Feng(const int* cards, int index, int, int, unsigned int) {
    int from = MJ_IsFengDnxb(index) ? 31 : 35;
    int to = MJ_IsFengDnxb(index) ? 34 : 37;
    int others = 0;
    for (int i = from; i <= to; ++i)
        if (i != index && cards[i] > 0) ++others;
    return others >= 2 ? 1 : 0;
}

// Like the honour run test above, but jokers can fill places: one joker and one other face
// suffice. marks is only added to, even when the result is 0, so the caller clears it first;
// without MJ_GF_FENG_CHI, from and to are not set.
int MJ_CanShunFeng(const int* cards, int index, int jokerCount, unsigned int gameFlags, int* marks, int& from,
                   int& to) {
    if (!(gameFlags & MJ_GF_FENG_CHI)) return 0;
    bool wind = MJ_IsFengDnxb(index) != 0;
    from = wind ? 31 : 35;
    to = wind ? 34 : 37;
    int marked = 0;
    for (int i = from; i <= to; ++i) {
        if (i != index && cards[i] > 0) {
            marks[i] = 1;
            ++marked;
        }
    }
    return jokerCount + marked > 1 ? 1 : 0;
}

// Within a pair the lower position goes first. With tailPos 10 and a large wall, counts 0, 1, 2, 3
// give 8, 9, 6, 7. An empty wall returns before count changes.
int MJ_GetGangNO(int tailPos, int skipPos, int wallSize, int& count, int& skipped) {
    skipped = 0;
    if (wallSize <= 0) return -1;
    // The extra +2 keeps the remainder at 0 or 1 even for a negative count.
    int odd = ((count % 2) + 2) % 2;
    long long pos = static_cast<long long>(tailPos) - 2 - count + 2 * odd;
    pos %= wallSize;
    // The % operator keeps the sign in C++, so -1 in a wall of 100 has to be lifted to 99.
    if (pos < 0) pos += wallSize;
    // The reserved position is passed over and counted as taken: with tailPos 10, count 0 and
    // skipPos 8, the result is 9 and count becomes 2.
    if (pos == skipPos) {
        skipped = 1;
        ++count;
        pos = (pos + 1) % wallSize;
    }
    ++count;
    return static_cast<int>(pos);
}
