#pragma once
// Test pieces for the table protocol: a hall session with a seated user and a current room, a game
// session object and game data as a variant would supply them, the request layer and dispatcher
// of that variant, and a recording table scene that implements the scene's receiving interfaces
// with the least behaviour of a table scene (the request wait through CRequestWait, the heartbeat,
// the resume re-fetch, the connection flows) and records every call in order.
//
// Records the tests build or read go by byte offset (le32, putLe32, textAt), never through the
// client's structures.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "platform/engine/base/Ref.h"
#include "table/framework/CRequestWait.h"
#include "table/framework/IBaseGame.h"
#include "table/mahjong/CMJGameConnect.h"
#include "table/mahjong/CMJGameData.h"
#include "table/mahjong/CMJGameNotify.h"
#include "table/mahjong/CMJGameWinApp.h"
#include "table/mahjong/IMJGame.h"
#include "testing/hallctl/HallRecorders.h"

namespace testing_support {

// Little-endian words and texts at byte offsets of a record.
int32_t le32(const std::string& record, size_t at);
void putLe32(std::string& record, size_t at, int32_t value);
// The NUL-terminated text of the field at [at, at + size).
std::string textAt(const std::string& record, size_t at, size_t size);
void putText(std::string& record, size_t at, const std::string& text);

// A game-server player record (136 bytes) by offsets.
std::string soloPlayerBytes(int userId, int chair, int table, const std::string& gbkName, int deposit = 1000,
                            int score = 100);

// Game data as the variant keeps it: start data in a table-state buffer, eight chair status words.
class TestGameInfo : public CMJGameData {
public:
    int IsGamePlaying() override { return GetStatus() & 1; }
    int IsChairReady(int chair) override {
        return chair >= 0 && chair < 8 ? (chairStatus[chair] >> 1) & 1 : 0;
    }
    void ClearTableInfo() override { hasStart = false; }
    void NTF_StartGame(_tagSTART_GAME* record) override;
    _tagMJ_START_DATA* GetMJStartData() override {
        return hasStart ? reinterpret_cast<_tagMJ_START_DATA*>(&start[0]) : nullptr;
    }
    void setStartBytes(const std::string& bytes);

    std::string start = std::string(sizeof(_tagMJ_START_DATA), '\0');
    bool hasStart = false;
    unsigned int chairStatus[8] = {0};
};

// The variant's session object: 4 chairs, its game data; the enter replies recorded.
class TestGameApp : public CMJGameWinApp {
public:
    explicit TestGameApp(GameData* data) : CMJGameWinApp(data) {}
    int GetTableChairCount() override { return chairs; }
    CGameInfo* GetGameInfo() override { return &info; }
    CMJGameData* GetMJGameData() override { return &info; }
    void OnEnterGameOK(void* data, unsigned int len) override;
    void OnEnterGameDXXW(void* data, unsigned int len) override;

    int chairs = 4;
    TestGameInfo info;
    std::vector<unsigned int> enterLengths;
};

class TestGameConnect : public CMJGameConnect {
public:
    TestGameConnect(mc::MCClient* client, CGameWinApp* app) : CMJGameConnect(client), app_(app) {}
    CGameWinApp* GetGameWinApp() override { return app_; }

private:
    CGameWinApp* app_;
};

class RecordingTableScene;

class TestGameNotify : public CMJGameNotify {
public:
    TestGameNotify(RecordingTableScene* scene, CGameWinApp* app);
    CGameWinApp* GetGameWinApp() override { return app_; }
    void onCheckVersionOld() override { hall.push_back("onCheckVersionOld"); }
    void onCheckVersionNew() override { hall.push_back("onCheckVersionNew"); }
    void NTF_GameStartSolo(void*, unsigned int len) override {
        hall.push_back("NTF_GameStartSolo(" + std::to_string(len) + ")");
    }

    std::vector<std::string> hall;  // the hall services the dispatcher called

protected:
    void hallGetFinished() override { hall.push_back("getFinished"); }
    void hallCleanupDownloadPath() override { hall.push_back("cleanupDownloadPath"); }

private:
    CGameWinApp* app_;
};

class RecordingTableScene : public IBaseGame, public IMJGame, public CRequestWait::Board {
public:
    explicit RecordingTableScene(CGameWinApp* app);
    ~RecordingTableScene() override;
    RecordingTableScene(const RecordingTableScene&) = delete;
    RecordingTableScene& operator=(const RecordingTableScene&) = delete;

    void setGameConnect(CGameConnect* connect);
    CRequestWait* requestWait() { return wait_; }

    // The scene's background and foreground.
    void pause();
    void resume();
    // Calls since the last take, and forgets them.
    std::vector<std::string> take();
    bool saw(const std::string& call) const;
    int count(const std::string& prefix) const;

    std::vector<std::string> calls;
    bool resync = false;
    int pulses = 0;

