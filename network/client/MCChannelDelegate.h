#pragma once
// What a channel reports. Called on the network thread.

class MCChannelDelegate {
public:
    virtual ~MCChannelDelegate() = default;

    virtual void onDataRecived(const char* data, int len, int channelId) = 0;
    virtual void onDataSent(int channelId) = 0;
    // code: kMCErrorSocket or kMCErrorClosed (MCMessageTypes.h).
    virtual void onException(int channelId, int code) = 0;
    virtual void onConnected(int channelId) = 0;
    // The channel is gone; -1 answers a fence (every earlier message has been handled).
    virtual void onChannelRemoved(int channelId) = 0;
    virtual void onResume() = 0;
    virtual void onPause() = 0;
    virtual bool isPaused() = 0;

    // Network thread, before a received chunk is reported: false when it must not be queued (the
    // receive queue is full); the channel then fails as a socket error.
    virtual bool canQueueReceived(int /*len*/) { return true; }
    // Main thread, once per frame after the delivery task has emptied its queue: dt seconds of the
    // engine's clock in which nothing was waiting for delivery.
    virtual void onDeliveryIdle(float /*dt*/) {}
};
