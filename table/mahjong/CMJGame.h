#pragma once
// The mahjong table scene: every widget of a mahjong table (seat panels, the own bar, the turn clock,
// the time of day, the claim arrow), the mapping between server chairs, screen seats and widget
// tags, and the turn clock's driving. The regional game derives from it, supplies the session object
// (GetGameWinApp) and the tile manager (pCardManager, before init), and fills or replaces the virtual
// operations. Seats: the draw index is the screen seat (3 own, 0 left = own chair + 1, 1 top, 2
// right = own chair - 1); play passes in decreasing draw index. Arrow index: twice the draw index
// (0 left, 2 top, 4 right, 6 own seat; the odd ones lie between). Every widget is a child of the scene
// by its tag. Main thread only.

#include <functional>

#include "table/framework/BaseGame.h"
#include "table/mahjong/CMJCardManager.h"
#include "table/mahjong/IMJGame.h"
#include "table/mahjong/MJRecords.h"

class CMJCardManager;
class CMJClock;
class CMJGameConnect;
class CMJGameData;
class CMJPlayerPlane;

namespace engine {
class Event;
class Touch;
}  // namespace engine

// The voices of a player's actions; the second of each pair is the other voice of the action.
enum ACTION_SOUND_FLAG {
    MJ_SOUND_PENG = 0,
    MJ_SOUND_GANG = 2,     // a kong on the own turn
    MJ_SOUND_MN_GANG = 4,  // a kong of a discard
    MJ_SOUND_AN_GANG = 6,
    MJ_SOUND_CHI = 8,
    MJ_SOUND_HU = 10,
    MJ_SOUND_HUA = 12,
};

class CMJGame : public BaseGame, public IMJGame {
public:
    // Children by tag (the scene's; the bar's own tags are BaseGame's).
    enum {
        kOwnChatTag = 7,
        kRightChatTag = 8,
        kLeftChatTag = 9,
        kTopChatTag = 48,
        kSideMenuTag = 10,
        kSideItemsTag = 13,       // in kSideMenuTag
        kSideToggleMenuTag = 87,  // in kSideMenuTag
        kSideToggleTag = 86,      // in kSideToggleMenuTag
        kClaimMenuTag = 22,
        kStartItemTag = 23,   // in kStartMenuTag
        kChangeItemTag = 24,  // in kStartMenuTag
        kPeiItemTag = 25,     // in kStartMenuTag
        kClockTag = 37,
        kStartMenuTag = 38,
        kChargeMenuTag = 39,
        kOwnReadyTag = 40,  // 41 left, 42 top, 43 right
        kOwnPanelTag = 44,  // 45 left, 46 top, 47 right
        kLeftPanelTag = 45,
        kTopPanelTag = 46,
        kRightPanelTag = 47,
        kOwnBarTag = 49,
        kDepositIconTag = 50,
        kOwnDepositTag = 51,
        kOwnNameTag = 52,
        kOwnBankerTag = 53,
        kFlowerIconTag = 54,
        kFlowerTimesTag = 55,
        kOwnFlowerCountTag = 56,
        kTimePlaneTag = 57,
        kBaseSilverTag = 61,
        kBaseSilverNumberTag = 62,
        kLiangTag = 63,
        kJokerBoardTag = 64,
        kClaimStripLeftTag = 65,
        kClaimStripMiddleTag = 66,
        kClaimStripRightTag = 67,
        kArrowTag = 77,
        kHuBackTag = 78,  // + draw index
        kHuMarkTag = 82,  // + draw index
    };
    // Claim kinds.
    enum { kPeng = 1, kGang = 2, kChi = 3, kHu = 4, kGuo = 5 };
    // Hand status.
    enum { kBeforeFirstHand = 0, kHandRunning = 1, kHandEnded = 2 };
    static constexpr int kClockStepCount = 10;
    static constexpr int kOwnArrow = 6;

    ~CMJGame() override;
    bool init() override;
    void onExit() override;

    // --- building the table
    virtual void createPlayer();
    virtual void createMyPlayerInfo();
    virtual void createStartIcon();
    virtual void createButton();
    virtual void createCurrentTime();
    virtual void createGameInfo();
    virtual void createArrowAnimation();
    virtual void createHuAnimation();
    void createMenu() override;
    void createChatTip() override;
    virtual void resetChatTip();
    void menuArrowCallback(engine::Ref* sender) override;
    void selHideMenuPlane(float dt);
    virtual void resetPlayer();
    // Each panel placed by the layout of the current status.
    virtual void layoutPlayers();
    virtual void GetHuMoviePosition(int drawIndex, float& x, float& y);
    // Slides the seat panels from the waiting to the playing layout at the start of a hand.
    virtual void OPE_MovePlayer();
    // Shows (non-zero) or hides the base silver block, and the turned joker on its board.
    virtual void OPE_ShowGameInfo(int show);
    virtual void moveplayerCallback();
    virtual void menuChargeCallback(engine::Ref* sender);

