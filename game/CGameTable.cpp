#include "game/CGameTable.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "table/mahjong/MjClaims.h"
#include "table/mahjong/MjHuAnalysis.h"
#include "table/mahjong/MjTiles.h"

int LQDZ_CalculateCardShape(int id, unsigned int gameFlags) {
    return MJ_CalculateCardShape(id, gameFlags);
}
int LQDZ_CalculateCardValue(int id, unsigned int gameFlags) {
    return MJ_CalculateCardValue(id, gameFlags);
}

int MJ_IsYao(int index, unsigned int) {
    if (index >= 31 && index <= 37) return index;
    if (index >= 1 && index <= 29 && (index % 10 == 1 || index % 10 == 9)) return index;
    return 0;
}

int IsRestCard(int, int) {
    return 0;
}

int GetUnitIndex(const int slots[4], int, int) {
    for (int k = 3; k >= 0; --k)
        if (slots[k] > 0) return slots[k];
    if (slots[0] == slots[1] || slots[0] == slots[2] || slots[0] == slots[3]) return -slots[0];
    return -slots[1];
}

// The table's own replacement position: MJ_GetGangNO's, without counting the tile itself (the
// count moves only past a skipped slot).
int MJ_GetGangNO_KAI(int tail, int skip, int wallSize, int& taken, int& skipped) {
    const int pos = MJ_GetGangNO(tail, skip, wallSize, taken, skipped);
    if (pos >= 0) --taken;
    return pos;
}

namespace {

bool validChair(int chair) {
    return chair >= 0 && chair < LQDZ_CHAIRS;
}

int tileIndex(int tile) {
    if (!MJ_IsValidID(tile)) return 0;
    int index = MJ_CalcIndexByID(tile, CGameTable::kGameFlags);
    return MJ_IsValidIndex(index) ? index : 0;
}

int unitsOf(const _tagHU_DETAILS& details) {
    if (details.unitCount < 0) return 0;
    return details.unitCount > MJ_MAX_HU_UNITS ? MJ_MAX_HU_UNITS : details.unitCount;
}

// Tiles a unit holds and the slots that carry them.
int unitSize(int type) {
    switch (type) {
        case MJ_UNIT_SHUN:
        case MJ_UNIT_KE:
            return 3;
        case MJ_UNIT_DUI:
            return 2;
        case MJ_UNIT_GANG:
            return 4;
        default:
            return 0;
    }
}

// Value of an index for the terminals rule: index % 10 with bit 3 cleared equal to 1 (1 or 9).
bool isTerminalValue(int index) {
    return ((index % 10) & ~8) == 1;
}

bool sortedRun(const _tagHU_UNIT& unit, int out[3]) {
    if (unit.type != MJ_UNIT_SHUN) return false;
    out[0] = unit.slots[0];
    out[1] = unit.slots[1];
    out[2] = unit.slots[2];
    for (int i = 1; i < 3; ++i)
        for (int j = i; j > 0 && out[j - 1] > out[j]; --j) {
            int t = out[j];
            out[j] = out[j - 1];
            out[j - 1] = t;
        }
    return true;
}

// Sets only, no pair, over one decade c[0..9] (indexes base..base+9; c[10], c[11] are 0): it
// decomposes greedily from its lowest index, since three equal runs equal three triplets.
bool decadeIsSets(int* c, int base) {
    for (int v = 0; v < 10; ++v) {
        int n = c[v];
        if (n < 0) return false;
        if (n == 0) continue;
        int runs = n % 3;
        if (runs) {
            int i = base + v;
            bool runAllowed = i >= 1 && i <= 29 && v <= 7;
            if (!runAllowed || c[v + 1] < runs || c[v + 2] < runs) return false;
            c[v + 1] -= runs;
            c[v + 2] -= runs;
        }
    }
    return true;
}

bool decadeIsComplete(const int* decade, int base, bool withPair) {
    int c[12] = {0};
    std::memcpy(c, decade, sizeof(int) * 10);
    if (!withPair) return decadeIsSets(c, base);
    // Every set's values sum to 0 mod 3, so the pair's value p has 2p = sum of v * c[v] (mod 3).
    int weighted = 0;
    for (int v = 0; v < 10; ++v) weighted += v * c[v];
    int pairValue = ((2 * weighted) % 3 + 3) % 3;
    for (int v = pairValue; v < 10; v += 3) {
        if (c[v] < 2) continue;
        int t[12];
        std::memcpy(t, c, sizeof(t));
        t[v] -= 2;
        if (decadeIsSets(t, base)) return true;
    }
    return false;
}

// The hand's decades (ten indexes each, the last padded): runs never leave a decade, so the hand
// has a complete reading exactly when every decade completes in the form its tile count allows
// (sets only for 0 mod 3, sets and the pair for 2 mod 3) and one decade holds the pair.
struct DecadeState {
    bool usable = false;  // false for negative counts or tiles at index 0, which never complete
    int padded[70] = {0};
    int total = 0;
    int sum[7] = {0};
    bool ok[7] = {false};
    int failing = 0;
    int pairs = 0;

    explicit DecadeState(const int* counts) {
        if (counts[0] != 0) return;
        for (int i = 1; i < MJ_INDEX_COUNT; ++i) {
            int c = counts[i];
            if (c < 0) return;
            padded[i] = c;
            total += c;
            sum[i / 10] += c;
        }
        for (int d = 0; d < 7; ++d) {
            ok[d] = completes(padded + d * 10, d, sum[d]);
            failing += !ok[d];
            pairs += sum[d] % 3 == 2;
        }
        usable = true;
    }

    static bool completes(const int* decade, int d, int sum) {
        if (sum == 0) return true;
        if (sum % 3 == 1) return false;
        return decadeIsComplete(decade, d * 10, sum % 3 == 2);
    }

    // At most seven sets and the pair fit in the record's eight units.
    static bool fitsRecord(int tiles) { return tiles % 3 == 2 && tiles <= 3 * (MJ_MAX_HU_UNITS - 1) + 2; }

    bool complete() const { return usable && fitsRecord(total) && failing == 0 && pairs == 1; }

    // complete() for the hand with `added` more copies of index.
    bool completeWith(int index, int added) const {
        if (!usable || !fitsRecord(total + added)) return false;
        int d = index / 10;
        int s = sum[d] + added;
        if (s % 3 == 1 || failing - !ok[d] != 0) return false;
        if (pairs - (sum[d] % 3 == 2) + (s % 3 == 2) != 1) return false;
        int decade[10];
        std::memcpy(decade, padded + d * 10, sizeof(decade));
        decade[index % 10] += added;
        return completes(decade, d, s);
    }
};

bool hasCompleteReading(const int* counts) {
    return DecadeState(counts).complete();
}

}  // namespace

