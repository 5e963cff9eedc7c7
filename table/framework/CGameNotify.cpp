/*
 * Turns what arrives on the table's connection into calls on the scene, the session object and the
 * hall. onDataReceived deals with connection events itself and hands other messages to
 * OnNotifyReceived, which picks a handler by request id. A general success or failure does not say
 * what it answers, so handleResponse, handleFailedResponse and NTF_OperateFailed read that from
 * the waiting code in the session object's Response. This shared state must be cleared before the
 * next waiting request is sent. Joining runs in a fixed order: connect, version check, then
 * entering the game.
 */
#include "table/framework/CGameNotify.h"

#include <climits>
#include <cstring>

#include "hall/core/Charset.h"
#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/OnClickListener.h"
#include "platform/engine/base/Log.h"
#include "table/framework/CGameConnect.h"
#include "table/framework/CGameWinApp.h"
#include "table/framework/GameListeners.h"
#include "table/framework/IBaseGame.h"

namespace {

// GBK formats of the lottery and broadcast texts.
// 剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d
const char* const kLotteryFormat =
    "\xca\xa3\xd3\xe0\xa3\xba%d, \xd2\xd1\xcd\xe6\xa3\xba%d, %d\xbe\xd6\xd2\xbb\xb3\xe9, "
    "\xd7\xee\xb4\xf3\xa3\xba%d, \xd2\xd1\xd3\xc3\xa3\xba%d";
// 抽中%s%d ...
const char* const kLotteryPrizeFormat =
    "\xb3\xe9\xd6\xd0%s%d\r\n\xca\xa3\xd3\xe0\xa3\xba%d, "
    "\xd2\xd1\xcd\xe6\xa3\xba%d,\r\n%d\xbe\xd6\xd2\xbb\xb3\xe9, \r\n\xd7\xee\xb4\xf3\xa3\xba%d, "
    "\xd2\xd1\xd3\xc3\xa3\xba%d";
// 抽中%s, 代号%s ...
const char* const kLotteryCodeFormat =
    "\xb3\xe9\xd6\xd0%s, \xb4\xfa\xba\xc5%s\r\n\xca\xa3\xd3\xe0\xa3\xba%d, "
    "\xd2\xd1\xcd\xe6\xa3\xba%d,\r\n%d\xbe\xd6\xd2\xbb\xb3\xe9, \r\n\xd7\xee\xb4\xf3\xa3\xba%d, "
    "\xd2\xd1\xd3\xc3\xa3\xba%d";
// [抽奖广播]来自:%s,信息:%s
const char* const kBroadcastFormat =
    "[\xb3\xe9\xbd\xb1\xb9\xe3\xb2\xa5]\xc0\xb4\xd7\xd4:%s,\xd0\xc5\xcf\xa2:%s";

// Narrows by saturation instead of wrapping: 3000000000 gives 2147483647, while 600 stays 600.
int clampToInt(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

}  // namespace

// Gives the record only if at least size bytes arrived, otherwise null. Longer records pass,
// because several messages carry text or further records behind their fixed part. The handler name
// is used for the log alone.
void* CGameNotify::checkedData(REQUEST* request, size_t size, const char* handler) {
    // The negative test has to come before the cast: a length of -1 turned into size_t would be
    // huge and pass as long enough.
    if (!request || !request->pData || request->nDataLen < 0 ||
        static_cast<size_t>(request->nDataLen) < size) {
        HC_LOGW("%s, record of %d bytes, %zu needed: dropped", handler, request ? request->nDataLen : -1,
                size);
        return nullptr;
    }
    return request->pData;
}

// Copies a text that may lack its terminator. It ends at the first zero byte, after max bytes or
// at the end of the record, whichever comes first. With len 40, at 32 and max 32, no more than 8
// bytes are read. An offset at or past the end gives an empty string, which callers use to detect
// that no text was sent.
std::string CGameNotify::textAt(const void* record, unsigned int len, unsigned int at, unsigned int max) {
    if (!record || at >= len) return std::string();
    // Cannot wrap below zero, since at >= len has already returned.
    unsigned int room = len - at;
    if (room > max) room = max;
    const char* text = static_cast<const char*>(record) + at;
    return std::string(text, strnlen(text, room));
}

int CGameNotify::waitingCode() {
    CGameWinApp* app = GetGameWinApp();
    return app ? app->GetResponse()->getResponse() : WAITING_NOTHING;
}

// Tells whether a message carries the session stored with the last waiting request. It compares
// sessions only; what was asked has to be read from waitingCode. Without a session object or a
// head the answer is false.
bool CGameNotify::sessionAwaited(const _tagCONTEXT_HEAD* head) {
    CGameWinApp* app = GetGameWinApp();
    return app && head && app->GetResponse()->getSession() == head->lSession;
}

void CGameNotify::stopBoard() {
    if (m_pBaseGame) m_pBaseGame->stopUnexpectionAni();
}

// The code is cleared even when there is no scene, so that later waiting requests are not refused.
// Callers that then tell the scene of a failure rely on this having run first.
void CGameNotify::endWait() {
    if (CGameWinApp* app = GetGameWinApp()) app->GetResponse()->setResponse(WAITING_NOTHING);
    stopBoard();
}

// Chairs count from 0: at a table of four, 0 to 3 pass and 4 does not. Without a session object no
// chair is valid.
bool CGameNotify::isChair(int chair) {
    CGameWinApp* app = GetGameWinApp();
    return app && chair >= 0 && chair < app->GetTableChairCount();
}

// Names are kept in GBK by the session object, while the dialogs built here take UTF-8, so the
// name is converted before it is put into a text.
std::string CGameNotify::utf8Name(int userId) {
    CGameWinApp* app = GetGameWinApp();
    if (!app) return std::string();
    const std::string gbk = app->GetUserNameByID(userId);
    return Charset::convertText(Charset::GBK_TO_UTF8, gbk.c_str(), static_cast<long>(gbk.size()));
}

void CGameNotify::showStartedError(const std::string& text) {
    if (m_pBaseGame)
        m_pBaseGame->showDialog(text.c_str(), GameStartedErrorListener::create(m_pBaseGame), nullptr);
}

void CGameNotify::hallGetFinished() {
    HallInterface::getFinished();
}

void CGameNotify::hallCleanupDownloadPath() {
    HallInterface::cleanupDownloadPath();
}

void CGameNotify::onCheckVersionOld() {
    HallInterface::onGameCheckVersionOld();
}

void CGameNotify::onCheckVersionNew() {
    HallInterface::onGameCheckVersionNew();
}

// Entry point for both connection events and server messages. Connection events return from within
// the switch and never reach OnNotifyReceived, so they neither answer nor end a wait here.
void CGameNotify::onDataReceived(mc::MCClient* client, _tagCONTEXT_HEAD* head, REQUEST* request) {
    if (!request) return;
    const int session = head ? head->lSession : 0;
    HC_LOGI("GameNotify ,coming nRequestID : %d, nMsgType:%d, nSessionId:%d ", request->nRequestID,
            request->nMsgType, session);
    if (EkrIsConnectionEvent(request)) {
        CGameWinApp* app = GetGameWinApp();
        switch (request->nRequestID) {
            case UR_SOCKET_ERROR:
                HC_LOGI(" happen error times = %d ,nRequestID = %d", m_nErrorCount, request->nRequestID);
                // Outside a running game there is no hand to come back to, so the scene returns to
                // the room without trying to reconnect.
                if (!app || !app->IsGameRunning()) {
                    if (m_pBaseGame) m_pBaseGame->backToRoom();
                    return;
                }
                // Only the first error since the last successful connect asks for a reconnection.
                // A second one finds the count at 1 and is reported as a failed reconnection.
                if (m_nErrorCount == 0) {
                    if (m_pBaseGame) m_pBaseGame->socketError();
                    if (client) client->reconnection(3);
                    m_nErrorCount += 1;
                } else if (m_pBaseGame) {
                    m_pBaseGame->reconnectionFailed();
                }
                return;
            case UR_SOCKET_CLOSED:
                if (m_pBaseGame) m_pBaseGame->backToLoginScene();
                return;
            case UR_SOCKET_CONNECT: {
                // A successful connect makes the next error a first error again, which allows
                // another reconnection.
                m_nErrorCount = 0;
                if (m_pBaseGame) m_pBaseGame->socketConnect();
                HC_LOGI(" UR_SOCKET_CONNECT ,connect OK ........, check version first");
                std::string name;
                // The game is not entered here. When the version request is answered,
                // handleResponse finds WAITING_CHECK_VERSION and checkVersion goes on with
                // GC_EnterGame. A reconnection takes the same path.
                if (m_pBaseGame && m_pBaseGame->getGameConnect())
                    m_pBaseGame->getGameConnect()->GC_CheckVersion(name);
                return;
            }
            default:
                return;
        }
    }

    // A final reply to the awaited request (a wait reply is not final; a dropped one is not seen).
    CGameWinApp* app = GetGameWinApp();
    // Worked out before the dispatch, because a handler may end the wait or send the next request
    // and so change the Response this test reads.
    const bool finalReply = app && request->nMsgType == kMCMsgTypeReply &&
                            request->nRequestID != GS_OPERATE_WAIT && app->GetResponse()->awaits(session) &&
                            !discardOutdateNotify(static_cast<unsigned int>(request->nRequestID));
    OnNotifyReceived(head, request);
    // Asked again with the old session. After a version check, for example, the handler has
    // already sent the enter request, and that new wait must not be ended by the reply to the old
    // one. What is still open here is closed for handlers that leave the wait alone, such as those
    // of the safe box and of leaving.
    if (finalReply && GetGameWinApp()->GetResponse()->awaits(session)) {
        HC_LOGI("GameNotify , reply %d ends the wait of code %d", request->nRequestID,
                GetGameWinApp()->GetResponse()->getResponse());
        endWait();
    }
}

// Dispatches one server message by its id. Ids that are neither in the switch nor in the two
// version ranges are ignored.
void CGameNotify::OnNotifyReceived(_tagCONTEXT_HEAD* head, REQUEST* request) {
    if (!request || discardOutdateNotify(static_cast<unsigned int>(request->nRequestID))) return;
    // The result is not used, so the message still goes through the switch. A GS_ERROR_INFO that
    // ended a welfare wait is therefore also shown as a toast, and a general failure already dealt
    // with finds WAITING_NOTHING in NTF_OperateFailed.
    handleFailedResponse(request, head);
    const int id = request->nRequestID;
    // A negative length becomes 0 before it turns unsigned; otherwise the bounds in textAt would
    // be worthless.
    const unsigned int len = request->nDataLen > 0 ? static_cast<unsigned int>(request->nDataLen) : 0u;
    switch (id) {
        case GS_RESPONSE_OK:
            NTF_OperateSucceeded(head, request);
            return;
        case GS_RESPONSE_FAILED:
        case GS_OPERATE_FAILED_1:
        case GS_OPERATE_FAILED_2:
            NTF_OperateFailed(head, request);
            return;
        case GS_ERROR_INFO:
            // A null from recordOf skips the handler, so handlers called this way read the fixed
            // part of their record without testing the pointer.
            if (auto* r = recordOf<_tagErrorInfo>(request, "NTF_ErrorInfo")) NTF_ErrorInfo(r, len);
            return;
        case GS_INPUT_LIMIT_DAILY:
            if (auto* r = recordOf<_tagINPUT_LIMIT>(request, "NTF_InputLimitDaily"))
                NTF_InputLimitDaily(reinterpret_cast<char*>(r));
            return;
        // Cases with a plain cast hand over pData as it came, possibly null and with no length
        // tested. A handler behind such a case may not assume a whole record.
        case GS_CALL_PLAYER:
            NTF_CallPlayer(reinterpret_cast<_tagCALL_PLAYER*>(request->pData));
            return;
        case GS_CHAT_TO_TABLE:
            if (auto* r = recordOf<_tagCHAT_TO_TABLE>(request, "NTF_ChatToTable")) NTF_ChatToTable(r);
            return;
        case GS_ENTER_REFUSED:
            hallGetFinished();
            if (m_pBaseGame) m_pBaseGame->enterGameFailed();
            return;
        case GS_LEAVE_TOO_FAST:
            // Refusals of leaving count only while a leave request is waiting; at other times the
            // message is dropped without touching the current wait.
            if (waitingCode() == WAITING_LEAVE_GAME) {
                auto* seconds = recordOf<int32_t>(request, "leaveGameTooFast");
                // The wait ends before the scene is told, so the scene may send a new waiting
                // request from its callback.
                endWait();
                if (!m_pBaseGame) return;
                // A record too short for the number of seconds still means that leaving was
                // refused, so it is reported as a plain failure.
                if (seconds)
                    m_pBaseGame->leaveGameTooFast(*seconds);
                else
                    m_pBaseGame->leaveGameFailed();
            }
            return;
        case GS_LEAVE_REFUSED:
            if (waitingCode() == WAITING_LEAVE_GAME) {
                endWait();
                if (m_pBaseGame) m_pBaseGame->leaveGameFailed();
            }
            return;
        case GS_ENTER_GAME_OK:
            // Goes by whatever code is waiting and tests no session. With WAITING_NOTHING
            // handleResponse does nothing.
            handleResponse(static_cast<unsigned int>(waitingCode()), request);
            return;
        case GS_ENTER_GAME_DXXW:
            // The server decides by its reply which kind of entry this is. The stored code is
            // replaced so that anything reading it during the entry sees that kind; handleResponse
            // clears it at the end. The entry runs whatever code was waiting before.
            if (CGameWinApp* app = GetGameWinApp()) app->GetResponse()->setResponse(WAITING_ENTER_GAME_DXXW);
            handleResponse(WAITING_ENTER_GAME_DXXW, request);
            return;
        case GS_ENTER_GAME_IDLE:
            if (CGameWinApp* app = GetGameWinApp()) app->GetResponse()->setResponse(WAITING_ENTER_GAME_IDLE);
            handleResponse(WAITING_ENTER_GAME_IDLE, request);
            return;
        case GS_ENTER_MATCH_ERROR: {
            // The whole record is text here. The copy guarantees a terminator, and a message
            // without data gives an empty string.
            const std::string text = textAt(request->pData, len, 0, len);
            NTF_EnterMatchError(text.c_str());
            return;
        }
        case GS_GAME_ABORT:
            if (auto* r = recordOf<_tagGAME_ABORT>(request, "NTF_GameAbort")) NTF_GameAbort(r);
            return;
        case GS_PLAYER_ABORT:
            if (auto* r = recordOf<_tagGAME_ABORT>(request, "NTF_PlayerAbort")) NTF_PlayerAbort(r);
            return;
        case GS_PLAYER_ENTER:
            if (auto* r = recordOf<_tagSOLO_PLAYER>(request, "NTF_PlayerEnter")) NTF_PlayerEnter(r);
            return;
        case GS_LOOKON_ABORT:
            NTF_LookOnAbort(reinterpret_cast<_tagLOOKON_ABORT*>(request->pData));
            return;
        case GS_LOOKON_ENTER:
            NTF_LookOnEnter(reinterpret_cast<_tagUSER_ENTERGAME*>(request->pData));
            return;
        case GS_START_SOLO_TABLE:
            if (auto* r = recordOf<_tagSOLO_TABLE>(request, "NTF_StartSoloTable")) NTF_StartSoloTable(r, len);
            return;
        case GS_ALL_STANDBY:
            NTF_AllStandBy(reinterpret_cast<_tagALL_STANDBY*>(request->pData));
            return;
        case GS_DEPOSIT_NOT_ENOUGH:
            if (auto* r = recordOf<_tagDEPOSIT_NOT_ENOUGH>(request, "NTF_DepositNotEnough"))
                NTF_DepositNotEnough(r);
            return;
        case GS_SCORE_NOT_ENOUGH:
            if (auto* r = recordOf<_tagSCORE_NOT_ENOUGH>(request, "NTF_ScoreNotEnough"))
                NTF_ScoreNotEnough(r);
            return;
        case GS_SCORE_TOO_HIGH:
            if (auto* r = recordOf<_tagSCORE_TOO_HIGH>(request, "NTF_ScoreTooHigh")) NTF_ScoreTooHigh(r);
            return;
        case GS_USER_BOUT_TOO_HIGH:
            if (auto* r = recordOf<_tagUSER_BOUT_TOO_HIGH>(request, "NTF_UserBoutTooHigh"))
                NTF_UserBoutTooHigh(r);
            return;
        case GS_TABLE_BOUT_TOO_HIGH:
            if (auto* r = recordOf<_tagTABLE_BOUT_TOO_HIGH>(request, "NTF_TableBoutTooHigh"))
                NTF_TableBoutTooHigh(r);
            return;
        case GS_OUT_OF_OPENTIME:
            NTF_OutOfOpenTime(reinterpret_cast<_tagOUT_OF_OPENTIME*>(request->pData));
            return;
        case GS_GAME_UNABLE_TO_CONTINUE:
            NTF_GameUnableToContinue(reinterpret_cast<_tagGAME_UNABLE_TO_CONTINUE*>(request->pData));
            return;
        case GS_CREATE_MATCH_TABLE:
            NTF_CreateMatchTable(reinterpret_cast<_tagARRANGE_TABLE*>(request->pData));
            return;
        case GS_FRESH_RANK_LIST:
            NTF_FreshRankList(reinterpret_cast<_tagMATCH_RANK_LIST*>(request->pData));
            return;
        case GS_MATCH_START:
            NTF_MatchStart(reinterpret_cast<_tagMATCH_START*>(request->pData));
            return;
        case GS_CHAT_FROM_TABLE:
            if (auto* r = recordOf<_tagCHAT_FROM_TABLE>(request, "NTF_ChatFromTable")) NTF_ChatFromTable(r);
            return;
        case GS_MATCH_CANCELED:
            NTF_MatchCanceled(reinterpret_cast<_tagMATCH_CANCELED*>(request->pData));
            return;
        case GS_MATCH_SIGNUPED:
            NTF_MatchSignUped(reinterpret_cast<_tagMATCH_SIGNUPED*>(request->pData));
            return;
        case GS_MATCH_SIGNUP_OK:
            NTF_MatchSignUpOK(reinterpret_cast<_tagMATCH_SIGNUPOK*>(request->pData));
            return;
        case GS_MATCH_GIVEUP_OK:
            NTF_MatchGiveUpOK(reinterpret_cast<_tagMATCH_SIGNUPOK*>(request->pData));
            return;
        case GS_MATCH_SIGNUP_FAIL:
            NTF_MatchSignUpFail(reinterpret_cast<_tagMATCH_SIGNUPFAIL*>(request->pData));
            return;
        case GS_MATCH_GIVEUP_FAIL:
            NTF_MatchGiveUpFail(reinterpret_cast<_tagMATCH_SIGNUPFAIL*>(request->pData));
            return;
        case GS_MATCH_WAIT_FINAL:
            NTF_WaitFinal(reinterpret_cast<_tagMATCH_WAIT_FINAL*>(request->pData));
            return;
        case GS_MATCH_USER_STATUS:
            NTF_UserStatus(reinterpret_cast<_tagMATCH_USER_STATUS*>(request->pData));
            return;
        case GS_MATCH_OVERTIME:
            NTF_MatchOverTime();
            return;
        case GS_MATCH_USER_DETAIL:
            NTF_UserDetail(reinterpret_cast<_tagMATCH_USERDETAIL*>(request->pData));
            return;
        case GS_MATCH_SIGN_COUNT:
            NTF_MatchSignCount(reinterpret_cast<_tagMATCH_BC_SIGNCOUNT*>(request->pData));
            return;
        case GS_MATCH_KICK_PLAYER:
            NTF_MatchKickOff(reinterpret_cast<_tagMATCH_KICKPLAYER*>(request->pData));
            return;
        case GS_MATCH_UNABLE_TO_CONTINUE:
            NTF_MatchUnableToContinue(reinterpret_cast<_tagMATCH_UNABLE_TO_CONTINUE*>(request->pData));
            return;
        case GS_USER_CLOTHING:
            if (auto* r = recordOf<_tagUser_Clothing>(request, "NTF_UserClothing")) NTF_UserClothing(r);
            return;
        case GS_USER_BEMEMBER:
            if (auto* r = recordOf<_tagUser_Bemember>(request, "NTF_UserBeMember")) NTF_UserBeMember(r);
            return;
        case GS_USER_DEPOSIT_EVENT:
            if (auto* r = recordOf<_tagUser_DepositEvent>(request, "NTF_UserDepositEvent"))
                NTF_UserDepositEvent(r);
            return;
        case GS_USER_POSITION:
            if (auto* r = recordOf<_tagUser_Position>(request, "NTF_UserPosition")) NTF_UserPosition(r, len);
            return;
        case GS_KICKOFF_IDLE_PLAYER:
            NTF_KickOffIdlePlayer(reinterpret_cast<_tagKICKOFF_IDLEPLAYER*>(request->pData));
            return;
        case GS_LOTTERY_READ:
            if (auto* r = recordOf<_tagLOTTERY_READ_OK>(request, "NTF_LotteryRead")) NTF_LotteryRead(r, len);
            return;
        case GS_LOTTERY_WRITE:
            if (auto* r = recordOf<_tagLOTTERY_WRITE_OK>(request, "NTF_LotteryWrite"))
                NTF_LotteryWrite(r, len);
            return;
        case GS_LOTTERY_DRAW_OK:
            if (auto* r = recordOf<_tagLOTTERY_DRAW_OK>(request, "NTF_LotteryDraw")) NTF_LotteryDraw(r, len);
            return;
        case GS_BROADCAST:
            if (auto* r = recordOf<_tagBROAD_CAST>(request, "NTF_BroadCast")) NTF_BroadCast(r, len);
            return;
        default:
            break;
    }
    // Each version result covers a range of ids, both ends included, so it is tested after the
    // switch. The wait ends before the hall is told.
    if (id >= GS_VERSION_OLD_FIRST && id <= GS_VERSION_OLD_LAST) {
        endWait();
        onCheckVersionOld();
    } else if (id >= GS_VERSION_NEW_FIRST && id <= GS_VERSION_NEW_LAST) {
        endWait();
        onCheckVersionNew();
    }
}

// Handles the failures whose scene callbacks want the reply data: safe box and welfare requests.
// It needs a reply, not a notification, with the awaited session. True means that the wait was one
// of these and has been ended; for other codes nothing is changed and the switch in
// OnNotifyReceived decides.
bool CGameNotify::handleFailedResponse(REQUEST* request, _tagCONTEXT_HEAD* head) {
    // A success is never a failure.
    if (!request || request->nMsgType != kMCMsgTypeReply || request->nRequestID == GS_RESPONSE_OK)
        return false;
    if (!sessionAwaited(head)) return false;
    const int code = waitingCode();
    const unsigned int failure = static_cast<unsigned int>(request->nRequestID);
    const int len = request->nDataLen > 0 ? request->nDataLen : 0;
    // Pointer and length agree: a length of 0 always goes with a null pointer.
    void* data = len > 0 ? request->pData : nullptr;
    // Relies on the order of the waiting codes: those of the safe box lie between these two, and a
    // new one has to be placed inside the range to be handled here. Any id other than
    // GS_RESPONSE_OK counts as a failure and is passed on as the reason.
    if (code >= WAITING_LOOK_SAFE_DEPOSIT && code <= WAITING_TAKE_RND_KEY) {
        if (m_pBaseGame) m_pBaseGame->safeBoxFailed(failure, data, len);
    } else if (code == WAITING_GET_WELFARE_CONFIG) {
        // Only GS_ERROR_INFO reaches the welfare callback, with 0 as first argument where
        // handleResponse passes 1 for success. Other failures end the wait without a call.
        if (failure == GS_ERROR_INFO && m_pBaseGame) m_pBaseGame->OnAfterGetWelConfig(0, 0, data, len);
    } else if (code == WAITING_APPLY_WELFARE) {
        if (failure == GS_ERROR_INFO && m_pBaseGame) m_pBaseGame->OnAfterApplyWel(0, 0, 0, data, len);
    } else {
        return false;
    }
    endWait();
    return true;
}

// The session test keeps a late success for an earlier request from being taken as the answer to
// the current one, since the id is the same for both.
void CGameNotify::NTF_OperateSucceeded(_tagCONTEXT_HEAD* head, REQUEST* request) {
    if (sessionAwaited(head)) handleResponse(static_cast<unsigned int>(waitingCode()), request);
}

// The counterpart of NTF_OperateSucceeded for the codes that need a reaction of their own. Codes
// in the default branch are left waiting here; if the message was a reply, onDataReceived ends the
// wait afterwards.
void CGameNotify::NTF_OperateFailed(_tagCONTEXT_HEAD* head, REQUEST*) {
    HC_LOGI(" CGameNotify::NTF_OperateFailed ");
    if (!sessionAwaited(head)) return;
    switch (waitingCode()) {
        case WAITING_ENTER_GAME:
            // The wait is still open during this call, unlike in the leave case below, and is
            // closed by onDataReceived once the handler has returned.
            if (m_pBaseGame) m_pBaseGame->enterGameFailed();
            break;
        case WAITING_RERANDOM_TABLE:
        case WAITING_GET_WELFARE_CONFIG:
        case WAITING_APPLY_WELFARE:
            endWait();
            break;
        case WAITING_LEAVE_GAME:
            endWait();
            if (m_pBaseGame) m_pBaseGame->leaveGameFailed();
            break;
        default:
            break;
    }
}

// Second step of joining, reached when the version request succeeded. Without a scene or its
// request layer the download path is still cleaned up, but no enter request is sent.
void CGameNotify::checkVersion(REQUEST*) {
    hallCleanupDownloadPath();
    std::string name;
    if (m_pBaseGame && m_pBaseGame->getGameConnect()) m_pBaseGame->getGameConnect()->GC_EnterGame(name);
    HC_LOGI(" checkversion ,(pBaseGame->getGameConnect())->GC_EnterGame(sRet);");
}

// Completes the request named by code. Sessions are not checked here, so a caller that needs the
// match tests it first. False means nothing was done: no session object, no request or a code
// without a case, WAITING_NOTHING included.
bool CGameNotify::handleResponse(unsigned int code, REQUEST* request) {
    CGameWinApp* app = GetGameWinApp();
    if (!app || !request) return false;
    Response* response = app->GetResponse();
    void* data = request->nDataLen > 0 ? request->pData : nullptr;
    const int len = request->nDataLen > 0 ? request->nDataLen : 0;
    CGameConnect* connect = m_pBaseGame ? m_pBaseGame->getGameConnect() : nullptr;
    switch (code) {
        case WAITING_CHECK_VERSION:
            // Has to be cleared before checkVersion, which sends the enter request: a waiting
            // request is refused while another is open. Clearing it afterwards would wipe the code
            // of the new wait.
            response->setResponse(WAITING_NOTHING);
            checkVersion(request);
            break;
        case WAITING_ENTER_GAME:
            // The three entry cases share one order: the flag, the hook of the request layer, the
            // session object, then the scene, so the scene is called when the others have taken in
            // the data. The code is cleared last, so a waiting request sent from inside these
            // calls would be refused.
            app->SetDXXW(0);
            if (connect) connect->PR_EnterGameOK(data, len);
            app->OnEnterGameOK(data, static_cast<unsigned int>(len));
            if (m_pBaseGame) m_pBaseGame->onEnterGameOk();
            response->setResponse(WAITING_NOTHING);
            HC_LOGI(" WAITING_ENTER_GAME ,WAITING_ENTER_GAME ,WAITING_ENTER_GAME");
            break;
        case WAITING_ENTER_GAME_DXXW:
            // Someone looking on can get the same reply, but the flag stays 0 for them and becomes
            // 1 only for a player.
            app->SetDXXW(app->IsLookOn() ? 0 : 1);
            if (connect) connect->PR_EnterGameDXXW(data, len);
            app->OnEnterGameDXXW(data, static_cast<unsigned int>(len));
            if (m_pBaseGame) m_pBaseGame->OnEnterGameDXXW();
            response->setResponse(WAITING_NOTHING);
            HC_LOGI(" WAITING_ENTER_GAME_DXXW ,WAITING_ENTER_GAME_DXXW ,WAITING_ENTER_GAME_DXXW");
            break;
        case WAITING_ENTER_GAME_IDLE:
            app->SetDXXW(0);
            if (connect) connect->PR_EnterGameIDLE(data, len);
            app->OnEnterGameIDLE(data, static_cast<unsigned int>(len));
            if (m_pBaseGame) m_pBaseGame->OnEnterGameIDLE();
            response->setResponse(WAITING_NOTHING);
            HC_LOGI(" WAITING_ENTER_GAME_IDLE ,WAITING_ENTER_GAME_IDLE ,WAITING_ENTER_GAME_IDLE");
            break;
        case WAITING_RERANDOM_TABLE:
            response->setResponse(WAITING_NOTHING);
            break;
        case WAITING_LEAVE_GAME:
            HC_LOGI(" WAITING_LEAVE_GAME , ready to changeTable");
            // Returns without clearing the code or stopping the board, so leaveGameOk runs with
            // the wait still open. For a reply, onDataReceived ends it afterwards if it is still
            // awaited.
            if (m_pBaseGame) m_pBaseGame->leaveGameOk();
            return true;
        case WAITING_LOOK_SAFE_DEPOSIT:
        case WAITING_LOOK_BACK_DEPOSIT:
        case WAITING_TAKE_SAFE_DEPOSIT:
        case WAITING_TAKE_BACK_DEPOSIT:
        case WAITING_SAVE_SAFE_DEPOSIT:
        case WAITING_SAVE_BACK_DEPOSIT:
        case WAITING_TAKE_RND_KEY:
            // The scene gets the whole request and the code, since one callback serves all these
            // operations. The code is not cleared here; that is left to onDataReceived.
            if (m_pBaseGame) m_pBaseGame->onNotify(request, static_cast<int>(code));
            break;
        case WAITING_GET_WELFARE_CONFIG:
            if (m_pBaseGame) m_pBaseGame->OnAfterGetWelConfig(1, 0, data, len);
            response->setResponse(WAITING_NOTHING);
            break;
        case WAITING_APPLY_WELFARE:
            if (m_pBaseGame) m_pBaseGame->OnAfterApplyWel(1, 0, 0, data, len);
            response->setResponse(WAITING_NOTHING);
            break;
        default:
            return false;
    }
    stopBoard();
    return true;
}

void CGameNotify::NTF_ChatToTable(_tagCHAT_TO_TABLE* record) {
    if (m_pBaseGame) m_pBaseGame->onChatToTable(record);
}

void CGameNotify::NTF_ChatFromTable(_tagCHAT_FROM_TABLE* record) {
    if (m_pBaseGame) m_pBaseGame->onChatFromTable(record);
}

void CGameNotify::NTF_GameAbort(_tagGAME_ABORT* record) {
    HC_LOGI(" NTF_GameAbort ,chairno = %d", record->nChairNO);
    CGameWinApp* app = GetGameWinApp();
    // The own abort is not reported to the scene. Without a session object the own chair is
    // unknown and the record is passed on.
    if (app && record->nChairNO == app->GetChairNO()) return;
    if (m_pBaseGame) m_pBaseGame->onGameAbort(record);
}

void CGameNotify::NTF_PlayerEnter(_tagSOLO_PLAYER* player) {
    if (CGameWinApp* app = GetGameWinApp()) app->NTF_PlayerEnter(player);
}

// Unlike NTF_GameAbort this does not filter out the own chair.
void CGameNotify::NTF_PlayerAbort(_tagGAME_ABORT* record) {
    if (m_pBaseGame) m_pBaseGame->onPlayerAbort(record);
}

// The message holds three parts in a row: the fixed record, the player records and the start data
// of the hand. The session object takes in the players first, then the scene sets up the table,
// and only then does the hand start.
void CGameNotify::NTF_StartSoloTable(_tagSOLO_TABLE* record, unsigned int len) {
    CGameWinApp* app = GetGameWinApp();
    if (!app) return;
    // The start data is located with this result and not with the announced nPlayerCount, so the
    // offset follows the count that was checked against the length. With a result of 4 it begins
    // four player records behind the fixed part.
    const int count = app->CountSoloPlayers(record->nPlayerCount, len, sizeof(_tagSOLO_TABLE));
    app->resetDataBySoloTable(record, len);
    if (m_pBaseGame) m_pBaseGame->OnStartSoloTable();
    const unsigned int at =
        sizeof(_tagSOLO_TABLE) + sizeof(_tagSOLO_PLAYER) * static_cast<unsigned int>(count);
    unsigned char* start = reinterpret_cast<unsigned char*>(record) + at;
    // Start data may be absent. With len 500 and at 400 the handler gets 100 bytes; with at 500 it
    // gets null and 0. The comparison also keeps len - at from wrapping.
    NTF_GameStartSolo(at < len ? start : nullptr, at < len ? len - at : 0u);
}

// Ends the current wait whatever its code, because the new position is itself the outcome. Hall
// data is updated before the session object and the scene are called, so both find the new table
// number there.
void CGameNotify::NTF_UserPosition(_tagUser_Position* record, unsigned int len) {
    endWait();
    CGameWinApp* app = GetGameWinApp();
    if (!app) return;
    if (GameData* hall = app->GetHallData()) {
        // A chair outside the table is not stored and the hall keeps its former one; the table
        // number is taken over in either case.
        if (isChair(record->nChairNO))
            hall->setChairNo(record->nChairNO);
        else
            HC_LOGW("CGameNotify::NTF_UserPosition, chair %d is not at the table", record->nChairNO);
        hall->setTableNo(record->nTableNO);
    }
    app->NTF_UserPosition(record, len);
    if (m_pBaseGame) m_pBaseGame->onUserPosition(record);
}

void CGameNotify::NTF_UserDepositEvent(_tagUser_DepositEvent* record) {
    if (m_pBaseGame) m_pBaseGame->onUserDepositEvent(record);
}

void CGameNotify::NTF_UserClothing(_tagUser_Clothing* record) {
    if (CGameWinApp* app = GetGameWinApp()) app->NTF_UserClothing(record);
}

void CGameNotify::NTF_UserBeMember(_tagUser_Bemember* record) {
    if (CGameWinApp* app = GetGameWinApp()) app->NTF_UserBeMember(record);
}

// The record names the player by id only, who need not be the own player, so the dialog has to
// look up the name. The score and user bout handlers below work the same way.
void CGameNotify::NTF_DepositNotEnough(_tagDEPOSIT_NOT_ENOUGH* record) {
    const std::string name = utf8Name(record->nUserID);
    showStartedError(SafeFormat::format(StringUtils::getStringById("G_DEPOSIT_NOTENOUGH"), name));
}

void CGameNotify::NTF_ScoreNotEnough(_tagSCORE_NOT_ENOUGH* record) {
    const std::string name = utf8Name(record->nUserID);
    showStartedError(SafeFormat::format(StringUtils::getStringById("G_SCORE_NOTENOUGH"), name));
}

void CGameNotify::NTF_ScoreTooHigh(_tagSCORE_TOO_HIGH* record) {
    const std::string name = utf8Name(record->nUserID);
    showStartedError(SafeFormat::format(StringUtils::getStringById("G_SCORE_TOOHIGH"), name));
}

void CGameNotify::NTF_UserBoutTooHigh(_tagUSER_BOUT_TOO_HIGH* record) {
    const std::string name = utf8Name(record->nUserID);
    // Arguments fill the text by position, so the string resource must expect the name first and
    // the limit second.
    showStartedError(
        SafeFormat::format(StringUtils::getStringById("G_USERBOUT_TOOHIGH"), name, record->nMaxBout));
}

// This limit belongs to the table, not to one player, so the text takes no name.
void CGameNotify::NTF_TableBoutTooHigh(_tagTABLE_BOUT_TOO_HIGH* record) {
    showStartedError(SafeFormat::format(StringUtils::getStringById("G_TABLEBOUT_TOOHIGH"), record->nMaxBout));
}

// Tells the player how much can still be moved today. With a limit of 1000 and 400 moved, the rest
// is 600 and the dialog gets a listener that knows it; with 1000 moved the rest is 0 and the text
// puts the player off to tomorrow, without a listener.
void CGameNotify::NTF_InputLimitDaily(char* data) {
    auto* record = reinterpret_cast<_tagINPUT_LIMIT*>(data);
    if (!m_pBaseGame || !record) return;
    // Widened before the subtraction, so the difference is computed in long long.
    const long long limit = record->nDailyLimit;
    const long long rest = limit - record->nMovedToday;
    if (rest < 1) {
        m_pBaseGame->showDialog(
            SafeFormat::format(StringUtils::getStringById("G_INPUTLIMIT_TOMORROW"), limit).c_str(), nullptr,
            nullptr);
    } else {
        // The text shows the full rest, while the listener takes an int and therefore gets the
        // clamped value.
        m_pBaseGame->showDialog(
            SafeFormat::format(StringUtils::getStringById("G_INPUTLIMIT_DAILY"), limit, rest).c_str(),
            GameDepositLimitDaily::create(m_pBaseGame, clampToInt(rest)), nullptr);
    }
}

// The text starts at kErrorInfoTextAt and may run to the end of the message, past the declared
// record, which is why the length is needed here.
void CGameNotify::NTF_ErrorInfo(_tagErrorInfo* record, unsigned int len) {
    const std::string text = textAt(record, len, kErrorInfoTextAt, len);
    if (m_pBaseGame) m_pBaseGame->ShowToast_UTF8(text.c_str(), static_cast<int>(text.size()), 3);
}

// A text sent behind the fixed record takes precedence. If the message ends with the record, or
// the text is empty, one is built from the counters: 2, 7, 5, 10 and 3 give 剩余：2, 已玩：7, 5局一抽,
// 最大：10, 已用：3.
void CGameNotify::NTF_LotteryRead(_tagLOTTERY_READ_OK* r, unsigned int len) {
    std::string text = textAt(r, len, sizeof *r, len);
    if (text.empty())
        text = SafeFormat::format(kLotteryFormat, r->nRemain, r->nPlayed, r->nPerDraw, r->nMax, r->nUsed);
    if (m_pBaseGame) m_pBaseGame->ShowToast_UTF8(text.c_str(), static_cast<int>(text.size()), 3);
}

void CGameNotify::NTF_LotteryWrite(_tagLOTTERY_WRITE_OK* r, unsigned int len) {
    std::string text = textAt(r, len, sizeof *r, len);
    if (text.empty())
        text = SafeFormat::format(kLotteryFormat, r->nRemain, r->nPlayed, r->nPerDraw, r->nMax, r->nUsed);
    if (m_pBaseGame) m_pBaseGame->ShowToast_UTF8(text.c_str(), static_cast<int>(text.size()), 3);
}

// One record serves two purposes. A result of -1, or 0 with prize 0, carries a message in place of
// a prize name. Otherwise, as with result 0 and prize 500, a prize was drawn and the name field
// holds what it is.
void CGameNotify::NTF_LotteryDraw(_tagLOTTERY_DRAW_OK* r, unsigned int len) {
    if (!m_pBaseGame) return;
    const unsigned int nameAt = offsetof(_tagLOTTERY_DRAW_OK, szName);
    if (r->nResult < 0 || (r->nResult == 0 && r->nPrize == 0)) {
        // A server message, which may run on past the name field to the end of the record.
        m_pBaseGame->ShowDialogInfo_UTF8(textAt(r, len, nameAt, len).c_str());
        return;
    }
    // Here the name is limited to its field, so one that fills it without a terminator does not
    // run on into what follows.
    const std::string name = textAt(r, len, nameAt, sizeof r->szName);
    // A code behind the record marks a prize that is claimed by code; the text then shows the code
    // and leaves out nPrize.
    const std::string code = textAt(r, len, sizeof *r, len);
    std::string text;
    if (code.empty())
        text = SafeFormat::format(kLotteryPrizeFormat, name, r->nPrize, r->nRemain, r->nPlayed, r->nPerDraw,
                                  r->nMax, r->nUsed);
    else
        text = SafeFormat::format(kLotteryCodeFormat, name, code, r->nRemain, r->nPlayed, r->nPerDraw,
                                  r->nMax, r->nUsed);
    m_pBaseGame->ShowDialogInfo_UTF8(text.c_str());
}

// Only kind 1 is shown, and other kinds are dropped silently. The sender is limited to its field
// and the message is read from behind the record; if there is none, the toast still appears with
// an empty message.
void CGameNotify::NTF_BroadCast(_tagBROAD_CAST* r, unsigned int len) {
    if (r->nKind != 1 || !m_pBaseGame) return;
    const std::string sender = textAt(r, len, offsetof(_tagBROAD_CAST, szSender), sizeof r->szSender);
    const std::string message = textAt(r, len, sizeof *r, len);
    const std::string text = SafeFormat::format(kBroadcastFormat, sender, message);
    m_pBaseGame->ShowToast_UTF8(text.c_str(), static_cast<int>(text.size()), 3);
}
