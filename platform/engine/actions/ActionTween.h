#pragma once
// A tween of one named value: over the duration the target's updateTweenAction(value, key) is called
// with the value moving from `from` to `to`. The target must implement ActionTweenDelegate (a node
// that does not is logged at start and left alone).

#include <string>

#include "platform/engine/actions/ActionInterval.h"

namespace engine {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    bool initWithDuration(float duration, const std::string& key, float from, float to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const std::string& getKey() const { return key_; }

    ActionTween() = default;

protected:
    std::string key_;
    float from_ = 0.0f;
    float to_ = 0.0f;
    ActionTweenDelegate* delegate_ = nullptr;
};

}  // namespace engine
