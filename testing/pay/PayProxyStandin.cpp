/*
 * Answers payment requests over an HTTP test server and keeps a verdict on each: its parameters,
 * how it was signed and what was wrong. handle() splits the request, tries the stalled and fixed
 * paths, then picks a check and a reply by path; the check writes into the verdict, and a problem
 * it finds turns the reply into a failure. Tests set replies beforehand and read the verdicts
 * afterwards. mutex_ guards both, as a request may come in while the test is calling.
 */
#include "testing/pay/PayProxyStandin.h"
#include "testing/http/FormText.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace testing_support {

namespace {

// handle() compares these with the whole path before the '?', case included.
const char kCreateTrade[] = "/thirdpay/createtrade.aspx";
const char kNd91Trade[] = "/jiuyi/wapsecure/createtrade.aspx";
const char kVerifyCode[] = "/verifycode.aspx";
const char kGameCard[] = "/gamecard/wapweb/charge.aspx";
const char kBrandCard[] = "/solvarinecard/wapweb/charge.aspx";
const char kReturnTrade[] = "/thirdpay/returntrade.aspx";
const char kFirstPay[] = "/RechargeActivity/GetRechargeActivity";

std::string lower(std::string s) {
    // tolower() is undefined for negative values, hence the step through unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The length is compared first; with a longer tail the subtraction would wrap round.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Piece {
    std::string name;
    std::string value;  // as sent
};

// Splits at '&' and then at the first '=' only, so "a=1&&s=x==" gives a with "1" and s with "x==";
// the empty piece is dropped. A piece without '=' becomes a name with an empty value. Nothing is
// decoded here: callers that sign the text as sent need it untouched.
std::vector<Piece> pieces(const std::string& query) {
    std::vector<Piece> out;
    size_t start = 0;
    // The last piece ends at size() and sets start to size() + 1, which ends the loop.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string piece = query.substr(start, end - start);
        if (!piece.empty()) {
            size_t eq = piece.find('=');
            if (eq == std::string::npos) {
                out.push_back({piece, std::string()});
            } else {
                out.push_back({piece.substr(0, eq), piece.substr(eq + 1)});
            }
        }
        start = end + 1;
    }
    return out;
}

// Names that differ only in case count as equal, so the callers use stable_sort to keep those in
// the order sent.
bool caseLess(const std::string& a, const std::string& b) {
    return lower(a) < lower(b);
}

// Text beyond 511 characters is cut off, so long values such as the picture are appended to the
// body directly.
void put(std::string& body, const char* format, const char* a = "", const char* b = "") {
    char text[512];
    std::snprintf(text, sizeof text, format, a, b);
    body += text;
}

