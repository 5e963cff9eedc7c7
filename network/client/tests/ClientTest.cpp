// The client over real TCP against the loopback wire server: connection events, delivery, sessions,
// reconnection on the stepped engine clock, large frames and failing peers.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <netinet/tcp.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "network/client/MCAsyncNobTask.h"
#include "network/client/MCClient.h"
#include "network/client/MCClientImpl.h"
#include "network/client/MCClock.h"
#include "network/client/MCNoBlockTcpChannel.h"
#include "network/client/MCSocket.h"
#include "platform/engine/base/Settings.h"
#include "testing/EngineTest.h"
#include "testing/netutil/Bytes.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"
#include "testing/wire/WireServer.h"

namespace {

namespace wire = testing_support::wire;
using testing_support::pumpUntil;
using testing_support::ReceivedMessage;
using testing_support::RecordingNotify;
using testing_support::stepFrame;
using testing_support::WireRequest;
using testing_support::WireServer;

// Shared by the wire server and the client's transport_key setting; the two have to agree for
// payloads to open.
const std::string kKey = wire::patternBytes(128, 4242);

// Limits that single tests change. They are removed before and after a test, because Settings is
// one shared instance and a leftover value would reach the next client.
const char* const kQueueSettings[] = {
    "send_queue_max_bytes", "receive_queue_max_bytes",  "receive_drain_budget_ms", "frame_stall_timeout_ms",
    "tcp_keepalive_idle_s", "tcp_keepalive_interval_s", "tcp_keepalive_count",     "tcp_user_timeout_ms"};

// Waits in real time, without stepping frames, for what the network thread does on its own.
bool waitWall(const std::function<bool()>& pred, int wallMs = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wallMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        // Yields instead of stepping a frame, since a frame could take the queued bytes that the
        // predicate is watching.
        std::this_thread::yield();
    }
    return true;
}

// Atomic because the clock may be read on the network thread while a test moves it.
std::atomic<int64_t> gFakeNow{0};
int64_t fakeNow() {
    return gFakeNow.load();
}

class ClientTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The key has to be in place before a client is created, as the codec copies its table on
        // construction and does not look at the setting again.
        engine::Settings::instance().set("transport_key", testing_support::hexOf(kKey));
        engine::Settings::instance().remove("frame_max_bytes");
        engine::Settings::instance().remove("connect_timeout_ms");
        engine::Settings::instance().remove("socket_send_buffer");
        for (const char* key : kQueueSettings) engine::Settings::instance().remove(key);
        ASSERT_TRUE(server.start());
    }

    void TearDown() override {
        // A destroyed client is not gone at once: frames are pumped until the live count reaches
        // zero. Only then are the server stopped and the clock and socket hooks put back, so that
        // work still under way does not meet changed hooks.
        for (mc::MCClient* client : clients) client->destroy();
        EXPECT_TRUE(pumpUntil([] { return MCClientImpl::liveInstances() == 0; }))
            << "a client was not let go";
        server.stop();
        mcSetClockSource(nullptr);
        MCSocket::setSocketFunction(nullptr);
        engine::Settings::instance().remove("connect_timeout_ms");
        engine::Settings::instance().remove("socket_send_buffer");
        for (const char* key : kQueueSettings) engine::Settings::instance().remove(key);
        EngineTest::TearDown();
    }

    MCClientImpl* connect(RecordingNotify& notify, const std::string& port) {
        mc::MCClient* c = mc::MCClientFactory::createClient("127.0.0.1", port.c_str(), &notify);
        EXPECT_NE(c, nullptr);
        // Listed so that TearDown ends the client even when an assertion leaves the test early.
        clients.push_back(c);
        // The cast relies on the factory building an MCClientImpl, whose channel id, retry state
        // and queue sizes the tests read.
        return static_cast<MCClientImpl*>(c);
    }
    MCClientImpl* connect(RecordingNotify& notify) { return connect(notify, server.portText()); }

    // Ends a client inside the test (the fixture then does not destroy it again).
    void destroy(mc::MCClient* c) {
        c->destroy();
        for (auto it = clients.begin(); it != clients.end(); ++it) {
            if (*it == c) {
                clients.erase(it);
                break;
            }
        }
    }

    static bool waitEvent(RecordingNotify& n, int code, int count = 1) {
        // Events are counted from the start of the recording, so a second connection is awaited
        // with count 2. More than count also passes; tests that forbid extra events check the
        // exact number themselves.
        return pumpUntil([&] { return n.events(code) >= count; });
    }

    WireServer server{kKey};
    std::vector<mc::MCClient*> clients;
};

// A port on which nothing listens.
std::string closedPort() {
    // Starts and stops a server just to learn a port number that was free a moment ago, so that a
    // connect to it is refused.
    WireServer probe(kKey);
    probe.start();
    std::string port = probe.portText();
    probe.stop();
    return port;
}

TEST_F(ClientTest, ConnectsSendsAndReceivesRecords) {
    // Each request brings two records: a reply that carries the request's own session, and a push
    // with session 77 that belongs to no request. Two requests therefore give the four records
    // awaited below.
    server.onRequest(30001, [](WireServer& s, const WireRequest& r) {
        s.reply(r, 10, "ack:" + r.record);
        s.push(r.conn, 30150, "notice", 77);
    });
    RecordingNotify notify;
    MCClientImpl* client = connect(notify);
    char rec[] = "hello";
    EXPECT_EQ(client->sendRequest(30001, rec, 5, true), -1) << "not connected yet";
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    ASSERT_EQ(notify.messages.size(), 1u);
    EXPECT_EQ(notify.messages[0].msgType, 1);
    EXPECT_EQ(notify.messages[0].session, 0);
    EXPECT_FALSE(notify.messages[0].hasData);

    client->pause();  // marks the delivery task only: sending and delivery go on
    // Session numbers start at 1, and the refused request before the connect event did not use one
    // up.
    EXPECT_EQ(client->sendRequest(30001, rec, 5, true), 1);
    char rec2[] = "second";
    EXPECT_EQ(client->sendRequest(30001, rec2, 6, false), 2);
    EXPECT_EQ(client->sendRequest(30001, rec2, -1, false), -1);
    ASSERT_TRUE(pumpUntil([&] { return notify.records().size() >= 4; }));

    // The order is reply, push, reply, push, so index 2 holds the answer to the second request.
    std::vector<ReceivedMessage> got = notify.records();
    EXPECT_EQ(got[0].msgType, 2);
    EXPECT_EQ(got[0].requestId, 10);
    EXPECT_EQ(got[0].session, 1);
    EXPECT_EQ(got[0].data, "ack:hello");
    EXPECT_EQ(got[1].requestId, 30150);
    EXPECT_EQ(got[1].session, 77);
    EXPECT_EQ(got[1].msgType, 1);
    EXPECT_EQ(got[2].session, 2);
    EXPECT_EQ(got[2].data, "ack:second");

    client->resume();
    WireRequest seen;
    // Requests come out in the order they arrived, so this one is "hello" although "second" was
    // sent as well.
    ASSERT_TRUE(server.waitRequest(seen));
    EXPECT_TRUE(seen.frame.crcOk);
    EXPECT_EQ(seen.envelope.needWait, true);
    EXPECT_EQ(seen.record, "hello");
}

