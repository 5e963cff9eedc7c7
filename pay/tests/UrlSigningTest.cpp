// Parameter texts, the two encoders, the key order, the split and the local trade signature, held
// against the published cases and OpenSSL's MD5.

#include <gtest/gtest.h>

#include "pay/UrlGenerator.h"
#include "pay/tests/PayTestSupport.h"

namespace {

using testing_support::md5Hex;

// Each pair brings its own leading ampersand, even straight after the question mark, and an empty
// base leaves the question mark out. Names are escaped as well as values, in upper-case hex, while
// - . _ ~ stay as they are, unlike in UrlEncode.
TEST(UrlGenerator, ParameterTexts) {
    struct Case {
        ParamMap params;
        std::string base;
        std::string expect;
    };
    const Case cases[] = {
        {{}, "x", "x?"},
        {{}, "", ""},
        {{{"b", "2"}, {"a", "1"}}, "http://h/createtrade.aspx", "http://h/createtrade.aspx?&a=1&b=2"},
        {{{"b", "2"}, {"a", "1"}}, "", "&a=1&b=2"},
        {{{"t", "a-b.c_d~e"}}, "", "&t=a-b.c_d~e"},
        {{{"msg", "ok & done"}, {"k=", "v/w"}}, "", "&k%3D=v%2Fw&msg=ok%20%26%20done"},
        {{{"name", "\xe4\xb8\xad"}}, "", "&name=%E4%B8%AD"},
    };
    UrlGenerator generator;
    for (const Case& c : cases) {
        EXPECT_EQ(generator.generatorUrlPara(c.params, c.base), c.expect) << c.expect;
    }
}

TEST(UrlGenerator, ParameterListKeepsListOrderAndAddsMissingNames) {
    UrlGenerator generator;
    ParamMap params{{"a", "1"}, {"c", "x y"}};
    // The list decides the order, not the map. The missing b is also inserted into the caller's
    // map with an empty value, so the argument is changed by the call.
    EXPECT_EQ(generator.generatorUrlParaByParaList(params, "c&b&a"), "&c=x%20y&b=&a=1");
    EXPECT_EQ(params.count("b"), 1u);
    EXPECT_EQ(params["b"], "");
}

TEST(UrlEncode, EveryByteButLettersAndDigitsInLowerCaseHex) {
    EXPECT_EQ(UrlEncode("a-b.c"), "a%2db%2ec");
    EXPECT_EQ(UrlEncode("a b"), "a%20b");
    EXPECT_EQ(UrlEncode("\xa9"), "%a9");
    EXPECT_EQ(UrlEncode("_~Az09"), "%5f%7eAz09");
    // The explicit length keeps the zero byte, at which a plain literal would end.
    EXPECT_EQ(UrlEncode(std::string("\0x", 2)), "%00x");
    EXPECT_EQ(UrlEncode("{\"k\":1}"), "%7b%22k%22%3a1%7d");
}

TEST(CmpKey, CaseInsensitiveOrderAndOneEntryPerSpelling) {
    SignMap map;
    // Both spellings are one key to the comparator: the first insertion fixes the spelling Price,
    // the second assignment only replaces its value with 7.
    map["Price"] = "6";
    map["price"] = "7";
    map["app"] = "a";
    map["Zeta"] = "z";
    ASSERT_EQ(map.size(), 3u);
    auto it = map.begin();
    EXPECT_EQ(it->first, "app");
    ++it;
    EXPECT_EQ(it->first, "Price");
    EXPECT_EQ(it->second, "7");
    ++it;
    EXPECT_EQ(it->first, "Zeta");
    EXPECT_TRUE(cmp_key()("a", "B"));
    EXPECT_FALSE(cmp_key()("B", "a"));
    EXPECT_TRUE(cmp_key()("ab", "abc"));
}

TEST(Split, KeepsEmptyPieces) {
    struct Case {
        std::string text;
        std::vector<std::string> expect;
    };
    // Each separator adds one piece, so text without any, even empty text, still gives one.
    const Case cases[] = {
        {"a&&b", {"a", "", "b"}}, {"a&", {"a", ""}}, {"", {""}}, {"&", {"", ""}}, {"abc", {"abc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.text, "&"), c.expect) << c.text;
    EXPECT_EQ(split("a::b::", "::"), (std::vector<std::string>{"a", "b", ""}));
}

TEST(EncriptyUrl, SignsNonEmptyEntriesInKeyOrderWithTheKey) {
    const std::string key = pay_test::testSignKey();
    SignMap map{{"c", "3"}, {"B", ""}, {"a", "1"}};
    // The empty B is left out, the key follows the last value with no separator, and the second
    // MD5 runs over the hex text of the first.
    EXPECT_EQ(encriptyUrlWithKey(map, key), md5Hex(md5Hex("a=1&c=3" + key)));
    SignMap empty;
    EXPECT_EQ(encriptyUrlWithKey(empty, key), md5Hex(md5Hex(key)));
    // Raw values: nothing is escaped before signing.
    SignMap raw{{"through_data", "{\"ExchangeId\":5}"}, {"User_id", "9"}};
    EXPECT_EQ(encriptyUrlWithKey(raw, key),
              md5Hex(md5Hex("through_data={\"ExchangeId\":5}&User_id=9" + key)));
}

TEST(Digests, NonceAndHexAgreeWithOpenSsl) {
    // The two texts are joined with nothing between them and hashed once, not twice as in the
    // trade signature.
    EXPECT_EQ(encriptyNonceStr("hard-01", "1766750400"), md5Hex("hard-011766750400"));
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // Bytes below 0x10 must keep their leading zero, so 16 bytes always give 32 digits.
    const unsigned char digest[16] = {0x00, 0x01, 0xab, 0xcd, 0xef, 0x10, 0x20, 0x30,
                                      0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xa0, 0xff};
    EXPECT_EQ(digestToHex(digest), "0001abcdef102030405060708090a0ff");
}

}  // namespace
