// Saved-account files against an independent reader and writer (testing/accounts/usl_tool.py).

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/HallInterface.h"
#include "hall/core/HallRecords.h"
#include "hall/core/ServerLists.h"
#include "hall/core/UserData.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/EngineTest.h"
#include "testing/standins/HallTestbed.h"

using testing_support::HallTestbed;

namespace {

// Saves accounts through UserData, then inspects the resulting private, common and backup files
// either with the Python tool or by raw bytes; other tests let the tool write the files and
// UserData read them. The SavedAccounts fixture first puts the table, fill and MD5 state into
// Settings, and env() hands the same values to the tool, so both sides must agree for a file to
// read. Device answers live in the delegate owned by bed_, which CoreImpl is given in SetUp. A
// file here is a 128-byte header followed by records of 192 bytes, which is what the size checks
// count. Later tests fork real processes to check concurrent and interrupted writes.
const char* kMd5State = "0123456789abcdeffedcba9876543210";
const int kFill = 0x3c;

// Builds 512 hex digits for 256 bytes. As 73 is odd, i * 73 + 29 modulo 256 takes every byte value
// exactly once, so the table is a permutation: i = 0 gives 1d and i = 1 gives 66.
std::string tableHex() {
    std::string out;
    // Two hex digits and the terminating NUL that snprintf writes.
    char b[3];
    for (int i = 0; i < 256; ++i) {
        snprintf(b, sizeof(b), "%02x", (i * 73 + 29) & 0xFF);
        out += b;
    }
    return out;
}

// One "record" line as the tool prints it. pyRead extracts the fields by position, so a change in
// the tool's order must be made there too. A record without a kept password shows "-" rather than
// an empty text.
struct FileRecord {
    int userId = 0, remember = 0, weight = 0, loginCount = 0;
    std::string name, password;
    int verifyOk = 0, zeros = 0;
};

// What pyRead collected from one run of the tool. ok is true only when the tool exited with status
// 0, and records stay in the order printed, which the tests use to check positions in the file.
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

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class SavedAccounts : public testing_support::EngineTest {
protected:
    // The order matters: bed_ must exist before its delegate's paths are set, and the paths and
    // settings are in place before CoreImpl receives the delegate and any test saves.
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
        // The private file takes an account's weight from this run count, so a test that doesn't
        // change it sees a private weight of 3.
        engine::UserDefault::getInstance()->setIntegerForKey("mhall_run_count", 3);
    }
    // CoreImpl outlives the test and was given pointers into bed_, so it is detached before bed_
    // is destroyed. The three settings are removed so that they don't carry over into other tests.
    void TearDown() override {
        CoreImpl::sharedCoreImpl()->init(nullptr, nullptr);
        for (const char* k : {"saved_account_table", "saved_account_fill", "saved_account_md5_state"})
            engine::Settings::instance().remove(k);
        bed_.reset();
        EngineTest::TearDown();
    }

    testing_support::RecordingCoreDelegate& RecordingCoreDelegateRef() { return bed_->delegate; }

    // Builds the shell prefix that runs the tool with this test's keys and device answers. The
    // delegate is read at each call, so an answer changed in mid-test reaches the tool as well.
    // The single quotes let an empty answer through as a set but empty variable; the answers
    // themselves must not contain a single quote.
    std::string env(const std::string& stampSystem = std::string()) {
        const testing_support::RecordingCoreDelegate& d = bed_->delegate;
        std::string e = "USL_TABLE=" + tableHex() + " USL_FILL=" + std::to_string(kFill) +
                        " USL_MD5=" + kMd5State + " USL_IMEI='" + d.imei + "' USL_SYSTEM='" + d.systemId +
                        "' USL_HALL='" + d.hallUniqueId + "'";
        // Only an explicit stamp system is passed on; it lets a test write a file stamped for a
        // device other than the delegate's.
        if (!stampSystem.empty()) e += " USL_STAMP_SYSTEM='" + stampSystem + "'";
        return e + " " + HC_PYTHON + " " + HC_SOURCE_DIR + "/testing/accounts/usl_tool.py";
    }

