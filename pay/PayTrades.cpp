/*
 * Builds the requests that create a trade for each payment channel, and the card charge and
 * verify-code requests, and sends them over HTTP. A create method joins the product in payValue_,
 * the host's IGameData and this object's own ids into a query, and most add through data that
 * depends on the configured paytype. Some methods go through postTrade, which signs the query and
 * posts it; the others build a full address and send it as a GET. After sending, the delegate is
 * told that the request has started, and the answer goes to the callback of that channel. The
 * methods without a PayValue argument use the product already in payValue_, so it has to be set
 * before they run.
 */
#include "pay/PayTrades.h"

#include <json/json.h>

#include <cctype>
#include <initializer_list>

#include "hall/core/Charset.h"
#include "hall/core/SafeFormat.h"
#include "pay/IGameData.h"
#include "pay/PayClock.h"
#include "pay/PaySettings.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/UrlEscape.h"

namespace {

// Fills each "%s" or "%d" of a fixed format with the next text, in order.
std::string fill(const char* format, std::initializer_list<std::string> args) {
    // Both placeholders are treated alike, so numbers must arrive as text. For example "a=%s&b=%d"
    // with "x%20y" and "5" gives "a=x%20y&b=5": inserted text is not scanned again, so its own
    // percent signs stay. A placeholder without an argument vanishes, surplus arguments are
    // ignored, and a "%" before another character is copied.
    std::string out;
    auto arg = args.begin();
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
            if (arg != args.end()) out += *arg++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string esc(const std::string& value) {
    return engine::urlEscape(value);
}

std::string num(long long value) {
    return std::to_string(value);
}

std::string buffer(void (IGameData::*get)(char*), IGameData* data) {
    // The getter is not told the size, so it may write at most 31 characters and the terminator.
    // The zero fill makes the result empty when the getter writes nothing, as it is without data.
    char out[32] = {0};
    if (data) (data->*get)(out);
    return out;
}

std::string quoted(const std::string& text) {
    // The result includes the surrounding quotes, so callers add none of their own when they build
    // JSON.
    return Json::valueToQuotedString(text.c_str());
}

}  // namespace

PayTrades* PayTrades::create() {
    PayTrades* trades = new PayTrades();
    return engine::finishCreate(trades, trades->init());
}

IGameData* PayTrades::gameData() {
    // May be null, so callers replace each value they would read from it with an empty text or 0.
    return delegate_ ? delegate_->getSharedGameDataForPay() : nullptr;
}

std::string PayTrades::getPayBaseUrl() {
    // The delegate's address wins, and the setting is used only without a delegate. Paths are
    // appended directly, so the delegate's address has to end in "/" just as the setting's does.
    return delegate_ ? delegate_->getPayBaseUrl() : pay_settings::proxyBaseUrl();
}

void PayTrades::logEvent(const char* name) {
    if (delegate_) delegate_->logEvent(name, nullptr);
}

std::string PayTrades::getnonce_str() {
    return encriptyNonceStr(deviceId_, std::to_string(static_cast<long long>(pay_clock::now())));
}

// ---- through data ----

std::string PayTrades::getThroughDataForDepositPay() {
    // A repeat payment needs only the exchange id, and only for paytype 2. A first payment of
    // paytype 2 with exchange id 5 gives
    // {"GameCode":"g","ActId":9,"DeviceId":"a,b,c,d,e","RewardToGame":0,"ExchangeId":5}; for the
    // other paytypes RewardToGame is 1 and ExchangeId is left out.
    IGameData* data = gameData();
    const PayConfig* config = PayConfig::sharedPayConfig();
    bool first = payValue_->isFirstPay;
    bool toGame = config->paytype == 2;
    std::string exchange = "\"ExchangeId\":" + num(payValue_->exchangeid);
    if (!first) return toGame ? "{" + exchange + "}" : std::string();
    std::string code = data ? data->getGameCodeForFirstPay() : "";
    int actId = data ? data->getFirstPayActId() : 0;
    // The five ids are told apart by position, so an empty one keeps its comma; without data the
    // text is ",,,,".
    std::string devices = buffer(&IGameData::getHardId, data) + "," + buffer(&IGameData::getImei, data) +
                          "," + buffer(&IGameData::getSystemId, data) + "," +
                          buffer(&IGameData::getImsi, data) + "," +
                          buffer(&IGameData::getSimSerialNumber, data);
    std::string text = "{\"GameCode\":" + quoted(code) + ",\"ActId\":" + num(actId) +
                       ",\"DeviceId\":" + quoted(devices) + ",\"RewardToGame\":" + (toGame ? "0" : "1");
    if (toGame) text += "," + exchange;
    return text + "}";
}

std::string PayTrades::getThroughDataForScorePay() {
    return "{\"ExchangeId\":" + num(payValue_->exchangeid) + "}";
}

std::string PayTrades::getThroughData() {
    // Paytypes 0 and 1 send through data for a first payment only, paytype 2 for every payment and
    // paytype 3 always in the score form. In the remaining cases the text is empty, and
    // throughPiece then drops the parameter.
    int paytype = PayConfig::sharedPayConfig()->paytype;
    if (((paytype == 0 || paytype == 1) && payValue_->isFirstPay) || paytype == 2)
        return getThroughDataForDepositPay();
    if (paytype == 3) return getThroughDataForScorePay();
    return std::string();
}

int PayTrades::chargePoint() const {
    // A first payment has a charge point of its own, so the product's flag must be right before a
    // request is built.
    return payValue_->isFirstPay ? payValue_->firstpaychargepoint : payValue_->chargepoint;
}

std::string PayTrades::smsChannelId() {
    SkyPayConfig* sky = PayConfig::sharedPayConfig()->getSkyPay();
    IGameData* data = gameData();
    // The two ids are joined without a separator: channel "ab" and recommender 12 give "ab12". A
    // missing configuration leaves the first part empty and missing data makes the second "0".
    return (sky ? sky->channelid : std::string()) + num(data ? data->getRecommenderID() : 0);
}

// ---- sending ----

void PayTrades::send(const std::string& url, const std::string* body, engine::SEL_HttpResponse callback,
                     const char* tag) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    // The presence of a body chooses the method: postTrade passes one and gets a POST, while
    // callers with everything in the address pass null and get a GET.
    if (body) {
        request->setRequestType(engine::HttpRequest::Type::Post);
        request->setRequestData(body->data(), body->size());
    } else {
        request->setRequestType(engine::HttpRequest::Type::Get);
    }
    request->setTag(tag);
    request->setResponseCallback(this, callback);
    // Once a request was sent while this node had a parent, the flag stays set through later
    // sends; nothing here clears it.
    sentFromShop_ = sentFromShop_ || getParent() != nullptr;
    engine::HttpClient::getInstance()->send(request);
}

