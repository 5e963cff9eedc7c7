#pragma once
// GoogleTest fixture: the regional game's real table scene (Game) on stage, on the package's own art
// and string tables (TablePackageFixture), with its own dispatcher and request layer over real TCP to
// the game stand-in on loopback. The hall session seats user 5001 at table 7, chair 2 of room 21 (TableHall);
// the session object is the test's CGameApp over that session, installed as the game's instance (the scene
// destroys it). Frames step with dt 0 while sockets work; timers are driven by step(dt).
//
// The fixture counts the records the scene's dispatcher takes (it logs each on the main thread as it
// handles it), so a test waits on what the client has handled; catchUp() waits until the client and
// the stand-in have each handled all that the other sent, however fast either runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/CGameApp.h"
#include "game/CGameRequest.h"
#include "game/Game.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/base/Log.h"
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
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            countRecord(line);
            engine::writeLogLineToStderr(level, line);
        });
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
        engine::setLogSink(nullptr);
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

    // How many records with this id the scene's dispatcher has taken (replies by their result code).
    int handled(int32_t id) {
        std::lock_guard<std::mutex> hold(recordsLock);
        auto it = records.find(id);
        return it == records.end() ? 0 : it->second;
    }

    // Another client at the table that catchUp() also waits for (a test's second seat): its user,
    // a heartbeat through its connection, and the id of a notice it ignores, other than the
    // heartbeat's, counted from the log like the scene's records.
    struct CatchUpPeer {
        int32_t userId;
        std::function<void()> pulse;
        int32_t markId;
    };

    // Waits until the clients and the stand-in have caught up with each other: every request a
    // client has sent is handled by the stand-in, and every record the stand-in sent meanwhile is
    // handled by its client. A round sends a heartbeat through each client after its requests (the
    // stand-in handles one request at a time, so once it has the heartbeat it has answered the rest)
    // and pushes on that connection a notice the client takes after every record sent before it
    // (and ignores). When no client sent anything else between two rounds' heartbeats, all is
    // handled.
    bool catchUp() {
        if (!table || !table->getGameRequest()) return false;
        std::vector<CatchUpPeer> all = peers;
        all.insert(all.begin(),
                   CatchUpPeer{TableHall::kUserId, [this] { table->getGameRequest()->GC_SendGamePulse(); },
                               game::kGamePulse});
        int previous = -1;
        for (int round = 0; round < 50; ++round) {
            std::vector<int> conns;
            for (const CatchUpPeer& p : all) {
                const int pulses = server->count(game::kGamePulse);
                p.pulse();
                if (!until([&] { return server->count(game::kGamePulse) > pulses; })) return false;
                conns.push_back(connectionOfPulse(p.userId));
            }
            const int others = static_cast<int>(server->requests().size()) - server->count(game::kGamePulse);
            if (others == previous) return true;
            previous = others;
            for (size_t k = 0; k < all.size(); ++k) {
                const int marks = handled(all[k].markId);
                server->wire().push(conns[k], all[k].markId, std::string());
                if (!until([&] { return handled(all[k].markId) > marks; })) return false;
            }
            step(0);  // what the records handled in the last frame scheduled for the next one
        }
        return false;
    }
    std::vector<CatchUpPeer> peers;

    Response* response() {
        CGameApp* app = CGameApp::sharedVqGameWinApp();
        return app ? app->GetResponse() : nullptr;
    }
    // The connection of the user's latest heartbeat.
    int connectionOfPulse(int32_t userId) {
        const std::vector<DecodedRequest> all = server->requests();
        const std::vector<int> conns = server->requestConnections();
        for (size_t k = std::min(all.size(), conns.size()); k-- > 0;)
            if (all[k].id == game::kGamePulse && all[k].integer("userId") == userId) return conns[k];
        return 0;
    }
    // Counts a dispatcher's line ("GameNotify ,coming nRequestID : <id>, ...").
    void countRecord(const std::string& line) {
        static const std::string kMark = "coming nRequestID : ";
        const size_t at = line.find(kMark);
        if (at == std::string::npos) return;
        const int32_t id = static_cast<int32_t>(std::strtol(line.c_str() + at + kMark.size(), nullptr, 10));
        std::lock_guard<std::mutex> hold(recordsLock);
        ++records[id];
    }

    std::mutex recordsLock;
    std::map<int32_t, int> records;
    std::unique_ptr<TableHall> bed;
    engine::Scene* stage = nullptr;
    Game* table = nullptr;  // retained
};

}  // namespace testing_support
