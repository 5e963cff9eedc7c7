#pragma once
// The shop's client of the pay proxy: builds each channel's trade request (parameter order, channel
// code, device and channel values, through data, nonce and signature), charges prepaid cards and
// fetches the card form's verification picture; reads the replies, turns a created trade into the
// parameter map of the channel's plug-in and starts the plug-in. It never talks to the user: every
// outcome reaches the shop through ITradesBackDelegate. A child node of the shop; each request keeps
// it alive until its reply has been handled. Main thread only.

#include <map>
#include <string>

#include "pay/ITradesBackDelegate.h"
#include "pay/PayConfig.h"
#include "pay/UrlGenerator.h"
#include "platform/engine/nodes/Node.h"
#include "platform/engine/services/HttpRequest.h"

class NotificationResult;

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class PayTrades : public engine::Node {
public:
    static PayTrades* create();

    void setPayMain(ITradesBackDelegate* delegate) { delegate_ = delegate; }
    void setUserId(int id) { userId_ = id; }
    int getUserId() const { return userId_; }
    void setClientId(const std::string& id) { clientId_ = id; }
    void setGameId(const std::string& id) { gameId_ = id; }
    void setAppVersion(const std::string& version) { appVersion_ = version; }
    void setDeviceId(const std::string& id) { deviceId_ = id; }
    PayValue* getPayValue() const { return payValue_; }
    void setPayValue(PayValue* value) { payValue_ = value ? value : &ownValue_; }
    void initPayValue() { payValue_ = &ownValue_; }
    void setPayPrice(int price) { payValue_->price = price; }
    void setWealth(int wealth) { wealth_ = wealth; }
    int getWealth() const { return wealth_; }
    void addExtTradeQuestPara(std::string key, std::string value) { extQuery_[key] = value; }
    void addExtTradePara(std::string key, std::string value) { extPlugin_[key] = value; }

    void createAliPayTrade(int exchangeId);
    void createUnionPayTrade(int exchangeId);
    void createSkyPayTrade(int exchangeId);
    void createSilvershellPayTrade(int exchangeId);
    void createWeChatPayTrade(int exchangeId);
    void createMobileCarriersPayTrade(int exchangeId);
    void create360PayTrade(PayValue* value);
    void createBaiduPayTrade(PayValue* value);
    void createNd91PayTrade(PayValue* value);
    void createSDKPayTrade(PayValue* value);
    // Sends nothing unless the card number, the password and the verification code are all given.
    void payCard(int exchangeId, const char* cardNo, const char* cardPassword, const char* verifyCode);
    void getVerifyCode();

    std::string getnonce_str();
    // The through data of the current product, or empty when none goes with the trade.
    std::string getThroughData();
    std::string getThroughDataForDepositPay();
    std::string getThroughDataForScorePay();
    std::string getPayBaseUrl();
    void logEvent(const char* name);

    // The unsigned result report to the channel's own return address.
    void SendResultRecord(const NotificationResult& result, MyPayResultState state);

    // The plug-in parameters of the last created trade; read by the shop.
    std::map<std::string, std::string> payModeMap;
    const std::string& getVerifyCodeKey() const { return verifyCodeKey_; }

    // Reply handlers (engine HTTP callbacks).
    void onCreateAliPayTradeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onCreateUnionPayTradeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onCreateSkyPayTradeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onCreateSilverShellPayTradeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onCreateWeChatPayTradeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onCreateMobileCarriersPayTradeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onCreate360PayTradeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onCreateBaiduPayTradeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onCreateNd91PayTradeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onCreateSDKPayTradeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onGetVerifyCodeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onPayCardCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    enum Channel {
        kAli,
        kUnion,
        kSky,
        kSShell,
        kWeChat,
        kCarriers,
        kQihoo,
        kBaidu,
        kNd91,
        kSDK,
        kChannelCount
    };

protected:
    PayTrades() = default;

private:
    struct ChannelInfo;
    static const ChannelInfo& info(Channel channel);

    IGameData* gameData();
    // The shop when it can still be told: a client whose shop has gone drops its answers.
    ITradesBackDelegate* shop();
    void send(const std::string& url, const std::string* body, engine::SEL_HttpResponse callback,
              const char* tag);
    std::string javaSigned(const std::string& query);
    void postTrade(const std::string& query, engine::SEL_HttpResponse callback, int request, const char* tag);
    void handleTrade(Channel channel, engine::HttpResponse* response);
    void fillChannel(Channel channel, const Json::Value& data);
    void complete(Channel channel, bool ok, int code, const char* message);
    // The product name of the trade that needs no proxy, and that of the 360 and 91-store plug-ins.
    std::string productName();
    std::string storeProductName();
    int chargePoint() const;
    std::string smsChannelId();

    ITradesBackDelegate* delegate_ = nullptr;
    PayValue ownValue_;
    PayValue* payValue_ = &ownValue_;
    int userId_ = 0;
    int wealth_ = 0;
    std::string clientId_;
    std::string appVersion_;
    std::string deviceId_;
    std::string gameId_;
    std::string verifyCodeKey_;
    std::map<std::string, std::string> extQuery_;
    std::map<std::string, std::string> extPlugin_;
    UrlGenerator generator_;
    // Set when a request goes out from inside a shop, so its answer can tell that the shop is gone.
    bool sentFromShop_ = false;
};
