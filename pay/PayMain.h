#pragma once
// The shop: the tabbed frame with at most two tabs (silver, bit value 1; VIP, bit value 2), the page
// of the current tab, the pay modes a product offers, its dialog and its back handling. It hands its
// own game data, user id and first-pay record to the pay configuration while it is built, and tells
// its host when it closes.

#include <memory>
#include <string>
#include <vector>

#include "hall/core/PayWrapResultListener.h"
#include "pay/BaseMultiTabLayer.h"
#include "pay/GameDataForPay.h"
#include "pay/ITradesBackDelegate.h"
#include "pay/MyPayMode.h"
#include "pay/OnPayForVipTradeDelegate.h"
#include "pay/PayConfig.h"
#include "platform/engine/controls/EditBox.h"

class MobilePayListener;
class NotificationResult;
class OnNegativeClickListener;
class OnPositiveClickListener;
class PayTrades;
class PayWrap;

class Layer1Delegate;
class Layer2Delegate;

namespace engine {
class EditBox;
class HttpClient;
class HttpResponse;
}  // namespace engine

// The text "smsg : %s,paymode : %s,code : %d%s" of a plug-in result between two texts.
std::string parsedata(const NotificationResult& result, const char* first, const char* second);

class PayMain : public BaseMultiTabLayer,
                public PayWrapResultListener,
                public ITradesBackDelegate,
                public OnPayForVipTradeDelegate,
                public engine::EditBoxDelegate {
public:
    static constexpr int kPageTag = 20;
    static constexpr int kDialogTag = 15;
    static constexpr int kDialogZ = 1000;
    // Children of the shop: the grid page, the detail page and the grid's background.
    static constexpr int kGridTag = 1;
    static constexpr int kDetailTag = 2;
    static constexpr int kGridBackgroundTag = 21;
    // Children of the detail page and of the mode page.
    static constexpr int kModePageTag = 3;
    static constexpr int kBalanceLabelTag = 5;
    static constexpr int kSilverLabelTag = 6;
    static constexpr int kAmountBoxTag = 10;
    static constexpr int kCardNumberBoxTag = 11;
    static constexpr int kCardPasswordBoxTag = 12;
    static constexpr int kCodeBoxTag = 13;
    static constexpr int kCodePictureTag = 14;
    static constexpr int kCardMenuTag = 19;
    static constexpr int kSubmitMenuTag = 22;
    static constexpr int kEmptyModesTag = 23;
    static constexpr int kGridTableTag = 24;
    static constexpr int kModeListTag = 25;
    static constexpr int kProductValueTag = 26;
    static constexpr int kSubmitItemTag = 1;
    static constexpr int kChangeItemTag = 2;
    static constexpr float kCodePictureX = 464;
    // Touch priority of the pages' lists, boxes and buttons.
    static constexpr int kPagePriority = -199;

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
    int getExchange() override { return exchange_; }

    // The page of the current tab (tag kPageTag); null without one.
    engine::Node* getCurrentPage() const;
    engine::Layer* getGridPage() const { return gridPage_; }
    engine::Layer* getDetailPage() const { return detailPage_; }
    engine::Layer* getModePage() const { return modePage_; }
    engine::Layer* getVipPage() const { return vipPage_; }

    // ---- the silver tab's pages
    engine::Layer* createLayer1();
    // The detail page of a product: its mode list and the page of the first mode.
    engine::Layer* createLayer2(PayValue* product);
    // The page of the mode at that index of the list (the first past its end).
    engine::Layer* createLayer3(int modeIndex);
    void createNormalLayer();
    void createVarkonLayer();
    void createCardLayer();
    void removeLayer3();
    void removeLayer1();
    void removeLayer2();
    Layer1Delegate* getGridDelegate() const { return gridDelegate_.get(); }
    Layer2Delegate* getModeDelegate() const { return modeDelegate_.get(); }
    void editBoxReturn(engine::EditBox* box) override;
    // Back bound to no control: leaves from the grid or VIP page, returns to the grid from a detail page.
    void menuBackCallBack(engine::Ref* sender);
    // Bound to no control: switches the exchange id between 0 and 1.
    void onCheckerClicked(engine::Ref* sender);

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
    IGameData* getSharedGameDataForPay() override { return payData_; }
    void setSharedGameDataForPay(IGameData* data) { payData_ = data ? data : &gameData_; }
    // The trade client, a child of the shop, set up with the user, client, game, version and device.
    PayTrades* getPayTrades() override { return trades_; }
    PayWrap* getPayWrap() const { return payWrap_; }
    void setPayWrap(PayWrap* wrap);

    // ---- buying
    // The pay now button: the trade of the selected mode (nothing for the Varkon exchange, whose
    // page has its own button).
    void onSubmitClicked(engine::Ref* sender);
    void createAliPayTrade(int exchangeId) override;
    void createUnionPayTrade(int exchangeId) override;
    void createSkyPayTrade(int exchangeId);
    void createSilvershellPayTrade(int exchangeId);
    void createWeChatPayTrade(int exchangeId);
    void createMobileCarriersPayTrade(int exchangeId);
    void create360PayTrade(PayValue* value) override;
    void createBaiduPayTrade(PayValue* value) override;
    void createNd91PayTrade(PayValue* value);
    // One store-SDK trade at a time.
    void createSDKPayTrade(PayValue* value) override;
    // The card page's number, password and code, each required.
    void payCard(int exchangeId);
    void getVerifyCode();
    void onFetchClicked(engine::Ref* sender);
    // The Varkon page's exchange button: the amount box's number, above 0.
    void onExchageClicked(engine::Ref* sender);
    void InitHardInfo(int unused);
    // The selected entry of the mode list (0 when the list is built).
    int getSelectedMode() const;

    // ---- the trade client's callbacks
    void onCreateSkyPayTradeCompleted(bool ok, int code, const char* message) override;
    void onCreateAliPayTradeCompleted(bool ok, int code, const char* message) override;
    void onCreateUnionPayTradeCompleted(bool ok, int code, const char* message) override;
    void onGetVerifyCodeCompleted(bool ok, engine::Image* image) override;
    void onCreate360PayTradeCompleted(bool ok, int code, const char* message) override;
    void onCreateNd91PayTradeCompleted(bool ok, int code, const char* message) override;
    void onCreateBaiduPayTradeCompleted(bool ok, int code, const char* message) override;
    void onCreateSDKPayTradeCompleted(bool ok, int code, const char* message) override;
    void onCreateSilverShellPayTradeCompleted(bool ok, int code, const char* message) override;
    void onCreateWeChatPayTradeCompleted(bool ok, int code, const char* message) override;
    void onCreateMobileCarriersPayTradeCompleted(bool ok, int code, const char* message) override;
    void onPayCardFailed() override;
    void onPayCardSucceed(bool ok, int code, const char* message) override;
    // The plug-in's result, observed as "PayMain::onPayResult" while the shop is on the stage.
    void onPayResult(engine::Ref* result) override;
    void requestFinish(int request) override;
    void requestStart(int request) override;
    bool isOnTradingBack() override;
    int getPayModeCard() const override;
    std::string getPayBaseUrl() override;
    void logEvent(const char* name, std::map<std::string, std::string>* params) override;
    void payByMode(std::map<std::string, std::string> params, MyPayMode mode) override;
    int getUsingSDKNameID() override;
    int getGameID() override;
    std::string getUsingSDKPayProxyName() override;
    std::map<std::string, std::string> getSDKParaPairs() override;
    std::string getPayNotificationMethod() override;

    // ---- the pay bridge's answers
    void onQueryWealthResultSucceed(double balance) override;
    void onQueryWealthResultFailed(int code, const char* message) override;
    void onExchangeWealthResultSucceed() override;
    void onExchangeWealthResultFailed(int code, const char* message) override;
    void onBuyVipResultSucceed() override;
    void onBuyVipResultFailed() override;

    // The signed pay-result record of the last trade to the pay proxy (request 10).
    void SendResultRecord(const NotificationResult& result, MyPayResultState status);

private:
    PayMain();
    bool init(int userId, int gameBouts, const char* clientId, MobilePayListener* listener, int tabMask,
              int initialTab);
    using BaseMultiTabLayer::init;
    void InitPayLayer(int userId, int gameBouts, const char* clientId, MobilePayListener* listener);

    engine::Layer* createPayDepositLayer();
    engine::Layer* createPayVipLayer();
    void removeLayerVip();
    void removeCurLayer();
    // The host's own back handling, then the shop's removal if the host left it in place.
    void leaveToHost();
    bool smsChecksPass(const PayValue& product) const;
    void pugePayMin();

    void onResultRecordSent(engine::HttpClient* client, engine::HttpResponse* response);
    void showPaySuccessDialog(float);
    void showPayFailedDialog(float);
    // 0.1 s after a store SDK confirmed its trade: the payment is open while the shop is.
    void startPayMode(float);
    // Pattern of the store SDKs' trade answers; the token codes send the user to log in again.
    void storeTradeAnswer(bool ok, int code, const char* message, bool bothTokenCodes, bool tokenCodes);
    // Pattern of the channels whose plug-in the trade client has already started.
    void channelTradeAnswer(bool ok, int code, const char* message);
    // The mode page shown, or null; its kind by the selected mode's shop number.
    engine::Layer* shownModePage(int shopMode) const;
    float topBarHeight() const;
    // The height of the mode pages' background, on the mode page.
    float modeBackgroundY() const;
    void addModeBackground();
    void addSubmitButton(const char* titleKey, engine::SEL_MenuHandler handler, int menuTag);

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
    PayWrap* payWrap_ = nullptr;
    // A store's trade is confirmed and its plug-in has not answered yet.
    bool storePaymentOpen_ = false;
    std::unique_ptr<Layer1Delegate> gridDelegate_;
    std::unique_ptr<Layer2Delegate> modeDelegate_;
    engine::EditBox* cardNumberBox_ = nullptr;
    engine::EditBox* cardPasswordBox_ = nullptr;
    engine::EditBox* codeBox_ = nullptr;
};
