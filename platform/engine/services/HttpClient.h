#pragma once
// The engine's asynchronous HTTP client: requests go to one worker thread (the HTTP client thread),
// and each reply is handed to its request's callback on the main thread through the scheduler, in a
// later frame. A sent request (and through it its callback target) is retained until its reply has
// been delivered.
//
// Default time-outs come from the settings "http_connect_timeout_ms" and "http_read_timeout_ms"; every
// request also has an overall deadline ("http_deadline_ms") and a largest reply body
// ("http_max_body_bytes").

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/engine/services/HttpRequest.h"
#include "platform/engine/services/HttpTransfer.h"

namespace engine {

class HttpClient {
public:
    static HttpClient* getInstance();
    // Stops the worker (aborting a running transfer) and drops the client. Replies not yet delivered
    // are dropped: their requests are released without a callback. Main thread.
    static void destroyInstance();

    // Main thread. A null request is ignored.
    void send(HttpRequest* request);

    void setTimeoutForConnect(int seconds) {
        connectTimeoutMs_ = seconds > 0 ? seconds * 1000 : connectTimeoutMs_;
    }
    int getTimeoutForConnect() const { return connectTimeoutMs_ / 1000; }
    void setTimeoutForRead(int seconds) { readTimeoutMs_ = seconds > 0 ? seconds * 1000 : readTimeoutMs_; }
    int getTimeoutForRead() const { return readTimeoutMs_ / 1000; }
    void setTimeoutsMs(int connectMs, int readMs);
    int getConnectTimeoutMs() const { return connectTimeoutMs_; }
    int getReadTimeoutMs() const { return readTimeoutMs_; }
    // For requests sent afterwards; values of 0 or below keep the current ones.
    void setReplyLimits(long long maxBodyBytes, int deadlineMs);

    // Requests sent whose reply has not been delivered yet.
    size_t pendingCount() const { return pending_.load(); }

private:
    struct Job {
        HttpRequest* request = nullptr;
        HttpTransferParams params;
    };
    class Delivery;

    HttpClient();
    ~HttpClient();
    void workerLoop();

    int connectTimeoutMs_;
    int readTimeoutMs_;
    int deadlineMs_;
    long long maxBodyBytes_;
    uint64_t generation_;
    std::atomic<size_t> pending_{0};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stop_ = false;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

}  // namespace engine
