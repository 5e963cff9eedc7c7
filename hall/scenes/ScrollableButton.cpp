/*
 * Lets a press on a list turn into a scroll without firing the button. The movedAway flag carries
 * the state: a new touch clears it, a long move sets it, and the overridden isTouchInside reports
 * it to the base button's touch handling. The Ex variant adds a window test before it accepts a
 * touch.
 */
#include "hall/scenes/ScrollableButton.h"

#include <new>

#include "hall/scenes/CCRoomScrollView.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"

ScrollableButton* ScrollableButton::create() {
    ScrollableButton* button = new (std::nothrow) ScrollableButton();
    return engine::finishCreate(button, button != nullptr && button->init());
}

void ScrollableButton::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               false);
}

bool ScrollableButton::isTouchInside(engine::Touch* touch) const {
    // A dropped press counts as outside wherever the finger is now.
    if (movedAway) return false;
    return engine::ControlButton::isTouchInside(touch);
}

bool ScrollableButton::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    movedAway = false;
    return engine::ControlButton::ccTouchBegan(touch, event);
}

void ScrollableButton::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    // The distance is the straight line from the press point: a move of 33 by 44 points is exactly
    // 55 and keeps the press, 34 by 44 drops it. Coming back does not restore it.
    if (!movedAway && touch->getLocation().getDistance(touch->getStartLocation()) > kMoveAwayLimit)
        movedAway = true;
    engine::ControlButton::ccTouchMoved(touch, event);
}

void ScrollableButton::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    // The base goes first, while movedAway still marks a dropped press; clearing it earlier would
    // let the release count as a tap.
    engine::ControlButton::ccTouchEnded(touch, event);
    movedAway = false;
}

void ScrollableButton::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    engine::ControlButton::ccTouchCancelled(touch, event);
    movedAway = false;
}

ScrollableButtonEx* ScrollableButtonEx::create() {
    ScrollableButtonEx* button = new (std::nothrow) ScrollableButtonEx();
    return engine::finishCreate(button, button != nullptr && button->init());
}

bool ScrollableButtonEx::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The button is on its tile, the tile in the container, the container in the room scroll view.
    engine::Node* tile = getParent();
    engine::Node* container = tile ? tile->getParent() : nullptr;
    // With another parent the cast gives null and the window test is skipped.
    CCRoomScrollView* view = container ? dynamic_cast<CCRoomScrollView*>(container->getParent()) : nullptr;
    if (view && !view->getViewRect().containsPoint(touch->getLocation())) return false;
    return ScrollableButton::ccTouchBegan(touch, event);
}
