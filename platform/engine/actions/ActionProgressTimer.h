#pragma once
// Actions on a ProgressTimer's percentage: ProgressTo from the percentage at start to a value,
// ProgressFromTo between two values. A target that is not a progress timer is logged and left alone.

#include "platform/engine/actions/ActionInterval.h"

namespace engine {

class ProgressTimer;

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    ProgressFromTo() = default;

protected:
    float from_ = 0.0f;
    float to_ = 100.0f;
    ProgressTimer* timer_ = nullptr;
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* target) override;

    ProgressTo() = default;
};

}  // namespace engine
