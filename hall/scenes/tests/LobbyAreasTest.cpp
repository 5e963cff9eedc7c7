// Area mode on the package's art: the area tiles by count, an area's rooms in the two-column grid (on
// the design screen and on a narrow one, where the tiles shrink), the title's drop-down switcher, the
// way back by button and back key, the offline area, and the area reopened by the next lobby.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hall/core/Charset.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallRecords.h"
#include "hall/core/IArea.h"
#include "hall/core/IRoom.h"
#include "hall/scenes/CCRoomScrollView.h"
#include "hall/scenes/RoomPanel.h"
#include "hall/scenes/RoomScene.h"
#include "hall/ui/MyTableView.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/lobby/LobbyPackage.h"
#include "testing/render/RenderFixtures.h"

namespace {

// Area records and room names are filled with GBK bytes, while labels and stored settings are
// compared with UTF-8 literals, so the tests also cover the conversion back. The byte count
// changes on the way: "第1区" takes 7 bytes in UTF-8 and 5 in GBK.
std::string gbkOf(const std::string& utf8) {
    return Charset::convertText(Charset::UTF8_TO_GBK, utf8.c_str(), static_cast<long>(utf8.size()));
}

class LobbyAreas : public testing_support::LobbyPackageTest {
protected:
    // The shown area and its flag live in the hall, and the area name in UserDefault. All of them
    // outlast a lobby, so they are cleared before and after each test; otherwise a new lobby could
    // reopen the area of an earlier test.
    void SetUp() override {
        LobbyPackageTest::SetUp();
        engine::UserDefault::getInstance()->reset();
        hall->setAreaRoomsShown(false);
        hall->setShownAreaId(0);
    }
    void TearDown() override {
        hall->setAreaRoomsShown(false);
        hall->setShownAreaId(0);
        engine::UserDefault::getInstance()->reset();
        LobbyPackageTest::TearDown();
    }
    // Area mode, with or without offline play.
    static void areaMode(bool offline) {
        // With offline set this yields {"offline": {"support": 1, "deposit": 1}, "roomconfig":
        // {"roomPanelType": {"type": 1}}}. It has to run before enter() so that the lobby is built
        // on it.
        configure(std::string("{\"offline\": {\"support\": ") + (offline ? "1" : "0") +
                  ", \"deposit\": 1}, \"roomconfig\": {\"roomPanelType\": {\"type\": 1}}}");
    }
    // The hall's answers: areas "Area 1".. with the given room counts (ids 10 x area + i).
    void loadAreas(const std::vector<int>& roomCounts) {
        // Plays the hall's two answers in order, first all areas in one array and then one array
        // of rooms per area. Area ids start at 1, so index a in roomCounts describes area a + 1. A
        // lobby should already be entered if its tiles are to be checked.
        engine::Array* areas = engine::Array::create();
        for (size_t a = 0; a < roomCounts.size(); ++a) {
            _tagAREA record{};
            record.areaId = static_cast<int>(a) + 1;
            const std::string name = gbkOf("第" + std::to_string(a + 1) + "区");
            // The size limit keeps a long name inside the record's fixed field and leaves it
            // terminated.
            std::snprintf(record.areaName, sizeof record.areaName, "%s", name.c_str());
            areas->addObject(IArea::createWithRecord(record));
        }
        hall->onGetAreasSucceed(areas);
        for (size_t a = 0; a < roomCounts.size(); ++a) {
            engine::Array* rooms = engine::Array::create();
            for (int i = 0; i < roomCounts[a]; ++i) {
                _tagROOM record{};
                // The fourth room of area 2 gets id 10 x 2 + 3 = 23. Ids stay unique only up to
                // ten rooms per area, since an eleventh room of area 1 would take id 20, the first
                // of area 2.
                record.roomId = 10 * (static_cast<int>(a) + 1) + i;
                record.areaId = static_cast<int>(a) + 1;
                record.layOrder = i;
                IRoom* room = IRoom::createWithRecord(record);
                const std::string gb = gbkOf("房间" + std::to_string(i + 1));
                // The length passed is that of the GBK bytes, not of the UTF-8 text or the number
                // of characters.
                room->setRoomName(gb.c_str(), static_cast<int>(gb.size()));
                rooms->addObject(room);
            }
            if (roomCounts[a] > 0) hall->onGetRoomsSucceed(rooms);
        }
        // An area without rooms sends nothing in the loop. If the last area is empty, or there are
        // no areas at all, an empty answer closes the sequence, so the hall gets at least one room
        // answer in every case: {2, 0} gives one array of two rooms and then an empty one.
        if (roomCounts.empty() || roomCounts.back() == 0) hall->onGetRoomsSucceed(engine::Array::create());
    }
    // Adds the visible origin, because with a cropped design screen the visible rectangle need not
    // start at zero.
    static engine::Point centre() {
        engine::Director* d = engine::Director::getInstance();
        const engine::Point o = d->getVisibleOrigin();
        const engine::Size s = d->getVisibleSize();
        return engine::Point(o.x + s.width / 2, o.y + s.height / 2);
    }
    static engine::Node* tileLayer(RoomScene* lobby) {
        return lobby->getChildByTag(RoomScene::kTileLayerTag);
    }
    // Null means that there is no tile layer or that the layer holds no room grid, as when it
    // shows area tiles.
    static CCRoomScrollView* grid(RoomScene* lobby) {
        engine::Node* layer = tileLayer(lobby);
        if (!layer) return nullptr;
        for (engine::Node* child : layer->getChildren())
            if (auto* view = dynamic_cast<CCRoomScrollView*>(child)) return view;
        return nullptr;
    }
    static engine::LabelTTF* titleLabel(RoomScene* lobby) {
        engine::Node* title = lobby->getChildByTag(RoomScene::kAreaTitleTag);
        return title ? dynamic_cast<engine::LabelTTF*>(title->getChildByTag(RoomScene::kAreaTitleLabelTag))
                     : nullptr;
    }
};

}  // namespace

