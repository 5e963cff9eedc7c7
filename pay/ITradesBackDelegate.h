#pragma once
// How the trade client reaches the shop: completions of every request, request start and finish,
// the shop's state, the device and channel values, the plug-ins and analytics. The bool of a
// completion says whether the reply was understood, the int is the pay proxy's result code (1 =
// success), the text a message or null.

#include <map>
#include <string>

#include "pay/MyPayMode.h"

class IGameData;

namespace engine {
class Image;
class Ref;
}  // namespace engine

class ITradesBackDelegate {
public:
    virtual void onCreateSkyPayTradeCompleted(bool ok, int code, const char* message) = 0;
    virtual void onCreateAliPayTradeCompleted(bool ok, int code, const char* message) = 0;
    virtual void onCreateUnionPayTradeCompleted(bool ok, int code, const char* message) = 0;
    // image: autoreleased, or null.
    virtual void onGetVerifyCodeCompleted(bool ok, engine::Image* image) = 0;
    virtual void onCreate360PayTradeCompleted(bool ok, int code, const char* message) = 0;
    virtual void onCreateNd91PayTradeCompleted(bool ok, int code, const char* message) = 0;
    virtual void onCreateBaiduPayTradeCompleted(bool ok, int code, const char* message) = 0;
    virtual void onCreateSDKPayTradeCompleted(bool ok, int code, const char* message) = 0;
    virtual void onCreateSilverShellPayTradeCompleted(bool ok, int code, const char* message) = 0;
    virtual void onCreateWeChatPayTradeCompleted(bool ok, int code, const char* message) = 0;
    virtual void onCreateMobileCarriersPayTradeCompleted(bool ok, int code, const char* message) = 0;
    virtual void onPayCardFailed() = 0;
    virtual void onPayCardSucceed(bool ok, int code, const char* message) = 0;
    virtual void onPayResult(engine::Ref* result) = 0;
    virtual void requestFinish(int request) = 0;
    virtual void requestStart(int request) = 0;
    // Whether the shop still wants the verification-code and card answers.
    virtual bool isOnTradingBack() { return true; }
    // 4: the card form.
    virtual int getPayModeCard() const = 0;
    // Ends in "/".
    virtual std::string getPayBaseUrl() = 0;
    virtual void logEvent(const char* name, std::map<std::string, std::string>* params) = 0;
    virtual IGameData* getSharedGameDataForPay() = 0;
    virtual void payByMode(std::map<std::string, std::string> params, MyPayMode mode) = 0;
    virtual int getExchange() = 0;
    virtual int getUsingSDKNameID() = 0;
    virtual int getGameID() = 0;
    virtual std::string getUsingSDKPayProxyName() = 0;
    // Plug-in parameter name to reply field name.
    virtual std::map<std::string, std::string> getSDKParaPairs() = 0;
    virtual std::string getPayNotificationMethod() = 0;

protected:
    ~ITradesBackDelegate() = default;
};

// Request numbers of requestStart and requestFinish.
enum PayRequest {
    kRequestAlipay = 0,
    kRequestUppay = 1,
    kRequestSkypay = 2,
    kRequestSShellpay = 3,
    kRequestVerifyCode = 6,
    kRequestPayCard = 7,
    kRequestQihoo360 = 8,
    kRequestNd91 = 9,
    kRequestBaidu = 10,
    kRequestSDK = 17,
    kRequestWeChat = 19,
    kRequestMobileCarriers = 20,
};
