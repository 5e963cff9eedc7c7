/*
 * Blocks touches while a request is pending and shows a spinner if the wait grows long. init
 * builds the board, text and spinner hidden, to be found later by tag. startUnexpectionAni makes
 * the layer visible, raises its touch priority and schedules showBoard and onTimeout;
 * stopUnexpectionAni undoes all of that. The layer's own visibility is the flag for a running
 * wait, so other code should not toggle it directly.
 */
#include "hall/ui/UnexpectionLayer.h"

#include <new>

#include "hall/core/StringUtils.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;

UnexpectionLayer* UnexpectionLayer::create(UnexpectionListener* listener) {
    UnexpectionLayer* layer = new (std::nothrow) UnexpectionLayer();
    // The listener is a raw pointer that is never cleared here, so it must outlive the layer or at
    // least any running wait.
    if (layer) layer->listener_ = listener;
    return engine::finishCreate(layer, layer != nullptr && layer->init());
}

bool UnexpectionLayer::init() {
    if (!Layer::init()) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchPriority(kIdlePriority);
    setTouchEnabled(true);
    // Set before the sheet is loaded, because the setting applies to PVR images as they are read.
    // Nothing here resets it afterwards.
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("loading_animation.plist");

    engine::Director* director = engine::Director::getInstance();
    Point origin = director->getVisibleOrigin();
    engine::Size visible = director->getVisibleSize();
    Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Sprite* board = engine::Sprite::createWithSpriteFrameName("loading_board.png");
    if (board == nullptr) board = engine::Sprite::create();
    board->setPosition(centre);
    board->setVisible(false);
    addChild(board, 10000, kBoardTag);
    float boardWidth = board->getContentSize().width;

    engine::LabelTTF* text =
        engine::LabelTTF::create(StringUtils::getStringById("HLS_UNEXPECTION_TIP"), "Arial", 30);
    if (text) {
        text->setAnchorPoint(Point(0, 0.5f));
        // The left-anchored text starts 70 inside the board's left edge: for a board 600 wide, at
        // centre.x - 230.
        text->setPosition(centre + Point(70 - boardWidth / 2, 0));
        text->setColor(engine::Color3B(50, 30, 0));
        text->setVisible(false);
        addChild(text, 10000, kTextTag);
    }

    engine::Sprite* spinner = engine::Sprite::createWithSpriteFrameName("loading_1.png");
    if (spinner == nullptr) spinner = engine::Sprite::create();
    // The spinner's left edge lies 139 inside the board's right edge. With a board of 600 and a
    // spinner of 60 its centre is at centre.x + 300 - 139 + 30, that is centre.x + 191.
    spinner->setPosition(
        Point(centre.x + boardWidth / 2 - 139 + spinner->getContentSize().width / 2, board->getPositionY()));
    spinner->setVisible(false);
    addChild(spinner, 10001, kSpinnerTag);

    setVisible(false);
    return true;
}

void UnexpectionLayer::registerWithTouchDispatcher() {
    // The final true makes the dispatcher swallow claimed touches, so handlers after this one do
    // not see them.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               true);
}

bool UnexpectionLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
    // Claims the touch whether or not the layer is visible; only the priority separates idle from
    // waiting.
    return true;
}

void UnexpectionLayer::onExit() {
    Layer::onExit();
}

void UnexpectionLayer::startUnexpectionAni(float delay, float timeout) {
    if (isVisible()) return;
    setVisible(true);
    setTouchPriority(kWaitingPriority);
    unschedule(schedule_selector(UnexpectionLayer::showBoard));
    unschedule(schedule_selector(UnexpectionLayer::onTimeout));
    // With delay 1 and timeout 10, touches are blocked from the start and the board shows from
    // second 1 to 10. If the time-out comes first, it cancels showBoard and the board never
    // appears.
    scheduleOnce(schedule_selector(UnexpectionLayer::showBoard), delay);
    scheduleOnce(schedule_selector(UnexpectionLayer::onTimeout), timeout);
}

void UnexpectionLayer::stopUnexpectionAni() {
    if (!isVisible()) return;
    setVisible(false);
    setTouchPriority(kIdlePriority);
    unschedule(schedule_selector(UnexpectionLayer::showBoard));
    unschedule(schedule_selector(UnexpectionLayer::onTimeout));
    if (engine::Node* spinner = getChildByTag(kSpinnerTag)) {
        spinner->setVisible(false);
        // Without this the endless rotation would survive, and the next showBoard would add a
        // second one on top of it.
        spinner->stopAllActions();
    }
    if (engine::Node* board = getChildByTag(kBoardTag)) board->setVisible(false);
    if (engine::Node* text = getChildByTag(kTextTag)) text->setVisible(false);
}

void UnexpectionLayer::setLabelString(const char* text) {
    // The new text stays for later waits too, as stopping does not restore the first one. If the
    // label could not be built, the cast gives null and the call does nothing.
    if (auto* label = dynamic_cast<engine::LabelTTF*>(getChildByTag(kTextTag)))
        label->setString(text ? text : "");
}

void UnexpectionLayer::showBoard(float) {
    if (engine::Node* text = getChildByTag(kTextTag)) text->setVisible(true);
    if (engine::Node* board = getChildByTag(kBoardTag)) board->setVisible(true);
    if (engine::Node* spinner = getChildByTag(kSpinnerTag)) {
        spinner->setVisible(true);
        // Steps of 30 degrees in 0.1 seconds make a full turn in 1.2 seconds.
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, -30.0f)));
    }
}

void UnexpectionLayer::onTimeout(float) {
    // Stopping comes first so that the listener may start a new wait at once; while the layer is
    // still visible, startUnexpectionAni would return without doing anything.
    stopUnexpectionAni();
    if (listener_) listener_->onUnexpectionListener();
}