std::string PayTrades::javaSigned(const std::string& query) {
    IGameData* data = gameData();
    // Without the host's data there is nothing to hash with, so the parameter is kept but empty.
    if (!data) return query + "&sign=";
    // The signed text is the full address with the query behind "?", although postTrade sends the
    // query as the body. The address here must therefore stay the same as the one in postTrade.
    std::string text = getPayBaseUrl() + "thirdpay/createtrade.aspx?" + query;
    std::string canonical = data->makePayParams(text.c_str());
    // The key is appended to the canonical text, that is hashed, and the hash is hashed again.
    // Only the final result goes into the query; the sign is added last because it cannot cover
    // itself.
    std::string inner = data->MD5((canonical + pay_settings::signKey()).c_str());
    std::string sign = data->MD5(inner.c_str());
    return query + "&sign=" + sign;
}

void PayTrades::postTrade(const std::string& query, engine::SEL_HttpResponse callback, int request,
                          const char* tag) {
    // Signing covers the whole query, so it must be complete when it gets here; a parameter added
    // afterwards would not be part of the sign.
    std::string body = javaSigned(query);
    send(getPayBaseUrl() + "thirdpay/createtrade.aspx", &body, callback, tag);
    if (delegate_) delegate_->requestStart(request);
}

namespace {
std::string throughPiece(const std::string& through) {
    // The piece brings its own "&name=", so a format places it right behind the previous value
    // with a bare "%s". An empty text removes the whole parameter instead of sending it without a
    // value.
    return through.empty() ? std::string() : "&through_data=" + UrlEncode(through);
}
}  // namespace

