// The lobby's sign-in against the hall and room stand-ins on loopback, on a stepped clock: the shared
// hall core and protocol client as the application runs them, the package's texts and art.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/core/IRoom.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/UserData.h"
#include "hall/scenes/LoginLayer.h"
#include "hall/scenes/MoneyBoxPlane.h"
#include "hall/scenes/QuickSignupResultDialog.h"
#include "hall/scenes/ResetPwdScene.h"
#include "hall/scenes/RoomPanel.h"
#include "hall/scenes/RoomScene.h"
#include "hall/scenes/SalaryDialog.h"
#include "hall/scenes/ScrollableButton.h"
#include "hall/scenes/SignupScene.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/Toast.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/TouchDriver.h"
#include "testing/lobby/LobbyPackage.h"
#include "testing/lobby/LobbyStandins.h"
#include "testing/standins/HallStandin.h"

namespace {

using testing_support::LobbyStandins;
using testing_support::StandinAccount;
constexpr int kAgentGroup = LobbyStandins::kAgentGroup;

class LobbySignIn : public testing_support::LobbyPackageTest {
protected:
    void SetUp() override {
        LobbyPackageTest::SetUp();
        configure("{\"offline\": {\"support\": 0}}");
        standins.setUp(hall, &config());
    }

    void TearDown() override {
        standins.tearDown();
        LobbyPackageTest::TearDown();
    }

    static CoreImpl* core() { return CoreImpl::sharedCoreImpl(); }

    // The hall stand-in on port (any when 0), and the hall list pointing at it.
    void startHall(uint16_t port = 0) {
        ASSERT_TRUE(standins.startHall(writable.file("GameHall.hsl"), port));
    }
    void writeList(int port) { ASSERT_TRUE(standins.writeList(writable.file("GameHall.hsl"), port)); }

    static bool pump(const std::function<bool()>& pred, int wallMs = 5000) {
        return LobbyStandins::pump(pred, wallMs);
    }

    // The lobby on stage as the application brings it: the hall connection opened while the loading
    // scene (no hall scene) is on stage, then the lobby.
    RoomScene* connectAndEnter(bool waitForVersion = true) {
        core()->createHallClient();
        if (waitForVersion && !pump([&] {
                return (hall->getFlags() & (HallCore::kFlagVersionChecked | HallCore::kFlagHallLost)) != 0;
            }))
            ADD_FAILURE() << "no version answer";
        return enterLobby();
    }
    RoomScene* enterLobby() {
        engine::Scene* scene = RoomScene::scene(true);
        if (!scene) return nullptr;
        engine::Director::getInstance()->replaceScene(scene);
        step(0);
        return lobby();
    }
    // The lobby on stage now (it may have been opened again).
    static RoomScene* lobby() { return LobbyStandins::lobby(); }
    bool loggedOn() const { return (hall->getFlags() & HallCore::kFlagLoggedOn) != 0; }
    bool signedIn() {
        return pump([&] { return loggedOn() && (hall->getFlags() & HallCore::kFlagUserGameInfo); });
    }
    static std::string dialogText() {
        RoomScene* l = lobby();
        auto* dialog =
            l ? dynamic_cast<InfoDialog*>(l->getChildByTag(RoomScene::kMessageDialogTag)) : nullptr;
        return dialog && dialog->getTextLabel() ? dialog->getTextLabel()->getString() : std::string("(none)");
    }
    static bool pressDialogOk() {
        RoomScene* l = lobby();
        auto* dialog =
            l ? dynamic_cast<InfoDialog*>(l->getChildByTag(RoomScene::kMessageDialogTag)) : nullptr;
        if (!dialog || !dialog->getPositiveButton()) return false;
        testing_support::TouchDriver::tap(
            dialog->getPositiveButton()->convertToWorldSpace(engine::Point(10, 10)));
        return true;
    }
    void saveAccount(const std::string& name, const std::string& password, int userId, bool remember) {
        // Without a Java side there is no common file: the private file keeps the account.
        UserData::saveUserList20(name.c_str(), userId, remember, password.c_str());
    }
    std::vector<_tagUSERLIST_USER20> savedAccounts() {
        _tagUSERLIST_USER20 records[UserData::kMaxUsers];
        memset(records, 0, sizeof(records));
        int count = 0, last = 0;
        UserData::getUserList20(count, last, records);
        return std::vector<_tagUSERLIST_USER20>(records, records + count);
    }
    static std::string field(const uint8_t* b) {
        return std::string(reinterpret_cast<const char*>(b), strnlen(reinterpret_cast<const char*>(b), 32));
    }
    void addAccount(const std::string& name, const std::string& password, int userId) {
        StandinAccount a;
        a.gbName = name;
        a.password = password;
        a.userId = userId;
        a.uniqueId = "U-" + std::to_string(userId);
        hallServer.configure([&] { hallServer.accounts.push_back(a); });
    }
    void expectNoProblems() { standins.expectNoProblems(); }

