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
    // What the VM has printed so far.
    static std::string output();
    static void clearOutput();
};

}  // namespace testing_support
