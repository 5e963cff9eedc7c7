/*
 * Exercises the shared settings store from both ends: JSON files loaded on top of one another, and
 * text values set directly and read back as strings, integers or bytes. The tests use one global
 * instance, so what a test stores stays there until it is cleared. Reads that cannot be satisfied
 * are checked to give the caller's fallback or an empty result.
 */
#include "platform/engine/base/Settings.h"

#include <gtest/gtest.h>

#include "testing/TempDir.h"

namespace {

using engine::Settings;

// Clears the singleton before and after each test, so neither values left by earlier code nor this
// test's own can leak into another.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::instance().clear(); }
    void TearDown() override { Settings::instance().clear(); }
};

TEST_F(SettingsTest, LaterFilesOverrideEarlierAndKeepTheRest) {
    testing_support::TempDir dir;
    ASSERT_TRUE(dir.write("a.json", R"({"k1": "one", "k2": 2, "flag": true, "doc": {"x": 1}})"));
    ASSERT_TRUE(dir.write("b.json", R"({"k1": "uno"})"));
    Settings& s = Settings::instance();
    ASSERT_TRUE(s.loadFile(dir.file("a.json")));
    ASSERT_TRUE(s.loadFile(dir.file("b.json")));
    EXPECT_EQ(s.getString("k1"), "uno");
    EXPECT_EQ(s.getInt("k2", -1), 2);
    // A JSON true reads back as the integer 1.
    EXPECT_EQ(s.getInt("flag", -1), 1);
    EXPECT_FALSE(s.has("doc"));  // objects are documentation, not values
}

TEST_F(SettingsTest, BadFilesChangeNothing) {
    testing_support::TempDir dir;
    // Valid JSON, but its top level is an array rather than an object of keys.
    ASSERT_TRUE(dir.write("array.json", "[1, 2]"));
    ASSERT_TRUE(dir.write("broken.json", "{\"k1\": "));
    // Nested deeper than the reader goes: refused, not thrown out of the reader.
    ASSERT_TRUE(dir.write("deep.json", "{\"k1\": " + std::string(5000, '[') + std::string(5000, ']') + "}"));
    Settings& s = Settings::instance();
    s.set("k1", "kept");
    EXPECT_FALSE(s.loadFile(dir.file("missing.json")));
    EXPECT_FALSE(s.loadFile(dir.file("array.json")));
    EXPECT_FALSE(s.loadFile(dir.file("broken.json")));
    EXPECT_FALSE(s.loadFile(dir.file("deep.json")));
    EXPECT_EQ(s.getString("k1"), "kept");
}

TEST_F(SettingsTest, IntegersParseWholeTextOnly) {
    struct Case {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"42", 42},    {"-7", -7}, {"0x1F", 31}, {"010", 10},
        {"12abc", -1}, {"", -1},   {"abc", -1},  {"99999999999999999999", -1},
    };
    // A leading zero does not mean octal: "010" gives 10, while the 0x prefix is honoured. Twenty
    // nines exceed int64_t, so the fallback -1 comes back instead of a clipped number.
    for (const Case& c : cases) {
        Settings::instance().set("n", c.text);
        EXPECT_EQ(Settings::instance().getInt("n", -1), c.expected) << c.text;
    }
    Settings::instance().remove("n");
    EXPECT_EQ(Settings::instance().getInt("n", 5), 5);
}

TEST_F(SettingsTest, BytesFromHexRejectMalformedText) {
    Settings& s = Settings::instance();
    // Spaces and line breaks between digits are skipped, and both letter cases count.
    s.set("key", "00 ff\n10Ab");
    EXPECT_EQ(s.getBytes("key"), (std::vector<uint8_t>{0x00, 0xff, 0x10, 0xab}));
    s.set("key", "abc");  // odd number of digits
    EXPECT_TRUE(s.getBytes("key").empty());
    s.set("key", "zz");
    EXPECT_TRUE(s.getBytes("key").empty());
    EXPECT_TRUE(s.getBytes("absent").empty());
}

TEST_F(SettingsTest, PackageFileHoldsAFullTransportKey) {
    Settings& s = Settings::instance();
    // 128 bytes need 256 hex digits in the file.
    ASSERT_TRUE(s.loadFile(std::string(HC_SOURCE_DIR) + "/res/client_settings.json"));
    EXPECT_EQ(s.getBytes("transport_key").size(), 128u);
}

}  // namespace
