#pragma once
// The regional game's table scene: the mahjong table (CMJGame) with the variant's widgets (seat
// panels with the declaration marks, the player popup, the claim menu with the declaration items,
// wind and rain, the time plane with battery and Wi-Fi), its game connection and the variant's hand:
// play goes on after a win (the turn skips every chair that has won), kongs are paid at once with
// wind and rain, and a player who declared tianjiao, sing or dance gets automatic answers.
//
// One scene at a time, reached through sharedGameScene() from the end of init until its
// destructor. The scene owns the dispatcher, the request layer (which owns the connection) and the
// rule table; the connection goes before the dispatcher, so no record reaches a freed receiver.
//
// The bodies live by concern: Game.cpp (life, widget tree, seats, touches), GameFlow.cpp (the
// hand), GameDeclarations.cpp (tianjiao, pre-throw, sing and dance), GameHandEnd.cpp (the win, the
// end of a hand, the start panel, entry and re-entry), GameChannel.cpp (the game channel, lottery,
// notices, low power, sharing). Main thread only.

#include <deque>
#include <map>
#include <string>

#include "game/CGameTimeInfoPlane.h"
#include "game/ILqdzGame.h"
#include "game/LqdzRecords.h"
#include "game/OnDialogDismissListener.h"
#include "platform/share/ShareKit.h"
#include "table/mahjong/CMJGame.h"

class CGameApp;
class CGameNotifyEx;
class CGamePlayerPlane;
class CGameRequest;
class CGameTable;
class CMyWindRain;
class GameManager;
class InfoPlane;

