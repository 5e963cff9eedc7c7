// Coming back to the foreground against the full Java side (testing/java/full), whose screen answers
// brightness 180 and records every call: the saved brightness is put back only when it differs.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "hall/core/AppDelegate.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/ui/AudioEngine.h"
#include "platform/engine/services/UserDefault.h"
#include "platform/jni/JniHelper.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/java/JavaVmHost.h"

namespace {

using engine::JniHelper;

constexpr const char* kActivity = "com/wp364/mobile/common/CommonActivity";
constexpr int kDeviceBrightness = 180;

class ForegroundBrightness : public testing_support::HallPackageFixture {
protected:
    static void SetUpTestSuite() {
        ASSERT_NE(
            testing_support::JavaVmHost::startWithLibrary(HC_JAVA_CLASSES, HC_HALLCLIENT_LIB, kActivity),
            nullptr);
    }

    void SetUp() override {
        HallPackageFixture::SetUp();
        ASSERT_TRUE(JniHelper::callStaticVoidMethod(kActivity, "setMode", "(I)V", 0));
        HallCore::sharedHallCore()->init(nullptr, GameData::sharedGameData());
        forgetSettings();
        takeLog();
        testing_support::JavaVmHost::clearOutput();
    }

    void TearDown() override {
        const std::string out = testing_support::JavaVmHost::output();
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
        forgetSettings();
        HallPackageFixture::TearDown();
    }

    // No sound facade, a default record and an empty store (the facade saves its record when purged).
    static void forgetSettings() {
        AudioEngine::purgeAudioEngine();
        AudioEngine::setData = AudioSettingData();
        engine::UserDefault::getInstance()->reset();
    }

    static std::string takeLog() {
        std::string log;
        EXPECT_TRUE(JniHelper::callStaticStringMethod(log, kActivity, "takeLog", "()Ljava/lang/String;"));
        return log;
    }

    // The brightness the Java side was told to take, one per line.
    static std::string brightnessSets(const std::string& log) {
        std::istringstream lines(log);
        std::string line, sets;
        while (std::getline(lines, line))
            if (line.rfind("setScreenBrightness(", 0) == 0) sets += (sets.empty() ? "" : "\n") + line;
        return sets;
    }
};

}  // namespace

TEST_F(ForegroundBrightness, SavedBrightnessIsRestoredOnlyWhenTheScreenDiffers) {
    struct Case {
        int saved;
        const char* sets;
    };
    const Case cases[] = {
        {90, "setScreenBrightness(90)"}, {255, "setScreenBrightness(255)"}, {kDeviceBrightness, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        forgetSettings();
        // The settings panel saved this value in an earlier run; the facade loads it on the way back.
        engine::UserDefault::getInstance()->setIntegerForKey("screen_bright", c.saved);
        takeLog();

        AppDelegate app;
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
        const std::string log = takeLog();
        EXPECT_EQ(brightnessSets(log), c.sets) << log;
        EXPECT_NE(log.find("getScreenBrightness()"), std::string::npos) << log;
        EXPECT_EQ(AudioEngine::setData.screenBrightness, c.saved);
    }
}

TEST_F(ForegroundBrightness, ValueChangedWhileRunningIsTheOneRestored) {
    AudioEngine::shareAudioEngine();  // no saved key: the record takes the device's brightness
    ASSERT_EQ(AudioEngine::setData.screenBrightness, kDeviceBrightness);
    AppDelegate app;
    app.applicationWillEnterForeground();
    EXPECT_EQ(brightnessSets(takeLog()), "");

    AudioEngine::setData.screenBrightness = 60;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(takeLog(), "getScreenBrightness()\nsetScreenBrightness(60)");
}
