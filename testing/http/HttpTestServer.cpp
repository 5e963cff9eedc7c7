/*
 * Answers HTTP requests on loopback from one background thread, plain or over TLS. run() waits on
 * the listening socket and the wake pipe and hands an accepted connection to serve(), which reads
 * one request, records it, asks the handler for a reply and sends it at the pace the reply sets.
 * The request log is shared with the test's thread under the mutex; the list of stalled sockets
 * needs no lock, since the destructor reads it after joining the thread. Two further classes hold
 * ports that refuse a connection or leave it hanging.
 */
#include "testing/http/HttpTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>
#include <sys/time.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "testing/http/TlsIdentity.h"

namespace testing_support {

namespace {

constexpr size_t kMaxRequestBytes = 4 << 20;
// Limits each blocking socket call on a TLS connection, and separately the reading of a whole
// request.
constexpr int kIoTimeoutMs = 3000;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 404:
            return "Not Found";
        case 416:
            return "Range Not Satisfiable";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Gives a bound socket that does not listen yet: the server and UnansweredPort call listen() on
// it, RefusingPort leaves it out. Returns -1 on failure, with port untouched.
int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname() then reads the choice back into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// One accepted connection, plain or TLS.
struct Conn {
    int fd = -1;
    SSL* ssl = nullptr;

