// CVexoUtil against a real VM: Java's own UTF-8 encoder is the oracle of the string conversion, and the
// device helpers reach the game activity's stand-in with their arguments and bring its answers back.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "hall/ui/CVexoUtil.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/String.h"
#include "platform/engine/director/Director.h"
#include "platform/jni/JniHelper.h"
#include "testing/java/JavaSideFixture.h"
#include "testing/java/JavaVmHost.h"

namespace {

using engine::JniHelper;

// "com.中文.😀": U+1F600 is a surrogate pair in UTF-16.
constexpr const char* kChinesePackage = "com.\xe4\xb8\xad\xe6\x96\x87.\xf0\x9f\x98\x80";

TEST(VexoUtilJvm, JavaStringsBecomeUtf8EngineStrings) {
    JavaVM* vm = testing_support::JavaVmHost::start(HC_JAVA_CLASSES, {"-Dhc.native.lib=" HC_HALLCLIENT_LIB});
    ASSERT_NE(vm, nullptr);
    JNIEnv* env = nullptr;
    ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8), JNI_OK);

    // U+4E2D U+6587, U+1F600 as a surrogate pair, and an embedded U+0000 (two bytes in modified UTF-8).
    const jchar utf16[] = {'a', 0x4E2D, 0x6587, 0xD83D, 0xDE00, 0x0000, 'z'};
    jstring text = env->NewString(utf16, sizeof utf16 / sizeof utf16[0]);
    ASSERT_NE(text, nullptr);
    engine::String* converted = CVexoUtil::jstringToEngineString(env, text);
    ASSERT_NE(converted, nullptr);
    const std::string expect("a\xe4\xb8\xad\xe6\x96\x87\xf0\x9f\x98\x80\0z", 13);
    EXPECT_EQ(std::string(converted->getCString(), converted->length()), expect);
    env->DeleteLocalRef(text);

    jstring empty = env->NewStringUTF("");
    EXPECT_EQ(std::string(CVexoUtil::jstringToEngineString(env, empty)->getCString()), "");
    env->DeleteLocalRef(empty);
    EXPECT_EQ(std::string(CVexoUtil::jstringToEngineString(env, nullptr)->getCString()), "");
    EXPECT_FALSE(env->ExceptionCheck());
    engine::AutoreleasePool::instance().clear();
}

// The device helpers against the game activity's stand-in (testing/java/full/.../lqdz/MainActivity),
// which records every call in CommonActivity's log.
class VexoUtilActivity : public testing_support::JavaSideFixture {
protected:
    void SetUp() override {
        JavaSideFixture::SetUp();
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { logLines_ += line + "\n"; });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
        JavaSideFixture::TearDown();
        engine::AutoreleasePool::instance().clear();
    }

    static void stepFrame() { engine::Director::getInstance()->stepFrame(1.0f / 60); }
    static std::string screenShotsDir() {
        engine::String* dir = CVexoUtil::getScreenShotsDir();
        return dir ? std::string(dir->getCString(), dir->length()) : "<null>";
    }

    std::string logLines_;
};

TEST_F(VexoUtilActivity, InstalledAppIsAskedByPackageName) {
    struct Case {
        const char* package;
        bool installed;
        std::string recorded;
    } cases[] = {
        {"com.example.chat", true, "isAppInstalled(com.example.chat)"},
        // The stand-in compares in UTF-16: true only when the surrogate pair arrived whole.
        {kChinesePackage, true, std::string("isAppInstalled(") + kChinesePackage + ")"},
        {"com.example.absent", false, "isAppInstalled(com.example.absent)"},
        {"", false, "isAppInstalled()"},
        {nullptr, false, "isAppInstalled()"},  // goes as the empty string
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CVexoUtil::isAppInstalled(c.package), c.installed) << c.recorded;
        EXPECT_EQ(takeLog(), c.recorded);
    }
    EXPECT_EQ(logLines_, "");
}

TEST_F(VexoUtilActivity, ScreenShotsDirComesBackAsUtf8AndNullAsEmpty) {
    stepFrame();
    size_t pooled = engine::AutoreleasePool::instance().size();
    EXPECT_EQ(screenShotsDir(), "/sdcard/\xe6\x88\xaa\xe5\x9b\xbe\xf0\x9f\x93\xb7/");
    EXPECT_EQ(engine::AutoreleasePool::instance().size(), pooled + 1);
    setMode(1);
    EXPECT_EQ(screenShotsDir(), "");
    EXPECT_EQ(takeLog(), "getSreenShotsDir()\ngetSreenShotsDir()");
    EXPECT_EQ(logLines_, "");
}

TEST_F(VexoUtilActivity, VibrationTakesTheDurationAsA64BitLong) {
    static_assert(sizeof(long) == 8, "the durations below need a 64-bit long");
    const long durations[] = {250, 0, -1, 5000000000L, std::numeric_limits<long>::min()};
    std::string expected;
    for (long ms : durations) {
        CVexoUtil::VibrateMobile(ms);
        expected += "Vibrate(" + std::to_string(ms) + ")\n";
    }
    CVexoUtil::CancelVibrateMobile();
    EXPECT_EQ(takeLog(), expected + "CancleVibrate()");
    EXPECT_EQ(logLines_, "");
}

TEST_F(VexoUtilActivity, ThrowingActivityGivesTheFallbacksAndLeavesNothingPending) {
    setMode(2);
    EXPECT_FALSE(CVexoUtil::isAppInstalled("com.example.chat"));
    EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    EXPECT_EQ(screenShotsDir(), "");
    EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    CVexoUtil::VibrateMobile(100);
    CVexoUtil::CancelVibrateMobile();
    EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    setMode(0);
    EXPECT_EQ(takeLog(),
              "isAppInstalled(com.example.chat)\ngetSreenShotsDir()\nVibrate(100)\nCancleVibrate()");
    // The methods were found: the missing-method path did not run.
    EXPECT_EQ(logLines_.find("Failed"), std::string::npos) << logLines_;
    EXPECT_TRUE(CVexoUtil::isAppInstalled("com.example.chat"));
}

TEST_F(VexoUtilActivity, RepeatedCallsLeaveNoLocalReferencesBehind) {
    // -Xcheck:jni warns (checked in TearDown) once the thread holds more local references than planned.
    for (int i = 0; i < 100; ++i) {
        CVexoUtil::isAppInstalled(kChinesePackage);
        CVexoUtil::getScreenShotsDir();
        CVexoUtil::VibrateMobile(i);
        CVexoUtil::CancelVibrateMobile();
    }
    std::string log = takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 399);
}

}  // namespace
