// The hall controller's refusal and notice texts: one message box per server answer, on the hall
// scene on stage; nothing is shown without one.

#include <climits>
#include <cstring>
#include <ctime>

#include "hall/core/Charset.h"
#include "hall/core/GameData.h"
#include "hall/core/GameDelegate.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallSceneHooks.h"
#include "hall/core/ICore.h"
#include "hall/core/IPlayer.h"
#include "hall/core/IRoom.h"
#include "hall/core/PayWrap.h"
#include "hall/core/PayWrapResultListener.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"

namespace {

// Looks a message up by its string id. depositNotEnough holds three of these pointers at the same
// time, so one lookup must not overwrite the result of an earlier one.
const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

// Amounts reach the listeners as ints; their differences are taken in 64 bits first.
int clampInt(int64_t v) {
    // An amount outside the int range sticks at the nearest limit instead of wrapping: 3000000000
    // becomes 2147483647, so a large shortage can't turn into a negative one.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Builds the message box that showOnScene puts up. With the defaults it has no special buttons and
// a value of 0. The value belongs to the positive button; callers that need a link or a value for
// the negative button set those fields on the returned object.
HallNotice notice(std::string body, NoticeButton positive = NoticeButton::None, int value = 0,
                  NoticeButton negative = NoticeButton::None) {
    HallNotice n;
    n.text = std::move(body);
    n.positive = positive;
    n.positiveValue = value;
    n.negative = negative;
    return n;
}

// A server text of at most length bytes, cut at its first zero byte, as UTF-8.
std::string serverText(const char* data, int length) {
    // This test must come before the cast below: a negative length turned into size_t would become
    // a huge limit for strnlen.
    if (!data || length <= 0) return std::string();
    // The data need not end in a zero byte, since strnlen never looks past length. With length 10
    // and a zero at index 4, only the first 4 bytes are converted.
    size_t n = strnlen(data, static_cast<size_t>(length));
    return Charset::convertText(1, data, static_cast<long>(n));
}

// Fills a message with a moment given as seconds since 1970, shown in the device's own time zone
// as year, month, day, hour, minute and second. The message's placeholders must follow that order.
std::string timeNotice(const char* key, int value) {
    time_t t = static_cast<time_t>(value);
    struct tm local;
    std::memset(&local, 0, sizeof local);
    // If the time can't be broken down, the message is shown as stored, with its placeholders
    // unfilled.
    if (!localtime_r(&t, &local)) return text(key);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 are printed as 2024 and 1.
    return SafeFormat::format(text(key), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec);
}

}  // namespace

// Takes a string id, not the text itself. The result of showOnScene is dropped, so without a scene
// the answer is lost; handlers that must reach the hosted game instead call showOnScene themselves
// and test its result.
void HallCore::plain(const char* key) {
    showOnScene(notice(text(key)));
}

// ---- Plain notices ----

int HallCore::onServiceBusy() {
    plain("HLS_ROOMSERVER_BUSY");
    return 0;
}
int HallCore::onMoveSafeDepositNotEnough() {
    plain("HLS_MOVESAFEDEPOSIT_NOTENOUGH");
    return 0;
}
int HallCore::onMoveBackDepositNotEnough() {
    plain("HLS_MOVESAFEDEPOSIT_NOTENOUGH");
    return 0;
}
int HallCore::onTransferSafeDepositNotEnough() {
    plain("HLS_DEPOSIT_NOTENOUGH");
    return 0;
}
int HallCore::onTransferBackDepositNotEnough() {
    plain("HLS_DEPOSIT_NOTENOUGH");
    return 0;
}
int HallCore::onMoveSafeDepositInvalidParam() {
    plain("HLS_SECUREPWD_KEY_ERROR");
    return 0;
}
int HallCore::onMoveBackDepositInvalidParam() {
    plain("HLS_SECUREPWD_KEY_ERROR");
    return 0;
}
int HallCore::onPlayingGame() {
    plain("HLS_PLAYING_GAME_NOTTRANS");
    return 0;
}
int HallCore::onMoveSafeDepositContinuePwdWrong() {
    plain("HLS_CONTINUE_SECUREPWDERROR_TAKEDEPOSIT");
    return 0;
}
int HallCore::onLogonContinuePwdWrong() {
    plain("HLS_CONTINUE_PWDWRONG");
    return 0;
}
int HallCore::onEnterRoomObjectExist() {
    plain("HLS_ENTERROOM_AGAIN");
    return 0;
}
int HallCore::onForbidWord() {
    plain("HLS_USERNAME_RESERVED");
    return 0;
}
int HallCore::onInvalidWord() {
    plain("HLS_REG_INVALID_WORD");
    return 0;
}
int HallCore::onRoomFull() {
    plain("HLS_ROOM_FULL");
    return 0;
}
int HallCore::onRoomNotExist() {
    plain("HLS_ROOM_NOT_EXIST");
    return 0;
}
int HallCore::onNoRightsToEnter() {
    plain("HLS_NORIGHTS_TO_ENTER");
    return 0;
}
int HallCore::onNoChairs() {
    plain("HLS_NO_CHAIRS");
    return 0;
}
int HallCore::onForbidSameHardId() {
    plain("HLS_FORBID_SAMEHARDID");
    return 0;
}
int HallCore::onForbidSameIpInRoom() {
    plain("HLS_FORBID_SAMEIP_ROOM");
    return 0;
}
int HallCore::onIpForbidden() {
    plain("HLS_FORBID_SAMEIP_DXXW");
    return 0;
}
int HallCore::onScreenNotEnough() {
    plain("HLS_SCREEN_NOTENOUGH");
    return 0;
}
int HallCore::onWinSystemNotEnough() {
    plain("HLS_WINSYSTEM_NOTENOUGH");
    return 0;
}
int HallCore::onWinSystemNotSupport() {
    plain("HLS_WINSYSTEM_NOTSUPPORT");
    return 0;
}
int HallCore::onForbidNoDianXinIp() {
    plain("HLS_FORBID_NODIANXINIP");
    return 0;
}
int HallCore::onRoomDianXin() {
    plain("HLS_NO_PERMISSION_ROOM");
    return 0;
}
int HallCore::onForbidProxy() {
    plain("HLS_ROOM_FORBID_PROXY");
    return 0;
}
int HallCore::onForbidVirtual() {
    plain("HLS_ROOM_FORBID_VIRTUAL");
    return 0;
}
int HallCore::onMatchScoreNotEnough() {
    plain("HLS_NO_PROMOTION");
    return 0;
}
int HallCore::onRoomNeedSignup() {
    plain("HLS_ROOM_NEEDSIGNUP");
    return 0;
}
int HallCore::onMatchFinished() {
    plain("HLS_MATCH_FINISHED");
    return 0;
}
// The value sent with the answer is ignored because this message is shown without formatting; a
// placeholder in it would stay unfilled.
int HallCore::onTimeCostNotEnough(int) {
    plain("HLS_OUTPUT_TIMECOST_NOTENOUGH");
    return 0;
}
int HallCore::onNotMobileUser() {
    plain("HLS_NOT_MOBILE_USER");
    return 0;
}
int HallCore::onGetRndKeyObjectNotExsit() {
    plain("HLS_OBJECT_NOT_EXIST");
    return 0;
}
int HallCore::onSignUpObjectNotExsit() {
    plain("HLS_OBJECT_NOT_EXIST");
    return 0;
}
int HallCore::onMoveSafeDepositObjectNotExsit() {
    plain("HLS_CHECK_USER_NAME");
    return 0;
}
int HallCore::onMoveBackDepositObjectNotExsit() {
    plain("HLS_CHECK_USER_NAME");
    return 0;
}
int HallCore::onMoveResetPasswordObjectNotExsit() {
    plain("HLS_USERNAME_NOT_EXIST");
    return 0;
}
int HallCore::onPlayScoreNotEnough() {
    plain("HLS_ROOMSCORE_NOTENOUGH2");
    return 0;
}
// Both values are dropped here, whereas onScoreOverflow formats its two into the message.
int HallCore::onPlayScoreOverflow(int, int) {
    plain("HLS_ROOMSCORE_OVERFLOW2");
    return 0;
}
int HallCore::onUserLocked() {
    plain("HLS_USER_LOCKED");
    return 0;
}
int HallCore::onUserForbidden() {
    plain("HLS_USER_FORBIDDEN");
    return 0;
}
int HallCore::onSystemLocked() {
    plain("HLS_LOGON_LOCKED");
    return 0;
}
int HallCore::onForbidExpiration() {
    plain("HLS_FORBID_EXPIRATION");
    return 0;
}
int HallCore::onEnterRoomNoThisFunction() {
    plain("HLS_ROOM_NOT_SUPPORT_MOBILE_USER");
    return 0;
}
int HallCore::onNewGameVersion() {
    plain("HLS_VERSION_UPDATING");
    return 0;
}

// ---- Notices with values ----

int HallCore::onBoutNotEnough(int first) {
    showOnScene(notice(SafeFormat::format(text("HLS_OUTPUT_BOUT_NOTENOUGH"), first)));
    return 0;
}
int HallCore::onExperienceNotEnough(int first, int second) {
    // The message takes the second value before the first, so its placeholders must stand in that
    // order. The two score notices below swap their values the same way.
    showOnScene(notice(SafeFormat::format(text("HLS_EXPERIENCE_NOTENOUGH"), second, first)));
    return 0;
}
int HallCore::onSocreNotEnough(int first, int second) {
    showOnScene(notice(SafeFormat::format(text("HLS_ROOMSCORE_NOTENOUGH"), second, first)));
    return 0;
}
int HallCore::onScoreOverflow(int first, int second) {
    showOnScene(notice(SafeFormat::format(text("HLS_ROOMSCORE_OVERFLOW"), second, first)));
    return 0;
}
int HallCore::onForbidProxyIp(unsigned int address) {
    unsigned char b[4];
    // Copying the bytes avoids any byte-order conversion: on a little-endian device the lowest
    // byte of the value is printed first. They are unsigned, so a byte above 127 doesn't print as
    // a negative number.
    std::memcpy(b, &address, sizeof b);  // memory order, as the server sent them
    std::string dotted = std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) +
                         "." + std::to_string(b[3]);
    showOnScene(notice(SafeFormat::format(text("HLS_ROOM_FORBID_PROXYIP"), dotted)));
    return 0;
}
int HallCore::onForbidEnterRoom(int time) {
    showOnScene(notice(timeNotice("HLS_ENTERROOM_FORBIDDEN", time)));
    return 0;
}
int HallCore::onForbidUnexpiration(int time) {
    showOnScene(notice(timeNotice("HLS_FORBID_UNEXPIRATION", time)));
    return 0;
}
int HallCore::onLevelNotEnough(int first, int second) {
    // Turns a level number into its name. It gives an empty text without game data, outside 0 to
    // 20, or past the end of the loaded list: with 5 names loaded, level 7 has no name. The notice
    // is still shown then, with a gap where the name would be.
    auto levelName = [this](int n) -> std::string {
        if (!gameData_ || n < 0 || n > 20) return std::string();
        const std::vector<std::string>& names = gameData_->getLevelNames();
        return static_cast<size_t>(n) < names.size() ? names[static_cast<size_t>(n)] : std::string();
    };
    showOnScene(
        notice(SafeFormat::format(text("HLS_LEVEL_NOTENOUGH_ROOM"), levelName(second), levelName(first))));
    return 0;
}
int HallCore::onRoomForbidIp(const char* data, int length) {
    // The server supplies the whole message here, so no string id is involved; missing data gives
    // a box with an empty text.
    showOnScene(notice(serverText(data, length)));
    return 0;
}
int HallCore::onOtherMessage(const char* message) {
    // A null pointer must be replaced first, as a std::string can't be built from one. Unlike
    // serverText, this does no character set conversion.
    showOnScene(notice(message ? message : ""));
    return 0;
}
int HallCore::onDepositOverFlow(int first, int second) {
    // Widened before subtracting so that the difference can't overflow. With first 50000 and
    // second 30000, the text gets 30000 and 20000, and the positive button carries 20000.
    int64_t over = static_cast<int64_t>(first) - second;
    showOnScene(
        notice(SafeFormat::format(text("HLS_DEPOSIT_OVERFLOW_ROOM"), second, static_cast<long long>(over)),
               NoticeButton::DepositOverFlow, clampInt(over), NoticeButton::Plain));
    return 0;
}
int HallCore::onRoomNeedDXXW(int first) {
    // The value isn't part of the text; it only travels with the positive button.
    showOnScene(notice(text("HLS_ROOM_NEED_DXXW"), NoticeButton::RoomNeedDXXW, first));
    return 0;
}
int HallCore::onInputLimitDaily(int first, int second) {
    // What is left of the daily limit: second is the limit and first the part already used. 100
    // and 30 leave 70, which the text shows and the button carries; 100 and 100 leave 0, which
    // gives the "tomorrow" text with no button.
    int64_t left = static_cast<int64_t>(second) - first;
    if (left <= 0) {
        showOnScene(notice(SafeFormat::format(text("HLS_INPUTLIMIT_TOMORROW"), second)));
    } else {
        showOnScene(
            notice(SafeFormat::format(text("HLS_INPUTLIMIT_DAILY"), second, static_cast<long long>(left)),
                   NoticeButton::DepositLimitDaily, clampInt(left)));
    }
    return 0;
}
int HallCore::onKeepDepositLimit(int first, int second) {
    int64_t amount = static_cast<int64_t>(first) - second;
    // The difference comes first in this text and second after it: 1000 and 300 give 700, then
    // 300. The button carries the 700.
    showOnScene(notice(SafeFormat::format(text("HLS_KEEP_DEPOSIT"), static_cast<long long>(amount), second),
                       NoticeButton::KeepDeposit, clampInt(amount)));
    return 0;
}

