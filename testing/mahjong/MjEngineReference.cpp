/*
 * Answers one question about a hand per call: whether it makes one of five special hands, with
 * jokers standing in, or which wait shape the won tile completes. refEngineTest builds an Engine,
 * whose run picks the test; canHu joins the won tile, sets the jokers aside and leaves the
 * judgement to asJoined. A shape such as diao first needs the whole hand to pass, then takes the
 * won tile's unit out and has the rest judged again. asJoined clears the shared record, so a
 * shape's own unit and flag go in only after the rest has passed.
 */
#include "testing/mahjong/MjEngineReference.h"

#include <cstring>

namespace testing_support {
namespace {

constexpr int kSize = 64;
constexpr int kWhite = 37;
constexpr int kWin = 8;

using Counts = std::array<int, kSize>;

// Game flag bits.
constexpr unsigned int kJokers = 0x1, kWhiteIsFace = 0x4, kJokerNatural = 0x8, kNoDiscardWin = 0x200,
                       kNoRobWin = 0x400, kNoJokerRobPair = 0x4000, kNoJokerHonour = 0x400000,
                       kNoJokerPair = 0x1000000, kNoJokerTriplet = 0x2000000, kNoJokerMiddle = 0x4000000;
// Special hands (huFlags, and huKind to ask for one of them only).
constexpr unsigned int kPairs = 0x10, kThirteen = 0x20, kHonours7 = 0x40, kAllHonours = 0x80,
                       kAll258 = 0x1000000;
// Wait shape bits of flag word 1.
constexpr unsigned int kWaitJokerPair = 0x1, kWaitPair = 0x10, kWaitTriplet = 0x20, kWaitMiddle = 0x40,
                       kWaitEdge = 0x80;
// Unit types.
constexpr int kRun = 1, kTriplet = 2, kPair = 4, kFour = 8;

// The index of a tile id, 0 for anything that is no tile.
int indexOfId(int id) {
    if (id < 0 || id > 151) return 0;
    // Each suit has 36 ids. Id 40 gives 40 / 36 * 10 = 10 and 40 % 9 + 1 = 5, so index 15.
    if (id < 108) return id / 36 * 10 + id % 9 + 1;
    if (id < 136) return 30 + (id - 108) % 7 + 1;
    // Ids 136 to 151 land on indexes 41 to 56, which asJoined refuses unless they have been taken
    // out as jokers.
    return 40 + id - 135;
}

bool isHonour(int i) {
    return i >= 31 && i <= 37;
}
int suitedValue(int i) {
    return i >= 1 && i <= 29 && i % 10 != 0 ? i % 10 : 0;
}
bool middleCandidate(int i) {
    int v = suitedValue(i);
    return v >= 2 && v <= 8;
}

int total(const Counts& c) {
    int t = 0;
    for (int n : c) t += n;
    return t;
}

Counts countsOf(const int* cards) {
    Counts c;
    for (int i = 0; i < kSize; ++i) c[i] = cards[i];
    return c;
}

// Jokers are spent one at a time from the kind with fewer left, the first kind on a tie.
// Returns 1 or 2 for the kind spent, 0 when none is left.
int spendOne(int& first, int& second) {
    // With 2 of the first kind and 1 of the second, the second is spent; with 1 of each, the
    // first. The counts are the caller's own variables, so a spent joker is gone from them.
    if (first > 0 && (second <= 0 || first <= second)) {
        --first;
        return 1;
    }
    if (second > 0) {
        --second;
        return 2;
    }
    return 0;
}

// How many jokers of each kind went into one unit.
struct Spent {
    int first = 0;
    int second = 0;
};

Spent spend(int& first, int& second, int k) {
    Spent s;
    // With fewer than k jokers left the result is simply smaller, so callers compare the counts
    // with what they needed.
    for (int n = 0; n < k; ++n) {
        int kind = spendOne(first, second);
        if (kind == 1) ++s.first;
        if (kind == 2) ++s.second;
    }
    return s;
}

// Slot patterns of a new unit by type, jokers spent and positions: i is the unit's index, 1 2 3
// the indexes above it, J a joker slot, '-' a slot left as it was.
struct UnitRow {
    int type;
    int spent;  // -1: this many or more (see minSpent)
    int minSpent;
    int jokerPos;  // -1: any
    int gapPos;    // -1: any
    const char* slots;
};

// Rows are tried from the top and the first that fits is used. A unit that no row fits, such as a
// run with two jokers or a special hand's type of 32 and up, gets its type but no tiles.
const UnitRow kUnitRows[] = {
    {kFour, 0, 0, -1, -1, "iiii"},     {kFour, 1, 1, -1, -1, "iiiJ"},    {kFour, -1, 2, -1, -1, "iii-"},
    {kTriplet, 0, 0, -1, -1, "iii-"},  {kTriplet, 1, 1, -1, -1, "iiJ-"}, {kTriplet, 2, 2, -1, -1, "iJJ-"},
    {kTriplet, -1, 3, -1, -1, "i---"}, {kPair, 0, 0, -1, -1, "ii--"},    {kPair, 1, 1, -1, -1, "iJ--"},
    {kPair, 2, 2, -1, -1, "JJ--"},     {kRun, 0, 0, -1, 0, "i12-"},      {kRun, 0, 0, -1, 1, "i23-"},
    {kRun, 0, 0, -1, 2, "i13-"},       {kRun, 1, 1, 0, -1, "Ji1-"},      {kRun, 1, 1, 1, 0, "iJ2-"},
    {kRun, 1, 1, 1, 2, "iJ3-"},        {kRun, 1, 1, 2, 0, "i1J-"},       {kRun, 1, 1, 2, 1, "iJ3-"},
};

// Writes into the caller's words: word 0 takes the special-hand bits, word 1 the wait-shape bits,
// word 68 the number of units, and the units follow from word 69, seven words each.
class Record {
public:
    explicit Record(RefRecord& words) : w_(words) {}
    void clear() { w_.fill(0); }
    void setFlag(int word, unsigned int bit) {
        w_[word] = static_cast<int32_t>(static_cast<uint32_t>(w_[word]) | bit);
    }

