/*
 * Puts the shop layer into a scene of its own and stands between the shop and the director. init
 * has QmrMobilePay build the shop with this scene as its listener, and the callbacks then switch
 * the waiting display and the back key. Leaving is asked for by the back key or by a notification,
 * and both end in goBack, which pops the scene a single time.
 */
#include "pay/PayScene.h"

#include <new>

#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/core/IUserGameInfo.h"
#include "pay/PayMain.h"
#include "pay/QmrMobilePay.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/NotificationCenter.h"

namespace {
const char kGoBack[] = "PayScene::goBack";
// The balance query and the exchange show their own waiting in the shop.
bool showsWaiting(int request) {
    // onRequestStart and onRequestFinish both ask this, so a request that showed no waiting does
    // not hide one that another request put up.
    return request != 4 && request != 5;
}
}  // namespace

engine::Scene* PayScene::scene(int initialTab) {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return nullptr;
    if (PayScene* layer = create(initialTab)) scene->addChild(layer);
    return scene;
}

PayScene* PayScene::create(int initialTab) {
    PayScene* layer = new (std::nothrow) PayScene();
    return engine::finishCreate(layer, layer != nullptr && layer->init(initialTab));
}

bool PayScene::init(int initialTab) {
    if (!BaseScene::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    GameConfig& config = GameData::sharedGameData()->getConfig();
    // Bit 0 stands for deposit support and bit 1 for member support: both give 3, members alone
    // give 2, neither gives 0.
    tabMask_ = (config.isDepositSupport() ? 1 : 0) + (config.isMemberSupport() ? 2 : 0);
    IUserGameInfo* info = HallInterface::getUserGameInfo();
    PayMain* shop = QmrMobilePay::sharedQmrMobilePay()->payLayer(
        GameData::sharedGameData()->getUserId(), info ? info->getBout() : 0, config.getAppClientId(), this,
        tabMask_, initialTab);
    // Without a shop the scene is still created, just empty, and getShop then returns null.
    if (shop) {
        shop->setPosition(engine::Point(0, 0));
        addChild(shop, 10, kShopTag);
        shop->setTouchPriority(-129);
    }
    // The scene's own back key stays off from here until onLayerRemoved turns it on again.
    setKeypadEnabled(false);
    HallInterface::logEvent("scene_pay", nullptr);
    return true;
}

PayMain* PayScene::getShop() const {
    return dynamic_cast<PayMain*>(getChildByTag(kShopTag));
}

void PayScene::onEnter() {
    BaseScene::onEnter();
    // Registered on entering and removed in onExit, so the notification reaches this scene only
    // while it is on stage.
    engine::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(PayScene::goBack),
                                                           kGoBack, nullptr);
}

void PayScene::onExit() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    BaseScene::onExit();
}

// Both the shop's back handling and its leaving the stage ask for the pop; only the first pops, so
// the scene below is not popped as well.
void PayScene::goBack(engine::Ref*) {
    if (popped_) return;
    popped_ = true;
    engine::Director::getInstance()->popScene();
}

void PayScene::onKeyBackClicked() {
    goBack(nullptr);
}

void PayScene::onSuccess(const char*) {}
void PayScene::onError(int, const char*) {}
void PayScene::onCancel() {}

void PayScene::onLayerRemoved() {
    setKeypadEnabled(true);
}

void PayScene::onRequestStart(int request) {
    if (!showsWaiting(request)) return;
    HC_LOGI("onRequestStart(int request) %d", request);
    showWaitingProcess(1.0f, 30.0f, 0);
}

void PayScene::onRequestFinish(int request) {
    if (showsWaiting(request)) hideWaitingProcess();
}

bool PayScene::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}
void PayScene::ccTouchMoved(engine::Touch*, engine::Event*) {}
void PayScene::ccTouchEnded(engine::Touch*, engine::Event*) {}
void PayScene::ccTouchCancelled(engine::Touch*, engine::Event*) {}
