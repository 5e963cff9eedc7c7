// The shop's buying flow: the trade each pay mode starts, the answers of the trade client and of the
// pay bridge, the plug-in's result and the signed pay-result record.

#include <cstdio>
#include <cstdlib>

#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/core/PayWrap.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/JniUtils.h"
#include "hall/ui/OnClickListener.h"
#include "pay/MobilePayListener.h"
#include "pay/MyPurchase.h"
#include "pay/NotificationResult.h"
#include "pay/PayMain.h"
#include "pay/PayPages.h"
#include "pay/PaySettings.h"
#include "pay/PayTrades.h"
#include "pay/SkyLimit.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/controls/EditBox.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/UrlEscape.h"

namespace {

// Numbers under which the shop reports its own requests to the host. A requestStart with one of
// them is ended by a requestFinish with the same number in the matching answer: 4 in the balance
// answers, 5 in the exchange answers, 10 when the result record has been sent, 11 in the VIP
// answers. A new request needs both calls.
const int kRequestBalance = 4;
const int kRequestExchange = 5;
const int kRequestResultRecord = 10;
const int kRequestVipRefresh = 11;

// A missing key gives an empty text instead of null, so the result can go straight into showDialog
// or SafeFormat::format.
const char* text(const char* key) {
    const char* t = StringUtils::getStringById(key);
    return t ? t : "";
}

GameConfig& hallConfig() {
    return GameData::sharedGameData()->getConfig();
}

void click() {
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// Its positive button goes back to the login scene: the store's login has expired.
class LoginAgainPositiveListener : public OnPositiveClickListener {
public:
    // The listener is autoreleased: whoever needs it past the current pool must retain it.
    static LoginAgainPositiveListener* create() {
        LoginAgainPositiveListener* l = new LoginAgainPositiveListener();
        l->autorelease();
        return l;
    }
    void onPositiveClick() override { HallInterface::startLoginScene(); }
};

}  // namespace

// Null texts count as empty, and a line longer than 1023 characters is cut at the buffer's end.
// With first "ok", mode "PAYMODE_ALIPAY", code 0 and second "!" the result is "smsg : ok,paymode :
// PAYMODE_ALIPAY,code : 0!".
std::string parsedata(const NotificationResult& result, const char* first, const char* second) {
    char line[1024];
    std::snprintf(line, sizeof line, "smsg : %s,paymode : %s,code : %d%s", first ? first : "",
                  result.payModeInfo.c_str(), result.code, second ? second : "");
    return line;
}

// The shop holds one reference to its wrap. The new wrap is retained before the old one is
// released, and setting the same wrap again changes nothing, the listener included.
void PayMain::setPayWrap(PayWrap* wrap) {
    if (wrap == payWrap_) return;
    if (wrap) wrap->retain();
    if (payWrap_) {
        // The old wrap may have been given another listener in the meantime; only the shop's own
        // registration is taken back.
        if (payWrap_->getResultListener() == this) payWrap_->setResultListener(nullptr);
        payWrap_->release();
    }
    payWrap_ = wrap;
    // The shop listens only while it is running, so a wrap set earlier does not get its listener
    // here.
    if (payWrap_ && isRunning()) payWrap_->setResultListener(this);
}

// ---- starting a payment

void PayMain::onSubmitClicked(engine::Ref*) {
    HallInterface::recordHallEvent(81);
    click();
    if (payModes_.empty()) return;
    // This is the shop's mode number, not the position in the list. With the modes 5 and 0 in the
    // list and the second entry selected, mode is 0 and the Alipay trade starts.
    const int mode = getPayModeCard();
    HC_LOGI("onSubmitClicked mode:%d, curItem:%d", mode, getSelectedMode());
    GameConfig& config = hallConfig();
    switch (mode) {
        case 0:
            createAliPayTrade(exchange_);
            break;
        case 1:
            createUnionPayTrade(exchange_);
            break;
        case 2:
            // One SMS entry stands for three channels. The first one the configuration supports is
            // used, in this order, and without any of them the button does nothing more.
            if (config.isSkyPaySupport())
                createSkyPayTrade(exchange_);
            else if (config.isSshellPaySupport())
                createSilvershellPayTrade(exchange_);
            else if (config.isMobileCarriersPaySupport())
                createMobileCarriersPayTrade(exchange_);
            break;
        case 4:
            payCard(exchange_);
            break;
        case 5:
            createWeChatPayTrade(exchange_);
            break;
        case 6:
            createMobileCarriersPayTrade(exchange_);
            break;
        case 7:
            // The store trade takes the product object itself, the one the trade client currently
            // holds, while the other modes pass only the exchange id.
            createSDKPayTrade(trades_->getPayValue());
            break;
        default:
            break;
    }
}

// Event 66 counts the attempt. The trade client's answer then records 68 for a created trade or 67
// for a failed one, and the plug-in's result records 60 to 62.
void PayMain::createAliPayTrade(int exchangeId) {
    HallInterface::recordHallEvent(66);
    trades_->createAliPayTrade(exchangeId);
}

// The same chain of events as for Alipay: 69 for the attempt, 71 or 70 for the trade answer, 63 to
// 65 for the plug-in's result.
void PayMain::createUnionPayTrade(int exchangeId) {
    HallInterface::recordHallEvent(69);
    trades_->createUnionPayTrade(exchangeId);
}

void PayMain::createSkyPayTrade(int exchangeId) {
    trades_->createSkyPayTrade(exchangeId);
}

void PayMain::createSilvershellPayTrade(int exchangeId) {
    trades_->createSilvershellPayTrade(exchangeId);
}

void PayMain::createWeChatPayTrade(int exchangeId) {
    trades_->createWeChatPayTrade(exchangeId);
}

void PayMain::createMobileCarriersPayTrade(int exchangeId) {
    trades_->createMobileCarriersPayTrade(exchangeId);
}

void PayMain::create360PayTrade(PayValue* value) {
    trades_->create360PayTrade(value);
}

void PayMain::createBaiduPayTrade(PayValue* value) {
    trades_->createBaiduPayTrade(value);
}

void PayMain::createNd91PayTrade(PayValue* value) {
    trades_->createNd91PayTrade(value);
}

void PayMain::createSDKPayTrade(PayValue* value) {
    // The flag is the lock against a second store trade. It is set before the request goes out, so
    // that an answer arriving during the call can clear it and is not overwritten afterwards.
    // onCreateSDKPayTradeCompleted and onPayResult clear it.
    if (paying_) {
        HC_LOGI("PayMain::createSDKPayTrade: is paying checking");
        return;
    }
    setPaying(true);
    trades_->createSDKPayTrade(value);
}

// A box that does not exist counts as empty. Only the first missing field is reported: with the
// number and the code both missing, the user sees the number's dialog first and the code's on a
// later try.
void PayMain::payCard(int exchangeId) {
    const std::string number = cardNumberBox_ ? cardNumberBox_->getText() : std::string();
    const std::string password = cardPasswordBox_ ? cardPasswordBox_->getText() : std::string();
    const std::string code = codeBox_ ? codeBox_->getText() : std::string();
    if (number.empty()) {
        showDialog(text("HLS_PAY_CARD_NUMBER_ERROR"), nullptr, nullptr);
    } else if (password.empty()) {
        showDialog(text("HLS_PAY_CARD_PWD_ERROR"), nullptr, nullptr);
    } else if (code.empty()) {
        showDialog(text("HLS_PAY_CARD_VERIFY_CODE_ERROR"), nullptr, nullptr);
    } else {
        trades_->payCard(exchangeId, number.c_str(), password.c_str(), code.c_str());
    }
}

void PayMain::getVerifyCode() {
    trades_->getVerifyCode();
}

void PayMain::onFetchClicked(engine::Ref*) {
    click();
    getVerifyCode();
}

void PayMain::onExchageClicked(engine::Ref*) {
    click();
    // The box is looked up by its tag on the page shown now. Without a page, or with another kind
    // of control under that tag, the entry counts as empty and ends in the error dialog.
    auto* box = modePage_ ? dynamic_cast<engine::EditBox*>(modePage_->getChildByTag(kAmountBoxTag)) : nullptr;
    const std::string entry = box ? box->getText() : std::string();
    // atof reads the leading number and gives 0 when there is none: "12.5" becomes 12.5, while
    // "abc" becomes 0 and is turned down by the check below.
    const double amount = entry.empty() ? 0.0 : std::atof(entry.c_str());
    if (!entry.empty() && amount > 0 && payWrap_) {
        payWrap_->exchangeWealth(amount);
        requestStart(kRequestExchange);
    } else {
        showDialog(text("HLS_PAY_VARKON_NUMBER_ERROR"), nullptr, nullptr);
    }
}

// The ids are read from the embedded game data even if setSharedGameDataForPay has put another
// source in place. The buffers start zeroed, so a getter that writes nothing adds an empty value.
// The parameter is not used.
void PayMain::InitHardInfo(int) {
    char hard[32] = {0}, imei[32] = {0}, system[32] = {0};
    gameData_.getHardId(hard);
    gameData_.getImei(imei);
    gameData_.getSystemId(system);
    trades_->addExtTradeQuestPara("device_no1", hard);
    trades_->addExtTradeQuestPara("device_no2", imei);
    trades_->addExtTradeQuestPara("device_no3", system);
}

// ---- the trade client's answers
// string keys HALL_RECORD_EVENT_%d: 60 61 62 63 64 65 67 68

void PayMain::channelTradeAnswer(bool ok, int code, const char* message) {
    if (!ok) {
        showDialog(text("HLS_PAY_ZFB_CREATE_TRADE_FAILED"), nullptr, nullptr);
        return;
    }
    if (code == 1) return;  // the trade client has started the plug-in
    HC_LOGI("PayMain: the trade was refused (%d): %s", code, message ? message : "");
    showDialog(message ? message : "", nullptr, nullptr);
}

// The two flags choose how the token codes are treated. With both set (360), 101023 and 101024
// each lead to the login scene. With only tokenCodes (Baidu, the store SDK), 101024 does so and
// 101023 just shows the timeout text. With neither (Nd91), both codes show the message like any
// other refusal.
void PayMain::storeTradeAnswer(bool ok, int code, const char* message, bool bothTokenCodes, bool tokenCodes) {
    if (!ok) {
        showDialog(text("HLS_PAY_ZFB_CREATE_TRADE_FAILED"), nullptr, nullptr);
        return;
    }
    if (code == 1) {
        // Set before the timer starts, because onPayResult clears it: if the plug-in answers
        // within the 0.1 s, startPayMode finds it false and leaves the payment closed.
        storePaymentOpen_ = true;
        scheduleOnce(schedule_selector(PayMain::startPayMode), 0.1f);
        return;
    }
    const bool loginAgain = tokenCodes && (code == 101024 || (bothTokenCodes && code == 101023));
    if (loginAgain) {
        showDialog(text("HLS_TOKEN_TIMEOUT"), LoginAgainPositiveListener::create(), nullptr);
    } else if (tokenCodes && code == 101023) {
        showDialog(text("HLS_TOKEN_TIMEOUT"), nullptr, nullptr);
    } else {
        showDialog(message ? message : "", nullptr, nullptr);
    }
}

// A plug-in that has answered within the delay has ended the payment already: it is not opened again.
void PayMain::startPayMode(float) {
    if (!storePaymentOpen_) return;
    setPaying(true);
    // A shop that has been taken off its parent does not stay in the paying state.
    if (getParent() == nullptr) setPaying(false);
}

void PayMain::onCreateSkyPayTradeCompleted(bool ok, int code, const char* message) {
    channelTradeAnswer(ok, code, message);
}

void PayMain::onCreateAliPayTradeCompleted(bool ok, int code, const char* message) {
    // Event 68 needs both a successful request and code 1; a failed request and a refusal both
    // count as 67.
    HallInterface::recordHallEvent(ok && code == 1 ? 68 : 67);
    channelTradeAnswer(ok, code, message);
}

// The same three outcomes as in channelTradeAnswer, written out here because each one records its
// event as well.
void PayMain::onCreateUnionPayTradeCompleted(bool ok, int code, const char* message) {
    if (!ok) {
        HallInterface::recordHallEvent(70);
        showDialog(text("HLS_PAY_ZFB_CREATE_TRADE_FAILED"), nullptr, nullptr);
    } else if (code == 1) {
        HallInterface::recordHallEvent(71);
    } else {
        HallInterface::recordHallEvent(70);
        showDialog(message ? message : "", nullptr, nullptr);
    }
}

void PayMain::onCreate360PayTradeCompleted(bool ok, int code, const char* message) {
    storeTradeAnswer(ok, code, message, true, true);
}

void PayMain::onCreateNd91PayTradeCompleted(bool ok, int code, const char* message) {
    storeTradeAnswer(ok, code, message, false, false);
}

void PayMain::onCreateBaiduPayTradeCompleted(bool ok, int code, const char* message) {
    storeTradeAnswer(ok, code, message, false, true);
}

void PayMain::onCreateSDKPayTradeCompleted(bool ok, int code, const char* message) {
    // Ends the hold that createSDKPayTrade took, so after a failure or a refusal the user can go
    // back or try again.
    setPaying(false);
    if (!ok) {
        showDialog(text("HLS_PAY_ZFB_CREATE_TRADE_NETWORK_ERROR"), nullptr, nullptr);
        return;
    }
    storeTradeAnswer(ok, code, message, false, true);
    // An accepted trade takes the hold again at once. Waiting for startPayMode would leave 0.1 s
    // in which another tap could start a second store trade.
    if (code == 1) setPaying(true);
}

void PayMain::onCreateSilverShellPayTradeCompleted(bool ok, int code, const char* message) {
    channelTradeAnswer(ok, code, message);
}

void PayMain::onCreateWeChatPayTradeCompleted(bool ok, int code, const char* message) {
    channelTradeAnswer(ok, code, message);
}

void PayMain::onCreateMobileCarriersPayTradeCompleted(bool ok, int code, const char* message) {
    channelTradeAnswer(ok, code, message);
}

void PayMain::onPayCardFailed() {
    showDialog(text("HLS_PAY_CARD_FAILED"), nullptr, nullptr);
}

// A failed request without a message stays silent and keeps the picture. An answered one shows its
// message and fetches a new picture whatever its code, so a refused card needs a new code too.
void PayMain::onPayCardSucceed(bool ok, int code, const char* message) {
    if (!ok) {
        if (message && *message) showDialog(message, nullptr, nullptr);
        return;
    }
    showDialog(message ? message : "", nullptr, nullptr);
    // A used code is spent: the next charge needs a new picture.
    (void)code;
    getVerifyCode();
}

void PayMain::onGetVerifyCodeCompleted(bool ok, engine::Image* image) {
    if (!ok) return;
    // The answer can arrive after the user has moved to another mode. Unless the card page is the
    // one shown, the picture is dropped.
    engine::Layer* page = shownModePage(4);
    if (page == nullptr) return;
    engine::Node* old = page->getChildByTag(kCodePictureTag);
    // The new picture takes over the old one's height and anchor, while its x is set to
    // kCodePictureX each time. Without an old picture it starts at height 0 with its anchor in the
    // corner.
    engine::Point at = old ? old->getPosition() : engine::Point(kCodePictureX, 0);
    engine::Point anchor = old ? old->getAnchorPoint() : engine::Point(0, 0);
    engine::Sprite* picture = nullptr;
    if (image) {
        if (engine::Texture2D* texture = engine::Texture2D::createWithImage(*image))
            picture = engine::Sprite::createWithTexture(texture);
        if (picture) picture->setScale(engine::Director::getInstance()->getContentScaleFactor());
    } else {
        // A successful answer without an image puts the default picture in place.
        picture = engine::Sprite::createWithSpriteFrameName("pay_card_code_default.png");
    }
    // The old picture is removed only once a new one exists, so an image that cannot be turned
    // into a sprite leaves the page as it was.
    if (picture == nullptr) return;
    if (old) page->removeChild(old, true);
    picture->setAnchorPoint(anchor);
    picture->setPosition(engine::Point(kCodePictureX, at.y));
    page->addChild(picture, 0, kCodePictureTag);
}

// The host hears of a request only while the shop has a parent. The same condition holds in
// requestFinish, so an answer that comes after the shop was removed is not reported.
void PayMain::requestStart(int request) {
    if (listener_ && getParent()) listener_->onRequestStart(request);
}

void PayMain::requestFinish(int request) {
    if (listener_ && getParent()) listener_->onRequestFinish(request);
}

// Lets the trade client ask whether the shop is still on the stage.
bool PayMain::isOnTradingBack() {
    return isRunning();
}

int PayMain::getSelectedMode() const {
    return modeDelegate_ ? modeDelegate_->selected : 0;
}

// The shop number of the selected mode (the first past the end of the list); -1 without modes.
int PayMain::getPayModeCard() const {
    if (payModes_.empty()) return -1;
    const int selected = getSelectedMode();
    // A selection outside the list falls back to the first entry: in a list of two, selected 3
    // gives index 0.
    const size_t index = selected >= 0 && static_cast<size_t>(selected) < payModes_.size() ? selected : 0;
    return payModes_[index].mode;
}

std::string PayMain::getPayBaseUrl() {
    return pay_settings::proxyBaseUrl();
}

void PayMain::logEvent(const char* name, std::map<std::string, std::string>* params) {
    HallInterface::logEvent(name, params);
}

void PayMain::payByMode(std::map<std::string, std::string> params, MyPayMode mode) {
    MyPurchase::sharedPurchase()->payByMode(params, mode);
}

int PayMain::getUsingSDKNameID() {
    return hallConfig().getSDKNameID();
}

int PayMain::getGameID() {
    return hallConfig().getGameId();
}

std::string PayMain::getUsingSDKPayProxyName() {
    return hallConfig().getUsingSDKPayProxyName();
}

std::map<std::string, std::string> PayMain::getSDKParaPairs() {
    return hallConfig().getSDKPayParaPairs();
}

// This must stay the name under which the shop observes the plug-in's notification; with a
// different one the result would not reach onPayResult and the payment would stay open.
std::string PayMain::getPayNotificationMethod() {
    return "PayMain::onPayResult";
}

// ---- the plug-in's result

void PayMain::onPayResult(engine::Ref* object) {
    auto* result = dynamic_cast<NotificationResult*>(object);
    if (result == nullptr) return;
    setPaying(false);
    // Also stops a startPayMode that is still waiting for its 0.1 s from opening the payment
    // again.
    storePaymentOpen_ = false;
    const std::string& mode = result->payModeInfo;
    const int code = result->code;
    // The events count down from success: for Alipay code 0 gives 62, 1 gives 61 and 2 gives 60;
    // for UnionPay 65, 64 and 63. The range check keeps other codes from reaching unrelated event
    // numbers.
    if (code >= 0 && code <= 2) {
        if (mode == "PAYMODE_ALIPAY") HallInterface::recordHallEvent(62 - code);
        if (mode == "PAYMODE_UPPAY") HallInterface::recordHallEvent(65 - code);
    }
    PayValue* product = trades_->getPayValue();
    MyPayResultState status = kPayResultOther;
    if (code == 0) {
        if (mode == "PAYMODE_SKYPAY")
            SkyLimit::sharedSkyLimit()->saveUserPay(trades_->getUserId(), product->price);
        HallInterface::logEvent((mode + "_succeed").c_str(), nullptr);
        HC_LOGI("Pay succeed, mode= %d", exchange_);
        // Exchange id 2 is the VIP purchase. No success dialog is shown yet: the member data is
        // refreshed first, and onBuyVipResultSucceed or onBuyVipResultFailed shows the outcome and
        // clears vipPending_.
        if (exchange_ == 2) {
            HC_LOGI("to updateMemberInfo in paymain");
            if (payWrap_) payWrap_->updateMemberInfo();
            vipPending_ = true;
            requestStart(kRequestVipRefresh);
        } else {
            // Other purchases are entered in the pay configuration by price and product type.
            FirstPayItem bought;
            bought.GoodsPrice = product->price;
            bought.GoodsType = product->producttype;
            PayConfig::sharedPayConfig()->ModifyPayConfigData(&bought);
            // The dialog is left to the scheduler rather than opened inside the plug-in's
            // notification; the failure dialogs below do the same.
            scheduleOnce(schedule_selector(PayMain::showPaySuccessDialog), 0);
        }
        status = kPayResultSuccess;
    } else if (code == 1) {
        HallInterface::logEvent((mode + "_failed").c_str(), nullptr);
        scheduleOnce(schedule_selector(PayMain::showPayFailedDialog), 0);
        status = kPayResultFail;
    } else if (code == 2) {
        HallInterface::logEvent((mode + "_cancel").c_str(), nullptr);
        // A cancelled payment shows the same dialog as a failed one; only the logged event and the
        // status in the record tell them apart.
        scheduleOnce(schedule_selector(PayMain::showPayFailedDialog), 0);
        status = kPayResultCancel;
    }
    // The record goes out for every code. One outside 0 to 2 shows no dialog and is sent as
    // kPayResultOther.
    SendResultRecord(*result, status);
    if (engine::Node* page = getChildByTag(kPageTag)) reorderChild(page, page->getZOrder());
}

void PayMain::showPaySuccessDialog(float) {
    const char* key = nullptr;
    // The text depends on the pay type in the shared configuration: 0 and 1 share the deposit
    // text, 2 and 3 have their own, and any other value shows no dialog.
    switch (PayConfig::sharedPayConfig()->paytype) {
        case 0:
        case 1:
            key = "HLS_PAY_DEPOSIT_PAY_SUCCESS";
            break;
        case 2:
            key = "HLS_PAY_DEPOSIT2GAME_PAY_SUCCESS";
            break;
        case 3:
            key = "HLS_PAY_SCORE_PAY_SUCCESS";
            break;
        default:
            return;
    }
    showDialog(text(key), nullptr, nullptr);
}

void PayMain::showPayFailedDialog(float) {
    showDialog(text("HLS_PAY_SCORE_PAY_FAILED"), nullptr, nullptr);
}

// ---- the pay bridge's answers

void PayMain::onQueryWealthResultSucceed(double balance) {
    requestFinish(kRequestBalance);
    // The fraction is cut off, so 12.9 is kept as 12. The value is stored even when the Varkon
    // page is not shown; only the label needs that page.
    trades_->setWealth(static_cast<int>(balance));
    if (engine::Layer* page = shownModePage(3)) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(page->getChildByTag(kBalanceLabelTag)))
            label->setString(SafeFormat::format(text("HLS_PAY_VARKON_REMAIN"), trades_->getWealth()));
    }
}

