#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/actions/Action.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Node.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/EngineTest.h"

namespace {

using engine::Node;
using engine::Point;
using engine::Rect;
using engine::Size;

// A node that logs its hooks, draws and timer runs into a shared log.
class LogNode : public Node {
public:
    // draws: log the node's draw calls as its bare name.
    static LogNode* make(const std::string& name, std::vector<std::string>* log, bool draws = false) {
        LogNode* n = new LogNode();
        n->name_ = name;
        n->log_ = log;
        n->draws_ = draws;
        n->init();
        n->autorelease();
        return n;
    }
    void onEnter() override {
        Node::onEnter();
        log_->push_back(name_ + ".enter");
    }
    void onExit() override {
        Node::onExit();
        log_->push_back(name_ + ".exit");
    }
    void draw() override {
        if (draws_) log_->push_back(name_);
    }
    void tick(float) { log_->push_back(name_ + ".tick"); }

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
    bool draws_ = false;
};

// An action that counts its steps and never finishes by itself.
class CountingAction : public engine::Action {
public:
    static CountingAction* make() {
        auto* a = new CountingAction();
        a->autorelease();
        return a;
    }
    void step(float) override { ++steps; }
    bool isDone() const override { return false; }
    int steps = 0;
};

class NodeTest : public testing_support::EngineTest {
protected:
    // Outlives the nodes that write to it (they go in TearDown).
    std::vector<std::string> log;

    // A running scene to put nodes on stage.
    engine::Scene* stage() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step(0.0f);
        return scene;
    }
};

TEST_F(NodeTest, ChildrenOrderedByZThenArrivalAndDrawnAroundTheParent) {
    LogNode* root = LogNode::make("root", &log, true);
    root->retain();
    root->addChild(LogNode::make("a0", &log, true), 0);
    root->addChild(LogNode::make("m1", &log, true), -1);
    root->addChild(LogNode::make("b0", &log, true), 0);
    root->addChild(LogNode::make("p2", &log, true), 2);
    root->addChild(LogNode::make("m5", &log, true), -5);
    root->addChild(LogNode::make("c0", &log, true), 0, 7);

    root->visit();
    EXPECT_EQ((std::vector<std::string>{"m5", "m1", "root", "a0", "b0", "c0", "p2"}), log);

    // Reordering gives a new arrival: a0 goes behind its equals; a child moved below zero draws first.
    root->reorderChild(root->getChildren()[2], 0);  // a0
    root->getChildByTag(7)->setZOrder(-1);          // c0
    log.clear();
    root->visit();
    EXPECT_EQ((std::vector<std::string>{"m5", "m1", "c0", "root", "b0", "a0", "p2"}), log);

    // Invisible nodes draw nothing, children included.
    root->getChildByTag(7)->setVisible(false);
    root->setVisible(true);
    log.clear();
    root->visit();
    EXPECT_EQ(6u, log.size());
    root->release();
}

TEST_F(NodeTest, TagsAndRemoval) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child, 0, 5);
    EXPECT_EQ(child, parent->getChildByTag(5));
    EXPECT_EQ(nullptr, parent->getChildByTag(6));
    EXPECT_EQ(parent, child->getParent());

    Node* other = Node::create();
    other->addChild(child);  // refused: child already has a parent
    EXPECT_EQ(0u, other->getChildrenCount());

    child->retain();
    const unsigned int held = child->getReferenceCount();
    child->removeFromParent();
    EXPECT_EQ(nullptr, child->getParent());
    EXPECT_EQ(held - 1, child->getReferenceCount());  // the parent's reference went
    parent->removeChildByTag(5);                      // nothing left with the tag: harmless
    parent->addChild(child, 0, 5);
    parent->removeAllChildren();
    EXPECT_EQ(0u, parent->getChildrenCount());
    child->release();
}

