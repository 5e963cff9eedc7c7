#pragma once
// The hall controller: receives every answer and notice of the hall and room servers and routes it
// to the hall scene on stage, to the hosted game or to the shop's pay bridge. It keeps the session
// flags, the downloaded areas and rooms and the current room, answers the protocol client's device
// questions, applies pay results, polls the membership after a VIP purchase, and is the hall's
// safe-box listener. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hall/core/HallNotice.h"
#include "hall/core/ICheckIn.h"
#include "hall/core/ICoreDelegate.h"
#include "hall/core/SafeBoxListener.h"
#include "platform/engine/base/Ref.h"

class GameData;
class GameDelegate;
class HallSceneHooks;
class IArea;
class ICore;
class IRoom;
class IUserGameInfo;
class OnNegativeClickListener;
class OnPositiveClickListener;

// What the controller asks of the self-update service (the version checker and the update layer).
// The hall's start-up fills it in; an empty hook answers "no update" and does nothing.
struct HallUpdateHooks {
    std::function<bool()> needInsideUpdate;
    std::function<const char*()> versionNumber;
    std::function<void()> checkVersion;
    std::function<void(bool withOldPackage)> cleanupDownloadPath;
};

class HallCore : public engine::Ref, public ICoreDelegate, public SafeBoxListener {
public:
    // Session flags.
    static const int kFlagRegistered = 0x01;
    static const int kFlagVersionChecked = 0x02;
    static const int kFlagLoggedOn = 0x08;
    static const int kFlagUserGameInfo = 0x10;
    static const int kFlagPasswordReset = 0x20;
    static const int kFlagQuickSignUp = 0x40;
    static const int kFlagHallLost = 0x80;

    // Unconfirmed membership answers after which the poll gives up (the eleventh).
    static const int kMemberPollLimit = 10;

    static HallCore* sharedHallCore();
    static void purgeHallCore();
    // A separate controller around a core (tests); autoreleased.
    static HallCore* create(ICore* core);
    ~HallCore() override;

    void init(GameDelegate* delegate);
    void init(GameDelegate* delegate, GameData* data);
    GameDelegate* getGameDelegate() const { return gameDelegate_; }
    GameData* getGameData() const { return gameData_; }
    ICore* getCore() const { return core_; }

    // The hall scene on stage (null while the table runs).
    // The hall scene on stage, or null. A hall connection error that came while no hall scene was on
    // stage (at start-up, for one) is reported to the next scene that comes, once.
    void setCurrentScene(HallSceneHooks* scene);
    HallSceneHooks* getCurrentScene() const { return scene_; }

