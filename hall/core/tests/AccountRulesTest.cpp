// Typed-name, password, version and safe-box key rules of the hall protocol client.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/core/Charset.h"
#include "hall/core/CoreImpl.h"
#include "platform/engine/base/Settings.h"
#include "testing/hall/ServerListTool.h"
#include "testing/standins/HallBedTest.h"

namespace {

// Each test gets the bed's hall core. The safe-box settings that one test writes are cleared again
// here, so the tests can run in any order.
class AccountRules : public testing_support::HallBedTest {
protected:
    // Settings is one instance shared by the whole process, and KeyResultFromTheServerConstants
    // first expects -1 with both constants absent. Clearing them in TearDown also covers a test
    // that stopped at a failed assertion.
    void TearDown() override {
        engine::Settings::instance().remove("safebox_key_divisor");
        engine::Settings::instance().remove("safebox_key_piece_length");
        HallBedTest::TearDown();
    }
    // The name checks take the same text twice, as GBK and as UTF-8, so each case is typed once in
    // UTF-8 and converted here.
    static std::string gbk(const std::string& utf8) {
        return Charset::convertText(Charset::UTF8_TO_GBK, utf8.c_str(), static_cast<long>(utf8.size()));
    }
};

// The expected text holds the message key together with its limits, such as "HLS_NAMELEN_LIMIT
// 4-16". With null the check must return 1, and the message is not looked at.
struct NameCase {
    std::string typed;
    const char* expected;  // the text, or null when accepted
};

// Underscores are refused at either end of a name, and the test for the last one must respect GBK
// character borders. The last case encodes to five bytes ending in 0x5F, the code of an
// underscore, so comparing the last byte alone would refuse a valid name. The two masked names are
// 8 and 6 GBK bytes long, within the limits, so only the mask can refuse them.
TEST_F(AccountRules, SignUpNames) {
    const std::vector<NameCase> cases = {
        {"abcd", nullptr},
        {"\xe7\x8e\xa9\xe5\xae\xb6\xe4\xb8\x80\xe5\x8f\xb7",
         nullptr},  // four Chinese characters, 8 GBK bytes
        {"ab", "HLS_NAMELEN_LIMIT 4-16"},
        {"abcdefghijklmnopq", "HLS_NAMELEN_LIMIT 4-16"},
        {"_abcd", "HLS_UNDERLINE_LIMIT"},
        {"abcd_", "HLS_UNDERLINE_LIMIT"},
        {"ab cd", "HLS_CHECK_USERNAME"},
        {"abc!d", "HLS_CHECK_USERNAME"},
        {"ab\tcd", "HLS_CHECK_USERNAME"},
        {"x\xe7\xae\xa1\xe7\x90\x86\xe5\x91\x98y", "HLS_CHECK_USERNAME"},  // holds the first mask
        {"\xe5\xae\xa2\xe6\x9c\x8d"
         "01",
         "HLS_CHECK_USERNAME"},  // the second mask
        // Ends in a two-byte character whose second GBK byte is 0x5F: not an underscore.
        {"abc\xe4\xb9\xa2", nullptr},
    };
    for (const NameCase& c : cases) {
        std::string out;
        std::string gb = gbk(c.typed);
        int ok = core().checkSignUpName(gb.c_str(), c.typed.c_str(), out);
        EXPECT_EQ(ok, c.expected ? 0 : 1) << c.typed;
        if (c.expected) {
            EXPECT_EQ(out, c.expected) << c.typed;
        }
    }
}

// Login refuses fewer characters than sign-up: a dot passes, a percent sign or a quote does not.
// In the last case the quote is at offset 6 of the UTF-8 text, so a scan bounded by the GBK length
// of 5 would end inside the second character and miss it.
TEST_F(AccountRules, LoginNamesScanTheWholeTypedText) {
    const std::vector<NameCase> cases = {
        {"", "HLS_NAMELEN_EMPTY"},
        {"ab.c", nullptr},  // the long list is for sign-up only
        {"ab%c", "HLS_CHECK_USERNAME"},
        // The quote sits past the GBK length (5 bytes) in the 7-byte UTF-8 text.
        {"\xe7\x8e\xa9\xe5\xae\xb6'", "HLS_CHECK_USERNAME"},
    };
    for (const NameCase& c : cases) {
        std::string out;
        std::string gb = gbk(c.typed);
        EXPECT_EQ(core().checkLoginName(gb.c_str(), c.typed.c_str(), out), c.expected ? 0 : 1) << c.typed;
        if (c.expected) {
            EXPECT_EQ(out, c.expected) << c.typed;
        }
    }

    // The strict flag decides only the dot here: "ab.cd" fails with it and passes without. An
    // underscore, a space or a name of three letters fails even without it. The names are ASCII,
    // so one string serves as both encodings.
    struct Strict {
        const char* name;
        bool strict;
        int ok;
    };
    for (Strict s : {Strict{"ab.cd", true, 0}, Strict{"ab.cd", false, 1}, Strict{"ab_cd", false, 0},
                     Strict{"ab cd", false, 0}, Strict{"abc", false, 0}}) {
        std::string out;
        EXPECT_EQ(core().checkUserName(s.name, s.name, out, s.strict), s.ok) << s.name << " " << s.strict;
    }
}

// The first rule broken gives the message. The 17-letter password equals its name but reports the
// length, and "secret99" reports equality although a name also contains itself. Among repeated
// patterns, "abcdabcd" and "ababab" are refused while "abcabc" passes.
TEST_F(AccountRules, PasswordsInRuleOrder) {
    struct Case {
        const char* name;
        const char* password;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"player", "k9x2m7", nullptr},
        {"player", "abc12", "HLS_PASSWORDLEN_LIMIT 6-16"},
        {"abcdefghijklmnopq", "abcdefghijklmnopq", "HLS_PASSWORDLEN_LIMIT 6-16"},
        {"secret99", "secret99", "HLS_PWD_SAME_USERNAME"},
        {"mysecret99x", "secret99", "HLS_PWD_IN_USERNAME"},
        {"player", "123456", "HLS_GUESSED_PASSWORD"},
        {"player", "abcdabcd", "HLS_GUESSED_PASSWORD"},
        {"player", "ababab", "HLS_GUESSED_PASSWORD"},
        {"player", "abcabc", nullptr},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(core().checkPassword(c.name, c.password, out), c.expected ? 0 : 1) << c.password;
        if (c.expected) {
            EXPECT_EQ(out, c.expected) << c.password;
        }
    }
}