    LobbyStandins standins;
    testing_support::HallStandin& hallServer = standins.hallServer;
    testing_support::RoomStandin& roomServer = standins.roomServer;
};

}  // namespace

TEST_F(LobbySignIn, AFreshInstallSignsUpQuicklyLogsInAndShowsTheGeneratedAccount) {
    startHall();
    ASSERT_NE(connectAndEnter(), nullptr);
    ASSERT_TRUE(signedIn()) << hallServer.count(30142) << " " << hallServer.count(30140) << " "
                            << hallServer.count(30100) << " " << hall->getFlags();
    expectNoProblems();
    EXPECT_EQ(hallServer.count(30142), 1);  // one quick sign-up
    EXPECT_EQ(hallServer.count(30140), 1);  // its registration
    ASSERT_EQ(hallServer.count(30100), 1);  // then a login with the new account
    const std::string name = hallServer.requestsWith(30100)[0].text("name");
    EXPECT_EQ(name.rfind("quick", 0), 0u) << name;
    step(0);
    auto* dialog =
        dynamic_cast<QuickSignupResultDialog*>(lobby()->getChildByTag(RoomScene::kQuickSignUpResultTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), 1000);
    EXPECT_EQ(dialog->getAccountValue()->getString(), name);
    EXPECT_EQ(dialog->getPasswordValue()->getString(), hallServer.requestsWith(30100)[0].text("password"));
    EXPECT_EQ(dialog->getAccountCaption()->getString(), text("HLS_QUICK_SINGUP_ACCOUNT"));
    // The password line stays 20 points under the account line.
    EXPECT_NEAR(dialog->getAccountValue()->boundingBox().getMinY() -
                    dialog->getPasswordValue()->boundingBox().getMaxY(),
                20, 1e-3);
    EXPECT_FALSE(hall->getFlags() & HallCore::kFlagQuickSignUp);
    EXPECT_FALSE(lobby()->isSignupPending());
    // The account is saved with its password, so the next start logs in with it.
    std::vector<_tagUSERLIST_USER20> saved = savedAccounts();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(field(saved[0].name), name);
    EXPECT_EQ(saved[0].remember, 1);
    EXPECT_EQ(lobby()->getNameLabel()->getString(), name);
    // Change later closes the dialog and calls nothing else.
    testing_support::TouchDriver::tap(
        dialog->getPositiveButton()->convertToWorldSpace(engine::Point(10, 10)));
    EXPECT_EQ(lobby()->getChildByTag(RoomScene::kQuickSignUpResultTag), nullptr);
    expectNoProblems();
}

TEST_F(LobbySignIn, ASavedAccountLogsInWithoutAsking) {
    addAccount("tester", "secret99", 4242);
    startHall();
    saveAccount("other", "other123", 77, true);
    saveAccount("tester", "secret99", 4242, true);  // the last saved is the last user
    ASSERT_NE(connectAndEnter(), nullptr);
    ASSERT_TRUE(signedIn());
    EXPECT_EQ(hallServer.count(30142), 0);
    ASSERT_EQ(hallServer.count(30100), 1);
    EXPECT_EQ(hallServer.requestsWith(30100)[0].text("name"), "tester");
    EXPECT_EQ(lobby()->getChildByTag(RoomScene::kQuickSignUpResultTag), nullptr);
    step(0);
    EXPECT_EQ(lobby()->getChildByTag(RoomScene::kMessageDialogTag), nullptr);
    expectNoProblems();
}

TEST_F(LobbySignIn, ASavedAccountWithoutItsPasswordOpensTheLoginLayerAndSendsNothing) {
    startHall();
    saveAccount("tester", "secret99", 4242, false);
    ASSERT_NE(connectAndEnter(), nullptr);
    ASSERT_TRUE(pump([&] { return lobby()->getChildByTag(RoomScene::kLoginLayerTag) != nullptr; }));
    auto* layer = dynamic_cast<LoginLayer*>(lobby()->getChildByTag(RoomScene::kLoginLayerTag));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getZOrder(), 5);
    EXPECT_EQ(layer->getNameBox()->getText(), "tester");
    EXPECT_EQ(layer->getPasswordBox()->getText(), "");
    EXPECT_EQ(hallServer.count(30100) + hallServer.count(30142), 0);

    // Typed in the layer: the login goes out, and the account stays saved without its password.
    addAccount("tester", "secret99", 4242);
    layer->getPasswordBox()->setText("secret99");
    engine::Node* login = layer->getChildByTag(LoginLayer::kLoginTag);
    ASSERT_NE(login, nullptr);
    testing_support::TouchDriver::tap(login->convertToWorldSpace(engine::Point(10, 10)));
    ASSERT_TRUE(signedIn());
    EXPECT_EQ(lobby()->getChildByTag(RoomScene::kLoginLayerTag), nullptr);
    std::vector<_tagUSERLIST_USER20> saved = savedAccounts();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].remember, 0);
    EXPECT_EQ(field(saved[0].password), "");
    expectNoProblems();
}

