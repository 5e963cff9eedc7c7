// The Java bridge against a full Java side (testing/java/full): every function reaches its method with
// its arguments and turns the answer into the right value; the natives of the library, called from
// Java threads, reach the main thread.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "hall/ui/AudioEngine.h"
#include "hall/ui/JavaWebView.h"
#include "hall/ui/JniEventInfo.h"
#include "hall/ui/JniUtils.h"
#include "hall/ui/PushUtils.h"
#include "hall/ui/WebViewBridge.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UserDefault.h"
#include "platform/jni/JniHelper.h"
#include "testing/TempDir.h"
#include "testing/java/JavaSideFixture.h"
#include "testing/java/JavaVmHost.h"

namespace {

using engine::JniHelper;

// Slash-separated form, as JNI class lookup expects. The tests use this class both to make the
// Java side ask and report and to poll for the answer it was given.
constexpr const char* kWebHelper = "com/wp364/mobile/common/QuelmWebViewHelper";
// What the stand-in appends to the method's name in every text answer: "|中文😀".
const std::string kSuffix = "|\xe4\xb8\xad\xe6\x96\x87\xf0\x9f\x98\x80";

// The answer modes used below are 0 for normal answers, 1 for null objects and 2 for a thrown
// exception. takeLog() hands back the Java calls recorded so far, joined by newlines in call
// order, and empties the record, so a comparison covers just the calls made since the previous
// one.
class JavaSideTest : public testing_support::JavaSideFixture {
protected:
    void SetUp() override {
        JavaSideFixture::SetUp();
        // The process is shared between tests and so is this flag.
        // HideBrowserCallsJavaOnceAfterAPayCall starts by expecting hideBrowser() to be refused,
        // which a pay call left over from another test would spoil.
        s_payCallMade = false;
    }
    void TearDown() override {
        JavaSideFixture::TearDown();
        // Observers go before the last frame is stepped: events still queued from a Java thread
        // are then delivered to nobody, and the autorelease pool is emptied before the next test
        // measures it.
        engine::NotificationCenter::getInstance()->removeAll();
        stepFrame();
    }

