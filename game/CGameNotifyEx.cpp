/*
 * Takes each incoming notification through renumbering, the resync filter and a switch that checks
 * the record before acting on it or hands it to the mahjong dispatcher. Start and end records go
 * first to the application object, then into the stored game data, and last to the scene, which
 * can thus read the new state. Replies to the game's own requests take another path: the awaited
 * code selects the handler, and codes unknown here fall through to the base class. The scene
 * pointers may be null and are tested before use, while the application object is always needed.
 */
#include "game/CGameNotifyEx.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/CGameApp.h"
#include "platform/engine/base/Log.h"
#include "table/framework/CGameConnect.h"
#include "table/framework/IBaseGame.h"
#include "table/mahjong/IMJGame.h"

namespace {

// Copies the word out byte by byte, so the record needs no particular alignment. The caller must
// have checked that at + 4 bytes are there.
int32_t wordAt(const void* record, size_t at) {
    int32_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(record) + at, sizeof v);
    return v;
}

}  // namespace

CGameNotifyEx::CGameNotifyEx(IBaseGame* scene, IMJGame* mjScene, ILqdzGame* game, CGameApp* app)
    : CMJGameNotify(scene, mjScene), m_pGame(game), app_(app) {}

// The singleton is looked up at each call when no object was passed in, not at construction.
CGameApp* CGameNotifyEx::app() {
    return app_ ? app_ : CGameApp::sharedVqGameWinApp();
}

CGameWinApp* CGameNotifyEx::GetGameWinApp() {
    return app();
}

// Has to run before the resync filter and the switch, since both name the converted ids: a
// GS_LQDZ_SYSTEM_MSG that was not converted would match neither GS_SYSTEM_MSG case.
unsigned int CGameNotifyEx::ConvertMsgFrom1To2(unsigned int id) {
    if (id == static_cast<unsigned int>(GS_LQDZ_CARDS_THROW)) return GS_CARDS_THROW;
    if (id == static_cast<unsigned int>(GS_LQDZ_SYSTEM_MSG)) return GS_SYSTEM_MSG;
    return id;
}

// Adds to the base class's filter rather than replacing it: ids not listed, and every id outside a
// resync, are still decided there.
bool CGameNotifyEx::discardOutdateNotify(unsigned int id) {
    if (m_pBaseGame && m_pBaseGame->IsResync()) {
        switch (id) {
            case GS_LQDZ_GAME_START:
            case GS_LQDZ_GAME_WIN:
            case GS_SYSTEM_MSG:
            case GS_LQDZ_TIANJIAO:
                return true;
            default:
                break;
        }
    }
    return CMJGameNotify::discardOutdateNotify(id);
}

void CGameNotifyEx::drop(int id, const std::string& why) {
    HC_LOGW("VqNotify, notification %d dropped: %s", id, why.c_str());
}

// Without a scene or a connection this only logs, and the table stays as it was.
void CGameNotifyEx::dropAndRefetch(int id, const std::string& why) {
    drop(id, why);
    if (m_pBaseGame && m_pBaseGame->getGameConnect()) m_pBaseGame->getGameConnect()->GC_GetTableInfo();
}

