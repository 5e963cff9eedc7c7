/*
 * Forms the return path for ICore, whose request operations give back no result themselves.
 * Control runs both ways: the client calls the first group when it needs a value and uses the
 * answer at once, while the later groups tell the host what has happened. One request can end in
 * several different callbacks; a safe-deposit move, for example, has its own for success, too
 * little money, an invalid parameter, repeated wrong passwords and a missing object. A host that
 * shows a waiting state must therefore end it on the failure callbacks as well as on success.
 */
#pragma once
// The host of the hall protocol client: device data and paths the client asks for, and every
// connection event, reply and notice of the hall and room servers. Main thread only.
//
// Results: where the dispatcher says so, 1 means "not handled, show the result code's general text";
// any other value means handled. Text buffers of the device operations are zeroed by the caller and
// are request fields (32 bytes; 16 for the hardware address); the delegate writes a zero-terminated
// text that fits. Texts from records are GBK as received.

#include <vector>

#include "hall/core/HallProtocol.h"

namespace engine {
class Array;
}

// Each operation is pure virtual, so a host class can be instantiated only when it implements them
// all. The declaration order carries the slot numbers given in the group comments: inserting an
// operation in the middle, or a virtual destructor at the top, shifts those after it. As there is
// no virtual destructor, a host is destroyed through its own type and not through a pointer to
// this interface.
class ICoreDelegate {
public:
    // Device data and paths (slots 0-23).
    virtual int getHardId(char* out) = 0;
    virtual int getRecommenderID() = 0;
    // With a 32-byte field the text can have at most 31 characters, as the terminator needs the
    // last byte.
    virtual int getImei(char* out) = 0;
    virtual int getImsi(char* out) = 0;
    virtual int getSimSerialNumber(char* out) = 0;
    virtual int getSystemId(char* out) = 0;
    virtual int getSysVer() = 0;
    // The smaller field leaves room for 15 characters. Twelve hexadecimal digits fit, but the same
    // address with five separators takes 17 and does not.
    virtual int getPhysAddr(char* out) = 0;
    // The three numbers are returned through the references, so an implementation must set all of
    // them; the return value is separate.
    virtual int getVersionInfo(int& major, int& minor, int& build) = 0;
    virtual int onWhetherNeedUpdate(const char* name, int build) = 0;
    virtual int gotoUpdateVersion(bool forced, const char* address, const char* version) = 0;
    virtual int isSimulator() = 0;
    virtual int getCurrentAreaId() = 0;
    virtual int getCurrentRoomId() = 0;
    virtual int resetRemindUpdate() = 0;
    virtual int remindUpdate() = 0;
    virtual int NeedInsideUpdate() = 0;
    // The returned pointer is used after the call ends, so it must refer to storage that outlives
    // it, such as a member or a literal, and not to a local string. The path operations below need
    // the same.
    virtual const char* GetVersionNumber() = 0;
    virtual int fillGamePlayer() = 0;
    virtual const char* getCommonFilePath() = 0;
    virtual const char* getCommonUslPath() = 0;
    virtual const char* getBackupCommonFilePath() = 0;
    virtual const char* getBackupCommonUslPath() = 0;
    virtual int getHallUniqueID(char* out) = 0;

    // Connection and waiting events (slots 24-30).
    virtual int onRoomSocketConnected() = 0;
    virtual int onRoomSocketError() = 0;
    virtual int onHallSocketConnected() = 0;
    virtual int onHallSocketError() = 0;
    virtual int onMsgSendFailed(int opCode) = 0;
    virtual int onHideWaitingProcess() = 0;
    // show is the switch between showing and not showing, separate from onHideWaitingProcess,
    // which carries no operation code.
    virtual int onShowWaitingProcess(int opCode, int show, int seconds) = 0;

