/*
 * Drives the lobby scene through the hall's answers without a network and compares its status line
 * and list of room names. The fixture loads a small string table of its own, clears the shared
 * hall and puts the scene on stage. A test then sets the hall's flags and calls the matching hook
 * on the lobby, or sets the hall up first and lets the scene read it on entry. The hall, core and
 * string table are shared between tests, so each fixture run starts and ends by resetting the
 * hall.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/IArea.h"
#include "hall/core/ICore.h"
#include "hall/core/IRoom.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/RoomScene.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/hall/IconvOracle.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/hallctl/HallRecorders.h"

namespace {

// Room and player names enter the hall in GBK, while the texts read back from the lobby are
// compared in UTF-8.
std::string gbkOf(const std::string& utf8) {
    testing_support::IconvOracle toGbk("CP936", "UTF-8");
    std::string gb;
    EXPECT_TRUE(toGbk.ok() && toGbk.convert(utf8, gb)) << utf8;
    return gb;
}

// The interim lobby on stage against the shared hall controller, with no connection: the hall's
// answers are its hooks, called as the controller calls them.
class LobbyStatus : public testing_support::HallPackageFixture {
protected:
    void SetUp() override {
        HallPackageFixture::SetUp();
        // Short texts written by the test itself make exact comparisons possible and keep them
        // independent of the wording in the package.
        ASSERT_TRUE(dir.write("lobby.xml",
                              "<resources>"
                              "<string name=\"HLS_LOBBY_CONNECTING\">connecting</string>"
                              "<string name=\"HLS_LOBBY_VERSION_CHECKED\">version checked</string>"
                              "<string name=\"HLS_LOBBY_SIGNING_IN\">signing in</string>"
                              "<string name=\"HLS_LOBBY_SIGNED_IN\">signed in as %s!</string>"
                              "<string name=\"HLS_LOBBY_ROOMS\">%d rooms</string>"
                              "<string name=\"HLS_DISCONNECTION\">lost</string>"
                              "</resources>"));
        ASSERT_TRUE(StringUtils::loadString(dir.file("lobby.xml").c_str()));
        hall = HallCore::sharedHallCore();
        hall->init(&game, GameData::sharedGameData());
        hall->setFlags(0);
        hall->setAreas(nullptr);
    }
    // The director is reset first, so the scene goes away while the hall it works with is still
    // set up. The shared hall outlives this fixture, so it must then let go of the game delegate,
    // which is a member here, and of the current scene.
    void TearDown() override {
        engine::Director::getInstance()->reset();
        hall->setAreas(nullptr);
        hall->setFlags(0);
        hall->init(nullptr, GameData::sharedGameData());
        hall->setCurrentScene(nullptr);
        HallPackageFixture::TearDown();
    }

    // The zero-length step lets the director bring the new scene on stage. The lobby is then found
    // by type among the scene's children; null means that there was no scene or no lobby in it.
    RoomScene* enter() {
        engine::Scene* scene = RoomScene::scene(false);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        engine::Director::getInstance()->runWithScene(scene);
        step(0.0f);
        for (engine::Node* child : scene->getChildren())
            if (RoomScene* lobby = dynamic_cast<RoomScene*>(child)) return lobby;
        return nullptr;
    }

    // One area holding rooms named (UTF-8) in lay order.
    void giveRooms(const std::vector<std::string>& names) {
        IArea* area = IArea::create(1);
        for (size_t i = 0; i < names.size(); ++i) {
            IRoom* room = IRoom::create(100 + static_cast<int>(i));
            const std::string gb = gbkOf(names[i]);
            room->setRoomName(gb.c_str(), static_cast<int>(gb.size()));
            room->setLayOrder(static_cast<int>(i));
            area->addRoom(room);
        }
        hall->insertArea(area);
    }

    HallCore* hall = nullptr;
    testing_support::RecordingGameDelegate game;
};

}  // namespace

TEST_F(LobbyStatus, FollowsSignInFromConnectingToTheRoomList) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->statusText(), "connecting");
    EXPECT_TRUE(lobby->listedRooms().empty());

    hall->setFlags(HallCore::kFlagVersionChecked);
    lobby->onCheckVersionSucceed();
    EXPECT_EQ(lobby->statusText(), "signing in");

    // Being registered is not yet being logged on, so the text must stay the same here.
    hall->setFlags(HallCore::kFlagVersionChecked | HallCore::kFlagQuickSignUp | HallCore::kFlagRegistered);
    lobby->onRegUserOk();
    EXPECT_EQ(lobby->statusText(), "signing in");

    // The name comes from the hall in GBK; the table's placeholder takes it once, uninterpreted.
    ICore::sharedCore()->setLastGbName(gbkOf("张三%d%s").c_str());
    hall->setFlags(HallCore::kFlagVersionChecked | HallCore::kFlagLoggedOn);
    lobby->onLogonSucceed();
    EXPECT_EQ(lobby->statusText(), "signed in as 张三%d%s!");

    giveRooms({"新手房", "高手房", "Room 3"});
    lobby->onGetRoomsFinished();
    EXPECT_TRUE(lobby->reachedEntry());
    EXPECT_EQ(lobby->statusText(), "3 rooms");
    EXPECT_EQ(lobby->listedRooms(), (std::vector<std::string>{"新手房", "高手房", "Room 3"}));

    // A second room list replaces the first instead of adding to it.
    lobby->onGetRoomsFinished();
    EXPECT_EQ(lobby->listedRooms().size(), 3u);

    // A lost connection replaces the room count even after the lobby has reached its entry state.
    lobby->processConnectError();
    EXPECT_EQ(lobby->statusText(), "lost");
}

// Three rooms above the limit make the two numbers differ: the status counts all of them, while
// the list stops at kMaxListedRooms and keeps the lowest lay orders.
TEST_F(LobbyStatus, ManyRoomsAreAllCountedButOnlyTheFirstListed) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < RoomScene::kMaxListedRooms + 3; ++i) names.push_back("R" + std::to_string(i));
    giveRooms(names);
    lobby->onGetRoomsFinished();
    EXPECT_EQ(lobby->statusText(), std::to_string(names.size()) + " rooms");
    names.resize(RoomScene::kMaxListedRooms);
    EXPECT_EQ(lobby->listedRooms(), names);
}

TEST_F(LobbyStatus, OnStageTheStatusStartsFromTheHallsState) {
    struct Case {
        int flags;
        bool rooms;
        const char* status;
        size_t listed;
    };
    // The rows build on one another, and the furthest stage decides the text: with rooms present
    // the count is shown although the logged-on flag is set as well.
    const Case cases[] = {
        {0, false, "connecting", 0},
        {HallCore::kFlagVersionChecked, false, "signing in", 0},
        {HallCore::kFlagVersionChecked | HallCore::kFlagLoggedOn, false, "signed in as tester!", 0},
        {HallCore::kFlagVersionChecked | HallCore::kFlagLoggedOn, true, "2 rooms", 2},
    };
    for (const Case& c : cases) {
        // The previous case's scene is taken down before the hall's data changes beneath it.
        engine::Director::getInstance()->reset();
        hall->setAreas(nullptr);
        if (c.rooms) giveRooms({"A", "B"});
        ICore::sharedCore()->setLastGbName("tester");
        hall->setFlags(c.flags);
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        EXPECT_EQ(lobby->statusText(), c.status) << c.flags << " " << c.rooms;
        EXPECT_EQ(lobby->listedRooms().size(), c.listed) << c.flags << " " << c.rooms;
    }
}

TEST(LobbyStatusTexts, ThePackageTableCarriesEveryStatusWithItsPlaceholder) {
    // The table is shared, so strings loaded by other tests are dropped first; otherwise they
    // could hide a key missing from the package.
    StringUtils::purgeStringUtils();
    ASSERT_TRUE(StringUtils::loadString(HC_SOURCE_DIR "/res/mhall/hall_strings.xml"));
    // The second entry is the placeholder that the text must contain; an empty one means that just
    // the presence of the text is checked.
    const char* const keys[][2] = {{"HLS_LOBBY_CONNECTING", ""}, {"HLS_LOBBY_VERSION_CHECKED", ""},
                                   {"HLS_LOBBY_SIGNING_IN", ""}, {"HLS_LOBBY_SIGNED_IN", "%s"},
                                   {"HLS_LOBBY_ROOMS", "%d"},    {"HLS_DISCONNECTION", ""}};
    for (const auto& k : keys) {
        const std::string text = StringUtils::getStringById(k[0]);
        EXPECT_FALSE(text.empty()) << k[0];
        if (*k[1]) {
            EXPECT_NE(text.find(k[1]), std::string::npos) << k[0];
        }
    }
    StringUtils::purgeStringUtils();
}
