#include "hall/services/CUpdateLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "hall/core/GameData.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/JniEventInfo.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"
#include "testing/update/UpdateStandin.h"

namespace {

using testing_support::TempDir;
using testing_support::UpdateStandin;

// Fills n bytes from a xorshift generator, so a size and a seed give the same bytes on every run
// and no package has to be stored with the tests. The seed must not be 0: the three shifts map 0
// to itself and every byte would be zero.
std::string pattern(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        s[i] = static_cast<char>(seed >> 24);
    }
    return s;
}

// MD5 by Python's hashlib, an implementation independent of the client's.
std::string md5Of(const TempDir& dir, const std::string& bytes) {
    // Each call overwrites the same input file, so only the returned hash outlasts the next call.
    const std::string path = dir.file("md5-input");
    EXPECT_TRUE(dir.write("md5-input", bytes));
    const std::string cmd =
        std::string(HC_PYTHON) +
        " -c \"import hashlib,sys;print(hashlib.md5(open(sys.argv[1],'rb').read()).hexdigest())\" " + path;
    FILE* p = ::popen(cmd.c_str(), "r");
    // An MD5 in hex takes 32 characters, and with the newline and the terminator that fits easily.
    // The zero fill makes the result an empty string when the command can't be started.
    char buf[64] = {0};
    if (p) {
        if (!std::fgets(buf, sizeof(buf), p)) buf[0] = 0;
        ::pclose(p);
    }
    std::string out(buf);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Records what the dialog reports. Closing, an error and quitting each count as an end; loading
// does not, so runUntilEnded keeps stepping after it.
struct Listener : UpdateLayerListener {
    void LoadUpdateLayerFinished() override { ++loaded; }
    void OnCloseUpdateLayer() override { ++closed; }
    // A null text is stored as an empty string, so the error still counts as an end.
    void OnCloseLayerWithError(const char* text) override { errors.push_back(text ? text : ""); }
    void OnQuitGame() override { ++quit; }
    bool ended() const { return closed > 0 || !errors.empty() || quit > 0; }
    int loaded = 0, closed = 0, quit = 0;
    std::vector<std::string> errors;
};

// These values are repeated as literals elsewhere: the app name in the configuration text of
// SetUp, and both the name and the channel in the path helpers. A change here has to be made there
// too.
const char* kApp = "lqdz";
const int kChannel = 7;
const char* kVersion = "2_0_0";

// Holds the server, the folders and the values the replaced hooks read. The hooks look at the
// members when they are called, so a test can change copyWorks, freeMiB or patchResult after SetUp
// has run.
class UpdateLayerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackageRoot(std::string(HC_SOURCE_DIR) + "/res");
        files->setSearchPaths({"mhall", "mhall/854x480"});
        files->setWritablePath(writable.path());
        StringUtils::purgeStringUtils();
        GameData::sharedGameData()->getConfig().loadConfigureText(
            R"({"mconfig":{"appversioninfo":{"appname":"lqdz"}}})");
        // The stored stage decides where a download starts, so one left by an earlier run would
        // change the order of the addresses tried.
        engine::UserDefault::getInstance()->setIntegerForKey("downloadType", 0);
        // The hook table is shared by all dialogs. The copy is taken before the first replacement
        // so that TearDown can restore it.
        saved = CUpdateLayer::platform();
        UpdatePlatform& p = CUpdateLayer::platform();
        // The trailing slash matters: pkg() builds the same folder by plain concatenation, and the
        // tests look there for what the dialog leaves behind.
        p.destinationFolder = [this] { return dir.path() + "pkg/"; };
        // With copyWorks false this returns before writing anything, as on a device whose
        // installed package can't be read.
        p.copyOldPackage = [this](const std::string& path) {
            return copyWorks && writeFile(path, oldPackage);
        };
        // Keeps the bytes rather than the path, because the file may be replaced or removed before
        // the test compares it.
        p.install = [this](const std::string& path) {
            installed.push_back(readFile(path));
            return true;
        };
        // std::rename returns 0 on success, while this hook reports success as true.
        p.rename = [](const std::string& from, const std::string& to) {
            return std::rename(from.c_str(), to.c_str()) == 0;
        };
        // Stands in for the patcher and ignores both the old package and the patch file: the new
        // package is whatever patchResult holds. It is written before the notification is posted,
        // so a receiver finds the file in place.
        p.patch = [this](const std::string&, const std::string& newPath, const std::string&) {
            writeFile(newPath, patchResult);
            PatchResultInfo* info = PatchResultInfo::create();
            info->result = 0;
            info->setPath(newPath.c_str());
            engine::NotificationCenter::getInstance()->postNotification("HallUtils_Patch", info);
        };
        p.freeStorageMiB = [this] { return freeMiB; };
        // Version 1.0.0 here is what gives the folder 1_0_0 in patchPath().
        p.installedVersion = [](int& a, int& b, int& c) {
            a = 1;
            b = 0;
            c = 0;
        };
        p.recommenderId = [] { return kChannel; };
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step(0.016f);
    }
    void TearDown() override {
        // The download thread ends just after handing over its outcome; the process must not end first.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The deadline keeps a download that doesn't stop from hanging the whole run.
        while (layer && layer->isDownloading() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The dialog leaves the scene while the hooks are still the fixture's. They capture this
        // object, so the saved table has to be back before the fixture is destroyed.
        if (layer) layer->removeFromParent();
        CUpdateLayer::platform() = saved;
        engine::HttpClient::destroyInstance();
        engine::UserDefault::getInstance()->setIntegerForKey("downloadType", 0);
        EngineTest::TearDown();
    }

    // Replaces an existing file but creates no folder, so it returns false when the folder is
    // missing. Empty content counts as success, since zero bytes asked for equal zero written.
    static bool writeFile(const std::string& path, const std::string& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        std::fclose(f);
        return ok;
    }
    // A missing file reads as an empty string, the same as an empty file.
    static std::string readFile(const std::string& path) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return "";
        std::string s;
        char buf[8192];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) s.append(buf, n);
        std::fclose(f);
        return s;
    }

    // Gives "/lqdz/2_0_0/", so the patch is at "/lqdz/2_0_0/1_0_0/diff_lqdz_7.apk" and the list at
    // "/lqdz/2_0_0/full/lqdz_7.txt".
    std::string base() const { return std::string("/") + kApp + "/" + kVersion + "/"; }
    std::string patchPath() const { return base() + "1_0_0/diff_lqdz_7.apk"; }
    std::string listPath() const { return base() + "full/lqdz_7.txt"; }
    std::string channelPath() const { return base() + "full/lqdz_7.apk"; }
    std::string officialPath() const { return base() + "full/lqdz.apk"; }
    // The list names the packages given; the hashes come from Python's hashlib.
    void publishList(const std::string* channel, const std::string* official) {
        // With both pointers null the list is "{}": it exists but names nothing, which differs
        // from a test that never publishes one. The comma is written only when the channel entry
        // precedes the official one.
        std::string json = "{";
        if (channel) json += "\"lqdz_7.apk\":\"" + md5Of(dir, *channel) + "\"";
        if (official)
            json += std::string(channel ? "," : "") + "\"lqdz.apk\":\"" + md5Of(dir, *official) + "\"";
        server.setFile(listPath(), json + "}");
    }

    // Creates the dialog and shows it for one frame. The listener is set before the layer joins
    // the scene, so that it also hears the loading call. A layer from an earlier call has to be
    // removed first, because the member is overwritten and both would carry tag 125.
    void open() {
        layer = CUpdateLayer::create(server.baseUrl().c_str(), kVersion, 0, false, "line one\r\nline two");
        ASSERT_NE(layer, nullptr);
        layer->SetUpdateLayerListener(&listener);
        scene->addChild(layer, 10, 125);
        step(0.016f);
    }
    // Steps frames (the download and the address checks run on real time) until the dialog ends.
    bool runUntilEnded(double seconds = 20) {
        // Returns false at the deadline, so a stuck dialog fails the test instead of hanging it. A
        // listener that has already ended returns true at once, which is why tests with several
        // cases reset it before each one.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!listener.ended()) {
            if (std::chrono::steady_clock::now() > end) return false;
            step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The address checks arrive as HEAD and the downloads as GET, so the HEAD targets in order of
    // arrival show which stages were tried.
    std::vector<std::string> headOrder() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.method == "HEAD") out.push_back(r.target);
        return out;
    }
    int downloadType() const {
        return engine::UserDefault::getInstance()->getIntegerForKey("downloadType", 0);
    }
    std::string pkg(const char* name) const { return dir.path() + "pkg/" + name; }

    TempDir writable;
    TempDir dir;
    UpdateStandin server;
    Listener listener;
    UpdatePlatform saved;
    engine::Scene* scene = nullptr;
    CUpdateLayer* layer = nullptr;
    std::vector<std::string> installed;
    std::string oldPackage = "the installed package";
    std::string patchResult;
    bool copyWorks = true;
    // About a terabyte, so storage is no limit unless a test lowers it.
    float freeMiB = 1e6f;
};

