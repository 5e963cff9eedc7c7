/*
 * Wraps a POSIX mutex made in two steps: the flags record which step succeeded, so the destructor
 * undoes just those, even when create gives up halfway.
 */
#include "network/client/MCMutex.h"

#include <memory>
#include <new>

MCMutex* MCMutex::create() {
    std::unique_ptr<MCMutex> m(new (std::nothrow) MCMutex());
    if (!m || !m->init()) return nullptr;
    return m.release();
}

bool MCMutex::init() {
    hasAttr_ = pthread_mutexattr_init(&attr_) == 0;
    hasMutex_ = hasAttr_ && pthread_mutex_init(&mutex_, &attr_) == 0;
    return hasMutex_;
}

MCMutex::~MCMutex() {
    if (hasMutex_) pthread_mutex_destroy(&mutex_);
    if (hasAttr_) pthread_mutexattr_destroy(&attr_);
}

int MCMutex::lock() {
    return pthread_mutex_lock(&mutex_);
}

int MCMutex::unLock() {
    return pthread_mutex_unlock(&mutex_);
}
