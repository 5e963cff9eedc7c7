/*
 * Keeps one request's data and manages its two callback forms; the target pointer is the one
 * member that needs manual reference counting.
 */
#include "platform/engine/services/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    HttpRequest* r = new (std::nothrow) HttpRequest();
    return finishCreate(r, r != nullptr && r->init());
}

HttpRequest::~HttpRequest() {
    HC_SAFE_RELEASE(target_);
}

void HttpRequest::setRequestData(const char* data, size_t length) {
    if (data)
        body_.assign(data, length);
    else
        body_.clear();
}

void HttpRequest::setTimeouts(int connectMs, int readMs) {
    connectTimeoutMs_ = connectMs > 0 ? connectMs : 0;
    readTimeoutMs_ = readMs > 0 ? readMs : 0;
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    if (!target || !selector) {
        target = nullptr;
        selector = nullptr;
    }
    // Retaining the new target before releasing the old one keeps the object alive when both are
    // the same and this request holds its last reference.
    HC_SAFE_RETAIN(target);
    HC_SAFE_RELEASE(target_);
    target_ = target;
    selector_ = selector;
}

void HttpRequest::setResponseCallback(Callback callback) {
    callback_ = std::move(callback);
}

}  // namespace engine
