#pragma once
// The game session object: the table's view of who plays where (answered from the hall's session
// data, GameData), the table's own state (a hand running, re-entry after a disconnection, the
// waiting state of the request layer, the names of the running hand) and the hooks that take the
// enter replies. The game keeps one instance for the process and derives its class from
// CMJGameWinApp. Main thread only.

#include <map>
#include <string>

#include "table/framework/GameRecords.h"
#include "table/framework/Response.h"

class CGameInfo;
class GameData;
struct _tagGAMEPLAYER;

class CGameWinApp {
public:
    // Reads the hall's session singleton.
    CGameWinApp();
    // Reads the given session data (tests, or a hall of its own); not owned.
    explicit CGameWinApp(GameData* data);
    virtual ~CGameWinApp() = default;
    CGameWinApp(const CGameWinApp&) = delete;
    CGameWinApp& operator=(const CGameWinApp&) = delete;

    virtual int IsGameRunning() { return m_bGameRunning; }
    virtual int IsMatch() { return m_bMatch; }
    virtual void GameRun() { m_bGameRunning = 1; }
    virtual void GameStop() { m_bGameRunning = 0; }
    // Title of the deposit band (GBK, at most 11 bytes with the NUL) into out.
    virtual void getDepositLevel(int deposit, char* out);
    // Title of the score band (GBK, at most 9 bytes with the NUL) into out.
    virtual void getScoreLevel(int score, char* out);
    virtual int GetTableChairCount() = 0;
    virtual int GetUserConfig() { return 0; }
    virtual ENTER_INFO* GetEnterInfo() { return nullptr; }
    virtual TABLE_INFO* GetTableInfo() { return nullptr; }
    virtual CGameInfo* GetGameInfo() { return nullptr; }
    // Enter replies (the whole reply data; len is what was received).
    virtual void OnEnterGameOK(void* data, unsigned int len);
    virtual void OnEnterGameDXXW(void* data, unsigned int len);
    virtual void OnEnterGameIDLE(void* data, unsigned int len);
    virtual void OnEnterMatchOK(void*, unsigned int) {}
    virtual void OnEnterMatchNoSignUp(void*, unsigned int) {}
    virtual void OnEnterMatchWashOut(void*, unsigned int) {}
    virtual void OnEnterMatchFinished(void*, unsigned int) {}
    virtual void OnEnterMatchLated(void*, unsigned int) {}
    virtual void OnEnterMatchStarted(void*, unsigned int) {}
    virtual void OnEnterMatchSystemCancel(void*, unsigned int) {}
    virtual void OnEnterMatchSelfCancel(void*, unsigned int) {}
    virtual void OnEnterMatchSignUpUnCheck(void*, unsigned int) {}
    virtual void OnEnterMatchRejected(void*, unsigned int) {}
    virtual void NTF_PlayerEnter(_tagSOLO_PLAYER* player);
    virtual void NTF_PlayerAbort(_tagGAME_ABORT* abort);
    // len: the bytes received at position (the head and the player records behind it).
    virtual void NTF_UserPosition(_tagUser_Position* position, unsigned int len);
    // True when the seat must be redrawn.
    virtual bool NTF_UserClothing(_tagUser_Clothing* record);
    // 1 when the member bit changed.
    virtual int NTF_UserBeMember(_tagUser_Bemember* record);
    virtual std::string GetPortraitFolder() { return std::string(); }
    virtual std::string GetCharacterFoloer(int) { return std::string(); }
    // Applies the end of a hand to the players' counters; returns the chair count.
    virtual int NotifyGameWin(_tagGAME_WIN* win);

    // The waiting state of the request layer; never null.
    virtual Response* GetResponse() { return m_pResponse; }

    // Accessors over the hall's session data.
    int GetUserID();
    int GetChairNO();
    int GetRoomID();
    int GetTableNO();
    int GetAreaID();
    // The hall keeps no look-on mode; the flag is the table's own (SetLookOn).
    int IsLookOn() { return m_bLookOn; }
    void SetLookOn(int on) { m_bLookOn = on; }
    std::string GetGameIP();
    std::string GetGamePort();
    std::string GetRoomName();
    std::string GetGameName();
    int GetRoomOptions();
    int GetRoomConfigs();
    int GetGameOptions();
    int GetGameParam();
    int GetGameData();
    int GetRoomTokenID();
    int GetGameID();
    _tagGAMEPLAYER* GetGamePlayerByUserID(int userId);
    int GetPlayerIDByChairNO(int chair);
    int GetDepositByChairNO(int chair);
    int GetChairNOByUserID(int userId);
    std::string GetUserNameByChairNO(int chair);
    std::string GetPlayerNameByChairNO(int chair);
    std::string GetUserNameByID(int userId);
    std::string GetPlayerNameByUserID(int userId);
    int IsUnwelcome(int userId);
    int IsKnow(int userId);
    int IsVisitor(int userId);
    int IsTablePlayer(int userId);
    int IsPlayerEnter(int chair);
    std::string GetLevelByID(int index);

