// The table scene's safe box, start refusals for the deposit, quick top-up, trade overlay and
// welfare replies.

#include <cstdint>
#include <cstring>

#include "hall/core/Charset.h"
#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/DepositNotDlg.h"
#include "hall/ui/Toast.h"
#include "hall/ui/UnexpectionLayer.h"
#include "table/framework/BaseGame.h"
#include "table/framework/CGameConnect.h"
#include "table/framework/CGameWinApp.h"
#include "table/framework/GameListeners.h"
#include "table/framework/SkyPayPlane.h"
#include "table/framework/TableMoneyBox.h"

using engine::Point;

namespace {

// The 32-bit word at index of data (len bytes), 0 when the data ends before it.
int32_t wordAt(const void* data, int len, int index) {
    // The word is copied with memcpy because reply data carries no alignment promise. The index
    // counts words, not bytes: index 1 reads bytes 4 to 7 and so needs len to be at least 8.
    int32_t v = 0;
    if (data && len >= (index + 1) * 4) std::memcpy(&v, static_cast<const char*>(data) + index * 4, 4);
    return v;
}

// Unlike wordAt, the offset here is in bytes and nothing is checked: the caller must have made
// sure that data is not null and holds at least at + 8 bytes.
int64_t int64At(const void* data, int at) {
    int64_t v = 0;
    std::memcpy(&v, static_cast<const char*>(data) + at, 8);
    return v;
}

// A server text (GBK) of at most 255 bytes, in UTF-8.
std::string serverText(const void* data, int len) {
    // The text need not be terminated: strnlen stops at the first zero byte or at the bound.
    // Callers must pass non-null data and a positive len, since a negative one would turn into a
    // huge size_t.
    const char* text = static_cast<const char*>(data);
    const size_t n = strnlen(text, static_cast<size_t>(len < 255 ? len : 255));
    return Charset::convertText(Charset::GBK_TO_UTF8, text, static_cast<long>(n));
}

const char* const kMoveLimitFormat =
    "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出%d两。(至少保留%d两)";
const char* const kMonthLeftFormat =
    "系统限定每月划入游戏总额不能超过%lld两，\r\n本月您最多还可以划入%lld两。";
const char* const kMonthOverFormat =
    "系统限定每月划入游戏不能超过%lld两，\r\n本月您已经超限，到下个月才能划银。";
const char* const kWelfareConfigFailed = "获取低保活动配置失败!";
const char* const kWelfareFailed = "领取银子失败!";
const char* const kWelfareGiven = "已赠送银子%d两到%s中!";
const char* const kWelfareWhere = "游戏";

}  // namespace

// --- safe box

void BaseGame::onQueryDeposit() {
    if (m_pGameConnect) m_pGameConnect->GC_LookSafeDeposit();
}

void BaseGame::onMoveSaveDeposit(int amount, int keyResult) {
    if (m_pGameConnect) m_pGameConnect->GC_TakeSafeDeposit(amount, keyResult);
}

void BaseGame::onTransferDeposit(int amount) {
    if (m_pGameConnect) m_pGameConnect->GC_SaveDeposit(amount);
}

void BaseGame::onGetRndKey() {
    if (m_pGameConnect) m_pGameConnect->GC_TakeRndKey();
}

// Adjusts only the own player's record in memory: direction 0 adds, 1 subtracts, and another value
// just reads. With a deposit of 500, (200, 1) leaves and returns 300. A return of 0 can also mean
// that there is no app or no own record. The seat is not redrawn here; updateOwnSeat does that.
int BaseGame::onUpdateDeposit(int amount, int direction) {
    CGameWinApp* app = GetGameWinApp();
    _tagGAMEPLAYER* own = app ? app->GetGamePlayerByUserID(app->GetUserID()) : nullptr;
    if (!own) return 0;
    if (direction == 0)
        own->deposit += amount;
    else if (direction == 1)
        own->deposit -= amount;
    return own->deposit;
}

// Null whenever the panel is not open, so every caller tests the result: a server reply can arrive
// after the player has closed the panel.
ITableMoneyBox* BaseGame::moneyBox() {
    return TableMoneyBox::panelOf(getChildByTag(kMoneyBoxTag));
}

void BaseGame::updateOwnSeat() {
    CGameWinApp* app = GetGameWinApp();
    if (!app) return;
    const int chair = app->GetChairNO();
    updatePlayer(getPlayerTagByChair(chair), chair);
}

