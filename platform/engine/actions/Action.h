#pragma once
// Base of every action run on a node through the ActionManager. Concrete actions (moves, fades,
// sequences, calls, eases) derive from it and implement step/isDone.

#include "platform/engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static const int kInvalidTag = -1;

    ~Action() override;

    // Called once when the action starts on target (not retained: the ActionManager retains it).
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is removed; clears the target.
    virtual void stop();
    // Advances the action by dt seconds.
    virtual void step(float dt);
    virtual bool isDone() const;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* target) { target_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

}  // namespace engine
