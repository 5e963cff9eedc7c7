#pragma once
// GoogleTest fixture for tests against the full Java side (testing/java/full) in this process's VM:
// the activity class's first use loads the hall library, whose JNI_OnLoad hands the VM to JniHelper.
// Each test starts with the stand-in activity in mode 0 and its call log empty, and ends with the
// activity back in mode 0 and no JNI warning printed. Header-only: it reads the including test's
// HC_JAVA_CLASSES and HC_HALLCLIENT_LIB.

#include <gtest/gtest.h>

#include <string>

#include "platform/jni/JniHelper.h"
#include "testing/java/JavaVmHost.h"

namespace testing_support {

class JavaSideFixture : public ::testing::Test {
public:
    // The stand-in activity that records every call of the library.
    static constexpr const char* kActivity = "com/wp364/mobile/common/CommonActivity";

protected:
    static void SetUpTestSuite() {
        JavaVM* vm = JavaVmHost::startWithLibrary(HC_JAVA_CLASSES, HC_HALLCLIENT_LIB, kActivity);
        ASSERT_NE(vm, nullptr);
        ASSERT_EQ(engine::JniHelper::getJavaVM(), vm);
    }
    void SetUp() override {
        setMode(0);
        takeLog();
        JavaVmHost::clearOutput();
    }
    void TearDown() override {
        setMode(0);
        const std::string out = JavaVmHost::output();
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    }

    // The stand-in's answer mode (0: normal answers).
    static void setMode(int mode) {
        ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod(kActivity, "setMode", "(I)V", mode));
    }
    // The calls recorded since the last take.
    static std::string takeLog() {
        std::string log;
        EXPECT_TRUE(
            engine::JniHelper::callStaticStringMethod(log, kActivity, "takeLog", "()Ljava/lang/String;"));
        return log;
    }
};

}  // namespace testing_support
