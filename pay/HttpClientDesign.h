#pragma once
// A reusable client for one HTTP request through the engine's HTTP client, with a JSON-reply
// variant and the listener interface of its hooks. A client lives through one request: sending
// retains it (and a delegate that is an engine object), the request keeps it as callback target, and
// the answer hands both back to the release pool.

#include <json/json.h>

#include <map>
#include <string>

#include "platform/engine/base/Ref.h"
#include "platform/engine/services/HttpRequest.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

using HttpParamMap = std::map<std::string, std::string>;

class HttpDelegateDesign {
public:
    virtual ~HttpDelegateDesign() = default;
    // Never called by the client.
    virtual void onHttpDelegateAttached() {}
    virtual void onRespondFault() = 0;
    virtual void onSendRequestFailed(HttpParamMap& params, const char* message) = 0;
    virtual void onRequestSent(HttpParamMap& params) = 0;
};

class HttpClientDesign : public engine::Ref {
public:
    enum HttpType { kGet = 0, kPost = 1 };

    ~HttpClientDesign() override;

    virtual std::string getPostData() const { return postData_; }
    virtual void setPostData(std::string data) { postData_ = std::move(data); }
    virtual int getHttpType() const { return httpType_; }
    virtual void setHttpType(int type) { httpType_ = type; }
    virtual void autoreleaseSelf();
    virtual void setUIDelegate(HttpDelegateDesign* delegate) { delegate_ = delegate; }
    virtual void sendRequest(const char* url, HttpParamMap& params, engine::SEL_HttpResponse callback,
                             const char* tag);
    virtual void sendRequest(const char* url, HttpParamMap& params, const char* tag);
    virtual void onSendRequestFailed(const char* message, HttpParamMap* params);
    virtual void onSendRequestFailed(HttpParamMap& params, const char* message);
    virtual void onRequestSent(HttpParamMap& params);
    virtual void sendRequestByDefault(std::string url, HttpParamMap& params, const char* tag);
    virtual void onRequestCallback(engine::HttpClient* client, engine::HttpResponse* response);
    virtual void onRespondFault();
    virtual void onResponseCorrect(engine::HttpClient* client, engine::HttpResponse* response) = 0;
    virtual bool parseJsonFromResponse(engine::HttpClient* client, engine::HttpResponse* response);
    virtual void onParseJsonResultCorrect(Json::Value& value);
    virtual void onParseJsonResultFailed() {}
    virtual void onResponse(engine::HttpClient* client, engine::HttpResponse* response);
    virtual void retainUIDelegate();
    virtual void autoreleaseUIDelegate();

    HttpDelegateDesign* getUIDelegate() const { return delegate_; }
    // The address of the last request sent (tests and log lines).
    const std::string& getLastUrl() const { return lastUrl_; }

protected:
    HttpClientDesign() = default;

private:
    HttpDelegateDesign* delegate_ = nullptr;
    std::string postData_;
    int httpType_ = kGet;
    std::string lastUrl_;
};

class HttpJsonResultClient : public HttpClientDesign {
public:
    // Autoreleased; no delegate, no post data, GET.
    static HttpJsonResultClient* create();

    void onResponseCorrect(engine::HttpClient* client, engine::HttpResponse* response) override;
    void onParseJsonResultCorrect(Json::Value& value) override;

    // The last reply that parsed as an object (null before one did).
    const Json::Value& lastResult() const { return lastResult_; }

protected:
    HttpJsonResultClient() = default;

private:
    Json::Value lastResult_;
};
