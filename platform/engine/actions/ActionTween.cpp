/*
 * Interpolates a float and hands it, with its key, to the target's delegate interface, which
 * startWithTarget finds by a cast and update then uses without casting again.
 */
#include "platform/engine/actions/ActionTween.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/Node.h"

namespace engine {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    ActionTween* obj = new (std::nothrow) ActionTween();
    return finishCreate(obj, obj != nullptr && obj->initWithDuration(duration, key, from, to));
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to) {
    ActionInterval::initWithDuration(duration);
    key_ = key;
    from_ = from;
    to_ = to;
    return true;
}

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    delegate_ = dynamic_cast<ActionTweenDelegate*>(target);
    if (target && !delegate_)
        HC_LOGW("ActionTween::startWithTarget , target has no tween delegate (key %s)", key_.c_str());
}

// Linear in t: from 10 to 20, t = 0.25 sends 12.5. The same key goes with each call, so one
// delegate can tell several tweens apart.
void ActionTween::update(float t) {
    if (target_ && delegate_) delegate_->updateTweenAction(from_ + (to_ - from_) * t, key_);
}

}  // namespace engine