// ---- Deposit too low ----

void HallCore::depositNotEnough(int64_t have, int64_t need) {
    // Recorded before the box is built, so the event counts even when no scene is there to show
    // it.
    if (GameDelegate* g = game()) g->recordHallEvent(73);
    int64_t missing = need - have;
    HallNotice n =
        notice(SafeFormat::format("%s%s%d%s", text("HLS_DEPOSIT_NOTENOUGH_ROOM_1"),
                                  text("HLS_DEPOSIT_NOTENOUGH_ROOM_2"), static_cast<long long>(missing),
                                  text("HLS_DEPOSIT_NOTENOUGH_ROOM_3")),
               NoticeButton::MoveSafeBoxDeposit, clampInt(missing), NoticeButton::StartupSkyPay);
    // The negative button gets the whole required amount, not the missing part.
    n.negativeValue = clampInt(need);
    n.depositNotEnough = true;
    showOnScene(n);
}

int HallCore::onEnterRoomDepositNotEnough(int first, int second) {
    // The answer's first value is what the player has, the second what the room requires.
    depositNotEnough(first, second);
    return 0;
}

int HallCore::onGetNewTableDepositNotEnough() {
    // This answer brings no amounts, so they come from the current player and room. Whichever is
    // absent counts as 0: no player and a minimum of 500 report 500 missing.
    IPlayer* player = core_->getCurPlayer();
    depositNotEnough(player ? player->getDeposit() : 0, currentRoom_ ? currentRoom_->getMinDeposit() : 0);
    return 0;
}