void PayTrades::createAliPayTrade(int exchangeId) {
    logEvent("np_createalipaytrade");
    IGameData* data = gameData();
    // The arguments are matched to the placeholders by position alone, with no check of number or
    // type. A parameter added to the format needs its argument at the same place in the list, or
    // every later value shifts to the wrong name.
    std::string query = fill(
        "op=qmr_wap_create_vlsk&way_op=way_wap_alipay_secure&input_charset=UTF-8&client_channel_id=%s"
        "&app_client_id=%s&ext_args=%s&price=%d&user_id=%d&game_id=%s&exchange_id=%d&way_version_no=%s"
        "&app_version_no=%s%s&nonce_str=%s",
        {esc(data ? data->getClientChannelId() : ""), esc(clientId_), UrlEncode(payValue_->ext_args),
         num(payValue_->price), num(userId_), esc(gameId_), num(exchangeId), "1.1", esc(appVersion_),
         throughPiece(getThroughData()), getnonce_str()});
    postTrade(query, httpresponse_selector(PayTrades::onCreateAliPayTradeCompleted), kRequestAlipay,
              "alipaytrade");
}

void PayTrades::createUnionPayTrade(int exchangeId) {
    logEvent("np_createuppaytrade");
    IGameData* data = gameData();
    // Differs from the Alipay query in its way_op and in having no way_version_no.
    std::string query = fill(
        "op=qmr_wap_create_vlsk&way_op=way_wap_unionbank_secure&input_charset=UTF-8&client_channel_id=%s"
        "&app_client_id=%s&ext_args=%s&price=%d&user_id=%d&game_id=%s&exchange_id=%d&app_version_no=%s%s"
        "&nonce_str=%s",
        {esc(data ? data->getClientChannelId() : ""), esc(clientId_), UrlEncode(payValue_->ext_args),
         num(payValue_->price), num(userId_), esc(gameId_), num(exchangeId), esc(appVersion_),
         throughPiece(getThroughData()), getnonce_str()});
    postTrade(query, httpresponse_selector(PayTrades::onCreateUnionPayTradeCompleted), kRequestUppay,
              "uppaytrade");
}

void PayTrades::createSkyPayTrade(int exchangeId) {
    logEvent("np_createskypaytrade");
    IGameData* data = gameData();
    // An SMS payment also needs the charge point, the version code and the joined channel id from
    // smsChannelId. The through data comes after the nonce here, so the last two arguments are in
    // the opposite order to those of the Alipay query.
    std::string query = fill(
        "op=qmr_wap_create_vlsk&way_op=way_wap_skysms_secure&input_charset=UTF-8&client_channel_id=%s"
        "&app_client_id=%s&ext_args=%s&price=%d&app_version_code=%d&app_version_no=%s&pay_point_num=%d"
        "&third_channel_id=%s&user_id=%d&game_id=%s&exchange_id=%d&device_no1=%s&device_no2=%s&device_no3=%s"
        "&nonce_str=%s%s",
        {esc(data ? data->getClientChannelId() : ""), esc(clientId_), UrlEncode(payValue_->ext_args),
         num(payValue_->price), num(data ? data->getVersionCode() : 0), esc(appVersion_), num(chargePoint()),
         esc(smsChannelId()), num(userId_), esc(gameId_), num(exchangeId),
         esc(buffer(&IGameData::getHardId, data)), esc(buffer(&IGameData::getImei, data)),
         esc(buffer(&IGameData::getSystemId, data)), getnonce_str(), throughPiece(getThroughData())});
    postTrade(query, httpresponse_selector(PayTrades::onCreateSkyPayTradeCompleted), kRequestSkypay,
              "skypaytrade");
}

