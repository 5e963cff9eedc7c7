// CVexoUtil's Java string conversion against a real VM: Java's own UTF-8 encoder is the oracle.

#include <gtest/gtest.h>

#include <string>

#include "hall/ui/CVexoUtil.h"
#include "platform/engine/AutoreleasePool.h"
#include "platform/engine/String.h"
#include "testing/java/JavaVmHost.h"

namespace {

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

}  // namespace