    // IBaseGame
    CGameWinApp* GetGameWinApp() override { return app_; }
    CGameConnect* getGameConnect() override { return connect_; }
    bool IsResync() override { return resync; }
    void scheduleUnexpectCallback(int session) override;
    void stopUnexpectionAni() override;
    void socketConnect() override;
    void socketError() override;
    void reconnectionFailed() override;
    void backToRoom() override;
    void backToLoginScene() override;
    void enterGameFailed() override;
    void leaveGameOk() override;
    void leaveGameFailed() override { add("leaveGameFailed()"); }
    void leaveGameTooFast(int seconds) override { add("leaveGameTooFast(" + std::to_string(seconds) + ")"); }
    void onEnterGameOk() override;
    void OnEnterGameDXXW() override;
    void OnEnterGameIDLE() override;
    void onNotify(REQUEST* reply, int waitingCode) override;
    void safeBoxFailed(unsigned int code, void* data, int len) override;
    void OnAfterGetWelConfig(int ok, int, void*, int len) override;
    void OnAfterApplyWel(int ok, int, int, void*, int len) override;
    void onStartFailed(int shortfall, int excess) override;
    void showDialog(const char* text, OnPositiveClickListener* positive,
                    OnNegativeClickListener* negative) override;
    void ShowDialogInfo_UTF8(const char* text) override;
    void ShowToast_UTF8(const char* text, int len, int duration) override;
    void onGameAbort(_tagGAME_ABORT* record) override;
    void onPlayerAbort(_tagGAME_ABORT* record) override;
    void onChatToTable(_tagCHAT_TO_TABLE*) override { add("onChatToTable()"); }
    void onChatFromTable(_tagCHAT_FROM_TABLE*) override { add("onChatFromTable()"); }
    void onUserDepositEvent(_tagUser_DepositEvent*) override { add("onUserDepositEvent()"); }
    void onUserPosition(_tagUser_Position*) override;
    void OnStartSoloTable() override { add("OnStartSoloTable()"); }
    void onGameStartedErrorPositiveClick() override { add("onGameStartedErrorPositiveClick()"); }
    void onDepositLimitPositiveClick(int amount) override {
        add("onDepositLimitPositiveClick(" + std::to_string(amount) + ")");
    }

    // IMJGame
    void RSP_StartGame() override { add("RSP_StartGame()"); }
    void AskRandomTableOk() override { add("AskRandomTableOk()"); }
    void RSP_CardsThrow(_tagTHROW_OK* reply) override;
    void RSP_CardsCatch(_tagCARD_CAUGHT* reply) override;
    void RSP_CardsHua(_tagCARD_CAUGHT* reply) override;
    void RSP_CardsPeng() override { add("RSP_CardsPeng()"); }
    void RSP_CardsChi() override { add("RSP_CardsChi()"); }
    void RSP_CardsGang(int code, _tagCARD_CAUGHT* reply) override;
    void RSP_CardsHu() override { add("RSP_CardsHu()"); }
    void RSP_CardOperateWait(unsigned int code) override {
        add("RSP_CardOperateWait(" + std::to_string(code) + ")");
    }
    void RSP_GetTableInfoFailed() override { add("RSP_GetTableInfoFailed()"); }
    void NTF_StartGame(_tagSTART_GAME* record) override;
    void NTF_MSG(_tagSYSMSG*) override { add("NTF_MSG()"); }
    void NTF_WaitArrageTable() override { add("NTF_WaitArrageTable()"); }
    void NTF_PlayerEnter(_tagSOLO_PLAYER* player) override;
    void NTF_PlayerAbort(_tagGAME_ABORT*) override { add("NTF_PlayerAbort()"); }
    void NTF_CardsThrow(_tagCARDS_THROW* record) override;
    void NTF_CardCaught(_tagCARD_CAUGHT* record) override;
    void NTF_CardGuo(_tagGUO_CARD*) override { add("NTF_CardGuo()"); }
    void NTF_CardPrePeng(_tagCOMB_CARD*) override { add("NTF_CardPrePeng()"); }
    void NTF_CardPeng(_tagCOMB_CARD*) override { add("NTF_CardPeng()"); }
    void NTF_CardPreChi(_tagCOMB_CARD*) override { add("NTF_CardPreChi()"); }
    void NTF_CardChi(_tagCOMB_CARD*) override { add("NTF_CardChi()"); }
    void NTF_PreGangOK(_tagPREGANG_OK*) override { add("NTF_PreGangOK()"); }
    void NTF_CardGang(int id, _tagCOMB_CARD*) override { add("NTF_CardGang(" + std::to_string(id) + ")"); }
    void NTF_CardHua(_tagHUA_CARD*) override { add("NTF_CardHua()"); }

    // CRequestWait::Board
    void onWaitBoardShown() override { add("board shown"); }
    void onWaitBoardHidden() override { add("board hidden"); }
    void onWaitTimedOut() override;

private:
    void add(const std::string& call) { calls.push_back(call); }
    void startHeartbeat();

    CGameWinApp* app_;
    CGameConnect* connect_ = nullptr;
    CRequestWait* wait_ = nullptr;
    engine::Ref* timers_ = nullptr;  // target of the heartbeat and the resume re-fetch
};

// A hall session: a logged-on user seated at a table of a current room, the user's player record
// in the table's players, the echoing string table. Engine and package as HallPackageFixture.
class TableHall {
public:
    static constexpr int kUserId = 5001;
    static constexpr int kRoomId = 21;
    static constexpr int kTableNo = 7;
    static constexpr int kChairNo = 2;
    static constexpr int kGameId = 364;
    static constexpr int kTokenId = 0x5eed;

    TableHall();
    ~TableHall();
    TableHall(const TableHall&) = delete;
    TableHall& operator=(const TableHall&) = delete;

    // The current room's options and configuration words and its game port (listened + 20000 is
    // where the client connects; gamePort is stored as the record holds it).
    void setRoom(int options, int configs, int gamePort = 0);
    void seat(int table, int chair);
    _tagGAMEPLAYER& addPlayer(int userId, int chair, const char* gbkName, int deposit = 1000);

    CoreImpl* impl = nullptr;  // retained
    std::unique_ptr<ICore> core;
    HallCore* hall = nullptr;  // retained
    std::unique_ptr<GameData> data;
    RecordingGameDelegate game;
};

}  // namespace testing_support
