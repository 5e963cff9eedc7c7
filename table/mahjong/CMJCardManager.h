#pragma once
// Every tile of a mahjong table: a pool of 168 tiles in one sprite batch, handed out to the wall,
// the four hands (standing tiles in slots 0-13, meld groups in blocks of four from slot 17 down), the
// thrown tile and the discards of each seat, and the laid-down hands at the end of a hand. The table
// scene creates it, calls init and CreateCards once and then drives it with the server's records.
// Seats are draw indexes (0 left, 1 top, 2 right, 3 own seat); chairs are turned into seats by the
// scene. Every chair, wall position and count that comes from the server is checked here: a record
// naming a chair without a seat, or a slot outside its area, is dropped with a log line.
//
// A variant derives from the manager: the rule hooks (tile count, hand sizes, rule flags, session
// object) and every other operation are virtual, and the areas are protected fields it may write.

#include "platform/engine/base/Ref.h"
#include "table/mahjong/MJRecords.h"

namespace engine {
class Node;
class Sprite;
class SpriteBatchNode;
class Touch;
}  // namespace engine

class CGameWinApp;
class CMJCard;
class CMJGameData;
class IBaseGame;
class IMJGame;
class NumberLabel;

// One claim possibility (49 words), filled partly by the scene and partly by the judge operations.
struct _tagMJ_PGCH {
    int32_t nChairNO;     // the thrower of the claimed tile, or the own chair for an own kong
    int32_t nCardID;      // the claimed tile
    int32_t nCardsCount;  // tile ids in nCardIDs
    int32_t nCardIDs[32];
    int32_t bEnable;  // word 35: the claim button is enabled
    int32_t reserved36;
    int32_t dwLaterFlags;  // word 37
    int32_t reserved38;
    int32_t dwGangKind;  // word 39: kind of a kong the own player may rob (hu record)
    int32_t reserved40[9];
};
static_assert(sizeof(_tagMJ_PGCH) == 49 * 4, "claim record");

class CMJCardManager : public engine::Ref {
public:
    static constexpr int kPoolSize = 168;
    static constexpr int kSeats = 4;
    static constexpr int kHandSlots = 32;
    static constexpr int kDiscards = 36;
    static constexpr int kCastoffs = kDiscards;
    static constexpr int kBatchTag = 88;
    static constexpr int kBatchZ = 5;
    static constexpr int kCounterTag = 60;
    static constexpr int kWallInfoTag = 59;
    static constexpr int kShadowTag[3] = {68, 69, 70};
    // Tags of the tile actions the manager stops: the hand move of a touch and the catch move.
    static constexpr int kMoveActionTag = 1024;
    static constexpr int kCatchActionTag = 1025;
    // Play data offsets and its size (four chairs, chair order).
    static constexpr int kPlayDataBytes = 4624;

    // engine::Node: the scene's node (the batch and the counter become its children); the two
    // interfaces: the scene's session, data and rule answers. None is owned or retained.
    CMJCardManager(engine::Node* sceneNode, IBaseGame* scene, IMJGame* mjScene);
    template <class Scene>
    explicit CMJCardManager(Scene* scene)
        : CMJCardManager(static_cast<engine::Node*>(scene), static_cast<IBaseGame*>(scene),
                         static_cast<IMJGame*>(scene)) {}
    ~CMJCardManager() override;
    CMJCardManager(const CMJCardManager&) = delete;
    CMJCardManager& operator=(const CMJCardManager&) = delete;

    virtual void init();
    virtual bool CreateCards();
    virtual void ResetAllCards();
    virtual void ResetDragCard();

    // Rule hooks.
    virtual CGameWinApp* getGameWinApp();
    virtual unsigned long RUL_GetGameFlags() { return 0; }
    virtual bool RUL_IsFlashJoker() { return true; }
    virtual int RUL_GetMJTotalCount() { return 152; }
    virtual int RUL_GetMJFlowerCount() { return 0; }
    virtual int RUL_GetMaxInHandCount() { return 18; }
    virtual int RUL_GetInitInHandCount() { return 14; }

