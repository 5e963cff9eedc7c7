// The regional game's declarations at a dealer table over real TCP: a client chair that sings is held
// to what a declared chair may do (the table refuses, 10100, a tianjiao of a hand that does not wait,
// a pre-throw or sing whose throw leaves no waiting hand, a dance whose laid-open tiles are not held
// or make no valid set, a peng, a throw of anything but the caught tile), and the bots' declarations
// reach the client as a player's would: tianjiao as the 229810 decision, a dance in the throw notice
// (kind 8 with the laid-open tiles and their counts), and both in the table state.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "network/client/MCClient.h"
#include "platform/engine/base/Settings.h"
#include "testing/EngineTest.h"
#include "testing/game/DealerTable.h"
#include "testing/game/GameRecords.h"
#include "testing/game/GameStandin.h"
#include "testing/game/LqdzDealerRules.h"
#include "testing/game/LqdzDeclarations.h"
#include "testing/game/tests/DeclarationHands.h"
#include "testing/game/tests/TablePlayer.h"
#include "testing/netutil/Bytes.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"

namespace {

namespace g = testing_support::game;
using testing_support::DealerDeclaration;
using testing_support::DeclarationHands;
using testing_support::pumpUntil;
using testing_support::words;

const std::string kKey = testing_support::wire::patternBytes(32, 3535);
constexpr int kUser = 5353;
constexpr int kRoom = 7;
constexpr int kTable = 3;
constexpr int kChair = 0;

class DanceBot : public testing_support::DealerBot {
public:
    bool wantsTianJiao(int, const std::vector<int>&) const override { return true; }
    DealerDeclaration declaresWith(int, int, const std::vector<int>&) const override {
        return DealerDeclaration::Dance;
    }
};

// A client of the table protocol that sends what the test says and reads the answers.
class Client {
public:
    explicit Client(int port) {
        client_ = mc::MCClientFactory::createClient("127.0.0.1", std::to_string(port).c_str(), &notify_);
    }
    ~Client() {
        if (client_) client_->destroy();
    }
    bool connected() { return notify_.events(3) > 0; }

    // Sends and waits for the answer: its code (the reply's id), its data in *data.
    int32_t ask(int32_t id, const std::string& record, std::string* data = nullptr) {
        std::string r = record;
        const int session = client_->sendRequest(id, &r[0], static_cast<int>(r.size()), true);
        const testing_support::ReceivedMessage* got = nullptr;
        pumpUntil([&] {
            for (const auto& m : notify_.messages)
                if (!m.event && m.msgType == 2 && m.session == session) got = &m;
            return got != nullptr;
        });
        if (!got) return -1;
        if (data) *data = got->data;
        return got->requestId;
    }
    void tell(int32_t id, const std::string& record) {
        std::string r = record;
        client_->sendRequest(id, &r[0], static_cast<int>(r.size()), false);
    }
    // The notices of an id so far; waits until there are at least n.
    std::vector<std::string> notices(int32_t id, size_t n = 0) {
        std::vector<std::string> out;
        pumpUntil([&] {
            out.clear();
            for (const auto& m : notify_.messages)
                if (!m.event && m.msgType != 2 && m.requestId == id) out.push_back(m.data);
            return out.size() >= n;
        });
        return out;
    }

