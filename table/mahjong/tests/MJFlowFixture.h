#pragma once
// A headless mahjong table for the hand flow's tests: the real CMJGame (through the least regional
// game, FlowTable) on the package's art and string tables, linked over real TCP to the game
// stand-in on loopback through the mahjong request layer and dispatcher. The hall seats user 5001 at
// table 7, chair 2 of room 21: chair 3 sits left (draw index 0), chair 0 on top, chair 1 right. The
// hand's data (start data, the chairs' tiles, play data) is the test's (TileGameData). Frames step
// with dt 0 while sockets work; the clock is stepped by step(dt).

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "hall/ui/Toast.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "table/framework/Response.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJCardManager.h"
#include "table/mahjong/CMJClock.h"
#include "table/mahjong/CMJGame.h"
#include "table/mahjong/CMJGameNotify.h"
#include "testing/EngineTest.h"
#include "testing/game/GameRecords.h"
#include "testing/game/GameStandin.h"
#include "testing/netutil/Bytes.h"
#include "testing/table/TablePackageFixture.h"
#include "testing/table/TableTestbed.h"
#include "testing/tiles/TileTable.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"

namespace testing_support {

// The tile manager with the deal's seats recorded.
class FlowManager : public CMJCardManager {
public:
    template <class Scene>
    explicit FlowManager(Scene* scene) : CMJCardManager(scene) {}
    void IN_DealChairCard(int seat) override {
        dealt.push_back(seat);
        CMJCardManager::IN_DealChairCard(seat);
    }
    std::vector<int> dealt;
};

// The least regional game: the test's session object and tile manager; voices recorded.
class FlowTable : public CMJGame {
public:
    static FlowTable* make(CGameWinApp* app) {
        FlowTable* t = new (std::nothrow) FlowTable(app);
        return engine::finishCreate(t, t && t->init());
    }
    bool init() override {
        if (!CMJGame::init()) return false;
        return pCardManager && pCardManager->CreateCards();
    }
    CGameWinApp* GetGameWinApp() override { return app_; }
    void MJ_PlaySoundByAction(int userId, const char* name) override {
        voices.push_back(std::to_string(userId) + ":" + (name ? name : "(none)"));
    }
    // What the regional game does when its start record arrives.
    void startHand() {
        app_->GameRun();
        OPE_MarkGameStart();
        OPE_InitData();
        cancleKickoff();
        HideWaitArrangeTable();
        darkMenu(true);
        OPE_MovePlayer();
        OPE_InitMJ();
        OPE_ThrowDice();
    }
    FlowManager* manager() { return static_cast<FlowManager*>(pCardManager); }
    ClockState& clockState() { return m_clock; }
    void setTrusteeshipFlag(bool on) { m_bTrusteeship = on; }
    bool trusteeship() const { return m_bTrusteeship; }

    std::vector<std::string> voices;
    std::vector<std::string> hall;

protected:
    void hallStartRoomScene() override { hall.push_back("room"); }
    void hallStartLoginScene() override { hall.push_back("login"); }
    void hallStartChargeScene() override { hall.push_back("charge"); }

private:
    explicit FlowTable(CGameWinApp* app) : app_(app) { pCardManager = new FlowManager(this); }
    CGameWinApp* app_;
};

// The mahjong dispatcher with the test's session object and no hall services.
class FlowNotify : public CMJGameNotify {
public:
    FlowNotify(CMJGame* scene, CGameWinApp* app) : CMJGameNotify(scene), app_(app) {}
    CGameWinApp* GetGameWinApp() override { return app_; }
    void onCheckVersionOld() override {}
    void onCheckVersionNew() override {}

protected:
    void hallGetFinished() override {}
    void hallCleanupDownloadPath() override {}

private:
    CGameWinApp* app_;
};

class MJFlowFixture : public TablePackageFixture {
public:
    // The own player only looks on.
    void lookOn() { app->SetLookOn(1); }

protected:
    static constexpr int kOwnChair = TableHall::kChairNo;  // 2
    static constexpr int kLeftChair = 3;                   // draw index 0
    static constexpr int kTopChair = 0;                    // draw index 1
    static constexpr int kRightChair = 1;                  // draw index 2
    static constexpr int kRandomRoom = 0x2;                // room configuration bit

