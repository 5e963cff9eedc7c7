/*
 * Posts the feedback requests as signed form bodies and turns the JSON answers into listener
 * calls. The parameter map paras_ carries everything: setClientParas must fill and sign it before
 * a request, and sendRequest adds the action and the finished body, which the base class reads
 * back when it builds the HTTP request. Each send takes a reference on the client and, where
 * possible, on the listener; each answer callback ends in onRequestCallback, which gives them
 * back. A request made without a positive uid never reaches the network.
 */
#include "hall/services/FeedbackClient.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/ui/JniUtils.h"
#include "network/util/MD5.h"
#include "pay/UrlGenerator.h"
#include "platform/engine/base/JsonText.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpResponse.h"

namespace {

// Starts with the slash because getBaseUrl strips the ones at the end of the setting.
const char kPath[] = "/client/mobilegameapi.aspx";

// The answer's object, or false when there is none or it is not one.
bool answerOf(engine::HttpResponse* response, Json::Value& root) {
    if (!response) {
        HC_LOGI("!response");
        return false;
    }
    if (!response->isSucceed()) {
        HC_LOGI("response failed, error code: %ld, tag:%s", response->getResponseCode(),
                response->getHttpRequest()->getTag().c_str());
        return false;
    }
    // The root must be an object since the callers look members up by name, which jsoncpp does not
    // allow on an array or a plain value.
    return engine::parseJsonText(response->getResponseDataString(), root) && root.isObject();
}

// Strict about the type: a missing member, the number 1 or the string "true" all count as no
// success.
bool successOf(const Json::Value& root) {
    const Json::Value& v = root["is_success"];
    return v.isBool() && v.asBool();
}
std::string messageOf(const Json::Value& root) {
    const Json::Value& v = root["message"];
    // Anything but a string becomes an empty text, so the callbacks have a valid C string to pass
    // on.
    return v.isString() ? v.asString() : std::string();
}

}  // namespace

// ---- the client's common side

void FeedbackClientDesign::autoreleaseSelf() {
    // Cleared first because the client may outlive this call: a request under way holds its own
    // reference, and its answer then finds no listener to call.
    listener_ = nullptr;
    autorelease();
}

// The references taken here are given back only by onRequestCallback, so a callback passed in has
// to end with it.
void FeedbackClientDesign::sendRequest(const char* url, engine::SEL_HttpResponse callback, const char* tag,
                                       engine::HttpRequest::Type method) {
    engine::Ref* listener = retainUIDelegate();
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url ? url : "");
    request->setRequestType(method);
    request->setTag(tag ? tag : "");
    // The retained listener travels with the request, as listener_ may be replaced or cleared
    // before the answer comes.
    request->setUserData(listener);
    if (method == engine::HttpRequest::Type::Post) {
        // The body has to be in "postData" before this call; an absent entry would be created
        // empty and posted as an empty body.
        const std::string& body = paras_["postData"];
        request->setRequestData(body.data(), body.size());
    }
    request->setResponseCallback(this, callback);
    engine::HttpClient::getInstance()->send(request);
}

void FeedbackClientDesign::onSendRequestFailed(const char* message, FeedbackParas* paras) {
    // Stands in for a null map, as the listener takes a reference; it lives only for the duration
    // of the call.
    FeedbackParas empty;
    onSendRequestFailed(paras ? *paras : empty, message);
}

void FeedbackClientDesign::onSendRequestFailed(FeedbackParas& paras, const char* message) {
    if (listener_) listener_->onSendRequestFailed(paras, message);
}

void FeedbackClientDesign::onRequestSent(FeedbackParas& paras) {
    if (listener_) listener_->onRequestSent(paras);
}

void FeedbackClientDesign::setClientParas(FeedbackParas& paras) {
    paras_ = paras;
    // "hardsign" comes first because "sign" is computed over it. The parts are joined without
    // separators: with uid "42" and key "k", "sign" is the MD5 of "42", the hardsign and "k" in a
    // row. A later change to one of these values needs a new call, since nothing else recomputes
    // the signatures.
    paras_["hardsign"] = md5Hex(paras_["imeiID"] + paras_["systemID"] + paras_["wifiID"]);
    paras_["sign"] = md5Hex(paras_["uid"] + paras_["hardsign"] + paras_["key"]);
}

