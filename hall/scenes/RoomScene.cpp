/*
 * Builds the lobby's fixed picture once, chooses the entry step each time the lobby comes on
 * stage, and answers its shop, feedback and scene buttons. init loads the sprite sheets, lays out
 * the art, rows and tile arrays, and starts the timers. onEnter either hands over to a due hall
 * update or runs EnterRoomScene, where the hall's flags choose between sign-in, the area request
 * and the room layout. Child tags are the shared state for dialogs: the methods look up a tag to
 * learn what is open before they add or remove a panel. onExit undoes the stage-time
 * registrations, the destructor the rest.
 */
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
#include "hall/scenes/HelpScene.h"
#include "hall/scenes/PlayerInfoScene.h"
#include "hall/scenes/RoomPanel.h"
#include "hall/scenes/RoomSceneShared.h"
#include "hall/services/ActivityScene.h"
#include "hall/services/CheckInLayer.h"
#include "hall/services/FeedbackClient.h"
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

// The lobby is made first, so a failed init returns null here and no empty scene is created.
engine::Scene* RoomScene::scene(bool unused) {
    RoomScene* lobby = RoomScene::create(unused);
    if (!lobby) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(lobby);
    return scene;
}

// The nothrow new gives null instead of throwing, and the && then skips init, so finishCreate sees
// one false for both kinds of failure.
RoomScene* RoomScene::create(bool unused) {
    RoomScene* lobby = new (std::nothrow) RoomScene();
    return engine::finishCreate(lobby, lobby != nullptr && lobby->init(unused));
}

