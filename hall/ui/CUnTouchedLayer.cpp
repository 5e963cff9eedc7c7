/*
 * Builds a window-sized layer that takes touches one by one and tests each against a stored
 * rectangle. A touch on the rectangle is claimed; any other hides the layer and is declined.
 * setBackground supplies the rectangle, and the button form of addChild keeps buttons ahead of the
 * layer.
 */
#include "hall/ui/CUnTouchedLayer.h"

#include <new>

#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"

CUnTouchedLayer* CUnTouchedLayer::create() {
    CUnTouchedLayer* layer = new (std::nothrow) CUnTouchedLayer();
    return engine::finishCreate(layer, layer != nullptr && layer->init());
}

bool CUnTouchedLayer::init() {
    setContentSize(engine::Director::getInstance()->getWinSize());
    if (!Layer::init()) return false;
    setContentSize(engine::Director::getInstance()->getWinSize());
    setTouchMode(engine::kTouchesOneByOne);
    setTouchPriority(kPriority);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

// Both forms take the bounding box in the parent (this layer), so the rectangle and the touch meet
// in one space whatever sheet the sprite's texture rectangle came from.
void CUnTouchedLayer::setBackground(engine::Sprite* sprite) {
    if (sprite) background_ = sprite->boundingBox();
}

// The box is read once, so a sprite moved or resized afterwards needs another call. A null sprite
// leaves the earlier rectangle in force.
void CUnTouchedLayer::setBackground(engine::Scale9Sprite* sprite) {
    if (sprite) background_ = sprite->boundingBox();
}

// Lower numbers come first: at layer priority -130, a button at -128 becomes -131, while one at
// -140 stays. A button passed as a plain Node pointer selects the other overload and keeps its
// priority.
void CUnTouchedLayer::addChild(engine::ControlButton* button) {
    if (button == nullptr) return;
    Layer::addChild(button);
    if (button->getTouchPriority() >= getTouchPriority()) button->setTouchPriority(getTouchPriority() - 1);
}

void CUnTouchedLayer::addChild(engine::Node* node) {
    Layer::addChild(node);
}

bool CUnTouchedLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Point p = convertToNodeSpace(touch->getLocation());
    if (isVisible() && background_.containsPoint(p)) return true;
    setVisible(false);
    return false;
}

void CUnTouchedLayer::ccTouchEnded(engine::Touch*, engine::Event*) {}
