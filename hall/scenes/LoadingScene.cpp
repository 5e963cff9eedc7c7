/*
 * Shows a loading picture, then a single timed step decides where the player goes. With a network,
 * or when offline play is not configured, that step replaces this scene with the lobby. Otherwise
 * it opens a dialog whose two listeners carry on: one moves to the game's offline scene, the other
 * ends the process. The art loaded for this scene is dropped again when it leaves the stage.
 */
#include "hall/scenes/LoadingScene.h"

#include "hall/core/GameData.h"
#include "hall/core/GameDelegate.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/NetworkErrorDialog.h"
#include "hall/scenes/RoomScene.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/JniUtils.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"

engine::Scene* LoadingScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    LoadingScene* layer = LoadingScene::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

LoadingScene* LoadingScene::create() {
    LoadingScene* layer = new LoadingScene();
    return engine::finishCreate(layer, layer->init());
}

int LoadingScene::netTypeEvent(int networkType) {
    // For example 2 stays 2, while 0, -1 and 7 all become 4.
    return networkType >= 1 && networkType <= 3 ? networkType : 4;
}

// The network types 1 to 3 are hall events of their own, any other type is event 4
// (string keys HALL_RECORD_EVENT_%d: 1 2 3 4).
void LoadingScene::recordNetType() {
    HallInterface::recordHallEvent(netTypeEvent(JniUtils_getNetWorkType()));
}

bool LoadingScene::init() {
    // Comes before the base initialisation, so the network type is recorded even if the layer then
    // fails.
    recordNetType();
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    // The flag takes effect when a PVR texture is loaded, so it must be set before the sheet on
    // the next line.
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("loading.plist");
    engine::Director* director = engine::Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    engine::Point origin = director->getVisibleOrigin();
    if (engine::Sprite* picture = engine::Sprite::create("loading_scene.jpg")) {
        picture->setPosition(engine::Point(origin.x + visible.width / 2, origin.y + visible.height / 2));
        addChild(picture);
    }
    scheduleOnce(static_cast<engine::SEL_SCHEDULE>(&LoadingScene::gotoLoginScene), kDelay);
    return true;
}

void LoadingScene::onExit() {
    engine::Layer::onExit();
    // Removing the frames does not take the texture out of its own cache, hence the second call.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("loading.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("loading.pvr.ccz");
}

void LoadingScene::gotoLoginScene(float) {
    GameConfig& config = GameData::sharedGameData()->getConfig();
    // The network is asked only when offline play is supported; without that support the lobby
    // opens even on a device that is not connected.
    if (!config.isOfflineSupport() || JniUtils_isNetworkConnected()) {
        if (engine::Scene* lobby = RoomScene::scene(false))
            engine::Director::getInstance()->replaceScene(lobby);
        return;
    }
    // Takes away an earlier question first, so there is at most one dialog under this tag.
    if (getChildByTag(kDialogTag)) removeChildByTag(kDialogTag);
    InfoDialog* dialog = NetworkErrorDialog::create(
        StringUtils::getStringById("HLS_OFFLINE"), OffineListener::create(this), LeaveListener::create(this));
    if (!dialog) return;
    dialog->setPosition(engine::Point(0, 0));
    addChild(dialog, 1000, kDialogTag);
}

OffineListener* OffineListener::create(LoadingScene* scene) {
    OffineListener* l = new OffineListener();
    l->scene_ = scene;
    // The listener is autoreleased, so whoever takes it must retain it to use it after the current
    // frame.
    l->autorelease();
    return l;
}

void OffineListener::onPositiveClick() {
    HallCore* hall = HallCore::sharedHallCore();
    // The choice is stored before the game is asked for its offline scene, so it can already be
    // read while that scene is built. With no game delegate or no scene there is nowhere to go,
    // and the process ends.
    hall->setOfflineChosen(true);
    GameDelegate* game = hall->getGameDelegate();
    engine::Scene* offline = game ? game->getOfflineScene() : nullptr;
    if (offline)
        engine::Director::getInstance()->replaceScene(offline);
    else
        JniUtils_terminateProcess();
}

LeaveListener* LeaveListener::create(LoadingScene* scene) {
    LeaveListener* l = new LeaveListener();
    l->scene_ = scene;
    l->autorelease();
    return l;
}

void LeaveListener::onNegativeClick() {
    JniUtils_terminateProcess();
}
