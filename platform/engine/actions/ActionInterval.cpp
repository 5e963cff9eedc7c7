/*
 * Turns frame times into progress and applies it to a node's position, scale, rotation, opacity or
 * colour. The interval base's step adds dt to the elapsed time and hands a fraction to the virtual
 * update, where leaf actions work from values captured in startWithTarget, so starting has to come
 * first. Sequence, Spawn and Repeat convert their fraction back into seconds or runs and drive
 * children through startWithTarget, update and stop, not through step. RepeatForever overrides
 * step instead and passes time straight to its inner action. A child may stop its composite from
 * inside a call, so the loops keep checking target_ and their own progress.
 */
#include "platform/engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/Node.h"

namespace engine {

namespace {

// A failed allocation gives null, and the && then skips the init. T picks the initWithDuration
// overload, so types without their own, such as FadeIn or ScaleBy, use the inherited one.
template <class T, class... Args>
T* make(Args&&... args) {
    T* obj = new (std::nothrow) T();
    return finishCreate(obj, obj != nullptr && obj->initWithDuration(std::forward<Args>(args)...));
}

// Reads until the first null, so callers must end the list with nullptr. A null child in the
// middle just ends the list there; checkChildren does not see it.
std::vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list args) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a = first; a != nullptr; a = va_arg(args, FiniteTimeAction*)) list.push_back(a);
    return list;
}

// Children of composites: non-empty list without null entries.
bool checkChildren(const std::vector<FiniteTimeAction*>& actions, const char* who) {
    if (actions.empty()) {
        HC_LOGW("%s::create , no actions given", who);
        return false;
    }
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            HC_LOGW("%s::create , null action in the list", who);
            return false;
        }
    }
    return true;
}

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

// Clamps before the cast, because converting an out-of-range float to uint8_t is undefined. Halves
// round up here: 127.5 becomes 128.
uint8_t toByte(float v) {
    if (v <= 0.0f) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(std::lround(v));
}

}  // namespace

void FiniteTimeAction::update(float) {}

// --- ActionInterval

bool ActionInterval::initWithDuration(float duration) {
    // With an infinite or NaN duration isDone would never become true; 0 makes the action finish
    // at its first step instead.
    duration_ = std::isfinite(duration) ? duration : 0.0f;
    elapsed_ = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // RepeatForever relies on this reset when it restarts its inner action.
    elapsed_ = 0.0;
}

// A dt of 0 or less adds no time but still applies the current progress. With duration 2 and
// elapsed 0.5, t is 0.25; within the tolerance of the end, t is exactly 1, which the composites
// test for. Durations of 0 or less never reach the division.
void ActionInterval::step(float dt) {
    if (dt > 0.0f) elapsed_ += dt;
    float t = 1.0f;
    if (duration_ > 0.0f && elapsed_ + kTimeEpsilon < duration_)
        t = static_cast<float>(std::max(0.0, elapsed_ / duration_));
    update(t);
}

// Must use the same tolerance as step, so that the step which applied t = 1 is also the one after
// which the action counts as done.
bool ActionInterval::isDone() const {
    return elapsed_ + kTimeEpsilon >= duration_;
}

// --- moves

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return make<MoveBy>(duration, delta);
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    ActionInterval::initWithDuration(duration);
    delta_ = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Point();
}

// Computed from start_ each time, not added to the current position, so rounding errors do not
// pile up; a position set elsewhere during the move is overwritten.
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, const Point& position) {
    return make<MoveTo>(duration, position);
}

bool MoveTo::initWithDuration(float duration, const Point& position) {
    ActionInterval::initWithDuration(duration);
    end_ = position;
    return true;
}

// The base call has to come first, since it captures the start_ that the delta is derived from.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