    // Runs the tool's "read" command and parses its output. A failed popen returns a view with ok
    // false and no records.
    FileView pyRead(const std::string& path, const char* kind) {
        FileView v;
        FILE* p = popen((env() + " read '" + path + "' " + kind).c_str(), "r");
        if (!p) return v;
        std::string out;
        char buf[512];
        while (fgets(buf, sizeof(buf), p)) out += buf;
        // The output has been read to its end by now, so the tool cannot be blocked on a full pipe
        // while pclose waits for it.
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
                // Extraction splits at white space, so names and passwords in these tests must
                // have no spaces, and an absent password needs its "-" to keep the later fields in
                // place.
                w >> r.userId >> r.remember >> r.weight >> r.loginCount >> r.name >> r.password >>
                    r.verifyOk >> r.zeros;
                v.records.push_back(r);
            }
        }
        return v;
    }

    // Feeds the account lines to the tool's standard input. pclose both ends that input and waits
    // for the exit status, so the file is complete when this returns true.
    bool pyWrite(const std::string& path, const char* kind, const std::string& lines,
                 const std::string& stampSystem = std::string()) {
        FILE* p = popen((env(stampSystem) + " write '" + path + "' " + kind).c_str(), "w");
        if (!p) return false;
        fputs(lines.c_str(), p);
        return pclose(p) == 0;
    }

    // Offers UserData room for eight records, then cuts the vector to the count it reports; with
    // nothing readable the result is empty. lastUserId receives the id of the account that logged
    // in last.
    std::vector<_tagUSERLIST_USER20> list(int& lastUserId) {
        std::vector<_tagUSERLIST_USER20> out(8);
        int count = 0;
        UserData::getUserList20(count, lastUserId, out.data());
        out.resize(static_cast<size_t>(count));
        return out;
    }

    // Records from getUserList20 carry the name and password as plain NUL-terminated text, unlike
    // records for saveOneUserList20, whose name must go through encryptName first.
    static std::string nameOf(const _tagUSERLIST_USER20& r) { return reinterpret_cast<const char*>(r.name); }
    static std::string passwordOf(const _tagUSERLIST_USER20& r) {
        return reinterpret_cast<const char*>(r.password);
    }

    std::string common() { return bed_->delegate.commonUslPath; }
    std::string backup() { return bed_->delegate.backupCommonUslPath; }
    std::string priv() { return UserData::privatePath(); }

    // Owns the temporary folder, the delegate and the config, so it has to live as long as
    // CoreImpl holds pointers to them.
    std::unique_ptr<HallTestbed> bed_;
};

TEST_F(SavedAccounts, ClientFilesReadByTheChecker) {
    ASSERT_TRUE(UserData::saveUserList20("alice", 101, true, "pw-alice1"));
    // Raising the run count between the saves tells the weights apart: alice keeps 3 from her
    // save, bob gets 5.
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
    // The password was given to the save, but remember was false, so it must not reach the file.
    EXPECT_EQ(p.records[1].password, "-");
    EXPECT_EQ(p.records[1].weight, 5);
    for (const FileRecord& r : p.records) EXPECT_EQ(r.zeros, 1) << r.name;

    FileView c = pyRead(common(), "common");
    EXPECT_EQ(c.stampOk, 1);
    ASSERT_EQ(c.names(), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_EQ(c.records[0].password, "pw-alice1");  // under the common key
    EXPECT_EQ(c.records[0].verifyOk, 1);
    // The common file counts saves instead of using the run count, so one save gives 1 here
    // against 3 in the private file.
    EXPECT_EQ(c.records[0].weight, 1);
    EXPECT_EQ(fileBytes(common()), fileBytes(backup()));

    // The common folder keeps the platform's mode: 0777 under the process's mask.
    mode_t mask = umask(0);
    // umask can only be read by setting it, so this second call puts the old mask back at once.
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(bed_->delegate.commonFilePath.c_str(), &st), 0);
    // With a mask of 022, for example, the folder must have mode 0755.
    EXPECT_EQ(st.st_mode & 0777, 0777u & ~mask);
}

