#pragma once
// Actions that act at once: visibility, placement, removal of the target and calls back into the
// client. An instant action acts at its first step (update(1)) and is then done; inside a Sequence
// it acts when the sequence's time reaches it.
//
// Calls: CallFunc calls a member function or a std::function; CallFuncN passes the target node;
// CallFuncND also passes a data pointer that the action neither owns nor reads; CallFuncO passes an
// object that the action retains. The selector's target object is retained by the action, so it
// outlives the call. A callback may remove its own node (with clean-up): the action stays valid
// until the action manager's step returns.

#include <functional>

#include "platform/engine/actions/ActionInterval.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

    // Public for the create helpers; use create().
    ActionInstant() = default;

protected:
    bool done_ = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;

    // Public for the create helpers; use create().
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;

    // Public for the create helpers; use create().
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;

    // Public for the create helpers; use create().
    ToggleVisibility() = default;
};

class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    void update(float t) override;

    // Public for the create helpers; use create().
    Place() = default;

protected:
    Point position_;
};

// Removes the target from its parent (with clean-up by default, which also stops this action).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

    // Public for the create helpers; use create().
    RemoveSelf() = default;

protected:
    bool cleanup_ = true;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(const std::function<void()>& fn);
    ~CallFunc() override;
    void update(float t) override;
    Ref* getTargetCallback() const { return callTarget_; }

    // Public for the create helpers; use create().
    CallFunc() = default;

protected:
    // Runs the call; subclasses pass their arguments.
    virtual void execute();
    void setCallTarget(Ref* target);

    Ref* callTarget_ = nullptr;  // retained
    SEL_CallFunc selector_ = nullptr;
    std::function<void()> function_;
};

class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    static CallFuncN* create(const std::function<void(Node*)>& fn);

    // Public for the create helpers; use create().
    CallFuncN() = default;

protected:
    void execute() override;
    SEL_CallFuncN selectorN_ = nullptr;
    std::function<void(Node*)> functionN_;
};

class CallFuncND : public CallFunc {
public:
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
    static CallFuncND* create(const std::function<void(Node*, void*)>& fn, void* data);

    // Public for the create helpers; use create().
    CallFuncND() = default;

protected:
    void execute() override;
    SEL_CallFuncND selectorND_ = nullptr;
    std::function<void(Node*, void*)> functionND_;
    void* data_ = nullptr;
};

class CallFuncO : public CallFunc {
public:
    static CallFuncO* create(Ref* target, SEL_CallFuncO selector, Ref* object);
    ~CallFuncO() override;

    // Public for the create helpers; use create().
    CallFuncO() = default;

protected:
    void execute() override;
    SEL_CallFuncO selectorO_ = nullptr;
    Ref* object_ = nullptr;  // retained
};

}  // namespace engine
