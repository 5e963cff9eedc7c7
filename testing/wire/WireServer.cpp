/*
 * Runs a scripted TCP peer on loopback with one thread around poll(). That thread alone touches
 * the connections while it runs; other threads hand it work through post(), which queues a command
 * and wakes the poll. Received bytes become frames, then requests, which are queued for the wait
 * functions and passed to a handler. Results shared with the test, such as counts and closed
 * flags, are guarded by mutex_ and announced through changed_. start() must succeed before
 * anything can be sent.
 */
#include "testing/wire/WireServer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace testing_support {

// State of one open connection, owned by conns_. dropConn() destroys it, so a reference must not
// be used after a call that may drop the connection.
struct WireServer::Conn {
    int id = 0;
    int fd = -1;
    // Pieces waiting to be sent; the first one may already be partly gone.
    std::deque<std::string> out;
    bool closeAfterWrites = false;
    wire::FrameReader reader;
    long long readSoFar = 0;
};

namespace {
// Names the server whose loop runs on this thread, which lets post() recognise calls made from
// handlers.
thread_local const WireServer* tlsServer = nullptr;

void setNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

template <class Pred>
bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int timeoutMs, Pred pred) {
    return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
}
}  // namespace

WireServer::WireServer(std::string key) : key_(std::move(key)) {}

WireServer::~WireServer() {
    stop();
}

bool WireServer::start(uint16_t port) {
    if (running()) return false;
    listenFd_ = ::socket(ipv6_ ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Set before listen() so that accepted sockets inherit the buffer size.
    if (receiveBuffer_ > 0)
        ::setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer_, sizeof receiveBuffer_);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 addr6{};
    addr6.sin6_family = AF_INET6;
    addr6.sin6_port = htons(port);
    addr6.sin6_addr = in6addr_loopback;
    sockaddr* bound = ipv6_ ? reinterpret_cast<sockaddr*>(&addr6) : reinterpret_cast<sockaddr*>(&addr);
    socklen_t len = ipv6_ ? sizeof addr6 : sizeof addr;
    if (::bind(listenFd_, bound, len) != 0 || ::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    ::getsockname(listenFd_, bound, &len);
    // With port 0 the system picks a free port; getsockname has just put the real one into the
    // address.
    port_ = ntohs(ipv6_ ? addr6.sin6_port : addr.sin_port);
    // acceptAll() accepts until nothing is left, which would block on the last call otherwise.
    setNonBlocking(listenFd_);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    stopping_ = false;
    running_ = true;
    // The thread starts last, as it uses the descriptors and flags set above.
    thread_ = std::thread([this] { run(); });
    return true;
}

// Must be called from a thread other than the server's own, because it joins that thread. Queued
// output that has not been sent by then is discarded.
void WireServer::stop() {
    if (!running()) return;
    // Setting the flag through a command also wakes the poll, which has no timeout. running_ has
    // to stay true until after the join, since post() drops commands without it.
    post([this] { stopping_ = true; });
    thread_.join();
    running_ = false;
    // The loop has ended, so conns_ may be touched from this thread.
    for (auto& entry : conns_) {
        ::close(entry.second->fd);
        std::lock_guard<std::mutex> lock(mutex_);
        closed_[entry.first] = true;
    }
    conns_.clear();
    ::close(listenFd_);
    ::close(wakeFd_);
    listenFd_ = wakeFd_ = -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Commands that came too late must not run after a later start().
        commands_.clear();
    }
    changed_.notify_all();
}

void WireServer::post(std::function<void()> fn) {
    // On the server's own thread the command runs at once, so a handler's sends are queued in
    // order and before it returns.
    if (tlsServer == this) {
        fn();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_) return;
        commands_.push_back(std::move(fn));
    }
    uint64_t one = 1;
    // The eventfd stays readable until the loop reads it, so a wake-up sent while the loop is busy
    // is not lost.
    if (::write(wakeFd_, &one, sizeof one) < 0) {
    }
}

void WireServer::setAcceptAndClose(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    acceptAndClose_ = on;
}

void WireServer::setReadLimit(long long bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        readLimit_ = bytes;
    }
    // The empty command only wakes the loop, which then polls again with the new limit; a paused
    // connection would otherwise stay paused until something else happened.
    post([] {});
}

void WireServer::onRequest(int32_t requestId, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[requestId] = std::move(handler);
}

void WireServer::setDefaultHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaultHandler_ = std::move(handler);
}

bool WireServer::waitConnection(int& conn, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Connections that were accepted and closed at once are reported here too.
    if (!waitFor(lock, changed_, timeoutMs, [this] { return !newConns_.empty(); })) return false;
    conn = newConns_.front();
    newConns_.pop_front();
    return true;
}

