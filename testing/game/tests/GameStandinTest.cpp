// The scripted game stand-in over real TCP: the network client sends the requests as the table
// would, and the answers arrive with the request's session, the protocol's codes and record sizes;
// faults (withheld answers, wrong sessions, abortive closes) and checked fields behave as scripted.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "network/client/MCClient.h"
#include "platform/engine/base/Settings.h"
#include "testing/EngineTest.h"
#include "testing/game/GameRecords.h"
#include "testing/game/GameStandin.h"
#include "testing/netutil/Bytes.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"

namespace {

namespace g = testing_support::game;
using testing_support::GameStandin;
using testing_support::pumpUntil;
using testing_support::ReceivedMessage;
using testing_support::RecordingNotify;

const std::string kKey = testing_support::wire::patternBytes(32, 1717);

// Builds n zero bytes, then writes each pair as a byte offset and a little-endian value, and last
// the text without a terminator. Offsets are not checked against n, so the caller must keep words
// and text inside the record.
std::string rec(size_t n, std::initializer_list<std::pair<size_t, int32_t>> words,
                const std::string& text = "", size_t textAt = 0) {
    std::string b(n, '\0');
    for (const auto& w : words) {
        uint32_t u = static_cast<uint32_t>(w.second);
        for (int i = 0; i < 4; ++i) b[w.first + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    if (!text.empty()) memcpy(&b[textAt], text.data(), text.size());
    return b;
}

// The table head of user 4242 in room 7 at table 12, chair 2.
std::string head(size_t n, std::initializer_list<std::pair<size_t, int32_t>> more = {}) {
    std::string b = rec(n, {{0, 4242}, {4, 7}, {8, 12}, {12, 2}});
    // These words are written after the head, so an entry at byte 0, 4, 8 or 12 replaces a head
    // word.
    for (const auto& w : more) {
        uint32_t u = static_cast<uint32_t>(w.second);
        for (int i = 0; i < 4; ++i) b[w.first + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    return b;
}

std::string throwOf(int tile) {
    // One tile makes 104 + 4 = 108 bytes. Table, chair and user are repeated at bytes 20 to 28,
    // the word at 80 has to be 1, and 100 holds the tile count.
    return head(108, {{20, 12}, {24, 2}, {28, 4242}, {80, 1}, {100, 1}, {104, tile}});
}

std::string enterOf() {
    // Not built on head(), because here the room, table and chair stand at bytes 12, 16 and 20,
    // behind the game id at 8.
    return rec(108, {{0, 4242}, {8, 9}, {12, 7}, {16, 12}, {20, 2}}, "HW-1", 24);
}

class GameStandinTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Settings::instance().set("transport_key", testing_support::hexOf(kKey));
        server.userId = 4242;
        server.roomId = 7;
        server.tableNo = 12;
        server.chairNo = 2;
        server.gameId = 9;
        // When this fails, gtest skips the test body but still runs TearDown(), so the client
        // pointer can be null there.
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        if (client) client->destroy();
        // The predicate never holds, so this pumps for its full wait and gives events left over
        // from destroy() a chance to be handled while the server and notify still exist.
        pumpUntil([] { return false; }, 50);
        server.stop();
        EngineTest::TearDown();
    }

    // Called by each test rather than by SetUp(), so that a test can first fill the script fields
    // directly. Once connected, the tests change those fields through configure().
    void connect() {
        client =
            mc::MCClientFactory::createClient("127.0.0.1", std::to_string(server.port()).c_str(), &notify);
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return notify.events(3) == 1; }));
    }

    // The record is taken by value to give sendRequest() a writable buffer. The tests compare the
    // returned number with the session of the answer.
    int send(int32_t id, std::string record, bool wait = true) {
        return client->sendRequest(id, &record[0], static_cast<int>(record.size()), wait);
    }

