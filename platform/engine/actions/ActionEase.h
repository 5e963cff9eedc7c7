#pragma once
// Easing wrappers: they run an inner interval action with its progress reshaped, over the inner
// action's duration. Rates and the back overshoot are the usual curves:
//   EaseIn t^rate, EaseOut t^(1/rate), EaseInOut the two halves joined at 0.5;
//   EaseBackOut overshoots the end by about 10% before settling, EaseBackIn pulls back first
//   (overshoot constant 1.70158).

#include "platform/engine/actions/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ActionEase() = default;
    // The reshaped progress.
    virtual float ease(float t) const { return t; }
    ActionInterval* inner_ = nullptr;  // retained
};

class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return rate_; }

protected:
    EaseRateAction() = default;
    float rate_ = 1.0f;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn() = default;

protected:
    float ease(float t) const override;
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut() = default;

protected:
    float ease(float t) const override;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut() = default;

protected:
    float ease(float t) const override;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn() = default;

protected:
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut() = default;

protected:
    float ease(float t) const override;
};

}  // namespace engine
