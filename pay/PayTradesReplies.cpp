// The reply side of the trade client: the pay proxy's answers become completions for the shop and,
// for a created trade, the plug-in's parameter map and the start of the plug-in.

#include <json/json.h>

#include <cctype>
#include <cstdio>

#include "hall/core/SafeFormat.h"
#include "pay/HttpClientDesign.h"
#include "pay/IGameData.h"
#include "pay/NotificationResult.h"
#include "pay/PayClock.h"
#include "pay/PayJson.h"
#include "pay/PayTrades.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/HttpResponse.h"
#include "platform/engine/services/UrlEscape.h"

// Turns the pay proxy's replies into calls on the shop, with payModeMap as the state passed from
// one step to the next. The trade callbacks share handleTrade, which takes a channel's differences
// from a table row, reads the result code and, on code 1, has fillChannel translate the reply into
// plug-in keys before the plug-in starts. Card charges and verification pictures have their own
// handlers. SendResultRecord later reads the folder and order number that a created trade left in
// the map, so it must run before another reply empties or refills it.
struct PayTrades::ChannelInfo {
    // Handed to the shop's requestFinish, so it has to be the number of the request being
    // answered.
    int request;
    // Middle part of the logged event names: "uppaytrade" gives "np_uppaytradefail". Null for
    // kSDK, where handleTrade builds it from the proxy name.
    const char* stem;
    const char* payModeInfo;  // null: made from the proxy name
    const char* folder;       // "return_url_folder_name"; null: none, "": the proxy name
    // Cast to MyPayMode for payByMode; it selects the plug-in that is started.
    int pluginMode;
    bool emptiedFirst;  // the map is emptied before the reply is read, not only on success
    bool tokenCodes;    // 101023 and 101024 mean an expired login
};

// The channel is used directly as an array index, so it must be a real channel and not
// kChannelCount.
const PayTrades::ChannelInfo& PayTrades::info(Channel channel) {
    // Rows stand in the order of enum Channel: kWeChat is 4 and takes the fifth row. A channel
    // inserted in the enum needs its row at the same position, or later channels get each other's
    // settings.
    static const ChannelInfo kChannels[kChannelCount] = {
        {kRequestAlipay, "alipaytrade", "PAYMODE_ALIPAY", "way_wap_alipay_secure", kPayModeAlipay, true,
         false},
        {kRequestUppay, "uppaytrade", "PAYMODE_UPPAY", "way_wap_unionbank_secure", kPayModeUppay, true,
         false},
        {kRequestSkypay, "skypaytrade", "PAYMODE_SKYPAY", "way_wap_skysms_secure", kPayModeSkypay, true,
         false},
        {kRequestSShellpay, "silvershellpaytrade", "PAYMODE_SSHELLPAY", "way_wap_sshellsms_secure",
         kPayModeSShellpay, true, false},
        {kRequestWeChat, "wechatpaytrade", "PAYMODE_WECHATPAY", "way_wap_weixin_secure", kPayModeWeChatpay,
         true, false},
        {kRequestMobileCarriers, "mobilecarrierspaytrade", "PAYMODE_MOBILECARRIERSPAY", "mobilecarriers",
         kPayModeMobileCarrierspay, true, false},
        {kRequestQihoo360, "360paytrade", "PAYMODE_360PAY", nullptr, kPayModeQihoo360, false, true},
        {kRequestBaidu, "baidupaytrade", "PAYMODE_BAIDUPAY", nullptr, kPayModeBaidu, false, true},
        {kRequestNd91, "nd91paytrade", "PAYMODE_ND91PAY", nullptr, kPayModeNd91, false, false},
        {kRequestSDK, nullptr, nullptr, "", kPayModeSDK, false, true},
    };
    return kChannels[channel];
}

// Having no parent counts as a lost shop only if a request went out from inside one. A client that
// was used without a parent still reaches its delegate.
ITradesBackDelegate* PayTrades::shop() {
    if (sentFromShop_ && getParent() == nullptr) return nullptr;
    return delegate_;
}

