#pragma once
// The receiver of the table's game connection: connection events become the table's connect,
// reconnect and disconnection flows; replies are matched with the awaited session and routed by the
// waiting code; notifications go to the table scene or the session object. The mahjong layer
// (CMJGameNotify) takes its ids first and passes the others here; the game's dispatcher derives
// from it, takes its own ids first and supplies the session object.
//
// Every record is checked against its structure's length before a handler reads it; shorter ones
// are dropped with a log line. Counts from the wire are capped by the chair count and the bytes
// received, chairs are checked against 0 to chairs - 1, and texts are read within their fields or
// the received bytes.
//
// A reply to the awaited request always ends the wait: when no handler did (a code that none
// names), the waiting code is cleared and the wait board stopped after the dispatch, unless the
// handler sent a new waiting request.

#include <string>

#include "network/client/MCClient.h"
#include "table/framework/GameRecords.h"

class CGameWinApp;
class IBaseGame;

class CGameNotify : public mc::MCClientNotify {
public:
    CGameNotify() = default;
    explicit CGameNotify(IBaseGame* scene) : m_pBaseGame(scene) {}
    ~CGameNotify() override = default;
    CGameNotify(const CGameNotify&) = delete;
    CGameNotify& operator=(const CGameNotify&) = delete;

    void onDataReceived(mc::MCClient* client, _tagCONTEXT_HEAD* head, REQUEST* request) override;

    virtual CGameWinApp* GetGameWinApp() = 0;
    virtual void OnNotifyReceived(_tagCONTEXT_HEAD* head, REQUEST* request);
    // True when the message must be dropped.
    virtual bool discardOutdateNotify(unsigned int) { return false; }
    virtual void SaveLastNotify(int, void*, int) {}
    virtual void checkVersion(REQUEST* request);
    virtual void onCheckVersionOld();
    virtual void onCheckVersionNew();

