/*
 * Runs the shop layer: tabs chosen by a bit mask, the page of the selected tab, the payment modes
 * a product may use, and what the back key does during a payment. init fixes the tab order, gives
 * the configuration and the trade client this shop's data, then opens the first page through
 * actionCallback. The page pointers double as state, since goBack reads them to choose between the
 * product grid and leaving. Entering the stage makes the shop the pay wrapper's result listener;
 * leaving undoes that and drops the shop's artwork.
 */
#include "pay/PayMain.h"

#include <new>

#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/core/PayWrap.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/JniUtils.h"
#include "pay/BaseTab.h"
#include "pay/MobilePayListener.h"
#include "pay/NotificationResult.h"
#include "pay/PayClock.h"
#include "pay/PayConfig.h"
#include "pay/PayPages.h"
#include "pay/PaySettings.h"
#include "pay/PayTrades.h"
#include "pay/PayVipLayer.h"
#include "pay/QmrMobilePay.h"
#include "pay/SkyLimit.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/services/NotificationCenter.h"

namespace {
const int kVipRefreshRequest = 11;
// Serves both as the "no page" answer of getActionIndex and as its search bound, so mask bits from
// 20 up can never select a page.
const int kNoPage = 20;

// Turns a missing string into an empty one, so the labels and mode names built from it never start
// from a null pointer.
const char* text(const char* key) {
    const char* t = StringUtils::getStringById(key);
    return t ? t : "";
}
}  // namespace

PayMain::PayMain() : gridDelegate_(new Layer1Delegate(this)), modeDelegate_(new Layer2Delegate(this)) {
    setPayWrap(GameData::sharedGameData()->getPayWrap());
}

PayMain* PayMain::create(int userId, int gameBouts, const char* clientId, MobilePayListener* listener,
                         int tabMask, int initialTab) {
    PayMain* shop = new (std::nothrow) PayMain();
    if (shop == nullptr) return nullptr;
    return engine::finishCreate(shop, shop->init(userId, gameBouts, clientId, listener, tabMask, initialTab));
}

bool PayMain::init(int userId, int gameBouts, const char* clientId, MobilePayListener* listener, int tabMask,
                   int initialTab) {
    if (!listener) return false;
    initialTab_ = initialTab;
    // Rewrites both arguments by reference, which is why initialTab_ is saved first. It runs
    // before the base init so that tabMask_, which onAddTabs reads, is set however early the base
    // class adds its tabs.
    setTabOrder(tabMask, initialTab);
    if (!BaseMultiTabLayer::init(getTouchPriority())) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    clientId_ = clientId ? clientId : "";
    InitPayLayer(userId, gameBouts, clientId_.c_str(), listener);
    // Has to stay last: opening the VIP page uses trades_ without a null check, and InitPayLayer
    // creates it.
    actionCallback();
    return true;
}

// The configuration is a singleton that outlives this layer, yet it receives the address of the
// member gameData_; the destructor has to take that back. The user id is set before the update
// because the configuration's day key and record file are named after it.
void PayMain::InitPayLayer(int userId, int gameBouts, const char* clientId, MobilePayListener* listener) {
    userId_ = userId;
    gameBouts_ = gameBouts;
    PayConfig* config = PayConfig::sharedPayConfig();
    config->setGameData(&gameData_);
    config->SetUserID(userId);
    config->UpdatePayConfigData();

    GameConfig& hall = GameData::sharedGameData()->getConfig();
    // Zero-filled, so the device id is a valid empty text if nothing is written into it.
    char hardId[32] = {0};
    gameData_.getHardId(hardId);
    trades_ = PayTrades::create();
    trades_->setPayMain(this);
    trades_->setUserId(userId);
    trades_->setClientId(clientId ? clientId : "");
    trades_->setGameId(std::to_string(hall.getGameId()));
    trades_->setAppVersion(hall.getGameVersionText());
    trades_->setDeviceId(hardId);
    trades_->setPayValue(&tradeValue_);
    addChild(trades_);
    listener_ = listener;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("newpay.plist");
}

