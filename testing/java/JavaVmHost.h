#pragma once
// One OpenJDK VM per test process (a second JNI_CreateJavaVM in the same process is refused).
// Started with -Xcheck:jni; everything the VM prints goes through a hook into a buffer, so tests can
// assert that no "WARNING in native method" was printed.

#include <jni.h>

#include <string>
#include <vector>

namespace testing_support {

class JavaVmHost {
public:
    // Starts the VM on first use with the class path and extra options (for example "-Dname=value");
    // later calls return the same VM and ignore their arguments. Null when the VM cannot start.
    static JavaVM* start(const std::string& classPath, const std::vector<std::string>& options = {});
    static JavaVM* vm();
    // A new VM from these options as given (no -Xcheck:jni added, no once-per-process guard); with
    // captureOutput what it prints goes to output(), otherwise to stderr. Null when it cannot start.
    static JavaVM* create(const std::vector<std::string>& options, bool captureOutput);
    // start() with the hall library named to the Java side (-Dhc.native.lib), then the first use of
    // loaderClass, whose static initialiser loads the library; its JNI_OnLoad hands the VM to the
    // engine's JniHelper. The VM, or null when it cannot start or the library did not take it.
    static JavaVM* startWithLibrary(const std::string& classPath, const std::string& libraryPath,
                                    const char* loaderClass);
    // What the VM has printed so far.
    static std::string output();
    static void clearOutput();
};

}  // namespace testing_support
