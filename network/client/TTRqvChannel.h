#pragma once
// Channels of the network thread. A channel is created on the caller's thread and from then on lives
// on the network thread, in the network task's map, until a removal message deletes it.
//
// States: 1 failed (waits for removal, not polled), 2 created, 3 connecting, 4 connected,
// 5 connected with the last send blocked.

#include <cstdint>

class MCChannelDelegate;
class MCDataSource;

class MCChannel {
public:
    virtual ~MCChannel() = default;
    virtual bool initWithHostPort(const char* host, const char* port) = 0;
    // 0, or an onException code that fails the channel.
    virtual int sendData() = 0;
    virtual int recvData() = 0;
    // 1 when the name lookup fails (the caller fails the channel), else 0.
    virtual int connect() = 0;
    virtual int reConnect() = 0;
    // For a connecting channel: fails the attempt when its deadline has passed. Returns the
    // milliseconds left, or -1 when nothing is pending.
    virtual int estimateConnectingTime() = 0;
};

class TTRqvChannel : public MCChannel {
public:
    enum State { kFailed = 1, kCreated = 2, kConnecting = 3, kConnected = 4, kSendBlocked = 5 };

    explicit TTRqvChannel(int channelId) : channelId_(channelId) {}

    bool initWithHostPort(const char*, const char*) override { return true; }
    int sendData() override { return 0; }
    int recvData() override { return 0; }
    int connect() override { return 0; }
    int reConnect() override { return 0; }
    int estimateConnectingTime() override { return -1; }

    // Readiness hooks of the poll loop: the descriptor and events to watch (0: not watched), and the
    // handling of what poll reported.
    virtual int pollFd() const { return -1; }
    virtual short pollEvents() const { return 0; }
    virtual void handleEvents(short) {}

    // state := failed, then the delegate's onException.
    void exception(int code);

    int channelId() const { return channelId_; }
    int state() const { return state_; }
    MCChannelDelegate* delegate() const { return delegate_; }
    void setDelegate(MCChannelDelegate* delegate) { delegate_ = delegate; }
    MCDataSource* dataSource() const { return dataSource_; }
    void setDataSource(MCDataSource* source) { dataSource_ = source; }

protected:
    int state_ = kCreated;
    MCDataSource* dataSource_ = nullptr;
    MCChannelDelegate* delegate_ = nullptr;

private:
    int channelId_;
};
