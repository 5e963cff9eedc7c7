#pragma once
// The dealer of the game stand-in: one mahjong hand at a four-chair table, from a seeded shuffled
// wall to its end. Chairs are played by bots (a simple rule) or are remote (a client, or a test,
// acts through the operations below). Wins are judged by the independent oracle of testing/mahjong,
// never by the client's rule engine. What a variant changes (tile set, claims allowed, win rule,
// settlement, bot choices) lives behind DealerRules and DealerBot.
//
// Play passes from chair c to chair (c + 3) mod 4. After a throw every other chair may claim it:
// hu before kong and peng before chi (chi only by the next chair); between two hus the one nearer in
// play order wins (one winner a tile). Bots decide at once; a remote chair is offered only the claims
// that outrank every bot's, and the table waits for its answer: a remote claim that another remote
// chair's open offer outranks is told to wait until that chair answers or the claim is made again at
// the end of the claim time; so too between remote chairs that may rob an added kong.
//
// A hand ends at its first win, or, with rules that play after a win (DealerRules::playAfterWin),
// when all but one chair have won or the wall runs out. A win then lays the winner's hand down (a
// Win event with its order and feeder; the tiles it laid open by a dance, which the others may not
// throw while it plays, leave the lay-open list) and play goes on among the others: the turn skips every
// chair that has won, the next catch being the next such chair after the winner. A won tile taken
// from a discard or a robbed kong is kept by the winner apart from its standing tiles; a self-drawn
// one stays among them.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "testing/game/GameRecords.h"

