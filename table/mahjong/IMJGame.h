#pragma once
// What the mahjong dispatcher needs of the mahjong table scene besides IBaseGame: the replies to
// its own card requests and the card notifications. The mahjong table scene (CMJGame) implements
// it. Records were checked by the dispatcher to be at least as long as their structure;
// RSP_CardsThrow gets the reply data as it came (null when the reply had none).

#include "table/mahjong/MJRecords.h"

class CMJGameData;

class IMJGame {
public:
    virtual ~IMJGame() = default;

    // Replies.
    virtual void RSP_StartGame() = 0;
    virtual void AskRandomTableOk() = 0;
    virtual void RSP_CardsThrow(_tagTHROW_OK* reply) = 0;
    virtual void RSP_CardsCatch(_tagCARD_CAUGHT* reply) = 0;
    virtual void RSP_CardsHua(_tagCARD_CAUGHT* reply) = 0;
    virtual void RSP_CardsPeng() = 0;
    virtual void RSP_CardsChi() = 0;
    virtual void RSP_CardsGang(int code, _tagCARD_CAUGHT* reply) = 0;
    virtual void RSP_CardsHu() = 0;
    virtual void RSP_CardOperateWait(unsigned int code) = 0;
    virtual void RSP_GetTableInfoFailed() = 0;

    // Notifications.
    virtual void NTF_StartGame(_tagSTART_GAME* record) = 0;
    virtual void NTF_MSG(_tagSYSMSG* record) = 0;
    virtual void NTF_WaitArrageTable() = 0;
    virtual void NTF_PlayerEnter(_tagSOLO_PLAYER* player) = 0;
    virtual void NTF_PlayerAbort(_tagGAME_ABORT* record) = 0;
    virtual void NTF_CardsThrow(_tagCARDS_THROW* record) = 0;
    virtual void NTF_CardCaught(_tagCARD_CAUGHT* record) = 0;
    virtual void NTF_CardGuo(_tagGUO_CARD* record) = 0;
    virtual void NTF_CardPrePeng(_tagCOMB_CARD* record) = 0;
    virtual void NTF_CardPeng(_tagCOMB_CARD* record) = 0;
    virtual void NTF_CardPreChi(_tagCOMB_CARD* record) = 0;
    virtual void NTF_CardChi(_tagCOMB_CARD* record) = 0;
    virtual void NTF_PreGangOK(_tagPREGANG_OK* record) = 0;
    // id: 229195 exposed kong on a discard, 229197 concealed kong, 229199 kong added to a pung.
    virtual void NTF_CardGang(int id, _tagCOMB_CARD* record) = 0;
    virtual void NTF_CardHua(_tagHUA_CARD* record) = 0;

    // What the tile manager asks of the scene. The defaults are those of a scene without tiles: no
    // game data, no chair on a seat, the claim buttons and the joker flash not there.
    virtual CMJGameData* GetMJGameData() { return nullptr; }
    // Draw index of a chair (0 left, 1 top, 2 right, 3 own seat), -1 for a chair without a seat.
    virtual int RUL_GetDrawIndexByChairNO(int) { return -1; }
    // The seat that plays before, and the seat opposite, a draw index.
    virtual int RUL_GetPrevIndex(int index) { return (index + 1) % 4; }
    virtual int RUL_GetOppoIndex(int index) { return (index + 2) % 4; }
    virtual void OPE_FlashJoker() {}
    // Shows (1) or hides (0) every claim button.
    virtual void OPE_EnableHGPCG(int) {}
};
