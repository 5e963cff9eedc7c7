#include "testing/lobby/HallSceneBed.h"

#include <gtest/gtest.h>

#include <cstring>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameConfig.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallRecords.h"
#include "hall/core/ServerLists.h"
#include "hall/core/UserData.h"
#include "hall/scenes/RoomScene.h"
#include "hall/ui/BaseScene.h"
#include "hall/ui/InfoDialog.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/TouchDriver.h"

namespace testing_support {

// Both references are short names for members of stand, which is declared before them and so
// already exists.
HallSceneBed::HallSceneBed() : hallServer(stand.hallServer), roomServer(stand.roomServer) {}

CoreImpl* HallSceneBed::core() {
    return CoreImpl::sharedCoreImpl();
}

void HallSceneBed::SetUp() {
    LobbyPackageTest::SetUp();
    configure("{\"offline\": {\"support\": 0}}");
    stand.setUp(hall, &config());
}

void HallSceneBed::TearDown() {
    stand.tearDown();
    LobbyPackageTest::TearDown();
}

bool HallSceneBed::pump(const std::function<bool()>& pred, int wallMs) {
    return LobbyStandins::pump(pred, wallMs);
}

// The same name, password and id go to the server's side and to the device, so that the saved
// login matches.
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
    server.agentGroup = LobbyStandins::kAgentGroup;
    if (!ServerLists::saveHallSvr(1, &server)) return false;
    core()->createHallClient();
    // The lobby opens only after the version check has been answered.
    if (!pump([&] { return (hall->getFlags() & HallCore::kFlagVersionChecked) != 0; })) return false;
    engine::Scene* lobby = RoomScene::scene(true);
    if (!lobby) return false;
    engine::Director::getInstance()->replaceScene(lobby);
    step(0);
    // Being logged on is not enough; the user's game data must have arrived too.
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
    // Null when there is no scene, no child with the tag, or a child of another type.
    auto* dialog = scene ? dynamic_cast<InfoDialog*>(scene->getChildByTag(BaseScene::kDialogTag)) : nullptr;
    return dialog && dialog->getTextLabel() ? dialog->getTextLabel()->getString() : std::string("(none)");
}

bool HallSceneBed::pressDialogOk(BaseScene* scene) {
    auto* dialog = scene ? dynamic_cast<InfoDialog*>(scene->getChildByTag(BaseScene::kDialogTag)) : nullptr;
    if (!dialog || !dialog->getPositiveButton()) return false;
    // Goes through a touch, not a direct call of the handler; the point is 10 units in from the
    // button's origin, turned into world coordinates.
    TouchDriver::tap(dialog->getPositiveButton()->convertToWorldSpace(engine::Point(10, 10)));
    return true;
}

}  // namespace testing_support
