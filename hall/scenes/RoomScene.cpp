#include "hall/scenes/RoomScene.h"

#include "hall/core/Charset.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/core/IRoom.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/LayerColor.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"

namespace {

const float kPanelWidth = 560.0f;
const float kPanelHeight = 400.0f;
const float kStatusFontSize = 30.0f;
const float kRoomFontSize = 24.0f;
const float kRoomLineStep = 34.0f;

std::string utf8Of(const std::string& gb) {
    return Charset::convertText(Charset::GBK_TO_UTF8, gb.c_str(), static_cast<long>(gb.size()));
}

}  // namespace

engine::Scene* RoomScene::scene(bool) {
    RoomScene* lobby = RoomScene::create();
    if (!lobby) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(lobby);
    return scene;
}

RoomScene::~RoomScene() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("room_new.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("room_new.pvr.ccz");
}

bool RoomScene::init() {
    if (!BaseScene::init()) return false;
    setKeypadEnabled(true);
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("room_new.plist");
    frames->addSpriteFramesWithFile("base_all.plist");

    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Point origin = director->getVisibleOrigin();
    const engine::Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);
    // A missing picture only leaves its node out.
    if (engine::Sprite* background = engine::Sprite::create("room_bg.jpg")) {
        background->setPosition(centre);
        addChild(background, 0);
    }
    if (engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName("room_toplogo.png")) {
        logo->setAnchorPoint(engine::Point(0.5f, 1.0f));
        logo->setPosition(engine::Point(centre.x, origin.y + visible.height));
        addChild(logo, 1, kTopLogoTag);
    }

    // A dark panel keeps the status and the room names legible over any background.
    engine::LayerColor* panel =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), kPanelWidth, kPanelHeight);
    if (!panel) return false;
    panel->setPosition(engine::Point(centre.x - kPanelWidth / 2, centre.y - kPanelHeight / 2));
    addChild(panel, 2, kStatusPanelTag);
    status_ = engine::LabelTTF::create("", "Arial", kStatusFontSize);
    if (!status_) return false;
    status_->setColor(engine::Color3B(255, 234, 0));
    status_->setPosition(engine::Point(kPanelWidth / 2, kPanelHeight - 50.0f));
    panel->addChild(status_, 1, kStatusLabelTag);
    setStatus("HLS_LOBBY_CONNECTING");
    return true;
}

void RoomScene::setStatus(const char* key, const std::string& value) {
    std::string text = StringUtils::getStringById(key);
    size_t at = text.find("%s");
    if (at == std::string::npos) at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, value);
    if (status_) status_->setString(text);
}

std::string RoomScene::statusText() const {
    return status_ ? status_->getString() : std::string();
}

std::vector<std::string> RoomScene::listedRooms() const {
    std::vector<std::string> names;
    engine::Node* panel = getChildByTag(kStatusPanelTag);
    engine::Node* list = panel ? panel->getChildByTag(kRoomListTag) : nullptr;
    if (!list) return names;
    for (engine::Node* child : list->getChildren())
        if (engine::LabelTTF* label = dynamic_cast<engine::LabelTTF*>(child))
            names.push_back(label->getString());
    return names;
}

void RoomScene::showRooms() {
    engine::Array* rooms = HallCore::sharedHallCore()->getRooms();
    const size_t count = rooms ? rooms->count() : 0;
    setStatus("HLS_LOBBY_ROOMS", std::to_string(count));
    engine::Node* panel = getChildByTag(kStatusPanelTag);
    if (!panel) return;
    panel->removeChildByTag(kRoomListTag);
    engine::Node* list = engine::Node::create();
    if (!list) return;
    panel->addChild(list, 1, kRoomListTag);
    float y = kPanelHeight - 110.0f;
    int listed = 0;
    for (size_t i = 0; i < count && listed < kMaxListedRooms; ++i) {
        IRoom* room = dynamic_cast<IRoom*>(rooms->objectAtIndex(i));
        if (!room) continue;
        engine::LabelTTF* name =
            engine::LabelTTF::create(utf8Of(room->getRoomName()), "Arial", kRoomFontSize);
        if (!name) continue;
        name->setPosition(engine::Point(kPanelWidth / 2, y));
        list->addChild(name);
        y -= kRoomLineStep;
        ++listed;
    }
}

void RoomScene::onEnter() {
    BaseScene::onEnter();
    HallCore* hall = HallCore::sharedHallCore();
    HC_LOGI("RoomScene: on stage");
    const int flags = hall->getFlags();
    if ((flags & HallCore::kFlagVersionChecked) && !(flags & HallCore::kFlagLoggedOn)) {
        HC_LOGI("RoomScene: hall version checked");
        setStatus("HLS_LOBBY_VERSION_CHECKED");
        signIn();
    } else if (flags & HallCore::kFlagLoggedOn) {
        // Back from elsewhere: the session and its rooms are still the hall core's.
        setStatus("HLS_LOBBY_SIGNED_IN", utf8Of(ICore::sharedCore()->getLastGbName()));
        if (hall->getRooms()->count() > 0) showRooms();
    }
}

void RoomScene::signIn() {
    if (signingIn_) return;
    signingIn_ = true;
    HC_LOGI("RoomScene: quick sign-up");
    setStatus("HLS_LOBBY_SIGNING_IN");
    HallCore::sharedHallCore()->clearFlags(HallCore::kFlagRegistered | HallCore::kFlagPasswordReset);
    ICore::sharedCore()->quickSignup();
}

void RoomScene::onCheckVersionSucceed() {
    HC_LOGI("RoomScene: hall version checked");
    setStatus("HLS_LOBBY_VERSION_CHECKED");
    if (!(HallCore::sharedHallCore()->getFlags() & HallCore::kFlagLoggedOn)) signIn();
}

void RoomScene::loginWithLastAccount() {
    ICore* core = ICore::sharedCore();
    HallCore* hall = HallCore::sharedHallCore();
    hall->clearFlags(HallCore::kFlagQuickSignUp);
    HC_LOGI("RoomScene: signed up, logging in");
    setStatus("HLS_LOBBY_SIGNING_IN");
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
    ICore* core = ICore::sharedCore();
    HC_LOGI("RoomScene: logged on as user %d", core->getUserId());
    setStatus("HLS_LOBBY_SIGNED_IN", utf8Of(core->getLastGbName()));
    core->getAreas();
}

void RoomScene::onGetRoomsFinished() {
    engine::Array* rooms = HallCore::sharedHallCore()->getRooms();
    reachedEntry_ = true;
    showRooms();
    HC_LOGI("RoomScene: lobby entry reached (%zu rooms)", rooms ? rooms->count() : static_cast<size_t>(0));
}

void RoomScene::processConnectError() {
    signingIn_ = false;
    HC_LOGW("RoomScene: connection lost");
    setStatus("HLS_DISCONNECTION");
    BaseScene::processConnectError();
}