CGameTable::CGameTable()
    : CMjTable(-1, -1, 1, 4, kGameFlags, 0, 3, 108, 4, 32, 0, 49, 10, 49, nullptr, 20, 0x7FFFFFFF, 2, 400, 0,
               100, 10, 100, kHuFlags, 0, LQDZ_CalculateCardShape, LQDZ_CalculateCardValue, MJ_IsHua,
               MJ_IsFeng, MJ_IsJoker, MJ_GetBaiban),
      m_nGangPao(0),
      m_nMinFan(0),
      m_nMaxFan(20),
      m_dwGameFlags(kGameFlags),
      m_nJokerID(-1) {
    std::memset(m_nHandCards, 0, sizeof(m_nHandCards));
    CGameTable::ResetMembers(1);
}

CGameTable::~CGameTable() {
    CGameTable::ResetMembers(1);
}

void CGameTable::ResetMembers(int full) {
    CMjTable::ResetMembers(full);
    m_nGangPao = 0;
    std::memset(m_nBonusA, 0, sizeof(m_nBonusA));
    std::memset(m_nBonusB, 0, sizeof(m_nBonusB));
    std::memset(m_nBonusC, 0, sizeof(m_nBonusC));
    for (int& d : m_nValueD) d = -1;
    std::memset(m_nTanCards, 0, sizeof(m_nTanCards));
}

int CGameTable::CalFourNum(const _tagHU_DETAILS& details) {
    int cover[MJ_INDEX_COUNT];
    std::memset(cover, 0, sizeof(cover));
    for (int u = 0; u < unitsOf(details); ++u) {
        const _tagHU_UNIT& unit = details.units[u];
        int n = unitSize(unit.type);
        for (int k = 0; k < n; ++k)
            if (MJ_IsValidIndex(unit.slots[k])) ++cover[unit.slots[k]];
    }
    int fours = 0;
    for (int c : cover)
        if (c == 4) ++fours;
    return fours;
}

int CGameTable::CalculateCardShape(int id) {
    return LQDZ_CalculateCardShape(id, m_dwGameFlags);
}
int CGameTable::CalculateCardValue(int id) {
    return LQDZ_CalculateCardValue(id, m_dwGameFlags);
}

// Holds, for all the readings that one question scores, the chair's tan sum and the won tile's
// index (the hooks cannot change during a question).
struct CGameTable::TanSumScope {
    CGameTable& table;
    int savedChair;
    int savedSum;
    int savedTile;
    int savedIndex;
    TanSumScope(CGameTable& t, int chair, int tile, int index)
        : table(t),
          savedChair(t.m_nTanSumChair),
          savedSum(t.m_nTanSum),
          savedTile(t.m_nScopeTile),
          savedIndex(t.m_nScopeIndex) {
        int sum = 0;
        for (int v : t.m_nTanCards[chair]) sum += v;
        t.m_nTanSum = sum;
        t.m_nTanSumChair = chair;
        t.m_nScopeTile = tile;
        t.m_nScopeIndex = index;
    }
    ~TanSumScope() {
        table.m_nTanSumChair = savedChair;
        table.m_nTanSum = savedSum;
        table.m_nScopeTile = savedTile;
        table.m_nScopeIndex = savedIndex;
    }
};

int CGameTable::indexOf(int tile) const {
    return tile == m_nScopeTile ? m_nScopeIndex : tileIndex(tile);
}

void CGameTable::rebuildIndexCache() {
    for (int id = 0; id <= MJ_MAX_TILE_ID; ++id) m_nIndexOfId[id] = tileIndex(id);
    m_pIndexShape = FP_MJ_CalculateCardShape;
    m_pIndexValue = FP_MJ_CalculateCardValue;
}

int CGameTable::CalcHu_Most(int chair, int tile, _tagHU_DETAILS& out, unsigned int winFlags) {
    if (!validChair(chair)) return 0;
    int counts[MJ_INDEX_COUNT];
    std::memcpy(counts, m_nHandCards[chair], sizeof(counts));
    int index = cachedIndex(tile);
    if ((winFlags & LQDZ_WIN_ZIMO) && index && counts[index] > 0) --counts[index];

    out.flags[0] = winFlags & LQDZ_WIN_FANG;
    out.flags[0] |= winFlags & LQDZ_WIN_ZIMO;
    out.flags[0] |= winFlags & LQDZ_WIN_QGNG;

    int total = index ? 1 : 0;
    for (int c : counts) total += c;

    _tagHU_DETAILS pairs;
    _tagHU_DETAILS sets;
    const _tagHU_DETAILS* best = nullptr;
    int bestFan = 0;
    // Seven pairs need 12 or 14 tiles and, without jokers, no single or triplet left over; other
    // hands cannot pass the engine's test, which is then not asked.
    bool sevenPairsShape = (m_dwHuFlags & MJ_HU_7DUI) && (total == 12 || total == 14);
    if (sevenPairsShape && !MJ_JokersInPlay(m_nJokerID, m_dwGameFlags)) {
        for (int i = 1; i < MJ_INDEX_COUNT && sevenPairsShape; ++i) {
            int c = counts[i] + (i == index ? 1 : 0);
            if (c == 1 || c == 3) sevenPairsShape = false;
        }
    }
    TanSumScope tanScope(*this, chair, tile, index);
    if (sevenPairsShape) {
        std::memset(&pairs, 0, sizeof(pairs));
        if (MJ_CanHu_7Dui(counts, tile, m_nJokerID, m_nJokerID2, m_dwGameFlags, m_dwHuFlags, pairs,
                          winFlags)) {
            MJ_MixupHuDetails(pairs, out);
            int fan = CalcHuGains(chair, tile, pairs, winFlags);
            if (fan > 0) {
                bestFan = fan;
                best = &pairs;
            }
        }
    }
    // The sets-and-pair record is written whole whenever the test reports a win; a sets reading
    // only replaces seven pairs that score less.
    m_nBestGainsKept = 0;
    int perfect = m_nEnoughFan > 0 && bestFan >= m_nEnoughFan
                      ? 0
                      : MJ_CanHu_PerFect(counts, tile, m_nJokerID, m_nJokerID2, m_dwGameFlags, m_dwHuFlags,
                                         sets, winFlags, chair);
    if (perfect) {
        MJ_MixupHuDetails(sets, out);
        // Scoring the best reading again gives what the search scored: its gains were kept.
        int fan = perfect;
        if (m_nBestGainsKept)
            std::memcpy(sets.gains, m_nBestGains, sizeof(sets.gains));
        else
            fan = CalcHuGains(chair, tile, sets, winFlags);
        m_nBestGainsKept = 0;
        if (fan > bestFan) {
            bestFan = fan;
            best = &sets;
        }
    }
    if (best) out = *best;
    return bestFan;
}