TEST_F(NodeTest, EnterAndExitRunParentBeforeChild) {
    engine::Scene* scene = stage();
    LogNode* parent = LogNode::make("parent", &log);
    LogNode* child = LogNode::make("child", &log);
    parent->addChild(child);
    EXPECT_FALSE(parent->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // Each override logs after calling the base, which enters the children first.
    EXPECT_EQ((std::vector<std::string>{"child.enter", "parent.enter"}), log);

    log.clear();
    LogNode* late = LogNode::make("late", &log);
    parent->addChild(late);  // added to a running parent: enters at once
    EXPECT_EQ((std::vector<std::string>{"late.enter"}), log);

    log.clear();
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ((std::vector<std::string>{"child.exit", "late.exit", "parent.exit"}), log);
}

// Leaves its parent from its own exit hook, before the base hook has run.
class SelfRemovingNode : public Node {
public:
    static SelfRemovingNode* make() {
        auto* n = new SelfRemovingNode();
        n->init();
        n->autorelease();
        return n;
    }
    void onExit() override {
        ++exits;
        removeFromParent();
        Node::onExit();
    }
    int exits = 0;
};

TEST_F(NodeTest, ExitHookThatRemovesItsOwnNodeRunsOnce) {
    engine::Scene* scene = stage();
    Node* parent = Node::create();
    SelfRemovingNode* child = SelfRemovingNode::make();
    child->retain();
    parent->addChild(child);
    scene->addChild(parent);
    parent->removeChild(child);
    EXPECT_EQ(child->exits, 1);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // The same when the hook runs because an ancestor leaves the stage.
    parent->addChild(child);
    child->exits = 0;
    scene->removeChild(parent);
    EXPECT_EQ(child->exits, 1);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST_F(NodeTest, TimersAndActionsPauseOffStageAndGoWithCleanup) {
    engine::Scene* scene = stage();
    LogNode* n = LogNode::make("n", &log);
    n->retain();
    n->schedule(schedule_selector(LogNode::tick), 0.0f);
    CountingAction* action = CountingAction::make();
    n->runAction(action);
    step(0.1f, 2);
    EXPECT_TRUE(log.empty());  // off stage: paused
    EXPECT_EQ(0, action->steps);

    scene->addChild(n);
    step(0.1f, 2);
    EXPECT_EQ(2, action->steps);
    EXPECT_EQ((std::vector<std::string>{"n.enter", "n.tick", "n.tick"}), log);

    log.clear();
    n->removeFromParentAndCleanup(false);  // off stage again, timers kept
    step(0.1f, 2);
    EXPECT_EQ((std::vector<std::string>{"n.exit"}), log);
    EXPECT_TRUE(n->isScheduled(schedule_selector(LogNode::tick)));

    scene->addChild(n);
    n->removeFromParent();  // with cleanup
    EXPECT_FALSE(n->isScheduled(schedule_selector(LogNode::tick)));
    EXPECT_EQ(0u, n->numberOfRunningActions());
    EXPECT_EQ(1u, n->getReferenceCount());  // neither the scheduler nor the actions hold it now
    n->release();
}

TEST_F(NodeTest, NodeForwardersScheduleOnTheDirectorsScheduler) {
    engine::Scene* scene = stage();
    LogNode* n = LogNode::make("n", &log);
    scene->addChild(n);
    log.clear();
    int keyed = 0;
    n->scheduleOnce(schedule_selector(LogNode::tick), 0.0f);
    n->scheduleOnce([&keyed](float) { ++keyed; }, 0.5f, "later");
    n->schedule(schedule_selector(LogNode::tick), 0.25f, 1, 0.0f);
    step(0.25f, 4);
    // The second call only gave the live once-timer an interval: it still runs once.
    EXPECT_EQ(1u, log.size());
    EXPECT_EQ(1, keyed);

    n->stopActionByTag(3);  // nothing with the tag: harmless
    CountingAction* tagged = CountingAction::make();
    tagged->retain();  // read after it is stopped
    tagged->setTag(3);
    n->runAction(tagged);
    EXPECT_EQ(tagged, n->getActionByTag(3));
    step(0.1f);
    n->stopActionByTag(3);
    EXPECT_EQ(nullptr, n->getActionByTag(3));
    step(0.1f);
    EXPECT_EQ(1, tagged->steps);
    tagged->release();
}

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    struct Case {
        const char* what;
        Point position, anchor;
        Size size;
        float scaleX, scaleY, rotation;
        bool ignoreAnchor;
        Rect expected;
    };
    const Case cases[] = {
        {"centred anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, false, {80, 40, 40, 20}},
        {"scale about the anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 2, 0, false, {60, 30, 80, 40}},
        {"quarter turn swaps the sides",
         {100, 50},
         {0.5f, 0.5f},
         {40, 20},
         1,
         1,
         90,
         false,
         {90, 30, 20, 40}},
        {"anchor ignored for position", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, true, {100, 50, 40, 20}},
        {"mirror in y", {100, 50}, {0, 0}, {40, 20}, 2, -1, 0, false, {100, 30, 80, 20}},
        {"corner anchor, quarter turn clockwise",
         {0, 0},
         {0, 0},
         {40, 20},
         1,
         1,
         90,
         false,
         {0, -40, 20, 40}},
        {"eighth turn",
         {0, 0},
         {0.5f, 0.5f},
         {10, 10},
         1,
         1,
         45,
         false,
         {-7.0710678f, -7.0710678f, 14.142136f, 14.142136f}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        Rect box = n->boundingBox();
        EXPECT_NEAR(c.expected.origin.x, box.origin.x, 1e-4) << c.what;
        EXPECT_NEAR(c.expected.origin.y, box.origin.y, 1e-4) << c.what;
        EXPECT_NEAR(c.expected.size.width, box.size.width, 1e-4) << c.what;
        EXPECT_NEAR(c.expected.size.height, box.size.height, 1e-4) << c.what;
    }
}

TEST_F(NodeTest, ConvertsBetweenWorldAndNestedNodeSpaces) {
    engine::Scene* scene = stage();
    Node* parent = Node::create();
    parent->setPosition(200, 100);
    parent->setRotation(90);  // clockwise: the parent's +x points down the screen
    parent->setScale(2);
    parent->setContentSize(Size(50, 50));
    scene->addChild(parent);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setContentSize(Size(10, 10));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    parent->addChild(child);

    // Child's anchor sits at (10, 0) in the parent: rotated to (0, -10), scaled to (0, -20), moved.
    Point world = child->convertToWorldSpaceAR(Point(0, 0));
    EXPECT_NEAR(200, world.x, 1e-4);
    EXPECT_NEAR(80, world.y, 1e-4);
    Point corner = child->convertToWorldSpace(Point(0, 0));  // (5, -5) in the parent
    EXPECT_NEAR(190, corner.x, 1e-4);
    EXPECT_NEAR(90, corner.y, 1e-4);

    Point back = child->convertToNodeSpace(Point(190, 90));
    EXPECT_NEAR(0, back.x, 1e-4);
    EXPECT_NEAR(0, back.y, 1e-4);
    Point backAR = child->convertToNodeSpaceAR(Point(200, 80));
    EXPECT_NEAR(0, backAR.x, 1e-4);
    EXPECT_NEAR(0, backAR.y, 1e-4);

    // Round trip through an arbitrary transform.
    parent->setRotation(33);
    parent->setScaleY(0.5f);
    Point p(123.5f, -44.25f);
    Point round = child->convertToWorldSpace(child->convertToNodeSpace(p));
    EXPECT_NEAR(p.x, round.x, 1e-3);
    EXPECT_NEAR(p.y, round.y, 1e-3);
}

}  // namespace
