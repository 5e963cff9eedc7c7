// Saved-account files against an independent reader and writer (testing/accounts/usl_tool.py).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/UserData.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/EngineTest.h"
#include "testing/standins/HallTestbed.h"

using testing_support::HallTestbed;

namespace {

const char* kMd5State = "0123456789abcdeffedcba9876543210";
const int kFill = 0x3c;

std::string tableHex() {
    std::string out;
    char b[3];
    for (int i = 0; i < 256; ++i) {
        snprintf(b, sizeof(b), "%02x", (i * 73 + 29) & 0xFF);
        out += b;
    }
    return out;
}

struct FileRecord {
    int userId = 0, remember = 0, weight = 0, loginCount = 0;
    std::string name, password;
    int verifyOk = 0, zeros = 0;
};

struct FileView {
    bool ok = false;
    int stampOk = 0;
    std::string last;
    std::vector<FileRecord> records;
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const FileRecord& r : records) n.push_back(r.name);
        return n;
    }
};

std::string fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class SavedAccounts : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bed_.reset(new HallTestbed(HC_PYTHON, HC_SOURCE_DIR));
        engine::Settings& s = engine::Settings::instance();
        s.set("saved_account_table", tableHex());
        s.set("saved_account_fill", std::to_string(kFill));
        s.set("saved_account_md5_state", kMd5State);
        RecordingCoreDelegateRef().commonFilePath = bed_->dir.file("common");
        RecordingCoreDelegateRef().commonUslPath = bed_->dir.file("common/mhall.usl");
        RecordingCoreDelegateRef().backupCommonFilePath = bed_->dir.file("backup");
        RecordingCoreDelegateRef().backupCommonUslPath = bed_->dir.file("backup/mhall.usl");
        // UserData asks the process-wide client for the device.
        CoreImpl::sharedCoreImpl()->init(&bed_->delegate, &bed_->config);
        engine::UserDefault::getInstance()->setIntegerForKey("mhall_run_count", 3);
    }
    void TearDown() override {
        CoreImpl::sharedCoreImpl()->init(nullptr, nullptr);
        for (const char* k : {"saved_account_table", "saved_account_fill", "saved_account_md5_state"})
            engine::Settings::instance().remove(k);
        bed_.reset();
        EngineTest::TearDown();
    }

    testing_support::RecordingCoreDelegate& RecordingCoreDelegateRef() { return bed_->delegate; }

    std::string env(const std::string& stampSystem = std::string()) {
        const testing_support::RecordingCoreDelegate& d = bed_->delegate;
        std::string e = "USL_TABLE=" + tableHex() + " USL_FILL=" + std::to_string(kFill) +
                        " USL_MD5=" + kMd5State + " USL_IMEI='" + d.imei + "' USL_SYSTEM='" + d.systemId +
                        "' USL_HALL='" + d.hallUniqueId + "'";
        if (!stampSystem.empty()) e += " USL_STAMP_SYSTEM='" + stampSystem + "'";
        return e + " " + HC_PYTHON + " " + HC_SOURCE_DIR + "/testing/accounts/usl_tool.py";
    }

    FileView pyRead(const std::string& path, const char* kind) {
        FileView v;
        FILE* p = popen((env() + " read '" + path + "' " + kind).c_str(), "r");
        if (!p) return v;
        std::string out;
        char buf[512];
        while (fgets(buf, sizeof(buf), p)) out += buf;
        v.ok = pclose(p) == 0;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream w(line);
            std::string tag;
            w >> tag;
            if (tag == "header") {
                w >> v.stampOk >> v.last;
            } else if (tag == "record") {
                FileRecord r;
                w >> r.userId >> r.remember >> r.weight >> r.loginCount >> r.name >> r.password >>
                    r.verifyOk >> r.zeros;
                v.records.push_back(r);
            }
        }
        return v;
    }

    bool pyWrite(const std::string& path, const char* kind, const std::string& lines,
                 const std::string& stampSystem = std::string()) {
        FILE* p = popen((env(stampSystem) + " write '" + path + "' " + kind).c_str(), "w");
        if (!p) return false;
        fputs(lines.c_str(), p);
        return pclose(p) == 0;
    }

    std::vector<_tagUSERLIST_USER20> list(int& lastUserId) {
        std::vector<_tagUSERLIST_USER20> out(8);
        int count = 0;
        UserData::getUserList20(count, lastUserId, out.data());
        out.resize(static_cast<size_t>(count));
        return out;
    }

    static std::string nameOf(const _tagUSERLIST_USER20& r) { return reinterpret_cast<const char*>(r.name); }
    static std::string passwordOf(const _tagUSERLIST_USER20& r) {
        return reinterpret_cast<const char*>(r.password);
    }

    std::string common() { return bed_->delegate.commonUslPath; }
    std::string backup() { return bed_->delegate.backupCommonUslPath; }
    std::string priv() { return UserData::privatePath(); }

    std::unique_ptr<HallTestbed> bed_;
};

