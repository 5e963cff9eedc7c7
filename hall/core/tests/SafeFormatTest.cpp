#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/core/SafeFormat.h"
#include "platform/engine/base/Log.h"

TEST(SafeFormat, FittingTemplatesMatchPrintf) {
    char expected[256];
    std::snprintf(expected, sizeof(expected), "%s has %d silver (%5.2f%%) id=%08X %-4s| %c %+i %u %o %lld",
                  "\xE5\x95\x8A", -12, 3.14159, 0xBEEFu, "ab", 'Q', 7, 4000000000u, 8u, -9ll);
    EXPECT_EQ(SafeFormat::format("%s has %d silver (%5.2f%%) id=%08X %-4s| %c %+i %u %o %lld", "\xE5\x95\x8A",
                                 -12, 3.14159, 0xBEEFu, "ab", 'Q', 7, 4000000000u, 8u, -9ll),
              expected);
    // Length modifiers are ignored; the argument's own type is used.
    EXPECT_EQ(SafeFormat::format("%ld/%hd/%lu/%Lf", 1234567890123ll, 70000, 5, 1.5),
              "1234567890123/70000/5/1.500000");
    // Integers widen for real conversions; extra arguments are ignored.
    EXPECT_EQ(SafeFormat::format("%.1f", 2, "unused"), "2.0");
    EXPECT_EQ(SafeFormat::format(std::string("no conversions")), "no conversions");
    EXPECT_EQ(SafeFormat::format("%s", static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(SafeFormat::format("%300s|", "x"), std::string(299, ' ') + "x|");
}

TEST(SafeFormat, MisfitTemplatesAreRefused) {
    struct Case {
        const char* templ;
        std::vector<int> ints;  // integer arguments; a text argument "t" is added when textArg
        bool textArg;
    };
    const Case cases[] = {
        {"%s", {5}, false},        // number where a text belongs
        {"%d", {}, true},          // text where a number belongs
        {"%d %d", {1}, false},     // missing argument
        {"%n", {1}, false},        // writes through a pointer
        {"%p", {1}, false},        // pointer
        {"%*d", {3, 4}, false},    // width from an argument
        {"%.*f", {3, 4}, false},   // precision from an argument
        {"%1$d", {1}, false},      // positional
        {"%99999d", {1}, false},   // width too large
        {"%.99999f", {1}, false},  // precision too large
        {"%k", {1}, false},        // unknown conversion
        {"100%", {}, false},       // a lone percent at the end
        {"%-", {1}, false},        // cut inside a conversion
    };
    std::vector<std::string> logged;
    engine::setLogSink([&](engine::LogLevel, const std::string& m) { logged.push_back(m); });
    for (const Case& c : cases) {
        std::string out = "stale";
        bool fits = false;
        if (c.textArg) {
            fits = SafeFormat::tryFormat(c.templ, {"t"}, out);
        } else if (c.ints.size() == 2) {
            fits = SafeFormat::tryFormat(c.templ, {c.ints[0], c.ints[1]}, out);
        } else if (c.ints.size() == 1) {
            fits = SafeFormat::tryFormat(c.templ, {c.ints[0]}, out);
        } else {
            fits = SafeFormat::tryFormat(c.templ, {}, out);
        }
        EXPECT_FALSE(fits) << c.templ;
        EXPECT_EQ(out, "") << c.templ;
    }
    // The convenience form shows the unformatted template and logs once.
    EXPECT_EQ(SafeFormat::format("\xE9\x87\x91 %s %n", 3), "\xE9\x87\x91 %s %n");
    EXPECT_EQ(SafeFormat::format(static_cast<const char*>(nullptr)), "");
    engine::setLogSink(nullptr);
    EXPECT_EQ(logged.size(), 2u);
}
