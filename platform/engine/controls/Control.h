#pragma once
// The base of controls (button, slider, edit box): enabled, selected and highlighted state, and
// actions called for control events. A control takes touches one at a time as a swallowing
// targeted handler at its touch priority (0 unless set).
//
// Actions are (target, member) pairs or functions per event bit; sendActionsForControlEvents calls,
// for each bit from the lowest, that event's actions in order of addition. Targets are not
// retained; the control stays alive while its actions run.

#include <functional>
#include <map>
#include <vector>

#include "platform/engine/nodes/Layer.h"

namespace engine {

typedef void (Ref::*SEL_ControlHandler)(Ref* sender, unsigned int controlEvent);

enum ControlEvent : unsigned int {
    kControlEventTouchDown = 1 << 0,
    kControlEventTouchDragInside = 1 << 1,
    kControlEventTouchDragOutside = 1 << 2,
    kControlEventTouchDragEnter = 1 << 3,
    kControlEventTouchDragExit = 1 << 4,
    kControlEventTouchUpInside = 1 << 5,
    kControlEventTouchUpOutside = 1 << 6,
    kControlEventTouchCancel = 1 << 7,
    kControlEventValueChanged = 1 << 8,
};
const int kControlEventTotalNumber = 9;

enum ControlState : unsigned int {
    kControlStateNormal = 1 << 0,
    kControlStateHighlighted = 1 << 1,
    kControlStateDisabled = 1 << 2,
    kControlStateSelected = 1 << 3,
};

class Control : public Layer {
public:
    using Handler = std::function<void(Ref* sender, unsigned int controlEvent)>;

    CREATE_FUNC(Control)
    bool init() override;

    void registerWithTouchDispatcher() override;

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return enabled_; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return selected_; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return highlighted_; }
    // Disabled, else highlighted, else selected, else normal.
    ControlState getState() const;

    void addTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned int events);
    void removeTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned int events);
    void addHandlerForControlEvents(const Handler& handler, unsigned int events);
    virtual void sendActionsForControlEvents(unsigned int events);

    // Whether the touch lies in the control's bounding box (in its parent's space).
    virtual bool isTouchInside(Touch* touch) const;
    // The touch in the control's own space.
    Point getTouchLocation(Touch* touch) const;
    // Whether the control and every ancestor are visible.
    bool hasVisibleParents() const;

    // Lays the control out again after a state change.
    virtual void needsLayout();

protected:
    Control() = default;

    struct Action {
        Ref* target = nullptr;
        SEL_ControlHandler selector = nullptr;
        Handler handler;
    };

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    std::map<unsigned int, std::vector<Action>> actions_;
};

}  // namespace engine

#define control_selector(SELECTOR) static_cast<::engine::SEL_ControlHandler>(&SELECTOR)
