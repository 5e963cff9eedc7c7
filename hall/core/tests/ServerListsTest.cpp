/*
 * Checks how ServerLists picks an entry from a keyed list file and how it saves one. A test writes
 * a list with the external tool or with the save calls, then reads it back through hall() or
 * download(), which hand in marker values so that an untouched result shows. The pick depends on
 * the clock, so the fixture pins it to g_now and expectedIndex() works out the same choice. Paths,
 * key, log sink and clock are process-wide, so SetUp() redirects them to a temporary folder and
 * TearDown() puts them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hall/core/HallRecords.h"
#include "hall/core/ServerLists.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/TempDir.h"
#include "testing/hall/ServerListTool.h"

using testing_support::ListServer;

namespace {

const char* kKey =
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f"
    "303132333435363738393a3b3c3d3e3f404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c5d5e5f"
    "606162636465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f";

time_t g_now = 0;
time_t fixedClock() {
    return g_now;
}

// The index the reader must pick: srand48 seeded with the clock's seconds, then lrand48 modulo count.
size_t expectedIndex(time_t now, size_t count) {
    // Seeding just before the draw makes the result depend on now alone, whatever was drawn
    // earlier. lrand48 never gives a negative number, so the index lies in 0..count-1; count must
    // not be zero.
    srand48(long(now));
    return size_t(lrand48()) % count;
}

// One read's outcome. After download() the group is still -7, because getDownloadSvr has no group
// to fill.
struct Picked {
    std::string host;
    int port;
    int group;
};

class ServerListFiles : public ::testing::Test {
protected:
    // The old root, writable path and search paths are read before they are replaced, since
    // TearDown() can only restore what was kept here.
    void SetUp() override {
        files_ = engine::FileUtils::getInstance();
        oldRoot_ = files_->getPackageRoot();
        oldWritable_ = files_->getWritablePath();
        oldPaths_ = files_->getSearchPaths();
        files_->setPackageRoot(dir_.path() + "package");
        files_->setWritablePath(dir_.path() + "writable");
        files_->setSearchPaths({"mhall", "game"});
        // The save test writes here before tool() has had a chance to create the folder.
        files_->createDirectory(dir_.path() + "writable");
        engine::Settings::instance().set("serverlist_key", kKey);
        // The sink captures this, so it must be removed in TearDown() before the fixture goes
        // away.
        engine::setLogSink([this](engine::LogLevel, const std::string& m) { logged_.push_back(m); });
        ServerLists::setClock(fixedClock);
    }
    void TearDown() override {
        ServerLists::setClock(nullptr);
        engine::setLogSink(nullptr);
        engine::Settings::instance().remove("serverlist_key");
        files_->setPackageRoot(oldRoot_);
        files_->setWritablePath(oldWritable_);
        files_->setSearchPaths(oldPaths_);
    }

    std::string writable(const char* name) const { return dir_.path() + "writable/" + name; }
    // "mhall" is the first search path set above, so a bare list name resolves to this folder
    // under the package root.
    std::string packaged(const char* name) const { return dir_.path() + "package/mhall/" + name; }
    bool tool(const std::string& path, const std::vector<ListServer>& servers) {
        // Everything before the last slash is the parent folder. SetUp() does not make
        // package/mhall or tool, so they are created on first use.
        files_->createDirectory(path.substr(0, path.rfind('/')));
        return tool_.write(path, kKey, servers);
    }

    // The 32-byte buffer fits the reader's limit of 31 characters and a terminator. A host of
    // "unchanged" or a port of -7 afterwards means the reader wrote nothing there.
    static Picked hall() {
        Picked p{"unchanged", -7, -7};
        char host[32];
        std::strcpy(host, "unchanged");
        ServerLists::getHallSvr(host, p.port, p.group);
        p.host = host;
        return p;
    }
    static Picked download() {
        Picked p{"unchanged", -7, -7};
        char host[32];
        std::strcpy(host, "unchanged");
        ServerLists::getDownloadSvr(host, p.port);
        p.host = host;
        return p;
    }

    testing_support::TempDir dir_;
    testing_support::ServerListTool tool_{HC_PYTHON, HC_SOURCE_DIR};
    engine::FileUtils* files_ = nullptr;
    std::string oldRoot_, oldWritable_;
    std::vector<std::string> oldPaths_;
    std::vector<std::string> logged_;
};

_tagSERVER server(const char* host, int port, int group) {
    _tagSERVER s;
    // Fields not set below stay zero, which matters because one test compares a saved file byte
    // for byte with the tool's.
    std::memset(&s, 0, sizeof(s));
    std::strncpy(s.host, host, sizeof(s.host));
    s.port = port;
    s.agentGroup = group;
    return s;
}

}  // namespace

TEST_F(ServerListFiles, ToolListsReadBackWithTheSeededPick) {
    const std::vector<ListServer> servers = {
        {"10.0.0.1", 29001, 1}, {"hall-two.example", 29002, 2}, {"10.0.0.3", 29003, 3}};
    ASSERT_TRUE(tool(writable(ServerLists::kHallFile), servers));
    // Neighbouring seconds are included because the seed is the whole second: 1700000000 and
    // 1700000001 are two separate seeds.
    for (time_t now : {time_t(0), time_t(1), time_t(1700000000), time_t(1700000001), time_t(1766720000)}) {
        g_now = now;
        const ListServer& want = servers[expectedIndex(now, servers.size())];
        const Picked got = hall();
        EXPECT_EQ(got.host, want.host) << now;
        EXPECT_EQ(got.port, want.port) << now;
        EXPECT_EQ(got.group, want.group) << now;
        // A second read within the same second picks the same entry.
        EXPECT_EQ(hall().host, got.host);
    }
}

TEST_F(ServerListFiles, OneEntryLongHostAndPartialTail) {
    // With 32 characters the name leaves no room for a terminator in the caller's 32-byte buffer,
    // so the reader has to cut it to 31.
    const std::string host32(32, 'h');
    ASSERT_TRUE(tool(writable(ServerLists::kDownloadFile), {{host32, 8080, 0}}));
    // With one entry the index is a number modulo 1, which is 0 at any time.
    for (time_t now : {time_t(3), time_t(99999)}) {
        g_now = now;
        const Picked got = download();
        EXPECT_EQ(got.host, std::string(31, 'h'));  // at most 31 characters and a terminator
        EXPECT_EQ(got.port, 8080);
    }

    // 292 + 392 * 2 + 100 bytes: two whole entries, the tail ignored.
    const std::vector<ListServer> three = {{"a", 1, 11}, {"b", 2, 12}, {"c", 3, 13}};
    ASSERT_TRUE(tool(writable(ServerLists::kHallFile), three));
    std::string data = dir_.read(std::string("writable/") + ServerLists::kHallFile);
    // A 292-byte header and 392 bytes for each entry: 292 + 3 * 392 = 1468. The cut below relies
    // on this layout and leaves 1176 bytes.
    ASSERT_EQ(data.size(), 292u + 3 * 392u);
    ASSERT_TRUE(
        dir_.write(std::string("writable/") + ServerLists::kHallFile, data.substr(0, 292 + 2 * 392 + 100)));
    // The expected index is taken modulo 2. A reader that counted the partial third entry would
    // draw modulo 3 and disagree for some of these ten seconds.
    for (time_t now = 100; now < 110; ++now) {
        g_now = now;
        EXPECT_EQ(hall().host, three[expectedIndex(now, 2)].host) << now;
    }
}

TEST_F(ServerListFiles, NoListKeepsTheCallersDefaults) {
    Picked got = hall();
    EXPECT_EQ(got.host, "unchanged");
    EXPECT_EQ(got.port, -7);
    // The group is the exception to the kept defaults: without a list it comes back as 6, not as
    // the caller's -7.
    EXPECT_EQ(got.group, 6);
    got = download();
    EXPECT_EQ(got.host, "unchanged");

    // A header alone (or a file shorter than one) yields nothing either.
    ASSERT_TRUE(tool(writable(ServerLists::kHallFile), {}));
    EXPECT_EQ(hall().host, "unchanged");
    ASSERT_TRUE(dir_.write(std::string("writable/") + ServerLists::kHallFile, "short"));
    EXPECT_EQ(hall().port, -7);
}

TEST_F(ServerListFiles, WritableCopyWinsAndFallsBackToThePackage) {
    // Nothing is in the writable folder yet, so this read can only be answered by the package.
    ASSERT_TRUE(tool(packaged(ServerLists::kHallFile), {{"package-host", 100, 4}}));
    EXPECT_EQ(hall().host, "package-host");

    ASSERT_TRUE(tool(writable(ServerLists::kHallFile), {{"saved-host", 200, 5}}));
    EXPECT_EQ(hall().host, "saved-host");

    // A writable copy without entries does not hide the package copy.
    ASSERT_TRUE(tool(writable(ServerLists::kHallFile), {}));
    const Picked got = hall();
    EXPECT_EQ(got.host, "package-host");
    EXPECT_EQ(got.group, 4);
}

// The client's writer makes the same bytes as the tool, and an empty push keeps the saved list.
TEST_F(ServerListFiles, SavedListsMatchTheToolAndSurviveAnEmptyPush) {
    const _tagSERVER servers[] = {server("127.0.0.1", 29626, 6), server("192.168.1.20", 29627, 8)};
    ASSERT_TRUE(ServerLists::saveHallSvr(2, servers));
    // The tool writes to a third folder, so the file saved by the client stays as it is for the
    // comparison.
    ASSERT_TRUE(
        tool(dir_.path() + "tool/GameHall.hsl", {{"127.0.0.1", 29626, 6}, {"192.168.1.20", 29627, 8}}));
    const std::string saved = dir_.read(std::string("writable/") + ServerLists::kHallFile);
    EXPECT_EQ(saved.size(), 292u + 2 * 392u);
    EXPECT_TRUE(saved == dir_.read("tool/GameHall.hsl"));

    g_now = 5;
    const Picked before = hall();
    EXPECT_EQ(before.host, expectedIndex(5, 2) == 0 ? "127.0.0.1" : "192.168.1.20");
    // A zero count with a good pointer and a null pointer with a count of 2 are both refused, and
    // the comparison below shows that neither touched the file.
    EXPECT_FALSE(ServerLists::saveHallSvr(0, servers));
    EXPECT_FALSE(ServerLists::saveHallSvr(2, nullptr));
    EXPECT_EQ(dir_.read(std::string("writable/") + ServerLists::kHallFile), saved);

    // The pointer is moved on by one and the count is 1, so the second server is the only entry
    // and the clock does not matter.
    ASSERT_TRUE(ServerLists::saveDownloadSvr(1, servers + 1));
    const Picked d = download();
    EXPECT_EQ(d.host, "192.168.1.20");
    EXPECT_EQ(d.port, 29627);
}

TEST_F(ServerListFiles, WithoutAKeyNothingIsReadOrWritten) {
    // The tool gets the key directly, not through the settings, so a complete list is in place and
    // only the missing setting can explain the failed read.
    ASSERT_TRUE(tool(writable(ServerLists::kHallFile), {{"host", 1, 2}}));
    engine::Settings::instance().remove("serverlist_key");
    EXPECT_EQ(hall().host, "unchanged");
    const _tagSERVER s = server("x", 1, 1);
    EXPECT_FALSE(ServerLists::saveDownloadSvr(1, &s));
    // A refused save must not leave a file behind, not even an empty one.
    EXPECT_FALSE(files_->isFileExist(writable(ServerLists::kDownloadFile)));
    // The text searched for is how kKey begins: log messages must not give the key away.
    for (const std::string& line : logged_) EXPECT_EQ(line.find("0001020304"), std::string::npos);
    unsigned char out[16];
    EXPECT_FALSE(ServerLists::encryptData(16, "0123456789abcdef", out));
}