int CGameTable::MJ_CanHu_PerFect(const int* counts, int tile, int jokerID, int jokerID2,
                                 unsigned int gameFlags, unsigned int /*huFlags*/, _tagHU_DETAILS& details,
                                 unsigned int winFlags, int chair) {
    if ((gameFlags & MJ_GF_NO_FANG_HU) && (winFlags & LQDZ_WIN_FANG)) return 0;
    if ((gameFlags & MJ_GF_NO_QIANG_GANG) && (winFlags & LQDZ_WIN_QGNG)) return 0;
    if (!validChair(chair)) return 0;
    int copy[MJ_INDEX_COUNT];
    std::memcpy(copy, counts, sizeof(copy));
    int jokerNum2 = 0;
    int jokers = 0;
    if (MJ_JokersInPlay(jokerID, gameFlags)) {
        MJ_GetJokerNum(copy, jokerID, jokerID2, gameFlags, jokerNum2);
        int cardIndex = 0;
        jokers = MJ_JoinCard(copy, tile, jokerID, jokerID2, cardIndex, gameFlags, 0, jokerNum2);
    } else if (int index = cachedIndex(tile)) {
        // What MJ_JoinCard does with no jokers in play.
        ++copy[index];
    }
    // The waiting loop has already ruled out flowers in the hand and the candidate.
    if (!m_bReadingKnown && MJ_HuaCount(copy, jokerID, jokerID2, gameFlags) > 0) return 0;
    // The search completes only readings with no joker left; it spends none.
    if (MJ_TotalJokerNum(jokers, jokerNum2) > 0) return 0;
    if (!m_bReadingKnown && !hasCompleteReading(copy)) return 0;

    _tagHU_DETAILS current;
    std::memset(&current, 0, sizeof(current));
    int bestFan = 0;
    int remaining = 0;
    for (int c : copy) remaining += c;
    m_nSearchDepth = 0;
    // The best reading is written straight into details, which the search assigns only with a
    // scored reading, so that details stays untouched when none scores.
    MJ_HuPai_PerFect(chair, copy, tile, winFlags, current, details, bestFan, 1, remaining, 0);
    if (bestFan <= 0) return 0;
    std::memcpy(m_nBestGains, details.gains, sizeof(m_nBestGains));
    m_nBestGainsKept = 1;
    std::memset(details.gains, 0, sizeof(details.gains));
    return bestFan;
}

int CGameTable::MJ_HuPai_PerFect(int chair, int* counts, int tile, unsigned int winFlags,
                                 _tagHU_DETAILS& current, _tagHU_DETAILS& best, int& bestFan, int start,
                                 int remaining, int pairTaken) {
    if (m_nSearchDepth > 10000 || (m_nEnoughFan > 0 && bestFan >= m_nEnoughFan)) return 0;
    ++m_nSearchDepth;
    if (remaining != 0) {
        int i = start;
        while (i < MJ_INDEX_COUNT && counts[i] == 0) ++i;
        if (i < MJ_INDEX_COUNT && current.unitCount < MJ_MAX_HU_UNITS) {
            _tagHU_UNIT& unit = current.units[current.unitCount];
            // The unit as MJ_AddUnit writes it without jokers: a run ascends from i, a triplet or
            // the pair repeats it; the slots it leaves stay zero.
            auto take = [&](int type, int tiles, int pair) {
                unit.type = type;
                unit.slots[0] = i;
                unit.slots[1] = type == MJ_UNIT_SHUN ? i + 1 : i;
                unit.slots[2] = type == MJ_UNIT_SHUN ? i + 2 : type == MJ_UNIT_KE ? i : 0;
                ++current.unitCount;
                MJ_HuPai_PerFect(chair, counts, tile, winFlags, current, best, bestFan, i, remaining - tiles,
                                 pair);
                --current.unitCount;
                unit.type = 0;
                unit.slots[0] = unit.slots[1] = unit.slots[2] = 0;
            };
            int c = counts[i];
            if (c >= 3) {
                counts[i] -= 3;
                take(MJ_UNIT_KE, 3, pairTaken);
                counts[i] += 3;
            }
            if (!pairTaken && c >= 2) {
                counts[i] -= 2;
                take(MJ_UNIT_DUI, 2, 1);
                counts[i] += 2;
            }
            int v = i % 10;
            if (i <= 29 && v != 8 && v != 9 && counts[i + 1] != 0 && counts[i + 2] != 0) {
                --counts[i];
                --counts[i + 1];
                --counts[i + 2];
                take(MJ_UNIT_SHUN, 3, pairTaken);
                ++counts[i];
                ++counts[i + 1];
                ++counts[i + 2];
            }
        }
    } else if (pairTaken) {
        uint32_t flags0 = current.flags[0];
        int fan = CalcHuGains(chair, tile, current, winFlags);
        if (fan > bestFan) {
            bestFan = fan;
            best = current;
        }
        current.flags[0] = flags0;
    }
    --m_nSearchDepth;
    return 0;
}

