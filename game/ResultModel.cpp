/*
 * Turns the end-of-hand record into the rows of one chair's settlement: the other chair, the
 * reason, the fans and the signed amount. The constructor takes in the entries, then derives a
 * scale per chair and the counts of final states, which rowsOf relies on. rowsOf adds flower pigs,
 * ready-hand checks, wins and the wind-and-rain total in that order. Amounts are rebuilt from base
 * deposit and fans, then scaled towards the silver that really moved. Wins are matched through the
 * entries' win orders, while the reason for each comes from the head's final states.
 */
#include "game/ResultModel.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

const char* const ResultModel::kFlowerPigText = "花猪";
const char* const ResultModel::kTingCheckText = "查叫";
const char* const ResultModel::kSelfDrawnText = "自摸";
// The payer's row for a discard win; the winner's own row uses kDiscardWonText.
const char* const ResultModel::kFedText = "放炮胡";
const char* const ResultModel::kDiscardWonText = "放炮";
const char* const ResultModel::kRobKongText = "抢杠";
const char* const ResultModel::kWindRainText = "刮风下雨";

namespace {

// Base deposits a payer owes for a fan count: two to the fan, at most to the fifth.
int64_t timesOfFan(int64_t fan) {
    // The 0.1 keeps a power that comes out just below a whole number from being cut to the next
    // lower one. Fan 3 gives 8, fan 7 gives 32, and a negative fan gives 0.
    return static_cast<int64_t>(
        std::pow(2.0, static_cast<double>(fan < ResultModel::kFanCap ? fan : ResultModel::kFanCap)) + 0.1);
}

// A conversion toward zero that stays inside int for amounts a forged record could make huge.
int toInt(double v) {
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // instead of reaching the cast.
    if (!(v > INT_MIN)) return INT_MIN;
    if (!(v < INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

// Reduces a flag to exactly 0 or 1, because callers add it up as fans.
int on(int flag) {
    return flag ? 1 : 0;
}

}  // namespace

ResultModel::ResultModel(const _tagGAME_WIN_MJ_2& head, const _tagGAME_WIN_ENTRY* entries, int entryCount,
                         const Declarations& declarations)
    : head_(head), decl_(declarations) {
    // A null pointer or negative count gives no entries, and a surplus is cut to the chair count
    // before the copy.
    if (entryCount < 0 || !entries) entryCount = 0;
    if (entryCount > kLqdzChairs) entryCount = kLqdzChairs;
    if (entryCount > 0)
        std::memcpy(entries_, entries, sizeof(_tagGAME_WIN_ENTRY) * static_cast<size_t>(entryCount));
    entryCount_ = entryCount;
    computeScales();
    countStates();
}

ResultModel::Declarations ResultModel::declarationsOf(const TABLE_INFO* table, const int* robbed) {
    Declarations d;
    for (int c = 0; c < kLqdzChairs; ++c) {
        if (table) {
            d.tianjiao[c] = table->bTianJiao[c];
            d.sing[c] = table->bSing[c];
            d.dance[c] = table->bDance[c];
        }
        // -1 equals no chair, so a missing or out-of-range value never makes a chair pay for a
        // robbed kong.
        d.robbed[c] = robbed && inChairs(robbed[c]) ? robbed[c] : -1;
    }
    return d;
}

// Searches by the chair number inside the entry, not by position; the first match wins, and
// callers must handle null.
const _tagGAME_WIN_ENTRY* ResultModel::entryOf(int chair) const {
    for (int k = 0; k < entryCount_; ++k)
        if (entries_[k].nChairNO == chair) return &entries_[k];
    return nullptr;
}

int ResultModel::winOrder(int chair) const {
    const _tagGAME_WIN_ENTRY* e = entryOf(chair);
    return e ? e->nWinOrder : 0;
}

int ResultModel::fansOf(int chair) const {
    const _tagGAME_WIN_ENTRY* e = entryOf(chair);
    if (!e) return 0;
    int64_t fans = 0;
    // Gains count by magnitude. Widening comes before the absolute value because the lowest int
    // has no positive counterpart, and the sum is capped on return.
    for (int g = 1; g < 32; ++g) fans += std::llabs(static_cast<int64_t>(e->nGains[g]));
    return fans < INT_MAX ? static_cast<int>(fans) : INT_MAX;
}

// Meant for orders from 1 up: 0 would match the first chair that did not win.
int ResultModel::chairOfWinOrder(int order) const {
    for (int c = 0; c < kLqdzChairs; ++c)
        if (winOrder(c) == order) return c;
    return -1;
}

void ResultModel::computeScales() {
    for (int c = 0; c < kLqdzChairs; ++c) {
        scale_[c] = 1.0f;
        // The fee is added back to compare amounts before it was taken. With base 100 and 8 units,
        // 800 is expected; a change of 380 plus a fee of 20 makes 400, so the scale is 0.5. A zero
        // expectation keeps 1, avoiding the division.
        const int64_t expected = static_cast<int64_t>(head_.nBaseDeposit) * head_.nUnits[c];
        const int64_t actual = static_cast<int64_t>(head_.nDepositDiffs[c]) + head_.nFees[c];
        if (expected != actual && expected != 0)
            scale_[c] = static_cast<float>(std::llabs(actual)) / static_cast<float>(std::llabs(expected));
    }
}

void ResultModel::countStates() {
    huCount_ = tingCount_ = pigCount_ = 0;
    for (int c = 0; c < kLqdzChairs; ++c) {
        const int s = head_.nFinalStates[c];
        if (s == kStateDiscard || s == kStateSelfDrawn || s == kStateRobKong) ++huCount_;
        if (s == kStateTing) ++tingCount_;
        if (s == kStateFlowerPig) ++pigCount_;
    }
}

std::vector<ResultModel::Row> ResultModel::rowsOf(int s) const {
    std::vector<Row> rows;
    if (!inChairs(s)) return rows;
    if (pigCount_ > 0) addFlowerPigs(s, rows);
    // The second test holds only if some chair is neither ready, a pig nor a winner, so there is
    // someone to pay.
    if (tingCount_ > 0 && tingCount_ + pigCount_ + huCount_ < kLqdzChairs) addTingChecks(s, rows);
    addWins(s, rows);
    addWindRain(s, rows);
    return rows;
}

void ResultModel::addFlowerPigs(int s, std::vector<Row>& rows) const {
    const bool pig = state(s) == kStateFlowerPig;
    for (int i = 0; i < kLqdzChairs; ++i) {
        // Rows arise only between a pig and a non-pig. The factor 32 is two to the 5 fans shown:
        // at base 100 and scale 1, a pig loses 3200 to each.
        if ((state(i) == kStateFlowerPig) == pig) continue;
        // The receiving chair's scale on both sides.
        const double amount = head_.nBaseDeposit * 32.0 * (pig ? scale_[i] : scale_[s]);
        rows.push_back({i, kFlowerPigText, 5, toInt(pig ? -amount : amount)});
    }
}

void ResultModel::addTingChecks(int s, std::vector<Row>& rows) const {
    const int own = state(s);
    if (own != kStateTing && own != 0) return;
    for (int other = 0; other < kLqdzChairs; ++other) {
        if (other == s) continue;
        const int ready = own == kStateTing ? s : other;
        const int notReady = own == kStateTing ? other : s;
        if (state(ready) != kStateTing || state(notReady) != 0) continue;
        // The payer's declarations raise the fan count: a ready hand of 2 fans against a chair
        // that sang makes 3, so 8 base deposits. The row still shows 2.
        const int64_t fan = on(decl_.sing[notReady]) + 2 * on(decl_.dance[notReady]) +
                            on(decl_.tianjiao[notReady]) + static_cast<int64_t>(fansOf(ready));
        const float amount = static_cast<float>(head_.nBaseDeposit * timesOfFan(fan)) * scale_[ready];
        // Cut to a whole number before the sign is applied, so both chairs see the same figure.
        const int whole = toInt(amount);
        rows.push_back({other, kTingCheckText, fansOf(ready), s == notReady ? -whole : whole});
    }
}

void ResultModel::addWins(int s, std::vector<Row>& rows) const {
    const int own = winOrder(s);
    // Other winners are listed from the latest to the first, with the chair's own win last.
    for (int order = huCount_; order >= 1; --order) {
        if (order == own) continue;
        const int winner = chairOfWinOrder(order);
        if (winner >= 0) addPaidWin(s, winner, order, rows);
    }
    if (own > 0) addOwnWin(s, rows);
}

void ResultModel::addPaidWin(int s, int winner, int order, std::vector<Row>& rows) const {
    const char* text = nullptr;
    switch (state(winner)) {
        case kStateSelfDrawn: {
            // A chair that had already won does not pay a later self-drawn win.
            const int own = winOrder(s);
            if (own > 0 && own <= order) return;
            text = kSelfDrawnText;
            break;
        }
        case kStateDiscard: {
            const _tagGAME_WIN_ENTRY* e = entryOf(winner);
            if (!e || e->nFeedChair != s) return;
            text = kFedText;
            break;
        }
        case kStateRobKong:
            if (decl_.robbed[winner] != s) return;
            text = kRobKongText;
            break;
        default:
            return;
    }
    const int64_t fan =
        static_cast<int64_t>(head_.nExtraFans[winner][s]) + on(decl_.tianjiao[s]) + fansOf(winner);
    const float owed = static_cast<float>(-(head_.nBaseDeposit * timesOfFan(fan)));
    // Subtracting 0.5 before the cut rounds a loss to the nearest whole: -350.6 becomes -351.
    // addOwnWin adds 0.5 for gains.
    rows.push_back({winner, text, fansOf(winner), toInt(owed * scale_[s] - 0.5)});
}

void ResultModel::addOwnWin(int s, std::vector<Row>& rows) const {
    const int own = winOrder(s);
    const int fans = fansOf(s);
    switch (state(s)) {
        case kStateSelfDrawn: {
            // Every chair still playing when s won pays it.
            int64_t times = 0;
            for (int j = 0; j < kLqdzChairs; ++j) {
                const int order = winOrder(j);
                if (j == s || (order != 0 && order <= own)) continue;
                // Each payer's power is taken separately, then summed: 2 fans with extras of 0, 1
                // and 0 give 4 + 8 + 4 = 16 base deposits.
                times +=
                    timesOfFan(static_cast<int64_t>(head_.nExtraFans[s][j]) + on(decl_.tianjiao[j]) + fans);
            }
            const float won = static_cast<float>(times * head_.nBaseDeposit);
            rows.push_back({s, kSelfDrawnText, fans, toInt(won * scale_[s] + 0.5)});
            return;
        }
        case kStateDiscard:
        case kStateRobKong: {
            const bool discard = state(s) == kStateDiscard;
            int payer = -1;
            if (discard) {
                const _tagGAME_WIN_ENTRY* e = entryOf(s);
                payer = e ? e->nFeedChair : -1;
            } else {
                payer = decl_.robbed[s];
            }
            // The payer indexes the arrays below. Without a valid one the row still appears, with
            // the winner's fans alone.
            if (!inChairs(payer)) payer = -1;
            const int64_t fan = fans + (payer >= 0 ? static_cast<int64_t>(head_.nExtraFans[s][payer]) +
                                                         on(decl_.tianjiao[payer])
                                                   : 0);
            const float won = static_cast<float>(head_.nBaseDeposit * timesOfFan(fan));
            rows.push_back(
                {payer, discard ? kDiscardWonText : kRobKongText, fans, toInt(won * scale_[s] + 0.5)});
            return;
        }
        default:
            return;
    }
}

void ResultModel::addWindRain(int s, std::vector<Row>& rows) const {
    const _tagGAME_WIN_ENTRY* e = entryOf(s);
    const int64_t units = e ? static_cast<int64_t>(e->nWindUnits) + e->nRainUnits : 0;
    const float amount =
        static_cast<float>(static_cast<double>(head_.nBaseDeposit) * static_cast<double>(units)) * scale_[s];
    // Added even when the amount is 0 or the chair has no entry; -1 marks a row without another
    // chair.
    rows.push_back({-1, kWindRainText, 0, toInt(amount)});
}
