// Area mode: the areas as large tiles (one to three around the centre, none or more in a horizontal
// table), then one area's rooms in a two-column scrolling grid under a title whose toggle drops down a
// list of the areas, and a back button (also the back key) that returns to the areas. Whether an
// area's rooms are shown and which area is kept by the hall controller, so a lobby made again (after
// the table) reopens that area.

#include <string>

#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/IArea.h"
#include "hall/core/IRoom.h"
#include "hall/scenes/CCRoomScrollView.h"
#include "hall/scenes/RoomPanel.h"
#include "hall/scenes/RoomScene.h"
#include "hall/scenes/RoomSceneShared.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/MyTableView.h"
#include "hall/ui/StandardButton.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/String.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/controls/TableViewCell.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/UserDefault.h"

using namespace lobby;

namespace {

// Height of one entry in the drop-down. The box grows by this much for each area, while the
// entries themselves are stacked at 0.8 of it.
constexpr float kItemHeight = 60.0f;
constexpr float kGridLeft = 90.0f;
// The smallest gap the grid accepts at full tile size; below it roomGridPlace shrinks the tiles
// instead.
constexpr float kMinGap = 30.0f;
// Share of the width right of kGridLeft that one shrunken tile takes. Two columns use 0.86 of it,
// and the rest is left for the space between and beside them.
constexpr float kNarrowShare = 0.43f;

// Builds a menu item from two sprite frames. It returns null only when the normal frame gives no
// sprite. A missing pressed frame is replaced by a second sprite of the normal one, because a node
// can't be shared between the two states.
engine::MenuItemSprite* frameItem(const char* normal, const char* pressed) {
    engine::Sprite* a = engine::Sprite::createWithSpriteFrameName(normal);
    engine::Sprite* b = engine::Sprite::createWithSpriteFrameName(pressed);
    if (!a) return nullptr;
    return engine::MenuItemSprite::create(a, b ? b : engine::Sprite::createWithSpriteFrameName(normal));
}

// Reads the size from the frame cache, so nothing has to be created to measure the art. A frame
// that isn't cached gives a default Size.
engine::Size frameSize(const char* name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    return frame ? frame->getOriginalSize() : engine::Size();
}

}  // namespace

// The same text is used for the tiles, the title and the drop-down, and areaChoiceClickedForArea
// finds an area again by comparing it, so these places must go on sharing this function. A null
// area gives an empty title.
std::string RoomScene::areaTitle(IArea* area) {
    if (!area) return std::string();
    if (area->getAreaId() == kOfflineId) return text("HLS_ROOM_OFFLINE_AREA_TITLE");
    return utf8Of(area->getAreaName());
}

// Maps a room index to its place, filling left to right and then down: index 3 is column 1 of row
// 1. The caller anchors tiles at the top left, so x and y are that corner.
RoomScene::GridPlace RoomScene::roomGridPlace(int index, float visibleWidth, float rh, float tileWidth,
                                              float tileHeight) {
    GridPlace p;
    // With a visible width of 1280 and tiles 500 wide the gap is (1280 - 1000 - 90) / 4 = 47.5, so
    // the step is 542.5 and the columns start at 90 and 632.5.
    const float gap = (visibleWidth - 2 * tileWidth - kGridLeft) / 4;
    float step = gap + tileWidth - 5;
    // The tileWidth test also keeps a tile without a size from causing a division by zero below;
    // its scale then stays at the default.
    if (gap < kMinGap && tileWidth > 0) {
        // Narrow screens: the tiles shrink so that two columns fit.
        p.scale = kNarrowShare * (visibleWidth - kGridLeft) / tileWidth;
        // With a visible width of 960 and tiles 420 wide the gap would be 7.5, so the scale
        // becomes 0.43 * 870 / 420, about 0.89. A tile is then about 374 wide, the step about 408,
        // and the second column ends near 873.
        step = p.scale * tileWidth + 0.07f * kNarrowShare * (visibleWidth - kGridLeft) / p.scale + 5;
    }
    // The row spacing is cut to a whole number. createRoomPanelsExForArea repeats this formula for
    // the content height, so both must change together.
    const float spacing = static_cast<float>(static_cast<int>(rh * 10));
    p.x = kGridLeft + static_cast<float>(index % 2) * step;
    // Rows go downwards from rh * 450. With rh 1 and tiles 130 high the first rows sit at 450, 310
    // and 170. The height is the unscaled one, so shrunken tiles keep the same row distance.
    p.y = rh * 450 - static_cast<float>(index / 2) * (spacing + tileHeight);
    return p;
}