    static std::string head(size_t n, std::vector<std::pair<size_t, int32_t>> more) {
        more.insert(more.begin(), {{0, kUser}, {4, kRoom}, {8, kTable}, {12, kChair}});
        return words(n, more);
    }
    void enter() {
        std::string v = words(60, {{32, 1}, {36, 0}, {40, 1}});
        v.replace(0, 3, "AND");
        tell(300002, v);
        std::string e = words(108, {{0, kUser}, {12, kRoom}, {16, kTable}, {20, kChair}});
        e.replace(24, 4, "HW-1");
        ASSERT_EQ(ask(200110, e), 10);
        ASSERT_EQ(ask(201165, head(32, {})), 10);
    }
    int32_t tianjiao(int choice) { return ask(g::kTianJiao, head(64, {{36, choice}})); }
    // A throw (kind 0 plain, 7 sing, 6 dance with the counts of the tiles laid open), or a pre-throw.
    static std::string throwRecord(int tile, int kind, const testing_support::LqdzCounts* tan = nullptr) {
        std::string r =
            head(kind == 6 ? 616 : 108,
                 {{20, kTable}, {24, kChair}, {28, kUser}, {80, 1}, {84, kind}, {100, 1}, {104, tile}});
        if (kind == 6) {
            for (size_t at = 108; at < 360; at += 4) r.replace(at, 4, words(4, {{0, -1}}));
            for (size_t i = 0; i < 64 && tan; ++i) r.replace(360 + 4 * i, 4, words(4, {{0, (*tan)[i]}}));
        }
        return r;
    }
    int32_t throwTile(int tile, int kind = 0, const testing_support::LqdzCounts* tan = nullptr) {
        return ask(g::kThrowCardsVariant, throwRecord(tile, kind, tan));
    }
    int32_t preThrow(int tile) { return ask(g::kPreThrow, throwRecord(tile, 8)); }
    std::string tableState() {
        std::string d;
        EXPECT_EQ(ask(g::kGetTableInfo, head(32, {}), &d), 10);
        return d;
    }

private:
    mc::MCClient* client_ = nullptr;
    testing_support::RecordingNotify notify_;
};

testing_support::LqdzCounts counts(const std::string& text) {
    return DeclarationHands::counts(text);
}

class DealerTableDeclarations : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Settings::instance().set("transport_key", testing_support::hexOf(kKey));
    }
    void TearDown() override {
        pumpUntil([] { return false; }, 30);
        if (table) table->halt();
        server.stop();
        EngineTest::TearDown();
    }
    void open(const DeclarationHands& hands, int banker,
              std::shared_ptr<const testing_support::DealerBot> bot, int paceMs = 0) {
        testing_support::DealerTableOptions o;
        o.roomId = kRoom;
        o.tableNo = kTable;
        o.banker = banker;
        o.openingMs = o.botMoveMs = paceMs;
        o.rules = std::make_shared<testing_support::LqdzDealerRules>();
        o.bot = std::move(bot);
        o.deal = [hands](testing_support::Dealer& d, int b) { d.dealStacked(b, hands.hands, hands.wall); };
        table = std::make_shared<testing_support::DealerTable>(o);
        server.setDealer(table);
        ASSERT_TRUE(server.start());
        ASSERT_EQ(table->seat(kUser, "tester"), kChair);
    }
    // Chair 1 deals 123m 456m 789m 123p 5p 9s and dances with the 9s, laying the 5p open; chair 3 is
    // dealt 123s 456s 789s 1234p, which waits.
    void botsDeclare(int pace) {
        DeclarationHands h({{"", "123m456m789m123p5p9s", "", "123s456s789s1234p"}}, 1, "5p");
        open(h, 1, std::make_shared<DanceBot>(), pace);
        Client c(server.port());
        ASSERT_TRUE(pumpUntil([&] { return c.connected(); }));
        c.enter();
        // Every bot whose dealt hand waits declares (the banker's fourteen never do).
        std::vector<int> declaring;
        for (int ch : {2, 3})
            if (testing_support::lqdzTianJiaoReady(h.hands[ch])) declaring.push_back(ch);
        ASSERT_FALSE(declaring.empty());
        std::vector<std::string> told = c.notices(g::kNtfTianJiao, declaring.size());
        ASSERT_EQ(told.size(), declaring.size());
        for (size_t k = 0; k < told.size(); ++k) {
            EXPECT_EQ(g::word(told[k], 3), declaring[k]);
            EXPECT_EQ(g::word(told[k], 6 + declaring[k]), 1);
            EXPECT_EQ(g::word(told[k], 6 + kChair), -1) << "the client is still to decide";
            EXPECT_EQ(g::word(told[k], 6 + 1), 0) << "the banker passed";
        }
        ASSERT_EQ(c.tianjiao(0), 10);
        const std::vector<std::string> throws = c.notices(g::kNtfCardsThrowVariant, 1);
        ASSERT_EQ(throws.size(), 1u);
        const std::string& dance = throws[0];
        EXPECT_EQ(g::word(dance, 1), 1);
        EXPECT_EQ(g::word(dance, 21), h.held(1, "9s"));
        EXPECT_EQ(g::word(dance, 16), 8) << "a dance is told as kind 8";
        EXPECT_EQ(g::word(dance, 340 / 4), h.held(1, "5p"));
        EXPECT_EQ(g::word(dance, 340 / 4 + 1), -1);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(g::word(dance, 596 / 4 + i), i == DeclarationHands::index("5p") ? 1 : 0)
                << "index " << i;
        const std::string state = c.tableState();
        ASSERT_GE(state.size(), 7476u);
        for (int ch = 0; ch < 4; ++ch) {
            const bool tianjiao = std::find(declaring.begin(), declaring.end(), ch) != declaring.end();
            EXPECT_EQ(g::word(state, (6132 + 4 * ch) / 4), tianjiao ? 1 : 0) << "chair " << ch;
            EXPECT_EQ(g::word(state, (6180 + 4 * ch) / 4), ch == 1 ? 1 : 0) << "chair " << ch;
        }
        EXPECT_EQ(g::word(state, (6452 + 256 * 1 + 4 * DeclarationHands::index("5p")) / 4), 1);
        EXPECT_TRUE(server.problems().empty()) << server.problems().front();
    }

    testing_support::GameStandin server{kKey};
    std::shared_ptr<testing_support::DealerTable> table;
};

