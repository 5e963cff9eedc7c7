/*
 * Gives the core an ICoreDelegate whose state is open to the test. Before a run the test fills
 * results and the device fields; during it the callbacks report into calls and the members that
 * keep the latest lists and payment; afterwards argsOf and count query the log. Three private
 * helpers hold the shared work of logging a call, filling a caller's buffer and reducing a list to
 * ids. The class has no lock of its own, so reading its members while another thread is inside a
 * callback needs ordering from outside.
 */
#pragma once
// A core delegate for tests: records every event, result and notice as "name(args)" (device
// queries are answered from its fields and not recorded) and returns the result set per operation
// (0 by default, 1 meaning "show the general text").

#include <map>
#include <string>
#include <vector>

#include "hall/core/ICoreDelegate.h"

namespace engine {
class Ref;
}

namespace testing_support {

// Each callback is marked override, so a signature changed in ICoreDelegate stops the build here
// instead of leaving a function that the core no longer reaches and the log silently misses.
class RecordingCoreDelegate : public ICoreDelegate {
public:
    RecordingCoreDelegate() = default;
    virtual ~RecordingCoreDelegate();
    // Copying is disabled because a copy would split the log: the core would go on writing to one
    // object while the test read the other.
    RecordingCoreDelegate(const RecordingCoreDelegate&) = delete;
    RecordingCoreDelegate& operator=(const RecordingCoreDelegate&) = delete;

    // One entry per recorded call, oldest first, so the order of events can be checked as well as
    // their number. After "onBoutNotEnough(3)", "onLogonSucceed()" and "onBoutNotEnough(5)",
    // argsOf("onBoutNotEnough") yields "3" and "5".
    std::vector<std::string> calls;
    std::vector<std::string> otherMessages;
    // Filled by the test before the operation runs, since the value is needed while the callback
    // is returning. Entries outlive clear(), so a 1 set for one step still applies in the next
    // unless the test removes it.
    std::map<std::string, int> results;
    // Calls named name, in order (their argument texts).
    std::vector<std::string> argsOf(const std::string& name) const;
    // Gives the number of matching calls where the arguments do not matter; 0 is how a test shows
    // that an event did not happen.
    int count(const std::string& name) const;
    // Starts a new step within one test. It drops the two logs only: results, the device answers,
    // the kept lists, lastPay and assistCount hold their old values, so a check on those after
    // clear() may still see the previous step.
    void clear() {
        calls.clear();
        otherMessages.clear();
    }

    // Device answers.
    std::string hardId = "HARD-0001", imei = "356938035643809", imsi = "460001234567890";
    // Replacement values have to fit the request fields of the same names in the decoder's table,
    // counting a closing zero: simSerial has 20 characters for 32 bytes, physAddr 12 for 16. A
    // longer value could not be read back whole from the record.
    std::string simSerial = "89860012345678901234", systemId = "android-4.4-sys", physAddr = "020000aabbcc";
    std::string hallUniqueId = "hall-unique-7";
    // The three app numbers belong together, as getVersionInfo returns them in a single call;
    // change them as a set when a test needs another version.
    int recommenderId = 0, sysVer = 19, appMajor = 2, appMinor = 5, appBuild = 31;
    int simulator = 0, currentAreaId = 0, currentRoomId = 0, remind = 0, insideUpdate = 0;
    std::string insideVersion;
    std::string commonFilePath, commonUslPath, backupCommonFilePath, backupCommonUslPath;

    // What the list results carried: the records' first words (area or room ids) in order.
    std::vector<int> lastAreas, lastRooms;
    std::vector<std::string> lastRoomGames;  // each room's game address and listed port, "ip:port"
    // Holds the items by value, so checks made after the callback do not depend on the lifetime of
    // the vector that the core passed in.
    std::vector<UserItem> lastRoomUsers;
    // The empty braces zero the structure, so a test that reads it before any payment result sees
    // zeros and not leftover memory.
    _tagPAY_RESULT lastPay = {};
    // Starts at -1, which no real count can be, so "no server list yet" stays distinct from a list
    // that arrived with 0 entries.
    int assistCount = -1;

