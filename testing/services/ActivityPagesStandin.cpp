/*
 * Serves a list page to a correctly signed address, then the pages its links lead to, and passes
 * other paths to an optional second handler. Each request is split into path and decoded
 * parameters, judged against the key and the values given to expect(), and stored as a verdict
 * along with its reply. One mutex guards the expectations, the outside link and the verdicts, and
 * it is let go only while the second handler runs. Expectations should be set before the client
 * sends the request they apply to.
 */
#include "testing/services/ActivityPagesStandin.h"

#include "testing/http/FormText.h"

namespace testing_support {

namespace {

const char kList[] = "/MobileGameActivity/Activities";

void split(const std::string& target, ActivityPageVerdict& v) {
    const size_t q = target.find('?');
    // Without a "?" q is npos, and substr then takes the whole target as the path.
    v.path = target.substr(0, q);
    if (q == std::string::npos) return;
    const std::string query = target.substr(q + 1);
    size_t start = 0;
    // The loop ends when start passes the size: for "a=1&b=2" it is 0, then 4, then 8, beyond the
    // 7 characters.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t eq = pair.find('=');
        // Empty pieces, as in "a=1&&b=2", are skipped. A name without "=" gets an empty value, and
        // a repeated name keeps its last one.
        if (!pair.empty())
            v.params[percentDecode(pair.substr(0, eq))] =
                eq == std::string::npos ? "" : percentDecode(pair.substr(eq + 1));
        start = end + 1;
    }
}

// The pages the list leads to; the service's other paths (its APIs) are not this stand-in's.
bool isPage(const std::string& path) {
    for (const char* p : {"/MobileGameActivity/detail", "/MobileGameActivity/lottery",
                          "/MobileGameActivity/more", "/help/page"})
        if (path == p) return true;
    return false;
}

std::string page(const std::string& title, const std::string& links) {
    return "<html><head><title>" + title + "</title></head><body>" + links + "</body></html>";
}

}  // namespace

// The server is the last member, so the state that handle() uses is built before it and destroyed
// after it.
ActivityPagesStandin::ActivityPagesStandin(const std::string& activityKey, const TlsIdentity* tls,
                                           Others others)
    : key_(activityKey),
      others_(std::move(others)),
      server_([this](const HttpTestRequest& r) { return handle(r); }, tls) {}

ActivityPagesStandin::~ActivityPagesStandin() = default;

std::string ActivityPagesStandin::baseUrl() const {
    return server_.url("/");
}

void ActivityPagesStandin::expect(const Expected& e) {
    // The lock keeps the expectations from changing while handle() is judging a request.
    std::lock_guard<std::mutex> lock(mutex_);
    expected_ = e;
}

void ActivityPagesStandin::setOutsideLink(const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    outside_ = url;
}

std::vector<ActivityPageVerdict> ActivityPagesStandin::verdicts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return verdicts_;
}

std::vector<ActivityPageVerdict> ActivityPagesStandin::verdictsFor(const std::string& path) const {
    std::vector<ActivityPageVerdict> out;
    // verdicts() takes the lock and returns a copy. Locking mutex_ here as well would deadlock,
    // since it is not recursive.
    for (const ActivityPageVerdict& v : verdicts())
        if (v.path == path) out.push_back(v);
    return out;
}

// Returns the first problem found, or an empty string. The caller must hold mutex_, because
// expected_ is read here.
std::string ActivityPagesStandin::checkList(const ActivityPageVerdict& v) const {
    const char* const names[] = {
        "UID", "UserName", "MobileGameAbbr", "MobileDeviceID", "AppClientID", "Key", "CreateTime", "t", "lc"};
    // All names are checked first, so that the at() calls below cannot throw.
    for (const char* n : names)
        if (!v.params.count(n)) return std::string("no ") + n;
    const std::string& time = v.params.at("CreateTime");
    // Four characters leave at least one before the "000": "1000" passes and "000" does not.
    if (time.size() < 4 || time.substr(time.size() - 3) != "000") return "CreateTime not in milliseconds";
    if (v.params.at("t") != "transp") return "t is not transp";
    // From here on, a zero or empty expectation means that the value is not compared.
    if (expected_.userId && v.params.at("UID") != std::to_string(expected_.userId)) return "UID";
    if (!expected_.userName.empty() && v.params.at("UserName") != expected_.userName) return "UserName";
    if (!expected_.appName.empty() && v.params.at("MobileGameAbbr") != expected_.appName)
        return "MobileGameAbbr";
    if (!expected_.appClientId.empty() && v.params.at("AppClientID") != expected_.appClientId)
        return "AppClientID";
    if (!expected_.deviceList.empty() && v.params.at("MobileDeviceID") != expected_.deviceList)
        return "MobileDeviceID";
    // The hash covers the values as sent, so the Key is checked even with no expectations set.
    // With key "k", device "d", user 7 and time 1000 the text is "k|d|7|1000".
    const std::string want =
        md5Hex(key_ + "|" + v.params.at("MobileDeviceID") + "|" + v.params.at("UID") + "|" + time);
    if (v.params.at("Key") != want) return "Key";
    return std::string();
}

HttpTestReply ActivityPagesStandin::handle(const HttpTestRequest& request) {
    ActivityPageVerdict v;
    split(request.target, v);
    HttpTestReply reply;
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    std::lock_guard<std::mutex> lock(mutex_);
    const bool sso = v.params.count("f") && v.params.at("f") == "sso";
    // While no web signature is expected, no request counts as signed. The uid is compared only
    // when a user id is expected.
    v.signedByHall = v.params.count("uid") && v.params.count("sign") && !expected_.webSign.empty() &&
                     v.params.at("sign") == expected_.webSign &&
                     (!expected_.userId || v.params.at("uid") == std::to_string(expected_.userId));
    if (v.path == kList) {
        v.problem = checkList(v);
        if (v.problem.empty()) {
            std::string links =
                "<a href=\"detail?id=1\">detail</a> <a href=\"lottery\">lottery</a> "
                "<a href=\"/sso/login?f=sso\">sign on</a> <a href=\"/help/page\">help</a>";
            if (!outside_.empty()) links += " <a href=\"" + outside_ + "\">outside</a>";
            reply.body = page("Activities", links);
        } else {
            reply.status = 404;
            reply.body = page("Refused", v.problem);
        }
    } else if (isPage(v.path) || sso) {
        // A path outside isPage() gets here through "f=sso", as the list's own "/sso/login?f=sso"
        // link does.
        const bool needsSign = !sso && v.path != "/help/page";
        if (needsSign && !v.signedByHall) {
            v.problem = "no web signature";
            reply.status = 404;
            reply.body = page("Refused", v.problem);
        } else {
            // The last part of the path names the page: "/MobileGameActivity/detail" becomes "Page
            // detail".
            const std::string name = v.path.substr(v.path.rfind('/') + 1);
            reply.body = page("Page " + name, "<a href=\"/MobileGameActivity/more\">more</a>");
        }
    } else if (others_) {
        // Stored before the handler runs, so verdicts stay in the order in which requests were
        // judged.
        verdicts_.push_back(v);
        // The handler runs without the lock, so it can take its time or call this object's locking
        // methods without a deadlock.
        mutex_.unlock();
        HttpTestReply other = others_(request);
        // The guard unlocks on return, so the mutex must be held again by then.
        mutex_.lock();
        return other;
    } else {
        v.problem = "unknown path";
        reply.status = 404;
    }
    verdicts_.push_back(v);
    return reply;
}

}  // namespace testing_support