    static std::string key() { return wire::patternBytes(32, 2027); }
    std::string linkKey() const override { return key(); }

    void SetUp() override { setUpTable(0); }

    // The table in a room with this configuration word.
    void setUpTable(int roomConfigs) {
        TablePackageFixture::SetUp();
        if (HasFatalFailure()) return;
        server = seatedStandin(key());
        ASSERT_TRUE(server->start());
        bed.reset(new TableHall());
        bed->setRoom(0, roomConfigs, static_cast<int>(server->port()) - 20000);
        data.ownChair = kOwnChair;
        app.reset(new TileSession(bed->data.get(), &data));

        stage = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage);
        step(0);
        table = FlowTable::make(app.get());
        ASSERT_NE(table, nullptr);
        table->retain();
        stage->addChild(table);
        step(0);
        notify.reset(new FlowNotify(table, app.get()));
    }

    void TearDown() override {
        closeTable();
        if (server) server->stop();
        if (table) {
            table->removeFromParent();
            table->release();
            table = nullptr;
        }
        app.reset();
        bed.reset();
        server.reset();
        TablePackageFixture::TearDown();
    }

    // Opens the game connection and waits for the entry (version check and enter).
    void enterTable() {
        ASSERT_NO_FATAL_FAILURE(linkTable(table, app.get(), notify.get()));
        settle();
    }

    void closeTable() { unlinkTable(table, notify); }

    Response* response() { return app->GetResponse(); }
    // The latest request with this id as the stand-in decoded it (id 0 when there is none).
    DecodedRequest last(int32_t id) {
        std::vector<DecodedRequest> all = server->requestsWith(id);
        return all.empty() ? DecodedRequest() : all.back();
    }
    // Player records for the other three chairs (the own one is the hall's).
    void seatPlayers() {
        for (int chair : {kLeftChair, kTopChair, kRightChair}) bed->addPlayer(9000 + chair, chair, "p");
    }
    std::string toastText() {
        engine::Node* toast = table->getChildByTag(Toast::kToastTag);
        if (!toast) return std::string();
        for (engine::Node* child : toast->getChildren())
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) return label->getString();
        return std::string();
    }

    // A hand dealt as the table deals it, without dice and timers: the banker's chair, the own
    // tiles (the banker holds 14), the current chair and whether it waits for a throw. The first
    // turn has run (clock, sorting, own options).
    void dealHand(int banker, const std::vector<int>& ownTiles, int throwSeconds = 15,
                  int claimSeconds = 10) {
        data.start.nBanker = banker;
        data.start.nCurrentChair = banker;
        data.start.dwStatus = 0x1 | 0x100;
        data.start.nThrowWait = throwSeconds;
        data.start.nPGCHWait = claimSeconds;
        data.chairCards[kOwnChair] = ownTiles;
        app->GameRun();
        table->OPE_MarkGameStart();
        table->OPE_InitMJ();
        table->getCardManager()->IN_DealInitCard();
        for (int d = 0; d < 4; ++d) table->getCardManager()->IN_DealChairCard(d);
        table->OPE_StartPlay();
    }
    // The own standing tile of an id (null when the hand holds none).
    CMJCard* ownTile(int id) {
        for (int k = 0; k < CMJCardManager::kHandSlots; ++k) {
            CMJCard* c = table->getCardManager()->handCard(3, k);
            if (c && c->m_nShown && c->m_nActive && c->m_nMJID == id) return c;
        }
        return nullptr;
    }

    std::unique_ptr<TableHall> bed;
    TileGameData data;
    std::unique_ptr<TileSession> app;
    std::unique_ptr<FlowNotify> notify;
    engine::Scene* stage = nullptr;
    FlowTable* table = nullptr;  // retained
};

}  // namespace testing_support
