#pragma once
// GoogleTest fixture: the regional game's real table scene (Game) on stage, on the package's own art
// and string tables (TablePackageFixture), with its own dispatcher and request layer over real TCP to
// the game stand-in on loopback. The hall session seats user 5001 at table 7, chair 2 of room 21 (TableHall);
// the session object is the test's CGameApp over that session, installed as the game's instance (the scene
// destroys it). Frames step with dt 0 while sockets work; timers are driven by step(dt).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/CGameApp.h"
#include "game/Game.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/game/GameRecords.h"
#include "testing/game/GameStandin.h"
#include "testing/table/TablePackageFixture.h"
#include "testing/table/TableTestbed.h"

namespace testing_support {

class GameSceneFixture : public TablePackageFixture {
protected:
    void SetUp() override {
        TablePackageFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(startSession());
        stage = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage);
        step(0);
    }

    void TearDown() override {
        endSession();
        TablePackageFixture::TearDown();
    }

    // What the stand-in answers; runs before it starts.
    virtual void configureServer() {}

    // A fresh stand-in (configured by configureServer), hall session and session object, as SetUp
    // makes them; endSession closes the scene and lets them go. A test that plays a hand twice ends
    // the first run and starts another.
    void startSession() {
        server = seatedStandin(key());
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

    Response* response() {
        CGameApp* app = CGameApp::sharedVqGameWinApp();
        return app ? app->GetResponse() : nullptr;
    }
    std::unique_ptr<TableHall> bed;
    engine::Scene* stage = nullptr;
    Game* table = nullptr;  // retained
};

}  // namespace testing_support