void CGameNotifyEx::OnNotifyReceived(_tagCONTEXT_HEAD* head, REQUEST* request) {
    if (!request) return;
    const unsigned int id = ConvertMsgFrom1To2(static_cast<unsigned int>(request->nRequestID));
    // Written back because the base dispatcher reads the id from the request, not from this local.
    request->nRequestID = static_cast<int>(id);
    if (discardOutdateNotify(id)) return;
    // A null buffer or a length of zero or less becomes 0, so the length checks in the handlers
    // reject it before reading pData. Cast directly, a length of -1 would turn into a huge
    // unsigned number and pass them.
    const unsigned int len =
        request->nDataLen > 0 && request->pData ? static_cast<unsigned int>(request->nDataLen) : 0u;
    switch (id) {
        case GS_LQDZ_GAME_START:
            onGameStartData(request, len);
            return;
        case GS_LQDZ_GAME_WIN:
            onGameWin(request, len);
            return;
        case GS_WAIT_ARRANGE_TABLE:
            NTF_WaitArrageTable();
            return;
        case GS_CARDS_THROW:
            onCardsThrow(head, request, len);
            return;
        case GS_MJ_OPERATE_FAILED:
            NTF_OperateFailed(head, request);
            return;
        case GS_SYSTEM_MSG:
            onSystemMessage(request, len);
            return;
        case GS_CARD_MN_GANG:
        case GS_CARD_AN_GANG:
        case GS_CARD_PN_GANG:
            onKong(head, request, len);
            return;
        case GS_LQDZ_TIANJIAO:
            if (auto* r = recordOf<_tagCOMB_CARD>(request, "NTF_TIANJIAO")) {
                if (!isChair(r->head.nChairNO))
                    drop(GS_LQDZ_TIANJIAO, "chair " + std::to_string(r->head.nChairNO));
                else
                    NTF_TIANJIAO(r);
            }
            return;
        case GS_LQDZ_HAS_PLAY_LOTTERY:
            if (auto* r = recordOf<int32_t>(request, "NTF_HasPlayLottery"))
                if (m_pGame) m_pGame->NTF_HasPlayLottery(reinterpret_cast<int*>(r));
            return;
        case GS_LQDZ_LOTTERY_RESULT:
            if (auto* r = recordOf<GOTOLOTTERYRESULT>(request, "NTF_DealLotteryResult"))
                if (m_pGame) m_pGame->NTF_DealLotteryResult(r);
            return;
        case GS_LQDZ_MOVEMENT_SET:
            if (auto* r = recordOf<_tagROOMMOVEMENTSET>(request, "NTF_MoveMentEnd"))
                if (m_pGame) m_pGame->NTF_MoveMentEnd(r);
            return;
        case GS_LQDZ_LOTTERY_INFO:
            if (auto* r = recordOf<PLAYLOTTERYINFO>(request, "NTF_DealLotteryInfo"))
                if (m_pGame) m_pGame->NTF_DealLotteryInfo(r);
            return;
        case GS_ENTER_GAME_DXXW:
            onEnterDXXW(head, request, len);
            return;
        default:
            CMJGameNotify::OnNotifyReceived(head, request);
            return;
    }
}

void CGameNotifyEx::onKong(_tagCONTEXT_HEAD* head, REQUEST* request, unsigned int len) {
    // The mahjong dispatcher checks the plain record; the scene reads the units behind it, which a
    // server without wind and rain leaves out: they are zero then.
    _tagCOMB_CARD_LQDZ kong{};
    // Copies no more than the extended record holds; what the server did not send keeps the zeros
    // from the initialisation.
    if (request->pData && len > 0) std::memcpy(&kong, request->pData, std::min<size_t>(len, sizeof kong));
    unsigned char* const data = request->pData;
    const int32_t dataLen = request->nDataLen;
    request->pData = reinterpret_cast<unsigned char*>(&kong);
    // A record shorter than the plain one keeps its true length, so the base dispatcher's own
    // check still sees it as too short. Anything longer is announced with the full extended size,
    // which the zero-filled copy really has.
    request->nDataLen =
        len < sizeof(_tagCOMB_CARD) ? static_cast<int32_t>(len) : static_cast<int32_t>(sizeof kong);
    CMJGameNotify::OnNotifyReceived(head, request);
    // The request must not keep pointing at kong, which ends with this call. For the same reason a
    // handler may not hold on to the record, and changes it makes there do not reach the original
    // buffer.
    request->pData = data;
    request->nDataLen = dataLen;
}

void CGameNotifyEx::onGameStartData(REQUEST* request, unsigned int len) {
    // The length comes first because LqdzCheckStartData is given no length and relies on the full
    // record being there.
    if (len < static_cast<unsigned int>(kLqdzStartDataBytes)) {
        dropAndRefetch(GS_LQDZ_GAME_START, std::to_string(len) + " bytes of start data");
        return;
    }
    std::string why;
    if (!LqdzCheckStartData(request->pData, GetGameWinApp()->GetTableChairCount(), &why)) {
        dropAndRefetch(GS_LQDZ_GAME_START, why);
        return;
    }
    NTF_GameStart(reinterpret_cast<_tagMJ_START_DATA*>(request->pData));
}

// The same two checks as in onGameStartData, but logged under the solo table's id, and a null
// record is ignored without a refetch.
void CGameNotifyEx::NTF_GameStartSolo(void* data, unsigned int len) {
    if (!data) return;
    std::string why;
    if (len < static_cast<unsigned int>(kLqdzStartDataBytes))
        dropAndRefetch(GS_START_SOLO_TABLE, std::to_string(len) + " bytes of start data");
    else if (!LqdzCheckStartData(data, GetGameWinApp()->GetTableChairCount(), &why))
        dropAndRefetch(GS_START_SOLO_TABLE, why);
    else
        NTF_GameStart(static_cast<_tagMJ_START_DATA*>(data));
}