    // Appends a unit; a record that holds eight units (or a count out of range) is left alone.
    void addUnit(int type, int i, Spent spent, int jokerIndex, int jokerIndex2, int jokerPos = 0,
                 int gapPos = 0) {
        int n = w_[68];
        // Unit n starts at word 69 + 7 * n, so the last one, n = 7, covers words 118 to 124.
        if (n < 0 || n >= 8) return;
        w_[68] = n + 1;
        int32_t* unit = &w_[69 + 7 * n];
        unit[0] = type;
        int s = spent.first + spent.second;
        for (const UnitRow& row : kUnitRows) {
            if (row.type != type) continue;
            if (row.spent >= 0 ? s != row.spent : s < row.minSpent) continue;
            if (row.jokerPos >= 0 && row.jokerPos != jokerPos) continue;
            if (row.gapPos >= 0 && row.gapPos != gapPos) continue;
            // The jokers are dealt out again from copies, in spendOne's order, so that each slot
            // names the right kind: one of each gives the first kind, then the second. A joker is
            // stored as its negated index, which tells it from a natural tile.
            int left = spent.first;
            int left2 = spent.second;
            for (int k = 0; k < 4; ++k) {
                char p = row.slots[k];
                if (p == '-') continue;
                if (p == 'i') unit[1 + k] = i;
                if (p >= '1' && p <= '3') unit[1 + k] = i + (p - '0');
                if (p == 'J') {
                    int kind = spendOne(left, left2);
                    unit[1 + k] = kind == 1 ? -jokerIndex : kind == 2 ? -jokerIndex2 : 0;
                }
            }
            break;
        }
    }

private:
    RefRecord& w_;
};

// One call of a test: the rules and the jokers.
class Engine {
public:
    Engine(const RefQuery& q, RefRecord& record) : q_(q), rec_(record) {
        won_ = indexOfId(q.cardID);
        // Jokers need both the game flag and a first joker id; a second id alone does not put them
        // in play.
        inPlay_ = (q.gameFlags & kJokers) && q.jokerID >= 0;
        ji1_ = q.jokerID >= 0 ? indexOfId(q.jokerID) : 0;
        ji2_ = q.jokerID2 >= 0 ? indexOfId(q.jokerID2) : 0;
        // isJoker reads inPlay_, ji1_ and ji2_, so this line must stay after the ones that set
        // them.
        wonJoker_ = isJoker(won_);
    }

    int run(RefTest test);

private:
    const RefQuery& q_;
    Record rec_;
    // Index of the won tile, 0 when there is none. The cards of the query do not include this
    // tile; join adds it.
    int won_;
    bool inPlay_;
    int ji1_, ji2_;
    bool wonJoker_;

