/*
 * Appends one text entry to the inherited calls list for each notification or reply, made of the
 * method's name and the one or two fields that identify the event, so that a test can check what
 * the scene was told and in what order. Nothing is passed on to the base scene. The NTF methods
 * that take a pointer read through it at once, so the caller must give a real object.
 */
#include "testing/lqdz/LqdzTestbed.h"

namespace testing_support {

void LqdzRecordingScene::NTF_GameStart(_tagMJ_START_DATA* start) {
    calls.push_back("NTF_GameStart(banker " + std::to_string(start->nBanker) + ")");
}

void LqdzRecordingScene::NTF_GameWin(_tagGAME_WIN_MJ_2* win) {
    calls.push_back("NTF_GameWin(" + std::to_string(win->nHuCount) + ")");
}

void LqdzRecordingScene::NTF_TianJiao(_tagCOMB_CARD* record) {
    calls.push_back("NTF_TianJiao(" + std::to_string(record->head.nChairNO) + ")");
}

void LqdzRecordingScene::NTF_MSG(_tagSYSTEMMSG* msg) {
    calls.push_back("NTF_MSG(" + std::to_string(msg->nMsgID) + "," + std::to_string(msg->nChairNO) + ")");
}

void LqdzRecordingScene::NTF_PlayerOffline(int userId) {
    calls.push_back("NTF_PlayerOffline(" + std::to_string(userId) + ")");
}

// A null reply is a valid input here, so only its presence is recorded. Without std::string at the
// front the first + would join two char pointers and not compile.
void LqdzRecordingScene::RSP_CardsThrow2(_tagTHROW_OK* reply) {
    calls.push_back(std::string("RSP_CardsThrow2(") + (reply ? "data" : "null") + ")");
}

void LqdzRecordingScene::RSP_PreThrowCard(_tagTHROW_OK* reply) {
    calls.push_back(std::string("RSP_PreThrowCard(") + (reply ? "data" : "null") + ")");
}

void LqdzRecordingScene::NTF_HasPlayLottery(int* drawsLeft) {
    calls.push_back("NTF_HasPlayLottery(" + std::to_string(*drawsLeft) + ")");
}

void LqdzRecordingScene::NTF_DealLotteryResult(GOTOLOTTERYRESULT* result) {
    calls.push_back("NTF_DealLotteryResult(" + std::to_string(result->nUserID) + ")");
}

void LqdzRecordingScene::NTF_MoveMentEnd(_tagROOMMOVEMENTSET* state) {
    calls.push_back("NTF_MoveMentEnd(" + std::to_string(state->nState) + ")");
}

void LqdzRecordingScene::NTF_DealLotteryInfo(PLAYLOTTERYINFO* info) {
    calls.push_back("NTF_DealLotteryInfo(" + std::to_string(info->nWaitSeconds) + ")");
}

}  // namespace testing_support
