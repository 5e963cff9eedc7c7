#pragma once
// The regional game's dispatcher on the table's connection. Incoming 222170 is handled as 221170
// and 229800 as 229500 (the id is written back into the record); the game's own notifications are
// taken first (game start and end, the tianjiao decisions, system messages, the dance throw, the
// game channel) and every other one goes to the mahjong dispatcher. While the table state is
// re-fetched the game start and end, system messages and tianjiao decisions are dropped besides the
// framework's card notifications (211300 still passes).
//
// Records are checked before they are read: long enough for their structure, chairs at the table,
// win orders, feeders and robbed chairs in range, tile ids 0-107, 200 or -1, tile counts 0-4, and
// the end-of-hand entries counted no further than 4 and the bytes received. A bad record is dropped
// with a log line; a dropped start, end or re-entry asks for the table state, so the table comes
// back in step with the server.

#include "game/ILqdzGame.h"
#include "game/LqdzRecords.h"
#include "table/mahjong/CMJGameNotify.h"

class CGameApp;

class CGameNotifyEx : public CMJGameNotify {
public:
    CGameNotifyEx(IBaseGame* scene, IMJGame* mjScene, ILqdzGame* game, CGameApp* app = nullptr);
    // The game scene, which is all three; app: the application object (null: the singleton).
    template <class Scene>
    explicit CGameNotifyEx(Scene* scene, CGameApp* app = nullptr)
        : CGameNotifyEx(static_cast<IBaseGame*>(scene), static_cast<IMJGame*>(scene),
                        static_cast<ILqdzGame*>(scene), app) {}
    ~CGameNotifyEx() override = default;

    CGameWinApp* GetGameWinApp() override;
    void OnNotifyReceived(_tagCONTEXT_HEAD* head, REQUEST* request) override;
    bool discardOutdateNotify(unsigned int id) override;
    void NTF_OperateFailed(_tagCONTEXT_HEAD* head, REQUEST* request) override;
    void NTF_OperateSucceeded(_tagCONTEXT_HEAD* head, REQUEST* request) override;
    void NTF_GameStartSolo(void* data, unsigned int len) override;
    void NTF_PlayerOffline(_tagPLAYER_OFFLINE* record) override;
    void NTF_WaitArrageTable() override;
    using CMJGameNotify::NTF_MSG;
    virtual void NTF_MSG(_tagSYSTEMMSG* msg);
    // The incoming renumbering.
    virtual unsigned int ConvertMsgFrom1To2(unsigned int id);

    void NTF_GameStart(_tagMJ_START_DATA* start);
    // entries: clamped to 4 and to the bytes received.
    void NTF_GameWin(_tagGAME_WIN_MJ_2* win, int entries);
    void NTF_TIANJIAO(_tagCOMB_CARD* record);
    // The game's reply routes; true when the code was handled.
    bool handleResponse(unsigned int code, REQUEST* request);
    bool handleFailedResponse(unsigned int code, REQUEST* request);

    ILqdzGame* GetLqdzGame() const { return m_pGame; }

private:
    CGameApp* app();
    // Drops a record with a log line.
    void drop(int id, const std::string& why);
    // Drops a record that carries the table's state and asks for the table state instead.
    void dropAndRefetch(int id, const std::string& why);
    void onGameStartData(REQUEST* request, unsigned int len);
    void onGameWin(REQUEST* request, unsigned int len);
    void onCardsThrow(_tagCONTEXT_HEAD* head, REQUEST* request, unsigned int len);
    void onSystemMessage(REQUEST* request, unsigned int len);
    void onEnterDXXW(_tagCONTEXT_HEAD* head, REQUEST* request, unsigned int len);
    // A kong notice, handed on as _tagCOMB_CARD_LQDZ (the units zero when they were not sent).
    void onKong(_tagCONTEXT_HEAD* head, REQUEST* request, unsigned int len);

    ILqdzGame* m_pGame = nullptr;
    CGameApp* app_ = nullptr;
};
