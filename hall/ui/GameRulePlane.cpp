/*
 * Shows one tall picture in a fixed panel and moves it with the finger. Touch moves are turned
 * into a vertical distance and passed to dragBy, which alone decides whether the picture may go
 * there.
 */
#include "hall/ui/GameRulePlane.h"

#include <new>

#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;

GameRulePlane* GameRulePlane::create(const engine::Size& size) {
    GameRulePlane* plane = new (std::nothrow) GameRulePlane();
    return engine::finishCreate(plane, plane != nullptr && plane->init(size));
}

bool GameRulePlane::init(const engine::Size& size) {
    if (!Layer::init()) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchEnabled(true);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("help_scene.plist");
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("help_rule.png");
    if (picture == nullptr) return false;
    picture->setAnchorPoint(Point(0.5f, 1));
    picture->setPosition(Point(size.width / 2, size.height));
    addChild(picture, 0, kPictureTag);
    setContentSize(size);
    return true;
}

bool GameRulePlane::ccTouchBegan(engine::Touch*, engine::Event*) {
    // Claims each touch, wherever it starts, because moves are delivered only for a claimed touch.
    return true;
}

void GameRulePlane::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Node* picture = getChildByTag(kPictureTag);
    if (picture == nullptr) return;
    // The picture's bounding box is in this panel's space, so the touch is taken there too.
    if (!picture->boundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) return;
    dragBy(touch->getLocation().y - touch->getPreviousLocation().y);
}

void GameRulePlane::dragBy(float dy) {
    engine::Node* picture = getChildByTag(kPictureTag);
    if (picture == nullptr) return;
    const engine::Size& size = getContentSize();
    Point next(size.width / 2, picture->getPositionY() + dy);
    // Too low a position is pulled back to the panel's top, while too high a one is dropped below.
    // With a panel 400 high and a picture 1000 high, y runs from 400 to 1022: from 1010 a drag of
    // 20 gives 1030 and is refused.
    if (next.y < size.height) next.y = size.height;
    if (next.y - picture->getContentSize().height > kBottomMargin) return;
    picture->setPosition(next);
}