    unsigned int gf() const { return q_.gameFlags; }
    // Bit 1 is a win on a discard and bit 4 one on a robbed kong; with neither, the win counts as
    // self-drawn.
    bool selfDrawn() const { return !(q_.huKind & (1u | 4u)); }

    bool isJoker(int i) const {
        if (i <= 0 || !inPlay_) return false;
        return (ji1_ && i == ji1_) || (ji2_ && i == ji2_);
    }

    // ---- Special hands over natural tiles c and jokers (n1, n2) of kinds (k1, k2).
    bool sevenPairs(const Counts& c, int n1, int n2, int k1, int k2) {
        if (!(q_.huFlags & kPairs)) return false;
        int jokers = n1 + n2;
        int tiles = total(c) + jokers;
        // Twelve: a wait test has taken the pair out already.
        if (tiles != 12 && tiles != 14) return false;
        int odd = 0;
        for (int n : c)
            if (n == 1 || n == 3) ++odd;
        // Each kind held once or three times needs a joker. The total is even, so jokers beyond
        // those come in twos and pair with each other: five pairs and four jokers pass as 14
        // tiles. Such joker pairs get no unit in the record.
        if (odd > jokers) return false;
        for (int i = 1; i < kSize; ++i) {
            if (c[i] == 1 || c[i] == 3) {
                Spent one = spend(n1, n2, 1);
                rec_.addUnit(c[i] == 1 ? kPair : kFour, i, one, k1, k2);
            } else if (c[i] == 2 || c[i] == 4) {
                rec_.addUnit(c[i] == 2 ? kPair : kFour, i, Spent(), k1, k2);
            }
        }
        return true;
    }

    bool thirteenBase(const Counts& c, int n1, int n2, int k1, int k2) {
        if (!(q_.huFlags & kThirteen)) return false;
        if (total(c) + n1 + n2 != 14) return false;
        for (int i = 1; i < kSize; ++i) {
            if (c[i] > 1) return false;
            if (c[i] == 0 || isHonour(i)) continue;
            // Suited tiles must lie at least three apart: 1-4-7 passes, 1-3 fails on c[i + 2]. A 9
            // is left out because i + 2 is already the first tile of the next group, while from an
            // 8 the look ahead ends on the unused slot between groups.
            if (i % 10 != 9 && (c[i + 1] || c[i + 2])) return false;
        }
        rec_.addUnit(32, 0, Spent(), k1, k2);
        return true;
    }

    bool sevenHonoursBase(const Counts& c, int n1, int n2, int k1, int k2) {
        if (!(q_.huFlags & kHonours7)) return false;
        for (int i = 31; i <= 37; ++i) {
            if (c[i] > 0) continue;
            if (gf() & kNoJokerHonour) return false;
            // Holding five of the seven honours takes two jokers. n1 and n2 are this method's
            // copies, so a failure half way leaves the caller's jokers whole for the next attempt.
            if (!spendOne(n1, n2)) return false;
        }
        rec_.addUnit(64, 0, Spent(), k1, k2);
        return true;
    }

    bool allHonoursBase(const Counts& c, int n1, int n2, int k1, int k2) {
        if (!(q_.huFlags & kAllHonours)) return false;
        // An empty hand would otherwise pass, as the loop below would find nothing against it.
        if (total(c) + n1 + n2 < 1) return false;
        for (int i = 1; i < kSize; ++i)
            if (c[i] && !isHonour(i)) return false;
        rec_.addUnit(128, 0, Spent(), k1, k2);
        return true;
    }

    bool all258(const Counts& c, int n1, int n2, int k1, int k2) {
        if (!(q_.huFlags & kAll258)) return false;
        if (total(c) + n1 + n2 < 1) return false;
        for (int i = 1; i < kSize; ++i) {
            int v = suitedValue(i);
            // An honour has the suited value 0 and so fails here too.
            if (c[i] && v != 2 && v != 5 && v != 8) return false;
        }
        rec_.addUnit(256, 0, Spent(), k1, k2);
        return true;
    }

    // A lone tile at the joker's index may be a white dragon moved there: put it back, try again.
    template <typename Base>
    bool withWhiteRetry(Base base, const Counts& c, int n1, int n2, int k1, int k2) {
        if ((this->*base)(c, n1, n2, k1, k2)) return true;
        // Only a single tile at the first joker's index is worth a second try. Without joker ids
        // k1 is 0, which ends it here.
        if (k1 < 1 || k1 >= kSize || k1 == kWhite || c[k1] != 1) return false;
        Counts moved = c;
        moved[k1] = 0;
        ++moved[kWhite];
        return (this->*base)(moved, n1, n2, k1, k2);
    }