void CGameNotifyEx::onGameWin(REQUEST* request, unsigned int len) {
    if (len < static_cast<unsigned int>(kLqdzGameWinHeadBytes)) {
        dropAndRefetch(GS_LQDZ_GAME_WIN, std::to_string(len) + " bytes of result");
        return;
    }
    const int32_t claimed = wordAt(request->pData, offsetof(_tagGAME_WIN_MJ_2, nEntryCount));
    // The length check above keeps this subtraction from wrapping. The division rounds down, so an
    // entry that arrived only in part does not count.
    const int received = static_cast<int>((len - kLqdzGameWinHeadBytes) / kLqdzGameWinEntryBytes);
    // The smallest of claimed, chair count and received wins, and a negative claim becomes 0. With
    // 4 claimed, 4 chairs and bytes for two and a half entries, 2 are taken. A mismatch is only
    // logged, and the record is still used. Its nEntryCount keeps the claimed number, so readers
    // should go by the count passed on to NTF_GameWin.
    int entries = claimed < 0 ? 0 : claimed;
    if (entries > GetGameWinApp()->GetTableChairCount()) entries = GetGameWinApp()->GetTableChairCount();
    if (entries > received) entries = received;
    if (entries != claimed) HC_LOGW("VqNotify::NTF_GameWin, %d entries claimed, %d taken", claimed, entries);
    std::string why;
    if (!LqdzCheckGameWin(request->pData, entries, GetGameWinApp()->GetTableChairCount(), &why)) {
        dropAndRefetch(GS_LQDZ_GAME_WIN, why);
        return;
    }
    NTF_GameWin(reinterpret_cast<_tagGAME_WIN_MJ_2*>(request->pData), entries);
}

void CGameNotifyEx::onCardsThrow(_tagCONTEXT_HEAD*, REQUEST* request, unsigned int len) {
    auto* r = recordOf<_tagCARDS_THROW>(request, "NTF_CardsThrow");
    if (!r) return;
    if (!LqdzIsWireTile(r->nCardID)) {
        drop(GS_CARDS_THROW, "tile " + std::to_string(r->nCardID));
        return;
    }
    // Only a dance throw is read as the longer structure, so its length is checked before the
    // cast. Other throws need just the plain record.
    if (wordAt(r, kCardsThrowKindAt) == LQDZ_THROW_PRE) {
        // A dance: the laid-open tiles and the thrower's count array come with it.
        if (len < sizeof(_tagCARDS_THROW_KAI)) {
            drop(GS_CARDS_THROW, "dance throw of " + std::to_string(len) + " bytes");
            return;
        }
        auto* kai = reinterpret_cast<_tagCARDS_THROW_KAI*>(r);
        std::string why;
        // The second check runs only when the first passes, so why describes the first failure.
        if (!LqdzCheckTanCards(kai->nTanCards, kLqdzTanSlots, &why) ||
            !LqdzCheckTanCounts(kai->nTanCounts, &why)) {
            drop(GS_CARDS_THROW, why);
            return;
        }
    }
    // Called with the class name, so the base version runs directly and not an override.
    CMJGameNotify::NTF_CardsThrow(r);
}

void CGameNotifyEx::onSystemMessage(REQUEST* request, unsigned int len) {
    auto* msg = recordOf<_tagSYSTEMMSG>(request, "NTF_MSG");
    if (!msg) return;
    // The win message is longer than the common record and needs its own length check before the
    // cast. Turn and player-back messages name a chair that must be at the table. Other ids go on
    // with the recordOf check alone.
    switch (msg->nMsgID) {
        case LQDZ_SYSMSG_WIN: {
            if (len < sizeof(_tagSYSTEMMSG_WIN)) {
                drop(GS_SYSTEM_MSG, "win message of " + std::to_string(len) + " bytes");
                return;
            }
            std::string why;
            if (!LqdzCheckWinMessage(reinterpret_cast<_tagSYSTEMMSG_WIN*>(msg),
                                     GetGameWinApp()->GetTableChairCount(), &why)) {
                drop(GS_SYSTEM_MSG, why);
                return;
            }
            break;
        }
        case LQDZ_SYSMSG_TURN:
        case LQDZ_SYSMSG_PLAYER_BACK:
            if (!isChair(msg->nChairNO)) {
                drop(GS_SYSTEM_MSG, "message " + std::to_string(msg->nMsgID) + " for chair " +
                                        std::to_string(msg->nChairNO));
                return;
            }
            break;
        default:
            break;
    }
    NTF_MSG(msg);
}

