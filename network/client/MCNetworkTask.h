#pragma once
// A client's per-frame delivery: the network thread posts the channel's reports to this task's own
// queue, and the task's update hands at most one of them per engine frame to the client.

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
    // Main thread, once per frame: delivers at most one message.
    void update(float dt) override;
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

private:
    MCNetworkTask() = default;
    void post(int type, int arg1, int arg2);

    std::unique_ptr<MCLooper> looper_;
    MCChannelDelegate* delegate_ = nullptr;
    std::atomic<bool> paused_{false};
};
