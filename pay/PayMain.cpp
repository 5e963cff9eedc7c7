#include "pay/PayMain.h"

#include "hall/core/GameData.h"
#include "pay/MobilePayListener.h"
#include "pay/NotificationResult.h"
#include "pay/PayConfig.h"
#include "pay/PaySettings.h"
#include "pay/PayTrades.h"
#include "pay/QmrMobilePay.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/UrlEscape.h"

namespace {
const int kResultRecordRequest = 10;
}  // namespace

PayMain* PayMain::create(int userId, int gameBouts, const char* clientId, MobilePayListener* listener,
                         int tabMask, int initialTab) {
    PayMain* shop = new PayMain();
    return engine::finishCreate(shop, shop->init(userId, gameBouts, clientId, listener, tabMask, initialTab));
}

bool PayMain::init(int userId, int gameBouts, const char* clientId, MobilePayListener* listener, int tabMask,
                   int initialTab) {
    if (!listener || !Layer::init()) return false;
    userId_ = userId;
    gameBouts_ = gameBouts;
    clientId_ = clientId ? clientId : "";
    listener_ = listener;
    tabMask_ = tabMask;
    initialTab_ = initialTab;
    PayConfig* config = PayConfig::sharedPayConfig();
    config->setGameData(&gameData_);
    config->SetUserID(userId);
    config->UpdatePayConfigData();

    GameConfig& hall = GameData::sharedGameData()->getConfig();
    char hardId[32] = {0};
    gameData_.getHardId(hardId);
    trades_ = PayTrades::create();
    trades_->setUserId(userId);
    trades_->setClientId(clientId_);
    trades_->setGameId(std::to_string(hall.getGameId()));
    trades_->setAppVersion(hall.getGameVersionText());
    trades_->setDeviceId(hardId);
    trades_->setPayValue(&tradeValue_);
    addChild(trades_);
    return true;
}

PayMain::~PayMain() {
    // The configuration outlives the shop: it must not keep the shop's game data.
    QmrMobilePay::sharedQmrMobilePay()->shopClosed(&gameData_);
}

void PayMain::closeShop() {
    retain();
    if (listener_) listener_->onLayerRemoved();
    listener_ = nullptr;
    removeFromParentAndCleanup(true);
    release();
}

// The host hears of requests only while the shop is on it: an answer may come after the shop has
// left a host that is gone.
void PayMain::requestStart(int request) {
    if (listener_ && getParent()) listener_->onRequestStart(request);
}

void PayMain::requestFinish(int request) {
    if (listener_ && getParent()) listener_->onRequestFinish(request);
}

void PayMain::SendResultRecord(const NotificationResult& result, MyPayResultState status) {
    IGameData* data = payData_;
    if (data->getSDKNameID() == 99) return;
    std::map<std::string, std::string>& modes = trades_->payModeMap;
    auto field = [&modes](const char* key) {
        auto it = modes.find(key);
        return it == modes.end() ? std::string() : it->second;
    };
    std::string way = field("return_url_folder_name");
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
    std::string version = GameData::sharedGameData()->getConfig().getSDKPayVer();
    if (way == "way_wap_alipay_secure") version += "1.1";
    auto esc = [](const std::string& v) { return engine::urlEscape(v); };
    std::string url = pay_settings::proxyBaseUrl() + "thirdpay/returntrade.aspx" + "?way_op=" + esc(way) +
                      "&input_charset=UTF-8" + "&app_client_id=" + esc(data->getClientChannelId()) +
                      "&order_no=" + esc(field("SDKOrderNo")) +
                      "&client_pay_status=" + std::to_string(static_cast<int>(status)) +
                      "&call_back_data=" + esc(result.message) + "&way_version_no=" + esc(version) +
                      "&app_version_no=" + esc(data->getVersionName()) +
                      "&nonce_str=" + esc(data->getMD5UUID());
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
    requestStart(kResultRecordRequest);
}

void PayMain::onResultRecordSent(engine::HttpClient*, engine::HttpResponse*) {
    requestFinish(kResultRecordRequest);
}
