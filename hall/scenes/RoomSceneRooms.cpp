// The lobby's rooms: the tiles of the fixed mode, the table of cells, the offline room and room entry.
#include "hall/scenes/RoomScene.h"

#include <algorithm>
#include <new>
#include <vector>

#include "hall/core/Charset.h"
#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/GameDelegate.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/IArea.h"
#include "hall/core/ICore.h"
#include "hall/core/IRoom.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/MoneyBoxPlane.h"
#include "hall/scenes/RoomPanel.h"
#include "hall/scenes/RoomSceneShared.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/CTopBar.h"
#include "hall/ui/CUnTouchedLayer.h"
#include "hall/ui/DepositNotDlg.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/MyTableView.h"
#include "hall/ui/StandardButton.h"
#include "hall/ui/Toast.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/controls/TableViewCell.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UserDefault.h"

using namespace lobby;

// ---- the room list as a table

engine::Size RoomScene::tableCellSizeForIndex(engine::TableView*, unsigned int) {
    // As tall as the visible area, so a horizontal table has a single row of cells and tiles can
    // be centred at half the height.
    return engine::Size(kCellWidth, screen().size.height);
}

// Counts areas or rooms by the same setting that tableCellAtIndex uses to choose its cells; the
// two must agree or indexes would point into the wrong list.
unsigned int RoomScene::numberOfCellsInTableView(engine::TableView*) {
    engine::Array* list = config().isAreaPanelSupport() ? hallCore_->getAreas() : hallCore_->getRooms();
    return list ? static_cast<unsigned int>(list->count()) : 0u;
}

engine::TableViewCell* RoomScene::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    if (config().isAreaPanelSupport()) return areaCellAtIndex(table, idx);
    // A recycled cell already holds a tile, so the tile is built only for a new cell. The room is
    // set on both kinds, since a recycled tile still shows its previous one.
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
        if (!cell) return nullptr;
        const char* bg = config().getRoomConfig().getDefaultRankBg();
        if (NewRoomPanel* tile = NewRoomPanel::create(
                bg, bg, this, control_selector(RoomScene::onRoomPanelClicked), kTouchUpInside)) {
            tile->setAnchorPoint(engine::Point(0, 0.5f));
            tile->setPosition(engine::Point(10, tableCellSizeForIndex(table, idx).height / 2));
            cell->addChild(tile, 0, kTileInCellTag);
        }
    }
    engine::Array* rooms = hallCore_->getRooms();
    NewRoomPanel* tile = dynamic_cast<NewRoomPanel*>(cell->getChildByTag(kTileInCellTag));
    // The index is checked against the current list, which may have changed since the table last
    // counted its cells.
    if (tile && rooms && idx < rooms->count()) tile->setRoom(dynamic_cast<IRoom*>(rooms->objectAtIndex(idx)));
    return cell;
}

// Nothing to do here: a tap on a room is handled by the tile's own action, onRoomPanelClicked.
void RoomScene::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}
void RoomScene::scrollViewDidScroll(engine::ScrollView*) {}
void RoomScene::scrollViewDidZoom(engine::ScrollView*) {}
void RoomScene::myScrollViewDidScroll(MyScrollView*, bool) {}
void RoomScene::myScrollViewDidZoom(MyScrollView*) {}

// ---- rooms

void RoomScene::insertOfflineRoom() {
    // Can be called again without making duplicates: the area is created only when it is not
    // found, and the room only when the area has none.
    if (!hallCore_->findAreaById(kOfflineId)) hallCore_->insertArea(IArea::create(kOfflineId));
    IArea* area = hallCore_->findAreaById(kOfflineId);
    if (!area || (area->getRooms() && area->getRooms()->count() > 0)) return;
    IRoom* room = IRoom::create(kOfflineId);
    if (!room) return;
    room->setLayOrder(1000);
    room->setMinDeposit(0);
    room->setMaxDeposit(100000000);
    // The bit is added with an OR so that the room's other options survive.
    if (config().isOfflineDeposit()) room->setOptions(room->getOptions() | RoomPanel::kDepositRoomOption);
    const char* name = text("HLS_ROOM_OFFLINE");
    // Converts the text to GBK before it is stored as the room's name. The temporary string serves
    // to measure the length in bytes, which for Chinese text is more than the number of
    // characters.
    const std::string gb =
        Charset::convertText(Charset::UTF8_TO_GBK, name, static_cast<long>(std::string(name).size()));
    room->setRoomName(gb.c_str(), static_cast<int>(gb.size()));
    area->addRoom(room);
}