TEST_F(LobbyAreas, AreaTilesByCount) {
    areaMode(false);
    // A single tile is anchored at its middle and sits on the centre. Two or three are anchored at
    // their left edge, so dx places that edge: 440 points apart for two, and 364 apart for three
    // (-450, -86, 278). From four on, the tiles move into a scrolling table and dx stays empty.
    const struct {
        int areas;
        std::vector<float> dx;  // the tiles' x from the centre; empty: a table
        engine::Point anchor;
    } cases[] = {
        {1, {0}, engine::Point(0.5f, 0.5f)},
        {2, {-300, 140}, engine::Point(0, 0.5f)},
        {3, {-450, -86, 278}, engine::Point(0, 0.5f)},
        {4, {}, engine::Point()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.areas);
        // Each case enters a lobby of its own, so tiles of the previous count cannot be mistaken
        // for this one's.
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        loadAreas(std::vector<int>(static_cast<size_t>(c.areas), 1));
        engine::Node* layer = tileLayer(lobby);
        ASSERT_NE(layer, nullptr);
        // Area tiles keep the layer at order 0; opening an area raises it to 1, which the room
        // test checks. An area id of 0 stands for no area being open.
        EXPECT_EQ(layer->getZOrder(), 0);
        EXPECT_FALSE(hall->isAreaRoomsShown());
        EXPECT_EQ(hall->getShownAreaId(), 0);
        std::vector<RoomAreaPanel*> tiles;
        MyTableView* table = nullptr;
        for (engine::Node* child : layer->getChildren()) {
            if (auto* tile = dynamic_cast<RoomAreaPanel*>(child)) tiles.push_back(tile);
            if (auto* t = dynamic_cast<MyTableView*>(child)) table = t;
        }
        if (c.dx.empty()) {
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->getDirection(), engine::ScrollViewDirection::Horizontal);
            EXPECT_EQ(lobby->numberOfCellsInTableView(table), 4u);
            // Cells are made once per index and kept.
            engine::TableViewCell* first = lobby->tableCellAtIndex(table, 3);
            EXPECT_EQ(lobby->tableCellAtIndex(table, 3), first);
            // Cell index 3 holds area 4, as ids run one ahead of indexes. The tile sits inside the
            // cell under its own tag, and its x of 120 is relative to that cell, not to the
            // screen.
            auto* tile = dynamic_cast<RoomAreaPanel*>(first->getChildByTag(RoomScene::kTileInCellTag));
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->getAreaId(), 4);
            EXPECT_EQ(tile->getPosition().x, 120);
            continue;
        }
        ASSERT_EQ(tiles.size(), c.dx.size());
        // The panel array and the layer's children must agree in number; the loop below then
        // relies on the children being in area order.
        EXPECT_EQ(lobby->getAreaPanels()->count(), c.dx.size());
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_FLOAT_EQ(tiles[i]->getPosition().x, centre().x + c.dx[i]);
            EXPECT_FLOAT_EQ(tiles[i]->getPosition().y, centre().y);
            EXPECT_EQ(tiles[i]->getAnchorPoint(), c.anchor);
            EXPECT_EQ(tiles[i]->getAreaId(), static_cast<int>(i) + 1);
            EXPECT_EQ(tiles[i]->getTitleLabel()->getString(), "第" + std::to_string(i + 1) + "区");
        }
    }
}

