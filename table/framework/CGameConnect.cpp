/*
 * Turns the player's actions at the table into fixed-layout request records and sends them through
 * the network client. A typical call tests waitingCode, zeroes a record, fills it from the
 * CGameWinApp state and ends in sendWaiting or sendPlain, which both go through ProcessRequest.
 * sendWaiting also stores the session and a waiting code in the app's response object, and this
 * shared state is what makes guarded calls refuse while an answer is outstanding. Some refusals
 * are also reported to the scene through m_pBaseGame. What a returned 0 or 1 means differs between
 * methods, so check the one you call.
 */
#include "table/framework/CGameConnect.h"

#include <cstring>

#include "hall/core/GameData.h"
#include "hall/ui/JniUtils.h"
#include "network/client/MCClient.h"
#include "platform/engine/base/Log.h"
#include "table/framework/CGameInfo.h"
#include "table/framework/CGameWinApp.h"
#include "table/framework/IBaseGame.h"

namespace {

// ProcessRequest takes its first argument as a non-const reference but never uses it; this static
// string gives sendWaiting and sendPlain something to bind to it.
std::string& logName() {
    static std::string name;
    return name;
}

// The own player record, or null.
_tagGAMEPLAYER* ownPlayer(CGameWinApp* app) {
    return app ? app->GetGamePlayerByUserID(app->GetUserID()) : nullptr;
}

// Copies a text into a zeroed field of size bytes, leaving its last byte 0.
void copyField(char* out, size_t size, const char* text) {
    if (!text) return;
    std::memcpy(out, text, strnlen(text, size - 1));
}

}  // namespace

CGameConnect::~CGameConnect() {
    // Nothing reaches the receiver once the client is destroyed.
    if (m_pClient) m_pClient->destroy();
    m_pClient = nullptr;
}

// Returns the session number from the client, or -1 when there is no client. The log line is
// written in either case.
int CGameConnect::ProcessRequest(std::string&, int nRequest, int& len, void* data, bool needWait) {
    int session = -1;
    if (m_pClient) session = m_pClient->sendRequest(nRequest, static_cast<char*>(data), len, needWait);
    // The scene is given the session only if an answer is expected and the number is not negative;
    // after a send without a client there is nothing to wait for.
    if (needWait && session >= 0 && m_pBaseGame) m_pBaseGame->scheduleUnexpectCallback(session);
    HC_LOGI(" sendRequest , nRequest = %d ,session =%d, bNeedWait=%d", nRequest, session, needWait ? 1 : 0);
    return session;
}

int CGameConnect::waitingCode() {
    CGameWinApp* app = GetGameWinApp();
    // Without an app nothing counts as pending, so the guards let the call through and each method
    // has to cope with the missing app itself.
    return app ? app->GetResponse()->getResponse() : WAITING_NOTHING;
}

int CGameConnect::sendWaiting(int nRequest, int len, void* data, int code) {
    const int session = ProcessRequest(logName(), nRequest, len, data, true);
    // Stored after the send because the session number is not known earlier. From here on
    // waitingCode consults the same response object, which holds back the guarded requests.
    if (CGameWinApp* app = GetGameWinApp()) app->GetResponse()->set(session, code);
    return session;
}

int CGameConnect::sendPlain(int nRequest, int len, void* data) {
    // Leaves the waiting state untouched, so a plain request neither disturbs an outstanding
    // answer nor blocks the requests after it.
    return ProcessRequest(logName(), nRequest, len, data, false);
}

void CGameConnect::fillTableHead(_tagTABLE_HEAD* head) {
    CGameWinApp* app = GetGameWinApp();
    // The head then keeps what the caller put there, which is why callers zero the record first.
    if (!app) return;
    head->nUserID = app->GetUserID();
    head->nRoomID = app->GetRoomID();
    head->nTableNO = app->GetTableNO();
    head->nChairNO = app->GetChairNO();
}

void CGameConnect::fillHardId(char* out) {
    std::memset(out, 0, 32);
    CGameWinApp* app = GetGameWinApp();
    if (app && app->GetHallData()) app->GetHallData()->getHardId(out);
    // out needs room for 32 bytes. Clearing the last one again after getHardId ends the text
    // inside the field even if all 32 were written.
    out[31] = '\0';
}

bool CGameConnect::lookOn() {
    CGameWinApp* app = GetGameWinApp();
    return app && app->IsLookOn();
}