void CGameNotifyEx::onEnterDXXW(_tagCONTEXT_HEAD* head, REQUEST* request, unsigned int len) {
    // Preset for the short record: the length test then skips LqdzCheckTableInfo, and the log
    // still gets a reason, such as "100 bytes of table state". When the length is enough, the
    // check can put its own reason here.
    std::string why = std::to_string(len) + " bytes of table state";
    if (len >= sizeof(TABLE_INFO) &&
        LqdzCheckTableInfo(request->pData, GetGameWinApp()->GetTableChairCount(), &why)) {
        CMJGameNotify::OnNotifyReceived(head, request);
        return;
    }
    dropAndRefetch(GS_ENTER_GAME_DXXW, why);
}

void CGameNotifyEx::NTF_GameStart(_tagMJ_START_DATA* start) {
    CGameApp* a = app();
    a->GameRun();
    a->NotifyGameStart();
    // Stored before the scene is told, because the scene reads the hand from the game data.
    a->GetGameInfoEx()->NTF_GameStart(start);
    if (m_pGame) m_pGame->NTF_GameStart(start);
}

void CGameNotifyEx::NTF_GameWin(_tagGAME_WIN_MJ_2* win, int entries) {
    CGameApp* a = app();
    a->GameStop();
    a->NotifyGameWin(reinterpret_cast<_tagGAME_WIN*>(win));
    // Here the entries are copied from behind win, so entries must already be limited to the bytes
    // received, as onGameWin does. The scene gets only the head and finds the entries in the game
    // data.
    a->GetGameInfoEx()->NTF_GameWin(win, entries);
    if (m_pGame) m_pGame->NTF_GameWin(win);
}

void CGameNotifyEx::NTF_TIANJIAO(_tagCOMB_CARD* record) {
    // Only the own decision's wait ends here: another reply awaited meanwhile is still awaited.
    if (record->head.nChairNO == app()->GetChairNO() && waitingCode() == WAITING_GAME_TIANJIAO) endWait();
    // The scene hears of the decision of any chair, not just the own one.
    if (m_pGame) m_pGame->NTF_TianJiao(record);
}

void CGameNotifyEx::NTF_MSG(_tagSYSTEMMSG* msg) {
    if (m_pGame) m_pGame->NTF_MSG(msg);
    HC_LOGI(" NTF_MSG ,chairno =%d,pMsg->nMsgID=%d", msg->nChairNO, msg->nMsgID);
}

void CGameNotifyEx::NTF_PlayerOffline(_tagPLAYER_OFFLINE* record) {
    if (m_pGame) m_pGame->NTF_PlayerOffline(record->nUserID);
}

void CGameNotifyEx::NTF_WaitArrageTable() {
    CMJGameNotify::NTF_WaitArrageTable();
    // A running hand keeps its table data; it is cleared only between hands.
    if (!app()->IsGameRunning()) app()->clearGameTableInfo(false);
}

void CGameNotifyEx::NTF_OperateSucceeded(_tagCONTEXT_HEAD* head, REQUEST* request) {
    // A reply for a session that is not awaited is ignored by both classes, though the line below
    // is logged either way. The base class sees an awaited reply only when handleResponse returns
    // false, so no reply is handled twice.
    if (sessionAwaited(head) && !handleResponse(static_cast<unsigned int>(waitingCode()), request))
        CMJGameNotify::NTF_OperateSucceeded(head, request);
    HC_LOGI("VqNotify::NTF_OperateSucceeded");
}

void CGameNotifyEx::NTF_OperateFailed(_tagCONTEXT_HEAD* head, REQUEST* request) {
    if (sessionAwaited(head) && !handleFailedResponse(static_cast<unsigned int>(waitingCode()), request))
        CMJGameNotify::NTF_OperateFailed(head, request);
    HC_LOGI("VqNotify::NTF_OperateFailed");
}

