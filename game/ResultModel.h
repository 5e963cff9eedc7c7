#pragma once
// What the end-of-hand result dialog shows, worked out from the hand's record: the server sends
// only each chair's totals, so the single rows (flower pigs, ting checks, the wins a chair made or
// paid for, its wind and rain) are rebuilt from the hand's fans and each is scaled by the chair's
// ratio of the silver the server moved to the silver the rules give it.
//
// Each chair's entry is the one whose chair word names it among the entries the record carried; a
// chair without one counts zero everywhere (no fans, no win order, no wind or rain). A rob-kong win
// whose robbed chair the scene does not know (-1, as after a re-entry) names no payer: nobody gets
// its paying row, and the winner's row names no chair and counts no payer's fan.

#include <string>
#include <vector>

#include "game/LqdzRecords.h"

class ResultModel {
public:
    // Final states of the record.
    enum { kStateDiscard = 1, kStateSelfDrawn = 2, kStateRobKong = 4, kStateFlowerPig = 16, kStateTing = 32 };
    static constexpr int kFanCap = 5;

    struct Row {
        int chair = -1;    // the chair the row names, -1 none
        std::string text;  // UTF-8
        int fan = 0;       // the fan label's count
        int amount = 0;    // silver; negative when the chair pays
    };

    // Per chair, the declarations of the hand and the chair whose kong a rob-kong win took.
    struct Declarations {
        int tianjiao[kLqdzChairs] = {};
        int sing[kLqdzChairs] = {};
        int dance[kLqdzChairs] = {};
        int robbed[kLqdzChairs] = {-1, -1, -1, -1};
    };

    ResultModel() = default;
    // A copy of the head and of the first `entries` entries (clamped to 0..4).
    ResultModel(const _tagGAME_WIN_MJ_2& head, const _tagGAME_WIN_ENTRY* entries, int entryCount,
                const Declarations& declarations);
    // The declarations from the table-info record's flags (null: none) and the scene's robbed chairs.
    static Declarations declarationsOf(const TABLE_INFO* table, const int* robbed);

    // The chair's entry, null when the record carried none for it.
    const _tagGAME_WIN_ENTRY* entryOf(int chair) const;
    float scale(int chair) const { return inChairs(chair) ? scale_[chair] : 1.0f; }
    int state(int chair) const { return inChairs(chair) ? head_.nFinalStates[chair] : 0; }
    int winOrder(int chair) const;
    int huCount() const { return huCount_; }
    int tingCount() const { return tingCount_; }
    int flowerPigCount() const { return pigCount_; }
    int base() const { return head_.nBaseDeposit; }
    int depositChange(int chair) const { return inChairs(chair) ? head_.nDepositDiffs[chair] : 0; }
    int fee(int chair) const { return inChairs(chair) ? head_.nFees[chair] : 0; }
    // F(c): the fans the chair's gains 1-31 give it (gain 0 is never counted).
    int fansOf(int chair) const;
    // The chair with a win order, -1 when none.
    int chairOfWinOrder(int order) const;

    // Every row of the chair's list, in the order the dialog adds them (the first ends at the bottom).
    std::vector<Row> rowsOf(int chair) const;

    // The texts of the rows.
    static const char* const kFlowerPigText;
    static const char* const kTingCheckText;
    static const char* const kSelfDrawnText;
    static const char* const kFedText;
    static const char* const kDiscardWonText;
    static const char* const kRobKongText;
    static const char* const kWindRainText;

private:
    static bool inChairs(int c) { return c >= 0 && c < kLqdzChairs; }
    void computeScales();
    void countStates();
    void addFlowerPigs(int s, std::vector<Row>& rows) const;
    void addTingChecks(int s, std::vector<Row>& rows) const;
    void addWins(int s, std::vector<Row>& rows) const;
    void addPaidWin(int s, int winner, int order, std::vector<Row>& rows) const;
    void addOwnWin(int s, std::vector<Row>& rows) const;
    void addWindRain(int s, std::vector<Row>& rows) const;

    _tagGAME_WIN_MJ_2 head_{};
    _tagGAME_WIN_ENTRY entries_[kLqdzChairs]{};
    int entryCount_ = 0;
    Declarations decl_;
    float scale_[kLqdzChairs] = {1.0f, 1.0f, 1.0f, 1.0f};
    int huCount_ = 0;
    int tingCount_ = 0;
    int pigCount_ = 0;
};