void PayTrades::createSilvershellPayTrade(int exchangeId) {
    logEvent("np_createsilvershellpaytrade");
    IGameData* data = gameData();
    // Carries the three device numbers like the SkyPay query, but no charge point, version or
    // third channel.
    std::string query = fill(
        "op=qmr_wap_create_vlsk&way_op=way_wap_sshellsms_secure&input_charset=UTF-8&client_channel_id=%s"
        "&app_client_id=%s&ext_args=%s&price=%d&user_id=%d&game_id=%s&exchange_id=%d&device_no1=%s"
        "&device_no2=%s&device_no3=%s&nonce_str=%s%s",
        {esc(data ? data->getClientChannelId() : ""), esc(clientId_), UrlEncode(payValue_->ext_args),
         num(payValue_->price), num(userId_), esc(gameId_), num(exchangeId),
         esc(buffer(&IGameData::getHardId, data)), esc(buffer(&IGameData::getImei, data)),
         esc(buffer(&IGameData::getSystemId, data)), getnonce_str(), throughPiece(getThroughData())});
    postTrade(query, httpresponse_selector(PayTrades::onCreateSilverShellPayTradeCompleted),
              kRequestSShellpay, "silvershellpaytrade");
}

void PayTrades::createWeChatPayTrade(int exchangeId) {
    logEvent("np_createwechattrade");
    IGameData* data = gameData();
    // game_id is the number from the delegate here, 0 without one, and not the gameId_ text that
    // the Alipay, UnionPay and SMS queries send.
    std::string query = fill(
        "op=qmr_wap_create_vlsk&way_op=way_wap_weixin_secure&input_charset=UTF-8&client_channel_id=%s"
        "&app_client_id=%s&ext_args=%s&price=%d&user_id=%d&exchange_id=%d&device_no1=%s&device_no2=%s"
        "&device_no3=%s&pay_channel_id=%s&game_id=%d&app_version_no=%s&nonce_str=%s%s",
        {esc(data ? data->getClientChannelId() : ""), esc(clientId_), UrlEncode(payValue_->ext_args),
         num(payValue_->price), num(userId_), num(exchangeId), esc(buffer(&IGameData::getHardId, data)),
         esc(buffer(&IGameData::getImei, data)), esc(buffer(&IGameData::getSystemId, data)),
         esc(data ? data->getWechatPaychannelid() : ""), num(delegate_ ? delegate_->getGameID() : 0),
         esc(appVersion_), getnonce_str(), throughPiece(getThroughData())});
    postTrade(query, httpresponse_selector(PayTrades::onCreateWeChatPayTradeCompleted), kRequestWeChat,
              "wechatpaytrade");
}