int CGameConnect::GC_CheckVersion(std::string&) {
    if (waitingCode() != WAITING_NOTHING) return 0;
    _tagGAME_CHECK_VERSION rec;
    // The record is sent as raw bytes, so the memset also clears unset fields and padding that
    // would otherwise carry stack contents. The other requests do the same.
    std::memset(&rec, 0, sizeof rec);
    // Copies three letters without a terminator; whatever follows them in the field is zero from
    // the memset.
    std::memcpy(rec.platform, "AND", 3);
    int major = 0, minor = 0, build = 0;
    JniUtils_getVersionInfo(major, minor, build);
    rec.nMajorVer = major;
    rec.nMinorVer = minor;
    rec.nBuildNO = build;
    sendWaiting(GS_CHECK_VERSION, sizeof rec, &rec, WAITING_CHECK_VERSION);
    HC_LOGI(" CGameConnect::GC_VersionCheck ,");
    return 1;
}

void CGameConnect::FillEnterGameEx(_tagENTER_GAME_EX* enter) {
    CGameWinApp* app = GetGameWinApp();
    if (!enter || !app) return;
    // The user id comes from the player record, not from app->GetUserID, and is left alone when
    // that record is missing. GC_EnterGame depends on this: in its zeroed buffer a remaining 0
    // means no own player.
    if (_tagGAMEPLAYER* own = ownPlayer(app)) {
        enter->nUserID = own->userId;
        enter->nUserType = own->userType;
    }
    enter->nGameID = app->GetGameID();
    enter->nRoomID = app->GetRoomID();
    enter->nTableNO = app->GetTableNO();
    enter->nChairNO = app->GetChairNO();
    fillHardId(enter->szHardID);
    enter->bLookOn = app->IsLookOn();
    enter->dwUserConfigs = app->GetUserConfig();
    enter->nRoomTokenID = app->GetRoomTokenID();
    enter->nNetworkType = JniUtils_getNetWorkType();
}

int CGameConnect::FillSoloPlayer(_tagSOLO_PLAYER* solo) {
    _tagGAMEPLAYER* own = ownPlayer(GetGameWinApp());
    if (!solo || !own) return 0;
    CGameWinApp::SetSoloPlayerByGamePlayer(solo, own);
    return 1;
}

// Returns 0 on every path, sent or not. Success shows only in the waiting state, and a missing
// player record in enterGameFailed.
int CGameConnect::GC_EnterGame(std::string&) {
    if (waitingCode() != WAITING_NOTHING) return 0;
    CGameWinApp* app = GetGameWinApp();
    // Holds both records back to back. The solo part must start directly after the enter part, and
    // len covers it only in a solo room; elsewhere the send stops before it.
    unsigned char rec[sizeof(_tagENTER_GAME_EX) + sizeof(_tagSOLO_PLAYER)];
    std::memset(rec, 0, sizeof rec);
    auto* enter = reinterpret_cast<_tagENTER_GAME_EX*>(rec);
    FillEnterGameEx(enter);
    if (enter->nUserID == 0) {
        HC_LOGW(" CGameConnect::GC_EnterGame, ege.nUserID == 0");
        // Without the own record the table can never be entered: the scene reports the refusal.
        if (m_pBaseGame) m_pBaseGame->enterGameFailed();
        return 0;
    }
    int len = sizeof(_tagENTER_GAME_EX);
    if (app && app->IsSoloRoom()) {
        FillSoloPlayer(reinterpret_cast<_tagSOLO_PLAYER*>(rec + sizeof(_tagENTER_GAME_EX)));
        len = sizeof rec;
    }
    const int session = sendWaiting(GS_ENTER_GAME, len, rec, WAITING_ENTER_GAME);
    HC_LOGI(" ProcessRequest ,GC_EnterGame ,sesseion = %d,chairno = %d", session, enter->nChairNO);
    return 0;
}

int CGameConnect::GC_StartGameEx(std::string&) {
    // Returns 1 although nothing is sent, so the result does not tell a held-back start from a
    // real one.
    if (waitingCode() != WAITING_NOTHING) return 1;
    _tagTABLE_REQUEST rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    sendWaiting(GS_START_GAME_EX, sizeof rec, &rec, WAITING_START_GAME);
    return 1;
}

// Unlike GC_StartGameEx this has no guard and sets no waiting code, so it goes out even while
// another answer is pending.
int CGameConnect::GC_StartGame(std::string&) {
    _tagTABLE_REQUEST rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    sendPlain(GS_START_GAME, sizeof rec, &rec);
    return 1;
}

