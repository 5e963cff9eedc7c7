/*
 * Runs one HTTP exchange on the calling thread and returns the outcome as a value. perform checks
 * the input, sets up a libcurl handle and blocks in it, while libcurl calls back into
 * appendHeader, appendBody and onProgress. These share state with perform through Body, Progress
 * and the result, which live on its stack, so the handle may not outlive the call. A callback ends
 * the transfer by its return value and leaves a flag that perform turns into the error text.
 */
#include "platform/engine/services/HttpTransfer.h"

#include <curl/curl.h>

#include <strings.h>

#include <chrono>
#include <mutex>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

struct Progress {
    const std::atomic<bool>* cancel = nullptr;
    CURL* curl = nullptr;
    int readTimeoutMs = 60000;
    bool connected = false;
    // No real byte count is -1, so the first look after connecting counts as activity even when 0
    // bytes have moved.
    curl_off_t lastBytes = -1;
    Clock::time_point lastActivity;
    bool cancelled = false;
    bool readTimedOut = false;
};

struct Body {
    std::vector<char>* data = nullptr;
    long long max = 0;
    bool tooLarge = false;
};

size_t appendBody(char* ptr, size_t size, size_t count, void* userdata) {
    auto* body = static_cast<Body*>(userdata);
    const size_t n = size * count;
    // A body of exactly max bytes passes: with max 10 and 8 bytes held, a chunk of 2 is kept and a
    // chunk of 3 is refused. A max of 0 turns the check off.
    if (body->max > 0 && static_cast<long long>(body->data->size() + n) > body->max) {
        body->tooLarge = true;
        return 0;  // ends the transfer
    }
    body->data->insert(body->data->end(), ptr, ptr + n);
    return n;
}

size_t appendHeader(char* ptr, size_t size, size_t count, void* userdata) {
    static_cast<std::string*>(userdata)->append(ptr, size * count);
    return size * count;
}

int onProgress(void* userdata, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* p = static_cast<Progress*>(userdata);
    if (p->cancel && p->cancel->load()) {
        p->cancelled = true;
        return 1;
    }
    const Clock::time_point now = Clock::now();
    if (!p->connected) {
        curl_off_t connectUs = 0;
        // The connect time reads 0 until the connection stands, so the silence clock does not run
        // during name lookup and connecting; the connect time-out bounds that phase.
        if (curl_easy_getinfo(p->curl, CURLINFO_CONNECT_TIME_T, &connectUs) != CURLE_OK || connectUs <= 0)
            return 0;
        p->connected = true;
        p->lastActivity = now;
    }
    // Both directions count, so a slow upload keeps the transfer alive although no reply byte has
    // come yet.
    const curl_off_t bytes = dlnow + ulnow;
    if (bytes != p->lastBytes) {
        p->lastBytes = bytes;
        p->lastActivity = now;
        return 0;
    }
    if (now - p->lastActivity > std::chrono::milliseconds(p->readTimeoutMs)) {
        p->readTimedOut = true;
        return 1;
    }
    return 0;
}

void globalInit() {
    static std::once_flag once;
    // Transfers may start on several threads, and libcurl's global set-up must run once, before
    // the first handle is made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpTransferResult HttpTransfer::perform(const HttpTransferParams& params, const std::atomic<bool>* cancel) {
    HttpTransferResult result;
    if (params.type == HttpRequest::Type::Unknown) {
        result.error = "unknown request type";
        return result;
    }
    // A CR or LF would end the header early and turn the rest into a header of its own. Checking
    // before the handle exists means there is nothing to free on return.
    for (const std::string& h : params.headers) {
        if (h.find_first_of("\r\n") != std::string::npos) {
            result.error = "header line holds a line break";
            return result;
        }
    }
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "cannot create a transfer";
        return result;
    }
    // Zeroed so that an empty text can be told from one written by libcurl when the error is
    // chosen below.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    bool expectGiven = false;
    for (const std::string& h : params.headers) {
        headers = curl_slist_append(headers, h.c_str());
        if (h.size() >= 7 && strncasecmp(h.c_str(), "Expect:", 7) == 0) expectGiven = true;
    }
    // Large POST bodies would wait for a "100 Continue" that many servers never send.
    if (params.type == HttpRequest::Type::Post && !expectGiven)
        headers = curl_slist_append(headers, "Expect:");

    Progress progress;
    progress.cancel = cancel;
    progress.curl = curl;
    progress.readTimeoutMs = params.readTimeoutMs > 0 ? params.readTimeoutMs : 60000;
    curl_easy_setopt(curl, CURLOPT_URL, params.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Without this libcurl may use signals for its time-outs, which does not suit a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    if (!params.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, params.caFile.c_str());
    const int connectMs = params.connectTimeoutMs > 0 ? params.connectTimeoutMs : 30000;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
    Body body;
    body.data = &result.data;
    body.max = params.maxBodyBytes;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // A reply that announces a larger body is refused before it is read.
    if (body.max > 0) curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body.max));
    // The read time-out restarts with every byte; this does not, so a peer dripping bytes ends too.
    if (params.deadlineMs > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(params.deadlineMs));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.header);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    switch (params.type) {
        case HttpRequest::Type::Post:
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(params.body.size()));
            // libcurl keeps this pointer and does not copy the bytes, so params must stay alive
            // until the transfer ends. The explicit size lets the body hold NUL bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, params.body.data());
            break;
        case HttpRequest::Type::Head:
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
            break;
        default:
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            break;
    }

    const CURLcode code = curl_easy_perform(curl);
    // Read for failed transfers too; it stays 0 when no status line arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.responseCode);
    if (code == CURLE_OK) {
        // A 404 is a completed transfer: succeed is false, yet its headers and body stay in the
        // result.
        result.succeed = result.responseCode >= 200 && result.responseCode < 300;
        if (!result.succeed) result.error = "HTTP status " + std::to_string(result.responseCode);
    } else if (progress.readTimedOut) {
        result.error = "read time-out after " + std::to_string(progress.readTimeoutMs) + " ms";
    } else if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        // Drops the part already taken; the other failures leave in data whatever had arrived.
        result.data.clear();
        result.error = "reply body above " + std::to_string(body.max) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT && progress.connected) {
        result.error = "deadline of " + std::to_string(params.deadlineMs) + " ms passed";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.error = "connect time-out after " + std::to_string(connectMs) + " ms";
    } else if (progress.cancelled) {
        result.error = "cancelled";
    } else {
        result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    }
    // libcurl uses the list in place, so it can be freed only once the transfer is over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace engine
