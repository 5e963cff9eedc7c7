#pragma once
// The lobby's web services on loopback, in one HTTP server as the activity host serves them: the pay
// activity's award question, the telephone-charge announcement, the promotion award, the welfare
// service's present count, configuration and hand-out (on the same host, without the trailing "/"),
// and the account service's device-binding page. It decodes every query with its own parser, checks
// every parameter, their order and each signature with OpenSSL's MD5 (testing/http FormText), and
// answers as the services' replies read. Every request leaves a verdict; a request that fails its
// checks is answered 403 with the reason as its body.

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "testing/http/HttpTestServer.h"

namespace testing_support {

struct LobbyServiceVerdict {
    std::string path;                           // without the query
    std::map<std::string, std::string> params;  // decoded
    std::vector<std::string> order;             // parameter names in the order sent
    std::string problem;                        // empty when every check passed
};

class LobbyServicesStandin {
public:
    // What the client must send: unset texts (empty) and ids (0) are not checked, except that every
    // parameter must be there and every signature must match.
    struct Expected {
        int welfareActId = 0;
        int promotionActId = 0;
        int userId = 0;
        std::string userName;  // UTF-8
        std::string appName;
        std::string appClientId;
        std::string deviceList;  // "hard id,IMEI,system id"
    };
    struct Welfare {
        int count = 3;                          // "Count" of the present count
        bool status = true;                     // "status" of the present count
        std::string floorRewardCount = "1000";  // sent as texts
        std::string floorRewardUserCount = "12";
        int configStatus = 1;  // "Status" of the configuration
        int dailyLimit = 3;
        int lowerLimit = 2000;
        int upperLimit = 3000;
        int applyStatus = 1;  // "status" of the hand-out
    };

    LobbyServicesStandin(const std::string& activityKey, const std::string& bindingKey);
    ~LobbyServicesStandin();
    LobbyServicesStandin(const LobbyServicesStandin&) = delete;
    LobbyServicesStandin& operator=(const LobbyServicesStandin&) = delete;

    // One request, as this server answers it (for a front that serves other paths of the same host).
    HttpTestReply serve(const HttpTestRequest& request) { return handle(request); }
    // "http://127.0.0.1:<port>/" (the activity service; the welfare service is the same without "/").
    std::string baseUrl() const;
    // "http://127.0.0.1:<port>" (the account service, whose binding page is
    // "/mobile/UserBindAuthMobile.aspx").
    std::string accountUrl() const;

    void expect(const Expected& e);
    void setWelfare(const Welfare& w);
    void setHasAward(bool award);
    // "result_code" and "result_msg" of the announcement.
    void setAnnouncement(int code, const std::string& message);
    // A user's first claim of the promotion award is won; later ones answer {"result":false}.
    void setPromotionRefused(bool refused);
    // Reply with this HTTP status (no body) instead; 200 restores.
    void failWith(int httpStatus);
    // Called (on the server's thread, outside its lock) after a hand-out the service granted, with the
    // user id and the amount (the upper limit), so a hall stand-in can pay it into the purse.
    void onSilverSent(std::function<void(int userId, int amount)> paid);

    std::vector<LobbyServiceVerdict> verdicts() const;
    // Verdicts of requests to the path (without the query).
    std::vector<LobbyServiceVerdict> verdictsFor(const std::string& path) const;

private:
    HttpTestReply handle(const HttpTestRequest& request);
    std::string check(const LobbyServiceVerdict& v) const;
    std::string answer(const LobbyServiceVerdict& v);

    std::string activityKey_;
    std::string bindingKey_;
    mutable std::mutex mutex_;
    Expected expected_;
    Welfare welfare_;
    bool hasAward_ = false;
    int announcementCode_ = 1;
    std::string announcementMessage_;
    bool promotionRefused_ = false;
    std::set<std::string> promoted_;
    int httpStatus_ = 200;
    std::function<void(int, int)> paid_;
    std::vector<LobbyServiceVerdict> verdicts_;
    HttpTestServer server_;
};

}  // namespace testing_support
