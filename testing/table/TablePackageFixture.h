#pragma once
// What the table tests share: the package's art and string tables as the table scenes read them
// (res/ with the application's search folders and content scale, a writable folder of the test's
// own, empty art caches, the hall's and the game's string tables), the transport key of the game
// connection, and the game stand-in on loopback that checks the requests of the hall session's seat
// (TableHall: user 5001 at table 7, chair 2 of room 21). Waiting helpers pump frames with dt 0 while
// sockets work; the clock is stepped by step(dt).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "hall/core/StringUtils.h"
#include "network/client/MCClient.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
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

// A game stand-in that checks every request for the seat of the hall session (TableHall).
inline std::unique_ptr<GameStandin> seatedStandin(const std::string& key) {
    std::unique_ptr<GameStandin> server(new GameStandin(key));
    server->userId = TableHall::kUserId;
    server->roomId = TableHall::kRoomId;
    server->tableNo = TableHall::kTableNo;
    server->chairNo = TableHall::kChairNo;
    server->gameId = TableHall::kGameId;
    return server;
}

class TablePackageFixture : public EngineTest {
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
        engine::Settings::instance().set("transport_key", hexOf(linkKey()));
    }

    // After the fixture has let its scene, link and stand-in go.
    void TearDown() override {
        engine::Director::getInstance()->reset();
        StringUtils::purgeStringUtils();
        clearArt();
        engine::Director::getInstance()->setContentScaleFactor(1.0f);
        engine::FileUtils::getInstance()->setSearchPaths({});
        EngineTest::TearDown();
    }

    // The transport key of the game connection (the stand-in's too).
    virtual std::string linkKey() const { return key(); }

    static void clearArt() {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AnimationCache::getInstance()->removeAllAnimations();
    }

    static bool until(const std::function<bool()>& pred, int wallMs = 5000) {
        return pumpUntil(pred, wallMs);
    }
    // The stand-in has received n requests with this id.
    bool received(int32_t id, int n = 1) {
        return until([&] { return server->count(id) >= n; });
    }
    // Lets the network settle without moving the clock: whatever is under way arrives within wallMs.
    static void settle(int wallMs = 150) {
        until([] { return false; }, wallMs);
    }
    static std::string text(const char* key) { return StringUtils::getStringById(key); }

    // Links a table scene to the stand-in as a variant does (the dispatcher first, then the client
    // with it as receiver, then the request layer that takes the client) and waits for the entry
    // (version check and enter).
    template <class Table>
    void linkTable(Table* table, CGameWinApp* app, mc::MCClientNotify* notify) {
        mc::MCClient* client =
            mc::MCClientFactory::createClient(app->GetGameIP().c_str(), app->GetGamePort().c_str(), notify);
        ASSERT_NE(client, nullptr);
        connect.reset(new TestGameConnect(client, app));
        table->setGameConnect(connect.get());
        ASSERT_TRUE(received(game::kEnterGame));
        ASSERT_TRUE(until([&] { return app->GetResponse()->getResponse() == WAITING_NOTHING; }));
    }
    // The request layer (and with it the client) goes before its receiver.
    template <class Table, class Notify>
    void unlinkTable(Table* table, std::unique_ptr<Notify>& notify) {
        if (table) table->setGameConnect(nullptr);
        connect.reset();
        EXPECT_TRUE(pumpUntil([] { return MCClientImpl::liveInstances() == 0; }))
            << "a client was not let go";
        notify.reset();
    }

    TempDir writable;
    std::unique_ptr<GameStandin> server;
    std::unique_ptr<TestGameConnect> connect;
};

}  // namespace testing_support
