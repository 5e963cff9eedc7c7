#include "testing/lobby/HallSceneBed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameConfig.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallRecords.h"
#include "hall/core/ServerLists.h"
#include "hall/core/UserData.h"
#include "hall/scenes/RoomScene.h"
#include "hall/ui/BaseScene.h"
#include "hall/ui/InfoDialog.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/TouchDriver.h"
#include "testing/netutil/Bytes.h"

namespace testing_support {

namespace {

constexpr int kAgentGroup = 7;
constexpr int kGameId = 364;

std::string transportKey() {
    std::string k(128, '\0');
    for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<char>((i * 41 + 5) & 0xFF);
    return k;
}

std::string hexBytes(size_t n, int seed) {
    std::string b(n, '\0');
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<char>((i * 59 + static_cast<size_t>(seed)) & 0xFF);
    return hexOf(b);
}

const char* const kListKey =
    "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"
    "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"
    "00112233445566778899aabbccddeeff";

}  // namespace

HallSceneBed::HallSceneBed() : hallServer(transportKey()), roomServer(transportKey()) {}

CoreImpl* HallSceneBed::core() {
    return CoreImpl::sharedCoreImpl();
}

void HallSceneBed::SetUp() {
    LobbyPackageTest::SetUp();
    engine::Settings& s = engine::Settings::instance();
    s.set("transport_key", hexOf(transportKey()));
    s.set("serverlist_key", kListKey);
    s.set("saved_account_table", hexBytes(256, 23));
    s.set("saved_account_fill", "77");
    s.set("saved_account_md5_state", hexBytes(16, 9));
    configure("{\"offline\": {\"support\": 0}}");
    hallServer.gameId = roomServer.gameId = kGameId;
    hallServer.agentGroup = kAgentGroup;
    ASSERT_TRUE(roomServer.start());
    StandinRoom room;
    room.roomId = 31;
    room.port = roomServer.port() - 1000;
    room.name = "room31";
    StandinArea area;
    area.areaId = 3;
    area.name = "area3";
    area.rooms = {room};
    hallServer.areas = {area};
    core()->init(hall, &config());
}

void HallSceneBed::TearDown() {
    core()->destroyClients();
    pump([] { return MCClientImpl::liveInstances() == 0; }, 3000);
    hallServer.stop();
    roomServer.stop();
    core()->init(nullptr, nullptr);
    LobbyPackageTest::TearDown();
}

bool HallSceneBed::pump(const std::function<bool()>& pred, int wallMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wallMs);
    for (;;) {
        engine::Director::getInstance()->mainLoop(0.0f);
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void HallSceneBed::addAccount(const std::string& gbName, const std::string& password, int userId) {
    StandinAccount a;
    a.gbName = gbName;
    a.password = password;
    a.userId = userId;
    a.uniqueId = "U-" + std::to_string(userId);
    hallServer.accounts.push_back(a);
    UserData::saveUserList20(gbName.c_str(), userId, true, password.c_str());
}

bool HallSceneBed::signInThroughLobby() {
    if (!hallServer.start()) return false;
    // The list is plumbing here (its format has its own tests): written as the desktop host does.
    _tagSERVER server;
    std::memset(&server, 0, sizeof server);
    std::strcpy(server.host, "127.0.0.1");
    server.port = static_cast<int>(hallServer.port()) - 1000;
    server.agentGroup = kAgentGroup;
    if (!ServerLists::saveHallSvr(1, &server)) return false;
    core()->createHallClient();
    if (!pump([&] { return (hall->getFlags() & HallCore::kFlagVersionChecked) != 0; })) return false;
    engine::Scene* lobby = RoomScene::scene(true);
    if (!lobby) return false;
    engine::Director::getInstance()->replaceScene(lobby);
    step(0);
    return pump([&] {
        return (hall->getFlags() & HallCore::kFlagLoggedOn) &&
               (hall->getFlags() & HallCore::kFlagUserGameInfo);
    });
}

std::vector<engine::Node*> HallSceneBed::runningChildren() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running ? running->getChildren() : std::vector<engine::Node*>();
}

std::string HallSceneBed::dialogText(BaseScene* scene) {
    auto* dialog = scene ? dynamic_cast<InfoDialog*>(scene->getChildByTag(BaseScene::kDialogTag)) : nullptr;
    return dialog && dialog->getTextLabel() ? dialog->getTextLabel()->getString() : std::string("(none)");
}

bool HallSceneBed::pressDialogOk(BaseScene* scene) {
    auto* dialog = scene ? dynamic_cast<InfoDialog*>(scene->getChildByTag(BaseScene::kDialogTag)) : nullptr;
    if (!dialog || !dialog->getPositiveButton()) return false;
    TouchDriver::tap(dialog->getPositiveButton()->convertToWorldSpace(engine::Point(10, 10)));
    return true;
}

void HallSceneBed::expectNoProblems() {
    for (const std::string& p : hallServer.problems()) ADD_FAILURE() << "hall: " << p;
    for (const std::string& p : roomServer.problems()) ADD_FAILURE() << "room: " << p;
}

}  // namespace testing_support
