/*
 * Checks JniHelper's static Java calls, its text conversion and its bounded copy against a real
 * Java VM and a Java probe class. The suite starts the VM once, and each fixture test then calls
 * probe methods and compares results, fallbacks or the bytes that Java says it received. The VM
 * pointer is shared state that one test clears, so it is set again around every fixture test. VM
 * output is emptied before a test and searched afterwards, which lets a JNI warning fail a test
 * whose own checks passed. The bounded copy is tested without the fixture.
 */
#include "platform/jni/JniHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "testing/java/JavaVmHost.h"

namespace {

using engine::JniHelper;

constexpr const char* kProbe = "hc/probe/JniProbe";

class JniHelperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        JavaVM* vm = testing_support::JavaVmHost::start(HC_JNI_PROBE_CLASSES);
        // A fatal check leaves this function at once, so a null VM is not handed to JniHelper
        // here.
        ASSERT_NE(vm, nullptr);
        JniHelper::setJavaVM(vm);
    }
    void SetUp() override {
        JniHelper::setJavaVM(testing_support::JavaVmHost::vm());
        // Emptying the output here ties any warning found in TearDown to the test that has just
        // run.
        testing_support::JavaVmHost::clearOutput();
    }
    void TearDown() override {
        // Restores the VM even when the test body set it to null or stopped early at a fatal
        // check.
        JniHelper::setJavaVM(testing_support::JavaVmHost::vm());
        std::string out = testing_support::JavaVmHost::output();
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    }

    // Asks the probe for the hex of the text it last recorded. Call it right after "record", since
    // a later record replaces the answer.
    static std::string lastUtf8Hex() {
        std::string hex;
        EXPECT_TRUE(JniHelper::callStaticStringMethod(hex, kProbe, "lastUtf8Hex", "()Ljava/lang/String;"));
        return hex;
    }
};

TEST_F(JniHelperTest, EverySignatureKindPassesArgumentsAndResults) {
    // The fallback differs from the expected result here and in the calls below, so a call that
    // failed quietly could not pass as a success.
    EXPECT_EQ(JniHelper::callStaticIntMethod(-1, kProbe, "answer", "()I"), 42);
    EXPECT_EQ(JniHelper::callStaticIntMethod(-1, kProbe, "add", "(II)I", 40, 2), 42);
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(false, kProbe, "negate", "(Z)Z", false));
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(true, kProbe, "negate", "(Z)Z", true));
    EXPECT_FLOAT_EQ(JniHelper::callStaticFloatMethod(-1.0f, kProbe, "half", "(F)F", 3.0f), 1.5f);
    std::string text = "unchanged";
    EXPECT_TRUE(JniHelper::callStaticStringMethod(text, kProbe, "echo",
                                                  "(Ljava/lang/String;)Ljava/lang/String;", "hello"));
    EXPECT_EQ(text, "hello");
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kProbe, "record", "(Ljava/lang/String;)V", "x"));
    // The letter x is byte 0x78, which shows that the void call really reached Java with its
    // argument.
    EXPECT_EQ(lastUtf8Hex(), "78");
}

TEST_F(JniHelperTest, LookupFailuresAndThrowsGiveTheFallback) {
    // The fallback 7 cannot be mistaken for the probe's real answer, 42.
    EXPECT_EQ(JniHelper::callStaticIntMethod(7, "hc/probe/Missing", "answer", "()I"), 7);
    EXPECT_EQ(JniHelper::callStaticIntMethod(7, kProbe, "missing", "()I"), 7);
    EXPECT_EQ(JniHelper::callStaticIntMethod(7, kProbe, "answer", "()Z"), 7);  // wrong signature
    EXPECT_EQ(JniHelper::callStaticIntMethod(7, kProbe, "boom", "()I"), 7);
    std::string text = "unchanged";
    EXPECT_FALSE(JniHelper::callStaticStringMethod(text, kProbe, "boomText", "()Ljava/lang/String;"));
    // A failed string call must leave the caller's text as it was, unlike a null result, which
    // empties it.
    EXPECT_EQ(text, "unchanged");
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kProbe, "missing", "()V"));
    // The VM is usable afterwards: nothing is left pending.
    EXPECT_EQ(JniHelper::callStaticIntMethod(-1, kProbe, "answer", "()I"), 42);

    // A failed lookup has to leave both ids null, not just return false.
    engine::JniMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kProbe, "missing", "()V"));
    EXPECT_EQ(info.classID, nullptr);
    EXPECT_EQ(info.methodID, nullptr);
}