// The argument is not used: the exchange id comes from the delegate. The version name is likewise
// read from the host's data rather than from appVersion_.
void PayTrades::createMobileCarriersPayTrade(int) {
    IGameData* data = gameData();
    int carrier = data ? data->getMobileCarriersID() : 0;
    std::string wayOp, partner, thirdChannel;
    // A carrier other than 0 can only have come from data, so the branches use data without
    // another null check.
    if (carrier == 1) {
        wayOp = "way_wap_wostore_secure";
        partner = data->getWostoreAppid();
        thirdChannel = data->getWostoreThirdchannelid();
    } else if (carrier == 2) {
        wayOp = "way_wap_aiplay_secure";
        partner = data->getEgamesAppid();
    } else if (carrier == 3) {
        wayOp = "way_wap_mobilemm_secure";
        partner = data->getMobileMMAppid();
    }
    // The name contains the whole way_op, so carrier 2 logs
    // "np_createway_wap_aiplay_securepaytrade".
    logEvent(("np_create" + wayOp + "paytrade").c_str());
    // Both ids are kept in escaped form because carrier 1 sends them a second time, as mac_address
    // and imei; they must not be escaped again.
    std::string hard = esc(buffer(&IGameData::getHardId, data));
    std::string imei = esc(buffer(&IGameData::getImei, data));
    std::string query = "op=qmr_wap_create_vlsk&input_charset=UTF-8";
    // The text so far goes in as an argument and not as part of the format, since a percent sign
    // in an escaped value could be read as a placeholder.
    query = fill(
        "%s&way_op=%s&client_channel_id=%s&app_client_id=%s&price=%d&user_id=%d&exchange_id=%d&game_id=%d",
        {query, esc(wayOp), esc(data ? data->getClientChannelId() : ""), esc(clientId_),
         num(payValue_->price), num(userId_), num(delegate_ ? delegate_->getExchange() : 0),
         num(delegate_ ? delegate_->getGameID() : 0)});
    query = fill("%s&partner_app_id=%s&app_version_no=%s&device_no1=%s&device_no2=%s&device_no3=%s",
                 {query, esc(partner), esc(data ? data->getVersionName() : ""), hard, imei,
                  esc(buffer(&IGameData::getSystemId, data))});
    if (carrier == 1) {
        query = fill("%s&third_channel_id=%s&mac_address=%s&imei=%s", {query, esc(thirdChannel), hard, imei});
    }
    query = fill("%s%s&nonce_str=%s", {query, throughPiece(getThroughData()), getnonce_str()});
    postTrade(query, httpresponse_selector(PayTrades::onCreateMobileCarriersPayTradeCompleted),
              kRequestMobileCarriers, "mobilecarrierspaytrade");
}