TEST_F(LobbySignIn, RefusalsEndInTheirDialogAndItsOkOpensTheLoginLayer) {
    const struct {
        const char* name;
        const char* password;
        const char* key;
    } cases[] = {
        {"nobody", "secret99", "HLS_USERNAME_NOT_EXIST"},  // 1000
        {"tester", "wrong999", "HLS_PASSWORD_WRONG"},      // 1020
    };
    addAccount("tester", "secret99", 4242);
    startHall();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        resetHall();
        core()->destroyClients();
        ASSERT_TRUE(pump([] { return MCClientImpl::liveInstances() == 0; }));
        UserData::deleteUser("nobody");
        UserData::deleteUser("tester");
        saveAccount(c.name, c.password, 5, true);
        ASSERT_NE(connectAndEnter(), nullptr);
        ASSERT_TRUE(pump([&] { return dialogText() == text(c.key); })) << dialogText();
        EXPECT_FALSE(loggedOn());
        ASSERT_TRUE(pressDialogOk());
        ASSERT_NE(lobby()->getChildByTag(RoomScene::kLoginLayerTag), nullptr);
        // The retry from the layer works.
        auto* layer = static_cast<LoginLayer*>(lobby()->getChildByTag(RoomScene::kLoginLayerTag));
        layer->getNameBox()->setText("tester");
        layer->getPasswordBox()->setText("secret99");
        testing_support::TouchDriver::tap(
            layer->getChildByTag(LoginLayer::kLoginTag)->convertToWorldSpace(engine::Point(10, 10)));
        ASSERT_TRUE(signedIn());
    }
    expectNoProblems();
}

TEST_F(LobbySignIn, ASignUpRefusedBecauseTheNameExistsShowsTheNameAndTheText) {
    addAccount("taken1", "secret99", 4242);
    startHall();
    core()->createHallClient();
    ASSERT_TRUE(pump([&] { return (hall->getFlags() & HallCore::kFlagVersionChecked) != 0; }));
    SignupScene* signup = SignupScene::create();
    ASSERT_NE(signup, nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(signup);
    engine::Director::getInstance()->replaceScene(scene);
    step(0);
    signup->getNameBox()->setText("taken1");
    signup->getPasswordBox()->setText("pass1234");
    signup->getPrivacyToggle()->setSelectedIndex(1);
    // The name query has no answer on the stand-in; the free-name answer stands in for it.
    signup->onQueryUserNameObjectNotExsit();
    ASSERT_TRUE(pump([&] { return hallServer.count(30140) == 1; }));
    auto dialog = [&] { return dynamic_cast<InfoDialog*>(signup->getChildByTag(BaseScene::kDialogTag)); };
    ASSERT_TRUE(pump([&] { return dialog() != nullptr; }));
    EXPECT_EQ(dialog()->getTextLabel()->getString(), "taken1" + text("HLS_USERNAME_EXIST"));
    EXPECT_EQ(signup->getNameBox()->getText(), "");
    EXPECT_EQ(hallServer.requestsWith(30140)[0].integer("nickSex"), 0);
    expectNoProblems();
}

// A room tile pressed before sign-in is held back and, once the user's game information has come,
// replayed into the room entry; the room server's seat (at once, or after the new-table request when
// the entry answer has no seat) hands over to the game.
TEST_F(LobbySignIn, ARoomPressedBeforeSignInIsReplayedUpToTheTablesHandOver) {
    const struct {
        const char* name;
        int seatTable;
        int requestsForATable;
    } cases[] = {{"seated", 4, 0}, {"no seat (-1)", -1, 1}};
    addAccount("tester", "secret99", 4242);
    startHall();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetHall();
        core()->destroyClients();
        ASSERT_TRUE(pump([] { return MCClientImpl::liveInstances() == 0; }));
        roomServer.configure([&] {
            roomServer.seatTable = c.seatTable;
            roomServer.seatChair = c.seatTable < 0 ? -1 : 1;
            roomServer.userId = 4242;
        });
        // The saved account keeps no password: the lobby has its rooms and waits in the login layer.
        saveAccount("tester", "secret99", 4242, false);
        const int tablesBefore = roomServer.count(30520);
        game.calls.clear();
        ASSERT_NE(connectAndEnter(), nullptr);
        ASSERT_TRUE(pump([&] { return lobby()->getChildByTag(RoomScene::kLoginLayerTag) != nullptr; }));
        ASSERT_EQ(lobby()->getRoomPanels()->count(), 1u);
        auto* tile = dynamic_cast<NewRoomPanel*>(lobby()->getRoomPanels()->objectAtIndex(0));
        ASSERT_NE(tile, nullptr);
        // The tile's callback as a press delivers it (the modal layer takes the finger itself).
        lobby()->onRoomPanelClicked(tile->getButton(), 0);
        EXPECT_EQ(lobby()->getWaitingButton(), RoomScene::kWaitRoom);
        EXPECT_EQ(lobby()->getWaitingRoomId(), 21);
        EXPECT_FALSE(lobby()->isEntryStarted());
        auto* layer = dynamic_cast<LoginLayer*>(lobby()->getChildByTag(RoomScene::kLoginLayerTag));
        ASSERT_NE(layer, nullptr);
        layer->getPasswordBox()->setText("secret99");
        testing_support::TouchDriver::tap(
            layer->getChildByTag(LoginLayer::kLoginTag)->convertToWorldSpace(engine::Point(10, 10)));
        ASSERT_TRUE(pump([&] { return game.joined().find("onStart") != std::string::npos; }))
            << game.joined();
        EXPECT_TRUE(lobby()->isRoomEntered());
        EXPECT_EQ(lobby()->getWaitingButton(), 0);
        EXPECT_EQ(hall->getCurrentRoom()->getRoomId(), 21);
        EXPECT_EQ(roomServer.count(30520) - tablesBefore, c.requestsForATable);
    }
    expectNoProblems();
}