// The patch and the channel package are missing, so the dialog has to fall through two stages to
// reach the official one. A closed count of 1 tells success from an end by error or quit.
TEST_F(UpdateLayerTest, OnlyTheOfficialPackageOnTheServer) {
    const std::string official = pattern(200000, 11);
    server.setFile(officialPath(), official);
    publishList(nullptr, &official);
    open();
    layer->onDownloadClicked();
    ASSERT_TRUE(runUntilEnded());
    EXPECT_EQ(listener.closed, 1);
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(md5Of(dir, installed[0]), md5Of(dir, official));
    EXPECT_EQ(headOrder(), (std::vector<std::string>{patchPath(), channelPath(), officialPath()}))
        << "the patch, then the channel package, then the official one";
    // After success the stage is back at 0, so the next update begins with the patch again.
    EXPECT_EQ(downloadType(), 0);
}

TEST_F(UpdateLayerTest, NothingOnTheServer) {
    // The list itself can be fetched, so the error comes from the missing packages and not from a
    // missing list.
    publishList(nullptr, nullptr);
    ASSERT_TRUE(writeFile(dir.path() + "stale", ""));
    open();
    layer->onDownloadClicked();
    ASSERT_TRUE(runUntilEnded());
    ASSERT_EQ(listener.errors.size(), 1u);
    EXPECT_EQ(listener.errors[0], StringUtils::getStringById("HLS_UPDATE_ERRORCONTENT_DOWNLOADFILENOTFOUND"));
    // Without this check the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(listener.errors[0].empty());
    EXPECT_EQ(downloadType(), 0);
    EXPECT_TRUE(installed.empty());
    for (const char* f : {"download.apk", "download.patch", "oldpackage.apk"})
        EXPECT_EQ(engine::FileUtils::getInstance()->isFileExist(pkg(f)), false) << f;
}

