#pragma once
// The desktop host's Java side: a VM in the host process running the host's own activity classes,
// handed to the library's Java bridge. The activity's terminate request sets the stop flag.

#include <atomic>
#include <string>

class HostJavaSide {
public:
    // classPath: the compiled host classes. False (with a message) when no VM can be started; the
    // library then gets every device question's fall-back answer.
    static bool start(const std::string& classPath, std::atomic<bool>* stopFlag);
    // True once the Java side asked the process to end.
    static bool terminateRequested();
};
