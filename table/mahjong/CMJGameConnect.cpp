/*
 * Turns each card action of the table into one server request. The card senders drop a null
 * record, choose a request number, byte length and wait code, and hand them to sendCard, which
 * refuses, sends, notes the awaited reply and logs. The wait code is the state they share: a
 * sender that passes a refusal format sends nothing while a reply is awaited, even if it waits for
 * none itself. SendSysMsg passes no format and so goes out in that state too.
 */
#include "table/mahjong/CMJGameConnect.h"

#include <cstring>

#include "platform/engine/base/Log.h"
#include "table/framework/CGameWinApp.h"

namespace {

// The two forms of the refusal line.
const char* const kRefused = " %s ,ProcessRequest ,getResponse() = %d";
const char* const kRefusedTight = "%s ,ProcessRequest,getResponse() = %d";

// Sends only the used part of the tile array. Two tiles give 104 + 4 * 2 = 112 bytes, and a count
// of -1 gives the bare 104. The clamp bounds the length alone; the count inside the record stays
// as the caller set it.
int throwLength(const _tagTHROW_CARDS* record) {
    int count = record->nCardsCount;
    if (count < 0 || count > kMJMaxThrowCards) {
        HC_LOGW("CMJGameConnect::ThrowCard, tile count %d outside 0 to %d", count, kMJMaxThrowCards);
        count = count < 0 ? 0 : kMJMaxThrowCards;
    }
    return kThrowCardsHeadBytes + 4 * count;
}

}  // namespace

// A result of 1 does not prove that the request went out, because a refusal answers 1 as well. 0
// means a null record or a session of -1 from ProcessRequest.
int CMJGameConnect::sendCard(std::string& name, const char* sender, int nRequest, int len, void* record,
                             int chair, int code, const char* refusedLog) {
    if (!record) return 0;
    const bool waits = code != WAITING_NOTHING;
    if (refusedLog && waitingCode() != WAITING_NOTHING) {
        HC_LOGI(refusedLog, sender, waitingCode());
        return 1;
    }
    const int session = ProcessRequest(name, nRequest, len, record, waits);
    // Only a waiting send stores its code, so a request that expects no reply leaves the awaited
    // code alone here.
    if (waits)
        if (CGameWinApp* app = GetGameWinApp()) app->GetResponse()->set(session, code);
    // The request number is logged without its 200000 base: 229045 appears as 29045.
    HC_LOGI(" ProcessRequest , %s chairno = %d , nRequest =%d ,session = %d", sender, chair,
            nRequest - 200000, session);
    return session != -1 ? 1 : 0;
}

int CMJGameConnect::ThrowCard(std::string& name, _tagTHROW_CARDS* r) {
    if (!r) return 0;
    return sendCard(name, "ThrowCard", GS_THROW_CARDS, throwLength(r), r, r->head.nChairNO,
                    WAITING_THROW_CARDS, kRefused);
}

// Same request number and length rule as ThrowCard, but no reply is awaited afterwards. It is
// still refused while an earlier reply is outstanding.
int CMJGameConnect::AutoThrow(std::string& name, _tagTHROW_CARDS* r) {
    if (!r) return 0;
    return sendCard(name, "AutoThrow", GS_THROW_CARDS, throwLength(r), r, r->head.nChairNO, WAITING_NOTHING,
                    kRefused);
}

int CMJGameConnect::CatchCard(std::string& name, _tagCATCH_CARD* r) {
    if (!r) return 0;
    return sendCard(name, "CatchCard", GS_CATCH_CARD, sizeof *r, r, r->head.nChairNO, WAITING_CATCH_CARDS,
                    kRefused);
}

int CMJGameConnect::AutoCatch(std::string& name, _tagCATCH_CARD* r) {
    if (!r) return 0;
    return sendCard(name, "AutoCatch", GS_CATCH_CARD, sizeof *r, r, r->head.nChairNO, WAITING_NOTHING,
                    kRefused);
}

int CMJGameConnect::HuaCard(std::string& name, _tagHUA_CARD* r) {
    if (!r) return 0;
    return sendCard(name, "HuaCard", GS_HUA_CARD, sizeof *r, r, r->head.nChairNO, WAITING_HUA_CARDS,
                    kRefused);
}

int CMJGameConnect::GuoCard(std::string& name, _tagGUO_CARD* r) {
    if (!r) return 0;
    return sendCard(name, "GuoCard", GS_GUO_CARD, sizeof *r, r, r->head.nChairNO, WAITING_NOTHING, kRefused);
}

int CMJGameConnect::HuCard(std::string& name, _tagHU_CARD* r) {
    if (!r) return 0;
    return sendCard(name, "HuCard", GS_HU_CARD, sizeof *r, r, r->head.nChairNO, WAITING_HU_CARDS, kRefused);
}

int CMJGameConnect::PrePengCard(std::string& name, _tagCOMB_CARD* r) {
    if (!r) return 0;
    return sendCard(name, "PrePengCard", GS_PREPENG_CARD, sizeof *r, r, r->head.nChairNO, WAITING_NOTHING,
                    kRefusedTight);
}

int CMJGameConnect::PengCard(std::string& name, _tagCOMB_CARD* r) {
    if (!r) return 0;
    return sendCard(name, "PengCard", GS_PENG_CARD, sizeof *r, r, r->head.nChairNO, WAITING_PENG_CARDS,
                    kRefusedTight);
}

int CMJGameConnect::PreGangCard(std::string& name, _tagCOMB_CARD* r) {
    if (!r) return 0;
    return sendCard(name, "PreGangCard", GS_PREGANG_CARD, sizeof *r, r, r->head.nChairNO, WAITING_NOTHING,
                    kRefusedTight);
}

int CMJGameConnect::GangCard(std::string& name, unsigned int nRequest, _tagCOMB_CARD* r) {
    if (!r) return 0;
    // The code stored here selects the branch in CMJGame::layOutOwnGang when the reply comes. Any
    // request number other than the first two counts as WAITING_ANGANG_CARDS.
    const int code = nRequest == GS_MN_GANG_CARD   ? WAITING_MNGANG_CARDS
                     : nRequest == GS_PN_GANG_CARD ? WAITING_PNGANG_CARDS
                                                   : WAITING_ANGANG_CARDS;
    return sendCard(name, "GangCard", static_cast<int>(nRequest), sizeof *r, r, r->head.nChairNO, code,
                    kRefusedTight);
}

int CMJGameConnect::PreChiCard(std::string& name, _tagCOMB_CARD* r) {
    if (!r) return 0;
    return sendCard(name, "PreChiCard", GS_PRECHI_CARD, sizeof *r, r, r->head.nChairNO, WAITING_NOTHING,
                    kRefusedTight);
}

int CMJGameConnect::ChiCard(std::string& name, _tagCOMB_CARD* r) {
    if (!r) return 0;
    return sendCard(name, "ChiCard", GS_CHI_CARD, sizeof *r, r, r->head.nChairNO, WAITING_CHI_CARDS,
                    kRefusedTight);
}

int CMJGameConnect::SendSysMsg(unsigned long value) {
    _tagSYSMSG rec;
    // Zeroed first, so that whatever fillTableHead does not set goes out as 0.
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    // Only the low 32 bits of the value fit the record.
    rec.nMsgValue = static_cast<int32_t>(value);
    std::string name;
    return sendCard(name, "SendSysMsg", GS_SYSTEM_MSG, sizeof rec, &rec, rec.head.nChairNO, WAITING_NOTHING,
                    nullptr);
}