    // Wall.
    virtual void WA_InitWallCard();
    virtual void WA_ShowWallCard(int show);
    virtual void WA_GetStacks(int* out);
    virtual int WA_GetOneSideStacks(int seat);
    virtual int WA_GetFirstCardInStacks(int seat);
    virtual int WA_GetWallCardCount();
    virtual void WA_TakeWall();

    // Hands: building and queries.
    virtual void IN_DealInitCard();
    virtual void IN_DealChairCard(int seat);
    virtual void IN_InitHandCard();
    virtual void IN_SetInHand();
    virtual void IN_SetPGC();
    virtual void IN_UnMaskCards();
    virtual void IN_UpdateHandCard(int seat);
    virtual int IN_GetLeftActive(int seat);
    virtual int IN_GetActiveCards(int seat, int* out);
    virtual int IN_GetAllHandCards(int chair, int excluded, int* out);
    virtual int IN_GetCardIndexByID(int seat, int id);
    virtual int IN_GetCardIDByIndex(int seat, int slot);
    virtual int IN_GetFirstNotJokerCardID();
    virtual int IN_GetFlowerIndex();
    virtual int IN_MaskCardsForFlower();
    virtual bool IN_IsOpen(int seat);
    virtual bool IN_IsNeedThrow(int seat);
    virtual bool IN_IsPnGangStatus(int id);
    virtual bool IN_GetChiCards(int id, int kind, int* out);
    virtual CMJCard* IN_GetHandCardByIndex(int slot);
    virtual CMJCard* IN_GetArrowHandCardByID(int seat, int id);
    virtual CMJCard* IN_RemoveOneCardByID(int seat, int id);

    // Thrown tiles, discards, flowers.
    virtual bool TH_IsShow(int seat);
    virtual void TH_SetThrow();
    virtual void CA_SetCastoff();
    virtual void CA_ThrowToCastoff(int seat);
    virtual void CA_UpdateCastoffCard(int seat);
    virtual CMJCard* CA_GetLastThrow(int seat);
    virtual void FL_SetFlower();

    // Tile helpers.
    virtual void MJ_ClearCards(int* ids, int n);
    virtual void MJ_ClearCards32(int* ids);
    virtual int MJ_GetCardShape(int id);
    virtual int MJ_GetCardValue(int id);
    virtual int MJ_GetSortValueByMJID(int id);
    virtual int MJ_GetCardsCount32(int* ids);
    virtual int MJ_GetOtherCardsByID(int id, int* out);
    virtual CMJCard* MJ_GetCatchCard(int seat, int wallPos, int id);
    virtual CMJCard* MJ_GetThrowCard(int chair);
    virtual CMJCard* MJ_GetSelectCard();
    virtual CMJCard* MJ_GetSelectCardByCardIndex(int slot);
    virtual int MJ_FillInHandCard(int seat, int fromZero, int* ids);
    virtual void MJ_RemoveOneCard(int* ids, int id);
    virtual void MJ_SortMJID(CMJCard** cards, int n, int from, int to);
    virtual int MJ_SortCardByValue(int* in, int* out, int n);
    virtual bool MJ_IsHua(int id);
    virtual bool MJ_IsJoker(int id);
    virtual bool MJ_IsJokerSIC(int id);
    virtual int MJ_JudgePeng(int* ids, int id, int* out);
    virtual int MJ_JudgeMnGang(int* ids, int id, int* out);
    virtual int MJ_JudgeChi(int* ids, int id, int* out);
    virtual void MJ_ArrangeToLeft(int seat);
    virtual void MJ_ArrangeToRight(int seat);
    virtual void MJ_TanPai(int seat, int* ids);
    virtual void MJ_TanPaiAll(int seat, int* ids);
    virtual void MJ_TanPaiZero(int seat, int id);
    virtual void MJ_TanPaiQGAll(int seat, int tile, int* ids);

