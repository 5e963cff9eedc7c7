/*
 * Exercises the engine's actions by running them on nodes of a test stage and moving time forward
 * in explicit steps. Timed actions are checked through node properties, callback actions through
 * the log each Probe keeps, and node lifetime through a flag its destructor sets. Many tests walk
 * a table of cases, giving each case a new probe and removing it afterwards so that cases do not
 * affect each other. Expected values are worked out by hand, except for random chains of moves,
 * which are compared with a small reference function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/actions/ActionTween.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Node.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/StageTest.h"

namespace {

using namespace engine;

// A node that records calls made to it by callback actions and says when it dies.
class Probe : public Node {
public:
    static Probe* make() {
        Probe* p = new Probe();
        p->init();
        // The pool owns the only reference, so a caller must add the probe to a parent or retain
        // it to keep it beyond the frame.
        p->autorelease();
        return p;
    }
    ~Probe() override {
        // The flag belongs to the test and has to outlive the probe; it stays null when nobody
        // watches for the end.
        if (dead) *dead = true;
    }
    void onCall() { log.push_back("call"); }
    void onCallN(Node* n) { log.push_back(n == this ? "n:self" : "n:other"); }
    void onCallND(Node*, void* data) { log.push_back(std::string("nd:") + static_cast<const char*>(data)); }
    void onCallO(Ref* o) { log.push_back(o ? "o:set" : "o:null"); }
    // Called on a second probe with n as the node to remove, so the log can still be read after n
    // is gone.
    void removeMe(Node* n) {
        log.push_back("remove");
        n->removeFromParentAndCleanup(true);
    }

    std::vector<std::string> log;
    bool* dead = nullptr;
};

class ActionTest : public testing_support::StageTest {
protected:
    // A probe on stage at the origin.
    Probe* addProbe() {
        Probe* p = Probe::make();
        stage_->addChild(p);
        // The stage holds the probe, so the plain pointer is good until the probe is removed.
        return p;
    }
};

// Property probes of the table below.
float posX(Node* n) {
    // These functions share one signature so that the table can name the property to read by plain
    // function pointer.
    return n->getPositionX();
}
float posY(Node* n) {
    return n->getPositionY();
}
float scaleX(Node* n) {
    return n->getScaleX();
}
float rotation(Node* n) {
    return n->getRotation();
}
float opacity(Node* n) {
    return n->getOpacity();
}
float red(Node* n) {
    return n->getColor().r;
}

TEST_F(ActionTest, IntervalActionsTakeTheirValuesAtChosenTimes) {
    struct Case {
        const char* what;
        // A factory, so that each action is created only when its case is run.
        std::function<Action*()> make;
        float (*probe)(Node*);
        // Null leaves the probe at its defaults; the fades and scales that start from 0 set that
        // start here.
        void (*setup)(Node*);
        // Times must ascend, because the clock below only moves forward. The eased rows follow
        // from the curves: EaseOut with rate 2.5 gives 0.5^(1/2.5) = 0.5^0.4, about 0.758, at half
        // time, and EaseIn with rate 2 gives 0.5^2 = 0.25, so 25 of 100.
        std::vector<std::pair<float, float>> timeValue;  // cumulative seconds -> expected value
        // For opacity and colour 0.5 leaves one whole number: FadeIn at half time is 127.5, 128 is
        // expected, and a reading of 127 fails.
        float tolerance;
    };
    // dt 0.05: 20 frames to a second.
    const Case cases[] = {
        {"MoveTo x",
         [] { return MoveTo::create(1.0f, Point(100, 50)); },
         posX,
         nullptr,
         {{0.25f, 25}, {0.5f, 50}, {1.0f, 100}, {1.5f, 100}},
         1e-3f},
        {"MoveBy y",
         [] { return MoveBy::create(0.5f, Point(0, -40)); },
         posY,
         nullptr,
         {{0.25f, -20}, {0.5f, -40}},
         1e-3f},
        // Two hops over 1 s: peaks (height 30) at 0.25 and 0.75, back on the line at 0.5, x linear.
        {"JumpBy peak",
         [] { return JumpBy::create(1.0f, Point(0, 0), 30.0f, 2); },
         posY,
         nullptr,
         {{0.25f, 30}, {0.5f, 0}, {0.75f, 30}, {1.0f, 0}},
         1e-3f},
        {"JumpBy x",
         [] { return JumpBy::create(1.0f, Point(80, 0), 30.0f, 2); },
         posX,
         nullptr,
         {{0.5f, 40}, {1.0f, 80}},
         1e-3f},
        {"ScaleTo",
         [] { return ScaleTo::create(0.3f, 0.1f, 1.0f); },
         scaleX,
         nullptr,
         {{0.15f, 0.55f}, {0.3f, 0.1f}},
         1e-4f},
        {"ScaleBy",
         [] { return ScaleBy::create(1.0f, 3.0f); },
         scaleX,
         nullptr,
         {{0.5f, 2.0f}, {1.0f, 3.0f}},
         1e-4f},
        // The waiting spinner: -30 degrees per 0.1 s.
        {"RotateBy",
         [] { return RotateBy::create(0.1f, -30.0f); },
         rotation,
         nullptr,
         {{0.05f, -15}, {0.1f, -30}},
         1e-3f},
        {"RotateTo short way",
         [] { return RotateTo::create(1.0f, 270.0f); },
         rotation,
         nullptr,
         {{0.5f, -45}, {1.0f, -90}},
         1e-3f},
        {"FadeIn",
         [] { return FadeIn::create(1.5f); },
         opacity,
         [](Node* n) { n->setOpacity(0); },
         {{0.0f, 0}, {0.75f, 128}, {1.5f, 255}},
         0.5f},
        {"FadeOut", [] { return FadeOut::create(1.0f); }, opacity, nullptr, {{0.25f, 191}, {1.0f, 0}}, 0.5f},
        {"FadeTo",
         [] { return FadeTo::create(1.0f, 55); },
         opacity,
         nullptr,
         {{0.5f, 155}, {1.0f, 55}},
         0.5f},
        {"TintTo",
         [] { return TintTo::create(1.0f, 55, 0, 0); },
         red,
         nullptr,
         {{0.5f, 155}, {1.0f, 55}},
         0.5f},
        // Ease-out 2.5 of a scale 0 -> 1 (the toast's pop-in): sqrt-like, ahead of linear.
        {"EaseOut",
         [] { return EaseOut::create(ScaleTo::create(1.0f, 1.0f), 2.5f); },
         scaleX,
         [](Node* n) { n->setScale(0.0f); },
         {{0.5f, std::pow(0.5f, 0.4f)}, {1.0f, 1.0f}},
         1e-4f},
        // Back-out overshoots the end before settling on it.
        {"EaseBackOut",
         [] { return EaseBackOut::create(MoveTo::create(1.0f, Point(100, 0))); },
         posX,
         nullptr,
         {{0.6f, 109.935f}, {1.0f, 100.0f}},
         0.01f},
        {"EaseIn",
         [] { return EaseIn::create(MoveTo::create(1.0f, Point(100, 0)), 2.0f); },
         posX,
         nullptr,
         {{0.5f, 25.0f}, {1.0f, 100.0f}},
         1e-3f},
        {"DelayTime leaves the node",
         [] { return DelayTime::create(1.0f); },
         posX,
         nullptr,
         {{0.5f, 0}, {1.0f, 0}},
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe* p = addProbe();
        // Must come before runAction, so that the action starts from the prepared value.
        if (c.setup) c.setup(p);
        p->runAction(c.make());
        float now = 0.0f;
        for (const auto& tv : c.timeValue) {
            // The slack absorbs rounding in the summed steps: five steps of 0.05 may add up to
            // slightly less than 0.25 and would otherwise cause a sixth. A time of 0 takes no step
            // and reads the value before the action has advanced.
            while (now + 1e-4f < tv.first) {
                step(0.05f);
                now += 0.05f;
            }
            EXPECT_NEAR(c.probe(p), tv.second, c.tolerance) << "at " << tv.first << " s";
        }
        p->removeFromParent();
    }
}

TEST_F(ActionTest, IntervalEndsOnTheFrameItsDurationIsReached) {
    // 60 steps of 1/60 add up to a float a hair off 1: the action still ends on step 60.
    Probe* p = addProbe();
    p->runAction(MoveTo::create(1.0f, Point(60, 0)));
    step(1.0f / 60.0f, 59);
    // After 59 of 60 steps the move must still be running, so an end one frame early fails here.
    EXPECT_EQ(p->numberOfRunningActions(), 1u);
    EXPECT_LT(p->getPositionX(), 60.0f);
    step(1.0f / 60.0f);
    EXPECT_EQ(p->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(p->getPositionX(), 60.0f);
}

TEST_F(ActionTest, ZeroDurationIntervalFinishesAtTheFirstStep) {
    Probe* p = addProbe();
    p->runAction(MoveTo::create(0.0f, Point(7, 8)));
    // A negative duration is expected to behave like a duration of 0.
    p->runAction(ScaleTo::create(-1.0f, 2.0f));
    // Even a step of no time at all must bring both actions to their end values and finish them.
    step(0.0f);
    EXPECT_EQ(p->getPosition(), Point(7, 8));
    EXPECT_FLOAT_EQ(p->getScale(), 2.0f);
    EXPECT_EQ(p->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceRunsChildrenInOrderAcrossBoundaries) {
    struct Case {
        const char* what;
        std::vector<float> dts;
        // For the spanning case, 0.4 + 0.2 = 0.6 s: the first move ends at 0.5 and the 0.1 s left
        // over is a fifth of the second move, so y is 2.
        Point expected;
        // A call standing on a boundary fires in the step that reaches it: at 0.5 s the first call
        // is logged although the second move has not yet moved.
        std::vector<std::string> log;
        bool done;
    };
    // MoveBy 0.5 (10, 0), call, MoveBy 0.5 (0, 10), call.
    const Case cases[] = {
        {"before the first boundary", {0.25f}, Point(5, 0), {}, false},
        {"exactly on the boundary", {0.25f, 0.25f}, Point(10, 0), {"call"}, false},
        {"inside the second move", {0.25f, 0.25f, 0.25f}, Point(10, 5), {"call"}, false},
        {"one step over everything", {5.0f}, Point(10, 10), {"call", "call"}, true},
        {"step that spans a boundary", {0.4f, 0.2f}, Point(10, 2), {"call"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe* p = addProbe();
        p->runAction(Sequence::create(MoveBy::create(0.5f, Point(10, 0)),
                                      CallFunc::create(p, callfunc_selector(Probe::onCall)),
                                      MoveBy::create(0.5f, Point(0, 10)),
                                      CallFunc::create(p, callfunc_selector(Probe::onCall)), nullptr));
        for (float dt : c.dts) step(dt);
        EXPECT_NEAR(p->getPositionX(), c.expected.x, 1e-3f);
        EXPECT_NEAR(p->getPositionY(), c.expected.y, 1e-3f);
        EXPECT_EQ(p->log, c.log);
        // Compares both ways, so an action that ends too early fails just like one that never
        // ends.
        EXPECT_EQ(p->numberOfRunningActions() == 0, c.done);
        p->removeFromParent();
    }
}

TEST_F(ActionTest, InstantChildrenFireOnceWhereverTheyStand) {
    Probe* p = addProbe();
    p->runAction(Sequence::create(CallFunc::create(p, callfunc_selector(Probe::onCall)), Hide::create(),
                                  DelayTime::create(1.0f), Show::create(),
                                  CallFuncN::create(p, callfuncN_selector(Probe::onCallN)), nullptr));
    // The leading call and Hide take no time, so both happen in this first step, and the delay
    // begins in it.
    step(0.1f);
    EXPECT_EQ(p->log, std::vector<std::string>{"call"});
    EXPECT_FALSE(p->isVisible());
    // Brings the total to 2.1 s, well past the 1 s delay, so Show and the last call have run.
    step(0.5f, 4);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->log, (std::vector<std::string>{"call", "n:self"}));
    // Further steps after the end must not fire anything again.
    step(0.5f, 2);
    EXPECT_EQ(p->log.size(), 2u);
}

TEST_F(ActionTest, SpawnFinishesEachChildOnceAndLastsAsLongAsTheLongest) {
    Probe* p = addProbe();
    Action* spawn = p->runAction(
        Spawn::create(MoveBy::create(0.5f, Point(10, 0)), RotateBy::create(1.0f, 90.0f),
                      Sequence::create(DelayTime::create(0.25f),
                                       CallFunc::create(p, callfunc_selector(Probe::onCall)), nullptr),
                      nullptr));
    // The children last 0.5, 1.0 and 0.25 s, so the spawn takes the 1.0 of the rotation. The
    // pointer is used only here, before the action can finish.
    EXPECT_FLOAT_EQ(static_cast<FiniteTimeAction*>(spawn)->getDuration(), 1.0f);
    step(0.25f);
    EXPECT_EQ(p->log.size(), 1u);
    // At 0.75 s the move has been over for a while and must stay at 10, while the rotation stands
    // at 0.75 * 90 = 67.5.
    step(0.5f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 10.0f);
    EXPECT_NEAR(p->getRotation(), 67.5f, 1e-3f);
    EXPECT_EQ(p->numberOfRunningActions(), 1u);
    step(0.25f);
    EXPECT_FLOAT_EQ(p->getRotation(), 90.0f);
    EXPECT_EQ(p->numberOfRunningActions(), 0u);
    // The nested sequence ended at 0.25 s; still one entry shows that later steps did not finish
    // it a second time.
    EXPECT_EQ(p->log.size(), 1u);
}

TEST_F(ActionTest, RepeatRunsTheInnerActionTheGivenNumberOfTimes) {
    struct Case {
        const char* what;
        unsigned int times;
        std::vector<float> dts;
        float x;
        size_t calls;
        bool done;
    };
    // One run lasts 0.1 s and moves x by 1. Seven steps of 0.05 make 0.35 s, past the 0.3 s of
    // three runs; 0.15 s is one run and a half, so x is 1.5 with one call made.
    const Case cases[] = {
        {"three runs stepped finely", 3, std::vector<float>(7, 0.05f), 3.0f, 3, true},
        {"partway through the second run", 3, {0.15f}, 1.5f, 1, false},
        {"one big step finishes all runs", 3, {10.0f}, 3.0f, 3, true},
        {"zero times counts as one", 0, {1.0f}, 1.0f, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe* p = addProbe();
        p->runAction(
            Repeat::create(Sequence::create(MoveBy::create(0.1f, Point(1, 0)),
                                            CallFunc::create(p, callfunc_selector(Probe::onCall)), nullptr),
                           c.times));
        // The 10 s step has to go through all three runs and make each of their calls within one
        // frame.
        for (float dt : c.dts) step(dt);
        EXPECT_NEAR(p->getPositionX(), c.x, 1e-3f);
        EXPECT_EQ(p->log.size(), c.calls);
        EXPECT_EQ(p->numberOfRunningActions() == 0, c.done);
        p->removeFromParent();
    }
}

TEST_F(ActionTest, RepeatForeverCarriesLeftOverTimeIntoTheNextRun) {
    Probe* spinner = addProbe();
    spinner->runAction(RepeatForever::create(RotateBy::create(0.1f, -30.0f)));
    step(0.05f, 20);  // 1 s: ten runs
    // Ten runs of -30 degrees. Time lost at each restart would leave the angle short of -300.
    EXPECT_NEAR(spinner->getRotation(), -300.0f, 1e-2f);
    step(0.25f);  // two and a half runs in one step
    // 0.25 s is 2.5 runs, so -75 degrees are added to -300.
    EXPECT_NEAR(spinner->getRotation(), -375.0f, 1e-2f);
    EXPECT_EQ(spinner->numberOfRunningActions(), 1u);

    // The bobbing arrow: four moves down then four up, for ever, net zero per run.
    Probe* arrow = addProbe();
    arrow->setPosition(0, 100);
    std::vector<FiniteTimeAction*> moves;
    // These four last 0.37 s together and the upward four 0.245 s, which makes a run of 0.615 s.
    for (float d : {0.1f, 0.095f, 0.09f, 0.085f}) moves.push_back(MoveBy::create(d, Point(0, -1)));
    for (float d : {0.08f, 0.06f, 0.055f, 0.05f}) moves.push_back(MoveBy::create(d, Point(0, 1)));
    arrow->runAction(RepeatForever::create(Sequence::create(moves)));
    step(0.37f);  // the end of the four downward moves
    EXPECT_NEAR(arrow->getPositionY(), 96.0f, 1e-3f);
    step(0.245f * 4 + 0.01f);  // back up, then nearly four more runs
    // Each run goes from 100 down to 96 and back, so y has to stay inside this band; a run that
    // failed to return to its start could carry it out.
    EXPECT_GT(arrow->getPositionY(), 95.9f);
    EXPECT_LE(arrow->getPositionY(), 100.0f + 1e-3f);
}

TEST_F(ActionTest, RepeatForeverOfAnInstantRunsOncePerStep) {
    Probe* p = addProbe();
    // The sequence holds only an instant action and so has no duration. Using up left-over time
    // run by run would never end here, hence one run per step.
    p->runAction(RepeatForever::create(static_cast<ActionInterval*>(
        Sequence::create(CallFunc::create(p, callfunc_selector(Probe::onCall)), nullptr))));
    step(0.1f, 3);
    EXPECT_EQ(p->log.size(), 3u);
}

// Reference: where a chain of moves (run `times` times) puts the node after `t` seconds.
float chainX(const std::vector<std::pair<float, float>>& moves, unsigned int times, double t) {
    double x = 0.0;
    for (unsigned int r = 0; r < times; ++r) {
        for (const auto& m : moves) {
            const double d = m.first;
            // With >= a move of zero length is applied at once and never reaches the division by d
            // below. For moves (0.1 s, 10) and (0.2 s, -4) at t = 0.2, the first adds 10 and
            // leaves 0.1 s, half of the second, so the result is about 8.
            if (t >= d) {
                x += m.second;
                t -= d;
            } else {
                return static_cast<float>(x + m.second * (t / d));
            }
        }
    }
    // Time beyond the last run leaves the node at the sum of all moves.
    return static_cast<float>(x);
}

TEST_F(ActionTest, RandomChainsOfMovesMatchTheReferenceAtEveryStep) {
    // A fixed seed gives the same 200 chains on each run, so a failing trial can be repeated by
    // its number.
    unsigned int seed = 12345;
    auto next = [&seed](unsigned int n) {
        // Unsigned arithmetic wraps around by definition, which this generator relies on. The
        // upper bits are used and reduced to 0 .. n-1.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<std::pair<float, float>> moves;
        std::vector<FiniteTimeAction*> actions;
        const unsigned int count = 1 + next(5);
        for (unsigned int i = 0; i < count; ++i) {
            const float d = 0.05f * static_cast<float>(next(6));  // 0 to 0.25 s, zero-length moves included
            // Whole distances from -20 to 20, so moves can go either way or stand still.
            const float dx = static_cast<float>(next(41)) - 20.0f;
            // The same duration and distance go to the reference and to the action, in the same
            // order.
            moves.emplace_back(d, dx);
            actions.push_back(MoveBy::create(d, Point(dx, 0)));
        }
        const unsigned int times = 1 + next(3);
        Probe* p = addProbe();
        p->runAction(Repeat::create(Sequence::create(actions), times));
        double now = 0.0;
        // A chain lasts at most 5 * 0.25 * 3 = 3.75 s, so the 10 s limit matters only if an action
        // fails to finish.
        while (p->numberOfRunningActions() > 0 && now < 10.0) {
            // Steps of 0.001 to 0.3 s: some fall within one move, others jump over several moves
            // or a whole run.
            const float dt = 0.001f * static_cast<float>(1 + next(300));
            step(dt);
            now += dt;
            ASSERT_NEAR(p->getPositionX(), chainX(moves, times, now), 2e-3f) << "at " << now << " s";
        }
        // A time far past the end makes the reference return the full sum, which is where the
        // finished action must have left the node.
        EXPECT_NEAR(p->getPositionX(), chainX(moves, times, 1e9), 2e-3f);
        p->removeFromParent();
    }
}

TEST_F(ActionTest, TagsSelectWhichActionStops) {
    Probe* p = addProbe();
    Action* move = MoveBy::create(1.0f, Point(100, 0));
    move->setTag(1024);
    Action* fade = FadeOut::create(1.0f);
    fade->setTag(1025);
    p->runAction(move);
    p->runAction(fade);
    p->runAction(RotateBy::create(1.0f, 90.0f));
    EXPECT_EQ(p->getActionByTag(1024), move);
    step(0.5f);
    // Stops the move half way, at x = 50, and leaves the fade and the untagged rotation running.
    p->stopActionByTag(1024);
    p->stopActionByTag(7);  // no such tag: harmless
    EXPECT_EQ(p->getActionByTag(1024), nullptr);
    EXPECT_EQ(p->numberOfRunningActions(), 2u);
    step(0.25f);
    // The stopped move keeps its last position, while the rotation went on to 0.75 * 90 = 67.5.
    EXPECT_FLOAT_EQ(p->getPositionX(), 50.0f);
    EXPECT_NEAR(p->getRotation(), 67.5f, 1e-3f);
    p->stopAllActions();
    // This would complete the rotation at 90 if stopAllActions had left it in place.
    step(0.25f);
    EXPECT_EQ(p->numberOfRunningActions(), 0u);
    EXPECT_NEAR(p->getRotation(), 67.5f, 1e-3f);
}

TEST_F(ActionTest, ActionsPauseWithTheirNode) {
    Probe* p = addProbe();
    // Keeps the probe alive while it has no parent; the release at the end of the test matches it.
    p->retain();
    p->runAction(MoveBy::create(1.0f, Point(100, 0)));
    step(0.25f);
    p->removeFromParentAndCleanup(false);  // off stage, actions kept but paused
    step(0.5f);
    // The 0.5 s spent off stage do not count: the move stands at its first quarter.
    EXPECT_FLOAT_EQ(p->getPositionX(), 25.0f);
    stage_->addChild(p);
    step(0.25f);
    // Back on stage the move goes on from 25 with no restart, so another quarter second gives 50.
    EXPECT_FLOAT_EQ(p->getPositionX(), 50.0f);
    p->pauseSchedulerAndActions();
    step(0.25f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 50.0f);
    p->resumeSchedulerAndActions();
    // The remaining half of the move, after pausing by hand held it at 50 for one step.
    step(0.5f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 100.0f);

    // Run while off stage: starts paused, runs once on stage.
    p->removeFromParentAndCleanup(false);
    p->runAction(MoveBy::create(0.5f, Point(-100, 0)));
    step(0.5f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 100.0f);
    stage_->addChild(p);
    // The move runs its full 0.5 s only now, taking x from 100 back to 0.
    step(0.5f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 0.0f);
    p->release();
}

TEST_F(ActionTest, CallbackThatRemovesItsOwnNodeIsSafe) {
    bool dead = false;
    Probe* p = addProbe();
    p->dead = &dead;
    Probe* owner = addProbe();
    p->runAction(Sequence::create(CallFuncN::create(owner, callfuncN_selector(Probe::removeMe)),
                                  MoveBy::create(1.0f, Point(10, 0)), nullptr));
    // A second action on the same node, so its removal happens while another of its actions is
    // still active.
    p->runAction(RotateBy::create(1.0f, 10.0f));
    step(0.1f);  // the node goes once the frame's steps are over
    EXPECT_EQ(owner->log, std::vector<std::string>{"remove"});
    EXPECT_TRUE(dead);
    // Only owner is left on the stage.
    EXPECT_EQ(stage_->getChildrenCount(), 1u);
    // Runs one more frame after the node's end, with the owner still on stage.
    step(0.1f);

    // RemoveSelf at the end of a sequence, and stopAllActions from inside a callback.
    bool dead2 = false;
    Probe* q = addProbe();
    q->dead = &dead2;
    // Needs 0.2 s to reach RemoveSelf; the stop at 0.1 s must come first and prevent it.
    q->runAction(Sequence::create(FadeOut::create(0.2f), RemoveSelf::create(), nullptr));
    q->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([q] { q->stopAllActions(); }),
                                  CallFunc::create([q] { q->log.push_back("after stop"); }), nullptr));
    step(0.1f);
    EXPECT_EQ(q->numberOfRunningActions(), 0u);
    // Still on stage, since the fade's sequence was stopped before its RemoveSelf.
    EXPECT_NE(q->getParent(), nullptr);
    // Actions must still work after the stop, and this one does take the node away.
    q->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    step(0.1f, 3);
    EXPECT_TRUE(dead2);
}

TEST_F(ActionTest, CallbacksPassNodeDataAndObject) {
    Probe* p = addProbe();
    static char data[] = "seat3";
    // Never added to the stage, so once the pool lets go only the action's reference keeps it
    // alive.
    Probe* other = Probe::make();
    p->runAction(Sequence::create(
        CallFuncND::create(p, callfuncND_selector(Probe::onCallND), data),
        CallFuncO::create(p, callfuncO_selector(Probe::onCallO), other),
        CallFuncN::create([p](Node* n) { p->log.push_back(n == p ? "fn:self" : "fn:?"); }), nullptr));
    // The object is retained by the action past the frame's pool.
    EXPECT_GE(other->getReferenceCount(), 2u);
    step(0.1f);
    // All three instants run in one step and in sequence order; the last one uses the function
    // form of the callback.
    EXPECT_EQ(p->log, (std::vector<std::string>{"nd:seat3", "o:set", "fn:self"}));
}

// Both a node, so that it can run actions, and a tween delegate that records each value and key it
// is given.
class ZoomProbe : public Node, public ActionTweenDelegate {
public:
    static ZoomProbe* make() {
        ZoomProbe* z = new ZoomProbe();
        z->init();
        z->autorelease();
        return z;
    }
    void updateTweenAction(float value, const std::string& key) override {
        values.push_back(value);
        keys.push_back(key);
    }
    std::vector<float> values;
    std::vector<std::string> keys;
};

TEST_F(ActionTest, TweenDrivesTheKeyedValue) {
    ZoomProbe* z = ZoomProbe::make();
    stage_->addChild(z);
    z->runAction(ActionTween::create(0.15f, "zoomScale", 1.0f, 2.5f));
    step(0.05f, 4);
    // The tween lasts three of the four steps and delivers 1.5, 2.0 and 2.5; the fourth step must
    // add nothing.
    ASSERT_EQ(z->values.size(), 3u);
    EXPECT_NEAR(z->values[0], 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(z->values[2], 2.5f);
    EXPECT_EQ(z->keys[0], "zoomScale");

    // A target that is no tween delegate is left alone.
    recordLogs();
    Probe* p = addProbe();
    p->runAction(ActionTween::create(0.1f, "zoomScale", 0.0f, 1.0f));
    step(0.2f);
    // The action still runs out in the normal way on such a target, leaving only a log line.
    EXPECT_EQ(p->numberOfRunningActions(), 0u);
    EXPECT_TRUE(logged("ActionTween"));
}

TEST_F(ActionTest, MissingInnerActionsGiveNullWithALogLine) {
    recordLogs();
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    // One null among valid children is enough to refuse the whole sequence.
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{DelayTime::create(1), nullptr}), nullptr);
    EXPECT_EQ(Spawn::create(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseOut::create(nullptr, 2.0f), nullptr);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    EXPECT_EQ(CallFunc::create(nullptr, nullptr), nullptr);
    // One line for each of the eight refused calls above, so a new call here needs a new count.
    EXPECT_EQ(logs_.size(), 8u);
    // A bad rate is replaced by 1 (linear), never a division by zero.
    Probe* p = addProbe();
    p->runAction(EaseOut::create(MoveTo::create(1.0f, Point(10, 0)), 0.0f));
    step(0.5f);
    // Half of the 10 after half the time, as a linear course gives.
    EXPECT_NEAR(p->getPositionX(), 5.0f, 1e-4f);
}

}  // namespace
