/*
 * Feeds property list text to the parser and checks the value tree that comes back, then does the
 * same for the braced notation of pairs and rects. Malformed text or an unreadable file yields a
 * null value, and so does looking up a missing key or an index past the end. Lookups can therefore
 * be chained without a check at each step.
 */
#include "platform/engine/art/PlistParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::PlistParser;
using engine::PlistValue;

// The body is inserted as it is, so a case must escape its own text, as in a&amp;b.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\"?><!DOCTYPE plist><plist version=\"1.0\">" + body + "</plist>";
}

TEST(PlistParse, ReadsEveryValueKindInOrder) {
    PlistValue v = PlistParser::parseText(
        wrap("<dict><key>s</key><string>a&amp;b</string><key>i</key><integer>-42</integer>"
             "<key>r</key><real>2.5</real><key>t</key><true/><key>f</key><false/>"
             "<key>arr</key><array><string>x</string><dict/><array/></array>"
             "<key>e</key><string/><key>d</key><date>2020-01-01T00:00:00Z</date></dict>"));
    ASSERT_TRUE(v.isDict());
    // Keys come back in document order, not sorted.
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"s", "i", "r", "t", "f", "arr", "e", "d"}));
    EXPECT_EQ(v["s"].asString(), "a&b");
    EXPECT_EQ(v["i"].asInt(), -42);
    EXPECT_DOUBLE_EQ(v["r"].asDouble(), 2.5);
    EXPECT_TRUE(v["t"].asBool());
    // The fallback is true, so getting false proves that the element itself was read.
    EXPECT_FALSE(v["f"].asBool(true));
    ASSERT_TRUE(v["arr"].isArray());
    EXPECT_EQ(v["arr"].size(), 3u);
    EXPECT_TRUE(v["arr"].at(1).isDict());
    // The array has three elements, so index 3 is the first one past the end.
    EXPECT_TRUE(v["arr"].at(3).isNull());
    EXPECT_EQ(v["e"].asString(), "");
    EXPECT_EQ(v["d"].type(), PlistValue::Type::Date);
    EXPECT_TRUE(v["missing"].isNull());
    // Subscripting a string by key gives null, as a missing key does.
    EXPECT_TRUE(v["s"]["nested"].isNull());
    // The text a&b is no number, so the caller's fallback of 7 is returned.
    EXPECT_EQ(v["s"].asInt(7), 7);
}

TEST(PlistParse, MalformedInputGivesNull) {
    std::string deep;
    // The arrays are properly closed, so nothing but the depth limit can reject this text.
    for (int i = 0; i < PlistParser::kMaxDepth + 1; ++i) deep += "<array>";
    for (int i = 0; i < PlistParser::kMaxDepth + 1; ++i) deep += "</array>";
    // The binary case passes its length of 10 explicitly; without it the string would end at the
    // embedded zero byte and lose its last two bytes.
    const std::string cases[] = {
        "",
        "not xml at all",
        wrap("<dict><key>a</key>"),                                 // unclosed
        wrap("<dict><key>a</key></dict>"),                          // key without value
        wrap("<dict><string>a</string><string>b</string></dict>"),  // value without key
        wrap("<dict><key>a</key><blob>1</blob></dict>"),            // unknown element
        wrap(""),                                                   // no root value
        wrap(deep),                                                 // too deep
        std::string("bplist00\0\x01", 10),                          // binary plist
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c.substr(0, 60));
        EXPECT_TRUE(PlistParser::parseText(c).isNull());
    }
    EXPECT_TRUE(PlistParser::parseFile("/nonexistent.plist").isNull());
}

TEST(PlistParse, BracedPairsAndRects) {
    double a = 0, b = 0, c = 0, d = 0;
    EXPECT_TRUE(engine::parsePlistPair("{3,-4.5}", a, b));
    EXPECT_DOUBLE_EQ(a, 3);
    EXPECT_DOUBLE_EQ(b, -4.5);
    EXPECT_TRUE(engine::parsePlistRect("{{1, 2}, {30, 40}}", a, b, c, d));
    EXPECT_EQ((std::vector<double>{a, b, c, d}), (std::vector<double>{1, 2, 30, 40}));
    // None of these is a valid pair or a valid rect, so one list serves both parsers. "{1,2}}{"
    // has as many opening as closing braces but in the wrong order, and "{nan,1}" shows that a
    // number has to be finite.
    for (const char* bad :
         {"", "{}", "{1}", "{1,2,3}", "{a,b}", "{1,2", "{{1,2},{3}}", "{1,2}}{", "{nan,1}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(engine::parsePlistPair(bad, a, b));
        EXPECT_FALSE(engine::parsePlistRect(bad, a, b, c, d));
    }
}

}  // namespace
