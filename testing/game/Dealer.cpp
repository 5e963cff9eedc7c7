/*
 * Plays a hand of mahjong for four chairs as a state machine and records each step as an event. A
 * turn goes from Catch to Throw to Claims; an added kong passes through Rob, and a hand that is
 * over rests in Ended. Bots answer claims inside the calls that open or settle them, while remote
 * chairs get offers and answer through pass, peng, chi, kongDiscard or hu. A move made out of
 * phase or without its offer is refused. Tiles move between the wall, hands, discards, flowers and
 * melds without being copied, which accounted checks against the full set.
 */
#include "testing/game/Dealer.h"

#include <algorithm>

#include "testing/game/LqdzDeclarations.h"
#include "testing/mahjong/MahjongOracle.h"

namespace testing_support {

using namespace game;

// Suit ids 0-107 map to 1-9, 11-19 and 21-29, and ids 108-135 to 31-37. Four ids share each index:
// 0, 9, 18 and 27 all give 1, and 107 gives 2 * 10 + 8 + 1 = 29. Any other id gives -1, so callers
// must not use the result as an array index unchecked.
int dealerTileIndex(int id) {
    if (id >= 0 && id < 108) return (id / 36) * 10 + id % 9 + 1;
    if (id >= 108 && id < 136) return 30 + (id - 108) % 7 + 1;
    return -1;
}

namespace {

// The array must have 64 entries. Ids without an index, such as -1, are left out of the counts.
void countsOf(const std::vector<int>& ids, int* counts) {
    std::fill(counts, counts + 64, 0);
    for (int id : ids) {
        int i = dealerTileIndex(id);
        if (i > 0) ++counts[i];
    }
}

// Also serves as the bounds check for neighbours of a tile: ranks 0 and below fail, so 1 has no
// lower neighbour and 9 does not run on into 11. Honours (31-37) fail too, as they form no
// sequences.
bool sameSuit(int a, int b) {
    return a / 10 == b / 10 && a / 10 <= 2 && b % 10 >= 1 && b % 10 <= 9;
}

// Removes one exact id, not a tile of the same face. The -1 for a missing id is what throwTile
// uses to refuse a move.
int removeOne(std::vector<int>& v, int id) {
    auto it = std::find(v.begin(), v.end(), id);
    if (it == v.end()) return -1;
    v.erase(it);
    return id;
}

}  // namespace

std::vector<int> DealerRules::tiles() const {
    std::vector<int> t;
    for (int id = 0; id < 108; ++id) t.push_back(id);
    return t;
}

// A complete hand is sets of three and a pair, and melds are not in standing, so its size must be
// 14, 11, 8, 5 or 2. Seven pairs needs all 14 tiles standing and no meld.
bool DealerRules::isWin(const std::vector<int>& standing, int meldCount, int /*huKind*/) const {
    if (standing.size() % 3 != 2) return false;
    int counts[64];
    countsOf(standing, counts);
    if (!oracleSetReadings(counts).empty()) return true;
    return sevenPairs() && meldCount == 0 && standing.size() == 14 && oracleIsSevenPairs(counts);
}

// The four numbers add up to zero: a self-drawn win (kind 2) gives 6 and three times -2, any other
// win 3 and -3 for the feeder. A draw gives zeros even when end names a winner.
std::array<int, 4> DealerRules::units(const DealerHandEnd& end) const {
    std::array<int, 4> u{{0, 0, 0, 0}};
    if (end.draw || end.winner < 0) return u;
    if (end.huKind == 2) {
        for (int c = 0; c < 4; ++c) u[c] = c == end.winner ? 6 : -2;
    } else {
        u[end.winner] = 3;
        u[end.feeder] = -3;
    }
    return u;
}

// Throws the tile with the fewest ties to the rest: a further copy is worth 3, an adjacent rank 2
// and a rank two away 1. Holding 4, 4, 5, the 4 scores 3 + 2 = 5 and the 5 scores 2, so the 5
// goes. An empty hand gives -1.
int DealerBot::chooseThrow(const std::vector<int>& standing) const {
    int counts[64];
    countsOf(standing, counts);
    auto has = [&](int i, int j) { return sameSuit(i, j) && counts[j] > 0; };
    int best = -1, bestScore = 0;
    // Scanning down and replacing only on a strictly lower score makes the highest index win a
    // tie, so lone honours go before lone suit tiles.
    for (int i = 63; i > 0; --i) {
        if (!counts[i]) continue;
        int score = 3 * (counts[i] - 1) + 2 * (has(i, i - 1) + has(i, i + 1)) + has(i, i - 2) + has(i, i + 2);
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    // Among equal tiles the highest id is taken, so the choice does not depend on the order of the
    // hand.
    int id = -1;
    for (int t : standing)
        if (dealerTileIndex(t) == best) id = std::max(id, t);
    return id;
}

Dealer::Dealer(std::shared_ptr<const DealerRules> rules, uint32_t seed, std::shared_ptr<const DealerBot> bot)
    : rules_(std::move(rules)), bot_(std::move(bot)), rng_(seed) {}

// The event is stored before the listener runs, so a listener that looks at the recorded events
// finds the one it is told about.
void Dealer::emit(const DealerEvent& e) {
    events_.push_back(e);
    if (listener_) listener_(e);
}

void Dealer::deal(int banker) {
    std::vector<int> t = rules_->tiles();
    // Fisher-Yates on the engine's raw output, so that a seed gives the same wall everywhere.
    for (size_t i = t.size(); i > 1; --i) std::swap(t[i - 1], t[rng_() % i]);
    // The dice come from the same generator after the shuffle, so one seed fixes both; changing
    // the number or order of draws changes every seeded hand.
    dice_ = {{static_cast<int>(rng_() % 6) + 1, static_cast<int>(rng_() % 6) + 1, 0, 0}};
    std::array<std::vector<int>, 4> hands;
    size_t at = 0;
    for (int k = 0, c = banker; k < 4; ++k, c = nextChair(c)) {
        // The banker gets one tile more because the hand starts in Throw, without a catch. With a
        // hand size of 13 the chairs take 14 + 3 * 13 = 53 tiles, and 55 of 108 stay in the wall.
        size_t n = static_cast<size_t>(rules_->handSize()) + (c == banker ? 1 : 0);
        hands[c].assign(t.begin() + static_cast<long>(at), t.begin() + static_cast<long>(at + n));
        at += n;
    }
    dealStacked(banker, hands, std::vector<int>(t.begin() + static_cast<long>(at), t.end()));
}

// Starts a hand from given tiles and resets the state of the last one. The dice are not set here:
// deal sets them beforehand, and a direct call uses what dice_ already holds. The order of the
// banker's tiles matters, as the last one counts as the tile just caught.
void Dealer::dealStacked(int banker, const std::array<std::vector<int>, 4>& hands,
                         const std::vector<int>& wall) {
    std::vector<int> order;
    for (int k = 0, c = banker; k < 4; ++k, c = nextChair(c))
        order.insert(order.end(), hands[c].begin(), hands[c].end());
    const int dealt = static_cast<int>(order.size());
    order.insert(order.end(), wall.begin(), wall.end());
    const int n = static_cast<int>(order.size());
    // The wall is a ring, and the dice choose where it is opened. With 108 tiles, dice 3 and 4 and
    // 53 dealt, begin_ is 7 * 8 = 56 and head_ is (56 + 53) % 108 = 1. The zero check avoids a
    // division by zero for an empty deal.
    begin_ = n ? ((dice_[0] + dice_[1]) * 8) % n : 0;
    // Slots of dealt tiles stay -1, the mark for a tile that has left the wall, so wall positions
    // keep their meaning through the hand.
    wall_.assign(static_cast<size_t>(n), -1);
    for (int k = dealt; k < n; ++k)
        wall_[static_cast<size_t>((begin_ + k) % n)] = order[static_cast<size_t>(k)];
    head_ = n ? (begin_ + dealt) % n : 0;
    taken_ = dealt;
    tailTaken_ = 0;
    for (int c = 0; c < 4; ++c) {
        seats_[c].hand = hands[c];
        seats_[c].melds.clear();
        seats_[c].discards.clear();
        seats_[c].flowers.clear();
        seats_[c].huKind = 0;
        seats_[c].huTile = -1;
        seats_[c].winOrder = 0;
        seats_[c].feeder = -1;
    }
    winners_ = 0;
    firstWin_ = DealerHandEnd();
    for (std::vector<int>& l : layOpen_) l.clear();
    banker_ = banker;
    current_ = banker;
    phase_ = Phase::Throw;
    lastTile_ = -1;
    lastThrower_ = -1;
    offers_ = {{0, 0, 0, 0}};
    bots_ = {{0, 0, 0, 0}};
    wonTile_ = -1;
    end_ = DealerHandEnd();
    events_.clear();
    declared_ = {};
    caught_ = {{-1, -1, -1, -1}};
    thrown_ = false;
    DealerEvent e;
    e.kind = DealerEvent::Deal;
    e.chair = banker;
    // The Deal event carries the banker's last tile because hu reads it back as the winning tile
    // of a win at the first turn.
    e.tile = hands[banker].empty() ? -1 : hands[banker].back();
    emit(e);
}

// Takes the next tile in normal order and marks its slot empty. The count taken_ is shared with
// takeTail, so the two ends cannot pass each other. When nothing is left it returns -1 and does
// not write *pos.
int Dealer::takeHead(int* pos) {
    const int n = wallSize();
    if (taken_ >= n) return -1;
    *pos = head_;
    int tile = wall_[static_cast<size_t>(head_)];
    wall_[static_cast<size_t>(head_)] = -1;
    head_ = (head_ + 1) % n;
    ++taken_;
    return tile;
}

// Takes replacements backwards from the opening: with begin_ 56 the first comes from slot 55, the
// next from 54. The remainder is taken twice because it can be negative in C++: begin_ 0 gives -1,
// which becomes slot 107 of 108.
int Dealer::takeTail(int* pos) {
    const int n = wallSize();
    if (taken_ >= n) return -1;
    *pos = ((begin_ - 1 - tailTaken_) % n + n) % n;
    int tile = wall_[static_cast<size_t>(*pos)];
    wall_[static_cast<size_t>(*pos)] = -1;
    ++tailTaken_;
    ++taken_;
    return tile;
}

int Dealer::count(int chair, int index) const {
    int n = 0;
    for (int t : seats_[chair].hand) n += dealerTileIndex(t) == index ? 1 : 0;
    return n;
}

// Takes at most n tiles of one face and returns fewer if the hand has fewer, so callers check the
// count beforehand.
std::vector<int> Dealer::takeFromHand(int chair, int index, int n) {
    std::vector<int> out;
    std::vector<int>& h = seats_[chair].hand;
    for (auto it = h.begin(); it != h.end() && static_cast<int>(out.size()) < n;) {
        if (dealerTileIndex(*it) == index) {
            out.push_back(*it);
            it = h.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

// Tile is -1 for a self-drawn win, as the caught tile is already in the hand; otherwise it is
// added to a copy. Kind 1 is a win on a discard, 2 self-drawn and 4 on a robbed kong. A chair that
// has won cannot win again.
bool Dealer::canWin(int chair, int tile, int huKind) const {
    if (seats_[chair].huKind) return false;
    if (huKind == 1 && !rules_->winOnDiscard()) return false;
    if (huKind == 4 && !rules_->robKongAllowed()) return false;
    std::vector<int> standing = seats_[chair].hand;
    if (tile >= 0) standing.push_back(tile);
    return rules_->isWin(standing, static_cast<int>(seats_[chair].melds.size()), huKind) &&
           wonUnderLayOpen(chair, tile, huKind);
}

// What the chair may do on its own turn besides throwing. A kong is flagged for four of a face in
// the hand, or for a tile that matches the chair's own pung, and only while the wall still has a
// replacement tile.
int32_t Dealer::selfFlags(int chair) const {
    int32_t f = 0;
    if (canWin(chair, -1, 2)) f |= kClaimHu;
    if (rules_->kongAllowed() && wallLeft() > 0) {
        for (int t : seats_[chair].hand) {
            int i = dealerTileIndex(t);
            bool added = false;
            for (const Meld& m : seats_[chair].melds)
                added = added || (m.kind == Meld::Peng && dealerTileIndex(m.claimed) == i);
            if (count(chair, i) == 4 || added) f |= kClaimGang;
        }
    }
    return f;
}

Dealer::Act Dealer::catchTile(int chair) {
    if (phase_ != Phase::Catch || current_ != chair) return Act::Refused;
    // An empty wall ends the hand when somebody has to catch, not when the last tile is taken, so
    // that tile can still be thrown and claimed. An earlier winner stays in the result, now marked
    // as a draw.
    if (wallLeft() <= 0) {
        DealerHandEnd end = firstWin_;
        end.draw = true;
        finish(end);
        return Act::Ended;
    }
    DealerEvent e;
    e.kind = DealerEvent::Catch;
    e.chair = chair;
    e.tile = takeHead(&e.wallPos);
    seats_[chair].hand.push_back(e.tile);
    caught_[chair] = e.tile;
    phase_ = Phase::Throw;
    // The flags are worked out after the tile has joined the hand, since they have to cover a win
    // or kong with it.
    e.flags = selfFlags(chair);
    emit(e);
    return Act::Ok;
}

// All checks work on a copy of the hand, so a refused throw leaves the chair unchanged. TianJiao
// cannot be declared together with a throw.
Dealer::Act Dealer::throwTile(int chair, int tile, Declaration with, const std::vector<int>& laidOpen) {
    if (phase_ != Phase::Throw || current_ != chair || !declaredMayThrow(chair, tile)) return Act::Refused;
    if (with != Declaration::None && (with == Declaration::TianJiao || !mayDeclareWith(chair, tile)))
        return Act::Refused;
    std::vector<int> rest = seats_[chair].hand;
    if (removeOne(rest, tile) < 0) return Act::Refused;
    if (with == Declaration::Dance) {
        for (int t : laidOpen)
            if (removeOne(rest, t) < 0) return Act::Refused;
        // The check above used up the laid-open tiles, so the copy is built again:
        // lqdzValidLayOpen needs the whole hand left after the throw.
        rest = seats_[chair].hand;
        removeOne(rest, tile);
        if (!lqdzValidLayOpen(rest, lqdzCounts(laidOpen))) return Act::Refused;
    }
    removeOne(seats_[chair].hand, tile);
    seats_[chair].discards.push_back(tile);
    // The declaration and the open tiles are recorded before the claims are worked out, so that
    // they already count for this throw.
    declare(chair, with);
    if (with == Declaration::Dance) layOpen(chair, laidOpen);
    caught_[chair] = -1;
    thrown_ = true;
    // Handed to afterThrow through fields for its Throw event, then cleared so that the next throw
    // does not carry them.
    throwKind_ = with == Declaration::Sing ? 7 : with == Declaration::Dance ? 6 : 0;
    throwLaidOpen_ = with == Declaration::Dance ? laidOpen : std::vector<int>();
    afterThrow(chair, tile);
    throwKind_ = 0;
    throwLaidOpen_.clear();
    return Act::Ok;
}

// Hu is 3, kong and pung 2, chi 1, no claim 0. With several bits set the highest counts. Kong and
// pung can share a rank because a discard leaves only three tiles of its face, too few for two
// chairs to claim that way.
int Dealer::claimRank(int chair, int32_t flag) const {
    (void)chair;
    if (flag & kClaimHu) return 3;
    if (flag & (kClaimGang | kClaimPeng)) return 2;
    if (flag & kClaimChi) return 1;
    return 0;
}

// Finds two hand tiles that make a run with the given one, trying it as the highest, middle and
// lowest: for a 5 that is 3-4, then 4-6, then 6-7. The first pair found is returned; on false, *a
// and *b are untouched.
bool Dealer::chiOption(int chair, int tile, int* a, int* b) const {
    const int i = dealerTileIndex(tile);
    if (i < 1 || i > 29) return false;
    auto find = [&](int index) {
        if (!sameSuit(i, index)) return -1;
        for (int t : seats_[chair].hand)
            if (dealerTileIndex(t) == index) return t;
        return -1;
    };
    const int lows[3][2] = {{i - 2, i - 1}, {i - 1, i + 1}, {i + 1, i + 2}};
    for (const auto& l : lows) {
        int x = find(l[0]), y = find(l[1]);
        if (x >= 0 && y >= 0) {
            *a = x;
            *b = y;
            return true;
        }
    }
    return false;
}

// The claims the rules allow on the last throw, before ranks or the bot's wishes are considered.
// The thrower and chairs that have won get none, and only the chair after the thrower may chi.
int32_t Dealer::possible(int chair) const {
    if (chair == lastThrower_ || lastTile_ < 0 || seats_[chair].huKind) return 0;
    const int n = count(chair, dealerTileIndex(lastTile_));
    int32_t f = 0;
    if (canWin(chair, lastTile_, 1)) f |= kClaimHu;
    if (rules_->kongAllowed() && n >= 3 && wallLeft() > 0) f |= kClaimGang;
    if (n >= 2) f |= kClaimPeng;
    int a = -1, b = -1;
    if (rules_->chiAllowed() && chair == nextChair(lastThrower_) && chiOption(chair, lastTile_, &a, &b))
        f |= kClaimChi;
    return f;
}

// The claims are tried from the highest down, and a bot that declines one may still take a lower
// one. The answer is a single flag or 0.
int32_t Dealer::botChoice(int chair) const {
    if (declared(chair)) return declaredBotChoice(chair);
    const int32_t p = possible(chair);
    if ((p & kClaimHu) && bot_->wantsHu(chair, lastTile_)) return kClaimHu;
    if ((p & kClaimGang) && bot_->wantsKong(lastTile_)) return kClaimGang;
    if ((p & kClaimPeng) && bot_->wantsPeng(lastTile_)) return kClaimPeng;
    if ((p & kClaimChi) && bot_->wantsChi(lastTile_)) return kClaimChi;
    return 0;
}

// Opens the claims in two passes. The bots that do not hold back answer first, which gives the
// best claim so far; remote chairs are then offered only what beats it. The throw is announced
// before anything is resolved, so listeners see it ahead of the claim it leads to.
void Dealer::afterThrow(int thrower, int tile) {
    lastTile_ = tile;
    lastThrower_ = thrower;
    phase_ = Phase::Claims;
    current_ = thrower;
    // Distance counts down through the chair numbers from the thrower: if chair 0 threw, chair 3
    // is at 1, chair 2 at 2 and chair 1 at 3. It settles claims of equal rank.
    auto distance = [&](int c) { return ((thrower - c) % 4 + 4) % 4; };
    int bestRank = 0, bestDist = 4;
    waited_ = {{false, false, false, false}};
    for (int c = 0; c < 4; ++c) {
        // A holding bot has a claim but has not answered, so its claim is left out of the best
        // rank and is weighed later in settleHeld or resolveClaims.
        holding_[c] = c != thrower && !seats_[c].remote && possible(c) && bot_->holdsClaim(c, tile);
        bots_[c] = c != thrower && !seats_[c].remote && !holding_[c] ? botChoice(c) : 0;
        int r = claimRank(c, bots_[c]);
        if (r > bestRank || (r == bestRank && r > 0 && distance(c) < bestDist)) {
            bestRank = r;
            bestDist = distance(c);
        }
    }
    DealerEvent e;
    e.kind = DealerEvent::Throw;
    e.chair = thrower;
    e.tile = tile;
    e.kind2 = throwKind_;
    e.laidOpen = throwLaidOpen_;
    for (int c = 0; c < 4; ++c) {
        offers_[c] = 0;
        if (c == thrower) continue;
        if (seats_[c].remote) {
            const int32_t p = possible(c);
            for (int32_t bit : {kClaimHu, kClaimGang, kClaimPeng, kClaimChi}) {
                int r = claimRank(c, bit);
                // If chair 0 threw and the bot in chair 3 takes hu, a remote chair 2 is not
                // offered its own hu, since it has the same rank and is further away.
                if ((p & bit) && (r > bestRank || (r == bestRank && distance(c) < bestDist)))
                    offers_[c] |= bit;
            }
            if (offers_[c]) offers_[c] |= kClaimGuo;
            e.claimFlags[c] = offers_[c];
        } else {
            e.claimFlags[c] = holding_[c] ? possible(c) : bots_[c];
        }
    }
    emit(e);
    resolveClaims();
}

bool Dealer::anyHolding() const {
    for (bool h : holding_)
        if (h) return true;
    return false;
}

// Decides whether a remote chair's claim may go ahead. Ok means go on; Wait means that a higher
// claim is still open and the chair has to ask again; Refused means that a bot has outranked it.
// Callers must return anything but Ok without changing the hand.
Dealer::Act Dealer::settleHeld(int chair, int32_t kind) {
    auto distance = [&](int c) { return ((lastThrower_ - c) % 4 + 4) % 4; };
    const int rank = claimRank(chair, kind);
    auto outranks = [&](int c, int32_t claim) {
        const int r = claimRank(c, claim);
        return r > rank || (r == rank && r > 0 && distance(c) < distance(chair));
    };
    // Who may still outrank the claim: a bot holding its answer, or another remote chair that has
    // not answered an offer above it (a nearer chair's hu before this hu, any hu before a pung).
    auto openAbove = [&](int c) { return c != chair && seats_[c].remote && outranks(c, offers_[c]); };
    bool outranked = false;
    for (int c = 0; c < 4; ++c)
        outranked = outranked || (holding_[c] && outranks(c, possible(c))) || openAbove(c);
    if (!outranked) return Act::Ok;
    // Only the first request waits. The mark lasts until the next throw or added kong, so the
    // second request from the same chair settles the matter.
    if (!waited_[chair]) {
        waited_[chair] = true;
        return Act::Wait;
    }
    // The claim time is over: a remote chair that has not answered lets its offer lapse, and the
    // bots answer now.
    for (int c = 0; c < 4; ++c)
        if (openAbove(c)) offers_[c] = 0;
    int winner = -1;
    for (int c = 0; c < 4; ++c) {
        if (!holding_[c]) continue;
        holding_[c] = false;
        bots_[c] = botChoice(c);
        if (outranks(c, bots_[c])) winner = c;
    }
    if (winner < 0) return Act::Ok;
    // The losing chair's offer must go first, as resolveClaims does nothing while an offer is
    // open.
    offers_[chair] = 0;
    resolveClaims();
    return Act::Refused;
}

// Carries out the best bot claim once no remote chair has an offer left. It is called after every
// throw and after passes, so returning early here is the normal way to wait.
void Dealer::resolveClaims() {
    for (int c = 0; c < 4; ++c)
        if (offers_[c]) return;  // a remote chair still decides
    for (int c = 0; c < 4; ++c) {
        if (!holding_[c]) continue;
        holding_[c] = false;
        bots_[c] = botChoice(c);
    }
    const int thrower = lastThrower_;
    int best = -1, bestRank = 0;
    // Walking in turn order and replacing only on a higher rank gives a tie to the chair that
    // comes first after the thrower.
    for (int k = 1, c = nextChair(thrower); k < 4; ++k, c = nextChair(c)) {
        int r = claimRank(c, bots_[c]);
        if (r > bestRank) {
            bestRank = r;
            best = c;
        }
    }
    if (best < 0) {
        toCatch(nextActive(thrower));
        return;
    }
    const int32_t claim = bots_[best];
    bots_ = {{0, 0, 0, 0}};
    if (claim & kClaimHu) {
        // The move methods accept a claim only if it was offered, so the bot's choice is entered
        // as its offer before the call.
        offers_[best] = kClaimHu;
        hu(best);
    } else if (claim & kClaimGang) {
        offers_[best] = kClaimGang;
        kongDiscard(best);
    } else if (claim & kClaimPeng) {
        offers_[best] = kClaimPeng;
        peng(best);
    } else {
        int a = -1, b = -1;
        chiOption(best, lastTile_, &a, &b);
        offers_[best] = kClaimChi;
        chi(best, a, b);
    }
}

// Drops whatever claims are still open, so that none can be used once the turn has moved on.
void Dealer::toCatch(int chair) {
    holding_ = {{false, false, false, false}};
    offers_ = {{0, 0, 0, 0}};
    bots_ = {{0, 0, 0, 0}};
    phase_ = Phase::Catch;
    current_ = chair;
}

// Withdraws all of the chair's offers at once. The last pass moves the game on: an added kong is
// completed, a throw goes to the bots' claims, and a bot's hu there can end the hand.
Dealer::Act Dealer::pass(int chair) {
    if ((phase_ != Phase::Claims && phase_ != Phase::Rob) || offers_[chair] == 0) return Act::Refused;
    offers_[chair] = 0;
    DealerEvent e;
    e.kind = DealerEvent::Pass;
    e.chair = chair;
    e.tile = phase_ == Phase::Rob ? wonTile_ : lastTile_;
    emit(e);
    for (int c = 0; c < 4; ++c)
        if (offers_[c]) return Act::Ok;
    if (phase_ == Phase::Rob)
        completeAddedKong();
    else
        resolveClaims();
    return phase_ == Phase::Ended ? Act::Ended : Act::Ok;
}

// Takes the discard and two matching hand tiles, and the chair then throws without catching: 13
// tiles less 2 leave 11, the size of a hand about to throw.
Dealer::Act Dealer::peng(int chair) {
    if (phase_ != Phase::Claims || !(offers_[chair] & kClaimPeng) || declared(chair)) return Act::Refused;
    if (seats_[chair].remote) {
        const Act held = settleHeld(chair, kClaimPeng);
        if (held != Act::Ok) return held;
    }
    holding_ = {{false, false, false, false}};
    const int tile = lastTile_;
    // The claimed tile leaves the discards because the meld now holds it; in both places it would
    // be counted twice by accounted.
    removeOne(seats_[lastThrower_].discards, tile);
    DealerEvent e;
    e.kind = DealerEvent::Peng;
    e.chair = chair;
    e.tile = tile;
    e.fromChair = lastThrower_;
    e.fromHand = takeFromHand(chair, dealerTileIndex(tile), 2);
    seats_[chair].melds.push_back({Meld::Peng, e.fromHand, tile, lastThrower_});
    offers_ = {{0, 0, 0, 0}};
    bots_ = {{0, 0, 0, 0}};
    phase_ = Phase::Throw;
    current_ = chair;
    emit(e);
    return Act::Ok;
}

Dealer::Act Dealer::chi(int chair, int a, int b) {
    if (phase_ != Phase::Claims || !(offers_[chair] & kClaimChi)) return Act::Refused;
    if (seats_[chair].remote) {
        const Act held = settleHeld(chair, kClaimChi);
        if (held != Act::Ok) return held;
    }
    holding_ = {{false, false, false, false}};
    const int tile = lastTile_;
    // The two hand tiles may come in either order, so the three indexes are sorted and must be
    // consecutive in one suit: 5 with 4 and 3 becomes 3, 4, 5.
    std::vector<int> idx = {dealerTileIndex(a), dealerTileIndex(b), dealerTileIndex(tile)};
    std::sort(idx.begin(), idx.end());
    const std::vector<int>& h = seats_[chair].hand;
    if (std::find(h.begin(), h.end(), a) == h.end() || std::find(h.begin(), h.end(), b) == h.end() ||
        a == b || !sameSuit(idx[0], idx[2]) || idx[1] != idx[0] + 1 || idx[2] != idx[0] + 2)
        return Act::Refused;
    removeOne(seats_[lastThrower_].discards, tile);
    removeOne(seats_[chair].hand, a);
    removeOne(seats_[chair].hand, b);
    DealerEvent e;
    e.kind = DealerEvent::Chi;
    e.chair = chair;
    e.tile = tile;
    e.fromChair = lastThrower_;
    e.fromHand = {a, b};
    seats_[chair].melds.push_back({Meld::Chi, e.fromHand, tile, lastThrower_});
    offers_ = {{0, 0, 0, 0}};
    bots_ = {{0, 0, 0, 0}};
    phase_ = Phase::Throw;
    current_ = chair;
    emit(e);
    return Act::Ok;
}

// The common end of every kong: a tile from the tail makes up for the fourth one, and the chair
// goes on to throw. Callers make sure that the wall is not empty. The event arrives partly filled
// and is sent only here, with the replacement in it.
Dealer::Act Dealer::doKongReplacement(int chair, DealerEvent& e) {
    e.replacement = takeTail(&e.replacementPos);
    seats_[chair].hand.push_back(e.replacement);
    caught_[chair] = e.replacement;
    offers_ = {{0, 0, 0, 0}};
    bots_ = {{0, 0, 0, 0}};
    phase_ = Phase::Throw;
    current_ = chair;
    e.flags = selfFlags(chair);
    emit(e);
    return Act::Ok;
}

// Uses three hand tiles and the discard. That the wall has a replacement was checked when possible
// offered the kong.
Dealer::Act Dealer::kongDiscard(int chair) {
    if (phase_ != Phase::Claims || !(offers_[chair] & kClaimGang) || !declaredMayKong(chair, lastTile_, true))
        return Act::Refused;
    if (seats_[chair].remote) {
        const Act held = settleHeld(chair, kClaimGang);
        if (held != Act::Ok) return held;
    }
    holding_ = {{false, false, false, false}};
    const int tile = lastTile_;
    removeOne(seats_[lastThrower_].discards, tile);
    DealerEvent e;
    e.kind = DealerEvent::MnGang;
    e.chair = chair;
    e.tile = tile;
    e.fromChair = lastThrower_;
    e.fromHand = takeFromHand(chair, dealerTileIndex(tile), 3);
    seats_[chair].melds.push_back({Meld::MnGang, e.fromHand, tile, lastThrower_});
    return doKongReplacement(chair, e);
}

Dealer::Act Dealer::kongConcealed(int chair, int tile) {
    const int i = dealerTileIndex(tile);
    const std::vector<int>& h = seats_[chair].hand;
    if (phase_ != Phase::Throw || current_ != chair || !rules_->kongAllowed() || wallLeft() <= 0 ||
        count(chair, i) != 4 || std::find(h.begin(), h.end(), tile) == h.end() ||
        !declaredMayKong(chair, tile, false))
        return Act::Refused;
    // The named tile is stored as the claimed one and the other three as fromHand, so a concealed
    // kong has the same layout as one made on a discard.
    removeOne(seats_[chair].hand, tile);
    DealerEvent e;
    e.kind = DealerEvent::AnGang;
    e.chair = chair;
    e.tile = tile;
    e.fromChair = chair;
    e.fromHand = takeFromHand(chair, i, 3);
    seats_[chair].melds.push_back({Meld::AnGang, e.fromHand, tile, chair});
    return doKongReplacement(chair, e);
}

// Adds the fourth tile to the chair's own pung. The kong is announced first, as other chairs may
// win on the tile; it is completed at once when no chair can.
Dealer::Act Dealer::kongAdded(int chair, int tile) {
    const std::vector<int>& h = seats_[chair].hand;
    bool peng = false;
    for (const Meld& m : seats_[chair].melds)
        peng = peng || (m.kind == Meld::Peng && dealerTileIndex(m.claimed) == dealerTileIndex(tile));
    if (phase_ != Phase::Throw || current_ != chair || !rules_->kongAllowed() || wallLeft() <= 0 || !peng ||
        std::find(h.begin(), h.end(), tile) == h.end() || !declaredMayKong(chair, tile, false))
        return Act::Refused;
    removeOne(seats_[chair].hand, tile);
    wonTile_ = tile;  // in play until the kong stands or is robbed
    // The kong maker takes the thrower's place, so that claim distances and the feeder of a robbed
    // win are worked out from this chair.
    lastThrower_ = chair;
    phase_ = Phase::Rob;
    current_ = chair;
    DealerEvent e;
    e.kind = DealerEvent::PreGang;
    e.chair = chair;
    e.tile = tile;
    e.kind2 = 2;
    waited_ = {{false, false, false, false}};
    int robber = -1;
    // Remote chairs that can win get an offer, while among the bots only the first in turn order
    // is kept.
    for (int k = 1, c = nextChair(chair); k < 4; ++k, c = nextChair(c)) {
        offers_[c] = 0;
        if (!canWin(c, tile, 4)) continue;
        if (seats_[c].remote) {
            offers_[c] = kClaimHu | kClaimGuo;
            e.claimFlags[c] = offers_[c];
        } else if (robber < 0) {
            robber = c;
            e.claimFlags[c] = kClaimHu;
        }
    }
    emit(e);
    if (robber >= 0) {
        offers_ = {{0, 0, 0, 0}};
        offers_[robber] = kClaimHu;
        return hu(robber) == Act::Ended ? Act::Ended : Act::Ok;
    }
    for (int c = 0; c < 4; ++c)
        if (offers_[c]) return Act::Ok;
    completeAddedKong();
    return Act::Ok;
}

// Runs when the added tile was not robbed. The pung becomes a kong in place: the event lists the
// three tiles that were already down, and the meld gets the new tile in fromHand while its claimed
// tile stays the same.
void Dealer::completeAddedKong() {
    const int chair = lastThrower_;
    const int tile = wonTile_;
    wonTile_ = -1;
    DealerEvent e;
    e.kind = DealerEvent::PnGang;
    e.chair = chair;
    e.tile = tile;
    e.fromChair = chair;
    for (Meld& m : seats_[chair].melds) {
        if (m.kind != Meld::Peng || dealerTileIndex(m.claimed) != dealerTileIndex(tile)) continue;
        m.kind = Meld::PnGang;
        e.fromHand = m.fromHand;
        e.fromHand.push_back(m.claimed);
        m.fromHand.push_back(tile);
        break;
    }
    doKongReplacement(chair, e);
}

// The phase decides the kind of win: self-drawn on the chair's own turn, a discard during claims,
// or a robbed kong. In the last two the winning tile is not put into the hand but kept in huTile.
Dealer::Act Dealer::hu(int chair) {
    DealerHandEnd end;
    end.winner = chair;
    if (phase_ == Phase::Throw && current_ == chair && canWin(chair, -1, 2)) {
        end.huKind = 2;
        // The won tile is the one caught last (the banker's last dealt tile at the first turn).
        for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
            if (it->chair != chair) continue;
            if (it->kind == DealerEvent::Catch || it->kind == DealerEvent::Deal) end.huTile = it->tile;
            // After a kong or a flower the tile just caught is the replacement, not the tile that
            // the event names.
            if (it->kind == DealerEvent::MnGang || it->kind == DealerEvent::AnGang ||
                it->kind == DealerEvent::PnGang || it->kind == DealerEvent::Flower)
                end.huTile = it->replacement;
            if (end.huTile >= 0) break;
        }
    } else if (phase_ == Phase::Claims && (offers_[chair] & kClaimHu)) {
        if (seats_[chair].remote) {
            const Act held = settleHeld(chair, kClaimHu);
            if (held != Act::Ok) return held;
        }
        end.huKind = 1;
        end.huTile = lastTile_;
        end.feeder = lastThrower_;
        removeOne(seats_[lastThrower_].discards, lastTile_);
    } else if (phase_ == Phase::Rob && (offers_[chair] & kClaimHu)) {
        if (seats_[chair].remote) {
            const Act held = settleHeld(chair, kClaimHu);
            if (held != Act::Ok) return held;
        }
        end.huKind = 4;
        end.huTile = wonTile_;
        end.feeder = lastThrower_;
        wonTile_ = -1;  // the kong is not made: its tile is the winner's
    } else {
        return Act::Refused;
    }
    Seat& s = seats_[chair];
    s.huKind = end.huKind;
    s.huTile = end.huTile;
    s.feeder = end.feeder;
    // Wins are numbered from 1. The first is kept because the End event and the units describe
    // that one, even if others follow.
    s.winOrder = ++winners_;
    if (winners_ == 1) firstWin_ = end;
    // Without play after a win the End event alone reports it. Otherwise each win has its own Win
    // event, and the third also ends the hand, as just one chair is left.
    if (!rules_->playAfterWin() || winners_ >= 3) {
        if (rules_->playAfterWin()) emitWin(chair);
        finish(firstWin_);
        return Act::Ended;
    }
    emitWin(chair);
    toCatch(nextActive(chair));
    return Act::Ok;
}

void Dealer::emitWin(int chair) {
    const Seat& s = seats_[chair];
    holding_ = {{false, false, false, false}};
    offers_ = {{0, 0, 0, 0}};
    bots_ = {{0, 0, 0, 0}};
    DealerEvent e;
    e.kind = DealerEvent::Win;
    e.chair = chair;
    e.tile = s.huTile;
    e.fromChair = s.feeder;
    e.kind2 = s.huKind;
    emit(e);
}

// Adds to the chair's open tiles, leaving out negative ids and those already listed.
void Dealer::layOpen(int chair, const std::vector<int>& tiles) {
    if (chair < 0 || chair > 3) return;
    std::vector<int>& l = layOpen_[chair];
    for (int t : tiles)
        if (t >= 0 && std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
}

// Open tiles of the chairs still playing, in chair order and at most 64 in all.
std::vector<int> Dealer::layOpenList() const {
    std::vector<int> out;
    for (int c = 0; c < 4; ++c) {
        if (seats_[c].huKind) continue;  // a winner's wait is over
        for (int t : layOpen_[c])
            if (out.size() < 64) out.push_back(t);
    }
    return out;
}

// With fewer than three winners at least two chairs are still in play, so the loop ends and finds
// a chair other than the one given. It returns -1 for a chair out of range or when three have won.
int Dealer::nextActive(int chair) const {
    if (winners_ >= 3 || chair < 0 || chair > 3) return -1;
    int c = nextChair(chair);
    while (seats_[c].huKind) c = nextChair(c);
    return c;
}

// Sets a flower aside for a tile from the tail. The turn stays with the chair, which can lay
// another flower if the replacement is one.
Dealer::Act Dealer::layFlower(int chair, int tile) {
    const std::vector<int>& h = seats_[chair].hand;
    if (phase_ != Phase::Throw || current_ != chair || !dealerIsFlower(tile) || wallLeft() <= 0 ||
        std::find(h.begin(), h.end(), tile) == h.end())
        return Act::Refused;
    removeOne(seats_[chair].hand, tile);
    seats_[chair].flowers.push_back(tile);
    DealerEvent e;
    e.kind = DealerEvent::Flower;
    e.chair = chair;
    e.tile = tile;
    e.replacement = takeTail(&e.replacementPos);
    seats_[chair].hand.push_back(e.replacement);
    caught_[chair] = e.replacement;
    e.flags = selfFlags(chair);
    emit(e);
    return Act::Ok;
}

// Stores the result and closes the claims before End is sent, so a listener already sees the
// finished hand.
void Dealer::finish(const DealerHandEnd& end) {
    end_ = end;
    holding_ = {{false, false, false, false}};
    offers_ = {{0, 0, 0, 0}};
    bots_ = {{0, 0, 0, 0}};
    phase_ = Phase::Ended;
    DealerEvent e;
    e.kind = DealerEvent::End;
    e.chair = end.winner;
    e.tile = end.huTile;
    e.fromChair = end.feeder;
    e.kind2 = end.huKind;
    emit(e);
}

// One move for a bot: a flower first, then a win, then what a declared hand does, a kong, and last
// a throw. Each branch returns at once, which also matters because the moves change the hand that
// the loops walk through.
bool Dealer::botAct(int chair) {
    for (int t : seats_[chair].hand)
        if (dealerIsFlower(t)) return layFlower(chair, t) != Act::Refused;
    if (canWin(chair, -1, 2)) return hu(chair) != Act::Refused;
    if (declared(chair)) return declaredBotAct(chair);
    if (rules_->kongAllowed() && wallLeft() > 0) {
        for (int t : seats_[chair].hand) {
            if (count(chair, dealerTileIndex(t)) == 4 && bot_->wantsKong(t))
                return kongConcealed(chair, t) != Act::Refused;
            for (const Meld& m : seats_[chair].melds)
                if (m.kind == Meld::Peng && dealerTileIndex(m.claimed) == dealerTileIndex(t) &&
                    bot_->wantsKong(t))
                    return kongAdded(chair, t) != Act::Refused;
        }
    }
    return botThrow(chair, bot_->chooseThrow(seats_[chair].hand));
}

// False means that the bots have nothing to do: a remote chair's turn, claims still open, a
// refused move or a finished hand.
bool Dealer::botStep() {
    if (seats_[current_].remote) return false;
    if (phase_ == Phase::Catch) return catchTile(current_) != Act::Refused;
    if (phase_ == Phase::Throw) return botAct(current_);
    return false;
}

// Plays on until a step returns false, so with four bots this can carry a hand through to its end.
void Dealer::runBots() {
    while (botStep()) {
    }
}

// What one chair may know: its own tiles, sorted, but only the number of tiles for the others. The
// action flags are filled in only for the chair whose turn it is to throw.
StartData Dealer::startDataFor(int chair) const {
    StartData s;
    StartHead& h = s.head;
    h.banker = banker_;
    // While the chairs may claim a thrown tile, the turn is the next chair's.
    h.currentChair = phase_ == Phase::Claims ? nextActive(current_) : current_;
    h.status = phase_ == Phase::Ended ? 0 : kStatusPlaying | (phase_ == Phase::Throw ? kStatusWaitThrow : 0);
    h.currentFlags = phase_ == Phase::Throw && chair == current_ ? selfFlags(chair) : 0;
    h.throwSeconds = rules_->throwSeconds;
    h.claimSeconds = rules_->claimSeconds;
    h.baseDeposit = rules_->baseDeposit;
    h.baseScore = rules_->baseScore;
    h.dice = dice_;
    h.beginNo = begin_;
    h.currentCatchNo = head_;
    h.tailTaken = tailTaken_;
    for (int c = 0; c < 4; ++c) s.tileCounts[c] = static_cast<int32_t>(seats_[c].hand.size());
    s.ownTiles = seats_[chair].hand;
    std::sort(s.ownTiles.begin(), s.ownTiles.end());
    return s;
}

// Adds what lies on the table to the start data, so that a chair can pick up a running hand. A won
// tile is -1 for chairs that have not won.
TableState Dealer::tableStateFor(int chair) const {
    TableState t;
    t.start = startDataFor(chair);
    for (int c = 0; c < 4; ++c) {
        t.melds[c] = seats_[c].melds;
        t.discards[c] = seats_[c].discards;
        t.flowers[c] = seats_[c].flowers;
    }
    t.wallLeft = wallLeft();
    for (int c = 0; c < 4; ++c) {
        t.winKind[c] = seats_[c].huKind;
        t.wonTile[c] = seats_[c].huKind ? seats_[c].huTile : -1;
    }
    t.layOpen = layOpenList();
    return t;
}

// Reads the stored result, so it belongs after the end of the hand. Changes are units times the
// base: with a base deposit of 100, a self-drawn win at 6 and -2 units gives 600 and three times
// -200.
GameWin Dealer::gameWin(const std::array<int32_t, 4>& depositsBefore) const {
    GameWin w;
    const std::array<int, 4> u = rules_->units(end_);
    w.baseDeposit = rules_->baseDeposit;
    for (int c = 0; c < 4; ++c) {
        w.units[c] = u[c];
        w.depositBefore[c] = depositsBefore[c];
        w.depositChange[c] = u[c] * rules_->baseDeposit;
        w.scoreChange[c] = u[c] * rules_->baseScore;
        // A hand won on a discard or a robbed kong is listed without the winning tile, which is in
        // the seat's huTile.
        w.hands[c] = seats_[c].hand;
        std::sort(w.hands[c].begin(), w.hands[c].end());
        w.melds[c] = seats_[c].melds;
        w.tianjiao[c] = declared_[c][static_cast<int>(Declaration::TianJiao)];
        w.sing[c] = declared_[c][static_cast<int>(Declaration::Sing)];
        w.dance[c] = declared_[c][static_cast<int>(Declaration::Dance)];
        w.huKind[c] = seats_[c].huKind;
        w.winOrder[c] = seats_[c].winOrder;
        w.feeder[c] = seats_[c].feeder;
        w.winMark[c] = seats_[c].huKind ? 1 : 0;
    }
    w.wallEnd = end_.draw;
    // The framework's words name the first winner.
    if (end_.winner >= 0) {
        w.flags = end_.huKind == 2 ? kWinSelfDrawn : 0;
        w.huChair = end_.winner;
        w.huTile = end_.huTile;
        w.apart = end_.huKind == 4 ? end_.feeder : -1;
    }
    // Called last, when the record is complete, so that the rules work from the final hands and
    // figures.
    rules_->settle(w);
    return w;
}

// Collects the tiles from every place they can be and compares them, sorted, with the full set,
// which finds lost, doubled and foreign tiles. On failure why, if given, gets the counts and the
// repeated ids.
bool Dealer::accounted(std::string* why) const {
    std::vector<int> seen;
    for (int t : wall_)
        if (t >= 0) seen.push_back(t);
    for (const Seat& s : seats_) {
        seen.insert(seen.end(), s.hand.begin(), s.hand.end());
        seen.insert(seen.end(), s.discards.begin(), s.discards.end());
        seen.insert(seen.end(), s.flowers.begin(), s.flowers.end());
        // A self-drawn tile is still in the hand, so only wins on another chair's tile are added
        // here.
        if (s.huKind == 1 || s.huKind == 4) seen.push_back(s.huTile);
        for (const Meld& m : s.melds) {
            seen.insert(seen.end(), m.fromHand.begin(), m.fromHand.end());
            seen.push_back(m.claimed);
        }
    }
    // During Rob the added tile is in neither a hand nor a meld, so it is counted from wonTile_.
    if (wonTile_ >= 0) seen.push_back(wonTile_);
    std::vector<int> all = rules_->tiles();
    std::sort(seen.begin(), seen.end());
    std::sort(all.begin(), all.end());
    if (seen == all) return true;
    if (why) {
        *why = std::to_string(seen.size()) + " tiles placed of " + std::to_string(all.size());
        for (size_t i = 1; i < seen.size(); ++i)
            if (seen[i] == seen[i - 1]) *why += "; tile " + std::to_string(seen[i]) + " twice";
    }
    return false;
}

}  // namespace testing_support
