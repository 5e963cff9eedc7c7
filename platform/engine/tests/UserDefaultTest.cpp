/*
 * Tests the UserDefault store, a single shared instance backed by a JSON file in the writable
 * folder. The usual path is set, flush, reset, get: the reset drops what is in memory, so the
 * value read back must have come from the file. Each read passes a default, mostly one that
 * differs from the stored value, so that a lost value shows up as the default.
 */
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/TempDir.h"

namespace {

using engine::UserDefault;

class UserDefaultTest : public ::testing::Test {
protected:
    // The path is set before the reset so that the store's next load looks in the temporary
    // folder.
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        store()->reset();
    }
    // The store outlives the fixture, so without this reset the values of one test would still be
    // there in the next.
    void TearDown() override {
        engine::FileUtils::getInstance()->setWritablePath("");
        store()->reset();
    }
    static UserDefault* store() { return UserDefault::getInstance(); }
    testing_support::TempDir dir_;
};

TEST_F(UserDefaultTest, ValuesSurviveFlushAndReload) {
    // INT_MIN is written as a subtraction because 2147483648 does not fit an int, so -2147483648
    // would have a wider type.
    store()->setIntegerForKey("mhall_run_count", -2147483647 - 1);
    store()->setBoolForKey("flag", true);
    // Neither 0.1f nor 1.0 / 3.0 is exact in binary, so the equality checks below hold only if the
    // file keeps enough digits.
    store()->setFloatForKey("volume", 0.1f);
    store()->setDoubleForKey("ratio", 1.0 / 3.0);
    store()->setStringForKey("name", "\xe4\xb8\xad \"quoted\"\n");
    store()->setStringForKey("empty", "");
    ASSERT_TRUE(store()->flush());

    store()->reset();
    EXPECT_EQ(-2147483647 - 1, store()->getIntegerForKey("mhall_run_count", 5));
    EXPECT_TRUE(store()->getBoolForKey("flag", false));
    EXPECT_EQ(0.1f, store()->getFloatForKey("volume", 0.0f));
    EXPECT_EQ(1.0 / 3.0, store()->getDoubleForKey("ratio", 0.0));
    EXPECT_EQ("\xe4\xb8\xad \"quoted\"\n", store()->getStringForKey("name", "x"));
    EXPECT_EQ("", store()->getStringForKey("empty", "x"));  // present though empty
}

TEST_F(UserDefaultTest, DefaultsForAbsentOrUnreadableValues) {
    store()->setStringForKey("text", "12abc");
    store()->setStringForKey("big", "99999999999");
    struct Case {
        const char* key;
        int i;
        bool b;
        float f;
    };
    // "big" is above 2147483647, so the int read falls back to 7, yet a float can hold its
    // magnitude and the float read returns the number.
    const Case cases[] = {
        {"absent", 7, true, 2.5f},
        {"text", 7, true, 2.5f},  // not a whole number, not a bool
        {"big", 7, true, 99999999999.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.i, store()->getIntegerForKey(c.key, 7)) << c.key;
        EXPECT_EQ(c.b, store()->getBoolForKey(c.key, true)) << c.key;
        EXPECT_EQ(c.f, store()->getFloatForKey(c.key, 2.5f)) << c.key;
    }
    EXPECT_EQ(1, store()->getIntegerForKey("remindupdate", 1));
}

// A file of the writable folder nested deeper than the reader goes starts the store empty, as any
// other unreadable file does, instead of ending the program.
TEST_F(UserDefaultTest, ADeeplyNestedFileStartsEmpty) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the reset. The brackets balance: only their depth is out of the ordinary.
    std::ofstream(dir_.file("UserDefault.json"))
        << "{\"music\": " << std::string(5000, '[') << std::string(5000, ']') << "}";
    store()->reset();
    EXPECT_EQ(store()->getIntegerForKey("music", 4), 4);
    store()->setIntegerForKey("music", 1);
    ASSERT_TRUE(store()->flush());
    store()->reset();
    EXPECT_EQ(store()->getIntegerForKey("music", 4), 1);
}

TEST_F(UserDefaultTest, FlushReplacesTheFileAtomically) {
    store()->setStringForKey("k", "old");
    ASSERT_TRUE(store()->flush());
    const std::string path = UserDefault::getFilePath();
    EXPECT_EQ(dir_.path() + "UserDefault.json", path);

    // A reader holding the old file keeps reading the complete old content: the new store arrives
    // by rename, never by rewriting the old file in place.
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(reader.good());
    store()->setStringForKey("k", std::string(100000, 'n'));
    ASSERT_TRUE(store()->flush());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string oldText((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, oldText.find("\"old\""));

    // No temporary file is left behind.
    std::vector<std::string> names;
    DIR* d = opendir(dir_.path().c_str());
    ASSERT_NE(nullptr, d);
    // Names starting with a dot are skipped because readdir also returns "." and "..".
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    EXPECT_EQ((std::vector<std::string>{"UserDefault.json"}), names);
}

TEST_F(UserDefaultTest, UnwritableFolderFailsAndCorruptFileStartsEmpty) {
    // Nothing creates the "missing/" folder, so flush() has nowhere to put its file.
    engine::FileUtils::getInstance()->setWritablePath(dir_.path() + "missing/");
    store()->setIntegerForKey("k", 1);
    EXPECT_FALSE(store()->flush());

    engine::FileUtils::getInstance()->setWritablePath(dir_.path());
    ASSERT_TRUE(dir_.write("UserDefault.json", "{ not json"));
    store()->reset();
    // The default 3 differs from the 1 set earlier and the 4 set next, so a leftover value cannot
    // pass for it.
    EXPECT_EQ(3, store()->getIntegerForKey("k", 3));
    store()->setIntegerForKey("k", 4);
    EXPECT_TRUE(store()->flush());
    store()->reset();
    EXPECT_EQ(4, store()->getIntegerForKey("k", 3));
}

}  // namespace
