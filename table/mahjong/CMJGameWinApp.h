/*
 * Gives a game's session object neutral answers to override: the virtual queries return fixed
 * numbers and the actions do nothing. GetMJGameData returns null until a derived class supplies
 * its data, so a caller must allow for that.
 */
#pragma once
// The mahjong session object; the game derives its single session object from it.

#include "table/framework/CGameWinApp.h"

class CMJGameData;

class CMJGameWinApp : public CGameWinApp {
public:
    CMJGameWinApp() = default;
    explicit CMJGameWinApp(GameData* data) : CGameWinApp(data) {}
    ~CMJGameWinApp() override = default;

    int GetUserConfig() override { return 1; }
    virtual void UpdateTableInfo() {}
    virtual int IsRejectKanPaiAsk() { return 0; }
    virtual int GetChairCardsCount() { return 32; }
    virtual CMJGameData* GetMJGameData() { return nullptr; }
    virtual int IsSilence() { return 0; }
    virtual void CreateArrageTable() {}
    virtual void DisBandTable() {}
    virtual int IsRejectPassSound() { return 0; }
    void InitAppSet() {}
};