    // The next record (not an event) after the first `seen`.
    bool waitRecords(size_t n) {
        // n is a total: it counts the records received since the test began, including those
        // already checked.
        return pumpUntil([&] { return notify.records().size() >= n; });
    }
    // Returns a copy, and at() throws for an index that has not arrived, so call waitRecords()
    // first.
    ReceivedMessage record(size_t i) { return notify.records().at(i); }

    GameStandin server{kKey};
    RecordingNotify notify;
    mc::MCClient* client = nullptr;
};

TEST_F(GameStandinTest, AnswersVersionEnterAndHeartbeatWithTheRequestsSession) {
    g::SoloPlayer p;
    p.userId = 4242;
    p.chairNo = 2;
    server.players = {p, p};
    server.userStatus[1] = g::kUserStarted;
    connect();
    int version = send(300002, rec(60, {{32, 1}, {36, 0}, {40, 7}}, "AND", 0));
    int enter = send(200110, enterOf());
    // Sent without waiting for an answer. Only two records are awaited below, and the heartbeat's
    // arrival is checked through the server's own count.
    send(201020, rec(16, {{0, 4242}}), false);
    ASSERT_TRUE(waitRecords(2));
    ASSERT_TRUE(pumpUntil([&] { return server.count(201020) == 1; }));
    EXPECT_EQ(record(0).msgType, 2);
    EXPECT_EQ(record(0).requestId, 10);
    EXPECT_EQ(record(0).session, version);
    EXPECT_EQ(record(1).requestId, 10);
    EXPECT_EQ(record(1).session, enter);
    // Binding the reference to a member of the returned temporary keeps that whole temporary alive
    // to the end of the test.
    const std::string& data = record(1).data;
    ASSERT_EQ(data.size(), 1096u + 60u + 2 * 136u);
    // word() takes a word index, hence the division: chair 1's status is at byte 20 + 4, which is
    // word 6. readSoloPlayer() below takes a byte offset instead, 1096 + 60 = 1156.
    EXPECT_EQ(g::word(data, (20 + 4) / 4), g::kUserStarted);
    EXPECT_EQ(g::word(data, (1096 + 8) / 4), 2);
    EXPECT_EQ(g::readSoloPlayer(data, 1156).userId, 4242);
    // front() is evaluated only when the expectation fails, so it is not called on an empty list.
    EXPECT_TRUE(server.problems().empty()) << server.problems().front();
}

TEST_F(GameStandinTest, EnterAnswersByScript) {
    struct Case {
        GameStandin::Enter enter;
        int32_t code;
        size_t size;
    };
    // No players are scripted here, so the player block is just its 60-byte head. A re-entry puts
    // it behind the 7476-byte table state, and a refusal has no data at all.
    const Case cases[] = {
        {GameStandin::Enter::Normal, 10, 1096 + 60},
        {GameStandin::Enter::ReEnter, 210210, 7476 + 60},
        {GameStandin::Enter::Idle, 210220, 1096 + 60},
        {GameStandin::Enter::Refused, 210078, 0},
    };
    connect();
    for (size_t i = 0; i < 4; ++i) {
        server.configure([&] { server.enter = cases[i].enter; });
        int s = send(200110, enterOf());
        ASSERT_TRUE(waitRecords(i + 1));
        EXPECT_EQ(record(i).requestId, cases[i].code);
        EXPECT_EQ(record(i).session, s);
        EXPECT_EQ(record(i).data.size(), cases[i].size);
    }
    // The re-entry carries a running table state.
    server.configure([&] { server.enter = GameStandin::Enter::ReEnter; });
    send(200110, enterOf());
    ASSERT_TRUE(waitRecords(5));
    // Masked because other status bits may be set along with the playing one.
    EXPECT_EQ(g::readStartHead(record(4).data).status & g::kStatusPlaying, g::kStatusPlaying);
}

