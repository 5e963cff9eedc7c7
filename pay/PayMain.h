#pragma once
// The shop: the tabbed frame with at most two tabs (silver, bit value 1; VIP, bit value 2), the page
// of the current tab, the pay modes a product offers, its dialog and its back handling. It hands its
// own game data, user id and first-pay record to the pay configuration while it is built, and tells
// its host when it closes.

#include <string>
#include <vector>

#include "pay/BaseMultiTabLayer.h"
#include "pay/GameDataForPay.h"
#include "pay/MyPayMode.h"
#include "pay/PayConfig.h"

class MobilePayListener;
class NotificationResult;
class OnNegativeClickListener;
class OnPositiveClickListener;
class PayTrades;

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class PayMain : public BaseMultiTabLayer {
public:
    static constexpr int kPageTag = 20;
    static constexpr int kDialogTag = 15;
    static constexpr int kDialogZ = 1000;

    // One entry of a product's mode list; mode is the shop's own numbering (0 Alipay, 1 UnionPay,
    // 2 SMS, 3 Varkon exchange, 4 prepaid card, 5 WeChat, 6 carriers' short message, 7 store currency).
    struct PayMode {
        int mode = 0;
        std::string pressedImage;
        std::string normalImage;
        std::string name;
    };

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
    // Turns the caller's mask and bit-valued first tab into the shop's mask and a tab index.
    void setTabOrder(int& mask, int& tab);
    // The page of a tab index: 0 silver, 1 VIP, 20 none.
    int getActionIndex(int tabIndex) const;
    void setExchange(int exchange) { exchange_ = exchange; }
    int getExchange() const { return exchange_; }

    // The page of the current tab (tag kPageTag); null without one.
    engine::Node* getCurrentPage() const;
    engine::Layer* getGridPage() const { return gridPage_; }
    engine::Layer* getDetailPage() const { return detailPage_; }
    engine::Layer* getVipPage() const { return vipPage_; }

    // The modes the trade client's current product allows, in the product's order.
    void loadPayMode();
    // A fixed list for a store build: the carriers' short message and the store currency.
    void loadPayModeOppo();
    const std::vector<PayMode>& getPayModes() const { return payModes_; }

    void showDialog(const char* text, OnPositiveClickListener* positive, OnNegativeClickListener* negative);
    void hideDialog();
    bool dismissDialog();

    // An SDK payment is in progress: back only logs. The plug-in's answer ends it, and so does a back
    // press once paying_hold_seconds have passed, so that a plug-in that never answers does not keep
    // the user in the shop.
    void setPaying(bool paying);
    bool isPaying() const { return paying_; }
    void setVipPending(bool pending) { vipPending_ = pending; }
    bool isVipPending() const { return vipPending_; }

    void goBack(engine::Ref* sender) override;
    void onBackClicked(engine::Ref* sender) override;
    void keyBackClicked() override;
    void actionCallback() override;
    void onAddTabs() override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void setTouchPriority(int priority) override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onEnter() override;
    void onExit() override;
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
    using BaseMultiTabLayer::init;
    void InitPayLayer(int userId, int gameBouts, const char* clientId, MobilePayListener* listener);

    engine::Layer* createPayDepositLayer();
    engine::Layer* createPayVipLayer();
    engine::Layer* createLayer1();
    void removeLayer1();
    void removeLayer2();
    void removeLayerVip();
    void removeCurLayer();
    // The host's own back handling, then the shop's removal if the host left it in place.
    void leaveToHost();
    bool smsChecksPass(const PayValue& product) const;
    void pugePayMin();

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
    int exchange_ = 2;
    bool paying_ = false;
    long long payingSince_ = 0;
    bool vipPending_ = false;
    engine::Layer* gridPage_ = nullptr;
    engine::Layer* detailPage_ = nullptr;
    engine::Layer* modePage_ = nullptr;
    engine::Layer* vipPage_ = nullptr;
    std::vector<PayMode> payModes_;
};