// A 2 x 2 RGB picture as PNG, made here with zlib so the client's decoder has a real file to read.
std::string tinyPng() {
    // A PNG chunk is length, type, data and CRC, numbers high byte first. The length counts the
    // data alone, while the CRC covers type and data, which is why the two are joined before
    // crc32().
    auto chunk = [](std::string& out, const char* type, const std::string& data) {
        uint32_t n = static_cast<uint32_t>(data.size());
        char len[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
        out.append(len, 4);
        std::string typed = std::string(type, 4) + data;
        out += typed;
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        char c[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
        out.append(c, 4);
    };
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The explicit length is needed: the text starts with a zero byte and would otherwise come out
    // empty.
    std::string ihdr("\0\0\0\x02\0\0\0\x02\x08\x02\0\0\0", 13);
    chunk(png, "IHDR", ihdr);
    std::string raw;
    for (int y = 0; y < 2; ++y) {
        // Each row starts with its filter byte, 0 for none, then two pixels of three bytes: 7
        // bytes a row, 14 in all.
        raw += '\0';
        raw += std::string("\xff\x00\x00\x00\xff\x00", 6);
    }
    // compressBound() gives the room needed at worst; compress() then sets size to what it wrote,
    // and z is cut to that.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string z(size, '\0');
    compress(reinterpret_cast<Bytef*>(&z[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    z.resize(size);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", std::string());
    return png;
}

std::string base64(const std::string& in) {
    // Four characters for every three bytes begun, plus one for the zero EVP_EncodeBlock() writes
    // at the end: 4 bytes of input need 8 + 1. The resize drops that zero again.
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                            reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Leaves letters, digits and "-._~" as they are; '+', '/' and '=' of base64 text become %2B, %2F
// and %3D.
std::string percentEncode(const std::string& in) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : in) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The message goes into the JSON unescaped, so it must hold no quote or backslash.
std::string failure(const std::string& message) {
    return "{\"data\":{\"result_code\":0,\"result_msg\":\"" + message + "\"}}";
}

}  // namespace

// The text a "java" signature covers: pieces with a value, sorted by name without regard to case,
// values still percent-encoded. "?b=x%20y&A=1&c=" gives "A=1&b=x%20y". Without a '?' the whole
// argument is taken as the query.
std::string payCanonicalText(const std::string& addressWithQuery) {
    size_t q = addressWithQuery.find('?');
    std::string query = q == std::string::npos ? addressWithQuery : addressWithQuery.substr(q + 1);
    std::vector<Piece> list;
    for (Piece& p : pieces(query)) {
        if (!p.value.empty()) list.push_back(p);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const Piece& a, const Piece& b) { return caseLess(a.name, b.name); });
    std::string out;
    for (const Piece& p : list) {
        if (!out.empty()) out += '&';
        out += p.name + "=" + p.value;
    }
    return out;
}

// The handler captures this, so the object must stay where it is while the server runs.
PayProxyStandin::PayProxyStandin(const std::string& signKey)
    : signKey_(signKey), server_([this](const HttpTestRequest& r) { return handle(r); }) {}

PayProxyStandin::~PayProxyStandin() = default;

std::string PayProxyStandin::baseUrl() const {
    return server_.url("/");
}

// A path set here is answered before the checks, so its verdicts keep the scheme "none" and no
// problem. The reply goes out as stored, without the JSON content type that handle() gives the
// others.
void PayProxyStandin::setStatic(const std::string& path, const std::string& body, int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    HttpTestReply reply;
    reply.status = status;
    reply.body = body;
    statics_[path] = reply;
}

// The key is the request's way_op, or "nd91" for the trade path that is answered without one. It
// is used only once the request has passed its checks.
void PayProxyStandin::setTradeReply(const std::string& wayOp, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    tradeReplies_[wayOp] = body;
}

// Serves the verify-code, card and first-pay paths and those handle() has no branch for. Trade
// creation takes its replies from setTradeReply(), and the return paths have fixed ones.
void PayProxyStandin::setReply(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = body;
}

// Stalling wins over any reply set for the path, and nothing here takes it back. The request is
// still recorded.
void PayProxyStandin::stallPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    stalled_.push_back(path);
}

// From now on the nonce must be the MD5 of both joined: device "ab" and 100 seconds hash "ab100".
// With negative seconds checkNonce() looks at the form alone.
void PayProxyStandin::expectNonce(const std::string& deviceId, long long seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    nonceDevice_ = deviceId;
    nonceTime_ = seconds;
}

void PayProxyStandin::onRecord(RecordHook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    recordHook_ = std::move(hook);
}

std::vector<PayProxyVerdict> PayProxyStandin::verdicts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return verdicts_;
}

// Takes no lock itself: verdicts() does, and a std::mutex must not be locked twice by one thread.
// It filters a copy, so later requests do not disturb the loop.
std::vector<PayProxyVerdict> PayProxyStandin::verdictsOf(const std::string& path) const {
    std::vector<PayProxyVerdict> out;
    for (const PayProxyVerdict& v : verdicts()) {
        if (v.path == path) out.push_back(v);
    }
    return out;
}

// A successful reply whose ext_info depends on the way to pay, with the order number "PX-" and the
// way. A way not listed gets the token reply at the end.
std::string PayProxyStandin::defaultTradeReply(const std::string& wayOp) {
    std::string ext;
    std::string order = "PX-" + wayOp;
    if (wayOp == "way_wap_alipay_secure") {
        // The content is percent-encoded and reads partner="p1"&total_fee="6.00" once decoded;
        // encoding keeps its quotes from ending the JSON string.
        ext =
            "\"res_client_content\":\"partner%3D%22p1%22%26total_fee%3D%226.00%22\","
            "\"res_client_sign\":\"c2ln+Zw==\",\"res_client_sign_type\":\"RSA\"";
    } else if (wayOp == "way_wap_unionbank_secure") {
        ext = "\"res_client_trade_no\":\"UP20261226001\"";
    } else if (wayOp == "way_wap_skysms_secure") {
        ext = "\"res_client_trade_order_info\":\"orderId%3D88%26price%3D600\"";
    } else if (wayOp == "way_wap_sshellsms_secure") {
        ext =
            "\"res_client_app_key\":\"ak\",\"res_client_product_id\":\"p6\",\"res_client_product_name\":"
            "\"silver\","
            "\"res_client_money\":\"600\",\"res_client_service_tel\":\"400-000\",\"res_client_game_name\":"
            "\"mj\","
            "\"res_client_cp_name\":\"cp\",\"res_client_custom_order_no\":\"SS-9\"";
    } else if (wayOp == "way_wap_weixin_secure") {
        ext =
            "\"res_client_timestamp\":\"1766700000\",\"res_client_nonce_str\":\"n1\",\"res_client_package\":"
            "\"Sign=WXPay\",\"res_client_app_id\":\"wxapp\",\"res_client_partner_id\":\"pt\","
            "\"res_client_prepay_id\":\"pp\",\"res_client_sign\":\"ws\"";
    } else if (wayOp == "way_wap_wostore_secure" || wayOp == "way_wap_aiplay_secure" ||
               wayOp == "way_wap_mobilemm_secure" || wayOp.empty()) {
        // An empty way comes here too, so a request without way_op still gets an order, numbered
        // just "PX-".
        ext =
            "\"res_client_pay_code\":\"pc1\",\"res_client_order_count\":1,\"res_client_price\":\"6\","
            "\"res_client_order_no\":\"CO-1\",\"res_client_desc\":\"d\"";
    } else if (wayOp == "way_wap_qihoo_secure") {
        ext =
            "\"res_client_access_token\":\"at\",\"res_client_qihoo_user_id\":\"qu\",\"res_client_amount\":"
            "\"600\","
            "\"res_client_rate\":\"10\",\"res_client_product_id\":\"qp\",\"res_client_notify_uri\":\"http://"
            "n/\","
            "\"res_client_app_user_name\":\"un\",\"res_client_app_user_id\":\"ui\",\"res_client_app_order_"
            "id\":\"ao\"";
    } else if (wayOp == "way_wap_baidu_secure") {
        ext =
            "\"res_client_ex_order_no\":\"BD-1\",\"res_client_wares_id\":\"w1\",\"res_client_price\":\"6\","
            "\"res_client_notify_url\":\"http://b/"
            "\",\"res_client_cp_private_info\":\"cpi\",\"res_client_async_flag\":\"1\"";
    } else if (wayOp == "nd91") {
        ext =
            "\"res_client_desription\":\"dd\",\"res_client_price\":\"6\",\"res_client_product_id\":\"np\","
            "\"res_client_orginal_price\":\"6\",\"res_client_quantify\":\"1\",\"res_client_order_no\":\"N91-"
            "1\"";
    } else {
        // The value of res_client_ext is itself JSON text in a string, hence the double escaping:
        // the client has to parse it a second time.
        ext = "\"res_client_token\":\"tk\",\"res_client_ext\":\"{\\\"order\\\":\\\"SDK-77\\\"}\"";
    }
    return "{\"data\":{\"result_code\":1,\"result_msg\":\"\",\"order_no\":\"" + order + "\",\"ext_info\":{" +
           ext + "}}}";
}

// Form first, then digest, so the problem tells which of the two failed. Called only after a good
// signature, as it would overwrite an earlier problem.
void PayProxyStandin::checkNonce(PayProxyVerdict& v) const {
    auto it = v.params.find("nonce_str");
    if (it == v.params.end() || it->second.size() != 32 ||
        it->second.find_first_not_of("0123456789abcdef") != std::string::npos) {
        v.problem = "nonce missing or not 32 lower-case hex digits";
        return;
    }
    if (nonceTime_ >= 0 && it->second != md5Hex(nonceDevice_ + std::to_string(nonceTime_))) {
        v.problem = "nonce is not the MD5 of device id and time";
    }
}

void PayProxyStandin::checkJavaSigned(PayProxyVerdict& v) const {
    v.scheme = "java";
    // The last "&sign=" counts, and all after it is taken as the signature, so sign must be the
    // final parameter and cannot be the only one.
    size_t at = v.query.rfind("&sign=");
    if (at == std::string::npos) {
        v.problem = "no sign";
        return;
    }
    std::string sign = v.query.substr(at + 6);
    std::string signedText = v.query.substr(0, at);
    // The '?' put in front makes payCanonicalText() cut there and not at a '?' inside a value. The
    // key is appended to the text, and the hex of the first MD5 is hashed again.
    std::string expect = md5Hex(md5Hex(payCanonicalText("?" + signedText) + signKey_));
    v.signatureOk = sign == expect;
    if (!v.signatureOk) v.problem = "bad sign";
}

// Differs from checkJavaSigned() in three ways: values are signed decoded, sign may stand
// anywhere, and of names equal but for case only the first with a value counts.
// "B=x%20y&sign=s&a=1&b=2" signs "a=1&B=x y" and the key.
void PayProxyStandin::checkLocalSigned(PayProxyVerdict& v) const {
    v.scheme = "local";
    std::vector<std::pair<std::string, std::string>> list;
    std::string sign;
    for (const Piece& p : pieces(v.query)) {
        std::string value = percentDecode(p.value);
        if (p.name == "sign") {
            sign = value;
            continue;
        }
        bool seen = false;
        // A linear search is needed since the list keeps names as sent; an empty value is not
        // added and so does not shut out a later one of that name.
        for (auto& e : list) seen = seen || lower(e.first) == lower(p.name);
        if (!seen && !value.empty()) list.emplace_back(p.name, value);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return caseLess(a.first, b.first); });
    std::string text;
    for (const auto& e : list) {
        if (!text.empty()) text += '&';
        text += e.first + "=" + e.second;
    }
    v.signatureOk = !sign.empty() && sign == md5Hex(md5Hex(text + signKey_));
    if (!v.signatureOk) v.problem = "bad sign";
}

