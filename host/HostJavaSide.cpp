#include "host/HostJavaSide.h"

#include <jni.h>

#include <cstdio>
#include <vector>

#include "platform/jni/JniHelper.h"

// The VM keeps its own allocations until the process ends; under LeakSanitizer they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\nleak:libnio.so\nleak:libnet."
           "so\n";
}

namespace {

std::atomic<bool>* g_stop = nullptr;
std::atomic<bool> g_terminate{false};

void JNICALL terminate(JNIEnv*, jclass) {
    g_terminate.store(true);
    if (g_stop) g_stop->store(true);
}

}  // namespace

bool HostJavaSide::start(const std::string& classPath, std::atomic<bool>* stopFlag) {
    g_stop = stopFlag;
    std::string path = "-Djava.class.path=" + classPath;
    std::vector<std::string> texts = {path, "-Xrs", "-XX:+UseSerialGC", "-Xmx64m", "-XX:TieredStopAtLevel=1"};
    std::vector<JavaVMOption> options;
    for (std::string& t : texts) {
        JavaVMOption o{};
        o.optionString = &t[0];
        options.push_back(o);
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "mjhall-host: no Java VM, device questions get their fall-backs\n");
        return false;
    }
    jclass bridge = env->FindClass("org/mjhall/host/HostBridge");
    if (bridge) {
        JNINativeMethod method{const_cast<char*>("terminate"), const_cast<char*>("()V"),
                               reinterpret_cast<void*>(&terminate)};
        env->RegisterNatives(bridge, &method, 1);
        env->DeleteLocalRef(bridge);
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
    engine::JniHelper::setJavaVM(vm);
    return true;
}

bool HostJavaSide::terminateRequested() {
    return g_terminate.load();
}