    // One frame of fixed length. Calls queued by Java threads run here and pooled objects are let
    // go here, so a test decides exactly when both happen.
    static void stepFrame() { engine::Director::getInstance()->stepFrame(1.0f / 60); }
};

// Pairs a native function with the Java method it must call. The two names may differ:
// JniUtils_getPackageName goes to getCurrentPackageName.
struct TextCase {
    const char* (*fn)();
    const char* method;
};

// Shared by the normal and the null-answer tests, so a text function without parameters added here
// is checked in both modes.
const TextCase kTexts[] = {
    {JniUtils_getPhoneModel, "getPhoneModel"},
    {JniUtils_getPhoneBrand, "getPhoneBrand"},
    {JniUtils_getVersionName, "getVersionName"},
    {JniUtils_getPackageName, "getCurrentPackageName"},
    {JniUtils_getClientChannelId, "getClientChannelId"},
    {JniUtils_getPluginUsingSDKName, "getPluginUsingSDKName"},
    {JniUtils_getEncodedSessionID, "getEncodedSessionID"},
    {JniUtils_insideName, "insideName"},
    {JniUtils_insidePwd, "insidePwd"},
    {JniUtils_getNameFromQmr, "getNameFromQmr"},
    {JniUtils_getPwdFromQmr, "getPwdFromQmr"},
    {JniUtils_getTempDir, "getTempDir"},
    {JniUtils_getCommonFilePath, "getCommonFilePath"},
    {JniUtils_getCommonUslPath, "getCommonUslPath"},
    {JniUtils_getBackupCommonFilePath, "getBackupCommonFilePath"},
    {JniUtils_getBackupCommonUslPath, "getBackupCommonUslPath"},
    {JniUtils_getPayExtraUrl, "getPayExtraUrl"},
    {JniUtils_getMD5UUID, "getMD5UUID"},
    {JniUtils_getLoginExtraUrl, "getLoginExtraUrl"},
};

TEST_F(JavaSideTest, TextResultsComeFromTheirOwnMethodInUtf8) {
    for (const TextCase& c : kTexts) {
        // The answer carries the Java method's own name, so a wrapper bound to the wrong method
        // fails here. The log then shows that exactly one call was made: for getTempDir the text
        // is "getTempDir" plus the suffix and the log is "getTempDir()".
        EXPECT_EQ(std::string(c.fn()), c.method + kSuffix) << c.method;
        EXPECT_EQ(takeLog(), std::string(c.method) + "()");
    }
    // Takes an argument, so it does not fit the table's function type and is checked by hand.
    EXPECT_EQ(std::string(JniUtils_authorizedName(4)), "authorizedName" + kSuffix);
    EXPECT_EQ(takeLog(), "authorizedName(4)");
}

TEST_F(JavaSideTest, NumberAndTruthResultsComeFromTheirOwnMethod) {
    struct IntCase {
        int (*fn)();
        const char* method;
        // No two expected numbers in the table are equal, so a wrapper that calls its neighbour's
        // method shows in the value as well as in the log.
        int expected;
    } ints[] = {
        {JniUtils_getSysVer, "getSysVersion", 19},
        {JniUtils_getNetWorkType, "getNetWorkType", 2},
        {JniUtils_getMobileCarriersID, "getMobileCarriersID", 3},
        {JniUtils_getVersionCode, "getVersionCode", 120},
        {JniUtils_getRecommenderID, "getRecommenderID", 8001},
        {JniUtils_getUpdateType, "getUpdateType", 1},
        {JniUtils_getScreenBrightness, "getScreenBrightness", 180},
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(c.fn(), c.expected) << c.method;
        EXPECT_EQ(takeLog(), std::string(c.method) + "()");
    }
    // The answers are all true, which tells them from the false a failed call gives. They do not
    // identify the method, so that rests on the log: JniUtils_supportWeChat must record
    // isWeChatInstalled.
    struct BoolCase {
        bool (*fn)();
        const char* method;
    } bools[] = {
        {JniUtils_isNetworkConnected, "isNetworkConnected"},
        {JniUtils_isSimCardSupported, "isSimCardSupported"},
        {JniUtils_isSdCardSupported, "isSdCardSupported"},
        {JniUtils_isSimulator, "isSimulator"},
        {JniUtils_supportWeChat, "isWeChatInstalled"},
        {JniUtils_IsMusicEnabled, "isMusicEnabled"},
        {JniUtils_supportExit, "supportExit"},
    };
    for (const BoolCase& c : bools) {
        EXPECT_TRUE(c.fn()) << c.method;
        EXPECT_EQ(takeLog(), std::string(c.method) + "()");
    }
    // The floats used here (512.5, 10.25, 7.5 and the argument 2.5) have exact binary forms, so
    // passing through a Java float cannot change them or the text of the log.
    EXPECT_FLOAT_EQ(JniUtils_getAvailableExternalMemorySize(), 512.5f);
    EXPECT_FLOAT_EQ(JniUtils_getTextWidth("\xe4\xb8\xad", "font", 3, 2.5f), 10.25f);
    EXPECT_FLOAT_EQ(JniUtils_measureText("a", "b", 9), 7.5f);
    EXPECT_EQ(takeLog(),
              "getAvailableExternalMemorySize()\ngetTextWidth(\xe4\xb8\xad,font,3,2.5)\nmeasureText(a,b,9)");
}

TEST_F(JavaSideTest, ArgumentsReachJavaInOrder) {
    // The last character before ".apk" is U+20000, four bytes in UTF-8 but a surrogate pair in
    // Java. Modified UTF-8, which NewStringUTF reads, would need six bytes for it, so the path
    // arrives intact only if it is converted through UTF-16.
    const std::string chinese = "/sdcard/\xe4\xb8\xad\xe6\x96\x87\xf0\xa0\x80\x80.apk";
    // The call is a std::function because the argument lists differ and one lambda captures the
    // path. Functions with a result to check do so inside the lambda; the expected text then
    // proves the method, the argument order and that nothing else was called.
    struct Case {
        std::function<void()> call;
        std::string expected;
    } cases[] = {
        {[] { EXPECT_TRUE(JniUtils_ifUpdate("1.2.3", 5)); }, "ifUpdate(1.2.3,5)"},
        {[] { JniUtils_updateApk("a", 1, "c", 2); }, "updateApk(a,1,c,2)"},
        {[] { EXPECT_TRUE(JniUtils_isInstalled("com.x")); }, "isInstalled(com.x)"},
        {[] { JniUtils_OpenApk("com.x"); }, "openApk(com.x)"},
        {[] { JniUtils_OpenApkInside("a", "b", "c"); }, "openApkInside(a,b,c)"},
        {[&] { EXPECT_TRUE(JniUtils_initallApk(chinese.c_str())); }, "initallApk(" + chinese + ")"},
        {[] { EXPECT_TRUE(JniUtils_onCopyOldPackage("/d/old.apk")); }, "onCopyOldPackage(/d/old.apk)"},
        {[] { JniUtils_patch("o", "n", "p"); }, "patch(o,n,p)"},
        {[] { EXPECT_TRUE(JniUtils_rename("f", "t")); }, "rename(f,t)"},
        {[] { JniUtils_notifyPlatformToUpdateGame(); }, "notifyPlatformToUpdateGame()"},
        {[] { JniUtils_setGameID(77); }, "setGameID(77)"},
        {[] { JniUtils_setScreenBrightness(30); }, "setScreenBrightness(30)"},
        {[] { JniUtils_startGameCenter(123, 8001); }, "startGameCenter(123,8001)"},
        {[] { JniUtils_showToolBar(); }, "showToolBar()"},
        {[] { JniUtils_hideToolBar(); }, "hideToolBar()"},
        {[] { JniUtils_skypay("s"); }, "skyPay(s)"},
        {[] { JniUtils_pluginFunction(6); }, "pluginFunction(6)"},
        {[] { JniUtils_authorize(1); }, "authorize(1)"},
        {[] { JniUtils_unauthorize(2); }, "unauthorize(2)"},
        {[] { EXPECT_TRUE(JniUtils_isAuthorized(3)); }, "isAuthorized(3)"},
        {[] { JniUtils_notifySignup(); }, "notifySignup()"},
        {[] { JniUtils_exitTip(); }, "exitTip()"},
        {[] { JniUtils_waitingForExit(); }, "waitingForExit()"},
        {[] { JniUtils_exitNd91(); }, "exitNd91()"},
        {[] { JniUtils_exitBD1Tip(); }, "exitBD1()"},
        {[] { JniUtils_exitPaySDK(); }, "exitPaySDK()"},
        {[] { JniUtils_EgamesMoreGame(); }, "EgamesMoreGame()"},
        {[] { JniUtils_terminateProcess(); }, "terminateProcess()"},
        {[] { JniUtils_ifUpdate(nullptr, 0); }, "ifUpdate(,0)"},  // null text goes as the empty string
        {[] { EXPECT_TRUE(WebViewBridge::setWebViewRect(2, 0, 88, 1280, 632)); },
         "setWebViewRect(2,0,88,1280,632)"},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(takeLog(), c.expected);
    }
}

TEST_F(JavaSideTest, BufferTextsFitThe32ByteFieldOnACharacterBoundary) {
    char imei[32] = {};
    JniUtils_getImei(imei);
    // The Java answer has 40 digits. At one byte each, 31 fit and the last byte of the field stays
    // zero as the terminator.
    EXPECT_EQ(std::string(imei), std::string("1234567890123456789012345678901234567890").substr(0, 31));

    char hall[32];
    std::memset(hall, 0, sizeof hall);
    JniUtils_getHallUniqueID(hall);
    // "hall-" and eight of the ten 3-byte characters: a ninth would need byte 32.
    EXPECT_EQ(std::strlen(hall), 29u);
    // Five bytes of prefix and 8 * 3 bytes of text make 29. A plain cut at 31 would have kept two
    // bytes of the ninth character, which is not valid UTF-8, so the copy stops two bytes short
    // instead.
    EXPECT_EQ(
        std::string(hall),
        "hall-"
        "\xe4\xb8\x80\xe4\xb8\x81\xe4\xb8\x82\xe4\xb8\x83\xe4\xb8\x84\xe4\xb8\x85\xe4\xb8\x86\xe4\xb8\x87");

    struct Case {
        void (*fn)(char*);
        const char* method;
    } cases[] = {{JniUtils_getWifiId, "getWifi"},
                 {JniUtils_getImsi, "getImsi"},
                 {JniUtils_getSimSerialNumber, "getSimSerialNumber"},
                 {JniUtils_getSystemId, "getSystemId"}};
    // Drops the entries of the two calls above; otherwise the first comparison in the loop would
    // see three calls instead of one.
    takeLog();
    for (const Case& c : cases) {
        char out[32] = {};
        c.fn(out);
        // These answers must fit whole. The longest is getSimSerialNumber, 18 bytes plus 11 of
        // suffix, 29 in all, so no cut is involved here.
        EXPECT_EQ(std::string(out), c.method + kSuffix) << c.method;
        EXPECT_EQ(takeLog(), std::string(c.method) + "()");
    }
}

TEST_F(JavaSideTest, VersionInfoReadsTheRecordAndSurvivesANullOne) {
    // The three numbers start at a value the record does not hold, so 3, 1 and 42 can only have
    // been written by the call.
    int major = -1, minor = -1, build = -1;
    JniUtils_getVersionInfo(major, minor, build);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 1);
    EXPECT_EQ(build, 42);

