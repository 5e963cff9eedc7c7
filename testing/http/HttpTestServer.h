#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: one thread, one connection at a time, every reply
// closes its connection. A handler chooses each reply; a reply may also stall (hold the connection
// open without answering until the server stops) to exercise client time-outs.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

class TlsIdentity;

struct HttpTestRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // First header of that name (case-insensitive), or empty.
    std::string header(const std::string& name) const;
};

struct HttpTestReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool stall = false;        // never answer; the connection stays open until the server stops
    int dripMs = 0;            // > 0: the body goes one byte at a time, this many ms apart (a slow peer)
    bool unannounced = false;  // no Content-Length: the body ends when the connection closes
    // Throttling: > 0 both: the body goes in pieces of chunkBytes, chunkMs apart.
    size_t chunkBytes = 0;
    int chunkMs = 0;
    // >= 0: the connection closes after this many body bytes (an interrupted transfer).
    long long cutAfterBytes = -1;
};

class HttpTestServer {
public:
    using Handler = std::function<HttpTestReply(const HttpTestRequest&)>;

    // Listens on an ephemeral loopback port; port() is 0 when that failed. With tls (not owned; it
    // outlives the server) every connection speaks https with that identity.
    explicit HttpTestServer(Handler handler, const TlsIdentity* tls = nullptr);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path ("https://" with an identity).
    std::string url(const std::string& path) const;
    std::vector<HttpTestRequest> requests() const;

private:
    void run();
    void serve(int fd);

    Handler handler_;
    const TlsIdentity* tls_ = nullptr;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<HttpTestRequest> requests_;
    std::vector<int> stalled_;
    std::thread thread_;
};

// A loopback port that refuses connections: bound, never listening, held until destruction.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port whose listener never accepts and whose accept queue is already full, so that a new
// connection attempt hangs in the handshake until the client's connect time-out.
class UnansweredPort {
public:
    UnansweredPort();
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

}  // namespace testing_support
