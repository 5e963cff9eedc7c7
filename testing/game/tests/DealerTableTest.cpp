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
#include "testing/game/LqdzDealerRules.h"
#include "testing/game/tests/StackedHands.h"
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
    std::shared_ptr<DealerTable> table(uint32_t seed, int paceMs = 0,
                                       DealerTableOptions o = DealerTableOptions()) {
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
    ASSERT_TRUE(pumpUntil([&] { return p.entered(); }));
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
    ASSERT_TRUE(pumpUntil([&] { return back.entered(); }));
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

// The ids of a decoded list of 64 tile slots (-1 after the last).
std::vector<int> tileList(const std::string& b, size_t at, size_t slots) {
    std::vector<int> out;
    for (size_t i = 0; i < slots && g::word(b, at / 4 + i) >= 0; ++i) out.push_back(g::word(b, at / 4 + i));
    return out;
}

DealerTableOptions regional() {
    DealerTableOptions o;
    o.rules = std::make_shared<testing_support::LqdzDealerRules>();
    return o;
}

TEST_F(DealerTableTest, UnderTheRegionalRulesEachWinIsToldToTheTableAndPlayGoesOnToTheHandsEnd) {
    auto t = table(5, 0, regional());
    const int chair = t->seat(kUser, "tester");
    testing_support::TablePlayer p(server.port(), kUser, kRoom, kTable, chair);
    ASSERT_TRUE(pumpUntil([&] { return p.connected(); }));
    p.enter();
    int messages = 0;
    for (int hand = 0; hand < 4; ++hand) {
        SCOPED_TRACE("hand " + std::to_string(hand));
        p.start();
        ASSERT_TRUE(pumpUntil([&] { return p.play(); }, 10000)) << p.fault;
        EXPECT_EQ(p.fault, "");
        std::string why;
        EXPECT_TRUE(t->accounted(&why)) << why;
        // One win message per winner, in the order of the wins, as the result record gives them.
        const std::string& r = p.lastResult;
        ASSERT_EQ(static_cast<int>(p.winMessages.size()), g::word(r, 556 / 4));
        for (size_t k = 0; k < p.winMessages.size(); ++k) {
            const std::string& m = p.winMessages[k];
            ASSERT_EQ(m.size(), g::kWinMessageSize);
            EXPECT_EQ(g::word(m, 2), 3);
            const int winner = g::word(m, 3), kind = g::word(m, 5), tile = g::word(m, 6);
            ASSERT_TRUE(winner >= 0 && winner < 4);
            const size_t entry =
                (g::kGameWinHeadSize + g::kGameWinEntrySize * static_cast<size_t>(winner)) / 4;
            EXPECT_EQ(g::word(r, entry + 152 / 4), static_cast<int>(k) + 1) << "win order";
            EXPECT_EQ(g::word(r, 560 / 4 + winner), kind) << "final state";
            EXPECT_EQ(g::word(m, 4), kind == 4 ? g::word(r, entry + 156 / 4) : -1) << "robbed chair";
            EXPECT_TRUE(tile >= 0 && tile < 108);
            // The bots dance not: nothing is laid open.
            EXPECT_EQ(tileList(m, 28, 64), std::vector<int>());
            ++messages;
        }
        EXPECT_EQ(t->handsPlayed(), hand + 1);
        p.nextHand();
    }
    EXPECT_GT(messages, 3) << "the seed's hands give more than one win a hand";
    EXPECT_TRUE(server.problems().empty()) << server.problems().front();
}

TEST_F(DealerTableTest, AClientThatComesBackAfterAWinFindsTheWinnersHandLaidDownAndPlaysOn) {
    // The client (chair 0, the banker) throws its lone 5p; bot chair 1 wins on it, and the turn
    // comes back to the client, the next chair in play after the winner.
    testing_support::Stack s(std::array<std::string, 4>{{"5p", "123m456m789m123p5p", "", ""}});
    DealerTableOptions o = regional();
    o.deal = [s](testing_support::Dealer& d, int banker) { d.dealStacked(banker, s.hands, s.wall); };
    auto t = table(1, 0, o);
    const int chair = t->seat(kUser, "tester");
    ASSERT_EQ(chair, 0);
    int five = -1;
    for (int id : s.hands[0])
        if (testing_support::dealerTileIndex(id) == 15) five = id;
    {
        testing_support::TablePlayer p(server.port(), kUser, kRoom, kTable, chair);
        ASSERT_TRUE(pumpUntil([&] { return p.connected(); }));
        p.enter();
        p.start();
        ASSERT_TRUE(pumpUntil([&] {
            p.play();
            return !p.winMessages.empty();
        }));
        p.setPassive(true);
        ASSERT_TRUE(pumpUntil([&] {
            p.play();
            return static_cast<int>(server.requests().size()) == p.sent();
        }));
        const std::string& m = p.winMessages.front();
        EXPECT_EQ(g::word(m, 3), 1);
        EXPECT_EQ(g::word(m, 5), 1);
        EXPECT_EQ(g::word(m, 6), five);
    }
    testing_support::TablePlayer back(server.port(), kUser, kRoom, kTable, chair);
    ASSERT_TRUE(pumpUntil([&] { return back.connected(); }));
    back.enter();
    ASSERT_TRUE(pumpUntil([&] { return back.entered(); }));
    ASSERT_EQ(back.enterCode, 210210);
    const std::string& state = back.enterReply;
    // The winner's kind and won tile, the other chairs' none; nothing laid open; the turn the
    // client's.
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(g::word(state, 6056 / 4 + static_cast<size_t>(c)), c == 1 ? 1 : 0) << "chair " << c;
        EXPECT_EQ(g::word(state, 6072 / 4 + static_cast<size_t>(c)), c == 1 ? five : -1) << "chair " << c;
    }
    EXPECT_EQ(tileList(state, 6196, 64), std::vector<int>());
    EXPECT_EQ(g::word(state, 13), 0) << "the current chair";
    ASSERT_TRUE(pumpUntil([&] { return back.play(); }, 10000)) << back.fault;
    EXPECT_EQ(back.fault, "");
    EXPECT_EQ(g::word(back.lastResult, (g::kGameWinHeadSize + 152) / 4 + 43), 1) << "chair 1 won first";
    std::string why;
    EXPECT_TRUE(t->accounted(&why)) << why;
    EXPECT_TRUE(server.problems().empty()) << server.problems().front();
}

}  // namespace