TEST_F(SavedAccounts, CheckerFilesReadByTheClient) {
    // No save has run yet to create the common folder, and the tool needs it to exist.
    ASSERT_EQ(mkdir(bed_->delegate.commonFilePath.c_str(), 0700), 0);
    // The numbers are user id, remember, weight and loginCount. carol and erin tie at weight 9, so
    // erin's loginCount of 4 puts her first, and dave with weight 2 comes last.
    ASSERT_TRUE(pyWrite(common(), "common",
                        "last carol\n"
                        "account 201 1 2 0 dave pw-dave11 uid-d\n"
                        "account 202 1 9 0 carol pw-carol1 uid-c\n"
                        "account 203 1 9 4 erin pw-erin11 uid-e badverify\n"));
    // carol is in both files with different data, to show which side wins. The header names frank
    // while the common one names carol.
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
    // The common record wins for a name found in both files; the private copy with weight 50 and
    // another password adds no second entry.
    EXPECT_EQ(passwordOf(got[1]), "pw-carol1");
    EXPECT_EQ(passwordOf(got[3]), "pw-frank1");
    EXPECT_EQ(got[4].remember, 0);
    // 205 is frank's id; carol from the common header would have given 202.
    EXPECT_EQ(last, 205);  // the private header's last name wins
}

