#include "hall/services/dituiDialog.h"

#include <new>

#include "hall/core/HallInterface.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;

dituiDialog* dituiDialog::create(bool success) {
    dituiDialog* dialog = new (std::nothrow) dituiDialog();
    return engine::finishCreate(dialog, dialog != nullptr && dialog->init(success));
}

bool dituiDialog::init(bool success) {
    if (!DialogBase::initWithColor(engine::Color4B(0, 0, 0, 127))) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("h_info_dialog.plist");
    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point c(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("h_info_dialog_bg.png");
    if (background) {
        background->setPosition(c);
        addChild(background, 0, kBackgroundTag);
    }
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName("h_dialog_close_normal.png");
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName("h_dialog_close_press.png");
    menu_ = engine::Menu::create();
    if (!menu_) return false;
    if (normal) {
        engine::MenuItemSprite* close = engine::MenuItemSprite::create(
            normal, pressed, this, menu_selector(dituiDialog::menuCloseCallback));
        if (close) {
            close->setAnchorPoint(Point(1, 1));
            close->setPosition(c + Point(425, 255));
            menu_->addChild(close);
        }
    }
    menu_->setPosition(Point(0, 0));
    menu_->setHandlerPriority(getTouchPriority() - 1);
    addChild(menu_, 1);

    const char* key = success ? "HLS_ROOM_DITUI_SUCCEED" : "HLS_ROOM_DITUI_FAILED";
    text_ = engine::LabelTTF::create(StringUtils::getStringById(key), "Arial", 38, engine::Size(713, 192),
                                     engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    if (text_) {
        text_->setColor(engine::Color3B(0, 0, 0));
        text_->setPosition(background ? background->getPosition() : c);
        addChild(text_, 1);
    }
    HallInterface::logEvent("event_ditui", nullptr);
    return true;
}

bool dituiDialog::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}
void dituiDialog::ccTouchMoved(engine::Touch*, engine::Event*) {}
void dituiDialog::ccTouchEnded(engine::Touch*, engine::Event*) {}
void dituiDialog::ccTouchCancelled(engine::Touch*, engine::Event*) {}

void dituiDialog::onExit() {
    DialogBase::onExit();
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("h_info_dialog.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("h_info_dialog.pvr.ccz");
}

void dituiDialog::menuCloseCallback(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    removeFromParentAndCleanup(true);
}
