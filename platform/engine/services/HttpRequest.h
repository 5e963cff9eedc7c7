#pragma once
// One asynchronous HTTP request: type, URL, headers, body, tag, optional time-outs and the callback.
// The request retains its callback target until it is destroyed, so a target lives until its reply
// has been handed over on the main thread.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

typedef void (Ref::*SEL_HttpResponse)(HttpClient*, HttpResponse*);

class HttpRequest : public Ref {
public:
    enum class Type { Get, Post, Head, Unknown };
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    static HttpRequest* create();
    ~HttpRequest() override;
    bool init() { return true; }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    // Body of a POST (bytes, any content).
    void setRequestData(const char* data, size_t length);
    const std::string& getRequestData() const { return body_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    // Lines "Name: value"; a line holding CR or LF makes the request fail without being sent.
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    // Caller's pointer, travels untouched with the request.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Per-request time-outs in milliseconds; 0 uses the client's.
    void setTimeouts(int connectMs, int readMs);
    int getConnectTimeoutMs() const { return connectTimeoutMs_; }
    int getReadTimeoutMs() const { return readTimeoutMs_; }

    // The target is retained (the previous one released); null target or selector clears the callback.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    void setResponseCallback(Callback callback);
    Ref* getTarget() const { return target_; }
    SEL_HttpResponse getSelector() const { return selector_; }
    const Callback& getCallback() const { return callback_; }

private:
    HttpRequest() = default;

    Type type_ = Type::Unknown;
    std::string url_;
    std::string body_;
    std::string tag_;
    std::vector<std::string> headers_;
    void* userData_ = nullptr;
    int connectTimeoutMs_ = 0;
    int readTimeoutMs_ = 0;
    Ref* target_ = nullptr;
    SEL_HttpResponse selector_ = nullptr;
    Callback callback_;
};

}  // namespace engine

#define httpresponse_selector(SELECTOR) static_cast<::engine::SEL_HttpResponse>(&SELECTOR)
