#pragma once
// The regional game's answer to the hall: the hall's GameDelegate, through which the hall creates,
// starts, pauses, resumes and informs the game and asks it for its settings layer, texts, titles
// and the quick-start room. It knows the table scene that is open, so that hall events reach the
// table; without one the table's notices do nothing. Lives for the process. Main thread only.

#include <vector>

#include "hall/core/GameDelegate.h"

class Game;

class GameDelegateEx : public GameDelegate {
public:
    static GameDelegateEx* sharedLqdzGameDelegate();

    // The open table scene (set by its constructor, cleared by its destructor); null without one.
    void setOpenGame(Game* game) { m_pGame = game; }
    Game* getOpenGame() const { return m_pGame; }

    // The open table closes its connection and shows "G_LOGON_AGAIN" / "G_KICKEDOFF_BYADMIN" with a
    // button that leaves for the login screen.
    void onNotifyKickedOffAgainLogin() override;
    void onNotifyKickedOffByAdmin() override;
    void onNotifyAdminMsgToRoom(const char* text) override;
    void onPause() override;
    void onResume() override;
    // Adds "lqdz_strings.xml" to the string table.
    void onCreate() override;
    // The room server seated the user: the table scene replaces the running scene.
    void onStart() override;
    // The game's settings dialog over the game's sound object.
    engine::Layer* getSettingLayer() override;
    const char* getHelpRuleContent() override;
    const char* getHelpQuestionContent() override;
    const char* getHelpIntroductionContent() override;
    // The title of a score: "G_POINT_LEVEL_0" below 100 up to "G_POINT_LEVEL_19" from 866400.
    const char* getPointLevel(int score) override;
    // The title of a deposit: "G_DEPOSIT_LEVEL_1" below 0, "G_DEPOSIT_LEVEL_2" from 0, then one more
    // level per doubling from 100 up to "G_DEPOSIT_LEVEL_21" from 26214400.
    const char* getDepositLevel(int deposit) override;
    // Orders the rooms (an array of IRoom) by minimum deposit, largest first, and takes the first
    // whose range (minimum above 0) holds the user's deposit; kOfflineRoomId when none does.
    int GetQuickStartRoomID(engine::Array* rooms) override;
    // Appends the texts of "Z_TIPS_0" to "Z_TIPS_9", in this order.
    virtual void getTips(std::vector<const char*>& tips);

    // The keys behind the two titles (tests hold them against the tables).
    static const char* pointLevelKey(int score);
    static const char* depositLevelKey(int deposit);
    // The quick-start choice for a deposit, without the hall's session.
    static int quickStartRoomFor(engine::Array* rooms, int deposit);

    virtual ~GameDelegateEx() = default;

private:
    GameDelegateEx() = default;

    Game* m_pGame = nullptr;
};
