#pragma once
// The lobby: the hall scene between the loading scene and the table. It shows the player's head,
// name, silver and score, the room tiles (one to three laid out around the centre, none or more
// than three in a horizontal table of 355-point cells), a row of menu buttons along the bottom
// (with a "more" panel when there are more than four), a row of small buttons along the top and
// the start button, and it hosts the hall's modal panels under the child tags below.
//
// On stage it closes a room connection left from a table, asks for the room user counts (and again
// every 120 s), and then signs in, asks for the areas or lays out the rooms, by the hall's flags.
//
// It signs the player in without asking whenever it can, from the first credential source that has
// any (typed in the login layer, just created or reset, the launcher's hand-over once per lobby, the
// hand-over inside the device once per process, the saved accounts), and with a quick sign-up on a
// device with no saved account. A button that needs a signed-in player and is pressed before sign-in
// starts it and is replayed once the user's game information has arrived. The back key closes its
// panels one by one and then offers to leave (RoomSceneBackKey.cpp); the menu actions are in
// RoomSceneMenus.cpp, the web services (welfare, the pay-activity badge, the announcement ticker, the
// promotion award, the device-binding page) in RoomSceneWeb.cpp, area mode's two levels (the area
// tiles, then one area's rooms under a title with a drop-down switcher) in RoomSceneAreas.cpp, the
// update dialog's hosting in RoomSceneUpdate.cpp. The head, activity and help buttons open the
// player-information, activity and help scenes once those scenes exist.

#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "hall/core/MobilePayListener.h"
#include "hall/scenes/LoginLayer.h"
#include "hall/services/FeedbackClient.h"
#include "hall/services/WelfareLayer.h"
#include "hall/ui/BaseScene.h"
#include "hall/ui/MyScrollView.h"
#include "hall/ui/OnClickListener.h"
#include "platform/engine/controls/Control.h"
#include "platform/engine/controls/TableView.h"

namespace engine {
class Array;
class ControlButton;
class HttpResponse;
class LabelTTF;
class LayerColor;
class MenuItemToggle;
class Scene;
class Sprite;
}  // namespace engine

class CUnTouchedLayer;
class IArea;
class MoneyBoxPlane;
class GameData;

