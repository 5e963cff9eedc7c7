/*
 * Checks the small file, text and encoding helpers of the hall. The file tests swap the shared
 * FileUtils paths for two temporary folders, one as package and one as writable folder, then save
 * through SimpleFileOperator and compare both the raw file and the loaded result. The character
 * counts and Base64 output are compared with fixed tables, and Base64 also with Python's own
 * encoder on pseudo-random bytes.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "hall/ui/Base64.h"
#include "hall/ui/MyCharset.h"
#include "hall/ui/SimpleFileOperator.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/TempDir.h"
#include "testing/netutil/PythonOracle.h"

namespace {

// A package folder and a writable folder of their own, restored afterwards.
class SimpleFileOperatorTest : public ::testing::Test {
protected:
    // FileUtils is one shared instance, so its old values are kept for TearDown. The search paths
    // are emptied so that lookups do not reach folders set up elsewhere.
    void SetUp() override {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedRoot_ = files->getPackageRoot();
        savedWritable_ = files->getWritablePath();
        savedSearch_ = files->getSearchPaths();
        files->setPackageRoot(package_.path());
        files->setWritablePath(writable_.path());
        files->setSearchPaths({});
    }
    void TearDown() override {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackageRoot(savedRoot_);
        files->setWritablePath(savedWritable_);
        files->setSearchPaths(savedSearch_);
    }
    testing_support::TempDir package_;
    testing_support::TempDir writable_;
    std::string savedRoot_, savedWritable_;
    std::vector<std::string> savedSearch_;
};

TEST_F(SimpleFileOperatorTest, SavedTextLoadsBackUnlessThePackageHoldsTheName) {
    EXPECT_TRUE(SimpleFileOperator::saveToFile("notes.txt", "abc"));
    EXPECT_EQ(writable_.read("notes.txt"), "abc");
    EXPECT_EQ(SimpleFileOperator::loadFromFile("notes.txt"), "abc");

    // The package is looked at before the writable folder, so its text wins although the saved
    // "abc" is still there. An absent name loads as an empty string.
    ASSERT_TRUE(package_.write("notes.txt", "packaged"));
    EXPECT_EQ(SimpleFileOperator::loadFromFile("notes.txt"), "packaged");
    EXPECT_EQ(SimpleFileOperator::loadFromFile("absent.txt"), "");
}

TEST_F(SimpleFileOperatorTest, SaveReplacesTheWholeFileAndKeepsBinaryBytesOnLoad) {
    ASSERT_TRUE(SimpleFileOperator::saveToFile("f", "a much longer first content"));
    // The second text is shorter on purpose: without truncation the tail of the first would
    // remain.
    ASSERT_TRUE(SimpleFileOperator::saveToFile("f", "short"));
    EXPECT_EQ(SimpleFileOperator::loadFromFile("f"), "short");

    // The explicit length of 4 keeps the zero byte and what follows; a plain C string would end
    // after "a".
    std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(writable_.write("bin", binary));
    EXPECT_EQ(SimpleFileOperator::loadFromFile("bin"), binary);
}

TEST_F(SimpleFileOperatorTest, NamesThatLeaveTheFolderAreRefused) {
    // This file exists, so an empty result for names such as sub/./inner comes from the refusal
    // and not from a missing file.
    ASSERT_TRUE(writable_.write("sub/inner", "x"));
    // Besides names that climb out, this lists empty and dot segments, leading, doubled and
    // trailing slashes, and backslashes. They are refused even where the path would resolve inside
    // the folder.
    for (const char* name : {"", ".", "..", "../escape", "/tmp/escape", "sub/../../escape", "sub/./inner",
                             "sub//inner", "sub/", "/sub/inner", "a\\b", "sub\\inner"}) {
        EXPECT_FALSE(SimpleFileOperator::saveToFile(name, "x")) << name;
        EXPECT_EQ(SimpleFileOperator::loadFromFile(name), "") << name;
    }
    EXPECT_FALSE(SimpleFileOperator::saveToFile(nullptr, "x"));
    EXPECT_EQ(writable_.read("sub/inner"), "x");
    EXPECT_EQ(writable_.read("escape"), "");
}

// The check-in and first-pay records live in fixed subfolders of the writable folder.
TEST_F(SimpleFileOperatorTest, RelativeNamesInsideTheFolderCreateTheirSubfolders) {
    // A leading dot in a folder name is allowed, unlike a segment that is just a dot. Missing
    // parents are created at several levels, as a/b/c/d.txt needs.
    for (const char* name :
         {".checkinRecord/checkinRecord_7.json", ".fistPayConfigRecord/config.json", "a/b/c/d.txt"}) {
        ASSERT_TRUE(SimpleFileOperator::saveToFile(name, "{\"day\":3}")) << name;
        EXPECT_EQ(writable_.read(name), "{\"day\":3}") << name;
        EXPECT_EQ(SimpleFileOperator::loadFromFile(name), "{\"day\":3}") << name;
    }
    ASSERT_TRUE(SimpleFileOperator::saveToFile(".checkinRecord/checkinRecord_7.json", "{}"));  // replaced
    EXPECT_EQ(SimpleFileOperator::loadFromFile(".checkinRecord/checkinRecord_7.json"), "{}");

    // A file where the folder should be makes the save fail, and leaves the file alone.
    ASSERT_TRUE(writable_.write("blocked", "file"));
    EXPECT_FALSE(SimpleFileOperator::saveToFile("blocked/inner.json", "x"));
    EXPECT_EQ(writable_.read("blocked"), "file");
}

TEST_F(SimpleFileOperatorTest, FailedSaveReportsFalseAndLeavesNoFile) {
    // Subfolders in a name are created, but the writable folder itself must already exist.
    engine::FileUtils::getInstance()->setWritablePath(writable_.file("missing-folder"));
    EXPECT_FALSE(SimpleFileOperator::saveToFile("f", "x"));
    EXPECT_EQ(writable_.read("missing-folder/f"), "");
}

TEST_F(SimpleFileOperatorTest, JsonRoundTripAndNonContainerTextsGiveNull) {
    Json::Value value;
    // One Chinese character in UTF-8, so the round trip covers text beyond ASCII.
    value["name"] = "\xe4\xb8\xad";
    value["list"].append(1);
    value["list"].append(2);
    ASSERT_TRUE(SimpleFileOperator::saveToFile("v.json", value));
    EXPECT_NE(writable_.read("v.json").find('\n'), std::string::npos) << "styled, multi-line";
    EXPECT_EQ(SimpleFileOperator::loadJsonFromFile("v.json"), value);

    Json::Value array = SimpleFileOperator::loadJsonFromString("[1, \"two\"]");
    ASSERT_TRUE(array.isArray());
    EXPECT_EQ(array.size(), 2u);
    // Valid JSON scalars such as 42 and true give null just as broken text does, so a caller gets
    // an object, an array or null.
    for (const char* text : {"42", "{", "", "\"s\"", "null", "true"})
        EXPECT_TRUE(SimpleFileOperator::loadJsonFromString(text).isNull()) << text;
    EXPECT_TRUE(SimpleFileOperator::loadJsonFromFile("absent.json").isNull());
}

// The key has no effect on the result here, and a null text becomes an empty string.
TEST(SimpleFileOperatorCipher, EncryptAndDecryptReturnTheTextUnchanged) {
    EXPECT_EQ(SimpleFileOperator::encryptString("x", "k"), "x");
    EXPECT_EQ(SimpleFileOperator::decryptString("x", "k"), "x");
    EXPECT_EQ(SimpleFileOperator::encryptString(nullptr, "k"), "");
}

TEST(MyCharset, CountsCharactersAndSingleByteCharacters) {
    // utf8 matches the number of bytes outside 0x80 to 0xBF, ansi the bytes below 0x80, and bytes
    // the plain length. "a" with two three-byte characters thus gives 3, 1 and 7.
    struct Case {
        const char* text;
        int utf8, ansi, bytes;
    } cases[] = {
        {"", 0, 0, 0},
        {"a\xe4\xb8\xad\xe6\x96\x87", 3, 1, 7},  // "a" and two Chinese characters
        {"ab\xc3\xa9", 3, 2, 4},                 // two-byte sequence
        {"\xf0\x9f\x80\x84x", 2, 1, 5},          // four-byte sequence (a mahjong tile)
        {"\xd6\xd0\xce\xc4", 4, 0, 4},           // GBK bytes at or above 0xC0 all count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MyCharset::getUtf8StrLen(c.text), c.utf8) << c.text;
        EXPECT_EQ(MyCharset::getANSIPartLenFromUtf8Str(c.text), c.ansi) << c.text;
        EXPECT_EQ(MyCharset::getGBKStrlen(c.text), c.bytes) << c.text;
    }
    EXPECT_EQ(MyCharset::getUtf8StrLen(nullptr), 0);
}

TEST(Base64Encode, Rfc4648Vectors) {
    // Covers each padding length twice, plus the empty text. For "f", 0x66 splits into 011001 and
    // 10 filled up with zeros, so 25 and 32 give "Zg", then two padding signs.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& v : vectors)
        EXPECT_EQ(base64Encode(v.first, static_cast<unsigned>(std::strlen(v.first))), v.second) << v.first;
    EXPECT_EQ(base64Encode(nullptr, 0), "");
}

// A signed char would spread its sign bit into the neighbouring groups. FF FE 80 splits into 63,
// 63, 58 and 0, which is "//6A"; FF alone gives 63 and 48, "/w" plus padding.
TEST(Base64Encode, HighBytesAreUnsigned) {
    const char bytes[] = {'\xff', '\xfe', '\x80'};
    EXPECT_EQ(base64Encode(bytes, 3), "//6A");
    EXPECT_EQ(base64Encode(bytes, 1), "/w==");
}

TEST(Base64Encode, RandomBytesMatchPython) {
    // Lengths run from 0 to 9, then from 370 to 1443 in steps of 37. As 37 leaves 1 when divided
    // by 3, the long inputs pass through the three padding cases in turn.
    std::vector<std::string> inputs;
    for (size_t i = 0; i < 40; ++i)
        inputs.push_back(
            testing_support::pseudoRandomBytes(i < 10 ? i : i * 37 % 1500, static_cast<uint32_t>(i + 7)));
    const std::string script = std::string(testing_support::kPythonRecordReader) +
                               "import base64\n"
                               "for m in readRecords(sys.argv[1]):\n"
                               "    print(base64.b64encode(m).decode())\n";
    std::string out;
    ASSERT_TRUE(testing_support::runPython(HC_PYTHON, script, testing_support::packRecords(inputs), out));
    // b64encode adds no line breaks, so there is one line per input, in the same order. The empty
    // first input prints an empty line, which getline still reads.
    std::istringstream lines(out);
    for (const std::string& in : inputs) {
        std::string expect;
        ASSERT_TRUE(std::getline(lines, expect));
        EXPECT_EQ(base64Encode(in.data(), static_cast<unsigned>(in.size())), expect)
            << "length " << in.size();
    }
}

}  // namespace