TEST_F(DealerTableDeclarations, ASungClientChairIsRefusedWhatADeclaredChairMayNotDo) {
    // The client deals; 123m 456m 789m 11p 23s waits on 1s and 4s once its 9p is out. The bots throw
    // their lone tiles: chair 3 a 1p (the client holds a pair), chair 2 a 9m, chair 1 a 5m; the
    // client then catches a 3p.
    DeclarationHands h(
        {{"123m456m789m11p23s9p", "5m11s55s66s77s88s99s", "9m33p44p55p66p77p88p", "1p22s33s44s55s66s77s"}},
        kChair, "", "8s9p2m3p");
    open(h, kChair, std::make_shared<testing_support::DealerBot>());
    Client c(server.port());
    ASSERT_TRUE(pumpUntil([&] { return c.connected(); }));
    c.enter();
    ASSERT_EQ(c.notices(g::kNtfGameStart, 1).size(), 1u);
    EXPECT_EQ(c.tianjiao(1), g::kOperateFailed) << "fourteen tiles do not wait";
    ASSERT_EQ(c.tianjiao(0), 10);
    ASSERT_EQ(c.notices(g::kNtfTianJiao, 1).size(), 1u);

    const int nine = h.held(kChair, "9p"), one = h.held(kChair, "1m");
    EXPECT_EQ(c.preThrow(one), g::kOperateFailed) << "throwing a 1m leaves no waiting hand";
    EXPECT_EQ(c.throwTile(one, 7), g::kOperateFailed);
    const testing_support::LqdzCounts run = counts("123m"), absent = counts("5s");
    EXPECT_EQ(c.throwTile(nine, 6, &run), g::kOperateFailed) << "a won 1s or 4s and 123m make no units";
    EXPECT_EQ(c.throwTile(nine, 6, &absent), g::kOperateFailed) << "no 5s in the hand";
    ASSERT_EQ(c.preThrow(nine), 10);
    ASSERT_EQ(c.throwTile(nine, 7), 10);
    const std::vector<std::string> throws = c.notices(g::kNtfCardsThrowVariant, 2);
    ASSERT_GE(throws.size(), 2u);
    EXPECT_EQ(g::word(throws[0], 16), 7) << "its own sing";
    // Chair 3's 1p: the peng is offered and refused; the client passes.
    EXPECT_EQ(g::word(throws[1], 1), 3);
    EXPECT_EQ(g::word(throws[1], 6 + kChair), g::kClaimPeng | g::kClaimGuo);
    const int pengTile = g::word(throws[1], 21);
    EXPECT_EQ(c.ask(g::kPengCard, Client::head(64, {{16, 3}, {20, pengTile}})), g::kOperateFailed);
    c.tell(g::kGuoCard, Client::head(40, {{16, 3}, {20, pengTile}}));
    ASSERT_EQ(c.notices(g::kNtfCardsThrowVariant, 4).size(), 4u) << "chairs 2 and 1 threw";
    std::string caught;
    ASSERT_EQ(c.ask(g::kCatchCard, Client::head(96, {{20, kTable}, {24, kChair}, {28, kUser}}), &caught), 10);
    const int tile = g::word(caught, 1);
    EXPECT_EQ(testing_support::dealerTileIndex(tile), DeclarationHands::index("3p"));
    EXPECT_EQ(c.throwTile(one), g::kOperateFailed) << "only the caught tile";
    EXPECT_EQ(c.throwTile(tile, 7), g::kOperateFailed) << "one declaration a hand";
    EXPECT_EQ(c.throwTile(tile), 10);
    const std::string state = c.tableState();
    ASSERT_GE(state.size(), 7476u);
    EXPECT_EQ(g::word(state, (6164 + 4 * kChair) / 4), 1) << "the sing flag";
    EXPECT_EQ(g::word(state, (6180 + 4 * kChair) / 4), 0);
    EXPECT_TRUE(server.problems().empty()) << server.problems().front();
}

TEST_F(DealerTableDeclarations, TheBotsDeclarationsReachTheClientAsAPlayersWould) {
    botsDeclare(0);
}

TEST_F(DealerTableDeclarations, PacedBotsDeclareTianjiaoAfterTheOpening) {
    botsDeclare(1);
}

}  // namespace
