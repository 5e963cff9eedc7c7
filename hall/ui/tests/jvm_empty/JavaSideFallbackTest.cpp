// The Java bridge against a Java side without any of its methods (testing/java/empty): the main
// activity class exists but is empty, the push and web-view classes are missing.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "hall/ui/JavaWebView.h"
#include "hall/ui/JniUtils.h"
#include "hall/ui/PushUtils.h"
#include "hall/ui/WebViewBridge.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/web/HeadlessWebView.h"
#include "platform/jni/JniHelper.h"
#include "testing/java/JavaVmHost.h"

namespace {

// One VM serves the whole suite: SetUpTestSuite starts it and hands it to JniHelper, and the tests
// then share it along with the process-wide settings and flags. Each test starts with the captured
// VM output cleared, and TearDown fails it if that output contains WARNING, so a bridge call that
// returns the right fall-back but makes the VM complain still fails. A test that changes shared
// state has to put it back itself.
class JavaSideFallbackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        JavaVM* vm = testing_support::JavaVmHost::start(HC_JAVA_CLASSES);
        // ASSERT_NE returns from this function on failure, so a null VM is never handed to the
        // bridge here.
        ASSERT_NE(vm, nullptr);
        engine::JniHelper::setJavaVM(vm);
    }
    void SetUp() override { testing_support::JavaVmHost::clearOutput(); }
    void TearDown() override {
        std::string out = testing_support::JavaVmHost::output();
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    }
};

