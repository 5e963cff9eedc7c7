#pragma once
// A static-content host on loopback: the splash description "static/splash/<app name>/splash.json"
// with the picture it names (its "sign" the MD5 of the picture's bytes by OpenSSL), and plain HTML
// pages under paths a caller names (the help pages). Every request is kept.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/http/HttpTestServer.h"

namespace testing_support {

class StaticContentStandin {
public:
    struct SplashOffer {
        std::string appName;
        int id = 1;
        int delay = 2;
        long long startTime = 0;
        long long endTime = 0;
        std::string name;     // the picture's file name in the description
        std::string picture;  // its bytes
    };

    StaticContentStandin();
    ~StaticContentStandin();
    StaticContentStandin(const StaticContentStandin&) = delete;
    StaticContentStandin& operator=(const StaticContentStandin&) = delete;

    // "http://127.0.0.1:<port>/".
    std::string baseUrl() const;
    std::string url(const std::string& path) const { return server_.url(path); }
    void offerSplash(const SplashOffer& offer);
    // A page with this title at the path.
    void setPage(const std::string& path, const std::string& title);
    std::vector<std::string> requestedPaths() const;

private:
    HttpTestReply handle(const HttpTestRequest& request);

    mutable std::mutex mutex_;
    std::map<std::string, std::pair<std::string, std::string>> files_;  // path -> (type, body)
    HttpTestServer server_;
};

}  // namespace testing_support