    setMode(1);
    // Set back to -1 so that the values of the first call cannot pass for a result. With a null
    // record the function must leave its three outputs as the caller had them.
    major = minor = build = -1;
    JniUtils_getVersionInfo(major, minor, build);
    EXPECT_EQ(major, -1);
    EXPECT_EQ(minor, -1);
    EXPECT_EQ(build, -1);
}

TEST_F(JavaSideTest, NullTextAnswersAreEmptyAndLeaveBuffersCleared) {
    setMode(1);
    // A null answer gives the empty string even for getClientChannelId and getPluginUsingSDKName,
    // which have a text of their own to fall back on when the Java method throws.
    for (const TextCase& c : kTexts) EXPECT_STREQ(c.fn(), "") << c.method;
    char imei[32] = {};
    JniUtils_getImei(imei);
    // The length is given so that the whole 32-byte field is compared. Built from the pointer
    // alone, the string would end at the first zero and hide bytes written behind it.
    EXPECT_EQ(std::string(imei, sizeof imei), std::string(32, '\0'));
}

TEST_F(JavaSideTest, ThrowingMethodsGiveTheFallbacksAndLeaveNothingPending) {
    setMode(2);
    EXPECT_EQ(JniUtils_getSysVer(), 0);
    EXPECT_FALSE(JniUtils_isNetworkConnected());
    EXPECT_FLOAT_EQ(JniUtils_getAvailableExternalMemorySize(), 0.0f);
    EXPECT_STREQ(JniUtils_getPhoneModel(), "");
    // After an exception these two answer with a fixed default, unlike a null answer, which they
    // pass on as empty. Callers therefore get different texts for "Java said nothing" and "Java
    // failed".
    EXPECT_STREQ(JniUtils_getClientChannelId(), "100001");
    EXPECT_STREQ(JniUtils_getPluginUsingSDKName(), "commonsdk");
    char imei[32] = {};
    JniUtils_getImei(imei);
    EXPECT_EQ(imei[0], '\0');
    int major = 9, minor = 9, build = 9;
    JniUtils_getVersionInfo(major, minor, build);
    // 9 + 9 + 9: the outputs were left untouched, as with a null record.
    EXPECT_EQ(major + minor + build, 27);
    // The calls from here on have little or nothing to compare, yet they matter: most JNI calls
    // are not allowed while an exception is pending, so each one depends on the call before it
    // having cleared its own.
    JniUtils_openBrowser("https://example.org/");
    EXPECT_FALSE(xg_registerPush("1"));
    std::map<std::string, std::string> fields{{"k", "v"}};
    JniUtils_share(fields, 1, true);
    setMode(0);
    // A normal answer right after the failures shows that the thread can still call Java and that
    // the fallback 0 was not remembered.
    EXPECT_EQ(JniUtils_getSysVer(), 19);
}