// Connection events and records reach the notify through the same call. These records borrow
// message type 1 and the ids of the error and closed events, and must still not be taken for
// events.
TEST_F(ClientTest, ServerRecordsThatLookLikeEventsAreRecords) {
    RecordingNotify notify;
    connect(notify);
    int conn = 0;
    ASSERT_TRUE(server.waitConnection(conn));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    // Message type 1 with the ids of the connection events, one with and one without payload.
    server.push(conn, UR_SOCKET_ERROR, "");
    server.sendEnvelope(conn, wire::Envelope{1, 0, false, 1, UR_SOCKET_CLOSED, {}, {}, {}, {}, {}});
    ASSERT_TRUE(pumpUntil([&] { return notify.records().size() == 2; }));
    EXPECT_EQ(notify.events(UR_SOCKET_ERROR), 0);
    EXPECT_EQ(notify.events(UR_SOCKET_CLOSED), 0);
    std::vector<ReceivedMessage> got = notify.records();
    EXPECT_EQ(got[0].requestId, UR_SOCKET_ERROR);
    EXPECT_FALSE(got[0].hasData) << "an empty record has no data";
    EXPECT_EQ(got[1].requestId, UR_SOCKET_CLOSED);
    EXPECT_FALSE(got[1].hasData);
}

TEST_F(ClientTest, EveryRecordOfAChunkArrivesInOneFrameInStreamOrder) {
    RecordingNotify notify;
    connect(notify);
    int conn = 0;
    ASSERT_TRUE(server.waitConnection(conn));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    std::string three;
    for (int i = 0; i < 3; ++i) three += server.sealFrame(1, 30160 + i, 0, "n" + std::to_string(i));
    // A frame split over two writes, then three frames in one write.
    std::string split = server.sealFrame(1, 30170, 0, wire::patternBytes(200, 9, true));
    // Going first, the split frame also shows that its 30 bytes are kept until the rest arrives,
    // and that the frames behind it do not overtake it.
    server.sendPieces(conn, {split.substr(0, 30), split.substr(30)});
    server.sendRaw(conn, three);
    ASSERT_TRUE(pumpUntil([&] { return notify.records().size() == 4; }));
    std::vector<ReceivedMessage> got = notify.records();
    EXPECT_EQ(got[0].requestId, 30170);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[1 + i].requestId, 30160 + i);
    // Indexes 1 and 3 are the first and last of the three records; as delivery keeps the order,
    // equal frame numbers at both ends cover the middle one too.
    EXPECT_EQ(got[1].frame, got[3].frame) << "the three records of one chunk arrive in one frame";
    EXPECT_LT(notify.messages[0].frame, got[0].frame) << "the connection event had a frame of its own";
}

TEST_F(ClientTest, RefusedConnectionReportsOneError) {
    RecordingNotify notify;
    MCClientImpl* client = connect(notify, closedPort());
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_ERROR));
    // Two seconds of engine time give a second report or an unrequested retry the chance to show
    // up. Without a call to reconnection there must be neither.
    for (int i = 0; i < 20; ++i) stepFrame(0.1f);
    EXPECT_EQ(notify.messages.size(), 1u);
    // The id is -1 while the client has no channel, and a request is then refused.
    EXPECT_EQ(client->channelId(), -1);
    char rec[] = "x";
    EXPECT_EQ(client->sendRequest(1, rec, 1, false), -1);
}

// The host is a valid address; it is the port text that names no service. The address lookup
// fails, and this is reported with the same event as a refused connection.
TEST_F(ClientTest, UnknownHostReportsError) {
    RecordingNotify notify;
    connect(notify, "no-such-port");
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_ERROR));
    EXPECT_EQ(notify.events(UR_SOCKET_CONNECT), 0);
}

TEST_F(ClientTest, PeerEndingTheConnection) {
    struct Case {
        const char* name;
        bool acceptAndClose;
        bool reset;
        int event;
    };
    // An orderly end by the peer is reported as closed, a reset as an error. When the server
    // closes right after accepting, the connect event must still come first.
    for (const Case& c : {Case{"accept and close", true, false, UR_SOCKET_CLOSED},
                          Case{"orderly close", false, false, UR_SOCKET_CLOSED},
                          Case{"reset", false, true, UR_SOCKET_ERROR}}) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because the three cases share one server.
        server.setAcceptAndClose(c.acceptAndClose);
        RecordingNotify notify;
        MCClientImpl* client = connect(notify);
        int conn = 0;
        ASSERT_TRUE(server.waitConnection(conn));
        ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
        if (c.reset) {
            server.resetConnection(conn);
        } else if (!c.acceptAndClose) {
            server.closeConnection(conn);
        }
        // Exactly two messages: the connect event and the single event that ends the connection.
        ASSERT_TRUE(pumpUntil([&] { return notify.messages.size() == 2; }));
        EXPECT_EQ(notify.messages[1].requestId, c.event);
        EXPECT_TRUE(notify.messages[1].event);
        EXPECT_EQ(client->channelId(), -1);
        EXPECT_FALSE(client->isConnected());
        // The client holds a pointer to this case's notify, so it has to end before the notify
        // goes out of scope.
        destroy(client);
    }
}