bool WireServer::waitRequest(WireRequest& out, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Requests are queued whether or not a handler answered them, so a test can inspect both
    // kinds.
    if (!waitFor(lock, changed_, timeoutMs, [this] { return !requests_.empty(); })) return false;
    out = std::move(requests_.front());
    requests_.pop_front();
    return true;
}

bool WireServer::waitClosed(int conn, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An id without an entry reads as not closed, so the wait goes on until the timeout or the
    // close.
    return waitFor(lock, changed_, timeoutMs, [this, conn] { return closed_[conn]; });
}

bool WireServer::waitReceived(int conn, size_t bytes, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts raw bytes, including those of a frame that is not complete yet.
    return waitFor(lock, changed_, timeoutMs, [this, conn, bytes] { return received_[conn] >= bytes; });
}

int WireServer::acceptedCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return accepted_;
}

bool WireServer::streamBroken(int conn) {
    std::lock_guard<std::mutex> lock(mutex_);
    return broken_[conn];
}

std::string WireServer::sealFrame(int32_t msgType, int32_t requestId, int32_t session,
                                  const std::string& record) const {
    return wire::recordFrame(key_, msgType, requestId, session, record);
}

void WireServer::sendRaw(int conn, const std::string& bytes) {
    sendPieces(conn, {bytes});
}

void WireServer::sendPieces(int conn, const std::vector<std::string>& pieces) {
    // The pieces are captured by value because the command may run after the caller has returned.
    // If the connection is gone by then, they are dropped silently.
    post([this, conn, pieces] {
        auto it = conns_.find(conn);
        if (it == conns_.end()) return;
        for (const std::string& p : pieces) {
            if (!p.empty()) it->second->out.push_back(p);
        }
    });
}

void WireServer::sendRecord(int conn, int32_t msgType, int32_t requestId, int32_t session,
                            const std::string& record) {
    sendRaw(conn, sealFrame(msgType, requestId, session, record));
}

void WireServer::reply(const WireRequest& request, int32_t resultCode, const std::string& record) {
    // An answer has message type 2, carries the result code in the request id field and repeats
    // the session of the request.
    sendRecord(request.conn, 2, resultCode, request.session(), record);
}

void WireServer::push(int conn, int32_t requestId, const std::string& record, int32_t session,
                      int32_t msgType) {
    sendRecord(conn, msgType, requestId, session, record);
}

void WireServer::sendEnvelope(int conn, const wire::Envelope& envelope, wire::FrameOptions options) {
    sendRaw(conn, wire::frameOf(wire::encodeEnvelope(envelope), options));
}

void WireServer::closeConnection(int conn) {
    post([this, conn] {
        auto it = conns_.find(conn);
        if (it == conns_.end()) return;
        // Pending pieces still go out first, and writeTo() closes after the last one. With nothing
        // pending the connection closes right away.
        it->second->closeAfterWrites = true;
        if (it->second->out.empty()) dropConn(conn, false);
    });
}

void WireServer::resetConnection(int conn) {
    post([this, conn] { dropConn(conn, true); });
}

void WireServer::dropConn(int id, bool reset) {
    auto it = conns_.find(id);
    if (it == conns_.end()) return;
    if (reset) {
        // Lingering on with a time of zero makes close() send a reset instead of the normal end of
        // stream.
        linger lg{1, 0};
        ::setsockopt(it->second->fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    }
    ::close(it->second->fd);
    conns_.erase(it);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_[id] = true;
    }
    changed_.notify_all();
}

void WireServer::acceptAll() {
    while (true) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        int id = ++nextConn_;
        bool closeNow;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++accepted_;
            // The switch is read in the same locked step that announces the connection, so closed_
            // fits the id as soon as a waiter sees it.
            closeNow = acceptAndClose_;
            newConns_.push_back(id);
            closed_[id] = closeNow;
        }
        if (closeNow) {
            ::close(fd);
        } else {
            auto c = std::make_unique<Conn>();
            c->id = id;
            c->fd = fd;
            conns_[id] = std::move(c);
        }
        changed_.notify_all();
    }
}