TEST_F(GameStandinTest, ThrowIsAnsweredAndBroadcastThenClaimsByScript) {
    // Only chair 3 gets claims. The flags start at word 6 of the notice, so they are read back at
    // word 6 + 3 = 9.
    server.throwFlags = {{0, 0, 0, g::kClaimPeng | g::kClaimGuo}};
    // Used up in order: the catch below takes 44, and the kong's replacement must then be 45.
    server.catchTiles = {44, 45};
    server.catchFlags = g::kClaimHu;
    connect();
    int t = send(221080, throwOf(35));
    // One throw brings two records: the answer with the request's session, then the notice 221170
    // with message type 1.
    ASSERT_TRUE(waitRecords(2));
    EXPECT_EQ(record(0).requestId, 10);
    EXPECT_EQ(record(0).session, t);
    EXPECT_EQ(record(1).msgType, 1);
    EXPECT_EQ(record(1).requestId, 221170);
    EXPECT_EQ(g::word(record(1).data, 1), 2);
    EXPECT_EQ(g::word(record(1).data, 9), g::kClaimPeng | g::kClaimGuo);
    EXPECT_EQ(g::word(record(1).data, 21), 35);

    int c = send(229000, head(96, {{20, 12}, {24, 2}, {28, 4242}}));
    ASSERT_TRUE(waitRecords(3));
    EXPECT_EQ(record(2).session, c);
    EXPECT_EQ(g::word(record(2).data, 0), 2);
    EXPECT_EQ(g::word(record(2).data, 1), 44);
    EXPECT_EQ(g::word(record(2).data, 3), g::kClaimHu);

    struct Claim {
        GameStandin::Claim answer;
        int32_t code;
    };
    // Ok comes last on purpose: claimAnswer keeps its last value, and the kong and the hu after
    // the loop depend on it.
    const Claim claims[] = {{GameStandin::Claim::Wait, 210050},
                            {GameStandin::Claim::End, 229101},
                            {GameStandin::Claim::Fail, 10100},
                            {GameStandin::Claim::Ok, 10}};
    // Counts the records received so far, so the newest one is at n - 1 after each wait.
    size_t n = 3;
    for (const Claim& cl : claims) {
        server.configure([&] { server.claimAnswer = cl.answer; });
        int s = send(229025, head(64, {{16, 1}, {20, 35}, {24, 8}, {28, 17}, {32, -1}}));
        ASSERT_TRUE(waitRecords(++n));
        EXPECT_EQ(record(n - 1).requestId, cl.code);
        EXPECT_EQ(record(n - 1).session, s);
    }
    // A kong answered Ok carries the replacement tile; a hu is followed by the result.
    send(229047, head(64, {{16, 2}, {20, 35}, {24, 8}, {28, 17}, {32, 26}}));
    ASSERT_TRUE(waitRecords(++n));
    EXPECT_EQ(g::word(record(n - 1).data, 1), 45);
    server.configure([&] { server.result.huChair = 2; });
    send(229080, head(48, {{16, 2}, {20, 35}, {24, 2}}));
    // Here n is not raised: the answer to the hu is record n, and the result that follows it is
    // record n + 1.
    ASSERT_TRUE(waitRecords(n + 2));
    EXPECT_EQ(record(n + 1).requestId, 211080);
    EXPECT_EQ(g::word(record(n + 1).data, 552 / 4), 2);
    EXPECT_TRUE(server.problems().empty()) << server.problems().front();
}

