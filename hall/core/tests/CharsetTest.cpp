/*
 * Checks text conversion at two levels: the Charset calls, which turn whole GBK or UTF-8 strings
 * into each other, and the JV_CSC functions beneath, which are looked up by a pair of
 * character-set numbers. Broad sweeps compare the results with iconv, and hand-written cases fix
 * the answers for malformed, cut-off or unencodable input. The JV_CSC tests create a handle, look
 * functions up through it, pass it to each call and delete it at the end. Their length arguments
 * work both ways: they bring in the available sizes and return the bytes consumed and produced, so
 * they must be set again before every call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hall/core/Charset.h"
#include "hall/core/JvCsc.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/String.h"
#include "testing/hall/IconvOracle.h"

using testing_support::IconvOracle;
using testing_support::utf8Of;

namespace {

// The length is passed explicitly, so zero bytes inside the text are converted rather than ending
// it.
std::string toUtf8(const std::string& gbk) {
    return Charset::convertText(Charset::GBK_TO_UTF8, gbk.data(), long(gbk.size()));
}
std::string toGbk(const std::string& utf8) {
    return Charset::convertText(Charset::UTF8_TO_GBK, utf8.data(), long(utf8.size()));
}
// Spells bytes out so that a failed comparison stays readable: "\xB0\xA1" becomes "B0 A1 ". The
// loop variable is unsigned because a negative char would index outside the digit string.
std::string hex(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string h;
    for (unsigned char c : s) {
        h += d[c >> 4];
        h += d[c & 15];
        h += ' ';
    }
    return h;
}

const std::string kUndefined = "\xEF\xBF\xBE";  // U+FFFE, what an undefined GBK character becomes

}  // namespace

// Every single byte and every lead/trail pair against glibc's CP936; pairs iconv rejects are U+FFFE,
// and both bytes of such a pair are consumed.
TEST(GbkDecode, EveryByteAndPairMatchesIconv) {
    // The target encoding comes first and the source second, the same order as iconv_open.
    IconvOracle oracle("UTF-8", "CP936");
    ASSERT_TRUE(oracle.ok());
    std::string expected;
    // The single bytes run up to 0x80, which CP936 maps to the euro sign; lead bytes begin at
    // 0x81.
    for (int b = 0; b < 0x81; ++b) {
        const std::string in(1, char(b));
        ASSERT_TRUE(oracle.convert(in, expected)) << b;
        ASSERT_EQ(hex(toUtf8(in)), hex(expected)) << "byte " << b;
    }
    int defined = 0;
    for (int lead = 0x81; lead <= 0xFF; ++lead) {
        // Trails cover all 256 values, including those GBK never uses. For 81 20 the answer must
        // be one U+FFFE alone; a converter that consumed only the lead would add a space.
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const std::string in{char(lead), char(trail)};
            if (oracle.convert(in, expected)) {
                ++defined;
            } else {
                expected = kUndefined;
            }
            ASSERT_EQ(hex(toUtf8(in)), hex(expected)) << "pair " << lead << " " << trail;
        }
    }
    // Guards the test itself: if the oracle rejected most pairs, the loop would mainly compare
    // U+FFFE with U+FFFE and prove little.
    EXPECT_GT(defined, 21000);  // GBK defines 21886 pairs
}

// The same table in long texts, where the converter runs its fast loop: every defined pair and every
// single byte, between ASCII runs of 0 to 17 bytes (runs shorter and longer than a word), as one call
// each against one iconv call. Cut at every length near the end, so that the loop hands over to the
// careful one at each place.
TEST(GbkDecode, WholeTableInLongTextsMatchesIconv) {
    IconvOracle oracle("UTF-8", "CP936");
    ASSERT_TRUE(oracle.ok());
    std::string text;
    std::string expected;
    int run = 0;
    // Each call appends the next run length, 0 to 17 letters and then 0 again, so the pairs that
    // follow start at changing offsets within a machine word.
    auto ascii = [&] {
        for (int k = 0; k < run % 18; ++k) text += char('a' + k);
        ++run;
    };
    for (int b = 0; b < 0x81; ++b) {
        text += char(b);
        ascii();
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string in{char(lead), char(trail)};
            // Undefined pairs are left out because the oracle converts the finished text as a
            // whole, and one bad pair would make it fail.
            if (!oracle.convert(in, expected)) continue;
            text += in;
            // Adding a run only at every third trail value leaves other pairs side by side, so
            // changes from pair to pair are covered as well as changes between pairs and ASCII.
            if (trail % 3 == 0) ascii();
        }
    }
    ASSERT_TRUE(oracle.convert(text, expected));
    EXPECT_TRUE(toUtf8(text) == expected) << "the whole table in one text";
    // Tries 41 lengths, the last being the full text.
    for (size_t cut = text.size() - 40; cut <= text.size(); ++cut) {
        const std::string part = text.substr(0, cut);
        std::string theirs;
        // A cut inside a pair leaves a lead byte that waits for its trail: neither side converts it.
        const bool whole = oracle.convert(part, theirs);
        // For a cut inside a pair the expected value is our own result for one byte less. From the
        // second cut on, the previous turn has already compared that shorter text with iconv.
        const std::string ours = toUtf8(part);
        if (whole)
            EXPECT_EQ(hex(ours), hex(theirs)) << "cut at " << cut;
        else
            EXPECT_EQ(hex(ours), hex(toUtf8(text.substr(0, cut - 1)))) << "cut at " << cut;
    }
}

// Every BMP code point (surrogates excluded) back to GBK; what iconv cannot encode becomes "?".
TEST(GbkEncode, EveryBmpCodePointMatchesIconv) {
    IconvOracle oracle("CP936", "UTF-8");
    ASSERT_TRUE(oracle.ok());
    std::string expected;
    for (unsigned cp = 0; cp < 0x10000; ++cp) {
        // Surrogates are no characters of their own and have no valid UTF-8 form; EdgeCases covers
        // one separately.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string in = utf8Of(cp);
        // A failed conversion leaves nothing usable in expected, so the substitute is set here:
        // one question mark per character, not one per UTF-8 byte.
        if (!oracle.convert(in, expected)) expected = "?";
        ASSERT_EQ(hex(toGbk(in)), hex(expected)) << "U+" << std::hex << cp;
    }
}

// Direction 1 reads GBK and writes UTF-8, 2 the reverse. Both texts are std::string so that they
// can hold zero bytes, but such a literal needs its length given, or it would end at the first
// zero.
struct CharsetCase {
    const char* name;
    int direction;
    std::string in;
    std::string out;
};

// The two directions treat bad input differently. From GBK, an undefined pair becomes U+FFFE and a
// lone lead byte at the end is dropped. From UTF-8, a stray continuation byte empties the whole
// result, so "ab\xBF" loses its "ab" too, while an overlong, surrogate or out-of-range sequence
// becomes one "?". An overlong apostrophe therefore never comes out as a real quote. After a bad
// continuation, conversion resumes at the offending byte: E5 95 41 gives "?A". A sequence cut off
// at the end disappears without a mark.
TEST(CharsetConvert, EdgeCases) {
    const std::vector<CharsetCase> cases = {
        {"euro single byte", 1, "\x80", "\xE2\x82\xAC"},
        {"first hanzi", 1, "\xB0\xA1", "\xE5\x95\x8A"},
        {"lone lead byte at end dropped", 1, std::string("A\xB0\xA1\xB0"), "A\xE5\x95\x8A"},
        {"only a lead byte", 1, "\xB0", ""},
        {"undefined pair", 1, std::string("\x81\x20", 2), kUndefined},
        {"lead 0xFF has no row", 1, "\xFF\x41", kUndefined},
        {"embedded zero kept", 1, std::string("a\0b", 3), std::string("a\0b", 3)},
        {"hanzi back", 2, "\xE5\x95\x8A", "\xB0\xA1"},
        {"euro back", 2, "\xE2\x82\xAC", "\x80"},
        {"character GBK lacks", 2, "a\xE0\xB8\x81z", "a?z"},
        {"starts with continuation byte", 2,
         "\x80"
         "abc",
         ""},
        {"stray continuation later fails", 2, "ab\xBF", ""},
        {"overlong apostrophe", 2, "O\xC0\xA7Neil", "O?Neil"},
        {"overlong three-byte apostrophe", 2, "\xE0\x80\xA7", "?"},
        {"overlong slash", 2, "\xC1\xAF", "?"},
        {"surrogate", 2, "\xED\xA0\x80", "?"},
        {"above the BMP", 2, "x\xF0\x9F\x98\x80y", "x?y"},
        {"beyond Unicode", 2, "\xF4\x90\x80\x80", "?"},
        {"five-byte lead", 2,
         "\xF8\x88\x80\x80"
         "a",
         "?a"},
        {"bad continuation restarts at the byte", 2,
         "\xE4"
         "AB",
         "?AB"},
        {"bad third byte", 2,
         "\xE5\x95"
         "A",
         "?A"},
        {"sequence cut off at end", 2, "abc\xE5\x95", "abc"},
        {"only a cut sequence", 2, "\xE5", ""},
    };
    for (const CharsetCase& c : cases) {
        EXPECT_EQ(hex(Charset::convertText(c.direction, c.in.data(), long(c.in.size()))), hex(c.out))
            << c.name;
    }
    EXPECT_EQ(Charset::convertText(1, "abc", 0), "");
    // A null source gives an empty text even when the length claims three bytes.
    EXPECT_EQ(Charset::convertText(2, nullptr, 3), "");
}

// The zero in second place separates length-based from terminator-based handling: four source
// bytes must give five, whereas stopping at the zero would leave only "a".
TEST(CharsetConvert, EngineStringKeepsBytesAndLength) {
    engine::String* s = Charset::convert(1, "a\0\xB0\xA1", 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getString(), std::string("a\0\xE5\x95\x8A", 5));
    EXPECT_EQ(Charset::convert(2, "", 0)->length(), 0u);
    // Drains the pool that holds the returned strings, so s must not be used after this.
    engine::AutoreleasePool::instance().clear();
}

// The first conversion makes sure there is something to purge. A second purge in a row must be
// harmless, and the next conversion must work again without any set-up call.
TEST(CharsetConvert, PurgeAndRecreate) {
    EXPECT_EQ(toUtf8("\xB0\xA1"), "\xE5\x95\x8A");
    Charset::purgeCharset();
    Charset::purgeCharset();
    EXPECT_EQ(toGbk("\xE5\x95\x8A"), "\xB0\xA1");
}

// Lookup depends on direction, so a pair and its reverse are separate entries: 1013 to 1014
// exists, 1014 to 1013 does not and yields null. The pairs with 115 resolve to the exported
// JV_CSC_UnicodeToUtf8 and JV_CSC_Utf8ToUnicode themselves.
TEST(JvCsc, TableHoldsEveryPair) {
    void* h = nullptr;
    ASSERT_EQ(JV_CSC_Create(&h), 0);
    const long pairs[30][2] = {{3, 106},     {4, 106},     {1013, 106}, {1014, 106},  {1015, 106},
                               {10001, 106}, {10002, 106}, {1000, 106}, {106, 3},     {106, 4},
                               {106, 1013},  {106, 1014},  {106, 1015}, {106, 10001}, {106, 10002},
                               {106, 1000},  {3, 1013},    {3, 1014},   {4, 1013},    {4, 1014},
                               {1013, 1014}, {5, 106},     {106, 5},    {11, 106},    {106, 11},
                               {106, 106},   {113, 106},   {106, 113},  {115, 106},   {106, 115}};
    for (const auto& p : pairs)
        EXPECT_NE(JV_CSC_FindFunctionByVal(h, p[0], p[1]), nullptr) << p[0] << ">" << p[1];
    EXPECT_EQ(JV_CSC_FindFunctionByVal(h, 113, 1014), nullptr);
    EXPECT_EQ(JV_CSC_FindFunctionByVal(h, 1014, 1013), nullptr);
    EXPECT_EQ(JV_CSC_FindFunctionByVal(h, 115, 106), JV_CSC_UnicodeToUtf8);
    EXPECT_EQ(JV_CSC_FindFunctionByVal(h, 106, 115), JV_CSC_Utf8ToUnicode);
    JV_CSC_Delete(&h);
    EXPECT_EQ(h, nullptr);
    // Delete has set the handle to null, so this passes a valid pointer to a null handle; the next
    // call passes no pointer at all. Both must do nothing.
    JV_CSC_Delete(&h);
    JV_CSC_Delete(nullptr);
    // 2 is the answer to a missing argument, distinct from the 0 of a successful creation.
    EXPECT_EQ(JV_CSC_Create(nullptr), 2);
    EXPECT_EQ(JV_CSC_FindFunctionByVal(nullptr, 113, 106), nullptr);
}

// The GBK entry with a limited output: it stops before the character that does not fit and reports
// the source bytes behind what it wrote; without an output it measures.
TEST(JvCsc, GbkToUtf8StopsBeforeACharacterThatDoesNotFit) {
    void* h = nullptr;
    ASSERT_EQ(JV_CSC_Create(&h), 0);
    JvCscFunction gbk = JV_CSC_FindFunctionByVal(h, JV_CS_GBK, JV_CS_UTF8);
    ASSERT_NE(gbk, nullptr);
    const std::string in =
        "A\xB0\xA1"
        "B";  // A, U+554A (three UTF-8 bytes), B
    struct Room {
        long room;
        long rc, consumed, produced;
    };
    for (const Room& r : {Room{3, 1, 1, 1}, Room{4, 1, 3, 4}, Room{5, 1, 4, 5}, Room{0, 0, 0, 0}}) {
        char out[8] = {};
        long srcLen = long(in.size());
        long dstLen = r.room;
        EXPECT_EQ(gbk(h, in.data(), &srcLen, out, &dstLen), r.rc) << r.room;
        EXPECT_EQ(srcLen, r.consumed) << r.room;
        EXPECT_EQ(dstLen, r.produced) << r.room;
        EXPECT_EQ(std::string(out, size_t(dstLen)), std::string("A\xE5\x95\x8A"
                                                                "B")
                                                        .substr(0, size_t(r.produced)));
    }
    long srcLen = long(in.size());
    long dstLen = 0;
    // With a null output the room of 0 is no limit: the call returns the 5 bytes needed and counts
    // all 4 source bytes as read.
    EXPECT_EQ(gbk(h, in.data(), &srcLen, nullptr, &dstLen), 1);
    EXPECT_EQ(dstLen, 5);
    EXPECT_EQ(srcLen, 4);
    JV_CSC_Delete(&h);
}

// Sets 1015 and 1000 leave the byte order open, so the first two bytes decide it. A mark selects
// the order and returns length 2, the bytes to skip. Without one, the position of the zero byte
// decides: 00 41 is big-endian, 41 00 little-endian, and length 0 says that the unit is text and
// must not be skipped.
TEST(JvCsc, ByteOrderFromMarkOrFirstUnit) {
    void* h = nullptr;
    ASSERT_EQ(JV_CSC_Create(&h), 0);
    struct {
        long from;
        const char* text;
        long expectedLength;
        long resolved;
    } cases[] = {
        {1015, "\xFE\xFF", 2, 1013},
        {1015, "\xFF\xFE", 2, 1014},
        {1015,
         "\x00"
         "A",
         0, 1013},
        {1015, "A\x00", 0, 1014},
        {1000, "\xFF\xFE", 2, 10002},
        {1000,
         "\x00"
         "A",
         0, 10001},
    };
    for (const auto& c : cases) {
        long length = 2;
        EXPECT_EQ(JV_CSC_FindFunctionByROM(h, c.from, 106, c.text, &length),
                  JV_CSC_FindFunctionByVal(h, c.resolved, 106));
        EXPECT_EQ(length, c.expectedLength);
    }
    // With the open set as the target there is nothing to inspect: big-endian is chosen, and the
    // length stays as it was.
    long length = 4;
    EXPECT_EQ(JV_CSC_FindFunctionByROM(h, 106, 1015, "abcd", &length),
              JV_CSC_FindFunctionByVal(h, 106, 1013));
    EXPECT_EQ(length, 4);
    JV_CSC_Delete(&h);
}

// The other entries against iconv over a mixed text, and the measuring and early-stop contract.
TEST(JvCsc, OtherEntriesMatchIconv) {
    void* h = nullptr;
    ASSERT_EQ(JV_CSC_Create(&h), 0);
    std::string text = "Az";
    // Together with "Az" these cover every UTF-8 length from one to four bytes. The last two lie
    // above U+FFFF and need surrogate pairs in UTF-16.
    for (unsigned cp : {0xE9u, 0x141u, 0x5D0u, 0x554Au, 0xFFFDu, 0x1F600u, 0x10FFFFu}) text += utf8Of(cp);
    struct {
        long to;
        const char* iconvName;
    } targets[] = {{1013, "UTF-16BE"}, {1014, "UTF-16LE"}, {1015, "UTF-16BE"}};
    for (const auto& t : targets) {
        IconvOracle oracle(t.iconvName, "UTF-8");
        std::string expected;
        ASSERT_TRUE(oracle.convert(text, expected));
        JvCscFunction f = JV_CSC_FindFunctionByVal(h, 106, t.to);
        long srcLen = long(text.size());
        long need = 0;
        // The first call only measures. The second gets a buffer of exactly that size, so a count
        // that is too small would show up as lost text.
        ASSERT_EQ(f(h, text.data(), &srcLen, nullptr, &need), 1);
        ASSERT_EQ(need, long(expected.size()));
        std::string out(size_t(need), '\0');
        // The measuring call has replaced srcLen with the bytes it consumed, so it is set again.
        srcLen = long(text.size());
        ASSERT_EQ(f(h, text.data(), &srcLen, &out[0], &need), 1);
        EXPECT_EQ(hex(out), hex(expected)) << t.to;
        // And back to UTF-8.
        JvCscFunction back = JV_CSC_FindFunctionByVal(h, t.to, 106);
        std::string round(text.size(), '\0');
        long n = long(out.size());
        long room = long(round.size());
        ASSERT_EQ(back(h, out.data(), &n, &round[0], &room), 1);
        EXPECT_EQ(hex(round.substr(0, size_t(room))), hex(text));
    }
    // Upper halves of ISO-8859-2 and ISO-8859-8 to UTF-8.
    for (auto cs : {std::make_pair(5L, "ISO-8859-2"), std::make_pair(11L, "ISO-8859-8")}) {
        IconvOracle oracle("UTF-8", cs.second);
        JvCscFunction f = JV_CSC_FindFunctionByVal(h, cs.first, 106);
        for (int b = 0xA0; b <= 0xFF; ++b) {
            std::string expected;
            // Bytes that the set leaves undefined are skipped, so this loop fixes no result for
            // them.
            if (!oracle.convert(std::string(1, char(b)), expected)) continue;
            char out[8];
            long n = 1;
            long room = sizeof(out);
            // Passes the address of an int as a one-byte text, which gives the wanted byte only
            // where the low byte is stored first, on a little-endian machine.
            ASSERT_EQ(f(h, reinterpret_cast<const char*>(&b), &n, out, &room), 1);
            EXPECT_EQ(hex(std::string(out, size_t(room))), hex(expected)) << cs.second << " " << b;
        }
    }
    // ISO-8859-2 back from UTF-8 through its own table.
    {
        IconvOracle oracle("ISO-8859-2", "UTF-8");
        JvCscFunction f = JV_CSC_FindFunctionByVal(h, 106, 5);
        // U+00E9 has the same code in ISO-8859-2, the first three need its table, and the hanzi
        // U+554A is not in the set, so "?" is expected.
        for (unsigned cp : {0x104u, 0x17Cu, 0x2D9u, 0xE9u, 0x554Au}) {
            std::string in = utf8Of(cp), expected;
            if (!oracle.convert(in, expected)) expected = "?";
            char out[4];
            long n = long(in.size());
            long room = sizeof(out);
            ASSERT_EQ(f(h, in.data(), &n, out, &room), 1);
            EXPECT_EQ(hex(std::string(out, size_t(room))), hex(expected)) << cp;
        }
    }
    // A destination that is too small stops before the character that would not fit.
    {
        JvCscFunction f = JV_CSC_FindFunctionByVal(h, 113, 106);
        // One letter and two hanzi need 1 + 3 + 3 = 7 bytes. In a room of 5 the second hanzi does
        // not fit, so 4 bytes are written from the first 3 source bytes.
        const char gbk[] = "a\xB0\xA1\xB0\xA2";
        long n = 5;
        char out[5];
        long room = 5;
        ASSERT_EQ(f(h, gbk, &n, out, &room), 1);
        EXPECT_EQ(room, 4);
        EXPECT_EQ(n, 3);
    }
    // The UTF-8 copy replaces every ill-formed sequence, stray continuation bytes included.
    {
        JvCscFunction f = JV_CSC_FindFunctionByVal(h, 106, 106);
        // 80 alone and the overlong C0 A7 each become one U+FFFD, giving 8 bytes in all.
        // Charset::convertText would return an empty text for the same stray byte.
        const std::string in = "a\x80\xC0\xA7z";
        std::string out(32, '\0');
        long n = long(in.size());
        long room = long(out.size());
        ASSERT_EQ(f(h, in.data(), &n, &out[0], &room), 1);
        EXPECT_EQ(hex(out.substr(0, size_t(room))), hex("a\xEF\xBF\xBD\xEF\xBF\xBDz"));
    }
    JV_CSC_Delete(&h);
}

// Covers the narrow sets and the 16-bit forms. A character the target lacks becomes a single "?",
// even when it took two UTF-8 bytes; where the target is Unicode, U+FFFD is used for a lone
// surrogate or a character beyond 16 bits. The text after a replacement survives, as the "A"
// behind the lone surrogate shows.
TEST(JvCsc, ByteSetEntries) {
    void* h = nullptr;
    ASSERT_EQ(JV_CSC_Create(&h), 0);
    const struct {
        long from, to;
        std::string in, out;
    } cases[] = {
        {3, 106, "a\x80\xFFz", "a??z"},
        {106, 3, "a\xC3\xA9z", "a?z"},
        {106, 4, "\xC3\xA9\xC4\x80", "\xE9?"},
        {106, 11,
         "\xC3\x97\xC3\xB7\xE2\x80\x97\xE2\x80\x8E\xE2\x80\x8F\xD7\x90\xD7\xAA\xC2\xA0\xC2\xBE\xC3\xA9",
         "\xAA\xBA\xDF\xFD\xFE\xE0\xFA\xA0\xBE?"},
        {3, 1014, "ab", std::string("a\0b\0", 4)},
        {4, 1013, "\xE9", std::string("\0\xE9", 2)},
        {1013, 1014, std::string("\x55\x4A\x00\x41", 4), std::string("\x4A\x55\x41\x00", 4)},
        {106, 10002, "\xF0\x9F\x98\x80", "\xFD\xFF"},                         // beyond 16 bits: U+FFFD
        {1014, 106, std::string("\x00\xD8\x41\x00", 4), "\xEF\xBF\xBD\x41"},  // lone surrogate
    };
    for (const auto& c : cases) {
        JvCscFunction f = JV_CSC_FindFunctionByVal(h, c.from, c.to);
        ASSERT_NE(f, nullptr);
        std::string out(64, '\0');
        long n = long(c.in.size());
        long room = long(out.size());
        ASSERT_EQ(f(h, c.in.data(), &n, &out[0], &room), 1) << c.from << ">" << c.to;
        EXPECT_EQ(hex(out.substr(0, size_t(room))), hex(c.out)) << c.from << ">" << c.to;
        // Replaced characters count as consumed, so the whole input is reported as read.
        EXPECT_EQ(n, long(c.in.size()));
    }
    JV_CSC_Delete(&h);
}

// The single-character calls return the number of UTF-8 bytes read or written, and 0 for a
// malformed sequence or a value that cannot be encoded.
TEST(JvCsc, SingleCharacterPrimitives) {
    void* h = nullptr;
    ASSERT_EQ(JV_CSC_Create(&h), 0);
    unsigned long cp = 0;
    EXPECT_EQ(JV_CSC_Char_Utf8ToUnicode(h, "\xE5\x95\x8A", &cp), 3);
    EXPECT_EQ(cp, 0x554Au);
    EXPECT_EQ(JV_CSC_Char_Utf8ToUnicode(h, "\x95\x8A", &cp), 0);
    // No length is passed, so the literal's terminating zero stands where the third byte belongs
    // and makes the sequence invalid.
    EXPECT_EQ(JV_CSC_Char_Utf8ToUnicode(h, "\xE5\x95", &cp), 0);
    EXPECT_EQ(JV_CSC_Char_Utf8ToUnicode(nullptr, "a", &cp), 2);
    char out[4];
    EXPECT_EQ(JV_CSC_Char_UnicodeToUtf8(h, 0x554A, out), 3);
    EXPECT_EQ(std::string(out, 3), "\xE5\x95\x8A");
    // A null output only measures, here a four-byte character.
    EXPECT_EQ(JV_CSC_Char_UnicodeToUtf8(h, 0x1F600, nullptr), 4);
    // 0x200000 needs 22 bits, one more than a four-byte sequence can carry.
    EXPECT_EQ(JV_CSC_Char_UnicodeToUtf8(h, 0x200000, out), 0);
    EXPECT_EQ(JV_CSC_Char_UnicodeToUtf8(nullptr, 0x41, out), 2);
    long n = 1;
    long room = 4;
    // A missing source is answered with 2, like the missing handle above.
    EXPECT_EQ(JV_CSC_UnicodeToUtf8(h, nullptr, &n, out, &room), 2);
    JV_CSC_Delete(&h);
}
