/*
 * Runs a runnable on a POSIX thread that starts inside create; afterwards join reaps it, or the
 * destructor detaches it.
 */
#include "network/client/MCThread.h"

#include <memory>
#include <new>

MCThread* MCThread::create(MCRunnable* runnable) {
    if (!runnable) return nullptr;
    std::unique_ptr<MCThread> t(new (std::nothrow) MCThread());
    if (!t) return nullptr;
    t->runnable_ = runnable;
    if (pthread_create(&t->thread_, nullptr, &MCThread::entry, t.get()) != 0) return nullptr;
    // Set only once the start succeeded: when pthread_create fails, the destructor must not detach
    // a thread that does not exist.
    t->joinable_ = true;
    return t.release();
}

void* MCThread::entry(void* self) {
    static_cast<MCThread*>(self)->runnable_->run();
    return nullptr;
}

MCThread::~MCThread() {
    // A thread that was never joined keeps running on its own.
    if (joinable_) pthread_detach(thread_);
}

int MCThread::join(void** result) {
    if (!joinable_) return -1;
    int rc = pthread_join(thread_, result);
    if (rc == 0) joinable_ = false;
    return rc;
}
