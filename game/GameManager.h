#pragma once
// The regional game's tile manager: the mahjong layer's manager with the variant's rules (108 tiles,
// no flowers dealt, 18 hand slots, 14 dealt), its tiles (CGameCard), the WeiDeng indicator and the
// wall counter, the variant's catch, kong, throw, deal, re-entry and end-of-hand layouts, and the
// decisions of its auto-play and declarations: the automatic throw, the least useful tile, which own
// tiles may be thrown (masks), when a throw offers sing and dance, kongs while declared, and the tan
// marks with which a dancing player names the tiles he lays open.
//
// Declared: the own chair's sing, dance or tianjiao flag of the table record is set. The checks that
// need a winning-hand analysis build their own rule table for the query.

#include "game/ILqdzGame.h"
#include "game/LqdzRecords.h"
#include "table/mahjong/CMJCardManager.h"

class CGameCard;
class CGameInfoEx;
class CGameTable;

class GameManager : public CMJCardManager {
public:
    static constexpr unsigned long kGameFlags = 0xa0042100ul;
    static constexpr int kIndicatorTag = 94;
    static constexpr int kWordShengTag = 104;
    static constexpr int kWordZhangTag = 105;
    // The clock's claim state while the sing or dance choice is pending.
    static constexpr int kPGCHSingDance = 6;

    GameManager(engine::Node* sceneNode, IBaseGame* scene, IMJGame* mjScene, ILqdzGame* lqdzScene);
    template <class Scene>
    explicit GameManager(Scene* scene)
        : GameManager(static_cast<engine::Node*>(scene), static_cast<IBaseGame*>(scene),
                      static_cast<IMJGame*>(scene), static_cast<ILqdzGame*>(scene)) {}
    ~GameManager() override;

    bool CreateCards() override;
    CGameWinApp* getGameWinApp() override;
    unsigned long RUL_GetGameFlags() override { return kGameFlags; }
    int RUL_GetMJTotalCount() override { return 108; }
    int RUL_GetMJFlowerCount() override { return 28; }
    int RUL_GetMaxInHandCount() override { return 18; }
    int RUL_GetInitInHandCount() override { return 14; }
    void IN_SetInHand() override;
    void IN_UnMaskCards() override;
    void IN_UpdateHandCard(int seat) override;
    int IN_MaskCardsForFlower() override;
    bool IN_IsOpen(int seat) override;
    void TH_SetThrow() override;
    int OPE_CalcGangCount(int* out) override;
    void OPE_JudgeGangSelf(_tagMJ_PGCH& option) override;
    void OPE_StartPlay() override;
    void OPE_CardDXXW(int unused) override;
    void RSP_CardsThrow(int id) override;
    void RSP_CardsCatch(_tagCARD_CAUGHT* caught) override;
    void NTF_CardCaught(_tagCARD_CAUGHT* caught) override;
    void NTF_CardGang(int id, _tagCOMB_CARD* group) override;
    void CatchCardCallBack() override;
    void testBeganMask(engine::Touch* touch, int mode) override;
    void testTouchMoved(engine::Touch* touch, int mode) override;
    int testTouchEnd(engine::Touch* touch, int mode) override;

    virtual void LoadAI();
    virtual int OPE_GetUselessCard();
    virtual int OPE_GetAutoPlayCard();
    virtual int OPE_GetWeight(const int* ids, const int* remaining, const int* meldSuits, int skip);
    virtual int GetMaxWeightIndex(const int* values, int start, int n);
    virtual void CatchCardForGang(_tagCARD_CAUGHT_EX* caught);
    virtual void RSP_CardsThrow2(int id);
    virtual void MJ_LayDownCards(int seat);
    virtual void TanCard(int id1, int id2);
    virtual int IN_GetZeroIndex();
    virtual int OPE_OtherJudgeSelf() { return 0; }
    virtual void testBeganMaskTan(engine::Touch*, int) {}
    virtual void testTouchMovedTan(engine::Touch*, int) {}
    virtual int testTouchEndTan(engine::Touch* touch, int mode);
    virtual bool CanTanEnable();
    virtual void NTF_GameWin(_tagGAME_WIN_MJ_2* win);
    virtual void RemoveTanAllHandCard();
    virtual void OnSortDXXW();
    virtual void NTF_GameWinDXXW(_tagGAME_WIN_MJ_2* win);
    virtual bool OPE_JudgeChangeGeTiaoWuWhenThrowCard(int id);

    using CMJCardManager::CatchCardForGang;
    using CMJCardManager::NTF_GameWin;

    void SetWeiDengID(int id) { m_nWeiDengID = id; }
    int GetWeiDengID() const { return m_nWeiDengID; }
    void ShowWeiDengCard();
    void ShowWeiDengCard(int id);
    void HideWeiDengCard();
    void IN_MaskAllCardInHand();
    void GetTanCards();
    void IN_MaskAllCardCannotThrow();
    void CB_MJ_HitWhenThrow(int slot);
    void IN_MaskCardsForCHANGGE();
    void GetAutoTan();
    int JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(int id);

    // Read access for the scene and tests.
    int tanMark(int slot) const { return slot >= 0 && slot < kHandSlots ? m_nTanMarks[slot] : 0; }
    CGameCard* indicator() const { return m_pIndicator; }
    CGameTable* ruleTable() const { return m_pRules; }
    bool isDeclared();
    // The wall counter's number as shown.
    int counterNumber() const { return m_nWallRemaining; }

protected:
    CGameInfoEx* infoEx();
    TABLE_INFO* tableInfo();
    CGameCard* own(int slot) const;
    // Present and active own tile in a slot, or null.
    CGameCard* ownFree(int slot) const;
    int indexOf(int id) const;
    bool inLayOpenList(int index);
    // A rule table with the own chair's hand counts of the listed ids (-1 skipped) and fan bounds.
    void fillRules(CGameTable& table, const int* ids, int n);
    void counterDown();
    void placeCounterWords();
    void toggleMark(int slot);
    void updateTanButton();
    void clearMarks();
    void gameWin(bool reentry);
    int huKind(int chair);
    int huCard(int chair);

    ILqdzGame* m_pLqdzScene = nullptr;
    CGameTable* m_pRules = nullptr;
    int m_nSuitWeight = 0;
    int m_nPairWeight = 0;
    int m_nTripletWeight = 0;
    int m_nSequenceWeight = 0;
    int m_nOpenWeight = 0;
    int m_nWeiDengID = -1;
    int m_nTanMarks[kHandSlots] = {};
    int m_nTouchedColumn = -1;
    bool m_bDragFlag = false;
    CGameCard* m_pIndicator = nullptr;  // retained
};
