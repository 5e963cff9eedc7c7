/*
 * Routes incoming table messages of a mahjong game to the game object. OnNotifyReceived drops
 * outdated messages, then picks a handler by request id and leaves unknown ids to the base class.
 * Events about other players or the table go on to m_pMJGame, mostly after a check of the record
 * or its chair. Replies to the player's own request take a second path: the id says only
 * succeeded, failed, wait or end, so the waiting code kept in the app's Response decides what was
 * answered. When such a reply can't be used, the table is fetched again and rebuilt.
 */
#include "table/mahjong/CMJGameNotify.h"

#include <climits>

#include "platform/engine/base/Log.h"
#include "table/framework/CGameConnect.h"
#include "table/framework/CGameWinApp.h"
#include "table/framework/IBaseGame.h"
#include "table/mahjong/IMJGame.h"

namespace {

// Narrows a 64-bit difference to int by saturating instead of wrapping. With a 32-bit int,
// 3000000000 becomes 2147483647, so a large positive gap never turns negative.
int clampToInt(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

}  // namespace

// Lists the ids that report a move with cards. GS_RESPONSE_OK must stay out of it: the reply to a
// table info request arrives under that id, and dropping it during a resync would keep the rebuild
// from happening. A new card event needs an entry here as well as a case in OnNotifyReceived.
bool CMJGameNotify::isCardNotify(unsigned int id) {
    switch (id) {
        case GS_CARDS_THROW:
        case GS_CARD_CAUGHT:
        case GS_CARD_GUO:
        case GS_CARD_PREPENG:
        case GS_CARD_PRECHI:
        case GS_PREGANG_OK:
        case GS_CARD_PENG:
        case GS_CARD_CHI:
        case GS_CARD_MN_GANG:
        case GS_CARD_AN_GANG:
        case GS_CARD_PN_GANG:
        case GS_CARD_HUA:
            return true;
        default:
            return false;
    }
}

// While the base game is resyncing, card events are dropped, because the fetched table state is
// what the scene will be rebuilt from. A GS_CARD_PENG is discarded then, while a GS_START_GAME is
// still judged by the base class rule.
bool CMJGameNotify::discardOutdateNotify(unsigned int id) {
    if (m_pBaseGame && m_pBaseGame->IsResync() && isCardNotify(id)) return true;
    return CGameNotify::discardOutdateNotify(id);
}

void CMJGameNotify::OnNotifyReceived(_tagCONTEXT_HEAD* head, REQUEST* request) {
    // This test has to come before the switch, since the handlers below don't ask again whether a
    // message is outdated. A null request ends here too, so the cases can read its fields freely.
    if (!request || discardOutdateNotify(static_cast<unsigned int>(request->nRequestID))) return;
    const int id = request->nRequestID;
    switch (id) {
        case GS_RESPONSE_OK:
            NTF_OperateSucceeded(head, request);
            return;
        case GS_RESPONSE_FAILED:
        case GS_MJ_OPERATE_FAILED:
            NTF_OperateFailed(head, request);
            return;
        case GS_START_GAME:
            // recordOf yields null when the payload can't be read as the given record. The handler
            // is then skipped, and the return still keeps the message from reaching the base
            // class. The handlers called this way therefore use their record without a null test.
            if (auto* r = recordOf<_tagSTART_GAME>(request, "NTF_StartGame")) NTF_StartGame(r);
            return;
        case GS_OPERATE_WAIT:
            NTF_OperateWait(head, request);
            return;
        case GS_START_FAILED_NOT_ENOUGH:
            if (auto* r = recordOf<_tagDEPOSIT_NOT_ENOUGH>(request, "NTF_StartFailedNotEnough"))
                NTF_StartFailedNotEnough(r);
            return;
        case GS_START_FAILED_TOO_HIGH:
            if (auto* r = recordOf<_tagDEPOSIT_TOO_HIGH>(request, "NTF_StartFailedTooHigh"))
                NTF_StartFailedTooHigh(r);
            return;
        case GS_PLAYER_ABORT:
            if (auto* r = recordOf<_tagGAME_ABORT>(request, "NTF_PlayerAbort")) NTF_PlayerAbort(r);
            return;
        case GS_PLAYER_ENTER:
            if (auto* r = recordOf<_tagSOLO_PLAYER>(request, "NTF_PlayerEnter")) NTF_PlayerEnter(r);
            return;
        case GS_PLAYER_OFFLINE:
            if (auto* r = recordOf<_tagPLAYER_OFFLINE>(request, "NTF_PlayerOffline")) NTF_PlayerOffline(r);
            return;
        case GS_WAIT_ARRANGE_TABLE:
            NTF_WaitArrageTable();
            return;
        case GS_CARDS_THROW:
            if (auto* r = recordOf<_tagCARDS_THROW>(request, "NTF_CardsThrow")) NTF_CardsThrow(r);
            return;
        case GS_OPERATE_END:
            NTF_OperateEnd(head, request);
            return;
        case GS_CARD_CAUGHT:
            if (auto* r = recordOf<_tagCARD_CAUGHT>(request, "NTF_CardCaught")) NTF_CardCaught(r);
            return;
        case GS_CARD_GUO:
            if (auto* r = recordOf<_tagGUO_CARD>(request, "NTF_CardGuo")) NTF_CardGuo(r);
            return;
        case GS_CARD_PREPENG:
            if (auto* r = recordOf<_tagCOMB_CARD>(request, "NTF_CardPrePeng")) NTF_CardPrePeng(r);
            return;
        case GS_CARD_PRECHI:
            if (auto* r = recordOf<_tagCOMB_CARD>(request, "NTF_CardPreChi")) NTF_CardPreChi(r);
            return;
        case GS_PREGANG_OK:
            if (auto* r = recordOf<_tagPREGANG_OK>(request, "NTF_PreGangOK")) NTF_PreGangOK(r);
            return;
        case GS_CARD_PENG:
            if (auto* r = recordOf<_tagCOMB_CARD>(request, "NTF_CardPeng")) NTF_CardPeng(r);
            return;
        case GS_CARD_CHI:
            if (auto* r = recordOf<_tagCOMB_CARD>(request, "NTF_CardChi")) NTF_CardChi(r);
            return;
        case GS_CARD_MN_GANG:
        case GS_CARD_AN_GANG:
        case GS_CARD_PN_GANG:
            // Three ids share one record type, so the id is passed along; it is what tells the
            // game which kind of gang took place.
            if (auto* r = recordOf<_tagCOMB_CARD>(request, "NTF_CardGang")) NTF_CardGang(id, r);
            return;
        case GS_CARD_HUA:
            if (auto* r = recordOf<_tagHUA_CARD>(request, "NTF_CardHua")) NTF_CardHua(r);
            return;
        case GS_SYSTEM_MSG:
            if (auto* r = recordOf<_tagSYSMSG>(request, "NTF_MSG")) NTF_MSG(r);
            return;
        case GS_ASK_CARD_VIEW:
            NTF_AskCardView(reinterpret_cast<_tagASK_CARD_VIEW*>(request->pData));
            return;
        case GS_CARD_VIEW_ALLOWED:
            NTF_CardViewAllowed(reinterpret_cast<_tagALLOW_CARD_VIEW*>(request->pData));
            return;
        case GS_CARDS_INFO:
            NTF_CardsInfo(reinterpret_cast<_tagCARDS_INFO*>(request->pData));
            return;
        default:
            CGameNotify::OnNotifyReceived(head, request);
            return;
    }
}

void CMJGameNotify::NTF_OperateSucceeded(_tagCONTEXT_HEAD* head, REQUEST* request) {
    CGameWinApp* app = GetGameWinApp();
    // A reply for a session nobody awaits is only logged. For an awaited one, the base class runs
    // only if handleResponse doesn't know the waiting code, so a reply is not processed twice.
    if (sessionAwaited(head) && !handleResponse(static_cast<unsigned int>(waitingCode()), request))
        CGameNotify::NTF_OperateSucceeded(head, request);
    HC_LOGI(" pContext->lSession %d == GetGameWinApp()->GetResponse()->getSession() %d",
            head ? head->lSession : 0, app ? app->GetResponse()->getSession() : 0);
}

// Recovers from a move whose outcome can't be applied locally by requesting the whole table state.
// The answer comes back through handleResponse as WAITING_GET_TABLE_INFO. Without a connection no
// request can go out, so the wait is ended here instead.
void CMJGameNotify::resync(unsigned int code) {
    HC_LOGI(" WAITING_THROW_CARDS or WAITING_CATCH_CARDS failed ,response = %u", code);
    if (m_pBaseGame && m_pBaseGame->getGameConnect())
        m_pBaseGame->getGameConnect()->GC_GetTableInfo();
    else
        endWait();
    stopBoard();
}

// Works in two passes. The first switch decides whether the code is known and whether its record
// can be read, without changing any state; the second calls the game. Returning false thus leaves
// the waiting code untouched for the base class. A new code must be added to both switches: in the
// first alone it would be cleared and never dispatched.
bool CMJGameNotify::handleResponse(unsigned int code, REQUEST* request) {
    CGameWinApp* app = GetGameWinApp();
    if (!app || !request) return false;
    Response* response = app->GetResponse();
    _tagCARD_CAUGHT* caught = nullptr;
    switch (code) {
        case WAITING_CATCH_CARDS:
        case WAITING_HUA_CARDS:
        case WAITING_MNGANG_CARDS:
        case WAITING_PNGANG_CARDS:
        case WAITING_ANGANG_CARDS:
            // These five replies carry a caught card, which the game needs in order to go on, so
            // the record is checked before the waiting code is cleared.
            caught = recordOf<_tagCARD_CAUGHT>(request, "CMJGameNotify::handleResponse");
            if (!caught) {
                // The reply cannot be laid out: rebuild the table from its state instead.
                resync(code);
                return true;
            }
            break;
        case WAITING_START_GAME:
        case WAITING_RERANDOM_TABLE:
        case WAITING_GET_TABLE_INFO:
        case WAITING_THROW_CARDS:
        case WAITING_PENG_CARDS:
        case WAITING_CHI_CARDS:
        case WAITING_HU_CARDS:
            break;
        default:
            return false;
    }
    // Cleared before the game is called, so that a new waiting code set during the dispatch isn't
    // wiped afterwards. The switch below is unaffected, as it works on the code passed by value.
    response->setResponse(WAITING_NOTHING);
    switch (code) {
        case WAITING_START_GAME:
            HC_LOGI(" receive  START_GAME response");
            if (m_pMJGame) m_pMJGame->RSP_StartGame();
            break;
        case WAITING_RERANDOM_TABLE:
            if (m_pMJGame) m_pMJGame->AskRandomTableOk();
            break;
        case WAITING_GET_TABLE_INFO: {
            HC_LOGI(" CMJGameNotify : WAITING_GET_TABLE_INFO , get table info succeed");
            // The fetched state goes where a re-entry's goes, so the scene rebuilds from it.
            void* data = request->nDataLen > 0 ? request->pData : nullptr;
            // Pointer and length are normalised together: an empty or negative length gives null
            // and 0. Without this, a length of -1 would become 4294967295 in the unsigned cast
            // below.
            const int len = request->nDataLen > 0 ? request->nDataLen : 0;
            // The flag is 0 for an onlooker and 1 for a seated player. It is set before the
            // connection, the app and the base game are handed the state, so it already holds when
            // they run.
            app->SetDXXW(app->IsLookOn() ? 0 : 1);
            if (m_pBaseGame && m_pBaseGame->getGameConnect())
                m_pBaseGame->getGameConnect()->PR_EnterGameDXXW(data, len);
            app->OnEnterGameDXXW(data, static_cast<unsigned int>(len));
            if (m_pBaseGame) m_pBaseGame->OnEnterGameDXXW();
            break;
        }
        case WAITING_THROW_CARDS:
            HC_LOGI(" receive  THROW_CARDS response");
            // A throw reply without a payload still counts as success; the game is then called
            // with null.
            if (m_pMJGame)
                m_pMJGame->RSP_CardsThrow(
                    request->nDataLen > 0 ? reinterpret_cast<_tagTHROW_OK*>(request->pData) : nullptr);
            break;
        case WAITING_CATCH_CARDS:
            HC_LOGI(" receive  Catch_CARDS response");
            if (m_pMJGame) m_pMJGame->RSP_CardsCatch(caught);
            break;
        case WAITING_HUA_CARDS:
            HC_LOGI(" receive  HUA_CARDS response");
            if (m_pMJGame) m_pMJGame->RSP_CardsHua(caught);
            break;
        case WAITING_PENG_CARDS:
            HC_LOGI(" receive  PENG_CARDS response");
            if (m_pMJGame) m_pMJGame->RSP_CardsPeng();
            break;
        case WAITING_MNGANG_CARDS:
            HC_LOGI(" receive  MNGANG_CARDS response");
            if (m_pMJGame) m_pMJGame->RSP_CardsGang(WAITING_MNGANG_CARDS, caught);
            break;
        case WAITING_PNGANG_CARDS:
            HC_LOGI(" receive  PNGANG_CARDS response");
            if (m_pMJGame) m_pMJGame->RSP_CardsGang(WAITING_PNGANG_CARDS, caught);
            break;
        case WAITING_ANGANG_CARDS:
            HC_LOGI(" receive  ANGANG_CARDS response");
            if (m_pMJGame) m_pMJGame->RSP_CardsGang(WAITING_ANGANG_CARDS, caught);
            break;
        case WAITING_CHI_CARDS:
            HC_LOGI(" receive  CHI_CARDS response");
            if (m_pMJGame) m_pMJGame->RSP_CardsChi();
            break;
        case WAITING_HU_CARDS:
            HC_LOGI(" receive  HU_CARDS response");
            if (m_pMJGame) m_pMJGame->RSP_CardsHu();
            break;
        default:
            break;
    }
    stopBoard();
    return true;
}

void CMJGameNotify::NTF_OperateFailed(_tagCONTEXT_HEAD* head, REQUEST* request) {
    HC_LOGI(" CMJGameNotify::NTF_OperateFailed ");
    if (sessionAwaited(head) && !handleFailedResponse(static_cast<unsigned int>(waitingCode())))
        CGameNotify::NTF_OperateFailed(head, request);
}

// Returns true when the failure is fully dealt with here. A failed move may leave the local table
// out of step with the server, so it triggers a resync, while a failed change of table or chair
// only ends the wait.
bool CMJGameNotify::handleFailedResponse(unsigned int code) {
    switch (code) {
        case WAITING_THROW_CARDS:
        case WAITING_CATCH_CARDS:
        case WAITING_PENG_CARDS:
        case WAITING_MNGANG_CARDS:
        case WAITING_PNGANG_CARDS:
        case WAITING_ANGANG_CARDS:
        case WAITING_CHI_CARDS:
        case WAITING_HU_CARDS:
            resync(code);
            return true;
        case WAITING_NEW_TABLE_CHAIR:
            endWait();
            return true;
        case WAITING_GET_TABLE_INFO:
            HC_LOGI(" GetTableInfoFailed , we will quit game later");
            if (m_pMJGame) m_pMJGame->RSP_GetTableInfoFailed();
            // False although the game has been told: the base class failure handling must run as
            // well.
            return false;
        default:
            return false;
    }
}

void CMJGameNotify::NTF_OperateWait(_tagCONTEXT_HEAD* head, REQUEST*) {
    HC_LOGI(" CMJGameNotify::NTF_OperateWait ");
    // The result is ignored, so a waiting code that handleWaitResponse doesn't know has no effect,
    // and the base class is not called.
    if (sessionAwaited(head)) handleWaitResponse(static_cast<unsigned int>(waitingCode()));
    CGameWinApp* app = GetGameWinApp();
    HC_LOGI("pContext->lSession %d == GetGameWinApp()->GetResponse()->getSession() %d",
            head ? head->lSession : 0, app ? app->GetResponse()->getSession() : 0);
}

bool CMJGameNotify::handleWaitResponse(unsigned int code) {
    switch (code) {
        case WAITING_PENG_CARDS:
        case WAITING_MNGANG_CARDS:
        case WAITING_PNGANG_CARDS:
        case WAITING_CHI_CARDS:
        case WAITING_HU_CARDS:
            // The caller read the code before this reset, so the game below still learns which
            // operation has to wait.
            if (CGameWinApp* app = GetGameWinApp()) app->GetResponse()->setResponse(WAITING_NOTHING);
            HC_LOGI(" receive  wait response");
            if (m_pMJGame) m_pMJGame->RSP_CardOperateWait(code);
            stopBoard();
            return true;
        default:
            return false;
    }
}

void CMJGameNotify::NTF_OperateEnd(_tagCONTEXT_HEAD* head, REQUEST*) {
    HC_LOGI(" CMJGameNotify::NTF_OperateEnd ");
    if (sessionAwaited(head)) handleEndResponse(static_cast<unsigned int>(waitingCode()));
    CGameWinApp* app = GetGameWinApp();
    HC_LOGI("pContext->lSession %d == GetGameWinApp()->GetResponse()->getSession() %d",
            head ? head->lSession : 0, app ? app->GetResponse()->getSession() : 0);
}

// Covers the same five codes whose success reply would carry a caught card. Here no card follows,
// so the wait is just ended and the game object isn't called.
bool CMJGameNotify::handleEndResponse(unsigned int code) {
    switch (code) {
        case WAITING_CATCH_CARDS:
        case WAITING_HUA_CARDS:
        case WAITING_MNGANG_CARDS:
        case WAITING_PNGANG_CARDS:
        case WAITING_ANGANG_CARDS:
            HC_LOGI(" receive  end response");
            endWait();
            return true;
        default:
            return false;
    }
}

void CMJGameNotify::NTF_PlayerEnter(_tagSOLO_PLAYER* player) {
    CGameNotify::NTF_PlayerEnter(player);
    if (m_pMJGame) m_pMJGame->NTF_PlayerEnter(player);
}

void CMJGameNotify::NTF_PlayerAbort(_tagGAME_ABORT* record) {
    CGameWinApp* app = GetGameWinApp();
    // An abort matters only to a seated player between games and only when someone else leaves.
    // Onlookers, a running game and the player's own id are filtered out before the base class,
    // the game and the app are told, in that order.
    if (!app || app->IsLookOn() || app->IsGameRunning() || record->nUserID == app->GetUserID()) return;
    CGameNotify::NTF_PlayerAbort(record);
    if (m_pMJGame) m_pMJGame->NTF_PlayerAbort(record);
    app->NTF_PlayerAbort(record);
}

void CMJGameNotify::NTF_StartGame(_tagSTART_GAME* record) {
    // The chair comes from the message, so it is checked before the game gets the record; a bad
    // one is logged and the start is dropped.
    if (!isChair(record->head.nChairNO)) {
        HC_LOGW("CMJGameNotify::NTF_StartGame, chair %d is not at the table", record->head.nChairNO);
        return;
    }
    HC_LOGI("receive ntf start game ......., chairno = %d", record->head.nChairNO);
    if (m_pMJGame) m_pMJGame->NTF_StartGame(record);
}

void CMJGameNotify::NTF_MSG(_tagSYSMSG* record) {
    if (m_pMJGame) m_pMJGame->NTF_MSG(record);
    HC_LOGI(" NTF_MSG ,chairno =%d", record->head.nChairNO);
}

void CMJGameNotify::NTF_WaitArrageTable() {
    CGameWinApp* app = GetGameWinApp();
    // Ignored during a running game, so a late message can't disturb play.
    if (app && app->IsGameRunning()) return;
    if (m_pMJGame) m_pMJGame->NTF_WaitArrageTable();
}

void CMJGameNotify::NTF_StartFailedNotEnough(_tagDEPOSIT_NOT_ENOUGH* record) {
    endWait();
    if (m_pBaseGame)
        m_pBaseGame->onStartFailed(clampToInt(static_cast<long long>(record->nMinDeposit) - record->nDeposit),
                                   0);
}

void CMJGameNotify::NTF_StartFailedTooHigh(_tagDEPOSIT_TOO_HIGH* record) {
    endWait();
    if (m_pBaseGame)
        m_pBaseGame->onStartFailed(
            0, clampToInt(static_cast<long long>(record->nDeposit) - record->nMaxDeposit));
}

void CMJGameNotify::NTF_CardsThrow(_tagCARDS_THROW* record) {
    if (!isChair(record->nChairNO)) {
        HC_LOGW("CMJGameNotify::NTF_CardsThrow, chair %d is not at the table", record->nChairNO);
        return;
    }
    CGameWinApp* app = GetGameWinApp();
    // Seeing one's own throw announced settles the pending request, so the wait ends before the
    // game handles the card. Throws from other chairs leave it alone.
    if (app && record->nChairNO == app->GetChairNO()) endWait();
    if (m_pMJGame) m_pMJGame->NTF_CardsThrow(record);
    HC_LOGI(" NTF_CardsThrow ,chairno =%d", record->nChairNO);
}

// Generates handlers that check the chair, forward the record and log. The handler name is also
// the method called on m_pMJGame, so both must match. chairField is a member path because some
// records hold the chair directly and others inside head.
#define HC_CARD_NOTIFY(handler, Record, chairField)                                                   \
    void CMJGameNotify::handler(Record* record) {                                                     \
        if (!isChair(record->chairField)) {                                                           \
            HC_LOGW("CMJGameNotify::" #handler ", chair %d is not at the table", record->chairField); \
            return;                                                                                   \
        }                                                                                             \
        if (m_pMJGame) m_pMJGame->handler(record);                                                    \
        HC_LOGI(" " #handler " ,chairno =%d", record->chairField);                                    \
    }

HC_CARD_NOTIFY(NTF_CardCaught, _tagCARD_CAUGHT, nChairNO)
HC_CARD_NOTIFY(NTF_CardGuo, _tagGUO_CARD, head.nChairNO)
HC_CARD_NOTIFY(NTF_CardPrePeng, _tagCOMB_CARD, head.nChairNO)
HC_CARD_NOTIFY(NTF_CardPeng, _tagCOMB_CARD, head.nChairNO)
HC_CARD_NOTIFY(NTF_CardPreChi, _tagCOMB_CARD, head.nChairNO)
HC_CARD_NOTIFY(NTF_CardChi, _tagCOMB_CARD, head.nChairNO)
HC_CARD_NOTIFY(NTF_PreGangOK, _tagPREGANG_OK, nChairNO)
HC_CARD_NOTIFY(NTF_CardHua, _tagHUA_CARD, head.nChairNO)

#undef HC_CARD_NOTIFY

void CMJGameNotify::NTF_CardGang(int id, _tagCOMB_CARD* record) {
    // Written out rather than generated, because the macro's handlers take only a record and this
    // one must also forward the id.
    if (!isChair(record->head.nChairNO)) {
        HC_LOGW("CMJGameNotify::NTF_CardGang, chair %d is not at the table", record->head.nChairNO);
        return;
    }
    if (m_pMJGame) m_pMJGame->NTF_CardGang(id, record);
    HC_LOGI(" NTF_CardGang ,chairno =%d", record->head.nChairNO);
}
