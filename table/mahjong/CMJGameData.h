#pragma once
// The mahjong game data: accessors over the start data of the hand that the game keeps
// (GetMJStartData), and the tile style table. Without start data every accessor answers 0 (the flag
// tests false, IsFanJoker false) and the setters do nothing.

#include "table/framework/CGameInfo.h"
#include "table/mahjong/MJRecords.h"

class CMJGameData : public CGameInfo {
public:
    static constexpr int kStyleCount = 33;

    CMJGameData();
    ~CMJGameData() override = default;

    int IsForbidDesert() override;
    unsigned int GetStatus() override;
    void SetStatus(unsigned int status) override;
    int GetBoutCount() override;
    int GetBaseDeposit() override;
    int GetBaseScore() override;
    int GetCurrentChairNO() override;
    int GetBanker() override;
    void SetCurrentChairNO(int chair) override;

    // The game's records; none in this layer.
    virtual _tagMJ_START_DATA* GetMJStartData() { return nullptr; }
    virtual void* GetMJPlayData() { return nullptr; }
    virtual _tagGAME_WIN_MJ* GetGameWinMJ() { return nullptr; }
    virtual void NTF_GameStart(_tagMJ_START_DATA*) {}
    // Fills the tile style table for the device's view frame.
    virtual void InitMJStyle();
    virtual int GetCurrentCatchNO();
    virtual int GetThrowSecond();
    virtual int GetPGCHSecond();
    virtual int GetJokerNO();
    virtual int GetJokerID();
    virtual int GetJokerID2();
    virtual int GetFanPaiID();
    virtual int GetBeginNO();
    virtual int GetTailTaken();
    // From the game-win record; -1 without one.
    virtual int GetHuChair();
    virtual int GetCardCount(int) { return 0; }
    virtual int GetMyChairCards(int*) { return 0; }
    virtual int GetChairCards(int, int*) { return 0; }
    // The four dice words into out (4 ints); out untouched without start data.
    virtual void GetDices(int* out);
    virtual unsigned int GetCurrentFlags();
    virtual int* GetMJStyleInfo() { return style_; }
    virtual bool IsWaitThrow();
    virtual int IsQuickCatch();
    virtual bool IsFanJoker();
    virtual int IsJokerSortIn();
    virtual int IsBaibanNoSort();
    virtual int IsAnGangShow();
    // From the game-win record; false without one.
    virtual bool IsZiMoHu();
    virtual bool IsThrowDiceTwice();

protected:
    int style_[kStyleCount];
};