// ---- failure journeys: each ends in its dialog, and the dialog's way on signs in once the hall is
// there.

TEST_F(LobbySignIn, AHallRefusedAtStartUpShowsTheErrorOnTheLobbyAndItsOkSignsIn) {
    startHall();
    const uint16_t port = hallServer.port();
    hallServer.stop();
    // The connection fails while the loading scene (no hall scene) is on stage.
    core()->createHallClient();
    ASSERT_TRUE(pump([&] { return (hall->getFlags() & HallCore::kFlagHallLost) != 0; }));
    ASSERT_NE(enterLobby(), nullptr);
    EXPECT_EQ(dialogText(), text("HLS_DISCONNECTION"));
    step(0);
    EXPECT_EQ(hallServer.count(30142) + hallServer.count(30100), 0);
    ASSERT_TRUE(hallServer.start(port));
    ASSERT_TRUE(pressDialogOk());
    ASSERT_TRUE(signedIn());
    EXPECT_EQ(hallServer.count(30142), 1);
    expectNoProblems();
}

TEST_F(LobbySignIn, AHallThatNeverAnswersEndsInTheConnectionErrorAndItsOkSignsIn) {
    hallServer.setSilent(true);
    startHall();
    ASSERT_NE(connectAndEnter(false), nullptr);
    ASSERT_TRUE(pump([&] { return hallServer.count(30002) == 1 && lobby()->isUnexpectionLayerVisible(); }));
    // The waiting overlay gives up on the stepped clock.
    step(1.0f, 16);
    EXPECT_EQ(dialogText(), text("HLS_DISCONNECTION"));
    EXPECT_FALSE(loggedOn());
    hallServer.setSilent(false);
    ASSERT_TRUE(pressDialogOk());
    ASSERT_TRUE(signedIn());
    expectNoProblems();
}

TEST_F(LobbySignIn, ALostHallConnectionInTheLobbyEndsInItsDialogAndItsOkSignsInAgain) {
    startHall();
    const uint16_t port = hallServer.port();
    ASSERT_NE(connectAndEnter(), nullptr);
    ASSERT_TRUE(signedIn());
    step(0);
    lobby()->removeChildByTag(RoomScene::kQuickSignUpResultTag);
    const std::string name = hallServer.requestsWith(30100)[0].text("name");
    hallServer.stop();
    ASSERT_TRUE(pump([&] { return dialogText() == text("HLS_DISCONNECTION"); })) << dialogText();
    EXPECT_FALSE(loggedOn());
    ASSERT_TRUE(hallServer.start(port));
    const int quickBefore = hallServer.count(30142);
    ASSERT_TRUE(pressDialogOk());
    ASSERT_TRUE(signedIn());
    // Signed in again with the account saved before, not with a new one.
    EXPECT_EQ(hallServer.count(30142), quickBefore);
    const std::vector<testing_support::DecodedRequest> logins = hallServer.requestsWith(30100);
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins.back().text("name"), name);
    expectNoProblems();
}

