/*
 * Creates the Java VM and collects what it prints. start() guards the one VM of the process and
 * adds the standard options, create() does the JNI work, and startWithLibrary() goes on to load a
 * class and checks that the native library reached JniHelper. One mutex covers the VM pointer and
 * the output buffer, since the VM may print from its own threads.
 */
#include "testing/java/JavaVmHost.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/jni/JniHelper.h"

// The VM keeps its own allocations until the process ends; under LeakSanitizer they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\nleak:libnio.so\nleak:libnet."
           "so\n";
}

namespace testing_support {

namespace {

std::mutex g_mutex;
std::string g_output;
JavaVM* g_vm = nullptr;
// Remembers the attempt, not its success: after a failed start, later calls return null without
// trying again.
bool g_tried = false;

jint JNICALL collectOutput(FILE*, const char* format, va_list args) {
    char buffer[4096];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    // A message longer than 4095 characters is cut to that before it is appended.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_output += buffer;
    return n;
}

}  // namespace

JavaVM* JavaVmHost::start(const std::string& classPath, const std::vector<std::string>& options) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_tried) return g_vm;
        g_tried = true;
    }
    std::vector<std::string> texts = {
        "-Djava.class.path=" + classPath, "-Xcheck:jni", "-Xrs", "-XX:+UseSerialGC", "-Xmx64m",
        "-XX:TieredStopAtLevel=1"};
    texts.insert(texts.end(), options.begin(), options.end());
    // Called without the lock: the VM may print while it starts, and collectOutput() takes the
    // same mutex.
    JavaVM* vm = create(texts, true);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_vm = vm;
    return g_vm;
}

JavaVM* JavaVmHost::create(const std::vector<std::string>& options, bool captureOutput) {
    // The options point into these strings, so the copy must live until JNI_CreateJavaVM()
    // returns.
    std::vector<std::string> texts = options;
    std::vector<JavaVMOption> vmOptions;
    for (std::string& t : texts) {
        JavaVMOption o{};
        o.optionString = &t[0];
        vmOptions.push_back(o);
    }
    if (captureOutput) {
        JavaVMOption hook{};
        hook.optionString = const_cast<char*>("vfprintf");
        hook.extraInfo = reinterpret_cast<void*>(&collectOutput);
        vmOptions.push_back(hook);
    }

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the creation fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    return vm;
}

JavaVM* JavaVmHost::startWithLibrary(const std::string& classPath, const std::string& libraryPath,
                                     const char* loaderClass) {
    JavaVM* vm = start(classPath, {"-Dhc.native.lib=" + libraryPath});
    if (!vm) return nullptr;
    // The library has already handed over this VM, so there is nothing left to load.
    if (engine::JniHelper::getJavaVM() == vm) return vm;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK) return nullptr;
    jclass cls = env->FindClass(loaderClass);
    if (!cls) {
        // A pending exception would upset the next JNI call on this thread.
        env->ExceptionClear();
        return nullptr;
    }
    env->DeleteLocalRef(cls);
    return engine::JniHelper::getJavaVM() == vm ? vm : nullptr;
}

JavaVM* JavaVmHost::vm() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_vm;
}

std::string JavaVmHost::output() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_output;
}

void JavaVmHost::clearOutput() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_output.clear();
}

}  // namespace testing_support
