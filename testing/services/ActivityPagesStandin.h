#pragma once
// The activity service's pages on loopback https: the page list "MobileGameActivity/Activities" for a
// signed address (every parameter and the Key checked with OpenSSL's MD5 of "<activity key>|<device
// list>|<user id>|<CreateTime>"), and the pages its links lead to. The service's pages
// "MobileGameActivity/detail", "lottery" and "more" are answered only when they carry the hall's web
// signature ("uid" and "sign" as the hall stand-in gives them); a single-sign-on page ("f=sso") and
// "/help/page" need none. Every other path (the service's own requests, such as the lobby's) goes to
// the handler given (another stand-in behind the same address), or is not found. Each request leaves a
// verdict.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/http/HttpTestServer.h"

namespace testing_support {

class TlsIdentity;

struct ActivityPageVerdict {
    std::string path;                           // without the query
    std::map<std::string, std::string> params;  // decoded
    bool signedByHall = false;                  // carried the expected uid and sign
    std::string problem;                        // empty when every check passed
};

class ActivityPagesStandin {
public:
    struct Expected {
        int userId = 0;
        std::string userName;  // UTF-8
        std::string appName;
        std::string appClientId;
        std::string deviceList;
        std::string webSign;  // the hall's web signature text
    };
    using Others = std::function<HttpTestReply(const HttpTestRequest&)>;

    ActivityPagesStandin(const std::string& activityKey, const TlsIdentity* tls, Others others = Others());
    ~ActivityPagesStandin();
    ActivityPagesStandin(const ActivityPagesStandin&) = delete;
    ActivityPagesStandin& operator=(const ActivityPagesStandin&) = delete;

    // "https://127.0.0.1:<port>/".
    std::string baseUrl() const;
    void expect(const Expected& e);
    // A link of the list page to somewhere else (another host).
    void setOutsideLink(const std::string& url);

    std::vector<ActivityPageVerdict> verdicts() const;
    // Verdicts of one path (without the query).
    std::vector<ActivityPageVerdict> verdictsFor(const std::string& path) const;

private:
    HttpTestReply handle(const HttpTestRequest& request);
    std::string checkList(const ActivityPageVerdict& v) const;

    std::string key_;
    Others others_;
    mutable std::mutex mutex_;
    Expected expected_;
    std::string outside_;
    std::vector<ActivityPageVerdict> verdicts_;
    HttpTestServer server_;
};

}  // namespace testing_support