// The official package is on the server and a perfect copy already lies in the folder, yet neither
// may be used, because nothing confirms their checksum. The local copy is also deleted.
TEST_F(UpdateLayerTest, WithoutTheChecksumListNothingIsDownloadedOrInstalled) {
    const std::string official = pattern(50000, 12);
    server.setFile(officialPath(), official);
    open();
    ASSERT_TRUE(dir.write("pkg/download.apk", official));
    layer->onDownloadClicked();
    ASSERT_TRUE(runUntilEnded());
    ASSERT_EQ(listener.errors.size(), 1u);
    EXPECT_TRUE(installed.empty());
    EXPECT_EQ(server.count("GET", officialPath()), 0);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(pkg("download.apk")));
    EXPECT_EQ(listener.loaded, 1);
}

TEST_F(UpdateLayerTest, ResumeAtTheChannelStageAfterAnInterruptedThrottledDownload) {
    const std::string channel = pattern(300000, 13);
    server.setFile(channelPath(), channel);
    publishList(&channel, nullptr);
    // An earlier run reached the channel package and kept its first bytes.
    ASSERT_TRUE(dir.write("pkg/.gamedownload_recom.tem", channel.substr(0, 123456)));
    // Stage 2 is the channel package; together with the temporary file above it makes the dialog
    // resume there.
    engine::UserDefault::getInstance()->setIntegerForKey("downloadType", 2);
    UpdateStandin::Options o;
    o.chunkBytes = 16384;
    o.chunkMs = 2;
    o.cutRequests = 1;  // and this run is cut off once more (the list is too short to be cut)
    o.cutAfterBytes = 50000;
    server.setOptions(o);
    open();
    layer->onDownloadClicked();
    ASSERT_TRUE(runUntilEnded());
    EXPECT_EQ(listener.closed, 1);
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(md5Of(dir, installed[0]), md5Of(dir, channel));
    EXPECT_EQ(headOrder(), std::vector<std::string>{channelPath()}) << "no patch is tried";
    std::vector<std::string> ranges;
    for (const auto& r : server.requests())
        if (r.method == "GET" && r.target == channelPath()) ranges.push_back(r.header("Range"));
    // The first request continues after the 123456 bytes kept from before. It is cut after 50000
    // more, so the second one starts at 123456 + 50000 = 173456, and no byte is fetched twice.
    EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=123456-", "bytes=173456-"}));
}

