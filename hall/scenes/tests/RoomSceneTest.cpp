/*
 * Tests the full lobby scene on the package's art: button layout for different configurations,
 * room tiles, player information, dialogs, room entry and finally a rendered picture. A test
 * writes its configuration first, because the lobby builds its buttons from it on entry, and then
 * calls enter. Hall answers are delivered through the shared hall object, which passes them on to
 * the scene on stage, and touches go through the touch driver. The hall keeps rooms and flags from
 * one entry to the next, so loops over several cases call resetHall where leftovers would change
 * the result. The stage is 1280 x 720, which the expected coordinates rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallRecords.h"
#include "hall/core/IArea.h"
#include "hall/core/ICore.h"
#include "hall/core/IRoom.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/scenes/RoomPanel.h"
#include "hall/scenes/RoomScene.h"
#include "hall/scenes/ScrollableButton.h"
#include "hall/ui/CUnTouchedLayer.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/MyTableView.h"
#include "hall/ui/Toast.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/TouchDriver.h"
#include "testing/hall/IconvOracle.h"
#include "testing/lobby/LobbyPackage.h"
#include "testing/render/RenderFixtures.h"

namespace {

using engine::Point;
using B = RoomScene::Button;

// Names go into the hall in GBK and are read from the labels in UTF-8, so a passing name check
// covers the conversion as well.
std::string gbkOf(const std::string& utf8) {
    testing_support::IconvOracle toGbk("CP936", "UTF-8");
    std::string gb;
    EXPECT_TRUE(toGbk.ok() && toGbk.convert(utf8, gb)) << utf8;
    return gb;
}

// Builds a single JSON member without outer braces, for example "salary": {"support": 1}. Callers
// join several of them with commas and add the enclosing object themselves.
std::string support(const char* name, bool on) {
    return std::string("\"") + name + "\": {\"support\": " + (on ? "1" : "0") + "}";
}

class Lobby : public testing_support::LobbyPackageTest {
protected:
    // The lobby on stage as the running scene.

    // The hall's answers as the network brings them: one area with rooms named in lay order.
    void loadRooms(const std::vector<std::string>& names) {
        // The area is delivered before the rooms, and the records carry its id 1, so the hall can
        // place each room in it. Index i gives room id 100 + i, lay order i and 10 * i players. An
        // empty list still delivers both answers, which is how a loaded hall without rooms is
        // made.
        IArea* area = IArea::create(1);
        engine::Array* areas = engine::Array::create();
        areas->addObject(area);
        hall->onGetAreasSucceed(areas);
        engine::Array* rooms = engine::Array::create();
        for (size_t i = 0; i < names.size(); ++i) {
            _tagROOM record{};
            record.roomId = 100 + static_cast<int>(i);
            record.areaId = 1;
            record.layOrder = static_cast<int>(i);
            record.usersOnline = 10 * static_cast<int>(i);
            IRoom* room = IRoom::createWithRecord(record);
            const std::string gb = gbkOf(names[i]);
            room->setRoomName(gb.c_str(), static_cast<int>(gb.size()));
            rooms->addObject(room);
        }
        hall->onGetRoomsSucceed(rooms);
    }

    // Names count from 1 while loadRooms numbers ids from 100, so "Room 1" has id 100.
    static std::vector<std::string> roomNames(int n) {
        std::vector<std::string> names;
        for (int i = 1; i <= n; ++i) names.push_back("Room " + std::to_string(i));
        return names;
    }

    // A node's position is given in its parent's space, so the parent does the conversion. The
    // result is the world place of the anchor point, not of a corner, and the node must have a
    // parent.
    static engine::Point worldOf(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
};

}  // namespace

TEST_F(Lobby, BottomRowSlotsForOneTwoAndFiveButtons) {
    // The distance between neighbouring buttons with five in use, about 153.67: the 461 points
    // from x 107 to x 568 split into three gaps.
    const float s5 = 461.0f / 3;
    // The last slot stays at x 568 in all three cases. Help stands there while there are one or
    // two buttons; with five, More takes that place, since 107 + 3 * s5 = 568, and Shop and Help
    // move into the panel.
    const struct {
        const char* name;
        std::string utils;
        std::vector<std::pair<B, float>> inRow;  // button, x in the row
        std::vector<B> inPanel;
        bool more;
    } cases[] = {
        {"help only",
         support("salary", false) + "," + support("safebox", false) + "," + support("activity", false) + "," +
             "\"pay\": {\"support\": 0}",
         {{B::Help, 568}},
         {},
         false},
        {"salary and help",
         support("salary", true) + "," + support("safebox", false) + "," + support("activity", false) + "," +
             "\"pay\": {\"support\": 0}",
         {{B::Salary, 418}, {B::Help, 568}},
         {},
         false},
        {"five",
         support("salary", true) + "," + support("safebox", true) + "," + support("activity", true) + "," +
             "\"pay\": {\"support\": 1, \"vipmember\": {\"support\": 1}}",
         {{B::Salary, 107}, {B::SafeBox, 107 + s5}, {B::Activity, 107 + 2 * s5}, {B::More, 107 + 3 * s5}},
         {B::Shop, B::Help},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The configuration must be in place before enter, because the buttons are created as the
        // scene comes up.
        configure("{\"utils\": {" + c.utils + "}}");
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        engine::Node* row = lobby->getBottomRow();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getPosition().x, 425);
        EXPECT_EQ(row->getZOrder(), 2);
        for (const auto& [which, x] : c.inRow) {
            engine::ControlButton* b = lobby->getButton(which);
            ASSERT_NE(b, nullptr) << static_cast<int>(which);
            EXPECT_EQ(b->getParent(), row);
            EXPECT_NEAR(b->getPosition().x, x, 1e-3);
            EXPECT_EQ(b->getPosition().y, 5);
            EXPECT_EQ(b->getAnchorPoint().y, 0);
            // More has the lower value and so gets a touch before the other buttons of the row.
            EXPECT_EQ(b->getTouchPriority(), which == B::More ? -130 : -129);
        }
        EXPECT_EQ(lobby->getButton(B::Help)->getTag(), RoomScene::kHelpButtonTag);
        CUnTouchedLayer* panel = lobby->getMorePanel();
        EXPECT_EQ(panel != nullptr, c.more);
        EXPECT_EQ(lobby->getButton(B::More) != nullptr, c.more);
        // The checks below concern the panel and the badge position of the five-button case; the
        // smaller cases end here.
        if (!panel) continue;
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(panel->getPosition().y, 130);
        EXPECT_EQ(lobby->getButton(B::More)->getTouchPriority(), -130);
        // The panel is (n - 3) x s + 47 wide and ends 210 points left of the right edge.
        EXPECT_NEAR(panel->getBackgroundRect().size.width, 2 * s5 + 47, 1e-3);
        EXPECT_NEAR(panel->getBackgroundRect().getMaxX(), 1280 - 210, 1e-3);
        EXPECT_EQ(panel->getBackgroundRect().size.height, 160);
        // Starting from the panel's left edge makes the loop check two things: the first button
        // lies to the right of that edge, and each later one lies to the right of the one before.
        float lastX = panel->getBackgroundRect().getMinX();
        for (B which : c.inPanel) {
            engine::ControlButton* b = lobby->getButton(which);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->getParent(), panel);
            EXPECT_LT(b->getTouchPriority(), CUnTouchedLayer::kPriority);  // before the panel's own
            EXPECT_GT(b->getPosition().x, lastX);
            EXPECT_EQ(b->getPosition().y, 80);
            lastX = b->getPosition().x;
        }
        EXPECT_NEAR(
            lobby->getButton(c.inPanel[1])->getPosition().x - lobby->getButton(c.inPanel[0])->getPosition().x,
            s5, 1e-3);
        // The activity badge sits in the row over its button, hidden.
        ASSERT_NE(lobby->getActivityBadge(), nullptr);
        EXPECT_EQ(lobby->getActivityBadge()->getParent(), row);
        // Activity has the third slot, at about 414.3, and the badge is 15 points to the right of
        // it.
        EXPECT_NEAR(lobby->getActivityBadge()->getPosition().x, 107 + 2 * s5 + 15, 1e-3);
        EXPECT_EQ(lobby->getActivityBadge()->getPosition().y, 69);
        EXPECT_FALSE(lobby->getActivityBadge()->isVisible());
    }
}

TEST_F(Lobby, TopRowSlotsWithSharePresentAndSwitchUser) {
    const struct {
        const char* name;
        std::string utils;
        // The value is stored in the user defaults, not in the configuration. With Present
        // supported, 0 shows Present and hides CheckIn, and 1 does the reverse. Both buttons share
        // a slot, so exactly one of them may be visible.
        int lingjiang;
        // Slot of each button: k >= 0 left slot k, k < 0 right slot -k - 1; visible.
        std::vector<std::tuple<B, int, bool>> slots;
    } cases[] = {
        {"share, welfare and check-in",
         support("qrcode", true) + "," + support("welfare", true) + "," + support("checkin", true),
         0,
         {{B::Share, 1, true}, {B::Welfare, 2, true}, {B::CheckIn, -3, true}, {B::Settings, -2, true}}},
        {"present unclaimed",
         support("qrcode", true) + "," + support("welfare", true) + "," + support("checkin", true) + "," +
             support("ditui", true),
         0,
         {{B::CheckIn, -3, false}, {B::Present, -3, true}}},
        {"present claimed",
         support("qrcode", true) + "," + support("welfare", true) + "," + support("checkin", true) + "," +
             support("ditui", true),
         1,
         {{B::CheckIn, -3, true}, {B::Present, -3, false}}},
        {"welfare alone, switch user",
         support("qrcode", false) + "," + support("welfare", true) + "," + support("checkin", false) + "," +
             "\"authlogin\": {\"support\": 1}",
         0,
         {{B::Welfare, 1, true}, {B::SwitchUser, -2, true}, {B::Settings, -1, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        configure("{\"utils\": {" + c.utils +
                  "}, \"gameconfig\": {\"gametype\": {\"isdepositgame\": true}}}");
        // Written for each case before the scene is built, so a value left by the case before
        // cannot decide which button shows.
        engine::UserDefault::getInstance()->setIntegerForKey("lingjiang", c.lingjiang);
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        engine::Node* menu = lobby->getChildByTag(RoomScene::kSilenceMenuTag);
        ASSERT_NE(menu, nullptr);
        // The toggle sits inside a menu, so it is looked up in two steps by tag. It fills left
        // slot 0 and its place and width are the base for the other slots.
        auto* toggle =
            dynamic_cast<engine::MenuItemToggle*>(menu->getChildByTag(RoomScene::kSilenceToggleTag));
        ASSERT_NE(toggle, nullptr);
        const Point toggleAt = worldOf(toggle);
        EXPECT_EQ(toggleAt.x, 60);
        EXPECT_EQ(toggleAt.y, 720 - 18);
        // Slots are one toggle width plus a gap of 60 points apart, on both sides of the row.
        const float step = toggle->getContentSize().width + 60;
        for (const auto& [which, slot, visible] : c.slots) {
            engine::ControlButton* b = lobby->getButton(which);
            ASSERT_NE(b, nullptr) << static_cast<int>(which);
            // Left slots count from x 60 to the right, right slots from x 1220 to the left. For -3
            // the factor is 3 - 1 = 2, so the button stands two steps left of 1220.
            const float x = slot >= 0 ? 60 + static_cast<float>(slot) * step
                                      : 1280 - 60 - static_cast<float>(-slot - 1) * step;
            EXPECT_NEAR(worldOf(b).x, x, 1e-3) << static_cast<int>(which);
            EXPECT_EQ(worldOf(b).y, 720 - 18) << static_cast<int>(which);
            // Anchored at the top edge, so buttons of different heights hang from the same line at
            // y 702.
            EXPECT_EQ(b->getAnchorPoint().y, 1);
            EXPECT_EQ(b->isVisible(), visible) << static_cast<int>(which);
        }
        // Share is missing when the configuration turns qrcode off, as in the last case, so its
        // tag is checked just when the button exists.
        if (engine::ControlButton* share = lobby->getButton(B::Share)) {
            EXPECT_EQ(share, lobby->getChildByTag(RoomScene::kShareButtonTag));
        }
    }
}

TEST_F(Lobby, RoomTilesForOneTwoThreeAndMoreRooms) {
    // The offline room would add a tile of its own and shift the counts below.
    configure("{\"offline\": {\"support\": 0}}");
    for (int n : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(n);
        // The rooms of the previous round would otherwise still be in the hall when the next lobby
        // enters.
        resetHall();
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        loadRooms(roomNames(n));
        engine::Node* layer = lobby->getChildByTag(RoomScene::kTileLayerTag);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getZOrder(), 0);
        engine::Array* panels = lobby->getRoomPanels();
        // Up to three rooms get fixed tiles, which getRoomPanels lists. From four on a horizontal
        // table takes over and that list stays empty.
        if (n <= 3) {
            ASSERT_EQ(panels->count(), static_cast<size_t>(n));
            std::vector<engine::Rect> boxes;
            for (size_t i = 0; i < panels->count(); ++i) {
                auto* tile = dynamic_cast<NewRoomPanel*>(panels->objectAtIndex(i));
                ASSERT_NE(tile, nullptr);
                EXPECT_EQ(tile->getParent(), layer);
                EXPECT_EQ(tile->getNameLabel()->getString(), "Room " + std::to_string(i + 1));
                EXPECT_EQ(tile->getRoomId(), 100 + static_cast<int>(i));
                // The boxes are collected in room order, so the gap checks below also prove that
                // the tiles stand from left to right in that order.
                boxes.push_back(tile->boundingBox());
            }
            for (const engine::Rect& box : boxes) EXPECT_EQ(box.getMidY(), 360);
            if (n == 1) {
                EXPECT_EQ(boxes[0].getMidX(), 640);
            }
            // Two tiles leave a gap of 100 points centred on the screen; three put the middle one
            // at the centre with gaps of 30.
            if (n == 2) {
                EXPECT_EQ(boxes[0].getMaxX(), 640 - 50);
                EXPECT_EQ(boxes[1].getMinX(), 640 + 50);
            }
            if (n == 3) {
                EXPECT_EQ(boxes[1].getMidX(), 640);
                EXPECT_EQ(boxes[1].getMinX() - boxes[0].getMaxX(), 30);
                EXPECT_EQ(boxes[2].getMinX() - boxes[1].getMaxX(), 30);
            }
            continue;
        }
        EXPECT_EQ(panels->count(), 0u);
        MyTableView* table = nullptr;
        // The table has no tag that is used here, so it is found by its type among the layer's
        // children.
        for (engine::Node* child : layer->getChildren())
            if (auto* t = dynamic_cast<MyTableView*>(child)) table = t;
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->getDirection(), engine::ScrollViewDirection::Horizontal);
        EXPECT_EQ(table->getViewSize().width, 1280);
        // A cell is 355 points wide, so four rooms need 1420 points and already exceed the view's
        // 1280.
        EXPECT_EQ(table->getContentSize().width, 355.0f * static_cast<float>(n));
        // 1280 points show the first four cells; each holds a tile of its room at (10, middle).
        for (unsigned int i = 0; i < 4; ++i) {
            // 1280 / 355 is about 3.6, so the fourth cell is partly in view and must exist. With
            // five rooms the fifth lies outside, and the loop does not ask for it.
            engine::TableViewCell* cell = table->cellAtIndex(i);
            ASSERT_NE(cell, nullptr) << i;
            auto* tile = dynamic_cast<NewRoomPanel*>(cell->getChildByTag(RoomScene::kTileInCellTag));
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->getNameLabel()->getString(), "Room " + std::to_string(i + 1));
            EXPECT_EQ(tile->getPosition().x, 10);
            EXPECT_EQ(tile->getPosition().y, 360);
        }
    }
}

TEST_F(Lobby, RoomsLoadedWithNoneInThemShowTheToastAndNoTileLayer) {
    configure("{\"offline\": {\"support\": 0}}");
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    // Before the rooms are loaded an empty table stands in.
    EXPECT_EQ(lobby->getChildByTag(RoomScene::kTileLayerTag), nullptr);
    // Called directly while no rooms have been loaded, this still creates the layer. The layer is
    // then removed by hand, so that the null check after loadRooms proves the empty answer builds
    // none.
    lobby->createRoomPanels();
    ASSERT_NE(lobby->getChildByTag(RoomScene::kTileLayerTag), nullptr);
    lobby->removeChildByTag(RoomScene::kTileLayerTag);
    loadRooms({});
    EXPECT_EQ(lobby->getChildByTag(RoomScene::kTileLayerTag), nullptr);
    auto* toast = dynamic_cast<Toast*>(lobby->getChildByTag(Toast::kToastTag));
    ASSERT_NE(toast, nullptr);
    // The toast must still be there after 2.9 s. The next step passes the 3 s mark, and the last
    // one leaves time for it to disappear, so it is gone by 4.1 s.
    step(2.9f);
    EXPECT_NE(lobby->getChildByTag(Toast::kToastTag), nullptr);
    step(0.2f);
    step(1.0f);
    EXPECT_EQ(lobby->getChildByTag(Toast::kToastTag), nullptr);
}

TEST_F(Lobby, TheOfflineRoomShowsBeforeSignInWithItsLimit) {
    // The deposit setting decides the limit text: 1 makes the offline room a deposit room, shown
    // as 银子场, and 0 leaves it without a limit.
    const struct {
        const char* config;
        const char* limit;
    } cases[] = {
        {"{\"offline\": {\"support\": 1, \"deposit\": 1}}", "银子场"},
        {"{\"offline\": {\"support\": 1, \"deposit\": 0}}", "不限积分"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        resetHall();
        configure(c.config);
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        // No rooms were delivered in this test, so the one tile must come from the configuration.
        ASSERT_EQ(lobby->getRoomPanels()->count(), 1u);
        auto* tile = dynamic_cast<NewRoomPanel*>(lobby->getRoomPanels()->objectAtIndex(0));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getRoomId(), RoomScene::kOfflineId);
        EXPECT_EQ(tile->getNameLabel()->getString(), "单机练习");
        EXPECT_EQ(tile->getLimitLabel()->getString(), c.limit);
        IRoom* room = hall->getRoomById(RoomScene::kOfflineId);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->getLayOrder(), 1000);
        EXPECT_EQ(room->getMaxDeposit(), 100000000);
        // Entering the stage again does not add a second offline room.
        lobby->insertOfflineRoom();
        EXPECT_EQ(hall->findAreaById(RoomScene::kOfflineId)->getRooms()->count(), 1u);
        // The offline tile enters the game's offline scene without signing in.
        engine::Scene* offline = engine::Scene::create();
        // The game delegate supplies the scene, so it has to be set before the tap that asks for
        // it.
        game.offlineScene = offline;
        testing_support::TouchDriver::tap(tile->getButton()->convertToWorldSpace(engine::Point(20, 20)));
        EXPECT_TRUE(lobby->isEntryStarted());
        // The entry is marked as started right at the tap, but the director changes scenes on the
        // next frame.
        step(0);
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), offline);
        // Cleared so that the delegate does not keep pointing at this round's scene.
        game.offlineScene = nullptr;
    }
}

TEST_F(Lobby, TheHeadNameAndSilverFollowSignIn) {
    configure("{\"offline\": {\"support\": 0}}");
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    engine::LabelTTF* name = lobby->getNameLabel();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name, lobby->getChildByTag(RoomScene::kNameLabelTag));
    EXPECT_EQ(name->getString(), "未登录");
    ASSERT_NE(lobby->getSilverLabel(), nullptr);  // the package's game is a deposit game
    // Silver and score labels are alternatives: a deposit game has the first and not the second.
    // The silver text stays empty until the player's information arrives.
    EXPECT_EQ(lobby->getScoreLabel(), nullptr);
    EXPECT_EQ(lobby->getSilverLabel()->getString(), "");
    engine::ControlButton* head = lobby->getButton(B::Head);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->boundingBox().getMinX(), 40);
    EXPECT_EQ(head->boundingBox().getMinY(), 9);
    // One kind of player information: the name sits 0.4 of the head's height above its middle.
    EXPECT_EQ(name->getPosition().x, head->boundingBox().getMaxX() + 4);
    // The player information is laid out relative to the head button, so the expected place is
    // computed from its box and height instead of being written as fixed numbers.
    EXPECT_NEAR(name->getPosition().y, head->boundingBox().getMidY() + 0.4f * head->getContentSize().height,
                1e-3);

    ICore* core = ICore::sharedCore();
    core->setLastGbName(gbkOf("张三").c_str());
    // Zeroed first, so the deposit is the one value that differs from an empty record.
    _tagUSER_GAMEINFO info{};
    info.deposit = 12345;
    core->updateUserGameInfo(IUserGameInfo::createWithRecord(info));
    hall->onLogonSucceed();
    EXPECT_EQ(name->getString(), "未登录");  // the next frame
    step(0);
    EXPECT_EQ(name->getString(), "张三");
    // The flag is set by hand so that the hook has something to clear; the check below would pass
    // without any work if it had never been set.
    hall->addFlags(HallCore::kFlagQuickSignUp);
    hall->onQueryUserGameInfoSucceed();
    EXPECT_EQ(lobby->getSilverLabel()->getString(), "12345");
    EXPECT_FALSE(hall->getFlags() & HallCore::kFlagQuickSignUp);  // the sign-up is over
    EXPECT_TRUE(lobby->getMemberDiamond()->isVisible());

    // A name wider than 192 points is boxed to 192 x 30.
    core->setLastGbName(std::string(60, 'W').c_str());
    hall->onLogonSucceed();
    step(0);
    EXPECT_EQ(name->getContentSize().width, 192);
    EXPECT_EQ(name->getContentSize().height, 30);
}

TEST_F(Lobby, ATapOnARoomTileStartsRoomEntryOnceSignedIn) {
    configure("{\"offline\": {\"support\": 0}}");
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    loadRooms({"新手场", "高手场"});
    // Index 1 is the second room, so its id is 101. Choosing it rather than the first shows that
    // the pressed room is remembered and not just the first one taken.
    auto* tile = dynamic_cast<NewRoomPanel*>(lobby->getRoomPanels()->objectAtIndex(1));
    ASSERT_NE(tile, nullptr);
    const Point onTile = tile->getButton()->convertToWorldSpace(Point(30, 30));

    // Not signed in: sign-in starts and the press waits for it.
    testing_support::TouchDriver::tap(onTile);
    EXPECT_FALSE(lobby->isEntryStarted());
    // The flag comes first because the waiting press may go on only for a signed-in player; the
    // hook then resumes it without a second tap.
    hall->addFlags(HallCore::kFlagLoggedOn);
    hall->onQueryUserGameInfoSucceed();
    EXPECT_TRUE(lobby->isEntryStarted());
    ASSERT_NE(hall->getCurrentRoom(), nullptr);
    EXPECT_EQ(hall->getCurrentRoom()->getRoomId(), 101);

    // Signed in: the tap enters at once, and the room server's seat opens the table.
    hall->setCurrentRoomById(0);
    // The rooms are still in the hall, so the new lobby builds its tiles on entry without another
    // loadRooms.
    RoomScene* again = enter();
    ASSERT_NE(again, nullptr);
    auto* first = dynamic_cast<NewRoomPanel*>(again->getRoomPanels()->objectAtIndex(0));
    ASSERT_NE(first, nullptr);
    testing_support::TouchDriver::tap(first->getButton()->convertToWorldSpace(Point(30, 30)));
    EXPECT_TRUE(again->isEntryStarted());
    EXPECT_EQ(hall->getCurrentRoom()->getRoomId(), 100);
    // Earlier calls are dropped so that an "onStart" found below belongs to the room server's
    // answer.
    game.calls.clear();
    hall->onEnterRoomOk();
    EXPECT_TRUE(again->isRoomEntered());
    EXPECT_NE(game.joined().find("onStart"), std::string::npos) << game.joined();
}

TEST_F(Lobby, DialogsWaitForTheUpdateAndExitDialogs) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    for (int blocker : {RoomScene::kUpdateDialogTag, RoomScene::kExitDialogTag}) {
        // The lobby looks for the tag, so a plain layer is enough to play the part of the blocking
        // dialog.
        engine::Layer* dialog = engine::Layer::create();
        lobby->addChild(dialog, 5, blocker);
        lobby->showDialog("x", nullptr, nullptr);
        EXPECT_EQ(lobby->getChildByTag(RoomScene::kMessageDialogTag), nullptr) << blocker;
        lobby->showWaitingProcess(0, 10, 1);
        EXPECT_FALSE(lobby->isUnexpectionLayerVisible()) << blocker;
        lobby->removeChild(dialog, true);
    }
    // Nothing blocks any more, yet this kind of request stays silent: refreshing the player's
    // information does not put up the waiting layer.
    lobby->showWaitingProcess(0, 10, RoomScene::kUpdateUserInfoRequest);
    EXPECT_FALSE(lobby->isUnexpectionLayerVisible());
    // A leftover dialog under the old tag is removed when a new message is shown; unlike the two
    // blockers above, it does not hold the message back.
    lobby->addChild(engine::Layer::create(), 5, RoomScene::kOldDialogTag);
    lobby->showDialog("first", nullptr, nullptr);
    engine::Node* first = lobby->getChildByTag(RoomScene::kMessageDialogTag);
    ASSERT_NE(dynamic_cast<InfoDialog*>(first), nullptr);
    EXPECT_EQ(first->getZOrder(), 1000);
    EXPECT_EQ(lobby->getChildByTag(RoomScene::kOldDialogTag), nullptr);
    // A later message replaces the earlier one under the same tag instead of being ignored or
    // queued.
    lobby->showDialog("second", nullptr, nullptr);
    EXPECT_NE(lobby->getChildByTag(RoomScene::kMessageDialogTag), first);
    // The same call was refused twice above. It works now even with a message dialog open, which
    // shows that the two blocking tags were the cause.
    lobby->showWaitingProcess(0, 10, 1);
    EXPECT_TRUE(lobby->isUnexpectionLayerVisible());
}

TEST_F(Lobby, EnteringTheStageStartsFromTheHallsState) {
    // Without a checked version the lobby starts a quick sign-up, and having rooms already loaded
    // does not change that. With the version checked it asks for the areas instead, and after a
    // password reset it logs in with the new account. Tiles appear on entry exactly when the rooms
    // were loaded beforehand.
    const struct {
        const char* name;
        int flags;
        bool roomsLoaded;
        bool areasRequested;
        const char* logged;
    } cases[] = {
        {"nothing yet", 0, false, false, "RoomScene: quick sign-up"},
        {"version checked", HallCore::kFlagVersionChecked, false, true, nullptr},
        {"rooms loaded, not logged on", 0, true, false, "RoomScene: quick sign-up"},
        {"password reset", HallCore::kFlagPasswordReset, false, false, "RoomScene: logging in (new account)"},
    };
    configure("{\"offline\": {\"support\": 0}}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetHall();
        if (c.roomsLoaded) loadRooms({"A", "B"});
        // Set after loadRooms, so the flags the lobby finds are those of the case, whatever
        // delivering the rooms did to them.
        hall->setFlags(c.flags);
        // Old log lines are dropped before the scene enters, because the message of an earlier
        // case would satisfy or spoil the check.
        logs_.clear();
        recordLogs();
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        EXPECT_EQ(lobby->areAreasRequested(), c.areasRequested);
        if (c.logged) {
            EXPECT_TRUE(logged(c.logged));
        } else {
            EXPECT_FALSE(logged("RoomScene: quick sign-up"));
        }
        EXPECT_EQ(lobby->getChildByTag(RoomScene::kTileLayerTag) != nullptr, c.roomsLoaded);
        // On entry the lobby registers itself as the hall's current scene. The cast compares it
        // through the same base type that the hall stores.
        EXPECT_EQ(hall->getCurrentScene(), static_cast<HallSceneHooks*>(lobby));
    }
}

TEST_F(Lobby, SignedInAgainstTheStandInsRoomsTheLobbyMatchesItsGoldenPicture) {
    // The package's configuration, the hall stand-ins' two rooms, a signed-in player with silver; the
    // labels measured with the font they are drawn with, as the desktop host measures them.
    ASSERT_TRUE(engine::FontRasterizer::instance().useForMeasurement(true));
    // A device whose share button was never pressed: its glitter shows.
    engine::UserDefault::getInstance()->setStringForKey("lastopendate", "00000000");
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    ICore* core = ICore::sharedCore();
    core->setLastGbName("guest1001");
    _tagUSER_GAMEINFO info{};
    info.deposit = 25000;
    core->updateUserGameInfo(IUserGameInfo::createWithRecord(info));
    // The flag is set before the rooms and the logon hook, so the scene handles both as belonging
    // to a signed-in player.
    hall->addFlags(HallCore::kFlagLoggedOn);
    loadRooms({"Room 1", "Room 2"});
    hall->onLogonSucceed();
    // The name label changes one frame after the logon hook; without these steps the picture could
    // still show the signed-out text.
    step(0);
    hall->onQueryUserGameInfoSucceed();
    step(0);
    engine::Image picture;
    ASSERT_TRUE(testing_support::renderToImage(engine::Director::getInstance()->getRunningScene(), 1280, 720,
                                               picture));
    // The rasterizer is shared by the whole process, so font measurement is switched back before
    // the comparison and later tests keep their usual sizes.
    engine::FontRasterizer::instance().useForMeasurement(false);
    // The comparison returns a text: an empty one means the picture matches, and anything else is
    // printed as the reason when the check fails.
    EXPECT_EQ(testing_support::compareWithGolden(picture, HC_SOURCE_DIR, "lobby", 2), "");
}