TEST_F(JavaSideTest, HideBrowserCallsJavaOnceAfterAPayCall) {
    // Without a pay call before it, the function answers false and does not go to Java at all, as
    // the empty log shows.
    EXPECT_FALSE(JniUtils_hideBrowser());
    EXPECT_EQ(takeLog(), "");
    EXPECT_EQ(std::string(JniUtils_makePayParams("a=1&b=2")), "makePayParams" + kSuffix);
    // The first call uses up the permission, so the second answers false. The log must therefore
    // hold a single hideBrowser() for the two calls.
    EXPECT_TRUE(JniUtils_hideBrowser());
    EXPECT_FALSE(JniUtils_hideBrowser());
    EXPECT_EQ(takeLog(), "makePayParams(a=1&b=2)\nhideBrowser()");
    // Each of the other pay calls arms it too.
    std::function<void()> arming[] = {[] { JniUtils_MD5("x"); }, [] { JniUtils_uppay("x"); },
                                      [] { JniUtils_SubmitOppoInfo("x"); }};
    // One hideBrowser() per pay call: since success disarms it, a true answer here can only come
    // from the call just made and not from an earlier round.
    for (auto& arm : arming) {
        arm();
        EXPECT_TRUE(JniUtils_hideBrowser());
    }
    EXPECT_EQ(takeLog(), "MD5(x)\nhideBrowser()\nuppay(x)\nhideBrowser()\nsubmitOppoInfo(x)\nhideBrowser()");
}

TEST_F(JavaSideTest, ShareSendsTheMapAsAHashtable) {
    std::map<std::string, std::string> fields{{"title", "\xe4\xb8\xad\xe6\x96\x87"}, {"a", "1"}};
    JniUtils_share(fields, 3, true);
    std::map<std::string, std::string> none;
    // An empty map must still arrive as an empty table, logged as {}, and not as null.
    JniUtils_share(none, 1, false);
    EXPECT_EQ(takeLog(), "share({a=1, title=\xe4\xb8\xad\xe6\x96\x87},3,true)\nshare({},1,false)");

    JNIEnv* env = JniHelper::getEnv();
    // A null map also gives a table. The reference returned is the caller's to delete: this thread
    // is not inside a native method called from Java, so no return to Java would free it.
    jobject table = createJavaMapObject(nullptr);
    ASSERT_NE(table, nullptr);
    env->DeleteLocalRef(table);
}

TEST_F(JavaSideTest, RepeatedCallsLeaveNoLocalReferencesBehind) {
    // -Xcheck:jni warns (checked in TearDown) once the thread holds more local references than planned.
    std::map<std::string, std::string> fields{{"a", "1"}, {"b", "2"}, {"c", "3"}};
    // A single reference leaked per round adds up to 100 over the loop. The calls are mixed to
    // cover different kinds of Java objects: a table, a record, returned texts, text arguments and
    // the push class.
    for (int i = 0; i < 100; ++i) {
        JniUtils_share(fields, 1, true);
        int major = 0, minor = 0, build = 0;
        JniUtils_getVersionInfo(major, minor, build);
        char imei[32] = {};
        JniUtils_getImei(imei);
        JniUtils_getTempDir();
        JniUtils_ifUpdate("1.0.0", i);
        xg_registerPush("1");
    }
    takeLog();
    // The text results of getTempDir() wait in the autorelease pool for the end of a frame; this
    // frame lets them go.
    stepFrame();
}

TEST_F(JavaSideTest, BrowserOpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.org/pay?x=1", true},
        {"HTTP://example.org/", true},
        {"javascript:alert(1)", false},
        {"file:///sdcard/a.html", false},
        {"intent://scan#Intent", false},
        {"httpx://a", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        JniUtils_openBrowser(c.url);
        // The url is joined only in the branch where it opens. The last case is a null pointer,
        // which must not be added to a std::string.
        std::string expected = c.opened ? std::string("openBrowser(") + c.url + ")" : "";
        EXPECT_EQ(takeLog(), expected) << (c.url ? c.url : "null");
    }
}

