#pragma once
// A local pay proxy and static-content host on loopback for the pay module's tests. It decodes every
// request with its own query parser, checks each signature with its own code (OpenSSL's MD5) and
// answers each channel with the reply fields its plug-in needs, or with what a test scripts. Every
// request leaves a verdict: what was asked, how it was signed and whether the signature holds.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/http/HttpTestServer.h"

namespace testing_support {

struct PayProxyVerdict {
    std::string method;
    std::string path;                           // without the query
    std::string query;                          // the raw query (GET) or body (POST) as sent
    std::map<std::string, std::string> params;  // decoded
    std::vector<std::string> order;             // parameter names in the order sent
    std::string scheme;                         // "local", "java", "first-pay", "none"
    bool signatureOk = false;
    std::string problem;  // why the request was refused, empty when it was not
};

class PayProxyStandin {
public:
    explicit PayProxyStandin(const std::string& signKey);
    ~PayProxyStandin();
    PayProxyStandin(const PayProxyStandin&) = delete;
    PayProxyStandin& operator=(const PayProxyStandin&) = delete;

    // "http://127.0.0.1:<port>/".
    std::string baseUrl() const;

    // A static file served at path ("/activity/app/payconfig_new.json"); status other than 200 fails.
    void setStatic(const std::string& path, const std::string& body, int status = 200);
    // The reply body of a trade by its way_op (or "nd91" for the 91-store trade), replacing the
    // stand-in's own success reply.
    void setTradeReply(const std::string& wayOp, const std::string& body);
    // The reply body of a path ("/verifycode.aspx", "/gamecard/wapweb/charge.aspx", ...).
    void setReply(const std::string& path, const std::string& body);
    // Stalls every request of a path (the client's time-out).
    void stallPath(const std::string& path);
    // The nonce must be the MD5 of device id and this time's decimal text.
    void expectNonce(const std::string& deviceId, long long seconds);
    // The card password whose MD5 a card charge must carry.
    void expectCardPassword(const std::string& password) { cardPassword_ = password; }

    // Called on the server's thread with each pay-result record once it has been judged (whatever
    // its verdict), and with the latest trade of the record's way_op (empty when there is none).
    using RecordHook = std::function<void(const PayProxyVerdict& record, const PayProxyVerdict& trade)>;
    void onRecord(RecordHook hook);

    std::vector<PayProxyVerdict> verdicts() const;
    // The verdicts of one path.
    std::vector<PayProxyVerdict> verdictsOf(const std::string& path) const;

    // The stand-in's own default success reply of a way_op.
    static std::string defaultTradeReply(const std::string& wayOp);
    // The verify-code key the stand-in hands out.
    static const char* verifyCodeKey() { return "vk-7731"; }

private:
    HttpTestReply handle(const HttpTestRequest& request);
    void checkJavaSigned(PayProxyVerdict& v) const;
    void checkLocalSigned(PayProxyVerdict& v) const;
    void checkNonce(PayProxyVerdict& v) const;

    std::string signKey_;
    mutable std::mutex mutex_;
    std::map<std::string, HttpTestReply> statics_;
    std::map<std::string, std::string> tradeReplies_;
    std::map<std::string, std::string> replies_;
    std::vector<std::string> stalled_;
    std::vector<PayProxyVerdict> verdicts_;
    std::string nonceDevice_;
    long long nonceTime_ = -1;
    std::string cardPassword_;
    RecordHook recordHook_;
    HttpTestServer server_;
};

// The canonical parameter text the device's Java side makes of a request address with its query:
// the pieces after the "?" whose value is not empty, as sent (still escaped), ordered by name
// without regard to letter case, joined by "&". The test's Java side and the stand-in share it.
std::string payCanonicalText(const std::string& addressWithQuery);

}  // namespace testing_support