// Chooses between reopening the kept area and showing the area tiles. The early return matters:
// createRoomAreasForArea resets the shown area id to 0, which would lose the area before the
// delayed call reads it.
void RoomScene::createAreaPanels() {
    if (hallCore_->isAreaRoomsShown()) {
        scheduleOnce(schedule_selector(RoomScene::delayedCreatingRoomPanelForArea), kReopenAreaDelay);
        return;
    }
    createRoomAreasForArea();
}

// Goes through the id overload, so the reopened area takes the same path as a tapped one but
// without the press sound.
void RoomScene::delayedCreatingRoomPanelForArea(float) {
    onAreaPanelClickedForArea(hallCore_->getShownAreaId());
}

// The lookup makes repeated calls harmless: the offline area is added once, however often the
// tiles are rebuilt.
void RoomScene::insertPractiseAreaForArea() {
    if (!hallCore_->findAreaById(kOfflineId)) hallCore_->insertArea(IArea::create(kOfflineId));
}

// Rebuilds the area tiles from scratch and records in the controller that no area is open. It runs
// both when the lobby is first shown and when the player comes back from a room grid.
void RoomScene::createRoomAreasForArea() {
    hallCore_->setShownAreaId(0);
    // Must come before the areas are counted, since the extra area can change the layout, for
    // example from three fixed tiles to the table.
    if (config().isOfflineSupport()) insertPractiseAreaForArea();
    if (areaPanels_) areaPanels_->removeAllObjects();
    // Cached cells keep the area they were built with, so they are dropped before the list is read
    // again.
    clearAreaCells();
    removeChildByTagIfAny(kTileLayerTag);
    engine::Layer* layer = engine::Layer::create();
    if (!layer) return;
    const Screen s = screen();
    const engine::Point c = s.centre();
    engine::Array* areas = hallCore_->getAreas();
    const size_t count = areas ? areas->count() : 0;
    if (count >= 1 && count <= 3) {
        for (size_t i = 0; i < count; ++i) {
            IArea* area = dynamic_cast<IArea*>(areas->objectAtIndex(i));
            const std::string title = areaTitle(area);
            RoomAreaPanel* tile = RoomAreaPanel::create(
                "area_bk_default.png", "area_bk_default.png", "room_frame.png", title.c_str(), this,
                control_selector(RoomScene::onAreaPanelClickedForArea), kTouchUpInside);
            if (!tile) continue;
            tile->setArea(area);
            const float k = static_cast<float>(i);
            if (count == 1) {
                tile->setAnchorPoint(engine::Point(0.5f, 0.5f));
                tile->setPosition(c);
            } else if (count == 2) {
                tile->setAnchorPoint(engine::Point(0, 0.5f));
                // Two tiles have their left edges at 300 left and 140 right of the centre.
                tile->setPosition(engine::Point(c.x - 300 + 440 * k, c.y));
            } else {
                tile->setAnchorPoint(engine::Point(0, 0.5f));
                // Three tiles have their left edges at -450, -86 and 278 from the centre.
                tile->setPosition(engine::Point(c.x - 450 + 364 * k, c.y));
            }
            layer->addChild(tile, 2);
            if (areaPanels_) areaPanels_->addObject(tile);
        }
    } else if (MyTableView* table = MyTableView::create(this, s.size)) {
        table->setDirection(engine::ScrollViewDirection::Horizontal);
        table->setDelegate(this);
        table->setPosition(s.origin);
        layer->addChild(table);
        table->reloadData();
    }
    hallCore_->setAreaRoomsShown(false);
    addChild(layer, 0, kTileLayerTag);
}

