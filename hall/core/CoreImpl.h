#pragma once
// The hall protocol client: the hall connection and the room connection, every request record, the
// receive path that turns each reply and notice into one ICoreDelegate call, and the local account,
// version and key rules. Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hall/core/HallProtocol.h"
#include "hall/core/HallRecords.h"
#include "network/client/MCClient.h"
#include "platform/engine/base/Ref.h"

class BaseGameConfig;
class ICoreDelegate;

class CoreImpl : public engine::Ref, public mc::MCClientNotify {
public:
    // The process-wide client, created and retained on first use.
    static CoreImpl* sharedCoreImpl();
    // A separate client (tests); autoreleased.
    static CoreImpl* create();
    ~CoreImpl() override;

    void init(ICoreDelegate* delegate, BaseGameConfig* config);
    ICoreDelegate* getDelegate() const { return delegate_; }

    // ---- Connections ----
    void createHallClient();
    void connectRoom(const char* host, const char* port);
    void destroyRoomClient();
    void disconnectClients();
    void destroyClients();
    void clearStatus();
    bool hasHallClient() const { return hallClient_ != nullptr; }
    bool hasRoomClient() const { return roomClient_ != nullptr; }
    mc::MCClient* hallClient() const { return hallClient_; }
    mc::MCClient* roomClient() const { return roomClient_; }

    // Hand a built record to a connection; see the receive path for the pending state they set.
    void sendHallRequest(int id, char* data, int size, bool wait);
    void sendRoomRequest(int id, char* data, int size, bool wait);
    static float getWaitingTimeOver(int id);
    // The port the hall connection uses for a port of the hall server list (0: the default server).
    static long hallPortFor(int listedPort);
    void serverPluse(float dt);
    void serverHallPluse();
    void serverRoomPluse();

    // ---- Requests (record layouts in HallProtocol.h) ----
    void checkVersion();
    void getServerLists();
    void getUpdateServer();
    void gotoUpdate();
    void fetchAreas();
    void fetchRooms(int areaId);
    void getDXXWRoom(int value);
    void getRoomUsers(int n, const int* roomIds);
    void getLevel();
    void getAssistSvr();
    void login(const char* gbName, const char* password);
    void logoff();
    void getRndKey();
    void getWebSign(const _tagUSER_ACTIVATE& activate);
    void getUserWebSign();
    void signUp(const char* gbName, const char* password, int nickSex, int recommenderId, int regType);
    void resetPassword(const char* gbName, const char* password);
    void quickSignup();
    void regNickInfo(int sex);
    void modifyUserName(int userId, const char* gbName);
    void queryUserName(const char* gbName);
    void querySafeDeposit(int userId);
    void queryUserGameInfo(int userId);
    void querySalaryDeposit(int userId);
    void queryBackDeposit(int userId);
    void queryMember(int userId);
    virtual void moveSaveDeposit(int amount, int keyResult);
    void transferSafeDeposit(int amount);
    void takeSalaryDeposit(int userId, int amount);
    virtual void moveBackDeposit(int amount, int keyResult);
    void transferBackDeposit(int amount);
    void queryWealth(int userId);
    void exchangeWealth(int userId, double amount);
    void httpGetRequest(int kind, const char* url, int opCode);
    void updateUserSpecifyInfo(int userId, long kind);
    void enterRoom(int areaId, int roomId, int gameVid);
    void leaveRoom(int areaId, int roomId);
    void getNewTable(int areaId, int roomId, int value);
    void askEnterGame(int roomId);
    void refreshMember(int userId, int roomId, int flags);
    void checkGameVersion();
    void getFinished(int areaId, int roomId);

    // ---- Receive path ----
    void onDataReceived(mc::MCClient* client, _tagCONTEXT_HEAD* head, REQUEST* request) override;

    // ---- Rules (1 accepted; 0 with a message text in out) ----
    int checkLoginName(const char* gbName, const char* typed, std::string& out) const;
    int checkSignUpName(const char* gbName, const char* typed, std::string& out) const;
    int checkUserName(const char* gbName, const char* typed, std::string& out, bool strict) const;
    int checkPassword(const char* gbName, const char* password, std::string& out) const;
    int checkPassword1(const char* gbName, const char* password, std::string& out) const {
        return checkPassword(gbName, password, out);
    }
    // -1 for a password outside 8..16 bytes or without the key constants.
    static int calculateKeyResult(int key, const char* password);
    int versionCheck(const char*& message, bool fetch);
    bool needUpdateVersion() const;
    bool needWaitVersion() const;
    void updateAppVersion(const _tagINTERNAL_VERSION* v);
    void gotoUpdateVersion();