void PayTrades::createSDKPayTrade(PayValue* value) {
    // Comes first because getThroughData, chargePoint and productName all read the product from
    // payValue_.
    setPayValue(value);
    IGameData* data = gameData();
    std::string proxy = delegate_ ? delegate_->getUsingSDKPayProxyName() : "";
    int sdk = data ? data->getSDKNameID() : 0;
    logEvent(("np_create" + proxy + "paytrade").c_str());
    int exchange = delegate_ ? delegate_->getExchange() : 0;
    int gameId = delegate_ ? delegate_->getGameID() : 0;
    std::string clientChannel = data ? data->getClientChannelId() : "";
    std::string through = getThroughData();

    if (sdk == 99) {
        // A plug-in that needs no trade: its parameters are prepared here and nothing is sent.
        payModeMap.clear();
        // Set for exchange 1 only. The map outlives the call, so without the clear above, a name
        // from an earlier payment would stay in it.
        if (exchange == 1) payModeMap["Product_Name"] = productName();
        payModeMap["Product_Price"] = num(payValue_->price);
        payModeMap["Product_Count"] = "1";
        payModeMap["Role_Id"] = num(userId_);
        payModeMap["Role_Grade"] = "0";
        payModeMap["Role_Balance"] = "0";
        payModeMap["Server_Id"] = "1";
        // These values are handed over as they are, without the URL escaping that the query below
        // gives them.
        payModeMap["WifiID"] = buffer(&IGameData::getHardId, data);
        payModeMap["Imei"] = buffer(&IGameData::getImei, data);
        payModeMap["SystemId"] = buffer(&IGameData::getSystemId, data);
        payModeMap["Channel_Id"] = clientChannel;
        payModeMap["Client_Id"] = clientId_;
        payModeMap["Game_Id"] = num(gameId);
        payModeMap["Exchange_Id"] = num(exchange);
        payModeMap["App_name"] = data ? data->getAppName() : "";
        payModeMap["pay_point_num"] = num(chargePoint());
        payModeMap["through_data"] = through;
        payModeMap["NotificationResult"] = delegate_ ? delegate_->getPayNotificationMethod() : "";
        std::string upper = proxy;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF. A proxy name "abc" ends up as "PAYMODE_ABCPAY".
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        payModeMap["PayModeInfo"] = "PAYMODE_" + upper + "PAY";
        if (delegate_) {
            // The payment is started first and the trade reported as created afterwards. No
            // request goes out on this path, so requestStart is not called either.
            delegate_->payByMode(payModeMap, kPayModeSDK);
            delegate_->onCreateSDKPayTradeCompleted(true, 1, "");
        }
        return;
    }

    std::string query = "op=qmr_wap_create_vlsk&input_charset=UTF-8&way_op=" + esc(proxy);
    query = fill(
        "%s&client_channel_id=%s&app_client_id=%s&ext_args=%s&price=%d&user_id=%d&exchange_id=%d&game_id=%d",
        {query, esc(clientChannel), esc(clientId_), UrlEncode(payValue_->ext_args), num(payValue_->price),
         num(userId_), num(exchange), num(gameId)});
    // The host's text is appended unchanged, so it has to bring its leading "&" and its escaping
    // with it. This SDK gets no partner_app_id from the line below.
    if (sdk == 10 && data) query += data->getPayExtraUrl();
    std::string sdkApp = data ? data->getSDKAppid() : "";
    if (!sdkApp.empty() && sdk != 10) query += "&partner_app_id=" + esc(sdkApp);
    ParamMap extra(extQuery_.begin(), extQuery_.end());
    query += generator_.generatorUrlPara(extra, std::string());
    std::string third = data ? data->getThirdChannelid() : "";
    // The three parameters belong together and are sent only when the host has a third channel id.
    if (!third.empty()) {
        query += "&third_channel_id=" + esc(third) +
                 "&mac_address=" + esc(buffer(&IGameData::getHardId, data)) +
                 "&imei=" + esc(buffer(&IGameData::getImei, data));
    }
    // The same SMS parameters that createSkyPayTrade sends: charge point, version code and joined
    // channel id.
    if (sdk == 6) {
        query += "&pay_point_num=" + num(chargePoint()) +
                 "&app_version_code=" + num(data ? data->getVersionCode() : 0) +
                 "&third_channel_id=" + esc(smsChannelId());
    }
    // The nonce closes the query, and postTrade then appends the sign behind it.
    query = fill("%s&app_version_no=%s%s&nonce_str=%s",
                 {query, esc(appVersion_), throughPiece(through), getnonce_str()});
    postTrade(query, httpresponse_selector(PayTrades::onCreateSDKPayTradeCompleted), kRequestSDK,
              "sdkpaytrade");
}

