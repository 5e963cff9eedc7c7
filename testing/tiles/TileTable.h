#pragma once
// A mahjong table for the tile manager's tests and benchmarks: the package's own art (res/, with the
// search folders and content scale of the device), a table scene that answers the manager as the
// mahjong scene does (draw index by chair, previous and opposite seats, the joker flash and the claim
// buttons recorded), game data a test fills (start data, play data, the chairs' tiles, the game-win
// record) and a session object over a seated hall session. Chairs play in increasing order; the
// chair before the own one sits on the left (draw index 0), the next one on the right (2).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/nodes/Layer.h"
#include "table/framework/IBaseGame.h"
#include "table/mahjong/CMJCardManager.h"
#include "table/mahjong/CMJGameData.h"
#include "table/mahjong/CMJGameWinApp.h"
#include "table/mahjong/IMJGame.h"
#include "testing/table/TableTestbed.h"

namespace testing_support {

class TileGameData : public CMJGameData {
public:
    TileGameData();
    int IsGamePlaying() override { return 1; }
    int IsChairReady(int) override { return 1; }
    void ClearTableInfo() override {}
    void NTF_StartGame(_tagSTART_GAME*) override {}
    _tagMJ_START_DATA* GetMJStartData() override { return &start; }
    void* GetMJPlayData() override { return hasPlay ? play.data() : nullptr; }
    _tagGAME_WIN_MJ* GetGameWinMJ() override { return hasWin ? &win : nullptr; }
    int GetCardCount(int chair) override;
    int GetMyChairCards(int* out) override;
    int GetChairCards(int chair, int* out) override;

    // Play data words by byte offset (the record's layout), little-endian as on the wire.
    void setPlayWord(int byteOffset, int32_t value);

    _tagMJ_START_DATA start{};
    std::vector<int32_t> play;
    bool hasPlay = false;
    _tagGAME_WIN_MJ win{};
    bool hasWin = false;
    std::vector<int> chairCards[4];
    int ownChair = 0;
};

class TileSession : public CMJGameWinApp {
public:
    TileSession(GameData* data, CMJGameData* mj) : CMJGameWinApp(data), mj_(mj) {}
    int GetTableChairCount() override { return 4; }
    CGameInfo* GetGameInfo() override { return mj_; }
    CMJGameData* GetMJGameData() override { return mj_; }

private:
    CMJGameData* mj_;
};

class TileScene : public engine::Layer, public IBaseGame, public IMJGame {
public:
    static TileScene* create(CGameWinApp* app, CMJGameData* data, int ownChair);

    // IMJGame: the tile manager's part.
    CMJGameData* GetMJGameData() override { return data_; }
    int RUL_GetDrawIndexByChairNO(int chair) override;
    void OPE_FlashJoker() override { ++flashes; }
    void OPE_EnableHGPCG(int value) override { enableCalls.push_back(value); }