void FeedbackClientDesign::onRequestCallback(engine::HttpResponse* response) {
    // Read from the request and not from listener_, so that the object released is the one that
    // was retained at the send.
    engine::Ref* listener =
        response ? static_cast<engine::Ref*>(response->getHttpRequest()->getUserData()) : nullptr;
    autoreleaseUIDelegate(listener);
}

void FeedbackClientDesign::onRespondFault() {
    if (listener_) listener_->onRespondFault();
}

engine::Ref* FeedbackClientDesign::retainUIDelegate() {
    retain();
    // FeedbackUIDesign is no engine object itself, so the cast finds out whether the listener is
    // one as well. If it is not, null is carried and the listener's owner must clear it before
    // destroying it.
    engine::Ref* listener = dynamic_cast<engine::Ref*>(listener_);
    if (listener) listener->retain();
    return listener;
}

void FeedbackClientDesign::autoreleaseUIDelegate(engine::Ref* retainedListener) {
    // Autorelease instead of release, because this runs inside a callback of the client: the
    // references go later, when the pool is drained.
    if (retainedListener) retainedListener->autorelease();
    autorelease();
}

// ---- the client

FeedbackClient* FeedbackClient::create() {
    // A failed allocation gives null instead of throwing, and the flag below passes that on.
    FeedbackClient* client = new (std::nothrow) FeedbackClient();
    return engine::finishCreate(client, client != nullptr);
}

std::string FeedbackClient::getBaseUrl() {
    std::string base = engine::Settings::instance().getString("feedback_service_base_url");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + kPath;
}

// The type is not used: the three requests share one address and differ in the "action" of their
// body.
std::string FeedbackClient::getUrl(FeedbackRequestType) {
    return getBaseUrl();
}

std::string FeedbackClient::getOpType(FeedbackRequestType type) {
    switch (type) {
        case kFeedbackSubmitMessage:
            return "submit_message";
        case kFeedbackGetList:
            return "get_list";
        case kFeedbackCheckNewReply:
            // These strings are posted as they stand, "replay" included, so a change of spelling
            // changes the request.
            return "check_new_replay";
    }
    return std::string();
}

// The tag shows up in the log line that answerOf writes for a failed response.
std::string FeedbackClient::getTag(FeedbackRequestType type) {
    switch (type) {
        case kFeedbackSubmitMessage:
            return "feedback_submit_message";
        case kFeedbackGetList:
            return "feedback_get_list";
        case kFeedbackCheckNewReply:
            return "feedback_check_new_replay";
    }
    return "feedback_default_error";
}

// Sets "action" in paras_ and then builds the body from the keys listed. Neither list names "key",
// which keeps the signing key out of the body. Keys are case-sensitive: "channelid" is posted,
// "channelID" is another entry.
std::string FeedbackClient::getFeedbackPostData(FeedbackRequestType type) {
    paras_["action"] = getOpType(type);
    const char* keys = type == kFeedbackSubmitMessage
                           ? "action&uid&hardsign&gameid&msg&sign&gamever&sysver&system&brand&model&channelid"
                           : "action&uid&hardsign&gameid&msg&sign";
    UrlGenerator generator;
    return generator.generatorUrlParaByParaList(paras_, keys);
}

std::string FeedbackClient::maskedForLog(const std::string& body) {
    std::string out = body;
    // The ampersand belongs to the search text, otherwise "hardsign=" would match first. For
    // example "uid=42&hardsign=ab&sign=cd&system=Android" becomes
    // "uid=42&hardsign=ab&sign=***&system=Android".
    const size_t at = out.find("&sign=");
    if (at == std::string::npos) return out;
    // 6 is the length of "&sign=".
    const size_t start = at + 6;
    size_t end = out.find('&', start);
    // In the shorter key list "sign" comes last, so no ampersand follows and the value runs to the
    // end.
    if (end == std::string::npos) end = out.size();
    out.replace(start, end - start, "***");
    return out;
}

