/*
 * Runs HTTP requests one at a time on a worker thread and hands each result back on the main
 * thread. send copies the request's settings into a Job and queues it; workerLoop performs the
 * transfer and wraps the outcome in a Delivery, which the scheduler runs later. The mutex guards
 * the queue and the stop flag. A reference taken in send travels with the job until the Delivery,
 * or the client's destructor for jobs never started, releases it.
 */
#include "platform/engine/services/HttpClient.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/engine/services/HttpResponse.h"

namespace engine {

namespace {
HttpClient* s_instance = nullptr;
uint64_t s_generation = 0;
uint64_t s_liveGeneration = 0;  // generation of s_instance; read and written on the main thread only

// Values outside 1 to 86,400,000 ms (one day) are replaced by the fallback, not clamped; the upper
// bound also keeps the cast to int from overflowing.
int settingMs(const char* key, int fallback) {
    int64_t v = Settings::instance().getInt(key, fallback);
    return v > 0 && v <= 24 * 3600 * 1000 ? static_cast<int>(v) : fallback;
}

long long settingBytes(const char* key, long long fallback) {
    int64_t v = Settings::instance().getInt(key, fallback);
    return v > 0 ? static_cast<long long>(v) : fallback;
}
}  // namespace

// Carries one finished transfer to the main thread. Runs the callback when its client still lives;
// in every case the request's send reference is dropped on the main thread, also when the queued
// function is discarded unrun.
class HttpClient::Delivery {
public:
    Delivery(HttpRequest* request, HttpTransferResult result, uint64_t generation)
        : request_(request), result_(std::move(result)), generation_(generation) {}
    ~Delivery() {
        if (request_) request_->release();
    }

    void deliver() {
        HttpRequest* request = request_;
        // Ownership moves to the local variable, so the destructor does not release the same
        // reference again.
        request_ = nullptr;
        if (!request) return;
        // Comparing generations catches a client that was destroyed and replaced: a result from
        // generation 1 finds 2 live, so its callback is skipped and only the reference is dropped.
        HttpClient* client = s_instance && s_liveGeneration == generation_ ? s_instance : nullptr;
        if (client) {
            // Counted down before the callback, and client is not touched after the callback
            // returns.
            client->pending_--;
            HttpResponse* response = HttpResponse::create(request);
            // Holds the response for the length of the callback; the matching release follows it.
            response->retain();
            response->setSucceed(result_.succeed);
            response->setResponseCode(result_.responseCode);
            response->setResponseData(std::move(result_.data));
            response->setResponseHeader(std::move(result_.header));
            response->setErrorBuffer(std::move(result_.error));
            if (!response->isSucceed())
                HC_LOGD("HttpClient: request tag \"%s\" failed: %s", request->getTag().c_str(),
                        response->getErrorBuffer());
            if (Ref* target = request->getTarget())
                (target->*request->getSelector())(client, response);
            else if (request->getCallback())
                request->getCallback()(client, response);
            response->release();
        }
        request->release();
    }

private:
    HttpRequest* request_;
    HttpTransferResult result_;
    uint64_t generation_;
};

HttpClient* HttpClient::getInstance() {
    if (!s_instance) {
        s_instance = new HttpClient();
        s_liveGeneration = s_instance->generation_;
    }
    return s_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = s_instance;
    if (!client) return;
    s_instance = nullptr;
    // Generations start at 1, so 0 matches no delivery.
    s_liveGeneration = 0;
    // The destructor joins the worker, so this call waits until a transfer in progress has
    // returned.
    delete client;
}

HttpClient::HttpClient()
    : connectTimeoutMs_(settingMs("http_connect_timeout_ms", 30000)),
      readTimeoutMs_(settingMs("http_read_timeout_ms", 60000)),
      deadlineMs_(settingMs("http_deadline_ms", 120000)),
      maxBodyBytes_(settingBytes("http_max_body_bytes", 16 << 20)),
      generation_(++s_generation) {
    Director::getInstance();  // exists before the worker ever reaches it
}

HttpClient::~HttpClient() {
    std::deque<Job> left;
    {
        // The flags change under the mutex so that the worker cannot miss the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        cancel_ = true;
        left.swap(queue_);
    }
    wake_.notify_all();
    // The worker uses this object's members, so it must have ended before they are destroyed.
    if (worker_.joinable()) worker_.join();
    for (Job& job : left) job.request->release();
}

void HttpClient::setTimeoutsMs(int connectMs, int readMs) {
    if (connectMs > 0) connectTimeoutMs_ = connectMs;
    if (readMs > 0) readTimeoutMs_ = readMs;
}

void HttpClient::setReplyLimits(long long maxBodyBytes, int deadlineMs) {
    if (maxBodyBytes > 0) maxBodyBytes_ = maxBodyBytes;
    if (deadlineMs > 0) deadlineMs_ = deadlineMs;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        HC_LOGW("HttpClient::send: null request");
        return;
    }
    // The worker reads only these copies, never the request itself, so changing the request or the
    // client's limits after send does not affect a queued job.
    Job job{request, HttpTransferParams{}};
    job.params.type = request->getRequestType();
    job.params.url = request->getUrl();
    job.params.body = request->getRequestData();
    job.params.headers = request->getHeaders();
    // A request's own 5000 ms wins over the client's 30000; zero or less takes the client's value.
    job.params.connectTimeoutMs =
        request->getConnectTimeoutMs() > 0 ? request->getConnectTimeoutMs() : connectTimeoutMs_;
    job.params.readTimeoutMs = request->getReadTimeoutMs() > 0 ? request->getReadTimeoutMs() : readTimeoutMs_;
    job.params.deadlineMs = deadlineMs_;
    job.params.maxBodyBytes = maxBodyBytes_;
    job.params.caFile = Settings::instance().getString("http_ca_file");
    // Taken before the job becomes visible to the worker, which may finish it at once.
    request->retain();
    pending_++;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
        // The thread starts with the first request and is then kept for later ones.
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_one();
}

void HttpClient::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // Tested before the queue, so stopping leaves waiting jobs to the destructor.
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs with the mutex released, so send does not wait for the network.
        HttpTransferResult result = HttpTransfer::perform(job.params, &cancel_);
        // Shared ownership keeps the closure below copyable; destroying its last copy also
        // destroys the Delivery, whether or not it ran.
        auto delivery = std::make_shared<Delivery>(job.request, std::move(result), generation_);
        Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [delivery = std::move(delivery)]() mutable { delivery->deliver(); });
    }
}

}  // namespace engine
