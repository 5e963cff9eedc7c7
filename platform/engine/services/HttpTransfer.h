#pragma once
// One blocking HTTP transfer on libcurl, run by the HTTP client's worker thread. It touches no engine
// object: the request is copied into HttpTransferParams on the main thread.

#include <atomic>
#include <string>
#include <vector>

#include "platform/engine/services/HttpRequest.h"

namespace engine {

struct HttpTransferParams {
    HttpRequest::Type type = HttpRequest::Type::Get;
    std::string url;
    std::string body;
    std::vector<std::string> headers;
    int connectTimeoutMs = 30000;
    // Longest silence (no byte sent or received) once connected.
    int readTimeoutMs = 60000;
    // The whole request, from its start to the last byte of the reply; 0: none.
    int deadlineMs = 120000;
    // Largest reply body taken; a longer one fails the request. 0: no limit.
    long long maxBodyBytes = 16 << 20;
    // A PEM file of certificate authorities trusted for https in place of the system's; empty: the
    // system's.
    std::string caFile;
};

struct HttpTransferResult {
    bool succeed = false;
    long responseCode = 0;
    std::vector<char> data;
    std::string header;
    std::string error;
};

class HttpTransfer {
public:
    // Only http and https URLs are fetched. cancel (may be null) aborts a running transfer when set.
    static HttpTransferResult perform(const HttpTransferParams& params, const std::atomic<bool>* cancel);
};

}  // namespace engine