int CGameTable::CalcHuGains(int chair, int tile, _tagHU_DETAILS& details, unsigned int winFlags) {
    if (!validChair(chair)) return 0;
    std::memset(details.gains, 0, sizeof(details.gains));
    bool sevenPairs = (m_dwHuFlags & MJ_HU_7DUI) && (details.flags[0] & MJ_HU_7DUI);
    if (sevenPairs) {
        int n = unitsOf(details);
        for (int u = 0; u < n; ++u) {
            _tagHU_UNIT& unit = details.units[u];
            if (unit.type != MJ_UNIT_GANG) continue;
            int s2 = unit.slots[2];
            int s3 = unit.slots[3];
            unit.type = MJ_UNIT_DUI;
            unit.slots[2] = 0;
            unit.slots[3] = 0;
            MJ_AddUnit_Simple(details, MJ_UNIT_DUI, s2, s3, 0, 0);
        }
    }
    details.gains[LQDZ_GAIN_BASE] += 1;
    int fan = 1;
    if (!FitTanCards(chair, tile, details, winFlags, fan)) return 0;
    if (m_nBonusC[chair]) details.gains[LQDZ_GAIN_BONUS_C] += 2;
    if (m_nBonusA[chair]) details.gains[LQDZ_GAIN_BONUS_A] += 1;
    if (m_nBonusB[chair]) details.gains[LQDZ_GAIN_BONUS_B] += 2;

    if (sevenPairs) {
        if (winFlags & LQDZ_WIN_ESTIMATE) {
            fan += 2;
            details.gains[LQDZ_GAIN_7DUI] += 2;
        } else {
            int gen = CalFourNum(details);
            if (gen >= 2) {
                fan += 4;
                details.gains[LQDZ_GAIN_7DUI_GENS] += 4;
            } else if (gen == 1) {
                fan += 3;
                details.gains[LQDZ_GAIN_7DUI_GEN] += 3;
            } else {
                fan += 2;
                details.gains[LQDZ_GAIN_7DUI] += 2;
            }
        }
    } else if (Hu_PnPn(chair, tile, details, winFlags)) {
        if (HU_258JIANG(chair, tile, details, winFlags)) {
            fan += 3;
            details.gains[LQDZ_GAIN_258_PNPN] += 3;
        } else {
            fan += 1;
            details.gains[LQDZ_GAIN_PNPN] += 1;
        }
    }
    if (!(winFlags & LQDZ_WIN_ESTIMATE) && HU_19(chair, tile, details, winFlags)) {
        fan += 2;
        details.gains[LQDZ_GAIN_19] += 2;
    }
    if (Hu_GPao(chair, tile, details, winFlags)) {
        fan += 1;
        details.gains[LQDZ_GAIN_GPAO] += 1;
    }
    if (winFlags & LQDZ_WIN_QGNG) {
        fan += 1;
        details.gains[LQDZ_GAIN_QGNG] += 1;
    }
    if (!(winFlags & LQDZ_WIN_NO_HUAZHU) && fan == 1 && CalcHuaZhu(chair) && m_nValueD[chair] == 0 &&
        m_nBonusA[chair] == 0 && m_nBonusB[chair] == 0)
        return 0;
    if (fan < m_nMinFan) return 0;
    return fan < m_nMaxFan ? fan : m_nMaxFan;
}

int CGameTable::FitTanCards(int chair, int tile, _tagHU_DETAILS& details, unsigned int winFlags, int& fan) {
    if (!validChair(chair)) return 0;
    int marked = m_nTanSumChair == chair ? m_nTanSum : 0;
    if (m_nTanSumChair != chair)
        for (int t : m_nTanCards[chair]) marked += t;

    const _tagHU_DETAILS* reading = &details;
    _tagHU_DETAILS subset;
    if (marked != 0) {
        bool sevenPairs = (m_dwHuFlags & MJ_HU_7DUI) && (details.flags[0] & MJ_HU_7DUI);
        if (sevenPairs && marked != 1 && marked != 13) return 0;
        // A copy: the table's tan counts stay as the caller filled them.
        int tan[MJ_INDEX_COUNT];
        std::memcpy(tan, m_nTanCards[chair], sizeof(tan));
        int index = indexOf(tile);
        if (index) ++tan[index];
        int wanted = marked + (index ? 1 : 0);
        int n = unitsOf(details);
        int found = -1;
        for (int mask = (1 << n) - 1; mask >= 0 && found < 0; --mask) {
            int size = 0;
            for (int u = 0; u < n; ++u)
                if (mask & (1 << u)) size += unitSize(details.units[u].type);
            if (size != wanted) continue;
            int have[MJ_INDEX_COUNT];
            std::memset(have, 0, sizeof(have));
            bool inRange = true;
            for (int u = 0; u < n && inRange; ++u) {
                if (!(mask & (1 << u))) continue;
                const _tagHU_UNIT& unit = details.units[u];
                for (int k = 0; k < unitSize(unit.type); ++k) {
                    if (!MJ_IsValidIndex(unit.slots[k])) {
                        inRange = false;
                        break;
                    }
                    ++have[unit.slots[k]];
                }
            }
            if (inRange && std::memcmp(have, tan, sizeof(have)) == 0) found = mask;
        }
        if (found < 0) return 0;
        subset = details;
        subset.unitCount = 0;
        std::memset(subset.units, 0, sizeof(subset.units));
        for (int u = 0; u < n; ++u)
            if (found & (1 << u)) subset.units[subset.unitCount++] = details.units[u];
        reading = &subset;
    }
    if (HU_KA(chair, tile, *reading, winFlags)) {
        fan += 1;
        details.gains[LQDZ_GAIN_KA] += 1;
    } else if (HU_BianZ(chair, tile, *reading, winFlags)) {
        fan += 1;
        details.gains[LQDZ_GAIN_BIAN] += 1;
    } else if (HU_DIAO(chair, tile, *reading, winFlags)) {
        fan += 1;
        details.gains[LQDZ_GAIN_DIAO] += 1;
    }
    return 1;
}

int CGameTable::Hu_GPao(int, int, const _tagHU_DETAILS&, unsigned int winFlags) {
    return m_nGangPao && (winFlags & LQDZ_WIN_FANG) ? 8 : 0;
}

int CGameTable::HU_KanZ(int, int tile, const _tagHU_DETAILS& details, unsigned int) {
    int index = indexOf(tile);
    int run[3];
    for (int u = 0; u < unitsOf(details); ++u)
        if (sortedRun(details.units[u], run) && run[1] == index) return 8;
    return 0;
}

int CGameTable::HU_KA(int, int tile, const _tagHU_DETAILS& details, unsigned int) {
    int index = indexOf(tile);
    int value = index % 10;
    if (value < 2 || value > 8) return 0;
    int run[3];
    for (int u = 0; u < unitsOf(details); ++u)
        if (sortedRun(details.units[u], run) && run[0] <= 30 && run[1] == index) return 8;
    return 0;
}

int CGameTable::HU_2Tou(int, int tile, const _tagHU_DETAILS& details, unsigned int) {
    int index = indexOf(tile);
    int run[3];
    for (int u = 0; u < unitsOf(details); ++u)
        if (sortedRun(details.units[u], run) && (run[0] == index || run[2] == index)) return 8;
    return 0;
}

