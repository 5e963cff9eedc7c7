// What the turn clock does at zero, and trusteeship's move every few seconds.

#include "table/framework/CGameWinApp.h"
#include "table/mahjong/CMJClock.h"
#include "table/mahjong/CMJGame.h"
#include "table/mahjong/CMJGameData.h"

void CMJGame::OPE_GameClockZero(engine::Ref*) {
    if (lookOn()) return;
    if (pCardManager) pCardManager->ResetDragCard();
    OPE_EnableHGPCG(0);
    CMJGameData* data = GetMJGameData();
    const int throwSeconds = data ? data->GetThrowSecond() : 0;
    auto catchTile = [&] {
        m_clock.nPGCH = 0;
        m_clock.bClockSound = 1;
        TC_SetDigit(throwSeconds);
        OPE_CatchOneCard();
    };
    // A claim the server holds is completed now.
    if (bOperationPending && m_clock.nPGCH == kPeng) {
        TC_SetPGCH(0);
        OPE_PengOneCard();
        return;
    }
    if (m_clock.nPGCH == kGang) {
        TC_SetPGCH(0);
        if (pCardManager && !pCardManager->IN_IsNeedThrow(3))
            OPE_MnGang();
        else if (pCardManager && pCardManager->IN_IsPnGangStatus(claims[kGang].nCardID))
            OPE_PnGang(claims[kGang].nCardID);
        bOperationPending = 0;
        return;
    }
    if (m_clock.nPGCH == kHu) {
        TC_SetPGCH(0);
        OPE_HuCard();
        bOperationPending = 0;
        return;
    }
    // A held chi is given up for the own catch.
    if (m_clock.nPGCH == kChi) {
        bOperationPending = 0;
        catchTile();
        return;
    }
    if (!pCardManager || TC_GetPointTo() != kOwnArrow) return;
    if (pCardManager->IN_IsNeedThrow(3)) {
        // The own turn ran out: a flower is laid out first, else the tile in slot 0 is thrown, and
        // trusteeship takes the next turns.
        pCardManager->IN_UnMaskCards();
        bOperationPending = 0;
        const int flower = pCardManager->IN_GetFlowerIndex();
        const int tile = pCardManager->IN_GetCardIDByIndex(3, flower == -1 ? 0 : flower);
        if (tile != -1) layOut(tile);
        if (!m_bTrusteeship) menuTrusteeshipCallback(nullptr);
        return;
    }
    if (pCardManager->TH_IsShow(0)) catchTile();
}

void CMJGame::opeAutoPlay(engine::Ref*) {
    CGameWinApp* app = GetGameWinApp();
    if (!app || app->IsLookOn() || !app->IsGameRunning()) return;
    engine::Node* guo = claimItem(kGuoItemTag);
    const bool guoShown = guo && guo->isVisible();
    if ((TC_GetPointTo() != kOwnArrow && !guoShown) || !m_bTrusteeship) return;
    if (++nAutoPlayCount < nAutoPlayPeriod) return;
    nAutoPlayCount = 0;
    if (guoShown) menuGuoCallback(guo);
    if (!pCardManager || !pCardManager->IN_IsNeedThrow(3)) return;
    const int tile = pCardManager->IN_GetFirstNotJokerCardID();
    if (tile != -1) layOut(tile);
}