// Here ok says that a reply was received and parsed, not that the trade exists; the code tells
// that. A created trade arrives as true with 1, a refused one as true with the proxy's code, and a
// lost or unreadable reply as false with 0.
void PayTrades::complete(Channel channel, bool ok, int code, const char* message) {
    // Looked up again instead of being passed in: handleTrade has already run shop code by now,
    // and if that detached this node the completion is dropped.
    ITradesBackDelegate* d = shop();
    if (!d) return;
    switch (channel) {
        case kAli:
            d->onCreateAliPayTradeCompleted(ok, code, message);
            break;
        case kUnion:
            d->onCreateUnionPayTradeCompleted(ok, code, message);
            break;
        case kSky:
            d->onCreateSkyPayTradeCompleted(ok, code, message);
            break;
        case kSShell:
            d->onCreateSilverShellPayTradeCompleted(ok, code, message);
            break;
        case kWeChat:
            d->onCreateWeChatPayTradeCompleted(ok, code, message);
            break;
        case kCarriers:
            d->onCreateMobileCarriersPayTradeCompleted(ok, code, message);
            break;
        case kQihoo:
            d->onCreate360PayTradeCompleted(ok, code, message);
            break;
        case kBaidu:
            d->onCreateBaiduPayTradeCompleted(ok, code, message);
            break;
        case kNd91:
            d->onCreateNd91PayTradeCompleted(ok, code, message);
            break;
        case kSDK:
            d->onCreateSDKPayTradeCompleted(ok, code, message);
            break;
        case kChannelCount:
            break;
    }
}

// Builds the name from a localized format chosen by product type: 1 for deposit, 6 for score, and
// the general text for other types. The three formats receive the same arguments in the same
// order, so a translation has to keep to total, reward, count.
std::string PayTrades::storeProductName() {
    IGameData* data = gameData();
    auto text = [data](const char* key) -> const char* { return data ? data->getStringById(key) : ""; };
    // The reward counts towards the total only on a first payment. With productnum 100 and
    // firstpayrewardnum 20 the arguments are 120, 20, 100 on a first payment and 100, 20, 100
    // afterwards.
    int total =
        payValue_->isFirstPay ? payValue_->productnum + payValue_->firstpayrewardnum : payValue_->productnum;
    int reward = payValue_->firstpayrewardnum;
    int count = payValue_->productnum;
    if (payValue_->producttype == 1)
        return SafeFormat::format(text("HLS_PAY_PRODUCT_DEPOSIT"), total, reward, count);
    if (payValue_->producttype == 6)
        return SafeFormat::format(text("HLS_PAY_PRODUCT_SCORE"), total, reward, count);
    return SafeFormat::format(text("HLS_360PAY_PRODUCT_VARKON"), total, reward, count);
}