// A login whose send fails (the hall went away under the open login layer) leaves nothing set that
// blocks the next attempt.
TEST_F(LobbySignIn, AFailedSendDuringSignInLeavesTheNextAttemptFree) {
    addAccount("tester", "secret99", 4242);
    startHall();
    const uint16_t port = hallServer.port();
    saveAccount("tester", "secret99", 4242, false);
    ASSERT_NE(connectAndEnter(), nullptr);
    ASSERT_TRUE(pump([&] { return lobby()->getChildByTag(RoomScene::kLoginLayerTag) != nullptr; }));
    hallServer.stop();
    ASSERT_TRUE(pump([&] { return dialogText() == text("HLS_DISCONNECTION"); }));
    ASSERT_TRUE(testing_support::TouchDriver::backKey());  // closes the dialog only
    ASSERT_EQ(dialogText(), "(none)");
    auto login = [&] {
        auto* layer = dynamic_cast<LoginLayer*>(lobby()->getChildByTag(RoomScene::kLoginLayerTag));
        if (!layer) return false;
        layer->getPasswordBox()->setText("secret99");
        testing_support::TouchDriver::tap(
            layer->getChildByTag(LoginLayer::kLoginTag)->convertToWorldSpace(engine::Point(10, 10)));
        return true;
    };
    ASSERT_TRUE(login());
    // The send fails, the reconnection fails, and the dialog comes back.
    ASSERT_TRUE(pump([&] { return dialogText() == text("HLS_DISCONNECTION"); })) << dialogText();
    ASSERT_TRUE(hallServer.start(port));
    ASSERT_TRUE(pressDialogOk());
    ASSERT_TRUE(
        pump([&] { return lobby() && lobby()->getChildByTag(RoomScene::kLoginLayerTag) != nullptr; }));
    ASSERT_TRUE(login());
    ASSERT_TRUE(signedIn());
    expectNoProblems();
}

TEST_F(LobbySignIn, AHallThatMustBeUpdatedTakesTheUpdatePathAndDoesNotSignIn) {
    for (int status : {1, 2}) {
        SCOPED_TRACE(status);
        resetHall();
        core()->destroyClients();
        ASSERT_TRUE(pump([] { return MCClientImpl::liveInstances() == 0; }));
        hallServer.stop();
        hallServer.versionStatus = status;
        startHall();
        ASSERT_NE(connectAndEnter(), nullptr);
        // The update asks for the download servers instead of signing in.
        ASSERT_TRUE(pump([&] {
            for (const auto& r : hallServer.requestsWith(30010))
                if (r.integer("kind") == 3) return true;
            return false;
        }));
        step(0, 3);
        EXPECT_EQ(hallServer.count(30142) + hallServer.count(30100) + hallServer.count(30011), 0);
    }
    expectNoProblems();
}

// The other ways to the table once signed in: quick start (the game picks the room), the return to
// an unfinished game, and the take-out after the deposit-not-enough dialog; closing the safebox
// instead keeps the lobby.
TEST_F(LobbySignIn, QuickStartReentryAndTheTakeOutAfterTooLittleDepositReachTheTable) {
    addAccount("tester", "secret99", 4242);
    roomServer.configure([&] {
        roomServer.seatTable = 3;
        roomServer.seatChair = 0;
    });
    startHall();
    saveAccount("tester", "secret99", 4242, true);
    ASSERT_NE(connectAndEnter(), nullptr);
    ASSERT_TRUE(signedIn());
    const struct {
        const char* name;
        std::function<void(RoomScene*)> act;
        bool reachesTable;
    } ways[] = {
        {"quick start",
         [&](RoomScene* l) {
             game.quickStartRoomId = 21;
             l->onStartGameClicked(nullptr, 0);
         },
         true},
        {"unfinished game", [&](RoomScene* l) { l->onNeedDXXWPositiveClick(21); }, true},
        {"unknown unfinished room", [&](RoomScene* l) { l->onNeedDXXWPositiveClick(999); }, false},
        {"take-out after too little deposit",
         [&](RoomScene* l) {
             hall->setCurrentRoomById(21);
             l->onMoveDepositPositiveClick(2000);
             EXPECT_TRUE(l->isEnterAfterMove());
             EXPECT_EQ(l->getPrefillTakeOut(), 2000);
             EXPECT_EQ(l->getPrefillSave(), 0);
             hall->onMoveSafeDepositSucceed();
         },
         true},
        {"safebox closed before the take-out",
         [&](RoomScene* l) {
             hall->setCurrentRoomById(21);
             l->onMoveDepositPositiveClick(2000);
             engine::NotificationCenter::getInstance()->postNotification("RoomScene::onSafeBoxClick",
                                                                         nullptr);
             EXPECT_FALSE(l->isEnterAfterMove());
             hall->onMoveSafeDepositSucceed();
         },
         false},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        core()->destroyRoomClient();
        game.calls.clear();
        RoomScene* l = enterLobby();
        ASSERT_NE(l, nullptr);
        w.act(l);
        if (w.reachesTable) {
            ASSERT_TRUE(pump([&] { return game.joined().find("onStart") != std::string::npos; }))
                << game.joined();
            EXPECT_EQ(hall->getCurrentRoom()->getRoomId(), 21);
        } else {
            pump([] { return false; }, 200);
            EXPECT_EQ(game.joined().find("onStart"), std::string::npos) << game.joined();
            EXPECT_FALSE(lobby()->isEntryStarted());
        }
    }
    expectNoProblems();
}

