/*
 * Runs clipping, progress, off-screen and colour-layer nodes on a test stage and checks what is
 * drawn, in what order and under which mask. Mask depth and scissor rectangle are static state, so
 * a Recorder reads them while it is drawn and appends them to the log that the fixture owns; the
 * tests compare that log whole. A call to step() advances time and draws one frame, so setup
 * entries are cleared first where only the frame counts. Refusals are checked by calling
 * recordLogs() before the action and logged() after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/actions/ActionProgressTimer.h"
#include "platform/engine/nodes/ClippingNode.h"
#include "platform/engine/nodes/DrawNode.h"
#include "platform/engine/nodes/LayerColor.h"
#include "platform/engine/nodes/ProgressTimer.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/render/ScissorClip.h"
#include "testing/StageTest.h"

namespace {

using namespace engine;

// A node that writes its name, the mask depth and the clip in force to a shared log when drawn, and
// its lifecycle events.
class Recorder : public Node {
public:
    // The log pointer is borrowed, so the vector has to outlive the node. The node is autoreleased
    // and needs a parent or a retain() to stay alive beyond the pool.
    static Recorder* make(const std::string& name, std::vector<std::string>* log) {
        Recorder* r = new Recorder();
        r->init();
        r->name_ = name;
        r->log_ = log;
        r->autorelease();
        return r;
    }
    // Gives for example "back@1" inside one mask, or "back@1s" if a scissor rectangle is in force
    // as well.
    void draw() override {
        log_->push_back(name_ + "@" + std::to_string(ClippingNode::getStencilDepth()) +
                        (ScissorClip::isEnabled() ? "s" : ""));
    }
    // The base class runs first, so the entry marks a node that has finished entering; onExit()
    // keeps the same order.
    void onEnter() override {
        Node::onEnter();
        log_->push_back(name_ + ":enter");
    }
    void onExit() override {
        Node::onExit();
        log_->push_back(name_ + ":exit");
    }

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

class ClippingTest : public testing_support::StageTest {
protected:
    void TearDown() override {
        // The scissor is static and would otherwise carry over into the next test.
        ScissorClip::disable();
        StageTest::TearDown();
    }
    // A member rather than a local, so that it still exists if nodes write exit entries during
    // TearDown().
    std::vector<std::string> log_;
};

TEST_F(ClippingTest, StencilIsVisitedFirstThenChildrenInsideTheMask) {
    Recorder* stencil = Recorder::make("stencil", &log_);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(Recorder::make("back", &log_), -1);
    clip->addChild(Recorder::make("front", &log_), 1);
    // Added first but with order 1, so it enters first and is drawn last, after the clip at the
    // default order. Its depth of 0 shows that the mask is off again by then.
    stage_->addChild(Recorder::make("after", &log_), 1);
    stage_->addChild(clip);
    EXPECT_EQ(log_, (std::vector<std::string>{"after:enter", "back:enter", "front:enter", "stencil:enter"}));
    log_.clear();
    step(0.0f);
    // The depth is already 1 while the stencil itself is drawn, not only for the children.
    EXPECT_EQ(log_, (std::vector<std::string>{"stencil@1", "back@1", "front@1", "after@0"}));
    EXPECT_EQ(stencil->getParent(), nullptr);  // not a child

    // Hidden: nothing at all; no stencil: children unclipped.
    log_.clear();
    clip->setVisible(false);
    step(0.0f);
    EXPECT_EQ(log_, std::vector<std::string>{"after@0"});
    clip->setVisible(true);
    // Keeps the stencil alive once the clip lets go of it, because isRunning() is asked below; the
    // release() at the end balances this.
    stencil->retain();
    clip->setStencil(nullptr);
    // Cleared after setStencil(), since taking the stencil off stage writes an exit entry that is
    // not part of the frame.
    log_.clear();
    step(0.0f);
    EXPECT_EQ(log_, (std::vector<std::string>{"back@0", "front@0", "after@0"}));
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_EQ(log_.back(), "after@0");
    stencil->release();
}

TEST_F(ClippingTest, StencilFollowsTheClippingNodeOnAndOffStage) {
    DrawNode* rect = DrawNode::create();
    Point corners[4] = {Point(0, 0), Point(640, 0), Point(640, 720), Point(0, 720)};
    rect->drawPolygon(corners, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
    ClippingNode* clip = ClippingNode::create(rect);
    EXPECT_FALSE(rect->isRunning());
    stage_->addChild(clip);
    EXPECT_TRUE(rect->isRunning());
    EXPECT_TRUE(rect->containsPoint(Point(320, 360)));
    // The polygon's edge counts as inside: x 640 is hit, 641 is not.
    EXPECT_TRUE(rect->containsPoint(Point(640, 0)));
    EXPECT_FALSE(rect->containsPoint(Point(641, 10)));
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 1.0f);
    clip->setAlphaThreshold(0.05f);
    clip->setInverted(true);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.05f);
    EXPECT_TRUE(clip->isInverted());
    // A threshold above 1 is clamped to 1 rather than refused.
    clip->setAlphaThreshold(7.0f);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 1.0f);
    clip->removeFromParent();
    EXPECT_FALSE(rect->isRunning());

    recordLogs();
    DrawNode* d = DrawNode::create();
    // Two corners make no polygon, so no shape is stored and a message is logged.
    d->drawPolygon(corners, 2, Color4F(), 0, Color4F());
    EXPECT_TRUE(d->getShapes().empty());
    EXPECT_TRUE(logged("DrawNode::drawPolygon"));
}

TEST_F(ClippingTest, NestedMasksCountAndStopAtTheLimit) {
    Node* parent = stage_;
    // Each clip becomes the parent of the next, two levels deeper than the limit, with the
    // recorder in the innermost one.
    for (int i = 0; i < ClippingNode::kMaxStencilDepth + 2; ++i) {
        ClippingNode* clip = ClippingNode::create(DrawNode::create());
        parent->addChild(clip);
        parent = clip;
    }
    parent->addChild(Recorder::make("deep", &log_));
    recordLogs();
    step(0.0f);
    step(0.0f);
    // The depth stops at 8, yet the content below the surplus clips is still drawn, once in each
    // of the two frames.
    EXPECT_EQ(log_, (std::vector<std::string>{"deep:enter", "deep@8", "deep@8"}));
    EXPECT_EQ(logs_.size(), 1u);  // logged once
    // Back at 0 after the frames: the surplus clips must not lower a count they never raised.
    EXPECT_EQ(ClippingNode::getStencilDepth(), 0);
}

TEST_F(ClippingTest, ScissorNestingIntersectsAndRestores) {
    struct Case {
        const char* what;
        bool outerOn;
        Rect outer;
        Rect inner;
        Rect expected;
    };
    // In the overlap case x runs from 40 to 60 and y from 30 to 60, hence 20 x 30. A negative size
    // is turned round first: x 100 with width -50 becomes x 50 with width 50.
    const Case cases[] = {
        {"no clip in force: the new rectangle", false, Rect(), Rect(10, 20, 100, 50), Rect(10, 20, 100, 50)},
        {"overlap: the intersection", true, Rect(0, 0, 60, 60), Rect(40, 30, 100, 100), Rect(40, 30, 20, 30)},
        {"inside: the inner one", true, Rect(0, 0, 500, 500), Rect(10, 10, 20, 20), Rect(10, 10, 20, 20)},
        {"apart: the earlier rectangle stays", true, Rect(0, 0, 10, 10), Rect(50, 50, 10, 10),
         Rect(0, 0, 10, 10)},
        {"negative size is normalised", false, Rect(), Rect(100, 100, -50, -20), Rect(50, 80, 50, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScissorClip::disable();
        if (c.outerOn) ScissorClip::setRect(c.outer);
        ScissorClip::State before = ScissorClip::save();
        // push() returns the state it replaced, and pop() needs exactly that value to restore it.
        ScissorClip::State saved = ScissorClip::push(c.inner);
        EXPECT_TRUE(ScissorClip::isEnabled());
        EXPECT_EQ(ScissorClip::getRect(), c.expected);
        ScissorClip::pop(saved);
        EXPECT_EQ(ScissorClip::isEnabled(), before.enabled);
        // With no clip in force the rectangle reads as zero, so pop() must bring back both the
        // flag and the rectangle.
        EXPECT_EQ(ScissorClip::getRect(), c.outerOn ? c.outer : Rect::ZERO);
    }
    // The right edge is inclusive: x 100 is visible, 101 is not. With the scissor off no point is
    // cut.
    ScissorClip::setScissorInPoints(0, 0, 100, 100);
    EXPECT_TRUE(ScissorClip::isPointVisible(Point(100, 50)));
    EXPECT_FALSE(ScissorClip::isPointVisible(Point(101, 50)));
    ScissorClip::disable();
    EXPECT_TRUE(ScissorClip::isPointVisible(Point(5000, 5000)));
}

TEST_F(ClippingTest, ProgressBarShowsTheFractionAroundItsMidpoint) {
    Sprite* picture = Sprite::create();
    picture->setTextureRect(Rect(0, 0, 200, 20));
    ProgressTimer* bar = ProgressTimer::create(picture);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    bar->setType(ProgressTimer::Type::Bar);
    struct Case {
        const char* what;
        Point midpoint, rate;
        float percentage;
        Rect expected;
    };
    // The rectangle is in fractions of the picture. An axis with rate 0 stays full; one with rate
    // 1 gets the fraction as its length and starts at midpoint * (1 - fraction), so midpoint 1 at
    // 25 percent starts at 0.75.
    const Case cases[] = {
        {"left to right", Point(0, 0.5f), Point(1, 0), 25, Rect(0, 0, 0.25f, 1)},
        {"right to left", Point(1, 0.5f), Point(1, 0), 25, Rect(0.75f, 0, 0.25f, 1)},
        {"from the centre", Point(0.5f, 0.5f), Point(1, 0), 50, Rect(0.25f, 0, 0.5f, 1)},
        {"bottom up", Point(0.5f, 0), Point(0, 1), 10, Rect(0, 0, 1, 0.1f)},
        {"empty", Point(0, 0), Point(1, 1), 0, Rect(0, 0, 0, 0)},
        {"clamped above 100", Point(0, 0), Point(1, 1), 150, Rect(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        Rect r = bar->getBarVisibleRect();
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-5f);
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-5f);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-5f);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-5f);
    }
    bar->setPercentage(-3);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.0f);
    // Each coordinate is clamped to 0..1 on its own, so (-1, 2) becomes (0, 1).
    bar->setMidpoint(Point(-1, 2));
    EXPECT_EQ(bar->getMidpoint(), Point(0, 1));
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(ClippingTest, ProgressActionsMoveThePercentage) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create());
    stage_->addChild(timer);
    timer->setPercentage(20);
    // Starts from the percentage the timer has now: half way from 20 to 100 is 60, and 60 percent
    // of 360 degrees is a sweep of 216.
    timer->runAction(ProgressTo::create(1.0f, 100));
    step(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 60.0f);
    EXPECT_FLOAT_EQ(timer->getRadialSweep(), 216.0f);
    step(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0f);
    // Takes its start from the arguments; 0.5 of 2 seconds is a quarter of the way from 100 to 0,
    // so 75.
    timer->runAction(ProgressFromTo::create(2.0f, 100, 0));
    step(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 75.0f);

    recordLogs();
    Node* notATimer = Node::create();
    stage_->addChild(notATimer);
    // The action accepts a node of another kind without crashing and reports it in the log.
    notATimer->runAction(ProgressTo::create(0.1f, 50));
    step(0.2f);
    EXPECT_TRUE(logged("not a progress timer"));
}

TEST_F(ClippingTest, RenderTextureVisitsANodeAndNeedsAWritableFolderToSave) {
    RenderTexture* rt = RenderTexture::create(1196, 720);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(1196, 720));
    Recorder* scene = Recorder::make("scene", &log_);
    rt->beginWithClear(0, 0, 0, 1);
    EXPECT_TRUE(rt->isDrawing());
    scene->visit();
    rt->end();
    // Does the begin, visit and end in one call, so it counts as the second pass. The scene is
    // never on stage, hence no enter entries in the log.
    rt->visitNode(scene);
    EXPECT_EQ(log_, (std::vector<std::string>{"scene@0", "scene@0"}));
    EXPECT_EQ(rt->getPassCount(), 2u);

    recordLogs();
    EXPECT_FALSE(rt->saveToFile("ScreenShot_Lqdz.jpg", RenderTexture::ImageFormat::JPEG));
    EXPECT_TRUE(logged("no writable folder"));
    // With no pass open this logs a message and leaves the pass count alone.
    rt->end();  // unbalanced
    EXPECT_EQ(rt->getPassCount(), 2u);
    EXPECT_EQ(RenderTexture::create(0, 720), nullptr);
    EXPECT_EQ(RenderTexture::create(100, -1), nullptr);
    EXPECT_TRUE(logged("RenderTexture::end"));
}

TEST_F(ClippingTest, ColourLayerCoversTheWindowWithItsRgba) {
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 153));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getContentSize(), Size(1280, 720));
    EXPECT_EQ(dim->getOpacity(), 153);
    EXPECT_EQ(dim->getColor4B(), Color4B(0, 0, 0, 153));
    // Opacity and the alpha of the colour are one value, so changing the first shows in the
    // second.
    dim->setOpacity(124);
    EXPECT_EQ(dim->getColor4B().a, 124);
    LayerColor* sized = LayerColor::create(Color4B(255, 0, 0, 255), 300, 200);
    EXPECT_EQ(sized->getContentSize(), Size(300, 200));
    // Sets the width instead of adding to it, and a negative width becomes 0.
    sized->changeWidth(-10);
    EXPECT_EQ(sized->getContentSize(), Size(0, 200));
    LayerColor* plain = LayerColor::create();
    EXPECT_EQ(plain->getColor4B(), Color4B(0, 0, 0, 0));
}

}  // namespace
