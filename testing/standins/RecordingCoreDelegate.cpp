/*
 * Plays the application's side of the hall client and turns what the client reports into text a
 * test can search. Each event goes through record, which appends "name(arguments)" to one list in
 * order of arrival and returns the result the test has set for that name, or 0. Questions about
 * the device, the version, paths and the current place are answered from plain fields and leave no
 * entry. Where text is not enough, a few events also keep data in fields such as lastAreas,
 * lastRoomUsers and lastPay. Tests read the list back through argsOf and count.
 */
#include "testing/standins/RecordingCoreDelegate.h"

#include <cstring>

#include "hall/core/IArea.h"
#include "hall/core/IRoom.h"
#include "platform/engine/base/Array.h"

namespace testing_support {

RecordingCoreDelegate::~RecordingCoreDelegate() = default;

// The entry is added before the result is looked up, so a call is on record whether or not the
// test configured an answer. With results["onRoomFull"] set to 1, onRoomFull returns 1, while
// names without an entry return 0.
int RecordingCoreDelegate::record(const char* name, const std::string& args) {
    calls.push_back(std::string(name) + "(" + args + ")");
    auto it = results.find(name);
    return it == results.end() ? 0 : it->second;
}

// Gives the argument text of each call to name, oldest first. A call without arguments yields an
// empty string, not a missing element, which is what lets count rely on the size of this list. An
// unknown or misspelled name simply gives an empty list.
std::vector<std::string> RecordingCoreDelegate::argsOf(const std::string& name) const {
    std::vector<std::string> out;
    // The opening parenthesis is part of the comparison, so "onForbidProxy" does not also pick up
    // "onForbidProxyIp(...)". The cut then drops the name and both parentheses:
    // "onGetNewTableSucceed(12,2)" has 26 characters and a name of 20, so 4 characters are taken
    // from position 21, giving "12,2".
    for (const std::string& c : calls)
        if (c.compare(0, name.size() + 1, name + "(") == 0)
            out.push_back(c.substr(name.size() + 1, c.size() - name.size() - 2));
    return out;
}

int RecordingCoreDelegate::count(const std::string& name) const {
    return static_cast<int>(argsOf(name).size());
}

// The width is the full size of the caller's buffer, terminator included, and must be at least 1.
// Longer text is cut without notice: width 16 leaves room for 15 characters. Bytes after the
// terminator are left as they were.
void RecordingCoreDelegate::copyText(char* out, int width, const std::string& text) {
    size_t n = std::min(text.size(), static_cast<size_t>(width - 1));
    memcpy(out, text.data(), n);
    out[n] = 0;
}

// Keeps only the ids, not the objects, so the result stays usable after the client has released
// its array. An element that is neither an area nor a room is skipped, which can make ids shorter
// than the count recorded by the caller.
void RecordingCoreDelegate::keep(engine::Array* list, std::vector<int>& ids) {
    // Cleared before the null check, so a null list leaves no ids from an earlier answer behind.
    ids.clear();
    if (!list) return;
    for (size_t i = 0; i < list->count(); ++i) {
        engine::Ref* r = list->objectAtIndex(i);
        if (IArea* a = dynamic_cast<IArea*>(r)) ids.push_back(a->getAreaId());
        if (IRoom* room = dynamic_cast<IRoom*>(r)) ids.push_back(room->getRoomId());
    }
}

int RecordingCoreDelegate::getHardId(char* out) {
    copyText(out, 32, hardId);
    return 0;
}

int RecordingCoreDelegate::getRecommenderID() {
    return recommenderId;
}

int RecordingCoreDelegate::getImei(char* out) {
    copyText(out, 32, imei);
    return 0;
}

int RecordingCoreDelegate::getImsi(char* out) {
    copyText(out, 32, imsi);
    return 0;
}

int RecordingCoreDelegate::getSimSerialNumber(char* out) {
    copyText(out, 32, simSerial);
    return 0;
}

int RecordingCoreDelegate::getSystemId(char* out) {
    copyText(out, 32, systemId);
    return 0;
}

int RecordingCoreDelegate::getSysVer() {
    return sysVer;
}

// This buffer is 16 bytes, not 32 as for the other texts, so at most 15 characters of physAddr
// reach the client.
int RecordingCoreDelegate::getPhysAddr(char* out) {
    copyText(out, 16, physAddr);
    return 0;
}

// These three numbers are independent of the text GetVersionNumber returns; a test that needs the
// two to agree has to set both.
int RecordingCoreDelegate::getVersionInfo(int& major, int& minor, int& build) {
    major = appMajor;
    minor = appMinor;
    build = appBuild;
    return 0;
}

// The client's question is recorded and the answer comes from results, so without a configured
// value it is 0. A null name is written as "null" and cannot be told from that very text.
int RecordingCoreDelegate::onWhetherNeedUpdate(const char* name, int build) {
    return record("onWhetherNeedUpdate", std::string(name ? name : "null") + "," + std::to_string(build));
}

// The parts are joined with commas and nothing is escaped, for example "true,null,3.2.17" for a
// forced update without an address. An address that itself holds a comma cannot be split back
// reliably, so compare the whole string.
int RecordingCoreDelegate::gotoUpdateVersion(bool forced, const char* address, const char* version) {
    return record("gotoUpdateVersion", std::string(forced ? "true" : "false") + "," +
                                           std::string(address ? address : "null") + "," +
                                           std::string(version ? version : "null"));
}

int RecordingCoreDelegate::isSimulator() {
    return simulator;
}

// A fixed answer from the test: onEnterRoomOk does not change it, so a test that needs the client
// to see itself in an area or a room sets currentAreaId and currentRoomId itself.
int RecordingCoreDelegate::getCurrentAreaId() {
    return currentAreaId;
}

int RecordingCoreDelegate::getCurrentRoomId() {
    return currentRoomId;
}

// Only recorded; the value remindUpdate returns stays as the test set it.
int RecordingCoreDelegate::resetRemindUpdate() {
    return record("resetRemindUpdate", "");
}

int RecordingCoreDelegate::remindUpdate() {
    return remind;
}

int RecordingCoreDelegate::NeedInsideUpdate() {
    return insideUpdate;
}

// The pointer refers to the member string's own storage. It stays valid until insideVersion is
// changed or the delegate is destroyed, and the same holds for the four path getters below.
const char* RecordingCoreDelegate::GetVersionNumber() {
    return insideVersion.c_str();
}

int RecordingCoreDelegate::fillGamePlayer() {
    return record("fillGamePlayer", "");
}

const char* RecordingCoreDelegate::getCommonFilePath() {
    return commonFilePath.c_str();
}

const char* RecordingCoreDelegate::getCommonUslPath() {
    return commonUslPath.c_str();
}

const char* RecordingCoreDelegate::getBackupCommonFilePath() {
    return backupCommonFilePath.c_str();
}

const char* RecordingCoreDelegate::getBackupCommonUslPath() {
    return backupCommonUslPath.c_str();
}

int RecordingCoreDelegate::getHallUniqueID(char* out) {
    copyText(out, 32, hallUniqueId);
    return 0;
}

int RecordingCoreDelegate::onRoomSocketConnected() {
    return record("onRoomSocketConnected", "");
}

int RecordingCoreDelegate::onRoomSocketError() {
    return record("onRoomSocketError", "");
}

int RecordingCoreDelegate::onHallSocketConnected() {
    return record("onHallSocketConnected", "");
}

int RecordingCoreDelegate::onHallSocketError() {
    return record("onHallSocketError", "");
}

int RecordingCoreDelegate::onMsgSendFailed(int opCode) {
    return record("onMsgSendFailed", std::to_string(opCode));
}

// Showing and hiding are separate names, and argsOf looks at one name at a time. To check that a
// hide followed its show, a test has to walk calls itself, where the order across names is kept.
int RecordingCoreDelegate::onHideWaitingProcess() {
    return record("onHideWaitingProcess", "");
}

int RecordingCoreDelegate::onShowWaitingProcess(int opCode, int show, int seconds) {
    return record("onShowWaitingProcess",
                  std::to_string(opCode) + "," + std::to_string(show) + "," + std::to_string(seconds));
}

// The text is read up to its first zero byte and not by length, so data must be terminated when it
// is not null. The length is recorded as given and may differ from the size of the text before it:
// "abc" passed with its terminator counted gives "30161,abc,4" for opcode 30161.
int RecordingCoreDelegate::onErrorInformation(int opCode, const char* data, int length) {
    return record("onErrorInformation", std::to_string(opCode) + "," + std::string(data ? data : "null") +
                                            "," + std::to_string(length));
}

// Terminated text is needed here as well. Bytes are kept as received, so a message in GBK must be
// compared with GBK bytes, not with UTF-8.
int RecordingCoreDelegate::onSystemMessage(const char* data, int length) {
    return record("onSystemMessage", std::string(data ? data : "null") + "," + std::to_string(length));
}

int RecordingCoreDelegate::onAdminMsgToRoom(const char* text, int value) {
    return record("onAdminMsgToRoom", std::string(text ? text : "null") + "," + std::to_string(value));
}

int RecordingCoreDelegate::onLogonSucceed() {
    return record("onLogonSucceed", "");
}

// The recorded number is the array's own count, with 0 for null; lastAreas holds the ids of the
// latest list only, as each new answer replaces it.
int RecordingCoreDelegate::onGetAreasSucceed(engine::Array* areas) {
    keep(areas, lastAreas);
    return record("onGetAreasSucceed", std::to_string(areas ? areas->count() : 0));
}

// Besides the ids, the game server of each room is kept as "ip:port" in lastRoomGames, so a test
// can check the address the client worked out without holding on to room objects.
int RecordingCoreDelegate::onGetRoomsSucceed(engine::Array* rooms) {
    keep(rooms, lastRooms);
    lastRoomGames.clear();
    // The null test sits in the loop condition; with no list the loop is skipped and lastRoomGames
    // stays empty after the clear above.
    for (size_t i = 0; rooms && i < rooms->count(); ++i)
        if (IRoom* room = dynamic_cast<IRoom*>(rooms->objectAtIndex(i)))
            lastRoomGames.push_back(room->getGameIp() + ":" + std::to_string(room->getGamePort()));
    return record("onGetRoomsSucceed", std::to_string(rooms ? rooms->count() : 0));
}

int RecordingCoreDelegate::onQuerySafeDepositSucceed(int word1, int word2) {
    return record("onQuerySafeDepositSucceed", std::to_string(word1) + "," + std::to_string(word2));
}

int RecordingCoreDelegate::onQueryBackDepositSucceed(int deposit) {
    return record("onQueryBackDepositSucceed", std::to_string(deposit));
}

int RecordingCoreDelegate::onQuerySalaryDepositSucceed(int deposit) {
    return record("onQuerySalaryDepositSucceed", std::to_string(deposit));
}

int RecordingCoreDelegate::onMoveSafeDepositSucceed() {
    return record("onMoveSafeDepositSucceed", "");
}

int RecordingCoreDelegate::onMoveBackDepositSucceed() {
    return record("onMoveBackDepositSucceed", "");
}

int RecordingCoreDelegate::onTransferSafeDepositSucceed() {
    return record("onTransferSafeDepositSucceed", "");
}

int RecordingCoreDelegate::onTransferBackDepositSucceed() {
    return record("onTransferBackDepositSucceed", "");
}

int RecordingCoreDelegate::onTakeSalaryDepositSucceed() {
    return record("onTakeSalaryDepositSucceed", "");
}

int RecordingCoreDelegate::onGetRndKeySucceed(int key) {
    return record("onGetRndKeySucceed", std::to_string(key));
}

// HallTestbed::connectHall waits for this very name in the record; if the text were changed alone,
// it would run into its time limit.
int RecordingCoreDelegate::onCheckVersionSucceed() {
    return record("onCheckVersionSucceed", "");
}

int RecordingCoreDelegate::onQueryUserNameSucceed() {
    return record("onQueryUserNameSucceed", "");
}

// std::to_string writes a double with six decimals, so a wealth of 12.5 is recorded as "12.500000"
// and must be compared in that form.
int RecordingCoreDelegate::onQueryWealthSucceed(double wealth) {
    return record("onQueryWealthSucceed", std::to_string(wealth));
}

int RecordingCoreDelegate::onExchangeWealthSucceed() {
    return record("onExchangeWealthSucceed", "");
}

int RecordingCoreDelegate::onModifyUserNameSucceed() {
    return record("onModifyUserNameSucceed", "");
}

int RecordingCoreDelegate::onQueryUserGameInfoSucceed() {
    return record("onQueryUserGameInfoSucceed", "");
}

int RecordingCoreDelegate::onGetNewTableSucceed(int table, int chair) {
    return record("onGetNewTableSucceed", std::to_string(table) + "," + std::to_string(chair));
}

int RecordingCoreDelegate::onAskEnterGameSucceed(int table, int chair) {
    return record("onAskEnterGameSucceed", std::to_string(table) + "," + std::to_string(chair));
}

// As the sole argument, the text comes back whole from argsOf even if it holds commas or
// parentheses, because only the outermost closing one is cut off.
int RecordingCoreDelegate::onGetWebSignSucceed(const char* address) {
    return record("onGetWebSignSucceed", std::string(address ? address : "null"));
}

int RecordingCoreDelegate::onGetUserWebSignSucceed(const char* text) {
    return record("onGetUserWebSignSucceed", std::string(text ? text : "null"));
}

int RecordingCoreDelegate::onResetPasswordSucceed() {
    return record("onResetPasswordSucceed", "");
}

int RecordingCoreDelegate::onRegNickInfoSucceed() {
    return record("onRegNickInfoSucceed", "");
}

int RecordingCoreDelegate::onQuickSignUpSucceed(const char* gbName, const char* password, int regType) {
    return record("onQuickSignUpSucceed", std::string(gbName ? gbName : "null") + "," +
                                              std::string(password ? password : "null") + "," +
                                              std::to_string(regType));
}

int RecordingCoreDelegate::onUpdateSpecifyUserInfoSucceed(int word1, int word2, int word3) {
    return record("onUpdateSpecifyUserInfoSucceed",
                  std::to_string(word1) + "," + std::to_string(word2) + "," + std::to_string(word3));
}

// The second recorded number is word3, not word2: the interface passes no word2, so positions in
// the record do not follow the word numbers.
int RecordingCoreDelegate::onQueryMemberSucceed(int word1, int word3, int word4) {
    return record("onQueryMemberSucceed",
                  std::to_string(word1) + "," + std::to_string(word3) + "," + std::to_string(word4));
}

int RecordingCoreDelegate::onNotQuickRegUser() {
    return record("onNotQuickRegUser", "");
}

int RecordingCoreDelegate::onEnterRoomOk() {
    return record("onEnterRoomOk", "");
}

int RecordingCoreDelegate::onEnterCloakingRoomOk() {
    return record("onEnterCloakingRoomOk", "");
}

int RecordingCoreDelegate::onKickedOffByAdmin() {
    return record("onKickedOffByAdmin", "");
}

int RecordingCoreDelegate::onKickedOffLogonAgain() {
    return record("onKickedOffLogonAgain", "");
}

int RecordingCoreDelegate::onRegUserOk() {
    return record("onRegUserOk", "");
}

int RecordingCoreDelegate::onGetGameLevelOk(const char* text) {
    return record("onGetGameLevelOk", std::string(text ? text : "null"));
}

int RecordingCoreDelegate::onNeedEnterGame() {
    return record("onNeedEnterGame", "");
}

int RecordingCoreDelegate::onServiceBusy() {
    return record("onServiceBusy", "");
}

int RecordingCoreDelegate::onForbidEnterRoom(int value) {
    return record("onForbidEnterRoom", std::to_string(value));
}

int RecordingCoreDelegate::onRoomNeedDXXW(int value) {
    return record("onRoomNeedDXXW", std::to_string(value));
}

// The two words are written in the order received and not interpreted. They are signed, so a word
// with its top bit set shows as a negative number. The other callbacks taking word0 and word1 do
// the same.
int RecordingCoreDelegate::onDepositOverFlow(int word0, int word1) {
    return record("onDepositOverFlow", std::to_string(word0) + "," + std::to_string(word1));
}

int RecordingCoreDelegate::onLevelNotEnough(int word0, int word1) {
    return record("onLevelNotEnough", std::to_string(word0) + "," + std::to_string(word1));
}

int RecordingCoreDelegate::onMoveSafeDepositNotEnough() {
    return record("onMoveSafeDepositNotEnough", "");
}

int RecordingCoreDelegate::onMoveBackDepositNotEnough() {
    return record("onMoveBackDepositNotEnough", "");
}

int RecordingCoreDelegate::onTransferSafeDepositNotEnough() {
    return record("onTransferSafeDepositNotEnough", "");
}

int RecordingCoreDelegate::onTransferBackDepositNotEnough() {
    return record("onTransferBackDepositNotEnough", "");
}

int RecordingCoreDelegate::onTakeSalaryDepositNotEnough() {
    return record("onTakeSalaryDepositNotEnough", "");
}

int RecordingCoreDelegate::onEnterRoomDepositNotEnough(int word0, int word1) {
    return record("onEnterRoomDepositNotEnough", std::to_string(word0) + "," + std::to_string(word1));
}

int RecordingCoreDelegate::onGetNewTableDepositNotEnough() {
    return record("onGetNewTableDepositNotEnough", "");
}

int RecordingCoreDelegate::onMoveSafeDepositInvalidParam() {
    return record("onMoveSafeDepositInvalidParam", "");
}

int RecordingCoreDelegate::onMoveBackDepositInvalidParam() {
    return record("onMoveBackDepositInvalidParam", "");
}

int RecordingCoreDelegate::onPlayingGame() {
    return record("onPlayingGame", "");
}

int RecordingCoreDelegate::onMoveSafeDepositContinuePwdWrong() {
    return record("onMoveSafeDepositContinuePwdWrong", "");
}

// Some login outcomes are spelled "Logon" and others "Login", as in onLoginPasswordWrong. A lookup
// has to use the exact spelling, since a wrong one gives a count of 0 and not an error.
int RecordingCoreDelegate::onLogonContinuePwdWrong() {
    return record("onLogonContinuePwdWrong", "");
}

int RecordingCoreDelegate::onSignUpObjectExist() {
    return record("onSignUpObjectExist", "");
}

int RecordingCoreDelegate::onQuickSignUpObjectExist() {
    return record("onQuickSignUpObjectExist", "");
}

int RecordingCoreDelegate::onModifyUserNameObjectExist() {
    return record("onModifyUserNameObjectExist", "");
}

int RecordingCoreDelegate::onEnterRoomObjectExist() {
    return record("onEnterRoomObjectExist", "");
}

int RecordingCoreDelegate::onContinueReg() {
    return record("onContinueReg", "");
}

int RecordingCoreDelegate::onForbidWord() {
    return record("onForbidWord", "");
}

int RecordingCoreDelegate::onInvalidWord() {
    return record("onInvalidWord", "");
}

int RecordingCoreDelegate::onRoomFull() {
    return record("onRoomFull", "");
}

int RecordingCoreDelegate::onRoomNotExist() {
    return record("onRoomNotExist", "");
}

int RecordingCoreDelegate::onNoRightsToEnter() {
    return record("onNoRightsToEnter", "");
}

int RecordingCoreDelegate::onNeedLogon() {
    return record("onNeedLogon", "");
}

int RecordingCoreDelegate::onNoChairs() {
    return record("onNoChairs", "");
}

int RecordingCoreDelegate::onForbidSameHardId() {
    return record("onForbidSameHardId", "");
}

int RecordingCoreDelegate::onForbidSameIpInRoom() {
    return record("onForbidSameIpInRoom", "");
}

int RecordingCoreDelegate::onIpForbidden() {
    return record("onIpForbidden", "");
}

int RecordingCoreDelegate::onScreenNotEnough() {
    return record("onScreenNotEnough", "");
}

int RecordingCoreDelegate::onWinSystemNotEnough() {
    return record("onWinSystemNotEnough", "");
}

int RecordingCoreDelegate::onWinSystemNotSupport() {
    return record("onWinSystemNotSupport", "");
}

int RecordingCoreDelegate::onForbidNoDianXinIp() {
    return record("onForbidNoDianXinIp", "");
}

int RecordingCoreDelegate::onRoomDianXin() {
    return record("onRoomDianXin", "");
}

int RecordingCoreDelegate::onForbidProxy() {
    return record("onForbidProxy", "");
}

int RecordingCoreDelegate::onForbidVirtual() {
    return record("onForbidVirtual", "");
}

int RecordingCoreDelegate::onMatchScoreNotEnough() {
    return record("onMatchScoreNotEnough", "");
}

// Recorded like the error information: text up to the first zero byte, then the length as passed.
int RecordingCoreDelegate::onRoomForbidIp(const char* data, int length) {
    return record("onRoomForbidIp", std::string(data ? data : "null") + "," + std::to_string(length));
}

int RecordingCoreDelegate::onRoomNeedSignup() {
    return record("onRoomNeedSignup", "");
}

int RecordingCoreDelegate::onMatchFinished() {
    return record("onMatchFinished", "");
}

int RecordingCoreDelegate::onResetPasswordHardIdMisMatch() {
    return record("onResetPasswordHardIdMisMatch", "");
}

int RecordingCoreDelegate::onLoginHardIdMisMatch() {
    return record("onLoginHardIdMisMatch", "");
}

int RecordingCoreDelegate::onEnterRoomHardIdMisMatch() {
    return record("onEnterRoomHardIdMisMatch", "");
}

int RecordingCoreDelegate::onBoutNotEnough(int value) {
    return record("onBoutNotEnough", std::to_string(value));
}

int RecordingCoreDelegate::onTimeCostNotEnough(int value) {
    return record("onTimeCostNotEnough", std::to_string(value));
}

int RecordingCoreDelegate::onNotMobileUser() {
    return record("onNotMobileUser", "");
}

// The list arrives by reference, so it is copied; lastRoomUsers then stays unchanged whatever the
// caller does with its own vector. The record holds just the number of users.
int RecordingCoreDelegate::onGetRoomUsersOk(std::vector<UserItem>& items) {
    lastRoomUsers = items;
    return record("onGetRoomUsersOk", std::to_string(items.size()));
}

// The spelling "Exsit" is part of the recorded name here and in the methods below that end the
// same way; tests must search for it letter for letter.
int RecordingCoreDelegate::onQueryUserNameObjectNotExsit() {
    return record("onQueryUserNameObjectNotExsit", "");
}

int RecordingCoreDelegate::onGetRndKeyObjectNotExsit() {
    return record("onGetRndKeyObjectNotExsit", "");
}

int RecordingCoreDelegate::onMoveSafeDepositObjectNotExsit() {
    return record("onMoveSafeDepositObjectNotExsit", "");
}

int RecordingCoreDelegate::onMoveBackDepositObjectNotExsit() {
    return record("onMoveBackDepositObjectNotExsit", "");
}

int RecordingCoreDelegate::onMoveResetPasswordObjectNotExsit() {
    return record("onMoveResetPasswordObjectNotExsit", "");
}

int RecordingCoreDelegate::onSignUpObjectNotExsit() {
    return record("onSignUpObjectNotExsit", "");
}

int RecordingCoreDelegate::onLoginObjectNotExsit() {
    return record("onLoginObjectNotExsit", "");
}

int RecordingCoreDelegate::onQueryGameUserInfoObjectNotExsit() {
    return record("onQueryGameUserInfoObjectNotExsit", "");
}

int RecordingCoreDelegate::onForbidUnexpiration(int value) {
    return record("onForbidUnexpiration", std::to_string(value));
}

int RecordingCoreDelegate::onExperienceNotEnough(int word0, int word1) {
    return record("onExperienceNotEnough", std::to_string(word0) + "," + std::to_string(word1));
}

// Recorded as "onSocreNotEnough"; a search for "onScoreNotEnough" finds nothing.
int RecordingCoreDelegate::onSocreNotEnough(int word0, int word1) {
    return record("onSocreNotEnough", std::to_string(word0) + "," + std::to_string(word1));
}

int RecordingCoreDelegate::onPlayScoreNotEnough() {
    return record("onPlayScoreNotEnough", "");
}

int RecordingCoreDelegate::onScoreOverflow(int word0, int word1) {
    return record("onScoreOverflow", std::to_string(word0) + "," + std::to_string(word1));
}

int RecordingCoreDelegate::onPlayScoreOverflow(int word0, int word1) {
    return record("onPlayScoreOverflow", std::to_string(word0) + "," + std::to_string(word1));
}

int RecordingCoreDelegate::onNewGameVersion() {
    return record("onNewGameVersion", "");
}

int RecordingCoreDelegate::onOldGameVersion() {
    return record("onOldGameVersion", "");
}

int RecordingCoreDelegate::onOldHallBuildNo() {
    return record("onOldHallBuildNo", "");
}

int RecordingCoreDelegate::onOldExeMinorVer() {
    return record("onOldExeMinorVer", "");
}

int RecordingCoreDelegate::onOldExeMajorVer() {
    return record("onOldExeMajorVer", "");
}

int RecordingCoreDelegate::onOldExeBuildNo() {
    return record("onOldExeBuildNo", "");
}

// Despite its name it stores no status: the value is found only in the record.
int RecordingCoreDelegate::setHallUpdateStatus(int status) {
    return record("setHallUpdateStatus", std::to_string(status));
}

// The address is written as one unsigned decimal number, not in dotted form. With all bits set it
// reads "4294967295" where a signed word would read "-1".
int RecordingCoreDelegate::onForbidProxyIp(unsigned int address) {
    return record("onForbidProxyIp", std::to_string(address));
}

int RecordingCoreDelegate::onUserLocked() {
    return record("onUserLocked", "");
}

int RecordingCoreDelegate::onUserForbidden() {
    return record("onUserForbidden", "");
}

int RecordingCoreDelegate::onSystemLocked() {
    return record("onSystemLocked", "");
}

int RecordingCoreDelegate::onForbidExpiration() {
    return record("onForbidExpiration", "");
}

int RecordingCoreDelegate::onGetDXXWRoomOk() {
    return record("onGetDXXWRoomOk", "");
}

int RecordingCoreDelegate::onEnterRoomNoThisFunction() {
    return record("onEnterRoomNoThisFunction", "");
}

int RecordingCoreDelegate::onInputLimitDaily(int word0, int word1) {
    return record("onInputLimitDaily", std::to_string(word0) + "," + std::to_string(word1));
}

int RecordingCoreDelegate::onKeepDepositLimit(int word0, int word1) {
    return record("onKeepDepositLimit", std::to_string(word0) + "," + std::to_string(word1));
}

// The texts also collect in otherMessages, one element per call. A null text becomes an empty
// string there but "null" in the record, so the two together tell a null from an empty message.
int RecordingCoreDelegate::onOtherMessage(const char* text) {
    otherMessages.push_back(text ? text : "");
    return record("onOtherMessage", std::string(text ? text : "null"));
}

int RecordingCoreDelegate::onUpdateSpecifyUserInfoDataError() {
    return record("onUpdateSpecifyUserInfoDataError", "");
}

int RecordingCoreDelegate::onLoginPasswordWrong() {
    return record("onLoginPasswordWrong", "");
}

// The fields are joined with slashes here, not commas: target 2, kind 0 and total 1500 read
// "2/0/1500".
int RecordingCoreDelegate::onPayResult(_tagPAY_RESULT* result) {
    // The structure is copied, as the pointer may not outlive the call. A null result leaves
    // lastPay at the previous payment.
    if (result) lastPay = *result;
    return record("onPayResult",
                  (result ? std::to_string(result->target) + "/" + std::to_string(result->kind) + "/" +
                                std::to_string(result->total)
                          : "null"));
}

// Takes over the array: it must have been allocated with new[], and the caller must not use or
// free it afterwards.
int RecordingCoreDelegate::onGetAssistSvrOK(int count, _tagASSIST_SERVER* servers) {
    assistCount = count;
    // Nothing from the entries is kept before they are freed, which is why the record shows the
    // count and the fixed word "servers". Deleting a null pointer does nothing, so a null array
    // passes through here too.
    delete[] servers;
    return record("onGetAssistSvrOK", std::to_string(count) + "," + std::string("servers"));
}

}  // namespace testing_support