namespace testing_support {

// Count-array index of a tile id (suit * 10 + value; honours 31-37), -1 for no tile.
int dealerTileIndex(int id);

// How a hand ended. The winner's fields are those of the first win; a hand played on after a win
// keeps every winner's in its seats (Dealer::Seat).
struct DealerHandEnd {
    bool draw = false;  // the wall ran out
    int winner = -1;
    int huKind = 0;  // 1 on a discard, 2 self-drawn, 4 robbing a kong
    int huTile = -1;
    int feeder = -1;  // the chair that threw or kongs the won tile (-1 self-drawn)
};

class DealerRules {
public:
    virtual ~DealerRules() = default;
    // The tiles of the wall before shuffling: the three suits (ids 0-107).
    virtual std::vector<int> tiles() const;
    virtual int handSize() const { return 13; }
    virtual bool chiAllowed() const { return false; }
    virtual bool kongAllowed() const { return true; }
    virtual bool winOnDiscard() const { return true; }
    virtual bool robKongAllowed() const { return true; }
    virtual bool sevenPairs() const { return true; }
    // Whether the standing tiles (with the won tile: 3k + 2 of them) make a win of this kind: sets
    // and a pair, or seven pairs with no meld laid down. Asks the oracle.
    virtual bool isWin(const std::vector<int>& standing, int meldCount, int huKind) const;
    // The deposit and score changes of a hand (units in base deposits per chair).
    virtual std::array<int, 4> units(const DealerHandEnd& end) const;
    // The bytes of the start data (211040) and of the result (211080) that a chair is sent: here the
    // framework's words; a variant writes its own where its records differ.
    virtual std::string startRecord(const game::StartData& s) const { return game::startData(s); }
    virtual std::string resultRecord(const game::GameWin& w) const { return game::gameWin(w); }
    // The throw notice's id and bytes (kind: the thrower's throw kind; tan and counts: the tiles it
    // laid open), and whether every chair decides tianjiao before the banker's first throw.
    virtual int32_t throwNoticeId() const { return game::kNtfCardsThrow; }
    virtual std::string throwRecord(int32_t userId, int chair, const std::array<int32_t, 4>& flags, int tile,
                                    int /*kind*/, const std::vector<int>& /*tan*/,
                                    const std::array<int32_t, 64>& /*counts*/) const {
        return game::cardsThrow(userId, chair, flags, tile);
    }
    virtual bool tianjiaoPhase() const { return false; }
    // The wind-and-rain units each chair gains (positive) or pays for a kong as it is made (notice:
    // 229195 exposed on a discard, 229197 concealed, 229199 added to a pung; from: the chair whose
    // tile was taken), told in the kong's notice (words 16-19) and reply (words 4-7); none here.
    virtual std::array<int32_t, 4> kongUnits(int32_t /*notice*/, int /*chair*/, int /*from*/) const {
        return {{0, 0, 0, 0}};
    }
    // A variant's own settlement of a finished hand: called last when the result is made, it may
    // replace the units, deposit and score changes (here: the units() above, at full value).
    virtual void settle(game::GameWin& /*w*/) const {}
    // Whether play goes on after a win among the chairs that have not won (to the third win or the
    // wall's end), and the id under which the system messages of such a hand (a win, the turn) go.
    virtual bool playAfterWin() const { return false; }
    virtual int32_t systemMessageId() const { return game::kNtfSysMsg; }
    int throwSeconds = 15;
    int claimSeconds = 10;
    int baseDeposit = 100;
    int baseScore = 10;
};

// The regional game's declarations (rules with a tianjiao phase): tianjiao after the deal, sing or
// dance with a throw that leaves the hand waiting; None for a plain throw.
enum class DealerDeclaration { TianJiao, Sing, Dance, None };

class DealerBot {
public:
    virtual ~DealerBot() = default;
    // The tile to throw from the standing tiles: the least connected one (fewest copies and
    // neighbours of its suit), the highest index and id among equals.
    virtual int chooseThrow(const std::vector<int>& standing) const;
    // Claims a bot makes on another chair's tile when the rules allow them.
    virtual bool wantsKong(int /*tile*/) const { return true; }
    virtual bool wantsPeng(int /*tile*/) const { return true; }
    virtual bool wantsChi(int /*tile*/) const { return true; }
    // Whether a bot may win on another chair's tile, and whether it leaves its answer open until
    // the end of the claim time (a remote chair's claim that it may outrank then waits).
    virtual bool wantsHu(int /*chair*/, int /*tile*/) const { return true; }
    virtual bool holdsClaim(int /*chair*/, int /*tile*/) const { return false; }
    // The declarations, asked only when the reference allows them: whether a bot declares tianjiao
    // with a dealt hand that waits, and what it declares with a throw that leaves its standing tiles
    // waiting (tile: the one it would throw; None throws chooseThrow's tile plainly). A dancing bot
    // lays open the reference's automatic set. Once declared, a bot plays as a declared chair must:
    // it wins when it can, kongs when the kong keeps its wait (a tianjiao-only bot when wantsKong
    // too), never pungs, and throws its caught tile.
    virtual bool wantsTianJiao(int /*chair*/, const std::vector<int>& /*dealt*/) const { return false; }
    virtual DealerDeclaration declaresWith(int /*chair*/, int /*tile*/,
                                           const std::vector<int>& /*standing*/) const {
        return DealerDeclaration::None;
    }
};

// A bot that declares now and then: tianjiao with the given chance (percent) and, with a throw that
// leaves its hand waiting, a sing or a dance with the other chance (one of three a dance), each
// decided by a hash of the seed, the chair and the tiles it holds, so a seed plays the same way.
class DeclaringBot : public DealerBot {
public:
    DeclaringBot(uint32_t seed, int tianjiaoPercent, int declarePercent)
        : seed_(seed), tianjiao_(tianjiaoPercent), declare_(declarePercent) {}
    bool wantsTianJiao(int chair, const std::vector<int>& dealt) const override;
    DealerDeclaration declaresWith(int chair, int tile, const std::vector<int>& standing) const override;

private:
    uint32_t roll(int chair, int tile, const std::vector<int>& tiles) const;
    uint32_t seed_;
    int tianjiao_;
    int declare_;
};

// Flower ids: one of each of the sixteen, laid out as soon as they are held and replaced from the
// wall's tail.
inline bool dealerIsFlower(int id) {
    return id >= 136 && id < 152;
}

struct DealerEvent {
    // Win: a win after which play goes on (chair, tile, fromChair the feeder or robbed chair, kind2
    // the win kind); End: the end of the hand (chair, tile, fromChair and kind2 of its first win);
    // TianJiao: a chair declared tianjiao after the deal.
    enum Kind {
        Deal,
        Catch,
        Throw,
        Pass,
        Peng,
        Chi,
        MnGang,
        AnGang,
        PnGang,
        PreGang,
        Flower,
        End,
        Win,
        TianJiao
    };
    Kind kind = Deal;
    int chair = -1;
    int tile = -1;     // caught, thrown, claimed or kong tile
    int wallPos = -1;  // of a caught tile
    int flags = 0;     // catch: the catcher's own claim flags (hu when it wins)
    std::array<int32_t, 4> claimFlags{{0, 0, 0, 0}};  // throw and pre-kong: what each chair may claim
    int fromChair = -1;                               // claims: the chair whose tile was taken
    std::vector<int> fromHand;                        // claims: the tiles taken from the hand
    int replacement = -1;  // kongs and flowers: the replacement tile and its wall position
    int replacementPos = -1;
    int kind2 = 0;  // pre-kong: 1 on a discard, 2 added to a pung; wins: the win kind; throw: 0 plain, 7
                    // sing, 6 dance
    std::vector<int> laidOpen;  // a dance's throw: the tiles laid open
};

class Dealer {
public:
    enum class Phase { Idle, Catch, Throw, Claims, Rob, Ended };
    // Wait: the claim is held while a bot that may outrank it has not answered; the same claim
    // made again (at the end of the claim time) is decided.
    enum class Act { Ok, Refused, Ended, Wait };

