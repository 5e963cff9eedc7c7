#pragma once
// A client's per-frame delivery: the network thread posts the channel's reports to this task's own
// queue, and the task's update hands them to the client in order, as many as fit the frame's time
// budget (the setting "receive_drain_budget_ms", at least one message per frame). The received bytes
// waiting in the queue are capped by the setting "receive_queue_max_bytes": a chunk above it fails
// its channel as a socket error.

#include <atomic>
#include <memory>

#include "network/client/MCChannelDelegate.h"
#include "network/client/MCHandler.h"
#include "platform/engine/base/Ref.h"

class MCLooper;

class MCNetworkTask : public engine::Ref, public MCHandler, public MCChannelDelegate {
public:
    // delegate: the client, called on the main thread. Autoreleased; null on failure.
    static MCNetworkTask* create(MCChannelDelegate* delegate);
    ~MCNetworkTask() override;

    virtual bool init(MCChannelDelegate* delegate);
    // Main thread, once per frame: delivers messages for up to the time budget, then tells the client
    // when nothing is left waiting.
    void update(float dt) override;
    // Received bytes posted and not yet delivered; any thread.
    int64_t pendingReceivedBytes() const { return pending_.load(std::memory_order_relaxed); }
    int handleMessage(MCMessage* m) override;

    // Network thread: each posts one message for the main thread.
    void onDataRecived(const char* data, int len, int channelId) override;
    void onDataSent(int channelId) override;
    void onException(int channelId, int code) override;
    void onConnected(int channelId) override;
    void onChannelRemoved(int channelId) override;
    void onResume() override;
    void onPause() override;
    bool isPaused() override;
    bool canQueueReceived(int len) override;

private:
    MCNetworkTask() = default;
    void post(int type, int arg1, int arg2);

    std::unique_ptr<MCLooper> looper_;
    MCChannelDelegate* delegate_ = nullptr;
    std::atomic<bool> paused_{false};
    std::atomic<int64_t> pending_{0};
    int64_t pendingCap_ = 0;
    int64_t budgetUs_ = 0;
};
