// A dealer table over real TCP: a client made of the network client and a few lines of play
// (throw the least connected tile, win when told it may, pass every other claim, catch on its turn)
// plays seeded hands against three bots to their end. The client's own view of its hand must match
// the table's at every step: the start data, each caught tile, the table state on re-entry and the
// hands in the result.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "network/client/MCClient.h"
#include "platform/engine/base/Settings.h"
#include "testing/EngineTest.h"
#include "testing/game/Dealer.h"
#include "testing/game/DealerTable.h"
#include "testing/game/GameRecords.h"
#include "testing/game/GameStandin.h"
#include "testing/netutil/Bytes.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"

namespace {

namespace g = testing_support::game;
using testing_support::DealerTable;
using testing_support::DealerTableOptions;
using testing_support::GameStandin;
using testing_support::pumpUntil;
using testing_support::ReceivedMessage;
using testing_support::RecordingNotify;

const std::string kKey = testing_support::wire::patternBytes(32, 2323);
constexpr int kUser = 4242;
constexpr int kRoom = 7;
constexpr int kTable = 3;

std::string words(size_t n, const std::vector<std::pair<size_t, int32_t>>& ws) {
    std::string b(n, '\0');
    for (const auto& w : ws) {
        uint32_t u = static_cast<uint32_t>(w.second);
        for (int i = 0; i < 4; ++i) b[w.first + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    return b;
}

// A player of the table protocol at one chair.
class Player {
public:
    Player(int port, int chair) : chair_(chair) {
        client_ = mc::MCClientFactory::createClient("127.0.0.1", std::to_string(port).c_str(), &notify_);
    }
    ~Player() {
        if (client_) client_->destroy();
    }

    bool connected() { return notify_.events(3) > 0; }
    void enter() {
        std::string v = words(60, {{32, 1}, {36, 0}, {40, 1}});
        v.replace(0, 3, "AND");
        send(300002, v);
        std::string e = words(108, {{0, kUser}, {12, kRoom}, {16, kTable}, {20, chair_}});
        e.replace(24, 4, "HW-1");
        send(200110, e);
    }
    void start() { send(201165, head(32, {})); }
    void nextHand() { ended_ = false; }

    // Handles what has arrived; true once the hand has ended.
    bool play() {
        const std::vector<ReceivedMessage> all = notify_.records();
        for (; seen_ < all.size(); ++seen_) take(all[seen_]);
        if (mustThrow_ && !ended_) {
            mustThrow_ = false;
            int tile = testing_support::DealerBot().chooseThrow(hand_);
            hand_.erase(std::find(hand_.begin(), hand_.end(), tile));
            send(221080,
                 head(108, {{20, kTable}, {24, chair_}, {28, kUser}, {80, 1}, {100, 1}, {104, tile}}));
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
    int32_t enterCode = 0;
    int wins = 0;

private:
    std::string head(size_t n, std::vector<std::pair<size_t, int32_t>> more) {
        more.insert(more.begin(), {{0, kUser}, {4, kRoom}, {8, kTable}, {12, chair_}});
        return words(n, more);
    }
    void send(int32_t id, std::string r) {
        int s = client_->sendRequest(id, &r[0], static_cast<int>(r.size()), true);
        sent_[s] = id;
    }
    void catchTile() { send(229000, head(96, {{20, kTable}, {24, chair_}, {28, kUser}})); }

    void take(const ReceivedMessage& m) {
        const std::string& d = m.data;
        if (m.msgType == 2) {
            const int32_t request = sent_[m.session];
            if (request == 200110) {
                enterCode = m.requestId;
                enterReply = d;
                if (m.requestId == 210210) {  // back into a running hand
                    hand_.clear();
                    for (int i = 0; i < 32 && g::word(d, (4868 / 4) + i) >= 0; ++i)
                        hand_.push_back(g::word(d, 4868 / 4 + i));
                    mustThrow_ = g::word(d, 13) == chair_ && (g::word(d, 14) & g::kStatusWaitThrow);
                }
                return;
            }
            if (m.requestId == 10100) fault += "request " + std::to_string(request) + " failed; ";
            if (request == 229000 && m.requestId == 10) {
                hand_.push_back(g::word(d, 1));
                if (g::word(d, 3) & g::kClaimHu)
                    send(229080, head(48, {{16, chair_}, {20, g::word(d, 1)}, {24, 2}}));
                else
                    mustThrow_ = true;
            }
            return;
        }
        switch (m.requestId) {
            case 211040:  // the start data: own tiles from byte 212, the banker throws first
                hand_.clear();
                for (int i = 0; i < 32 && g::word(d, 53 + i) >= 0; ++i) hand_.push_back(g::word(d, 53 + i));
                mustThrow_ = g::word(d, 11) == chair_;
                if (mustThrow_ && (g::word(d, 15) & g::kClaimHu)) {
                    mustThrow_ = false;
                    send(229080, head(48, {{16, chair_}, {20, hand_.back()}, {24, 2}}));
                }
                break;
            case 221170: {
                const int thrower = g::word(d, 1), tile = g::word(d, 21), flags = g::word(d, 6 + chair_);
                if (thrower == chair_) break;
                next_ = (thrower + 3) % 4 == chair_;
                if (flags & g::kClaimHu) {
                    send(229080, head(48, {{16, thrower}, {20, tile}, {24, 1}}));
                } else if (flags) {
                    send(229005, head(40, {{16, thrower}, {20, tile}}));
                } else if (next_) {
                    // As the table clock does: at once only when no other chair may claim the tile;
                    // otherwise the claim that follows moves the turn.
                    bool others = false;
                    for (int c = 0; c < 4; ++c) others = others || (c != chair_ && c != thrower && g::word(d, 6 + c));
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
            case 211080:
                ended_ = true;
                lastResult = d;
                break;
            default:
                break;
        }
    }

    int chair_;
    mc::MCClient* client_ = nullptr;
    RecordingNotify notify_;
    std::map<int, int32_t> sent_;
    size_t seen_ = 0;
    std::vector<int> hand_;
    bool mustThrow_ = false;
    bool next_ = false;
    bool ended_ = false;
};

class DealerTableTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Settings::instance().set("transport_key", testing_support::hexOf(kKey));
    }
    void TearDown() override {
        pumpUntil([] { return false; }, 30);
        server.stop();
        EngineTest::TearDown();
    }
    std::shared_ptr<DealerTable> table(uint32_t seed) {
        DealerTableOptions o;
        o.seed = seed;
        o.roomId = kRoom;
        o.tableNo = kTable;
        auto t = std::make_shared<DealerTable>(o);
        server.setDealer(t);
        EXPECT_TRUE(server.start());
        return t;
    }
    GameStandin server{kKey};
};

TEST_F(DealerTableTest, AClientPlaysSeededHandsToTheirEndAgainstThreeBots) {
    auto t = table(11);
    const int chair = t->seat(kUser, "tester");
    ASSERT_EQ(chair, 0);
    Player p(server.port(), chair);
    ASSERT_TRUE(pumpUntil([&] { return p.connected(); }));
    p.enter();
    ASSERT_TRUE(pumpUntil([&] {
        p.play();
        return p.enterCode != 0;
    }));
    ASSERT_EQ(p.enterCode, 10);
    ASSERT_EQ(p.enterReply.size(), 1096u + 60u + 4 * 136u);
    EXPECT_EQ(g::word(p.enterReply, (1096 + 8) / 4), 4);
    for (int hand = 0; hand < 3; ++hand) {
        SCOPED_TRACE("hand " + std::to_string(hand));
        p.start();
        ASSERT_TRUE(pumpUntil([&] { return p.play(); }, 10000)) << p.fault;
        EXPECT_EQ(p.fault, "");
        std::string why;
        EXPECT_TRUE(t->accounted(&why)) << why;
        // The result shows the client's hand as the client holds it.
        std::vector<int> shown;
        for (int i = 0; i < 32 && g::word(p.lastResult, (704 + 128 * chair) / 4 + i) >= 0; ++i)
            shown.push_back(g::word(p.lastResult, (704 + 128 * chair) / 4 + i));
        EXPECT_EQ(shown, p.hand());
        EXPECT_EQ(t->handsPlayed(), hand + 1);
        p.nextHand();
    }
    EXPECT_TRUE(server.problems().empty()) << server.problems().front();
}

}  // namespace