// The grid's places by the formula, worked by hand for a wide and a narrow screen.
TEST(LobbyAreaGrid, PlacesOnWideAndNarrowScreens) {
    // The inputs are the visible width, the height ratio r_h, the tile's size and the room's
    // index. Index % 2 is the column and index / 2 the row, so index 4 lands in column 0, row 2,
    // at y = 450 - 2 x 110 = 230. With whole tiles the column step is width + gap - 5, as in 500 +
    // 47.5 - 5 = 542.5. On a narrow screen the scale cancels out of the middle term: 0.07 x 374.1
    // / 0.890714 is 0.07 x 420 = 29.4.
    const struct {
        float width, rh, w, h;
        int index;
        float x, y, scale;
    } cases[] = {
        // 1280 wide, 500-point tiles: gap (1280 - 1000 - 90) / 4 = 47.5, column step 542.5.
        {1280, 1, 500, 100, 0, 90, 450, 1},
        {1280, 1, 500, 100, 1, 632.5f, 450, 1},
        {1280, 1, 500, 100, 4, 90, 450 - 2 * (10 + 100), 1},
        // Exactly 120 spare points: gap 30 keeps the tiles whole.
        {1210, 1, 500, 100, 1, 90 + 525, 450, 1},
        // 960 wide (a 4:3 screen): gap 7.5 < 30, s = 0.43 x 870 / 420 = 0.890714,
        // step = 374.1 + 0.07 x 374.1 / 0.890714 + 5 = 408.5
        {960, 1, 420, 120, 1, 90 + 408.5f, 450, 0.890714f},
        {960, 1, 420, 120, 3, 90 + 408.5f, 450 - (10 + 120), 0.890714f},
        // r_h 0.5: spacing the whole part of 5, rows 0.5 x 450 apart from the top.
        {640, 0.5f, 200, 80, 2, 90, 225 - (5 + 80), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " #" + std::to_string(c.index));
        const RoomScene::GridPlace p = RoomScene::roomGridPlace(c.index, c.width, c.rh, c.w, c.h);
        // The expected places are rounded by hand, so they are compared with a small tolerance;
        // the scale, given to six decimals, is held tighter.
        EXPECT_NEAR(p.x, c.x, 0.05);
        EXPECT_NEAR(p.y, c.y, 0.05);
        EXPECT_NEAR(p.scale, c.scale, 1e-4);
    }
}