    // The test of a hand whose won tile is joined and whose jokers are out (ids -1: none).
    bool asJoined(const Counts& c, int n1, int n2, int id1, int id2, unsigned int huKind) {
        for (int i = 40; i < kSize; ++i)
            if (c[i] > 0) return false;
        int k1 = id1 >= 0 ? indexOfId(id1) : 0;
        int k2 = id2 >= 0 ? indexOfId(id2) : 0;
        // Each judgement starts from an empty record, so a unit or flag written before this call
        // is lost.
        rec_.clear();
        using Base = bool (Engine::*)(const Counts&, int, int, int, int);
        struct Special {
            unsigned int bit;
            Base base;
            bool retry;
        };
        // The last field says whether the white dragon retry applies. It could never help the 258
        // form, which refuses honours.
        const Special specials[] = {{kPairs, &Engine::sevenPairs, false},
                                    {kThirteen, &Engine::thirteenBase, true},
                                    {kHonours7, &Engine::sevenHonoursBase, true},
                                    {kAllHonours, &Engine::allHonoursBase, true},
                                    {kAll258, &Engine::all258, false}};
        auto attempt = [&](const Special& s) {
            bool ok =
                s.retry ? withWhiteRetry(s.base, c, n1, n2, k1, k2) : (this->*s.base)(c, n1, n2, k1, k2);
            if (ok) rec_.setFlag(0, s.bit);
            return ok;
        };
        // A special bit in huKind asks for that form alone: the first one found in this order
        // decides, and its failure is final. With no bit given, the forms are tried in turn. Each
        // form writes its units only after its last check, so a failed one leaves the record empty
        // for the next.
        for (const Special& s : specials)
            if (huKind & s.bit) return attempt(s);
        for (const Special& s : specials)
            if (attempt(s)) return true;
        return false;  // the ordinary hand of sets and a pair is the variant's business
    }

    // The won tile joined; the jokers out unless they stay as natural tiles.
    Counts join(const int* cards, int cardID, bool keepJokers, int& n1, int& n2) const {
        Counts c = countsOf(cards);
        int i = indexOfId(cardID);
        // A cardID of -1 maps to index 0 and nothing is joined, which restAfterNatural relies on.
        if (i) ++c[i];
        n1 = n2 = 0;
        if (!inPlay_) return c;
        if (!(keepJokers && (gf() & kJokerNatural))) {
            if (ji1_) {
                n1 = c[ji1_];
                c[ji1_] = 0;
            }
            if (ji2_) {
                n2 = c[ji2_];
                c[ji2_] = 0;
            }
        }
        // White dragons move only after the jokers are out, or they would be counted as jokers.
        // With one joker and two white dragons held, n1 is 1, the joker's index then holds 2 and
        // the white dragon's holds 0.
        if ((gf() & kWhiteIsFace) && ji1_ && ji1_ != kWhite) {
            c[ji1_] += c[kWhite];
            c[kWhite] = 0;
        }
        return c;
    }

    bool canHu(const int* cards, int cardID, unsigned int huKind) {
        if ((gf() & kNoDiscardWin) && (huKind & 1)) return false;
        if ((gf() & kNoRobWin) && (huKind & 4)) return false;
        int n1 = 0;
        int n2 = 0;
        if (!inPlay_) {
            Counts c = join(cards, cardID, false, n1, n2);
            return asJoined(c, 0, 0, -1, -1, huKind);
        }
        auto withoutJokers = [&] {
            Counts c = join(cards, cardID, true, n1, n2);
            return asJoined(c, 0, 0, -1, -1, huKind);
        };
        bool refusedKind = huKind & (1u | 4u);
        if (isJoker(indexOfId(cardID))) {
            // A won joker is wild only on a self-drawn win.
            if (gf() & kJokerNatural) {
                if (withoutJokers()) return true;
                if (refusedKind) return false;
            } else if (refusedKind) {
                return false;
            }
        } else if (gf() & kJokerNatural) {
            // With a joker in hand, the reading of jokers as plain tiles goes first. With none
            // held it would give the same counts as the join below, so it is skipped.
            int held = (ji1_ ? cards[ji1_] : 0) + (ji2_ ? cards[ji2_] : 0);
            if (held > 0 && withoutJokers()) return true;
        }
        // Joined afresh from the cards, because the attempt above left the jokers among the
        // natural tiles.
        Counts c = join(cards, cardID, false, n1, n2);
        return asJoined(c, n1, n2, q_.jokerID, q_.jokerID2, huKind);
    }