// Builds each cell once and then returns the same one for that index, instead of reusing cells for
// other indexes. The map is therefore tied to the current area order until clearAreaCells empties
// it.
engine::TableViewCell* RoomScene::areaCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto made = areaCells_.find(idx);
    if (made != areaCells_.end()) return made->second;
    engine::TableViewCell* cell = engine::TableViewCell::create();
    if (!cell) return nullptr;
    engine::Array* areas = hallCore_->getAreas();
    IArea* area = areas && idx < areas->count() ? dynamic_cast<IArea*>(areas->objectAtIndex(idx)) : nullptr;
    const std::string title = areaTitle(area);
    if (RoomAreaPanel* tile = RoomAreaPanel::create(
            "area_bk_default.png", "area_bk_default.png", "room_frame.png", title.c_str(), this,
            control_selector(RoomScene::onAreaPanelClickedForArea), kTouchUpInside)) {
        tile->setArea(area);
        tile->setAnchorPoint(engine::Point(0, 0.5f));
        tile->setPosition(engine::Point(120, tableCellSizeForIndex(table, idx).height / 2));
        cell->addChild(tile, 0, kTileInCellTag);
        if (areaPanels_) areaPanels_->addObject(tile);
    }
    // The map holds its own reference, so a cell outlives its removal from the table;
    // clearAreaCells gives that reference back.
    cell->retain();
    areaCells_[idx] = cell;
    return cell;
}

// Releases the reference areaCellAtIndex took for each cell, then empties the map so that no
// released pointer can be returned.
void RoomScene::clearAreaCells() {
    for (auto& made : areaCells_) made.second->release();
    areaCells_.clear();
}

// The sender is the button inside a tile, not the tile. The cast from user data is unchecked, so a
// button wired to this handler must carry its RoomAreaPanel there, or null.
void RoomScene::onAreaPanelClickedForArea(engine::Ref* sender, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    engine::Node* button = dynamic_cast<engine::Node*>(sender);
    RoomAreaPanel* tile = button ? static_cast<RoomAreaPanel*>(button->getUserData()) : nullptr;
    if (tile) onAreaPanelClickedForArea(tile->getAreaId());
}

// Opens an area by id, for a tap as well as for the delayed reopening. The offline area has no
// grid here: it goes straight to its room and leaves the shown-rooms flag as it was.
void RoomScene::onAreaPanelClickedForArea(int areaId) {
    hallCore_->setShownAreaId(areaId);
    if (areaId == kOfflineId && config().isOfflineSupport()) {
        if (hallCore_->findAreaById(kOfflineId)) enterOfflineRoom(kOfflineId);
        return;
    }
    IArea* area = hallCore_->findAreaById(areaId);
    if (!area) {
        HC_LOGI("RoomScene: no area %d to open", areaId);
        return;
    }
    // backtoAreasForArea makes these same nodes visible again, so the two lists must stay equal.
    const int hidden[] = {kTopLogoTag, kOfficialQQFrameTag, kOfficialQQTextTag};
    for (int tag : hidden)
        if (engine::Node* n = getChildByTag(tag)) n->setVisible(false);
    if (engine::Node* full = getChildByTag(kFullBackgroundTag)) full->setVisible(true);
    createRoomPanelsMenuForArea(area);
    createRoomPanelsExForArea(area);
    // Set only once the grid has been requested; createAreaPanels reads it to decide whether a new
    // lobby reopens this area.
    hallCore_->setAreaRoomsShown(true);
    HC_LOGI("RoomScene: area %d opened (%zu rooms)", areaId,
            area->getRooms() ? area->getRooms()->count() : static_cast<size_t>(0));
}