// The connection-error dialog closed with the back key leaves the lobby free: its next stage entry
// signs in again.
TEST_F(LobbySignIn, AConnectionErrorClosedByTheBackKeyDoesNotHoldTheNextStageEntry) {
    startHall();
    const uint16_t port = hallServer.port();
    ASSERT_NE(connectAndEnter(), nullptr);
    ASSERT_TRUE(signedIn());
    hallServer.stop();
    ASSERT_TRUE(pump([&] { return dialogText() == text("HLS_DISCONNECTION"); })) << dialogText();
    ASSERT_TRUE(testing_support::TouchDriver::backKey());
    ASSERT_EQ(dialogText(), "(none)");
    ASSERT_TRUE(hallServer.start(port));
    RoomScene* before = lobby();
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    step(0);
    engine::Director::getInstance()->popScene();
    step(0);
    ASSERT_EQ(lobby(), before);
    ASSERT_TRUE(signedIn());
    expectNoProblems();
}

TEST_F(LobbySignIn, TheSafeboxTakesOutWithThePasswordAndSavesThroughTheHall) {
    engine::Settings::instance().set("safebox_key_divisor", "10000");
    engine::Settings::instance().set("safebox_key_piece_length", "4");
    hallServer.safeBox = 5000;
    hallServer.safeBoxSecond = 1;
    hallServer.rndKey = 123456;
    hallServer.checkKeyResult = true;
    // 123456 splits into 12 and 3456; "12345678" into 1234 and 5678: 12 + 3456 + 1234 + 5678.
    hallServer.keyResult = 10380;
    addAccount("tester", "secret99", 4242);
    startHall();
    saveAccount("tester", "secret99", 4242, true);
    ASSERT_NE(connectAndEnter(), nullptr);
    ASSERT_TRUE(signedIn());
    auto box = [] { return lobby() ? lobby()->getSafeBox() : nullptr; };
    auto safeShown = [&] {
        auto* l = box() ? dynamic_cast<engine::LabelTTF*>(box()->getChildByTag(MoneyBoxPlane::kSafeLabelTag))
                        : nullptr;
        return l ? l->getString() : std::string();
    };
    const auto unit = [](int v) { return SafeFormat::format(text("HLS_SAFEBOX_DEPOSIT_UNIT").c_str(), v); };

    lobby()->onSafeboxClicked(nullptr, 0);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getZOrder(), MoneyBoxPlane::kLobbyZOrder);
    ASSERT_TRUE(pump([&] { return safeShown() == unit(5000); }));
    EXPECT_EQ(box()->getHasPassword(), 1);

    box()->getAmountField()->setText("1200");
    box()->sureDeposit(nullptr);
    auto* password = dynamic_cast<PasswordPlane*>(box()->getChildByTag(MoneyBoxPlane::kPasswordTag));
    ASSERT_NE(password, nullptr);
    password->getField()->setText("87654321");
    password->onSure(nullptr);
    ASSERT_TRUE(pump([&] { return dialogText() == text("HLS_SECUREPWD_KEY_ERROR"); })) << dialogText();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(ICore::sharedCore()->getUserGameInfo()->getDeposit(), 3000);

    password->getField()->setText("12345678");
    password->onSure(nullptr);
    ASSERT_TRUE(pump([&] { return box() == nullptr; }));
    const auto takes = hallServer.requestsWith(30180);
    ASSERT_EQ(takes.size(), 2u);
    EXPECT_EQ(takes[1].integer("amount"), 1200);
    EXPECT_EQ(takes[1].integer("keyResult"), 10380);
    EXPECT_EQ(ICore::sharedCore()->getUserGameInfo()->getDeposit(), 4200);
    EXPECT_NE(lobby()->getChildByTag(Toast::kToastTag), nullptr);
    // The hall's purse took the amount already: the rooms-loaded correction must not add it again.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("takeTheDeposit", -7), 0);

    lobby()->onSafeboxClicked(nullptr, 0);
    ASSERT_TRUE(pump([&] { return safeShown() == unit(3800); }));
    // The OK of the daily-limit refusal presets at most the safe box; that of the purse to keep does not cap.
    lobby()->onDepositLimitPositiveClick(9000);
    EXPECT_EQ(box()->getAmountField()->getText(), "3800");
    lobby()->onKeepDepositPositiveClick(9000);
    EXPECT_EQ(box()->getAmountField()->getText(), "9000");
    box()->getAmountField()->setText("700");
    box()->sureSave(nullptr);
    ASSERT_TRUE(pump([&] { return box() == nullptr; }));
    EXPECT_EQ(ICore::sharedCore()->getUserGameInfo()->getDeposit(), 3500);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("saveDeposit", -7), 0);
    EXPECT_EQ(lobby()->getSilverLabel()->getString(),
              SafeFormat::format(text("HLS_ROOM_DESPOIT_NOTITLE").c_str(), 3500));
    expectNoProblems();
}

