#pragma once
// The mahjong dispatcher: card replies (success, failure, wait and end), card notifications and
// the resync drop filter, on top of CGameNotify. A failed card request resynchronises the table
// (the table state is asked for) instead of reporting an error.

#include "table/framework/CGameNotify.h"
#include "table/mahjong/MJRecords.h"

class IMJGame;

class CMJGameNotify : public CGameNotify {
public:
    CMJGameNotify() = default;
    CMJGameNotify(IBaseGame* scene, IMJGame* mjScene) : CGameNotify(scene), m_pMJGame(mjScene) {}
    // The mahjong table scene, which is both.
    template <class Scene>
    explicit CMJGameNotify(Scene* scene)
        : CMJGameNotify(static_cast<IBaseGame*>(scene), static_cast<IMJGame*>(scene)) {}
    ~CMJGameNotify() override = default;

    void OnNotifyReceived(_tagCONTEXT_HEAD* head, REQUEST* request) override;
    // Card notifications while the scene's resync flag is set.
    bool discardOutdateNotify(unsigned int id) override;
    void SaveLastNotify(int, void*, int) override {}
    void NTF_AllStandBy(_tagALL_STANDBY* record) override { CGameNotify::NTF_AllStandBy(record); }
    void NTF_PlayerEnter(_tagSOLO_PLAYER* player) override;
    void NTF_PlayerAbort(_tagGAME_ABORT* record) override;
    void NTF_OperateFailed(_tagCONTEXT_HEAD* head, REQUEST* request) override;
    void NTF_OperateSucceeded(_tagCONTEXT_HEAD* head, REQUEST* request) override;

    virtual void NTF_StartGame(_tagSTART_GAME* record);
    virtual void NTF_PlayerOffline(_tagPLAYER_OFFLINE*) {}
    virtual void NTF_AskCardView(_tagASK_CARD_VIEW*) {}
    virtual void NTF_CardViewAllowed(_tagALLOW_CARD_VIEW*) {}
    virtual void NTF_CardsInfo(_tagCARDS_INFO*) {}
    virtual void NTF_WaitArrageTable();
    virtual void NTF_StartFailedNotEnough(_tagDEPOSIT_NOT_ENOUGH* record);
    virtual void NTF_StartFailedTooHigh(_tagDEPOSIT_TOO_HIGH* record);
    virtual void NTF_MSG(_tagSYSMSG* record);
    virtual void NTF_CardsThrow(_tagCARDS_THROW* record);
    virtual void NTF_CardCaught(_tagCARD_CAUGHT* record);
    virtual void NTF_CardGuo(_tagGUO_CARD* record);
    virtual void NTF_CardPrePeng(_tagCOMB_CARD* record);
    virtual void NTF_CardPeng(_tagCOMB_CARD* record);
    virtual void NTF_CardPreChi(_tagCOMB_CARD* record);
    virtual void NTF_CardChi(_tagCOMB_CARD* record);
    virtual void NTF_PreGangOK(_tagPREGANG_OK* record);
    virtual void NTF_CardGang(int id, _tagCOMB_CARD* record);
    virtual void NTF_CardHua(_tagHUA_CARD* record);
    virtual void NTF_OperateWait(_tagCONTEXT_HEAD* head, REQUEST* request);
    virtual void NTF_OperateEnd(_tagCONTEXT_HEAD* head, REQUEST* request);

    // The mahjong reply routes; true when the code was handled.
    bool handleResponse(unsigned int code, REQUEST* request);
    bool handleFailedResponse(unsigned int code);
    bool handleWaitResponse(unsigned int code);
    bool handleEndResponse(unsigned int code);

    IMJGame* GetMJGame() const { return m_pMJGame; }

protected:
    // The card ids that the drop filter takes.
    static bool isCardNotify(unsigned int id);
    // A failed or unusable card reply: the table state is asked for.
    void resync(unsigned int code);

    IMJGame* m_pMJGame = nullptr;
};
