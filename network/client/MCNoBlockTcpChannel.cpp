/*
 * Runs one TCP connection as a state machine for a poll loop. connect resolves the host and walks
 * the addresses until an attempt succeeds or is pending. pollFd, pollEvents and
 * estimateConnectingTime then tell the loop what to wait for, and handleEvents takes what poll
 * found: it completes the connect, passes received bytes to the delegate and writes frames from
 * the data source. A failed attempt moves on to the next address, while a failure after connecting
 * is raised as an exception on the channel.
 */
#include "network/client/MCNoBlockTcpChannel.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <new>

#include "network/client/MCChannelDelegate.h"
#include "network/client/MCClock.h"
#include "network/client/MCDataSource.h"
#include "network/client/MCMessageTypes.h"
#include "network/client/MCSocket.h"
#include "network/util/CBuffer.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"

namespace {
// Reads per readiness report before the loop looks at the other channels again.
constexpr int kMaxReadsPerEvent = 64;

// EINPROGRESS is the usual answer of a non-blocking connect, the other two of send and recv; one
// test serves all three calls.
bool wouldBlock(int e) {
    return e == EAGAIN || e == EWOULDBLOCK || e == EINPROGRESS;
}

int setting(const char* key, int fallback, int low, int high) {
    int64_t v = engine::Settings::instance().getInt(key, fallback);
    return v >= low && v <= high ? static_cast<int>(v) : fallback;
}
}  // namespace

// Frees the whole list. current_ points into it, so the list has to stay until the last address
// has been tried.
void MCNoBlockTcpChannel::AddrFree::operator()(addrinfo* list) const {
    MCSocket::freeaddrinfo(list);
}

MCNoBlockTcpChannel::MCNoBlockTcpChannel(int channelId) : TTRqvChannel(channelId) {}

MCNoBlockTcpChannel::~MCNoBlockTcpChannel() = default;

std::unique_ptr<MCNoBlockTcpChannel> MCNoBlockTcpChannel::createWithHostPort(const char* host,
                                                                             const char* port,
                                                                             int channelId) {
    std::unique_ptr<MCNoBlockTcpChannel> ch(new (std::nothrow) MCNoBlockTcpChannel(channelId));
    if (!ch || !ch->initWithHostPort(host, port)) return nullptr;
    return ch;
}

bool MCNoBlockTcpChannel::initWithHostPort(const char* host, const char* port) {
    host_ = host ? host : "";
    port_ = port ? port : "";
    int64_t ms = engine::Settings::instance().getInt("connect_timeout_ms", 10000);
    timeoutMs_ = ms > 0 && ms <= 3600 * 1000 ? static_cast<int>(ms) : 10000;
    int64_t sndbuf = engine::Settings::instance().getInt("socket_send_buffer", 0);
    // 0 makes newSocket leave the system's buffer size alone.
    sendBuffer_ = sndbuf > 0 && sndbuf <= (64 << 20) ? static_cast<int>(sndbuf) : 0;
    keepIdle_ = setting("tcp_keepalive_idle_s", 30, 1, 86400);
    keepInterval_ = setting("tcp_keepalive_interval_s", 10, 1, 3600);
    keepCount_ = setting("tcp_keepalive_count", 3, 1, 100);
    userTimeoutMs_ = setting("tcp_user_timeout_ms", 30000, 0, 3600 * 1000);
    state_ = kCreated;
    // A socket now, so that a client without one fails at once; the address found may want another.
    if (!newSocket(AF_INET)) {
        HC_LOGE("MCNoBlockTcpChannel::initWithHostPort , socket failed, errno=%d", MCSocket::getError());
        return false;
    }
    return true;
}

// Replaces the present socket, which closes it. Refused keep-alive or time-out options cost a
// warning, not the connection.
bool MCNoBlockTcpChannel::newSocket(int family) {
    socket_.reset(MCSocket::createWithNoBlockTcp(family));
    if (!socket_) return false;
    if (sendBuffer_ > 0) socket_->setSendBuffer(sendBuffer_);
    if (socket_->setKeepAlive(keepIdle_, keepInterval_, keepCount_) != 0 ||
        socket_->setUserTimeout(userTimeoutMs_) != 0)
        HC_LOGW("MCNoBlockTcpChannel , keep-alive not set, errno=%d", MCSocket::getError());
    return true;
}