void PayMain::onQueryWealthResultFailed(int, const char* message) {
    requestFinish(kRequestBalance);
    showDialog(message ? message : "", nullptr, nullptr);
}

// A finished exchange changes the balance, so it is queried again as a request of its own, and
// onQueryWealthResultSucceed then renews the label.
void PayMain::onExchangeWealthResultSucceed() {
    requestFinish(kRequestExchange);
    showDialog(text("HLS_PAY_EXCHANGE_VARKON_SUCCEED"), nullptr, nullptr);
    if (payWrap_) {
        payWrap_->queryWealth();
        requestStart(kRequestBalance);
    }
    if (engine::Layer* page = shownModePage(3)) {
        // With the box emptied, another tap on the exchange button is turned down until a new
        // amount is entered.
        if (auto* box = dynamic_cast<engine::EditBox*>(page->getChildByTag(kAmountBoxTag))) box->setText("");
    }
}

void PayMain::onExchangeWealthResultFailed(int, const char* message) {
    requestFinish(kRequestExchange);
    showDialog(message ? message : "", nullptr, nullptr);
}

// Answers the member refresh that onPayResult started. The success text for a VIP purchase appears
// here, and the pending mark ends with it.
void PayMain::onBuyVipResultSucceed() {
    requestFinish(kRequestVipRefresh);
    showDialog(text("HLS_PAY_FOR_VIP_SUCCEED"), nullptr, nullptr);
    vipPending_ = false;
}

