/*
 * Checks the string table behind StringUtils and its mapping from result codes to texts. Most
 * tests write small XML files into a temporary package, look strings up by name and compare; the
 * last one uses the real package. The table is shared by the process and loads the hall file by
 * itself on the first lookup, while other files are added with loadString(). The package root must
 * therefore be in place before the first lookup, and a purge is what makes the table start again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/core/StringUtils.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/TempDir.h"

namespace {

// A package of string tables in a temporary folder, on the start-up's search paths.
class StringTable : public ::testing::Test {
protected:
    void SetUp() override {
        files_ = engine::FileUtils::getInstance();
        oldRoot_ = files_->getPackageRoot();
        oldPaths_ = files_->getSearchPaths();
        files_->setPackageRoot(package_.path());
        // Bare file names are looked up in these folders, so hall_strings.xml is found under mhall
        // and lqdz_strings.xml under game.
        files_->setSearchPaths({"mhall", "game", "mhall/854x480", "game/854x480"});
        // Swallows log messages, since several tests load missing or broken files on purpose.
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        // Drops strings held from earlier tests, so that the next lookup reads from the temporary
        // package.
        StringUtils::purgeStringUtils();
    }
    void TearDown() override {
        // The strings loaded here belong to a folder that is about to vanish, so later tests must
        // not find them in the table.
        StringUtils::purgeStringUtils();
        engine::setLogSink(nullptr);
        files_->setPackageRoot(oldRoot_);
        files_->setSearchPaths(oldPaths_);
    }
    static std::string table(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n" + body + "</resources>\n";
    }

    testing_support::TempDir package_;
    engine::FileUtils* files_ = nullptr;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

}  // namespace

TEST_F(StringTable, FirstValueWinsAcrossAndWithinFiles) {
    ASSERT_TRUE(
        package_.write("mhall/hall_strings.xml", table("<string name=\"HLS_A\">hall a</string>\n"
                                                       "<string name=\"HLS_A\">hall a again</string>\n"
                                                       "<string name=\"SHARED\">from hall</string>\n")));
    ASSERT_TRUE(package_.write("game/lqdz_strings.xml", table("<string name=\"SHARED\">from game</string>\n"
                                                              "<string name=\"G_B\">game b</string>\n")));
    // This lookup also loads the hall file, so SHARED is already taken when the game file is added
    // and its "from game" is ignored.
    EXPECT_STREQ(StringUtils::getStringById("HLS_A"), "hall a");
    EXPECT_TRUE(StringUtils::loadString("lqdz_strings.xml"));
    EXPECT_STREQ(StringUtils::getStringById("SHARED"), "from hall");
    EXPECT_STREQ(StringUtils::getStringById("G_B"), "game b");

    // After a purge only the hall file is loaded again.
    StringUtils::purgeStringUtils();
    EXPECT_STREQ(StringUtils::getStringById("G_B"), "");
    EXPECT_STREQ(StringUtils::getStringById("HLS_A"), "hall a");
}

TEST_F(StringTable, ElementsEntitiesAndWhitespace) {
    ASSERT_TRUE(
        package_.write("mhall/hall_strings.xml",
                       table("<string name=\"ENT\">&lt;b&gt; &amp; &#x554A;</string>\n"
                             "<string name=\"WS\">  two  spaces\n next line </string>\n"
                             "<text name=\"OTHER\">not a string element</text>\n"
                             "<string>no name</string>\n"
                             "<string name=\"EMPTY\"></string>\n"
                             "<string name=\"FMT\">\xE6\x82\xA8\xE8\xB5\xA2\xE4\xBA\x86 %d</string>\n")));
    // The character reference U+554A comes back as its three UTF-8 bytes, E5 95 8A.
    EXPECT_STREQ(StringUtils::getStringById("ENT"), "<b> & \xE5\x95\x8A");
    // Leading, doubled and trailing blanks and the line break all survive; nothing is trimmed or
    // folded.
    EXPECT_STREQ(StringUtils::getStringById("WS"), "  two  spaces\n next line ");
    EXPECT_STREQ(StringUtils::getStringById("OTHER"), "");
    // The key exists but its text is empty, and valueForKey treats that like a missing key.
    EXPECT_STREQ(StringUtils::valueForKey("EMPTY", "fallback"), "fallback");
    EXPECT_STREQ(StringUtils::getStringById("FMT"), "\xE6\x82\xA8\xE8\xB5\xA2\xE4\xBA\x86 %d");

    // An unknown or null name gives an empty string and not a null pointer, so callers can pass
    // the result straight on as text.
    const char* unknown = StringUtils::getStringById("HLS_NOT_THERE");
    ASSERT_NE(unknown, nullptr);
    EXPECT_STREQ(unknown, "");
    EXPECT_STREQ(StringUtils::getStringById(nullptr), "");
    EXPECT_STREQ(StringUtils::valueForKey("HLS_NOT_THERE", "fb"), "fb");
}

TEST_F(StringTable, UnreadableOrBrokenFilesAddNothing) {
    ASSERT_TRUE(package_.write("mhall/hall_strings.xml", table("<string name=\"K\">v</string>\n")));
    // The closing resources tag is missing. The string element itself is complete, yet X must not
    // get into the table: a file that does not parse adds nothing.
    ASSERT_TRUE(package_.write("game/broken.xml", "<resources><string name=\"X\">x</string>"));
    EXPECT_FALSE(StringUtils::loadString("missing.xml"));
    EXPECT_FALSE(StringUtils::loadString("broken.xml"));
    EXPECT_FALSE(StringUtils::loadString(nullptr));
    EXPECT_STREQ(StringUtils::getStringById("X"), "");
    EXPECT_STREQ(StringUtils::getStringById("K"), "v");
}

TEST_F(StringTable, NoHallFileStillAnswers) {
    EXPECT_STREQ(StringUtils::getStringById("HLS_SYSTEM_LOCKED"), "");
    ASSERT_NE(StringUtils::getReturnString(60019), nullptr);
    // Null and empty mean different things: null says that the code has no key, as for 10, and
    // empty says that the key has no text loaded.
    EXPECT_STREQ(StringUtils::getReturnString(60019), "");  // a code with a key: empty, not null
    EXPECT_EQ(StringUtils::getReturnString(10), nullptr);
}

// The result-code table against the package's own hall file: the 24 codes that have a key each find
// a text there, a few codes give the keys the protocol names for them, and no other code has a key.
TEST_F(StringTable, ReturnCodesOfThePackage) {
    // Replaces the temporary root before any lookup. SetUp() has purged the table, so the first
    // lookup below loads the package's real hall file.
    files_->setPackageRoot(std::string(HC_SOURCE_DIR) + "/res");
    int keyed = 0;
    for (unsigned code = 0; code <= 200000; ++code) {
        const char* key = StringUtils::returnKey(code);
        if (!key) continue;
        ++keyed;
        const char* text = StringUtils::getReturnString(code);
        ASSERT_NE(text, nullptr) << code;
        EXPECT_NE(std::string(text), "") << code << " " << key << " has no text in the package";
        // Compares addresses, not characters: both ways must lead to the same stored string.
        EXPECT_EQ(text, StringUtils::getStringById(key)) << key;
    }
    EXPECT_EQ(keyed, 24);
    const struct {
        unsigned code;
        const char* key;
    } named[] = {{1000, "HLS_OBJECT_NOT_EXIST"},
                 {60019, "HLS_SYSTEM_LOCKED"},
                 {60027, "HLS_HARDID_MISMATCH"},
                 {60035, "HLS_NO_PERMISSION"},
                 {80900, "HLS_MATCH_NOTREADY"}};
    for (const auto& c : named) EXPECT_STREQ(StringUtils::returnKey(c.code), c.key) << c.code;
    // Includes close neighbours of keyed codes, such as 999, 60018 and 80901, and the largest
    // 32-bit value, to show that codes match exactly and not by range.
    for (unsigned code : {0u, 10u, 999u, 1002u, 60018u, 60090u, 80901u, 4294967295u}) {
        EXPECT_EQ(StringUtils::getReturnString(code), nullptr) << code;
    }
    EXPECT_TRUE(StringUtils::loadString("lqdz_strings.xml"));
    EXPECT_NE(std::string(StringUtils::getStringById("G_DISCONNECTION")), "");
}