    // Derived answers.
    int IsPlayDeposit() { return (GetRoomOptions() >> 2) & 1; }
    int IsForbidDesert() { return (GetRoomOptions() >> 14) & 1; }
    int IsRandomRoom() { return (GetRoomConfigs() >> 1) & 1; }
    int IsCloakingRoom() { return (GetRoomConfigs() >> 3) & 1; }
    int IsSoloRoom() { return (GetRoomConfigs() >> 6) & 1; }
    int IsLeaveAlone() { return (GetRoomConfigs() >> 7) & 1; }
    int IsBonusToGameRoom() { return (GetRoomConfigs() >> 27) & 1; }
    int IsTakeDepositInGame();
    int IsAllowAskExit();
    int IsMember(int userId);
    int IsAdmin(int userId);
    int IsSuperAdmin(int userId);
    int IsReEnter() { return 0; }
    int IsKnow2(int) { return 0; }
    int IsFriend(int) { return 0; }
    int GetPosition() { return 0; }
    int GetPortraitByUserID(int) { return 0; }
    int IsMatchWaitingStart() { return 0; }
    int IsMatchStart() { return 0; }
    int IsMatchPlaying() { return 0; }
    int IsMatchEnd() { return 0; }
    void SetGamePort(int) {}
    // The name of the chair in the running hand (GBK); empty when the chair is not there.
    std::string getUserName(int chair);
    // ASCII alias of the deposit band (at most 15 bytes with the NUL) into out.
    void getDepositLevelAlitas(int deposit, char* out);

    // Stored words.
    int GetSCR() { return m_nSCR; }
    void SetOfflineFlag(int flag) { m_nOfflineFlag = flag; }
    int GetOfflineFlag() { return m_nOfflineFlag; }
    void SetGameFlags(unsigned int flags) { m_dwGameFlags = flags; }
    unsigned int GetGameFlags() { return m_dwGameFlags; }
    int GetVerMajor() { return m_nVerMajor; }
    int GetVerMinor() { return m_nVerMinor; }
    const std::string& GetExeName() { return m_strExeName; }
    void SetDXXW(int on) { m_bDXXW = on; }
    int IsDXXW() { return m_bDXXW; }
    int GetPlayerCount() { return m_nPlayerCount; }
    int GetMatchID() { return m_nMatchID; }
    int GetAdvHeaderCol() { return m_nColors[0]; }
    int GetAdvTextCol() { return m_nColors[1]; }
    int GetAdvBkCol() { return m_nColors[2]; }
    int GetAdvGridCol() { return m_nColors[3]; }
    int GetPVHeaderCol() { return m_nColors[4]; }
    int GetPVTextCol() { return m_nColors[5]; }
    int GetTitleTextCol() { return m_nColors[6]; }
    GameData* GetHallData() { return m_pGameData; }

    // Start of a hand: the chair-to-name map is rebuilt from the table's players.
    void NotifyGameStart();
    // 211028: own chair and table, the player count and the table's players; len as above.
    void resetDataBySoloTable(_tagSOLO_TABLE* table, unsigned int len);
    // The player records that follow a head of headBytes in a record of len bytes, as many as
    // claimed but no more than the table's chairs and the bytes received.
    int CountSoloPlayers(int claimed, unsigned int len, unsigned int headBytes);

    static void SetSoloPlayerByGamePlayer(_tagSOLO_PLAYER* solo, const _tagGAMEPLAYER* player);
    void SetGamePlayerBySoloPlayer(_tagGAMEPLAYER* player, const _tagSOLO_PLAYER* solo);

protected:
    // Replaces the table's players by the count records (own seat kept in step by the hall).
    void replaceTablePlayers(const _tagSOLO_PLAYER* players, int count);
    // A chair of this table: 0 to GetTableChairCount() - 1.
    bool isChairOfTable(int chair) { return chair >= 0 && chair < GetTableChairCount(); }

    int m_nSCR = 0;
    int m_nOfflineFlag = 0;
    unsigned int m_dwGameFlags = 0;
    int m_bMatch = 0;
    int m_nVerMajor = 0;
    int m_nVerMinor = 0;
    std::string m_strExeName;
    int m_bDXXW = 0;
    int m_bGameRunning = 0;
    int m_nTableNO = 0;
    int m_nPlayerCount = 0;
    int m_nMatchID = 0;
    std::string m_strReserved;
    int m_nColors[7] = {0, 0, 0, 0, 0, 0, 0};
    GameData* m_pGameData;
    Response m_Response;
    Response* m_pResponse = &m_Response;  // a derived object may point it at its own
    std::map<int, std::string> m_mapUserNames;
    int m_bLookOn = 0;
};
