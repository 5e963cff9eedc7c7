#pragma once
// The game data object: what the server told about the hand in play. The framework fixes the
// interface; the mahjong layer answers from the start data and the game keeps the records.

#include "table/framework/GameRecords.h"

class CGameInfo {
public:
    CGameInfo() = default;
    virtual ~CGameInfo() = default;

    virtual int IsGamePlaying() = 0;
    virtual int IsForbidDesert() = 0;
    virtual int IsChairReady(int chair) = 0;
    virtual unsigned int GetStatus() = 0;
    virtual void SetStatus(unsigned int status) = 0;
    virtual int GetBoutCount() = 0;
    virtual int GetBaseDeposit() = 0;
    virtual int GetBaseScore() = 0;
    virtual int GetCurrentChairNO() = 0;
    virtual int GetBanker() = 0;
    virtual void ClearTableInfo() = 0;
    virtual void SetCurrentChairNO(int chair) = 0;
    virtual void NTF_StartGame(_tagSTART_GAME* record) = 0;
    // Clears both status words.
    virtual void ResetStatusWhenStart() { status_[0] = status_[1] = 0; }

    // Word 0 is read by the session object (IsAllowAskExit).
    unsigned int GetStatusWord(int index) const { return index == 0 || index == 1 ? status_[index] : 0; }

protected:
    unsigned int status_[2] = {0, 0};
};
