#include "hall/scenes/RoomScene.h"

#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "platform/engine/Array.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

engine::Scene* RoomScene::scene(bool) {
    RoomScene* lobby = RoomScene::create();
    if (!lobby) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(lobby);
    return scene;
}

bool RoomScene::init() {
    if (!BaseScene::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void RoomScene::onEnter() {
    BaseScene::onEnter();
    HallCore* hall = HallCore::sharedHallCore();
    HC_LOGI("RoomScene: on stage");
    const int flags = hall->getFlags();
    if ((flags & HallCore::kFlagVersionChecked) && !(flags & HallCore::kFlagLoggedOn)) {
        HC_LOGI("RoomScene: hall version checked");
        signIn();
    }
}

void RoomScene::signIn() {
    if (signingIn_) return;
    signingIn_ = true;
    HC_LOGI("RoomScene: quick sign-up");
    HallCore::sharedHallCore()->clearFlags(HallCore::kFlagRegistered | HallCore::kFlagPasswordReset);
    ICore::sharedCore()->quickSignup();
}

void RoomScene::onCheckVersionSucceed() {
    HC_LOGI("RoomScene: hall version checked");
    if (!(HallCore::sharedHallCore()->getFlags() & HallCore::kFlagLoggedOn)) signIn();
}

void RoomScene::loginWithLastAccount() {
    ICore* core = ICore::sharedCore();
    HallCore* hall = HallCore::sharedHallCore();
    hall->clearFlags(HallCore::kFlagQuickSignUp);
    HC_LOGI("RoomScene: signed up, logging in");
    hall->login(core->getLastGbName().c_str(), core->getLastPwd().c_str());
}

void RoomScene::onRegUserOk() {
    loginWithLastAccount();
}

void RoomScene::onSignUpObjectExist() {
    if (HallCore::sharedHallCore()->getFlags() & HallCore::kFlagQuickSignUp)
        loginWithLastAccount();
    else
        signingIn_ = false;
}

void RoomScene::onLogonSucceed() {
    signingIn_ = false;
    HC_LOGI("RoomScene: logged on as user %d", ICore::sharedCore()->getUserId());
    ICore::sharedCore()->getAreas();
}

void RoomScene::onGetRoomsFinished() {
    engine::Array* rooms = HallCore::sharedHallCore()->getRooms();
    reachedEntry_ = true;
    HC_LOGI("RoomScene: lobby entry reached (%zu rooms)", rooms ? rooms->count() : static_cast<size_t>(0));
}

void RoomScene::processConnectError() {
    signingIn_ = false;
    HC_LOGW("RoomScene: connection lost");
    BaseScene::processConnectError();
}
