#pragma once
// The reply to one HttpRequest, handed to the request's callback on the main thread. It retains its
// request.

#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace engine {

class HttpRequest;

class HttpResponse : public Ref {
public:
    // Retains request (which may not be null).
    static HttpResponse* create(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }
    // True when the transfer completed and the status is 2xx.
    bool isSucceed() const { return succeed_; }
    // HTTP status; 0 when no reply arrived (refused, time-out, bad request).
    long getResponseCode() const { return responseCode_; }
    std::vector<char>* getResponseData() { return &data_; }
    const std::vector<char>& responseData() const { return data_; }
    std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }
    // Raw header block of the reply (status line and headers).
    const std::string& getResponseHeader() const { return header_; }
    // Why the request failed (transport error text or "HTTP status N"); empty on success.
    const char* getErrorBuffer() const { return error_.c_str(); }

    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setResponseHeader(std::string header) { header_ = std::move(header); }
    void setErrorBuffer(std::string error) { error_ = std::move(error); }

private:
    explicit HttpResponse(HttpRequest* request);

    HttpRequest* request_;
    bool succeed_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::string header_;
    std::string error_;
};

}  // namespace engine