TEST_F(JavaSideTest, TextResultLivesUntilTheEndOfTheFrame) {
    // Empties the pool first, so that the count taken next is not disturbed by what earlier code
    // left there.
    stepFrame();
    size_t before = engine::AutoreleasePool::instance().size();
    const char* dir = JniUtils_getTempDir();
    EXPECT_EQ(std::string(dir), "getTempDir" + kSuffix);
    // The returned pointer belongs to one pooled object. It is good until the frame ends, so a
    // caller that needs the text for longer has to copy it, as the std::string comparison above
    // does.
    EXPECT_EQ(engine::AutoreleasePool::instance().size(), before + 1);
    stepFrame();
    EXPECT_EQ(engine::AutoreleasePool::instance().size(), 0u);
}

TEST_F(JavaSideTest, PushCallsReachThePushClass) {
    EXPECT_TRUE(xg_enableDebug(true));
    EXPECT_TRUE(xg_registerPush());
    EXPECT_TRUE(xg_registerPush("10086"));
    // An empty account is logged just like the call without one, while "10086" shows up as the
    // argument.
    EXPECT_TRUE(xg_registerPush(""));
    EXPECT_TRUE(xg_unregisterPush());
    EXPECT_TRUE(xg_setTag("vip"));
    EXPECT_TRUE(xg_deleteTag("vip"));
    EXPECT_EQ(takeLog(),
              "xg.enableDebug(true)\nxg.registerPush()\nxg.registerPush(10086)\nxg.registerPush()\n"
              "xg.unregisterPush()\nxg.setTag(vip)\nxg.deleteTag(vip)");
}

TEST_F(JavaSideTest, CarrierPluginCallsGoToTheConfiguredClass) {
    engine::Settings::instance().set("carrier_game_plugin_class", "testside/CarrierGameSupport");
    JniUtils_CmGameLogin();
    JniUtils_CmEndLogin();
    engine::Settings::instance().remove("carrier_game_plugin_class");
    // With the setting gone there is no class to call. The log must hold the first two calls and
    // nothing from this one, which also shows that the class name is looked up again rather than
    // kept from the earlier calls.
    JniUtils_CmGameLogin();
    EXPECT_EQ(takeLog(), "carrier.TryLogin()\ncarrier.EndProgressDialog()");
}

TEST_F(JavaSideTest, AudioSettingsTakeTheDeviceBrightnessAndApplyIt) {
    testing_support::TempDir dir;
    // A fresh folder together with emptied preferences gives the state of a first start, in which
    // no brightness has been saved. This has to be in place before the engine is created, because
    // creating it loads the settings.
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
    engine::UserDefault::getInstance()->reset();
    AudioEngine::setData = AudioSettingData();
    AudioEngine* audio = AudioEngine::shareAudioEngine();
    EXPECT_EQ(AudioEngine::setData.screenBrightness, 180);  // no saved key: the device's brightness
    audio->initCurrentEnv();
    // With energy saving on, the last brightness sent to the device is 30, although the stored
    // setting stays at 180.
    AudioEngine::setData.saveEnergy = 1;
    audio->initCurrentEnv();
    EXPECT_EQ(
        takeLog(),
        "getScreenBrightness()\nsetScreenBrightness(180)\nsetScreenBrightness(180)\nsetScreenBrightness(30)");

    // Differs from the device's 180, so finding 90 after loadSetting() proves that the device's
    // answer, though fetched, did not replace it.
    AudioEngine::setData.screenBrightness = 90;
    audio->saveSetting();
    engine::UserDefault::getInstance()->reset();
    audio->loadSetting();  // the device is asked again, the saved value wins
    EXPECT_EQ(AudioEngine::setData.screenBrightness, 90);
    EXPECT_EQ(takeLog(), "getScreenBrightness()");
    // The engine, its static settings and the preferences outlive the test, so they are put back
    // before the temporary folder goes.
    AudioEngine::purgeAudioEngine();
    AudioEngine::setData = AudioSettingData();
    engine::UserDefault::getInstance()->reset();
}

// Observes the three device notifications and notes the thread each arrived on.
class DeviceObserver : public engine::Ref {
public:
    DeviceObserver() {
        auto* centre = engine::NotificationCenter::getInstance();
        // The centre calls back through this pointer and a member selector. Which info type a
        // handler receives is fixed by the notification name alone, so name and handler have to be
        // changed together.
        centre->addObserver(this, callfuncO_selector(DeviceObserver::onBattery), "HallUtils_Battery",
                            nullptr);
        centre->addObserver(this, callfuncO_selector(DeviceObserver::onWifi), "HallUtils_Wifi", nullptr);
        centre->addObserver(this, callfuncO_selector(DeviceObserver::onPatch), "HallUtils_Patch", nullptr);
    }
    // Observers are created on a test's stack, so the centre has to forget this one before it is
    // destroyed; the frame stepped in TearDown could otherwise call into a dead object.
    ~DeviceObserver() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