TEST_F(LobbyAreas, OpeningAnAreaShowsItsRoomsInTwoColumnsUnderTheTitle) {
    areaMode(false);
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    // Area 2 gets five rooms with ids 20 to 24; the odd count leaves the last row half filled.
    loadAreas({2, 5});
    lobby->onAreaPanelClickedForArea(2);
    EXPECT_TRUE(hall->isAreaRoomsShown());
    EXPECT_EQ(hall->getShownAreaId(), 2);
    // Opening an area also stores its name, already converted to UTF-8.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("area.name", ""), "第2区");
    EXPECT_FALSE(lobby->getChildByTag(RoomScene::kTopLogoTag)->isVisible());
    EXPECT_TRUE(lobby->getChildByTag(RoomScene::kFullBackgroundTag)->isVisible());
    engine::Node* silence =
        lobby->getChildByTag(RoomScene::kSilenceMenuTag)->getChildByTag(RoomScene::kSilenceToggleTag);
    EXPECT_FALSE(silence->isVisible());
    engine::Node* back = lobby->getChildByTag(RoomScene::kAreaBackButtonTag);
    ASSERT_NE(back, nullptr);
    // The back button takes the place of the hidden sound toggle: same x, but lowered by half the
    // toggle's height.
    EXPECT_FLOAT_EQ(back->getPosition().x, silence->getPosition().x);
    EXPECT_FLOAT_EQ(back->getPosition().y, silence->getPosition().y - silence->getContentSize().height / 2);
    ASSERT_NE(titleLabel(lobby), nullptr);
    EXPECT_EQ(titleLabel(lobby)->getString(), "第2区");
    EXPECT_EQ(tileLayer(lobby)->getZOrder(), 1);

    CCRoomScrollView* view = grid(lobby);
    ASSERT_NE(view, nullptr);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Vertical measures are given for a 720-point screen and multiplied by this ratio, so the
    // expectations hold for other visible heights too.
    const float rh = visible.height / 720;
    EXPECT_FLOAT_EQ(view->getViewSize().width, visible.width);
    EXPECT_FLOAT_EQ(view->getViewSize().height, rh * 480);
    ASSERT_EQ(lobby->getRoomPanels()->count(), 5u);
    std::vector<float> xs, ys;
    for (size_t i = 0; i < 5; ++i) {
        auto* tile = dynamic_cast<NewRoomPanel_Simple*>(lobby->getRoomPanels()->objectAtIndex(i));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getRoomId(), 20 + static_cast<int>(i));
        // Anchored at the top left corner, a tile's position is its upper left edge, so the y
        // values below are the tops of the rows.
        EXPECT_EQ(tile->getAnchorPoint(), engine::Point(0, 1));
        xs.push_back(tile->getPosition().x);
        ys.push_back(tile->getPosition().y);
    }
    // Columns 0 1 0 1 0, rows 0 0 1 1 2.
    EXPECT_FLOAT_EQ(xs[0], 90);
    EXPECT_FLOAT_EQ(xs[2], 90);
    EXPECT_FLOAT_EQ(xs[4], 90);
    EXPECT_FLOAT_EQ(xs[1], xs[3]);
    EXPECT_GT(xs[1], xs[0]);
    EXPECT_FLOAT_EQ(ys[0], rh * 450);
    EXPECT_FLOAT_EQ(ys[0], ys[1]);
    EXPECT_FLOAT_EQ(ys[2], ys[3]);
    // The step is taken from the first two rows and then required again between the second and
    // third, which proves even spacing without knowing the tile's height.
    const float rowStep = ys[0] - ys[2];
    EXPECT_FLOAT_EQ(ys[2] - ys[4], rowStep);
    // Three rows: the container is 3 x (spacing + the picture's height) high.
    const float spacing = std::floor(rh * 10);
    auto* first = dynamic_cast<engine::Node*>(lobby->getRoomPanels()->objectAtIndex(0));
    EXPECT_FLOAT_EQ(rowStep, spacing + first->getContentSize().height);
    // Three rows: the container is 3 x (spacing + the height of the tile's picture) high.
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("room_bk_simple.png");
    ASSERT_NE(picture, nullptr);
    // Five rooms in two columns need (5 + 1) / 2 = 3 rows, and the half-empty last row counts in
    // full.
    EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height,
                    3 * (spacing + picture->getContentSize().height));
    EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().width, visible.width);
}

TEST_F(LobbyAreas, ANarrowScreenShrinksTheTilesSoTwoColumnsFit) {
    engine::Director* director = engine::Director::getInstance();
    // A screen much narrower than the design: the visible rectangle is 560 x 720 design points.
    director->getOpenGLView()->setFrameSize(560, 720);
    director->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NoBorder);
    const float width = director->getVisibleSize().width;
    ASSERT_FLOAT_EQ(width, 560);
    areaMode(false);
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    loadAreas({4});
    lobby->onAreaPanelClickedForArea(1);
    ASSERT_EQ(lobby->getRoomPanels()->count(), 4u);
    auto* first = dynamic_cast<engine::Node*>(lobby->getRoomPanels()->objectAtIndex(0));
    auto* second = dynamic_cast<engine::Node*>(lobby->getRoomPanels()->objectAtIndex(1));
    const engine::Size tile = first->getContentSize();
    // Shrinking starts only when fewer than 120 points are left beside two tiles and the margin of
    // 90. At 560 wide that means a tile wider than 175 points; with smaller art the formula below
    // would not apply.
    ASSERT_LT(width - 2 * tile.width - 90, 120) << "the package's tile is too small for this screen";
    // Each column gets 43 percent of the width without the margin, here 0.43 x 470 = 202.1 points,
    // and the scale fits the tile into it.
    const float s = 0.43f * (width - 90) / tile.width;
    EXPECT_NEAR(first->getScale(), s, 1e-4);
    // The middle term reduces to 0.07 x the unscaled tile width, so the step is 202.1 + 0.07 x
    // width + 5.
    EXPECT_NEAR(second->getPosition().x - first->getPosition().x,
                s * tile.width + 0.07f * 0.43f * (width - 90) / s + 5, 1e-3);
    // Both columns on the screen.
    EXPECT_LE(second->getPosition().x + s * tile.width, width);
}

