// The lobby's menu actions: the more panel, the game's task, rank-list and settings screens, the game
// centre, the silence toggle, the share dialog and the share button's daily glitter.

#include <cstdio>
#include <ctime>
#include <string>

#include "hall/core/GameDelegate.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/ICore.h"
#include "hall/scenes/RoomScene.h"
#include "hall/scenes/RoomSceneShared.h"
#include "hall/services/ErweimaDialog.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/CUnTouchedLayer.h"
#include "hall/ui/JniUtils.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/actions/Animate.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/UserDefault.h"

using namespace lobby;

namespace {

// Seconds between the press and the start of the game centre.
constexpr float kGameCenterDelay = 0.1f;

void pressSound() {
    AudioEngine::shareAudioEngine()->playPressEffect();
}

}  // namespace

// For 5 March 2024 the fields are 124, 2 and 5, which gives "01240205". The result is for
// comparing with another stamp, not for showing or parsing as a date.
std::string RoomScene::dayStamp(const std::tm& local) {
    char stamp[32];
    // The broken-down fields as they are (years since 1900, months from 0): only equality matters.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", local.tm_year, local.tm_mon, local.tm_mday);
    return stamp;
}

// Uses local time, so the stamp changes at midnight on the device's own clock.
std::string RoomScene::todayStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return dayStamp(local);
}

void RoomScene::hideMorePlanet() {
    if (morePanel_ && morePanel_->isVisible()) morePanel_->setVisible(false);
}

void RoomScene::onMoreButtonClicked(engine::Ref*, unsigned int) {
    pressSound();
    if (morePanel_) morePanel_->setVisible(!morePanel_->isVisible());
}

// When the network is not ready, buttonClickable keeps kWaitTask, and onWaitingButton later calls
// this method again from the top. The scene is pushed, so the lobby stays underneath. Without a
// delegate or a scene the press does nothing more.
void RoomScene::onTaskClicked(engine::Ref*, unsigned int) {
    HallInterface::recordHallEvent(41);
    pressSound();
    hideMorePlanet();
    if (!buttonClickable(kWaitTask)) return;
    GameDelegate* game = hallCore_->getGameDelegate();
    if (engine::Scene* task = game ? game->getTaskScene() : nullptr)
        engine::Director::getInstance()->pushScene(task);
}

void RoomScene::onRanklistClicked(engine::Ref*, unsigned int) {
    pressSound();
    hideMorePlanet();
    // A press stopped by the network check is kept as kWaitRankList and replayed like the task
    // one.
    if (!buttonClickable(kWaitRankList)) return;
    GameDelegate* game = hallCore_->getGameDelegate();
    if (engine::Scene* ranks = game ? game->getRankListScene() : nullptr)
        engine::Director::getInstance()->pushScene(ranks);
}

void RoomScene::onGameCenterClicked(engine::Ref*, unsigned int) {
    HallInterface::recordHallEvent(40);
    pressSound();
    hideMorePlanet();
    // The start is an action on this scene, so it runs after the handler has returned. The closing
    // null ends the argument list.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kGameCenterDelay),
        engine::CallFunc::create(this, callfunc_selector(RoomScene::startGameCenter)), nullptr));
}

void RoomScene::startGameCenter() {
    JniUtils_startGameCenter(core_->getUserId(), JniUtils_getRecommenderID());
}

// Does not go through buttonClickable, so the settings open without a login or a room list.
void RoomScene::onSettingClicked(engine::Ref*, unsigned int) {
    HallInterface::recordHallEvent(19);
    pressSound();
    GameDelegate* game = hallCore_->getGameDelegate();
    engine::Layer* settings = game ? game->getSettingLayer() : nullptr;
    if (!settings) return;
    settings->setPosition(engine::Point(0, 0));
    // The tag is how the back key and CloseOtherPlane find this layer.
    addChild(settings, 90, kSettingsTag);
}

void RoomScene::onQuite(engine::Ref*) {
    pressSound();
    engine::SoundEngine& sound = engine::SoundEngine::instance();
    // The index tells the state after the press: 1 is silent. Muting leaves the two stored volumes
    // untouched, so the other branch can bring them back.
    if (silenceToggle_ && silenceToggle_->getSelectedIndex() == 1) {
        sound.setBackgroundMusicVolume(0.0f);
        sound.setEffectsVolume(0.0f);
        AudioEngine::setData.silenceMode = 1;
    } else {
        sound.setBackgroundMusicVolume(static_cast<float>(AudioEngine::setData.backgroundVolume));
        sound.setEffectsVolume(static_cast<float>(AudioEngine::setData.gameVolume));
        AudioEngine::setData.silenceMode = 0;
    }
    AudioEngine::shareAudioEngine()->saveSetting();
}

// A new day sets "firstopen" back to 1, and onShareClicked sets it to 0 along with today's stamp.
// The glitter therefore returns on each entry until the player opens the share dialog that day.
void RoomScene::shareGlitterOnEntry() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The default can never equal a real stamp, as days of the month start at 1, so a first run
    // counts as a new day.
    if (store->getStringForKey("lastopendate", "00000000") != todayStamp()) {
        store->setIntegerForKey("firstopen", 1);
        store->flush();
    }
    if (store->getIntegerForKey("firstopen", 1) == 1) QRCodeBlingAnimation();
}

void RoomScene::QRCodeBlingAnimation() {
    engine::Node* share = getChildByTag(kShareButtonTag);
    // Needs the share button in place, and a glitter already running is not doubled.
    if (!share || getChildByTag(kShareGlitterTag)) return;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("room_button_blingbling.plist");
    engine::Sprite* glitter = engine::Sprite::createWithSpriteFrameName("room_qrcode0.png");
    if (!glitter) return;
    const engine::Point at = share->getPosition();
    // The button hangs from its top edge, so half its height down is its middle; the 2 and 1 are
    // small shifts from there.
    glitter->setPosition(engine::Point(at.x + 2, at.y - share->getContentSize().height / 2 + 1));
    addChild(glitter, 10, kShareGlitterTag);
    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    // The cache keeps the animation by name, so the file is read only when it is not there yet.
    if (!animations->animationByName("room_qrcode_ani"))
        animations->addAnimationsWithFile("room_qrcode_ani.plist");
    if (engine::Animation* animation = animations->animationByName("room_qrcode_ani"))
        glitter->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

void RoomScene::HideQRCodeBlingAnimation() {
    if (engine::Node* glitter = getChildByTag(kShareGlitterTag)) {
        glitter->stopAllActions();
        removeChild(glitter, true);
    }
}

void RoomScene::onShareClicked(engine::Ref*, unsigned int) {
    HallInterface::recordHallEvent(22);
    pressSound();
    hideMorePlanet();
    if (ErweimaDialog* dialog = ErweimaDialog::create()) {
        dialog->setPosition(engine::Point(0, 0));
        addChild(dialog, 90, kShareDialogTag);
    }
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The date and the flag are stored together: shareGlitterOnEntry would set the flag back to 1
    // if the date were still an old one.
    store->setStringForKey("lastopendate", todayStamp());
    store->setIntegerForKey("firstopen", 0);
    store->flush();
    HideQRCodeBlingAnimation();
}