    // ---- Wait shapes.
    Counts hand() const { return countsOf(q_.cards); }
    // Unlike join, this neither adds the won tile nor moves white dragons to the joker's index.
    Counts handWithoutJokers(int& n1, int& n2) const {
        Counts c = hand();
        n1 = n2 = 0;
        if (ji1_) {
            n1 = c[ji1_];
            c[ji1_] = 0;
        }
        if (ji2_) {
            n2 = c[ji2_];
            c[ji2_] = 0;
        }
        return c;
    }
    bool wholeHand() { return canHu(q_.cards, q_.cardID, q_.huKind); }
    bool restNoJokers(const Counts& rest) { return asJoined(rest, 0, 0, -1, -1, q_.huKind); }
    // The jokers are still among these tiles, so canHu takes them out itself; -1 means that no
    // tile is joined.
    bool restAfterNatural(const Counts& rest) { return canHu(rest.data(), -1, q_.huKind); }
    bool restWithJokers(const Counts& rest, int n1, int n2) {
        return asJoined(rest, n1, n2, q_.jokerID, q_.jokerID2, q_.huKind);
    }
    // Call this only once the rest has been judged: the unit goes behind the units of the rest,
    // and a later judgement would wipe both it and the flag.
    int done(unsigned int bit, int type, int at, Spent spent = Spent(), int jokerPos = 0) {
        rec_.addUnit(type, at, spent, ji1_, ji2_, jokerPos, 0);
        rec_.setFlag(1, bit);
        return kWin;
    }

    int diao() { return wholeHand() ? diaoAfterWhole() : 0; }

    // Treats the won tile as half of the pair: its partner leaves the hand and the rest must still
    // pass. A hand of 13 leaves 12 tiles, the second size that sevenPairs accepts.
    int diaoAfterWhole() {
        const int i = won_;
        Counts rest = hand();
        if (!inPlay_) {
            if (rest[i] < 1) return 0;
            --rest[i];
            return restNoJokers(rest) ? done(kWaitPair, kPair, i) : 0;
        }
        if (wonJoker_) {
            if ((gf() & kJokerNatural) && rest[i] >= 1) {
                --rest[i];
                if (restAfterNatural(rest)) return done(kWaitPair, kPair, i);
            }
            // The joker form reads the whole hand again: the tile of a failed natural attempt is
            // not lost from it.
            return selfDrawn() ? diaoJoker() : 0;
        }
        // A natural partner settles the matter: if the rest then fails, no joker is tried in its
        // place.
        if (rest[i] >= 1) {
            --rest[i];
            return restAfterNatural(rest) ? done(kWaitPair, kPair, i) : 0;
        }
        // The first flag bars a joker as partner on discards and robbed kongs alike, the second on
        // robbed kongs only.
        if ((gf() & kNoJokerPair) && !selfDrawn()) return 0;
        if ((gf() & kNoJokerRobPair) && (q_.huKind & 4)) return 0;
        int n1, n2;
        rest = handWithoutJokers(n1, n2);
        Spent one = spend(n1, n2, 1);
        if (one.first + one.second < 1) return 0;
        return restWithJokers(rest, n1, n2) ? done(kWaitPair, kPair, i, one) : 0;
    }

    int diaoJoker() {
        int n1, n2;
        Counts base = handWithoutJokers(n1, n2);
        bool natural = false;
        for (int i = 1; i < kSize; ++i) {
            // The won joker can become a partner for whatever is held, so each natural kind gives
            // up one tile in index order until a rest passes.
            if (base[i] < 1) continue;
            natural = true;
            Counts rest = base;
            --rest[i];
            if (restWithJokers(rest, n1, n2)) return done(kWaitPair, kPair, i);
        }
        if (natural || n1 + n2 != 1) return 0;
        // Nothing but one joker in hand: the won joker pairs with it.
        Spent one = spend(n1, n2, 1);
        return done(kWaitPair, kPair, 0, one);
    }