// Adds the channel's own keys to a map that already holds the common entries, so a key written
// here replaces a common one of the same name. The keys are what the plug-in and SendResultRecord
// look up; the field names are those of the reply.
void PayTrades::fillChannel(Channel channel, const Json::Value& data) {
    using pay_json::textAt;
    const Json::Value& ext = pay_json::object(data, "ext_info");
    std::map<std::string, std::string>& m = payModeMap;
    // Renames a reply field to the plug-in's key.
    auto copy = [&](const char* key, const char* field) { m[key] = textAt(ext, field); };
    // Keeps the reply's field names as the plug-in's keys.
    auto same = [&](std::initializer_list<const char*> fields) {
        for (const char* f : fields) m[f] = textAt(ext, f);
    };
    switch (channel) {
        case kAli:
            m["SDKOrderNo"] = textAt(data, "order_no");
            // The content arrives URL-escaped and the signature is appended after unescaping.
            // Content a%3D1 with sign S and type T becomes a=1&sign="S"&sign_type="T"; the
            // signature itself is not unescaped.
            m["AlipayServerTrade"] = engine::urlUnescape(textAt(ext, "res_client_content")) + "&sign=\"" +
                                     textAt(ext, "res_client_sign") + "\"&sign_type=\"" +
                                     textAt(ext, "res_client_sign_type") + "\"";
            // Sent back by SendResultRecord as its version_no.
            m["version_no"] = "1.1";
            break;
        case kUnion:
            copy("UppayServerTrade", "res_client_trade_no");
            break;
        case kSky:
            m["SkypayServerTrade"] = engine::urlUnescape(textAt(ext, "res_client_trade_order_info"));
            break;
        case kSShell:
            // This channel's order number comes from ext_info, not from order_no, and is stored
            // twice: under the common key for the result report and under its own field name
            // below.
            copy("SDKOrderNo", "res_client_custom_order_no");
            same({"res_client_app_key", "res_client_product_id", "res_client_product_name",
                  "res_client_money", "res_client_service_tel", "res_client_game_name", "res_client_cp_name",
                  "res_client_custom_order_no"});
            break;
        case kWeChat:
            m["SDKOrderNo"] = textAt(data, "order_no");
            same({"res_client_timestamp", "res_client_nonce_str", "res_client_package", "res_client_app_id",
                  "res_client_partner_id", "res_client_prepay_id", "res_client_sign"});
            break;
        case kCarriers:
            m["SDKOrderNo"] = textAt(data, "order_no");
            for (const char* f : {"res_client_pay_code", "res_client_order_count", "res_client_data",
                                  "res_client_price", "res_client_order_no", "res_client_desc",
                                  "res_client_order_id", "res_client_number", "res_client_month_type"}) {
                // Absent fields get no key at all here, whereas copy and same create the key in
                // any case. The plug-in can therefore tell a missing field from an empty one.
                if (pay_json::has(ext, f)) m[f] = textAt(ext, f);
            }
            break;
        case kQihoo: {
            IGameData* gd = gameData();
            copy("QHAccessToken", "res_client_access_token");
            copy("QHUserId", "res_client_qihoo_user_id");
            copy("productPrice", "res_client_amount");
            copy("QHExchangeRate", "res_client_rate");
            m["productName"] = storeProductName();
            copy("QHProductID", "res_client_product_id");
            copy("QHNotifyUri", "res_client_notify_uri");
            copy("QHUserName", "res_client_app_user_name");
            copy("QHAppUserID", "res_client_app_user_id");
            copy("QHAppOrderID", "res_client_app_order_id");
            m["QHAppName"] = gd ? gd->getAppName() : "";
            break;
        }
        case kBaidu:
            copy("BD1OrderNo", "res_client_ex_order_no");
            copy("BDWaresId", "res_client_wares_id");
            copy("productPrice", "res_client_price");
            copy("BDNotifyUrl", "res_client_notify_url");
            copy("BDCpprivateinfo", "res_client_cp_private_info");
            copy("BDAsyncFlag", "res_client_async_flag");
            break;
        case kNd91:
            copy("productDesc", "res_client_desription");
            copy("productPrice", "res_client_price");
            m["productName"] = storeProductName();
            copy("Nd91ProductId", "res_client_product_id");
            copy("Nd91OriginalPrice", "res_client_orginal_price");
            copy("Nd91ProductCount", "res_client_quantify");
            copy("Nd91OrderNo", "res_client_order_no");
            break;
        case kSDK: {
            // Each pair is a plug-in key and the name of the ext_info field that fills it, so the
            // shop decides the mapping for the SDK in use.
            std::map<std::string, std::string> pairs =
                delegate_ ? delegate_->getSDKParaPairs() : std::map<std::string, std::string>();
            for (const auto& pair : pairs) m[pair.first] = textAt(ext, pair.second.c_str());
            // The general order number is only a fallback for when the shop's pairs gave none. The
            // lookup itself creates the key.
            if (m["SDKOrderNo"].empty()) m["SDKOrderNo"] = textAt(data, "order_no");
            // The plug-in gets a non-empty EXT even when the reply has none: a stamp made from the
            // current time. It contains no colon followed by a quote, so the extraction below
            // leaves the order number alone.
            if (m["EXT"].empty()) {
                char stamp[64];
                std::snprintf(stamp, sizeof stamp, "PB0052%ld1964167", static_cast<long>(pay_clock::now()));
                m["EXT"] = stamp;
            }
            const std::string& e = m["EXT"];
            // An EXT that looks like a small JSON object carries the order number, which then
            // takes precedence over the one set above.
            size_t colon = e.find(":\"");
            size_t brace = colon == std::string::npos ? std::string::npos : e.find('}', colon);
            // In {"k":"v"} the colon is at 4 and the brace at 8, so one character is taken from
            // position 6. For {"k":""} the brace is at 7, which is not beyond colon + 3, and the
            // earlier order number stays.
            if (colon != std::string::npos && brace != std::string::npos && brace > colon + 3) {
                // {"k":"v"} gives v: from after the colon-quote pair to before the character before the
                // brace.
                m["SDKOrderNo"] = e.substr(colon + 2, brace - 1 - (colon + 2));
            }
            // Copied last so that values given through addExtTradePara win over those from the
            // reply, including the order number and EXT.
            for (const auto& entry : extPlugin_) m[entry.first] = entry.second;
            break;
        }
        case kChannelCount:
            break;
    }
}