TEST_F(JavaSideFallbackTest, EveryResultKindFallsBack) {
    // Functions with the same signature are checked through a table of pointers, so another getter
    // without parameters only needs an entry here. Those that take arguments are called one by one
    // below.
    int (*ints[])() = {JniUtils_getSysVer,          JniUtils_getNetWorkType,   JniUtils_getMobileCarriersID,
                       JniUtils_getVersionCode,     JniUtils_getRecommenderID, JniUtils_getUpdateType,
                       JniUtils_getScreenBrightness};
    for (auto fn : ints) EXPECT_EQ(fn(), 0);
    bool (*bools[])() = {JniUtils_isNetworkConnected, JniUtils_isSimCardSupported, JniUtils_isSdCardSupported,
                         JniUtils_isSimulator,        JniUtils_supportWeChat,      JniUtils_IsMusicEnabled,
                         JniUtils_supportExit};
    for (auto fn : bools) EXPECT_FALSE(fn());
    EXPECT_FALSE(JniUtils_ifUpdate("1.0.0", 1));
    EXPECT_FALSE(JniUtils_isInstalled("a"));
    EXPECT_FALSE(JniUtils_initallApk("a"));
    EXPECT_FALSE(JniUtils_onCopyOldPackage("a"));
    EXPECT_FALSE(JniUtils_rename("a", "b"));
    EXPECT_FALSE(JniUtils_isAuthorized(1));
    EXPECT_FLOAT_EQ(JniUtils_getAvailableExternalMemorySize(), 0.0f);
    EXPECT_FLOAT_EQ(JniUtils_getTextWidth("a", "b", 1, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(JniUtils_measureText("a", "b", 1), 0.0f);

    const char* (*texts[])() = {JniUtils_getPhoneModel,
                                JniUtils_getPhoneBrand,
                                JniUtils_getVersionName,
                                JniUtils_getPackageName,
                                JniUtils_getEncodedSessionID,
                                JniUtils_insideName,
                                JniUtils_insidePwd,
                                JniUtils_getNameFromQmr,
                                JniUtils_getPwdFromQmr,
                                JniUtils_getTempDir,
                                JniUtils_getCommonFilePath,
                                JniUtils_getCommonUslPath,
                                JniUtils_getBackupCommonFilePath,
                                JniUtils_getBackupCommonUslPath,
                                JniUtils_getPayExtraUrl,
                                JniUtils_getMD5UUID,
                                JniUtils_getLoginExtraUrl};
    // EXPECT_STREQ compares the characters and treats a null pointer as different from "", so
    // these getters have to return a real empty string.
    for (auto fn : texts) EXPECT_STREQ(fn(), "");
    EXPECT_STREQ(JniUtils_authorizedName(1), "");
    EXPECT_STREQ(JniUtils_makePayParams("q"), "");
    EXPECT_STREQ(JniUtils_MD5("q"), "");
    // These two have non-empty fall-backs, so they cannot join the table above.
    EXPECT_STREQ(JniUtils_getClientChannelId(), "100001");
    EXPECT_STREQ(JniUtils_getPluginUsingSDKName(), "commonsdk");
}

TEST_F(JavaSideFallbackTest, BuffersAndVersionReferencesStayAsTheCallerLeftThem) {
    void (*buffers[])(char*) = {JniUtils_getWifiId,          JniUtils_getImei,     JniUtils_getImsi,
                                JniUtils_getSimSerialNumber, JniUtils_getSystemId, JniUtils_getHallUniqueID};
    for (auto fn : buffers) {
        char out[32] = {};
        fn(out);
        // The comparison covers all 32 bytes. Building the string from out alone would stop at the
        // first zero and miss a write behind it.
        EXPECT_EQ(std::string(out, sizeof out), std::string(32, '\0'));
    }
    // Three different non-zero values, so that zeroing, swapping or overwriting any of them would
    // show.
    int major = 1, minor = 2, build = 3;
    JniUtils_getVersionInfo(major, minor, build);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(build, 3);
}

// Most of these calls return nothing to compare. The test passes when control comes back from each
// one and TearDown finds no WARNING in the VM's output.
TEST_F(JavaSideFallbackTest, VoidCallsAreSkippedQuietly) {
    std::map<std::string, std::string> fields{{"k", "v"}};
    JniUtils_share(fields, 1, true);
    JniUtils_openBrowser("https://example.org/");
    JniUtils_patch("a", "b", "c");
    JniUtils_setScreenBrightness(100);
    // This has to return when Java has no such method, or the checks after it would not run.
    JniUtils_terminateProcess();
    // Settings is a single shared instance, so the class name is set for this one call and removed
    // again before other tests can see it.
    engine::Settings::instance().set("carrier_game_plugin_class", "testside/CarrierGameSupport");
    JniUtils_CmGameLogin();
    engine::Settings::instance().remove("carrier_game_plugin_class");
    EXPECT_FALSE(WebViewBridge::setWebViewRect(1, 0, 0, 10, 10));
}

TEST_F(JavaSideFallbackTest, HideBrowserAnswersFromTheFlagEvenWithoutJava) {
    // The flag is global and another test also calls JniUtils_makePayParams, so it is reset to
    // make the result independent of test order. The pay call then has to raise it although no
    // Java method answers; the first hide reports true and clears it, and the second finds it
    // down.
    s_payCallMade = false;
    JniUtils_makePayParams("a=1");
    EXPECT_TRUE(JniUtils_hideBrowser());
    EXPECT_FALSE(JniUtils_hideBrowser());
}

TEST_F(JavaSideFallbackTest, PushCallsReportFailureWithoutThePushClass) {
    EXPECT_FALSE(xg_enableDebug(true));
    EXPECT_FALSE(xg_registerPush());
    // The overload with an account argument has its own path to check.
    EXPECT_FALSE(xg_registerPush("10086"));
    EXPECT_FALSE(xg_unregisterPush());
    EXPECT_FALSE(xg_setTag("t"));
    EXPECT_FALSE(xg_deleteTag("t"));
}

TEST_F(JavaSideFallbackTest, WithoutVmEverythingFallsBack) {
    // Only the bridge's pointer is taken away; the VM itself keeps running and can be handed back
    // below.
    engine::JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JniUtils_getSysVer(), 0);
    EXPECT_STREQ(JniUtils_getClientChannelId(), "100001");
    EXPECT_FALSE(xg_registerPush());
    EXPECT_EQ(createJavaMapObject(nullptr), nullptr);
    // The VM is restored for tests that run later. The checks above are EXPECTs, which do not
    // leave the test, so this line is reached even when one of them fails.
    engine::JniHelper::setJavaVM(testing_support::JavaVmHost::vm());
}

// A Java side without the web-view support class (the desktop's): web views stay headless.
TEST_F(JavaSideFallbackTest, WebViewsStayHeadlessWithoutTheJavaWebViews) {
    EXPECT_FALSE(hallui::JavaWebViewImpl::javaSideHasWebViews());
    // Asking for Java web views must have no effect when the Java class is absent, so the view
    // created next still gets the headless implementation.
    hallui::useJavaWebViews();
    engine::WebView* view = engine::WebView::create();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(dynamic_cast<engine::HeadlessWebView*>(view->getImpl()), nullptr);
    // The factory and the autorelease pool are shared by the process; both are reset so that
    // nothing set or queued here carries over to another test.
    engine::WebView::setImplFactory(nullptr);
    engine::AutoreleasePool::instance().clear();
}

}  // namespace