// tab arrives as a bit value and leaves as a row index: the number of mask bits below its highest
// set bit. With mask 3, tab 2 has its highest bit at 1 and one mask bit below it, so the index is
// 1; with mask 2 the same tab gives index 0. A tab that is 0, negative or outside the mask falls
// back to the index the base class already holds. A mask of -1 stands for both tabs.
void PayMain::setTabOrder(int& mask, int& tab) {
    if (mask == -1) mask = 3;
    if (tab >= 0 && (tab & mask) != 0) {
        int high = 0;
        for (int bit = 30; bit >= 0; --bit)
            if (tab & (1 << bit)) {
                high = bit;
                break;
            }
        int below = 0;
        for (int bit = 0; bit < high; ++bit)
            if (mask & (1 << bit)) ++below;
        tab = below;
        setCurItemIdx(tab);
    } else {
        tab = getCurItemIdx();
    }
    tabMask_ = mask;
}

// The reverse of setTabOrder: finds the mask bit behind a row index. With mask 2, index 0 gives 1,
// the VIP page; with mask 1, index 1 runs out of bits and gives kNoPage.
int PayMain::getActionIndex(int tabIndex) const {
    if (tabIndex < 0) return kNoPage;
    int seen = 0;
    for (int bit = 0; bit < kNoPage; ++bit)
        if (tabMask_ & (1 << bit)) {
            if (seen == tabIndex) return bit;
            ++seen;
        }
    return kNoPage;
}

// Tabs must be added in rising bit order, because getActionIndex counts the mask bits in that
// order to match a row to its page. A new tab therefore needs its bit here and a case in
// actionCallback.
void PayMain::onAddTabs() {
    if (tabMask_ & 1) {
        if (BaseTab* tab = BaseTab::create()) {
            tab->setTabLabel(text("HLS_PAY_DEPOSIT_LAYER_TITLE"));
            addTab(tab);
        }
    }
    if (tabMask_ & 2) {
        if (BaseTab* tab = BaseTab::create()) {
            tab->setTabLabel(text("HLS_PAY_VIP_LAYER_TITLE"));
            addTab(tab);
        }
    }
}

void PayMain::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    BaseMultiTabLayer::tableCellTouched(table, cell);
}

void PayMain::actionCallback() {
    // The old page goes first, even when the index then maps to no page; the shop is left without
    // one in that case.
    removeCurLayer();
    AudioEngine::shareAudioEngine()->playPressEffect();
    engine::Layer* page = nullptr;
    switch (getActionIndex(getCurItemIdx())) {
        case 0:
            page = createPayDepositLayer();
            break;
        case 1:
            page = createPayVipLayer();
            break;
        default:
            break;
    }
    if (page) page->setTag(kPageTag);
}

engine::Node* PayMain::getCurrentPage() const {
    if (vipPage_) return vipPage_;
    if (detailPage_) return detailPage_;
    return gridPage_;
}

engine::Layer* PayMain::createPayDepositLayer() {
    HallInterface::recordHallEvent(50);
    exchange_ = PayConfig::sharedPayConfig()->paytype == 3 ? 3 : 1;
    return createLayer1();
}

// Once the page is up the shop's own keypad is off, and removeCurLayer is what turns it on again,
// so switching away from this page has to pass through there. If the page cannot be created, the
// keypad stays on and vipPage_ stays null.
engine::Layer* PayMain::createPayVipLayer() {
    HallInterface::recordHallEvent(47);
    exchange_ = 2;
    trades_->initPayValue();
    PayVipLayer* page = PayVipLayer::create(kPagePriority);
    if (page == nullptr) return nullptr;
    vipPage_ = page;
    vipPage_->setPosition(engine::Point(0, 0));
    addChild(vipPage_, 10);
    // The page's own back key asks the shop to go back.
    setKeypadEnabled(false);
    page->setDelegate(this);
    return vipPage_;
}