    int baoTou() {
        // diao serves only as a gate here. Judging the rest below clears the record, so a success
        // shows the won tile paired with a joker, even where a natural partner is held.
        if (!diao()) return 0;
        if (!inPlay_ || !selfDrawn()) return 0;
        int n1, n2;
        Counts rest = handWithoutJokers(n1, n2);
        Spent one = spend(n1, n2, 1);
        if (one.first + one.second < 1) return 0;
        return restWithJokers(rest, n1, n2) ? done(kWaitJokerPair, kPair, won_, one) : 0;
    }

    int duid() {
        if (!wholeHand()) return 0;
        const int i = won_;
        Counts rest = hand();
        if (!inPlay_) {
            if (rest[i] < 2) return 0;
            rest[i] -= 2;
            return restNoJokers(rest) ? done(kWaitTriplet, kTriplet, i) : 0;
        }
        if (wonJoker_) {
            if ((gf() & kJokerNatural) && rest[i] >= 2) {
                rest[i] -= 2;
                if (restAfterNatural(rest)) return done(kWaitTriplet, kTriplet, i);
            }
            return selfDrawn() ? duidJoker() : 0;
        }
        const int have = rest[i];
        if (have >= 2) {
            rest[i] -= 2;
            return restAfterNatural(rest) ? done(kWaitTriplet, kTriplet, i) : 0;
        }
        if (have == 0 && (gf() & kNoJokerTriplet) && !selfDrawn()) return 0;
        // One copy held needs one joker and gives tile, tile, joker; none held needs two. The flag
        // above bars only the case with two jokers, and only when the win is not self-drawn.
        const int need = 2 - have;
        int n1, n2;
        rest = handWithoutJokers(n1, n2);
        rest[i] -= have;
        // Checked before spending, as spend would quietly return fewer jokers than asked for.
        if (n1 + n2 < need) return 0;
        Spent spent = spend(n1, n2, need);
        return restWithJokers(rest, n1, n2) ? done(kWaitTriplet, kTriplet, i, spent) : 0;
    }

    int duidJoker() {
        int n1, n2;
        Counts base = handWithoutJokers(n1, n2);
        for (int i = 1; i < kSize; ++i) {
            // Two equal natural tiles completed by the won joker go first; the second loop falls
            // back on one natural tile with a held joker beside the won one.
            if (base[i] < 2) continue;
            Counts rest = base;
            rest[i] -= 2;
            if (restWithJokers(rest, n1, n2)) return done(kWaitTriplet, kTriplet, i);
        }
        if (n1 + n2 == 0) return 0;
        for (int i = 1; i < kSize; ++i) {
            if (base[i] < 1) continue;
            Counts rest = base;
            --rest[i];
            // Spent from copies, so that each candidate tile starts with the full number of
            // jokers.
            int left = n1;
            int left2 = n2;
            Spent one = spend(left, left2, 1);
            if (restWithJokers(rest, left, left2)) return done(kWaitTriplet, kTriplet, won_, one);
        }
        return 0;
    }

    // With the white dragon as the joker's face, a won white dragon is read as the joker's tile.
    int face() const { return (gf() & kWhiteIsFace) && ji1_ && won_ == kWhite ? ji1_ : won_; }

    int qian() {
        if (!wholeHand()) return 0;
        if (!inPlay_) {
            const int i = won_;
            // Values 2 to 8 have both neighbours in the same suit. A won 5 takes 4 and 6 out of
            // the hand and is recorded as a run from 4.
            if (!middleCandidate(i)) return 0;
            Counts rest = hand();
            if (rest[i - 1] < 1 || rest[i + 1] < 1) return 0;
            --rest[i - 1];
            --rest[i + 1];
            return restNoJokers(rest) ? done(kWaitMiddle, kRun, i - 1) : 0;
        }
        if (wonJoker_) {
            const int i = won_;
            Counts rest = hand();
            if ((gf() & kJokerNatural) && middleCandidate(i) && rest[i - 1] >= 1 && rest[i + 1] >= 1) {
                --rest[i - 1];
                --rest[i + 1];
                if (restAfterNatural(rest)) return done(kWaitMiddle, kRun, i - 1);
            }
            return selfDrawn() ? qianJoker() : 0;
        }
        const int i = face();
        if (!middleCandidate(i)) return 0;
        int n1, n2;
        Counts rest = handWithoutJokers(n1, n2);
        bool low = rest[i - 1] >= 1;
        bool high = rest[i + 1] >= 1;
        // One neighbour at least must be a natural tile: a joker can stand for the other, but two
        // jokers cannot stand for both.
        if (!low && !high) return 0;
        if (low && high) {
            --rest[i - 1];
            --rest[i + 1];
            return restWithJokers(rest, n1, n2) ? done(kWaitMiddle, kRun, i - 1) : 0;
        }
        if ((gf() & kNoJokerMiddle) && !selfDrawn()) return 0;
        Spent one = spend(n1, n2, 1);
        if (one.first + one.second < 1) return 0;
        // For a won 5 with only the 4 held, the run is 4, 5, joker: index 4 with the joker in
        // position 2. With only the 6 held it is joker, 5, 6: position 0, and the index is the
        // first natural tile, 5.
        if (low) {
            --rest[i - 1];
            return restWithJokers(rest, n1, n2) ? done(kWaitMiddle, kRun, i - 1, one, 2) : 0;
        }
        --rest[i + 1];
        return restWithJokers(rest, n1, n2) ? done(kWaitMiddle, kRun, i, one, 0) : 0;
    }

