#pragma once
// Actions that take time: the finite-time base, the interval base and the interval actions
// (moves, jumps, scales, rotations, fades, tints, delays) with the composites Sequence, Spawn, Repeat
// and RepeatForever.
//
// Timing: an interval action adds every step's dt to its elapsed time, from the first step after
// it started (a step is one frame of the action manager); it is updated with t = elapsed / duration
// clamped to [0, 1] and is done at the step where the elapsed time reaches the duration (within 1 us,
// so that sums of frame times such as 60 x 1/60 end on the frame a reader expects). A duration of 0
// or less finishes at the first step with t = 1.
//
// Composites retain their inner actions. Every create returns an autoreleased action, or null with
// a log line for missing inner actions.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/actions/Action.h"
#include "platform/engine/base/Geometry.h"

namespace engine {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    // Applies progress t in [0, 1] to the target.
    virtual void update(float t);

    // Public for the create helpers; use create().
    FiniteTimeAction() = default;

protected:
    float duration_ = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
public:
    // Seconds of the 1 us tolerance used for ends and boundaries.
    static constexpr double kTimeEpsilon = 1e-6;

    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

    // Public for the create helpers; use create().
    ActionInterval() = default;

protected:
    double elapsed_ = 0.0;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool initWithDuration(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Public for the create helpers; use create().
    MoveBy() = default;

protected:
    Point delta_;
    Point start_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    bool initWithDuration(float duration, const Point& position);
    void startWithTarget(Node* target) override;

    // Public for the create helpers; use create().
    MoveTo() = default;

protected:
    Point end_;
};

// Parabolic hops: height is the peak of each hop above the straight line; jumps hops in all.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Point& delta, float height, unsigned int jumps);
    bool initWithDuration(float duration, const Point& delta, float height, unsigned int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Public for the create helpers; use create().
    JumpBy() = default;

protected:
    Point delta_;
    Point start_;
    float height_ = 0.0f;
    unsigned int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Point& position, float height, unsigned int jumps);
    void startWithTarget(Node* target) override;

    // Public for the create helpers; use create().
    JumpTo() = default;

protected:
    Point end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Public for the create helpers; use create().
    ScaleTo() = default;

protected:
    float endX_ = 1.0f, endY_ = 1.0f;
    float startX_ = 1.0f, startY_ = 1.0f;
    float deltaX_ = 0.0f, deltaY_ = 0.0f;
};

// Multiplies the scale the target has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

    // Public for the create helpers; use create().
    ScaleBy() = default;
};

// Degrees, clockwise, added to the rotation at start.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    bool initWithDuration(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Public for the create helpers; use create().
    RotateBy() = default;

protected:
    float delta_ = 0.0f;
    float start_ = 0.0f;
};

// Turns the short way to the angle (degrees).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    bool initWithDuration(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Public for the create helpers; use create().
    RotateTo() = default;

protected:
    float end_ = 0.0f;
    float start_ = 0.0f;
    float delta_ = 0.0f;
};

// From the opacity at start to the given one.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Public for the create helpers; use create().
    FadeTo() = default;

protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

// Opacity 0 to 255 over the duration, whatever the opacity before.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    void update(float t) override;

    // Public for the create helpers; use create().
    FadeIn() = default;
};

// Opacity 255 to 0 over the duration.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    void update(float t) override;

    // Public for the create helpers; use create().
    FadeOut() = default;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool initWithDuration(float duration, const Color3B& to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // Public for the create helpers; use create().
    TintTo() = default;

protected:
    Color3B to_;
    Color3B from_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}

    // Public for the create helpers; use create().
    DelayTime() = default;
};

// Runs its actions one after the other. A child is started when the sequence's time reaches its
// start and finished (update(1), stop) when the time passes its end, so a large dt runs every child
// it spans, in order, and instant children fire exactly once.
class Sequence : public ActionInterval {
public:
    // Null-terminated list: Sequence::create(a, b, c, nullptr).
    static Sequence* create(FiniteTimeAction* first, ...);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    ~Sequence() override;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    size_t getActionCount() const { return actions_.size(); }

    // Public for the create helpers; use create().
    Sequence() = default;

protected:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<float> starts_;               // seconds from the sequence's start
    size_t current_ = 0;                      // first child not yet finished
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest. Each child is finished once when its own
// duration has passed.
class Spawn : public ActionInterval {
public:
    static Spawn* create(FiniteTimeAction* first, ...);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    ~Spawn() override;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    // Public for the create helpers; use create().
    Spawn() = default;

protected:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> finished_;
};

// Runs the inner action `times` times in a row (times 0 counts as 1).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    bool initWithAction(FiniteTimeAction* action, unsigned int times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

    // Public for the create helpers; use create().
    Repeat() = default;

protected:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned int times_ = 1;
    unsigned int total_ = 0;  // runs finished
};

// Restarts the inner interval action whenever it ends, carrying the time left over into the next run;
// never done. An inner action of zero duration runs once per step.
class RepeatForever : public ActionInterval {
public:
    // Runs of the inner action one step may finish; the rest of a huge dt is dropped.
    static constexpr int kMaxRunsPerStep = 1000;

    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

    // Public for the create helpers; use create().
    RepeatForever() = default;

protected:
    ActionInterval* inner_ = nullptr;  // retained
};

}  // namespace engine