    virtual void NTF_CallPlayer(_tagCALL_PLAYER*) {}
    virtual void NTF_MatchWWW(_tagMATCH_WWW*) {}
    virtual void NTF_ChatToTable(_tagCHAT_TO_TABLE* record);
    virtual void NTF_AllStandBy(_tagALL_STANDBY*) {}
    virtual void NTF_GameAbort(_tagGAME_ABORT* record);
    virtual void NTF_AskExit(_tagASK_EXIT*) {}
    virtual void NTF_AllowExit(_tagALLOW_EXIT*) {}
    virtual void NTF_LookOnEnter(_tagUSER_ENTERGAME*) {}
    virtual void NTF_LookOnAbort(_tagLOOKON_ABORT*) {}
    virtual void NTF_DepositNotEnough(_tagDEPOSIT_NOT_ENOUGH* record);
    virtual void NTF_ScoreNotEnough(_tagSCORE_NOT_ENOUGH* record);
    virtual void NTF_ScoreTooHigh(_tagSCORE_TOO_HIGH* record);
    virtual void NTF_UserBoutTooHigh(_tagUSER_BOUT_TOO_HIGH* record);
    virtual void NTF_TableBoutTooHigh(_tagTABLE_BOUT_TOO_HIGH* record);
    virtual void NTF_OutOfOpenTime(_tagOUT_OF_OPENTIME*) {}
    virtual void NTF_GameUnableToContinue(_tagGAME_UNABLE_TO_CONTINUE*) {}
    virtual void NTF_ChatFromTable(_tagCHAT_FROM_TABLE* record);
    virtual void NTF_MatchUnableToContinue(_tagMATCH_UNABLE_TO_CONTINUE*) {}
    virtual void NTF_PlayerEnter(_tagSOLO_PLAYER* player);
    virtual void NTF_PlayerAbort(_tagGAME_ABORT* record);
    // len: the bytes received at record.
    virtual void NTF_StartSoloTable(_tagSOLO_TABLE* record, unsigned int len);
    // The game's start data behind the player records of 211028 (len bytes; data null when none).
    virtual void NTF_GameStartSolo(void*, unsigned int) {}
    virtual void NTF_CreateMatchTable(_tagARRANGE_TABLE*) {}
    virtual void NTF_FreshRankList(_tagMATCH_RANK_LIST*) {}
    virtual void NTF_EnterMatchError(const char*) {}
    virtual void NTF_MatchStart(_tagMATCH_START*) {}
    virtual void NTF_UserStatus(_tagMATCH_USER_STATUS*) {}
    virtual void NTF_UserDetail(_tagMATCH_USERDETAIL*) {}
    virtual void NTF_WaitFinal(_tagMATCH_WAIT_FINAL*) {}
    virtual void NTF_MatchOverTime() {}
    virtual void NTF_MatchCanceled(_tagMATCH_CANCELED*) {}
    virtual void NTF_MatchSignUped(_tagMATCH_SIGNUPED*) {}
    virtual void NTF_MatchSignUpOK(_tagMATCH_SIGNUPOK*) {}
    virtual void NTF_MatchGiveUpOK(_tagMATCH_SIGNUPOK*) {}
    virtual void NTF_MatchSignUpFail(_tagMATCH_SIGNUPFAIL*) {}
    virtual void NTF_MatchGiveUpFail(_tagMATCH_SIGNUPFAIL*) {}
    virtual void NTF_MatchSignCount(_tagMATCH_BC_SIGNCOUNT*) {}
    virtual void NTF_MatchKickOff(_tagMATCH_KICKPLAYER*) {}
    virtual void NTF_OperateFailed(_tagCONTEXT_HEAD* head, REQUEST* request);
    virtual void NTF_OperateSucceeded(_tagCONTEXT_HEAD* head, REQUEST* request);
    // len: the bytes received at record.
    virtual void NTF_UserPosition(_tagUser_Position* record, unsigned int len);
    virtual void NTF_UserDepositEvent(_tagUser_DepositEvent* record);
    virtual void NTF_InputLimitDaily(char* record);
    virtual void NTF_KickOffIdlePlayer(_tagKICKOFF_IDLEPLAYER*) {}
    virtual void NTF_UserClothing(_tagUser_Clothing* record);
    virtual void NTF_UserBeMember(_tagUser_Bemember* record);
    // The handlers with server texts get the bytes received at the record (the text ends there).
    virtual void NTF_LotteryRead(_tagLOTTERY_READ_OK* record, unsigned int len);
    virtual void NTF_LotteryWrite(_tagLOTTERY_WRITE_OK* record, unsigned int len);
    virtual void NTF_LotteryDraw(_tagLOTTERY_DRAW_OK* record, unsigned int len);
    virtual void NTF_BroadCast(_tagBROAD_CAST* record, unsigned int len);
    virtual void NTF_ErrorInfo(_tagErrorInfo* record, unsigned int len);

    // The generic reply routes; true when the code was handled.
    bool handleResponse(unsigned int code, REQUEST* request);
    bool handleFailedResponse(REQUEST* request, _tagCONTEXT_HEAD* head);

    // Connection errors since this table's last successful connection.
    int GetErrorCount() const { return m_nErrorCount; }
    IBaseGame* GetBaseGame() const { return m_pBaseGame; }

protected:
    // The hall's services the dispatcher uses (a test dispatcher records them instead).
    virtual void hallGetFinished();
    virtual void hallCleanupDownloadPath();

    // The record at request's data when it covers T, else null and a log line naming the handler.
    template <class T>
    static T* recordOf(REQUEST* request, const char* handler) {
        return static_cast<T*>(checkedData(request, sizeof(T), handler));
    }
    static void* checkedData(REQUEST* request, size_t size, const char* handler);
    // The text at byte at of the record, read within max bytes and the bytes received.
    static std::string textAt(const void* record, unsigned int len, unsigned int at, unsigned int max);
    // The waiting state (null without a session object).
    int waitingCode();
    bool sessionAwaited(const _tagCONTEXT_HEAD* head);
    // Clears the waiting code and stops the wait board.
    void endWait();
    void stopBoard();
    // A chair of this table.
    bool isChair(int chair);
    // The dialog of a start refusal, with the lobby button.
    void showStartedError(const std::string& utf8Text);
    std::string utf8Name(int userId);

    IBaseGame* m_pBaseGame = nullptr;
    int m_nErrorCount = 0;
};