    // Meld groups; kind 1 peng, 3 chi.
    virtual void MJ_ChiPeng(int seat, int kind, _tagCOMB_CARD* group, int restore);
    virtual void MJ_ChiPeng0(int kind, _tagCOMB_CARD* group, int restore);
    virtual void MJ_ChiPeng1(int kind, _tagCOMB_CARD* group, int restore);
    virtual void MJ_ChiPeng2(int kind, _tagCOMB_CARD* group, int restore);
    virtual void MJ_ChiPeng3(int kind, _tagCOMB_CARD* group, int restore);
    virtual void MJ_MnGang(int seat, _tagCOMB_CARD* group, int restore);
    virtual void MJ_MnGang0(_tagCOMB_CARD* group, int restore);
    virtual void MJ_MnGang1(_tagCOMB_CARD* group, int restore);
    virtual void MJ_MnGang2(_tagCOMB_CARD* group, int restore);
    virtual void MJ_MnGang3(_tagCOMB_CARD* group, int restore);
    virtual void MJ_PnGang(int seat, _tagCOMB_CARD* group, int restore);
    virtual void MJ_AnGang(int seat, _tagCOMB_CARD* group, int restore);
    virtual void MJ_AnGang012(int seat, _tagCOMB_CARD* group, int restore);
    virtual void MJ_AnGang3(_tagCOMB_CARD* group, int restore);

    virtual void OnSort();
    virtual int OPE_CalcGangCount(int* out);
    virtual int OPE_CalcChiCount(int id, int* out);
    virtual void OPE_JudgeGangSelf(_tagMJ_PGCH& option);
    virtual void OPE_JudgeZiMoHuSelf(unsigned long flags, _tagMJ_PGCH& option);
    virtual void OPE_StartPlay();
    virtual void OPE_CardDXXW(int unused);

    // Replies to the own requests and notifications of any seat.
    virtual void RSP_CardsThrow(int id);
    virtual void RSP_CardsCatch(_tagCARD_CAUGHT* caught);
    virtual void RSP_CardsPeng(_tagCOMB_CARD* group);
    virtual void RSP_CardsChi(_tagCOMB_CARD* group);
    virtual void RSP_CardsHua(int id, _tagCARD_CAUGHT* caught);
    virtual void RSP_CardsGang(int code, _tagCOMB_CARD* group);
    virtual void NTF_CardsThrow(_tagCARDS_THROW* record);
    virtual void NTF_CardCaught(_tagCARD_CAUGHT* caught);
    virtual void NTF_CardPeng(_tagCOMB_CARD* group);
    virtual void NTF_CardChi(_tagCOMB_CARD* group);
    virtual void NTF_CardGang(int id, _tagCOMB_CARD* group);
    virtual void NTF_CardHua(_tagHUA_CARD* hua);
    virtual void NTF_GameWin(_tagGAME_WIN_MJ* win);
    virtual void CatchCardCallBack();
    virtual void CatchCardForGang(_tagCARD_CAUGHT* caught);

    // Touch on the own hand. testTouchEnd answers the slot of the tile to throw (a raised tile
    // touched again), or -1.
    virtual void testBeganMask(engine::Touch* touch, int mode);
    virtual void testTouchMoved(engine::Touch* touch, int mode);
    virtual int testTouchEnd(engine::Touch* touch, int mode);