// Blocks its thread while the resolver runs. 1 means a failed lookup, for which no exception is
// raised here; when every address fails, tryAddresses raises the exception and the result is still
// 0.
int MCNoBlockTcpChannel::connect() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    int rc = MCSocket::getaddrinfo(host_.c_str(), port_.c_str(), &hints, &list);
    if (rc != 0 || !list) {
        HC_LOGW("MCNoBlockTcpChannel::connect , lookup of %s:%s failed (%d)", host_.c_str(), port_.c_str(),
                rc);
        MCSocket::freeaddrinfo(list);
        return 1;
    }
    addresses_.reset(list);
    current_ = list;
    tryAddresses();
    return 0;
}

// Gives up the present attempt for the next address; once connected it does nothing. With no
// address left it raises the socket error.
int MCNoBlockTcpChannel::reConnect() {
    if (state_ != kCreated && state_ != kConnecting) return 0;
    nextAddress();
    return 0;
}

// For a list of an IPv6 and then an IPv4 address, the AF_INET socket made at init is first
// replaced by an AF_INET6 one. If that connect is refused at once, the socket is dropped and the
// second round makes a new AF_INET socket.
void MCNoBlockTcpChannel::tryAddresses() {
    for (; current_; current_ = current_->ai_next) {
        if ((!socket_ || socket_->family() != current_->ai_family) && !newSocket(current_->ai_family)) {
            HC_LOGE("MCNoBlockTcpChannel::connect , socket failed, errno=%d", MCSocket::getError());
            break;
        }
        if (socket_->connect(current_->ai_addr, current_->ai_addrlen) == 0) {
            connected();
            return;
        }
        int e = MCSocket::getError();
        // EINTR: the non-blocking connect goes on in the background.
        if (wouldBlock(e) || e == EINTR) {
            state_ = kConnecting;
            deadline_ = mcMonotonicMs() + timeoutMs_;
            return;
        }
        socket_.reset();
    }
    socket_.reset();
    // Leaves kConnecting, so that estimateConnectingTime no longer counts down for an attempt that
    // is over.
    state_ = kCreated;
    exception(kMCErrorSocket);
}

void MCNoBlockTcpChannel::nextAddress() {
    socket_.reset();
    if (current_) current_ = current_->ai_next;
    tryAddresses();
}

void MCNoBlockTcpChannel::connected() {
    state_ = kConnected;
    // Whatever an earlier channel sent of the front frame is lost with it: send that frame whole.
    if (dataSource_) dataSource_->rewindFront();
    if (delegate_) delegate_->onConnected(channelId());
}

// Also enforces the deadline, so it has to be called while connecting. An attempt started at 5,000
// with a time-out of 10,000 ms ends at 15,000: a call at 12,000 returns 3,000, and one at 15,000
// starts on the next address and returns 10,000 if that attempt is pending. -1 means there is no
// connect to wait for.
int MCNoBlockTcpChannel::estimateConnectingTime() {
    if (state_ != kConnecting) return -1;
    int64_t left = deadline_ - mcMonotonicMs();
    if (left > 0) return static_cast<int>(left);
    HC_LOGW("MCNoBlockTcpChannel::estimateConnectingTime , connect to %s:%s timed out", host_.c_str(),
            port_.c_str());
    nextAddress();
    return state_ == kConnecting ? timeoutMs_ : -1;
}

int MCNoBlockTcpChannel::pollFd() const {
    // poll skips entries with a negative descriptor.
    return socket_ ? socket_->fd() : -1;
}

short MCNoBlockTcpChannel::pollEvents() const {
    if (!socket_) return 0;
    switch (state_) {
        case kConnecting:
            return POLLOUT;
        case kConnected:
            // POLLOUT is asked for only while frames wait: an idle socket is nearly always
            // writable, and poll would return at once each time.
            return static_cast<short>(POLLIN | (dataSource_ && !dataSource_->isEmpty() ? POLLOUT : 0));
        case kSendBlocked:
            return POLLIN | POLLOUT;
        default:
            return 0;
    }
}