    ssize_t receive(char* buf, size_t n) {
        if (!ssl) return ::recv(fd, buf, n, 0);
        const int got = SSL_read(ssl, buf, static_cast<int>(n));
        return got > 0 ? got : -1;
    }
    // Bytes OpenSSL has already decrypted no longer show up in poll() on the socket, so the read
    // loop must ask here first.
    bool pending() const { return ssl && SSL_pending(ssl) > 0; }
    void close() {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
            ssl = nullptr;
        }
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// A send may take only part of the data, so it repeats from the first unsent byte. False means the
// connection is no longer usable.
bool sendAll(Conn& c, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = c.ssl ? SSL_write(c.ssl, data.data() + sent, static_cast<int>(data.size() - sent))
                          : ::send(c.fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string HttpTestRequest::header(const std::string& name) const {
    const std::string want = lower(name);
    for (const auto& h : headers)
        if (lower(h.first) == want) return h.second;
    return std::string();
}

// An identity that is not ok() counts as none: the server then speaks plain http and url() says
// so.
HttpTestServer::HttpTestServer(Handler handler, const TlsIdentity* tls)
    : handler_(std::move(handler)), tls_(tls && tls->ok() ? tls : nullptr) {
    listenFd_ = bindLoopback(port_);
    if (listenFd_ < 0 || ::listen(listenFd_, 16) != 0 || ::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        if (listenFd_ >= 0) ::close(listenFd_);
        listenFd_ = -1;
        port_ = 0;
        return;
    }
    // Started last, when the socket listens and the pipe exists, because run() uses both at once.
    thread_ = std::thread([this] { run(); });
}

HttpTestServer::~HttpTestServer() {
    // Set before the wake-up byte, so that a serve() in progress sees it too and leaves its read
    // or pacing loop.
    stop_ = true;
    if (wakePipe_[1] >= 0) {
        char c = 1;
        (void)!::write(wakePipe_[1], &c, 1);
    }
    // The sockets and the pipe may be closed only after the thread that uses them has ended.
    if (thread_.joinable()) thread_.join();
    for (int fd : stalled_) ::close(fd);
    if (listenFd_ >= 0) ::close(listenFd_);
    for (int fd : wakePipe_)
        if (fd >= 0) ::close(fd);
}

std::string HttpTestServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpTestRequest> HttpTestServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void HttpTestServer::run() {
    while (!stop_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        // The destructor wakes the loop through the pipe: no timeout, so a resting server never wakes.
        if (::poll(fds, 2, -1) <= 0) continue;
        if (fds[1].revents) break;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        // Runs to the end of the reply before the next accept, so a slowly paced reply keeps later
        // connections waiting in the backlog.
        if (fd >= 0) serve(fd);
    }
}

void HttpTestServer::serve(int fd) {
    Conn conn;
    conn.fd = fd;
    if (tls_) {
        // The handshake blocks, for at most the I/O time limit.
        timeval limit{kIoTimeoutMs / 1000, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
        conn.ssl = SSL_new(tls_->context());
        if (!conn.ssl || SSL_set_fd(conn.ssl, fd) != 1 || SSL_accept(conn.ssl) != 1) {
            conn.close();
            return;
        }
    }
    std::string data;
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    // Set once for the whole request; pieces that keep trickling in do not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIoTimeoutMs);
    HttpTestRequest req;
    for (;;) {
        // Complete when the headers, the blank line's 4 bytes and the announced body are there:
        // with headerEnd 40 and a length of 5, that takes 49 bytes.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
        if (stop_ || data.size() > kMaxRequestBytes || std::chrono::steady_clock::now() > deadline) {
            conn.close();
            return;
        }
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 100 ms so that stop_ and the deadline are looked at again even when
        // the client sends nothing.
        if (!conn.pending() && ::poll(&p, 1, 100) <= 0) continue;
        char buf[8192];
        ssize_t n = conn.receive(buf, sizeof(buf));
        if (n <= 0) {
            conn.close();
            return;
        }
        data.append(buf, static_cast<size_t>(n));
        // The headers are parsed once, when the blank line first appears; body bytes that came in
        // the same read stay in data.
        if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
            size_t lineEnd = data.find("\r\n");
            std::string line = data.substr(0, lineEnd);
            size_t sp1 = line.find(' ');
            // For "POST /a?x=1 HTTP/1.1" the spaces are at 4 and 11, so the target is the 6
            // characters from 5, "/a?x=1".
            size_t sp2 = line.find(' ', sp1 + 1);
            req.method = line.substr(0, sp1);
            req.target = sp1 == std::string::npos ? "" : line.substr(sp1 + 1, sp2 - sp1 - 1);
            size_t pos = lineEnd + 2;
            while (pos < headerEnd) {
                size_t end = data.find("\r\n", pos);
                std::string h = data.substr(pos, end - pos);
                size_t colon = h.find(':');
                if (colon != std::string::npos) {
                    std::string value = h.substr(colon + 1);
                    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
                    req.headers.emplace_back(h.substr(0, colon), value);
                }
                pos = end + 2;
            }
            // Without the header the text is empty and strtoul gives 0, so the request counts as
            // having no body.
            contentLength =
                static_cast<size_t>(std::strtoul(req.header("Content-Length").c_str(), nullptr, 10));
            // Keeps the sum in the completeness test from wrapping round on a huge announced
            // length.
            if (contentLength > kMaxRequestBytes) contentLength = kMaxRequestBytes;
        }
    }
    req.body = data.substr(headerEnd + 4, contentLength);
    {
        // Recorded before the reply goes out, so a client that has its answer also finds its
        // request in requests(). The lock ends before the handler runs, which may therefore call
        // requests() itself.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req);
    }
    HttpTestReply reply = handler_ ? handler_(req) : HttpTestReply{};
    if (reply.stall) {
        // The connection (and a TLS session, which is simply dropped) stays open until the server stops.
        if (conn.ssl) SSL_free(conn.ssl);
        // Freeing the TLS session leaves the descriptor open, because SSL_set_fd() does not pass
        // on its ownership; the destructor closes it.
        stalled_.push_back(fd);
        return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
    // Announces the full body even when cutAfterBytes shortens it: with 100 bytes cut after 30,
    // the client is told 100 and sees the connection end at 30.
    if (!reply.unannounced) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    const bool paced = reply.dripMs > 0 || (reply.chunkBytes > 0 && reply.chunkMs > 0);
    std::string body = reply.body;
    if (reply.cutAfterBytes >= 0 && static_cast<size_t>(reply.cutAfterBytes) < body.size())
        body.resize(static_cast<size_t>(reply.cutAfterBytes));
    // HEAD gets the headers, the length included, but no body. An unpaced body goes out together
    // with the headers; a paced one follows below.
    if (req.method != "HEAD" && !paced) out += body;
    bool open = sendAll(conn, out);
    // dripMs wins when both kinds of pacing are set. A body of 10 with chunkBytes 4 goes as 4, 4
    // and 2 bytes, since substr() stops at the end.
    if (req.method != "HEAD" && reply.dripMs <= 0 && paced) {
        for (size_t i = 0; open && i < body.size() && !stop_; i += reply.chunkBytes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.chunkMs));
            open = sendAll(conn, body.substr(i, reply.chunkBytes));
        }
    } else if (req.method != "HEAD" && reply.dripMs > 0) {
        // Until the client gives up (the send fails) or the server stops.
        for (size_t i = 0; open && i < body.size() && !stop_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.dripMs));
            open = sendAll(conn, body.substr(i, 1));
        }
    }
    // On TLS, close() sends the closing alert before it closes the socket, so the client can tell
    // the end from a cut.
    if (conn.ssl) {
        conn.close();
        return;
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

RefusingPort::RefusingPort() {
    // Keeping the socket bound stops the kernel from giving the port to someone who would listen
    // on it.
    fd_ = bindLoopback(port_);
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
}

UnansweredPort::UnansweredPort() {
    fd_ = bindLoopback(port_);
    if (fd_ < 0 || ::listen(fd_, 0) != 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    // A backlog of 0 holds one connection; the attempts beyond it wait in the handshake.
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, so that connect() returns at once even for the attempts that never
        // complete.
        int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (c < 0) break;
        (void)::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        fillers_.push_back(c);
    }
    ::usleep(20000);  // let the first handshake complete and fill the queue
}

UnansweredPort::~UnansweredPort() {
    for (int c : fillers_) ::close(c);
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace testing_support