void PayMain::removeLayer1() {
    if (gridPage_) gridPage_->removeFromParentAndCleanup(true);
    gridPage_ = nullptr;
}

void PayMain::removeLayer2() {
    if (detailPage_) detailPage_->removeFromParentAndCleanup(true);
    detailPage_ = nullptr;
    // The mode page and the text boxes are forgotten together with the detail page, so that no
    // later call reaches a node that went away with it.
    modePage_ = nullptr;
    cardNumberBox_ = cardPasswordBox_ = codeBox_ = nullptr;
}

void PayMain::removeLayerVip() {
    if (vipPage_) vipPage_->removeFromParentAndCleanup(true);
    vipPage_ = nullptr;
}

// Can be called with no page showing, since each step checks its pointer or looks the node up
// first. The grid's background is a child of the shop itself and would stay behind if just the
// grid page were removed.
void PayMain::removeCurLayer() {
    setKeypadEnabled(true);
    removeLayerVip();
    removeLayer1();
    removeLayer2();
    if (engine::Node* background = getChildByTag(kGridBackgroundTag)) removeChild(background, true);
}

// Decides whether a product may be paid by text message. At least one SMS channel must be enabled
// and a SIM card usable; the carrier channel also needs a known carrier, and the price, play-count
// and spending limits apply when the sky channel is on. With the default limits a price of 10
// passes and 11 fails, and 30 bouts pass while 29 fail.
bool PayMain::smsChecksPass(const PayValue& product) const {
    GameConfig& hall = GameData::sharedGameData()->getConfig();
    const bool sky = hall.isSkyPaySupport();
    const bool carriers = hall.isMobileCarriersPaySupport();
    if (!sky && !hall.isSshellPaySupport() && !carriers) {
        HC_LOGI("PayMain::loadPayMode: smsSupport == false");
        return false;
    }
    if (!JniUtils_isSimCardSupported()) {
        HC_LOGI("PayMain::loadPayMode: false == JniUtils_isSimCardSupported()");
        return false;
    }
    if (carriers && JniUtils_getMobileCarriersID() < 1) {
        HC_LOGI("PayMain::loadPayMode: unknow simtype");
        return false;
    }
    if (sky) {
        SkyPayConfig* skyPay = PayConfig::sharedPayConfig()->getSkyPay();
        const SkyPayConfig defaults;
        // Without a loaded configuration the built-in defaults apply, so the limits are not
        // skipped.
        const SkyPayConfig& limits = skyPay ? *skyPay : defaults;
        if (product.price > limits.maxparvalue) {
            HC_LOGI("PayMain::loadPayMode: m_PayTrader->getPayValue()->price > skyPay->maxparvalue");
            return false;
        }
        if (gameBouts_ < limits.userStart) {
            HC_LOGI("PayMain::loadPayMode: m_nGameBout < skyPay->userStart");
            return false;
        }
        if (!SkyLimit::sharedSkyLimit()->isInLimit(userId_, product.price)) {
            HC_LOGI(
                "PayMain::loadPayMode: false == sl->isInLimit(m_nUserId, m_PayTrader->getPayValue()->price)");
            return false;
        }
    }
    return true;
}