void PayTrades::create360PayTrade(PayValue* value) {
    setPayValue(value);
    logEvent("np_create360paytrade");
    IGameData* data = gameData();
    std::string clientChannel = data ? data->getClientChannelId() : "";
    std::string exchange = num(delegate_ ? delegate_->getExchange() : 0);
    std::string through = getThroughData();
    // Taken once and kept, because getnonce_str reads the clock on each call and the sign and the
    // address must carry the same nonce.
    std::string nonce = getnonce_str();
    // The map holds the raw values and the address below the escaped ones, under the same names. A
    // parameter added to one has to be added to the other, or the sign no longer matches what is
    // sent.
    SignMap sign{{"op", "qmr_wap_create_vlsk"}, {"way_op", "way_wap_qihoo_secure"},
                 {"input_charset", "UTF-8"},    {"client_channel_id", clientChannel},
                 {"app_client_id", clientId_},  {"price", num(payValue_->price)},
                 {"user_id", num(userId_)},     {"game_id", gameId_},
                 {"exchange_id", exchange},     {"app_version_no", appVersion_},
                 {"nonce_str", nonce}};
    // Added under the same condition as in throughPiece, so an empty text is missing from both the
    // sign and the address.
    if (!through.empty()) sign["through_data"] = through;
    std::string url = getPayBaseUrl() + "thirdpay/createtrade.aspx" +
                      "?op=qmr_wap_create_vlsk&way_op=way_wap_qihoo_secure&input_charset=UTF-8" +
                      "&client_channel_id=" + esc(clientChannel) + "&app_client_id=" + esc(clientId_) +
                      "&price=" + num(payValue_->price) + "&user_id=" + num(userId_) +
                      "&exchange_id=" + exchange + "&game_id=" + esc(gameId_) +
                      "&app_version_no=" + esc(appVersion_) + "&nonce_str=" + nonce + throughPiece(through) +
                      "&sign=" + encriptyUrl(sign);
    // Everything is already in the address, so this skips postTrade, which would sign and post;
    // the start is therefore reported to the delegate here.
    send(url, nullptr, httpresponse_selector(PayTrades::onCreate360PayTradeCompleted), "360paytrade");
    if (delegate_) delegate_->requestStart(kRequestQihoo360);
}

void PayTrades::createBaiduPayTrade(PayValue* value) {
    setPayValue(value);
    logEvent("np_createbaidupaytrade");
    IGameData* data = gameData();
    std::string clientChannel = data ? data->getClientChannelId() : "";
    std::string exchange = num(delegate_ ? delegate_->getExchange() : 0);
    std::string partner = data ? data->getBD1Appid() : "";
    std::string through = getThroughData();
    std::string nonce = getnonce_str();
    // Built like the 360 request, with partner_app_id and way_version_no added to both the map and
    // the address.
    SignMap sign{{"op", "qmr_wap_create_vlsk"}, {"way_op", "way_wap_baidu_secure"},
                 {"input_charset", "UTF-8"},    {"client_channel_id", clientChannel},
                 {"app_client_id", clientId_},  {"price", num(payValue_->price)},
                 {"user_id", num(userId_)},     {"game_id", gameId_},
                 {"exchange_id", exchange},     {"app_version_no", appVersion_},
                 {"partner_app_id", partner},   {"way_version_no", "1.1"},
                 {"nonce_str", nonce}};
    if (!through.empty()) sign["through_data"] = through;
    std::string url = getPayBaseUrl() + "thirdpay/createtrade.aspx" +
                      "?op=qmr_wap_create_vlsk&way_op=way_wap_baidu_secure&input_charset=UTF-8" +
                      "&client_channel_id=" + esc(clientChannel) + "&app_client_id=" + esc(clientId_) +
                      "&price=" + num(payValue_->price) + "&user_id=" + num(userId_) +
                      "&exchange_id=" + exchange + "&way_version_no=1.1" + "&partner_app_id=" + esc(partner) +
                      "&game_id=" + esc(gameId_) + "&app_version_no=" + esc(appVersion_) +
                      "&nonce_str=" + nonce + throughPiece(through) + "&sign=" + encriptyUrl(sign);
    send(url, nullptr, httpresponse_selector(PayTrades::onCreateBaiduPayTradeCompleted), "baidupaytrade");
    if (delegate_) delegate_->requestStart(kRequestBaidu);
}

void PayTrades::createNd91PayTrade(PayValue* value) {
    setPayValue(value);
    logEvent("np_creatend91paytrade");
    IGameData* data = gameData();
    // The login password goes as the store's user token (escaped, never logged).
    std::string url =
        getPayBaseUrl() + "jiuyi/wapsecure/createtrade.aspx" + "?op=qmr_wap_create_vlsk&input_charset=UTF-8" +
        fill(
            "&client_channel_id=%s&app_client_id=%s&price=%d&user_id=%d&exchange_id=%d"
            "&user_key_token=%s&partner_app_id=%s",
            {esc(data ? data->getClientChannelId() : ""), esc(clientId_), num(payValue_->price), num(userId_),
             "1", esc(data ? data->getLastOperatePwd() : ""), esc(data ? data->getNd91Appid() : "")});
    send(url, nullptr, httpresponse_selector(PayTrades::onCreateNd91PayTradeCompleted), "nd91paytrade");
    if (delegate_) delegate_->requestStart(kRequestNd91);
}