    struct Seat {
        bool remote = false;
        std::vector<int> hand;  // standing tiles, the caught one included
        std::vector<game::Meld> melds;
        std::vector<int> discards;
        std::vector<int> flowers;
        // A chair that has won: its win kind (1 discard, 2 self-drawn, 4 robbing a kong; 0 not won),
        // the won tile (kept apart from the hand unless self-drawn), its order among the winners
        // (1, 2, 3) and the chair whose discard or kong it took.
        int huKind = 0;
        int huTile = -1;
        int winOrder = 0;
        int feeder = -1;
    };

    Dealer(std::shared_ptr<const DealerRules> rules, uint32_t seed,
           std::shared_ptr<const DealerBot> bot = std::make_shared<DealerBot>());

    void setRemote(int chair, bool remote) { seats_[chair].remote = remote; }
    // The regional game's declarations of a chair (tianjiao, sing, dance), for the settlement.
    using Declaration = DealerDeclaration;
    void declare(int chair, Declaration what) {
        if (what != Declaration::None) declared_[chair][static_cast<int>(what)] = true;
    }
    bool declared(int chair, Declaration what) const {
        return what != Declaration::None && declared_[chair][static_cast<int>(what)];
    }
    // Declared at all (then the chair throws only its caught tile, never pungs and kongs only what
    // keeps its wait), and sung or danced (then it declares nothing more).
    bool declared(int chair) const { return declared_[chair][0] || sungOrDanced(chair); }
    bool sungOrDanced(int chair) const { return declared_[chair][1] || declared_[chair][2]; }
    // The tiles a chair laid open with its dance, and the tile it caught last (the one a declared
    // chair throws; -1 once thrown).
    const std::vector<int>& laidOpen(int chair) const { return layOpen_[chair]; }
    int caughtTile(int chair) const { return caught_[chair]; }
    // Tianjiao before the first throw, judged by the declaration reference (refused when the dealt
    // hand does not wait), and whether a bot chair wants it (the table then declares it).
    Act declareTianJiao(int chair);
    bool botWantsTianJiao(int chair) const;
    // Whether a chair may throw the tile with a sing or dance now (its pre-throw).
    bool mayDeclareWith(int chair, int tile) const;
    // Every event of the hand, in order, also handed to the listener as it happens.
    void setListener(std::function<void(const DealerEvent&)> listener) { listener_ = std::move(listener); }

    // Shuffles the wall (seeded) and deals; the banker then has to throw.
    void deal(int banker);
    // Deals the given hands (the banker's one tile longer) and then the wall in this order.
    void dealStacked(int banker, const std::array<std::vector<int>, 4>& hands, const std::vector<int>& wall);

    // What a chair does. Refused when it is not the chair's turn or the move is not possible.
    Act catchTile(int chair);
    // A throw with a sing or dance (laidOpen: a dance's tiles, of the hand left) is judged by the
    // declaration reference: the throw must leave the hand waiting and a dance's set be valid.
    Act throwTile(int chair, int tile, Declaration with = Declaration::None,
                  const std::vector<int>& laidOpen = std::vector<int>());
    Act pass(int chair);
    Act peng(int chair);
    Act chi(int chair, int a, int b);
    Act kongDiscard(int chair);
    Act kongConcealed(int chair, int tile);
    Act kongAdded(int chair, int tile);
    Act hu(int chair);
    // Lays out a flower of the hand on the own turn; its replacement comes from the wall's tail.
    Act layFlower(int chair, int tile);
    // One move of a bot; false when no bot has to move (a remote chair's turn, or the hand is over).
    bool botStep();
    // Runs bots until a remote chair has to act or the hand is over.
    void runBots();

