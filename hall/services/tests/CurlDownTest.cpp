#include "hall/services/CurlDown.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "testing/TempDir.h"
#include "testing/update/UpdateStandin.h"

namespace {

using testing_support::TempDir;
using testing_support::UpdateStandin;

// Fills n bytes from a xorshift generator with a fixed seed, so the same n gives the same bytes
// and a shorter pattern is a prefix of a longer one. A chunk written twice or at a wrong offset
// shows up in a comparison with the source, which a constant fill would hide.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 88172645u;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

// Keeps the reports in the order they come. Nothing is locked and nothing waits: run() counts the
// outcomes as soon as the loop returns, so the callbacks have to come before that.
struct Recorder : CurlDownDelegate {
    void onError(CurlDown::ErrorCode code) override { errors.push_back(code); }
    void onProgress(double percent, void* downloader, std::string path) override {
        progress.push_back(percent);
        // The percentage is stored first, so the size is 1 on the first report alone and the stop
        // is asked for once, from inside the callback.
        if (stopAtFirstReport && progress.size() == 1) static_cast<CurlDown*>(downloader)->setStopDown();
        lastPath = path;
    }
    void onSuccess(std::string path) override { successes.push_back(path); }
    std::vector<int> errors;
    std::vector<double> progress;
    std::vector<std::string> successes;
    std::string lastPath;
    bool stopAtFirstReport = false;
};

// Gives the permission bits with the file type masked off, or -1 when stat fails. As -1 equals no
// mode, a missing folder fails a comparison with 0700.
int folderMode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

class CurlDownTest : public ::testing::Test {
protected:
    // The length outlives each downloader, so one left by an earlier test would let the next test
    // fetch without having set its own.
    void SetUp() override { CurlDown::setDownloadFileLenth(0); }
    // Runs the whole loop as the download thread would.
    void run(CurlDown* down, Recorder& recorder, int timeoutMs = 5000) {
        down->setDelegate(&recorder);
        down->setAttemptTiming(timeoutMs, 0);
        down->downloadControler();
        // A failed ASSERT returns from run() only; the calling test still goes on to its release()
        // and its own checks.
        ASSERT_EQ(recorder.errors.size() + recorder.successes.size(), 1u) << "exactly one outcome";
    }
    TempDir dir;
    UpdateStandin server;
};

TEST_F(CurlDownTest, LengthQuery) {
    server.setFile("/pkg.apk", pattern(4321));
    EXPECT_EQ(CurlDown::GetDownloadFileLength(server.url("/pkg.apk")), 4321.0);
    EXPECT_EQ(CurlDown::getDownloadFileLength(), 4321.0);
    // The results tell the failures apart: 0 for the 404, -1 for an empty address and, below, -1
    // for an answer without a length.
    EXPECT_EQ(CurlDown::GetDownloadFileLength(server.url("/gone.apk")), 0.0);
    EXPECT_EQ(CurlDown::getDownloadFileLength(), 4321.0) << "a 404 keeps the length found before";
    EXPECT_EQ(CurlDown::GetDownloadFileLength(""), -1.0);
    UpdateStandin::Options o;
    o.omitLength = true;
    server.setOptions(o);
    EXPECT_EQ(CurlDown::GetDownloadFileLength(server.url("/pkg.apk")), -1.0);

    // Without a positive length nothing is fetched.
    Recorder r;
    // By now the 4321 stored earlier no longer counts; with it this run would get past the length
    // check and send a GET.
    CurlDown* down = new CurlDown(server.url("/pkg.apk"), dir.path() + "dl/", "pkg.tem");
    run(down, r);
    down->release();
    EXPECT_EQ(r.errors, std::vector<int>{CurlDown::kErrorNoLength});
    EXPECT_EQ(server.count("GET", "/pkg.apk"), 0);
}

TEST_F(CurlDownTest, SetUpFailures) {
    // A path cannot lead through a plain file, so blocker/dl/ cannot be created, whatever rights
    // the test runs with.
    ASSERT_TRUE(dir.write("blocker", "a file where the folder should be"));
    // A positive length takes the loop past the length check, so the error comes from the name or
    // the folder.
    CurlDown::setDownloadFileLenth(100);
    struct Case {
        const char* name;
        std::string folder;
        std::string file;
        int error;
    } cases[] = {
        {"empty name", dir.path() + "dl/", "", CurlDown::kErrorNoFileName},
        {"folder blocked by a file", dir.path() + "blocker/dl/", "pkg.tem", CurlDown::kErrorNoFolder},
    };
    for (const Case& c : cases) {
        Recorder r;
        CurlDown* down = new CurlDown(server.url("/pkg.apk"), c.folder, c.file);
        run(down, r);
        down->release();
        EXPECT_EQ(r.errors, std::vector<int>{c.error}) << c.name;
    }
}

TEST_F(CurlDownTest, DownloadFolderIsPrivate) {
    // Both levels are missing at first, so the parent has to be created too, with the same private
    // mode.
    const std::string nested = dir.path() + "common/pkg.name/";
    ASSERT_TRUE(CurlDown::createDirectory(nested.c_str()));
    EXPECT_EQ(folderMode(nested), 0700);
    EXPECT_EQ(folderMode(dir.path() + "common/"), 0700);
    ::chmod(nested.c_str(), 0777);
    EXPECT_TRUE(CurlDown::createDirectory(nested.c_str())) << "an existing folder";
    EXPECT_EQ(folderMode(nested), 0700) << "made private again";
    EXPECT_FALSE(CurlDown::createDirectory(nullptr));
}

TEST_F(CurlDownTest, ThrottledDownloadResumesOverAttemptsAndEqualsTheSource) {
    const std::string source = pattern(120 * 1024);
    server.setFile("/pkg.apk", source);
    ASSERT_EQ(CurlDown::GetDownloadFileLength(server.url("/pkg.apk")), static_cast<double>(source.size()));
    UpdateStandin::Options o;
    o.chunkBytes = 4096;
    o.chunkMs = 10;  // about 300 ms in all, so 100 ms attempts take several
    server.setOptions(o);
    Recorder r;
    CurlDown* down = new CurlDown(server.url("/pkg.apk"), dir.path() + "dl/", ".gamedownload_offic.tem");
    run(down, r, 100);
    down->release();
    ASSERT_EQ(r.successes.size(), 1u);
    EXPECT_EQ(r.successes[0], dir.path() + "dl/.gamedownload_offic.tem");
    EXPECT_EQ(dir.read("dl/.gamedownload_offic.tem"), source);
    // 120 KiB in chunks of 4096 bytes is 30 chunks, at 10 ms each about 300 ms. An attempt of 100
    // ms gets about 10 of them, which makes at least three requests.
    EXPECT_GE(server.count("GET", "/pkg.apk"), 3);
    // Progress is the share of the whole file on disk: it never falls back when an attempt resumes.
    ASSERT_FALSE(r.progress.empty());
    for (size_t i = 1; i < r.progress.size(); ++i) EXPECT_GE(r.progress[i], r.progress[i - 1]);
    EXPECT_DOUBLE_EQ(r.progress.back(), 100.0);
}

TEST_F(CurlDownTest, StopDuringAnAttemptThatCompletesTheFileIsASuccess) {
    const std::string source = pattern(40000);
    server.setFile("/pkg.apk", source);
    CurlDown::GetDownloadFileLength(server.url("/pkg.apk"));
    UpdateStandin::Options o;
    // 40000 bytes are 5 chunks at 5 ms, about 25 ms against a limit of 5000 ms. The attempt
    // running when the stop arrives can therefore still bring the whole file, and a whole file
    // outweighs the stop.
    o.chunkBytes = 8000;
    o.chunkMs = 5;
    server.setOptions(o);
    Recorder r;
    r.stopAtFirstReport = true;
    CurlDown* down = new CurlDown(server.url("/pkg.apk"), dir.path(), "pkg.tem");
    run(down, r);
    down->release();
    EXPECT_EQ(r.successes.size(), 1u);
    EXPECT_EQ(r.progress.size(), 1u) << "no reports once stopped";
    EXPECT_EQ(dir.read("pkg.tem"), source);
}

TEST_F(CurlDownTest, StopWithTheFileIncompleteIsError4AndKeepsTheBytes) {
    server.setFile("/pkg.apk", pattern(64 * 1024));
    CurlDown::GetDownloadFileLength(server.url("/pkg.apk"));
    UpdateStandin::Options o;
    // 64 chunks at 10 ms need about 640 ms, so the 100 ms attempt ends with part of the file, and
    // the stop prevents a second one.
    o.chunkBytes = 1024;
    o.chunkMs = 10;
    server.setOptions(o);
    Recorder r;
    r.stopAtFirstReport = true;
    CurlDown* down = new CurlDown(server.url("/pkg.apk"), dir.path(), "pkg.tem");
    run(down, r, 100);
    down->release();
    EXPECT_EQ(r.errors, std::vector<int>{CurlDown::kErrorStopped});
    EXPECT_EQ(server.count("GET", "/pkg.apk"), 1) << "no attempt after the stop";
    EXPECT_GT(dir.read("pkg.tem").size(), 0u);
}

TEST_F(CurlDownTest, AFileOfTheRemoteLengthIsNotFetchedAgain) {
    const std::string source = pattern(5000);
    server.setFile("/pkg.apk", source);
    CurlDown::GetDownloadFileLength(server.url("/pkg.apk"));
    // A local file of the remote length counts as complete: success is reported without a GET.
    ASSERT_TRUE(dir.write("pkg.tem", source));
    Recorder r;
    CurlDown* down = new CurlDown(server.url("/pkg.apk"), dir.path(), "pkg.tem");
    run(down, r);
    down->release();
    EXPECT_EQ(r.successes.size(), 1u);
    EXPECT_EQ(server.count("GET", "/pkg.apk"), 0);
}

TEST_F(CurlDownTest, AFileLongerThanTheRemoteOneStartsAgain) {
    const std::string source = pattern(5000);
    server.setFile("/pkg.apk", source);
    CurlDown::GetDownloadFileLength(server.url("/pkg.apk"));
    // 7000 bytes are on disk against 5000 on the server, so there is no offset to resume from. The
    // comparison below also shows that none of the 2000 extra bytes stay behind.
    ASSERT_TRUE(dir.write("pkg.tem", pattern(7000)));
    Recorder r;
    CurlDown* down = new CurlDown(server.url("/pkg.apk"), dir.path(), "pkg.tem");
    run(down, r);
    down->release();
    EXPECT_EQ(r.successes.size(), 1u);
    EXPECT_EQ(dir.read("pkg.tem"), source);
}

TEST_F(CurlDownTest, CompletedTransfersShortOfTheRemoteLengthAreNoSuccess) {
    // The server's file is shorter than the length found before: every transfer completes, none
    // gives the whole file, and the loop ends after its attempts.
    server.setFile("/pkg.apk", pattern(3000));
    // Set by hand, because a query would find 3000 and the first transfer would then be a success.
    CurlDown::setDownloadFileLenth(3500);
    Recorder r;
    CurlDown* down = new CurlDown(server.url("/pkg.apk"), dir.path(), "pkg.tem");
    run(down, r);
    down->release();
    EXPECT_EQ(r.errors, std::vector<int>{CurlDown::kErrorTooManyTries});
    // EXPECT_EQ binds its arguments to references. The braces hand it a temporary, so the constant
    // needs no definition outside its class.
    EXPECT_EQ(server.count("GET", "/pkg.apk"), int{CurlDown::kMaxAttempts});
    EXPECT_EQ(dir.read("pkg.tem").size(), 3000u) << "the bytes received stay for a later resume";
}

}  // namespace