// Builds the title and its toggle once per visit to the grid. Switching areas through the
// drop-down doesn't come here but changes the existing label and moves the toggle.
void RoomScene::createRoomPanelsMenuForArea(IArea* area) {
    if (getChildByTag(kAreaToggleMenuTag)) return;
    const Screen s = screen();
    engine::MenuItemSprite* down = frameItem("h_btn_down.png", "h_btn_down_push.png");
    engine::MenuItemSprite* up = frameItem("h_btn_up.png", "h_btn_up_push.png");
    engine::Sprite* title = engine::Sprite::create();
    if (!title) return;
    title->setPosition(engine::Point(s.centre().x, s.top() - 50));
    addChild(title, 1, kAreaTitleTag);
    engine::LabelTTF* label = engine::LabelTTF::create(areaTitle(area), "Arial", 42);
    float half = 0;
    if (label) {
        label->setColor(engine::Color3B(233, 209, 132));
        title->addChild(label, 0, kAreaTitleLabelTag);
        // Half the label width lets the toggle follow the title: a label 200 wide puts the
        // toggle's right edge 150 right of the centre.
        half = label->getContentSize().width / 2;
    }
    // Without the arrow art the title stays, but there is no drop-down.
    if (!down || !up) return;
    // Index 0 is the down arrow for a closed list and index 1 the up arrow. Code that closes the
    // list itself must set index 0 again.
    engine::MenuItemToggle* toggle = engine::MenuItemToggle::createWithTarget(
        this, menu_selector(RoomScene::popupAreaChoiceForArea), std::vector<engine::MenuItem*>{down, up});
    if (!toggle) return;
    toggle->setAnchorPoint(engine::Point(1, 1));
    toggle->setPosition(engine::Point(s.centre().x + half + 50, s.top() - 30));
    toggle->setTag(kAreaToggleTag);
    if (engine::Menu* menu = engine::Menu::createWithItem(toggle)) {
        menu->setPosition(engine::Point(0, 0));
        addChild(menu, 1, kAreaToggleMenuTag);
    }
}

engine::MenuItemToggle* RoomScene::areaToggle() const {
    engine::Node* menu = getChildByTag(kAreaToggleMenuTag);
    return menu ? dynamic_cast<engine::MenuItemToggle*>(menu->getChildByTag(kAreaToggleTag)) : nullptr;
}

// Replaces whatever is on the tile layer with the rooms of one area. Both a tapped area tile and a
// choice in the drop-down end here, so it must cope with a grid that is already open.
void RoomScene::createRoomPanelsExForArea(IArea* area) {
    if (!area) return;
    hallCore_->setShownAreaId(area->getAreaId());
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey("area.name", utf8Of(area->getAreaName()));
    store->flush();

    // Area tiles and room grid share this tag, so one call removes either of them.
    removeChildByTagIfAny(kTileLayerTag);
    engine::Layer* layer = engine::Layer::create();
    if (!layer) return;
    addChild(layer, 1, kTileLayerTag);
    if (silenceToggle_) silenceToggle_->setVisible(false);
    // The button survives a switch between areas, so it is made only when absent.
    if (!getChildByTag(kAreaBackButtonTag)) {
        if (engine::ControlButton* back = standardButtonWithTitle(
                "all_back_normal.png", "all_back_select.png", "", this,
                control_selector(RoomScene::backtoAreasForArea), nullptr, kTouchUpInside, kTouchPriority)) {
            engine::Point at(screen().left() + 60, screen().top() - 18);
            float height = 0;
            if (silenceToggle_) {
                // The back button takes the place of the silence toggle hidden above, lowered by
                // half that toggle's height.
                at = silenceToggle_->getPosition();
                height = silenceToggle_->getContentSize().height;
            }
            back->setPosition(engine::Point(at.x, at.y - height / 2));
            addChild(back, 1, kAreaBackButtonTag);
        }
    }

    const Screen s = screen();
    engine::Layer* container = engine::Layer::create();
    CCRoomScrollView* view =
        container ? CCRoomScrollView::create(engine::Size(s.size.width, s.rh * 480), container) : nullptr;
    if (!view) return;
    view->setDirection(engine::ScrollViewDirection::Vertical);
    view->setAnchorPoint(engine::Point(0, 0));
    view->setPosition(engine::Point(s.left(), s.centre().y - s.rh * 245));
    layer->addChild(view);

    if (roomPanels_) roomPanels_->removeAllObjects();
    engine::Array* rooms = area->getRooms();
    const size_t count = rooms ? rooms->count() : 0;
    // Places are computed from i, so a tile that can't be created leaves its slot empty and the
    // others don't move.
    for (size_t i = 0; i < count; ++i) {
        NewRoomPanel_Simple* tile = NewRoomPanel_Simple::create(
            "room_bk_simple.png", "room_bk_simple.png", this,
            control_selector(RoomScene::onRoomPanelClickedForArea), kTouchUpInside);
        if (!tile) continue;
        const engine::Size size = tile->getContentSize();
        const GridPlace p = roomGridPlace(static_cast<int>(i), s.size.width, s.rh, size.width, size.height);
        tile->setAnchorPoint(engine::Point(0, 1));
        tile->setScale(p.scale);
        tile->setPosition(engine::Point(p.x, p.y));
        tile->setRoom(dynamic_cast<IRoom*>(rooms->objectAtIndex(i)));
        container->addChild(tile);
        if (roomPanels_) roomPanels_->addObject(tile);
    }
    const float spacing = static_cast<float>(static_cast<int>(s.rh * 10));
    // Rounds up, so an odd last room gets its own row: 5 rooms give 3 rows, and with spacing 10
    // and a frame 130 high the content is 420 high.
    const float rows = static_cast<float>((count + 1) / 2);
    container->setContentSize(
        engine::Size(view->getViewSize().width, rows * (spacing + frameSize("room_bk_simple.png").height)));
}