    void onBattery(engine::Ref* o) {
        // An unchecked cast: it is right only because this handler is registered for the battery
        // event and no other.
        auto* info = static_cast<BatteryChangedInfo*>(o);
        seen.push_back("battery " + std::to_string(info->level) + " " + std::to_string(info->status));
        threads.push_back(std::this_thread::get_id());
    }
    void onWifi(engine::Ref* o) {
        auto* info = static_cast<WifiChangedInfo*>(o);
        seen.push_back("wifi " + std::to_string(info->level) + " " + std::to_string(info->state));
        threads.push_back(std::this_thread::get_id());
    }
    void onPatch(engine::Ref* o) {
        auto* info = static_cast<PatchResultInfo*>(o);
        seen.push_back("patch " + std::to_string(info->result));
        // The path is a fixed-size field. The length is bounded by that size so that a missing
        // terminator cannot send the read past its end; the next line records separately whether
        // the last byte is zero.
        patchPath = std::string(info->path, strnlen(info->path, sizeof info->path));
        patchTerminated = info->path[sizeof info->path - 1] == '\0';
        threads.push_back(std::this_thread::get_id());
    }

    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    std::string patchPath;
    bool patchTerminated = false;
};

TEST_F(JavaSideTest, DeviceEventsFromAJavaThreadArriveOnTheMainThreadNextFrame) {
    DeviceObserver observer;
    JNIEnv* env = JniHelper::getEnv();
    // Eight bytes of prefix and 292 letters, longer than the path field of the event can hold.
    std::string longPath = "/sdcard/" + std::string(292, 'p');  // 300 bytes
    engine::JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kActivity, "fireDeviceEventsFromThread",
                                               "(Ljava/lang/String;)V"));
    engine::JniArgs args(env);
    args.add(longPath);
    // One frame has to be enough below, so the Java method may return only after its thread has
    // posted the three events.
    env->CallStaticVoidMethodA(info.classID, info.methodID, args.values());
    EXPECT_FALSE(JniHelper::clearException(env));
    // The lookup left a local reference to the class in info, and the caller has to give it back.
    JniHelper::deleteLocalClassRef(info);

    EXPECT_TRUE(observer.seen.empty()) << "delivered on the Java thread";
    stepFrame();
    EXPECT_EQ(observer.seen, (std::vector<std::string>{"battery 5 2", "wifi 3 3", "patch 0"}));
    // The loop alone would also pass with no thread noted; the comparison of the three entries
    // above is what gives it something to check.
    for (std::thread::id id : observer.threads) EXPECT_EQ(id, std::this_thread::get_id());
    // The field keeps the first 259 bytes of the 300 and spends its last one on the terminator.
    EXPECT_EQ(observer.patchPath, longPath.substr(0, 259));
    EXPECT_TRUE(observer.patchTerminated);
}

TEST_F(JavaSideTest, DeviceEventWithoutObserverIsReleasedAfterDelivery) {
    // Under LeakSanitizer an object kept by the queue would be reported at exit.
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kActivity, "fireDeviceEventsFromThread",
                                                "(Ljava/lang/String;)V", "/p"));
    // The first frame delivers the events with nobody listening. The second leaves room for
    // anything pooled during that delivery to be gone before the size is checked.
    stepFrame();
    stepFrame();
    EXPECT_EQ(engine::AutoreleasePool::instance().size(), 0u);
}

class WebViewTest : public JavaSideTest {
protected:
    void TearDown() override {
        // The handlers capture the fixture, so the bridge must drop them before it is destroyed.
        // Tests that registered nothing come through here too, so removing an unknown index has to
        // be harmless.
        WebViewBridge::instance().unregisterView(1);
        JavaSideTest::TearDown();
    }

    // Registers view 1: refuses the hall's own scheme and records what reaches it.
    void registerView() {
        WebViewBridge::Handlers h;
        h.shouldStartLoading = [this](int, const std::string& url) {
            threads.push_back(std::this_thread::get_id());
            return url.rfind("mhall://", 0) != 0;
        };
        h.didFinishLoading = [this](int i, const std::string& url) { note("finished", i, url); };
        h.didFailLoading = [this](int i, const std::string& url) { note("failed", i, url); };
        h.onJsCallback = [this](int i, const std::string& msg) { note("script", i, msg); };
        WebViewBridge::instance().registerView(1, h);
    }
    void note(const char* what, int index, const std::string& text) {
        seen.push_back(std::string(what) + " " + std::to_string(index) + " " + text);
        threads.push_back(std::this_thread::get_id());
    }

    // Asks from the calling thread, here the main one, and gets the answer at once with no frame
    // stepped. Queuing the question for the next frame would leave the main thread waiting for
    // itself.
    static bool askHere(int index, const char* url) {
        return JniHelper::callStaticBooleanMethod(false, kWebHelper, "askHere", "(ILjava/lang/String;)Z",
                                                  index, url);
    }
    // Asks from a Java thread and steps frames until the answer comes (the question waits for one).
    int askFromThread(int index, const char* url) {
        EXPECT_TRUE(JniHelper::callStaticVoidMethod(kWebHelper, "askFromThread", "(ILjava/lang/String;)V",
                                                    index, url));
        for (int frame = 0; frame < 100000; ++frame) {
            int answer = JniHelper::callStaticIntMethod(-2, kWebHelper, "answer", "()I");
            if (answer >= 0) return answer;
            stepFrame();
            std::this_thread::yield();
        }
        return -1;
    }

    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
};