namespace engine {
class Event;
class MenuItem;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class Game : public CMJGame,
             public ILqdzGame,
             public OnDialogDismissListener,
             public PlaneDelegate,
             public LowPowerListener {
public:
    // The variant's children by tag, besides CMJGame's.
    enum {
        kSettingsTag = 1,
        kChargeItemTag = 26,          // in kChargeMenuTag
        kHuItemTag = 28,              // in kClaimMenuTag
        kGuoItemTag = 29,             // in kClaimMenuTag
        kPengItemTag = 30,            // in kClaimMenuTag
        kGangItemTag = 31,            // 31-33 in kClaimMenuTag
        kChiItemTag = 34,             // 34-36 in kClaimMenuTag
        kResultDialogTag = 89,        //
        kTwoRowLeftTag = 91,          // 91-93: the two-row background of the claim menu
        kTianJiaoItemTag = 96,        // in kClaimMenuTag
        kSingItemTag = 97,            // in kClaimMenuTag
        kQuickTanItemTag = 98,        // in kClaimMenuTag
        kDanceItemTag = 99,           // in kClaimMenuTag
        kCancelItemTag = 100,         // in kClaimMenuTag
        kOwnTianJiaoMarkTag = 101,    // 101 tianjiao, 102 sing, 103 dance
        kTianJiaoBackTag = 106,       // + draw index; the pictures at 110 + draw index
        kSingBackTag = 114,           // + draw index; the pictures at 118 + draw index
        kDanceBackTag = 122,          // + draw index; the pictures at 126 + draw index
        kDrawerTrusteeshipTag = 130,  // in kSideItemsTag
        kSelectTianJiaoHintTag = 131,
        kWaitTianJiaoHintTag = 132,
        kSelectTiaoWuHintTag = 133,
        kLotteryDialogTag = 134,
        kShareButtonTag = 136,
        kSharePlaneTag = 137,
        kShareOkTag = 138,
    };
    // Claim-clock states of the variant besides the framework's 1-4.
    enum { kPGCHNone = 0, kPGCHPreThrow = 6, kPGCHSing = 7, kPGCHEight = 8, kPGCHTianJiao = 9 };
    // Claim types of OPE_EnableOperate besides the framework's 1-5.
    enum { kTypeSixNoItem = 6, kTypeSevenNoItem = 7, kTypeEightNoItem = 8, kTypeTianJiao = 9 };
    // Win kinds per chair.
    enum { kHuNone = 0, kHuDiscard = 1, kHuSelfDrawn = 2, kHuRobbedKong = 4 };

    static constexpr float kAutoAssistSeconds = 10.0f;
    static constexpr float kSearchDXSeconds = 10.0f;
    static constexpr float kCatchForGangSeconds = 0.2f;
    static constexpr float kClaimGap = 35.0f;

    // A scene holding one Game layer.
    static engine::Scene* scene();
    static Game* create();
    // The scene that last finished init; null once it is destroyed.
    static Game* sharedGameScene();

    ~Game() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // ===== construction and layout (Game.cpp) =====
    CGameWinApp* GetGameWinApp() override;
    CGameApp* GetGameApp();
    void createMenu() override;
    void createPlayer() override;
    void createMyPlayerInfo() override;
    void createButton() override;
    void createCurrentTime() override;
    void createArrowAnimation() override;
    void resume() override;
    void menuSettingCallback(engine::Ref* sender) override;
    void onKeyBackClicked() override;
    void darkMenu(bool dark) override;
    void createClaimMenu() override;
    virtual void createPlayerInfo();
    virtual void createGang();
    // True when the touch hit a seat panel (the popup then shows or hides).
    virtual bool testClickPlayer(engine::Touch* touch);
    virtual void initUserName();
    virtual void initUserIDSex();
    void OPE_HideInfoPlane();
    // The user name of a chair at the last start or re-entry; empty when unknown.
    std::string getUserNameByChairNO(int chair);

    // ===== the hand (GameFlow.cpp) =====
    void NTF_StartGame(_tagSTART_GAME* record) override;
    void NTF_GameStart(_tagMJ_START_DATA* start) override;
    void NTF_MSG(_tagSYSTEMMSG* msg) override;
    using CMJGame::NTF_MSG;
    void NTF_PlayerOffline(int userId) override;
    virtual void NTF_SystemMsg(_tagSYSTEMMSG*) {}
    void OPE_InitData() override;
    void OPE_DealCard() override;
    void RSP_CardsCatch(_tagCARD_CAUGHT* reply) override;
    void RSP_CardsThrow(_tagTHROW_OK* reply) override;
    void RSP_CardsPeng() override;
    void RSP_CardsHua(_tagCARD_CAUGHT* reply) override;
    void RSP_CardsGang(int code, _tagCARD_CAUGHT* reply) override;
    void NTF_CardsThrow(_tagCARDS_THROW* record) override;
    void NTF_PreGangOK(_tagPREGANG_OK* record) override;
    void NTF_CardGang(int id, _tagCOMB_CARD* record) override;
    void NTF_CardHua(_tagHUA_CARD* record) override;
    void OnTimer(engine::Ref* sender) override;
    void OPE_GameClockZero(engine::Ref* sender) override;
    void opeAutoPlay(engine::Ref* sender) override;
    void OPE_FinishAutoTimer() override;
    void OPE_UpdateMyPlayerInfo() override;
    void OPE_EnableHGPCG(int on) override;
    void OPE_EnableOperate(int type, int on) override;
    void OPE_ShowHGPCG() override;
    void OPE_OtherJudgeSelf() override;
    int OPE_ThrowOneCard(int tile) override;
    int REQ_ThrowCard(int tile) override;
    int OPE_PnGang(int tile) override;
    void menuGuoCallback(engine::Ref* sender) override;
    void menuGangCallback(engine::Ref* sender) override;
    void MJ_PlaySoundByID(int userId, int tile) override;
    void MJ_PlaySoundByAction(int userId, const char* name) override;
    virtual int OPEClickOneCard(int tile);
    virtual int OPE_ThrowOneCardDXXW(int tile);
    virtual void menuGangCallbackAuto(engine::Ref* sender);
    virtual int REQ_AutoCatch();
    virtual int REQ_AutoThrow();
    // The chair that plays after / before chair, skipping chairs that have won; -1 when at most one
    // chair has not won.
    int GetNextActiveChair(int chair);
    int GetPreActiveChair(int chair);
    int GetPreActiveChair() override;
    void selDealCard(float dt);
    void selAutoThrowCard(float dt);
    void selAutoCatchCard(float dt);
    void selCatchCardForGang(float dt);
    // ILqdzGame: what the tile manager reads of the scene.
    int TC_GetPGCH() override { return CMJGame::TC_GetPGCH(); }
    int GetHuKind(int chair) override;
    int GetHuCard(int chair) override;
    void SetHuState(int chair, int kind, int tile) override;

    // ===== declarations (GameDeclarations.cpp) =====
    void NTF_TianJiao(_tagCOMB_CARD* record) override;
    // The deal is over: the tianjiao decisions, then play.
    virtual void OPE_BeginTianJiao();
    void RSP_TianJiao() override;
    void RSP_CardsThrow2(_tagTHROW_OK* reply) override;
    void RSP_PreThrowCard(_tagTHROW_OK* reply) override;
    void ShowHintForYellowCard(int chair) override;
    void EnableTanButton(bool on) override;
    void OPE_TianJiao(int choice);
    void sendTianJiaoInFo(float dt);
    void OnCHANGGE();
    int JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(int tile);
    void OPE_ButtonPressed(int code);
    virtual void menuTianJiaoCallback(engine::Ref* sender);
    virtual void menuBuJiaoCallback(engine::Ref* sender);
    virtual int OPE_ThrowOneCard2(int tile);
    virtual int REQ_ThrowCard2(int tile);
    virtual void menuChangGeCallback(engine::Ref* sender);
    virtual void OnSingDanceAutoPlay();
    virtual bool OPE_PreThrowOneCard(int tile);
    virtual int REQ_PreThrowCardEx(int tile);
    virtual void menuAutoTanCallback(engine::Ref* sender);
    virtual void menuTiaoWuCallback_New(engine::Ref* sender);
    virtual void menuCancelChangGeTiaoWuCallback(engine::Ref* sender);
    virtual void createTianJiaoSingDanceAnimation();
    virtual void ShowTianJiaoAnimation(int drawIndex);
    virtual void ShowTianJiaoCallback(engine::Node* sender);
    virtual void ShowSingAnimation(int drawIndex);
    virtual void ShowSingCallback(engine::Node* sender);
    virtual void ShowDanceAnimation(int drawIndex);
    virtual void ShowDanceCallback(engine::Node* sender);
    virtual void ShowHintForSelectTianJiao();
    virtual void HideHintForSelectTianJiao();
    virtual void ShowHintForWaitTianJiao();
    virtual void HideHintForWaitTianJiao();
    virtual void ShowHintForSelectCardTiaoWu();
    virtual void HideHintForSelectCardTiaoWu();
    virtual void OPE_ShowChangeGeTiaoWuBtn();
    virtual void OPE_HideChangeGeTiaoWuBtn();

    // ===== win, end of a hand, entry and re-entry (GameHandEnd.cpp) =====
    void NTF_GameWin(_tagGAME_WIN_MJ_2* win) override;
    using CMJGame::NTF_GameWin;
    using CMJGame::ShowHuAnimation;
    void onDialogDissmiss(int reason) override;
    virtual void ShowHuAnimation(int drawIndex, int kind);
    virtual void RSP_AskNewTable();
    // The win message (system message 3) of a chair that won in the middle of the hand.
    virtual void OPE_PlayerWin(_tagSYSTEMMSG_WIN* msg);
    void selResultCallback(float dt);
    void startupKickoffMyGame();
    // The table's entry, re-entry (and every table-state reply), seat changes and the start panel.
    void onEnterGameOk() override;
    void OnEnterGameDXXW() override;
    void OPE_DXXW() override;
    void OPE_UserPosition() override;
    void restartGame() override;
    void ShowStartButton() override;
    // The own waiting throw of a restored hand, once the reply that restored it is taken.
    void selThrowAfterRestore(float dt);
    static constexpr float kResultDelaySeconds = 1.5f;
    static constexpr float kResultKickoffSeconds = 60.0f;
    static constexpr float kStartKickoffSeconds = 90.0f;

    // ===== game channel and side features (GameChannel.cpp) =====
    void planeDidTouched(int tag) override;
    void NTF_HasPlayLottery(int* drawsLeft) override;
    void NTF_DealLotteryResult(GOTOLOTTERYRESULT* result) override;
    void NTF_MoveMentEnd(_tagROOMMOVEMENTSET* state) override;
    void NTF_DealLotteryInfo(PLAYLOTTERYINFO* info) override;
    virtual int REQ_SendDvrrMsgToServer(unsigned int msgId, unsigned int len, void* data, int ex);
    void LowPower() override;
    virtual void OPE_ShowActivityBount(int draws);
    virtual void OPE_ShowActivityBount(bool show);
    virtual void OPE_StopAniLottery(bool stop);
    virtual void startDisenableLottery(float dt);
    virtual void activityBountCallback(engine::Ref* sender);
    virtual void bbsCallback();
    virtual void startBBSFromQueue(float dt);
    virtual void startBBS(float dt);
    virtual void OPE_ShowBBS(const char* text);
    virtual void OPE_SendPhoneNumber(const char* text);
    void sendSearchDXInFo(float dt);
    void sendAutoManAssist(float dt);
    void showShareBtn(bool show);
    void menuShareCallback(engine::Ref* sender);
    // The share button (tag 136) is made on its first show, at the top-left below the lottery button.
    // Sharing: only the chat (22) and the timeline (23) of the share kit, with the package's picture,
    // or a screenshot when asked or when the picture cannot be copied; link: with the download
    // address. Without the chat app installed only a toast.
    virtual void shareToPlatform(int platform, bool screenshot, bool link,
                                 engine::share::ShareHandler handler);
    // A share's outcome: the picker goes; a success shows the confirmation for two seconds.
    virtual void onShared(engine::share::ShareState state, int platform);
    // The share kit's callback: hands the outcome to the open scene, if there is one.
    static void shareResultHandler(engine::share::ShareState state, int platform,
                                   const engine::share::ShareContent& content, const std::string& error);
    // At the end of a hand: the lottery button shows again while the room's activity runs.
    void showLotteryAfterHand();
    // A text for the notice board: shown at once when the board is idle, else after the current one.
    void OPE_QueueBBS(const char* text);
    // The notice board's first turn, a few seconds after the scene first comes on stage: its own text,
    // then the game's tips. Later calls do nothing.
    void startNoticeBoard();
    bool isLotteryOn() const { return m_bLottery != 0; }
    engine::MenuItem* getLotteryButton() const { return m_pLotteryButton; }
    engine::Sprite* getLotteryAnimation() const { return m_pLotteryAnimation; }

protected:
    // The lottery button and its animation, made on first use; false when they cannot be made.
    bool createLotteryButton();
    // The lottery sprite animated for ever, or still.
    void animateLottery(bool run);

public:
    // ===== read access for the variant's other objects and tests =====
    GameManager* getGameManager() const;
    CGameRequest* getGameRequest() const { return m_pGameRequest; }
    CGameNotifyEx* getGameNotify() const { return m_pGameNotify; }
    CGameTable* getGameTable() const { return m_pGameTable; }
    InfoPlane* getInfoPlane() const { return m_pInfoPlane; }
    CMyWindRain* getWindRain() const { return m_pWindRain; }
    CGamePlayerPlane* seatPanel(int tag);
    int getPreThrowCard() const { return m_nPreThrowCard; }
    void setPreThrowCard(int tile) { m_nPreThrowCard = tile; }
    int getRobbedChair(int chair) const { return inChairs(chair) ? m_nRobbedChair[chair] : -1; }
    void setRobbedChair(int chair, int robbed) {
        if (inChairs(chair)) m_nRobbedChair[chair] = robbed;
    }
    int getUserIDOfChair(int chair) const { return inChairs(chair) ? m_nUserIDs[chair] : 0; }
    int getSexOfChair(int chair) const { return inChairs(chair) ? m_nSexes[chair] : 0; }
    bool isNoTouch() const { return m_bNoTouch; }
    void setNoTouch(bool on) { m_bNoTouch = on; }
    // True while a card operation's reply (waiting codes 21-29) is awaited.
    bool isCardReplyAwaited();
    // The claim menu's item of a tag, or null.
    engine::MenuItem* claimMenuItem(int tag);
    // Whether a claim menu item is visible.
    bool itemShows(int tag);
    // The drawer's item of a tag, or null.
    engine::MenuItem* drawerItem(int tag);
    // Whether the drawer is open (its toggle in the second state).
    bool drawerOpen();
    // Whether the own chair has sung or danced / declared anything.
    bool ownSangOrDanced();
    bool ownDeclared();

protected:
    Game();
    static bool inChairs(int chair) { return chair >= 0 && chair < kLqdzChairs; }
    TABLE_INFO* tableInfo();
    // Win kinds 0, robbed chairs not known (-1), win tiles -1 (every hand start).
    void resetWinState();
    // The first chair from chair in steps of step (-1 next in play, +1 previous) that has not won;
    // -1 when at most one chair has not won.
    int GetActiveChair(int chair, int step);
    // The clock hand from a chair to the next chair that has not won; nothing when there is none.
    void moveHandToNextActive(int fromChair);
    int ownChair();
    bool ownHasWon();
    // The count array of the own tiles marked to lay open (all 0 unless a pre-throw is pending).
    void markedCounts(int32_t* counts);
    // A kong by the item's tile on the own turn, else the kong on the discard.
    void gangFromItem(engine::Ref* sender);
    // The wind-and-rain display of a kong made at a seat, with each chair's units.
    void showGangPayment(int drawIndex, bool rain, const int32_t* units);
    // A player's sex: the player record, else the one kept at the last start; 0 when unknown.
    int sexOfUser(int userId);
    // The connection to the game server (split out so that a test fixture can open its own).
    virtual bool openGameConnection();

    InfoPlane* m_pInfoPlane = nullptr;       // a child
    CGameTable* m_pGameTable = nullptr;      // owned
    CGameNotifyEx* m_pGameNotify = nullptr;  // owned; destroyed after the request layer
    CGameRequest* m_pGameRequest = nullptr;  // owned; owns the connection
    int m_nPreThrowCard = -1;
    int m_nRobbedChair[kLqdzChairs] = {-1, -1, -1, -1};  // -1: not known
    int m_nHuKind[kLqdzChairs] = {};
    int m_nHuCard[kLqdzChairs] = {-1, -1, -1, -1};
    CMyWindRain* m_pWindRain = nullptr;  // a child
    _tagCARD_CAUGHT_EX m_savedCatch{};
    int m_bWarningHint = 0;
    int m_nUserIDs[kLqdzChairs] = {};
    int m_nSexes[kLqdzChairs] = {};
    std::map<int, std::string> m_chairNames;
    engine::Node* m_pNoticeContainer = nullptr;  // a child, made on first use
    std::deque<std::string> m_noticeQueue;
    engine::MenuItem* m_pLotteryButton = nullptr;  // made on first use
    engine::Sprite* m_pLotteryAnimation = nullptr;
    int m_bLottery = 0;
    // Drops the share kit's handlers of this scene's shares when the scene goes, so that a late
    // result reaches nothing freed.
    struct ShareOwner {
        ShareOwner() = default;
        ShareOwner(const ShareOwner&) = delete;
        ShareOwner& operator=(const ShareOwner&) = delete;
        ~ShareOwner();
    } m_shareOwner;
    bool m_bNoticeBoardStarted = false;

    // Table state the variant keeps itself (the catch-allowed and waiting-for-claims flags and the
    // elapsed seconds are the clock state's bClockSound, bWaitPGCH and nTurnSeconds).
    bool m_bNoTouch = false;
    int m_bTianJiaoPhase = 0;
    int m_bAutoThrowTimer = 0;
    int m_bAutoCatchTimer = 0;

    static Game* s_sharedGame;
};