    int qianJoker() {
        int n1, n2;
        Counts base = handWithoutJokers(n1, n2);
        for (int suit = 0; suit < 3; ++suit) {
            // The won joker fills the gap between x and x + 2, from 1-3 to 7-9. Indexes 13 and 15
            // give a run from 13.
            for (int x = 1; x <= 7; ++x) {
                int at = suit * 10 + x;
                if (base[at] < 1 || base[at + 2] < 1) continue;
                Counts rest = base;
                --rest[at];
                --rest[at + 2];
                if (restWithJokers(rest, n1, n2)) return done(kWaitMiddle, kRun, at);
            }
        }
        return 0;
    }

    // A joker of this suit three values below (above: -3) the tile puts it on an edge.
    bool besideJoker(int i, int offset) const {
        // With a joker of value 2, a won 5 on 3-4 counts as an edge, since the tile at the other
        // end is the joker itself. The rule is off when the white dragon stands for the joker's
        // tile.
        if (!inPlay_ || (gf() & kWhiteIsFace)) return false;
        for (int k : {ji1_, ji2_})
            if (suitedValue(k) && k / 10 == i / 10 && suitedValue(i) == suitedValue(k) + offset) return true;
        return false;
    }

    // The two tiles below (or above) the won tile out, then the rest.
    int edge(int i, bool below, bool withJokers) {
        int n1 = 0;
        int n2 = 0;
        Counts rest = withJokers ? handWithoutJokers(n1, n2) : hand();
        int a = below ? i - 2 : i + 1;
        int b = below ? i - 1 : i + 2;
        // A won 3 takes out 1 and 2 and is recorded as a run from 1; a won 7 takes out 8 and 9 and
        // is recorded from 7. Both tiles must be held as they are, as no joker stands in for them.
        if (rest[a] < 1 || rest[b] < 1) return 0;
        --rest[a];
        --rest[b];
        // The judge depends on where the jokers are: already counted apart, still among the tiles
        // for canHu to take out, or not in play.
        bool ok = withJokers ? restWithJokers(rest, n1, n2)
                  : inPlay_  ? restAfterNatural(rest)
                             : restNoJokers(rest);
        return ok ? done(kWaitEdge, kRun, below ? i - 2 : i) : 0;
    }

    int bian() {
        if (!wholeHand()) return 0;
        if (!inPlay_ || wonJoker_) {
            const int v = suitedValue(won_);
            // Read as a plain tile, the won tile makes an edge only as a 3 or a 7. A won joker
            // comes through here only if jokers may be natural, and otherwise goes straight to
            // bianJoker on a self-drawn win.
            if (!inPlay_ || (gf() & kJokerNatural)) {
                if (v == 3 && edge(won_, true, false)) return kWin;
                if (v == 7 && edge(won_, false, false)) return kWin;
            }
            return inPlay_ && selfDrawn() ? bianJoker() : 0;
        }
        const int i = face();
        if (!suitedValue(i)) return 0;
        if (suitedValue(i) == 3 || besideJoker(i, 3)) return edge(i, true, true);
        if (suitedValue(i) == 7 || besideJoker(i, -3)) return edge(i, false, true);
        return 0;
    }

    int bianJoker() {
        int n1, n2;
        Counts base = handWithoutJokers(n1, n2);
        for (int suit = 0; suit < 3; ++suit) {
            // 1-2 lacks only a 3 and 8-9 only a 7; other neighbouring tiles can be completed at
            // both ends and are no edge.
            for (int at : {suit * 10 + 1, suit * 10 + 8}) {
                if (base[at] < 1 || base[at + 1] < 1) continue;
                Counts rest = base;
                --rest[at];
                --rest[at + 1];
                if (restWithJokers(rest, n1, n2)) return done(kWaitEdge, kRun, at);
            }
        }
        return 0;
    }