// Builds the list in the order of the product's paymodeids, not of the configured items. An id is
// kept when the first item carrying it has support 1 and its own check passes: ids 3, 4, 1 on a
// device without a SIM card leave just mode 0. Clearing first means a missing product or
// configuration gives an empty list rather than the previous product's.
void PayMain::loadPayMode() {
    payModes_.clear();
    PayValue* product = trades_ ? trades_->getPayValue() : nullptr;
    std::vector<PayItem>* items = PayConfig::sharedPayConfig()->getPayItems();
    if (product == nullptr || items == nullptr) return;
    for (int id : product->paymodeids) {
        const PayItem* item = nullptr;
        for (const PayItem& candidate : *items)
            if (candidate.paymodeid == id) {
                item = &candidate;
                break;
            }
        if (item == nullptr || item->support != 1) continue;
        PayMode mode;
        const char* key = nullptr;
        // Configured ids and PayMode numbers are two different scales: id 1 becomes mode 0, id 5
        // becomes mode 3. A continue in here skips to the next id of the outer loop, so a refused
        // mode is not added.
        switch (id) {
            case 1:
                mode.mode = 0;
                key = "HLS_PAY_Mode_AliPay_Name";
                break;
            case 2:
                mode.mode = 1;
                key = "HLS_PAY_Mode_UnionPay_Name";
                break;
            case 3:
                if (!smsChecksPass(*product)) continue;
                mode.mode = 2;
                key = "HLS_PAY_Mode_SkyPay_Name";
                break;
            case 5:
                mode.mode = 3;
                key = "HLS_PAY_Mode_Varkon_Name";
                break;
            case 6:
                mode.mode = 4;
                key = "HLS_PAY_Mode_Card_Name";
                break;
            case 7:
                if (!JniUtils_supportWeChat()) continue;
                mode.mode = 5;
                key = "HLS_PAY_Mode_WeChat_Name";
                break;
            default:
                continue;
        }
        mode.pressedImage = "pay_layer2_press.png";
        mode.normalImage = "pay_layer2_normal.png";
        mode.name = text(key);
        payModes_.push_back(mode);
    }
}

void PayMain::loadPayModeOppo() {
    payModes_.clear();
    // These are PayMode numbers, following on from the 0 to 5 of loadPayMode, not configured ids;
    // there, ids 6 and 7 become modes 4 and 5. Neither the product nor the configuration is
    // consulted.
    const std::pair<int, const char*> modes[] = {{6, "HLS_PAY_Mode_ShortMessage_Name"},
                                                 {7, "HLS_PAY_Mode_KeBi_Name"}};
    for (const auto& m : modes) {
        PayMode mode;
        mode.mode = m.first;
        mode.pressedImage = "pay_layer2_press.png";
        mode.normalImage = "pay_layer2_normal.png";
        mode.name = text(m.second);
        payModes_.push_back(mode);
    }
}

void PayMain::showDialog(const char* message, OnPositiveClickListener* positive,
                         OnNegativeClickListener* negative) {
    // Dialogs are found again by their shared tag, so the old one must go before another is added.
    // If creating the new one fails, none is left showing.
    hideDialog();
    InfoDialog* dialog = InfoDialog::create(message ? message : "", positive, negative);
    if (dialog == nullptr) return;
    dialog->setPosition(engine::Point(0, 0));
    addChild(dialog, kDialogZ, kDialogTag);
}

void PayMain::hideDialog() {
    dismissDialog();
}

// The result tells the caller whether a dialog was actually open.
bool PayMain::dismissDialog() {
    engine::Node* dialog = getChildByTag(kDialogTag);
    if (dialog == nullptr) return false;
    removeChild(dialog, true);
    return true;
}

void PayMain::setPaying(bool paying) {
    paying_ = paying;
    // Starts the waiting time that goBack measures; another call with true starts it afresh.
    if (paying) payingSince_ = static_cast<long long>(pay_clock::now());
}

void PayMain::onBackClicked(engine::Ref* sender) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    goBack(sender);
}

void PayMain::keyBackClicked() {
    goBack(nullptr);
}

