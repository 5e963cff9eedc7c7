/*
 * Sends the game's requests over the table connection and keeps to one awaited reply at a time.
 * The public senders check their record, work out its length and hand it to sendWaitingRequest,
 * which refuses while a waiting code is set, sends, and then records session and code in the
 * application's Response. What is sent goes through ProcessRequest, which swaps two message ids
 * and treats a waiting request that failed as a lost connection. Channel messages get a head put
 * before their data and take the same way out.
 */
#include "game/CGameRequest.h"

#include <climits>
#include <cstring>
#include <vector>

#include "game/CGameApp.h"
#include "network/client/MCClient.h"
#include "platform/engine/base/Log.h"
#include "table/framework/IBaseGame.h"

namespace {

// Bounds the count, so that the length made from it lies between the bare head and the head with
// the maximum number of tiles. A count of -1, for example, is taken as 0.
int throwCount(const _tagTHROW_CARDS* rec) {
    int count = rec->nCardsCount;
    if (count < 0 || count > kMJMaxThrowCards) {
        HC_LOGW("CGameRequest, throw of %d tiles: sent with %d", count, count < 0 ? 0 : kMJMaxThrowCards);
        count = count < 0 ? 0 : kMJMaxThrowCards;
    }
    return count;
}

int throwLength(const _tagTHROW_CARDS* rec) {
    // Only the tiles in use are sent: 3 tiles make 104 + 12 = 116 bytes.
    return kThrowCardsHeadBytes + 4 * throwCount(rec);
}

int kaiLength(const _tagTHROW_CARDS_KAI* rec) {
    // A dance sends the whole record. Any other throw sends just its leading part, counted from
    // the start of rec, so throwCards has to remain the first member of the record.
    return rec->throwCards.nThrowKind == LQDZ_THROW_DANCE ? static_cast<int>(sizeof *rec)
                                                          : throwLength(&rec->throwCards);
}

// The throw's id as the logs print it.
constexpr int kThrowLogId = GS_LQDZ_THROW_CARDS - 200000;
// 229811 is logged as 29811, just as the throw's 222080 is logged as 22080.
constexpr int kPreThrowLogId = GS_LQDZ_PRE_THROW - 200000;

}  // namespace

CGameRequest::CGameRequest(mc::MCClient* client, CGameApp* app) : CMJGameConnect(client), app_(app) {}

CGameWinApp* CGameRequest::GetGameWinApp() {
    return app_ ? app_ : CGameApp::sharedVqGameWinApp();
}

// Other ids pass unchanged, the two results included, so converting an id twice gives the same id.
int CGameRequest::ConvertMsgFrom2To1(int nRequest) {
    if (nRequest == GS_THROW_CARDS) return GS_LQDZ_THROW_CARDS;
    if (nRequest == GS_SYSTEM_MSG) return GS_LQDZ_SYSTEM_MSG;
    return nRequest;
}

int CGameRequest::ProcessRequest(std::string& name, int nRequest, int& len, void* data, bool needWait) {
    const int id = ConvertMsgFrom2To1(nRequest);
    const int session = CMJGameConnect::ProcessRequest(name, id, len, data, needWait);
    // Only a waiting request takes this way. One sent without waiting just returns its -1 to the
    // caller.
    if (session == -1 && needWait) takeDisconnectionPath(id);
    return session;
}

void CGameRequest::takeDisconnectionPath(int nRequest) {
    HC_LOGW("CGameRequest, request %d did not go out: the table is handled as disconnected", nRequest);
    // Without a table scene there is nobody to tell, and the log line is all that happens.
    if (!m_pBaseGame) return;
    CGameWinApp* app = GetGameWinApp();
    if (app && app->IsGameRunning()) {
        m_pBaseGame->socketError();
        if (m_pClient) m_pClient->reconnection(3);
    } else {
        m_pBaseGame->backToRoom();
    }
}

int CGameRequest::sendWaitingRequest(const char* sender, const char* refusedName, int nRequest, int logId,
                                     int len, void* rec, int chair, int code, int refusedAnswer) {
    // Response holds a single session and code, so a second waiting request would overwrite the
    // one still awaited.
    if (waitingCode() != WAITING_NOTHING) {
        HC_LOGI(" %s ,ProcessRequest ,getResponse() = %d", refusedName, waitingCode());
        return refusedAnswer;
    }
    std::string name;
    const int session = ProcessRequest(name, nRequest, len, rec, true);
    // Recorded only after a successful send; a code set for a failed one would make the check
    // above refuse further requests.
    if (session != -1)
        if (CGameWinApp* app = GetGameWinApp()) app->GetResponse()->set(session, code);
    HC_LOGI(" ProcessRequest , %s chairno = %d , nRequest =%d ,session = %d", sender, chair, logId, session);
    return session != -1 ? 1 : 0;
}

