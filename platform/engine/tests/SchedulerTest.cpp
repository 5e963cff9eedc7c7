/*
 * Tests when the engine's Scheduler runs selector timers, per-frame updates and functions posted
 * from other threads, and how long it keeps a target alive. The tests schedule work on Probe
 * targets, advance time with step(), then compare the frame numbers, elapsed times or names the
 * probes recorded. Frame numbers come from the scheduler's own counter, so timing is checked in
 * whole frames, relative to a base or to another run. Hooks set in Probe::onTick change the
 * schedule from inside a running callback.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"
#include "testing/EngineTest.h"

namespace {

using engine::Scheduler;

// Looked up at every call, so no test holds a Scheduler pointer across resetEngine().
Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

// A plain Ref target recording the frames on which its selectors run.
class Probe : public engine::Ref {
public:
    void tick(float dt) {
        // Recorded before onTick runs, so a hook that reads frames already finds the current run
        // counted.
        frames.push_back(scheduler()->getFrameCount());
        dts.push_back(dt);
        if (onTick) onTick();
    }
    void other(float) { otherRuns++; }
    ~Probe() override {
        if (dead) *dead = true;
    }
    // log must be set before the probe is passed to scheduleUpdate, since it is dereferenced here
    // without a check.
    void update(float) override { log->push_back(name); }

    std::vector<uint64_t> frames;
    std::vector<float> dts;
    std::function<void()> onTick;
    int otherRuns = 0;
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Set to true by the destructor when not null; the flag must outlive the probe.
    bool* dead = nullptr;
};

class SchedulerTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        // Released only after the base teardown, so a probe still scheduled when the test ends
        // stays valid while the engine is taken down.
        for (Probe* p : probes_) p->release();
    }
    // A probe that lives until the end of the test.
    Probe* probe() {
        // The reference that comes with new belongs to probes_, so callers must not release the
        // probe themselves.
        probes_.push_back(new Probe());
        return probes_.back();
    }

private:
    std::vector<Probe*> probes_;
};

TEST_F(SchedulerTest, RepeatDelayAndIntervalGiveRunFrames) {
    struct Case {
        const char* what;
        float interval;
        // Runs after the first one: 0 gives a single run, 2 gives three.
        unsigned int repeat;
        float delay;
        float dt;
        int frames;
        // Frames counted from the moment of scheduling, the first step being 1.
        std::vector<uint64_t> expected;
    };
    // A delay replaces the first interval rather than adding to it: with delay 2.0, interval 0.5
    // and frames of 0.5, the first run is on frame 4 (4 x 0.5 = 2.0) and the second on frame 5.
    const Case cases[] = {
        {"every frame", 0.0f, Scheduler::kRepeatForever, 0.0f, 0.1f, 4, {1, 2, 3, 4}},
        {"once, no delay: next frame", 0.0f, 0, 0.0f, 0.5f, 4, {1}},
        {"once after a delay", 0.0f, 0, 1.0f, 0.25f, 8, {4}},
        {"repeat 2 means 3 runs", 1.0f, 2, 0.0f, 0.5f, 12, {2, 4, 6}},
        {"delay then interval", 0.5f, 1, 2.0f, 0.5f, 10, {4, 5}},
        {"60 frames of 1/60 make one second",
         1.0f,
         Scheduler::kRepeatForever,
         0.0f,
         1.0f / 60,
         120,
         {60, 120}},
        {"a long frame runs a timer once", 0.1f, Scheduler::kRepeatForever, 0.0f, 1.0f, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        resetEngine();
        Probe* p = probe();
        // Subtracted from the recorded frames below, so the expected lists hold whatever the
        // counter reads after the reset.
        uint64_t base = scheduler()->getFrameCount();
        scheduler()->schedule(schedule_selector(Probe::tick), p, c.interval, c.repeat, c.delay, false);
        step(c.dt, c.frames);
        std::vector<uint64_t> got;
        for (uint64_t f : p->frames) got.push_back(f - base);
        EXPECT_EQ(c.expected, got) << c.what;
    }
}

TEST_F(SchedulerTest, BadFrameTimesCountAsZeroAndTimersKeepRunning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float bad[] = {nan, -0.5f, inf, -inf};
    std::vector<std::string> logs;
    // The sink captures the local logs by reference, so it has to be removed before this test
    // returns.
    engine::setLogSink([&](engine::LogLevel, const std::string& line) { logs.push_back(line); });
    for (float dt : bad) {
        SCOPED_TRACE(dt);
        resetEngine();
        // Cleared after the reset, so that lines logged by the reset itself are not counted.
        logs.clear();
        Probe* p = probe();
        uint64_t base = scheduler()->getFrameCount();
        scheduler()->schedule(schedule_selector(Probe::tick), p, 1.0f, Scheduler::kRepeatForever, 0.0f,
                              false);
        step(0.5f);
        step(dt);
        step(0.5f, 3);
        std::vector<uint64_t> got;
        for (uint64_t f : p->frames) got.push_back(f - base);
        // The bad frame is frame 2 and adds nothing: 0.5 + 0 + 0.5 reaches one second on frame 3,
        // and two more halves reach the next on frame 5. A NaN or infinity added to the timer's
        // elapsed time would upset every later run.
        EXPECT_EQ(got, (std::vector<uint64_t>{3, 5}));
        EXPECT_EQ(logs.size(), 1u);
    }
    engine::setLogSink(nullptr);
}

TEST_F(SchedulerTest, CallbackGetsTimeSinceItsLastRun) {
    Probe* p = probe();
    scheduler()->schedule(schedule_selector(Probe::tick), p, 1.0f, Scheduler::kRepeatForever, 0.0f, false);
    // Eight quarters make two seconds, hence two runs; each should be handed the whole second
    // since the run before, not the 0.25 of its own frame.
    step(0.25f, 8);
    ASSERT_EQ(2u, p->dts.size());
    EXPECT_NEAR(1.0f, p->dts[0], 1e-5);
    EXPECT_NEAR(1.0f, p->dts[1], 1e-5);
}

TEST_F(SchedulerTest, SchedulingAgainKeepsOneTimerAndChangesOnlyItsInterval) {
    Probe* p = probe();
    scheduler()->schedule(schedule_selector(Probe::tick), p, 0.0f, Scheduler::kRepeatForever, 0.0f, false);
    scheduler()->schedule(schedule_selector(Probe::tick), p, 1.0f, Scheduler::kRepeatForever, 0.0f, false);
    step(0.5f, 4);
    EXPECT_EQ(2u, p->frames.size());  // one timer of 1 s, not an every-frame timer as well

    // The phase is kept: half a second in, scheduling again does not restart the second.
    Probe* beat = probe();
    scheduler()->schedule(schedule_selector(Probe::tick), beat, 1.0f, false);
    step(0.5f);
    scheduler()->schedule(schedule_selector(Probe::tick), beat, 1.0f, false);
    step(0.5f);
    // 0.5 before and 0.5 after the second call make one run; a restarted interval would have
    // reached only 0.5 and given none.
    EXPECT_EQ(1u, beat->frames.size());

    // Repeat and delay stay: a once-timer rescheduled as a forever timer still runs once.
    Probe* once = probe();
    scheduler()->schedule(schedule_selector(Probe::tick), once, 0.0f, 0, 1.0f, false);
    scheduler()->schedule(schedule_selector(Probe::tick), once, 0.0f, Scheduler::kRepeatForever, 0.0f, false);
    step(0.5f, 6);
    EXPECT_EQ(1u, once->frames.size());
    // beat first ran on the last frame before once was scheduled, and the 1 s delay takes two
    // frames of 0.5. Had the second call's zero delay been taken over, the difference would be 1.
    EXPECT_EQ(once->frames[0], beat->frames[0] + 2);  // after the 1 s delay

    // A key timer takes the newer callback.
    scheduler()->schedule([p](float) { p->otherRuns++; }, p, 0.0f, false, "k");
    scheduler()->schedule([p](float) { p->otherRuns += 10; }, p, 0.0f, false, "k");
    step(0.1f);
    // 1 would mean that the older callback was kept, 11 that both timers ran.
    EXPECT_EQ(10, p->otherRuns);
}

TEST_F(SchedulerTest, UnscheduleIsSafeAnywhere) {
    Probe* p = probe();
    Probe* q = probe();
    // Harmless when nothing is scheduled.
    scheduler()->unschedule(schedule_selector(Probe::tick), p);
    scheduler()->unschedule("none", p);
    scheduler()->unscheduleAllForTarget(p);

    // p, scheduled first, unschedules itself and q's timer: neither runs again, q not even this frame.
    p->onTick = [p, q]() {
        scheduler()->unschedule(schedule_selector(Probe::tick), p);
        scheduler()->unschedule(schedule_selector(Probe::tick), q);
    };
    scheduler()->schedule(schedule_selector(Probe::tick), p, 0.0f, false);
    scheduler()->schedule(schedule_selector(Probe::tick), q, 0.0f, false);
    step(0.1f, 3);
    EXPECT_EQ(1u, p->frames.size());
    // q's turn comes after p's in the same frame, so this fails if the scheduler still runs timers
    // removed earlier in that frame.
    EXPECT_EQ(0u, q->frames.size());
}

TEST_F(SchedulerTest, ScheduledFromCallbackRunsFromNextFrame) {
    Probe* p = probe();
    Probe* later = probe();
    p->onTick = [later]() {
        scheduler()->schedule(schedule_selector(Probe::tick), later, 0.0f, 0, 0.0f, false);
    };
    scheduler()->schedule(schedule_selector(Probe::tick), p, 0.0f, 0, 0.0f, false);
    step(0.1f);
    EXPECT_EQ(0u, later->frames.size());
    step(0.1f);
    // The new timer has no delay, yet it must wait one frame after p's run instead of joining the
    // pass that created it.
    EXPECT_EQ((std::vector<uint64_t>{p->frames[0] + 1}), later->frames);

    // A once-timer that schedules its own selector again keeps running, once per frame.
    Probe* again = probe();
    again->onTick = [again]() {
        // The size includes the current run, so runs 1 and 2 schedule again and run 3 does not;
        // the two spare frames of the five show that it stops.
        if (again->frames.size() < 3)
            scheduler()->schedule(schedule_selector(Probe::tick), again, 0.0f, 0, 0.0f, false);
    };
    scheduler()->schedule(schedule_selector(Probe::tick), again, 0.0f, 0, 0.0f, false);
    step(0.1f, 5);
    ASSERT_EQ(3u, again->frames.size());
    EXPECT_EQ(again->frames[0] + 2, again->frames[2]);
}

TEST_F(SchedulerTest, PausedTargetKeepsItsTime) {
    Probe* p = probe();
    scheduler()->schedule(schedule_selector(Probe::tick), p, 1.0f, Scheduler::kRepeatForever, 0.0f, false);
    step(0.5f);
    scheduler()->pauseTarget(p);
    EXPECT_TRUE(scheduler()->isTargetPaused(p));
    step(0.5f, 10);
    EXPECT_TRUE(p->frames.empty());
    scheduler()->resumeTarget(p);
    step(0.5f);
    EXPECT_EQ(1u, p->frames.size());  // 0.5 before the pause + 0.5 after

    Probe* fresh = probe();
    scheduler()->schedule(schedule_selector(Probe::tick), fresh, 0.0f, true);  // scheduled paused
    step(0.1f, 3);
    EXPECT_TRUE(fresh->frames.empty());
}

TEST_F(SchedulerTest, TargetRetainedUntilItsLastTimerEnds) {
    // Not made with probe(), because this test releases the object itself and TearDown would
    // release it a second time.
    Probe* p = new Probe();
    scheduler()->schedule(schedule_selector(Probe::tick), p, 0.0f, 1, 0.0f, false);
    scheduler()->schedule(schedule_selector(Probe::other), p, 0.0f, 0, 0.0f, false);
    // One reference from new and one from the scheduler: two timers on the same target share a
    // single retain.
    EXPECT_EQ(2u, p->getReferenceCount());
    step(0.1f);
    // other has ended after its only run, but tick has one repeat left, so the target stays
    // retained.
    EXPECT_EQ(2u, p->getReferenceCount());
    step(0.1f);
    EXPECT_EQ(1u, p->getReferenceCount());
    EXPECT_EQ(2u, p->frames.size());
    EXPECT_EQ(1, p->otherRuns);

    // The last reference dropped from inside the target's own callback: the object outlives the call.
    bool dead = false;
    p->dead = &dead;
    p->onTick = [p]() { scheduler()->unscheduleAllForTarget(p); };
    scheduler()->schedule(schedule_selector(Probe::tick), p, 0.0f, false);
    // Leaves the scheduler's reference as the last one, which the hook then gives up while tick is
    // still running.
    p->release();
    step(0.1f);
    EXPECT_TRUE(dead);  // gone after the frame; ASan would report a use inside the frame
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrivalBeforeTimers) {
    std::vector<std::string> log;
    auto make = [this, &log](const char* name) {
        Probe* p = probe();
        p->log = &log;
        p->name = name;
        return p;
    };
    Probe* timer = make("timer");
    timer->onTick = [&log]() { log.push_back("timer"); };
    // Scheduled before the updates but expected last in the log, so arrival order cannot explain a
    // pass.
    scheduler()->schedule(schedule_selector(Probe::tick), timer, 0.0f, false);
    scheduler()->scheduleUpdate(make("p5"), 5, false);
    scheduler()->scheduleUpdate(make("m1a"), -1, false);
    scheduler()->scheduleUpdate(make("p0"), 0, false);
    scheduler()->scheduleUpdate(make("m1b"), -1, false);
    Probe* moved = make("moved");
    scheduler()->scheduleUpdate(moved, 0, false);
    scheduler()->scheduleUpdate(moved, 10, false);  // again: new priority, still one update
    step(0.1f);
    EXPECT_EQ((std::vector<std::string>{"m1a", "m1b", "p0", "p5", "moved", "timer"}), log);

    log.clear();
    scheduler()->unscheduleUpdate(moved);
    step(0.1f);
    EXPECT_EQ(5u, log.size());
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunOnMainThreadNextFrame) {
    const int kThreads = 4;
    const int kPerThread = 200;
    // Sized before the threads start and filled only by the posted functions, which are expected
    // on the main thread; hence no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen, &offMain, mainId]() {
            for (int i = 0; i < kPerThread; ++i) {
                scheduler()->performFunctionInMainThread([t, i, &seen, &offMain, mainId]() {
                    if (std::this_thread::get_id() != mainId) offMain++;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // All 800 functions are queued once the threads have joined, so the checks below do not depend
    // on thread timing.
    for (auto& th : threads) th.join();
    for (const auto& s : seen) EXPECT_TRUE(s.empty());  // nothing runs before the frame

    engine::Director::getInstance()->pause();
    step(0.1f);
    for (const auto& s : seen) EXPECT_TRUE(s.empty());  // nor while the Director is paused
    engine::Director::getInstance()->resume();

    step(0.1f);
    EXPECT_EQ(0, offMain.load());
    for (const auto& s : seen) {
        // Asserted before the loop indexes s, which would read past the end if functions had been
        // lost.
        ASSERT_EQ(static_cast<size_t>(kPerThread), s.size());
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(i, s[i]);  // each thread's order kept
    }

    // A function posted by a queued function waits for the following frame.
    int stage = 0;
    scheduler()->performFunctionInMainThread([&stage]() {
        stage = 1;
        scheduler()->performFunctionInMainThread([&stage]() { stage = 2; });
    });
    step(0.1f);
    // 2 here would mean that the frame kept draining the queue until it was empty, so a function
    // that reposts itself could hold the frame forever.
    EXPECT_EQ(1, stage);
    step(0.1f);
    EXPECT_EQ(2, stage);
}

}  // namespace
