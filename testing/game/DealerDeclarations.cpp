// The dealer's side of the regional game's declarations: tianjiao after the deal, a sing or dance
// with a throw, what a declared chair may still do, and how declared bots play. Every judgement is
// the declaration reference's (LqdzDeclarations.h), on the oracle of testing/mahjong.

#include <algorithm>

#include "testing/game/Dealer.h"
#include "testing/game/LqdzDeclarations.h"

namespace testing_support {

using namespace game;

namespace {

// A bot declares only while enough of the wall is left for the declaration to matter, as the
// client offers it.
constexpr int kDeclareWallLeft = 7;

std::vector<int> without(std::vector<int> ids, int tile) {
    auto it = std::find(ids.begin(), ids.end(), tile);
    if (it != ids.end()) ids.erase(it);
    return ids;
}

}  // namespace

uint32_t DeclaringBot::roll(int chair, int tile, const std::vector<int>& tiles) const {
    std::vector<int> sorted = tiles;
    std::sort(sorted.begin(), sorted.end());
    uint64_t h = 0x9e3779b97f4a7c15ull ^ seed_;
    auto mix = [&](uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    };
    mix(static_cast<uint64_t>(chair + 1));
    mix(static_cast<uint64_t>(tile + 2));
    for (int t : sorted) mix(static_cast<uint64_t>(t + 1));
    return static_cast<uint32_t>(h >> 16);
}

bool DeclaringBot::wantsTianJiao(int chair, const std::vector<int>& dealt) const {
    return static_cast<int>(roll(chair, -1, dealt) % 100) < tianjiao_;
}

DealerDeclaration DeclaringBot::declaresWith(int chair, int tile, const std::vector<int>& standing) const {
    const uint32_t r = roll(chair, tile, standing);
    if (static_cast<int>(r % 100) >= declare_) return DealerDeclaration::None;
    return (r / 100) % 3 == 0 ? DealerDeclaration::Dance : DealerDeclaration::Sing;
}

std::vector<int> Dealer::meldTiles(int chair) const {
    std::vector<int> out;
    for (const Meld& m : seats_[chair].melds) {
        out.insert(out.end(), m.fromHand.begin(), m.fromHand.end());
        out.push_back(m.claimed);
    }
    return out;
}

Dealer::Act Dealer::declareTianJiao(int chair) {
    if (!rules_->tianjiaoPhase() || thrown_ || phase_ == Phase::Ended || phase_ == Phase::Idle ||
        declared(chair, Declaration::TianJiao) || !lqdzTianJiaoReady(seats_[chair].hand))
        return Act::Refused;
    declare(chair, Declaration::TianJiao);
    DealerEvent e;
    e.kind = DealerEvent::TianJiao;
    e.chair = chair;
    emit(e);
    return Act::Ok;
}

bool Dealer::botWantsTianJiao(int chair) const {
    const std::vector<int>& hand = seats_[chair].hand;
    return rules_->tianjiaoPhase() && !seats_[chair].remote && !thrown_ && lqdzTianJiaoReady(hand) &&
           bot_->wantsTianJiao(chair, hand);
}

bool Dealer::mayDeclareWith(int chair, int tile) const {
    return rules_->tianjiaoPhase() && phase_ == Phase::Throw && current_ == chair && !sungOrDanced(chair) &&
           declaredMayThrow(chair, tile) && lqdzThrowLeavesWait(seats_[chair].hand, tile);
}

bool Dealer::declaredMayThrow(int chair, int tile) const {
    return !declared(chair) || tile == caught_[chair];
}

bool Dealer::declaredMayKong(int chair, int tile, bool onDiscard) const {
    if (!declared(chair)) return true;
    // A chair that sang or danced takes a win on offer rather than the kong.
    if (sungOrDanced(chair) && canWin(chair, onDiscard ? tile : -1, onDiscard ? 1 : 2)) return false;
    if (!onDiscard) {
        // On its own turn only the caught tile may make the kong.
        const int caught = caught_[chair];
        if (caught < 0 || dealerTileIndex(tile) != dealerTileIndex(caught)) return false;
        tile = caught;
    }
    return lqdzDeclaredMayKong(seats_[chair].hand, meldTiles(chair), tile, onDiscard,
                               lqdzCounts(layOpen_[chair]));
}

bool Dealer::wonUnderLayOpen(int chair, int tile, int /*huKind*/) const {
    if (layOpen_[chair].empty()) return true;
    std::vector<int> standing = seats_[chair].hand;
    const int won = tile >= 0 ? tile : caught_[chair];
    if (tile >= 0) standing.push_back(tile);
    return lqdzWinsWithLayOpen(standing, won, lqdzCounts(layOpen_[chair]));
}

int32_t Dealer::declaredBotChoice(int chair) const {
    const int32_t p = possible(chair);
    if (p & kClaimHu) return kClaimHu;
    if ((p & kClaimGang) && declaredMayKong(chair, lastTile_, true) &&
        (sungOrDanced(chair) || bot_->wantsKong(lastTile_)))
        return kClaimGang;
    return 0;  // no peng, no chi: it passes
}

bool Dealer::declaredBotAct(int chair) {
    const int caught = caught_[chair];
    if (caught >= 0 && rules_->kongAllowed() && wallLeft() > 0 && declaredMayKong(chair, caught, false) &&
        (sungOrDanced(chair) || bot_->wantsKong(caught))) {
        const Act a = count(chair, dealerTileIndex(caught)) == 4 ? kongConcealed(chair, caught)
                                                                 : kongAdded(chair, caught);
        return a != Act::Refused;
    }
    return botThrow(chair, caught >= 0 ? caught : bot_->chooseThrow(seats_[chair].hand));
}

bool Dealer::botThrow(int chair, int tile) {
    const std::vector<int>& hand = seats_[chair].hand;
    if (rules_->tianjiaoPhase() && wallLeft() > kDeclareWallLeft && !sungOrDanced(chair)) {
        // A throw that leaves the hand waiting may declare: the chosen tile when it does, else the
        // throw that leaves the best wait (a declared chair has only its caught tile).
        int pick = -1;
        if (declared(chair) || lqdzThrowLeavesWait(hand, tile)) {
            pick = mayDeclareWith(chair, tile) ? tile : -1;
        } else {
            int best = 0;
            for (int t : lqdzWaitingThrows(hand)) {
                const int value = lqdzWait(without(hand, t)).value;
                if (value > best) {
                    best = value;
                    pick = t;
                }
            }
        }
        if (pick >= 0) {
            const Declaration d = bot_->declaresWith(chair, pick, hand);
            if (d == Declaration::Sing || d == Declaration::Dance) {
                std::vector<int> shown;
                if (d == Declaration::Dance)
                    lqdzLayOpenTiles(without(hand, pick), lqdzAutoLayOpen(without(hand, pick)), &shown);
                return throwTile(chair, pick, d, shown) != Act::Refused;
            }
        }
    }
    return throwTile(chair, tile) != Act::Refused;
}

}  // namespace testing_support
