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
#include "testing/game/tests/TablePlayer.h"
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
    std::shared_ptr<DealerTable> table(uint32_t seed, int paceMs = 0) {
        DealerTableOptions o;
        o.seed = seed;
        o.openingMs = o.botMoveMs = paceMs;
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
    testing_support::TablePlayer p(server.port(), kUser, kRoom, kTable, chair);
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

TEST_F(DealerTableTest, PacedBotsMoveFromTheTablesOwnThread) {
    auto t = table(11, 1);
    const int chair = t->seat(kUser, "tester");
    testing_support::TablePlayer p(server.port(), kUser, kRoom, kTable, chair);
    ASSERT_TRUE(pumpUntil([&] { return p.connected(); }));
    p.enter();
    p.start();
    ASSERT_TRUE(pumpUntil([&] { return p.play(); }, 10000)) << p.fault;
    EXPECT_EQ(p.fault, "");
    std::string why;
    EXPECT_TRUE(t->accounted(&why)) << why;
    EXPECT_EQ(t->handsPlayed(), 1);
    EXPECT_TRUE(server.problems().empty()) << server.problems().front();
}

TEST_F(DealerTableTest, AClientThatLeavesMidHandComesBackToItsTilesAndPlaysOn) {
    auto t = table(23);
    const int chair = t->seat(kUser, "tester");
    std::vector<int> before;
    {
        testing_support::TablePlayer p(server.port(), kUser, kRoom, kTable, chair);
        ASSERT_TRUE(pumpUntil([&] { return p.connected(); }));
        p.enter();
        p.start();
        // Two throws into the hand; then it stops acting, takes the answers to what it sent and goes.
        ASSERT_TRUE(pumpUntil([&] { return p.play() || p.throws() >= 2; }));
        p.setPassive(true);
        ASSERT_FALSE(p.play()) << "the seed ends the hand too soon for this test";
        ASSERT_TRUE(pumpUntil([&] {
            p.play();
            return static_cast<int>(server.requests().size()) == p.sent();
        }));
        pumpUntil([&] { return p.play(); }, 100);
        before = p.hand();
    }
    ASSERT_EQ(t->phase() == testing_support::Dealer::Phase::Ended, false);
    testing_support::TablePlayer back(server.port(), kUser, kRoom, kTable, chair);
    ASSERT_TRUE(pumpUntil([&] { return back.connected(); }));
    back.enter();
    ASSERT_TRUE(pumpUntil([&] {
        back.play();
        return back.enterCode != 0;
    }));
    ASSERT_EQ(back.enterCode, 210210);
    ASSERT_EQ(back.enterReply.size(), 7476u + 60u + 4 * 136u);
    EXPECT_EQ(back.hand(), before);
    EXPECT_EQ(g::word(back.enterReply, (7476 + 8) / 4), 4);
    ASSERT_TRUE(pumpUntil([&] { return back.play(); }, 10000)) << back.fault;
    EXPECT_EQ(back.fault, "");
    std::string why;
    EXPECT_TRUE(t->accounted(&why)) << why;
    EXPECT_TRUE(server.problems().empty()) << server.problems().front();
}

}  // namespace
