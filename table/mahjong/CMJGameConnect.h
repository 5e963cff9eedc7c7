#pragma once
// The mahjong request layer: the card requests. Each sender sends the record its caller built,
// unchanged. The waiting senders (ThrowCard, CatchCard, HuaCard, PengCard, GangCard, ChiCard,
// HuCard) answer 1 without sending while another reply is awaited; once sent they answer whether
// the connection took the request.

#include "table/framework/CGameConnect.h"
#include "table/mahjong/MJRecords.h"

class CMJGameConnect : public CGameConnect {
public:
    CMJGameConnect() = default;
    explicit CMJGameConnect(mc::MCClient* client) : CGameConnect(client) {}
    ~CMJGameConnect() override = default;

    int GC_ClientCrash(int, void*, int) override { return 0; }
    int GC_AllowCardView(int, bool) override { return 0; }
    int GetWaitSecondByRequest(unsigned int) override { return 0; }
    void PR_EnterGameOK(void* data, int len) override { CGameConnect::PR_EnterGameOK(data, len); }

    virtual int GC_AskCardView() { return 0; }
    // The throw is sent with 104 + 4 x nCardsCount bytes (count 0 to 64).
    virtual int ThrowCard(std::string& name, _tagTHROW_CARDS* record);
    virtual int AutoThrow(std::string& name, _tagTHROW_CARDS* record);
    virtual int CatchCard(std::string& name, _tagCATCH_CARD* record);
    virtual int AutoCatch(std::string& name, _tagCATCH_CARD* record);
    virtual int HuaCard(std::string& name, _tagHUA_CARD* record);
    virtual int GuoCard(std::string& name, _tagGUO_CARD* record);
    virtual int HuCard(std::string& name, _tagHU_CARD* record);
    virtual int PrePengCard(std::string& name, _tagCOMB_CARD* record);
    virtual int PengCard(std::string& name, _tagCOMB_CARD* record);
    virtual int PreGangCard(std::string& name, _tagCOMB_CARD* record);
    // nRequest: 229045, 229047 or 229049.
    virtual int GangCard(std::string& name, unsigned int nRequest, _tagCOMB_CARD* record);
    virtual int PreChiCard(std::string& name, _tagCOMB_CARD* record);
    virtual int ChiCard(std::string& name, _tagCOMB_CARD* record);
    virtual int SendSysMsg(unsigned long value);

protected:
    // One card request. code WAITING_NOTHING: no wait. refusedLog: the refusal line's format.
    int sendCard(std::string& name, const char* sender, int nRequest, int len, void* record, int chair,
                 int code, const char* refusedLog);
};