// The reply is interpreted by the code that was awaited, not by its own content. A null reply or
// null data gives len 0, so wordAt then yields zeros instead of reading through null. Each handled
// code resets the wait to WAITING_NOTHING even if the panel is gone; an unlisted code leaves the
// wait untouched.
void BaseGame::onNotify(REQUEST* reply, int waitingCode) {
    CGameWinApp* app = GetGameWinApp();
    if (!app) return;
    const void* data = reply ? reply->pData : nullptr;
    const int len = reply && reply->pData ? reply->nDataLen : 0;
    Response* response = app->GetResponse();
    switch (waitingCode) {
        case WAITING_LOOK_SAFE_DEPOSIT:
        case WAITING_LOOK_BACK_DEPOSIT:
            if (ITableMoneyBox* box = moneyBox())
                box->updateBoxDeposit(wordAt(data, len, 1), wordAt(data, len, 2));
            response->setResponse(WAITING_NOTHING);
            break;
        case WAITING_TAKE_SAFE_DEPOSIT:
        case WAITING_TAKE_BACK_DEPOSIT:
            // The panel is updated before the seat is redrawn, so that a deposit changed during
            // the panel's update, for instance through onUpdateDeposit, is the one drawn.
            if (ITableMoneyBox* box = moneyBox()) box->updateMoveDeposit();
            response->setResponse(WAITING_NOTHING);
            updateOwnSeat();
            break;
        case WAITING_SAVE_SAFE_DEPOSIT:
        case WAITING_SAVE_BACK_DEPOSIT:
            if (ITableMoneyBox* box = moneyBox()) box->updateTransferDeposit();
            response->setResponse(WAITING_NOTHING);
            updateOwnSeat();
            break;
        case WAITING_TAKE_RND_KEY:
            // The wait is cleared before moveDeposit, unlike in the other cases: the key leads on
            // to the next step, and clearing afterwards could wipe out a wait code set by a
            // request started from within that call.
            response->setResponse(WAITING_NOTHING);
            if (ITableMoneyBox* box = moneyBox()) box->moveDeposit(wordAt(data, len, 1));
            break;
        default:
            break;
    }
}

std::string BaseGame::safeBoxFailureText(unsigned int code, int waitingCode, const void* data, int len) {
    auto text = [](const char* key) { return std::string(StringUtils::getStringById(key)); };
    CGameWinApp* app = GetGameWinApp();
    GameData* hall = app ? app->GetHallData() : nullptr;
    switch (code) {
        case 1011:
            return text("G_SAFEBOX_SECUREPWD_KEY_ERROR");
        case 60005:
            // One code covers both directions, so the awaited operation picks the text. With
            // neither a save nor a take awaited the result is empty, and safeBoxFailed then opens
            // no dialog.
            if (waitingCode == WAITING_SAVE_SAFE_DEPOSIT || waitingCode == WAITING_SAVE_BACK_DEPOSIT)
                return text("G_SAFEBOX_TRANSFER_NOTENOUGH");
            if (waitingCode == WAITING_TAKE_SAFE_DEPOSIT || waitingCode == WAITING_TAKE_BACK_DEPOSIT)
                return text("G_SAFEBOX_MOVESAFEDEPOSIT_NOTENOUGH");
            return std::string();
        case 60017:
            return text("G_SAFEBOX_NO_THIS_FUNCTION");
        case 60019:
            return text("G_SAFEBOX_SYSTEM_LOCKED");
        case 60023:
            return text("G_SAFEBOX_TOKENID_MISMATCH");
        case 60027:
            return text("G_SAFEBOX_HARDID_MISMATCHEX");
        case 60029:
            return text("G_SAFEBOX_CONTINUE_SECUREPWDERROR_TAKEDEPOSIT");
        case 60038:
            return text("G_SAFEBOX_PWDLEN_INVALID");
        case 60039:
            return text("G_SAFEBOX_NEED_LOGON");
        case 60040:
            return text("G_SAFEBOX_ROOM_NOT_EXIST");
        case 60042: {
            // The game name is GBK while the message template is UTF-8, so the name is converted
            // before it is inserted.
            const std::string game = app ? app->GetGameName() : std::string();
            return SafeFormat::format(
                text("G_SAFEBOX_NODEPOSIT_GAME"),
                Charset::convertText(Charset::GBK_TO_UTF8, game.c_str(), static_cast<long>(game.size())));
        }
        case 60050:
            return text("G_SAFEBOX_ROOM_CLOSED");
        case 60070:
            return SafeFormat::format(text("G_SAFEBOX_OUTPUT_BOUT_NOTENOUGH"), wordAt(data, len, 0));
        case 60071:
            return SafeFormat::format(text("G_SAFEBOX_OUTPUT_TIMECOST_NOTENOUGH"), wordAt(data, len, 0));
        case 60078:
            return text("G_SAFEBOX_ROOM_NOT_OPENED");
        case 60087:
            return text("G_SAFEBOX_SERVICE_BUSY");
        case 60092: {
            // Widened to 64 bits so that subtracting two arbitrary 32-bit words cannot overflow.
            // With words 1000 and 300 the text says that 700 can be moved out and 300 must stay.
            const long long given = wordAt(data, len, 0), kept = wordAt(data, len, 1);
            return SafeFormat::format(kMoveLimitFormat, given - kept, kept);
        }
        case 60095: {
            // Two signed 64-bit amounts: moved in this month, the monthly limit.
            if (!data || len < 16) return text("G_SAFEBOX_OPERATE_FAILD");
            // With moved 400000 and limit 1000000, left becomes 600000 and the text naming the
            // remainder is used. When moved equals or exceeds the limit, left is zero or negative
            // and the text for a used-up month is chosen.
            const int64_t moved = int64At(data, 0), limit = int64At(data, 8);
            // The difference of two wire values may not fit: it is only shown, so saturate it.
            long long left = 0;
            // The subtraction can only overflow when the two values have opposite signs, so
            // comparing them tells which end to saturate to and the sign test below still picks
            // the right text.
            if (__builtin_sub_overflow(static_cast<long long>(limit), static_cast<long long>(moved), &left))
                left = limit > moved ? INT64_MAX : INT64_MIN;
            if (left > 0) return SafeFormat::format(kMonthLeftFormat, static_cast<long long>(limit), left);
            return SafeFormat::format(kMonthOverFormat, static_cast<long long>(limit));
        }
        case 60101:
            return text("G_SAFEBOX_USER_FORBIDDEN");
        case 229600:
            return text("G_SAFEBOX_GAME_USER_START");
        case 229601:
            return text("G_SAFEBOX_PLAYING_GAME_NOTTRANS");
        case 229603:
            return SafeFormat::format(text("G_SAFEBOX_MIN_DEPOSIT"), hall ? hall->getRoomMinDeposit() : 0);
        case 229604:
            return SafeFormat::format(text("G_SAFEBOX_MAX_DEPOSIT"), hall ? hall->getRoomMaxDeposit() : 0);
        default:
            return text("G_SAFEBOX_OPERATE_FAILD");
    }
}