// Back is ignored while a payment is younger than the hold time: with a hold of 30 seconds, a
// press after 29 does nothing and one after 30 goes on. From a detail page alone it returns to the
// grid; otherwise it leaves the shop.
void PayMain::goBack(engine::Ref*) {
    if (paying_) {
        if (static_cast<long long>(pay_clock::now()) - payingSince_ < pay_settings::payingHoldSeconds()) {
            HC_LOGI("PayMain::goBack: is paying true");
            return;
        }
        HC_LOGW("PayMain::goBack: the payment has not answered; leaving without its result");
        paying_ = false;
    }
    if (detailPage_ && !gridPage_ && !vipPage_) {
        removeLayer2();
        if (engine::Layer* page = createLayer1()) page->setTag(kPageTag);
        return;
    }
    if (vipPending_) {
        // Must come before leaveToHost, which may end this object's life; for the same reason
        // nothing may follow that call.
        requestFinish(kVipRefreshRequest);
        vipPending_ = false;
    }
    leaveToHost();
}

// The host removes the shop in its own back handling (the lobby by its tag, the shop scene by
// popping). A host whose back handling does not look for the shop (the table) leaves it in place;
// then the shop removes itself, so that it can always be left.
void PayMain::leaveToHost() {
    // The host may drop the last other reference while this method still runs, so the shop holds
    // itself until the final release.
    retain();
    MobilePayListener* listener = listener_;
    if (listener) listener->onLayerRemoved();
    engine::Node* parent = getParent();
    if (auto* host = dynamic_cast<engine::Layer*>(parent)) host->keyBackClicked();
    // An unchanged parent shows that the host did not remove the shop. The old pointer is merely
    // compared here, as the host may have changed the scene meanwhile.
    if (getParent() == parent && parent != nullptr) removeFromParentAndCleanup(true);
    release();
}

void PayMain::setTouchPriority(int priority) {
    BaseMultiTabLayer::setTouchPriority(priority);
}

void PayMain::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               true);
}

bool PayMain::ccTouchBegan(engine::Touch*, engine::Event*) {
    // Claims each touch; together with the swallowing flag passed at registration, this keeps
    // touches from reaching the layers behind the shop.
    return true;
}
void PayMain::ccTouchMoved(engine::Touch*, engine::Event*) {}
void PayMain::ccTouchEnded(engine::Touch*, engine::Event*) {}
void PayMain::ccTouchCancelled(engine::Touch*, engine::Event*) {}

void PayMain::onEnter() {
    BaseMultiTabLayer::onEnter();
    // Results can arrive through the wrapper's listener or through the notification below; onExit
    // ends both.
    if (payWrap_) payWrap_->setResultListener(this);
    engine::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(PayMain::onPayResult),
                                                           getPayNotificationMethod(), nullptr);
}

void PayMain::onExit() {
    if (auto* host = dynamic_cast<engine::Layer*>(getParent())) host->setKeypadEnabled(true);
    BaseMultiTabLayer::onExit();
    // Another object may have become the listener since onEnter, and clearing it unconditionally
    // would cut that one off from its results.
    if (payWrap_ && payWrap_->getResultListener() == this) payWrap_->setResultListener(nullptr);
    listener_ = nullptr;
    // The shop scene pops itself on this (once, with its own back handling).
    engine::NotificationCenter* center = engine::NotificationCenter::getInstance();
    center->postNotification("PayScene::goBack");
    center->removeAllObservers(this);
    pugePayMin();
}

// The frames and their texture sit in separate caches, so both have to be dropped to let go of the
// artwork that InitPayLayer loaded.
void PayMain::pugePayMin() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("newpay.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("newpay.pvr.ccz");
}

PayMain::~PayMain() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    setPayWrap(nullptr);
    // The configuration outlives the shop: it must not keep the shop's game data.
    QmrMobilePay::sharedQmrMobilePay()->shopClosed(&gameData_);
}

// Closes at once, without goBack's payment hold, VIP refresh or call into the host's back
// handling. The listener is cleared after its one notice, and the retain keeps the object alive
// through its own removal, which runs onExit.
void PayMain::closeShop() {
    retain();
    if (listener_) listener_->onLayerRemoved();
    listener_ = nullptr;
    removeFromParentAndCleanup(true);
    release();
}