HttpTestReply PayProxyStandin::handle(const HttpTestRequest& request) {
    PayProxyVerdict v;
    v.method = request.method;
    size_t q = request.target.find('?');
    // Without a '?' q is npos, and substr() takes the whole target.
    v.path = request.target.substr(0, q);
    v.query = request.method == "POST" ? request.body
                                       : (q == std::string::npos ? "" : request.target.substr(q + 1));
    for (const Piece& p : pieces(v.query)) {
        std::string name = percentDecode(p.name);
        // order keeps a repeated name once, at its first place, while params holds its last value.
        if (!v.params.count(name)) v.order.push_back(name);
        v.params[name] = percentDecode(p.value);
    }
    v.scheme = "none";

    // Taken after the parsing, which touches only the request, and held to the end, through the
    // record hook as well.
    std::lock_guard<std::mutex> lock(mutex_);
    HttpTestReply reply;
    reply.headers.push_back({"Content-Type", "application/json"});
    if (std::find(stalled_.begin(), stalled_.end(), v.path) != stalled_.end()) {
        reply.stall = true;
        verdicts_.push_back(v);
        return reply;
    }
    auto statik = statics_.find(v.path);
    if (statik != statics_.end()) {
        verdicts_.push_back(v);
        return statik->second;
    }
    auto scripted = replies_.find(v.path);
    if (v.path == kCreateTrade && v.method == "POST") {
        checkJavaSigned(v);
        if (v.problem.empty()) checkNonce(v);
        // operator[] adds an empty way_op when none was sent, so params can show a name that order
        // does not have.
        std::string way = v.params["way_op"];
        auto t = tradeReplies_.find(way);
        reply.body = !v.problem.empty() ? failure(v.problem)
                                        : (t != tradeReplies_.end() ? t->second : defaultTradeReply(way));
    } else if (v.path == kCreateTrade) {
        checkLocalSigned(v);
        // The same steps as for a POST, but for a query signed by the "local" rules.
        if (v.problem.empty()) checkNonce(v);
        std::string way = v.params["way_op"];
        auto t = tradeReplies_.find(way);
        reply.body = !v.problem.empty() ? failure(v.problem)
                                        : (t != tradeReplies_.end() ? t->second : defaultTradeReply(way));
    } else if (v.path == kNd91Trade) {
        if (v.params["user_key_token"].empty()) v.problem = "no user token";
        auto t = tradeReplies_.find("nd91");
        reply.body = !v.problem.empty() ? failure(v.problem)
                                        : (t != tradeReplies_.end() ? t->second : defaultTradeReply("nd91"));
    } else if (v.path == kVerifyCode) {
        if (scripted != replies_.end()) {
            reply.body = scripted->second;
        } else {
            reply.body.clear();
            put(reply.body, "{\"data\":{\"result_code\":1,\"ext_info\":{\"verify_code_key\":\"%s\",",
                verifyCodeKey());
            // Encoded twice: base64 for the JSON, then percent-encoding, so the client has to undo
            // both in reverse order before it has the PNG.
            reply.body += "\"verify_code_image\":\"" + percentEncode(base64(tinyPng())) + "\"}}}";
        }
    } else if (v.path == kGameCard || v.path == kBrandCard) {
        if (v.params["verify_code_key"] != verifyCodeKey()) v.problem = "unknown verify code key";
        // An empty cardPassword_ switches this check off. If both checks fail, the password
        // problem replaces the key's.
        if (!cardPassword_.empty() && v.params["card_pwd"] != md5Hex(cardPassword_))
            v.problem = "card password";
        reply.body = !v.problem.empty() ? failure(v.problem)
                                        : (scripted != replies_.end()
                                               ? scripted->second
                                               : "{\"data\":{\"result_code\":1,\"result_msg\":\"\"}}");
    } else if (v.path == kReturnTrade) {
        // The shop's record: the whole address up to "&sign=" is the signed text.
        checkJavaSigned(v);
        reply.body = v.problem.empty() ? "{\"data\":{\"result_code\":1}}" : failure(v.problem);
    } else if (endsWith(v.path, "/wapsecure/return.aspx")) {
        reply.body = "{\"data\":{\"result_code\":1}}";
    } else if (v.path == kFirstPay) {
        v.scheme = "first-pay";
        // Uses no signing key: values 3, 7 and 100 must come with the MD5 of "3|7|100" as Key.
        std::string expect = md5Hex(v.params["ActId"] + "|" + v.params["UserId"] + "|" + v.params["Time"]);
        v.signatureOk = v.params["Key"] == expect;
        if (!v.signatureOk) v.problem = "bad key";
        reply.body = !v.problem.empty() ? "{\"Successed\":false,\"Message\":\"bad key\",\"Data\":[]}"
                                        : (scripted != replies_.end()
                                               ? scripted->second
                                               : "{\"Successed\":false,\"Message\":\"none\",\"Data\":[]}");
    } else if (scripted != replies_.end()) {
        reply.body = scripted->second;
    } else {
        reply.status = 404;
        reply.body = "not here";
        v.problem = "unknown path";
    }
    // Recorded after the checks, so the stored copy carries their result, and before the hook, so
    // it is already in the list then.
    verdicts_.push_back(v);
    if (v.path == kReturnTrade && recordHook_) {
        PayProxyVerdict trade;
        // Searched from the back, so the hook gets the latest trade with the record's way_op; with
        // none it gets an empty verdict.
        for (auto it = verdicts_.rbegin(); it != verdicts_.rend(); ++it) {
            if (it->path == kCreateTrade && it->params.count("way_op") &&
                it->params.at("way_op") == v.params["way_op"]) {
                trade = *it;
                break;
            }
        }
        // mutex_ is still held, so the hook must work from its two arguments: calling verdicts()
        // or a setter on this object would lock it a second time.
        recordHook_(v, trade);
    }
    return reply;
}

}  // namespace testing_support
