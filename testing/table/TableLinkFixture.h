#pragma once
// GoogleTest fixture: a table of the test variant connected over real TCP to the game stand-in on
// loopback. The hall session seats user 5001 at table 7, chair 2 of room 21, whose game port leads
// to the stand-in; the scene, dispatcher, request layer and network client are built as the variant
// builds them (dispatcher first, then the client with it as receiver, then the request layer that
// takes the client). Frames step with dt 0 while sockets work; timers are driven by step(dt).

#include <gtest/gtest.h>

#include <memory>

#include "network/client/MCClient.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/base/Settings.h"
#include "testing/game/GameRecords.h"
#include "testing/game/GameStandin.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/netutil/Bytes.h"
#include "testing/table/TablePackageFixture.h"
#include "testing/table/TableTestbed.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"

namespace testing_support {

class TableLinkFixture : public HallPackageFixture {
protected:
    static std::string key() { return wire::patternBytes(32, 2026); }

    void SetUp() override {
        HallPackageFixture::SetUp();
        loadEchoStrings();
        engine::Settings::instance().set("transport_key", hexOf(key()));
        server = seatedStandin(key());
        configureServer();
        ASSERT_TRUE(server->start());
        bed.reset(new TableHall());
        bed->setRoom(roomOptions, roomConfigs, static_cast<int>(server->port()) - 20000);
        app.reset(new TestGameApp(bed->data.get()));
        scene.reset(new RecordingTableScene(app.get()));
        notify.reset(new TestGameNotify(scene.get(), app.get()));
    }

    void TearDown() override {
        closeTable();
        server->stop();
        scene.reset();
        app.reset();
        bed.reset();
        server.reset();
        HallPackageFixture::TearDown();
    }

    // Options of the room (before SetUp ends) and of the stand-in.
    virtual void configureServer() {}

    // Opens the game connection and waits for the connection event (the version check is sent
    // from it).
    void openTable(bool waitConnected = true) {
        mc::MCClient* client = mc::MCClientFactory::createClient(app->GetGameIP().c_str(),
                                                                 app->GetGamePort().c_str(), notify.get());
        ASSERT_NE(client, nullptr);
        connect.reset(new TestGameConnect(client, app.get()));
        scene->setGameConnect(connect.get());
        if (waitConnected) {
            ASSERT_TRUE(until([&] { return scene->saw("socketConnect()"); }));
        }
    }

    // The request layer (and with it the client) goes before its receiver.
    void closeTable() {
        scene->setGameConnect(nullptr);
        connect.reset();
        EXPECT_TRUE(pumpUntil([] { return MCClientImpl::liveInstances() == 0; }))
            << "a client was not let go";
        notify.reset();
    }

    // Opens the table and plays version and enter with the stand-in's answers.
    void enterTable() {
        openTable();
        ASSERT_TRUE(until([&] { return scene->saw("onEnterGameOk()"); }));
    }

    static bool until(const std::function<bool()>& pred, int wallMs = 5000) {
        return pumpUntil(pred, wallMs);
    }

    // The stand-in has received n requests with this id.
    bool received(int32_t id, int n = 1) {
        return until([&] { return server->count(id) >= n; });
    }

    Response* response() { return app->GetResponse(); }

public:
    int roomOptions = 0;
    int roomConfigs = 0;
    std::unique_ptr<GameStandin> server;
    std::unique_ptr<TableHall> bed;
    std::unique_ptr<TestGameApp> app;
    std::unique_ptr<RecordingTableScene> scene;
    std::unique_ptr<TestGameNotify> notify;
    std::unique_ptr<TestGameConnect> connect;
};

}  // namespace testing_support