TEST_F(ClientTest, BadFrameLengthClosesTheConnectionAsSocketError) {
    // Set before the client exists, as its codec reads the frame cap once, on construction.
    engine::Settings::instance().set("frame_max_bytes", "1000");
    RecordingNotify notify;
    connect(notify);
    int conn = 0;
    ASSERT_TRUE(server.waitConnection(conn));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    // One write with a good frame, a frame whose body alone is 1200 bytes against the cap of 1000,
    // and another good frame. The first is delivered; the second makes the stream unusable, so the
    // third is lost although it is well formed.
    server.sendRaw(conn, server.sealFrame(1, 5, 0, "ok") + wire::frameOf(std::string(1200, 'z')) +
                             server.sealFrame(1, 6, 0, "never"));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_ERROR));
    ASSERT_EQ(notify.records().size(), 1u);
    EXPECT_EQ(notify.records()[0].requestId, 5);
    EXPECT_TRUE(server.waitClosed(conn)) << "the client closes the stream it cannot frame";
}

TEST_F(ClientTest, ReconnectionRetriesAtZeroTwoAndFiveSeconds) {
    RecordingNotify notify;
    // The notify asks for up to three attempts from inside the error report, so the failure that
    // ends a run also starts the next one.
    notify.then = [](mc::MCClient* c, const ReceivedMessage& m) {
        if (m.event && m.requestId == UR_SOCKET_ERROR) c->reconnection(3);
    };
    MCClientImpl* client = connect(notify, closedPort());
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_ERROR));
    // Waits on real I/O with the virtual clock standing still, then steps the clock.
    auto waitRetryScheduled = [&](int retries) {
        // Both conditions are needed: the count rises when an attempt starts, while the scheduled
        // flag turns true only once that attempt has failed and the wait for the next one has
        // begun.
        return pumpUntil([&] { return client->retryCount() == retries && client->isRetryScheduled(); });
    };
    int channel = client->channelId();
    EXPECT_EQ(channel, -1);
    stepFrame(0.0f);  // delay 0: the first attempt starts on the next frame
    EXPECT_EQ(client->retryCount(), 1);
    int first = client->channelId();
    EXPECT_NE(first, -1);
    ASSERT_TRUE(waitRetryScheduled(1));
    // 1.9 s stays just short of the 2 s delay and the next 0.2 s passes it. A changed channel id
    // is the sign of a new attempt, as each one opens a channel of its own.
    stepFrame(1.9f);
    EXPECT_EQ(client->channelId(), first) << "second attempt before 2 s";
    stepFrame(0.2f);
    int second = client->channelId();
    EXPECT_NE(second, first);
    EXPECT_EQ(client->retryCount(), 2);
    ASSERT_TRUE(waitRetryScheduled(2));
    // The same bracket around the third delay: 4.9 s is too early, 5.1 s is past it.
    stepFrame(4.9f);
    EXPECT_EQ(client->channelId(), second) << "third attempt before 5 s";
    stepFrame(0.2f);
    EXPECT_NE(client->channelId(), second);
    EXPECT_EQ(client->retryCount(), 3);
    // The third failure is the one reported; the notify retries again from delay 0.
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_ERROR, 2));
    EXPECT_EQ(notify.messages.size(), 2u) << "nothing is reported between the attempts";
    // The finished run has reset the count, and the run just asked for has not started yet because
    // no frame has passed.
    EXPECT_EQ(client->retryCount(), 0);
    // Cancels the run that the notify asked for in the last report.
    client->disconnect();
    EXPECT_FALSE(client->isReconnectPending());
}

TEST_F(ClientTest, RetryLimitsOfOneAndAboveThree) {
    // The argument is the number of attempts already made: 0, 2, then 5 seconds for the third and
    // those after it.
    EXPECT_EQ(MCClientImpl::retryDelay(0), 0.0f);
    EXPECT_EQ(MCClientImpl::retryDelay(1), 2.0f);
    EXPECT_EQ(MCClientImpl::retryDelay(2), 5.0f);
    EXPECT_EQ(MCClientImpl::retryDelay(7), 5.0f);

    std::string port = closedPort();
    RecordingNotify one;
    MCClientImpl* a = connect(one, port);
    ASSERT_TRUE(waitEvent(one, UR_SOCKET_ERROR));
    a->reconnection(1);
    a->reconnection(1);  // ignored: an attempt is pending
    stepFrame(0.0f);
    EXPECT_EQ(a->retryCount(), 1);
    ASSERT_TRUE(waitEvent(one, UR_SOCKET_ERROR, 2));
    // One error from the first connect and one from the end of the run of one attempt; the ignored
    // second call adds none.
    EXPECT_EQ(one.messages.size(), 2u);

    RecordingNotify five;
    MCClientImpl* b = connect(five, port);
    ASSERT_TRUE(waitEvent(five, UR_SOCKET_ERROR));
    b->reconnection(5);
    float elapsed = 0;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        SCOPED_TRACE(attempt);
        // The delay depends on the attempts that lie behind, so the fifth attempt waits
        // retryDelay(4), which is 5 s.
        float delay = MCClientImpl::retryDelay(attempt - 1);
        stepFrame(delay);
        elapsed += delay;
        EXPECT_EQ(b->retryCount(), attempt);
        if (attempt < 5) {
            ASSERT_TRUE(pumpUntil([&] { return b->isRetryScheduled(); }));
            // Still just the error of the first connect: failures inside a run are not reported
            // until the last attempt.
            EXPECT_EQ(five.messages.size(), 1u);
        }
    }
    ASSERT_TRUE(waitEvent(five, UR_SOCKET_ERROR, 2));
    EXPECT_EQ(five.messages.size(), 2u);
    EXPECT_EQ(elapsed, 0 + 2 + 5 + 5 + 5);
}

