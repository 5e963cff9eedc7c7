/*
 * Ties a layer's touch and back-key registration to two conditions at once: the feature is enabled
 * and the node is running. The setters store their value first and reach the dispatchers only
 * while the layer is running; off stage the stored value waits for onEnter. onEnter registers
 * whatever is enabled, and onExit undoes it before the base class stops the node.
 */
#include "platform/engine/nodes/Layer.h"

#include "platform/engine/director/Director.h"
#include "platform/engine/input/KeypadDispatcher.h"
#include "platform/engine/input/TouchDispatcher.h"

namespace engine {

Layer::~Layer() {
    // Registered layers are retained by the dispatchers, so this only matters for a layer whose
    // registration was dropped by hand; removing an unknown delegate is harmless.
    Director* director = Director::getInstance();
    director->getTouchDispatcher()->removeDelegate(this);
    director->getKeypadDispatcher()->removeDelegate(this);
}

// The layer covers the window with its bottom-left corner at its position, yet scales and rotates
// about its centre. In a 480 x 320 window the anchor is (240, 160) points, which
// nodeToParentTransform adds to the position because the anchor is ignored.
bool Layer::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::onEnter() {
    Node::onEnter();
    // Node::onEnter has already entered the children, so child layers register before their parent
    // does.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
}

void Layer::onExit() {
    if (touchEnabled_) unregisterTouch();
    if (keypadEnabled_) Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (touchMode_ == kTouchesOneByOne)
        dispatcher->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    else
        dispatcher->addStandardDelegate(this, touchPriority_);
}

void Layer::unregisterTouch() {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

bool Layer::touchRegistered() const {
    return Director::getInstance()->getTouchDispatcher()->isRegistered(this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!running_) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterTouch();
}

void Layer::setTouchMode(TouchesMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    // The mode decides which kind of delegate is added, so a live registration must be dropped and
    // made again to change kind.
    if (touchEnabled_ && running_) {
        unregisterTouch();
        registerWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    // Also reaches a registration queued by a dispatch under way, or made by a subclass itself;
    // the dispatcher ignores unknown delegates.
    if (running_) Director::getInstance()->getTouchDispatcher()->setPriority(priority, this);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (touchEnabled_ && running_) registerWithTouchDispatcher();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!running_) return;
    KeypadDispatcher* dispatcher = Director::getInstance()->getKeypadDispatcher();
    if (enabled)
        dispatcher->addDelegate(this);
    else
        dispatcher->removeDelegate(this);
}

}  // namespace engine
