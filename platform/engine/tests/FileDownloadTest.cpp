/*
 * Checks file downloads against local HTTP servers that can throttle, cut or distort their
 * replies. The length query is tested first, then single attempts that continue a partly written
 * file, then a background job whose result comes back on the main thread. Successive attempts
 * share nothing but the file on disk: its size decides where the next request starts, so a test
 * can plant a partial file to set up a resume. The thread test has to run Director frames itself,
 * because the result is delivered in one of them.
 */
#include "platform/engine/services/FileDownload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/engine/director/Director.h"
#include "testing/TempDir.h"
#include "testing/http/HttpTestServer.h"
#include "testing/update/UpdateStandin.h"

namespace {

using engine::FileDownload;
using testing_support::HttpTestReply;
using testing_support::HttpTestRequest;
using testing_support::HttpTestServer;
using testing_support::TempDir;
using testing_support::UpdateStandin;

// Bytes that differ at every offset, so a misplaced block cannot go unnoticed.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    // The generator is a xorshift, which maps zero to zero, so the start value must not be zero.
    // Being fixed, it also gives the same bytes on every run.
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = static_cast<char>(x & 0xff);
    }
    return s;
}

TEST(FileDownloadLength, HeadAnswers) {
    UpdateStandin server;
    server.setFile("/pkg.apk", pattern(12345));
    server.setFile("/empty.apk", "");
    // A result of 0 covers an empty file as well as a failed or refused query, while -1 means that
    // the server answered without giving a length.
    struct Case {
        const char* name;
        std::string url;
        bool omitLength;
        double expected;
    } cases[] = {
        {"known length", server.url("/pkg.apk"), false, 12345.0},
        {"empty file", server.url("/empty.apk"), false, 0.0},
        {"404", server.url("/missing.apk"), false, 0.0},
        {"no Content-Length", server.url("/pkg.apk"), true, -1.0},
        {"empty url", "", false, 0.0},
        {"not http", "file:///etc/hostname", false, 0.0},
    };
    for (const Case& c : cases) {
        UpdateStandin::Options o;
        o.omitLength = c.omitLength;
        // The cases share one server, so the options are set anew each time; otherwise omitLength
        // would carry over to the cases after it.
        server.setOptions(o);
        EXPECT_EQ(FileDownload::queryLength(c.url, 5000), c.expected) << c.name;
    }
    EXPECT_EQ(server.count("GET", "/pkg.apk"), 0) << "the length query never fetches the body";
}

TEST(FileDownloadLength, StalledServerEndsAtTheTimeLimit) {
    HttpTestServer server([](const HttpTestRequest&) {
        HttpTestReply r;
        r.stall = true;
        return r;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FileDownload::queryLength(server.url("/pkg.apk"), 300), 0.0);
    // The bound is ten times the 300 ms limit, which leaves room for a slow machine and still
    // shows that the stalled server did not hold the call.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// Attempts until the file is whole (or a bound is reached): what a caller's retry loop does. The bound
// is generous because on a loaded machine an attempt this short may end before its first byte.
int attemptsUntilWhole(const std::string& url, const std::string& path, size_t total, int timeoutMs,
                       std::vector<long>* statuses, std::vector<long long>* startSizes) {
    int attempts = 0;
    while (attempts < 400) {
        const long long before = FileDownload::localSize(path);
        // The size is checked before each attempt because one may time out just after writing the
        // last byte. Another request would then ask for a range that begins at the end of the
        // file, which a server cannot satisfy.
        if (before == static_cast<long long>(total)) break;
        ++attempts;
        // A negative size, as for a file that does not exist yet, counts as a start at 0. Both
        // lists grow by one per attempt, so equal indexes describe the same attempt.
        if (startSizes) startSizes->push_back(before < 0 ? 0 : before);
        FileDownload::Attempt a = FileDownload::resume(url, path, timeoutMs, nullptr);
        if (statuses) statuses->push_back(a.status);
        if (a.completed) break;
    }
    return attempts;
}

TEST(FileDownloadResume, ThrottledDownloadOverShortAttemptsEqualsTheSource) {
    TempDir dir;
    UpdateStandin server;
    const std::string source = pattern(96 * 1024);
    server.setFile("/pkg.apk", source);
    UpdateStandin::Options o;
    // 96 KiB in chunks of 4 KiB makes 24 chunks, and 24 times 10 ms gives the 240 ms. With 80 ms
    // per attempt the file cannot arrive in one go.
    o.chunkBytes = 4096;
    o.chunkMs = 10;  // about 240 ms for the whole file
    server.setOptions(o);
    std::vector<long> statuses;
    std::vector<long long> starts;
    const int attempts = attemptsUntilWhole(server.url("/pkg.apk"), dir.file("pkg.tem"), source.size(), 80,
                                            &statuses, &starts);
    EXPECT_GE(attempts, 2);
    EXPECT_EQ(dir.read("pkg.tem"), source);
    // Every attempt after the first asked for the rest of the file and got it as a partial reply; the
    // file never shrinks (an attempt that timed out before its first byte leaves it as it was).
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i], starts[i - 1]);
    std::vector<HttpTestRequest> requests = server.requests();
    // One request per attempt is what allows the loop below to match starts, statuses and requests
    // by index.
    ASSERT_EQ(requests.size(), starts.size());
    for (size_t i = 0; i < requests.size(); ++i) {
        // A file of 8192 bytes must lead to "bytes=8192-", with an open end; an attempt that
        // starts from nothing sends no Range header.
        const std::string expected = starts[i] == 0 ? "" : "bytes=" + std::to_string(starts[i]) + "-";
        EXPECT_EQ(requests[i].header("Range"), expected) << i;
        // Status 0 belongs to an attempt that ended before any status line came in, so there is
        // nothing to compare.
        if (starts[i] > 0 && statuses[i] != 0) {
            EXPECT_EQ(statuses[i], 206) << i;
        }
    }
}