TEST_F(ClientTest, SessionNumbersContinueAcrossReconnection) {
    server.setDefaultHandler([](WireServer& s, const WireRequest& r) { s.reply(r, 10, ""); });
    RecordingNotify notify;
    notify.then = [](mc::MCClient* c, const ReceivedMessage& m) {
        if (m.event && m.requestId == UR_SOCKET_CLOSED) c->reconnection(3);
    };
    MCClientImpl* client = connect(notify);
    int conn = 0;
    ASSERT_TRUE(server.waitConnection(conn));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    char rec[] = "r";
    EXPECT_EQ(client->sendRequest(1, rec, 1, true), 1);
    EXPECT_EQ(client->sendRequest(1, rec, 1, true), 2);
    // Both replies are awaited before the close, so that no record of the first connection is
    // still on its way when it ends.
    ASSERT_TRUE(pumpUntil([&] { return notify.records().size() == 2; }));
    server.closeConnection(conn);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CLOSED));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT, 2));
    // The session counter belongs to the client, not to the channel: after 1 and 2 on the old
    // connection, the new one goes on with 3 and does not begin again at 1.
    EXPECT_EQ(client->sendRequest(1, rec, 1, true), 3);
    ASSERT_TRUE(pumpUntil([&] { return notify.records().size() == 3; }));
    EXPECT_EQ(notify.records()[2].session, 3);
}

TEST_F(ClientTest, RestartedServerIsReachedAgainOnTheSamePort) {
    RecordingNotify notify;
    notify.then = [](mc::MCClient* c, const ReceivedMessage& m) {
        if (m.event && m.requestId != UR_SOCKET_CONNECT) c->reconnection(3);
    };
    MCClientImpl* client = connect(notify);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    // Noted before the stop, because the client retries the port it was created with and the
    // server has to come back on that one.
    uint16_t port = server.port();
    server.stop();
    // The connect event and the loss of the server. The notify asks for a run whether the loss
    // shows as closed or as an error.
    ASSERT_TRUE(pumpUntil([&] { return notify.messages.size() == 2u; }));
    stepFrame(0.0f);  // first attempt: refused
    ASSERT_TRUE(pumpUntil([&] { return client->retryCount() == 1 && client->isRetryScheduled(); }));
    // The server returns while the client waits out its 2 s delay, so the second attempt is the
    // one that succeeds.
    ASSERT_TRUE(server.start(port));
    stepFrame(2.0f);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT, 2));
    // Connect, loss, connect: the refused attempt in between belongs to the run and is not
    // reported.
    EXPECT_EQ(notify.messages.size(), 3u);
    EXPECT_EQ(client->retryCount(), 0);
}

TEST_F(ClientTest, RequestSentFromTheFailureReportWaitsForTheNextChannel) {
    RecordingNotify notify;
    char rec[] = "queued";
    int session = 0;
    notify.then = [&](mc::MCClient* c, const ReceivedMessage& m) {
        if (m.event && m.requestId == UR_SOCKET_CLOSED) {
            // Sent from within the closed report, when the connection is already lost. The request
            // is accepted all the same, takes session 1 and waits in the client for the channel
            // that the next call brings.
            session = c->sendRequest(30003, rec, 6, false);
            c->reconnection(1);
        }
    };
    connect(notify);
    int conn = 0;
    ASSERT_TRUE(server.waitConnection(conn));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    server.closeConnection(conn);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT, 2));
    EXPECT_EQ(session, 1);
    WireRequest r;
    ASSERT_TRUE(server.waitRequest(r));
    // A different connection number shows that the request went out on the new channel.
    EXPECT_NE(r.conn, conn);
    EXPECT_EQ(r.record, "queued");
}

TEST_F(ClientTest, DisconnectDropsQueuedFramesAndCancelsRetry) {
    // A small send buffer, a small receive buffer and a server that does not read keep most of the
    // 1 MiB frame in the client's queue. The server is restarted so that its smaller buffer is in
    // place before the client connects.
    engine::Settings::instance().set("socket_send_buffer", "32768");
    server.setReadLimit(0);
    server.setReceiveBuffer(4096);
    server.stop();
    ASSERT_TRUE(server.start());
    RecordingNotify notify;
    MCClientImpl* client = connect(notify);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    std::string big = wire::patternBytes(1 << 20, 3);
    ASSERT_EQ(client->sendRequest(1, &big[0], static_cast<int>(big.size()), false), 1);
    char rec[] = "dropped";
    ASSERT_EQ(client->sendRequest(2, rec, 7, false), 2);
    client->disconnect();
    EXPECT_EQ(client->channelId(), -1);

    client->reconnection(1);
    client->disconnect();  // cancels the pending attempt
    EXPECT_FALSE(client->isReconnectPending());
    // An attempt that survived the cancel would have been due at delay 0, so within these five
    // seconds it would show as a new channel or a second accepted connection.
    for (int i = 0; i < 5; ++i) stepFrame(1.0f);
    EXPECT_EQ(client->channelId(), -1);
    EXPECT_EQ(server.acceptedCount(), 1);

    // Lifts the read limit; otherwise the fresh request would not be read either.
    server.setReadLimit(-1);
    client->reconnection(1);
    stepFrame(0.0f);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT, 2));
    char fresh[] = "fresh";
    // The two dropped requests have used up sessions 1 and 2, so this one is the third.
    EXPECT_EQ(client->sendRequest(3, fresh, 5, false), 3);
    WireRequest r;
    ASSERT_TRUE(server.waitRequest(r));
    EXPECT_EQ(r.requestId(), 3) << "frames queued before disconnect() are never sent";
}

TEST_F(ClientTest, MegabyteFrameReachesASlowReader) {
    // With so small a buffer the socket takes the frame in parts, and the client has to carry on
    // each time from the byte where the last send stopped.
    server.setReceiveBuffer(4096);
    server.stop();
    ASSERT_TRUE(server.start());
    RecordingNotify notify;
    MCClientImpl* client = connect(notify);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    std::string big = wire::patternBytes(1 << 20, 17);
    char small[] = "after";
    ASSERT_EQ(client->sendRequest(7, &big[0], static_cast<int>(big.size()), false), 1);
    // Queued right behind the large frame, it would spoil the stream if the two were mixed or the
    // first were cut short.
    ASSERT_EQ(client->sendRequest(8, small, 5, false), 2);
    WireRequest r;
    // The longer limit allows for a megabyte passing through the small receive buffer.
    ASSERT_TRUE(server.waitRequest(r, 20000));
    EXPECT_TRUE(r.frame.crcOk);
    EXPECT_TRUE(r.opened) << r.openError;
    EXPECT_EQ(r.record, big);
    ASSERT_TRUE(server.waitRequest(r));
    EXPECT_EQ(r.record, "after");
}

