/*
 * Declares one scene object that serves both the general table interface and the regional game's
 * interface, so that calls through either land in one list in the order they arrive.
 */
#pragma once
// The recording table scene of testing/table, taking the regional game's own calls (ILqdzGame) too.

#include <memory>
#include <string>

#include "game/CGameApp.h"
#include "game/CGameNotifyEx.h"
#include "game/CGameRequest.h"
#include "game/ILqdzGame.h"
#include "testing/table/TableTestbed.h"

namespace testing_support {

class LqdzRecordingScene : public RecordingTableScene, public ILqdzGame {
public:
    explicit LqdzRecordingScene(CGameWinApp* app) : RecordingTableScene(app) {}

    using RecordingTableScene::NTF_MSG;
    void NTF_GameStart(_tagMJ_START_DATA* start) override;
    void NTF_GameWin(_tagGAME_WIN_MJ_2* win) override;
    void NTF_TianJiao(_tagCOMB_CARD* record) override;
    // Declaring NTF_MSG here hides the base class's functions of that name; the using declaration
    // above brings them back for calls made through this class.
    void NTF_MSG(_tagSYSTEMMSG* msg) override;
    void NTF_PlayerOffline(int userId) override;
    void RSP_TianJiao() override { calls.push_back("RSP_TianJiao()"); }
    void RSP_CardsThrow2(_tagTHROW_OK* reply) override;
    void RSP_PreThrowCard(_tagTHROW_OK* reply) override;
    void NTF_HasPlayLottery(int* drawsLeft) override;
    void NTF_DealLotteryResult(GOTOLOTTERYRESULT* result) override;
    void NTF_MoveMentEnd(_tagROOMMOVEMENTSET* state) override;
    void NTF_DealLotteryInfo(PLAYLOTTERYINFO* info) override;
};

}  // namespace testing_support