// The method argument is ignored; feedback requests go out as POST.
void FeedbackClient::sendRequest(FeedbackRequestType type, engine::HttpRequest::Type) {
    // atoi gives 0 for an empty or non-numeric uid, so a client without parameters ends in the
    // refusal below.
    if (std::atoi(paras_["uid"].c_str()) > 0) {
        const std::string url = getUrl(type);
        const std::string body = getFeedbackPostData(type);
        // Must be stored before the base class call, which takes the body from this entry.
        paras_["postData"] = body;
        HC_LOGI("feedback url : %s", url.c_str());
        HC_LOGI("feedback post data: %s", maskedForLog(body).c_str());
        engine::SEL_HttpResponse callback =
            type == kFeedbackSubmitMessage ? httpresponse_selector(FeedbackClient::onSubmitFeedbackOk)
            : type == kFeedbackGetList     ? httpresponse_selector(FeedbackClient::onObtainFeedbackMsgOk)
                                           : httpresponse_selector(FeedbackClient::onObtainFeedbackStateOk);
        FeedbackClientDesign::sendRequest(url.c_str(), callback, getTag(type).c_str(),
                                          engine::HttpRequest::Type::Post);
        // Tells the listener that the message was handed over, not that it arrived. The map is a
        // new one holding just what the listener needs, without the signature values.
        if (type == kFeedbackSubmitMessage) {
            FeedbackParas sent = {{"feedbackType", "0"}, {"message", paras_["msg"]}};
            onRequestSent(sent);
        }
        return;
    }
    // Only a refused submission is reported, as the user is waiting for it; a refused list or
    // state request ends silently.
    if (type == kFeedbackSubmitMessage) {
        FeedbackParas failed = {{"tag", "submitFeedbackMessage"},
                                {"feedbackType", "0"},
                                {"userID", paras_["uid"]},
                                {"message", paras_["msg"]}};
        onSendRequestFailed(failed, nullptr);
    }
}

void FeedbackClient::submitFeedbackMessage(const char* text) {
    // The signature does not cover the text, so a new message needs no new signing.
    paras_["msg"] = text ? text : "";
    sendRequest(kFeedbackSubmitMessage, engine::HttpRequest::Type::Post);
}

void FeedbackClient::obtainFeedbackMsgList() {
    sendRequest(kFeedbackGetList, engine::HttpRequest::Type::Post);
}

void FeedbackClient::obtainFeedbackState() {
    sendRequest(kFeedbackCheckNewReply, engine::HttpRequest::Type::Post);
}

void FeedbackClient::onSubmitFeedbackOk(engine::HttpClient*, engine::HttpResponse* response) {
    Json::Value root;
    if (answerOf(response, root)) {
        const bool ok = successOf(root);
        const std::string message = messageOf(root);
        HC_LOGI("success : %s", ok ? "true" : "false");
        HC_LOGI("message : %s", message.c_str());
        HC_LOGI("data : %s", Json::FastWriter().write(root["data"]).c_str());
        if (listener_) listener_->onSubmitFeedbackOk(ok, message.c_str());
    } else {
        // Of the three callbacks only this one reports an unusable answer, so the listener can
        // take the message back.
        onRespondFault();
    }
    // Runs for good and bad answers alike; skipping it would leave the client and its listener
    // retained.
    onRequestCallback(response);
}

void FeedbackClient::onObtainFeedbackMsgOk(engine::HttpClient*, engine::HttpResponse* response) {
    Json::Value root;
    if (answerOf(response, root)) {
        const bool ok = successOf(root);
        const std::string message = messageOf(root);
        HC_LOGI("success : %s", ok ? "true" : "false");
        HC_LOGI("message : %s", message.c_str());
        // A separate value, as the listener takes a non-const reference; it is null when the
        // answer has no "data".
        Json::Value data = root["data"];
        if (listener_) listener_->onObtainFeedbackMsgListOk(ok, data, message.c_str());
    }
    // An unusable answer reaches no listener here. The panel's throttle copes with that by letting
    // a later ask through.
    onRequestCallback(response);
}