TEST_F(LobbyAreas, TheDropDownSwitchesAreaAndTheWayBackLeadsToTheAreas) {
    areaMode(false);
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    loadAreas({2, 3, 1});
    lobby->onAreaPanelClickedForArea(1);
    engine::Node* menu = lobby->getChildByTag(RoomScene::kAreaToggleMenuTag);
    ASSERT_NE(menu, nullptr);
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(menu->getChildByTag(RoomScene::kAreaToggleTag));
    ASSERT_NE(toggle, nullptr);
    // The handler is called directly, so the test first puts the toggle into the state a press
    // would have left it in. Choosing an area must bring it back to 0.
    toggle->setSelectedIndex(1);
    lobby->popupAreaChoiceForArea(toggle);
    ASSERT_NE(lobby->getChildByTag(RoomScene::kAreaListTag), nullptr);
    ASSERT_NE(lobby->getAreaChoiceItems(), nullptr);
    ASSERT_EQ(lobby->getAreaChoiceItems()->count(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto* item = dynamic_cast<engine::Node*>(lobby->getAreaChoiceItems()->objectAtIndex(i));
        // Entries hang below the list's origin, 48 points apart: -12, -60 and -108.
        EXPECT_FLOAT_EQ(item->getPosition().y, -(static_cast<float>(i) * 48 + 12));
    }
    // A second press closes it.
    lobby->popupAreaChoiceForArea(toggle);
    EXPECT_EQ(lobby->getChildByTag(RoomScene::kAreaListTag), nullptr);
    lobby->popupAreaChoiceForArea(toggle);
    // Index 1 is the second entry, area 2, which explains the title and the three rooms expected
    // below.
    auto* third = dynamic_cast<engine::MenuItem*>(lobby->getAreaChoiceItems()->objectAtIndex(1));
    lobby->areaChoiceClickedForArea(third);
    EXPECT_EQ(lobby->getChildByTag(RoomScene::kAreaListTag), nullptr);
    EXPECT_EQ(hall->getShownAreaId(), 2);
    EXPECT_EQ(titleLabel(lobby)->getString(), "第2区");
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    // The arrow follows the title, 50 points beyond its right end, so it must be placed again
    // whenever a name of another width is shown.
    EXPECT_FLOAT_EQ(toggle->getPosition().x, centre().x + titleLabel(lobby)->getContentSize().width / 2 + 50);
    EXPECT_EQ(lobby->getRoomPanels()->count(), 3u);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("area.name", ""), "第2区");

    // Back key: from the rooms to the areas, then the exit dialog.
    lobby->onKeyBackClicked();
    EXPECT_FALSE(hall->isAreaRoomsShown());
    EXPECT_EQ(hall->getShownAreaId(), 0);
    EXPECT_EQ(lobby->getChildByTag(RoomScene::kAreaBackButtonTag), nullptr);
    EXPECT_EQ(lobby->getChildByTag(RoomScene::kAreaToggleMenuTag), nullptr);
    EXPECT_EQ(lobby->getChildByTag(RoomScene::kAreaTitleTag), nullptr);
    // The entries go with the list, so outside an area the array is null rather than empty.
    EXPECT_EQ(lobby->getAreaChoiceItems(), nullptr);
    EXPECT_TRUE(lobby->getChildByTag(RoomScene::kTopLogoTag)->isVisible());
    EXPECT_FALSE(lobby->getChildByTag(RoomScene::kFullBackgroundTag)->isVisible());
    EXPECT_TRUE(lobby->getChildByTag(RoomScene::kSilenceMenuTag)
                    ->getChildByTag(RoomScene::kSilenceToggleTag)
                    ->isVisible());
    EXPECT_EQ(lobby->getAreaPanels()->count(), 3u);
    // The first press is used up by leaving the rooms; only a second one, with no area open, may
    // ask about exiting.
    EXPECT_FALSE(lobby->IsExitDialogShow());
    lobby->onKeyBackClicked();
    EXPECT_TRUE(lobby->IsExitDialogShow());
}