int CGameConnect::GC_LeaveGameEx(std::string&, int userId, int chairNo) {
    if (waitingCode() != WAITING_NOTHING) {
        // The caller disabled its quit button before asking; a refusal gives it back.
        if (m_pBaseGame) m_pBaseGame->leaveGameFailed();
        return 0;
    }
    CGameWinApp* app = GetGameWinApp();
    _tagLEAVE_GAME_EX rec;
    std::memset(&rec, 0, sizeof rec);
    // The first user and chair are the caller's arguments, the second pair below comes from the
    // app. They agree only when the caller names the own player and seat. Both table numbers are
    // the same.
    rec.nUserID = userId;
    rec.nChairNO = chairNo;
    if (app) {
        rec.nRoomID = app->GetRoomID();
        rec.nTableNO = app->GetTableNO();
        rec.nTableNO2 = app->GetTableNO();
        rec.nChairNO2 = app->GetChairNO();
        rec.nUserID2 = app->GetUserID();
    }
    fillHardId(rec.szHardID);
    sendWaiting(GS_LEAVE_GAME_EX, sizeof rec, &rec, WAITING_LEAVE_GAME);
    HC_LOGI(" GC_LeaveGameEx ,");
    return 0;
}

// Holds back while an answer is pending but sets no waiting code of its own, and returns 1 either
// way. The hardware field and the second set of ids stay zero, unlike in GC_LeaveGameEx.
int CGameConnect::GC_LeaveGame(int a, int b) {
    if (waitingCode() != WAITING_NOTHING) return 1;
    CGameWinApp* app = GetGameWinApp();
    _tagLEAVE_GAME_EX rec;
    std::memset(&rec, 0, sizeof rec);
    rec.nUserID = a;
    rec.nChairNO = b;
    if (app) {
        rec.nRoomID = app->GetRoomID();
        rec.nTableNO = app->GetTableNO();
    }
    sendPlain(GS_LEAVE_GAME, sizeof rec, &rec);
    return 1;
}

int CGameConnect::GC_AskNewTableChair(std::string&) {
    // Someone looking on gets 0, while a seated player gets 1 whether the request was sent or held
    // back by a pending answer.
    if (lookOn()) return 0;
    if (waitingCode() != WAITING_NOTHING) return 1;
    _tagTABLE_REQUEST rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    sendWaiting(GS_ASK_NEW_TABLECHAIR, sizeof rec, &rec, WAITING_NEW_TABLE_CHAIR);
    return 1;
}

int CGameConnect::GC_AskReRandomTable(std::string&) {
    // waitingCode is not tested here, so the session and code stored by this request take the
    // place of any still pending.
    if (!GetGameWinApp() || lookOn()) return 0;
    _tagTABLE_REQUEST rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    sendWaiting(GS_ASK_RERANDOM_TABLE, sizeof rec, &rec, WAITING_RERANDOM_TABLE);
    return 1;
}

// Goes out regardless of a pending answer and also for someone looking on; the result is 1
// whatever session came back.
int CGameConnect::GC_GetTableInfo() {
    _tagTABLE_REQUEST rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    const int session = sendWaiting(GS_GET_TABLE_INFO, sizeof rec, &rec, WAITING_GET_TABLE_INFO);
    HC_LOGI("CGameConnect::GC_GetTableInfo ,session =%d", session);
    return 1;
}

int CGameConnect::GC_QueryBreak() {
    if (waitingCode() != WAITING_NOTHING) {
        HC_LOGI(" CGameConnect::GC_QueryBreak , is not WAITING_NOTHING");
        return 0;
    }
    _tagTABLE_REQUEST rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    // Here the result follows the send: a session above 0 gives 1, while 0 and -1 both give 0.
    return sendWaiting(GS_QUERY_BREAK, sizeof rec, &rec, WAITING_QUERY_BREAK) > 0 ? 1 : 0;
}

int CGameConnect::GC_GetWelfareConfig(std::string&, int argument) {
    // There is no lookOn test, so someone looking on can ask for the configuration, whereas
    // GC_ApplyWelfareEx turns them away.
    if (!GetGameWinApp()) return 0;
    if (waitingCode() != WAITING_NOTHING) {
        HC_LOGI(" CGameConnect::GC_GetWelfareConfig , is not WAITING_NOTHING");
        return 0;
    }
    _tagGET_WELFARE_CONFIG rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    rec.nArgument = argument;
    rec.nFlags = 1;
    sendWaiting(GS_GET_WELFARE_CONFIG, sizeof rec, &rec, WAITING_GET_WELFARE_CONFIG);
    return 1;
}

