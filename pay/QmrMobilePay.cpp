/*
 * Starts the pay configuration and purchase plug-in, opens shops, and keeps one fallback game-data
 * object for the configuration. payInit registers that object first, before the configuration is
 * requested and loaded.
 */
#include "pay/QmrMobilePay.h"

#include "pay/MyPurchase.h"
#include "pay/PayConfig.h"
#include "pay/PayMain.h"
#include "platform/engine/base/Log.h"

QmrMobilePay* QmrMobilePay::sharedQmrMobilePay() {
    static QmrMobilePay instance;
    return &instance;
}

void QmrMobilePay::payInit(int userId) {
    userId_ = userId;
    PayConfig* config = PayConfig::sharedPayConfig();
    config->setGameData(&gameData_);
    config->preRequestPayConfig();
    config->SetUserID(userId);
    config->loadPayConfig();
    MyPurchase::sharedPurchase()->loadIAPPlugin();
    ConfigLoader::s_Opened = true;
}

PayMain* QmrMobilePay::payLayer(int userId, int gameBouts, const char* clientId, MobilePayListener* listener,
                                int tabMask, int initialTab) {
    // Tested before anything is changed, so a refused call leaves the user id and the
    // configuration untouched.
    if (!listener) {
        HC_LOGE("QmrMobilePay::payLayer: no listener");
        return nullptr;
    }
    userId_ = userId;
    PayConfig* config = PayConfig::sharedPayConfig();
    config->reopenForReading();
    PayMain* shop = PayMain::create(userId, gameBouts, clientId, listener, tabMask, initialTab);
    config->requestPayConfig();
    config->DealWithFirstPayConfig();
    return shop;
}

void QmrMobilePay::payRelease() {
    MyPurchase::purgePurchase();
}

void QmrMobilePay::shopClosed(IGameData* shopData) {
    PayConfig* config = PayConfig::sharedPayConfig();
    // Only the shop whose data is still registered may hand it back; if another object has been
    // set meanwhile, it stays.
    if (config->getGameData() == shopData) config->setGameData(&gameData_);
}