int CGameTable::HU_BianZ(int, int tile, const _tagHU_DETAILS& details, unsigned int) {
    int index = indexOf(tile);
    int value = index % 10;
    int run[3];
    for (int u = 0; u < unitsOf(details); ++u) {
        if (!sortedRun(details.units[u], run) || run[0] > 30) continue;
        if ((run[0] == index && value == 7) || (run[2] == index && value == 3)) return 8;
    }
    return 0;
}

int CGameTable::HU_Diao(int, int tile, const _tagHU_DETAILS& details, unsigned int) {
    int index = indexOf(tile);
    for (int u = 0; u < unitsOf(details); ++u)
        if (details.units[u].type == MJ_UNIT_DUI && details.units[u].slots[0] == index) return 8;
    return 0;
}

int CGameTable::HU_SHOUBAYI(int, int, const _tagHU_DETAILS&, unsigned int) {
    return 0;
}

int CGameTable::HU_DIAO(int chair, int tile, const _tagHU_DETAILS& details, unsigned int winFlags) {
    if (HU_SHOUBAYI(chair, tile, details, winFlags)) return 0;
    int index = indexOf(tile);
    for (int u = 0; u < unitsOf(details); ++u) {
        const _tagHU_UNIT& unit = details.units[u];
        if (unit.type != MJ_UNIT_DUI || unit.slots[0] > 30) continue;
        if (unit.slots[0] == index || unit.slots[1] == index) return 8;
    }
    return 0;
}

int CGameTable::HU_DuiD(int, int tile, const _tagHU_DETAILS& details, unsigned int) {
    int index = indexOf(tile);
    for (int u = 0; u < unitsOf(details); ++u)
        if (details.units[u].type == MJ_UNIT_KE && details.units[u].slots[0] == index) return 8;
    return 0;
}

int CGameTable::HU_19(int, int, const _tagHU_DETAILS& details, unsigned int) {
    for (int u = 0; u < unitsOf(details); ++u) {
        const _tagHU_UNIT& unit = details.units[u];
        switch (unit.type) {
            case MJ_UNIT_SHUN: {
                int run[3];
                sortedRun(unit, run);
                if (run[0] > 30) return 0;
                if (!isTerminalValue(run[0]) && !isTerminalValue(run[1]) && !isTerminalValue(run[2]))
                    return 0;
                break;
            }
            case MJ_UNIT_DUI:
            case MJ_UNIT_KE:
            case MJ_UNIT_GANG:
                if (!isTerminalValue(unit.slots[0])) return 0;
                break;
            default:
                return 0;
        }
    }
    return 8;
}

int CGameTable::HU_258JIANG(int, int, const _tagHU_DETAILS& details, unsigned int) {
    for (int u = 0; u < unitsOf(details); ++u) {
        const _tagHU_UNIT& unit = details.units[u];
        if (unit.type == MJ_UNIT_SHUN) return 0;
        int s = unit.slots[0];
        int value = s % 10;
        if (s > 30 || s < 1 || (value != 2 && value != 5 && value != 8)) return 0;
    }
    return 8;
}

int CGameTable::HU_Gen(int chair, int tile, const _tagHU_DETAILS&, unsigned int winFlags) {
    int counts[MJ_INDEX_COUNT];
    std::memset(counts, 0, sizeof(counts));
    GetAllCardHad(chair, counts, 5);
    int index = indexOf(tile);
    if (!(winFlags & LQDZ_WIN_ZIMO) && index) ++counts[index];
    int gens = 0;
    for (int i = 0; i <= 48; ++i)
        if (counts[i] > 3) ++gens;
    return gens;
}

int CGameTable::GetAllCardHad(int, int*, int) {
    return 0;
}

void CGameTable::reversal(int* values, int n) {
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && values[j - 1] > values[j]; --j) {
            int t = values[j];
            values[j] = values[j - 1];
            values[j - 1] = t;
        }
}

int CGameTable::CalcHuaZhu(int) {
    return 0;
}

int CGameTable::Hu_PnPn(int, int, _tagHU_DETAILS& details, unsigned int) {
    int pairs = 0;
    for (int u = 0; u < unitsOf(details); ++u) {
        int type = details.units[u].type;
        if (type == MJ_UNIT_DUI)
            ++pairs;
        else if (type != MJ_UNIT_KE && type != MJ_UNIT_GANG)
            return 0;
    }
    if (pairs >= 2) return 0;
    details.flags[0] |= 0x1000;
    return 0x1000;
}

int CGameTable::CalcTing(int chair, _tagHU_DETAILS& out) {
    return tingCore(chair, out, nullptr, 0x21);
}

int CGameTable::CalcTingEX(int chair, _tagHU_DETAILS& out, int* tiles, unsigned int extraFlags) {
    if (tiles)
        for (int k = 0; k < LQDZ_TING_CANDIDATES; ++k) tiles[k] = -1;
    return tingCore(chair, out, tiles, extraFlags | 0x21);
}

namespace {

// What the waiting-value loop knows of the hand before any candidate is joined, so that a
// candidate that cannot complete any reading is passed over without the full analysis.
struct TingFilter {
    DecadeState decades;
    bool usable = false;
    int odd = 0;

    explicit TingFilter(const int* hand) : decades(hand) {
        if (!decades.usable) return;
        for (int i = 1; i < MJ_INDEX_COUNT; ++i) {
            if (hand[i] > 4) return;
            if (hand[i] == 1 || hand[i] == 3) ++odd;
        }
        usable = true;
    }

    // Whether a seven-pairs reading may come out of the hand with `added` (0 or 1) copies of index
    // joined; with decades.completeWith (a sets-and-pair reading) it decides whether the candidate
    // can win at all.
    bool sevenPairsWith(int index, int added, bool sevenPairsAllowed) const {
        int joinedTotal = decades.total + added;
        if (!sevenPairsAllowed || (joinedTotal != 12 && joinedTotal != 14)) return false;
        int held = decades.padded[index];
        int at = held + added;
        return odd - (held == 1 || held == 3) + (at == 1 || at == 3) == 0;
    }
};

}  // namespace

