#pragma once
// Interim game delegate: loads the game's string table at creation and answers the hall's questions
// with neutral values (no settings layer, empty level titles, the first listed room for a quick
// start); there is no table to pause or notify yet.

#include "hall/core/GameDelegate.h"

class GameDelegateEx : public GameDelegate {
public:
    static GameDelegateEx* sharedLqdzGameDelegate();

    void onCreate() override;
    void onNotifyAdminMsgToRoom(const char* text) override;
    engine::Layer* getSettingLayer() override { return nullptr; }
    const char* getPointLevel(int) override { return ""; }
    const char* getDepositLevel(int) override { return ""; }
    // The first room's id; -1 for an empty or missing list.
    int GetQuickStartRoomID(engine::Array* rooms) override;

private:
    GameDelegateEx() = default;
};