TEST_F(LobbySignIn, TheSalaryDialogCollectsTheWaitingAmountOnceItIsKnown) {
    hallServer.salary = 250;
    addAccount("tester", "secret99", 4242);
    startHall();
    saveAccount("tester", "secret99", 4242, true);
    ASSERT_NE(connectAndEnter(), nullptr);
    ASSERT_TRUE(signedIn());
    auto dialog = [] {
        return lobby() ? dynamic_cast<SalaryDialog*>(lobby()->getChildByTag(RoomScene::kSalaryTag)) : nullptr;
    };
    auto toast = [&] {
        engine::Node* t = dialog() ? dialog()->getChildByTag(Toast::kToastTag) : nullptr;
        for (engine::Node* child : t ? t->getChildren() : std::vector<engine::Node*>())
            if (auto* l = dynamic_cast<engine::LabelTTF*>(child)) return l->getString();
        return std::string();
    };

    lobby()->onSalaryClicked(nullptr, 0);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getZOrder(), RoomScene::kSalaryZOrder);
    // Before the answer: nothing to collect, nothing sent.
    dialog()->menuSubmitCallback(nullptr, 0);
    EXPECT_EQ(toast(), text("HLS_NO_SALARY"));
    const std::string money = SafeFormat::format(text("HLS_SALARY_MONEY").c_str(), 250);
    ASSERT_TRUE(pump([&] { return dialog() && dialog()->getAmountLabel()->getString() == money; }));
    EXPECT_EQ(hallServer.count(30182), 0);

    // The collect button under a finger: the dialog hands the touch to it (the placeholder board is
    // smaller than the button row, so the lift also closes the dialog).
    step(0);
    testing_support::TouchDriver::tap(
        dialog()->getCollectButton()->convertToWorldSpace(engine::Point(20, 20)));
    ASSERT_TRUE(pump([&] { return hallServer.count(30182) == 1; }));
    ASSERT_TRUE(pump([&] { return dialog() == nullptr; }));
    EXPECT_EQ(hallServer.requestsWith(30182)[0].integer("amount"), 250);
    EXPECT_EQ(hallServer.requestsWith(30182)[0].integer("userId"), 4242);

    // A touch that starts on the close button and ends outside the background closes it, once.
    lobby()->onSalaryClicked(nullptr, 0);
    ASSERT_NE(dialog(), nullptr);
    step(0);
    engine::MenuItem* close = dynamic_cast<engine::MenuItem*>(dialog()->getCloseMenu()->getChildren().at(0));
    ASSERT_NE(close, nullptr);
    testing_support::TouchDriver::down(0, close->convertToWorldSpace(engine::Point(5, 5)));
    testing_support::TouchDriver::up(0, engine::Point(2, 2));
    step(0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_NE(lobby(), nullptr);
    expectNoProblems();
}

