/*
 * Implements the state flags and event dispatch that controls share. The state setters record a
 * flag and call needsLayout, an empty hook here that a subclass overrides to refresh its look.
 * Actions are stored under single event bits, and adding, removing and sending all walk the same
 * range of bits, so a combined mask is split into one entry per bit.
 */
#include "platform/engine/controls/Control.h"

#include <algorithm>

#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"

namespace engine {

bool Control::init() {
    if (!Layer::init()) return false;
    // A control is placed by its centre and sized by its content, not the window.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Size::ZERO);
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    // Assigned directly and not through the virtual setters, so these lines do not call a
    // subclass's needsLayout before its own init has finished.
    enabled_ = true;
    selected_ = false;
    highlighted_ = false;
    return true;
}

void Control::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    needsLayout();
}

void Control::setSelected(bool selected) {
    selected_ = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    needsLayout();
}

ControlState Control::getState() const {
    // A control both disabled and highlighted reports disabled; the highlighted flag is kept and
    // shows again once it is enabled.
    if (!enabled_) return kControlStateDisabled;
    if (highlighted_) return kControlStateHighlighted;
    if (selected_) return kControlStateSelected;
    return kControlStateNormal;
}

void Control::addTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action,
                                                  unsigned int events) {
    // Refused here because sending calls the selector without testing it; a null target is stored
    // but skipped when sending.
    if (!action) return;
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        // For events = 33 the loop matches bits 1 and 32, touch down and touch up inside, and
        // stores the action under both keys. Bits beyond the last event are ignored.
        unsigned int event = 1u << i;
        if (!(events & event)) continue;
        Action a;
        a.target = target;
        a.selector = action;
        // Duplicates are not filtered: a pair added twice is called twice per event.
        actions_[event].push_back(a);
    }
}

void Control::removeTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action,
                                                     unsigned int events) {
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        unsigned int event = 1u << i;
        if (!(events & event)) continue;
        auto it = actions_.find(event);
        if (it == actions_.end()) continue;
        auto& list = it->second;
        // A null target removes every action of the event; a null action every action of the target.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Action& a) {
                                      // Function handlers have no target or selector to match, so
                                      // they go only when both arguments are null.
                                      if (a.handler) return target == nullptr && action == nullptr;
                                      return (!target || a.target == target) &&
                                             (!action || a.selector == action);
                                  }),
                   list.end());
    }
}

void Control::addHandlerForControlEvents(const Handler& handler, unsigned int events) {
    if (!handler) return;
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        unsigned int event = 1u << i;
        if (!(events & event)) continue;
        Action a;
        a.handler = handler;
        actions_[event].push_back(a);
    }
}

void Control::sendActionsForControlEvents(unsigned int events) {
    // An action may drop the last outside reference to this control; without this one, the loop
    // would go on reading a deleted object.
    retain();
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        unsigned int event = 1u << i;
        if (!(events & event)) continue;
        auto it = actions_.find(event);
        if (it == actions_.end()) continue;
        // An action removed during the loop is therefore still called for this event, so its
        // target must stay alive until then, while lists of later bits are looked up fresh.
        std::vector<Action> list = it->second;  // an action may add or remove actions
        for (const Action& a : list) {
            if (a.handler)
                a.handler(this, event);
            else if (a.target)
                (a.target->*a.selector)(this, event);
        }
    }
    // May delete this object, so no member may be used after it.
    release();
}

bool Control::isTouchInside(Touch* touch) const {
    // The bounding box is in the parent's space, so the touch is converted to that space first;
    // without a parent its location is used as it is.
    Point p = parent_ ? parent_->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return boundingBox().containsPoint(p);
}

Point Control::getTouchLocation(Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

bool Control::hasVisibleParents() const {
    // The walk starts at the control itself and ends at the root, so one hidden ancestor at any
    // depth is enough for false.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void Control::needsLayout() {}

}  // namespace engine