// Common path of the trade replies. The shop is told that the request has finished before it hears
// the outcome, and each way out after that reports exactly one completion.
void PayTrades::handleTrade(Channel channel, engine::HttpResponse* response) {
    const ChannelInfo& c = info(channel);
    ITradesBackDelegate* d = shop();
    std::string proxy = channel == kSDK && delegate_ ? delegate_->getUsingSDKPayProxyName() : "";
    // With a proxy named abc the stem is abcpaytrade, and further down PayModeInfo becomes
    // PAYMODE_ABCPAY and the folder abc.
    std::string stem = channel == kSDK ? proxy + "paytrade" : c.stem;
    // For these channels a failed reply leaves the map empty. For the others the previous trade's
    // parameters survive until a new trade succeeds.
    if (c.emptiedFirst) payModeMap.clear();
    if (d) d->requestFinish(c.request);
    if (!d) {
        HC_LOGW("PayTrades: the reply of request %d comes after the shop has gone", c.request);
        return;
    }
    if (!response) {
        // The SDK channel logs fixed names for a missing or failed response, but names with the
        // proxy in them once a result code has been read. The temporary string lives until the
        // call returns, so its c_str stays valid.
        logEvent(channel == kSDK ? "np_sdkpaytradefail" : ("np_" + stem + "fail").c_str());
        complete(channel, false, 0, nullptr);
        return;
    }
    if (!response->isSucceed()) {
        logEvent(channel == kSDK ? "np_sdkpaytradetimeout" : ("np_" + stem + "timeout").c_str());
        complete(channel, false, 0, nullptr);
        return;
    }
    Json::Value root;
    if (!pay_json::parseObject(response->getResponseDataString(), root)) {
        complete(channel, false, 0, nullptr);
        return;
    }
    const Json::Value& data = pay_json::object(root, "data");
    int code = pay_json::intAt(data, "result_code");
    if (code == 1) {
        logEvent(channel == kBaidu ? "np_bd1paytradesucceed" : ("np_" + stem + "succeed").c_str());
        // Needed also for channels that were not emptied above: keys of an earlier trade would
        // otherwise reach this plug-in.
        payModeMap.clear();
        payModeMap["NotificationResult"] = delegate_->getPayNotificationMethod();
        if (c.payModeInfo) {
            payModeMap["PayModeInfo"] = c.payModeInfo;
        } else {
            std::string upper = proxy;
            // The cast to unsigned char is required because toupper is undefined for negative char
            // values.
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            payModeMap["PayModeInfo"] = "PAYMODE_" + upper + "PAY";
        }
        // A null folder leaves the key out, and SendResultRecord then sends nothing for the trade.
        if (c.folder) payModeMap["return_url_folder_name"] = *c.folder ? c.folder : proxy;
        fillChannel(channel, data);
        // The map must be complete by now. The plug-in is started first and the completion
        // follows.
        d->payByMode(payModeMap, static_cast<MyPayMode>(c.pluginMode));
        complete(channel, true, 1, nullptr);
        return;
    }
    logEvent(("np_" + stem + "fail").c_str());
    std::string message = pay_json::textAt(data, "result_msg");
    // On channels with tokenCodes these two codes replace the proxy's own message with the
    // localized login text; the code is still passed on unchanged.
    if (c.tokenCodes && (code == 101023 || code == 101024)) {
        IGameData* gd = gameData();
        message = gd ? gd->getStringById("HLS_TOKEN_TIMEOUT") : "";
    }
    // The text belongs to a local string, so the pointer is valid only during the call.
    complete(channel, true, code, message.c_str());
}

// The engine's callback carries no channel, so each channel has a handler of its own whose only
// job is to name it.
void PayTrades::onCreateAliPayTradeCompleted(engine::HttpClient*, engine::HttpResponse* r) {
    handleTrade(kAli, r);
}
void PayTrades::onCreateUnionPayTradeCompleted(engine::HttpClient*, engine::HttpResponse* r) {
    handleTrade(kUnion, r);
}
void PayTrades::onCreateSkyPayTradeCompleted(engine::HttpClient*, engine::HttpResponse* r) {
    handleTrade(kSky, r);
}
void PayTrades::onCreateSilverShellPayTradeCompleted(engine::HttpClient*, engine::HttpResponse* r) {
    handleTrade(kSShell, r);
}
void PayTrades::onCreateWeChatPayTradeCompleted(engine::HttpClient*, engine::HttpResponse* r) {
    handleTrade(kWeChat, r);
}
void PayTrades::onCreateMobileCarriersPayTradeCompleted(engine::HttpClient*, engine::HttpResponse* r) {
    handleTrade(kCarriers, r);
}
void PayTrades::onCreate360PayTradeCompleted(engine::HttpClient*, engine::HttpResponse* r) {
    handleTrade(kQihoo, r);
}
void PayTrades::onCreateBaiduPayTradeCompleted(engine::HttpClient*, engine::HttpResponse* r) {
    handleTrade(kBaidu, r);
}
void PayTrades::onCreateNd91PayTradeCompleted(engine::HttpClient*, engine::HttpResponse* r) {
    handleTrade(kNd91, r);
}
void PayTrades::onCreateSDKPayTradeCompleted(engine::HttpClient*, engine::HttpResponse* r) {
    handleTrade(kSDK, r);
}