void MCNoBlockTcpChannel::handleEvents(short revents) {
    if (state_ == kConnecting) {
        if (!(revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL))) return;
        int error = 0;
        // The report says that the attempt has ended, not how; the pending error tells success
        // from failure.
        if (socket_->pendingError(error) != 0 || error != 0) {
            HC_LOGW("MCNoBlockTcpChannel::connect , %s:%s failed, error=%d", host_.c_str(), port_.c_str(),
                    error);
            nextAddress();
            return;
        }
        connected();
        // The onConnected callback runs inside connected, so the state is checked again before
        // going on.
        if (state_ != kConnected) return;
        // The reported events belonged to the connect. POLLOUT alone sends the frames queued
        // meanwhile; bytes to read are left to the next poll.
        revents = POLLOUT;
    }
    if (state_ != kConnected && state_ != kSendBlocked) return;
    // A hang-up or error is read too, so that bytes that came before it are still delivered and
    // recv yields the cause.
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        int r = recvData();
        if (r != 0) {
            exception(r);
            return;
        }
    }
    if (revents & POLLOUT) {
        // Lifts kSendBlocked; sendData sets it again if the socket still takes nothing.
        state_ = kConnected;
        int r = sendData();
        if (r != 0) {
            exception(r);
            return;
        }
    }
    if (revents & POLLNVAL) exception(kMCErrorSocket);
}

// Returns 0 to carry on or the error code that handleEvents raises. One call reads at most 64
// times 2,047, or 131,008 bytes; the rest stays in the socket for the next poll, so a busy peer
// cannot hold up the other channels.
int MCNoBlockTcpChannel::recvData() {
    char buffer[kChunkBytes + 1];
    for (int i = 0; i < kMaxReadsPerEvent; ++i) {
        ssize_t n = socket_->recv(buffer, kChunkBytes);
        if (n > 0) {
            // The chunk has already left the socket, so it cannot be read again later; failing the
            // channel avoids a gap in the stream.
            if (delegate_ && !delegate_->canQueueReceived(static_cast<int>(n))) {
                HC_LOGW("MCNoBlockTcpChannel::recvData , %s:%s: the receive queue is full", host_.c_str(),
                        port_.c_str());
                return kMCErrorSocket;
            }
            if (delegate_) delegate_->onDataRecived(buffer, static_cast<int>(n), channelId());
            continue;
        }
        // Zero bytes from recv means that the peer has ended its side of the stream.
        if (n == 0) return kMCErrorClosed;
        int e = MCSocket::getError();
        if (wouldBlock(e)) return 0;
        HC_LOGW("MCNoBlockTcpChannel::recvData , errno=%d", e);
        return kMCErrorSocket;
    }
    return 0;
}

int MCNoBlockTcpChannel::sendData() {
    if (!dataSource_) return 0;
    while (CBuffer* frame = dataSource_->waitingData()) {
        uint32_t length = frame->GetBufferLen();
        uint32_t sent = dataSource_->sentBytes();
        // A frame of length 0, or one already sent in full, goes straight to the pop.
        if (sent < length) {
            ssize_t n = socket_->send(frame->GetBuffer(sent), length - sent);
            if (n < 0) {
                int e = MCSocket::getError();
                if (wouldBlock(e)) {
                    state_ = kSendBlocked;
                    return 0;
                }
                HC_LOGW("MCNoBlockTcpChannel::sendData , errno=%d", e);
                return kMCErrorSocket;
            }
            dataSource_->markSent(static_cast<uint32_t>(n));
            // A partial write keeps the frame in front: of 5,000 bytes with 3,000 taken, the next
            // round sends the other 2,000 from offset 3,000.
            if (sent + static_cast<uint32_t>(n) < length) continue;
        }
        dataSource_->dataPopFront();
        if (delegate_) delegate_->onDataSent(channelId());
    }
    return 0;
}