int CGameConnect::GC_ApplyWelfareEx(std::string&, int argument, int choice) {
    if (!GetGameWinApp() || lookOn()) return 0;
    if (waitingCode() != WAITING_NOTHING) {
        HC_LOGI(" CGameConnect::GC_ApplyWelfareEx , is not WAITING_NOTHING");
        return 0;
    }
    // Any other choice, such as 2, ends here before a record is built, and the waiting state stays
    // as it was.
    if (choice != 0 && choice != 1) return 0;
    _tagAPPLY_WELFARE rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    // If the own record is missing, the name stays empty and the request is still sent.
    if (_tagGAMEPLAYER* own = ownPlayer(GetGameWinApp()))
        copyField(rec.szUserName, sizeof rec.szUserName, own->userName);
    rec.nArgument = argument;
    rec.nChoice = choice;
    rec.nFlags = 1;
    fillHardId(rec.szHardID);
    sendWaiting(GS_APPLY_WELFARE_EX, sizeof rec, &rec, WAITING_APPLY_WELFARE);
    return 1;
}

int CGameConnect::GC_DrawLottery() {
    if (waitingCode() != WAITING_NOTHING) {
        HC_LOGI(" CGameConnect::GC_DrawLottery , is not WAITING_NOTHING");
        return 0;
    }
    if (!GetGameWinApp() || lookOn()) return 0;
    _tagDRAW_LOTTERY rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    if (_tagGAMEPLAYER* own = ownPlayer(GetGameWinApp()))
        copyField(rec.szUserName, sizeof rec.szUserName, own->userName);
    fillHardId(rec.szHardID);
    rec.nFlags = 3;
    // Sent plain although the method itself waits for a free state, so the draw leaves no waiting
    // code behind.
    sendPlain(GS_DRAW_LOTTERY, sizeof rec, &rec);
    return 1;
}

int CGameConnect::GC_SendGamePulse() {
    _tagGAME_PULSE rec;
    std::memset(&rec, 0, sizeof rec);
    // The pulse is sent whatever else is pending, and without an app it still goes out with user
    // id 0.
    if (CGameWinApp* app = GetGameWinApp()) rec.nUserID = app->GetUserID();
    sendPlain(GS_GAME_PULSE, sizeof rec, &rec);
    return 1;
}

int CGameConnect::GC_ChatToTableEx(const char* text) {
    _tagCHAT_TO_TABLE rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    fillHardId(rec.szHardID);
    // The limit counts bytes, so a longer text is cut there, and a null text sends an empty
    // message. No terminator is copied: the zeroed record supplies it as long as
    // kChatToTableMaxText stays below the size of szChatMsg.
    if (text) std::memcpy(rec.szChatMsg, text, strnlen(text, kChatToTableMaxText));
    sendPlain(GS_CHAT_TO_TABLE_EX, sizeof rec, &rec);
    return 1;
}

int CGameConnect::GC_AppEnterBackground() {
    if (waitingCode() != WAITING_NOTHING) {
        HC_LOGI(" CGameConnect::GC_AppEnterBackground , is not WAITING_NOTHING");
        return 0;
    }
    CGameWinApp* app = GetGameWinApp();
    // The report is made only for a seated player in a solo room with no game running, whose
    // chair, by the next test, is not ready yet. In other states the method returns 0 and sends
    // nothing.
    if (!app || !app->IsSoloRoom() || app->IsLookOn() || app->IsGameRunning()) return 0;
    CGameInfo* info = app->GetGameInfo();
    if (!info || info->IsChairReady(app->GetChairNO())) return 0;
    _tagAPP_STATE rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    sendPlain(GS_APP_ENTER_BACKGROUND, sizeof rec, &rec);
    return 1;
}

int CGameConnect::GC_AppEnterForeground() {
    if (waitingCode() != WAITING_NOTHING) {
        HC_LOGI(" CGameConnect::GC_AppEnterForeground , is not WAITING_NOTHING");
        return 0;
    }
    CGameWinApp* app = GetGameWinApp();
    // The running-game test of GC_AppEnterBackground does not apply here, so this report can go
    // out during a game without a background report before it.
    if (!app || !app->IsSoloRoom() || app->IsLookOn()) return 0;
    CGameInfo* info = app->GetGameInfo();
    if (!info || info->IsChairReady(app->GetChairNO())) return 0;
    _tagAPP_STATE rec;
    std::memset(&rec, 0, sizeof rec);
    fillTableHead(&rec.head);
    sendPlain(GS_APP_ENTER_FOREGROUND, sizeof rec, &rec);
    return 1;
}

void CGameConnect::pause() {
    if (m_pClient) m_pClient->pause();
    GC_AppEnterBackground();
}

void CGameConnect::resume() {
    // The client is resumed first so that the foreground report goes through a running one.
    if (m_pClient) m_pClient->resume();
    GC_AppEnterForeground();
}

