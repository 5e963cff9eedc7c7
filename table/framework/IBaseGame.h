#pragma once
// What the request layer and the notification dispatcher need of the table scene: the scene's
// session object, game connection and resync flag, the request-wait board, and one hook per event
// that reaches the scene. The table scene (BaseGame) implements it; the hooks carry the scene's own
// names. Main thread only.
//
// Records handed to the hooks were checked by the dispatcher to be at least as long as their
// structure; a pointer is null only where the hook says so.

#include "network/client/MCRequest.h"
#include "table/framework/GameRecords.h"

class CGameConnect;
class CGameWinApp;
class OnNegativeClickListener;
class OnPositiveClickListener;

class IBaseGame {
public:
    virtual ~IBaseGame() = default;

    virtual CGameWinApp* GetGameWinApp() = 0;
    // The table's request layer (not owned by the scene); null before the game stores it.
    virtual CGameConnect* getGameConnect() = 0;
    // True from the return to the foreground until the table has been entered again: card
    // notifications are dropped meanwhile.
    virtual bool IsResync() = 0;

    // Request wait. The request layer calls scheduleUnexpectCallback after each waiting request
    // that went out (CRequestWait::scheduleCheck does the work); stopUnexpectionAni ends the wait
    // board without touching the waiting code.
    virtual void scheduleUnexpectCallback(int session) = 0;
    virtual void stopUnexpectionAni() = 0;

    // Connection events. socketConnect clears the resync flag and the waiting code and stops the wait;
    // socketError shows the wait board at once (CRequestWait::show) while the client reconnects;
    // enterGameFailed closes the connection before its message.
    virtual void socketConnect() = 0;
    virtual void socketError() = 0;
    virtual void reconnectionFailed() = 0;
    virtual void backToRoom() = 0;
    virtual void backToLoginScene() = 0;
    virtual void enterGameFailed() = 0;

    // Leaving and entering.
    virtual void leaveGameOk() = 0;
    virtual void leaveGameFailed() = 0;
    virtual void leaveGameTooFast(int seconds) = 0;
    virtual void onEnterGameOk() = 0;
    virtual void OnEnterGameDXXW() = 0;
    virtual void OnEnterGameIDLE() = 0;

    // Safe box and welfare. reply: the whole successful reply; onNotify clears the waiting code (the
    // dispatcher stops the board). data may be null (len 0).
    virtual void onNotify(REQUEST* reply, int waitingCode) = 0;
    virtual void safeBoxFailed(unsigned int code, void* data, int len) = 0;
    virtual void OnAfterGetWelConfig(int ok, int reserved, void* data, int len) = 0;
    virtual void OnAfterApplyWel(int ok, int reserved1, int reserved2, void* data, int len) = 0;
    virtual void onStartFailed(int shortfall, int excess) = 0;

    // Messages. Texts of ShowDialogInfo_UTF8 and ShowToast_UTF8 are GBK; the scene converts them.
    // The scene retains the listeners it keeps.
    virtual void showDialog(const char* text, OnPositiveClickListener* positive,
                            OnNegativeClickListener* negative) = 0;
    virtual void ShowDialogInfo_UTF8(const char* text) = 0;
    virtual void ShowToast_UTF8(const char* text, int len, int duration) = 0;

    // Table events.
    virtual void onGameAbort(_tagGAME_ABORT* record) = 0;
    virtual void onPlayerAbort(_tagGAME_ABORT* record) = 0;
    virtual void onChatToTable(_tagCHAT_TO_TABLE* record) = 0;
    virtual void onChatFromTable(_tagCHAT_FROM_TABLE* record) = 0;
    virtual void onUserDepositEvent(_tagUser_DepositEvent* record) = 0;
    virtual void onUserPosition(_tagUser_Position* record) = 0;
    virtual void OnStartSoloTable() = 0;

    // Buttons of the dialogs the dispatcher shows (GameStartedErrorListener, GameDepositLimitDaily).
    virtual void onGameStartedErrorPositiveClick() = 0;
    virtual void onDepositLimitPositiveClick(int amount) = 0;
};