// ---- Account and session ----

int HallCore::onKickedOffByAdmin() {
    // Only the logged-on bit is cleared here; the other kick answer goes through logout().
    clearFlags(kFlagLoggedOn);
    // The game is told only when no scene could show the box, so the player gets the news by one
    // path, not both.
    if (!showOnScene(notice(text("HLS_KICKEDOFF_BYADMIN"), NoticeButton::KickedOff))) {
        if (GameDelegate* g = game()) g->onNotifyKickedOffByAdmin();
    }
    return 0;
}
int HallCore::onKickedOffLogonAgain() {
    logout();
    if (!showOnScene(notice(text("HLS_LOGON_AGAIN"), NoticeButton::KickedOff))) {
        if (GameDelegate* g = game()) g->onNotifyKickedOffAgainLogin();
    }
    return 0;
}
int HallCore::onNeedLogon() {
    // The session is ended before the box goes up, so a button handler already finds the player
    // logged out. The three device mismatch answers below keep the same order.
    logout();
    showOnScene(notice(text("HLS_NEED_LOGON"), NoticeButton::ConnectError));
    return 0;
}
int HallCore::onResetPasswordHardIdMisMatch() {
    logout();
    showOnScene(notice(text("HLS_NOT_SIGNUP_DEVICE"), NoticeButton::HardidMismatch));
    return 0;
}
int HallCore::onLoginHardIdMisMatch() {
    logout();
    showOnScene(notice(text("HLS_BINDUSER_ALREADY"), NoticeButton::LogonHardidMismatch));
    return 0;
}
int HallCore::onEnterRoomHardIdMisMatch() {
    logout();
    showOnScene(notice(text("HLS_HARDID_MISMATCH"), NoticeButton::HardidMismatch));
    return 0;
}
int HallCore::onNotQuickRegUser() {
    // Keeps the name used in this login attempt as the last name, even if no scene is there to
    // show the notice.
    core_->setLastGbName(core_->getLoginingGbName().c_str());
    plain("HLS_NOT_QUICK_SIGNUP");
    return 0;
}
int HallCore::onGetWebSignSucceed(const char* address) {
    HallNotice n = notice(text("HLS_LOGON_NEED_ACTIVATE"), NoticeButton::Active, 0, NoticeButton::Plain);
    // The address goes along as the box's link, not in its text; a null address leaves the link
    // empty.
    n.url = address ? address : "";
    showOnScene(n);
    return 0;
}
int HallCore::onTakeSalaryDepositNotEnough() {
    // With a hall scene on stage this answer shows nothing here; the refusal text goes to the
    // hosted game only when there is none.
    if (!scene_) {
        if (GameDelegate* g = game()) g->onNotifyTakeSalaryFailed(text("HLS_TAKESALARYDEPOSIT_NOTENOUGH"));
    }
    return 0;
}
int HallCore::onErrorInformation(int type, const char* data, int length) {
    std::string message = serverText(data, length);
    // For these two request types the pay listener hears of the failure first, if game data, pay
    // wrapper and listener all exist. The notice below is shown as well. The text pointer is valid
    // only until this method returns, so a listener that needs it later must copy it.
    if (type == 20 || type == 25) {
        PayWrap* wrap = gameData_ ? gameData_->getPayWrap() : nullptr;
        if (wrap && wrap->getResultListener())
            wrap->getResultListener()->onQueryWealthResultFailed(10100, message.c_str());
    }
    showOnScene(notice(message));
    return 0;
}
