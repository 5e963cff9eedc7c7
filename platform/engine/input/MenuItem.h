#pragma once
// The base of menu entries: enabled and selected state, and the action run when the entry is
// activated (a target and selector, or a function; both when both are set, the selector first).
// The target is not retained: it is normally the scene or layer that owns the menu.

#include <functional>

#include "platform/engine/nodes/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    static MenuItem* create(const Callback& callback);

    bool init() override;
    virtual bool initWithTarget(Ref* target, SEL_MenuHandler selector);
    virtual bool initWithCallback(const Callback& callback);

    // The entry's rectangle in its parent's space (the menu's).
    Rect rect() const;

    // Runs the action when enabled. The item stays alive while its action runs, even when the action
    // removes the menu.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    void setTarget(Ref* target, SEL_MenuHandler selector);
    void setCallback(const Callback& callback) { callback_ = callback; }

protected:
    MenuItem() = default;

    bool enabled_ = true;
    bool selected_ = false;
    Ref* target_ = nullptr;
    SEL_MenuHandler selector_ = nullptr;
    Callback callback_;
};

}  // namespace engine
