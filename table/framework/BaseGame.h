#pragma once
// The base of every card-game table scene: a full-window layer with the table's furniture (menu
// bar, chat bubbles, the request-wait board, the trade overlay), its link to the game server
// (heartbeat, request wait, connection flows, leaving, return from the background), the receiving
// end of the dispatcher for everything that is not a card move, and the safe-box, chat and shop
// listeners. The mahjong scene derives from it and replaces the layout operations; the game
// supplies the session object and stores the game connection before the first request.
//
// The scene finds its widgets by child tag (the k...Tag constants); its one dialog is always child
// kDialogTag, so a new dialog replaces the old. Main thread only.

#include <string>

#include "hall/core/MobilePayListener.h"
#include "hall/core/SafeBoxListener.h"
#include "platform/engine/nodes/Layer.h"
#include "table/framework/CRequestWait.h"
#include "table/framework/ChatDelegate.h"
#include "table/framework/IBaseGame.h"

class ITableMoneyBox;
class UnexpectionLayer;

namespace engine {
class MenuItem;
}  // namespace engine

class BaseGame : public engine::Layer,
                 public IBaseGame,
                 public SafeBoxListener,
                 public ChatDelegate,
                 public MobilePayListener,
                 public CRequestWait::Board {
public:
    // Children of the scene.
    static constexpr int kDialogTag = 0;
    static constexpr int kSettingTag = 1;
    static constexpr int kMoneyBoxTag = 2;
    static constexpr int kChatTag = 3;
    static constexpr int kWaitBoardTag = 4;
    static constexpr int kWaitTextTag = 5;
    static constexpr int kSpinnerTag = 6;
    static constexpr int kOwnChatTipTag = 7;
    static constexpr int kRightChatTipTag = 8;  // draw index 2
    static constexpr int kTopChatTipTag = 9;    // draw index 1
    static constexpr int kMenuBarTag = 10;
    static constexpr int kMoneyBoxButtonTag = 11;  // in kBarMenuTag
    static constexpr int kQuitButtonTag = 12;      // in kBarMenuTag
    static constexpr int kBarMenuTag = 13;         // in kMenuBarTag
    static constexpr int kTgAnimationTag = 14;
    static constexpr int kTgTipTag = 15;
    static constexpr int kArrowMenuTag = 16;    // in kMenuBarTag, added by a derived scene
    static constexpr int kArrowToggleTag = 17;  // in kArrowMenuTag
    static constexpr int kTradeOverlayTag = 18;
    static constexpr int kPanelZ = 90;
    static constexpr int kDialogZ = 101;
    static constexpr int kDepositDialogZ = 1000;

    // Seconds.
    static constexpr float kPulseInterval = 60.0f;
    static constexpr float kTableInfoDelay = 0.4f;
    static constexpr float kTradeTimeOut = 15.0f;
    // A shortfall above this goes to the hall's charge screen instead of the quick top-up.
    static constexpr int kChargeSceneShortfall = 150000;

    ~BaseGame() override;

    // engine
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    // --- the scene's own virtual operations
    virtual void createMenu();
    virtual void createChatTip();
    virtual void createBase();
    virtual void pause();
    virtual void resume();
    void chatToTable(const char* text) override;
    virtual int getPlayerTagByChair(int chair);
    virtual void menuMoneyBoxCallback(engine::Ref* sender);
    virtual void menuSettingCallback(engine::Ref* sender);
    virtual void menuTrusteeshipCallback(engine::Ref* sender);
    virtual void menuQuitCallback(engine::Ref* sender);
    virtual void menuArrowCallback(engine::Ref* sender);
    virtual void menuChatCallback(engine::Ref* sender);
    void onEnterGameOk() override;
    void OnEnterGameDXXW() override;
    void OnEnterGameIDLE() override;
    void onUserPosition(_tagUser_Position* record) override;
    void onUserDepositEvent(_tagUser_DepositEvent* record) override;
    virtual void updatePlayer(int tag, int chair);
    void OnStartSoloTable() override {}
    virtual void onKeyBackClicked();
    void leaveGameFailed() override;
    virtual void darkMenu(bool dark);
    virtual void TgAnimation();
    virtual void removeAutoPlay();
    virtual void onSkyPayNegativeClick();
    virtual int RUL_GetDrawIndexByChairNO(int chair);
    void onQueryDeposit() override;
    void onTransferDeposit(int amount) override;
    void onMoveSaveDeposit(int amount, int keyResult) override;
    void onGetRndKey() override;
    int onUpdateDeposit(int amount, int direction) override;
    void onGameAbort(_tagGAME_ABORT* record) override;
    virtual void onGameAbortPositiveClick();
    virtual void onGameKickoffPlayer(_tagKICKOFF_IDLEPLAYER*) {}
    void onPlayerAbort(_tagGAME_ABORT* record) override;
    void onChatToTable(_tagCHAT_TO_TABLE*) override {}
    void onChatFromTable(_tagCHAT_FROM_TABLE* record) override;
    void onStartFailed(int shortfall, int excess) override;
    virtual int getChatTagByChair(int chair);
    CGameWinApp* GetGameWinApp() override = 0;
    virtual void Battery(engine::Ref*) {}
    virtual void Wifi(engine::Ref*) {}
    virtual void onStartupSkyPay();
    virtual void createTradeSuccess();
    virtual void createTradeFailed(std::string text);
    virtual void skyPayMoveSaveDeposit(std::string text);
    void onSuccess(const char*) override {}
    void onError(int, const char*) override {}
    void onCancel() override {}
    void onLayerRemoved() override;
    void onRequestStart(int request) override;
    void onRequestFinish(int request) override;
    void OnAfterGetWelConfig(int ok, int reserved, void* data, int len) override;
    void OnAfterApplyWel(int ok, int reserved1, int reserved2, void* data, int len) override;
    void ShowDialogInfo_UTF8(const char* text) override;
    void ShowToast_UTF8(const char* text, int len, int duration) override;

    // --- plain operations
    CGameConnect* getGameConnect() override { return m_pGameConnect; }
    // Stores the request layer (not owned) and makes the scene its receiver.
    void setGameConnect(CGameConnect* connect);
    bool IsResync() override { return m_bResync; }
    void setResync(bool on) { m_bResync = on; }
    bool isTrusteeship() const { return m_bTrusteeship; }
    void setTrusteeship(bool on) { m_bTrusteeship = on; }

    // Request wait and timers.
    void scheduleUnexpectCallback(int session) override;
    void unexpectionAni();
    void stopUnexpectionAni() override;
    void sendPluse(float dt);
    void getTableInfo(float dt);
    CRequestWait* getRequestWait() const { return m_pRequestWait; }

    // Connection events.
    void socketConnect() override;
    void socketError() override;
    void reconnectionFailed() override;
    void backToRoom() override;
    void backToLoginScene() override;
    void enterGameFailed() override;
    void getTableInfoFailed();

    // Leaving.
    void leaveGame();
    void leaveGameOk() override;
    void leaveGameTooFast(int seconds) override;

    // Dialogs: the current one is replaced.
    void showDialog(const char* text, OnPositiveClickListener* positive,
                    OnNegativeClickListener* negative) override;
    void disconnect();
    void pickupMenuBar(bool up);
    void registerBatteryServer(engine::Ref* target);
    void registerWifiServer(engine::Ref* target);
    void unregisterBatteryServer(engine::Ref* target);
    void unregisterWifiServer(engine::Ref* target);

    // Buttons of the table's dialogs.
    void onGameStartedErrorPositiveClick() override;
    void onSocketGracefullyErrorPositiveClick();
    void onKickedOffPositiveClick();
    void onKickedOffIdlePlayerPositiveClick();

    // Deposit services.
    void onNotify(REQUEST* reply, int waitingCode) override;
    void safeBoxFailed(unsigned int code, void* data, int len) override;
    void startupMoneyBox(int take, int save);
    void onDepositLimitPositiveClick(int amount) override;
    void updatePlaneSalary(int value);
    virtual void startSkyPay(int amountCode);

    // The texts of the safe-box failure codes (UTF-8; empty: no dialog). waitingCode: the code that
    // was awaited; data and len: the failure reply's data.
    std::string safeBoxFailureText(unsigned int code, int waitingCode, const void* data, int len);
    // The UTF-8 text of a received chat line: what follows the first '>' of its 128-byte field (or
    // the whole field), ended at its last carriage return.
    static std::string chatText(const _tagCHAT_FROM_TABLE* record);
    // The visible rectangle's centre.
    static engine::Point visibleCentre();

protected:
    BaseGame();

    // The hall's scene changes the table leads to (a test scene records them instead).
    virtual void hallStartRoomScene();
    virtual void hallStartLoginScene();
    virtual void hallStartChargeScene();

    // The bar's menu item of a tag (kMoneyBoxButtonTag, kQuitButtonTag), or null.
    engine::MenuItem* barItem(int tag);
    // The open safe-box panel, or null.
    ITableMoneyBox* moneyBox();
    // The own player record's deposit, and the own seat redrawn.
    void updateOwnSeat();
    // The trade overlay (child kTradeOverlayTag), or null.
    UnexpectionLayer* tradeOverlay();
    // The request-wait board's visuals.
    void onWaitBoardShown() override;
    void onWaitBoardHidden() override;
    void onWaitTimedOut() override;

    CGameConnect* m_pGameConnect = nullptr;
    bool m_bTrusteeship = false;
    bool m_bResync = false;
    CRequestWait* m_pRequestWait = nullptr;  // retained
};