// The order matters: the offline room must be in place before the rooms are counted, and the tiles
// must exist before setNewRoomPanels gives them their rooms.
void RoomScene::createRoomPanels() {
    if (config().isOfflineSupport()) insertOfflineRoom();
    createNewRoomPanels();
    setNewRoomPanels();
}

// Picks the layout by the number of rooms: one to three get fixed tiles around the centre,
// anything else a scrolling table. An empty list that is still loading also gets the table, while
// a loaded empty one gets a message instead.
void RoomScene::createNewRoomPanels() {
    engine::Array* rooms = hallCore_->getRooms();
    const size_t count = rooms ? rooms->count() : 0;
    if (roomPanels_) roomPanels_->removeAllObjects();
    if (count == 0 && hallCore_->isRoomsLoaded()) {
        Toast::show(text("HLS_HALL_NO_ROOMS"), Toast::kShort, this);
        return;
    }
    engine::Layer* layer = engine::Layer::create();
    if (!layer) return;
    const Screen s = screen();
    const engine::Point c = s.centre();
    const char* bg = config().getRoomConfig().getDefaultRankBg();
    // Adds the tile to the layer and to roomPanels_. Tiles have to be made in room order, because
    // setNewRoomPanels matches them to rooms by index.
    auto tile = [&](const engine::Point& anchor, const engine::Point& at) -> NewRoomPanel* {
        NewRoomPanel* t = NewRoomPanel::create(bg, bg, this, control_selector(RoomScene::onRoomPanelClicked),
                                               kTouchUpInside);
        if (!t) return nullptr;
        t->setAnchorPoint(anchor);
        t->setPosition(at);
        layer->addChild(t, 2);
        if (roomPanels_) roomPanels_->addObject(t);
        return t;
    };
    if (count == 1) {
        tile(engine::Point(0.5f, 0.5f), c);
    } else if (count == 2) {
        // Anchoring one tile at its right edge and the other at its left leaves a gap of 100
        // between them, whatever their width.
        tile(engine::Point(1, 0.5f), engine::Point(c.x - 50, c.y));
        tile(engine::Point(0, 0.5f), engine::Point(c.x + 50, c.y));
    } else if (count == 3) {
        // Made middle first (its size places the others), kept in the array left to right.
        NewRoomPanel* middle = NewRoomPanel::create(
            bg, bg, this, control_selector(RoomScene::onRoomPanelClicked), kTouchUpInside);
        // With a middle tile 300 wide and the centre at 640, the left tile ends at 460 and the
        // right one starts at 820, each 30 away from the middle tile.
        const float half = middle ? middle->getContentSize().width / 2 : 0;
        tile(engine::Point(1, 0.5f), engine::Point(c.x - half - 30, c.y));
        if (middle) {
            middle->setAnchorPoint(engine::Point(0.5f, 0.5f));
            middle->setPosition(c);
            layer->addChild(middle, 2);
            if (roomPanels_) roomPanels_->addObject(middle);
        }
        tile(engine::Point(0, 0.5f), engine::Point(c.x + half + 30, c.y));
    } else {
        // Here roomPanels_ stays empty, so setNewRoomPanels has nothing to fill; the cells get
        // their rooms in tableCellAtIndex.
        MyTableView* table = MyTableView::create(this, s.size);
        if (table) {
            table->setDirection(engine::ScrollViewDirection::Horizontal);
            table->setDelegate(this);
            table->setPosition(s.origin);
            layer->addChild(table);
            table->reloadData();
        }
    }
    // The old layer goes only once the new one is ready, so a failure to create the layer leaves
    // the old tiles on screen.
    removeChildByTagIfAny(kTileLayerTag);
    addChild(layer, 0, kTileLayerTag);
}

void RoomScene::setNewRoomPanels() {
    if (!roomPanels_) return;
    engine::Array* rooms = hallCore_->getRooms();
    const size_t count = rooms ? rooms->count() : 0;
    for (size_t i = 0; i < roomPanels_->count(); ++i) {
        RoomPanel* tile = dynamic_cast<RoomPanel*>(roomPanels_->objectAtIndex(i));
        if (!tile) continue;
        // Tiles beyond the end of the list are hidden rather than removed, so they can be shown
        // again when the list grows.
        if (i < count) {
            tile->setRoom(dynamic_cast<IRoom*>(rooms->objectAtIndex(i)));
            tile->setVisible(true);
        } else {
            tile->setVisible(false);
        }
    }
}