JumpBy* JumpBy::create(float duration, const Point& delta, float height, unsigned int jumps) {
    return make<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::initWithDuration(float duration, const Point& delta, float height, unsigned int jumps) {
    ActionInterval::initWithDuration(duration);
    delta_ = delta;
    height_ = height;
    // With 0 jumps, t * jumps_ would stay 0 and the hop height would vanish.
    jumps_ = jumps == 0 ? 1 : jumps;
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Point();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Each hop is a parabola with its peak (height) halfway; t = 1 lands exactly on the end.
    float hop = t >= 1.0f ? 0.0f : std::fmod(t * jumps_, 1.0f);
    // The factor 4 scales the peak of hop * (1 - hop), which is 0.25, up to 1. With 2 jumps and
    // height 100, t = 0.25 gives hop 0.5 and y = 100; t = 0.375 gives hop 0.75 and y = 75.
    float y = height_ * 4.0f * hop * (1.0f - hop);
    target_->setPosition(Point(start_.x + delta_.x * t, start_.y + delta_.y * t + y));
}

// Does not go through make because end_ has to be set as well. The inherited init stores the
// absolute position in delta_, which startWithTarget replaces with the real offset before any
// update.
JumpTo* JumpTo::create(float duration, const Point& position, float height, unsigned int jumps) {
    JumpTo* obj = new (std::nothrow) JumpTo();
    bool ok = obj != nullptr && obj->initWithDuration(duration, position, height, jumps);
    if (ok) obj->end_ = position;
    return finishCreate(obj, ok);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// --- scales and rotations

ScaleTo* ScaleTo::create(float duration, float scale) {
    return make<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    ActionInterval::initWithDuration(duration);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target ? target->getScaleX() : 1.0f;
    startY_ = target ? target->getScaleY() : 1.0f;
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return make<ScaleBy>(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return make<ScaleBy>(duration, scaleX, scaleY);
}

// The base call captures the start scale but computes deltas as if the factors were final scales,
// so they are replaced here. Start 2 with factor 3 gives delta 4 and ends at 6.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // endX_/endY_ hold the factors here.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return make<RotateBy>(duration, deltaAngle);
}

// The angle is not reduced, so 720 makes two full turns, unlike in RotateTo.
bool RotateBy::initWithDuration(float duration, float deltaAngle) {
    ActionInterval::initWithDuration(duration);
    delta_ = deltaAngle;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0.0f;
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::create(float duration, float angle) {
    return make<RotateTo>(duration, angle);
}

bool RotateTo::initWithDuration(float duration, float angle) {
    ActionInterval::initWithDuration(duration);
    end_ = angle;
    return true;
}

// Reduces the difference to at most half a turn. From 350 to 10 the raw delta is -340, which
// becomes +20, so the rotation ends at 370, the same heading as 10. A difference of exactly 180
// keeps its sign. The start is reduced too, so a node at 730 continues from 10.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? std::fmod(target->getRotation(), 360.0f) : 0.0f;
    delta_ = std::fmod(end_ - start_, 360.0f);
    if (delta_ > 180.0f) delta_ -= 360.0f;
    if (delta_ < -180.0f) delta_ += 360.0f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- opacity and colour

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    to_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(toByte(lerp(from_, to_, t)));
}

FadeIn* FadeIn::create(float duration) {
    return make<FadeIn>(duration);
}

// Ignores the current opacity, so a node that is already opaque drops towards 0 at the first
// update.
void FadeIn::update(float t) {
    if (target_) target_->setOpacity(toByte(255.0f * t));
}

FadeOut* FadeOut::create(float duration) {
    return make<FadeOut>(duration);
}

void FadeOut::update(float t) {
    if (target_) target_->setOpacity(toByte(255.0f * (1.0f - t)));
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return make<TintTo>(duration, Color3B(red, green, blue));
}

bool TintTo::initWithDuration(float duration, const Color3B& to) {
    ActionInterval::initWithDuration(duration);
    to_ = to;
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getColor() : Color3B();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(toByte(lerp(from_.r, to_.r, t)), toByte(lerp(from_.g, to_.g, t)),
                              toByte(lerp(from_.b, to_.b, t))));
}

// Only its duration matters: inside a Sequence it pushes back the start of the children that
// follow.
DelayTime* DelayTime::create(float duration) {
    return make<DelayTime>(duration);
}

// --- Sequence

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> list = collect(first, args);
    va_end(args);
    return create(list);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    if (!checkChildren(actions, "Sequence")) return nullptr;
    Sequence* obj = new (std::nothrow) Sequence();
    return finishCreate(obj, obj != nullptr && obj->initWithActions(actions));
}

// Builds the vector directly, so a null argument is refused by checkChildren instead of cutting
// the list short.
Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return create(std::vector<FiniteTimeAction*>{one, two});
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

// Start times are running sums: durations 1, 0 and 2 give starts 0, 1, 1 and a total of 3. They
// are fixed here, while update reads each child's duration again, so children's durations should
// not change afterwards.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.0f;
    for (FiniteTimeAction* a : actions) {
        a->retain();
        actions_.push_back(a);
        starts_.push_back(total);
        total += std::max(0.0f, a->getDuration());
    }
    return ActionInterval::initWithDuration(total);
}

// No child is started yet. Each one starts in update when it is due, so it captures the state its
// predecessor left on the node.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Earlier children were stopped by update and later ones never started, so just the current one
// needs stop. Clearing the flag also tells a running update that the sequence was stopped.
void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// With children of 1 s and 2 s and a first dt of 2, now is 2: the first child starts, gets
// update(1) and stop, then the second starts and gets (2 - 1) / 2 = 0.5.
void Sequence::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* child = actions_[current_];
        const double childDuration = std::max(0.0f, child->getDuration());
        const double end = starts_[current_] + childDuration;
        if (!currentStarted_) {
            if (now + kTimeEpsilon < starts_[current_]) return;
            // Set before the child starts, so that a stop() from inside its start reaches this
            // child too.
            currentStarted_ = true;
            child->startWithTarget(target_);
            if (!target_) return;  // stopped from inside the child
        }
        // At t = 1 the remaining children finish whatever the rounding of their start times. A
        // zero-length child ends where it starts and takes this branch at once, which keeps the
        // division below from dividing by 0.
        if (t >= 1.0f || now + kTimeEpsilon >= end) {
            child->update(1.0f);
            // The child may have stopped this sequence (a callback that removes the node).
            if (!currentStarted_) return;
            child->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        child->update(static_cast<float>((now - starts_[current_]) / childDuration));
        return;
    }
}