bool CGameNotifyEx::handleResponse(unsigned int code, REQUEST* request) {
    if (!request) return false;
    // A reply without bytes gives null, which the two throw cases hand on, so RSP_CardsThrow2 and
    // RSP_PreThrowCard have to cope with it.
    void* data = request->nDataLen > 0 ? request->pData : nullptr;
    const unsigned int len = data ? static_cast<unsigned int>(request->nDataLen) : 0u;
    Response* response = app()->GetResponse();
    switch (code) {
        case WAITING_GET_TABLE_INFO:
            HC_LOGI(" VqNotify : WAITING_GET_TABLE_INFO , get table info succeed");
            // In this and the following cases the wait is cleared before the scene is called.
            // Cleared afterwards, it would wipe out a new wait that the scene's callback had
            // started.
            response->setResponse(WAITING_NOTHING);
            if (app()->StoreTableInfo(data, len)) {
                if (m_pBaseGame) m_pBaseGame->OnEnterGameDXXW();
            } else if (m_pMJGame) {
                // A state that cannot be taken is a failed fetch.
                m_pMJGame->RSP_GetTableInfoFailed();
            }
            break;
        case WAITING_MNGANG_CARDS:
        case WAITING_PNGANG_CARDS:
        case WAITING_ANGANG_CARDS: {
            auto* reply = recordOf<_tagCARD_CAUGHT_EX>(request, "VqNotify::handleResponse");
            if (!reply || !LqdzIsWireTile(reply->nCardID)) {
                if (reply) HC_LOGW("VqNotify::handleResponse, kong reply with tile %d", reply->nCardID);
                // An unusable kong reply leaves through resync, without clearing the wait here or
                // reaching stopBoard. Returning true keeps the base class from handling the same
                // reply again.
                resync(code);
                return true;
            }
            response->setResponse(WAITING_NOTHING);
            HC_LOGI("%s", code == WAITING_MNGANG_CARDS   ? " receive  MNGANG_CARDS response"
                          : code == WAITING_PNGANG_CARDS ? " receive  PNGANG_CARDS response"
                                                         : " receive  ANGANG_CARDS response");
            if (m_pMJGame)
                m_pMJGame->RSP_CardsGang(static_cast<int>(code), reinterpret_cast<_tagCARD_CAUGHT*>(reply));
            break;
        }
        case WAITING_GAME_TIANJIAO:
            HC_LOGI(" VqNotify : WAITING_GAME_TIANJIAO , tianjiao succeed");
            response->setResponse(WAITING_NOTHING);
            if (m_pGame) m_pGame->RSP_TianJiao();
            break;
        case WAITING_THROW_CARDS2:
            response->setResponse(WAITING_NOTHING);
            if (m_pGame) m_pGame->RSP_CardsThrow2(static_cast<_tagTHROW_OK*>(data));
            HC_LOGI(" receive  THROW_CARDS response");
            break;
        case WAITING_PRE_THROW_CARDS:
            response->setResponse(WAITING_NOTHING);
            if (m_pGame) m_pGame->RSP_PreThrowCard(static_cast<_tagTHROW_OK*>(data));
            HC_LOGI(" receive  THROW_CARDS response");
            break;
        default:
            return false;
    }
    stopBoard();
    return true;
}

bool CGameNotifyEx::handleFailedResponse(unsigned int code, REQUEST* request) {
    // Used for the log lines only; the awaited code alone decides what is done.
    const int failure = request ? request->nRequestID : 0;
    switch (code) {
        case WAITING_THROW_CARDS2:
        case WAITING_PRE_THROW_CARDS:
            // A refused throw is settled by fetching the table state again. The wait is ended here
            // only when there is no connection to ask.
            if (m_pBaseGame && m_pBaseGame->getGameConnect())
                m_pBaseGame->getGameConnect()->GC_GetTableInfo();
            else
                endWait();
            HC_LOGI(code == WAITING_THROW_CARDS2 ? " WAITING_THROW_CARDS2 failed ,response = %d"
                                                 : " WAITING_PRE_THROW_CARDS failed ,response = %d",
                    failure);
            break;
        case WAITING_GAME_TIANJIAO:
            HC_LOGI(" VqNotify : WAITING_GAME_TIANJIAO , tianjiao failed");
            // A refused decision changes nothing on the table, so ending the wait is enough and no
            // state is fetched.
            endWait();
            break;
        default:
            return false;
    }
    stopBoard();
    return true;
}
