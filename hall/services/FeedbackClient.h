#pragma once
// The feedback channel's HTTP side: the client that signs and posts the three feedback requests
// (submit a message, fetch the conversation, check for a new reply) to the support service and hands
// their answers to a listener, the gatherer of the request parameters, and the factory through which
// owners create and release clients. Main thread only.
//
// The signature key is the setting "feedback_sign_key"; it is never posted and never logged, and the
// logged request body shows its "sign" masked.

#include <json/json.h>

#include <map>
#include <string>

#include "platform/engine/base/Ref.h"
#include "platform/engine/services/HttpRequest.h"

class GameData;
namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

using FeedbackParas = std::map<std::string, std::string>;

enum FeedbackRequestType {
    kFeedbackSubmitMessage = 0,
    kFeedbackGetList = 1,
    kFeedbackCheckNewReply = 2,
};

// The listener of a feedback client: the lobby and the feedback panel.
class FeedbackUIDesign {
public:
    virtual ~FeedbackUIDesign() = default;
    virtual bool isDebug() = 0;
    virtual void onSubmitFeedbackOk(bool ok, const char* message) = 0;
    virtual void onObtainFeedbackMsgListOk(bool ok, Json::Value& data, const char* message) = 0;
    // state 2: a new reply is waiting; -1 when the answer said no success.
    virtual void onObtainFeedbackStateOk(bool ok, int state, const char* message) = 0;
    virtual void onRespondFault() {}
    virtual void onSendRequestFailed(FeedbackParas& paras, const char* message) {
        (void)paras;
        (void)message;
    }
    virtual void onRequestSent(FeedbackParas& paras) { (void)paras; }
};

class FeedbackClientDesign : public engine::Ref {
public:
    // Clears the listener and hands the client to the release pool.
    virtual void autoreleaseSelf();
    virtual void setUIDelegate(FeedbackUIDesign* listener) { listener_ = listener; }
    virtual void sendRequest(const char* url, engine::SEL_HttpResponse callback, const char* tag,
                             engine::HttpRequest::Type method);
    virtual void sendRequest(FeedbackRequestType type, engine::HttpRequest::Type method) = 0;
    virtual void onSendRequestFailed(const char* message, FeedbackParas* paras);
    virtual void onSendRequestFailed(FeedbackParas& paras, const char* message);
    virtual void onRequestSent(FeedbackParas& paras);
    virtual void submitFeedbackMessage(const char* text) = 0;
    virtual void obtainFeedbackMsgList() = 0;
    virtual void obtainFeedbackState() = 0;
    // A copy of paras with "hardsign" and "sign" computed into it.
    virtual void setClientParas(FeedbackParas& paras);
    virtual void onRequestCallback(engine::HttpResponse* response);
    virtual void onRespondFault();
    virtual void onSubmitFeedbackOk(engine::HttpClient* client, engine::HttpResponse* response) = 0;
    virtual void onObtainFeedbackMsgOk(engine::HttpClient* client, engine::HttpResponse* response) = 0;
    virtual void onObtainFeedbackStateOk(engine::HttpClient* client, engine::HttpResponse* response) = 0;
    // Keeps the client and an engine-object listener alive until the answer (carried by the request).
    virtual engine::Ref* retainUIDelegate();
    virtual void autoreleaseUIDelegate(engine::Ref* retainedListener);

    FeedbackUIDesign* getUIDelegate() const { return listener_; }
    FeedbackParas& getParas() { return paras_; }

protected:
    FeedbackClientDesign() = default;

    FeedbackUIDesign* listener_ = nullptr;  // not owned
    FeedbackParas paras_;
};

class FeedbackClient : public FeedbackClientDesign {
public:
    static FeedbackClient* create();

    void sendRequest(FeedbackRequestType type, engine::HttpRequest::Type method) override;
    using FeedbackClientDesign::sendRequest;
    void submitFeedbackMessage(const char* text) override;
    void obtainFeedbackMsgList() override;
    void obtainFeedbackState() override;
    void onSubmitFeedbackOk(engine::HttpClient* client, engine::HttpResponse* response) override;
    void onObtainFeedbackMsgOk(engine::HttpClient* client, engine::HttpResponse* response) override;
    void onObtainFeedbackStateOk(engine::HttpClient* client, engine::HttpResponse* response) override;

    // The setting "feedback_service_base_url" + "/client/mobilegameapi.aspx".
    static std::string getBaseUrl();
    static std::string getUrl(FeedbackRequestType type);
    // The "action" value; empty for an unknown type.
    static std::string getOpType(FeedbackRequestType type);
    static std::string getTag(FeedbackRequestType type);
    std::string getFeedbackPostData(FeedbackRequestType type);
    // The body with the value of "sign" replaced by asterisks, for the log.
    static std::string maskedForLog(const std::string& body);

protected:
    FeedbackClient() = default;
};

class FeedbackClientParaGettor {
public:
    // The device, user and game values of the requests ("uid" ... "channelid", "key").
    FeedbackParas& initFeedbackParas(GameData* data);

private:
    FeedbackParas paras_;
};

class FeedbackUI;

class FeedbackProxy {
public:
    // A new client owned by the caller (not in the release pool), with its listener.
    static FeedbackClientDesign* createFeedbackClient(FeedbackUIDesign* listener);
    static void releaseFeedbackClient(FeedbackClientDesign* client);
    // A new feedback panel (autoreleased) over the client, which then answers to it; null when it
    // cannot be built (the client's listener is then cleared).
    static FeedbackUI* createFeedbackUI(FeedbackClientDesign* client, int touchPriority);
    // Cuts the panel from its client.
    static void releaseFeedbackUI(FeedbackUI* ui);
};