// The array pointers can still be null here, because init can return before making them and
// areaPanels_ is made in area mode alone. Of the three sheets loadSheets adds, only room_new is
// dropped; the frames of base_all and room_panels stay in the shared cache.
RoomScene::~RoomScene() {
    if (feedbackClient_) FeedbackProxy::releaseFeedbackClient(feedbackClient_);
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("room_new.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("room_new.pvr.ccz");
    if (roomPanels_) roomPanels_->release();
    if (areaPanels_) areaPanels_->release();
    if (areaChoiceItems_) areaChoiceItems_->release();
    clearAreaCells();
}

void RoomScene::loadSheets() {
    // Set ahead of the sheets so that the setting is in force while their textures load.
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    // The common sheet first, so that the lobby's own sheets name the textures of their frames.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("base_all.plist");
    frames->addSpriteFramesWithFile("room_new.plist");
    frames->addSpriteFramesWithFile("room_panels.plist");
}

// Fails only when the base scene fails or the bottom art gets no batch. Other missing art is
// skipped, so later code has to expect absent children. loadSheets must come before the sprites
// that are made by frame name, since those look their frames up in the cache.
bool RoomScene::init(bool) {
    if (!BaseScene::init()) return false;
    setKeypadEnabled(true);
    gameData_ = GameData::sharedGameData();
    loadSheets();
    const Screen s = screen();

    if (engine::Sprite* background = engine::Sprite::create("room_bg.jpg")) {
        background->setPosition(s.centre());
        addChild(background, 0);
    }
    // Added hidden; code that needs it finds it by its tag and switches its visibility.
    if (engine::Sprite* full = engine::Sprite::create("all_background.jpg")) {
        full->setPosition(s.centre());
        full->setVisible(false);
        addChild(full, 0, kFullBackgroundTag);
    }
    // The bottom art's batch draws from the texture its frames live on (the sheet's texture).
    engine::SpriteFrame* base =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName("room_bottombase.png");
    // A batch node can draw only children that share its texture, hence the texture is taken from
    // a frame the art uses. When the frame or its texture is missing, the sheet's texture file is
    // the fallback. 29 is the starting capacity.
    engine::SpriteBatchNode* batch = base && base->getTexture()
                                         ? engine::SpriteBatchNode::createWithTexture(base->getTexture(), 29)
                                         : engine::SpriteBatchNode::create("room_new.pvr.ccz", 29);
    if (!batch) return false;
    addChild(batch, 1);
    buildBottomArt(batch, s.origin, s.size);

    if (CTopBar* bar = CTopBar::create()) addChild(bar, 1);
    if (config().isOfficialQQSupport()) {
        if (engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("room_officialqq_bg.png")) {
            frame->setAnchorPoint(engine::Point(0, 1));
            // The anchor is the top-left corner, so the frame starts 15 points from the left edge
            // and 5 points below the top bar.
            frame->setPosition(engine::Point(s.left() + 15, s.top() - CTopBar::GetTopBarHeight() - 5));
            addChild(frame, 1, kOfficialQQFrameTag);
            if (engine::LabelTTF* qq = engine::LabelTTF::create(text("G_OFFICIALQQ"), "Arial", 22)) {
                // The label is a sibling of the frame, not its child, so the centre comes from the
                // bounding box, which is in the coordinates of their common parent.
                const engine::Rect box = frame->boundingBox();
                qq->setPosition(engine::Point(box.getMidX(), box.getMidY()));
                addChild(qq, 1, kOfficialQQTextTag);
            }
        }
    }
    if (engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName("room_toplogo.png")) {
        logo->setAnchorPoint(engine::Point(0.5f, 1.0f));
        logo->setPosition(engine::Point(s.centre().x, s.top()));
        addChild(logo, 1, kTopLogoTag);
    }
    buildHead(s.origin, s.size);
    buildPlayerInfo(s.origin);
    if (config().isNolauncherSupport()) {
        if (engine::ControlButton* back =
                addButton(Button::BackToLauncher, "back_QMR.png", "back_QMR_light.png",
                          control_selector(RoomScene::BackQMRCallback), kTouchPriority)) {
            back->setAnchorPoint(engine::Point(0, 1));
            // With a visible height of 720 and the bottom at 0, the button's top edge lies at 0 +
            // 360 + 250 = 610.
            back->setPosition(engine::Point(s.left() + 10, s.bottom() + s.size.height / 2 + 250));
            addChild(back, 2, kBackToLauncherTag);
        }
    }

    // create hands back an autoreleased array; the retain keeps it beyond the current frame and is
    // paired with the release in the destructor. The capacity of 6 is only a starting size.
    roomPanels_ = engine::Array::createWithCapacity(6);
    if (roomPanels_) roomPanels_->retain();
    // Area mode takes precedence over offline support when both are configured. With neither, init
    // lays out no tiles and they wait for the entry steps.
    if (config().isAreaPanelSupport()) {
        areaPanels_ = engine::Array::createWithCapacity(3);
        if (areaPanels_) areaPanels_->retain();
        createAreaPanels();
    } else if (config().isOfflineSupport()) {
        // The offline room shows before sign-in.
        createRoomPanels();
    }
    bottomMenuTactics();
    buildTopRow();
    getAnnouncement();
    feedbackClient_ = FeedbackProxy::createFeedbackClient(this);
    obtainFeedbackStatePeriodically(kFeedbackStateInterval);
    schedule(schedule_selector(RoomScene::updateRoomUserNumbers), kRoomUsersInterval);
    HallInterface::logEvent("scene_room", nullptr);
    // The client is a shared instance, so these limits also hold for requests that other screens
    // send through it.
    engine::HttpClient::getInstance()->setTimeoutForConnect(kHttpConnectTimeout);
    engine::HttpClient::getInstance()->setTimeoutForRead(kHttpReadTimeout);
    return true;
}

// ---- dialogs

void RoomScene::removeChildByTagIfAny(int tag) {
    // The true asks for cleanup, which also stops the child's actions and timers. An absent tag is
    // no error.
    if (engine::Node* child = getChildByTag(tag)) removeChild(child, true);
}

// A call refused because of the update or exit dialog is dropped, not queued. The old box goes
// before the new one is made, so a failed create leaves no message dialog at all.
void RoomScene::showDialog(const char* text, OnPositiveClickListener* positive,
                           OnNegativeClickListener* negative) {
    if (getChildByTag(kUpdateDialogTag) || getChildByTag(kExitDialogTag)) return;
    removeChildByTagIfAny(kMessageDialogTag);
    removeChildByTagIfAny(kOldDialogTag);
    InfoDialog* dialog = InfoDialog::create(text, positive, negative);
    if (!dialog) {
        HC_LOGW("network error dialog is null");
        return;
    }
    dialog->setPosition(engine::Point(0, 0));
    addChild(dialog, kDialogZOrder, kMessageDialogTag);
}

// Unlike showDialog, this does not give way to the update or exit dialog. It uses the same message
// tag, so it replaces a message dialog and is itself replaced by the next showDialog.
void RoomScene::showDepositNotEnoughDialog(const char* text, OnPositiveClickListener* positive,
                                           OnNegativeClickListener* negative) {
    removeChildByTagIfAny(kMessageDialogTag);
    DepositNotDlg* dialog = DepositNotDlg::create(text, positive, negative);
    if (!dialog) return;
    dialog->setPosition(engine::Point(0, 0));
    addChild(dialog, kDialogZOrder, kMessageDialogTag);
}

// Requests that come through onRequestStart arrive here as request 0, so the first test does not
// filter them by their own code.
void RoomScene::showWaitingProcess(float delay, float timeout, int request) {
    if (request == kUpdateUserInfoRequest) return;
    if (getChildByTag(kUpdateDialogTag) || getChildByTag(kExitDialogTag)) return;
    BaseScene::showWaitingProcess(delay, timeout, request);
}

// ---- on stage

void RoomScene::onEnter() {
    BaseScene::onEnter();
    HC_LOGI("RoomScene: on stage");
    // While an update is due, the entry steps are left out entirely: no room request, no sign-in
    // and no notification observers. entryHeldForUpdate_ records this so that the steps can be run
    // later.
    if (hallCore_->needUpdateHall()) {
        entryHeldForUpdate_ = true;
        hallCore_->gotoUpdate();
        return;
    }
    scheduleUpdateOffer();
    EnterRoomScene();
}

void RoomScene::onResume() {
    DealGameUpdate();
}

void RoomScene::EnterRoomScene() {
    core_->destroyRoomClient();
    // The timer set in init first fires after 120 s, so this direct call gets the counts at once.
    updateRoomUserNumbers(0);
    getPayActivity();
    // Read once, before createHallClient may run, so the branches below judge the state as it was
    // on entry.
    const int flags = hallCore_->getFlags();
    // A connection-error dialog closed by the back key no longer holds sign-in back.
    if (connectErrorShown_ && !getChildByTag(kMessageDialogTag)) connectErrorShown_ = false;
    if (flags & HallCore::kFlagHallLost) {
        // The hall connection is lost: while its dialog is up (the hall core showed it as this lobby
        // came on stage), its OK decides; otherwise the client comes back (made again when it never
        // was) and the sign-in below runs, its first send reconnecting.
        if (connectErrorShown_) {
            HC_LOGI("RoomScene: hall connection lost, waiting for the dialog");
        } else {
            core_->createHallClient();
        }
    }
    // At most one step runs, and the order is the priority. A password reset signs in again even
    // if the rooms are loaded, and loaded rooms are laid out without a new area request. With the
    // version checked, areasRequested_ already set and nobody logged on, the chain falls through
    // to the last branch and signs in. If the player is logged on in that same case, nothing is
    // started and the pending answer is awaited.
    if (connectErrorShown_) {
        // nothing until the dialog's OK
    } else if (flags & HallCore::kFlagPasswordReset) {
        startLogin(false);
    } else if (hallCore_->isRoomsLoaded()) {
        onGetRoomsFinished();
    } else if ((flags & HallCore::kFlagVersionChecked) && !areasRequested_ && !hallCore_->isOfflineChosen()) {
        HC_LOGI("RoomScene: hall version checked, asking for the areas");
        areasRequested_ = true;
        core_->getAreas();
    } else if (!(flags & HallCore::kFlagLoggedOn)) {
        startLogin(false);
    }
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    // Registered on each entry and removed in onExit; without that pairing a lobby that returns to
    // the stage would be registered twice.
    centre->addObserver(this, callfuncO_selector(RoomScene::onSafeBoxClick), "RoomScene::onSafeBoxClick",
                        nullptr);
    centre->addObserver(this, callfuncO_selector(RoomScene::onQuiteClick), "RoomScene::onQuiteClick",
                        nullptr);
    hallCore_->CheckVolumeEnable();
}

void RoomScene::onExit() {
    BaseScene::onExit();
    // From here on notifications no longer reach a lobby that is off stage.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("room_button_blingbling.plist");
    engine::AnimationCache::getInstance()->removeAnimationByName("room_qrcode_ani");
}

void RoomScene::onSafeBoxClick(engine::Ref*) {
    enterAfterMove_ = false;
}

void RoomScene::onQuiteClick(engine::Ref*) {
    // Index 0 stands for a silence mode of 0, index 1 for any other value. The toggle may not have
    // been made, hence the check.
    if (silenceToggle_) silenceToggle_->setSelectedIndex(AudioEngine::setData.silenceMode != 0 ? 1 : 0);
}

// ---- buttons that open other scenes

void RoomScene::onHeaderClicked(engine::Ref*, unsigned int) {
    // The press is recorded and sounded before the sign-in check, so a press that is held back
    // counts too. kWaitHead is the code under which buttonClickable keeps it for replay.
    HallInterface::recordHallEvent(15);
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (!buttonClickable(kWaitHead)) return;
    if (engine::Scene* info = PlayerInfoScene::scene()) engine::Director::getInstance()->replaceScene(info);
}

void RoomScene::onActivityClicked(engine::Ref*, unsigned int) {
    HallInterface::recordHallEvent(35);
    AudioEngine::shareAudioEngine()->playPressEffect();
    // Closed before the check, so the more panel goes away even when the press is held back for
    // sign-in.
    hideMorePlanet();
    if (!buttonClickable(kWaitActivity)) return;
    if (engine::Scene* activity = ActivityScene::scene())
        engine::Director::getInstance()->replaceScene(activity);
}

void RoomScene::onHelpClicked(engine::Ref*, unsigned int) {
    // There is no buttonClickable check here, so help opens without a signed-in player.
    HallInterface::recordHallEvent(36);
    if (engine::Scene* help = HelpScene::scene(-1)) engine::Director::getInstance()->replaceScene(help);
}

void RoomScene::onPayClicked(engine::Ref*, unsigned int) {
    HallInterface::recordHallEvent(46);
    hideMorePlanet();
    if (!buttonClickable(kWaitShop)) return;
    createPayLayer();
}

void RoomScene::onCheckIn(engine::Ref*, unsigned int) {
    CheckInLayer::onLobbyButton(this);
}

// ---- the shop

void RoomScene::createPayLayer() {
    // Reset even if the shop then fails to open. With 0 polls counted, the next poll is followed
    // by another after 5 s, where a lobby that has polled three times would wait 600 s.
    payActivityPolls_ = 0;
    engine::Layer* shop = HallInterface::openShop(this, kShopTag, this);
    if (!shop) return;
    // The check-in reward stays on top of a shop opened while it shows.
    if (engine::Node* reward = getChildByTag(kCheckInSuccessTag)) {
        // The shop takes the z order just below the reward: a reward at 50 puts the shop at 49.
        reorderChild(shop, reward->getZOrder() - 1);
        HC_LOGI("pay layyer zorder is : %d", shop->getZOrder());
    }
}

// The lobby does nothing on the shop's outcome; it reacts to the shop's closing in onLayerRemoved
// and to its requests below.
void RoomScene::onSuccess(const char*) {}
void RoomScene::onError(int, const char*) {}
void RoomScene::onCancel() {}

void RoomScene::onLayerRemoved() {
    // Enabled again whatever the shop did with the keypad, so that the back key reaches the
    // lobby's own handler.
    setKeypadEnabled(true);
    getPayActivity();
}

void RoomScene::onRequestStart(int request) {
    HC_LOGI("onRequestStart(int request) %d", request);
    // Codes 4 and 5 run without the waiting overlay. onRequestFinish must skip the same codes, or
    // the end of a quiet request would hide an overlay raised by another one.
    if (request != 4 && request != 5) showWaitingProcess(1, 30, 0);
}

void RoomScene::onRequestFinish(int request) {
    HC_LOGI("onRequestFinish(int request) %d", request);
    if (request != 4 && request != 5) hideWaitingProcess();
}

// ---- the feedback service's state

void RoomScene::obtainFeedbackStatePeriodically(float interval) {
    // The last argument is the delay before the first call: with the 2400 s interval from init,
    // the state is asked after 1 s and then every 40 minutes.
    schedule(schedule_selector(RoomScene::obtainFeedbackState), interval, engine::Scheduler::kRepeatForever,
             1.0f);
}

void RoomScene::obtainFeedbackState(float) {
    if (feedbackClient_) feedbackClient_->obtainFeedbackState();
}

bool RoomScene::isDebug() {
    return config().isFeedbackDebug();
}

void RoomScene::onSubmitFeedbackOk(bool, const char*) {}
void RoomScene::onObtainFeedbackMsgListOk(bool, Json::Value&, const char*) {}

// State 2 puts the mark on the help button, 1 and 3 take it off, and another value is stored but
// leaves the mark as it is. A failed answer changes neither the stored state nor the mark.
void RoomScene::onObtainFeedbackStateOk(bool ok, int state, const char* message) {
    if (!ok) {
        HC_LOGI("obtainFeedbackState failed : %s", message ? message : "");
        return;
    }
    hallCore_->setFeedbackState(state);
    if (state == 2)
        markNewFeedbackReply();
    else if (state == 1 || state == 3)
        dismissNewFeedbackReply();
}

void RoomScene::markNewFeedbackReply() {
    // The state is polled, so 2 can arrive repeatedly; the tag lookup keeps the button at one
    // mark.
    if (!helpButton_ || helpButton_->getChildByTag(kFeedbackMarkTag)) return;
    engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("room_n.png");
    if (!mark) return;
    const engine::Size size = helpButton_->getContentSize();
    // The position is in the button's own coordinates, near its top-right corner: a 100 x 100
    // button gives x = 76 - 5 = 71 and y = 76 + 10 = 86.
    mark->setPosition(engine::Point(0.76f * size.width - 5, 0.76f * size.height + 10));
    helpButton_->addChild(mark, 1, kFeedbackMarkTag);
}

void RoomScene::dismissNewFeedbackReply() {
    if (!helpButton_) return;
    if (engine::Node* mark = helpButton_->getChildByTag(kFeedbackMarkTag))
        helpButton_->removeChild(mark, true);
}
