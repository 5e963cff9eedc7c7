#pragma once
// A player of the table protocol for the game stand-in's tests: the network client and a few lines
// of play (throw the least connected tile, win when told it may, pass every other claim, catch on
// its turn, as the table clock would: at once only when no other chair may claim the thrown tile).
// It keeps its own view of its hand from the start data, its catches and its throws. At a table of
// the regional rules (the start data gives tianjiao seconds) it passes the tianjiao decision before
// play, and it plays on after a win as the game's client does: a win message (system message 3)
// lays a chair out of play, whose turn the next chair in play takes, and the turn message
// (system message 4) naming its own chair makes it catch.

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "network/client/MCClient.h"
#include "testing/game/Dealer.h"
#include "testing/game/GameRecords.h"
#include "testing/wire/ClientProbe.h"

namespace testing_support {

inline std::string words(size_t n, const std::vector<std::pair<size_t, int32_t>>& ws) {
    std::string b(n, '\0');
    for (const auto& w : ws) {
        uint32_t u = static_cast<uint32_t>(w.second);
        for (int i = 0; i < 4; ++i) b[w.first + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    return b;
}

class TablePlayer {
public:
    TablePlayer(int port, int userId, int roomId, int tableNo, int chair, int gameId = 0)
        : user_(userId), room_(roomId), table_(tableNo), chair_(chair), gameId_(gameId) {
        client_ = mc::MCClientFactory::createClient("127.0.0.1", std::to_string(port).c_str(), &notify_);
    }
    ~TablePlayer() {
        if (client_) client_->destroy();
    }

    bool connected() { return notify_.events(3) > 0; }
    // Throws made (the client's own count), and every request sent.
    int throws() const { return throws_; }
    int sent() const { return static_cast<int>(sent_.size()); }
    // A passive player only follows its hand from the answers; it sends nothing more.
    void setPassive(bool on) { passive_ = on; }
    void enter() {
        std::string v = words(60, {{32, 1}, {36, 0}, {40, 1}});
        v.replace(0, 3, "AND");
        send(300002, v);
        std::string e = words(108, {{0, user_}, {8, gameId_}, {12, room_}, {16, table_}, {20, chair_}});
        e.replace(24, 4, "HW-1");
        send(200110, e);
    }
    // Handles what has arrived; true once the enter request has its answer (enterCode).
    bool entered() {
        play();
        return enterCode != 0;
    }
    void start() { send(201165, head(32, {})); }
    void nextHand() { ended_ = false; }

    // Handles what has arrived; true once the hand has ended.
    bool play() {
        const std::vector<ReceivedMessage> all = notify_.records();
        for (; seen_ < all.size(); ++seen_) take(all[seen_]);
        if (mustThrow_ && !ended_ && !passive_) {
            mustThrow_ = false;
            int tile = DealerBot().chooseThrow(hand_);
            hand_.erase(std::find(hand_.begin(), hand_.end(), tile));
            ++throws_;
            send(221080,
                 head(108, {{20, table_}, {24, chair_}, {28, user_}, {80, 1}, {100, 1}, {104, tile}}));
        }
        return ended_;
    }

    std::vector<int> hand() const {
        std::vector<int> h = hand_;
        std::sort(h.begin(), h.end());
        return h;
    }
    std::string fault;
    std::string lastResult;
    std::string enterReply;
    std::vector<std::string> winMessages;  // the win messages of the hand, as received
    int32_t enterCode = 0;
    int wins = 0;

private:
    std::string head(size_t n, std::vector<std::pair<size_t, int32_t>> more) {
        more.insert(more.begin(), {{0, user_}, {4, room_}, {8, table_}, {12, chair_}});
        return words(n, more);
    }
    void send(int32_t id, std::string r) {
        if (passive_) return;
        int s = client_->sendRequest(id, &r[0], static_cast<int>(r.size()), true);
        sent_[s] = id;
    }
    void catchTile() { send(229000, head(96, {{20, table_}, {24, chair_}, {28, user_}})); }

    void take(const ReceivedMessage& m) {
        const std::string& d = m.data;
        if (m.msgType == 2) {
            const int32_t request = sent_[m.session];
            if (request == 200110) {
                enterCode = m.requestId;
                enterReply = d;
                if (m.requestId == 210210) {  // back into a running hand
                    hand_.clear();
                    for (int i = 0; i < 32 && game::word(d, (4868 / 4) + i) >= 0; ++i)
                        hand_.push_back(game::word(d, 4868 / 4 + i));
                    for (int c = 0; c < 4; ++c) won_[c] = game::word(d, 6056 / 4 + c) != 0;
                    // Its turn: to throw, or to catch.
                    if (game::word(d, 13) == chair_ && !won_[chair_]) {
                        if (game::word(d, 14) & game::kStatusWaitThrow)
                            mustThrow_ = true;
                        else
                            catchTile();
                    }
                }
                return;
            }
            if (m.requestId == 10100) fault += "request " + std::to_string(request) + " failed; ";
            if (request == 229810 && m.requestId == 10 && bankerTurn_) {  // decided: the banker plays
                bankerTurn_ = false;
                if (bankerFlags_ & game::kClaimHu)
                    send(229080, head(48, {{16, chair_}, {20, hand_.back()}, {24, 2}}));
                else
                    mustThrow_ = true;
            }
            if (request == 229000 && m.requestId == 10) {
                hand_.push_back(game::word(d, 1));
                if (game::word(d, 3) & game::kClaimHu)
                    send(229080, head(48, {{16, chair_}, {20, game::word(d, 1)}, {24, 2}}));
                else
                    mustThrow_ = true;
            }
            return;
        }
        switch (m.requestId) {
            case 211040:  // the start data: own tiles from byte 212, the banker throws first
                hand_.clear();
                for (int i = 0; i < 32 && game::word(d, 53 + i) >= 0; ++i)
                    hand_.push_back(game::word(d, 53 + i));
                won_ = {{false, false, false, false}};
                winMessages.clear();
                mustThrow_ = game::word(d, 11) == chair_;
                if (game::word(d, 41) > 0) {  // tianjiao seconds: the decision comes first
                    bankerTurn_ = mustThrow_;
                    bankerFlags_ = game::word(d, 15);
                    mustThrow_ = false;
                    send(229810, head(64, {{36, 0}}));
                    break;
                }
                if (mustThrow_ && (game::word(d, 15) & game::kClaimHu)) {
                    mustThrow_ = false;
                    send(229080, head(48, {{16, chair_}, {20, hand_.back()}, {24, 2}}));
                }
                break;
            case 221170:
            case 222170: {
                const int thrower = game::word(d, 1), tile = game::word(d, 21),
                          flags = game::word(d, 6 + chair_);
                if (thrower == chair_) break;
                next_ = nextActive(thrower) == chair_;
                if (flags & game::kClaimHu) {
                    send(229080, head(48, {{16, thrower}, {20, tile}, {24, 1}}));
                } else if (flags) {
                    send(229005, head(40, {{16, thrower}, {20, tile}}));
                } else if (next_) {
                    // As the table clock does: at once only when no other chair may claim the tile;
                    // otherwise the claim that follows moves the turn.
                    bool others = false;
                    for (int c = 0; c < 4; ++c)
                        others = others || (c != chair_ && c != thrower && game::word(d, 6 + c));
                    if (!others) catchTile();
                }
                break;
            }
            case 229165:  // own pass: the next chair catches
                if (next_) catchTile();
                break;
            case 229185:  // another chair took the tile: its turn now
            case 229190:
            case 229195:
                next_ = false;
                break;
            case 229500:
            case 229800: {
                const int32_t msg = game::word(d, 2), chair = game::word(d, 3);
                if (chair < 0 || chair > 3) {
                    fault += "system message " + std::to_string(msg) + " for chair " + std::to_string(chair) +
                             "; ";
                    break;
                }
                if (msg == game::kSysMsgWin) {
                    winMessages.push_back(d);
                    won_[chair] = true;
                    next_ = false;  // the turn message tells who plays on
                    if (chair == chair_) mustThrow_ = false;
                } else if (msg == game::kSysMsgTurn && chair == chair_ && !won_[chair_]) {
                    catchTile();
                }
                break;
            }
            case 211080:
                ended_ = true;
                lastResult = d;
                break;
            default:
                break;
        }
    }

    // The chair that plays after a chair: the next one that has not won.
    int nextActive(int chair) const {
        for (int k = 0; k < 4; ++k) {
            chair = (chair + 3) % 4;
            if (!won_[chair]) return chair;
        }
        return -1;
    }

    int user_, room_, table_, chair_, gameId_;
    mc::MCClient* client_ = nullptr;
    RecordingNotify notify_;
    std::map<int, int32_t> sent_;
    size_t seen_ = 0;
    std::vector<int> hand_;
    bool mustThrow_ = false;
    bool next_ = false;
    bool ended_ = false;
    int throws_ = 0;
    bool passive_ = false;
    std::array<bool, 4> won_{{false, false, false, false}};
    bool bankerTurn_ = false;
    int32_t bankerFlags_ = 0;
};

}  // namespace testing_support