TEST_F(WebViewTest, ShouldStartIsAllowedForAnIndexWithoutView) {
    // The address is one that the handler of registerView() would refuse, so being allowed shows
    // that no handler was involved.
    EXPECT_TRUE(askHere(7, "mhall://pay"));
    EXPECT_EQ(askFromThread(7, "mhall://pay"), 1);
}

TEST_F(WebViewTest, ShouldStartAsksTheViewsHandlerOnTheMainThread) {
    registerView();
    EXPECT_FALSE(askHere(1, "mhall://pay"));
    EXPECT_TRUE(askHere(1, "https://example.org/"));
    EXPECT_EQ(askFromThread(1, "mhall://pay"), 0);
    EXPECT_EQ(askFromThread(1, "https://example.org/"), 1);
    // Two questions from the main thread and two from a Java thread, with the handler run once for
    // each.
    ASSERT_EQ(threads.size(), 4u);
    for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// The app in the background or a pausing dialog stops the scheduler, not the view's answers.
TEST_F(WebViewTest, ShouldStartFromAJavaThreadIsAnsweredWhileTheDirectorIsPaused) {
    registerView();
    engine::Director::getInstance()->pause();
    EXPECT_EQ(askFromThread(1, "mhall://pay"), 0);
    EXPECT_EQ(askFromThread(1, "https://example.org/"), 1);
    // Resumed before the ASSERT, which leaves the test when it fails and would otherwise hand a
    // paused director to the next one.
    engine::Director::getInstance()->resume();
    ASSERT_EQ(threads.size(), 2u);
    for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// No frame runs (the animation is stopped, or the main thread is busy): the view that wanted to
// decide is refused the load, and its handler is not asked afterwards.
TEST_F(WebViewTest, ShouldStartThatGetsNoAnswerInTimeIsRefused) {
    registerView();
    // Set before the question is asked, and short so that the refusal comes quickly.
    engine::Settings::instance().set("webview_answer_wait_ms", "30");
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kWebHelper, "askFromThread", "(ILjava/lang/String;)V", 1,
                                                "https://example.org/"));
    // The Java thread's own time-out, on the real clock; no frame is stepped meanwhile.
    int answer = -1;
    // An upper limit for a broken build only; the refusal is expected after about 30 ms. The
    // steady clock is not moved by changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answer < 0 && std::chrono::steady_clock::now() < until) {
        answer = JniHelper::callStaticIntMethod(-2, kWebHelper, "answer", "()I");
        std::this_thread::yield();
    }
    // Removed before the last question below, which should get the normal waiting time.
    engine::Settings::instance().remove("webview_answer_wait_ms");
    EXPECT_EQ(answer, 0);
    // The abandoned question may still be in the queue. Running it now must not reach the handler,
    // since the load has already been refused and a late decision could not be honoured.
    stepFrame();
    EXPECT_TRUE(threads.empty()) << "the handler was asked after the question was given up";
    // Frames running again: the next question gets the handler's answer.
    EXPECT_EQ(askFromThread(1, "https://example.org/"), 1);
}

TEST_F(WebViewTest, ReportsFromAJavaThreadReachTheViewNextFrame) {
    registerView();
    const std::string message = "{\"cmd\":\"\xe4\xb8\xad\xf0\x9f\x98\x80\"}";
    // One call makes the Java thread send a finished, a failed and a script report, and they must
    // arrive in that order.
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kWebHelper, "reportFromThread",
                                                "(ILjava/lang/String;Ljava/lang/String;)V", 1, "https://a/",
                                                message));
    EXPECT_TRUE(seen.empty());
    stepFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"finished 1 https://a/", "failed 1 https://a/",
                                              "script 1 " + message}));
    for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());

    // A view gone before the frame hears nothing.
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(
        kWebHelper, "reportFromThread", "(ILjava/lang/String;Ljava/lang/String;)V", 1, "https://b/", "m"));
    // Removed after the reports were queued but before they are delivered. The view is therefore
    // looked up at delivery, and the count stays at the three entries of the first round.
    WebViewBridge::instance().unregisterView(1);
    stepFrame();
    EXPECT_EQ(seen.size(), 3u);
}