void FeedbackClient::onObtainFeedbackStateOk(engine::HttpClient*, engine::HttpResponse* response) {
    Json::Value root;
    if (answerOf(response, root)) {
        const bool ok = successOf(root);
        const std::string message = messageOf(root);
        HC_LOGI("success : %s", ok ? "true" : "false");
        HC_LOGI("message : %s", message.c_str());
        int state = -1;
        if (ok) {
            const Json::Value& data = root["data"];
            // With success, a "data" of 2 gives state 2, while a missing or non-integer one such
            // as "2" in quotes gives 0; without success the state stays -1.
            state = data.isInt() ? data.asInt() : 0;
            HC_LOGI("data : %d", state);
        }
        if (listener_) listener_->onObtainFeedbackStateOk(ok, state, message.c_str());
    }
    onRequestCallback(response);
}

// ---- parameters and factory

FeedbackParas& FeedbackClientParaGettor::initFeedbackParas(GameData* data) {
    char buffer[64] = {0};
    const int uid = data ? data->getUserId() : 0;
    // No game data or a negative id gives "0", which sendRequest refuses.
    paras_["uid"] = std::to_string(uid > 0 ? uid : 0);
    if (data) data->getHardId(buffer);
    // Keeps 31 characters at most: an id of 36 loses its last 5.
    paras_["wifiID"] = std::string(buffer).substr(0, 31);
    // Cleared before each use, so an id that the next call does not supply reads as empty and not
    // as the previous one.
    std::memset(buffer, 0, sizeof buffer);
    JniUtils_getImei(buffer);
    paras_["imeiID"] = buffer;
    std::memset(buffer, 0, sizeof buffer);
    JniUtils_getSystemId(buffer);
    paras_["systemID"] = buffer;
    // The zeros stay without game data, and "gamever" is then "0.0.0".
    int major = 0, minor = 0, build = 0;
    if (data) {
        GameConfig& config = data->getConfig();
        paras_["gameid"] = std::to_string(config.getGameId());
        config.getGameVersion(major, minor, build);
    } else {
        paras_["gameid"] = "0";
    }
    // The game data keeps no pay-channel number of its own yet; it is not posted.
    paras_["channelID"] = "0";
    // Put in the map for setClientParas, which signs with it.
    paras_["key"] = engine::Settings::instance().getString("feedback_sign_key");
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d", major, minor, build);
    paras_["gamever"] = buffer;
    paras_["sysver"] = std::to_string(HallCore::sharedHallCore()->getSysVer());
    paras_["system"] = JniUtils_isSimulator() ? "Simulator" : "Android";
    // The pointers are checked below because a std::string must not be built from null.
    const char* brand = JniUtils_getPhoneBrand();
    const char* model = JniUtils_getPhoneModel();
    const char* channel = JniUtils_getClientChannelId();
    paras_["brand"] = brand ? brand : "";
    paras_["model"] = model ? model : "";
    paras_["channelid"] = channel ? channel : "";
    return paras_;
}

// The new client has no parameters yet: until setClientParas is called, a submission is reported
// as failed and the other requests do nothing.
FeedbackClientDesign* FeedbackProxy::createFeedbackClient(FeedbackUIDesign* listener) {
    FeedbackClient* client = FeedbackClient::create();
    if (!client) return nullptr;
    client->retain();  // the caller's, out of the release pool's hands
    client->setUIDelegate(listener);
    return client;
}

void FeedbackProxy::releaseFeedbackClient(FeedbackClientDesign* client) {
    // Gives back the reference taken in createFeedbackClient. A request still under way keeps the
    // client alive until its answer.
    if (client) client->autoreleaseSelf();
}
