#pragma once
// A default (non-recursive) POSIX mutex. Results are the POSIX codes, 0 on success.

#include <pthread.h>

class MCMutex {
public:
    // Null when the mutex cannot be initialised.
    static MCMutex* create();
    ~MCMutex();
    MCMutex(const MCMutex&) = delete;
    MCMutex& operator=(const MCMutex&) = delete;

    int lock();
    int unLock();

private:
    MCMutex() = default;
    bool init();
    pthread_mutex_t mutex_;
    pthread_mutexattr_t attr_;
    bool hasAttr_ = false;
    bool hasMutex_ = false;
};