// Reports false when the reply is unusable or no longer wanted, true with no picture when the
// proxy refuses or the picture fails, and true with a picture otherwise.
void PayTrades::onGetVerifyCodeCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    ITradesBackDelegate* d = shop();
    if (!d) return;
    d->requestFinish(kRequestVerifyCode);
    // The shop may have moved on while the request was out, so its state is checked as well as the
    // response. The null test has to precede isSucceed.
    if (!(d->isOnTradingBack() && response && d->getPayModeCard() == 4 && response->isSucceed())) {
        d->onGetVerifyCodeCompleted(false, nullptr);
        return;
    }
    Json::Value root;
    if (!pay_json::parseObject(response->getResponseDataString(), root)) {
        d->onGetVerifyCodeCompleted(false, nullptr);
        return;
    }
    const Json::Value& data = pay_json::object(root, "data");
    if (pay_json::intAt(data, "result_code") != 1) {
        d->onGetVerifyCodeCompleted(true, nullptr);
        return;
    }
    const Json::Value& ext = pay_json::object(data, "ext_info");
    // Stored before the picture is decoded, so the new key stands even if the picture fails. The
    // earlier exits keep the previous key.
    verifyCodeKey_ = pay_json::textAt(ext, "verify_code_key");
    std::string text = engine::urlUnescape(pay_json::textAt(ext, "verify_code_image"));
    std::vector<unsigned char> bytes;
    IGameData* gd = gameData();
    // The text is unescaped first and then decoded into bytes. Without game data n is -1, which
    // takes the same path as a failed decode.
    int n = gd ? gd->decode(reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<unsigned>(text.size()), bytes)
               : -1;
    engine::Image* image = n > 0 ? engine::Image::createWithImageData(bytes.data(), bytes.size()) : nullptr;
    // A picture that does not decode still ends the wait: the shop shows its default picture.
    if (!image) HC_LOGW("PayTrades::onGetVerifyCodeCompleted: the verification picture does not decode");
    d->onGetVerifyCodeCompleted(true, image);
}

void PayTrades::onPayCardCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    // Emptied even when the shop has gone. A card charge has no return folder, so SendResultRecord
    // stays silent after it.
    payModeMap.clear();
    ITradesBackDelegate* d = shop();
    if (!d) return;
    d->requestFinish(kRequestPayCard);
    IGameData* gd = gameData();
    auto text = [gd](const char* key) -> const char* { return gd ? gd->getStringById(key) : ""; };
    if (!d->isOnTradingBack()) {
        d->onPayCardSucceed(false, 0, nullptr);
        return;
    }
    if (!response || !response->isSucceed()) {
        // Only a missing or failed response brings a text with the failure; the other false
        // outcomes pass null.
        d->onPayCardSucceed(false, 0, text("HLS_PAY_CARD_FAILED"));
        return;
    }
    Json::Value root;
    if (!pay_json::parseObject(response->getResponseDataString(), root)) {
        d->onPayCardSucceed(false, 0, nullptr);
        return;
    }
    const Json::Value& data = pay_json::object(root, "data");
    int code = pay_json::intAt(data, "result_code");
    // Success uses the local text, a refusal the proxy's message. Both are reported with true, so
    // the shop has to look at the code.
    std::string message = code == 1 ? text("HLS_ALIPAY_SUCCEED") : pay_json::textAt(data, "result_msg");
    d->onPayCardSucceed(true, code, message.c_str());
}

// Works from the map of the last created trade. Without a non-empty folder there is no address to
// report to and the call does nothing.
void PayTrades::SendResultRecord(const NotificationResult& result, MyPayResultState state) {
    auto folder = payModeMap.find("return_url_folder_name");
    if (folder == payModeMap.end() || folder->second.empty()) return;
    IGameData* gd = gameData();
    // Map lookups with brackets add missing keys, so a channel that set no version_no reports an
    // empty one and the key stays in payModeMap. An empty message is sent as the word null.
    HttpParamMap params{{"input_charset", "UTF-8"},
                        {"app_client_id", gd ? gd->getClientChannelId() : ""},
                        {"order_no", payModeMap["SDKOrderNo"]},
                        {"client_pay_status", std::to_string(static_cast<int>(state))},
                        {"call_back_data", result.message.empty() ? std::string("null") : result.message},
                        {"version_no", payModeMap["version_no"]}};
    HttpJsonResultClient* client = HttpJsonResultClient::create();
    client->setHttpType(HttpClientDesign::kGet);
    client->sendRequestByDefault(getPayBaseUrl() + folder->second + "/wapsecure/return.aspx", params,
                                 "resultrecord");
}