class RoomScene : public BaseScene,
                  public engine::TableViewDataSource,
                  public engine::TableViewDelegate,
                  public MobilePayListener,
                  public MyScrollViewDelegate,
                  public OnLoginLayerListener,
                  public WelfareListener,
                  public FeedbackUIDesign {
public:
    // Children by tag (other hall screens find their panels on the lobby by these).
    static constexpr int kMessageDialogTag = 2;
    static constexpr int kSalaryTag = 4;
    static constexpr int kSafeBoxTag = 5;
    static constexpr int kSalaryZOrder = 102;
    static constexpr int kNameLabelTag = 6;
    static constexpr int kOldDialogTag = 7;
    static constexpr int kSettingsTag = 8;
    static constexpr int kShareDialogTag = 9;
    static constexpr int kCheckInTag = 10;
    static constexpr int kCheckInSuccessTag = 13;
    static constexpr int kWelfareTag = 14;
    static constexpr int kLoginLayerTag = 103;
    static constexpr int kTileLayerTag = 104;
    static constexpr int kShopTag = 107;
    static constexpr int kAreaListTag = 108;
    static constexpr int kTileInCellTag = 111;
    static constexpr int kSilenceMenuTag = 114;
    static constexpr int kSilenceToggleTag = 115;
    static constexpr int kHelpButtonTag = 116;
    static constexpr int kFeedbackMarkTag = 117;
    static constexpr int kShareButtonTag = 118;
    static constexpr int kShareGlitterTag = 119;
    static constexpr int kFullBackgroundTag = 120;
    static constexpr int kTopLogoTag = 121;
    static constexpr int kOfficialQQFrameTag = 122;
    static constexpr int kOfficialQQTextTag = 123;
    static constexpr int kPromotionAwardTag = 124;
    static constexpr int kUpdateDialogTag = 125;
    static constexpr int kExitDialogTag = 126;
    static constexpr int kErrorDialogTag = 127;
    static constexpr int kQuickSignUpResultTag = 128;
    static constexpr int kBackToLauncherTag = 129;
    static constexpr int kAreaBackButtonTag = 1231;
    static constexpr int kAreaTitleTag = 1234;
    static constexpr int kAreaToggleMenuTag = 1235;
    static constexpr int kAreaTitleLabelTag = 1236;
    static constexpr int kAreaToggleTag = 100;
    static constexpr int kOldAreaLayerTag = 106;
    // Area mode reopens the remembered area this long after the lobby is built or the rooms load.
    static constexpr float kReopenAreaDelay = 0.05f;
    // Welfare states: the button was pressed, so the next decision opens the dialog; before any answer.
    static constexpr int kWelfarePressed = 5;
    static constexpr int kWelfareInitial = 3;
    // The request codes the welfare chain reports to onRequestStartQuiet / onRequestFinishQuiet.
    static constexpr int kWelfareCheckRequest = 14;
    static constexpr int kWelfareApplyRequest = 16;
    // The pay-activity polls: 5 s after the first, 30 s after the second, 600 s after every later one.
    static constexpr float kPayActivityIntervals[] = {5.0f, 30.0f, 600.0f};
    static constexpr float kAnnouncementHeight = 40.0f;
    // A second back press within this time, while the error dialog is shown, ends the application.
    static constexpr float kQuitArmedSeconds = 3.0f;

    static constexpr int kOfflineId = -2000;
    static constexpr int kTouchPriority = -129;
    static constexpr int kMoreButtonPriority = -130;
    static constexpr float kDesignWidth = 1280.0f;
    static constexpr float kDesignHeight = 720.0f;
    static constexpr float kCellWidth = 355.0f;
    static constexpr float kRoomUsersInterval = 120.0f;
    static constexpr float kFeedbackStateInterval = 2400.0f;
    static constexpr int kHttpConnectTimeout = 10;
    static constexpr int kHttpReadTimeout = 15;
    // The hall's update-user-info request, which shows no waiting overlay on the lobby.
    static constexpr int kUpdateUserInfoRequest = 36;
    static constexpr int kMaxRoomUserIds = 256;
    static constexpr int kLoginLayerPriority = -130;
    // The waiting button's codes: what a held-back press replays.
    enum WaitingButton {
        kWaitHead = 1,
        kWaitSalary = 2,
        kWaitSafeBox = 3,
        kWaitActivity = 4,
        kWaitShop = 5,
        kWaitRoom = 6,
        kWaitTask = 7,
        kWaitRankList = 8,
        kWaitWelfare = 9,
        kWaitCheckIn = 11,
    };

    // The buttons of the two rows, the head and the start button, for the layout's readers.
    enum class Button {
        Head,
        Salary,
        SafeBox,
        Activity,
        Task,
        RankList,
        Shop,
        GameCenter,
        Help,
        More,
        Start,
        Pay,
        BackToLauncher,
        Share,
        Welfare,
        CheckIn,
        Present,
        SwitchUser,
        Settings,
    };

    // The bool is not read. Null when the lobby cannot be built.
    static engine::Scene* scene(bool unused);
    static RoomScene* create(bool unused);
    ~RoomScene() override;

    using BaseScene::init;
    virtual bool init(bool unused);
    void onEnter() override;
    void onExit() override;
    // Back in the foreground: the update the version check found, else the hall's own update.
    void onResume() override;

    // ---- dialogs and the waiting overlay
    // Nothing while the update or the exit dialog is open; else replaces the message dialog.
    void showDialog(const char* text, OnPositiveClickListener* positive,
                    OnNegativeClickListener* negative) override;
    void showDepositNotEnoughDialog(const char* text, OnPositiveClickListener* positive,
                                    OnNegativeClickListener* negative) override;
    void showWaitingProcess(float delay, float timeout, int request) override;

    // ---- the room list as a table
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned int idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void myScrollViewDidScroll(MyScrollView* view, bool notAnimationStep) override;
    void myScrollViewDidZoom(MyScrollView* view) override;

    // ---- rooms
    // The fixed mode's tiles: the offline room first when configured, then every room of the hall.
    void createRoomPanels();
    void createNewRoomPanels();
    void setNewRoomPanels();
    // Adds the offline area and its one room to the hall when they are missing.
    void insertOfflineRoom();
    // The tile callback: the offline room at once, any other room once signed in.
    void onRoomPanelClicked(engine::Ref* sender, unsigned int event);
    void enterRoom(int roomId);
    void enterOfflineRoom(int roomId);
    void startGameScene();
    // Asks for the online counts of every room (not in offline play).
    void updateRoomUserNumbers(float dt);

    // ---- hall events
    void onCheckVersionSucceed() override;
    // The update dialog (RoomSceneUpdate.cpp): opened in its download form for the download server
    // the hall core found, or in its information form.
    void gotoUpdateVersion(bool forced, const char* address, const char* version) override;
    void gotoShowUpdateInfo() override;
    // Starts the update the version check found; when there is none, asks the hall for its update
    // server if the hall's version check wants an update (checkversion). False when no dialog follows
    // from the version checker.
    bool DealGameUpdate();
    void checkversion();
    // The update dialog's close: the dialog goes; the lobby's entry steps, held back for a due hall
    // update when the lobby came on stage, run now when that update is no longer due (postponed).
    void onUpdateLayerClosed();
    // Offers the update once the player is signed in and the hall answers no other request.
    void scheduleUpdateOffer();
    void onGetRoomsFinished() override;
    void onRegUserOk() override;
    void onSignUpObjectExist() override;
    void onLogonSucceed() override;
    void onQueryUserGameInfoSucceed() override;
    void onEnterRoomOk() override;
    void onGetNewTableSucceed() override;
    void onEnterCloakingRoomOk() override;
    void processConnectError() override;
    void onConnectErrorPositiveClick() override;
    void onUnexpectionListener() override;
    void onLoginObjectNotExsit() override;
    void onLoginPasswordWrong() override;
    void onCloseLoginErrBoxButtonClick() override;
    void onNeedDXXWPositiveClick(int roomId) override;
    void onMoveDepositPositiveClick(int shortfall) override;
    void onStartupSkyPayPositiveClick(int minimum) override;
    void onTransferDepositPositiveClick(int excess) override;
    void onMoveSafeDepositSucceed() override;
    void onMoveBackDepositSucceed() override;
    void onPayResult(_tagPAY_RESULT* result) override;
    void onBuyVipResultFailed() override;
    void onTakeSalaryDepositSucceed() override;
    void onTransferSafeDepositSucceed() override;
    void onTransferBackDepositSucceed() override;
    void onQuerySafeDepositSucceed(int safe, int second) override;
    void onQueryBackDepositSucceed(int safe) override;
    void onGetRndKeySucceed(int key) override;
    void onQuerySalaryDepositSucceed(int amount) override;
    void onDepositLimitPositiveClick(int amount) override;
    void onKeepDepositPositiveClick(int amount) override;

    // ---- sign-in
    void startLogin(bool signupDone);
    void startLoginNormal(bool signupDone);
    // False, with the dialog "HLS_VERSION_UPDATING", while the hall still checks its version.
    bool versionCanGoHead();
    bool login(const char* name, const char* password);
    // A login with credentials typed or chosen (UTF-8 name): the local name and length rules first.
    bool loginNormal(const char* name, const char* password);
    void createLoginLayer();
    void switchUser();
    // After the user's game information: the sign-up's result dialog, then the sign-up state ends.
    void onSignupResult();
    void onNextTimeClicked() {}
    void onModifyNowClicked();
    // Saves the account just logged on with and refreshes the scene on the next frame.
    void loginSucess(int userId);
    // Refreshes the silver and score labels, and the member mark, from the user's game information.
    void onQueryUserGameInfo();

    // ---- the login layer's actions
    void onLoginClicked(const char* name, const char* password) override;
    void onSignUpClicked() override;
    void onQuickSignUpClicked() override;
    void onLostPwdClicked(const char* name) override;

    // ---- buttons that need a signed-in player
    // True when the button may act now; otherwise sign-in (or the area request) starts and the press
    // is held back under code with arg, to be replayed by onWaitingButton.
    bool buttonClickable(int code, int arg = 0);
    bool networkCanGoHead();
    void onWaitingButton();
    int getWaitingButton() const { return waitingButton_; }
    int getWaitingRoomId() const { return waitingRoomId_; }
    bool isTypedLoginPending() const { return typedLoginPending_; }
    bool isSignupPending() const { return signupPending_; }
    bool isEnterAfterMove() const { return enterAfterMove_; }
    // A credential hand-over: the standard Base64 of exactly one 32-byte enciphered block, deciphered
    // by decipher; anything else gives the empty text.
    static std::string decodeHandOver(const char* base64, bool (*decipher)(char*, const unsigned char*));
    // Opens the safebox dialog (tag 5) over the lobby, pre-filled with the amounts to take out and to
    // save, with the hall controller as its listener.
    void popupSaveBox(int safe, int game, int takeOut, int save);
    // The open safebox dialog (tag 5), or null.
    MoneyBoxPlane* getSafeBox() const;
    int getPrefillTakeOut() const { return prefillTakeOut_; }
    int getPrefillSave() const { return prefillSave_; }

    // ---- the back key and leaving
    // Closes the first of the lobby's panels that is open, in a fixed order; with none, leaves.
    void onKeyBackClicked() override;
    // With the error dialog shown: a second press within 3 s ends the application, a first one arms
    // it; otherwise the exit dialog is shown, or removed when it is shown already.
    void OnQuitGame();
    void OnExitDialogShow();
    // A one-button dialog whose button ends the application; nothing when it is shown already.
    void OnErrorDialogShow(const char* text);
    void onGameExitButtonClick() override;
    bool IsUpdateLayerShow() const;
    bool IsExitDialogShow() const;
    bool IsErrorDialogShow() const;
    // Hides the more panel and removes the award, salary, safebox, settings, login and share panels.
    void CloseOtherPlane();
    void autoCloseQuitTip(float dt);
    bool isQuitArmed() const { return quitArmed_; }
    // Area mode's way back from an area's rooms to the areas (the back button and the back key).
    void backtoAreasForArea();

    // ---- menu actions
    void hideMorePlanet();
    void startGameCenter();
    // Glitters the share button on the first lobby of a day until it is pressed ("lastopendate",
    // "firstopen" in the user defaults).
    void shareGlitterOnEntry();
    void QRCodeBlingAnimation();
    void HideQRCodeBlingAnimation();
    // "%04d%02d%02d" of the broken-down fields as the C library gives them (years since 1900, month
    // from 0, day of the month).
    static std::string dayStamp(const std::tm& local);
    static std::string todayStamp();

    // ---- the buttons
    void onHeaderClicked(engine::Ref* sender, unsigned int event);
    void onMoreButtonClicked(engine::Ref* sender, unsigned int event);
    void onSalaryClicked(engine::Ref* sender, unsigned int event);
    void onSafeboxClicked(engine::Ref* sender, unsigned int event);
    void onActivityClicked(engine::Ref* sender, unsigned int event);
    void onTaskClicked(engine::Ref* sender, unsigned int event);
    void onRanklistClicked(engine::Ref* sender, unsigned int event);
    void onPayClicked(engine::Ref* sender, unsigned int event);
    void onGameCenterClicked(engine::Ref* sender, unsigned int event);
    void onHelpClicked(engine::Ref* sender, unsigned int event);
    void onStartGameClicked(engine::Ref* sender, unsigned int event);
    void BackQMRCallback(engine::Ref* sender, unsigned int event);
    void onQuite(engine::Ref* sender);
    void onShareClicked(engine::Ref* sender, unsigned int event);
    void onWelfareClicked(engine::Ref* sender, unsigned int event);
    void onCheckIn(engine::Ref* sender, unsigned int event);
    void onPresent(engine::Ref* sender, unsigned int event);
    void onSwitchUserClicked(engine::Ref* sender, unsigned int event);
    void onSettingClicked(engine::Ref* sender, unsigned int event);
    void obtainFeedbackState(float dt);
    void obtainFeedbackStatePeriodically(float interval);
    // The new-reply mark (tag kFeedbackMarkTag) on the help button, put once and removed.
    void markNewFeedbackReply();
    void dismissNewFeedbackReply();
    // The shop over the lobby (tag kShopTag), with this lobby as its listener; the pay-activity polls
    // start again from 0 and run again when it closes.
    void createPayLayer();

    // ---- the shop's listener
    void onSuccess(const char* text) override;
    void onError(int code, const char* text) override;
    void onCancel() override;
    void onLayerRemoved() override;
    void onRequestStart(int request) override;
    void onRequestFinish(int request) override;
    // The welfare chain's requests hold the lobby from start to finish (code 14 the check, 16 the
    // application).
    void onRequestStartQuiet(int request);
    void onRequestFinishQuiet(int request);

    // ---- the feedback client's listener
    bool isDebug() override;
    void onSubmitFeedbackOk(bool ok, const char* message) override;
    void onObtainFeedbackMsgListOk(bool ok, Json::Value& data, const char* message) override;
    void onObtainFeedbackStateOk(bool ok, int state, const char* message) override;
    FeedbackClientDesign* getFeedbackClient() const { return feedbackClient_; }

    // ---- web services (RoomSceneWeb.cpp)
    // Welfare: present count, then the configuration, then (status 1) the safe box's amount, then the
    // decision, which opens the dialog after a press or shows the notice when the player qualifies.
    void OnGetWelfareConfig();
    void queryWelfarePresentCount();
    void queryWelfareConfig();
    void onQueryWelfarePresentCountComplete() override;
    void onQueryWelfareConfigComplete(int status, int lowerLimit) override;
    void onQueryWelfareConfigSucceed(int safeDeposit);
    void OnApplyWelfare() override;
    void onQueryApplyWelfareComplete(int status) override;
    void createWelfareLayer();
    void createWelfareNotice();
    void hideWelfareNotice();
    // The welfare service's query and address for a path, at a time in seconds.
    std::string getWelfareUrlParas(std::time_t seconds) const;
    std::string getWelfareUrl(const char* path, std::time_t seconds) const;
    int getWelfareState() const { return welfareState_; }
    int getPresentCount() const { return presentCount_; }
    int getWelfareLowerLimit() const { return welfareLower_; }
    int getWelfareUpperLimit() const { return welfareUpper_; }
    int getDailyLimit() const { return dailyLimit_; }
    bool isWelfareAllowed() const { return welfareAllowed_; }
    engine::Node* getWelfareNotice() const { return welfareNotice_; }
    // The pay-activity polling: one poll now, the next after 5, 30 or 600 s by the polls so far.
    void getPayActivity(float dt = 0);
    void checkPayActivity();
    std::string getPayActivityUrl(std::time_t seconds) const;
    void showActivityN();
    void hideActivitN();
    int getPayActivityPolls() const { return payActivityPolls_; }
    // The announcement ticker: asked once in init, scrolled one point a frame.
    void getAnnouncement();
    void showAnnouncement();
    void announcementUpdate(float dt);
    const std::string& getAnnouncementText() const { return announcementText_; }
    engine::LabelTTF* getAnnouncementLabel() const { return announcementLabel_; }
    // The device-binding page in the browser, signed for the time in seconds.
    void onLogonHardidMismatchPositiveClick() override;
    static std::string deviceBindingUrl(std::time_t seconds, const std::string& utf8Name);

    // ---- area mode (RoomSceneAreas.cpp)
    // The areas, or the remembered area's rooms 0.05 s later when they were shown last.
    void createAreaPanels();
    void createRoomAreasForArea();
    void onAreaPanelClickedForArea(engine::Ref* sender, unsigned int event);
    void onAreaPanelClickedForArea(int areaId);
    void onRoomPanelClickedForArea(engine::Ref* sender, unsigned int event);
    void popupAreaChoiceForArea(engine::Ref* sender);
    void areaChoiceClickedForArea(engine::Ref* sender);
    void backtoAreasForArea(engine::Ref* sender, unsigned int event);
    void clearRoomPanelsForArea();
    void insertPractiseAreaForArea();
    void createRoomPanelsMenuForArea(IArea* area);
    void createRoomPanelsExForArea(IArea* area);
    void createAreaChoiceForArea();
    void delayedCreatingRoomPanelForArea(float dt);
    // An area's title as shown: its GBK name in UTF-8, the offline area's text for the offline area.
    static std::string areaTitle(IArea* area);
    engine::Array* getAreaPanels() const { return areaPanels_; }
    engine::Array* getAreaChoiceItems() const { return areaChoiceItems_; }
    // Where the room grid puts the tile of index i for a screen of width W and a tile of size w x h
    // (at scale 1): its top-left corner in the container and the scale it gets.
    struct GridPlace {
        float x = 0;
        float y = 0;
        float scale = 1;
    };
    static GridPlace roomGridPlace(int index, float visibleWidth, float rh, float tileWidth,
                                   float tileHeight);
    // Notification observers while on stage.
    void onSafeBoxClick(engine::Ref* sender);
    void onQuiteClick(engine::Ref* sender);

    // ---- for the layout's readers
    engine::ControlButton* getButton(Button which) const;
    engine::Node* getBottomRow() const { return bottomRow_; }
    CUnTouchedLayer* getMorePanel() const { return morePanel_; }
    engine::LabelTTF* getSilverLabel() const { return silverLabel_; }
    engine::LabelTTF* getScoreLabel() const { return scoreLabel_; }
    engine::LabelTTF* getNameLabel() const { return nameLabel_; }
    engine::Sprite* getMemberDiamond() const { return memberDiamond_; }
    engine::Sprite* getActivityBadge() const { return activityBadge_; }
    engine::Array* getRoomPanels() const { return roomPanels_; }
    bool isEntryStarted() const { return entryStarted_; }
    bool isRoomEntered() const { return roomEntered_; }
    bool areAreasRequested() const { return areasRequested_; }
    // Where bottom-row slot k lies in the row for n buttons (without the more button's rule).
    static float bottomSlotX(int k, int n, float rw);

protected:
    RoomScene() = default;

private:
    void loadSheets();
    void buildBottomArt(engine::Node* batch, const engine::Point& origin, const engine::Size& visible);
    void buildHead(const engine::Point& origin, const engine::Size& visible);
    void buildPlayerInfo(const engine::Point& origin);
    void bottomMenuTactics();
    void buildTopRow();
    engine::ControlButton* addButton(Button which, const char* normal, const char* pressed,
                                     engine::SEL_ControlHandler action, int priority);
    void EnterRoomScene();
    void updateLoginedScene(float dt);
    // A GET of the lobby's web services; done sees the answer (null without one) on the main thread.
    void sendGet(const std::string& url, const char* tag, std::function<void(engine::HttpResponse*)> done);
    // The saved account's remember flag for this display name: 1 or 0, or -1 when none is saved.
    static int savedRememberFlag(const std::string& utf8Name);
    void removeChildByTagIfAny(int tag);
    // Area mode's table cells: made once per index and kept (retained) until the areas are laid out again.
    engine::TableViewCell* areaCellAtIndex(engine::TableView* table, unsigned int idx);
    void clearAreaCells();
    engine::MenuItemToggle* areaToggle() const;

    // The lobby's state; the fields of the welfare, announcement, pay-activity and exit features come
    // with those features.
    engine::Array* roomPanels_ = nullptr;  // retained
    engine::Array* areaPanels_ = nullptr;  // retained
    engine::Array* areaChoiceItems_ = nullptr;
    GameData* gameData_ = nullptr;
    engine::LabelTTF* silverLabel_ = nullptr;
    engine::LabelTTF* scoreLabel_ = nullptr;
    engine::Sprite* activityBadge_ = nullptr;
    engine::Sprite* memberDiamond_ = nullptr;
    int waitingButton_ = 0;
    int waitingRoomId_ = 0;
    engine::ControlButton* headButton_ = nullptr;
    engine::ControlButton* helpButton_ = nullptr;
    engine::LabelTTF* nameLabel_ = nullptr;
    bool roomEntered_ = false;
    bool entryStarted_ = false;
    bool enterAfterMove_ = false;
    bool signupPending_ = false;
    bool areasRequested_ = false;
    engine::ControlButton* welfareButton_ = nullptr;
    CUnTouchedLayer* morePanel_ = nullptr;
    engine::ControlButton* checkInButton_ = nullptr;
    engine::ControlButton* presentButton_ = nullptr;
    bool typedLoginPending_ = false;
    std::string typedGbName_;
    std::string typedPassword_;
    int launcherHandOvers_ = 0;
    bool connectErrorShown_ = false;  // the connection-error dialog is up; its OK signs in again
    int prefillTakeOut_ = 0;
    int prefillSave_ = 0;
    bool quitArmed_ = false;           // a back press came, with the error dialog shown, in the last 3 s
    bool entryHeldForUpdate_ = false;  // onEnter left the entry steps to a due hall update

    // Welfare.
    bool welfareAllowed_ = false;
    int welfareState_ = kWelfareInitial;
    int welfareLower_ = 0;
    int welfareUpper_ = 0;
    int presentCount_ = -1;
    int dailyLimit_ = 0;
    int floorRewardCount_ = 0;
    int floorRewardUserCount_ = 0;
    engine::Node* welfareNotice_ = nullptr;  // a child once made
    // Pay activity and the announcement.
    int payActivityPolls_ = 0;
    engine::Point activityBadgeHome_;
    std::string announcementText_;
    engine::LabelTTF* announcementLabel_ = nullptr;
    FeedbackClientDesign* feedbackClient_ = nullptr;            // owned
    std::map<unsigned int, engine::TableViewCell*> areaCells_;  // retained

    engine::Node* bottomRow_ = nullptr;
    engine::MenuItemToggle* silenceToggle_ = nullptr;
    std::map<Button, engine::ControlButton*> buttons_;
};

// The quick sign-up result's two choices and the sign-up success dialog's OK; each holds the lobby.
class NextTimeListener : public OnPositiveClickListener {
public:
    static NextTimeListener* create(RoomScene* lobby);
    void onPositiveClick() override;

private:
    RoomScene* lobby_ = nullptr;
};

class ModifyNowListener : public OnNegativeClickListener {
public:
    static ModifyNowListener* create(RoomScene* lobby);
    void onNegativeClick() override;

private:
    RoomScene* lobby_ = nullptr;
};