void BaseGame::safeBoxFailed(unsigned int code, void* data, int len) {
    CGameWinApp* app = GetGameWinApp();
    // The awaited code is needed because some failure codes mean different things for a save and a
    // take. Without an app it counts as nothing awaited.
    const int waiting = app ? app->GetResponse()->getResponse() : WAITING_NOTHING;
    const std::string text = safeBoxFailureText(code, waiting, data, len);
    if (!text.empty()) showDialog(text.c_str(), OnPositiveClickListener::create(), nullptr);
}

void BaseGame::startupMoneyBox(int take, int save) {
    stopUnexpectionAni();
    // Removing the old panel first keeps a single child under this tag; moneyBox looks the panel
    // up by tag, so replies must find the new one.
    removeChildByTag(kMoneyBoxTag, true);
    CGameWinApp* app = GetGameWinApp();
    const int deposit = app ? app->GetDepositByChairNO(app->GetChairNO()) : 0;
    engine::Node* panel = TableMoneyBox::create(0, deposit, take, save, this);
    if (!panel) return;
    panel->setPosition(Point(0, 0));
    addChild(panel, kPanelZ, kMoneyBoxTag);
    // Asked for only after the panel has been added: onNotify delivers the amounts through
    // moneyBox and drops them when no panel is found.
    if (m_pGameConnect) m_pGameConnect->GC_LookSafeDeposit();
}

void BaseGame::onDepositLimitPositiveClick(int amount) {
    if (ITableMoneyBox* box = moneyBox()) box->updateEditDeposit(amount);
}

void BaseGame::updatePlaneSalary(int value) {
    if (ITableMoneyBox* box = moneyBox()) box->updatePlaneSalary(value);
}

// --- start refused for the deposit

void BaseGame::onStartFailed(int shortfall, int excess) {
    // Both branches hand this same listener to their dialog, so it receives both amounts. A
    // shortfall of at least 1 means too little deposit; otherwise the start was refused for the
    // excess.
    GameMoveSafeBoxDeposit* positive = GameMoveSafeBoxDeposit::create(this, shortfall, excess);
    if (shortfall < 1) {
        showDialog(SafeFormat::format(StringUtils::getStringById("G_MOVEDEPOSIT_TOOHIGHT"), excess).c_str(),
                   positive, GameNegativeSafeBoxDeposit::create(this));
        return;
    }
    // This dialog does not go through showDialog, so the rule of one dialog under kDialogTag has
    // to be kept by hand here.
    removeChildByTag(kDialogTag, true);
    const std::string text =
        SafeFormat::format(StringUtils::getStringById("G_MOVEDEPOSIT_NOTENOUGH"), shortfall);
    DepositNotDlg* dialog = DepositNotDlg::create(text.c_str(), positive, GameStartupSkyPay::create(this));
    if (!dialog) return;
    dialog->setPosition(Point(0, 0));
    addChild(dialog, kDepositDialogZ, kDialogTag);
}

