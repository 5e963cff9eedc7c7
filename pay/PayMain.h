#pragma once
// The shop layer as far as the pay entry point needs it: it keeps what it was opened with, hands its
// own game data, user id and first-pay record to the pay configuration while it is built, and tells
// its host when it closes. The tabbed frame, the pages and the buying flow are built over it.

#include <string>

#include "pay/GameDataForPay.h"
#include "pay/MyPayMode.h"
#include "pay/PayConfig.h"
#include "platform/engine/nodes/Layer.h"

class MobilePayListener;
class NotificationResult;
class PayTrades;

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class PayMain : public engine::Layer {
public:
    // Autoreleased; null without a listener.
    static PayMain* create(int userId, int gameBouts, const char* clientId, MobilePayListener* listener,
                           int tabMask, int initialTab);
    ~PayMain() override;

    // Leaves the host: the host is told first, then the layer is removed from it.
    void closeShop();

    int getUserId() const { return userId_; }
    int getGameBouts() const { return gameBouts_; }
    const std::string& getClientId() const { return clientId_; }
    MobilePayListener* getListener() const { return listener_; }
    int getTabMask() const { return tabMask_; }
    int getInitialTab() const { return initialTab_; }
    IGameData* getGameData() { return &gameData_; }
    // The device answers the signed requests use: the embedded game data unless replaced (a host
    // or test without the device's Java side).
    IGameData* getSharedGameDataForPay() { return payData_; }
    void setSharedGameDataForPay(IGameData* data) { payData_ = data ? data : &gameData_; }
    // The trade client, a child of the shop, set up with the user, client, game, version and device.
    PayTrades* getPayTrades() const { return trades_; }

    // The signed pay-result record of the last trade to the pay proxy (request 10).
    void SendResultRecord(const NotificationResult& result, MyPayResultState status);
    void requestStart(int request);
    void requestFinish(int request);

private:
    PayMain() = default;
    bool init(int userId, int gameBouts, const char* clientId, MobilePayListener* listener, int tabMask,
              int initialTab);
    using engine::Layer::init;

    void onResultRecordSent(engine::HttpClient* client, engine::HttpResponse* response);

    GameDataForPay gameData_;
    IGameData* payData_ = &gameData_;
    PayTrades* trades_ = nullptr;
    PayValue tradeValue_;
    int userId_ = -1;
    int gameBouts_ = 0;
    std::string clientId_;
    MobilePayListener* listener_ = nullptr;
    int tabMask_ = 0;
    int initialTab_ = 0;
};
