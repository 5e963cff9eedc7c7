/*
 * Keeps the state of a menu entry and runs its action. The create overloads allocate with nothrow
 * and pass the result of the init call to finishCreate; both init paths go through initWithTarget,
 * which sets the anchor and the starting flags. The setters here only store values, so a subclass
 * that shows its state overrides them and calls these as well.
 */
#include "platform/engine/input/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() {
    return create(nullptr, nullptr);
}

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    MenuItem* item = new (std::nothrow) MenuItem();
    return finishCreate(item, item != nullptr && item->initWithTarget(target, selector));
}

MenuItem* MenuItem::create(const Callback& callback) {
    MenuItem* item = new (std::nothrow) MenuItem();
    return finishCreate(item, item != nullptr && item->initWithCallback(callback));
}

bool MenuItem::init() {
    return initWithTarget(nullptr, nullptr);
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    target_ = target;
    selector_ = selector;
    enabled_ = true;
    selected_ = false;
    return true;
}

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!initWithTarget(nullptr, nullptr)) return false;
    callback_ = callback;
    return true;
}

Rect MenuItem::rect() const {
    // Scale is not applied. At position (100, 50) with size 40 x 20 and the anchor 0.5, 0.5 set by
    // init, the result is (80, 40, 40, 20).
    return Rect(position_.x - contentSize_.width * anchorPoint_.x,
                position_.y - contentSize_.height * anchorPoint_.y, contentSize_.width, contentSize_.height);
}

void MenuItem::activate() {
    if (!enabled_) return;
    retain();
    if (target_ && selector_) (target_->*selector_)(this);
    if (callback_) {
        Callback callback = callback_;  // the action may replace the item's callback
        callback(this);
    }
    // Must follow the last use of the item, since this may be its final reference.
    release();
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    target_ = target;
    selector_ = selector;
}

}  // namespace engine