    // The interface passes a bare buffer without its size, here and in the other text getters that
    // take out. The caller must supply enough room, and the limit has to be known on this side,
    // which is why copyText takes a width.
    int getHardId(char* out) override;
    int getRecommenderID() override;
    int getImei(char* out) override;
    int getImsi(char* out) override;
    int getSimSerialNumber(char* out) override;
    int getSystemId(char* out) override;
    int getSysVer() override;
    int getPhysAddr(char* out) override;
    // Answers through its three reference parameters, which leaves the int return free for a
    // status.
    int getVersionInfo(int& major, int& minor, int& build) override;
    int onWhetherNeedUpdate(const char* name, int build) override;
    int gotoUpdateVersion(bool forced, const char* address, const char* version) override;
    int isSimulator() override;
    int getCurrentAreaId() override;
    int getCurrentRoomId() override;
    int resetRemindUpdate() override;
    int remindUpdate() override;
    int NeedInsideUpdate() override;
    // Returns a bare pointer, as do the path getters below, so the string behind it must stay
    // alive and unchanged for as long as the core uses the pointer. Set such fields before the
    // call, not during it.
    const char* GetVersionNumber() override;
    int fillGamePlayer() override;
    const char* getCommonFilePath() override;
    const char* getCommonUslPath() override;
    const char* getBackupCommonFilePath() override;
    const char* getBackupCommonUslPath() override;
    int getHallUniqueID(char* out) override;
    int onRoomSocketConnected() override;
    int onRoomSocketError() override;
    int onHallSocketConnected() override;
    int onHallSocketError() override;
    int onMsgSendFailed(int opCode) override;
    int onHideWaitingProcess() override;
    int onShowWaitingProcess(int opCode, int show, int seconds) override;
    // The extent of data is given by length, so a reader should build its string from both and not
    // search for a closing zero.
    int onErrorInformation(int opCode, const char* data, int length) override;
    int onSystemMessage(const char* data, int length) override;
    int onAdminMsgToRoom(const char* text, int value) override;
    int onLogonSucceed() override;
    // Areas and rooms both arrive as an engine::Array, which lets one helper, keep, serve the two
    // callbacks with a different id vector for each.
    int onGetAreasSucceed(engine::Array* areas) override;
    int onGetRoomsSucceed(engine::Array* rooms) override;
    int onQuerySafeDepositSucceed(int word1, int word2) override;
    int onQueryBackDepositSucceed(int deposit) override;
    int onQuerySalaryDepositSucceed(int deposit) override;
    int onMoveSafeDepositSucceed() override;
    int onMoveBackDepositSucceed() override;
    int onTransferSafeDepositSucceed() override;
    int onTransferBackDepositSucceed() override;
    int onTakeSalaryDepositSucceed() override;
    int onGetRndKeySucceed(int key) override;
    int onCheckVersionSucceed() override;
    int onQueryUserNameSucceed() override;
    int onQueryWealthSucceed(double wealth) override;
    int onExchangeWealthSucceed() override;
    int onModifyUserNameSucceed() override;
    int onQueryUserGameInfoSucceed() override;
    int onGetNewTableSucceed(int table, int chair) override;
    int onAskEnterGameSucceed(int table, int chair) override;
    int onGetWebSignSucceed(const char* address) override;
    int onGetUserWebSignSucceed(const char* text) override;
    int onResetPasswordSucceed() override;
    int onRegNickInfoSucceed() override;
    int onQuickSignUpSucceed(const char* gbName, const char* password, int regType) override;
    int onUpdateSpecifyUserInfoSucceed(int word1, int word2, int word3) override;
    int onQueryMemberSucceed(int word1, int word3, int word4) override;
    int onNotQuickRegUser() override;
    int onEnterRoomOk() override;
    int onEnterCloakingRoomOk() override;
    int onKickedOffByAdmin() override;
    int onKickedOffLogonAgain() override;
    int onRegUserOk() override;
    int onGetGameLevelOk(const char* text) override;
    int onNeedEnterGame() override;
    int onServiceBusy() override;
    int onForbidEnterRoom(int value) override;
    int onRoomNeedDXXW(int value) override;
    int onDepositOverFlow(int word0, int word1) override;
    int onLevelNotEnough(int word0, int word1) override;
    int onMoveSafeDepositNotEnough() override;
    int onMoveBackDepositNotEnough() override;
    int onTransferSafeDepositNotEnough() override;
    int onTransferBackDepositNotEnough() override;
    int onTakeSalaryDepositNotEnough() override;
    int onEnterRoomDepositNotEnough(int word0, int word1) override;
    int onGetNewTableDepositNotEnough() override;
    int onMoveSafeDepositInvalidParam() override;
    int onMoveBackDepositInvalidParam() override;
    int onPlayingGame() override;
    int onMoveSafeDepositContinuePwdWrong() override;
    int onLogonContinuePwdWrong() override;
    int onSignUpObjectExist() override;
    int onQuickSignUpObjectExist() override;
    int onModifyUserNameObjectExist() override;
    int onEnterRoomObjectExist() override;
    int onContinueReg() override;
    int onForbidWord() override;
    int onInvalidWord() override;
    int onRoomFull() override;
    int onRoomNotExist() override;
    int onNoRightsToEnter() override;
    int onNeedLogon() override;
    int onNoChairs() override;
    int onForbidSameHardId() override;
    int onForbidSameIpInRoom() override;
    int onIpForbidden() override;
    int onScreenNotEnough() override;
    int onWinSystemNotEnough() override;
    int onWinSystemNotSupport() override;
    int onForbidNoDianXinIp() override;
    int onRoomDianXin() override;
    int onForbidProxy() override;
    int onForbidVirtual() override;
    int onMatchScoreNotEnough() override;
    int onRoomForbidIp(const char* data, int length) override;
    int onRoomNeedSignup() override;
    int onMatchFinished() override;
    int onResetPasswordHardIdMisMatch() override;
    int onLoginHardIdMisMatch() override;
    int onEnterRoomHardIdMisMatch() override;
    int onBoutNotEnough(int value) override;
    int onTimeCostNotEnough(int value) override;
    int onNotMobileUser() override;
    int onGetRoomUsersOk(std::vector<UserItem>& items) override;
    int onQueryUserNameObjectNotExsit() override;
    int onGetRndKeyObjectNotExsit() override;
    int onMoveSafeDepositObjectNotExsit() override;
    int onMoveBackDepositObjectNotExsit() override;
    int onMoveResetPasswordObjectNotExsit() override;
    int onSignUpObjectNotExsit() override;
    int onLoginObjectNotExsit() override;
    int onQueryGameUserInfoObjectNotExsit() override;
    int onForbidUnexpiration(int value) override;
    int onExperienceNotEnough(int word0, int word1) override;
    int onSocreNotEnough(int word0, int word1) override;
    int onPlayScoreNotEnough() override;
    int onScoreOverflow(int word0, int word1) override;
    int onPlayScoreOverflow(int word0, int word1) override;
    int onNewGameVersion() override;
    int onOldGameVersion() override;
    int onOldHallBuildNo() override;
    int onOldExeMinorVer() override;
    int onOldExeMajorVer() override;
    int onOldExeBuildNo() override;
    int setHallUpdateStatus(int status) override;
    // The address is unsigned, so its text must be made from the unsigned value: 0xC0000000 is
    // 3221225472 here but would read -1073741824 as an int.
    int onForbidProxyIp(unsigned int address) override;
    int onUserLocked() override;
    int onUserForbidden() override;
    int onSystemLocked() override;
    int onForbidExpiration() override;
    int onGetDXXWRoomOk() override;
    int onEnterRoomNoThisFunction() override;
    int onInputLimitDaily(int word0, int word1) override;
    int onKeepDepositLimit(int word0, int word1) override;
    int onOtherMessage(const char* text) override;
    int onUpdateSpecifyUserInfoDataError() override;
    int onLoginPasswordWrong() override;
    int onPayResult(_tagPAY_RESULT* result) override;
    // servers points at the first of count entries, so count is the only bound on reading it.
    int onGetAssistSvrOK(int count, _tagASSIST_SERVER* servers) override;

private:
    // Returns int like the callbacks themselves, so that logging a call and choosing its result
    // can sit in one place.
    int record(const char* name, const std::string& args);
    static void copyText(char* out, int width, const std::string& text);
    // Static like copyText: it works only on what it is given, and the caller decides which member
    // receives the ids.
    static void keep(engine::Array* list, std::vector<int>& ids);
};

}  // namespace testing_support
