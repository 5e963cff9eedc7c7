#pragma once
// The regional game's rules for the dealer: the three suits without chi, a tianjiao decision of
// every chair before the banker's first throw, throw notices under the game's id (222170) with
// the throw kind (a dance, kind 6, is told as 8 with its laid-open tiles; a sing stays 7), and
// the game's records of the start (the tianjiao seconds) and of the end of a hand. Play goes on
// after a win among the chairs that have not won, to the third win or the wall's end; each win is
// told as system message 3 and the turn that follows it as message 4, both under 229800.
//
// The end of a hand is settled with the settlement reference (LqdzSettlement.h): each winner's
// state (1 discard, 2 self-drawn, 4 robbed kong) and win order and, when the wall ran out, each
// other chair's flower pig (its hand and groups hold all three suits) or ready hand (a hand ended
// by its third win checks nobody); the stand-in's own gains (gain 1 one fan for a
// win, gain 2 one for a self-drawn win, gain 4 one per kong of the winner); extra fans of a winner
// for its declarations (tianjiao 1, sing 1, dance 2) against every payer; the kongs' wind (an
// exposed kong: 2 units from the thrower; an added one: 1 from each other chair) and rain (a
// concealed kong: 2 from each other chair). The units are the reference's; a chair pays no more
// than its deposit, the winners then share what was paid in proportion, and every chair pays the
// table fee out of what it has left.

#include "testing/game/Dealer.h"
#include "testing/game/LqdzSettlement.h"

namespace testing_support {

class LqdzDealerRules : public DealerRules {
public:
    std::string startRecord(const game::StartData& s) const override;
    std::string resultRecord(const game::GameWin& w) const override;
    int32_t throwNoticeId() const override { return game::kNtfCardsThrowVariant; }
    std::string throwRecord(int32_t userId, int chair, const std::array<int32_t, 4>& flags, int tile,
                            int kind, const std::vector<int>& tan,
                            const std::array<int32_t, 64>& counts) const override;
    bool tianjiaoPhase() const override { return true; }
    bool playAfterWin() const override { return true; }
    int32_t systemMessageId() const override { return game::kNtfSysMsgVariant; }
    // The kongs' wind and rain as the settlement counts them (see above).
    std::array<int32_t, 4> kongUnits(int32_t notice, int chair, int from) const override;
    void settle(game::GameWin& w) const override;

    // The settlement of a finished hand: the reference's view of it and the record's words.
    struct Settled {
        game::SettlementHand hand;
        game::LqdzResult result;
    };
    Settled settlement(const game::GameWin& w) const;

    int tianjiaoSeconds = 10;
    int32_t fee = 0;  // the table fee of every chair
};

}  // namespace testing_support
