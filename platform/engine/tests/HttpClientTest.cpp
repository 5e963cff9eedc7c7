/*
 * Runs the HTTP client against local test servers and checks what reaches the callback. A request
 * goes to a worker, and its reply is handed over on the main thread within a Director frame, so
 * the tests send and then step frames until the reply is in. The receiver copies each reply into a
 * list that the test inspects afterwards. Reference counting matters throughout: a request keeps
 * its target alive until the reply is delivered or the client is destroyed. The fixture tears down
 * the client and resets the Director, as both are shared between tests.
 */
#include "platform/engine/services/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/services/HttpResponse.h"
#include "testing/TempDir.h"
#include "testing/http/HttpTestServer.h"
#include "testing/http/TlsIdentity.h"

namespace {

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testing_support::HttpTestReply;
using testing_support::HttpTestRequest;
using testing_support::HttpTestServer;

// Holds copies, so a test can look at a reply after its callback has returned. The code starts at
// -1 because 0 is a real outcome: a request that got no status.
struct Reply {
    bool succeed = false;
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
    void* userData = nullptr;
    std::thread::id thread;
};

class Receiver : public engine::Ref {
public:
    // The new object is returned with its creation reference, which the caller owns. That is why
    // the tests call release() on their receiver themselves.
    static Receiver* make(bool* destroyed) {
        Receiver* r = new Receiver();
        r->destroyed_ = destroyed;
        return r;
    }
    ~Receiver() override {
        // Tests that do not follow the receiver's lifetime pass null for the flag.
        if (destroyed_) *destroyed_ = true;
    }
    void onReply(HttpClient*, HttpResponse* response) {
        Reply r;
        r.succeed = response->isSucceed();
        r.code = response->getResponseCode();
        r.body = response->getResponseDataString();
        r.error = response->getErrorBuffer();
        r.tag = response->getHttpRequest()->getTag();
        r.userData = response->getHttpRequest()->getUserData();
        // Recorded inside the callback, since this is the one place where the delivering thread
        // can be observed.
        r.thread = std::this_thread::get_id();
        replies.push_back(r);
    }
    std::vector<Reply> replies;

private:
    Receiver() = default;
    bool* destroyed_ = nullptr;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override {
        // The client goes first: destroying it ends its transfers, so they cannot leave replies in
        // the Director after the reset.
        HttpClient::destroyInstance();
        Director::getInstance()->reset();
    }

    // Steps frames until done() holds; real time bounded, since the server and the worker run on
    // real time.
    static bool stepUntil(const std::function<bool()>& done, double maxSeconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        // The condition is checked before the clock and before each frame, so no frame runs if it
        // already holds. The result is false once the time is up, which lets callers stop with
        // ASSERT_TRUE instead of hanging.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Director::getInstance()->mainLoop(1.0f / 60.0f);
            // Gives the worker and the server time to move on; frames alone would spin through
            // without waiting for them.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    static HttpRequest* request(HttpRequest::Type type, const std::string& url, Receiver* target,
                                const std::string& tag) {
        HttpRequest* r = HttpRequest::create();
        r->setRequestType(type);
        r->setUrl(url);
        r->setTag(tag);
        // From here on the request holds a reference to the target, so a test may release its own
        // as soon as the request is sent.
        r->setResponseCallback(target, httpresponse_selector(Receiver::onReply));
        return r;
    }
};

HttpTestReply echo(const HttpTestRequest& req) {
    HttpTestReply reply;
    if (req.target == "/missing") {
        reply.status = 404;
        reply.body = "no such page";
        return reply;
    }
    if (req.target == "/stall") {
        reply.stall = true;
        return reply;
    }
    // Puts everything of interest into one string, so a single comparison covers method, target,
    // header and body. A request without X-Hall shows as empty brackets.
    reply.body = req.method + " " + req.target + " [" + req.header("X-Hall") + "] " + req.body;
    return reply;
}

TEST_F(HttpClientTest, GetPostAndHeadRepliesArriveOnTheMainThreadInAFrame) {
    HttpTestServer server(echo);
    ASSERT_NE(server.port(), 0);
    Receiver* rx = Receiver::make(nullptr);
    int marker = 0;

    HttpRequest* get = request(HttpRequest::Type::Get, server.url("/api/version?x=1&y=2"), rx, "get");
    get->setHeaders({"X-Hall: lobby"});
    get->setUserData(&marker);
    HttpClient::getInstance()->send(get);

    // The length of 8 keeps the zero byte that would otherwise end the literal: six characters,
    // the zero and one more byte. With the 2,000,000 letters this makes the Content-Length of
    // 2000008 checked below.
    const std::string binary = std::string("a=1&b=\0\xff", 8) + std::string(2000000, 'z');
    HttpRequest* post =
        request(HttpRequest::Type::Post, server.url("/thirdpay/createtrade.aspx"), rx, "post");
    // The size is passed along with the pointer because the data contains a zero byte and cannot
    // be measured as a C string.
    post->setRequestData(binary.data(), binary.size());
    HttpClient::getInstance()->send(post);

    HttpClient::getInstance()->send(
        request(HttpRequest::Type::Head, server.url("/download.apk"), rx, "head"));
    // A request counts as pending from send() until its reply has been delivered. No frame has run
    // yet, so all three count, however far the worker has got.
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 3u);
    EXPECT_TRUE(rx->replies.empty());  // nothing is delivered outside a frame

