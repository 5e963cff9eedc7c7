#pragma once
// Blocking file download on libcurl for large files over unreliable connections: a HEAD request for
// the remote length, and attempts that each resume the file on disk from its current size with a
// ranged GET, written straight to the file. A download is a chain of short attempts, each bounded by
// a time limit; the caller runs the chain on a thread of its own (runDetached) and gets the outcome
// on the main thread.
//
// Only http and https URLs (and redirects to them) are fetched.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"

namespace engine {

class FileDownload {
public:
    // HEAD request, redirects followed, within timeoutMs (0: none). The remote length in bytes; -1
    // when the server answers 200 without a length; 0 when the request fails or the status is not 200.
    // answered (may be null) tells a 200 reply from a failure.
    static double queryLength(const std::string& url, int timeoutMs,
                              const std::atomic<bool>* cancel = nullptr, bool* answered = nullptr);

    struct Attempt {
        // The transfer completed and the server answered 206 (appended) or 200 (file rewritten).
        bool completed = false;
        long status = 0;
        // Size of the file after the attempt; -1 when it could not be opened.
        long long fileSize = -1;
        std::string error;
    };
    // Called on the downloading thread after each block written, with the file's size so far.
    using Progress = std::function<void(long long fileSize)>;

    // One attempt. An existing file is resumed: the request asks for the bytes from its size on; a
    // 206 reply must start exactly there and is appended; a 200 reply (a server that ignores Range)
    // replaces the file's content from its first byte. Any other status leaves the file as it was.
    // The attempt ends after timeoutMs (0: no limit) keeping what it received, or at once when cancel
    // (may be null) is set.
    static Attempt resume(const std::string& url, const std::string& path, int timeoutMs,
                          const Progress& progress, const std::atomic<bool>* cancel = nullptr);

    // Size of the file at path; -1 when there is none.
    static long long localSize(const std::string& path);

    // Runs job on a detached thread and hands its result to done on the main thread, in a later frame
    // (dropped when the Director is reset before). job must touch no engine object.
    template <class R>
    static void runDetached(std::function<R()> job, std::function<void(R)> done) {
        std::thread([job = std::move(job), done = std::move(done)]() mutable {
            auto result = std::make_shared<R>(job());
            Director::getInstance()->getScheduler()->performFunctionInMainThread(
                [result, done = std::move(done)]() { done(std::move(*result)); });
        }).detach();
    }
};

}  // namespace engine
