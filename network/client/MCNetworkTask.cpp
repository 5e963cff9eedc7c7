/*
 * Carries a channel's reports from the network thread to a client on the main thread. The channel
 * callbacks turn reports into messages on the task's own looper; update pops them and
 * handleMessage calls the matching client method. Both sides share the looper and an atomic count
 * of received bytes in flight, which canQueueReceived compares with the cap.
 */
#include "network/client/MCNetworkTask.h"

#include <chrono>
#include <new>

#include "network/client/MCLooper.h"
#include "network/client/MCMessage.h"
#include "network/client/MCMessageTypes.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"

namespace {
constexpr int64_t kDefaultReceiveCap = 8 << 20;
constexpr int64_t kDefaultBudgetMs = 2;

// A value out of range gives the fallback and is not clamped: a receive_drain_budget_ms of 5000
// becomes 2, not 1000.
int64_t setting(const char* key, int64_t fallback, int64_t low, int64_t high) {
    int64_t v = engine::Settings::instance().getInt(key, fallback);
    return v >= low && v <= high ? v : fallback;
}
}  // namespace

MCNetworkTask* MCNetworkTask::create(MCChannelDelegate* delegate) {
    MCNetworkTask* task = new (std::nothrow) MCNetworkTask();
    return engine::finishCreate(task, task != nullptr && task->init(delegate));
}

MCNetworkTask::~MCNetworkTask() = default;

bool MCNetworkTask::init(MCChannelDelegate* delegate) {
    looper_ = MCLooper::create();
    if (!looper_) return false;
    setLooper(looper_.get());
    delegate_ = delegate;
    pendingCap_ = setting("receive_queue_max_bytes", kDefaultReceiveCap, 64 << 10, int64_t(1) << 34);
    budgetUs_ = 1000 * setting("receive_drain_budget_ms", kDefaultBudgetMs, 0, 1000);
    return true;
}

void MCNetworkTask::update(float dt) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    bool idle = false;
    for (int handled = 0;; ++handled) {
        // The clock is read only after the first message, so a budget of 0 still delivers one per
        // frame. A slow client call can overrun the budget, as the check falls between messages.
        if (handled > 0 &&
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count() >= budgetUs_)
            break;
        std::unique_ptr<MCMessage> m = looper_->popMessage();
        if (!m) {
            idle = true;
            break;
        }
        handleMessage(m.get());
    }
    if (idle && delegate_) delegate_->onDeliveryIdle(dt);
}

int MCNetworkTask::handleMessage(MCMessage* m) {
    if (!delegate_) return 0;
    switch (m->type) {
        case kMCOutDataReceived:
            // Taken off before the client is called, so the bytes being delivered no longer count
            // against the cap.
            pending_.fetch_sub(m->arg1, std::memory_order_relaxed);
            delegate_->onDataRecived(m->bytes.get(), m->arg1, m->arg2);
            break;
        case kMCOutDataSent:
            delegate_->onDataSent(m->arg1);
            break;
        case kMCOutException:
            // The message holds the code in arg1 and the channel in arg2, the reverse of
            // onException's parameters.
            delegate_->onException(m->arg2, m->arg1);
            break;
        case kMCOutConnected:
            delegate_->onConnected(m->arg1);
            break;
        case kMCOutRemoved:
            delegate_->onChannelRemoved(m->arg1);
            break;
        default:
            break;
    }
    return 0;
}

void MCNetworkTask::post(int type, int arg1, int arg2) {
    if (sendMessage(std::make_unique<MCMessage>(type, arg1, arg2, nullptr)) != 0) {
        HC_LOGE("MCNetworkTask::post , message %d lost", type);
    }
}

void MCNetworkTask::onDataRecived(const char* data, int len, int channelId) {
    if (len <= 0) return;
    auto m = std::make_unique<MCMessage>(kMCOutDataReceived, len, channelId, nullptr);
    m->bytes.reset(mc_memndup(data, static_cast<size_t>(len)));
    if (!m->bytes) {
        HC_LOGE("MCNetworkTask::onDataRecived , %d bytes lost (no memory)", len);
        return;
    }
    // Counted before the push: the main thread may pop the message at once, and its subtraction
    // coming first would take the count below zero.
    pending_.fetch_add(len, std::memory_order_relaxed);
    if (sendMessage(std::move(m)) != 0) {
        pending_.fetch_sub(len, std::memory_order_relaxed);
        HC_LOGE("MCNetworkTask::onDataRecived , %d bytes lost", len);
    }
}

// With the default cap of 8,388,608 bytes and 8,387,000 waiting, a chunk of 2,047 would make
// 8,389,047 and is refused.
bool MCNetworkTask::canQueueReceived(int len) {
    return pending_.load(std::memory_order_relaxed) + len <= pendingCap_;
}

void MCNetworkTask::onDataSent(int channelId) {
    post(kMCOutDataSent, channelId, 0);
}

void MCNetworkTask::onException(int channelId, int code) {
    post(kMCOutException, code, channelId);
}

void MCNetworkTask::onConnected(int channelId) {
    post(kMCOutConnected, channelId, 0);
}

void MCNetworkTask::onChannelRemoved(int channelId) {
    post(kMCOutRemoved, channelId, 0);
}

void MCNetworkTask::onResume() {
    paused_ = false;
}

void MCNetworkTask::onPause() {
    paused_ = true;
}

bool MCNetworkTask::isPaused() {
    return paused_;
}