TEST_F(LobbyAreas, TheNextLobbyReopensTheAreaAfterAFiftiethOfASecond) {
    areaMode(false);
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    loadAreas({1, 2});
    lobby->onAreaPanelClickedForArea(2);
    // Back from the table: a new lobby on the loaded rooms.
    RoomScene* again = enter();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getChildByTag(RoomScene::kAreaBackButtonTag), nullptr);
    // Reopening is delayed, not part of building the lobby. After 0.04 seconds nothing has
    // happened yet; at 0.06 in total the area must be open.
    step(0.04f);
    EXPECT_EQ(again->getChildByTag(RoomScene::kAreaBackButtonTag), nullptr);
    step(0.02f);
    EXPECT_NE(again->getChildByTag(RoomScene::kAreaBackButtonTag), nullptr);
    EXPECT_EQ(hall->getShownAreaId(), 2);
    EXPECT_EQ(again->getRoomPanels()->count(), 2u);
    EXPECT_EQ(titleLabel(again)->getString(), "第2区");

    // An area the hall no longer has opens nothing, and the flag stays.
    hall->setShownAreaId(99);
    RoomScene* third = enter();
    step(0.06f);
    EXPECT_EQ(third->getChildByTag(RoomScene::kAreaBackButtonTag), nullptr);
    EXPECT_TRUE(hall->isAreaRoomsShown());
}

TEST_F(LobbyAreas, TheOfflineAreaEntersTheOfflineSceneDirectly) {
    areaMode(true);
    game.offlineScene = engine::Scene::create();
    game.offlineScene->retain();  // the game keeps its scene until it is asked for
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    loadAreas({1});
    // Only one area was loaded, so finding this id shows that the hall supplies the offline area
    // itself when the configuration supports it.
    ASSERT_NE(hall->findAreaById(RoomScene::kOfflineId), nullptr);
    // The offline area's tile carries the offline title.
    bool titled = false;
    for (engine::Ref* r : *lobby->getAreaPanels())
        if (auto* tile = dynamic_cast<RoomAreaPanel*>(r))
            if (tile->getAreaId() == RoomScene::kOfflineId)
                titled = tile->getTitleLabel()->getString() == text("HLS_ROOM_OFFLINE_AREA_TITLE");
    EXPECT_TRUE(titled);
    // Unlike an ordinary area this opens no grid. The scene comes from the game delegate, becomes
    // the running one at the next step, and leaves the rooms flag unset.
    lobby->onAreaPanelClickedForArea(RoomScene::kOfflineId);
    step(0);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), game.offlineScene);
    EXPECT_FALSE(hall->isAreaRoomsShown());
    // Gives back the reference taken by retain() above and clears the delegate's pointer, which no
    // longer owns a reference.
    game.offlineScene->release();
    game.offlineScene = nullptr;
}

TEST_F(LobbyAreas, AnAreasRoomsMatchTheirGoldenPicture) {
    // Labels measured with the font they are drawn with, as the desktop host measures them.
    ASSERT_TRUE(engine::FontRasterizer::instance().useForMeasurement(true));
    // SetUp has emptied the stored settings, so both values are written before the lobby is built.
    // The stamp is computed rather than fixed, because a literal date would match on one day only.
    engine::UserDefault::getInstance()->setStringForKey("lastopendate", RoomScene::todayStamp());
    engine::UserDefault::getInstance()->setIntegerForKey("firstopen", 0);
    areaMode(false);
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    loadAreas({2, 5});
    lobby->onAreaPanelClickedForArea(2);
    // Opening the list works without a sender, so no toggle has to be looked up here.
    lobby->popupAreaChoiceForArea(nullptr);  // the switcher open over the grid
    step(0);
    engine::Image picture;
    ASSERT_TRUE(testing_support::renderToImage(engine::Director::getInstance()->getRunningScene(), 1280, 720,
                                               picture));
    engine::FontRasterizer::instance().useForMeasurement(false);
    // An empty result means the pictures match; otherwise the returned text appears in the failure
    // message.
    EXPECT_EQ(testing_support::compareWithGolden(picture, HC_SOURCE_DIR, "lobby_area_rooms", 2), "");
}