// A stored stage counts only while its partial file exists. Here the folder has none, and opening
// the dialog is enough to reset both the stored stage and the static mode; no button is pressed.
TEST_F(UpdateLayerTest, StageWithoutItsTemporaryFileStartsAgainWithThePatch) {
    engine::UserDefault::getInstance()->setIntegerForKey("downloadType", 3);
    open();
    EXPECT_EQ(downloadType(), 0);
    EXPECT_EQ(CUpdateLayer::m_nDownloadMode, 0);
}

// A package left in the folder is installed without a download only if its checksum matches. The
// tampered one keeps the length of 40000 bytes and differs in the last byte alone, so a check of
// the size would not notice it.
TEST_F(UpdateLayerTest, StaleDownloadedPackage) {
    const std::string official = pattern(40000, 14);
    server.setFile(officialPath(), official);
    publishList(nullptr, &official);
    struct Case {
        const char* name;
        std::string stale;
        bool installedAtOnce;
    } cases[] = {
        {"matching the official checksum", official, true},
        {"tampered", official.substr(0, 39999) + "X", false},
    };
    for (const Case& c : cases) {
        installed.clear();
        // The end recorded by the case before would make runUntilEnded return at once.
        listener = Listener();
        if (layer) layer->removeFromParent();
        open();
        ASSERT_TRUE(dir.write("pkg/download.apk", c.stale));
        // The server's log runs on through both cases, so each one compares with the count taken
        // just before its click.
        const int getsBefore = server.count("GET", officialPath());
        layer->onDownloadClicked();
        ASSERT_TRUE(runUntilEnded()) << c.name;
        ASSERT_EQ(installed.size(), 1u) << c.name;
        // Both cases end with the official bytes; they differ only in whether a GET was needed.
        EXPECT_EQ(installed[0] == official, true) << c.name;
        EXPECT_EQ(server.count("GET", officialPath()) == getsBefore, c.installedAtOnce) << c.name;
    }
}

// The served channel package is 29000 true bytes and 1000 replaced ones, 30000 in all like the
// real one, so only the checksum tells them apart.
TEST_F(UpdateLayerTest, TamperedPackagesAreNeverInstalled) {
    const std::string channel = pattern(30000, 15);
    const std::string official = pattern(30000, 16);
    // The server's channel package is not the one the list names.
    server.setFile(channelPath(), channel.substr(0, 29000) + std::string(1000, 'T'));
    server.setFile(officialPath(), official);
    publishList(&channel, &official);
    copyWorks = false;  // no patch: straight to the channel package
    open();
    layer->onDownloadClicked();
    ASSERT_TRUE(runUntilEnded());
    ASSERT_EQ(installed.size(), 1u) << "only the official package, which matches";
    EXPECT_EQ(installed[0], official);
    // The mismatch is not retried: one download, then on to the official package.
    EXPECT_EQ(server.count("GET", channelPath()), 1);
}