int CGameTable::tingCore(int chair, _tagHU_DETAILS& out, int* tiles, unsigned int winFlags) {
    if (!validChair(chair)) return 0;
    if (ownRulesInForce(chair)) {
        const int value = tingByReadings(chair, out, tiles, winFlags);
        if (value >= 0) return value;
    }
    const int* hand = m_nHandCards[chair];
    // A flower in hand makes every reading fail.
    if (MJ_HuaCount(hand, m_nJokerID, m_nJokerID2, m_dwGameFlags) > 0) return 0;
    bool jokers = MJ_JokersInPlay(m_nJokerID, m_dwGameFlags);
    TingFilter filter(hand);
    bool filtering = filter.usable && !jokers;
    bool sevenPairsAllowed = (m_dwHuFlags & MJ_HU_7DUI) != 0;

    int bestFan = 0;
    int listed = 0;
    _tagHU_DETAILS record;
    static const int kFirstIds[3] = {0, 36, 72};
    for (int suit = 0; suit < 3; ++suit) {
        for (int v = 0; v < 9; ++v) {
            int candidate = kFirstIds[suit] + v;
            int index = cachedIndex(candidate);
            if (!index) continue;
            // Self-drawn, a held candidate is the drawn tile itself and joins nothing.
            int added = (winFlags & LQDZ_WIN_ZIMO) && hand[index] > 0 ? 0 : 1;
            // A fifth copy does not exist.
            if (hand[index] + added > 4) continue;
            // Asked once: it both filters the candidate and tells the search its answer.
            bool complete = filtering && filter.decades.completeWith(index, added);
            if (filtering && !complete && !filter.sevenPairsWith(index, added, sevenPairsAllowed)) continue;
            std::memset(&record, 0, sizeof(record));
            // The filter has already settled whether a sets-and-pair reading exists.
            m_bReadingKnown = complete && !FP_MJ_IsHua(index, m_nJokerID, m_nJokerID2, m_dwGameFlags);
            int fan = CalcHu_Most(chair, candidate, record, winFlags);
            m_bReadingKnown = false;
            if (fan > 0 && tiles && listed < LQDZ_TING_CANDIDATES) tiles[listed++] = candidate;
            if (fan > bestFan) {
                bestFan = fan;
                out = record;
            }
        }
    }
    if (bestFan <= 0) return 0;
    if (bestFan > 31) bestFan = 31;
    return 1 << (bestFan - 1);
}

namespace {

// Attributes of one reading of a suit's tiles (its sets, and the pair when the suit holds it) as
// the fan count reads them over the whole hand: the first three hold for the hand when they hold
// in every suit, the wait shape when it holds in the won tile's suit.
enum : unsigned {
    kNoRun = 1,      // pungs and the pair only
    kAll258 = 2,     // pungs and the pair only, each of value 2, 5 or 8
    kAll19 = 4,      // every unit holds a 1 or a 9
    kWaitShape = 8,  // the won tile is a run's middle, the 7 of 7-8-9, the 3 of 1-2-3 or the pair's
};
constexpr unsigned kNoUnits = kNoRun | kAll258 | kAll19;

// Which demands d (a set of the first three attributes) some reading meets, as bit d of a mask: the
// hand meets d when every suit does, so the suits' masks join by "and". kAnyReading: the demands
// an empty suit meets.
using Demands = uint8_t;
constexpr Demands kAnyReading = 0xFF;

// Demands met by a set of attribute sets (bit a: a reading has exactly a): every subset of one.
Demands metBy(unsigned attrSets) {
    unsigned m = attrSets & 0xFF;
    m |= (m >> 1) & 0x55;
    m |= (m >> 2) & 0x33;
    m |= (m >> 4) & 0x0F;
    return static_cast<Demands>(m);
}

// The fan a reading with these attributes adds to the base fan: the wait shape 1, all pungs 1 (3
// when all are of 2, 5 or 8), terminals in every unit 2 (not in an estimate).
int bonusOf(unsigned attrs, bool estimate) {
    int bonus = (attrs & kWaitShape) ? 1 : 0;
    if (attrs & kNoRun) bonus += (attrs & kAll258) ? 3 : 1;
    if (!estimate && (attrs & kAll19)) bonus += 2;
    return bonus;
}

// The bonus of the best reading, given the demands the hand meets and those it meets with the
// wait shape; -1 for no reading.
int readingBonus(Demands met, Demands metWithWait, bool estimate) {
    int best = -1;
    for (unsigned d = 0; d < 8; ++d) {
        if (!((met >> d) & 1)) continue;
        const int bonus = bonusOf(d | (((metWithWait >> d) & 1) ? kWaitShape : 0u), estimate);
        if (bonus > best) best = bonus;
    }
    return best;
}

// A reading's fan within the table's bounds: 0 under the least, cut to the most.
int boundedFan(int fan, int minFan, int maxFan) {
    if (fan < minFan) return 0;
    return fan < maxFan ? fan : maxFan;
}

// A suit's counts packed three bits a value, value 1 in the lowest bits.
using SuitCode = uint32_t;
constexpr SuitCode kRunOf3 = 0111;  // one each of three values in a row

// The value (0-8) of a code's lowest set bit, by a de Bruijn multiply: bit b is value b / 3.
struct LowestValue {
    int8_t of[32] = {0};
    constexpr LowestValue() {
        for (int b = 0; b < 32; ++b)
            of[((uint32_t{1} << b) * 0x077CB531u) >> 27] = static_cast<int8_t>(b / 3);
    }
    int operator()(SuitCode code) const { return of[((code & (0u - code)) * 0x077CB531u) >> 27]; }
};
constexpr LowestValue kLowestValue;

// Attributes a pung or the pair of value v (0-8) keeps.
constexpr unsigned kSetAttrs[9] = {
    kNoRun | kWaitShape | kAll19, kNoRun | kWaitShape | kAll258, kNoRun | kWaitShape,
    kNoRun | kWaitShape,          kNoRun | kWaitShape | kAll258, kNoRun | kWaitShape,
    kNoRun | kWaitShape,          kNoRun | kWaitShape | kAll258, kNoRun | kWaitShape | kAll19};

// Values (0-8) of the won tile, as bits, for which a run from value r is the wait shape: its
// middle, the 7 of 7-8-9, the 3 of 1-2-3; and the attributes a run from r keeps.
constexpr unsigned kRunWaits[7] = {(1u << 1) | (1u << 2), 1u << 2, 1u << 3, 1u << 4, 1u << 5, 1u << 6,
                                   (1u << 7) | (1u << 6)};
constexpr unsigned kRunAttrs[7] = {kAll19 | kWaitShape, kWaitShape, kWaitShape,         kWaitShape,
                                   kWaitShape,          kWaitShape, kAll19 | kWaitShape};

// Every reading of one suit. Value by value from the lowest: r tiles left at a value start r % 3
// or r % 3 + 3 runs (three equal runs hold the tiles of three pungs) and the rest are pungs; the
// pair's value p has 2p = the sum of the tiles' values (mod 3), since every set's sum is 0 mod 3.
// found: bit a set when a reading has the attributes a.
struct SuitReadings {
    unsigned wonBit = 0;  // the won tile's value in this suit as a bit, 0 for none
    unsigned found = 0;