// The device's engine web view: every operation reaches the Java support class under the view's
// index, the Java side's reports reach the view's hooks, and nothing reaches a view that went.
class JavaWebViewTest : public JavaSideTest {
protected:
    void SetUp() override {
        JavaSideTest::SetUp();
        // Has to come before a view is created, because the factory decides which implementation a
        // new view gets. The frame at the end gets the scene running, so that a node added to it
        // counts as on stage.
        hallui::useJavaWebViews();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        stepFrame();
    }
    void TearDown() override {
        // The factory and the Java side's history flag are global and would change later tests.
        // Resetting the director gives up the scene, so scene_ must not be used after that.
        engine::WebView::setImplFactory(nullptr);
        ASSERT_TRUE(JniHelper::callStaticVoidMethod(kWebHelper, "setHistory", "(Z)V", false));
        engine::Director::getInstance()->reset();
        JavaSideTest::TearDown();
    }
    // As in WebViewTest, but the index is passed in from the view under test, which gets its own
    // number instead of the fixed 1.
    int askFromThread(int index, const std::string& url) {
        EXPECT_TRUE(JniHelper::callStaticVoidMethod(kWebHelper, "askFromThread", "(ILjava/lang/String;)V",
                                                    index, url));
        for (int frame = 0; frame < 100000; ++frame) {
            int answer = JniHelper::callStaticIntMethod(-2, kWebHelper, "answer", "()I");
            if (answer >= 0) return answer;
            stepFrame();
            std::this_thread::yield();
        }
        return -1;
    }

    // Not owned: the director keeps the scene alive from runWithScene() until its reset.
    engine::Scene* scene_ = nullptr;
};

TEST_F(JavaWebViewTest, TheJavaSideDoesTheViewsWorkUnderItsIndex) {
    engine::WebView* view = engine::WebView::create();
    // Keeps the view alive through the frames stepped below and after it leaves the scene. The
    // matching release() near the end thus becomes the moment the view dies.
    view->retain();
    ASSERT_NE(dynamic_cast<hallui::JavaWebViewImpl*>(view->getImpl()), nullptr);
    const int index = view->getIndex();
    const std::string n = std::to_string(index);
    std::vector<std::string> seen;
    view->setShouldStartLoadingHook([&seen](engine::WebView*, const std::string& url) {
        seen.push_back("ask " + url);
        return url.rfind("mhall://", 0) != 0;
    });
    view->setDidFinishLoadingHook(
        [&seen](engine::WebView*, const std::string& url) { seen.push_back("finish " + url); });
    view->setDidFailLoadingHook(
        [&seen](engine::WebView*, const std::string& url) { seen.push_back("fail " + url); });
    // Creating the view has already made its Java counterpart; reading the index and setting the
    // hooks add no call.
    EXPECT_EQ(takeLog(), "createWebView(" + n + ")");

    // The steps build on one another and cannot be reordered. Hiding the view and adding it to the
    // scene while hidden log nothing; showing it once it is on stage is the first change of
    // visibility that Java hears of.
    struct Step {
        std::function<void()> act;
        std::string log;
    };
    const Step steps[] = {
        {[&] { view->setWebViewRect(0, 88, 1280, 632); }, "setWebViewRect(" + n + ",0,88,1280,632)"},
        {[&] { view->setVisible(false); }, ""},  // not on stage: not shown anyway
        {[&] { scene_->addChild(view); }, ""},
        {[&] { view->setVisible(true); }, "setVisible(" + n + ",true)"},
        {[&] { view->loadURL("https://a.example/?q=\xe4\xb8\xad"); },
         "loadUrl(" + n + ",https://a.example/?q=\xe4\xb8\xad)"},
        {[&] { EXPECT_FALSE(view->canGoBack()); }, "canGoBack(" + n + ")"},
        {[&] {
             // Switches the Java side's answer without being logged itself, so the step still
             // expects a single canGoBack.
             JniHelper::callStaticVoidMethod(kWebHelper, "setHistory", "(Z)V", true);
             EXPECT_TRUE(view->canGoBack());
         },
         "canGoBack(" + n + ")"},
        {[&] { view->goBack(); }, "goBack(" + n + ")"},
        {[&] { view->reload(); }, "reload(" + n + ")"},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(takeLog(), step.log);
    }
    EXPECT_TRUE(seen.empty());  // the owner's own load is not asked about

    // The page's own navigations and its loads, reported from a Java thread.
    EXPECT_EQ(askFromThread(index, "mhall://x"), 0);
    EXPECT_EQ(askFromThread(index, "https://b.example/"), 1);
    // The script message "m" is sent along with the two load reports but leaves no entry, since no
    // hook was set for it here.
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kWebHelper, "reportFromThread",
                                                "(ILjava/lang/String;Ljava/lang/String;)V", index,
                                                "https://b.example/", "m"));
    stepFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"ask mhall://x", "ask https://b.example/",
                                              "finish https://b.example/", "fail https://b.example/"}));
    // Cleared so that the final check for emptiness speaks only of what came after the view was
    // gone.
    seen.clear();

    // Leaving the scene hides the native view; the last release removes it, and later reports
    // for its index reach nobody.
    view->removeFromParentAndCleanup(true);
    EXPECT_EQ(takeLog(), "setVisible(" + n + ",false)");
    // Lets go of references still held by the pool, so that the test's own is the last and
    // removeWebView is logged at the release and not earlier.
    stepFrame();
    view->release();
    EXPECT_EQ(takeLog(), "removeWebView(" + n + ")");
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kWebHelper, "reportFromThread",
                                                "(ILjava/lang/String;Ljava/lang/String;)V", index,
                                                "https://c.example/", "m"));
    stepFrame();
    EXPECT_EQ(askFromThread(index, "mhall://x"), 1);  // no view under the index: allowed
    EXPECT_TRUE(seen.empty());
}

}  // namespace
