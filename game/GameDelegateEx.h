#pragma once
// Interim game delegate: loads the game's string table at creation and answers the hall's questions
// with neutral values (no settings layer, empty level titles, the first listed room for a quick
// start); the table scene registers itself here while it is open.

#include "hall/core/GameDelegate.h"

class Game;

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
    // The room server seated the user: the table scene replaces the running scene.
    void onStart() override;

    // The open table scene (set by its constructor, cleared by its destructor); null without one.
    void setOpenGame(Game* game) { m_pGame = game; }
    Game* getOpenGame() const { return m_pGame; }

private:
    GameDelegateEx() = default;
    Game* m_pGame = nullptr;
};