    CGameWinApp* GetGameWinApp() override { return app_; }
    CGameConnect* getGameConnect() override { return nullptr; }
    bool IsResync() override { return false; }
    void scheduleUnexpectCallback(int) override {}
    void stopUnexpectionAni() override {}
    void socketConnect() override {}
    void socketError() override {}
    void reconnectionFailed() override {}
    void backToRoom() override {}
    void backToLoginScene() override {}
    void enterGameFailed() override {}
    void leaveGameOk() override {}
    void leaveGameFailed() override {}
    void leaveGameTooFast(int) override {}
    void onEnterGameOk() override {}
    void OnEnterGameDXXW() override {}
    void OnEnterGameIDLE() override {}
    void onNotify(REQUEST*, int) override {}
    void safeBoxFailed(unsigned int, void*, int) override {}
    void OnAfterGetWelConfig(int, int, void*, int) override {}
    void OnAfterApplyWel(int, int, int, void*, int) override {}
    void onStartFailed(int, int) override {}
    void showDialog(const char*, OnPositiveClickListener*, OnNegativeClickListener*) override {}
    void ShowDialogInfo_UTF8(const char*) override {}
    void ShowToast_UTF8(const char*, int, int) override {}
    void onGameAbort(_tagGAME_ABORT*) override {}
    void onPlayerAbort(_tagGAME_ABORT*) override {}
    void onChatToTable(_tagCHAT_TO_TABLE*) override {}
    void onChatFromTable(_tagCHAT_FROM_TABLE*) override {}
    void onUserDepositEvent(_tagUser_DepositEvent*) override {}
    void onUserPosition(_tagUser_Position*) override {}
    void OnStartSoloTable() override {}
    void onGameStartedErrorPositiveClick() override {}
    void onDepositLimitPositiveClick(int) override {}
    void RSP_StartGame() override {}
    void AskRandomTableOk() override {}
    void RSP_CardsThrow(_tagTHROW_OK*) override {}
    void RSP_CardsCatch(_tagCARD_CAUGHT*) override {}
    void RSP_CardsHua(_tagCARD_CAUGHT*) override {}
    void RSP_CardsPeng() override {}
    void RSP_CardsChi() override {}
    void RSP_CardsGang(int, _tagCARD_CAUGHT*) override {}
    void RSP_CardsHu() override {}
    void RSP_CardOperateWait(unsigned int) override {}
    void RSP_GetTableInfoFailed() override {}
    void NTF_StartGame(_tagSTART_GAME*) override {}
    void NTF_MSG(_tagSYSMSG*) override {}
    void NTF_WaitArrageTable() override {}
    void NTF_PlayerEnter(_tagSOLO_PLAYER*) override {}
    void NTF_PlayerAbort(_tagGAME_ABORT*) override {}
    void NTF_CardsThrow(_tagCARDS_THROW*) override {}
    void NTF_CardCaught(_tagCARD_CAUGHT*) override {}
    void NTF_CardGuo(_tagGUO_CARD*) override {}
    void NTF_CardPrePeng(_tagCOMB_CARD*) override {}
    void NTF_CardPeng(_tagCOMB_CARD*) override {}
    void NTF_CardPreChi(_tagCOMB_CARD*) override {}
    void NTF_CardChi(_tagCOMB_CARD*) override {}
    void NTF_PreGangOK(_tagPREGANG_OK*) override {}
    void NTF_CardGang(int, _tagCOMB_CARD*) override {}
    void NTF_CardHua(_tagHUA_CARD*) override {}

    int ownChair = 0;
    int flashes = 0;
    std::vector<int> enableCalls;

private:
    TileScene() = default;
    CGameWinApp* app_ = nullptr;
    CMJGameData* data_ = nullptr;
};

// The manager as a variant shapes it: tile count, wall sides and chairs are knobs.
class TileManager : public CMJCardManager {
public:
    explicit TileManager(TileScene* scene) : CMJCardManager(scene) {}
    int RUL_GetMJTotalCount() override { return total; }
    unsigned long RUL_GetGameFlags() override { return flags; }
    void setTable(int chairs, int sides) {
        m_nChairCount = chairs;
        m_nWallSides = sides;
    }
    int total = 152;
    unsigned long flags = 0;
};

// The package's art for the table: package root res/, search folders "mhall" and "game", the
// device's content scale, a frame of the given size on the 1280 x 720 design (no border). The art
// caches and the tile frames are emptied before and after.
class TileArt {
public:
    explicit TileArt(float frameWidth = 1280, float frameHeight = 720);
    ~TileArt();
    TileArt(const TileArt&) = delete;
    TileArt& operator=(const TileArt&) = delete;
    // Another device frame (the design stays).
    static void setFrame(float width, float height);
    // The golden layout file written by testing/tiles/tile_layout_golden.py.
    static std::string goldenPath();

private:
    std::string savedRoot_;
    std::vector<std::string> savedSearch_;
};

// A seated table: hall session at chair ownChair, the game data, session object, scene on the
// running scene (added as a child of `stage`) and a manager created with init and CreateCards.
struct TileTable {
    TileTable(engine::Node* stage, int ownChair);
    ~TileTable();
    TileTable(const TileTable&) = delete;
    TileTable& operator=(const TileTable&) = delete;

    // Empty table, a new wall, the start data's deal (begin, catch position, banker, the own tiles
    // from chairCards) and the dealt hands shown, as the scene does it for a new hand.
    void deal();
    // Every pool tile is free (area 0) or in exactly one place of an area that matches its area
    // field, at the index of that place; an empty text when so, else what is wrong.
    std::string checkTiles() const;

    TableHall hall;
    TileGameData data;
    std::unique_ptr<TileSession> session;
    TileScene* scene = nullptr;      // retained
    TileManager* manager = nullptr;  // retained
};

}  // namespace testing_support