TEST(FileDownloadResume, InterruptedTransferResumesWhereTheFileEnds) {
    TempDir dir;
    UpdateStandin server;
    const std::string source = pattern(50000);
    server.setFile("/pkg.apk", source);
    UpdateStandin::Options o;
    // The first two replies break off after 7000 bytes each. The file therefore ends at 7000, then
    // at 14000, and the third attempt fetches the remaining 36000.
    o.cutRequests = 2;
    o.cutAfterBytes = 7000;
    server.setOptions(o);
    const std::string path = dir.file("pkg.tem");
    FileDownload::Attempt a = FileDownload::resume(server.url("/pkg.apk"), path, 5000, nullptr);
    EXPECT_FALSE(a.completed);
    EXPECT_EQ(a.fileSize, 7000);
    a = FileDownload::resume(server.url("/pkg.apk"), path, 5000, nullptr);
    EXPECT_FALSE(a.completed);
    // 206 shows that the server sent a part: the 7000 bytes already on disk were continued, not
    // fetched again.
    EXPECT_EQ(a.status, 206);
    EXPECT_EQ(a.fileSize, 14000);
    long long lastReported = 0;
    a = FileDownload::resume(server.url("/pkg.apk"), path, 5000,
                             [&](long long size) { lastReported = size; });
    EXPECT_TRUE(a.completed) << a.error;
    EXPECT_EQ(a.fileSize, 50000);
    EXPECT_EQ(lastReported, 50000) << "progress counts the resumed bytes too";
    EXPECT_EQ(dir.read("pkg.tem"), source);
}

TEST(FileDownloadResume, ServerIgnoringRangeRewritesTheFile) {
    TempDir dir;
    UpdateStandin server;
    const std::string source = pattern(30000);
    server.setFile("/pkg.apk", source);
    UpdateStandin::Options o;
    o.ignoreRange = true;
    server.setOptions(o);
    // The planted bytes do not match the source, so the final comparison fails if any of them is
    // kept. A 200 reply carries the file from byte 0 and must replace them, not follow them.
    ASSERT_TRUE(dir.write("pkg.tem", std::string(9000, 'x')));
    FileDownload::Attempt a =
        FileDownload::resume(server.url("/pkg.apk"), dir.file("pkg.tem"), 5000, nullptr);
    EXPECT_TRUE(a.completed) << a.error;
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(server.requests().at(0).header("Range"), "bytes=9000-");
    EXPECT_EQ(dir.read("pkg.tem"), source);
}