    // Read access for the scene and tests.
    CMJCard* poolCard(int i) const { return i >= 0 && i < kPoolSize ? m_pPool[i] : nullptr; }
    CMJCard* wallCard(int pos) const { return pos >= 0 && pos < kPoolSize ? m_pWall[pos] : nullptr; }
    CMJCard* handCard(int seat, int slot) const {
        return validSeat(seat) && slot >= 0 && slot < kHandSlots ? m_pHand[seat][slot] : nullptr;
    }
    CMJCard* thrownCard(int seat) const { return validSeat(seat) ? m_pThrown[seat] : nullptr; }
    CMJCard* discardCard(int seat, int k) const {
        return validSeat(seat) && k >= 0 && k < kDiscards ? m_pDiscard[seat][k] : nullptr;
    }
    CMJCard* GetFirstFreeOb();
    engine::SpriteBatchNode* getBatch() const { return m_pBatch; }
    int getWallRemaining() const { return m_nWallRemaining; }
    int getRaisedIndex() const { return m_nRaisedIndex; }
    // The tile the own player drags, or null; a variant's drag sets it, the scene clears it after a
    // throw by drag (the hand is not redrawn).
    CMJCard* getDragCard() const { return m_pDragCard; }
    void setDragCard(CMJCard* card) { m_pDragCard = card; }
    void clearDragCard() {
        m_pDragCard = nullptr;
        m_nRaisedIndex = -1;
    }

protected:
    static bool validSeat(int seat) { return seat >= 0 && seat < kSeats; }
    CMJGameData* gameData();
    int ownChair();
    // The scene's draw index of a chair, -1 (logged with the operation's name) when it has none.
    int seatOfChair(int chair, const char* operation);
    int prevIndex(int seat);
    int oppoIndex(int seat);
    // Standing-hand scale of a seat, group scale, discard scale (by the tile scale table).
    double handScale(int seat) const;
    double groupScale(int seat) const;
    double castoffScale(int seat) const;
    void countDown();
    void refresh(CMJCard* card);
    // The own catch from the wall into slot 0, sliding in from up-left in 0.1 s and then calling
    // CatchCardCallBack; a joker gets its joker face.
    void slideInOwnCatch(const _tagCARD_CAUGHT& caught);
    // Takes a free tile for a seat's slot 0 or a group.
    CMJCard* takeFree();
    // The first free group block g (its top slot 17 - 4g is empty), or -1.
    int freeGroupBlock(int seat);
    // Whether the top `tiles` slots of block g are empty; when not, logs and returns the n group
    // tiles (null entries skipped) to the pool.
    bool blockFree(int seat, int g, int tiles, CMJCard** group, int n);
    // Places a meld: hand tiles[0..nHand), the claimed tile (may be null only for concealed kongs)
    // with the claim position c, in block g.
    void placeGroup(int seat, int kind, int g, int c, CMJCard** hand, int nHand, CMJCard* claimed,
                    int claimedSeat);
    // Takes the standing tiles in the highest slots of a seat out of the hand (n of them).
    int takeTopStanding(int seat, int n, CMJCard** out);
    void chiPengAt(int seat, int kind, _tagCOMB_CARD* group, int restore);
    void mnGangAt(int seat, _tagCOMB_CARD* group, int restore);
    void layOpen(int seat, int fromSlot);
    bool groupRecordOk(const _tagCOMB_CARD* group, const char* operation);
    // The play data record when it is there (at least kPlayDataBytes).
    const int32_t* playWords();
    void moveHandTo(CMJCard* card, float x, float y);

    int m_nChairCount = 4;
    int m_nWallSides = 4;
    int m_nWallRemaining = 0;
    int m_nRaisedIndex = -1;
    int m_nSpareIndex = -1;
    bool m_bSpare = false;
    bool m_bNarrow = false;
    double m_dWidthScale = 1.0;
    double m_dHeightRatio = 1.0;
    engine::Node* m_pSceneNode = nullptr;
    IBaseGame* m_pScene = nullptr;
    IMJGame* m_pMJScene = nullptr;
    CMJCard* m_pDragCard = nullptr;
    CMJCard* m_pPool[kPoolSize] = {};
    CMJCard* m_pWall[kPoolSize] = {};
    CMJCard* m_pThrown[kSeats] = {};
    CMJCard* m_pHand[kSeats][kHandSlots] = {};
    CMJCard* m_pDiscard[kSeats][kDiscards] = {};
    engine::Sprite* m_pShadow[3] = {};
    engine::SpriteBatchNode* m_pBatch = nullptr;  // retained
    NumberLabel* m_pCounter = nullptr;            // retained
};