    ASSERT_TRUE(stepUntil([&] { return rx->replies.size() == 3; }));
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
    ASSERT_EQ(rx->replies[0].tag, "get");  // one worker: replies in sending order
    EXPECT_TRUE(rx->replies[0].succeed);
    EXPECT_EQ(rx->replies[0].code, 200);
    EXPECT_EQ(rx->replies[0].body, "GET /api/version?x=1&y=2 [lobby] ");
    EXPECT_EQ(rx->replies[0].userData, &marker);
    EXPECT_EQ(rx->replies[0].thread, std::this_thread::get_id());
    EXPECT_EQ(rx->replies[1].tag, "post");
    EXPECT_EQ(rx->replies[1].body, "POST /thirdpay/createtrade.aspx [] " + binary);
    EXPECT_EQ(rx->replies[2].tag, "head");
    EXPECT_TRUE(rx->replies[2].succeed);
    // The server's handler fills in a body for this request as well, but a reply to HEAD carries
    // none.
    EXPECT_EQ(rx->replies[2].body, "");

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].header("Content-Length"), "2000008");
    EXPECT_EQ(seen[1].header("Expect"), "");  // sent at once, without waiting for "100 Continue"
    EXPECT_EQ(seen[2].method, "HEAD");
    rx->release();
}

