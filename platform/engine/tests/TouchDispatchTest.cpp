/*
 * Checks how the dispatchers hand touches and the back key to layers: in which order, who may
 * claim or swallow a touch, and what happens when handlers come, go or change during a dispatch.
 * Probe layers append each callback to the shared g_events list and run optional hooks, and the
 * tests compare that list with the expected order. A touch visits one-by-one handlers from the
 * lowest priority number up. Only those that claimed its start hear the rest of it, and
 * all-at-once layers get what was not swallowed. Calling step lets the pool drain, so nodes
 * removed in a callback are freed there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/director/Director.h"
#include "platform/engine/input/KeypadDelegate.h"
#include "platform/engine/input/KeypadDispatcher.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/Layer.h"
#include "testing/InputStageTest.h"
#include "testing/TouchDriver.h"

using engine::Director;
using engine::Event;
using engine::Layer;
using engine::Point;
using engine::Touch;
using engine::TouchDispatcher;
using testing_support::TouchDriver;

namespace {

// Shared by the probes so that the order between different layers can be compared. SetUp empties
// it, and tests clear it again between phases.
std::vector<std::string> g_events;

// A one-by-one layer that records every callback as "name:phase" and claims as told.
class Probe : public Layer {
public:
    // Builds the probe in two steps and gives null if init fails. The result is autoreleased, so
    // the caller must add it to the stage or retain it before the pool drains. Touches are enabled
    // last, when mode, swallowing and priority are already set.
    static Probe* make(const std::string& name, int priority, bool swallows, bool claims) {
        Probe* p = new Probe();
        if (!p->init()) {
            delete p;
            return nullptr;
        }
        p->autorelease();
        p->name_ = name;
        p->claims_ = claims;
        p->setTouchMode(engine::kTouchesOneByOne);
        p->setSwallowsTouches(swallows);
        p->setTouchPriority(priority);
        p->setTouchEnabled(true);
        return p;
    }
    // Recording comes first, so the entry exists even if the hook changes the stage. claims_ is
    // read after the hook, so a hook may take this probe off the stage but must not free it
    // outright.
    bool ccTouchBegan(Touch* touch, Event*) override {
        g_events.push_back(name_ + ":began#" + std::to_string(touch->getID()));
        if (onBegan) onBegan(touch);
        return claims_;
    }
    void ccTouchMoved(Touch* touch, Event*) override {
        g_events.push_back(name_ + ":moved#" + std::to_string(touch->getID()));
        if (onMoved) onMoved(touch);
    }
    void ccTouchEnded(Touch* touch, Event*) override {
        g_events.push_back(name_ + ":ended#" + std::to_string(touch->getID()));
        if (onEnded) onEnded(touch);
    }
    void ccTouchCancelled(Touch* touch, Event*) override {
        g_events.push_back(name_ + ":cancelled#" + std::to_string(touch->getID()));
    }
    // The back key has no claim or swallow result, so a probe cannot keep it from the other
    // listeners.
    void keyBackClicked() override {
        g_events.push_back(name_ + ":back");
        if (onBack) onBack();
    }

    std::string name_;
    bool claims_ = true;
    std::function<void(Touch*)> onBegan;
    std::function<void(Touch*)> onMoved;
    std::function<void(Touch*)> onEnded;
    std::function<void()> onBack;

private:
    Probe() = default;
};

// An all-at-once layer counting the touches of each phase it hears.
class AllAtOnce : public Layer {
public:
    // No touch mode is set, so the layer relies on the default one. The counters add up touches,
    // not calls: one call with two touches counts as 2.
    CREATE_FUNC(AllAtOnce)
    void ccTouchesBegan(const std::vector<Touch*>& touches, Event*) override { began += touches.size(); }
    void ccTouchesMoved(const std::vector<Touch*>& touches, Event*) override { moved += touches.size(); }
    void ccTouchesEnded(const std::vector<Touch*>& touches, Event*) override { ended += touches.size(); }
    size_t began = 0;
    size_t moved = 0;
    size_t ended = 0;
};

// Fixture that starts each test with an empty event list and offers short ways to add probes and
// to reach the dispatcher.
class TouchDispatchTest : public testing_support::InputStageTest {
protected:
    void SetUp() override {
        InputStageTest::SetUp();
        g_events.clear();
    }
    // The stage takes ownership, and entering it registers the probe with the dispatcher. Called
    // from inside a dispatch, the registration waits until that dispatch ends.
    Probe* add(const std::string& name, int priority, bool swallows = true, bool claims = true) {
        Probe* p = Probe::make(name, priority, swallows, claims);
        stage_->addChild(p);
        return p;
    }
    static TouchDispatcher* dispatcher() { return Director::getInstance()->getTouchDispatcher(); }
};

struct HandlerSpec {
    const char* name;
    int priority;
    bool swallows;
    bool claims;
};

struct DispatchCase {
    const char* what;
    std::vector<HandlerSpec> handlers;  // in order of registration
    std::vector<std::string> expected;  // for one tap with id 0
};

}  // namespace

// Each row sets up handlers, taps once and compares the whole event list. Swallowing counts only
// together with a claim: a menu at -128 that refuses the touch lets an overlay at 100 have it,
// although the menu is marked as swallowing. A handler that refuses hears the start and nothing
// else.
TEST_F(TouchDispatchTest, HandlerSetsAgainstATap) {
    const std::vector<DispatchCase> cases = {
        {"dialog over waiting overlay over menu",
         {{"menu", -128, true, true}, {"overlay", -228, true, true}, {"dialog", -10128, true, true}},
         {"dialog:began#0", "dialog:ended#0"}},
        {"waiting overlay over menu",
         {{"menu", -128, true, true}, {"overlay", -228, true, true}},
         {"overlay:began#0", "overlay:ended#0"}},
        {"idle overlay behind a claiming menu",
         {{"overlay", 100, true, true}, {"menu", -128, true, true}},
         {"menu:began#0", "menu:ended#0"}},
        {"idle overlay takes what the menu refuses",
         {{"overlay", 100, true, true}, {"menu", -128, true, false}},
         {"menu:began#0", "overlay:began#0", "overlay:ended#0"}},
        {"message-box buttons before the box before a dialog",
         {{"dialog", -10128, true, true}, {"box", -20000, true, true}, {"button", -20001, true, true}},
         {"button:began#0", "button:ended#0"}},
        {"message box catches what its buttons refuse",
         {{"box", -20000, true, true}, {"button", -20001, true, false}},
         {"button:began#0", "box:began#0", "box:ended#0"}},
        {"equal priorities in order of registration",
         {{"first", 0, false, true}, {"second", 0, true, true}, {"third", 0, true, true}},
         {"first:began#0", "second:began#0", "first:ended#0", "second:ended#0"}},
        {"non-swallowing claimants all get the touch",
         {{"a", -5, false, true}, {"b", 5, false, true}},
         {"a:began#0", "b:began#0", "a:ended#0", "b:ended#0"}},
        {"nobody claims", {{"a", 0, true, false}, {"b", 1, true, false}}, {"a:began#0", "b:began#0"}},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Handlers are added in the order of the list, which decides between equal priorities.
        for (const HandlerSpec& h : c.handlers) add(h.name, h.priority, h.swallows, h.claims);
        g_events.clear();
        TouchDriver::tap(Point(100, 100));
        EXPECT_EQ(g_events, c.expected);
        stage_->removeAllChildren();
        // Emptying the stage must unregister the whole set, or its handlers would take part in the
        // next case.
        EXPECT_EQ(dispatcher()->getHandlerCount(), 0u);
    }
}

TEST_F(TouchDispatchTest, OnlyClaimantsGetMovesEndsAndCancels) {
    // This one swallows but does not claim, so the touch goes on to taker. Taker does both, so
    // behind never hears of it.
    add("refuser", -10, true, false);
    add("taker", 0, true, true);
    add("behind", 10, true, true);
    TouchDriver::down(3, Point(10, 10));
    TouchDriver::move(3, Point(20, 10));
    TouchDriver::cancel(3, Point(20, 10));
    TouchDriver::move(3, Point(30, 10));  // no longer live: nobody hears it
    EXPECT_EQ(g_events, (std::vector<std::string>{"refuser:began#3", "taker:began#3", "taker:moved#3",
                                                  "taker:cancelled#3"}));
    EXPECT_EQ(dispatcher()->getLiveTouchCount(), 0u);
}

TEST_F(TouchDispatchTest, RemovingHandlersAndNodesDuringDispatchIsDeferredAndSafe) {
    // None of the three swallows, so without the removal victim would hear the touch between first
    // and last.
    Probe* first = add("first", -2, false, true);
    Probe* victim = add("victim", -1, false, true);
    add("last", 0, false, true);
    // first removes itself and the next handler from the tree during began: both nodes leave the
    // stage, their registrations go at the end of the dispatch, and victim is not called any more.
    first->onBegan = [first, victim](Touch*) {
        victim->removeFromParent();
        first->removeFromParent();
    };
    TouchDriver::down(0, Point(5, 5));
    EXPECT_EQ(g_events, (std::vector<std::string>{"first:began#0", "last:began#0"}));
    // Both removals were applied when the dispatch of the touch ended, which leaves only last.
    EXPECT_EQ(dispatcher()->getHandlerCount(), 1u);
    step(0.0f);  // drains the pool: the removed nodes are gone (ASan checks nothing touches them)
    TouchDriver::up(0, Point(5, 5));
    EXPECT_EQ(g_events.back(), "last:ended#0");
}

TEST_F(TouchDispatchTest, HandlerRemovedWhileHoldingATouchGetsNoEnd) {
    Probe* holder = add("holder", 0, true, true);
    TouchDriver::down(0, Point(5, 5));
    // Leaving the stage drops the probe's claim as well. The later lift finds no one to tell, and
    // no cancel is sent to the removed probe either.
    holder->removeFromParent();
    step(0.0f);
    TouchDriver::up(0, Point(5, 5));
    EXPECT_EQ(g_events, (std::vector<std::string>{"holder:began#0"}));
}

TEST_F(TouchDispatchTest, CancellingEveryTouchFromInsideACallbackEndsTheDispatchOfThatTouch) {
    // The first claimant cancels every live touch from inside its move or end (a scene that wants a
    // clean slate): every claimant still holding the touch hears one cancel and nothing more, and the
    // touch, owned by then by the dispatcher alone, is released once (ASan checks the dispatch never
    // uses it after that).
    struct Case {
        const char* what;
        bool inMove;
        std::vector<std::string> expected;
    };
    // In the first case the cancel comes while first handles the move, so second never sees that
    // move and both get a cancel. In the second case first has already had its end, so only
    // second, still holding the touch, is cancelled.
    const Case cases[] = {
        {"from a move", true, {"first:moved#0", "first:cancelled#0", "second:cancelled#0"}},
        {"from an end", false, {"first:moved#0", "second:moved#0", "first:ended#0", "second:cancelled#0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe* first = add("first", 0, false, true);
        add("second", 1, false, true);
        AllAtOnce* standard = AllAtOnce::create();
        standard->setTouchEnabled(true);
        stage_->addChild(standard);
        auto cancelAll = [](Touch*) { dispatcher()->cancelAllTouches(); };
        (c.inMove ? first->onMoved : first->onEnded) = cancelAll;
        TouchDriver::down(0, Point(5, 5));
        step(0.0f);  // drains the pool: the live touch is held by the dispatcher alone
        // Drops the two began entries, so the expected lists start with the move.
        g_events.clear();
        TouchDriver::move(0, Point(6, 5));
        TouchDriver::up(0, Point(6, 5));
        EXPECT_EQ(g_events, c.expected);
        // All-at-once layers are served after the one-by-one handlers. A cancel during the move
        // therefore stops the dispatch before this layer is reached, while in the other case the
        // move had already passed through normally.
        EXPECT_EQ(standard->moved, c.inMove ? 0u : 1u);
        EXPECT_EQ(standard->ended, 0u);
        EXPECT_EQ(dispatcher()->getLiveTouchCount(), 0u);
        stage_->removeAllChildren();
        step(0.0f);
    }
}

TEST_F(TouchDispatchTest, PlainDelegateAddedAndRemovedDuringADispatchMayGoBeforeItEnds) {
    // A delegate that is not a Ref lives in a scope inside the callback: it registers and unregisters
    // there, and is gone when the queued changes are applied (ASan checks nothing reads it then).
    Probe* opener = add("opener", 0, false, true);
    // Adding, changing the priority and removing are all queued here, since a dispatch is running.
    // The removal must also void the two earlier entries, because plain is destroyed when the hook
    // returns.
    opener->onBegan = [](Touch*) {
        auto plain = std::make_unique<engine::TouchDelegate>();
        dispatcher()->addTargetedDelegate(plain.get(), -5, true);
        dispatcher()->setPriority(-6, plain.get());
        dispatcher()->removeDelegate(plain.get());
    };
    TouchDriver::tap(Point(1, 1));
    EXPECT_EQ(g_events, (std::vector<std::string>{"opener:began#0", "opener:ended#0"}));
    // Only opener is left; the short-lived delegate never became a handler.
    EXPECT_EQ(dispatcher()->getHandlerCount(), 1u);

    // The same for the back key.
    engine::KeypadDispatcher* keys = Director::getInstance()->getKeypadDispatcher();
    opener->setKeypadEnabled(true);
    opener->onBack = [keys] {
        auto plain = std::make_unique<engine::KeypadDelegate>();
        keys->addDelegate(plain.get());
        keys->removeDelegate(plain.get());
    };
    EXPECT_TRUE(TouchDriver::backKey());
    EXPECT_EQ(g_events.back(), "opener:back");
    // A second key press shows that the listener list is still usable after the queued add and
    // remove.
    EXPECT_TRUE(TouchDriver::backKey());
}

// The new probe has priority -50 and swallows, so it would win over opener if it joined at once.
// The first tap must still go wholly to opener, and the second one wholly to the new probe.
TEST_F(TouchDispatchTest, HandlerAddedDuringDispatchServesFromTheNextTouch) {
    Probe* opener = add("opener", 0, false, true);
    Probe* added = nullptr;
    opener->onBegan = [&](Touch*) {
        if (!added) added = add("added", -50, true, true);
    };
    TouchDriver::tap(Point(1, 1), 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"opener:began#0", "opener:ended#0"}));
    g_events.clear();
    TouchDriver::tap(Point(1, 1), 1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"added:began#1", "added:ended#1"}));
}

TEST_F(TouchDispatchTest, PriorityOfALiveHandlerCanChange) {
    Probe* overlay = add("overlay", 100, true, true);
    add("menu", -128, true, true);
    TouchDriver::tap(Point(1, 1));
    EXPECT_EQ(g_events.front(), "menu:began#0");

    g_events.clear();
    overlay->setTouchPriority(-228);  // the overlay starts waiting
    // Outside a dispatch the new priority can be read back immediately, and the next tap already
    // follows it: -228 comes before the menu's -128.
    EXPECT_EQ(dispatcher()->getPriority(overlay), -228);
    TouchDriver::tap(Point(1, 1));
    EXPECT_EQ(g_events, (std::vector<std::string>{"overlay:began#0", "overlay:ended#0"}));

    // A change made inside a dispatch applies when the dispatch ends.
    g_events.clear();
    overlay->onBegan = [overlay](Touch*) { overlay->setTouchPriority(100); };
    TouchDriver::down(1, Point(1, 1));
    // The dispatch of the touch's start is over when down returns, so the queued change to 100 is
    // already in force although the finger is still down.
    EXPECT_EQ(dispatcher()->getPriority(overlay), 100);
    TouchDriver::up(1, Point(1, 1));  // the claim survives the change
    EXPECT_EQ(g_events, (std::vector<std::string>{"overlay:began#1", "overlay:ended#1"}));
    g_events.clear();
    TouchDriver::tap(Point(1, 1), 2);
    // At 100 the overlay is behind the menu again, which claims and swallows the touch.
    EXPECT_EQ(g_events.front(), "menu:began#2");

    // A layer that enters the stage during a dispatch and changes its priority at once ends
    // registered at the new priority.
    Probe* late = nullptr;
    // The priority changes while the registration itself is still queued at 50. Both must be
    // applied in order, so that the handler ends at -500. The check on late keeps a further touch
    // from adding a second layer.
    overlay->onBegan = [&](Touch*) {
        if (late) return;
        late = add("late", 50);
        late->setTouchPriority(-500);
    };
    overlay->setTouchPriority(-228);
    TouchDriver::tap(Point(1, 1), 3);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(dispatcher()->getPriority(late), -500);
}

TEST_F(TouchDispatchTest, MultiTouchGivesDistinctTouchesWithTheirOwnHistory) {
    std::vector<Touch*> seen;
    Probe* p = add("p", 0, false, true);
    p->onBegan = [&](Touch* t) { seen.push_back(t); };
    TouchDriver::downTwo(7, Point(100, 200), 9, Point(300, 400));
    // Two fingers going down together give one callback per finger, each with its own Touch
    // object.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->getID(), 7);
    EXPECT_EQ(seen[1]->getID(), 9);
    TouchDriver::move(9, Point(310, 380));
    Touch* second = dispatcher()->getTouch(9);
    // The same object serves a touch for its whole life, so the pointer kept from its start is the
    // one found by id later.
    ASSERT_EQ(second, seen[1]);
    EXPECT_EQ(second->getLocation(), Point(310, 380));
    // After one move the previous and the start location are both still (300, 400), which gives
    // the delta (310 - 300, 380 - 400) = (10, -20). The location in view counts y from the top of
    // the 720 high design.
    EXPECT_EQ(second->getPreviousLocation(), Point(300, 400));
    EXPECT_EQ(second->getStartLocation(), Point(300, 400));
    EXPECT_EQ(second->getDelta(), Point(10, -20));
    EXPECT_EQ(second->getLocationInView(), Point(310, 720 - 380));
    engine::Node* node = engine::Node::create();
    node->setPosition(Point(100, 100));
    node->setContentSize(engine::Size(40, 20));
    node->setAnchorPoint(Point(0.5f, 0.5f));  // its lower-left corner at (80, 90)
    // Measured from the lower-left corner: 310 - 80 = 230 and 380 - 90 = 290. The AR form measures
    // from the anchor at (100, 100) instead, giving 210 and 280.
    EXPECT_EQ(node->convertTouchToNodeSpace(second), Point(230, 290));
    EXPECT_EQ(node->convertTouchToNodeSpaceAR(second), Point(210, 280));
    // Moving finger 9 must leave finger 7 where it was.
    EXPECT_EQ(dispatcher()->getTouch(7)->getLocation(), Point(100, 200));
    TouchDriver::up(7, Point(100, 200));
    EXPECT_EQ(dispatcher()->getLiveTouchCount(), 1u);
    EXPECT_EQ(g_events.back(), "p:ended#7");
    TouchDriver::down(9, Point(0, 0));  // an id that is still down is not a new touch
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TouchDispatchTest, FramePixelsMapThroughTheNoBorderPolicy) {
    // A 1000 x 720 frame on the 1280 x 720 design: scale 1, 140 design points cropped on each side.
    Director::getInstance()->getOpenGLView()->setFrameSize(1000, 720);
    Director::getInstance()->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NoBorder);
    Point got;
    Probe* p = add("p", 0, true, true);
    p->onBegan = [&](Touch* t) { got = t->getLocation(); };
    int id = 0;
    float x = 0, y = 0;
    Director::getInstance()->handleTouchesBegin(1, &id, &x, &y);
    // Frame pixels start at the top left with y going down. Pixel (0, 0) is therefore the left
    // edge of the visible part, x 140, and the top of the design, y 720.
    EXPECT_EQ(got, Point(140, 720));
    // A 640 x 360 frame: scale 0.5, nothing cropped.
    Director::getInstance()->getOpenGLView()->setFrameSize(640, 360);
    // Touch 0 was never lifted, so a new id is needed for the probe to hear another start. Pixel
    // (320, 90) divided by 0.5 gives (640, 180), and turning y over gives 720 - 180 = 540.
    id = 1;
    x = 320;
    y = 90;
    Director::getInstance()->handleTouchesBegin(1, &id, &x, &y);
    EXPECT_EQ(got, Point(640, 540));
}

TEST_F(TouchDispatchTest, TouchModesAndEnablingFollowTheStage) {
    Probe* p = add("p", 0, true, true);
    EXPECT_TRUE(dispatcher()->isRegistered(p));
    p->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher()->isRegistered(p));
    p->setTouchEnabled(true);
    EXPECT_TRUE(dispatcher()->isRegistered(p));
    // The extra reference keeps the probe alive while it is off the stage. It is given back once
    // the stage holds the probe again.
    p->retain();
    p->removeFromParent();
    EXPECT_FALSE(dispatcher()->isRegistered(p));
    stage_->addChild(p);
    EXPECT_TRUE(dispatcher()->isRegistered(p));
    p->release();

    // Registering an already registered delegate replaces the registration.
    dispatcher()->addTargetedDelegate(p, -7, true);
    EXPECT_EQ(dispatcher()->getHandlerCount(), 1u);
    EXPECT_EQ(dispatcher()->getPriority(p), -7);

    // With dispatching switched off, a registered handler hears nothing at all.
    dispatcher()->setDispatchEvents(false);
    TouchDriver::tap(Point(1, 1));
    EXPECT_TRUE(g_events.empty());
}

TEST_F(TouchDispatchTest, StandardHandlersGetWhatNoSwallowingHandlerTook) {
    AllAtOnce* layer = AllAtOnce::create();
    layer->setTouchEnabled(true);
    stage_->addChild(layer);
    Probe* p = add("p", 0, true, true);
    p->onBegan = [](Touch*) {};
    p->claims_ = true;
    TouchDriver::tap(Point(1, 1));
    // The probe both claimed and swallowed, so nothing is left for the all-at-once layer. Once the
    // probe refuses, the layer gets the start and the end of the tap.
    EXPECT_EQ(layer->began, 0u);
    p->claims_ = false;
    TouchDriver::tap(Point(1, 1));
    EXPECT_EQ(layer->began, 1u);
    EXPECT_EQ(layer->ended, 1u);
}

TEST_F(TouchDispatchTest, BackKeyReachesTheLayersThatEnabledIt) {
    // The result tells whether any layer was listening, so it is false before the first one
    // enables the key.
    EXPECT_FALSE(TouchDriver::backKey());
    Probe* a = add("a", 0);
    Probe* b = add("b", 0);
    Probe* off = Probe::make("off", 0, true, true);  // never on stage
    off->setKeypadEnabled(true);
    a->setKeypadEnabled(true);
    b->setKeypadEnabled(true);
    EXPECT_TRUE(TouchDriver::backKey());
    // Both layers hear the same key press, in the order in which they enabled it. The third one
    // also enabled it but is not on the stage, so it is not called.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:back", "b:back"}));

    g_events.clear();
    // There are two ways to stop listening, and both must work: b switches the key off while on
    // stage, and a leaves the stage with it still on.
    b->setKeypadEnabled(false);
    a->retain();
    a->removeFromParent();
    EXPECT_FALSE(TouchDriver::backKey());
    EXPECT_TRUE(g_events.empty());
    a->release();
}

TEST_F(TouchDispatchTest, BackKeyHandlerMayCloseAnotherListeningLayer) {
    // The scene closes its pop-up (which also listens to the back key) from its own back handler:
    // the pop-up hears nothing more and is freed safely; one added meanwhile waits for the next key.
    Probe* scene = add("scene", 0);
    Probe* popup = add("popup", 0);
    scene->setKeypadEnabled(true);
    popup->setKeypadEnabled(true);
    Probe* fresh = nullptr;
    scene->onBack = [&]() {
        // On the second key press popup has already been freed, so the hook must return before
        // touching that pointer again.
        if (fresh) return;
        popup->removeFromParent();
        fresh = add("fresh", 0);
        fresh->setKeypadEnabled(true);
    };
    EXPECT_TRUE(TouchDriver::backKey());
    EXPECT_EQ(g_events, (std::vector<std::string>{"scene:back"}));
    // Drains the pool, which frees popup before the next key is sent.
    step(0.0f);
    g_events.clear();
    EXPECT_TRUE(TouchDriver::backKey());
    EXPECT_EQ(g_events, (std::vector<std::string>{"scene:back", "fresh:back"}));
}
