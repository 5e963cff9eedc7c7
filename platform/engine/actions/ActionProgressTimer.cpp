/*
 * Moves a progress timer's percentage linearly across an interval: startWithTarget caches the
 * target cast to a timer, and update writes through that pointer, so a target of another type
 * turns each update into a no-op.
 */
#include "platform/engine/actions/ActionProgressTimer.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/ProgressTimer.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    ProgressFromTo* a = new (std::nothrow) ProgressFromTo();
    return finishCreate(a, a != nullptr && a->initWithDuration(duration, fromPercentage, toPercentage));
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    ActionInterval::initWithDuration(duration);
    from_ = fromPercentage;
    to_ = toPercentage;
    return true;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = dynamic_cast<ProgressTimer*>(target);
    if (target && !timer_) HC_LOGW("ProgressFromTo::startWithTarget , target is not a progress timer");
}

void ProgressFromTo::update(float t) {
    if (target_ && timer_) timer_->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
    ProgressTo* a = new (std::nothrow) ProgressTo();
    return finishCreate(a, a != nullptr && a->initWithDuration(duration, 0.0f, percentage));
}

// The base call sets timer_, so it has to come before the percentage is read. That reading
// replaces the 0 passed by create: a timer at 30 sent to 80 stands at 55 when t is 0.5.
void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    if (timer_) from_ = timer_->getPercentage();
}

}  // namespace engine
