#pragma once
// A full-window node that groups a screen's content and receives touches and the back key.
//
// Touches: while the layer is enabled for touches and running, it is registered with the Director's
// touch dispatcher through registerWithTouchDispatcher (overridable): one touch at a time as a
// targeted, swallowing handler, or all at once as a standard handler, at the layer's touch priority.
// Leaving the stage unregisters it. A priority change of a registered layer takes effect at once.
// Back key: while keypad-enabled and running, the layer gets keyBackClicked.

#include "platform/engine/input/KeypadDelegate.h"
#include "platform/engine/input/TouchDelegate.h"
#include "platform/engine/nodes/Node.h"

namespace engine {

enum TouchesMode {
    kTouchesAllAtOnce = 0,
    kTouchesOneByOne = 1,
};

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    CREATE_FUNC(Layer)
    ~Layer() override;
    bool init() override;

    void onEnter() override;
    void onExit() override;

    virtual void registerWithTouchDispatcher();
    virtual void setTouchEnabled(bool enabled);
    virtual bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setTouchMode(TouchesMode mode);
    virtual TouchesMode getTouchMode() const { return touchMode_; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return touchPriority_; }
    // One-by-one mode only; true by default.
    virtual void setSwallowsTouches(bool swallows);
    virtual bool isSwallowsTouches() const { return swallowsTouches_; }

    virtual void setKeypadEnabled(bool enabled);
    virtual bool isKeypadEnabled() const { return keypadEnabled_; }

protected:
    Layer() = default;
    // Registered with the touch dispatcher now (enabled and running).
    bool touchRegistered() const;

private:
    void unregisterTouch();

    bool touchEnabled_ = false;
    TouchesMode touchMode_ = kTouchesAllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
};

}  // namespace engine