    static unsigned count(SuitCode code, int v) { return (code >> (3 * v)) & 7u; }

    void sets(SuitCode code, unsigned attrs) {
        if (code == 0) {
            found |= 1u << attrs;
            return;
        }
        const int v = kLowestValue(code);
        const unsigned shift = 3u * static_cast<unsigned>(v);
        const unsigned r = count(code, v);
        code -= r << shift;
        for (unsigned runs = r % 3; runs <= r; runs += 3) {
            unsigned a = attrs;
            if (runs) {
                if (v > 6 || count(code, v + 1) < runs || count(code, v + 2) < runs) break;
                a &= kRunAttrs[v];
                if (kRunWaits[v] & wonBit) a |= kWaitShape;
            }
            if (runs < r) a &= kSetAttrs[v];
            sets(code - runs * (011u << (shift + 3)), a);
        }
    }

    // weighted: the sum of the tiles' values (0-8).
    SuitReadings(SuitCode code, int weighted, int wonValue, bool withPair)
        : wonBit(wonValue >= 0 ? 1u << wonValue : 0u) {
        if (!withPair) {
            sets(code, kNoUnits);
            return;
        }
        for (int p = (2 * weighted) % 3; p < 9; p += 3) {
            if (count(code, p) < 2) continue;
            sets(code - (2u << (3 * p)),
                 kSetAttrs[p] & (kNoUnits | (((wonBit >> p) & 1u) ? kWaitShape : 0u)));
        }
    }
};

// The demands met by readings with these attribute sets, and those met with the wait shape.
Demands metAtAll(unsigned found) {
    return metBy(found | (found >> 8));
}
Demands metWithWait(unsigned found) {
    return metBy(found >> 8);
}

// The first sets-and-pair reading of a joined hand, in the order of the table's own search (the
// lowest tile first: its pung, the pair, a run from it), whose fan reaches `fan`; its units, laid
// out as the search lays them, go to `out`.
struct FirstSetsReading {
    SuitCode code[3];
    int won;  // the won tile's index
    int fan;
    int extraFan;
    bool estimate;
    int minFan;
    int maxFan;
    _tagHU_DETAILS& out;

    void push(int type, int i) {
        _tagHU_UNIT& unit = out.units[out.unitCount++];
        unit.type = type;
        unit.slots[0] = i;
        unit.slots[1] = type == MJ_UNIT_SHUN ? i + 1 : i;
        unit.slots[2] = type == MJ_UNIT_SHUN ? i + 2 : type == MJ_UNIT_KE ? i : 0;
    }
    void pop() { out.units[--out.unitCount] = _tagHU_UNIT(); }

    bool find(int s, SuitCode c, bool pairTaken, unsigned attrs) {
        while (c == 0) {
            if (++s == 3)
                return pairTaken &&
                       boundedFan(1 + bonusOf(attrs, estimate) + extraFan, minFan, maxFan) >= fan;
            c = code[s];
        }
        if (out.unitCount >= MJ_MAX_HU_UNITS) return false;
        const int v = kLowestValue(c);
        const unsigned shift = 3u * static_cast<unsigned>(v);
        const unsigned n = (c >> shift) & 7u;
        const int i = s * 10 + v + 1;
        const unsigned kept = attrs & kSetAttrs[v];
        if (n >= 3) {
            push(MJ_UNIT_KE, i);
            if (find(s, c - (3u << shift), pairTaken, kept)) return true;
            pop();
        }
        if (!pairTaken && n >= 2) {
            push(MJ_UNIT_DUI, i);
            if (find(s, c - (2u << shift), true, kept | (i == won ? kWaitShape : 0u))) return true;
            pop();
        }
        if (v <= 6 && ((c >> (shift + 3)) & 7u) && ((c >> (shift + 6)) & 7u)) {
            unsigned run = attrs & kRunAttrs[v];
            if (won == i + 1 || (v == 6 && won == i) || (v == 0 && won == i + 2)) run |= kWaitShape;
            push(MJ_UNIT_SHUN, i);
            if (find(s, c - (kRunOf3 << shift), pairTaken, run)) return true;
            pop();
        }
        return false;
    }
};

}  // namespace

bool CGameTable::ownRulesInForce(int chair) const {
    // A derived table may score differently through the virtual hooks, and other tile hooks or
    // game flags change what a tile is: those go the general way.
    if (typeid(*this) != typeid(CGameTable) || m_dwGameFlags != kGameFlags) return false;
    if (FP_MJ_CalculateCardShape != LQDZ_CalculateCardShape &&
        FP_MJ_CalculateCardShape != MJ_CalculateCardShape)
        return false;
    if (FP_MJ_CalculateCardValue != LQDZ_CalculateCardValue &&
        FP_MJ_CalculateCardValue != MJ_CalculateCardValue)
        return false;
    if (FP_MJ_IsHua != MJ_IsHua) return false;
    int marked = 0;
    for (int t : m_nTanCards[chair]) marked += t;
    return marked == 0;
}