// The result adds the key's quotient and remainder by the divisor to the number read from each
// piece of the password. With 10000 and 4, key 123456789 gives 12345 + 6789, and "12345678" adds
// 1234 + 5678, in all 26046. A piece without leading digits counts 0, a short last piece still
// counts, and spaces and signs are read as part of a number. Division truncates toward zero, so
// -20001 gives -2 and -1. Passwords of 7 or 17 characters return -1.
TEST_F(AccountRules, KeyResultFromTheServerConstants) {
    EXPECT_EQ(CoreImpl::calculateKeyResult(123456789, "12345678"), -1);  // constants not set
    engine::Settings::instance().set("safebox_key_divisor", "10000");
    engine::Settings::instance().set("safebox_key_piece_length", "4");
    struct Case {
        int key;
        const char* password;
        int expected;
    };
    for (Case c :
         {Case{123456789, "12345678", 12345 + 6789 + 1234 + 5678}, Case{5, "abcd1234x", 5 + 0 + 1234 + 0},
          Case{99999, " -12 +3456789", 9 + 9999 - 12 + 34 + 5678 + 9},
          Case{-20001, "00010002", -2 - 1 + 1 + 2}, Case{1, "1234567", -1},
          Case{1, "12345678901234567", -1}}) {
        EXPECT_EQ(CoreImpl::calculateKeyResult(c.key, c.password), c.expected) << c.password;
    }
}

// Status 1 or 2 demands an update (result 1), and 3 or 4 means waiting (result 3). Status 5 offers
// an update (result 2) only when both the reminder and the delegate's answer are 1. Status 0 and 6
// give 0 even with both set.
TEST_F(AccountRules, VersionStatusDecidesTheUpdate) {
    struct Case {
        int status;
        int remind;
        int wanted;
        int result;
        bool need;
        bool wait;
    };
    for (Case c :
         {Case{0, 1, 1, 0, false, false}, Case{1, 0, 0, 1, true, false}, Case{2, 0, 0, 1, true, false},
          Case{3, 0, 0, 3, false, true}, Case{4, 0, 0, 3, false, true}, Case{5, 1, 1, 2, true, false},
          Case{5, 0, 1, 0, false, false}, Case{5, 1, 0, 0, false, false}, Case{6, 1, 1, 0, false, false}}) {
        bed_->delegate.remind = c.remind;
        bed_->delegate.results["onWhetherNeedUpdate"] = c.wanted;
        _tagINTERNAL_VERSION v = {3, 2, 40, c.status};
        // The status must be handed over before versionCheck and the two queries, which take no
        // version themselves and answer from what the core holds.
        core().updateAppVersion(&v);
        const char* message = nullptr;
        EXPECT_EQ(core().versionCheck(message, false), c.result) << c.status;
        EXPECT_EQ(core().needUpdateVersion(), c.need) << c.status;
        EXPECT_EQ(core().needWaitVersion(), c.wait) << c.status;
        if (c.result == 3) {
            EXPECT_STREQ(message, "HLS_VERSION_UPDATING");
        }
    }
    // The loop never clears the delegate's records, so these are the two earliest questions. Both
    // carry 40, the third number of the version passed in.
    EXPECT_EQ(bed_->delegate.argsOf("onWhetherNeedUpdate").at(0),
              "mjhall,40");  // updateAppVersion: the app name
    EXPECT_EQ(bed_->delegate.argsOf("onWhetherNeedUpdate").at(1), "hall_AND,40");
}

// Port 0 leaves the port out of the address, while 8080 is written into it. The inside version is
// passed on, with its dots turned into underscores, only when the inside flag is 1; otherwise
// 0_0_0 stands in its place.
TEST_F(AccountRules, UpdateAddressFromTheDownloadList) {
    testing_support::ServerListTool tool(HC_PYTHON, HC_SOURCE_DIR);
    struct Case {
        int port;
        int inside;
        std::string expected;
    };
    for (const Case& c : {Case{0, 0, "false,http://dl.test/apkdl/,0_0_0"},
                          Case{8080, 1, "true,http://dl.test:8080/apkdl/,2_1_3"}}) {
        ASSERT_TRUE(tool.write(bed_->dir.file("Download.hsl"),
                               engine::Settings::instance().getString("serverlist_key"),
                               {{"dl.test", c.port, 7}}));
        bed_->delegate.insideUpdate = c.inside;
        bed_->delegate.insideVersion = "2.1.3";
        // Without this the second turn would also find the first turn's call, and the comparison
        // with a single-element list would fail.
        bed_->delegate.clear();
        core().gotoUpdateVersion();
        EXPECT_EQ(bed_->delegate.argsOf("gotoUpdateVersion"), std::vector<std::string>{c.expected});
    }
}

}  // namespace