    Phase phase() const { return phase_; }
    int current() const { return current_; }  // the chair to catch or throw; the thrower in Claims
    int banker() const { return banker_; }
    int lastTile() const { return lastTile_; }
    // The tile the chairs are asked about: the thrown one (Claims) or the one added to a pung (Rob).
    int tileInPlay() const {
        return phase_ == Phase::Rob ? wonTile_ : phase_ == Phase::Claims ? lastTile_ : -1;
    }
    const Seat& seat(int chair) const { return seats_[chair]; }
    const std::vector<DealerEvent>& events() const { return events_; }
    const DealerHandEnd& handEnd() const { return end_; }
    int winners() const { return winners_; }
    // The chair that plays after a chair: the next one in play that has not won; -1 once all but
    // one chair have won.
    int nextActive(int chair) const;
    // The lay-open list: the tiles laid open by a dance of the chairs still in play (at most 64),
    // as the table state and the win message tell them; a dance adds its tiles (layOpen).
    std::vector<int> layOpenList() const;
    void layOpen(int chair, const std::vector<int>& tiles);
    int wallLeft() const { return static_cast<int>(wall_.size()) - taken_; }
    int wallSize() const { return static_cast<int>(wall_.size()); }
    // What a chair is offered on the tile in play (Claims or Rob), 0 otherwise.
    int32_t offer(int chair) const { return offers_[chair]; }
    // The start data one chair is sent, the table state it is sent on re-entry, the hand's result.
    game::StartData startDataFor(int chair) const;
    game::TableState tableStateFor(int chair) const;
    game::GameWin gameWin(const std::array<int32_t, 4>& depositsBefore) const;
    // True when every tile of the set is in exactly one place (wall, hand, meld, discard, won tile).
    bool accounted(std::string* why = nullptr) const;
    const DealerRules& rules() const { return *rules_; }
    int nextChair(int chair) const { return (chair + 3) % 4; }

private:
    void emit(const DealerEvent& e);
    void startPlay();
    int takeHead(int* pos);
    int takeTail(int* pos);
    int count(int chair, int index) const;
    std::vector<int> takeFromHand(int chair, int index, int n);
    int32_t selfFlags(int chair) const;
    bool canWin(int chair, int tile, int huKind) const;
    void afterThrow(int thrower, int tile);
    void resolveClaims();
    void toCatch(int chair);
    void finish(const DealerHandEnd& end);
    // Tells a win after which play goes on: its Win event.
    void emitWin(int chair);
    int claimRank(int chair, int32_t flag) const;
    int32_t possible(int chair) const;  // claims a chair could make on the tile in play
    int32_t botChoice(int chair) const;
    bool chiOption(int chair, int tile, int* a, int* b) const;
    Act doKongReplacement(int chair, DealerEvent& e);
    // The held claims of a remote chair's claim (kind: the claim's bit): Wait the first time a bot
    // that may outrank it holds its answer or another remote chair has not answered an offer that
    // outranks it; made again (the claim time is over), the other remote chair's offer lapses and
    // the bots answer: Refused when a bot then outranks it (the bot's claim is made), Ok to go on.
    Act settleHeld(int chair, int32_t kind);
    bool anyHolding() const;
    void completeAddedKong();
    bool botAct(int chair);
    // Declarations (DealerDeclarations.cpp): whether a declared chair may make a move, the declared
    // bot's own turn and claims, and a bot's throw that may declare.
    bool declaredMayThrow(int chair, int tile) const;
    bool declaredMayKong(int chair, int tile, bool onDiscard) const;
    bool wonUnderLayOpen(int chair, int tile, int huKind) const;
    bool declaredBotAct(int chair);
    int32_t declaredBotChoice(int chair) const;
    bool botThrow(int chair, int tile);
    std::vector<int> meldTiles(int chair) const;

    std::shared_ptr<const DealerRules> rules_;
    std::shared_ptr<const DealerBot> bot_;
    std::mt19937 rng_;
    std::function<void(const DealerEvent&)> listener_;
    std::array<Seat, 4> seats_;
    std::vector<int> wall_;
    int begin_ = 0;
    int head_ = 0;  // next wall position to catch from
    int tailTaken_ = 0;
    int taken_ = 0;
    std::array<int, 4> dice_{{1, 1, 0, 0}};
    int banker_ = 0;
    int current_ = 0;
    Phase phase_ = Phase::Idle;
    int lastTile_ = -1;
    int lastThrower_ = -1;
    std::array<int32_t, 4> offers_{{0, 0, 0, 0}};
    std::array<int32_t, 4> bots_{{0, 0, 0, 0}};                  // each bot's claim on the tile in play
    std::array<bool, 4> holding_{{false, false, false, false}};  // bots that have not answered
    std::array<bool, 4> waited_{{false, false, false, false}};   // remote claims told to wait
    int robKind_ = 0;                                            // in Rob: 2 added kong
    int wonTile_ = -1;  // an added kong's tile while it may be robbed
    DealerHandEnd end_;
    DealerHandEnd firstWin_;
    int winners_ = 0;
    std::array<std::vector<int>, 4> layOpen_;
    std::vector<DealerEvent> events_;
    std::array<std::array<bool, 3>, 4> declared_{};
    std::array<int, 4> caught_{{-1, -1, -1, -1}};
    bool thrown_ = false;  // a throw has been made this hand (tianjiao is over)
    // Of the throw being made, for its event.
    int throwKind_ = 0;
    std::vector<int> throwLaidOpen_;
};

}  // namespace testing_support
