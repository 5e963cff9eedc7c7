/*
 * Sends an HTTP request through the engine's client and passes the outcome to overridable hooks
 * and an optional delegate. sendRequestByDefault places the parameters, sendRequest takes the
 * references and sends, and onResponse sorts the answer into onResponseCorrect or onRespondFault
 * before onRequestCallback gives the references back. HttpJsonResultClient parses a good answer
 * and keeps the object in lastResult_. A callback handed to sendRequest has to end in
 * onRequestCallback or autoreleaseUIDelegate, or the client and its delegate stay retained.
 */
#include "pay/HttpClientDesign.h"

#include "pay/PayJson.h"
#include "pay/UrlGenerator.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpResponse.h"

HttpClientDesign::~HttpClientDesign() {
    delegate_ = nullptr;
}

void HttpClientDesign::autoreleaseSelf() {
    delegate_ = nullptr;
    autorelease();
}

void HttpClientDesign::sendRequest(const char* url, HttpParamMap&, engine::SEL_HttpResponse callback,
                                   const char* tag) {
    // Taken before the request goes out, so that client and delegate outlive the caller's own
    // references until the answer arrives.
    retainUIDelegate();
    engine::HttpRequest* request = engine::HttpRequest::create();
    lastUrl_ = url ? url : "";
    request->setUrl(lastUrl_);
    // postData_ has to be set before this point; the parameter map is not read here,
    // sendRequestByDefault has already turned it into text.
    if (httpType_ == kPost) {
        request->setRequestType(engine::HttpRequest::Type::Post);
        request->setRequestData(postData_.data(), postData_.size());
    } else {
        request->setRequestType(engine::HttpRequest::Type::Get);
    }
    request->setTag(tag ? tag : "defaultTag");
    request->setResponseCallback(this, callback);
    engine::HttpClient::getInstance()->send(request);
}

void HttpClientDesign::sendRequest(const char* url, HttpParamMap& params, const char* tag) {
    // With this default callback the reply is not looked at; the answer merely returns the
    // references.
    sendRequest(url, params, httpresponse_selector(HttpClientDesign::onRequestCallback), tag);
}

void HttpClientDesign::onSendRequestFailed(const char* message, HttpParamMap* params) {
    // Stands in for a null map, because the delegate takes a reference; it lasts for this call
    // only.
    HttpParamMap empty;
    onSendRequestFailed(params ? *params : empty, message);
}

void HttpClientDesign::onSendRequestFailed(HttpParamMap& params, const char* message) {
    if (delegate_) delegate_->onSendRequestFailed(params, message);
}

void HttpClientDesign::onRequestSent(HttpParamMap& params) {
    if (delegate_) delegate_->onRequestSent(params);
}

void HttpClientDesign::sendRequestByDefault(std::string url, HttpParamMap& params, const char* tag) {
    UrlGenerator generator;
    std::string address = url;
    // A POST carries the parameters in its body and leaves the address as given; a GET carries
    // them in the address.
    if (httpType_ == kPost) {
        postData_ = generator.generatorUrlPara(params, std::string());
    } else {
        address = generator.generatorUrlPara(params, url);
    }
    sendRequest(address.c_str(), params, httpresponse_selector(HttpClientDesign::onResponse),
                tag ? tag : "defaultTag");
}

void HttpClientDesign::onRequestCallback(engine::HttpClient*, engine::HttpResponse*) {
    autoreleaseUIDelegate();
}

void HttpClientDesign::onRespondFault() {
    if (delegate_) delegate_->onRespondFault();
}

bool HttpClientDesign::parseJsonFromResponse(engine::HttpClient*, engine::HttpResponse* response) {
    Json::Value value;
    if (response && response->isSucceed() &&
        pay_json::parseObject(response->getResponseDataString(), value)) {
        onParseJsonResultCorrect(value);
        return true;
    }
    onParseJsonResultFailed();
    return false;
}

void HttpClientDesign::onParseJsonResultCorrect(Json::Value&) {}

void HttpClientDesign::onResponse(engine::HttpClient* client, engine::HttpResponse* response) {
    if (response && response->isSucceed()) {
        onResponseCorrect(client, response);
    } else {
        onRespondFault();
    }
    // Comes last because the hooks above still use this object and the delegate.
    onRequestCallback(client, response);
}

void HttpClientDesign::retainUIDelegate() {
    retain();
    // A delegate that is not an engine object cannot be retained, so its owner has to keep it
    // alive until the answer.
    if (auto* object = dynamic_cast<engine::Ref*>(delegate_)) object->retain();
}

void HttpClientDesign::autoreleaseUIDelegate() {
    // Releases whatever delegate is set now, so the delegate must stay the same between sending
    // and the answer.
    if (auto* object = dynamic_cast<engine::Ref*>(delegate_)) object->autorelease();
    autorelease();
}

HttpJsonResultClient* HttpJsonResultClient::create() {
    HttpJsonResultClient* client = new HttpJsonResultClient();
    client->autorelease();
    return client;
}

void HttpJsonResultClient::onResponseCorrect(engine::HttpClient* client, engine::HttpResponse* response) {
    parseJsonFromResponse(client, response);
}

void HttpJsonResultClient::onParseJsonResultCorrect(Json::Value& value) {
    lastResult_ = value;
}