    // Results, notices and errors (slots 31-153).
    virtual int onErrorInformation(int opCode, const char* data, int length) = 0;
    // The text comes with a length, so read no more than length bytes and do not count on a
    // terminator.
    virtual int onSystemMessage(const char* data, int length) = 0;
    virtual int onAdminMsgToRoom(const char* text, int value) = 0;
    virtual int onLogonSucceed() = 0;
    // The array is reference-counted: a host that wants it after the callback should retain it or
    // copy its contents.
    virtual int onGetAreasSucceed(engine::Array* areas) = 0;
    virtual int onGetRoomsSucceed(engine::Array* rooms) = 0;
    // Passes two words, where the back and salary deposit replies below pass a single deposit.
    virtual int onQuerySafeDepositSucceed(int word1, int word2) = 0;
    virtual int onQueryBackDepositSucceed(int deposit) = 0;
    virtual int onQuerySalaryDepositSucceed(int deposit) = 0;
    virtual int onMoveSafeDepositSucceed() = 0;
    virtual int onMoveBackDepositSucceed() = 0;
    virtual int onTransferSafeDepositSucceed() = 0;
    virtual int onTransferBackDepositSucceed() = 0;
    virtual int onTakeSalaryDepositSucceed() = 0;
    // The key is an input for ICore::calculateKeyResult; the deposit moves take that function's
    // result, not the key itself.
    virtual int onGetRndKeySucceed(int key) = 0;
    virtual int onCheckVersionSucceed() = 0;
    virtual int onQueryUserNameSucceed() = 0;
    virtual int onQueryWealthSucceed(double wealth) = 0;
    virtual int onExchangeWealthSucceed() = 0;
    virtual int onModifyUserNameSucceed() = 0;
    virtual int onQueryUserGameInfoSucceed() = 0;
    virtual int onGetNewTableSucceed(int table, int chair) = 0;
    virtual int onAskEnterGameSucceed(int table, int chair) = 0;
    virtual int onGetWebSignSucceed(const char* address) = 0;
    virtual int onGetUserWebSignSucceed(const char* text) = 0;
    virtual int onResetPasswordSucceed() = 0;
    virtual int onRegNickInfoSucceed() = 0;
    // Both texts are plain pointers with no ownership passed on, so copy them if they are needed
    // after the callback.
    virtual int onQuickSignUpSucceed(const char* gbName, const char* password, int regType) = 0;
    virtual int onUpdateSpecifyUserInfoSucceed(int word1, int word2, int word3) = 0;
    // The parameters skip word2: the second argument is word3 and the third is word4, so do not
    // number them by position.
    virtual int onQueryMemberSucceed(int word1, int word3, int word4) = 0;
    virtual int onNotQuickRegUser() = 0;
    virtual int onEnterRoomOk() = 0;
    virtual int onEnterCloakingRoomOk() = 0;
    virtual int onKickedOffByAdmin() = 0;
    virtual int onKickedOffLogonAgain() = 0;
    virtual int onRegUserOk() = 0;
    virtual int onGetGameLevelOk(const char* text) = 0;
    virtual int onNeedEnterGame() = 0;
    virtual int onServiceBusy() = 0;
    virtual int onForbidEnterRoom(int value) = 0;
    virtual int onRoomNeedDXXW(int value) = 0;
    virtual int onDepositOverFlow(int word0, int word1) = 0;
    virtual int onLevelNotEnough(int word0, int word1) = 0;
    virtual int onMoveSafeDepositNotEnough() = 0;
    virtual int onMoveBackDepositNotEnough() = 0;
    virtual int onTransferSafeDepositNotEnough() = 0;
    virtual int onTransferBackDepositNotEnough() = 0;
    virtual int onTakeSalaryDepositNotEnough() = 0;
    virtual int onEnterRoomDepositNotEnough(int word0, int word1) = 0;
    virtual int onGetNewTableDepositNotEnough() = 0;
    virtual int onMoveSafeDepositInvalidParam() = 0;
    virtual int onMoveBackDepositInvalidParam() = 0;
    virtual int onPlayingGame() = 0;
    // Declared for the safe-deposit move only; the move back has no matching callback.
    virtual int onMoveSafeDepositContinuePwdWrong() = 0;
    virtual int onLogonContinuePwdWrong() = 0;
    virtual int onSignUpObjectExist() = 0;
    virtual int onQuickSignUpObjectExist() = 0;
    virtual int onModifyUserNameObjectExist() = 0;
    virtual int onEnterRoomObjectExist() = 0;
    virtual int onContinueReg() = 0;
    virtual int onForbidWord() = 0;
    virtual int onInvalidWord() = 0;
    virtual int onRoomFull() = 0;
    virtual int onRoomNotExist() = 0;
    virtual int onNoRightsToEnter() = 0;
    virtual int onNeedLogon() = 0;
    virtual int onNoChairs() = 0;
    virtual int onForbidSameHardId() = 0;
    virtual int onForbidSameIpInRoom() = 0;
    virtual int onIpForbidden() = 0;
    virtual int onScreenNotEnough() = 0;
    virtual int onWinSystemNotEnough() = 0;
    virtual int onWinSystemNotSupport() = 0;
    virtual int onForbidNoDianXinIp() = 0;
    virtual int onRoomDianXin() = 0;
    virtual int onForbidProxy() = 0;
    virtual int onForbidVirtual() = 0;
    virtual int onMatchScoreNotEnough() = 0;
    virtual int onRoomForbidIp(const char* data, int length) = 0;
    virtual int onRoomNeedSignup() = 0;
    virtual int onMatchFinished() = 0;
    virtual int onResetPasswordHardIdMisMatch() = 0;
    virtual int onLoginHardIdMisMatch() = 0;
    virtual int onEnterRoomHardIdMisMatch() = 0;
    virtual int onBoutNotEnough(int value) = 0;
    virtual int onTimeCostNotEnough(int value) = 0;
    virtual int onNotMobileUser() = 0;
    // The vector belongs to the caller and is passed by reference, so copy or swap out the items
    // to keep them.
    virtual int onGetRoomUsersOk(std::vector<UserItem>& items) = 0;
    virtual int onQueryUserNameObjectNotExsit() = 0;
    virtual int onGetRndKeyObjectNotExsit() = 0;
    virtual int onMoveSafeDepositObjectNotExsit() = 0;
    virtual int onMoveBackDepositObjectNotExsit() = 0;
    virtual int onMoveResetPasswordObjectNotExsit() = 0;
    virtual int onSignUpObjectNotExsit() = 0;
    virtual int onLoginObjectNotExsit() = 0;
    virtual int onQueryGameUserInfoObjectNotExsit() = 0;
    virtual int onForbidUnexpiration(int value) = 0;
    virtual int onExperienceNotEnough(int word0, int word1) = 0;
    virtual int onSocreNotEnough(int word0, int word1) = 0;
    virtual int onPlayScoreNotEnough() = 0;
    virtual int onScoreOverflow(int word0, int word1) = 0;
    virtual int onPlayScoreOverflow(int word0, int word1) = 0;
    virtual int onNewGameVersion() = 0;
    virtual int onOldGameVersion() = 0;
    virtual int onOldHallBuildNo() = 0;
    virtual int onOldExeMinorVer() = 0;
    virtual int onOldExeMajorVer() = 0;
    virtual int onOldExeBuildNo() = 0;
    virtual int setHallUpdateStatus(int status) = 0;
    virtual int onForbidProxyIp(unsigned int address) = 0;
    virtual int onUserLocked() = 0;
    virtual int onUserForbidden() = 0;
    virtual int onSystemLocked() = 0;
    virtual int onForbidExpiration() = 0;
    virtual int onGetDXXWRoomOk() = 0;
    virtual int onEnterRoomNoThisFunction() = 0;
    virtual int onInputLimitDaily(int word0, int word1) = 0;
    virtual int onKeepDepositLimit(int word0, int word1) = 0;
    virtual int onOtherMessage(const char* text) = 0;
    virtual int onUpdateSpecifyUserInfoDataError() = 0;
    virtual int onLoginPasswordWrong() = 0;
    // Only the next callback is declared to hand over its memory, so do not free this result; copy
    // the fields that are needed later.
    virtual int onPayResult(_tagPAY_RESULT* result) = 0;
    // The receiver owns the array of count records and frees it with delete[].
    virtual int onGetAssistSvrOK(int count, _tagASSIST_SERVER* servers) = 0;
};