TEST_F(JniHelperTest, NullResultIsEmptyTextAndNullArgumentIsEmptyString) {
    std::string text = "unchanged";
    // The true return is what tells a null Java result from a failed call.
    EXPECT_TRUE(JniHelper::callStaticStringMethod(text, kProbe, "nothing", "()Ljava/lang/String;"));
    EXPECT_EQ(text, "");
    // A typed variable is passed because a bare nullptr has the type std::nullptr_t, not const
    // char*.
    const char* none = nullptr;
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kProbe, "record", "(Ljava/lang/String;)V", none));
    EXPECT_EQ(lastUtf8Hex(), "");
}

// The literal is split before the A because a hex escape takes in every hex digit that follows it,
// so \x80A would be read as one escape.
TEST_F(JniHelperTest, TextRoundTripsKeepChineseAndSupplementaryCharacters) {
    // U+4E2D U+6587 U+20000 U+1F600 'A' in UTF-8; Java's own encoder is the oracle.
    const std::string utf8 =
        "\xe4\xb8\xad\xe6\x96\x87\xf0\xa0\x80\x80\xf0\x9f\x98\x80"
        "A";
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kProbe, "record", "(Ljava/lang/String;)V", utf8));
    EXPECT_EQ(lastUtf8Hex(), "e4b8ade69687f0a08080f09f988041");
    // The length counts UTF-16 units: 1 + 1 for the two Chinese characters, 2 + 2 for the
    // supplementary ones and 1 for A, while the UTF-8 form has 15 bytes.
    EXPECT_EQ(JniHelper::callStaticIntMethod(-1, kProbe, "lastLength", "()I"), 7);  // two surrogate pairs

    std::string back;
    EXPECT_TRUE(
        JniHelper::callStaticStringMethod(back, kProbe, "chineseAndSupplementary", "()Ljava/lang/String;"));
    EXPECT_EQ(back, utf8);
    // Echo sends the text through both conversions in one call, after each direction was checked
    // alone.
    EXPECT_TRUE(JniHelper::callStaticStringMethod(back, kProbe, "echo",
                                                  "(Ljava/lang/String;)Ljava/lang/String;", utf8));
    EXPECT_EQ(back, utf8);
    // An embedded NUL of Java text and a lone surrogate: standard UTF-8, never modified UTF-8.
    EXPECT_TRUE(JniHelper::callStaticStringMethod(back, kProbe, "loneSurrogate", "()Ljava/lang/String;"));
    // The bytes ef bf bd are U+FFFD, the replacement character. The literal is split because b is
    // a hex digit too.
    EXPECT_EQ(back,
              "a\xef\xbf\xbd"
              "b");
}

TEST_F(JniHelperTest, InvalidUtf8BecomesReplacementCharacters) {
    // Each efbfbd group in the expected hex is one replacement character. The cut two-byte
    // sequence and the three-byte surrogate give one each, while c0 af gives two, one for each
    // byte.
    struct Case {
        const char* in;
        const char* javaUtf8Hex;
    } cases[] = {
        {"a\xff"
         "b",
         "61efbfbd62"},                // stray byte
        {"\xe4\xb8", "efbfbd"},        // cut sequence
        {"\xc0\xaf", "efbfbdefbfbd"},  // overlong lead is invalid on its own
        {"\xed\xa0\x80", "efbfbd"},    // encoded surrogate
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(JniHelper::callStaticVoidMethod(kProbe, "record", "(Ljava/lang/String;)V", c.in));
        // Prints the expected hex so that a failure names its row in the table.
        EXPECT_EQ(lastUtf8Hex(), c.javaUtf8Hex) << c.javaUtf8Hex;
    }
}

