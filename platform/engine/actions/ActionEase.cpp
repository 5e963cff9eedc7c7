/*
 * Wraps an interval action and feeds it progress bent by a curve. The create methods check their
 * input and build the wrapper through makeEase or makeRateEase; initWithAction then retains the
 * inner action and takes over its duration. Start and stop are passed on to the inner action, and
 * update sends it ease(t) in place of t. The concrete classes differ in their ease formula and in
 * whether they store a rate.
 */
#include "platform/engine/actions/ActionEase.h"

#include <cmath>

#include "platform/engine/base/Log.h"

namespace engine {

namespace {

const float kBackOvershoot = 1.70158f;

template <class T>
T* makeEase(ActionInterval* action, const char* who) {
    if (!action) {
        HC_LOGW("%s::create , null action", who);
        return nullptr;
    }
    T* obj = new (std::nothrow) T();
    return finishCreate(obj, obj != nullptr && obj->initWithAction(action));
}

template <class T>
T* makeRateEase(ActionInterval* action, float rate, const char* who) {
    if (!action) {
        HC_LOGW("%s::create , null action", who);
        return nullptr;
    }
    // Written as !(rate > 0) so that NaN is caught too. A zero rate would make EaseOut divide by
    // zero.
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        HC_LOGW("%s::create , rate %f is not positive, 1 used", who, static_cast<double>(rate));
        rate = 1.0f;
    }
    T* obj = new (std::nothrow) T();
    return finishCreate(obj, obj != nullptr && obj->initWithAction(action, rate));
}

}  // namespace

ActionEase::~ActionEase() {
    HC_SAFE_RELEASE(inner_);
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    // Stored before the base init, so the destructor releases it even if that init fails.
    inner_ = action;
    return ActionInterval::initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // At the end the inner action gets exactly 1, free of any rounding in the curve.
    inner_->update(t >= 1.0f ? 1.0f : ease(t));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::initWithAction(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return makeRateEase<EaseIn>(action, rate, "EaseIn");
}
float EaseIn::ease(float t) const {
    // With rate 2, t 0.5 gives 0.25, a slow start; EaseOut gives about 0.707 for the same input.
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return makeRateEase<EaseOut>(action, rate, "EaseOut");
}
float EaseOut::ease(float t) const {
    return std::pow(t, 1.0f / rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return makeRateEase<EaseInOut>(action, rate, "EaseInOut");
}
float EaseInOut::ease(float t) const {
    float u = t * 2.0f;
    // With rate 2, t 0.25 gives 0.5 * 0.5^2 = 0.125, and t 0.75 takes the line below to 1 - 0.5 *
    // 0.5^2 = 0.875.
    if (u < 1.0f) return 0.5f * std::pow(u, rate_);
    return 1.0f - 0.5f * std::pow(2.0f - u, rate_);
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return makeEase<EaseBackIn>(action, "EaseBackIn");
}
float EaseBackIn::ease(float t) const {
    // Negative until t passes about 0.63: t 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088, so
    // the inner action receives progress below 0.
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return makeEase<EaseBackOut>(action, "EaseBackOut");
}
float EaseBackOut::ease(float t) const {
    float u = t - 1.0f;
    // This is EaseBackIn mirrored, 1 - f(1 - t): t 0.5 gives about 1.088, so the inner action
    // receives progress above 1.
    return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
}

}  // namespace engine