// Covers the check after patching. A result that matches the channel checksum is installed with no
// further download, and a wrong one is dropped in favour of the whole channel package. The patch
// on the server can be any text, since the replaced hook never reads it.
TEST_F(UpdateLayerTest, PatchedPackageMustMatchTheChannelChecksum) {
    const std::string channel = pattern(30000, 17);
    server.setFile(patchPath(), "a binary patch");
    server.setFile(channelPath(), channel);
    publishList(&channel, nullptr);
    struct Case {
        const char* name;
        std::string result;
        int channelGets;
    } cases[] = {
        {"patch gives the channel package", channel, 0},
        {"patch gives something else", "not the package", 1},
    };
    for (const Case& c : cases) {
        installed.clear();
        listener = Listener();
        if (layer) layer->removeFromParent();
        patchResult = c.result;
        std::remove(pkg("download.apk").c_str());  // the package the case before installed
        // Subtracted below, because requests of the first case stay in the log.
        const int before = server.count("GET", channelPath());
        open();
        layer->onDownloadClicked();
        ASSERT_TRUE(runUntilEnded()) << c.name;
        ASSERT_EQ(installed.size(), 1u) << c.name;
        EXPECT_EQ(installed[0], channel) << c.name;
        EXPECT_EQ(server.count("GET", channelPath()) - before, c.channelGets) << c.name;
    }
}

TEST_F(UpdateLayerTest, PackageLargerThanTheFreeStorage) {
    // 3 << 20 is 3145728 bytes, or 3 MiB, against the 2 MiB reported free.
    const std::string official = pattern(3 << 20, 18);
    server.setFile(officialPath(), official);
    publishList(nullptr, &official);
    freeMiB = 2.0f;
    open();
    layer->onDownloadClicked();
    ASSERT_TRUE(runUntilEnded());
    ASSERT_EQ(listener.errors.size(), 1u);
    EXPECT_EQ(listener.errors[0], StringUtils::getStringById("HLS_UPDATE_ERRORCONTENT_STORAGELIMITED"));
    // The refusal must come before the download starts, so the log holds no GET for the package.
    EXPECT_EQ(server.count("GET", officialPath()), 0);
}

// Cancelling an update that may be skipped closes the dialog and stores 0 under remindupdate.
// Cancelling one that may not quits the game and leaves the 1 in place.
TEST_F(UpdateLayerTest, CancelButtons) {
    struct Case {
        bool maySkip;
        int remind, closed, quit;
    } cases[] = {{true, 0, 1, 0}, {false, 1, 0, 1}};
    for (const Case& c : cases) {
        // Set again for each case, since the first one writes 0.
        engine::UserDefault::getInstance()->setIntegerForKey("remindupdate", 1);
        listener = Listener();
        CUpdateLayer* l = CUpdateLayer::create(server.baseUrl().c_str(), kVersion, 0, c.maySkip, "");
        ASSERT_NE(l, nullptr);
        l->SetUpdateLayerListener(&listener);
        l->onDownloadCancelClicked();
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("remindupdate", 1), c.remind);
        EXPECT_EQ(listener.closed, c.closed);
        EXPECT_EQ(listener.quit, c.quit);
    }
}

TEST_F(UpdateLayerTest, DescriptionLinesAreCutOnCharacterBoundaries) {
    // One ASCII byte and then three-byte characters: byte 90 falls inside the thirtieth.
    std::string line = "v";
    // Each line is 1 + 40 * 3 = 121 bytes, well over the limit. The first 29 characters end at 1 +
    // 29 * 3 = 88, and the thirtieth takes bytes 88 to 90, so the cut falls back to 88.
    for (int i = 0; i < 40; ++i) line += "\xE6\x9B\xB4";
    std::string description;
    for (int i = 0; i < 6; ++i) description += line + (i < 5 ? "\r\n" : "");
    CUpdateLayer* l = CUpdateLayer::create(server.baseUrl().c_str(), kVersion, 0, false, description.c_str());
    ASSERT_NE(l, nullptr);
    int lines = 0;
    for (int i = 0; i < 6; ++i) {
        // Line i has the tag 200 + i. All six tags are tried, so a fifth or sixth label would be
        // counted and fail the check below.
        auto* label = dynamic_cast<engine::LabelTTF*>(l->getChildByTag(200 + i));
        if (!label) continue;
        ++lines;
        EXPECT_EQ(label->getString(), line.substr(0, 88)) << "29 whole characters after the first byte";
    }
    EXPECT_EQ(lines, 4) << "the first four lines";
}

}  // namespace
