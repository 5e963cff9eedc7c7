#pragma once
// The table's request layer: each operation of the table becomes one record sent to the game server
// over the table's connection. Waiting requests (those with a waiting code) are refused while
// another reply is awaited; once sent they store their session and code in the session object's
// Response and start the scene's request wait. The game derives its layer from CMJGameConnect and
// may rewrite request ids in ProcessRequest.
//
// The name argument of the senders is for logs only. Return values are ints used as booleans;
// where a sender answers 1 for a refused request, callers count the refusal as success.

#include <string>

#include "table/framework/GameRecords.h"

namespace mc {
class MCClient;
}
class CGameWinApp;
class IBaseGame;

class CGameConnect {
public:
    CGameConnect() = default;
    // Takes over the creator's reference of client: the destructor destroys it.
    explicit CGameConnect(mc::MCClient* client) : m_pClient(client) {}
    virtual ~CGameConnect();
    CGameConnect(const CGameConnect&) = delete;
    CGameConnect& operator=(const CGameConnect&) = delete;

    // The session number of the request, or -1 when the connection is not up.
    virtual int ProcessRequest(std::string& name, int nRequest, int& len, void* data, bool needWait);
    virtual int GetWaitSecondByRequest(unsigned int) { return 0; }
    virtual void GetResponseString(std::string&, unsigned int) {}
    virtual CGameWinApp* GetGameWinApp() = 0;

    virtual int GC_QueryBreak();
    virtual int GC_GetTableInfo();
    virtual int GC_CheckVersion(std::string& name);
    virtual int GC_EnterMatch(std::string&) { return 0; }
    virtual int GC_EnterGame(std::string& name);
    virtual int GC_StartGameEx(std::string& name);
    virtual int GC_LeaveGameEx(std::string& name, int userId, int chairNo);
    virtual int GC_AskReRandomTable(std::string& name);
    virtual int GC_AskNewTableChair(std::string& name);
    virtual int GC_GetWelfareConfig(std::string& name, int argument);
    virtual int GC_ApplyWelfareEx(std::string& name, int argument, int choice);
    virtual int GC_StartGame(std::string& name);
    virtual int GC_AutoStartGame(std::string&) { return 0; }
    virtual int GC_LeaveGame(int a, int b);
    virtual int GC_ChatToTable(const char*) { return 0; }
    virtual int GC_ChatToTableEx(const char* text);
    virtual int GC_CallPlayer(int) { return 0; }
    virtual int GC_GiveupGame(bool) { return 0; }
    virtual int GC_SendGamePulse();
    virtual int GC_MatchPlayerOK() { return 1; }
    virtual int GC_ClientCrash(int, void*, int) { return 0; }
    virtual int GC_GetUserDetail(int) { return 0; }
    virtual int GC_SignUp() { return 0; }
    virtual int GC_GiveUp() { return 0; }
    virtual int REQ_AskExit(std::string) { return 0; }
    virtual int REQ_AllowExit(int, bool) { return 0; }
    virtual int GC_AllowCardView(int, bool) { return 0; }
    virtual int GC_AppEnterBackground();
    virtual int GC_AppEnterForeground();
    virtual int GC_DrawLottery();
    // 1 and the own record, or 0 (nothing written) when the own player record is missing.
    virtual int FillSoloPlayer(_tagSOLO_PLAYER* solo);
    virtual void FillEnterGameEx(_tagENTER_GAME_EX* enter);
    // Hooks for the enter replies.
    virtual void PR_EnterGameOK(void*, int) {}
    virtual void PR_EnterGameDXXW(void*, int) {}
    virtual void PR_EnterGameIDLE(void*, int) {}

    // The client's pause and resume, with the background and foreground requests.
    void pause();
    void resume();
    // Closes the connection; a scheduled reconnection is cancelled.
    void disconnect();

    int GC_LookSafeDeposit();
    int GC_TakeSafeDeposit(int amount, int keyResult);
    int GC_SaveDeposit(int amount);
    int GC_TakeRndKey();
    int GC_LookBackDeposit();
    int GC_TakeBackDeposit(int amount, int keyResult);
    int GC_SaveBackDeposit(int amount);

    mc::MCClient* getClient() const { return m_pClient; }
    void setBaseGame(IBaseGame* scene) { m_pBaseGame = scene; }
    IBaseGame* getBaseGame() const { return m_pBaseGame; }

protected:
    // The waiting code of the session object (WAITING_NOTHING without one).
    int waitingCode();
    // Sends with a wait and stores the session and the code, whatever the session is.
    int sendWaiting(int nRequest, int len, void* data, int code);
    // Sends without a wait.
    int sendPlain(int nRequest, int len, void* data);
    // The table head from the session object.
    void fillTableHead(_tagTABLE_HEAD* head);
    // The 32-byte hardware id of the hall's session data into out (zeroed first).
    void fillHardId(char* out);
    bool lookOn();

    mc::MCClient* m_pClient = nullptr;
    IBaseGame* m_pBaseGame = nullptr;

private:
    int lookDeposit(int nRequest, int code, const char* name);
    int moveDeposit(int nRequest, int code, int amount, int keyResult, int direction, const char* name);
};