    // --- entry
    void OnEnterGameDXXW() override;
    void onUserPosition(_tagUser_Position* record) override;
    void OnStartSoloTable() override;
    // Rebuild after re-entry, and after the own seat moved: the regional game's.
    virtual void OPE_DXXW() {}
    virtual void OPE_UserPosition() {}

    // --- before a hand: the start menu and the kick-off of a player who does not start
    virtual void createStart();
    virtual void ShowStartButton();
    virtual void menuStartCallback(engine::Ref* sender);
    virtual void menuChangeCallback(engine::Ref* sender);
    void selChangeEnable(float dt);
    virtual void startupKickoff();
    virtual void cancleKickoff();
    void kickoff(float dt);
    void kickoffToRoom(float dt);
    static constexpr float kKickoffSeconds = 120;
    static constexpr float kKickoffToastSeconds = 3;

    // --- trusteeship: BaseGame's flag and display, and the clock's callback B with them
    void menuTrusteeshipCallback(engine::Ref* sender) override;
    void removeAutoPlay() override;

    // --- seats
    CMJGameData* GetMJGameData() override;
    virtual int RUL_GetChairNOByDrawIndex(int index);
    virtual int RUL_GetNextChairNO(int chair);
    virtual int RUL_GetPrevChairNO(int chair);
    virtual int RUL_GetOppoChairNO(int chair);
    virtual int RUL_GetNextIndex(int index);
    int RUL_GetPrevIndex(int index) override;
    int RUL_GetOppoIndex(int index) override;
    virtual void RUL_GetTwoDrawIndex(int kind, int& a, int& b);
    int RUL_GetDrawIndexByChairNO(int chair) override;
    int getPlayerTagByChair(int chair) override;
    void updatePlayer(int tag, int chair) override;
    // The bubble of a chair's seat: 9 left, 48 top, 8 right; 0 for the own chair and none.
    int getChatTagByChair(int chair) override;
    void onUserDepositEvent(_tagUser_DepositEvent* record) override;
    virtual void OPE_UpdateMyPlayerInfo();

    // --- hand status
    virtual void OPE_MarkGameBegin() { nGameStatus = kBeforeFirstHand; }
    virtual void OPE_MarkGameStart() { nGameStatus = kHandRunning; }
    virtual void OPE_MarkGameEnd() { nGameStatus = kHandEnded; }
    virtual int OPE_GetGameStatus() { return nGameStatus; }

    // --- the turn clock
    virtual int TC_IsSound() { return m_clock.bClockSound; }
    virtual int TC_IsWaitPGCH() { return m_clock.bWaitPGCH; }
    virtual int TC_GetDigit();
    virtual void TC_SetDigit(int seconds);
    virtual void TC_StepSecond() {}
    virtual int TC_GetPGCH() { return m_clock.nPGCH; }
    virtual void TC_SetPGCH(int kind);
    virtual void TC_InitTimeClock();
    virtual void TC_MoveClockHand(int from, int to);
    virtual void TC_Moving(int* steps);
    virtual int TC_GetPointTo() { return m_clock.nPointTo; }
    virtual void TC_SetPointTo(int arrow);
    virtual void TC_SetTimeClock();
    virtual void OPE_StartTimer();
    virtual void OPE_EndTimer();
    virtual void OPE_FinishAutoTimer();
    // The clock's callbacks: zero, B (trusteeship) and A (the regional game's second).
    virtual void OPE_GameClockZero(engine::Ref* sender);
    virtual void opeAutoPlay(engine::Ref* sender);
    virtual void OnTimer(engine::Ref*) {}
    void selClockStep(float dt);
    CMJClock* getClock();
    int getMovingArrow() const { return m_clock.nMovingArrow; }

    // --- what the dispatcher tells the table (the hand's records come with the hand flow)
    void RSP_StartGame() override;
    void RSP_CardsThrow(_tagTHROW_OK*) override {}
    void RSP_CardsHu() override {}
    void NTF_MSG(_tagSYSMSG*) override {}
    void NTF_PlayerEnter(_tagSOLO_PLAYER* player) override;
    void NTF_PlayerAbort(_tagGAME_ABORT* record) override;