TEST(FileDownloadResume, RefusedRepliesLeaveTheFileAsItWas) {
    // The local file holds 10 bytes, so an acceptable partial reply would have to begin at offset
    // 10. One that begins at 0, or does not say where it begins, cannot be placed and is refused
    // like an error status.
    struct Case {
        const char* name;
        int status;
        std::string contentRange;
    } cases[] = {
        {"404", 404, ""},
        {"500", 500, ""},
        {"416", 416, "bytes */100"},
        {"partial reply at the wrong offset", 206, "bytes 0-99/100"},
        {"partial reply without Content-Range", 206, ""},
    };
    for (const Case& c : cases) {
        HttpTestServer server([&c](const HttpTestRequest&) {
            HttpTestReply r;
            r.status = c.status;
            if (!c.contentRange.empty()) r.headers.emplace_back("Content-Range", c.contentRange);
            // The body differs from the file's digits, so an error page that found its way into
            // the file would show up in the comparison.
            r.body = std::string(100, 'e');
            return r;
        });
        TempDir dir;
        ASSERT_TRUE(dir.write("pkg.tem", "0123456789"));
        FileDownload::Attempt a =
            FileDownload::resume(server.url("/pkg.apk"), dir.file("pkg.tem"), 5000, nullptr);
        EXPECT_FALSE(a.completed) << c.name;
        EXPECT_EQ(a.status, c.status) << c.name;
        EXPECT_EQ(dir.read("pkg.tem"), "0123456789") << c.name;
    }
}

TEST(FileDownloadResume, BodyWithoutLengthEndsWithTheConnection) {
    TempDir dir;
    UpdateStandin server;
    const std::string source = pattern(20000);
    server.setFile("/pkg.apk", source);
    UpdateStandin::Options o;
    o.omitLength = true;
    server.setOptions(o);
    FileDownload::Attempt a =
        FileDownload::resume(server.url("/pkg.apk"), dir.file("pkg.tem"), 5000, nullptr);
    // With no announced length, the closing of the connection is the sole sign of the end, so the
    // attempt counts as complete. In the interrupted transfer above the length was known and the
    // same ending counted as a failure.
    EXPECT_TRUE(a.completed) << a.error;
    EXPECT_EQ(dir.read("pkg.tem"), source);
}

TEST(FileDownloadResume, CancelEndsTheAttemptKeepingItsBytes) {
    TempDir dir;
    UpdateStandin server;
    server.setFile("/pkg.apk", pattern(64 * 1024));
    UpdateStandin::Options o;
    o.chunkBytes = 1024;
    o.chunkMs = 20;
    server.setOptions(o);
    std::atomic<bool> cancel{false};
    const auto start = std::chrono::steady_clock::now();
    // The progress callback raises the flag once 4096 bytes are in the file. The whole transfer
    // would take 64 chunks of 20 ms, about 1.3 s, so a file that is still short shows that the
    // flag ended it, well before the 10 s time limit.
    FileDownload::Attempt a = FileDownload::resume(
        server.url("/pkg.apk"), dir.file("pkg.tem"), 10000, [&](long long size) { cancel = size >= 4096; },
        &cancel);
    EXPECT_FALSE(a.completed);
    EXPECT_EQ(a.error, "cancelled");
    EXPECT_GE(a.fileSize, 4096);
    EXPECT_LT(a.fileSize, 64 * 1024);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(FileDownloadThread, ResultArrivesOnTheMainThreadInALaterFrame) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id jobThread;
    std::thread::id doneThread;
    int result = 0;
    // The first function runs on a thread of its own, and its return value is passed to the second
    // one on the main thread. Both write to locals of this test, so the test has to wait for the
    // result before it returns.
    FileDownload::runDetached<int>(
        [&jobThread] {
            jobThread = std::this_thread::get_id();
            return 42;
        },
        [&](int r) {
            doneThread = std::this_thread::get_id();
            result = r;
        });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // 0 means "not yet delivered", which works because the job returns 42. Without the mainLoop()
    // call the result would stay queued and the loop would run into its time bound.
    while (result == 0 && std::chrono::steady_clock::now() < end) {
        director->mainLoop(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(result, 42);
    EXPECT_EQ(doneThread, mainThread);
    EXPECT_NE(jobThread, mainThread);
    director->reset();
}

}  // namespace