void RoomScene::onRoomPanelClicked(engine::Ref* sender, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    engine::Node* button = dynamic_cast<engine::Node*>(sender);
    // The cast is unchecked: a button using this action must carry a RoomPanel pointer, or null,
    // as its user data.
    RoomPanel* tile = button ? static_cast<RoomPanel*>(button->getUserData()) : nullptr;
    if (!tile) return;
    const int id = tile->getRoomId();
    // The offline room skips buttonClickable, so it can be entered without a login or a
    // connection.
    if (id == kOfflineId && config().isOfflineSupport()) {
        enterOfflineRoom(id);
        return;
    }
    if (buttonClickable(kWaitRoom, id)) enterRoom(id);
}

// The checks run in order: hall update, version, network. Only a network failure stores the press
// for onWaitingButton, because that is the one a finished load or login can cure. There is one
// slot, so a later press replaces an earlier one.
bool RoomScene::buttonClickable(int code, int arg) {
    if (hallCore_->needUpdateHall()) {
        hallCore_->gotoUpdate();
        return false;
    }
    if (!versionCanGoHead()) {
        HC_LOGI("buttonClickable:versionCanGoHead:false");
        return false;
    }
    if (networkCanGoHead()) {
        // A press that gets through drops an older waiting one, which would otherwise be replayed
        // later on top of it.
        waitingButton_ = 0;
        return true;
    }
    waitingButton_ = code;
    waitingRoomId_ = arg;
    HC_LOGI("buttonClickable:networkCanGoHead:false");
    return false;
}

// More than a test: it starts whatever is lacking. The room list comes first and the login only
// once that is loaded, so a press can need both before it goes through. A lost hall connection
// counts as not ready even with the logged-on flag set.
bool RoomScene::networkCanGoHead() {
    if (!hallCore_->isRoomsLoaded()) {
        core_->getAreas();
        return false;
    }
    const int flags = hallCore_->getFlags();
    if ((flags & HallCore::kFlagHallLost) || !(flags & HallCore::kFlagLoggedOn)) {
        startLogin(false);
        return false;
    }
    return true;
}

void RoomScene::onWaitingButton() {
    const int code = waitingButton_;
    // Cleared before the replay, because the handler may go through buttonClickable again and
    // store a new wait; clearing afterwards would lose it.
    waitingButton_ = 0;
    switch (code) {
        case kWaitHead:
            onHeaderClicked(nullptr, 0);
            break;
        case kWaitSalary:
            onSalaryClicked(nullptr, 0);
            break;
        case kWaitSafeBox:
            onSafeboxClicked(nullptr, 0);
            break;
        case kWaitActivity:
            onActivityClicked(nullptr, 0);
            break;
        case kWaitShop:
            onPayClicked(nullptr, 0);
            break;
        case kWaitRoom:
            enterRoom(waitingRoomId_);
            break;
        case kWaitTask:
            onTaskClicked(nullptr, 0);
            break;
        case kWaitRankList:
            onRanklistClicked(nullptr, 0);
            break;
        default:  // welfare, check-in and none: not replayed
            break;
    }
}

void RoomScene::onStartGameClicked(engine::Ref*, unsigned int) {
    HallInterface::recordHallEvent(5);
    AudioEngine::shareAudioEngine()->playPressEffect();
    engine::Array* rooms = hallCore_->getRooms();
    GameDelegate* game = hallCore_->getGameDelegate();
    if (!rooms || rooms->count() == 0 || !game) return;
    const int id = game->GetQuickStartRoomID(rooms);
    // The game may choose the offline room, which opens a local scene and needs no connection.
    if (id == kOfflineId)
        enterOfflineRoom(id);
    else
        enterRoom(id);
}

// Unlike enterRoom, this gives up on an unknown id and sends the enter request straight after the
// connect call, with the room's area and game version.
void RoomScene::onNeedDXXWPositiveClick(int roomId) {
    IRoom* room = hallCore_->getRoomById(roomId);
    if (!room) return;
    hallCore_->setCurrentRoomById(room->getRoomId());
    core_->connectRoom(hallCore_->getRoomIp().c_str(), hallCore_->getRoomPort().c_str());
    core_->enterRoom(room->getAreaId(), room->getRoomId(), room->getGameVid());
    entryStarted_ = true;
    roomEntered_ = false;
}

