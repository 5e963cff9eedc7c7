#pragma once
// GoogleTest fixture: the regional game's real table scene (Game) on stage, on the package's own art
// and string tables, with its own dispatcher and request layer over real TCP to the game stand-in on
// loopback. The hall session seats user 5001 at table 7, chair 2 of room 21 (TableHall); the
// session object is the test's CGameApp over that session, installed as the game's instance (the
// scene destroys it). Frames step with dt 0 while sockets work; timers are driven by step(dt).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/CGameApp.h"
#include "game/Game.h"
#include "hall/core/StringUtils.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"
#include "testing/game/GameRecords.h"
#include "testing/game/GameStandin.h"
#include "testing/netutil/Bytes.h"
#include "testing/table/TableTestbed.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"

namespace testing_support {

class GameSceneFixture : public EngineTest {
protected:
    // The application's content scale: the art is drawn for the 854 x 480 screen.
    static constexpr float kContentScale = 480.0f / 720.0f;

    static std::string key() { return wire::patternBytes(32, 2026); }
    static std::string res() { return std::string(HC_SOURCE_DIR) + "/res"; }

    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackageRoot(res());
        files->setSearchPaths({"mhall", "game", "mhall/854x480", "game/854x480"});
        files->setWritablePath(writable.path());
        engine::Director::getInstance()->setContentScaleFactor(kContentScale);
        clearArt();
        StringUtils::purgeStringUtils();
        ASSERT_TRUE(StringUtils::loadString((res() + "/mhall/hall_strings.xml").c_str()));
        ASSERT_TRUE(StringUtils::loadString((res() + "/game/lqdz_strings.xml").c_str()));
        engine::Settings::instance().set("transport_key", hexOf(key()));
        ASSERT_NO_FATAL_FAILURE(startSession());
        stage = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage);
        step(0);
    }

    void TearDown() override {
        endSession();
        engine::Director::getInstance()->reset();
        StringUtils::purgeStringUtils();
        clearArt();
        engine::Director::getInstance()->setContentScaleFactor(1.0f);
        engine::FileUtils::getInstance()->setSearchPaths({});
        EngineTest::TearDown();
    }

    // What the stand-in answers; runs before it starts.
    virtual void configureServer() {}

    // A fresh stand-in (configured by configureServer), hall session and session object, as SetUp
    // makes them; endSession closes the scene and lets them go. A test that plays a hand twice ends
    // the first run and starts another.
    void startSession() {
        server.reset(new GameStandin(key()));
        server->userId = TableHall::kUserId;
        server->roomId = TableHall::kRoomId;
        server->tableNo = TableHall::kTableNo;
        server->chairNo = TableHall::kChairNo;
        server->gameId = TableHall::kGameId;
        configureServer();
        ASSERT_TRUE(server->start());
        bed.reset(new TableHall());
        bed->setRoom(0, 0, static_cast<int>(server->port()) - 20000);
        CGameApp::adoptVqGameWinApp(new CGameApp(bed->data.get()));
    }
    void endSession() {
        closeGame();
        if (server) server->stop();
        CGameApp::purgeVqGameWinApp();
        bed.reset();
        server.reset();
        step(0);
    }

    static void clearArt() {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AnimationCache::getInstance()->removeAllAnimations();
    }

    // Puts the scene on stage; it opens its connection in init. With enter, waits for the entry.
    void openGame(bool enter = true) {
        table = Game::create();
        ASSERT_NE(table, nullptr);
        table->retain();
        stage->addChild(table);
        step(0);
        if (enter) {
            ASSERT_TRUE(received(game::kEnterGame));
            ASSERT_TRUE(until([&] { return response() && response()->getResponse() == WAITING_NOTHING; }));
        }
    }

    // Takes the scene off stage and destroys it; its client must be let go.
    void closeGame() {
        if (!table) return;
        table->removeFromParent();
        table->release();
        table = nullptr;
        EXPECT_TRUE(pumpUntil([] { return MCClientImpl::liveInstances() == 0; }))
            << "a client was not let go";
    }

    static bool until(const std::function<bool()>& pred, int wallMs = 5000) {
        return pumpUntil(pred, wallMs);
    }
    bool received(int32_t id, int n = 1) {
        return until([&] { return server->count(id) >= n; });
    }
    void settle(int wallMs = 150) {
        until([] { return false; }, wallMs);
    }
    Response* response() {
        CGameApp* app = CGameApp::sharedVqGameWinApp();
        return app ? app->GetResponse() : nullptr;
    }
    static std::string text(const char* key) { return StringUtils::getStringById(key); }

    TempDir writable;
    std::unique_ptr<GameStandin> server;
    std::unique_ptr<TableHall> bed;
    engine::Scene* stage = nullptr;
    Game* table = nullptr;  // retained
};

}  // namespace testing_support