TEST_F(SavedAccounts, ClientFilesReadByTheChecker) {
    ASSERT_TRUE(UserData::saveUserList20("alice", 101, true, "pw-alice1"));
    engine::UserDefault::getInstance()->setIntegerForKey("mhall_run_count", 5);
    ASSERT_TRUE(UserData::saveUserList20("bob", 102, false, "not-kept"));

    FileView p = pyRead(priv(), "private");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.stampOk, 1);
    EXPECT_EQ(p.last, "bob");
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].name, "alice");
    EXPECT_EQ(p.records[0].password, "pw-alice1");
    EXPECT_EQ(p.records[0].verifyOk, 1);
    EXPECT_EQ(p.records[0].weight, 3);
    EXPECT_EQ(p.records[1].remember, 0);
    EXPECT_EQ(p.records[1].password, "-");
    EXPECT_EQ(p.records[1].weight, 5);
    for (const FileRecord& r : p.records) EXPECT_EQ(r.zeros, 1) << r.name;

    FileView c = pyRead(common(), "common");
    EXPECT_EQ(c.stampOk, 1);
    ASSERT_EQ(c.names(), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_EQ(c.records[0].password, "pw-alice1");  // under the common key
    EXPECT_EQ(c.records[0].verifyOk, 1);
    EXPECT_EQ(c.records[0].weight, 1);
    EXPECT_EQ(fileBytes(common()), fileBytes(backup()));

    // The common folder keeps the platform's mode: 0777 under the process's mask.
    mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(bed_->delegate.commonFilePath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0777u & ~mask);
}

TEST_F(SavedAccounts, CheckerFilesReadByTheClient) {
    ASSERT_EQ(mkdir(bed_->delegate.commonFilePath.c_str(), 0700), 0);
    ASSERT_TRUE(pyWrite(common(), "common",
                        "last carol\n"
                        "account 201 1 2 0 dave pw-dave11 uid-d\n"
                        "account 202 1 9 0 carol pw-carol1 uid-c\n"
                        "account 203 1 9 4 erin pw-erin11 uid-e badverify\n"));
    ASSERT_TRUE(pyWrite(priv(), "private",
                        "last frank\n"
                        "account 202 1 50 0 carol other-pw uid-x\n"
                        "account 204 0 1 0 gina - -\n"
                        "account 205 1 7 0 frank pw-frank1 uid-f\n"));
    int last = -1;
    std::vector<_tagUSERLIST_USER20> got = list(last);
    ASSERT_EQ(got.size(), 5u);
    std::vector<std::string> names;
    for (const auto& r : got) names.push_back(nameOf(r));
    // Common by weight then loginCount, then the private ones not listed yet, by weight.
    EXPECT_EQ(names, (std::vector<std::string>{"erin", "carol", "dave", "frank", "gina"}));
    EXPECT_EQ(got[0].remember, 0);  // the verify code does not match: no password
    EXPECT_EQ(passwordOf(got[0]), "");
    EXPECT_EQ(passwordOf(got[1]), "pw-carol1");
    EXPECT_EQ(passwordOf(got[3]), "pw-frank1");
    EXPECT_EQ(got[4].remember, 0);
    EXPECT_EQ(last, 205);  // the private header's last name wins
}

TEST_F(SavedAccounts, NinthAccountEvictsTheLowestWeight) {
    for (int i = 0; i < 8; ++i) {
        engine::UserDefault::getInstance()->setIntegerForKey("mhall_run_count", i == 3 ? 1 : 10 + i);
        ASSERT_TRUE(
            UserData::saveUserList20(("user" + std::to_string(i)).c_str(), 300 + i, true, "pw123456"));
    }
    ASSERT_TRUE(UserData::saveUserList20("user0", 300, true, "pw123456"));  // common weight of user0: 2
    engine::UserDefault::getInstance()->setIntegerForKey("mhall_run_count", 40);
    ASSERT_TRUE(UserData::saveUserList20("newcomer", 399, true, "pw123456"));

    FileView p = pyRead(priv(), "private");
    ASSERT_EQ(p.records.size(), 8u);
    EXPECT_EQ(p.names(), (std::vector<std::string>{"user0", "user1", "user2", "user4", "user5", "user6",
                                                   "user7", "newcomer"}));
    FileView c = pyRead(common(), "common");
    ASSERT_EQ(c.records.size(), 8u);
    // All weigh 1 but user0; among the ties the first goes.
    EXPECT_EQ(c.names(), (std::vector<std::string>{"user0", "user2", "user3", "user4", "user5", "user6",
                                                   "user7", "newcomer"}));
}