// ---- the deposit range of a room

void RoomScene::onMoveDepositPositiveClick(int shortfall) {
    HallInterface::recordHallEvent(75);
    // Tells onMoveSafeDepositSucceed to go on into the current room once the money has moved.
    // enterRoom clears it, and so does closing the safe box.
    enterAfterMove_ = true;
    HallInterface::logEvent("dne_safe_box", nullptr);
    IUserGameInfo* info = core_->getUserGameInfo();
    // The box opens at once with the deposit known here, or 0 when there is no info, and the
    // safe's own balance is asked for afterwards.
    popupSaveBox(0, info ? info->getDeposit() : 0, shortfall, 0);
    core_->querySafeDeposit(core_->getUserId());
}

void RoomScene::onStartupSkyPayPositiveClick(int) {
    HallInterface::recordHallEvent(76);
}

void RoomScene::onTransferDepositPositiveClick(int excess) {
    IUserGameInfo* info = core_->getUserGameInfo();
    // The excess goes in the last argument, where the top-up passes 0, and enterAfterMove_ is not
    // set here.
    popupSaveBox(0, info ? info->getDeposit() : 0, 0, excess);
    core_->querySafeDeposit(core_->getUserId());
}

void RoomScene::onMoveSafeDepositSucceed() {
    if (MoneyBoxPlane* box = getSafeBox()) box->updateMoveDeposit();
    onQueryUserGameInfo();
    // A move made without a pending room entry ends here, with the box and the player's info
    // brought up to date.
    if (!enterAfterMove_) return;
    IRoom* room = hallCore_->getCurrentRoom();
    enterRoom(room ? room->getRoomId() : -1);
}

void RoomScene::onMoveBackDepositSucceed() {
    onMoveSafeDepositSucceed();
}

// Only begins the entry. The game starts later, when one of the success callbacks reaches
// startGameScene and finds entryStarted_ set. The room is made current before its address is read
// for the connection.
void RoomScene::enterRoom(int roomId) {
    enterAfterMove_ = false;
    hallCore_->setCurrentRoomById(roomId);
    HC_LOGI("RoomScene: entering room %d", roomId);
    core_->connectRoom(hallCore_->getRoomIp().c_str(), hallCore_->getRoomPort().c_str());
    entryStarted_ = true;
    roomEntered_ = false;
}

// Makes no connection. The offline scene replaces the lobby instead of being pushed over it, so
// the lobby is not there to return to.
void RoomScene::enterOfflineRoom(int roomId) {
    entryStarted_ = true;
    roomEntered_ = false;
    enterAfterMove_ = false;
    hallCore_->setCurrentRoomById(roomId);
    GameDelegate* game = hallCore_->getGameDelegate();
    if (engine::Scene* offline = game ? game->getOfflineScene() : nullptr)
        engine::Director::getInstance()->replaceScene(offline);
}

// Reached from three different success callbacks. One that arrives without an entry begun here
// records that the room was entered but does not start the game.
void RoomScene::startGameScene() {
    roomEntered_ = true;
    if (!entryStarted_) return;
    if (GameDelegate* game = hallCore_->getGameDelegate()) game->onStart();
}

void RoomScene::onEnterRoomOk() {
    startGameScene();
}

void RoomScene::onGetNewTableSucceed() {
    startGameScene();
}

void RoomScene::onEnterCloakingRoomOk() {
    startGameScene();
}

void RoomScene::updateRoomUserNumbers(float) {
    if (hallCore_->isOfflineChosen()) return;
    engine::Array* rooms = hallCore_->getRooms();
    if (!rooms) return;
    std::vector<int> ids;
    // Stops at kMaxRoomUserIds, so rooms further down the list are not asked about. Entries that
    // are not rooms are skipped and do not count towards the limit.
    for (size_t i = 0; i < rooms->count() && ids.size() < static_cast<size_t>(kMaxRoomUserIds); ++i)
        if (IRoom* room = dynamic_cast<IRoom*>(rooms->objectAtIndex(i))) ids.push_back(room->getRoomId());
    // No request is sent when there is no id to ask about.
    if (!ids.empty()) core_->getRoomUsers(static_cast<int>(ids.size()), ids.data());
}
