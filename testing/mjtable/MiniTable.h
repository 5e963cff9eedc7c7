#pragma once
// The least regional game on the mahjong table scene, for the table's tests and benchmark: game
// data over a table-state buffer (the start data of a hand is laid into it, a re-entry or table-state
// reply replaces it), a session object that takes the players of the enter replies, a dispatcher
// that starts the hand when its start data arrives and ends it with the result, and a scene that
// runs the hand's opening in the order a regional game does, enables the claim arrow and rebuilds
// the table from the table state on re-entry. The session is the hall's (testing/table's
// TableHall); the game connection is the test's.

#include <memory>
#include <string>

#include "table/mahjong/CMJGame.h"
#include "table/mahjong/CMJGameData.h"
#include "table/mahjong/CMJGameNotify.h"
#include "table/mahjong/CMJGameWinApp.h"

namespace testing_support {

class MiniGameData : public CMJGameData {
public:
    static constexpr int kTableBytes = 7476;

    MiniGameData();
    int IsGamePlaying() override { return GetStatus() & 1; }
    int IsChairReady(int) override { return 1; }
    void ClearTableInfo() override;
    void NTF_StartGame(_tagSTART_GAME*) override {}
    _tagMJ_START_DATA* GetMJStartData() override;
    void* GetMJPlayData() override;
    _tagGAME_WIN_MJ* GetGameWinMJ() override;
    int GetCardCount(int chair) override;
    int GetMyChairCards(int* out) override;
    int GetChairCards(int chair, int* out) override;

    // The start data of a hand (2,316 bytes): its head, the tile counts and the own tiles go to
    // their table-state places; the play data is emptied.
    bool takeStart(const void* data, int len);
    // A table state (at least kTableBytes).
    bool takeTableState(const void* data, int len);
    bool takeWin(const void* data, int len);

    std::string table;  // the table-state bytes
    bool hasTable = false;
    std::string win;
    bool hasWin = false;
};

class MiniSession : public CMJGameWinApp {
public:
    explicit MiniSession(GameData* hall) : CMJGameWinApp(hall) {}
    int GetTableChairCount() override { return 4; }
    CGameInfo* GetGameInfo() override { return &data; }
    CMJGameData* GetMJGameData() override { return &data; }
    void OnEnterGameOK(void* bytes, unsigned int len) override;
    void OnEnterGameDXXW(void* bytes, unsigned int len) override;

    MiniGameData data;

private:
    // The player block after `head` bytes of an enter reply.
    void takePlayers(const void* bytes, unsigned int len, unsigned int head);
};

class MiniTable : public CMJGame {
public:
    static MiniTable* create(MiniSession* session);
    CGameWinApp* GetGameWinApp() override { return session_; }

    // The hand's opening as the regional game runs it when the start data has come.
    virtual void startHand();
    // The table rebuilt from the table state.
    void OPE_DXXW() override;
    void createArrowAnimation() override;

    // Test access.
    void setStatus(int status) { nGameStatus = status; }
    int pointTo() { return TC_GetPointTo(); }
    int pgch() { return TC_GetPGCH(); }

protected:
    explicit MiniTable(MiniSession* session);

private:
    // The start menu and the ready marks go when a hand starts.
    void hideStart();
    MiniSession* session_;
};

class MiniNotify : public CMJGameNotify {
public:
    MiniNotify(MiniTable* table, MiniSession* session)
        : CMJGameNotify(table), table_(table), session_(session) {}
    CGameWinApp* GetGameWinApp() override { return session_; }
    void OnNotifyReceived(_tagCONTEXT_HEAD* head, REQUEST* request) override;
    void onCheckVersionOld() override {}
    void onCheckVersionNew() override {}

    static constexpr int kGameStart = 211040;
    static constexpr int kGameWin = 211080;

protected:
    void hallGetFinished() override {}
    void hallCleanupDownloadPath() override {}

private:
    MiniTable* table_;
    MiniSession* session_;
};

}  // namespace testing_support