void CGameConnect::disconnect() {
    // The client object is kept and m_pClient stays set; only the destructor destroys it.
    if (m_pClient) m_pClient->disconnect();
}

// Shared body of the look and key requests, which differ only in request number and waiting code;
// name serves the log line alone. Without an app the ids stay 0 and the record is still sent.
int CGameConnect::lookDeposit(int nRequest, int code, const char* name) {
    if (waitingCode() != WAITING_NOTHING) {
        HC_LOGI(" CGameConnect::%s , is not WAITING_NOTHING", name);
        return 0;
    }
    CGameWinApp* app = GetGameWinApp();
    _tagLOOK_SAFE_DEPOSIT rec;
    std::memset(&rec, 0, sizeof rec);
    if (app) {
        rec.nUserID = app->GetUserID();
        rec.nGameID = app->GetGameID();
    }
    fillHardId(rec.szHardID);
    sendWaiting(nRequest, sizeof rec, &rec, code);
    return 1;
}

// Shared body of the four deposit moves. The callers pass direction 2 for taking and 1 for saving,
// and a save has no key, so GC_SaveDeposit(500) sends nDeposit 500, nKeyResult 0 and nDirection 1.
int CGameConnect::moveDeposit(int nRequest, int code, int amount, int keyResult, int direction,
                              const char* name) {
    CGameWinApp* app = GetGameWinApp();
    // Tested before the waiting state, so the scene hears of a forbidden move even while another
    // answer is pending. A pending answer, in contrast, is only logged and the scene is not told.
    if (!app || !app->IsTakeDepositInGame()) {
        if (m_pBaseGame) m_pBaseGame->safeBoxFailed(GS_DEPOSIT_MOVE_FORBIDDEN, nullptr, 0);
        return 0;
    }
    if (waitingCode() != WAITING_NOTHING) {
        HC_LOGI(" CGameConnect::%s , is not WAITING_NOTHING", name);
        return 0;
    }
    _tagTAKE_SAFE_DEPOSIT rec;
    std::memset(&rec, 0, sizeof rec);
    rec.nUserID = app->GetUserID();
    rec.nGameID = app->GetGameID();
    rec.nRoomID = app->GetRoomID();
    rec.nTableNO = app->GetTableNO();
    rec.nChairNO = app->GetChairNO();
    rec.nDeposit = amount;
    rec.nKeyResult = keyResult;
    fillHardId(rec.szHardID);
    // The deposit currently held at the own chair goes along with the amount to be moved.
    rec.nGameDeposit = app->GetDepositByChairNO(app->GetChairNO());
    rec.nDirection = direction;
    sendWaiting(nRequest, sizeof rec, &rec, code);
    return 1;
}

int CGameConnect::GC_LookSafeDeposit() {
    if (lookOn()) return 0;
    return lookDeposit(GS_LOOK_SAFE_DEPOSIT, WAITING_LOOK_SAFE_DEPOSIT, "GC_LookSafeDeposit");
}

int CGameConnect::GC_LookBackDeposit() {
    if (lookOn()) return 0;
    return lookDeposit(GS_LOOK_BACK_DEPOSIT, WAITING_LOOK_BACK_DEPOSIT, "GC_LookBackDeposit");
}

int CGameConnect::GC_TakeRndKey() {
    // Uses the same record as the deposit queries, but without their lookOn test.
    return lookDeposit(GS_TAKE_SAFE_RNDKEY, WAITING_TAKE_RND_KEY, "GC_TakeRndKey");
}

int CGameConnect::GC_TakeSafeDeposit(int amount, int keyResult) {
    return moveDeposit(GS_TAKE_SAFE_DEPOSIT, WAITING_TAKE_SAFE_DEPOSIT, amount, keyResult, 2,
                       "GC_TakeSafeDeposit");
}

int CGameConnect::GC_SaveDeposit(int amount) {
    return moveDeposit(GS_SAVE_SAFE_DEPOSIT, WAITING_SAVE_SAFE_DEPOSIT, amount, 0, 1, "GC_SaveDeposit");
}

int CGameConnect::GC_TakeBackDeposit(int amount, int keyResult) {
    return moveDeposit(GS_TAKE_BACK_DEPOSIT, WAITING_TAKE_BACK_DEPOSIT, amount, keyResult, 2,
                       "GC_TakeBackDeposit");
}

int CGameConnect::GC_SaveBackDeposit(int amount) {
    return moveDeposit(GS_SAVE_BACK_DEPOSIT, WAITING_SAVE_BACK_DEPOSIT, amount, 0, 1, "GC_SaveBackDeposit");
}