TEST_F(GameStandinTest, FaultsWithholdShiftTheSessionAndClose) {
    connect();
    // The last argument limits the fault to one request.
    server.setFault(221080, GameStandin::Fault::Withhold, 1);
    int first = send(221080, throwOf(35));
    // Wait for the request to reach the server first; otherwise the empty record list checked
    // below could just mean that nothing had arrived yet.
    ASSERT_TRUE(pumpUntil([&] { return server.count(221080) == 1; }));
    pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(notify.records().empty());
    // The withheld request answered later, by hand.
    testing_support::WireRequest r;
    // The stored request still carries its session, which lets the late answer be matched to the
    // first send.
    ASSERT_TRUE(server.lastRequest(221080, r));
    server.answer(r, 10100, std::string());
    ASSERT_TRUE(waitRecords(1));
    EXPECT_EQ(record(0).session, first);
    EXPECT_EQ(record(0).requestId, 10100);

    server.setFault(201140, GameStandin::Fault::WrongSession, 1);
    int info = send(201140, head(32));
    ASSERT_TRUE(waitRecords(2));
    // The fault adds 1000 to the session but leaves the data whole, as the full table state size
    // shows.
    EXPECT_EQ(record(1).session, info + 1000);
    EXPECT_EQ(record(1).data.size(), 7476u);

    server.setFault(201020, GameStandin::Fault::Reset);
    send(201020, rec(16, {{0, 4242}}), false);
    // Either event counts as the closed connection, so the test does not depend on which of the
    // two the client reports.
    ASSERT_TRUE(pumpUntil([&] { return notify.events(2) + notify.events(4) >= 1; }));
}

TEST_F(GameStandinTest, SafeBoxMovesWithinTheBoxAndTheDeposit) {
    server.safeBox = 1000;
    connect();
    // Builds both kinds of move: direction 2 takes from the box and 1 saves into it. The deposit
    // at byte 80 is what limits a save.
    auto move = [&](int32_t id, int amount, int deposit, int direction) {
        return send(
            id,
            rec(112,
                {{0, 4242}, {4, 9}, {8, 7}, {12, 12}, {16, 2}, {20, amount}, {80, deposit}, {84, direction}},
                "HW-1", 48));
    };
    send(200040, rec(76, {{0, 4242}, {4, 9}}, "HW-1", 12));
    // The box goes from 1000 to 600, so the next take of 700 is refused with 60005 and changes
    // nothing. Saving 100 then gives 700, and 900 is refused because it exceeds the deposit of
    // 450.
    move(200041, 400, 50, 2);   // take 400 of 1000
    move(200041, 700, 50, 2);   // more than the box holds
    move(200042, 100, 450, 1);  // save 100 of a deposit of 450
    move(200042, 900, 450, 1);  // more than the deposit
    send(200043, rec(76, {{0, 4242}, {4, 9}}, "HW-1", 12));
    ASSERT_TRUE(waitRecords(6));
    EXPECT_EQ(g::word(record(0).data, 1), 1000);
    EXPECT_EQ(record(1).requestId, 10);
    EXPECT_EQ(g::word(record(1).data, 1), 600);
    EXPECT_EQ(record(2).requestId, 60005);
    EXPECT_EQ(g::word(record(3).data, 1), 700);
    EXPECT_EQ(record(4).requestId, 60005);
    EXPECT_EQ(g::word(record(5).data, 1), 123456);
    EXPECT_TRUE(server.problems().empty()) << server.problems().front();
}

TEST_F(GameStandinTest, RequestsOfAnotherSeatOrLayoutAreProblems) {
    connect();
    std::string wrongChair = head(32);
    // Changes the low byte of the chair word from 2 to 3; the layout stays valid, so only the seat
    // check can object.
    wrongChair[12] = 3;
    send(201140, wrongChair);
    std::string stray = throwOf(35);
    stray[16] = 1;  // the word after the head must be 0
    send(221080, stray);
    std::string save =
        rec(112, {{0, 4242}, {4, 9}, {8, 7}, {12, 12}, {16, 2}, {20, 10}, {24, 5}, {80, 100}, {84, 1}},
            "HW-1", 48);
    send(200042, save);  // a save with a key result
    ASSERT_TRUE(pumpUntil([&] { return server.problems().size() >= 3; }));
    // One copy is taken after all three have been reported, and its entries are expected in the
    // order the requests were sent.
    const std::vector<std::string> p = server.problems();
    EXPECT_NE(p[0].find("chair number"), std::string::npos) << p[0];
    EXPECT_NE(p[1].find("byte 16 outside the fields"), std::string::npos) << p[1];
    EXPECT_NE(p[2].find("key result"), std::string::npos) << p[2];
}

}  // namespace
