#pragma once
// A local check-in activity service on loopback. It decodes every request with its own query parser,
// checks its key with OpenSSL's MD5 of "<actid>|<user id>|<time>" and its other parameters, and keeps
// one check-in period: a list of days, the day that is "today" (a test moves it) and the days each
// user has checked in. Replies read as the service's: the period query with every day and the one to
// check today, the check-in with the day's silver. Every request leaves a verdict.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "testing/http/HttpTestServer.h"

namespace testing_support {

struct CheckInVerdict {
    std::string path;                           // without the query
    std::map<std::string, std::string> params;  // decoded
    std::vector<std::string> order;             // parameter names in the order sent
    bool keyOk = false;
    std::string problem;  // why the request was refused, empty when it was not
};

struct CheckInDay {
    int number = 0;  // ContinueJoinNum
    int silver = 0;
    int type = 1;
    std::string itemCode;
};

class CheckInStandin {
public:
    explicit CheckInStandin(int actId);
    ~CheckInStandin();
    CheckInStandin(const CheckInStandin&) = delete;
    CheckInStandin& operator=(const CheckInStandin&) = delete;

    // "http://127.0.0.1:<port>/".
    std::string baseUrl() const;

    void setDays(const std::vector<CheckInDay>& days);
    // Index of today's day in the period (-1: no day can be checked in).
    void setToday(int index);
    int today() const;
    // The UTF-8 name a user id must send; unnamed users are not checked.
    void expectUser(int userId, const std::string& name);
    // Status of every reply (both kinds) from now on, replacing the service's own; -1 restores it.
    void forceStatus(int status);
    // Reply with this HTTP status (no body) instead; 200 restores.
    void failWith(int httpStatus);

    std::vector<CheckInVerdict> verdicts() const;
    size_t requestCount() const;

private:
    HttpTestReply handle(const HttpTestRequest& request);
    std::string queryReply(int userId, int status) const;

    int actId_;
    mutable std::mutex mutex_;
    std::vector<CheckInDay> days_;
    int today_ = 0;
    std::map<int, std::string> names_;
    std::map<int, std::set<int>> checked_;
    int forcedStatus_ = -1;
    int httpStatus_ = 200;
    std::vector<CheckInVerdict> verdicts_;
    HttpTestServer server_;
};

}  // namespace testing_support
