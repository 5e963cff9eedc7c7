/*
 * Implements actions that do their work in a single update call. The first step after
 * startWithTarget marks the action done and calls update(1), which changes the target node or, in
 * the CallFunc family, hands over to execute. The create methods allocate through make and then
 * fill in the fields. Two objects must be kept apart: target_ is the node the action runs on,
 * while callTarget_ is the object that receives the callback.
 */
#include "platform/engine/actions/ActionInstant.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/Node.h"

namespace engine {

namespace {

template <class T>
T* make() {
    T* obj = new (std::nothrow) T();
    return finishCreate(obj, obj != nullptr);
}

}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Clearing the flag lets the same action object act again after a new start.
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) return;
    // Set before update, so a callback that asks isDone gets true, and one that steps this action
    // again does not repeat the effect.
    done_ = true;
    update(1.0f);
}

Show* Show::create() {
    return make<Show>();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return make<Hide>();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return make<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
    // The visibility is read when the action runs, not when it is created, so running it twice
    // restores the first state.
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Point& position) {
    Place* obj = make<Place>();
    if (obj) obj->position_ = position;
    return obj;
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* obj = make<RemoveSelf>();
    if (obj) obj->cleanup_ = cleanup;
    return obj;
}
void RemoveSelf::update(float) {
    // Keep this as the last statement: removal with clean-up can stop this action, which clears
    // target_.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

// --- calls

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    // Null input is refused before anything is allocated, so a selector call that exists has both
    // its parts.
    if (!target || !selector) {
        HC_LOGW("CallFunc::create , null target or selector");
        return nullptr;
    }
    CallFunc* obj = make<CallFunc>();
    if (obj) {
        obj->setCallTarget(target);
        obj->selector_ = selector;
    }
    return obj;
}

CallFunc* CallFunc::create(const std::function<void()>& fn) {
    CallFunc* obj = make<CallFunc>();
    // An empty function is accepted without a warning; execute then does nothing.
    if (obj) obj->function_ = fn;
    return obj;
}

CallFunc::~CallFunc() {
    HC_SAFE_RELEASE(callTarget_);
}

void CallFunc::setCallTarget(Ref* target) {
    // Retain comes before release, so setting the same object again cannot destroy it in between.
    HC_SAFE_RETAIN(target);
    HC_SAFE_RELEASE(callTarget_);
    callTarget_ = target;
}

void CallFunc::update(float) {
    execute();
}

// The calls go through local copies of the members: the sanitizer's type check of a member-pointer
// call otherwise inspects the wrong object with this compiler.
void CallFunc::execute() {
    // The selector form takes precedence. A create call fills in one of the two forms, and the
    // other stays empty.
    if (callTarget_ && selector_) {
        Ref* obj = callTarget_;
        SEL_CallFunc sel = selector_;
        (obj->*sel)();
    } else if (function_) {
        function_();
    }
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    if (!target || !selector) {
        HC_LOGW("CallFuncN::create , null target or selector");
        return nullptr;
    }
    CallFuncN* obj = make<CallFuncN>();
    if (obj) {
        obj->setCallTarget(target);
        // Kept apart from the inherited selector_, which stays null here; the overridden execute
        // reads this one.
        obj->selectorN_ = selector;
    }
    return obj;
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& fn) {
    CallFuncN* obj = make<CallFuncN>();
    if (obj) obj->functionN_ = fn;
    return obj;
}

void CallFuncN::execute() {
    if (callTarget_ && selectorN_) {
        // target_ is not checked, so the callback receives null if no target is set.
        Node* node = target_;
        Ref* obj = callTarget_;
        SEL_CallFuncN sel = selectorN_;
        (obj->*sel)(node);
    } else if (functionN_) {
        functionN_(target_);
    }
}

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data) {
    if (!target || !selector) {
        HC_LOGW("CallFuncND::create , null target or selector");
        return nullptr;
    }
    CallFuncND* obj = make<CallFuncND>();
    if (obj) {
        obj->setCallTarget(target);
        obj->selectorND_ = selector;
        // The caller must keep data valid until the callback has run for the last time.
        obj->data_ = data;
    }
    return obj;
}

CallFuncND* CallFuncND::create(const std::function<void(Node*, void*)>& fn, void* data) {
    CallFuncND* obj = make<CallFuncND>();
    if (obj) {
        obj->functionND_ = fn;
        obj->data_ = data;
    }
    return obj;
}

void CallFuncND::execute() {
    if (callTarget_ && selectorND_) {
        Node* node = target_;
        Ref* obj = callTarget_;
        SEL_CallFuncND sel = selectorND_;
        (obj->*sel)(node, data_);
    } else if (functionND_) {
        functionND_(target_, data_);
    }
}

CallFuncO* CallFuncO::create(Ref* target, SEL_CallFuncO selector, Ref* object) {
    if (!target || !selector) {
        HC_LOGW("CallFuncO::create , null target or selector");
        return nullptr;
    }
    CallFuncO* obj = make<CallFuncO>();
    if (obj) {
        obj->setCallTarget(target);
        obj->selectorO_ = selector;
        // A null object is allowed and is passed to the callback as null. Otherwise this reference
        // keeps it alive as long as the action.
        HC_SAFE_RETAIN(object);
        obj->object_ = object;
    }
    return obj;
}

CallFuncO::~CallFuncO() {
    // callTarget_ is released after this, by the CallFunc destructor.
    HC_SAFE_RELEASE(object_);
}

void CallFuncO::execute() {
    // There is no std::function form in this class, so without a selector there is nothing to fall
    // back on.
    if (!callTarget_ || !selectorO_) return;
    Ref* obj = callTarget_;
    SEL_CallFuncO sel = selectorO_;
    (obj->*sel)(object_);
}

}  // namespace engine
