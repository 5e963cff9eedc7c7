/*
 * Binds a reply to its request: the constructor takes a reference and the destructor gives it
 * back, so create rejects null before constructing.
 */
#include "platform/engine/services/HttpResponse.h"

#include "platform/engine/services/HttpRequest.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
    request_->retain();
}

HttpResponse* HttpResponse::create(HttpRequest* request) {
    if (!request) return nullptr;
    HttpResponse* r = new (std::nothrow) HttpResponse(request);
    return finishCreate(r, r != nullptr);
}

HttpResponse::~HttpResponse() {
    request_->release();
}

}  // namespace engine