TEST_F(ClientTest, PeerClosingMidSendLeavesWholeFramesForTheNextChannel) {
    engine::Settings::instance().set("socket_send_buffer", "32768");
    server.setReceiveBuffer(4096);
    // The server stops reading at 64 KiB, so the reset below falls inside the 1 MiB frame.
    server.setReadLimit(64 * 1024);
    server.stop();
    ASSERT_TRUE(server.start());
    RecordingNotify notify;
    notify.then = [](mc::MCClient* c, const ReceivedMessage& m) {
        if (m.event && m.requestId != UR_SOCKET_CONNECT) c->reconnection(1);
    };
    MCClientImpl* client = connect(notify);
    int conn = 0;
    ASSERT_TRUE(server.waitConnection(conn));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    // Far more than the socket buffers hold: the frame is still partly in the client's queue when the
    // peer goes.
    std::string big = wire::patternBytes(1 << 20, 23);
    char small[] = "tail";
    ASSERT_EQ(client->sendRequest(9, &big[0], static_cast<int>(big.size()), false), 1);
    ASSERT_EQ(client->sendRequest(10, small, 4, false), 2);
    // Part of the frame has to have reached the server first, or the reset would come before the
    // send had properly begun.
    ASSERT_TRUE(server.waitReceived(conn, 64 * 1024, 10000));
    server.resetConnection(conn);
    // Lifted only after the reset; earlier, the server could have read the whole frame on the old
    // connection.
    server.setReadLimit(-1);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT, 2));
    std::vector<WireRequest> onNext;
    WireRequest r;
    while (onNext.size() < 2 && server.waitRequest(r, 20000)) {
        // Requests of the first connection are skipped, since only those on the new channel matter
        // here.
        if (r.conn != conn) onNext.push_back(r);
    }
    ASSERT_EQ(onNext.size(), 2u);
    // The new stream has to begin at a frame boundary: the large frame is sent again from its
    // first byte, and not from where the old channel stopped.
    EXPECT_FALSE(server.streamBroken(onNext[0].conn));
    EXPECT_TRUE(onNext[0].frame.crcOk);
    EXPECT_EQ(onNext[0].requestId(), 9);
    EXPECT_EQ(onNext[0].record, big);
    EXPECT_EQ(onNext[1].record, "tail");
}

TEST_F(ClientTest, ConnectDeadlineExpiresOnTheInjectedClock) {
    // A listener with a full backlog leaves further connects hanging on loopback.
    engine::Settings::instance().set("connect_timeout_ms", "10000");
    // The clock is fixed before the clients connect, so that their deadlines are worked out from
    // 1000000 and move only when the test moves them.
    gFakeNow = 1000000;
    mcSetClockSource(&fakeNow);
    WireServer busy(kKey);
    ASSERT_TRUE(busy.start());
    // Keep other connections going meanwhile: the deadline must expire while they are busy.
    server.setDefaultHandler([](WireServer& s, const WireRequest& r) { s.reply(r, 10, ""); });
    RecordingNotify live;
    MCClientImpl* active = connect(live);
    ASSERT_TRUE(waitEvent(live, UR_SOCKET_CONNECT));

    int hangPort = 0;
    int hangFd = -1;
    std::vector<int> fillers;
    {
        hangFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(hangFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // With backlog 0 and nobody accepting, the four connects below fill the queue, and on
        // Linux a further handshake then stays unanswered.
        ASSERT_EQ(::listen(hangFd, 0), 0);
        socklen_t len = sizeof addr;
        ::getsockname(hangFd, reinterpret_cast<sockaddr*>(&addr), &len);
        hangPort = ntohs(addr.sin_port);
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because those connects that cannot complete would otherwise hold up
            // the test itself.
            int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(f, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fillers.push_back(f);
        }
    }
    RecordingNotify hung;
    MCClientImpl* waiting = connect(hung, std::to_string(hangPort));
    char rec[] = "x";
    // Traffic on the live connection keeps the network thread busy while the fake clock stands
    // still, so the hanging attempt must not expire merely because real time passes.
    for (int i = 0; i < 20; ++i) {
        ASSERT_GT(active->sendRequest(1, rec, 1, false), 0);
        // The predicate is never true, so this pumps until its short limit runs out.
        pumpUntil([] { return false; }, 5);
    }
    EXPECT_EQ(hung.messages.size(), 0u) << "still connecting";
    // One millisecond past the connect timeout of 10000.
    gFakeNow += 10001;
    // The network thread may be asleep on a wait worked out before the clock jumped; waking it
    // makes it look at the deadline again.
    MCAsyncNobTask::getSharedAsyncNobTask()->wake();
    ASSERT_TRUE(waitEvent(hung, UR_SOCKET_ERROR));
    EXPECT_EQ(hung.events(UR_SOCKET_CONNECT), 0);
    EXPECT_EQ(waiting->channelId(), -1);
    for (int f : fillers) ::close(f);
    ::close(hangFd);
}

TEST_F(ClientTest, DestroyDuringRetryRunEndsEverything) {
    RecordingNotify notify;
    notify.then = [](mc::MCClient* c, const ReceivedMessage& m) {
        if (m.event && m.requestId == UR_SOCKET_ERROR) c->reconnection(3);
    };
    MCClientImpl* client = connect(notify, closedPort());
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_ERROR));
    stepFrame(0.0f);
    ASSERT_TRUE(pumpUntil([&] { return client->retryCount() == 1 && client->isRetryScheduled(); }));
    // Taken while the second attempt is waiting out its delay, which is the moment at which the
    // client is destroyed.
    size_t before = notify.messages.size();
    destroy(client);
    // Ten seconds cover the delays of 2 s and 5 s that were still ahead. Neither may lead to
    // another attempt or report.
    for (int i = 0; i < 10; ++i) stepFrame(1.0f);
    ASSERT_TRUE(pumpUntil([] { return MCClientImpl::liveInstances() == 0; }));
    EXPECT_EQ(notify.messages.size(), before);
}

