#include "host/HostJavaSide.h"

#include <jni.h>

#include <cstdio>

#include "platform/jni/JniHelper.h"
#include "testing/java/JavaVmHost.h"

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
    // VM output stays on stderr; the VM helper also brings the leak-check suppressions for the VM.
    // Without its performance counters the VM's watcher thread, which samples them 20 times a second,
    // sleeps while the client rests; the monitor deflation thread, which looks 4 times a second, waits
    // until there are monitors to deflate.
    JavaVM* vm = testing_support::JavaVmHost::create(
        {"-Djava.class.path=" + classPath, "-Xrs", "-XX:+UseSerialGC", "-Xmx64m", "-XX:TieredStopAtLevel=1",
         "-XX:-UsePerfData", "-XX:+UnlockDiagnosticVMOptions", "-XX:AsyncDeflationInterval=0"},
        false);
    JNIEnv* env = nullptr;
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK) {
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
