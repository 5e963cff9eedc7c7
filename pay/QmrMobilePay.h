#pragma once
// The door into the pay module: payInit after a login starts the pay configuration and the payment
// plug-ins, payLayer opens the shop over the caller's screen, payRelease unloads the plug-ins at exit.
// Main thread only.

#include "pay/GameDataForPay.h"

class MobilePayListener;
class PayMain;

class QmrMobilePay {
public:
    static QmrMobilePay* sharedQmrMobilePay();

    void payInit(int userId);
    // The shop layer for the user, not yet added anywhere (autoreleased); null without a listener.
    // tabMask: 1 the silver page, 2 the VIP page, -1 both; initialTab: the page's bit or -1.
    PayMain* payLayer(int userId, int gameBouts, const char* clientId, MobilePayListener* listener,
                      int tabMask, int initialTab);
    // Releases the in-app-payment plug-in object (created again on next use).
    void payRelease();

    int getUserId() const { return userId_; }
    IGameData* getGameData() { return &gameData_; }
    // A closing shop hands the pay configuration back to the entry point's game data.
    void shopClosed(IGameData* shopData);

private:
    QmrMobilePay() = default;

    GameDataForPay gameData_;
    int userId_ = -1;
};