TEST_F(LobbySignIn, TheLostPasswordLinkResetsThePasswordAndTheLobbyLogsInWithIt) {
    addAccount("tester", "secret99", 4242);
    startHall();
    saveAccount("tester", "secret99", 4242, true);
    ASSERT_NE(connectAndEnter(), nullptr);
    ASSERT_TRUE(signedIn());
    RoomScene* before = lobby();
    before->onLostPwdClicked("tester");
    step(0);
    auto reset = [] {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        for (engine::Node* child : running ? running->getChildren() : std::vector<engine::Node*>())
            if (auto* r = dynamic_cast<ResetPwdScene*>(child)) return r;
        return static_cast<ResetPwdScene*>(nullptr);
    };
    auto sceneDialog = [&] {
        auto* d =
            reset() ? dynamic_cast<InfoDialog*>(reset()->getChildByTag(BaseScene::kDialogTag)) : nullptr;
        return d && d->getTextLabel() ? d->getTextLabel()->getString() : std::string("(none)");
    };
    ASSERT_NE(reset(), nullptr);
    EXPECT_EQ(reset()->getNameBox()->getText(), "tester");
    const std::string nameLimit = SafeFormat::format(text("HLS_NAMELEN_LIMIT").c_str(), 4, 16);
    const std::string passwordLimit = SafeFormat::format(text("HLS_PASSWORDLEN_LIMIT").c_str(), 6, 16);

    // Refusals: shown in the scene's dialog, nothing sent.
    const struct {
        const char* name;
        const char* password;
        bool returnKey;
        const std::string& shown;
    } refusals[] = {
        {"", "newpass88", false, nameLimit},        {"tes ter", "newpass88", false, nameLimit},
        {"tester", "ab12c", true, passwordLimit},   {"tester", "ab12c", false, passwordLimit},
        {"tester", "tester", false, passwordLimit},  // the password equal to the name
    };
    for (const auto& c : refusals) {
        reset()->removeChildByTag(BaseScene::kDialogTag, true);
        reset()->getNameBox()->setText(c.name);
        reset()->getPasswordBox()->setText(c.password);
        if (c.returnKey)
            reset()->editBoxReturn(reset()->getPasswordBox());
        else
            reset()->menuSubmitCallback(nullptr);
        EXPECT_EQ(sceneDialog(), c.shown) << c.name << " / " << c.password;
    }
    EXPECT_EQ(hallServer.count(30141), 0);

    reset()->removeChildByTag(BaseScene::kDialogTag, true);
    reset()->getNameBox()->setText("tester");
    reset()->getPasswordBox()->setText("newpass88");
    reset()->menuSubmitCallback(nullptr);
    EXPECT_FALSE(hall->getFlags() & HallCore::kFlagPasswordReset);
    ASSERT_TRUE(pump([&] { return sceneDialog() == text("HLS_RESET_PWD_SUCCEED"); })) << sceneDialog();
    EXPECT_TRUE(hall->getFlags() & HallCore::kFlagPasswordReset);
    ASSERT_EQ(hallServer.count(30141), 1);
    EXPECT_EQ(hallServer.requestsWith(30141)[0].text("password"), "newpass88");

    // The dialog's OK pops the scene; the lobby logs in with the new password.
    auto* ok = dynamic_cast<InfoDialog*>(reset()->getChildByTag(BaseScene::kDialogTag));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(ok->getPositiveButton(), nullptr);
    testing_support::TouchDriver::tap(ok->getPositiveButton()->convertToWorldSpace(engine::Point(10, 10)));
    step(0);
    step(0);
    EXPECT_EQ(reset(), nullptr);
    EXPECT_EQ(lobby(), before);
    ASSERT_TRUE(pump([&] { return hallServer.count(30100) >= 2; }));
    EXPECT_EQ(hallServer.requestsWith(30100).back().text("password"), "newpass88");
    ASSERT_TRUE(signedIn());
    expectNoProblems();
}

namespace {

int updateServerQuestions(testing_support::HallStandin& hall) {
    int n = 0;
    for (const auto& r : hall.requestsWith(30010))
        if (r.integer("kind") == 3) ++n;
    return n;
}

}  // namespace

// The hall's version answer makes its update due: the lobby on stage asks the hall for its update
// server and holds its entry steps back; closing the dialog while the update is still due keeps them
// held (nothing signs in), and back from the background DealGameUpdate, with nothing from the version
// checker, falls back to the hall's update server again, whose answer reopens the dialog.
TEST_F(LobbySignIn, DealGameUpdateFallsBackToTheHallsUpdateServerOnResume) {
    hallServer.versionStatus = 2;
    testing_support::StandinServer download;
    download.host = "127.0.0.1";
    download.port = 8;
    download.group = kAgentGroup;
    hallServer.downloadServers = {download};
    startHall();
    ASSERT_NE(connectAndEnter(), nullptr);
    ASSERT_TRUE(hall->needUpdateHall());
    ASSERT_TRUE(pump([&] { return lobby()->IsUpdateLayerShow(); }));
    EXPECT_EQ(updateServerQuestions(hallServer), 1);
    lobby()->onUpdateLayerClosed();
    EXPECT_FALSE(lobby()->IsUpdateLayerShow());
    pump([] { return false; }, 100);
    EXPECT_EQ(hallServer.count(30100), 0) << "the due update still holds the sign-in back";
    EXPECT_EQ(hallServer.count(30142), 0);
    hall->onResume();
    ASSERT_TRUE(pump([&] { return updateServerQuestions(hallServer) == 2; }));
    ASSERT_TRUE(pump([&] { return lobby()->IsUpdateLayerShow(); }));
    // An optional update (as the hall's status 5 is kept) that the player postpones: the dialog's
    // "later" clears the reminder, the update is no longer due, and the held entry steps sign in.
    hall->setHallUpdateStatus(2);
    engine::UserDefault::getInstance()->setIntegerForKey("remindupdate", 0);
    ASSERT_FALSE(hall->needUpdateHall());
    lobby()->onUpdateLayerClosed();
    ASSERT_TRUE(pump([&] { return hallServer.count(30142) == 1; })) << "the quick sign-up of a fresh device";
    expectNoProblems();
}
