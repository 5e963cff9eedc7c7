#pragma once
// A POSIX thread that runs one MCRunnable and ends with result 0.

#include <pthread.h>

class MCRunnable {
public:
    virtual ~MCRunnable() = default;
    virtual void run() = 0;
};

class MCThread {
public:
    // Starts the thread at once; null when it cannot be started. The runnable must outlive the thread.
    static MCThread* create(MCRunnable* runnable);
    ~MCThread();
    MCThread(const MCThread&) = delete;
    MCThread& operator=(const MCThread&) = delete;

    // Waits for the thread; its result goes to result when non-null. The POSIX code, 0 on success.
    int join(void** result);

private:
    MCThread() = default;
    static void* entry(void* self);
    pthread_t thread_{};
    MCRunnable* runnable_ = nullptr;
    bool joinable_ = false;
};
