#pragma once
// What the regional game's dispatcher needs of the game scene besides IBaseGame and IMJGame: the
// game's notifications, its replies and its game-channel answers. The game scene implements it.
// Records were checked by the dispatcher: each covers its structure, and its chairs, tile ids and
// counts are in range; a dance throw notice (kind 8) handed to IMJGame::NTF_CardsThrow is a whole
// _tagCARDS_THROW_KAI, and a kong reply handed to IMJGame::RSP_CardsGang a whole
// _tagCARD_CAUGHT_EX.

#include "game/LqdzRecords.h"

class ILqdzGame {
public:
    virtual ~ILqdzGame() = default;

    // The start data was stored in TABLE_INFO.
    virtual void NTF_GameStart(_tagMJ_START_DATA* start) = 0;
    // The end-of-hand record was stored (the game data holds its entries).
    virtual void NTF_GameWin(_tagGAME_WIN_MJ_2* win) = 0;
    // The table's tianjiao decisions (words 6-9).
    virtual void NTF_TianJiao(_tagCOMB_CARD* record) = 0;
    // A system message; a win message (id 3) is a whole _tagSYSTEMMSG_WIN.
    virtual void NTF_MSG(_tagSYSTEMMSG* msg) = 0;
    virtual void NTF_PlayerOffline(int userId) = 0;

    // Replies; the throw replies get the reply data as it came (null when it had none).
    virtual void RSP_TianJiao() = 0;
    virtual void RSP_CardsThrow2(_tagTHROW_OK* reply) = 0;
    virtual void RSP_PreThrowCard(_tagTHROW_OK* reply) = 0;

    // Game-channel answers.
    virtual void NTF_HasPlayLottery(int* drawsLeft) = 0;
    virtual void NTF_DealLotteryResult(GOTOLOTTERYRESULT* result) = 0;
    virtual void NTF_MoveMentEnd(_tagROOMMOVEMENTSET* state) = 0;
    virtual void NTF_DealLotteryInfo(PLAYLOTTERYINFO* info) = 0;

    // What the tile manager asks of the scene; the defaults are those of a scene without them.
    // The clock's claim state (6 while the sing or dance choice is pending).
    virtual int TC_GetPGCH() { return 0; }
    // The chair that played last before the current one, -1 when none.
    virtual int GetPreActiveChair() { return -1; }
    // The hint that a chair's laid-open (yellow) tiles are on show.
    virtual void ShowHintForYellowCard(int) {}
    // Enables or disables the declaration panel's tan button.
    virtual void EnableTanButton(bool) {}
    // Per chair: how it won (0 none, 1 discard, 2 self-drawn, 4 kong) and the won tile (-1 none).
    virtual int GetHuKind(int) { return 0; }
    virtual int GetHuCard(int) { return -1; }
    virtual void SetHuState(int, int, int) {}
};
