#pragma once
// The shop layer as far as the pay entry point needs it: it keeps what it was opened with, hands its
// own game data, user id and first-pay record to the pay configuration while it is built, and tells
// its host when it closes. The tabbed frame, the pages and the buying flow are built over it.

#include <string>

#include "pay/GameDataForPay.h"
#include "platform/engine/nodes/Layer.h"

class MobilePayListener;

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

private:
    PayMain() = default;
    bool init(int userId, int gameBouts, const char* clientId, MobilePayListener* listener, int tabMask,
              int initialTab);

    GameDataForPay gameData_;
    int userId_ = -1;
    int gameBouts_ = 0;
    std::string clientId_;
    MobilePayListener* listener_ = nullptr;
    int tabMask_ = 0;
    int initialTab_ = 0;
};