TEST_F(JniHelperTest, ManyCallsLeaveNoLocalReferencesBehind) {
    // -Xcheck:jni warns once a frame holds more local references than it planned for.
    for (int i = 0; i < 200; ++i) {
        std::string out;
        // Fatal checks end the loop at the first failure instead of reporting it up to 200 times.
        ASSERT_TRUE(JniHelper::callStaticStringMethod(out, kProbe, "echo",
                                                      "(Ljava/lang/String;)Ljava/lang/String;", "x"));
        ASSERT_EQ(JniHelper::callStaticIntMethod(-1, kProbe, "answer", "()I"), 42);
        // The class exists but the method does not, so the failing path is repeated as well and
        // must also release what it took.
        ASSERT_EQ(JniHelper::callStaticIntMethod(-1, kProbe, "missing", "()I"), -1);
    }
}

TEST_F(JniHelperTest, ForeignThreadIsAttachedAndDetached) {
    int seen = 0;
    JNIEnv* threadEnv = nullptr;
    std::thread t([&] {
        threadEnv = JniHelper::getEnv();
        seen = JniHelper::callStaticIntMethod(-1, kProbe, "add", "(II)I", 1, 2);
    });
    // Joining first makes the thread's writes to seen and threadEnv visible to the checks below.
    t.join();
    EXPECT_NE(threadEnv, nullptr);
    // A JNIEnv belongs to one thread, so the new thread must have got a different one. The
    // pointers are only compared, as threadEnv must not be used from here.
    EXPECT_NE(threadEnv, JniHelper::getEnv());
    EXPECT_EQ(seen, 3);
}

// Covers each kind of failure signal without a VM: a null environment, a false return, the numeric
// fallback and text left alone.
TEST_F(JniHelperTest, WithoutVmEveryLookupFails) {
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    engine::JniMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kProbe, "answer", "()I"));
    EXPECT_EQ(JniHelper::callStaticIntMethod(5, kProbe, "answer", "()I"), 5);
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kProbe, "record", "(Ljava/lang/String;)V", "x"));
    std::string text = "kept";
    EXPECT_FALSE(JniHelper::callStaticStringMethod(text, kProbe, "echo",
                                                   "(Ljava/lang/String;)Ljava/lang/String;", "y"));
    EXPECT_EQ(text, "kept");
}

// The capacity includes the terminating NUL, so 32 leaves 31 bytes for text. 28 letters and a
// 3-byte character fill it exactly, while a 4-byte character cannot fit in a capacity of 4 and
// gives empty text.
TEST(JniText, BoundedCopyCutsOnCharacterBoundaryAndTerminates) {
    struct Case {
        std::string in;
        size_t capacity;
        std::string out;
    } cases[] = {
        {std::string(40, 'a'), 32, std::string(31, 'a')},
        {"abc", 32, "abc"},
        // 30 ASCII bytes then a 3-byte character: only 31 bytes fit, so the character is dropped whole.
        {std::string(30, 'a') + "\xe4\xb8\xad", 32, std::string(30, 'a')},
        {std::string(28, 'a') + "\xe4\xb8\xad", 32, std::string(28, 'a') + "\xe4\xb8\xad"},
        {"\xf0\x9f\x98\x80", 4, ""},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        // Four extra bytes follow the stated capacity, and the first of them serves as a guard
        // against writing too far.
        std::string buffer(c.capacity + 4, '#');
        JniHelper::copyUtf8Bounded(&buffer[0], c.capacity, c.in);
        // Reading through c_str() stops at the first NUL, so a missing terminator would show up as
        // trailing # characters.
        EXPECT_EQ(std::string(buffer.c_str()), c.out) << c.in;
        EXPECT_EQ(buffer[c.capacity], '#') << "wrote past the capacity";
    }
}

}  // namespace