    // Session state.
    int getFlags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }
    void addFlags(int bits) { flags_ |= bits; }
    void clearFlags(int bits) { flags_ &= ~bits; }
    bool isOfflineChosen() const { return offline_; }
    void setOfflineChosen(bool offline) { offline_ = offline; }
    bool isRoomsLoaded() const { return roomsLoaded_; }
    // The lobby's area mode: whether an area's rooms are shown and which area (0: none). Kept here so
    // that a lobby made again (after the table) reopens the same area. The protocol's current area
    // (getCurrentAreaId) stays the current room's.
    bool isAreaRoomsShown() const { return areaRoomsShown_; }
    void setAreaRoomsShown(bool shown) { areaRoomsShown_ = shown; }
    int getShownAreaId() const { return shownAreaId_; }
    void setShownAreaId(int id) { shownAreaId_ = id; }
    // The check-in state the start-up installed (null before); the controller owns it.
    ICheckIn* getCheckIn() const { return checkIn_.get(); }
    void setCheckIn(std::unique_ptr<ICheckIn> checkIn) { checkIn_ = std::move(checkIn); }
    int getMemberPolls() const { return memberPolls_; }

    // Dialogs on the scene on stage; nothing without one.
    void showDialog(const char* text, OnPositiveClickListener* positive, OnNegativeClickListener* negative);
    void showNotice(const HallNotice& notice);

    // Account.
    void login(const char* gbName, const char* password);
    void logout();
    void signUp(const char* gbName, const char* password, int sex, int recommender, int kind);
    void queryUserGameInfo();

    // Areas and rooms.
    virtual engine::Array* getAreas() const { return areas_; }
    virtual void setAreas(engine::Array* areas);
    // A new autoreleased array of every room, ordered for display.
    engine::Array* getRooms() const;
    IRoom* getRoomById(int id) const;
    IRoom* setCurrentRoomById(int id);
    IRoom* getCurrentRoom() const { return currentRoom_; }
    IArea* findAreaById(int id) const;
    IArea* findAreaByName(const char* utf8Name) const;
    void insertArea(IArea* area);
    void getRoomsFromNetwork();

    // Addresses of the current room; a port whose offset value is no TCP port gives the empty text.
    std::string getRoomIp() const;
    std::string getGameIp() const;
    std::string getRoomPort() const;
    std::string getGamePort() const;
    int getUnitSalary() const;

    void getFinished();
    // Starts the membership poll after a VIP purchase.
    void updateMemberInfo();
    void getAssistSvr();
    IUserGameInfo* getUserGameInfo();
    void updateUserGameInfo(IUserGameInfo* info, unsigned bits);
    void updateAppVersion(_tagINTERNAL_VERSION* version);
    void gotoUpdate();
    void cleanupDownloadPath();
    void setUpdateHooks(HallUpdateHooks hooks) { updateHooks_ = std::move(hooks); }
    bool needCheckBuildNO() { return remindUpdate() != 0; }
    void onResume();
    void gotoShowUpdateInfo();
    void CheckVolumeEnable() {}
    void updateRoomUsers(engine::Array*) {}
    int needUpdateHall();

    // Lobby and account-screen state.
    virtual bool getIgnoreCheckIn() const { return ignoreCheckIn_; }
    virtual void setIgnoreCheckIn(bool v) { ignoreCheckIn_ = v; }
    virtual bool getObtainedFeedbackMsgListOnce() const { return feedbackFetched_; }
    virtual void setObtainedFeedbackMsgListOnce(bool v) { feedbackFetched_ = v; }
    virtual int getFeedbackState() const { return feedbackState_; }
    virtual void setFeedbackState(int v) { feedbackState_ = v; }
    virtual bool getIsLogining() const { return logining_; }
    virtual void setIsLogining(bool v) { logining_ = v; }
    int getHallUpdateStatus() const { return hallUpdateStatus_; }

    // Welfare answers (to the scene).
    virtual int onQueryWelfareConfigComplete(int a, int b);
    virtual int onQueryWelfarePresentCountComplete();
    virtual int onQueryApplyWelfareComplete(int a);

    // SafeBoxListener.
    void onTransferDeposit(int amount) override;
    void onMoveSaveDeposit(int amount, int keyResult) override;
    void onGetRndKey() override;
    int onUpdateDeposit(int amount, int direction) override;
    void onQueryDeposit() override;

    // ICoreDelegate.
    int getHardId(char* out) override;
    int getRecommenderID() override;
    int getImei(char* out) override;
    int getImsi(char* out) override;
    int getSimSerialNumber(char* out) override;
    int getSystemId(char* out) override;
    int getSysVer() override;
    int getPhysAddr(char* out) override;
    int getVersionInfo(int& major, int& minor, int& build) override;
    int onWhetherNeedUpdate(const char* name, int build) override;
    int gotoUpdateVersion(bool forced, const char* address, const char* version) override;
    int isSimulator() override;
    int getCurrentAreaId() override;
    int getCurrentRoomId() override;
    int resetRemindUpdate() override;
    int remindUpdate() override;
    int NeedInsideUpdate() override;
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
    int onErrorInformation(int opCode, const char* data, int length) override;
    int onSystemMessage(const char* data, int length) override;
    int onAdminMsgToRoom(const char* text, int value) override;
    int onLogonSucceed() override;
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
    int onGetAssistSvrOK(int count, _tagASSIST_SERVER* servers) override;

    // The administrator text with markup removed: each '<' up to the first '>' after it goes; an
    // unclosed '<' and everything after it stays.
    static std::string stripMarkup(const std::string& text);

private:
    explicit HallCore(ICore* core);
    GameDelegate* game() const;
    bool showOnScene(const HallNotice& notice);
    void plain(const char* key);
    void depositNotEnough(int64_t have, int64_t need);
    void pollMember();
    void askMember();
    void endMemberPoll();
    void memberPollUnanswered();
    void buyVipSucceeded();
    void memberPollGaveUp();

    int areaCursor_ = 0;
    ICore* core_;
    GameData* gameData_ = nullptr;
    HallSceneHooks* scene_ = nullptr;
    engine::Array* areas_ = nullptr;  // retained
    GameDelegate* gameDelegate_ = nullptr;
    IRoom* currentRoom_ = nullptr;  // retained
    std::unique_ptr<ICheckIn> checkIn_;
    HallUpdateHooks updateHooks_;
    bool roomsLoaded_ = false;
    bool areaRoomsShown_ = false;
    int shownAreaId_ = 0;
    bool offline_ = false;
    int flags_ = 0;
    int memberPolls_ = 0;
    bool memberPollActive_ = false;
    bool connectErrorUnshown_ = false;
    bool ignoreCheckIn_ = false;
    int hallUpdateStatus_ = 0;
    bool feedbackFetched_ = false;
    int feedbackState_ = 0;
    bool logining_ = false;
};