TEST_F(SavedAccounts, NinthAccountEvictsTheLowestWeight) {
    for (int i = 0; i < 8; ++i) {
        // Gives user3 the lowest private weight, 1, while the others get 10 to 17.
        engine::UserDefault::getInstance()->setIntegerForKey("mhall_run_count", i == 3 ? 1 : 10 + i);
        ASSERT_TRUE(
            UserData::saveUserList20(("user" + std::to_string(i)).c_str(), 300 + i, true, "pw123456"));
    }
    ASSERT_TRUE(UserData::saveUserList20("user0", 300, true, "pw123456"));  // common weight of user0: 2
    engine::UserDefault::getInstance()->setIntegerForKey("mhall_run_count", 40);
    // Both files hold eight accounts, so this save must drop one from each, and not the same one:
    // the private file loses user3 with weight 1, the common file user1, the first of those with
    // weight 1.
    ASSERT_TRUE(UserData::saveUserList20("newcomer", 399, true, "pw123456"));

    FileView p = pyRead(priv(), "private");
    ASSERT_EQ(p.records.size(), 8u);
    // The remaining records keep their order and the new one goes to the end.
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
    // Saving a known name updates its record where it stands: alice stays first, her private
    // weight becomes the run count 9, her common weight goes from 1 to 2, and turning remember off
    // clears the flag kept before.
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

TEST_F(SavedAccounts, AFileStampedElsewhereIsKeptAndNotWrittenOver) {
    // Nothing in a file proves another device: its stamp may be of answers that come back.
    ASSERT_TRUE(pyWrite(priv(), "private", "last zed\naccount 9 0 1 0 zed - -\n", "another-device"));
    const std::string before = fileBytes(priv());
    int last = 0;
    EXPECT_TRUE(list(last).empty());
    // The save still succeeds through the common file, although the private one is refused.
    ASSERT_TRUE(UserData::saveUserList20("amy", 5, true, "pw-amy111"));  // the common file takes it
    UserData::deleteUser("zed");
    // This call writes only the private header, so there is no other file to take the change and
    // it must report failure.
    EXPECT_FALSE(UserData::saveUserListHeader20("amy"));
    EXPECT_EQ(fileBytes(priv()), before);
    std::vector<_tagUSERLIST_USER20> got = list(last);
    // Only amy from the common file is listed; zed stays in the private file but is not readable
    // under this device's answers.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(nameOf(got[0]), "amy");
}

// The Java side's answers change (a permission revoked, an update) and come back: meanwhile the files
// made with the old answers are neither deleted nor written over, and afterwards they read again.
TEST_F(SavedAccounts, ChangedAnswersThenTheOldOnesLoseNothing) {
    using testing_support::RecordingCoreDelegate;
    struct Case {
        const char* what;
        // A pointer to member selects which of the delegate's answers the case changes, so one
        // loop body serves them all.
        std::string RecordingCoreDelegate::*answer;
        const char* meanwhile;
    };
    const Case cases[] = {
        {"another IMEI", &RecordingCoreDelegate::imei, "861234567890123"},
        {"no IMEI", &RecordingCoreDelegate::imei, ""},
        {"another system id", &RecordingCoreDelegate::systemId, "android-9-sys"},
        {"no system id", &RecordingCoreDelegate::systemId, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts without files, so nothing stamped in the previous case affects it.
        for (const std::string& f : {priv(), common(), backup()}) remove(f.c_str());
        ASSERT_TRUE(UserData::saveUserList20("alice", 101, true, "pw-alice1"));
        ASSERT_TRUE(UserData::saveUserList20("bob", 102, false, ""));
        const std::vector<std::string> before = {fileBytes(priv()), fileBytes(common()), fileBytes(backup())};

        // A reference into the live delegate: assigning to it changes what the client is told from
        // the next call on, and kept restores it below.
        std::string& answer = bed_->delegate.*c.answer;
        const std::string kept = answer;
        answer = c.meanwhile;
        int last = 0;
        EXPECT_TRUE(list(last).empty());
        // Here the private and the common file both carry the old stamp, so no file can take the
        // account and the save fails.
        EXPECT_FALSE(UserData::saveUserList20("carol", 103, true, "pw-carol1"));
        UserData::deleteUser("alice");
        UserData::deleteUser("bob");
        EXPECT_EQ((std::vector<std::string>{fileBytes(priv()), fileBytes(common()), fileBytes(backup())}),
                  before);

        answer = kept;
        std::vector<_tagUSERLIST_USER20> got = list(last);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(nameOf(got[0]), "alice");
        EXPECT_EQ(passwordOf(got[0]), "pw-alice1");
        EXPECT_EQ(nameOf(got[1]), "bob");
        // bob was saved last. Had the refused save of carol touched a header, this id would
        // differ.
        EXPECT_EQ(last, 102);
    }
}

TEST_F(SavedAccounts, AnEmptySystemIdStampsLikeAnyText) {
    bed_->delegate.systemId.clear();  // the Java side without the method answers ""
    ASSERT_TRUE(UserData::saveUserList20("alice", 101, true, "pw-alice1"));
    int last = 0;
    std::vector<_tagUSERLIST_USER20> got = list(last);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(passwordOf(got[0]), "pw-alice1");
    EXPECT_EQ(last, 101);
    // The tool must arrive at the same stamp and verify code from the empty id, in both kinds of
    // file.
    for (const char* kind : {"private", "common"}) {
        FileView v = pyRead(std::string(kind) == "private" ? priv() : common(), kind);
        EXPECT_EQ(v.stampOk, 1) << kind;
        ASSERT_EQ(v.records.size(), 1u) << kind;
        EXPECT_EQ(v.records[0].verifyOk, 1) << kind;
    }
}

// A common file cut short (a full disk, another application killed) is mended from the backup, and the
// backup is refreshed only from what then reads whole.
TEST_F(SavedAccounts, ACutCommonFileIsMendedFromTheBackup) {
    // keep is the length left after the cut. The last case leaves 370 bytes: the header, one whole
    // record and 50 bytes of the second, so a reader that only checked the header would find one
    // account instead of three.
    const struct {
        const char* what;
        size_t keep;
    } cuts[] = {{"emptied", 0}, {"inside the header", 100}, {"inside the second record", 128 + 192 + 50}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.what);
        for (const std::string& f : {priv(), common(), backup()}) remove(f.c_str());
        for (const char* n : {"a1", "a2", "a3"})
            ASSERT_TRUE(UserData::saveUserList20(n, 1, true, "pw123456"));
        ASSERT_EQ(truncate(common().c_str(), static_cast<off_t>(cut.keep)), 0);
        ASSERT_EQ(truncate(priv().c_str(), 0), 0);  // so that the listing shows the common side alone

        int last = 0;
        // All three accounts can only come from the backup, as the private file is empty and the
        // common one is cut.
        EXPECT_EQ(list(last).size(), 3u);
        // This save must start from the mended list. Starting from the cut file would carry the
        // loss into the backup too.
        ASSERT_TRUE(UserData::saveUserList20("a4", 4, true, "pw123456"));
        FileView b = pyRead(backup(), "common");
        std::vector<std::string> names = b.names();
        // Sorted because the test is about which accounts survive, not their order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"a1", "a2", "a3", "a4"}));
        for (const FileRecord& r : b.records) EXPECT_EQ(r.verifyOk, 1) << r.name;
        EXPECT_EQ(fileBytes(common()), fileBytes(backup()));
        EXPECT_EQ(list(last).size(), 4u);
    }
}

// Every hall application of the maker writes the common file: two processes save 1,000 times each,
// each with its own private folder, and no save is lost or fails.
TEST_F(SavedAccounts, TwoProcessesSaveIntoOneCommonFile) {
    const int kSaves = 1000;
    const std::string commonPath = common();
    // Accepts a header plus any number of complete records with a valid header; eight records make
    // 128 + 8 * 192 = 1664 bytes. The children call it while the other process is saving, so a
    // half-written common file would be noticed.
    auto whole = [&] {
        std::string b = fileBytes(commonPath);
        return b.size() >= 128 && (b.size() - 128) % 192 == 0 && UserData::checkUSLHeader(commonPath.c_str());
    };
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
        kids[k] = fork();
        ASSERT_GE(kids[k], 0);
        if (kids[k] == 0) {
            // The folder is set in the child alone, after the fork, so the two processes share the
            // common file but not a private one.
            std::string own = bed_->dir.file("app" + std::to_string(k) + "/");
            mkdir(own.c_str(), 0700);
            engine::FileUtils::getInstance()->setWritablePath(own);
            int failures = 0;
            for (int i = 0; i < kSaves; ++i) {
                // Four names per process make eight in all, which just fits the file, so no
                // eviction can hide a lost save.
                std::string name = std::string(k ? "q" : "p") + std::to_string(i % 4);
                if (!UserData::saveUserList20(name.c_str(), 10 * k + i % 4, true, ("pw-" + name).c_str()) ||
                    !whole())
                    ++failures;
            }
            // _exit skips the test framework and the fixture's clean-up, which belong to the
            // parent. The exit status carries the result, since a failed expectation recorded in
            // the child would not reach the parent.
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t kid : kids) {
        int status = 0;
        ASSERT_EQ(waitpid(kid, &status, 0), kid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    FileView c = pyRead(commonPath, "common");
    std::vector<std::string> names = c.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"p0", "p1", "p2", "p3", "q0", "q1", "q2", "q3"}));
    for (const FileRecord& r : c.records) {
        // Each name is saved 1000 / 4 = 250 times and the common weight grows by one per save. If
        // one process overwrote the other's update, the weight would be lower.
        EXPECT_EQ(r.weight, kSaves / 4) << r.name;  // one more for every save: none lost
        EXPECT_EQ(r.password, "pw-" + r.name);
    }
    int last = 0;
    EXPECT_EQ(list(last).size(), 8u);
}