void PayTrades::getVerifyCode() {
    // Needs no product, so it can be sent before payValue_ is set.
    send(getPayBaseUrl() + "verifycode.aspx?input_charset=" + esc("UTF-8"), nullptr,
         httpresponse_selector(PayTrades::onGetVerifyCodeCompleted), "verifycode");
    if (delegate_) delegate_->requestStart(kRequestVerifyCode);
}

void PayTrades::payCard(int exchangeId, const char* cardNo, const char* cardPassword,
                        const char* verifyCode) {
    // With a missing or empty field nothing is sent and the delegate hears nothing, so a caller
    // that wants to show a message has to check the fields itself.
    if (!cardNo || !*cardNo || !cardPassword || !*cardPassword || !verifyCode || !*verifyCode) return;
    IGameData* data = gameData();
    std::string number = cardNo;
    // Exactly 12 characters with a leading '3' choose the first path: "312345678901" does, while
    // the 11 characters of "31234567890" go to the game-card path. The number is not trimmed, so a
    // trailing space also changes the path.
    bool branded = number.size() == 12 && number[0] == '3';
    std::string url = getPayBaseUrl() +
                      (branded ? "solvarinecard/wapweb/charge.aspx" : "gamecard/wapweb/charge.aspx") +
                      "?op=qmr_wap_charge_vlsk&input_charset=UTF-8" + "&card_no=" + esc(number) +
                      "&card_pwd=" + esc(md5Hex(cardPassword)) + "&verify_code=" + esc(verifyCode) +
                      "&verify_code_key=" + esc(verifyCodeKey_);
    url = fill(
        "%s&client_channel_id=%s&app_client_id=%s&user_id=%d&exchange_id=%d",
        {url, esc(data ? data->getClientChannelId() : ""), esc(clientId_), num(userId_), num(exchangeId)});
    send(url, nullptr, httpresponse_selector(PayTrades::onPayCardCompleted), "paycard");
    if (delegate_) delegate_->requestStart(kRequestPayCard);
}

std::string PayTrades::productName() {
    IGameData* data = gameData();
    auto text = [data](const char* key) -> const char* { return data ? data->getStringById(key) : ""; };
    // With 1000 units and a first-pay reward of 200, the texts receive 1200, 200 and 1000; for a
    // repeat payment they receive 1000, 0 and 1000. The order total, reward, count is fixed, so
    // the format texts must take them in that order.
    int total =
        payValue_->isFirstPay ? payValue_->productnum + payValue_->firstpayrewardnum : payValue_->productnum;
    int reward = payValue_->isFirstPay ? payValue_->firstpayrewardnum : 0;
    int count = payValue_->productnum;
    // The same texts as the store plug-ins' product names, so one text reads right for both.
    if (payValue_->producttype == 1)
        return SafeFormat::format(text("HLS_PAY_PRODUCT_DEPOSIT"), total, reward, count);
    if (payValue_->producttype == 6) {
        // A score product's own description comes before the general score text, which is used
        // only when the description is empty.
        if (!payValue_->description.empty()) {
            return Charset::convertText(1, payValue_->description.c_str(),
                                        static_cast<long>(payValue_->description.size()));
        }
        return SafeFormat::format(text("HLS_PAY_PRODUCT_SCORE"), total, reward, count);
    }
    // Products of the other types are named by their title, without any amounts filled in.
    return payValue_->title;
}
