#include "network/client/MCLooper.h"

#include <new>

#include "network/client/MCHandler.h"
#include "network/client/MCMutex.h"

std::unique_ptr<MCLooper> MCLooper::create() {
    std::unique_ptr<MCLooper> looper(new (std::nothrow) MCLooper());
    if (!looper) return nullptr;
    looper->mutex_.reset(MCMutex::create());
    if (!looper->mutex_) return nullptr;
    return looper;
}

MCLooper::~MCLooper() = default;

int MCLooper::pushMessage(std::unique_ptr<MCMessage> m) {
    if (!m) return 1;
    if (mutex_->lock() != 0) return 1;
    queue_.push_back(std::move(m));
    // Decided under the lock: once it is released the consumer may delete this looper (the last
    // message of a client), so only a looper with a wake-up (the network thread's, which lives on)
    // is touched afterwards.
    const bool wake = static_cast<bool>(wakeup_);
    int result = mutex_->unLock() == 0 ? 0 : 1;
    if (wake) wakeup_();
    return result;
}

std::unique_ptr<MCMessage> MCLooper::popMessage() {
    if (mutex_->lock() != 0) return nullptr;
    std::unique_ptr<MCMessage> m;
    if (!queue_.empty()) {
        m = std::move(queue_.front());
        queue_.pop_front();
    }
    mutex_->unLock();
    return m;
}

int MCLooper::excute(MCHandler* handler) {
    std::unique_ptr<MCMessage> m = popMessage();
    if (!m || !handler) return 0;
    return handler->handleMessage(m.get());
}