// The refresh failed, so the VIP failure text is shown even though the plug-in reported the
// payment itself as successful.
void PayMain::onBuyVipResultFailed() {
    requestFinish(kRequestVipRefresh);
    showDialog(text("HLS_PAY_FOR_VIP_FAILED"), nullptr, nullptr);
    vipPending_ = false;
}

// ---- the pay-result record

void PayMain::SendResultRecord(const NotificationResult& result, MyPayResultState status) {
    IGameData* data = payData_;
    // With this SDK id nothing is sent, and the host is not told of a request either.
    if (data->getSDKNameID() == 99) return;
    std::map<std::string, std::string>& modes = trades_->payModeMap;
    // Reads an entry of the last trade's answer. find is used because operator[] would add missing
    // keys to the trade client's map; a missing one gives an empty field.
    auto field = [&modes](const char* key) {
        auto it = modes.find(key);
        return it == modes.end() ? std::string() : it->second;
    };
    std::string way = field("return_url_folder_name");
    // "mobilecarriers" is only a collective name, so it is replaced by the way of the device's
    // carrier: id 2, for example, gives "way_wap_aiplay_secure". With an id outside 1 to 3 the
    // collective name is sent.
    if (way == "mobilecarriers") {
        switch (data->getMobileCarriersID()) {
            case 1:
                way = "way_wap_wostore_secure";
                break;
            case 2:
                way = "way_wap_aiplay_secure";
                break;
            case 3:
                way = "way_wap_mobilemm_secure";
                break;
            default:
                break;
        }
    }
    std::string version = hallConfig().getSDKPayVer();
    // Appended as plain text, not added up: an empty version becomes "1.1" and "3.0" becomes
    // "3.01.1".
    if (way == "way_wap_alipay_secure") version += "1.1";
    auto esc = [](const std::string& v) { return engine::urlEscape(v); };
    std::string url = pay_settings::proxyBaseUrl() + "thirdpay/returntrade.aspx" + "?way_op=" + esc(way) +
                      "&input_charset=UTF-8" + "&app_client_id=" + esc(data->getClientChannelId()) +
                      "&order_no=" + esc(field("SDKOrderNo")) +
                      "&client_pay_status=" + std::to_string(static_cast<int>(status)) +
                      "&call_back_data=" + esc(result.message) + "&way_version_no=" + esc(version) +
                      "&app_version_no=" + esc(data->getVersionName()) +
                      "&nonce_str=" + esc(data->getMD5UUID());
    // The signature covers the address as built so far: its canonical form plus the sign key is
    // hashed with MD5, and that hash is hashed once more. A new parameter has to be added to url
    // before this point, otherwise it travels unsigned.
    std::string canonical = data->makePayParams(url.c_str());
    std::string inner = data->MD5((canonical + pay_settings::signKey()).c_str());
    std::string sign = data->MD5(inner.c_str());
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url + "&sign=" + sign);
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setTag("returntrade");
    // The request keeps the shop alive until its answer.
    request->setResponseCallback(this, httpresponse_selector(PayMain::onResultRecordSent));
    engine::HttpClient::getInstance()->send(request);
    requestStart(kRequestResultRecord);
}

// Only ends the request for the host. The response is not examined, so a record that could not be
// delivered is neither reported to the user nor sent again.
void PayMain::onResultRecordSent(engine::HttpClient*, engine::HttpResponse*) {
    requestFinish(kRequestResultRecord);
}