    // ===== table events (CMJGameEvents.cpp): the replies to the own card requests and the card
    // notifications of every seat, the hu marks, the arrow over a claimed tile, the table reset.
    // A record whose chair has no seat at this table is dropped.
    void RSP_CardsCatch(_tagCARD_CAUGHT* reply) override;
    void RSP_CardsHua(_tagCARD_CAUGHT* reply) override;
    void RSP_CardsPeng() override;
    void RSP_CardsChi() override;
    // code: the waiting code of the kong (25 exposed on a discard, 26 added, 27 concealed).
    void RSP_CardsGang(int code, _tagCARD_CAUGHT* reply) override;
    void RSP_CardOperateWait(unsigned int code) override;
    void RSP_GetTableInfoFailed() override;
    void NTF_CardsThrow(_tagCARDS_THROW* record) override;
    void NTF_CardCaught(_tagCARD_CAUGHT* record) override;
    void NTF_CardGuo(_tagGUO_CARD* record) override;
    void NTF_CardPrePeng(_tagCOMB_CARD* record) override;
    void NTF_CardPeng(_tagCOMB_CARD* record) override;
    void NTF_CardPreChi(_tagCOMB_CARD* record) override;
    void NTF_CardChi(_tagCOMB_CARD* record) override;
    void NTF_PreGangOK(_tagPREGANG_OK* record) override;
    void NTF_CardGang(int id, _tagCOMB_CARD* record) override;
    void NTF_CardHua(_tagHUA_CARD* record) override;
    // The end of a hand; the regional game's dispatcher hands it the record.
    virtual void NTF_GameWin(_tagGAME_WIN_MJ* win);
    // The hu mark of a seat (background 78 + seat, mark 82 + seat growing in and settling).
    virtual void ShowHuAnimation(int drawIndex);
    // data: the seat, carried in the pointer's value.
    virtual void showhupaiCallback(engine::Node* node, void* data);
    virtual void ClearHuPaiAnimation();
    virtual void ShowArrowPointerOnTable(int drawIndex, int tile);
    virtual void HideArrowPointerOnTable();
    // The replacement tile of an own kong or flower, 0.2 s after its reply.
    void selCatchCardForGang(float dt);
    // The table reset before a new hand; nothing while a hand runs or after its end.
    virtual void restartGame();
    const _tagCARD_CAUGHT& getSavedCaught() const { return savedCaught; }
    // ===== end of the table events =====

    // ===== hand flow (CMJGameFlow.cpp, the clock's zero and auto-play in CMJGameClock.cpp) =====
    // Every operation is virtual: the regional game replaces or fills any of them.
    // Tags of the hand flow's widgets.
    enum {
        kBackgroundTag = 20,
        kBackLightTag = 21,
        kHuItemTag = 28,      // in kClaimMenuTag
        kGuoItemTag = 29,     // in kClaimMenuTag
        kPengItemTag = 30,    // in kClaimMenuTag
        kGangItemTag = 31,    // 31-33 in kClaimMenuTag
        kChiItemTag = 34,     // 34-36 in kClaimMenuTag
        kChargeItemTag = 26,  // in kChargeMenuTag
        kWaitTableTag = 58,
        kDiceTag = 72,  // 72-75
        kJokerFlashTag = 76,
    };
    static constexpr float kDiceSeconds = 1.0f;
    static constexpr float kDealStepSeconds = 0.5f;
    static constexpr float kChangeRestSeconds = 3.0f;
    static constexpr float kClaimRowY = 212;  // above the visible bottom
    static constexpr float kClaimRowGap = 36;

    // --- building
    void createBase() override;
    void onEnterGameOk() override;
    virtual void FL_SetFlower();
    virtual void menuPeiCallback(engine::Ref* sender);
    virtual void ShowWaitArrangeTable();
    virtual void HideWaitArrangeTable();
    void AskRandomTableOk() override;
    void NTF_StartGame(_tagSTART_GAME* record) override;
    void NTF_WaitArrageTable() override;

    // --- sounds: plain effects here, the players' voices are the regional game's
    virtual void MJ_PlayGameSound(const char* name);
    virtual void MJ_PlaySoundByID(int, int) {}
    virtual void MJ_PlaySoundByAction(int, const char*) {}
    // The voice name of an action flag, null for none.
    virtual const char* MJ_GetActionByFlag(ACTION_SOUND_FLAG flag);