    // ---- Session state ----
    virtual int onUpdateDeposit(int amount, int direction);
    _tagUSER_GAMEINFO& userGameInfo() { return gameInfo_; }
    _tagLOGON_SUCCEED& logonRecord() { return logon_; }
    _tagENTER_ROOM_OK& enterRoomRecord() { return enterRoom_; }
    _tagPLAYER& playerRecord() { return player_; }
    const _tagHALL_VERSION& hallVersion() const { return hallVersion_; }
    const _tagGAME_VERSION& gameVersion() const { return gameVersion_; }
    const std::string& hallWebAddress() const { return hallWeb_; }
    int getAgentGroup() const { return agentGroup_; }
    int getUpdateState() const { return updateState_; }
    bool isInRoom() const { return inRoom_ != 0; }
    int getOpenedInside() const { return openedInside_; }
    void setOpenedInside(int value) { openedInside_ = value; }
    bool isHallWaiting() const { return hallWaiting_ != 0; }
    bool isRoomWaiting() const { return roomWaiting_ != 0; }
    int pendingHallOp() const { return hallOp_; }
    int pendingRoomOp() const { return roomOp_; }
    int pendingHallSession() const { return hallSession_; }
    int pendingRoomSession() const { return roomSession_; }

    void setLastGbName(const char* name) { lastName_ = name ? name : ""; }
    const std::string& getLastGbName() const { return lastName_; }
    const std::string& getLoginingGbName() const { return loginName_; }
    const std::string& getLastPwd() const { return lastPassword_; }
    std::string getLastUtf8Name() const;
    std::string getLastLoginUtf8Name() const;
    // The user's remember-password choice for the account saved on sign-up (true until set).
    void setRememberPassword(bool remember) { rememberPassword_ = remember; }
    bool getRememberPassword() const { return rememberPassword_; }

    void getHallVersion(int& major, int& minor, int& build) const;
    // Milliseconds between the last version check and its reply (0 before one).
    static int latencyMs();
    // The same from two monotonic microsecond stamps: 0 while the reply is older than the check,
    // at most the int range.
    static int latencyBetween(int64_t sentUs, int64_t repliedUs);

    // Saved-account paths and ids, from the delegate (empty without one).
    const char* getCommonFilePath() const;
    const char* getCommonUslPath() const;
    const char* getBackupCommonFilePath() const;
    const char* getBackupCommonUslPath() const;
    int getHallUniqueID(char* out) const;

    // ---- The reply table (CoreImplReceive.cpp) ----
    // What follows a row's step: nothing, the code's general text, or the text when the step gave 1.
    enum class Then { Nothing, Text, TextIf1 };
    // What a row needs besides its code and operation: nothing, the pending session in the head, or
    // a reply (message type 2) carrying the pending session.
    enum class Needs { Nothing, Session, AwaitedReply };
    static const int kAnyOp = -1;
    struct Reply;
    struct ReplyRule {
        int code;
        int op;  // kAnyOp: whatever is pending
        Needs needs;
        int minLength;  // a shorter record is refused and shows nothing
        Then then;
        int (*call)(CoreImpl& core, ICoreDelegate& d, const Reply& reply);  // null: no step
    };
    // (code, operation) of every row, in table order.
    static std::vector<std::pair<int, int>> replyRows();

private:
    static const ReplyRule kReplyRules[];
    CoreImpl();
    void reset();
    int gameId() const;
    void scheduleHeartbeat();
    void fillHardId(char* field);
    void storeHallPending(int op) { hallOp_ = op; }
    // Sends a fixed-size hall record whose reply is awaited under op.
    template <typename Record>
    void awaitHall(int op, int id, Record& r) {
        storeHallPending(op);
        sendHallRequest(id, reinterpret_cast<char*>(&r), sizeof(r), true);
    }
    void storeRoomPending(int op) { roomOp_ = op; }
    int sendDirectRoom(int id, char* data, int size, bool wait);
    void sendFailed(mc::MCClient* client, int op);

    // Receive steps.
    void dispatch(int code, int op, bool matched, const char* data, int length, bool sessionMatch);
    static const ReplyRule* findReplyRule(int code, int op);
    int roomEntered(ICoreDelegate& d, const Reply& r, bool cloaking);
    void onLogonSucceed(const char* data, int length);
    bool onEnterRoomOk(const char* data, int length);
    void onGetRooms(const char* data, int length);
    void onGetRoomUsers(const char* data, int length);
    void generalText(int code);
    static void storeVersionReplyTime();

    std::string hallWeb_;
    mc::MCClient* hallClient_ = nullptr;
    mc::MCClient* roomClient_ = nullptr;
    _tagUSER_GAMEINFO gameInfo_;
    _tagLOGON_SUCCEED logon_;
    _tagENTER_ROOM_OK enterRoom_;
    _tagHALL_VERSION hallVersion_;
    _tagGAME_VERSION gameVersion_;
    BaseGameConfig* config_ = nullptr;
    _tagPLAYER player_;
    int hallSession_ = 0;
    int hallOp_ = 0;
    int roomSession_ = 0;
    int roomOp_ = 0;
    int agentGroup_ = 6;
    std::string lastPassword_;
    std::string lastName_;
    std::string loginName_;
    int updateState_ = 0;
    uint8_t inRoom_ = 0;
    int openedInside_ = 0;
    ICoreDelegate* delegate_ = nullptr;
    uint8_t hallWaiting_ = 0;
    uint8_t roomWaiting_ = 0;
    bool rememberPassword_ = true;
};
