/*
 * Drives the Director frame by frame and compares a shared string log with the exact order of
 * events expected. Scenes write their enter, exit, tick, draw and destruction to that log. A scene
 * change is requested between frames and takes effect in the next step, so the scene tests clear
 * the log, make the request, step and compare. Pausing, stopping and the autorelease pool are
 * checked through the same log, helped by counters. The last tests leave scenes aside for NoBorder
 * scaling, the refusal of unusable sizes and the limits of the real-time loop.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/actions/Action.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/EngineTest.h"

namespace {

using engine::Director;
using engine::Scene;

// The log is borrowed, and even the destructor writes to it, so the vector must outlive the scene.
class LogScene : public Scene {
public:
    // The fields are set before init() so that nothing can reach a null log. autorelease() gives
    // the creation reference to the pool: the scene outlives the frame only if something, here the
    // Director, has retained it by then.
    static LogScene* make(const std::string& name, std::vector<std::string>* log) {
        LogScene* s = new LogScene();
        s->name_ = name;
        s->log_ = log;
        s->init();
        s->autorelease();
        return s;
    }
    // Marks the loss of the last reference. This is how the tests tell a scene that was merely
    // covered (".exit" alone) from one that was dropped (".exit" and then ".gone").
    ~LogScene() override { log_->push_back(name_ + ".gone"); }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + ".enter");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(name_ + ".exit");
    }
    void draw() override { log_->push_back(name_ + ".draw"); }
    // Not an override: it runs only once a test schedules it through schedule_selector, and its
    // float parameter is what that selector type requires.
    void tick(float) { log_->push_back(name_ + ".tick"); }

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

// Its one visible effect is the log entry on destruction, which shows when the pool let go of it.
struct Tracked : engine::Ref {
    explicit Tracked(std::vector<std::string>* log) : log_(log) {}
    ~Tracked() override { log_->push_back("released"); }
    std::vector<std::string>* log_;
};

// Since isDone() stays false the action is not retired, so steps equals the number of frames in
// which actions were advanced.
class CountingAction : public engine::Action {
public:
    void step(float) override { ++steps; }
    bool isDone() const override { return false; }
    int steps = 0;
};

class DirectorTest : public testing_support::EngineTest {
protected:
    // Outlives the scenes and observers that write to it (they go in TearDown).
    std::vector<std::string> log;
};

TEST_F(DirectorTest, ReplaceSceneExitsTheOldBeforeEnteringTheNewAtTheNextFrame) {
    Director* d = Director::getInstance();
    LogScene* a = LogScene::make("A", &log);
    d->runWithScene(a);
    // runWithScene() only queues the scene; there is no running scene until a frame has carried
    // out the change.
    EXPECT_EQ(nullptr, d->getRunningScene());
    step(0.1f);
    EXPECT_EQ(a, d->getRunningScene());
    // An interval of 0 makes the timer fire in each frame's scheduler pass, so one step gives one
    // ".tick" entry.
    a->schedule(schedule_selector(LogScene::tick), 0.0f);

    log.clear();
    d->replaceScene(LogScene::make("B", &log));
    EXPECT_EQ(a, d->getRunningScene());  // until the next frame
    step(0.1f);
    // A's timer runs in the frame's scheduler pass, then the switch, then B draws; A is cleaned up and
    // goes with its last reference.
    EXPECT_EQ((std::vector<std::string>{"A.tick", "A.exit", "A.gone", "B.enter", "B.draw"}), log);
    // Replacing swaps the top of the scene stack instead of adding to it, so the count stays at 1.
    EXPECT_EQ(1u, d->getSceneCount());
}

TEST_F(DirectorTest, PushKeepsTheCoveredSceneAndPopReturnsToIt) {
    Director* d = Director::getInstance();
    LogScene* a = LogScene::make("A", &log);
    d->runWithScene(a);
    step(0.1f);
    a->schedule(schedule_selector(LogScene::tick), 0.0f);
    LogScene* b = LogScene::make("B", &log);
    d->pushScene(b);
    step(0.1f);
    // The frame that carries out the push is left out of the comparison, because A's timer still
    // runs in it before the switch. The step after it shows the steady state.
    log.clear();
    step(0.1f);
    EXPECT_EQ((std::vector<std::string>{"B.draw"}), log);  // A is off stage: its timer is paused

    log.clear();
    d->popScene();
    step(0.1f);
    // A enters and draws but has no tick in this frame: the scheduler pass came before the switch,
    // while A was still paused. The tick returns one frame later.
    EXPECT_EQ((std::vector<std::string>{"B.exit", "B.gone", "A.enter", "A.draw"}), log);
    log.clear();
    step(0.1f);
    EXPECT_EQ((std::vector<std::string>{"A.tick", "A.draw"}), log);  // A's timer survived the push

    log.clear();
    d->popScene();  // the last scene: the Director ends
    step(0.1f);
    EXPECT_TRUE(d->isEnded());
    EXPECT_EQ(nullptr, d->getRunningScene());
    EXPECT_EQ((std::vector<std::string>{"A.exit", "A.gone"}), log);
}

TEST_F(DirectorTest, SeveralSceneChangesInOneFrameKeepTheLast) {
    Director* d = Director::getInstance();
    d->runWithScene(LogScene::make("A", &log));
    step(0.1f);

    // Two replacements: B is never entered and goes with the frame.
    log.clear();
    d->replaceScene(LogScene::make("B", &log));
    d->replaceScene(LogScene::make("C", &log));
    step(0.1f);
    // A loses its last reference at the switch, hence "A.gone" before C enters. B was held by the
    // autorelease pool alone once C took its place, so it goes when the pool drains after the
    // drawing.
    EXPECT_EQ((std::vector<std::string>{"A.exit", "A.gone", "C.enter", "C.draw", "B.gone"}), log);

    // A push undone by a pop before the frame: the running scene stays, untouched.
    log.clear();
    d->pushScene(LogScene::make("D", &log));
    d->popScene();
    step(0.1f);
    // C has neither an exit nor an enter entry: what counts is the scene on top when the frame
    // starts, and that is C again.
    EXPECT_EQ((std::vector<std::string>{"C.draw", "D.gone"}), log);
    EXPECT_EQ(1u, d->getSceneCount());
}

TEST_F(DirectorTest, MixedSceneChangesInOneFrameCleanUpOnlyASceneThatLeftTheStack) {
    // The running scene A ticks; two changes land in one frame. A is cleaned up (its timer goes, and
    // it goes) exactly when the changes took it off the scene stack.
    struct Case {
        const char* what;
        bool pushFirst;
        std::vector<std::string> afterFrame;
    };
    const Case cases[] = {
        {"push B, then replace B with C: A stays covered",
         true,
         {"A.tick", "A.exit", "C.enter", "C.draw", "B.gone"}},
        {"replace A with B, then push C: A left the stack",
         false,
         {"A.tick", "A.exit", "A.gone", "C.enter", "C.draw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Tearing down the previous case's scenes writes to the log, so the log is cleared only
        // after this reset and the first frame.
        resetEngine();
        Director* d = Director::getInstance();
        LogScene* a = LogScene::make("A", &log);
        d->runWithScene(a);
        step(0.1f);
        log.clear();
        a->schedule(schedule_selector(LogScene::tick), 0.0f);
        // Both orders end with C running and two scenes on the stack. Push then replace leaves A
        // below C, while replace then push leaves B below C. Only the first keeps A, and with it
        // A's timer.
        if (c.pushFirst) {
            d->pushScene(LogScene::make("B", &log));
            d->replaceScene(LogScene::make("C", &log));
        } else {
            d->replaceScene(LogScene::make("B", &log));
            d->pushScene(LogScene::make("C", &log));
        }
        step(0.1f);
        EXPECT_EQ(c.afterFrame, log);
        log.clear();
        // Popping C uncovers what really lay beneath it, which the first comparison could not show
        // directly.
        d->popScene();
        step(0.1f);
        if (c.pushFirst) {
            EXPECT_EQ((std::vector<std::string>{"C.exit", "C.gone", "A.enter", "A.draw"}), log);
            log.clear();
            step(0.1f);
            EXPECT_EQ((std::vector<std::string>{"A.tick", "A.draw"}), log);  // its timer survived
        } else {
            // B was requested in the earlier frame but covered by C before that frame ran, so this
            // is the first time it enters.
            EXPECT_EQ((std::vector<std::string>{"C.exit", "C.gone", "B.enter", "B.draw"}), log);
        }
    }
}

TEST_F(DirectorTest, FrameRunsTimersThenDrawsThenDrainsThePool) {
    Director* d = Director::getInstance();
    LogScene* s = LogScene::make("S", &log);
    d->runWithScene(s);
    step(0.1f);
    // The timer's callback gives the object's only reference to the pool. Had the pool drained
    // right after the timers, "released" would come before "S.draw" in the log.
    s->scheduleOnce([this](float) { (new Tracked(&log))->autorelease(); }, 0.0f, "make");
    log.clear();
    step(0.1f);
    EXPECT_EQ((std::vector<std::string>{"S.draw", "released"}), log);
}

TEST_F(DirectorTest, PauseAndStopAnimationHoldTimersActionsAndDelivery) {
    Director* d = Director::getInstance();
    LogScene* s = LogScene::make("S", &log);
    d->runWithScene(s);
    step(0.1f);
    s->schedule(schedule_selector(LogScene::tick), 0.0f);
    auto* action = new CountingAction();
    s->runAction(action);
    // Drops the creation reference, leaving the scene as the holder. The raw pointer stays usable
    // below because the scene lives on and the action does not finish.
    action->release();
    int delivered = 0;
    std::vector<int> urgent;

    d->pause();
    // An ordinary function waits in the queue while the Director is paused; it is delivered by the
    // first frame that runs after resume() and startAnimation().
    d->getScheduler()->performFunctionInMainThread([&delivered]() { ++delivered; });
    // Urgent functions (answers another thread waits for) run even while paused, in order.
    d->getScheduler()->performUrgentFunctionInMainThread([&urgent]() { urgent.push_back(1); });
    d->getScheduler()->performUrgentFunctionInMainThread([&urgent]() { urgent.push_back(2); });
    log.clear();
    step(0.1f, 3);
    EXPECT_EQ((std::vector<std::string>{"S.draw", "S.draw", "S.draw"}), log);  // still drawn
    EXPECT_EQ(0, action->steps);
    EXPECT_EQ(0, delivered);
    EXPECT_EQ((std::vector<int>{1, 2}), urgent);
    d->resume();

    d->stopAnimation();
    // Stopping goes further than pausing: no frame runs, so even an urgent function stays queued,
    // and it is carried out in the first frame after startAnimation().
    d->getScheduler()->performUrgentFunctionInMainThread([&urgent]() { urgent.push_back(3); });
    log.clear();
    step(0.1f, 3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(0, delivered);
    EXPECT_EQ(2u, urgent.size());  // no frame at all
    d->startAnimation();

    step(0.1f);
    // The three paused and three stopped steps are not made up for: a single step afterwards gives
    // one tick, one action step and one delivery.
    EXPECT_EQ((std::vector<std::string>{"S.tick", "S.draw"}), log);
    EXPECT_EQ(1, action->steps);
    EXPECT_EQ(1, delivered);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), urgent);

    // A reset drops what is still queued.
    d->getScheduler()->performUrgentFunctionInMainThread([&urgent]() { urgent.push_back(4); });
    d->reset();
    step(0.1f);
    EXPECT_EQ(3u, urgent.size());
}

TEST_F(DirectorTest, NoBorderViewCoversTheFrame) {
    struct Case {
        float frameW, frameH;
        float scale, visibleW, visibleH, originX, originY;
    };
    // The expected scale is the larger of frameW / 1280 and frameH / 720, so the design covers the
    // frame on both axes. For 1024x768 these are 0.8 and 1.0667; the larger gives a visible width
    // of 1024 / 1.0667 = 960, and the origin is half of the cropped rest, (1280 - 960) / 2 = 160.
    const Case cases[] = {
        {1280, 720, 1.0f, 1280, 720, 0, 0},
        {2560, 1440, 2.0f, 1280, 720, 0, 0},
        {1024, 768, 768.0f / 720, 960, 720, 160, 0},     // 4:3 crops the sides
        {2400, 1080, 2400.0f / 1280, 1280, 576, 0, 72},  // tall phones crop top and bottom
        {854, 480, 854.0f / 1280, 1280, 480 * 1280.0f / 854, 0, (720 - 480 * 1280.0f / 854) / 2},
    };
    Director* d = Director::getInstance();
    for (const Case& c : cases) {
        d->getOpenGLView()->setFrameSize(c.frameW, c.frameH);
        d->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NoBorder);
        engine::GLView* view = d->getOpenGLView();
        EXPECT_FLOAT_EQ(c.scale, view->getScaleX()) << c.frameW;
        EXPECT_FLOAT_EQ(c.scale, view->getScaleY()) << c.frameW;
        EXPECT_NEAR(c.visibleW, d->getVisibleSize().width, 1e-3) << c.frameW;
        EXPECT_NEAR(c.visibleH, d->getVisibleSize().height, 1e-3) << c.frameW;
        EXPECT_NEAR(c.originX, d->getVisibleOrigin().x, 1e-3) << c.frameW;
        EXPECT_NEAR(c.originY, d->getVisibleOrigin().y, 1e-3) << c.frameW;
        // Cropping changes the visible size and origin, while the window size keeps reporting the
        // full design size.
        EXPECT_EQ(engine::Size(1280, 720), d->getWinSize());
    }
}

TEST_F(DirectorTest, FrameAndDesignSizesThatAreNotPositiveAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each pair has at least one unusable side. NaN compares false with everything, so a test such
    // as "size <= 0" does not catch it, and infinity passes that test too.
    const float bad[][2] = {
        {0, 0}, {0, 720}, {1280, -1}, {nan, 720}, {1280, std::numeric_limits<float>::infinity()}};
    Director* d = Director::getInstance();
    engine::GLView* view = d->getOpenGLView();
    // A valid state to fall back on: 2560x1440 over 1280x720 gives a scale of 2. Every refused
    // call below must leave these values as they are.
    view->setFrameSize(2560, 1440);
    d->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NoBorder);
    int warnings = 0;
    // The comparison adds 1 for each message at Warn level. Five bad pairs, each given to two
    // setters, make the 10 expected at the end.
    engine::setLogSink(
        [&](engine::LogLevel level, const std::string&) { warnings += level == engine::LogLevel::Warn; });
    for (const auto& size : bad) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        view->setFrameSize(size[0], size[1]);
        d->setDesignResolutionSize(size[0], size[1], engine::ResolutionPolicy::NoBorder);
        EXPECT_EQ(engine::Size(2560, 1440), view->getFrameSize());
        EXPECT_EQ(engine::Size(1280, 720), d->getWinSize());
        EXPECT_FLOAT_EQ(2.0f, view->getScaleX());
        EXPECT_EQ(engine::Size(1280, 720), d->getVisibleSize());
        EXPECT_EQ(engine::Point(0, 0), d->getVisibleOrigin());
    }
    // The sink refers to the local counter, so it must be removed before the test returns; a later
    // message would otherwise write to a variable that is gone.
    engine::setLogSink(nullptr);
    EXPECT_EQ(warnings, 10);
}

TEST_F(DirectorTest, RealTimeLoopStopsAtItsLimits) {
    Director* d = Director::getInstance();
    d->setAnimationInterval(0.001);  // keeps the test short; the host runs at 1/60
    d->runWithScene(Scene::create());
    // The result is the number of frames run. The 0.0 and the null flag set no limit of their own
    // here, so the frame count of 5 ends the loop.
    EXPECT_EQ(5u, d->runRealTime(5, 0.0, nullptr));
    EXPECT_EQ(5u, d->getTotalFrames());

    std::atomic<bool> stop{true};
    // A flag raised before the call stops the loop before its first frame.
    EXPECT_EQ(0u, d->runRealTime(0, 0.0, &stop));

    d->end();
    // end() takes effect within a frame, so one of the 100 allowed frames still runs.
    EXPECT_EQ(1u, d->runRealTime(100, 0.0, nullptr));  // the frame that ends it
    EXPECT_TRUE(d->isEnded());
}

}  // namespace