    // --- the start of a hand: the regional game calls OPE_MarkGameStart, OPE_InitData,
    // cancleKickoff, HideWaitArrangeTable, darkMenu, OPE_MovePlayer, OPE_InitMJ, OPE_ThrowDice;
    // dice, deal and the first turn then run on timers.
    virtual void OPE_InitData() {}
    virtual void OPE_InitMJ();
    virtual void OPE_ThrowDice();
    virtual void createDiceAnimation();
    virtual void throwdiceonceCallback();
    virtual void throwdicetwiceCallback();
    void selThrowDiceAgain(float dt);
    void selThrowDiceOK(float dt);
    // Removes dice 72 .. 72 + 2 x pairs - 1.
    virtual void ClearDiceAnimation(int pairs);
    virtual void OPE_DealCard();
    void selDealCard(float dt);
    void selDealCardOK(float dt);
    virtual void OPE_ShowFlower() {}
    virtual void OPE_StartPlay();
    virtual void OPE_SetHGPCG();
    virtual void OnSort();

    // --- the own turn
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // A dragged tile let go: thrown when dropped above the own hand on the own turn. False when no
    // tile was dragged.
    virtual bool touchDragCardEnded(engine::Touch* touch);
    virtual int OPE_ThrowOneCard(int tile);
    virtual int OPE_HuaOneCard(int tile);
    virtual int OPE_CatchOneCard();
    virtual void OPE_OtherJudgeSelf() {}
    virtual void OPE_JudgeGangSelf();
    virtual void OPE_JudgeZiMoHuSelf(unsigned long flags);
    void OPE_FlashJoker() override;
    virtual void ShowJokerAnimation(float x, float y);
    virtual void flashjokerCallback();

    // --- claims: the buttons and what they send
    // value 1 shows kind's button(s), 0 hides them; other values change the button only.
    virtual void OPE_EnableOperate(int kind, int value);
    void OPE_EnableHGPCG(int value) override;
    virtual void OPE_ShowHGPCG();
    virtual void OPE_CancelPGC();
    virtual void menuHuCallback(engine::Ref* sender);
    virtual void menuGuoCallback(engine::Ref* sender);
    virtual void menuPengCallback(engine::Ref* sender);
    virtual void menuGangCallback(engine::Ref* sender);
    virtual void menuChiCallback(engine::Ref* sender);
    virtual void OnPeng();
    virtual void OnMngang();
    virtual int OPE_PengOneCard();
    virtual int OPE_ChiOneCard(int option);
    virtual int OPE_MnGang();
    virtual int OPE_PnGang(int tile);
    virtual int OPE_AnGang(int tile);
    virtual void OPE_HuCard();

    // --- requests: each fills its record after the table head and answers the sender's answer
    // (a waiting sender answers 1 when another reply is awaited and nothing was sent).
    virtual int REQ_ThrowCard(int tile);
    virtual int REQ_CatchCard();
    virtual int REQ_GuoCard();
    virtual int REQ_HuaCard(int tile);
    virtual int REQ_PrePengCard();
    virtual int REQ_PengCard();
    virtual int REQ_PreMnGangCard();
    virtual int REQ_MnGangCard(_tagCOMB_CARD* comb);
    virtual int REQ_PrePnGangCard(int* ids);
    virtual int REQ_PnGangCard(int* ids, _tagCOMB_CARD* comb);
    virtual int REQ_AnGangCard(int tile, _tagCOMB_CARD* comb);
    virtual int REQ_PreChiCard();
    virtual int REQ_ChiCard(int* ids);
    virtual int REQ_ZiMoHu();
    virtual int REQ_FangChongHu();

    // --- the shop over the table (BaseGame's top-up entry)
    void onStartupSkyPay() override;

    // --- read access for the regional game and tests
    _tagMJ_PGCH& claim(int kind) { return claims[kind >= 0 && kind < 9 ? kind : 0]; }
    engine::Node* claimItem(int tag);
    int getThrowCardID() const { return nThrowCardID; }
    int getChiOption() const { return nChiOption; }
    bool isDealing() const { return bDealing; }
    int getAutoPlayCount() const { return nAutoPlayCount; }
    int getMyFlowerCount() const { return nMyFlowerCount; }
    const _tagCOMB_CARD& getLastComb() const { return lastComb; }
    int isOperationPending() const { return bOperationPending; }
    void setOperationPending(int pending) { bOperationPending = pending; }

protected:
    // Pieces of the hand flow.
    virtual void createClaimMenu();   // from createButton
    virtual void createChargeMenu();  // from createMyPlayerInfo
    // Adds a die (which 0: the left picture, 1: the right) and runs its animation, then `then`.
    virtual void addDie(int tag, int value, int which, float x, const std::function<void()>& then);
    // The clock points to the own seat and the own seat has to throw.
    bool ownTurn();
    // Lays a chosen tile out: a flower as a flower, any other tile as a throw.
    int layOut(int tile);
    void ownVoice(int flag);
    bool lookOn();
    CMJGameConnect* mjConnect();
    void fillHead(_tagTABLE_HEAD& head);
    // The own throw of one tile: the own table head and ids, the throw kind, the tile.
    _tagTHROW_CARDS ownThrowRecord(int tile, int kind = 0);
    // The claim record's thrower and tile and its first handTiles tiles (the rest -1).
    void combFromClaim(_tagCOMB_CARD& record, int kind, int handTiles);
    int m_nDealStartIndex = 3;

public:
    // ===== end of the hand flow =====