// Closes the drop-down and turns its arrow back before the shared room click handling runs.
void RoomScene::onRoomPanelClickedForArea(engine::Ref* sender, unsigned int event) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    removeChildByTagIfAny(kAreaListTag);
    if (engine::MenuItemToggle* toggle = areaToggle()) toggle->setSelectedIndex(0);
    onRoomPanelClicked(sender, event);
}

// The presence of the list node decides between opening and closing, not the index of the toggle.
void RoomScene::popupAreaChoiceForArea(engine::Ref*) {
    if (getChildByTag(kAreaListTag))
        removeChildByTagIfAny(kAreaListTag);
    else
        createAreaChoiceForArea();
    HallInterface::logEvent("HALL_Click_PopupArea", nullptr);
}

// Builds the drop-down under the title. The member array is retained by hand here and released on
// the next build or in clearRoomPanelsForArea.
void RoomScene::createAreaChoiceForArea() {
    if (getChildByTag(kAreaListTag)) return;
    if (areaChoiceItems_) areaChoiceItems_->release();
    areaChoiceItems_ = engine::Array::createWithCapacity(3);
    if (areaChoiceItems_) areaChoiceItems_->retain();
    engine::Array* areas = hallCore_->getAreas();
    const size_t count = areas ? areas->count() : 0;
    const Screen s = screen();
    engine::Scale9Sprite* box = engine::Scale9Sprite::createWithSpriteFrameName(
        "area_down_box_bg.png", engine::Rect(20.99f, 29.99f, 218.89f, 23.99f));
    engine::Layer* layer = engine::Layer::create();
    if (!box || !layer) return;
    const float width = frameSize("area_down_box_bg.png").width;
    box->setPreferredSize(engine::Size(width, kItemHeight * static_cast<float>(count)));
    box->setAnchorPoint(engine::Point(0.5f, 1));
    // This point is both the top centre of the box and the origin of the menu, so item positions
    // are offsets from the top of the box.
    const engine::Point at(s.centre().x, s.top() - 75);
    box->setPosition(at);
    layer->addChild(box);
    std::vector<engine::MenuItem*> items;
    for (size_t i = 0; i < count; ++i) {
        const std::string title = areaTitle(dynamic_cast<IArea*>(areas->objectAtIndex(i)));
        // Each call makes a new sprite, because the normal and the pressed face need separate
        // nodes.
        auto face = [&]() -> engine::Sprite* {
            engine::Sprite* sprite = engine::Sprite::create();
            if (!sprite) return nullptr;
            sprite->setContentSize(engine::Size(width, kItemHeight));
            if (engine::LabelTTF* label = engine::LabelTTF::create(title, "Arial", 30)) {
                label->setPosition(engine::Point(width / 2, kItemHeight / 2));
                sprite->addChild(label);
            }
            return sprite;
        };
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(
            face(), face(), this, menu_selector(RoomScene::areaChoiceClickedForArea));
        if (!item) continue;
        // Entries are 48 apart: the first three start 12, 60 and 108 below the top of the box.
        const float y = -(static_cast<float>(i) * kItemHeight * 0.8f + 12);
        item->setAnchorPoint(engine::Point(0.5f, 1));
        item->setPosition(engine::Point(0, y));
        // The title is the only thing tying the item to its area; areaChoiceClickedForArea reads
        // it back.
        item->setUserObject(engine::String::create(title));
        if (i > 0) {
            if (engine::Sprite* line = engine::Sprite::createWithSpriteFrameName("area_down_box_line.png")) {
                const float lineWidth = line->getContentSize().width;
                if (lineWidth > 0) line->setScaleX(width / lineWidth);
                line->setPosition(engine::Point(at.x, at.y + y - kItemHeight + 10));
                layer->addChild(line, 1);
            }
        }
        items.push_back(item);
        if (areaChoiceItems_) areaChoiceItems_->addObject(item);
    }
    if (engine::Menu* menu = engine::Menu::createWithArray(items)) {
        menu->setPosition(at);
        layer->addChild(menu, 2);
    }
    addChild(layer, 1, kAreaListTag);
    HallInterface::logEvent("HALL_Click_AreaChoice", nullptr);
}