// The waiting value from the readings of each suit: the suits the candidate does not join are
// read once, the candidate's suit once per candidate that can complete it; only the best
// candidate's reading is written out as a record.
int CGameTable::tingByReadings(int chair, _tagHU_DETAILS& out, int* tiles, unsigned int winFlags) {
    const int* hand = m_nHandCards[chair];
    const bool zimo = (winFlags & LQDZ_WIN_ZIMO) != 0;
    const bool estimate = (winFlags & LQDZ_WIN_ESTIMATE) != 0;
    const int extraFan =
        (m_nGangPao && (winFlags & LQDZ_WIN_FANG) ? 1 : 0) + ((winFlags & LQDZ_WIN_QGNG) ? 1 : 0);

    // Only suited tiles, at most four of a kind.
    unsigned outside = static_cast<unsigned>(hand[0] | hand[10] | hand[20]);
    for (int i = 30; i < MJ_INDEX_COUNT; ++i) outside |= static_cast<unsigned>(hand[i]);
    if (outside) return -1;
    SuitCode code[3] = {0, 0, 0};
    int sum[3] = {0, 0, 0};
    int weighted[3] = {0, 0, 0};
    int odd = 0;
    int fours = 0;
    bool allTerminals = true;
    for (int s = 0; s < 3; ++s) {
        for (int v = 1; v <= 9; ++v) {
            const int n = hand[s * 10 + v];
            if (static_cast<unsigned>(n) > 4) return -1;
            code[s] |= static_cast<SuitCode>(n) << (3 * (v - 1));
            sum[s] += n;
            weighted[s] += n * (v - 1);
            odd += n & 1;
            fours += n == 4;
            allTerminals &= n == 0 || v == 1 || v == 9;
        }
    }
    const int total = sum[0] + sum[1] + sum[2];
    int unreadable = 0;  // suits whose count leaves a single tile over
    int pairSuits = 0;
    for (int n : sum) {
        unreadable += n % 3 == 1;
        pairSuits += n % 3 == 2;
    }
    // Demands the other suits meet as they are, for a candidate of each suit (0: no reading).
    Demands others[3] = {0, 0, 0};
    if (unreadable <= 1) {
        Demands held[3];
        for (int e = 0; e < 3; ++e)
            held[e] = sum[e] == 0 ? kAnyReading
                      : sum[e] % 3 == 1
                          ? 0
                          : metAtAll(SuitReadings(code[e], weighted[e], -1, sum[e] % 3 == 2).found);
        others[0] = held[1] & held[2];
        others[1] = held[0] & held[2];
        others[2] = held[0] & held[1];
    }
    // Seven pairs take twelve or fourteen tiles with none single; the won tile's pair is the wait.
    const bool sevenPairsAllowed = (m_dwHuFlags & MJ_HU_7DUI) != 0 && odd <= 1;

    auto capped = [&](int fan) { return boundedFan(fan, m_nMinFan, m_nMaxFan); };

    int bestFan = 0;
    int bestSuit = 0;
    int bestValue = 0;
    int bestSets = 0;  // the best candidate's fans by sets and by seven pairs
    int bestSevenPairs = 0;
    int listed = 0;
    static const int kFirstIds[3] = {0, 36, 72};
    for (int s = 0; s < 3; ++s) {
        // Sets and a pair need the other suits read; with one tile joined, this suit's count.
        const int rest = sum[s] % 3;
        const bool otherSuitsRead = others[s] != 0 && unreadable - (rest == 1) == 0;
        if (!otherSuitsRead && !sevenPairsAllowed) continue;
        const int* values = hand + s * 10;
        // With one tile joined (or, self-drawn, a held one that joins nothing) the suit's count
        // must leave the hand one pair.
        const int joinedRest = (rest + 1) % 3;
        const bool joinedReads = otherSuitsRead && joinedRest != 1 &&
                                 pairSuits - (rest == 2) + (joinedRest == 2) == 1 &&
                                 total + 1 <= 3 * (MJ_MAX_HU_UNITS - 1) + 2;
        const bool heldReads =
            zimo && otherSuitsRead && rest != 1 && pairSuits == 1 && total <= 3 * (MJ_MAX_HU_UNITS - 1) + 2;
        for (int v = 1; v <= 9; ++v) {
            const int held = values[v];
            const int added = zimo && held > 0 ? 0 : 1;
            if (held + added > 4) continue;
            int fan = 0;
            // A tile with neither a copy nor a neighbour held completes nothing (the hand holds
            // nothing at the indexes beside a suit).
            if ((added ? joinedReads : heldReads) && (held > 0 || values[v - 1] > 0 || values[v + 1] > 0)) {
                const SuitCode joined = code[s] + (static_cast<SuitCode>(added) << (3 * (v - 1)));
                const unsigned found = SuitReadings(joined, weighted[s] + added * (v - 1), v - 1,
                                                    (added ? joinedRest : rest) == 2)
                                           .found;
                if (found) {
                    const int bonus =
                        readingBonus(others[s] & metAtAll(found), others[s] & metWithWait(found), estimate);
                    if (bonus >= 0) fan = capped(1 + bonus + extraFan);
                }
            }
            const int setsFan = fan;
            const int at = held + added;
            int sevenFan = 0;
            if (sevenPairsAllowed && (total + added == 12 || total + added == 14) &&
                odd - (held & 1) + (at & 1) == 0) {
                const int gens = fours - (held == 4) + (at == 4);
                sevenFan = capped(2 +
                                  (estimate    ? 2
                                   : gens >= 2 ? 4
                                   : gens == 1 ? 3
                                               : 2) +
                                  (!estimate && allTerminals ? 2 : 0) + extraFan);
                if (sevenFan > fan) fan = sevenFan;
            }
            if (fan <= 0) continue;
            if (tiles && listed < LQDZ_TING_CANDIDATES) tiles[listed++] = kFirstIds[s] + v - 1;
            if (fan > bestFan) {
                bestFan = fan;
                bestSuit = s;
                bestValue = v;
                bestSets = setsFan;
                bestSevenPairs = sevenFan;
            }
        }
    }
    if (bestFan <= 0) return 0;

    // The record of the best candidate's reading, as CalcHu_Most writes it.
    const int candidate = kFirstIds[bestSuit] + bestValue - 1;
    const int index = bestSuit * 10 + bestValue;
    out = _tagHU_DETAILS();
    int fan = 0;
    if (bestSevenPairs > 0 && bestSevenPairs >= bestSets) {
        // Seven pairs are read first and kept unless sets score more: no sets search is needed.
        m_nEnoughFan = bestFan;
        fan = CalcHu_Most(chair, candidate, out, winFlags);
        m_nEnoughFan = 0;
    } else {
        // The first reading of the search that scores the best fan is the one it keeps.
        const int added = zimo && hand[index] > 0 ? 0 : 1;
        FirstSetsReading first{
            {code[0], code[1], code[2]}, index, bestFan, extraFan, estimate, m_nMinFan, m_nMaxFan, out};
        first.code[bestSuit] += static_cast<SuitCode>(added) << (3 * (bestValue - 1));
        const bool found = first.find(0, first.code[0], false, kNoUnits);
        assert(found);
        (void)found;
        TanSumScope scope(*this, chair, candidate, index);
        fan = CalcHuGains(chair, candidate, out, winFlags);
        out.flags[0] |= winFlags & (LQDZ_WIN_FANG | LQDZ_WIN_ZIMO | LQDZ_WIN_QGNG);
    }
    assert(fan == bestFan);
    (void)fan;
    if (bestFan > 31) bestFan = 31;
    return 1 << (bestFan - 1);
}
