#include "pay/PayMain.h"

#include "pay/MobilePayListener.h"
#include "pay/PayConfig.h"
#include "pay/QmrMobilePay.h"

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
    return true;
}

PayMain::~PayMain() {
    // The configuration outlives the shop: it must not keep the shop's game data.
    QmrMobilePay::sharedQmrMobilePay()->shopClosed(&gameData_);
}

void PayMain::closeShop() {
    retain();
    if (listener_) listener_->onLayerRemoved();
    removeFromParentAndCleanup(true);
    release();
}
