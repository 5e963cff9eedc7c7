/*
 * Plays a feedback service that takes form posts at one address and keeps a conversation for each
 * user id. handle() decodes the body, checks both signatures, stores a verdict and then picks the
 * reply: a forced HTTP status first, then a scripted body, then a refusal, and last the real
 * action. A message posted by the client waits in the conversation until the test calls reply(),
 * which fills it in and marks the user as having something unread. One mutex guards the
 * conversations, scripts and verdicts.
 */
#include "testing/services/FeedbackStandin.h"

#include "testing/http/FormText.h"

#include <json/json.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace testing_support {

namespace {

std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return Json::writeString(b, v);
}

// A default Json::Value passed as data is sent as null, so the "data" field is present in refusals
// too.
std::string answer(bool ok, const std::string& message, const Json::Value& data) {
    Json::Value root(Json::objectValue);
    root["is_success"] = ok;
    root["message"] = message;
    root["data"] = data;
    return compact(root);
}

}  // namespace

FeedbackStandin::FeedbackStandin(const std::string& signKey, const std::string& imei,
                                 const std::string& systemId, const std::string& wifiId)
    : key_(signKey),
      imei_(imei),
      systemId_(systemId),
      wifiId_(wifiId),
      server_([this](const HttpTestRequest& r) { return handle(r); }) {}

FeedbackStandin::~FeedbackStandin() = default;

std::string FeedbackStandin::baseUrl() const {
    return server_.url("");
}

void FeedbackStandin::reply(int uid, const std::string& text, long long seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The text goes to the oldest message still without a reply: with three messages and the first
    // answered, the second gets it. If none is waiting, nothing changes.
    for (Entry& e : conversations_[uid]) {
        if (e.reply.empty()) {
            e.reply = text;
            e.replyTime = seconds;
            unread_[uid] = true;
            return;
        }
    }
}

void FeedbackStandin::script(const std::string& action, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty body removes the script and brings back the normal answer.
    if (body.empty()) {
        scripted_.erase(action);
    } else {
        scripted_[action] = body;
    }
}

void FeedbackStandin::failWith(int httpStatus) {
    std::lock_guard<std::mutex> lock(mutex_);
    httpStatus_ = httpStatus;
}

std::vector<FeedbackVerdict> FeedbackStandin::verdicts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return verdicts_;
}

HttpTestReply FeedbackStandin::handle(const HttpTestRequest& request) {
    FeedbackVerdict v;
    v.body = request.body;
    size_t start = 0;
    const std::string& body = request.body;
    // A missing "&" is noted but decoding goes on, so the verdict still shows the parameters.
    if (body.empty() || body[0] != '&') v.problem = "the body does not begin with &";
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string piece = body.substr(start, end - start);
        // The leading "&" yields an empty first piece, skipped here: "&a=1&b" gives a = "1" and b
        // = "".
        if (!piece.empty()) {
            const size_t eq = piece.find('=');
            const std::string name = percentDecode(piece.substr(0, eq));
            v.order.push_back(name);
            v.params[name] = eq == std::string::npos ? std::string() : percentDecode(piece.substr(eq + 1));
        }
        start = end + 1;
    }
    HttpTestReply reply;
    reply.headers.push_back({"Content-Type", "application/json; charset=utf-8"});
    std::lock_guard<std::mutex> lock(mutex_);
    // This test and the next replace an earlier problem, while those after them only fill in an
    // empty one.
    if (request.method != "POST" || request.target != "/client/mobilegameapi.aspx")
        v.problem = "not a POST to the API";
    if (v.params.count("key")) v.problem = "the signature key was posted";
    // The three ids are joined with no separator, in this order.
    const std::string hardsign = md5Hex(imei_ + systemId_ + wifiId_);
    if (v.problem.empty() && v.params["hardsign"] != hardsign) v.problem = "hardsign does not match";
    // Worked out even when the request is already refused, so signOk stands on its own. It hashes
    // the uid as sent with the hardsign computed here, not the posted one.
    v.signOk = v.params["sign"] == md5Hex(v.params["uid"] + hardsign + key_);
    if (v.problem.empty() && !v.signOk) v.problem = "sign does not match";
    // Absent "uid" and "sign" appear in params as empty entries because of the [] lookups above;
    // order lists only what was sent.
    verdicts_.push_back(v);
    if (httpStatus_ != 200) {
        reply.status = httpStatus_;
        return reply;
    }
    const std::string action = v.params["action"];
    // A script also replaces the refusal of a bad request, and it skips the action, so a scripted
    // submit_message stores no message.
    if (scripted_.count(action)) {
        reply.body = scripted_[action];
        return reply;
    }
    if (!v.problem.empty()) {
        reply.body = answer(false, v.problem, Json::Value());
        return reply;
    }
    const int uid = std::atoi(v.params["uid"].c_str());
    std::vector<Entry>& mine = conversations_[uid];
    if (action == "submit_message") {
        if (v.params["msg"].empty()) {
            reply.body = answer(false, "empty message", Json::Value());
        } else {
            // The empty reply is what marks the entry as waiting for reply().
            mine.push_back({v.params["msg"], static_cast<long long>(std::time(nullptr)), "", 0});
            reply.body = answer(true, "ok", Json::Value());
        }
    } else if (action == "get_list") {
        Json::Value data(Json::arrayValue);
        for (const Entry& e : mine) {
            Json::Value item(Json::objectValue);
            item["message"] = e.message;
            item["message_time"] = static_cast<Json::Int64>(e.messageTime);
            item["reply"] = e.reply;
            item["reply_time"] = static_cast<Json::Int64>(e.replyTime);
            data.append(item);
        }
        // Fetching the list counts as reading it, so the next check reports nothing new until
        // reply() is called again.
        unread_[uid] = false;
        reply.body = answer(true, "", data);
    } else if (action == "check_new_replay") {
        // 2 means an unread reply and 1 means none. Asking does not clear the mark.
        reply.body = answer(true, "", unread_[uid] ? 2 : 1);
    } else {
        reply.body = answer(false, "unknown action", Json::Value());
    }
    return reply;
}

}  // namespace testing_support
