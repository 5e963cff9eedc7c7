/*
 * Checks urlEscape and urlUnescape against Python's urllib. A test packs its inputs into records,
 * a short Python script prints one line for each, and the C++ results are compared with those
 * lines by index. That pairing needs output without raw newlines: quote() turns a newline into
 * %0A, and the unescape test prints its bytes as hex.
 */
#include "platform/engine/services/UrlEscape.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/netutil/PythonOracle.h"

namespace {

using engine::urlEscape;
using engine::urlUnescape;

// Query values as the client builds them: names in UTF-8 and in GBK, separators, signatures,
// device lists, and every byte value once.
std::vector<std::string> queryValues() {
    // The explicit length 8 (3 + 1 + 4) keeps the bytes after the embedded NUL; built from the
    // bare literal, the string would end at "nul".
    std::vector<std::string> values = {
        "",
        "wqn009",
        "two words",
        "a&b=c",
        "&",
        "=",
        "a-b.c_d~e",
        "+plus+",
        "100%",
        "/path?x#frag",
        "\xE5\xBC\xA0\xE4\xB8\x89",  // "张三" in UTF-8
        "\xD5\xC5\xC8\xFD",          // the same name in GBK
        "hard,imei,system",
        "0123456789abcdefABCDEF",
        std::string("nul\0byte", 8),
        "\xFF\x80\x7F\x01",
    };
    // The counter below is an int because an unsigned char would wrap from 255 to 0 and the loop
    // would not end.
    std::string every;
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    values.push_back(every);
    return values;
}

// body becomes the inside of a Python for loop over v, so it must be indented by four spaces and
// end in a newline. An empty result still prints an empty line, which getline returns, so the
// counts match.
std::vector<std::string> pythonLines(const std::string& body, const std::vector<std::string>& inputs) {
    const std::string script = std::string(testing_support::kPythonRecordReader) +
                               "import urllib.parse\n"
                               "for v in readRecords(sys.argv[1]):\n" +
                               body;
    std::string out;
    EXPECT_TRUE(testing_support::runPython(HC_PYTHON, script, testing_support::packRecords(inputs), out));
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // With a plain signed char, 0xE5 would be negative and c >> 4 would index before digits;
    // unsigned gives "e5".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

TEST(UrlEscape, AgreesWithPythonQuoteAndRoundTrips) {
    const std::vector<std::string> values = queryValues();
    const std::vector<std::string> expect =
        pythonLines("    print(urllib.parse.quote(v, safe=''))\n", values);
    // Stops the test here, since a short list would make expect[i] read past its end.
    ASSERT_EQ(expect.size(), values.size()) << "oracle gave a different number of lines";
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string escaped = urlEscape(values[i]);
        EXPECT_EQ(escaped, expect[i]) << "value " << i << " (" << hex(values[i]) << ")";
        EXPECT_EQ(urlUnescape(escaped), values[i]) << "value " << i;
    }
    EXPECT_EQ(urlEscape("two words"), "two%20words");
    EXPECT_EQ(urlEscape("\xA9"), "%A9");
}

// Texts coming back from servers: upper- and lower-case escapes, "+" (which stays "+", it is not a
// form decoder), and broken escapes, which stay as they are.
TEST(UrlEscape, UnescapeAgreesWithPythonOnServerTexts) {
    // In "%%41" the first "%" has no two hex digits after it and stays, while "%41" decodes, so
    // the result is "%A", printed as 2541.
    const std::vector<std::string> texts = {
        "",
        "plain",
        "%E5%BC%A0%e4%b8%89",
        "a+b",
        "%2B%2b",
        "%00x%00",
        "100%",
        "%4",
        "%zz%4g",
        "%%41",
        "%%",
        "%D5%C5%C8%FD",
        "order_no%3D12%26sign%3D%22ab%22",
        "%41%42%4",
    };
    const std::vector<std::string> expect =
        pythonLines("    print(urllib.parse.unquote_to_bytes(v).hex())\n", texts);
    ASSERT_EQ(expect.size(), texts.size()) << "oracle gave a different number of lines";
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(hex(urlUnescape(texts[i])), expect[i]) << "text \"" << texts[i] << "\"";
    }
}

}  // namespace
