#pragma once
// The regional game's request layer on the table's connection: the framework's requests, with the
// throw (221080) going out as 222080 and the system message (229500) as 229800, and the game's own:
// the tianjiao decision, the throws of a declaration, the pre-throw, the declaration buttons and the
// game channel.
//
// The waiting senders record their session and waiting code in the application object's Response
// only when the request went out. While another reply is awaited they send nothing: the senders of
// the declarations (TianJiao, ThrowCard2, ThrowCardKai2, PreThrowCardEx, PressButton) then answer 1,
// because the scene goes on as if sent and the pending reply or the clock brings it back in step;
// the plain throw (ThrowCardKai) answers 0 and the tile stays the player's to throw. A waiting
// request that does not go out (session -1) leaves no waiting code behind; the table takes the way
// of a lost connection instead (the scene's socketError and a reconnection while a hand runs, its
// backToRoom otherwise), so that nothing waits for a reply that cannot come.

#include <string>

#include "game/LqdzRecords.h"
#include "table/mahjong/CMJGameConnect.h"

class CGameApp;

class CGameRequest : public CMJGameConnect {
public:
    // app: the application object (null: the singleton).
    explicit CGameRequest(mc::MCClient* client, CGameApp* app = nullptr);
    ~CGameRequest() override = default;

    int ProcessRequest(std::string& name, int nRequest, int& len, void* data, bool needWait) override;
    CGameWinApp* GetGameWinApp() override;

    // The decision (rec's byte 36) under id (229810); waiting code 31. The last two are unused.
    virtual int TianJiao(std::string& name, unsigned int id, _tagCOMB_CARD* rec, _tagCOMB_CARD*, int&);
    // A throw after a declaration choice; 104 + 4 x count bytes under 221080; code 32.
    virtual int ThrowCard2(std::string& name, _tagTHROW_CARDS* rec);
    // The throw; 616 bytes for a dance (kind 6), else 104 + 4 x count, under 221080; code 21.
    virtual int ThrowCardKai(std::string& name, _tagTHROW_CARDS_KAI* rec);
    // The same with code 32.
    virtual int ThrowCardKai2(std::string& name, _tagTHROW_CARDS_KAI* rec);
    // The pre-throw (kind 8); 104 + 4 x count bytes under 229811; code 33.
    virtual int PreThrowCardEx(std::string& name, _tagTHROW_CARDS* rec);
    // A declaration button; 20 bytes under 229601, never waiting and never recording a wait.
    virtual int PressButton(std::string& name, _tagBUTTON_PRESS* rec);
    // A game-channel message (the 20-byte head and len bytes) under 229510: its session, or -1.
    virtual int SendLqdzMsgToServer(unsigned int msgId, unsigned int len, void* data, bool needWait);
    // The same, waiting; refused (-1) while a reply is awaited; the session is stored in Response,
    // whose waiting code stays as it is.
    virtual int SendLqdzMsgToServerEx(unsigned int msgId, unsigned int len, void* data);

    // The ids as the server sees them.
    static int ConvertMsgFrom2To1(int nRequest);

private:
    // One waiting request. refusedAnswer: what a refusal answers.
    int sendWaitingRequest(const char* sender, const char* refusedName, int nRequest, int logId, int len,
                           void* rec, int chair, int code, int refusedAnswer);
    void takeDisconnectionPath(int nRequest);

    CGameApp* app_;
};
