// The table scene's game channel and side features: lottery, notices, low power and sharing.

#include "game/CGameRequest.h"
#include "game/Game.h"

void Game::planeDidTouched(int) {}
void Game::NTF_HasPlayLottery(int*) {}
void Game::NTF_DealLotteryResult(GOTOLOTTERYRESULT*) {}
void Game::NTF_MoveMentEnd(_tagROOMMOVEMENTSET*) {}
void Game::NTF_DealLotteryInfo(PLAYLOTTERYINFO*) {}
int Game::REQ_SendDvrrMsgToServer(unsigned int msgId, unsigned int len, void* data, int ex) {
    if (!m_pGameRequest) return -1;
    return ex ? m_pGameRequest->SendLqdzMsgToServerEx(msgId, len, data)
              : m_pGameRequest->SendLqdzMsgToServer(msgId, len, data, false);
}
void Game::LowPower() {}
void Game::OPE_ShowActivityBount(int) {}
void Game::OPE_ShowActivityBount(bool) {}
void Game::OPE_StopAniLottery(bool) {}
void Game::startDisenableLottery(float) {}
void Game::activityBountCallback(engine::Ref*) {}
void Game::bbsCallback() {}
void Game::startBBSFromQueue(float) {}
void Game::startBBS(float) {}
void Game::OPE_ShowBBS(const char*) {}
void Game::OPE_SendPhoneNumber(const char*) {}
void Game::sendSearchDXInFo(float) {
    REQ_SendDvrrMsgToServer(LQDZ_MSG_SEARCH_DXINFO, 0, nullptr, 0);
}

void Game::sendAutoManAssist(float) {
    REQ_SendDvrrMsgToServer(LQDZ_MSG_AUTO_ASSIST, 0, nullptr, 0);
}
void Game::showShareBtn(bool) {}
void Game::menuShareCallback(engine::Ref*) {}