    int special(unsigned int bit) {
        // The added bit only narrows the question to this form. The form must still be allowed in
        // huFlags, which its own check reads.
        if (!canHu(q_.cards, q_.cardID, q_.huKind | bit)) return 0;
        rec_.setFlag(0, bit);
        return kWin;
    }

    // A permit of 0 sets no limit; otherwise the bit asked for must be present.
    bool permits(int need) const { return q_.permit == 0 || (q_.permit & need); }
};

int Engine::run(RefTest test) {
    // The wait shapes are shapes of a won tile.
    bool wait = test == RefTest::Diao || test == RefTest::BaoTou || test == RefTest::Duid ||
                test == RefTest::Qian || test == RefTest::Bian;
    // Without this, index 0 would be looked up as if it were a tile. The Joker tests are not held
    // back, because they search the hand for a place for a joker rather than start from the won
    // tile.
    if (wait && !won_) return 0;
    switch (test) {
        case RefTest::CanHu:
            return canHu(q_.cards, q_.cardID, q_.huKind) ? kWin : 0;
        case RefTest::SevenPairs:
            return special(kPairs);
        case RefTest::Thirteen:
            return special(kThirteen);
        case RefTest::SevenHonours:
            return special(kHonours7);
        case RefTest::AllHonours:
            return permits(1) ? special(kAllHonours) : 0;
        case RefTest::All258:
            return permits(2) ? special(kAll258) : 0;
        case RefTest::Diao:
            return diao();
        case RefTest::DiaoJoker:
            return diaoJoker();
        case RefTest::BaoTou:
            return baoTou();
        case RefTest::Duid:
            return duid();
        case RefTest::DuidJoker:
            return duidJoker();
        case RefTest::Qian:
            return qian();
        case RefTest::QianJoker:
            return qianJoker();
        case RefTest::Bian:
            return bian();
        case RefTest::BianJoker:
            return bianJoker();
        case RefTest::Various: {
            // BaoTou must come before Diao: it passes only where Diao passes too, so in the other
            // order it would never be reported. The first test to pass ends the search, and the
            // record is the one it wrote.
            const RefTest order[] = {RefTest::BaoTou,   RefTest::Diao,         RefTest::Duid,
                                     RefTest::Qian,     RefTest::Bian,         RefTest::SevenPairs,
                                     RefTest::Thirteen, RefTest::SevenHonours, RefTest::AllHonours,
                                     RefTest::All258};
            for (RefTest t : order)
                if (run(t)) return kWin;
            return 0;
        }
    }
    return 0;
}

}  // namespace

// Each call builds a new Engine, so only the caller's record outlives it. The record is cleared
// when a judgement starts; a test turned away earlier, for example by its permit or for want of a
// won tile, leaves it as it was passed in.
int refEngineTest(RefTest test, const RefQuery& query, RefRecord& record) {
    Engine engine(query, record);
    return engine.run(test);
}

const char* refTestName(RefTest test) {
    // With no default case, compilers that check switches over enums can point out a test added
    // without a name; the final return covers values outside the enum.
    switch (test) {
        case RefTest::CanHu:
            return "CanHu";
        case RefTest::SevenPairs:
            return "CanHu_7Dui";
        case RefTest::Thirteen:
            return "CanHu_13BK";
        case RefTest::SevenHonours:
            return "CanHu_7Fng";
        case RefTest::AllHonours:
            return "CanHu_QFng";
        case RefTest::All258:
            return "CanHu_258";
        case RefTest::Diao:
            return "CanHu_Diao";
        case RefTest::DiaoJoker:
            return "CanHu_Diao_Joker";
        case RefTest::BaoTou:
            return "CanHu_BaoTou";
        case RefTest::Duid:
            return "CanHu_Duid";
        case RefTest::DuidJoker:
            return "CanHu_Duid_Joker";
        case RefTest::Qian:
            return "CanHu_Qian";
        case RefTest::QianJoker:
            return "CanHu_Qian_Joker";
        case RefTest::Bian:
            return "CanHu_Bian";
        case RefTest::BianJoker:
            return "CanHu_Bian_Joker";
        case RefTest::Various:
            return "CanHu_Various";
    }
    return "?";
}

}  // namespace testing_support
