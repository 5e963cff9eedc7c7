#pragma once
// The session data that the hall and the hosted game share: the table's players and visitors, the
// user's seat, the hardware id, the level names, the current room's values, the configuration and
// the shop's pay bridge. Its first use also creates the core and the hall controller. Main thread
// only.

#include <string>
#include <vector>

#include "hall/core/GameConfig.h"

class HallCore;
class ICore;
class PayWrap;

// A table seat as the hall keeps it for the game; all zero before it is filled.
struct _tagGAMEPLAYER {
    int userId;
    int userType;  // bit 0: member
    int status;
    char userName[32];
    char nickName[16];  // empty when the user has none
    int nickSex;
    int portrait;
    int clothingId;
    int deposit;
    int playerLevel;
    int score;
    int minutes;  // seconds played / 60, rounded toward zero
    int breakOff;
    int netSpeed;
    int win;
    int loss;
    int standOff;
    int bout;
    int timeCost;  // seconds played
    int tableNo;
    int chairNo;
    int unwelcome;
    int know;
};

class GameData {
public:
    static GameData* sharedGameData();
    static void purgeGameData();

    // A separate session around a given core and controller (tests); the caller owns it.
    GameData(ICore* core, HallCore* hallCore);
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    virtual void updateMemberInfo();
    virtual void resetLoginDatas() {}
    virtual PayWrap* getPayWrap() const { return payWrap_; }
    virtual void setPayWrap(PayWrap* wrap);

    // Player lists.
    void fillGamePlayer();
    void addGamePlayer(const _tagGAMEPLAYER& player);
    void clearGamePlayer() { players_.clear(); }
    void removeGamePlayerByUserId(int id);
    void removeGamePlayerByChairNo(int chair);
    _tagGAMEPLAYER* getGamePlayerByUserID(int id);
    int getPlayerIDByChairNO(int chair) const;
    int getChairNOByUserID(int id) const;
    int getDepositByUserId(int id) const;
    int getDepositByChairNO(int chair) const;
    bool isTablePlayer(int id) const;
    bool isVisitor(int id) const;
    bool isPlayerEnter(int chair) const;
    int isUnwelcome(int id) const;
    int isKnow(int id) const;
    std::string getUserNameByID(int id) const;
    std::string getUserNameByChairNO(int chair) const;
    std::string getPlayerNameByChairNO(int chair) const;
    std::string getPlayerNameByUserID(int id) const;
    const std::vector<_tagGAMEPLAYER>& tablePlayers() const { return players_; }
    std::vector<_tagGAMEPLAYER>& visitors() { return visitors_; }

    // Seat and user, kept by the core.
    int getUserId() const;
    int getNickSex() const;
    int getTableNo() const;
    int getChairNo() const;
    int getRoomTokenID() const;
    std::string getLastOperatePwd() const;
    // Set in the core, then in the user's own record when there is one.
    void setTableNo(int n);
    void setChairNo(int n);

    // The hall controller's current room; the bracketed values of each getter without one.
    int getRoomId() const;            // -1
    int getAreaId() const;            // 0
    int getRoomOptions() const;       // 0
    int getRoomConfigs() const;       // 0
    int getGameOptions() const;       // 0
    int getGameParam() const;         // 0
    int getGameData() const;          // 0
    int getRoomMinDeposit() const;    // 0
    int getRoomMaxDeposit() const;    // 0
    std::string getRoomName() const;  // GBK as stored; empty
    std::string getGameName() const;  // empty
    std::string getGameIp() const;
    std::string getGamePort() const;

    // Device. out: a zeroed buffer of at least 32 bytes; the id is always 31 characters.
    void getHardId(char* out);
    // out: a zeroed buffer of at least 16 bytes; at most 15 characters.
    void getPhysAddr(char* out);
    void setGameID(int id);
    // The 31-character id from the device's answers in asking order (MAC, IMEI, IMSI, SIM serial, hall
    // unique id): the first answer that is neither empty nor all '0' over its first 31 characters,
    // padded with '0'; 31 '0' characters when none qualifies.
    static std::string pickHardId(const std::vector<std::string>& answers);
    // Forgets the cached hardware id (tests).
    static void resetHardId();

    // Levels: the hall server's '|'-terminated names (GBK).
    void onGetLevel(const char* text);
    const std::vector<std::string>& getLevelNames() const { return levelNames_; }
    // out: at least 15 bytes.
    static void getDepositLevelAlitas(int deposit, char* out);

    GameConfig& getConfig() { return config_; }

    virtual ~GameData();

private:
    const _tagGAMEPLAYER* findPlayer(int id) const;  // table players, then visitors
    const _tagGAMEPLAYER* findTablePlayer(int id) const;
    const _tagGAMEPLAYER* findByChair(int chair) const;
    static std::string displayName(const _tagGAMEPLAYER& p);

    ICore* core_;
    HallCore* hallCore_;
    std::vector<_tagGAMEPLAYER> players_;
    std::vector<_tagGAMEPLAYER> visitors_;
    std::vector<std::string> levelNames_;
    GameConfig config_;
    PayWrap* payWrap_ = nullptr;
};