TEST_F(ClientTest, DestroyInsideTheNotifyStopsDelivery) {
    RecordingNotify notify;
    notify.then = [&](mc::MCClient* c, const ReceivedMessage& m) {
        // The client is destroyed from inside its own callback, on the first record. The second
        // record of the same write and the close that follows must not be delivered any more.
        if (!m.event) c->destroy();
    };
    // Created without the fixture's connect, because the notify destroys this client and TearDown
    // would otherwise do so a second time.
    mc::MCClientFactory::createClient("127.0.0.1", server.portText().c_str(), &notify);
    int conn = 0;
    ASSERT_TRUE(server.waitConnection(conn));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    server.sendRaw(conn, server.sealFrame(1, 1, 0, "a") + server.sealFrame(1, 2, 0, "b"));
    server.closeConnection(conn);
    ASSERT_TRUE(pumpUntil([] { return MCClientImpl::liveInstances() == 0; }));
    // The connect event and record 1; record 2 and the closed event are missing, as they should
    // be.
    ASSERT_EQ(notify.messages.size(), 2u);
    EXPECT_EQ(notify.messages[1].requestId, 1);
}

TEST_F(ClientTest, ReportsOfAReplacedChannelAreIgnored) {
    RecordingNotify notify;
    MCClientImpl* client = connect(notify);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    int old = client->channelId();
    client->reconnection(1);  // while connected: replaces the channel at once
    stepFrame(0.0f);
    ASSERT_NE(client->channelId(), old);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT, 2));
    std::string frame = server.sealFrame(1, 30190, 0, "stale");
    // The delegate methods are called by hand with the old channel's id, as a late report from the
    // network thread would do. Data, failure and connect must all be dropped, and the current
    // connection must stay up.
    client->onDataRecived(frame.data(), static_cast<int>(frame.size()), old);
    client->onException(old, 2);
    client->onConnected(old);
    EXPECT_EQ(notify.messages.size(), 2u);
    EXPECT_TRUE(client->isConnected());
    // The same bytes under the current id are delivered, so it was the id alone that kept them out
    // before.
    client->onDataRecived(frame.data(), static_cast<int>(frame.size()), client->channelId());
    ASSERT_EQ(notify.records().size(), 1u);
}

TEST_F(ClientTest, WorksWithDescriptorsAbove1024) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The soft limit is raised when the hard limit allows it; 1200 leaves room for the held
    // descriptors and the sockets opened after them.
    if (limit.rlim_cur < 1200) {
        if (limit.rlim_max < 1200) GTEST_SKIP() << "descriptor limit below 1200";
        limit.rlim_cur = 1200;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    std::vector<int> held;
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    while (fd >= 0 && fd < 1100) {
        held.push_back(fd);
        // With a minimum of 0 this returns the lowest free number, so the loop fills every gap
        // below 1100 and sockets opened later lie above it. An fd_set of select ends at 1024, so a
        // loop built on select could not watch them.
        fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    }
    // A value of -1 means the limit was reached first; the next check then fails with that
    // message.
    if (fd >= 0) held.push_back(fd);
    ASSERT_GE(held.back(), 1100) << "descriptor limit too low for this test";
    server.setDefaultHandler([](WireServer& s, const WireRequest& r) { s.reply(r, 10, r.record); });
    RecordingNotify notify;
    MCClientImpl* client = connect(notify);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    char rec[] = "high";
    ASSERT_EQ(client->sendRequest(1, rec, 4, false), 1);
    ASSERT_TRUE(pumpUntil([&] { return notify.records().size() == 1; }));
    EXPECT_EQ(notify.records()[0].data, "high");
    for (int h : held) ::close(h);
}

int noSocket(int, int, int) {
    // The error that socket gives when the process has no descriptors left.
    errno = EMFILE;
    return -1;
}

TEST_F(ClientTest, FailedSocketCreationCountsAsAFailedAttempt) {
    RecordingNotify notify;
    // Installed before the client is created, so that already its first attempt gets no socket.
    MCSocket::setSocketFunction(&noSocket);
    MCClientImpl* client = connect(notify);
    EXPECT_EQ(client->channelId(), -1);
    char rec[] = "x";
    EXPECT_EQ(client->sendRequest(1, rec, 1, false), -1);
    for (int i = 0; i < 3; ++i) stepFrame(1.0f);
    EXPECT_TRUE(notify.messages.empty()) << "nothing to report without a channel";

    client->reconnection(2);
    stepFrame(0.0f);  // attempt 1 fails at once: the next is scheduled
    EXPECT_TRUE(client->isRetryScheduled());
    EXPECT_EQ(client->retryCount(), 1);
    EXPECT_EQ(client->channelId(), -1);
    stepFrame(2.0f);  // attempt 2 fails: the run is over and reported
    // The failed first connect went unreported, but the end of a run that was asked for is
    // reported even though no channel ever existed.
    EXPECT_EQ(notify.events(UR_SOCKET_ERROR), 1);
    EXPECT_FALSE(client->isReconnectPending());
    EXPECT_EQ(client->retryCount(), 0);

    MCSocket::setSocketFunction(nullptr);
    client->reconnection(1);  // nothing is stuck: the next run connects
    stepFrame(0.0f);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
}

TEST_F(ClientTest, PartialFrameOfALostChannelIsDiscarded) {
    RecordingNotify notify;
    notify.then = [](mc::MCClient* c, const ReceivedMessage& m) {
        if (m.event && m.requestId == UR_SOCKET_CLOSED) c->reconnection(1);
    };
    connect(notify);
    int first = 0;
    ASSERT_TRUE(server.waitConnection(first));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    std::string frame = server.sealFrame(1, 30180, 0, "whole");
    // Half a frame is left waiting in the client when the connection ends. If it were kept, the
    // start of the next connection's stream would be taken for its second half, and the CRC would
    // not match.
    server.sendRaw(first, frame.substr(0, frame.size() / 2));
    server.closeConnection(first);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT, 2));
    int second = 0;
    ASSERT_TRUE(server.waitConnection(second));
    server.sendRaw(second, frame);
    ASSERT_TRUE(pumpUntil([&] { return notify.records().size() == 1; }));
    EXPECT_EQ(notify.records()[0].data, "whole");
}

}  // namespace

