#pragma once
// The frame scheduler: per-frame updates and timed callbacks of targets, plus a queue of functions
// posted from any thread to run on the main thread.
//
// Semantics:
// - A timer has an interval, a repeat count and a delay (seconds). Repeat n means n + 1 runs;
//   kRepeatForever never stops. With a delay the first run comes when the delay has elapsed, later
//   runs every interval; without one the first run comes after one interval. Interval 0 runs every
//   frame. A timer runs at most once per frame and is handed the time since its last run.
// - A timer created during a frame's update first runs in the next frame (so a once-timer with
//   delay 0 fires on the next frame, even when scheduled from a callback).
// - Per target, a selector (or a key) has at most one timer. Scheduling it again while its timer is
//   live changes only the interval (and a key timer's callback): elapsed time, run count, repeat and
//   delay stay, so a heartbeat scheduled on every connect keeps the phase of the first. A once-timer
//   scheduled again from its own (last) run starts a new timer.
// - Unscheduling what is not scheduled does nothing. Scheduling and unscheduling from inside a
//   callback are safe; a timer unscheduled during a frame does not run later in that frame.
// - A target with timers or an update is retained until the last of them is removed.
// - Updates run before timers each frame, ordered by priority (lower first), equal priorities in
//   order of scheduling.
// - pauseTarget stops a target's timers and update until resumeTarget.

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace engine {

class Scheduler : public Ref {
public:
    static const unsigned int kRepeatForever = UINT_MAX - 1;
    // Priority of the engine's own updates (actions): before every client update.
    static const int kPrioritySystem = INT_MIN;

    using Callback = std::function<void(float)>;

    static Scheduler* create();
    ~Scheduler() override;

    // Advances every timer and update by dt seconds (times the time scale), then runs the main-thread
    // queue. A negative or non-finite frame time counts as 0, with a log line.
    void update(float dt) override;

    // Member-function timers.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    // Function timers identified by (target, key).
    void schedule(const Callback& callback, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const Callback& callback, Ref* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;

    // Per-frame update of a target: calls target->update(dt). Scheduling again replaces the
    // priority and callback.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdateCallback(target, priority, paused, [target](float dt) { target->update(dt); });
    }
    void scheduleUpdateCallback(Ref* target, int priority, bool paused, const Callback& callback);
    void unscheduleUpdate(Ref* target);

    // Every timer and the update of target.
    void unscheduleAllForTarget(Ref* target);
    // Every timer and update of every target, including the engine's own.
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Thread-safe: runs fn on the main thread during the next update (in posting order).
    void performFunctionInMainThread(std::function<void()> fn);
    // Thread-safe: runs fn on the main thread at the start of the next frame, even while the
    // Director is paused: for a question another thread is blocked on until the main thread answers.
    void performUrgentFunctionInMainThread(std::function<void()> fn);
    // Runs the urgent functions queued so far (the Director, every frame, paused or not).
    void runUrgentFunctions();
    // Drops queued functions (both queues) without running them.
    void clearPendingFunctions();

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    // Number of update calls so far.
    uint64_t getFrameCount() const { return frame_; }

private:
    struct Timer;
    struct UpdateEntry;
    struct TargetEntry;

    Scheduler() = default;
    TargetEntry* findEntry(const Ref* target) const;
    TargetEntry& entryFor(Ref* target, bool paused);
    void addTimer(Ref* target, bool paused, const std::shared_ptr<Timer>& timer);
    void purge();

    float timeScale_ = 1.0f;
    uint64_t frame_ = 0;
    bool updating_ = false;
    uint64_t nextOrder_ = 0;
    std::map<const Ref*, std::unique_ptr<TargetEntry>> targets_;
    std::vector<std::shared_ptr<UpdateEntry>> updates_;

    std::mutex pendingMutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> urgent_;
};

}  // namespace engine