    CMJCardManager* getCardManager() const { return pCardManager; }
    int getChairCount() const { return nChairCount; }

protected:
    CMJGame();
    // ===== table events' helpers
    // The draw index of a record's chair; -1 (logged) drops the record.
    int seatOfRecord(int chair, const char* handler);
    bool isLookOn();
    int claimSeconds();
    int throwSeconds();
    int ownUserId();
    // The voice of an action flag for a player.
    void playVoice(int userId, int flag);
    // An own meld record: the own table head, the claim's source chair and tile, no group tiles.
    _tagCOMB_CARD ownGroup(const _tagMJ_PGCH& claim);
    // Another seat's peng (or chi): the tiles, the clock to that seat and the arrow.
    void claimedBy(_tagCOMB_CARD* record, const char* handler, bool chi);
    // The claim flags a record gives a chair, 0 for a chair outside the four words.
    static int32_t claimFlagsOf(const int32_t (&flags)[4], int chair);
    // The claim flags of the two seats that neither threw at drawIndex nor are the own, or-ed.
    int32_t otherSeatsClaimFlags(const _tagCARDS_THROW& record, int drawIndex);
    // The five claim records on a tile thrown at drawIndex: cleared, then the thrower, the tile,
    // whether another seat may win (othersFlags' hu bit), and the own peng, exposed-kong and (the own
    // seat next) chi tiles.
    void fillThrowClaims(const _tagCARDS_THROW& record, int drawIndex, int32_t othersFlags);
    // The five claim records enabled by the own flags, and their buttons on or off.
    void enableThrowClaims(int32_t ownFlags);
    // A kong that may be robbed: when the own chair may win on it (never when looking on), the hu
    // record keeps the kong and hu and pass are offered. Answers whether they were; the caller lays
    // the buttons out.
    bool offerRobKong(const _tagPREGANG_OK& record);
    // An own kong's reply laid out by its waiting code: the clock, the tiles and the arrow over the
    // kong. False for a code that is no kong reply.
    bool layOutOwnGang(int code);
    // The own choices once a tile is taken: the others' judgement, own kongs, a self-drawn win.
    void judgeOwnTile(uint32_t flags);
    // Another seat's flower with its voice: the tiles, the seat panel, the clock to that seat and,
    // with no replacement, on to the next seat with the claim time. Answers the seat, or -1 when the
    // record is dropped.
    int seatFlower(_tagHUA_CARD* record, int voiceFlag);
    // The own flower reply with its voice: the clock, the flower count and the tiles, then the
    // replacement 0.2 s later, or with none the turn on to the right seat.
    void ownFlower(_tagCARD_CAUGHT* reply, int voiceFlag);
    // ===== end of the table events' helpers
    CMJPlayerPlane* panel(int tag);
    engine::Node* startItem(int tag);
    // The start menu's other button: re-random in a random room, else change table.
    engine::Node* alternativeItem();

    // Clock state, cleared as a whole before every hand.
    struct ClockState {
        int bClockStarted;
        int bClockSound;
        int nTurnSeconds;
        int bClockArmed;
        int nPointTo;
        int nMovingArrow;
        int nPGCH;
        int bWaitPGCH;
    };

    int nChairCount = 4;
    int nMyFlowerCount = 0;
    int nTouchMode = 1;
    int nAutoTimerCount1 = 0;  // the regional game's auto-play counters
    int nAutoTimerCount2 = 0;
    bool bDealing = false;
    int bOperationPending = 0;
    int nDealDrawIndex = 0;
    int nThrowCardID = -1;
    int nChiOption = 0;
    int* pClockSteps = nullptr;  // owned, kClockStepCount entries, -1 empty
    _tagCOMB_CARD lastComb{};
    _tagCARD_CAUGHT savedCaught{};
    int nAutoPlayPeriod = 3;
    int nAutoPlayCount = 0;
    int nGameStatus = kBeforeFirstHand;
    CMJCardManager* pCardManager = nullptr;  // owned; the regional game sets it before init
    ClockState m_clock{};
    _tagMJ_PGCH claims[9]{};
};