// --- Spawn

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> list = collect(first, args);
    va_end(args);
    return create(list);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    if (!checkChildren(actions, "Spawn")) return nullptr;
    Spawn* obj = new (std::nothrow) Spawn();
    return finishCreate(obj, obj != nullptr && obj->initWithActions(actions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return create(std::vector<FiniteTimeAction*>{one, two});
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

// Children keep their own durations and are not stretched to the longest; negative ones do not
// count towards it.
bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* a : actions) {
        a->retain();
        actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    finished_.assign(actions_.size(), false);
    return ActionInterval::initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) {
        // A child's start may stop the spawn; the children after it are then not started.
        if (!target_) return;
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // Finished children already had their stop in update. Marking the rest means that a second
        // stop() reaches no child again.
        if (!finished_[i]) actions_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* child = actions_[i];
        const double d = std::max(0.0f, child->getDuration());
        if (t >= 1.0f || now + kTimeEpsilon >= d) {
            // Marked first, so a stop() of the spawn from inside the child skips this child, and
            // it is stopped once, by the call below.
            finished_[i] = true;
            child->update(1.0f);
            child->stop();
        } else {
            child->update(static_cast<float>(now / d));
        }
    }
}

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        HC_LOGW("Repeat::create , null action");
        return nullptr;
    }
    Repeat* obj = new (std::nothrow) Repeat();
    return finishCreate(obj, obj != nullptr && obj->initWithAction(action, times));
}

Repeat::~Repeat() {
    HC_SAFE_RELEASE(inner_);
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    action->retain();
    inner_ = action;
    times_ = times == 0 ? 1 : times;
    // Four runs of a 0.5 s action last 2 s. The product is taken once, so a later change of the
    // inner duration does not alter it.
    return ActionInterval::initWithDuration(std::max(0.0f, action->getDuration()) * times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    total_ = 0;
    inner_->startWithTarget(target);
}

// total_ equal to times_ means the inner action is already stopped. Setting it here is also how
// update notices a stop from inside.
void Repeat::stop() {
    if (total_ < times_) inner_->stop();
    total_ = times_;
    ActionInterval::stop();
}

// Measures time in runs: with 3 runs, t = 0.5 gives 1.5, so one run is finished and the second
// gets 0.5. The tolerance is scaled by times_ because an error in t is multiplied by it as well. A
// zero-length inner action does all its runs in one call.
void Repeat::update(float t) {
    const double local = t >= 1.0f ? static_cast<double>(times_) : static_cast<double>(t) * times_;
    while (target_ && total_ < times_ && local + kTimeEpsilon * times_ >= total_ + 1.0) {
        inner_->update(1.0f);
        if (total_ >= times_) return;  // stopped from inside
        inner_->stop();
        ++total_;
        // The last run is not followed by a restart, so the inner action stays stopped once the
        // count is full.
        if (total_ < times_ && target_) inner_->startWithTarget(target_);
    }
    if (target_ && total_ < times_) inner_->update(static_cast<float>(local - total_));
}

// --- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        HC_LOGW("RepeatForever::create , null action");
        return nullptr;
    }
    RepeatForever* obj = new (std::nothrow) RepeatForever();
    return finishCreate(obj, obj != nullptr && obj->initWithAction(action));
}

RepeatForever::~RepeatForever() {
    HC_SAFE_RELEASE(inner_);
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    action->retain();
    inner_ = action;
    return ActionInterval::initWithDuration(0.0f);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// Does not call the base step, so this action's own elapsed_ stays 0 and only the inner action
// keeps time.
void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    const double d = inner_->getDuration();
    if (d <= 0.0) {
        // One run per step; restart for the next.
        if (target_ && inner_->isDone()) {
            inner_->stop();
            inner_->startWithTarget(target_);
        }
        return;
    }
    // Carry the overshoot into the next run(s); a long dt may span several runs (bounded, so a huge
    // dt cannot spin).
    for (int runs = 0; target_ && inner_->isDone() && runs < kMaxRunsPerStep; ++runs) {
        // Read before the restart resets the elapsed time. With a 1 s action at 0.9 and dt 2.3,
        // the overshoot is 2.2, then 1.2, then 0.2, and the last run is left at t = 0.2.
        double over = inner_->getElapsed() - d;
        inner_->stop();
        if (!target_) return;
        inner_->startWithTarget(target_);
        // The overshoot may be slightly negative, since isDone accepts an end up to 1 us early;
        // the new run then waits for the next step.
        if (over <= kTimeEpsilon) break;
        inner_->step(static_cast<float>(over));
    }
}

}  // namespace engine
