#pragma once
// What the feedback panel keeps besides its views: the player's last conversation between runs, and
// the throttle of its list requests.
//
// The conversation is the service's last list answer, kept as formatted JSON in
// "feedbackmsg_<uid>.json" of the writable folder, the application's private storage. It is stored
// plainly: the file operator's text "encryption" with the device's hard id as key returns the text
// unchanged, and no real protection is added. It holds the player's own messages and the operator's
// replies, nothing that signs a request.

#include <json/json.h>

#include <string>

class FeedbackMsgCache {
public:
    // "feedbackmsg_<uid>.json".
    static std::string fileName(const std::string& uid);
    // The cached conversation (an array), or the null value when there is none or it cannot be read.
    static Json::Value load(const std::string& uid, const std::string& hardId);
    // Replaces the file with the list answer's data.
    static bool save(const std::string& uid, const std::string& hardId, const Json::Value& data);
};

// While a list answer is awaited, two further asks are dropped and the third sends again.
class FeedbackListThrottle {
public:
    // Whether this ask sends a request.
    bool shouldSend();
    // A list answer arrived.
    void answered() { counter_ = counter_ > 2 ? counter_ - 2 : 0; }
    int counter() const { return counter_; }

private:
    int counter_ = 0;
};
