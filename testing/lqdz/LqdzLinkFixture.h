#pragma once
// GoogleTest fixture: the regional game's application object, dispatcher and request layer over
// real TCP to the game stand-in on loopback, built as the game scene builds them (dispatcher, then
// the client with it as receiver, then the request layer that takes the client), with the
// recording scene. The hall session seats user 5001 at table 7, chair 2 of room 21.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "network/client/MCClient.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/base/Settings.h"
#include "testing/game/GameStandin.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/lqdz/LqdzTestbed.h"
#include "testing/netutil/Bytes.h"
#include "testing/table/TablePackageFixture.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"

namespace testing_support {

class LqdzLinkFixture : public HallPackageFixture {
protected:
    static std::string key() { return wire::patternBytes(32, 2026); }

    void SetUp() override;
    void TearDown() override;
    virtual void configureServer() {}

    // Opens the game connection and waits for its connection event.
    void openTable(bool waitConnected = true);
    void closeTable();
    static bool until(const std::function<bool()>& pred, int wallMs = 5000) {
        return pumpUntil(pred, wallMs);
    }
    bool received(int32_t id, int n = 1) {
        return until([&] { return server->count(id) >= n; });
    }
    Response* response() { return app->GetResponse(); }

public:
    std::unique_ptr<GameStandin> server;
    std::unique_ptr<TableHall> bed;
    std::unique_ptr<CGameApp> app;
    std::unique_ptr<LqdzRecordingScene> scene;
    std::unique_ptr<CGameNotifyEx> notify;
    std::unique_ptr<CGameRequest> connect;
};

inline void LqdzLinkFixture::SetUp() {
    HallPackageFixture::SetUp();
    loadEchoStrings();
    engine::Settings::instance().set("transport_key", hexOf(key()));
    server = seatedStandin(key());
    configureServer();
    ASSERT_TRUE(server->start());
    bed.reset(new TableHall());
    bed->setRoom(0, 0, static_cast<int>(server->port()) - 20000);
    app.reset(new CGameApp(bed->data.get()));
    scene.reset(new LqdzRecordingScene(app.get()));
    notify.reset(new CGameNotifyEx(scene.get(), app.get()));
}

inline void LqdzLinkFixture::TearDown() {
    closeTable();
    server->stop();
    scene.reset();
    app.reset();
    bed.reset();
    server.reset();
    HallPackageFixture::TearDown();
}

inline void LqdzLinkFixture::openTable(bool waitConnected) {
    mc::MCClient* client =
        mc::MCClientFactory::createClient(app->GetGameIP().c_str(), app->GetGamePort().c_str(), notify.get());
    ASSERT_NE(client, nullptr);
    connect.reset(new CGameRequest(client, app.get()));
    scene->setGameConnect(connect.get());
    if (waitConnected) {
        ASSERT_TRUE(until([&] { return scene->saw("socketConnect()"); }));
    }
}

inline void LqdzLinkFixture::closeTable() {
    if (scene) scene->setGameConnect(nullptr);
    connect.reset();
    EXPECT_TRUE(pumpUntil([] { return MCClientImpl::liveInstances() == 0; })) << "a client was not let go";
    notify.reset();
}

}  // namespace testing_support
