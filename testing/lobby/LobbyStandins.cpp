/*
 * Runs a hall and a room server on loopback for lobby tests and turns the client's main loop
 * against them. setUp writes the client's keys, starts the room server and lists it in the hall's
 * area, but the hall server waits for startHall, which then writes the list file. Waiting goes
 * through pump, in tearDown too, so frames keep running meanwhile.
 */
#include "testing/lobby/LobbyStandins.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameConfig.h"
#include "hall/core/HallCore.h"
#include "hall/scenes/RoomScene.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/hall/HallTestKeys.h"
#include "testing/hall/ServerListTool.h"
#include "testing/netutil/Bytes.h"

namespace testing_support {

namespace {

// A repeatable pattern: seed 17 gives 17, 70, 123 and so on, modulo 256. As 53 is odd, 256 bytes
// hold each value exactly once.
std::string hexBytes(size_t n, int seed) {
    std::string b(n, '\0');
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<char>((i * 53 + static_cast<size_t>(seed)) & 0xFF);
    return hexOf(b);
}

}  // namespace

LobbyStandins::LobbyStandins() : hallServer(hallTestTransportKey()), roomServer(hallTestTransportKey()) {}

void LobbyStandins::setUp(HallCore* hall, GameConfig* config) {
    engine::Settings& s = engine::Settings::instance();
    s.set("transport_key", hexOf(hallTestTransportKey()));
    s.set("serverlist_key", kHallTestListKey);
    s.set("saved_account_table", hexBytes(256, 17));
    s.set("saved_account_fill", "90");
    s.set("saved_account_md5_state", hexBytes(16, 3));
    hallServer.gameId = roomServer.gameId = kGameId;
    hallServer.agentGroup = kAgentGroup;
    hallServer.deposit = kDeposit;
    // Started before the room record is filled, which needs its port; on failure the assertion
    // returns here, leaving the areas unset and the core uninitialised.
    ASSERT_TRUE(roomServer.start());
    StandinRoom room;
    room.roomId = kRoomId;
    room.port = roomServer.port() - 1000;
    room.gameVid = 9;
    room.name = "room" + std::to_string(kRoomId);
    StandinArea area;
    area.areaId = kAreaId;
    area.name = "area" + std::to_string(kAreaId);
    area.rooms = {room};
    hallServer.areas = {area};
    CoreImpl::sharedCoreImpl()->init(hall, config);
}

void LobbyStandins::tearDown() {
    CoreImpl* core = CoreImpl::sharedCoreImpl();
    core->destroyClients();
    // Runs frames while both servers are still up; after 3 seconds the teardown goes on
    // regardless.
    pump([] { return MCClientImpl::liveInstances() == 0; }, 3000);
    hallServer.stop();
    roomServer.stop();
    core->init(nullptr, nullptr);
}

bool LobbyStandins::startHall(const std::string& listFile, uint16_t port) {
    // The port is read back after the start because 0 asks for any; a failed start writes no list.
    return hallServer.start(port) && writeList(listFile, hallServer.port());
}

bool LobbyStandins::writeList(const std::string& listFile, int port) {
    ServerListTool tool(HC_PYTHON, HC_SOURCE_DIR);
    return tool.write(listFile, kHallTestListKey, {{"127.0.0.1", port - 1000, kAgentGroup}});
}

void LobbyStandins::expectNoProblems() {
    for (const std::string& p : hallServer.problems()) ADD_FAILURE() << "hall: " << p;
    for (const std::string& p : roomServer.problems()) ADD_FAILURE() << "room: " << p;
}

// pred is judged after each frame and before the deadline, so a late frame that satisfies it still
// counts.
bool LobbyStandins::pump(const std::function<bool()>& pred, int wallMs, float dt) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wallMs);
    for (;;) {
        engine::Director::getInstance()->mainLoop(dt);
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

RoomScene* LobbyStandins::lobby() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    // Only direct children are searched, and the first match wins.
    for (engine::Node* child : running->getChildren())
        if (auto* l = dynamic_cast<RoomScene*>(child)) return l;
    return nullptr;
}

}  // namespace testing_support
