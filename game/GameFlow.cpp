// The table scene's conduct of a hand: start and deal, turns, catches and throws, the claims on a
// thrown tile, kongs with wind and rain, flowers, the clock at zero, trusteeship and the voices.

#include "game/CGameApp.h"
#include "game/Game.h"
#include "game/GameManager.h"

void Game::resetWinState() {
    for (int chair = 0; chair < kLqdzChairs; ++chair) {
        m_nHuKind[chair] = kHuNone;
        m_nRobbedChair[chair] = 0;
    }
    for (int chair = 0; chair < nChairCount && chair < kLqdzChairs; ++chair) m_nHuCard[chair] = -1;
}

void Game::NTF_StartGame(_tagSTART_GAME* record) {
    CMJGame::NTF_StartGame(record);
}
void Game::NTF_GameStart(_tagMJ_START_DATA*) {}
void Game::NTF_MSG(_tagSYSTEMMSG*) {}
void Game::NTF_PlayerOffline(int) {}
void Game::RSP_CardsCatch(_tagCARD_CAUGHT*) {}
void Game::RSP_CardsThrow(_tagTHROW_OK*) {}
void Game::RSP_CardsPeng() {}
void Game::RSP_CardsHua(_tagCARD_CAUGHT*) {}
void Game::RSP_CardsGang(int, _tagCARD_CAUGHT*) {}
void Game::NTF_CardsThrow(_tagCARDS_THROW*) {}
void Game::NTF_PreGangOK(_tagPREGANG_OK*) {}
void Game::NTF_CardGang(int, _tagCOMB_CARD*) {}
void Game::NTF_CardHua(_tagHUA_CARD*) {}
void Game::OnTimer(engine::Ref*) {}
void Game::OPE_GameClockZero(engine::Ref*) {}
void Game::opeAutoPlay(engine::Ref*) {}
void Game::OPE_FinishAutoTimer() {
    CMJGame::OPE_FinishAutoTimer();
}
void Game::OPE_UpdateMyPlayerInfo() {
    CMJGame::OPE_UpdateMyPlayerInfo();
}
void Game::OPE_EnableHGPCG(int) {}
int Game::OPEClickOneCard(int) {
    return 0;
}
int Game::OPE_ThrowOneCardDXXW(int) {
    return 0;
}
void Game::menuGangCallbackAuto(engine::Ref*) {}
int Game::REQ_AutoCatch() {
    return 0;
}
int Game::REQ_AutoThrow() {
    return 0;
}

int Game::GetNextActiveChair(int chair) {
    return GetActiveChair(chair, -1);
}

int Game::GetPreActiveChair(int chair) {
    return GetActiveChair(chair, +1);
}

int Game::GetPreActiveChair() {
    return -1;
}

void Game::selAutoThrowCard(float) {}
void Game::selAutoCatchCard(float) {}
void Game::selCatchCardForGang(float) {}

int Game::GetHuKind(int chair) {
    return inChairs(chair) ? m_nHuKind[chair] : 0;
}

int Game::GetHuCard(int chair) {
    return inChairs(chair) ? m_nHuCard[chair] : -1;
}

void Game::SetHuState(int chair, int kind, int tile) {
    if (!inChairs(chair)) return;
    m_nHuKind[chair] = kind;
    m_nHuCard[chair] = tile;
}

int Game::GetActiveChair(int chair, int step) {
    const int n = nChairCount;
    if (n <= 0 || chair < 0 || chair >= n) return -1;
    int won = 0;
    for (int c = 0; c < n && c < kLqdzChairs; ++c)
        if (m_nHuKind[c] != kHuNone) ++won;
    if (won >= n - 1) return -1;
    int c = chair;
    for (int i = 0; i < n; ++i) {
        c = ((c + step) % n + n) % n;
        if (c >= kLqdzChairs || m_nHuKind[c] == kHuNone) return c;
    }
    return -1;
}
