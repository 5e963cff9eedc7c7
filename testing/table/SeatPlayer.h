#pragma once
// For tests that play one seat of a dealer hand through the client's own table protocol: a
// recording scene that also keeps, in order, the card records it is handed (InboxScene), and the few
// lines of play of a simple player over that inbox (SeatPlayer): win when offered, pass every other
// claim, catch when the turn comes (at once only when no other chair may claim the thrown tile, as
// the table clock would), throw after a catch. Records are read by byte offset.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "testing/game/GameRecords.h"
#include "testing/table/TableTestbed.h"

namespace testing_support {

// The card records of a hand as the scene was handed them: "throw", "caught", "guo", "meld" (a
// peng, chi or kong of another chair), with their bytes; tests add their own kinds.
template <class Scene>
class InboxScene : public Scene {
public:
    using Scene::Scene;
    void NTF_CardsThrow(_tagCARDS_THROW* r) override {
        Scene::NTF_CardsThrow(r);
        keep("throw", r, throwBytes(r));
    }
    void RSP_CardsCatch(_tagCARD_CAUGHT* r) override {
        Scene::RSP_CardsCatch(r);
        keep("caught", r, sizeof *r);
    }
    void NTF_CardGuo(_tagGUO_CARD* r) override {
        Scene::NTF_CardGuo(r);
        keep("guo");
    }
    void NTF_CardPeng(_tagCOMB_CARD* r) override {
        Scene::NTF_CardPeng(r);
        keep("meld");
    }
    void NTF_CardChi(_tagCOMB_CARD* r) override {
        Scene::NTF_CardChi(r);
        keep("meld");
    }
    void NTF_CardGang(int id, _tagCOMB_CARD* r) override {
        Scene::NTF_CardGang(id, r);
        keep("meld");
    }

    void keep(const std::string& what, const void* record = nullptr, size_t n = 0) {
        inbox.push_back({what, record ? std::string(static_cast<const char*>(record), n) : std::string()});
    }
    std::vector<std::pair<std::string, std::string>> inbox;

protected:
    // How many bytes of a throw notice to keep.
    virtual size_t throwBytes(_tagCARDS_THROW* r) const {
        (void)r;
        return sizeof(_tagCARDS_THROW);
    }
};

class SeatPlayer {
public:
    explicit SeatPlayer(int chair) : chair_(chair) {}
    virtual ~SeatPlayer() = default;

protected:
    // The seat's requests.
    virtual void throwTile() = 0;
    virtual void catchTile() = 0;
    virtual void hu(int owner, int tile, int kind) = 0;
    virtual void pass(int thrower, int tile) = 0;
    // The seat's own throw as every chair is told it.
    virtual void ownThrow(const std::string& record) { (void)record; }

    // The start data: the seat's tiles from byte 212.
    void startTiles(const std::string& d) {
        tiles.clear();
        for (size_t i = 0; i < 32 && le32(d, 212 + 4 * i) >= 0; ++i) tiles.push_back(le32(d, 212 + 4 * i));
        won = {{false, false, false, false}};
        next = false;
    }
    // The banker's first move: a win when the start data's flags offer it, else a throw.
    void bankerMove(bool mayWin) {
        if (mayWin)
            hu(chair_, tiles.back(), 2);
        else
            throwTile();
    }
    // Plays a throw, a pass, a meld or a catch reply; false for any other kind of record.
    bool playCard(const std::string& what, const std::string& d) {
        if (what == "throw") {
            const int thrower = le32(d, 4), tile = le32(d, 84),
                      flags = le32(d, 24 + 4 * static_cast<size_t>(chair_));
            if (thrower == chair_) {
                ownThrow(d);
                return true;
            }
            // The next chair in play, past those that have won.
            int after = (thrower + 3) % 4;
            while (won[static_cast<size_t>(after)] && after != thrower) after = (after + 3) % 4;
            next = after == chair_;
            bool others = false;
            for (int c = 0; c < 4; ++c)
                others = others || (c != chair_ && c != thrower && le32(d, 24 + 4 * static_cast<size_t>(c)));
            if (flags & game::kClaimHu)
                hu(thrower, tile, 1);
            else if (flags)
                pass(thrower, tile);
            else if (next && !others)
                catchTile();
        } else if (what == "guo") {
            if (next) catchTile();
        } else if (what == "meld") {
            next = false;
        } else if (what == "caught") {
            tiles.push_back(le32(d, 4));
            if (le32(d, 12) & game::kClaimHu)
                hu(chair_, le32(d, 4), 2);
            else
                throwTile();
        } else {
            return false;
        }
        return true;
    }

    std::vector<int> tiles;  // the seat's standing tiles as it was told them
    bool next = false;       // the seat plays after the last thrower
    std::array<bool, 4> won{{false, false, false, false}};

private:
    int chair_;
};

}  // namespace testing_support