// Looks the area up by title in the current list. If two areas have the same title the first one
// wins, and if none matches the list stays open and nothing changes.
void RoomScene::areaChoiceClickedForArea(engine::Ref* sender) {
    engine::Node* item = dynamic_cast<engine::Node*>(sender);
    auto* chosen = item ? dynamic_cast<engine::String*>(item->getUserObject()) : nullptr;
    if (!chosen) return;
    // A copy, so the text doesn't depend on the menu item once the list is removed below.
    const std::string wanted = chosen->getCString();
    engine::Array* areas = hallCore_->getAreas();
    IArea* found = nullptr;
    for (size_t i = 0; areas && i < areas->count() && !found; ++i) {
        IArea* area = dynamic_cast<IArea*>(areas->objectAtIndex(i));
        const std::string title = areaTitle(area);
        HC_LOGI("areaChoiceClickedForArea , %s", title.c_str());
        if (area && title == wanted) found = area;
    }
    if (!found) return;
    removeChildByTagIfAny(kAreaListTag);
    engine::Node* titleNode = getChildByTag(kAreaTitleTag);
    auto* label =
        titleNode ? dynamic_cast<engine::LabelTTF*>(titleNode->getChildByTag(kAreaTitleLabelTag)) : nullptr;
    if (engine::MenuItemToggle* toggle = areaToggle()) {
        const Screen s = screen();
        if (label) label->setString(wanted);
        // Measured after setString, so the toggle is placed by the width of the new title.
        const float half = label ? label->getContentSize().width / 2 : 0;
        toggle->setPosition(engine::Point(s.centre().x + half + 50, s.top() - 30));
        toggle->setSelectedIndex(0);
    }
    createRoomPanelsExForArea(found);
}

void RoomScene::backtoAreasForArea(engine::Ref*, unsigned int) {
    backtoAreasForArea();
}

// Returns from the grid to the area tiles. Clearing must come first: it removes the tile layer by
// tag, and the new area tiles are added under that same tag.
void RoomScene::backtoAreasForArea() {
    AudioEngine::shareAudioEngine()->playPressEffect();
    clearRoomPanelsForArea();
    createRoomAreasForArea();
    const int shown[] = {kTopLogoTag, kOfficialQQFrameTag, kOfficialQQTextTag};
    for (int tag : shown)
        if (engine::Node* n = getChildByTag(tag)) n->setVisible(true);
    if (engine::Node* full = getChildByTag(kFullBackgroundTag)) full->setVisible(false);
}

// Undoes what the grid added to the scene and shows the silence toggle again. It leaves the
// controller's state alone; createRoomAreasForArea resets that.
void RoomScene::clearRoomPanelsForArea() {
    if (silenceToggle_) silenceToggle_->setVisible(true);
    const int removed[] = {kOldAreaLayerTag, kAreaBackButtonTag, kTileLayerTag, kAreaListTag,
                           kAreaToggleMenuTag};
    for (int tag : removed) removeChildByTagIfAny(tag);
    if (areaChoiceItems_) {
        areaChoiceItems_->release();
        // Nulled after the release so that createAreaChoiceForArea doesn't release the array a
        // second time.
        areaChoiceItems_ = nullptr;
    }
    removeChildByTagIfAny(kAreaTitleTag);
}
