#pragma once
// A non-blocking TCP channel: resolves host and port (IPv4 and IPv6), tries each address in the
// resolver's order with a socket of its own and a connect deadline per attempt, then sends the
// client's queued frames and reads what arrives in chunks of up to 2,047 bytes. Every socket has TCP
// keep-alive and a user time-out, so that a peer that went away is found.

#include <memory>
#include <string>

#include "network/client/TTRqvChannel.h"

struct addrinfo;
class MCSocket;

class MCNoBlockTcpChannel : public TTRqvChannel {
public:
    // A new channel in state 2 with a fresh non-blocking socket; null when the socket cannot be made.
    // The connect deadline of each attempt is the setting "connect_timeout_ms" (default 10 s); the
    // setting "socket_send_buffer" (bytes, 0: the system's) sizes the sockets' send buffers;
    // "tcp_keepalive_idle_s", "tcp_keepalive_interval_s", "tcp_keepalive_count" and
    // "tcp_user_timeout_ms" set up each socket.
    static std::unique_ptr<MCNoBlockTcpChannel> createWithHostPort(const char* host, const char* port,
                                                                   int channelId);
    ~MCNoBlockTcpChannel() override;

    bool initWithHostPort(const char* host, const char* port) override;
    int sendData() override;
    int recvData() override;
    int connect() override;
    int reConnect() override;
    int estimateConnectingTime() override;

    int pollFd() const override;
    short pollEvents() const override;
    void handleEvents(short revents) override;

    static constexpr int kChunkBytes = 2047;

private:
    explicit MCNoBlockTcpChannel(int channelId);
    // Connects to the current address and those after it; fails the channel when none is left.
    void tryAddresses();
    // The current attempt failed: drop its socket and go on with the next address.
    void nextAddress();
    void connected();
    // A fresh socket of the family for the next attempt, or false.
    bool newSocket(int family);

    struct AddrFree {
        void operator()(addrinfo* list) const;
    };

    std::unique_ptr<MCSocket> socket_;
    std::string host_;
    std::string port_;
    std::unique_ptr<addrinfo, AddrFree> addresses_;
    addrinfo* current_ = nullptr;
    int64_t deadline_ = 0;
    int timeoutMs_ = 10000;
    int sendBuffer_ = 0;
    int keepIdle_ = 30;
    int keepInterval_ = 10;
    int keepCount_ = 3;
    int userTimeoutMs_ = 30000;
};
