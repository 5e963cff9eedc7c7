#pragma once
// A local feedback support service on loopback ("/client/mobilegameapi.aspx"). It decodes each posted
// form with its own parser, checks "hardsign" against OpenSSL's MD5 of the device values a test names
// and "sign" against the MD5 of uid + hardsign + the signature key, keeps each user's conversation
// and answers as the service does: {"is_success", "message", "data"}. Every request leaves a verdict.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/http/HttpTestServer.h"

namespace testing_support {

struct FeedbackVerdict {
    std::string body;                           // as posted
    std::map<std::string, std::string> params;  // decoded
    std::vector<std::string> order;             // names in the order posted
    bool signOk = false;
    std::string problem;  // why the request was refused, empty when it was not
};

class FeedbackStandin {
public:
    FeedbackStandin(const std::string& signKey, const std::string& imei, const std::string& systemId,
                    const std::string& wifiId);
    ~FeedbackStandin();
    FeedbackStandin(const FeedbackStandin&) = delete;
    FeedbackStandin& operator=(const FeedbackStandin&) = delete;

    // "http://127.0.0.1:<port>" (the client adds the path).
    std::string baseUrl() const;
    // The operator answers the user's oldest unanswered message; the next state check says 2.
    void reply(int uid, const std::string& text, long long seconds);
    // The whole answer body of an action from now on, replacing the service's own; empty restores.
    void script(const std::string& action, const std::string& body);
    void failWith(int httpStatus);

    std::vector<FeedbackVerdict> verdicts() const;
    size_t requestCount() const { return server_.requests().size(); }

private:
    struct Entry {
        std::string message;
        long long messageTime = 0;
        std::string reply;
        long long replyTime = 0;
    };
    HttpTestReply handle(const HttpTestRequest& request);

    std::string key_, imei_, systemId_, wifiId_;
    mutable std::mutex mutex_;
    std::map<int, std::vector<Entry>> conversations_;
    std::map<int, bool> unread_;
    std::map<std::string, std::string> scripted_;
    int httpStatus_ = 200;
    std::vector<FeedbackVerdict> verdicts_;
    HttpTestServer server_;
};

}  // namespace testing_support