TEST_F(SavedAccounts, ResavingRewritesInPlace) {
    ASSERT_TRUE(UserData::saveUserList20("alice", 101, true, "pw-alice1"));
    ASSERT_TRUE(UserData::saveUserList20("bob", 102, true, "pw-bob111"));
    engine::UserDefault::getInstance()->setIntegerForKey("mhall_run_count", 9);
    ASSERT_TRUE(UserData::saveUserList20("alice", 101, false, ""));

    FileView p = pyRead(priv(), "private");
    ASSERT_EQ(p.names(), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_EQ(p.records[0].loginCount, 1);
    EXPECT_EQ(p.records[0].weight, 9);
    EXPECT_EQ(p.records[0].remember, 0);
    EXPECT_EQ(p.records[0].zeros, 1);
    FileView c = pyRead(common(), "common");
    EXPECT_EQ(c.records[0].loginCount, 1);
    EXPECT_EQ(c.records[0].weight, 2);
    EXPECT_EQ(c.last, "alice");
}

TEST_F(SavedAccounts, OnlyAVerifiedForeignStampDeletes) {
    ASSERT_TRUE(pyWrite(priv(), "private", "last zed\naccount 9 0 1 0 zed - -\n", "another-device"));
    // Without a system id nothing can be verified: the file stays.
    std::string system = bed_->delegate.systemId;
    bed_->delegate.systemId.clear();
    int last = 0;
    EXPECT_TRUE(list(last).empty());
    EXPECT_TRUE(exists(priv()));
    bed_->delegate.systemId = system;
    EXPECT_TRUE(list(last).empty());
    EXPECT_FALSE(exists(priv()));
}

TEST_F(SavedAccounts, DeleteTruncatesAndUpdatesTheBackup) {
    for (const char* n : {"alice", "bob", "carol"})
        ASSERT_TRUE(UserData::saveUserList20(n, 1, true, "pw123456"));
    std::string before = fileBytes(common());
    UserData::deleteUser("nobody");
    EXPECT_EQ(fileBytes(common()), before);

    UserData::deleteUser("bob");
    EXPECT_EQ(fileBytes(common()).size(), 128u + 2 * 192u);
    EXPECT_EQ(fileBytes(priv()).size(), 128u + 2 * 192u);
    EXPECT_EQ(fileBytes(common()), fileBytes(backup()));
    EXPECT_EQ(pyRead(common(), "common").names(), (std::vector<std::string>{"alice", "carol"}));
    int last = 0;
    std::vector<_tagUSERLIST_USER20> got = list(last);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(passwordOf(got[1]), "pw123456");
}

TEST_F(SavedAccounts, TruncatedTailIsIgnoredAndDropped) {
    ASSERT_TRUE(pyWrite(priv(), "private", "last a1\naccount 1 0 5 0 a1 - -\naccount 2 0 4 0 a2 - -\n"));
    {
        std::ofstream f(priv(), std::ios::binary | std::ios::app);
        f << std::string(100, 'x');
    }
    int last = 0;
    EXPECT_EQ(list(last).size(), 2u);
    ASSERT_TRUE(UserData::saveUserList20("a3", 3, false, ""));
    EXPECT_EQ(fileBytes(priv()).size(), 128u + 3 * 192u);
    EXPECT_EQ(pyRead(priv(), "private").names(), (std::vector<std::string>{"a1", "a2", "a3"}));
}

TEST_F(SavedAccounts, SignUpSaveRespectsTheRememberChoice) {
    CoreImpl* core = CoreImpl::sharedCoreImpl();
    core->signUp("newbie", "pw-newbie", 0, 0, 0);  // no hall connection: sets the last name and password only
    core->setRememberPassword(false);
    std::vector<unsigned char> data = {0x2a, 0, 0, 0};
    REQUEST r = {};
    r.nMsgType = 1;
    r.nRequestID = 39001;
    r.nDataLen = 4;
    r.pData = data.data();
    core->onDataReceived(nullptr, nullptr, &r);
    core->setRememberPassword(true);
    FileView p = pyRead(priv(), "private");
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].userId, 42);
    EXPECT_EQ(p.records[0].name, "newbie");
    EXPECT_EQ(p.records[0].remember, 0);
    EXPECT_EQ(bed_->delegate.count("onRegUserOk"), 1);
}

TEST_F(SavedAccounts, LastNameAndSingleRecordHelpers) {
    char last[32] = {0};
    EXPECT_FALSE(UserData::getLastUserName(last));
    ASSERT_TRUE(UserData::saveUserListHeader20("hank"));
    EXPECT_EQ(pyRead(priv(), "private").last, "hank");
    ASSERT_TRUE(UserData::getLastUserName(last));
    EXPECT_STREQ(last, "hank");

    _tagUSERLIST_USER20 rec = {};
    rec.userId = 77;
    rec.weight = 4;
    ASSERT_TRUE(UserData::encryptName("ivy", rec.name));
    ASSERT_TRUE(UserData::saveOneUserList20(&rec));
    EXPECT_TRUE(UserData::findUserInFile("ivy"));
    EXPECT_FALSE(UserData::findUserInFile("hank"));
    _tagUSERLIST_USER20 probe = {};
    ASSERT_TRUE(UserData::encryptName("ivy", probe.name));
    ASSERT_TRUE(UserData::readUserFromList(&probe));
    EXPECT_EQ(probe.userId, 77);
    EXPECT_EQ(pyRead(priv(), "private").names(), std::vector<std::string>{"ivy"});

    ASSERT_TRUE(UserData::saveUserList20("jack", 5, false, ""));  // the common header now answers first
    ASSERT_TRUE(UserData::getLastUserName(last));
    EXPECT_STREQ(last, "jack");
}

}  // namespace