TEST_F(HttpClientTest, TargetLivesUntilItsReplyIsDelivered) {
    HttpTestServer server(echo);
    bool destroyed = false;
    Receiver* rx = Receiver::make(&destroyed);
    HttpClient::getInstance()->send(request(HttpRequest::Type::Get, server.url("/x"), rx, "t"));
    rx->release();  // the request holds the only reference now
    EXPECT_FALSE(destroyed);
    // Only frames are run here, so the receiver can go only once the client has delivered the
    // reply and let go of the request.
    ASSERT_TRUE(stepUntil([&] { return destroyed; }));
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

TEST_F(HttpClientTest, FailuresAreReportedAsFailedReplies) {
    HttpTestServer server(echo);
    testing_support::RefusingPort refusing;
    testing_support::UnansweredPort unanswered;
    Receiver* rx = Receiver::make(nullptr);
    // The first value is the connect time-out and the second the read time-out, both in
    // milliseconds. The error texts checked below name them.
    HttpClient::getInstance()->setTimeoutsMs(2000, 300);
    struct Case {
        const char* tag;
        HttpRequest::Type type;
        std::string url;
        std::vector<std::string> headers;
        long code;
    };
    // The code is the HTTP status if one arrived. It is 0 where the transfer never got that far or
    // the request was turned down before sending. A 404 is a failure too, but it keeps its status
    // and body.
    const Case cases[] = {
        {"missing", HttpRequest::Type::Get, server.url("/missing"), {}, 404},
        {"refused",
         HttpRequest::Type::Get,
         "http://127.0.0.1:" + std::to_string(refusing.port()) + "/",
         {},
         0},
        {"stalled", HttpRequest::Type::Get, server.url("/stall"), {}, 0},
        {"header-break", HttpRequest::Type::Get, server.url("/inject"), {"X-A: 1\r\nX-B: 2"}, 0},
        {"local-file", HttpRequest::Type::Get, "file:///etc/hostname", {}, 0},
        {"no-type", HttpRequest::Type::Unknown, server.url("/untyped"), {}, 0},
        {"bad-url", HttpRequest::Type::Get, "", {}, 0},
        {"connect-timeout",
         HttpRequest::Type::Get,
         "http://127.0.0.1:" + std::to_string(unanswered.port()) + "/",
         {},
         0},
    };
    for (const Case& c : cases) {
        HttpRequest* r = request(c.type, c.url, rx, c.tag);
        r->setHeaders(c.headers);
        // Overrides the connect time-out for this one request, so its error names 300 ms and not
        // the client's 2000 ms.
        if (std::string(c.tag) == "connect-timeout") r->setTimeouts(300, 0);
        HttpClient::getInstance()->send(r);
    }
    ASSERT_TRUE(stepUntil([&] { return rx->replies.size() == std::size(cases); }));
    // Replies come in sending order even when requests fail in different ways, so reply i belongs
    // to case i.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].tag);
        const Reply& r = rx->replies[i];
        EXPECT_EQ(r.tag, cases[i].tag);
        EXPECT_FALSE(r.succeed);
        EXPECT_EQ(r.code, cases[i].code);
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_EQ(rx->replies[0].body, "no such page");
    EXPECT_EQ(rx->replies[0].error, "HTTP status 404");
    EXPECT_EQ(rx->replies[2].error, "read time-out after 300 ms");
    EXPECT_EQ(rx->replies.back().error, "connect time-out after 300 ms");
    // The header value with a line break would have smuggled in a second header, and the other
    // request has no method. Neither may reach the server, not even in altered form.
    for (const HttpTestRequest& seen : server.requests()) {
        EXPECT_NE(seen.target, "/inject");
        EXPECT_NE(seen.target, "/untyped");
    }
    rx->release();
}

// https to a server whose certificate only the setting "http_ca_file" vouches for: refused without it,
// answered with it, refused again with a file that names another authority.
TEST_F(HttpClientTest, HttpsTrustsTheAuthoritiesOfTheCaFileSetting) {
    testing_support::TempDir dir;
    // Two separate identities: the server presents the first, so a CA file made from the second
    // must not vouch for it.
    testing_support::TlsIdentity identity(dir.file("server.pem"));
    testing_support::TlsIdentity stranger(dir.file("other.pem"));
    ASSERT_TRUE(identity.ok());
    HttpTestServer server(echo, &identity);
    ASSERT_EQ(server.url("/x").substr(0, 8), "https://");
    Receiver* rx = Receiver::make(nullptr);
    engine::Settings& settings = engine::Settings::instance();
    const struct {
        const char* tag;
        std::string caFile;
        bool succeed;
    } cases[] = {
        {"system", "", false}, {"own", identity.certFile(), true}, {"other", stranger.certFile(), false}};
    for (const auto& c : cases) {
        // The first case runs with the setting absent, so nothing names the test server's own
        // certificate.
        if (c.caFile.empty()) {
            settings.remove("http_ca_file");
        } else {
            settings.set("http_ca_file", c.caFile);
        }
        HttpClient::getInstance()->send(request(HttpRequest::Type::Get, server.url("/secure"), rx, c.tag));
        // The replies add up across the cases, so case 0 waits for one reply and case 2 for three.
        // The index comes from the address of c, which works only because the loop variable is a
        // reference into the array.
        ASSERT_TRUE(stepUntil([&] { return rx->replies.size() == static_cast<size_t>(&c - cases + 1); }));
        EXPECT_EQ(rx->replies.back().succeed, c.succeed) << c.tag << ": " << rx->replies.back().error;
    }
    EXPECT_EQ(rx->replies[1].body, "GET /secure [] ");
    // Settings are shared by the process, so the entry is taken out again before another test
    // makes an https request.
    settings.remove("http_ca_file");
    rx->release();
}

// A reply body has a limit, and a request has an overall deadline that bytes trickling in do not
// push back (the read time-out restarts with every byte).
TEST_F(HttpClientTest, ReplyBodyLimitAndOverallDeadline) {
    const long long kLimit = 64 * 1024;
    HttpTestServer server([&](const HttpTestRequest& req) {
        HttpTestReply reply;
        if (req.target == "/at-limit") reply.body.assign(static_cast<size_t>(kLimit), 'a');
        if (req.target == "/above-limit") reply.body.assign(static_cast<size_t>(kLimit + 1), 'b');
        // This body comes without its length being announced. The client cannot judge it in
        // advance and has to notice the limit while reading, which the fourfold size leaves ample
        // room for.
        if (req.target == "/above-limit-unannounced") {
            reply.body.assign(static_cast<size_t>(kLimit) * 4, 'd');
            reply.unannounced = true;
        }
        // 1000 bytes at 20 ms each would take 20 s. Each gap is far below the 300 ms read
        // time-out, so that never fires and only the overall deadline can end the transfer.
        if (req.target == "/drip") {
            reply.body.assign(1000, 'c');
            reply.dripMs = 20;
        }
        return reply;
    });
    Receiver* rx = Receiver::make(nullptr);
    HttpClient::getInstance()->setTimeoutsMs(2000, 300);
    // The first value is the largest body in bytes, the second the deadline for the whole request
    // in milliseconds.
    HttpClient::getInstance()->setReplyLimits(kLimit, 600);
    const struct {
        const char* path;
        bool succeed;
        std::string error;
    } cases[] = {
        {"/at-limit", true, ""},
        {"/above-limit", false, "reply body above 65536 bytes"},
        {"/above-limit-unannounced", false, "reply body above 65536 bytes"},
        {"/drip", false, "deadline of 600 ms passed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Emptied for each case, so that waiting for one reply and reading index 0 both refer to
        // the current request.
        rx->replies.clear();
        const auto start = std::chrono::steady_clock::now();
        HttpClient::getInstance()->send(request(HttpRequest::Type::Get, server.url(c.path), rx, c.path));
        ASSERT_TRUE(stepUntil([&] { return rx->replies.size() == 1; }));
        EXPECT_EQ(rx->replies[0].succeed, c.succeed);
        EXPECT_EQ(rx->replies[0].error, c.error);
        const std::string path = c.path;
        if (path == "/at-limit") {
            // The limit is inclusive: a body of exactly 65536 bytes passes, and one byte more
            // fails.
            EXPECT_EQ(rx->replies[0].body.size(), static_cast<size_t>(kLimit));
        }
        if (path == "/above-limit" || path == "/above-limit-unannounced") {
            // A body over the limit is dropped as a whole; the callback does not see a cut-off
            // part of it.
            EXPECT_EQ(rx->replies[0].body, "");
        }
        if (path == "/drip") {
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
                << "the drip takes 20 s";
        }
    }
    rx->release();
}

TEST_F(HttpClientTest, PausedDirectorHoldsRepliesUntilResume) {
    HttpTestServer server(echo);
    Receiver* rx = Receiver::make(nullptr);
    std::vector<std::string> order;
    HttpRequest* r = HttpRequest::create();
    r->setRequestType(HttpRequest::Type::Get);
    r->setUrl(server.url("/f"));
    // Uses a plain function as the callback in place of a target and selector.
    r->setResponseCallback(
        [&](HttpClient*, HttpResponse* resp) { order.push_back(resp->getResponseDataString()); });
    Director::getInstance()->pause();
    HttpClient::getInstance()->send(r);
    // The worker does not depend on the Director, so the request reaches the server even though
    // the frames stepped here are paused.
    ASSERT_TRUE(stepUntil([&] { return server.requests().size() == 1; }));
    for (int i = 0; i < 30; ++i) Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_TRUE(order.empty());
    // The held reply is kept, not lost: it arrives in one of the frames that follow.
    Director::getInstance()->resume();
    ASSERT_TRUE(stepUntil([&] { return order.size() == 1; }));
    EXPECT_EQ(order[0], "GET /f [] ");
    rx->release();
}

TEST_F(HttpClientTest, DestroyAbortsARunningTransferAndReleasesItsTarget) {
    HttpTestServer server(echo);
    bool destroyed = false;
    Receiver* rx = Receiver::make(&destroyed);
    // With a read time-out of 60 s, a return within 5 s can come only from the transfer being
    // aborted.
    HttpClient::getInstance()->setTimeoutsMs(2000, 60000);
    HttpClient::getInstance()->send(request(HttpRequest::Type::Get, server.url("/stall"), rx, "a"));
    // Waits behind the stalled request, which occupies the single worker, so the server sees one
    // request and this one is still queued when the client is destroyed.
    HttpClient::getInstance()->send(request(HttpRequest::Type::Get, server.url("/queued"), rx, "b"));
    ASSERT_TRUE(stepUntil([&] { return server.requests().size() == 1; }));
    // After this the two requests hold the remaining references, so the receiver can go only when
    // both have been let go, the running one and the queued one.
    rx->release();
    const auto start = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The check comes after a few frames, so a release that is carried out within a frame counts
    // as well.
    for (int i = 0; i < 3; ++i) Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_TRUE(destroyed);  // released without a callback
}

}  // namespace
