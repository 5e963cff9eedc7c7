// Tianjiao, the pre-throw and the sing and dance choices of the table scene.

#include <string>

#include "game/CGameApp.h"
#include "game/CGameRequest.h"
#include "game/Game.h"
#include "game/GameManager.h"

void Game::NTF_TianJiao(_tagCOMB_CARD*) {}
void Game::RSP_TianJiao() {}
void Game::RSP_CardsThrow2(_tagTHROW_OK*) {}
void Game::RSP_PreThrowCard(_tagTHROW_OK*) {}
void Game::ShowHintForYellowCard(int) {}
void Game::EnableTanButton(bool) {}
void Game::OPE_TianJiao(int) {}
void Game::sendTianJiaoInFo(float) {}
void Game::OnCHANGGE() {}

int Game::JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(int tile) {
    GameManager* manager = getGameManager();
    return manager ? manager->JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(tile) : 0;
}

void Game::OPE_ButtonPressed(int) {}
void Game::menuTianJiaoCallback(engine::Ref*) {}
void Game::menuBuJiaoCallback(engine::Ref*) {}
int Game::OPE_ThrowOneCard2(int) {
    return 0;
}
int Game::REQ_ThrowCard2(int) {
    return 0;
}
void Game::menuChangGeCallback(engine::Ref*) {}
void Game::OnSingDanceAutoPlay() {}
bool Game::OPE_PreThrowOneCard(int) {
    return false;
}
int Game::REQ_PreThrowCardEx(int) {
    return 0;
}
void Game::menuAutoTanCallback(engine::Ref*) {}
void Game::menuTiaoWuCallback_New(engine::Ref*) {}
void Game::menuCancelChangGeTiaoWuCallback(engine::Ref*) {}
void Game::createTianJiaoSingDanceAnimation() {}
void Game::ShowTianJiaoAnimation(int) {}
void Game::ShowTianJiaoCallback(engine::Node*) {}
void Game::ShowSingAnimation(int) {}
void Game::ShowSingCallback(engine::Node*) {}
void Game::ShowDanceAnimation(int) {}
void Game::ShowDanceCallback(engine::Node*) {}
void Game::ShowHintForSelectTianJiao() {}
void Game::HideHintForSelectTianJiao() {}
void Game::ShowHintForWaitTianJiao() {}
void Game::HideHintForWaitTianJiao() {}
void Game::ShowHintForSelectCardTiaoWu() {}
void Game::HideHintForSelectCardTiaoWu() {}
void Game::OPE_ShowChangeGeTiaoWuBtn() {}
void Game::OPE_HideChangeGeTiaoWuBtn() {}

// Until the decision phase is built, the own chair passes its tianjiao decision at once and play
// starts straight after the deal.
void Game::OPE_BeginTianJiao() {
    m_bNoTouch = false;
    if (!m_pGameRequest || isLookOn()) {
        OPE_StartPlay();
        return;
    }
    CGameApp* app = GetGameApp();
    _tagCOMB_CARD rec{};
    rec.head.nUserID = app->GetUserID();
    rec.head.nRoomID = app->GetRoomID();
    rec.head.nTableNO = app->GetTableNO();
    rec.head.nChairNO = app->GetChairNO();
    rec.dwFlags = LQDZ_TIANJIAO_PASS;
    std::string name = "Game::OPE_BeginTianJiao";
    int unused = 0;
    m_pGameRequest->TianJiao(name, GS_LQDZ_TIANJIAO, &rec, nullptr, unused);
    OPE_StartPlay();
}
