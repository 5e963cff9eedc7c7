#pragma once
// The facade through which the hall scenes, the session data, payment and the hall services reach the
// hall and room servers: one operation per request, and the session state the protocol client keeps.
// Main thread only.

#include <string>

#include "hall/core/HallProtocol.h"

class BaseGameConfig;
class CoreImpl;
class ICoreDelegate;
class IPlayer;
class IUserGameInfo;

class ICore {
public:
    // The one facade around CoreImpl::sharedCoreImpl(), created on first use.
    static ICore* sharedCore();
    // A facade around another client (tests); it retains the client.
    explicit ICore(CoreImpl* impl);
    virtual ~ICore();
    ICore(const ICore&) = delete;
    ICore& operator=(const ICore&) = delete;

    CoreImpl* impl() const { return impl_; }

    // Set-up and connections.
    void init(ICoreDelegate* delegate, BaseGameConfig* config);
    void createHallClient();
    void connectRoom(const char* host, const char* port);
    void destroyRoomClient();
    void disconnectClients();
    void destroyClients();
    void clearStatus();

    // Version and update.
    void checkVersion();
    bool needUpdateVersion() const;
    bool needWaitVersion() const;
    void updateAppVersion(_tagINTERNAL_VERSION* v);
    void gotoUpdateVersion();
    void gotoUpdate();
    void getUpdateServer();
    void getServerLists();

    // Account.
    void login(const char* gbName, const char* password);
    void logoff();
    void signUp(const char* gbName, const char* password, int nickSex, int recommenderId, int regType);
    void quickSignup();
    void regNickInfo(int sex);
    void resetPassword(const char* gbName, const char* password);
    void modifyUserName(int userId, const char* gbName);
    void queryUserName(const char* gbName);
    int checkUserName(const char* gbName, const char* typed, std::string& out, bool strict);
    int checkLoginName(const char* gbName, const char* typed, std::string& out);
    int checkSignUpName(const char* gbName, const char* typed, std::string& out);
    int checkPassword(const char* gbName, const char* password, std::string& out);
    int checkPassword1(const char* gbName, const char* password, std::string& out);
    bool isUserLogon(int requestId) const { return requestId == GR_LOGON_USER; }
    void setLastGbName(const char* name);
    std::string getLastGbName() const;
    std::string getLoginingGbName() const;
    std::string getLastPwd() const;
    std::string getLastUtf8Name() const;
    std::string getLastLoginUtf8Name() const;
    int getOpenedInside() const;
    void setOpenedInside(int value);
    // The user's remember-password choice for the account saved after a sign-up.
    void setRememberPassword(bool remember);

    // Areas and rooms.
    void getAreas();
    void getRooms(int areaId);
    void getRoomUsers(int n, int* roomIds);
    void getDXXWRoom(int value);
    void getLevel();
    void enterRoom(int areaId, int roomId, int gameVid);
    void leaveRoom(int areaId, int roomId);
    void getNewTable(int areaId, int roomId, int value);
    void askEnterGame(int roomId);
    void getFinished(int areaId, int roomId);
    void refreshMember(int userId, int roomId, int flags);

    // Money and membership.
    void querySafeDeposit(int userId);
    void queryBackDeposit(int userId);
    void querySalaryDeposit(int userId);
    void queryUserGameInfo(int userId);
    void takeSalaryDeposit(int userId, int amount);
    void transferSafeDeposit(int amount);
    void transferBackDeposit(int amount);
    void getRndKey();
    void moveSaveDeposit(int amount, int keyResult);
    void moveBackDeposit(int amount, int keyResult);
    void queryWealth(int userId);
    void exchangeWealth(int userId, double amount);
    void queryMember(int userId);
    void updateUserSpecifyInfo(int userId, long kind);
    int calculateKeyResult(int key, const char* password);

    // Web and helpers.
    void getUserWebSign();
    void httpGetRequest(int kind, const char* url, int opCode);
    void getAssistSvr();

    // Session state (no traffic). The two getters return new autoreleased copies.
    IUserGameInfo* getUserGameInfo();
    void updateUserGameInfo(IUserGameInfo* info);
    // Bits: 0x1 deposit, 0x2 score, 0x4 bout, 0x8 breakOff, 0x10 loss, 0x20 win, 0x40 standOff,
    // 0x80 timeCost.
    void updateUserGameInfo(IUserGameInfo* info, unsigned flags);
    IPlayer* getCurPlayer();
    int getUserId() const;
    int getRegisterGroup() const;
    const char* getUniqueID() const;  // the 32-byte field of the logon record
    int getNickSex() const;
    int getUserType() const;
    void updateUserMemberInfo() const;
    void changeNickSex();
    int getTableNo() const;
    int getChairNo() const;
    void setTableNo(int value);
    void setChairNo(int value);
    int getRoomTokenID() const;
    int getAgentGroup() const;

private:
    CoreImpl* impl_;
};