namespace {

// A burst the server sends ahead of an awaited reply is delivered in frames that each drain what fits
// the time budget: the reply arrives well within the hall's 15-second wait at 60 frames a second,
// and every record before it, in order.
TEST_F(ClientTest, AReplyBehindABurstOfTenThousandRecordsArrivesWithinTheWait) {
    const int kRecords = 10000;
    std::string burst;
    // The session of each record is its index, which lets the last loop check both the order and
    // that none is missing.
    for (int i = 0; i < kRecords; ++i) burst += server.sealFrame(1, 30150, i, wire::patternBytes(200, i));
    server.onRequest(30001, [&](WireServer& s, const WireRequest& r) {
        // The burst goes out on the same connection before the reply, so the reply cannot arrive
        // until all 10000 records are through.
        s.sendRaw(r.conn, burst);
        s.reply(r, 10, "the answer");
    });
    RecordingNotify notify;
    MCClientImpl* client = connect(notify);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    char rec[] = "q";
    ASSERT_EQ(client->sendRequest(30001, rec, 1, true), 1);
    // Looking at the last record is enough, as the reply is sent last and delivery keeps the
    // stream's order.
    auto replied = [&] { return !notify.records().empty() && notify.records().back().requestId == 10; };
    // Only frames that had received bytes waiting count: the test measures delivery, not the wire.
    int busyFrames = 0;
    ASSERT_TRUE(waitWall(
        [&] {
            if (client->pendingReceivedBytes() > 0) ++busyFrames;
            // A frame takes 1/60 s while bytes are waiting and no time otherwise, so waiting for
            // the network does not use up engine time.
            stepFrame(client->pendingReceivedBytes() > 0 ? 1.0f / 60 : 0.0f);
            // Gives up after 900 busy frames, which is 15 s at 60 frames a second.
            return replied() || busyFrames > 15 * 60;
        },
        60000));
    ASSERT_TRUE(replied()) << "after " << busyFrames << " frames";
    EXPECT_LT(busyFrames, 15 * 60);
    std::vector<ReceivedMessage> got = notify.records();
    ASSERT_EQ(got.size(), static_cast<size_t>(kRecords + 1));
    for (int i = 0; i < kRecords; ++i) ASSERT_EQ(got[static_cast<size_t>(i)].session, i) << i;
    EXPECT_EQ(got.back().session, 1);
}

// A peer that never reads: requests are refused at the send queue's cap (without using up a session
// number) instead of growing the client; once the peer reads, sending goes on.
TEST_F(ClientTest, APeerThatNeverReadsMakesSendRequestRefuseAtTheCap) {
    const int64_t kCap = 256 * 1024;
    engine::Settings::instance().set("send_queue_max_bytes", std::to_string(kCap));
    engine::Settings::instance().set("socket_send_buffer", "16384");
    WireServer deaf(kKey);
    deaf.setReceiveBuffer(4096);
    deaf.setReadLimit(0);
    ASSERT_TRUE(deaf.start());
    RecordingNotify notify;
    MCClientImpl* client = connect(notify, deaf.portText());
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    std::string payload = wire::patternBytes(32 * 1024, 77);  // does not deflate
    int refusedAt = -1;
    // Ends at the first refusal. Until then the sessions rise by one from 1, and the queue stays
    // within its cap after every call.
    for (int i = 0; i < 200 && refusedAt < 0; ++i) {
        int session = client->sendRequest(30001, &payload[0], static_cast<int>(payload.size()), false);
        if (session == -1)
            refusedAt = i;
        else
            EXPECT_EQ(session, i + 1);
        EXPECT_LE(client->queuedSendBytes(), kCap);
    }
    ASSERT_GE(refusedAt, 0) << "the queue grew without a refusal";
    // The cap is 8 payloads of 32 KiB. Header and envelope make a queued frame larger than its
    // payload, so only 7 are sure to fit, hence the minus one.
    EXPECT_GE(refusedAt, static_cast<int>(kCap / static_cast<int64_t>(payload.size())) - 1);
    EXPECT_LE(refusedAt, 20) << "the socket buffers hold a few frames at most";
    EXPECT_EQ(client->sendRequest(30001, &payload[0], static_cast<int>(payload.size()), false), -1);

    deaf.setReadLimit(-1);
    ASSERT_TRUE(pumpUntil([&] { return client->queuedSendBytes() == 0; }));
    char small[] = "s";
    // The requests 0 to refusedAt - 1 took the sessions 1 to refusedAt. The next number is
    // refusedAt + 1, although two requests were refused in between.
    EXPECT_EQ(client->sendRequest(30002, small, 1, false), refusedAt + 1);
    EXPECT_EQ(notify.events(UR_SOCKET_ERROR), 0);
    deaf.stop();
}

// Received bytes the main thread has not taken yet are capped: above it the channel fails as a
// socket error, after the records that were queued before.
TEST_F(ClientTest, AReceiveQueueAboveItsCapClosesTheChannelAsSocketError) {
    const int64_t kCap = 64 * 1024;
    engine::Settings::instance().set("receive_queue_max_bytes", std::to_string(kCap));
    RecordingNotify notify;
    MCClientImpl* client = connect(notify);
    int conn = 0;
    ASSERT_TRUE(server.waitConnection(conn));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    std::string flood;
    // About 800 KB of record data, far more than the cap of 64 KiB, so the channel has to fail
    // before the flood is through.
    for (int i = 0; i < 400; ++i) flood += server.sealFrame(1, 30150, i, wire::patternBytes(2000, i));
    server.sendRaw(conn, flood);
    // No frame runs meanwhile: the network thread fills the queue up to the cap and stops there.
    ASSERT_TRUE(waitWall(
        [&] { return client->pendingReceivedBytes() > kCap - 2 * MCNoBlockTcpChannel::kChunkBytes; }));
    // A chunk that would pass the cap is not queued, so the fill may stop somewhat short of it,
    // which the margin of two chunks above allows for, but must not go beyond.
    EXPECT_LE(client->pendingReceivedBytes(), kCap);
    // The first frames since the flood run here; they deliver the queued records and then the
    // error.
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_ERROR));
    EXPECT_EQ(notify.events(UR_SOCKET_CLOSED), 0);
    size_t records = notify.records().size();
    EXPECT_GT(records, 0u);
    EXPECT_LT(records, 400u);
    // What arrives is an unbroken run from record 0: the cap cuts off the end of the stream and
    // leaves no gap.
    for (size_t i = 0; i < records; ++i) EXPECT_EQ(notify.records()[i].session, static_cast<int>(i));
    EXPECT_TRUE(server.waitClosed(conn));
}

