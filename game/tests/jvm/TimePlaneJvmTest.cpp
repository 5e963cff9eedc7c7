// The table's time plane against the real Java side: it reads the battery and Wi-Fi state through
// the game activity's static methods when it starts, falls back to its own values when they throw,
// and follows the reports that the activity sends from a Java thread of its own through the
// library's entry points, which reach the plane only on the main thread's next frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/CGameTimeInfoPlane.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/jni/JniHelper.h"
#include "testing/StageTest.h"
#include "testing/java/JavaVmHost.h"
#include "testing/tiles/TileTable.h"

namespace {

using engine::JniHelper;

constexpr const char* kCommonActivity = "com/wp364/mobile/common/CommonActivity";
constexpr const char* kGameActivity = "com/wp364/mobile/lqdz/MainActivity";

class Recorder : public PlaneDelegate, public LowPowerListener {
public:
    void planeDidTouched(int) override {}
    void LowPower() override { ++lowPower; }
    int lowPower = 0;
};

class TimePlaneJvm : public testing_support::StageTest {
protected:
    static void SetUpTestSuite() {
        JavaVM* vm = testing_support::JavaVmHost::startWithLibrary(HC_JAVA_CLASSES, HC_HALLCLIENT_LIB,
                                                                   kCommonActivity);
        ASSERT_NE(vm, nullptr);
    }
    void SetUp() override {
        StageTest::SetUp();
        art.reset(new testing_support::TileArt());
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_widgets.plist");
        ASSERT_TRUE(JniHelper::callStaticVoidMethod(kCommonActivity, "setMode", "(I)V", 0));
        takeLog();
        CGameTimeInfoPlane::setLastKnownLevel(100);
    }
    void TearDown() override {
        JniHelper::callStaticVoidMethod(kCommonActivity, "setMode", "(I)V", 0);
        JniHelper::callStaticVoidMethod(kGameActivity, "setDevice", "(IIII)V", 100, 3, 3, 3);
        art.reset();
        StageTest::TearDown();
    }
    static std::string takeLog() {
        std::string log;
        JniHelper::callStaticStringMethod(log, kCommonActivity, "takeLog", "()Ljava/lang/String;");
        return log;
    }
    CGameTimeInfoPlane* makePlane() {
        CGameTimeInfoPlane* plane = CGameTimeInfoPlane::create(nullptr);
        if (!plane) return nullptr;
        plane->setDelegate(&recorder);
        stage_->addChild(plane);
        step(0);
        return plane;
    }
    static bool shows(engine::Sprite* s, const char* frame) {
        engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
        return s && f && s->isFrameDisplayed(f);
    }
    std::unique_ptr<testing_support::TileArt> art;
    Recorder recorder;
};

TEST_F(TimePlaneJvm, StartsFromTheActivitysDeviceState) {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kGameActivity, "setDevice", "(IIII)V", 8, 2, 1, 3));
    CGameTimeInfoPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    const std::string log = takeLog();
    for (const char* method : {"getBatteryLevel", "getBatteryStatus", "getWifiLevel", "getWifiState"})
        EXPECT_NE(log.find(method), std::string::npos) << method << " in " << log;
    step(0.11f);
    EXPECT_EQ(plane->percentLabel()->getString(), "8%");
    EXPECT_TRUE(plane->chargingMark()->isVisible());
    // Charging: no low-power switch however low the level.
    EXPECT_EQ(recorder.lowPower, 0);
    EXPECT_TRUE(plane->wifiIcon()->isVisible());
    EXPECT_TRUE(shows(plane->wifiIcon(), "wifi_2.png"));
}

TEST_F(TimePlaneJvm, MethodsThatThrowLeaveTheLastKnownValues) {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kCommonActivity, "setMode", "(I)V", 2));
    CGameTimeInfoPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    step(0.11f);
    EXPECT_EQ(plane->percentLabel()->getString(), "100%");
    EXPECT_FALSE(plane->wifiIcon()->isVisible());
    EXPECT_EQ(plane->timeLabel()->getString().size(), 5u);
}

TEST_F(TimePlaneJvm, ReportsFromAJavaThreadArriveOnTheMainThread) {
    CGameTimeInfoPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    step(0.11f);
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kGameActivity, "reportFromThread", "(IIII)V", 9, 3, 0, 3));
    // The Java thread has finished; nothing reached the plane yet.
    EXPECT_EQ(recorder.lowPower, 0);
    EXPECT_TRUE(shows(plane->wifiIcon(), "wifi_4.png"));
    step(0);
    EXPECT_EQ(recorder.lowPower, 1);
    EXPECT_TRUE(shows(plane->wifiIcon(), "wifi_1.png"));
    step(0.11f);
    EXPECT_EQ(plane->percentLabel()->getString(), "9%");
    // Wi-Fi off hides the icon.
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kGameActivity, "reportFromThread", "(IIII)V", 9, 3, 2, 1));
    step(0);
    EXPECT_FALSE(plane->wifiIcon()->isVisible());
    EXPECT_EQ(recorder.lowPower, 1);
}

}  // namespace
