#pragma once
// The regional game's data: the records the application object keeps (ENTER_INFO, TABLE_INFO and the
// last end-of-hand record with its entries), read by the scene, the tile manager and the result
// dialog. Start data and end-of-hand records reach it checked by the dispatcher. Main thread only.

#include "game/LqdzRecords.h"
#include "table/mahjong/CMJGameData.h"

class CGameInfoEx : public CMJGameData {
public:
    CGameInfoEx();
    ~CGameInfoEx() override = default;

    // Bit 0 of the start head's status word.
    int IsGamePlaying() override;
    // Bit 2 of the chair's status word in ENTER_INFO.
    int IsChairReady(int chair) override;
    void ClearTableInfo() override;
    // Marks the record's chair (word 3) as started.
    void NTF_StartGame(_tagSTART_GAME* record) override;
    // Clears the started bit of all eight status words.
    void ResetStatusWhenStart() override;
    _tagMJ_START_DATA* GetMJStartData() override;
    void* GetMJPlayData() override;
    // Stores the kLqdzStartDataBytes of a hand's start into TABLE_INFO; what the start data does
    // not carry (offline flags, tianjiao decisions, wall count, play data) keeps its value.
    void NTF_GameStart(_tagMJ_START_DATA* start) override;
    int GetCardCount(int chair) override;
    // The 32 own tile slots; the number of ids before the first -1.
    int GetMyChairCards(int* out) override;
    // The chair's 32 slots of the last end-of-hand record's hands; as above.
    int GetChairCards(int chair, int* out) override;
    bool IsFanJoker() override { return false; }

    virtual _tagGAME_WIN_MJ_2* GetGameWinMJ2() { return &win_; }
    virtual TABLE_INFO* GetGameTableInfo() { return &table_; }
    // The head and `entries` entries that follow it (the caller clamped the count to 4 and to what
    // was received): the start head's status word becomes 0, the head and the entries are stored.
    virtual void NTF_GameWin(_tagGAME_WIN_MJ_2* win, int entries);
    // The seconds of the tianjiao decision (byte 164 of the start head).
    virtual int GetTianJiaoSecond();
    // Clears the started bit of chairs 0-7; other values do nothing.
    virtual void OnPlayerAbort(int chair);

    ENTER_INFO* GetEnterInfo() { return &enter_; }
    // The stored entries: kLqdzChairs slots, GetWinEntryCount() of them from the last record.
    _tagGAME_WIN_ENTRY* GetWinEntries() { return entries_; }
    int GetWinEntryCount() const { return entryCount_; }

private:
    ENTER_INFO enter_;
    TABLE_INFO table_;
    _tagGAME_WIN_MJ_2 win_;
    _tagGAME_WIN_ENTRY entries_[kLqdzChairs];
    int entryCount_ = 0;
};