// A peer that sends part of a frame and falls silent, and one that drips a byte a second, are both
// found when the frame has been incomplete for the limit, counted on the engine's clock from its
// first bytes.
TEST_F(ClientTest, AFrameThatStaysIncompleteClosesTheConnectionAtTheLimit) {
    engine::Settings::instance().set("frame_stall_timeout_ms", "5000");
    const struct {
        const char* what;
        size_t piece;  // sent at the start of every second; 0: nothing more after the first half
    } cases[] = {{"silent after half a frame", 0}, {"one byte a second", 1}};
    const std::string frame = server.sealFrame(1, 30150, 0, wire::patternBytes(20, 5, true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingNotify notify;
        MCClientImpl* client = connect(notify);
        int conn = 0;
        ASSERT_TRUE(server.waitConnection(conn));
        ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
        size_t sent = 0;
        int seconds = 0;
        // The 60 seconds merely end the loop if no stall is ever reported.
        while (notify.events(UR_SOCKET_ERROR) == 0 && seconds < 60) {
            // The first piece is one byte or half the frame; later ones are one byte, or nothing
            // in the silent case.
            size_t piece = sent == 0 ? (c.piece ? c.piece : frame.size() / 2) : c.piece;
            // Strictly less than the frame size, so the last byte is never sent and the frame
            // cannot complete.
            if (piece > 0 && sent + piece < frame.size()) {
                server.sendRaw(conn, frame.substr(sent, piece));
                sent += piece;
                // The bytes must have reached the codec before the clock moves; otherwise the
                // count would begin a step later than expected.
                ASSERT_TRUE(pumpUntil([&] { return client->partialFrameBytes() == sent; }));
            }
            stepFrame(1.0f);
            ++seconds;
        }
        // Five steps of 1 s make up the limit of 5000 ms in both cases. A byte that drips in later
        // does not start the count afresh.
        EXPECT_EQ(seconds, 5);
        EXPECT_EQ(notify.events(UR_SOCKET_ERROR), 1);
        EXPECT_TRUE(notify.records().empty());
        EXPECT_TRUE(server.waitClosed(conn));
    }
}

// A complete frame resets the count: records that each take a while but finish are not a stall.
TEST_F(ClientTest, FramesThatCompleteDoNotCountAsAStall) {
    engine::Settings::instance().set("frame_stall_timeout_ms", "5000");
    RecordingNotify notify;
    MCClientImpl* client = connect(notify);
    int conn = 0;
    ASSERT_TRUE(server.waitConnection(conn));
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    for (int i = 0; i < 4; ++i) {
        std::string frame = server.sealFrame(1, 30150, i, "record " + std::to_string(i));
        // Ten bytes are the whole header and two bytes of the envelope, so the frame is known to
        // be incomplete.
        server.sendRaw(conn, frame.substr(0, 10));
        ASSERT_TRUE(pumpUntil([&] { return client->partialFrameBytes() == 10; }));
        // Four seconds per record stay under the 5 s limit, but the four records take 16 s
        // together. A count that ran on across completed frames would fail the channel during the
        // second one.
        for (int s = 0; s < 4; ++s) stepFrame(1.0f);
        server.sendRaw(conn, frame.substr(10));
        ASSERT_TRUE(pumpUntil([&] { return notify.records().size() == static_cast<size_t>(i + 1); }));
    }
    EXPECT_EQ(notify.events(UR_SOCKET_ERROR), 0);
}

// Every socket of a channel gets keep-alive and the user time-out of the settings.
TEST_F(ClientTest, SocketsCarryKeepAliveAndTheUserTimeout) {
    // Static because the hook is a plain function pointer, so its lambda cannot capture a local.
    // It is cleared in case the test runs more than once in a process.
    static std::vector<int> made;
    made.clear();
    MCSocket::setSocketFunction([](int domain, int type, int protocol) {
        int fd = ::socket(domain, type, protocol);
        made.push_back(fd);
        return fd;
    });
    engine::Settings& s = engine::Settings::instance();
    s.set("tcp_keepalive_idle_s", "45");
    s.set("tcp_keepalive_interval_s", "7");
    s.set("tcp_keepalive_count", "4");
    s.set("tcp_user_timeout_ms", "12000");
    RecordingNotify notify;
    connect(notify);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    MCSocket::setSocketFunction(nullptr);
    // One connect makes exactly one socket, and its options are then read back from the kernel
    // through that descriptor.
    ASSERT_EQ(made.size(), 1u);
    auto option = [&](int level, int name) {
        int v = -1;
        socklen_t len = sizeof v;
        EXPECT_EQ(getsockopt(made[0], level, name, &v, &len), 0);
        return v;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), 45);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), 7);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPCNT), 4);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 12000);
}

// Host names and addresses resolve for IPv6 too: a server on the IPv6 loopback is reached.
TEST_F(ClientTest, AServerOnTheIPv6LoopbackIsReached) {
    WireServer six(kKey);
    six.setIPv6(true);
    ASSERT_TRUE(six.start()) << "no IPv6 loopback";
    six.onRequest(30001, [](WireServer& s, const WireRequest& r) { s.reply(r, 10, "over six:" + r.record); });
    RecordingNotify notify;
    mc::MCClient* c = mc::MCClientFactory::createClient("::1", six.portText().c_str(), &notify);
    ASSERT_NE(c, nullptr);
    clients.push_back(c);
    ASSERT_TRUE(waitEvent(notify, UR_SOCKET_CONNECT));
    char rec[] = "hi";
    ASSERT_EQ(c->sendRequest(30001, rec, 2, true), 1);
    ASSERT_TRUE(pumpUntil([&] { return notify.records().size() == 1; }));
    EXPECT_EQ(notify.records()[0].data, "over six:hi");
    // Ended before its server stops, so that the client does not see the connection being lost.
    destroy(c);
    six.stop();
}

}  // namespace
