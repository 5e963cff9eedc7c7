#pragma once
// The regional game's application object: four chairs, 32 tile slots a chair, no user
// configuration; it keeps the game data (CGameInfoEx) with the enter and table-state records and
// owns the waiting state (Response) of the table's requests. One instance while a table is open:
// the scene creates it on first use (sharedVqGameWinApp) and destroys it with itself
// (purgeVqGameWinApp). Main thread only.
//
// Enter, re-entry and table-state replies are taken only when they hold their fixed part; a player
// block behind it is taken only when it holds its 60 bytes and all the N x 136-byte player records
// it announces (N capped by the chair count). A table state that does not pass
// LqdzCheckTableInfo is not taken.

#include <memory>

#include "game/CGameInfoEx.h"
#include "table/mahjong/CMJGameWinApp.h"

class CGameApp : public CMJGameWinApp {
public:
    // Over the hall's session data; a second constructor takes another (tests).
    CGameApp();
    explicit CGameApp(GameData* data);
    ~CGameApp() override;

    static CGameApp* sharedVqGameWinApp();
    static void purgeVqGameWinApp();
    // Makes app the instance (a test's, over its own session data); the next purge deletes it.
    static void adoptVqGameWinApp(CGameApp* app);

    void getScoreLevel(int score, char* out) override;
    int GetTableChairCount() override { return kLqdzChairs; }
    int GetUserConfig() override { return 0; }
    ENTER_INFO* GetEnterInfo() override { return m_GameInfo.GetEnterInfo(); }
    TABLE_INFO* GetTableInfo() override { return m_GameInfo.GetGameTableInfo(); }
    CGameInfo* GetGameInfo() override { return &m_GameInfo; }
    void OnEnterGameOK(void* data, unsigned int len) override;
    void OnEnterGameDXXW(void* data, unsigned int len) override;
    void NTF_UserPosition(_tagUser_Position* position, unsigned int len) override;
    int IsRejectKanPaiAsk() override { return 0; }
    int GetChairCardsCount() override { return kLqdzTileSlots; }
    CMJGameData* GetMJGameData() override { return &m_GameInfo; }
    int IsSilence() override { return 0; }
    void CreateArrageTable() override {}
    void DisBandTable() override {}
    int IsRejectPassSound() override { return 0; }

    // The table state of a re-entry or of a table-state reply (len bytes at data): false, and
    // nothing stored, when it is short or does not pass the checks; with a player block behind it,
    // the table's players and the chair-to-name map are replaced.
    bool StoreTableInfo(const void* data, unsigned int len);

    CGameInfoEx* GetGameInfoEx() { return &m_GameInfo; }
    void SetUseBigUI(int on) { m_nUseBigUI = on; }
    int IsUseBigUI() const { return m_nUseBigUI; }
    void ReadGameSet() {}
    void FreshGameSet() {}
    void SaveGameSet() {}
    void FreshScores() {}
    void EraseBkgnd() {}
    void clearGameTableInfo(bool) {}
    int IsLikeRemaind() { return 0; }
    int IsUnlikeTip() { return 0; }

private:
    // The 60-byte block and the player records at block (bytes received from there): true when
    // the players were replaced.
    bool storePlayers(const unsigned char* block, unsigned int bytes, const char* caller);

    CGameInfoEx m_GameInfo;
    int m_nUseBigUI = 0;
    std::unique_ptr<Response> m_response;

    static CGameApp* s_instance;
};