int CGameRequest::TianJiao(std::string&, unsigned int id, _tagCOMB_CARD* rec, _tagCOMB_CARD*, int&) {
    if (!rec) return 0;
    return sendWaitingRequest("TianJiao", "TianJiao", static_cast<int>(id), static_cast<int>(id), sizeof *rec,
                              rec, rec->head.nChairNO, WAITING_GAME_TIANJIAO, 1);
}

int CGameRequest::ThrowCard2(std::string&, _tagTHROW_CARDS* rec) {
    if (!rec) return 0;
    // The framework's throw id is passed here and ProcessRequest turns it into the game's own,
    // which is why the log id is derived from the latter.
    return sendWaitingRequest("ThrowCard2", "ThrowCard", GS_THROW_CARDS, kThrowLogId, throwLength(rec), rec,
                              rec->head.nChairNO, WAITING_THROW_CARDS2, 1);
}

int CGameRequest::ThrowCardKai(std::string&, _tagTHROW_CARDS_KAI* rec) {
    if (!rec) return 0;
    return sendWaitingRequest("ThrowCardKai", "ThrowCardKai", GS_THROW_CARDS, kThrowLogId, kaiLength(rec),
                              rec, rec->throwCards.head.nChairNO, WAITING_THROW_CARDS, 0);
}

int CGameRequest::ThrowCardKai2(std::string&, _tagTHROW_CARDS_KAI* rec) {
    if (!rec) return 0;
    return sendWaitingRequest("ThrowCardKai2", "ThrowCardKai2", GS_THROW_CARDS, kThrowLogId, kaiLength(rec),
                              rec, rec->throwCards.head.nChairNO, WAITING_THROW_CARDS2, 1);
}

int CGameRequest::PreThrowCardEx(std::string&, _tagTHROW_CARDS* rec) {
    if (!rec) return 0;
    return sendWaitingRequest("PreThrowCardEx", "PreThrowCardEx", GS_LQDZ_PRE_THROW, kPreThrowLogId,
                              throwLength(rec), rec, rec->head.nChairNO, WAITING_PRE_THROW_CARDS, 1);
}

int CGameRequest::PressButton(std::string& name, _tagBUTTON_PRESS* rec) {
    if (!rec) return 0;
    // The button expects no reply itself but still holds back while another one is awaited. If its
    // own send fails the answer is 0 and the table is not treated as disconnected.
    if (waitingCode() != WAITING_NOTHING) {
        HC_LOGI(" PressButton ,ProcessRequest ,getResponse() = %d", waitingCode());
        return 1;
    }
    int len = sizeof *rec;
    return ProcessRequest(name, GS_LQDZ_BUTTON_PRESS, len, rec, false) != -1 ? 1 : 0;
}

int CGameRequest::SendLqdzMsgToServer(unsigned int msgId, unsigned int len, void* data, bool needWait) {
    // The total length must fit an int: with a head of 20 bytes, len may be at most 2147483627.
    // Null data is accepted only with len 0. A message refused here returns -1 without touching
    // the connection.
    if (len > static_cast<unsigned int>(INT_MAX) - sizeof(_tagLQDZ_CHANNEL_HEAD) || (len > 0 && !data)) {
        HC_LOGW("CGameRequest::SendLqdzMsgToServer, message %u with %u bytes of data: not sent", msgId, len);
        return -1;
    }
    std::vector<unsigned char> message(sizeof(_tagLQDZ_CHANNEL_HEAD) + len, 0);
    _tagLQDZ_CHANNEL_HEAD head;
    // Zeroed first, so that the room and user ids are 0 when there is no application object.
    std::memset(&head, 0, sizeof head);
    if (CGameWinApp* app = GetGameWinApp()) {
        head.nRoomID = app->GetRoomID();
        head.nUserID = app->GetUserID();
    }
    head.nMsgID = static_cast<int32_t>(msgId);
    head.nDataLen = static_cast<int32_t>(len);
    std::memcpy(message.data(), &head, sizeof head);
    if (len > 0) std::memcpy(message.data() + sizeof head, data, len);
    std::string name;
    // Head and data travel as one block: 8 bytes of data make a message of 28.
    int bytes = static_cast<int>(message.size());
    return ProcessRequest(name, GS_LQDZ_CHANNEL_MSG, bytes, message.data(), needWait);
}

int CGameRequest::SendLqdzMsgToServerEx(unsigned int msgId, unsigned int len, void* data) {
    if (waitingCode() != WAITING_NOTHING) {
        HC_LOGI(" current waiting response %d", waitingCode());
        return -1;
    }
    const int session = SendLqdzMsgToServer(msgId, len, data, true);
    if (session != -1)
        if (CGameWinApp* app = GetGameWinApp()) app->GetResponse()->setSession(session);
    return session;
}