// --- top-up and the trade overlay

void BaseGame::onSkyPayNegativeClick() {
    CGameWinApp* app = GetGameWinApp();
    _tagGAMEPLAYER* own = app ? app->GetGamePlayerByUserID(app->GetUserID()) : nullptr;
    GameData* hall = app ? app->GetHallData() : nullptr;
    // The difference is taken in 64 bits to avoid overflow. With a room minimum of 200000, a
    // deposit of 40000 lacks 160000 and leads to the charge screen; a deposit of 50000 lacks
    // exactly 150000 and still gets the quick top-up. The quick top-up is also the fallback when
    // the own record or the hall data is missing.
    if (own && hall &&
        static_cast<long long>(hall->getRoomMinDeposit()) - own->deposit > kChargeSceneShortfall) {
        hallStartChargeScene();
        return;
    }
    onStartupSkyPay();
}

void BaseGame::onStartupSkyPay() {
    if (SkyPayPlane* panel = SkyPayPlane::create(this)) {
        panel->setPosition(Point(0, 0));
        addChild(panel, 10);
    }
}

// The cast gives null both for a missing child and for a child of another type, so callers need
// just one test.
UnexpectionLayer* BaseGame::tradeOverlay() {
    return dynamic_cast<UnexpectionLayer*>(getChildByTag(kTradeOverlayTag));
}

void BaseGame::startSkyPay(int) {
    if (UnexpectionLayer* overlay = tradeOverlay()) overlay->startUnexpectionAni(0, kTradeTimeOut);
}

void BaseGame::onRequestStart(int request) {
    // The same two requests are skipped in onRequestFinish. The lists must stay equal, or a
    // request would show the overlay without hiding it, or hide one that another request is using.
    if (request == 4 || request == 5) return;
    if (UnexpectionLayer* overlay = tradeOverlay()) overlay->startUnexpectionAni(0, kTradeTimeOut);
}

void BaseGame::onRequestFinish(int request) {
    if (request == 4 || request == 5) return;
    if (UnexpectionLayer* overlay = tradeOverlay()) {
        overlay->stopUnexpectionAni();
        overlay->setVisible(false);
    }
}

void BaseGame::onLayerRemoved() {
    setKeypadEnabled(true);
}

// Also the first half of createTradeFailed: it only stops and hides the overlay, which stays a
// child of the scene and can be started again.
void BaseGame::createTradeSuccess() {
    if (UnexpectionLayer* overlay = tradeOverlay()) {
        overlay->stopUnexpectionAni();
        overlay->setVisible(false);
    }
}

void BaseGame::createTradeFailed(std::string text) {
    createTradeSuccess();
    showDialog(text.c_str(), OnPositiveClickListener::create(), nullptr);
}

void BaseGame::skyPayMoveSaveDeposit(std::string text) {
    Toast::show(text.c_str(), 2, this);
}

// --- welfare

void BaseGame::OnAfterGetWelConfig(int ok, int, void* data, int len) {
    // A successful reply shows nothing; only a failure is reported, with the server's own text if
    // it sent one.
    if (ok) return;
    const std::string text = data && len > 0 ? serverText(data, len) : std::string(kWelfareConfigFailed);
    Toast::show(text.c_str(), 2, this);
}

void BaseGame::OnAfterApplyWel(int ok, int, int, void* data, int len) {
    if (!ok) {
        const std::string text = data && len > 0 ? serverText(data, len) : std::string(kWelfareFailed);
        Toast::show(text.c_str(), 2, this);
        return;
    }
    // A success reply shorter than four bytes reads as 0 and is therefore handled as a failure
    // below, so the deposit is only ever raised by a positive amount.
    const int amount = wordAt(data, len, 0);
    if (amount <= 0) {
        Toast::show(kWelfareFailed, 2, this);
        return;
    }
    CGameWinApp* app = GetGameWinApp();
    // The local record is raised before the seat is redrawn, so the new deposit shows at once.
    // Without an own record this step is skipped, but the dialog still announces the amount.
    if (_tagGAMEPLAYER* own = app ? app->GetGamePlayerByUserID(app->GetUserID()) : nullptr) {
        own->deposit += amount;
        updateOwnSeat();
    }
    showDialog(SafeFormat::format(kWelfareGiven, amount, kWelfareWhere).c_str(),
               OnPositiveClickListener::create(), nullptr);
}
