/*
 * Plays the shop behind ITradesBackDelegate and keeps what it is told, so that a test can compare
 * it afterwards. Results of trades, cards and the verification picture end in completions, while
 * request starts, request finishes, event names and payByMode calls go to lists of their own.
 * Order is kept within a list, not between two lists. Queries are answered from public fields,
 * which a test sets before the call that reads them, or from constants.
 */
#pragma once
// The shop as the trade client sees it: records every call in order.

#include <map>
#include <string>
#include <vector>

#include "pay/ITradesBackDelegate.h"
#include "platform/engine/art/Image.h"

namespace pay_test {

// One reported result. The name tells which callback it came through, since they share one list;
// fields a callback has no value for keep their defaults.
struct Completion {
    std::string name;
    bool ok = false;
    int code = 0;
    // Tells a null message from an empty one: both leave message empty, but only the empty one
    // sets this to true.
    bool hasMessage = false;
    std::string message;
    int imageWidth = -1;  // verification code: -1 no image
};

class RecordingShop : public ITradesBackDelegate {
public:
    explicit RecordingShop(IGameData* data) : data_(data) {}
    virtual ~RecordingShop() = default;

    void onCreateSkyPayTradeCompleted(bool ok, int code, const char* m) override { done("sky", ok, code, m); }
    void onCreateAliPayTradeCompleted(bool ok, int code, const char* m) override { done("ali", ok, code, m); }
    void onCreateUnionPayTradeCompleted(bool ok, int code, const char* m) override {
        done("union", ok, code, m);
    }
    // Fills its entry without done(), as it carries a picture instead of a code and message. Only
    // the width is kept, so the image need not outlive the call.
    void onGetVerifyCodeCompleted(bool ok, engine::Image* image) override {
        Completion c;
        c.name = "verifycode";
        c.ok = ok;
        c.imageWidth = image ? image->width() : -1;
        completions.push_back(c);
    }
    void onCreate360PayTradeCompleted(bool ok, int code, const char* m) override { done("360", ok, code, m); }
    void onCreateNd91PayTradeCompleted(bool ok, int code, const char* m) override {
        done("nd91", ok, code, m);
    }
    void onCreateBaiduPayTradeCompleted(bool ok, int code, const char* m) override {
        done("baidu", ok, code, m);
    }
    void onCreateSDKPayTradeCompleted(bool ok, int code, const char* m) override { done("sdk", ok, code, m); }
    void onCreateSilverShellPayTradeCompleted(bool ok, int code, const char* m) override {
        done("sshell", ok, code, m);
    }
    void onCreateWeChatPayTradeCompleted(bool ok, int code, const char* m) override {
        done("wechat", ok, code, m);
    }
    void onCreateMobileCarriersPayTradeCompleted(bool ok, int code, const char* m) override {
        done("carriers", ok, code, m);
    }
    // Has no arguments to record, so it is entered as a failure with code 0 and no message.
    void onPayCardFailed() override { done("cardfailed", false, 0, nullptr); }
    void onPayCardSucceed(bool ok, int code, const char* m) override { done("card", ok, code, m); }
    void onPayResult(engine::Ref*) override {}
    void requestFinish(int request) override { finished.push_back(request); }
    void requestStart(int request) override { started.push_back(request); }
    bool isOnTradingBack() override { return waiting; }
    int getPayModeCard() const override { return payModeCard; }
    std::string getPayBaseUrl() override { return base; }
    void logEvent(const char* name, std::map<std::string, std::string>*) override { events.push_back(name); }
    IGameData* getSharedGameDataForPay() override { return data_; }
    // The parameters are copied into the entry, so later changes by the caller do not show in it.
    void payByMode(std::map<std::string, std::string> params, MyPayMode mode) override {
        plugins.push_back({static_cast<int>(mode), params});
    }
    int getExchange() override { return exchange; }
    int getUsingSDKNameID() override { return 0; }
    int getGameID() override { return 364; }
    std::string getUsingSDKPayProxyName() override { return proxyName; }
    std::map<std::string, std::string> getSDKParaPairs() override { return pairs; }
    std::string getPayNotificationMethod() override { return "PayMain::onPayResult"; }

    struct Plugin {
        int mode;
        std::map<std::string, std::string> params;
    };

    std::string base;
    bool waiting = true;
    int payModeCard = 4;
    int exchange = 1;
    std::string proxyName = "anysdk";
    std::map<std::string, std::string> pairs;
    std::vector<Completion> completions;
    std::vector<int> started;
    std::vector<int> finished;
    std::vector<std::string> events;
    std::vector<Plugin> plugins;

private:
    // Copies the text, because the pointer may not be valid after the callback. The null check
    // comes first, as a std::string must not be built from a null pointer.
    void done(const char* name, bool ok, int code, const char* message) {
        Completion c;
        c.name = name;
        c.ok = ok;
        c.code = code;
        c.hasMessage = message != nullptr;
        c.message = message ? message : "";
        completions.push_back(c);
    }
    // Borrowed from the test, which must keep it alive as long as the shop may be asked for it; it
    // is not released here.
    IGameData* data_;
};

}  // namespace pay_test