// Every atomic writer of the hall (user defaults, server lists, saved accounts) killed with SIGKILL at
// arbitrary points: the file is always the old or the new whole one, and the next start-up removes
// the temporaries the killed writes left.
TEST_F(SavedAccounts, KilledWritesLeaveWholeFilesAndStartUpRemovesTheirTemporaries) {
    // write runs in the child that gets killed, whole in the parent, which doesn't know the
    // version reached. Each version must therefore be checkable from the file's own content.
    struct Writer {
        const char* what;
        std::function<bool(int)> write;  // the i-th version
        std::function<bool()> whole;     // checked after each kill
    };
    auto usl = [](const std::string& path) {
        std::string b = fileBytes(path);
        return b.size() >= 128 && (b.size() - 128) % 192 == 0 && UserData::checkUSLHeader(path.c_str());
    };
    const Writer writers[] = {
        {"user defaults",
         [](int i) {
             engine::UserDefault* d = engine::UserDefault::getInstance();
             // The number and the filler letter depend on each other: version 27 is "27:" followed
             // by 40000 times 'b'. A mix of two versions or a shortened value fails the comparison
             // in whole.
             d->setStringForKey("probe", std::to_string(i) + ":" + std::string(40000, char('a' + i % 26)));
             return d->flush();
         },
         [] {
             engine::UserDefault* d = engine::UserDefault::getInstance();
             // The child's writes changed only its own memory and the file; the parent's object
             // still holds its state from before the fork, so it is reset before reading.
             d->reset();
             std::string v = d->getStringForKey("probe");
             size_t colon = v.find(':');
             if (colon == std::string::npos) return false;
             int i = std::atoi(v.c_str());
             return v == std::to_string(i) + ":" + std::string(40000, char('a' + i % 26));
         }},
        {"server list",
         [](int i) {
             // All eight entries of a version share one host and port pair, such as h27 and 4027,
             // so whichever entry getHallSvr returns identifies the version.
             std::vector<_tagSERVER> servers(8);
             for (_tagSERVER& e : servers) {
                 memset(&e, 0, sizeof(e));
                 snprintf(e.host, sizeof(e.host), "h%d", i);
                 e.port = 4000 + i;
             }
             return ServerLists::saveHallSvr(8, servers.data());
         },
         [] {
             char host[32] = {0};
             int port = 0, group = 0;
             ServerLists::getHallSvr(host, port, group);
             std::string b =
                 fileBytes(engine::FileUtils::getInstance()->getWritablePath() + ServerLists::kHallFile);
             // The size is fixed at 292 + 8 * 392 = 3428 bytes, and host and port must come from
             // the same version.
             return b.size() == 292 + 8 * 392 && host == "h" + std::to_string(port - 4000);
         }},
        {"saved accounts",
         [](int i) {
             // Twelve names for eight places, so the kills also hit saves that evict an account.
             std::string name = "u" + std::to_string(i % 12);
             return UserData::saveUserList20(name.c_str(), i, true, "pw123456");
         },
         [&] { return usl(priv()) && usl(common()) && usl(backup()); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.what);
        // Puts a whole version in place, so the first kill already has an old file to preserve.
        ASSERT_TRUE(w.write(0));
        for (int round = 0; round < 12; ++round) {
            int pipeFds[2];
            ASSERT_EQ(pipe(pipeFds), 0);
            pid_t kid = fork();
            ASSERT_GE(kid, 0);
            if (kid == 0) {
                close(pipeFds[0]);
                // The loop has no end of its own: the child leaves it by the parent's SIGKILL, or
                // with status 1 when a write fails.
                for (int i = 1;; ++i) {
                    if (!w.write(100 * round + i)) _exit(1);
                    char done = 1;
                    // One byte per finished version tells the parent how far the writer has got.
                    if (write(pipeFds[1], &done, 1) != 1) _exit(1);
                }
            }
            // With the parent's copy of the write end closed, read returns 0 if the child dies
            // early; otherwise it would wait forever.
            close(pipeFds[1]);
            // Let the writer finish a few versions, then kill it wherever it is.
            int finished = 0;
            char done = 0;
            while (finished < round % 4 + 1 && read(pipeFds[0], &done, 1) == 1) ++finished;
            kill(kid, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(kid, &status, 0), kid);
            close(pipeFds[0]);
            // Round 6, for example, waits for 6 % 4 + 1 = 3 versions. Fewer means the writer
            // stopped by itself.
            EXPECT_EQ(finished, round % 4 + 1);
            // Proves that the child was still writing when killed and had not left through
            // _exit(1).
            EXPECT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_TRUE(w.whole()) << "round " << round;
        }
    }
    // Called directly in place of a real start-up; it has to cover the common and backup folders
    // as well as the private one.
    HallInterface::removeInterruptedWrites();
    for (const std::string& folder :
         {bed_->dir.path(), bed_->delegate.commonFilePath, bed_->delegate.backupCommonFilePath}) {
        DIR* d = opendir(folder.c_str());
        ASSERT_NE(d, nullptr) << folder;
        while (struct dirent* e = readdir(d))
            EXPECT_EQ(std::string(e->d_name).find(".tmp"), std::string::npos) << e->d_name;
        closedir(d);
    }
}

TEST_F(SavedAccounts, DeleteTruncatesAndUpdatesTheBackup) {
    for (const char* n : {"alice", "bob", "carol"})
        ASSERT_TRUE(UserData::saveUserList20(n, 1, true, "pw123456"));
    std::string before = fileBytes(common());
    // Deleting an unknown name must leave the common file byte for byte as it was.
    UserData::deleteUser("nobody");
    EXPECT_EQ(fileBytes(common()), before);

    UserData::deleteUser("bob");
    // 128 + 2 * 192 = 512 bytes: the file shrinks by a whole record and leaves no blank one
    // behind.
    EXPECT_EQ(fileBytes(common()).size(), 128u + 2 * 192u);
    EXPECT_EQ(fileBytes(priv()).size(), 128u + 2 * 192u);
    EXPECT_EQ(fileBytes(common()), fileBytes(backup()));
    EXPECT_EQ(pyRead(common(), "common").names(), (std::vector<std::string>{"alice", "carol"}));
    int last = 0;
    std::vector<_tagUSERLIST_USER20> got = list(last);
    ASSERT_EQ(got.size(), 2u);
    // carol moved into bob's place, and her password must still decode there.
    EXPECT_EQ(passwordOf(got[1]), "pw123456");
}

TEST_F(SavedAccounts, TruncatedTailIsIgnoredAndDropped) {
    ASSERT_TRUE(pyWrite(priv(), "private", "last a1\naccount 1 0 5 0 a1 - -\naccount 2 0 4 0 a2 - -\n"));
    {
        std::ofstream f(priv(), std::ios::binary | std::ios::app);
        // 100 bytes are less than a record, like the remains of an interrupted append.
        f << std::string(100, 'x');
    }
    int last = 0;
    EXPECT_EQ(list(last).size(), 2u);
    ASSERT_TRUE(UserData::saveUserList20("a3", 3, false, ""));
    // 704 bytes: the new record starts right after the second whole one, where the tail was.
    // Appending at the old end would have left 100 stray bytes in between.
    EXPECT_EQ(fileBytes(priv()).size(), 128u + 3 * 192u);
    EXPECT_EQ(pyRead(priv(), "private").names(), (std::vector<std::string>{"a1", "a2", "a3"}));
}

TEST_F(SavedAccounts, SignUpSaveRespectsTheRememberChoice) {
    CoreImpl* core = CoreImpl::sharedCoreImpl();
    core->signUp("newbie", "pw-newbie", 0, 0, 0);  // no hall connection: sets the last name and password only
    // Set before the reply arrives, because the account is saved when the reply is handled.
    core->setRememberPassword(false);
    // The four bytes are a little-endian integer, 0x2a = 42, the user id expected in the saved
    // record. The vector must outlive the call below, since the request only points to it.
    std::vector<unsigned char> data = {0x2a, 0, 0, 0};
    REQUEST r = {};
    r.nMsgType = 1;
    r.nRequestID = 39001;
    r.nDataLen = 4;
    r.pData = data.data();
    core->onDataReceived(nullptr, nullptr, &r);
    // The core is shared by the whole process, so the choice is switched back on for later tests.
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
    // Without any file there is no last name, and the call reports that by returning false.
    EXPECT_FALSE(UserData::getLastUserName(last));
    ASSERT_TRUE(UserData::saveUserListHeader20("hank"));
    EXPECT_EQ(pyRead(priv(), "private").last, "hank");
    ASSERT_TRUE(UserData::getLastUserName(last));
    EXPECT_STREQ(last, "hank");

    _tagUSERLIST_USER20 rec = {};
    rec.userId = 77;
    rec.weight = 4;
    // Records are stored and looked up with the name in encrypted form, so it is encrypted here
    // before the record is handed over.
    ASSERT_TRUE(UserData::encryptName("ivy", rec.name));
    ASSERT_TRUE(UserData::saveOneUserList20(&rec));
    EXPECT_TRUE(UserData::findUserInFile("ivy"));
    // hank is only the last name in the header; the search covers records.
    EXPECT_FALSE(UserData::findUserInFile("hank"));
    // Only the name is filled in: readUserFromList uses it as the key and completes the rest of
    // the record, here user id 77.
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