void WireServer::readFrom(Conn& c) {
    long long limit;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        limit = readLimit_;
    }
    char buffer[65536];
    size_t want = sizeof buffer;
    // A negative limit means none. With a limit of 100 and 90 bytes read, at most 10 more are
    // taken; the rest stays in the socket, so the peer's sending eventually stalls.
    if (limit >= 0) {
        if (c.readSoFar >= limit) return;
        if (static_cast<long long>(want) > limit - c.readSoFar)
            want = static_cast<size_t>(limit - c.readSoFar);
    }
    ssize_t n = ::recv(c.fd, buffer, want, 0);
    // Zero bytes means that the peer has closed its side; the excluded errors only mean that there
    // is nothing to read now.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        dropConn(c.id, false);
        return;
    }
    if (n < 0) return;
    // The id is kept apart because c may be gone once handlers run.
    int id = c.id;
    c.readSoFar += n;
    c.reader.append(std::string(buffer, static_cast<size_t>(n)));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        received_[id] += static_cast<size_t>(n);
    }
    changed_.notify_all();
    // All complete frames are taken out before any handler runs, as a handler may destroy the
    // reader along with its connection.
    std::vector<WireRequest> frames;
    wire::Frame f;
    while (c.reader.next(f)) {
        WireRequest r;
        r.conn = id;
        r.frame = std::move(f);
        r.parsed = wire::decodeEnvelope(r.frame.body, r.envelope);
        // A record that fails to open is still passed on, with opened false and the reason in
        // openError.
        if (r.parsed) r.opened = wire::openPayload(r.envelope, key_, r.record, &r.openError);
        frames.push_back(std::move(r));
    }
    // Frames ahead of the bad length were already collected and are still dispatched.
    if (c.reader.broken()) {
        std::lock_guard<std::mutex> lock(mutex_);
        broken_[id] = true;
    }
    // Handlers may drop this connection: c is not used past this point.
    for (WireRequest& r : frames) dispatch(r);
}

void WireServer::dispatch(WireRequest& request) {
    // The handler is copied under the lock and called without it, so it may call methods that lock
    // mutex_ and may even replace itself.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = handlers_.find(request.requestId());
        if (it != handlers_.end()) {
            handler = it->second;
        } else {
            handler = defaultHandler_;
        }
        requests_.push_back(request);
    }
    changed_.notify_all();
    if (handler) handler(*this, request);
}

void WireServer::writeTo(Conn& c) {
    while (!c.out.empty()) {
        std::string& front = c.out.front();
        // MSG_NOSIGNAL turns a write to a vanished peer into an error here instead of a SIGPIPE
        // that would end the process.
        ssize_t n = ::send(c.fd, front.data(), front.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            dropConn(c.id, false);
            return;
        }
        if (static_cast<size_t>(n) < front.size()) {
            // The unsent rest stays at the front and continues at the next readiness report.
            front.erase(0, static_cast<size_t>(n));
            return;
        }
        c.out.pop_front();
        // One piece per readiness report, so that pieces tend to reach the peer as separate reads.
        break;
    }
    if (c.out.empty() && c.closeAfterWrites) dropConn(c.id, false);
}

void WireServer::run() {
    tlsServer = this;
    while (!stopping_) {
        std::vector<std::function<void()>> commands;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Taken out under the lock but run without it, because commands such as dropConn()
            // lock mutex_ themselves.
            commands.swap(commands_);
        }
        for (auto& fn : commands) fn();
        // Without this check a stop command would be followed by a poll that might never wake.
        if (stopping_) break;
        long long limit;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            limit = readLimit_;
        }
        std::vector<pollfd> fds;
        // Runs parallel to fds from its third entry on: ids[i - 2] belongs to fds[i], after the
        // wake and listening descriptors.
        std::vector<int> ids;
        fds.push_back(pollfd{wakeFd_, POLLIN, 0});
        fds.push_back(pollfd{listenFd_, POLLIN, 0});
        for (auto& entry : conns_) {
            Conn& c = *entry.second;
            short events = 0;
            // A connection that has reached the limit is no longer polled for input, as its unread
            // data would make poll() return at once again and again.
            if (limit < 0 || c.readSoFar < limit) events |= POLLIN;
            if (!c.out.empty()) events |= POLLOUT;
            fds.push_back(pollfd{c.fd, events, 0});
            ids.push_back(c.id);
        }
        int n = ::poll(fds.data(), fds.size(), -1);
        if (n < 0) continue;
        if (fds[0].revents) {
            // Reading sets the eventfd back to zero, so that it stops reporting.
            uint64_t count;
            if (::read(wakeFd_, &count, sizeof count) < 0) {
            }
        }
        if (fds[1].revents) acceptAll();
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            // Looked up by id each time, since a handler run earlier in this round may have
            // dropped the connection.
            auto it = conns_.find(ids[i - 2]);
            if (it == conns_.end()) continue;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                // When input was asked for, a hang-up also goes through recv(), which delivers
                // remaining data before it reports the end. A connection paused by the limit
                // cannot read, so it is dropped directly.
                if (fds[i].events & POLLIN) {
                    readFrom(*it->second);
                } else if (fds[i].revents & (POLLHUP | POLLERR)) {
                    dropConn(ids[i - 2], false);
                }
                it = conns_.find(ids[i - 2]);
                if (it == conns_.end()) continue;
            }
            if (fds[i].revents & POLLOUT) writeTo(*it->second);
        }
    }
}

}  // namespace testing_support
