// The frame loop draws the screen only where the picture would change: an unchanged tree keeps the
// screen's pixels without drawing, and every kind of change that shows is drawn, inside the regions
// it touches only, with the same pixels as a forced full drawing of the same tree.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/controls/ScrollView.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/nodes/ClippingNode.h"
#include "platform/engine/nodes/DrawNode.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/LayerColor.h"
#include "platform/engine/nodes/ProgressTimer.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/render/Renderer.h"
#include "testing/EngineTest.h"
#include "testing/render/RenderFixtures.h"

using engine::Color4B;
using engine::Point;
using engine::Size;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

engine::Texture2D* checker(const Color4B& a, const Color4B& b) {
    return testing_support::makeTexture(16, 16, [=](int x, int y) { return ((x / 4 + y / 4) % 2) ? a : b; });
}

// A clipping node at position whose stencil is the white polygon through corners.
engine::ClippingNode* clipTo(std::initializer_list<Point> corners, const Point& position) {
    engine::DrawNode* stencil = engine::DrawNode::create();
    const std::vector<Point> points(corners);
    stencil->drawPolygon(points.data(), static_cast<unsigned>(points.size()), engine::Color4F(1, 1, 1, 1), 0,
                         engine::Color4F(0, 0, 0, 0));
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->setPosition(position);
    return clip;
}

// A square of its colour, drawn from a field it sets without noting the change (as a node class that
// forgot to would), counting its draw calls of any kind, fingerprints included.
class Counted : public engine::Node {
public:
    CREATE_FUNC(Counted)
    void draw() override {
        ++draws;
        engine::Renderer& renderer = engine::Renderer::instance();
        if (renderer.hasTarget()) renderer.fillRect(this, engine::Rect(0, 0, 6, 6), shade);
    }
    int draws = 0;
    Color4B shade = Color4B(250, 250, 250, 255);
};

// Every node kind that draws, on a 320 x 240 screen at one pixel per point.
struct Tree {
    engine::Scene* scene = nullptr;
    engine::Sprite* sprite = nullptr;
    engine::Sprite* hidden = nullptr;
    engine::LayerColor* layer = nullptr;
    engine::LabelTTF* label = nullptr;
    engine::DrawNode* shape = nullptr;
    engine::ClippingNode* clip = nullptr;
    engine::DrawNode* stencil = nullptr;
    engine::ProgressTimer* timer = nullptr;
    engine::Scale9Sprite* panel = nullptr;
    engine::ScrollView* scroll = nullptr;
    engine::LayerColor* scrolled = nullptr;
    engine::LayerColor* clipped = nullptr;    // inside the clip
    engine::ClippingNode* nest = nullptr;     // holds only the inner clip
    engine::ClippingNode* inner = nullptr;    // inside the nest, with a stencil that is no rectangle
    engine::LayerColor* deep = nullptr;       // inside the inner clip
    engine::LayerColor* inPane = nullptr;     // inside a square clip inside the inner clip
    engine::LayerColor* offGrid = nullptr;    // inside a clip whose square ends inside pixels
    engine::LayerColor* inHole = nullptr;     // inside an inverted clip's square hole
    engine::LayerColor* neighbour = nullptr;  // one column of it under the one beside it
    engine::LayerColor* beside = nullptr;
    engine::ClippingNode* holed = nullptr;  // inverted: its content shows around its stencil
    engine::LayerColor* aroundHole = nullptr;
    engine::LayerColor* astride = nullptr;   // across the clip's edge, beside it
    engine::LayerColor* inScroll = nullptr;  // inside the scroll view's content
    engine::Sprite* over = nullptr;          // half over sprite, one z above it
    Counted* counted = nullptr;
};

Tree buildTree() {
    Tree t;
    t.scene = engine::Scene::create();
    t.layer = engine::LayerColor::create(Color4B(40, 40, 90, 255), 320, 240);
    t.scene->addChild(t.layer);
    t.sprite = engine::Sprite::createWithTexture(checker(kRed, kGreen));
    t.sprite->setPosition(Point(40, 40));
    t.scene->addChild(t.sprite, 2);
    t.hidden = engine::Sprite::createWithTexture(checker(kBlue, kGreen));
    t.hidden->setVisible(false);
    t.scene->addChild(t.hidden, 3);
    t.label = engine::LabelTTF::create("Lobby 12", "Arial", 18);
    t.label->setPosition(Point(160, 200));
    t.scene->addChild(t.label, 4);
    t.shape = engine::DrawNode::create();
    const Point triangle[3] = {Point(200, 20), Point(260, 20), Point(230, 70)};
    t.shape->drawPolygon(triangle, 3, engine::Color4F(1, 1, 0, 1), 0, engine::Color4F(0, 0, 0, 0));
    t.scene->addChild(t.shape, 1);
    t.clip = clipTo({Point(0, 0), Point(30, 0), Point(30, 30), Point(0, 30)}, Point(100, 100));
    t.stencil = static_cast<engine::DrawNode*>(t.clip->getStencil());
    t.clipped = engine::LayerColor::create(kGreen, 60, 60);
    t.clip->addChild(t.clipped);
    t.scene->addChild(t.clip, 1);
    t.inner = clipTo({Point(8, 0), Point(16, 8), Point(8, 16), Point(0, 8)}, Point(12, 12));
    t.deep = engine::LayerColor::create(kRed, 12, 12);
    t.deep->setPosition(Point(2, 2));
    t.inner->addChild(t.deep);
    // Its corners outside the diamond.
    engine::ClippingNode* pane = clipTo({Point(0, 0), Point(6, 0), Point(6, 6), Point(0, 6)}, Point(1, 1));
    t.inPane = engine::LayerColor::create(Color4B(255, 255, 255, 255), 8, 8);
    t.inPane->setPosition(Point(-1, -1));
    pane->addChild(t.inPane);
    t.inner->addChild(pane, 2);
    engine::ClippingNode* offGridClip =
        clipTo({Point(0.7f, 0), Point(20, 0), Point(20, 20), Point(0.7f, 20)}, Point(10, 200));
    t.offGrid = engine::LayerColor::create(Color4B(255, 160, 200, 255), 24, 24);
    t.offGrid->setPosition(Point(-2, -2));
    offGridClip->addChild(t.offGrid);
    t.scene->addChild(offGridClip, 1);
    t.nest = clipTo({Point(0, 0), Point(24, 0), Point(24, 24), Point(0, 24)}, Point(240, 60));
    t.nest->addChild(t.inner);
    t.scene->addChild(t.nest, 1);
    t.neighbour = engine::LayerColor::create(Color4B(250, 120, 0, 255), 10, 10);
    t.neighbour->setPosition(Point(250, 200));
    t.scene->addChild(t.neighbour, 1);
    t.beside = engine::LayerColor::create(Color4B(0, 120, 250, 140), 10, 10);
    t.beside->setPosition(Point(259, 203));
    t.scene->addChild(t.beside, 2);
    t.holed = clipTo({Point(6, 6), Point(14, 6), Point(14, 14), Point(6, 14)}, Point(200, 120));
    t.holed->setInverted(true);
    t.aroundHole = engine::LayerColor::create(Color4B(200, 200, 0, 255), 20, 20);
    t.holed->addChild(t.aroundHole);
    t.inHole = engine::LayerColor::create(Color4B(90, 0, 160, 255), 4, 4);
    t.inHole->setPosition(Point(8, 8));
    t.holed->addChild(t.inHole, 1);
    t.scene->addChild(t.holed, 1);
    t.astride = engine::LayerColor::create(Color4B(0, 200, 200, 160), 12, 12);
    t.astride->setPosition(Point(124, 112));
    t.scene->addChild(t.astride, 2);
    t.timer = engine::ProgressTimer::create(engine::Sprite::createWithTexture(checker(kBlue, kRed)));
    t.timer->setType(engine::ProgressTimer::Type::Radial);
    t.timer->setPercentage(40);
    t.timer->setPosition(Point(280, 140));
    t.scene->addChild(t.timer, 1);
    t.panel = engine::Scale9Sprite::createWithSpriteFrame(
        engine::SpriteFrame::createWithTexture(checker(kGreen, kBlue)), engine::Rect(4, 4, 8, 8));
    t.panel->setPreferredSize(Size(50, 30));
    t.panel->setPosition(Point(60, 160));
    t.scene->addChild(t.panel, 1);
    t.scrolled = engine::LayerColor::create(kRed, 100, 100);
    t.inScroll = engine::LayerColor::create(kBlue, 10, 10);
    t.scrolled->addChild(t.inScroll);
    t.scroll = engine::ScrollView::create(Size(40, 40), t.scrolled);
    t.scroll->setPosition(Point(150, 20));
    t.scene->addChild(t.scroll, 1);
    t.over = engine::Sprite::createWithTexture(checker(kBlue, Color4B(255, 255, 255, 128)));
    t.over->setPosition(Point(48, 44));
    t.scene->addChild(t.over, 3);
    t.counted = Counted::create();
    t.counted->setPosition(Point(300, 220));
    t.scene->addChild(t.counted, 1);
    return t;
}

class ScreenRedrawTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Director* director = engine::Director::getInstance();
        director->getOpenGLView()->setFrameSize(320, 240);
        director->setDesignResolutionSize(320, 240, engine::ResolutionPolicy::ShowAll);
        engine::Renderer::instance().setScreenEnabled(true);
    }
    void TearDown() override {
        engine::Renderer::instance().setScreenEnabled(false);
        EngineTest::TearDown();
    }

    static const engine::Renderer& renderer() { return engine::Renderer::instance(); }
    static std::vector<uint8_t> pixels() { return renderer().screen().premultiplied(); }
    // Pixels the last frame cleared and drew again.
    static long long drawnArea() {
        long long area = 0;
        for (const auto& r : renderer().drawnRegions()) area += static_cast<long long>(r.width) * r.height;
        return area;
    }
    // Whether the last frame drew only regions, together less than a quarter of the screen.
    static bool drewInParts() {
        const auto& screen = renderer().screen();
        return renderer().screenChanged() &&
               drawnArea() * 4 < static_cast<long long>(screen.width()) * screen.height();
    }
    // The picture a full drawing of the tree as it stands gives; also the one of a drawing with none
    // of the screen's shortcuts.
    static std::vector<uint8_t> drawnAfresh() {
        engine::Renderer::instance().invalidateScreen();
        step(0);
        EXPECT_TRUE(renderer().screenChanged());
        EXPECT_TRUE(testing_support::drawnPlainly() == pixels()) << "the screen differs from a plain drawing";
        return pixels();
    }
};

TEST_F(ScreenRedrawTest, AnUnchangedTreeKeepsTheScreenWithoutDrawing) {
    engine::Renderer::instance().setCheckingChanges(false);
    Tree t = buildTree();
    engine::Director::getInstance()->runWithScene(t.scene);
    step(1.0f / 60);
    ASSERT_TRUE(renderer().screenChanged());
    const std::vector<uint8_t> first = pixels();
    const auto draws = renderer().stats().draws;
    const auto kept = renderer().stats().unchangedFrames;
    const int visits = t.counted->draws;
    step(1.0f / 60, 10);
    EXPECT_FALSE(renderer().screenChanged());
    EXPECT_EQ(renderer().stats().draws, draws);
    EXPECT_EQ(renderer().stats().unchangedFrames, kept + 10);
    EXPECT_EQ(t.counted->draws, visits) << "an unchanged scene is not even visited";
    EXPECT_EQ(pixels(), first);
    // Setting what a node already has is no change, nor is what does not decide drawing.
    t.sprite->setPosition(Point(40, 40));
    t.sprite->setTag(77);
    t.label->setString("Lobby 12");
    t.clip->setInverted(false);
    t.timer->setPercentage(40);
    t.scroll->setClippingToBounds(true);
    step(1.0f / 60);
    EXPECT_EQ(t.counted->draws, visits);
    // A change that does not show is fingerprinted and draws nothing; the nodes beside it keep the
    // picture's records without being visited.
    t.hidden->setPosition(Point(300, 10));
    step(1.0f / 60);
    EXPECT_EQ(t.counted->draws, visits);
    EXPECT_FALSE(renderer().screenChanged());
    EXPECT_EQ(drawnAfresh(), first);
}

// A node that changes what it draws without noting it keeps a stale picture; checking (on in every
// engine test) finds the frame, or the records taken for it, draws it and counts it.
TEST_F(ScreenRedrawTest, CheckingFindsAChangeThatNothingNoted) {
    Tree t = buildTree();
    engine::Director::getInstance()->runWithScene(t.scene);
    step(1.0f / 60, 2);
    const std::vector<uint8_t> before = drawnAfresh();
    engine::Renderer::instance().setCheckingChanges(false);
    t.counted->shade = kRed;
    step(1.0f / 60);
    EXPECT_FALSE(renderer().screenChanged());
    EXPECT_EQ(pixels(), before);
    const auto unnoted = renderer().stats().unnotedChanges;
    engine::Renderer::instance().setCheckingChanges(true);
    step(1.0f / 60);
    EXPECT_TRUE(renderer().screenChanged());
    EXPECT_EQ(renderer().stats().unnotedChanges, unnoted + 1);
    EXPECT_TRUE(testing_support::drawnPlainly() == pixels());
    EXPECT_NE(pixels(), before);
    // Beside a change that was noted, the unnoted one's records would be taken from the picture:
    // checking visits every node as well and finds them stale.
    t.counted->shade = kGreen;
    t.sprite->setPosition(Point(44, 40));
    step(1.0f / 60);
    EXPECT_EQ(renderer().stats().unnotedChanges, unnoted + 2);
    EXPECT_TRUE(testing_support::drawnPlainly() == pixels());
    acceptUnnotedChanges();
}

TEST_F(ScreenRedrawTest, EveryChangeThatShowsIsDrawn) {
    const bool font = engine::FontRasterizer::instance().ensureLoaded();
    // inParts: small enough to be drawn in regions (the rest of the screen kept).
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        bool needsFont;
        bool inParts;
    } cases[] = {
        {"position", [](Tree& t) { t.sprite->setPosition(Point(41, 40)); }, false, true},
        {"scale", [](Tree& t) { t.sprite->setScale(1.5f); }, false, true},
        {"rotation", [](Tree& t) { t.sprite->setRotation(30); }, false, true},
        {"shown", [](Tree& t) { t.hidden->setVisible(true); }, false, true},
        {"hidden", [](Tree& t) { t.sprite->setVisible(false); }, false, true},
        {"z order", [](Tree& t) { t.layer->setZOrder(9); }, false, false},
        {"z order of overlapping sprites", [](Tree& t) { t.over->setZOrder(1); }, false, true},
        {"opacity", [](Tree& t) { t.sprite->setOpacity(128); }, false, true},
        {"colour", [](Tree& t) { t.layer->setColor(engine::Color3B(90, 40, 40)); }, false, false},
        {"texture", [](Tree& t) { t.sprite->setTexture(checker(kBlue, kGreen)); }, false, true},
        {"texture rectangle", [](Tree& t) { t.sprite->setTextureRect(engine::Rect(0, 0, 8, 8)); }, false,
         true},
        {"flip", [](Tree& t) { t.sprite->setFlipX(true); }, false, true},
        {"label text", [](Tree& t) { t.label->setString("Lobby 13"); }, true, true},
        {"label colour", [](Tree& t) { t.label->setColor(engine::Color3B(255, 0, 0)); }, true, true},
        {"shape", [](Tree& t) { t.shape->clear(); }, false, true},
        {"stencil",
         [](Tree& t) {
             const Point bar[4] = {Point(0, 0), Point(10, 0), Point(10, 30), Point(0, 30)};
             t.stencil->clear();
             t.stencil->drawPolygon(bar, 4, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(0, 0, 0, 0));
         },
         false, true},
        {"inverted clip", [](Tree& t) { t.clip->setInverted(true); }, false, true},
        {"moved inside the clip", [](Tree& t) { t.clipped->setPosition(Point(-20, 8)); }, false, true},
        {"clip moved", [](Tree& t) { t.clip->setPosition(Point(103, 98)); }, false, true},
        {"moved inside the inner clip", [](Tree& t) { t.deep->setPosition(Point(3, 1)); }, false, true},
        {"inner stencil turned", [](Tree& t) { t.inner->getStencil()->setRotation(20); }, false, true},
        {"inner clip inverted", [](Tree& t) { t.inner->setInverted(true); }, false, true},
        {"changed around an inverted clip's hole",
         [](Tree& t) { t.aroundHole->setColor(engine::Color3B(0, 90, 200)); }, false, true},
        {"moved inside an inverted clip", [](Tree& t) { t.aroundHole->setPosition(Point(3, -2)); }, false,
         true},
        {"changed inside a square clip inside the inner clip",
         [](Tree& t) { t.inPane->setColor(engine::Color3B(0, 0, 0)); }, false, true},
        {"changed inside a clip ending inside pixels",
         [](Tree& t) { t.offGrid->setColor(engine::Color3B(20, 200, 20)); }, false, true},
        {"moved inside an inverted clip's hole (hidden), a sprite moved",
         [](Tree& t) {
             t.inHole->setPosition(Point(9, 9));
             t.sprite->setPosition(Point(41, 40));
         },
         false, true},
        {"moved out of an inverted clip's hole", [](Tree& t) { t.inHole->setPosition(Point(12, 12)); }, false,
         true},
        {"changed across the clip's edge", [](Tree& t) { t.astride->setOpacity(90); }, false, true},
        {"changed over one column of a neighbour", [](Tree& t) { t.beside->setOpacity(200); }, false, true},
        {"progress", [](Tree& t) { t.timer->setPercentage(41); }, false, true},
        {"progress turned into a bar", [](Tree& t) { t.timer->setType(engine::ProgressTimer::Type::Bar); },
         false, true},
        {"progress reversed", [](Tree& t) { t.timer->setReverseDirection(true); }, false, true},
        {"progress midpoint", [](Tree& t) { t.timer->setMidpoint(Point(0.2f, 0.7f)); }, false, true},
        {"anchor point", [](Tree& t) { t.sprite->setAnchorPoint(Point(0, 0)); }, false, true},
        {"anchor ignored", [](Tree& t) { t.sprite->ignoreAnchorPointForPosition(true); }, false, true},
        {"layer size", [](Tree& t) { t.astride->changeWidth(20); }, false, true},
        {"scale along x", [](Tree& t) { t.sprite->setScaleX(2); }, false, true},
        {"label size", [](Tree& t) { t.label->setFontSize(20); }, true, true},
        {"label box", [](Tree& t) { t.label->setDimensions(Size(120, 30)); }, true, true},
        {"nine-slice insets", [](Tree& t) { t.panel->setInsetLeft(2); }, false, true},
        {"dot drawn", [](Tree& t) { t.shape->drawDot(Point(20, 200), 5, engine::Color4F(1, 0, 1, 1)); },
         false, true},
        {"scroll view unclipped", [](Tree& t) { t.scroll->setClippingToBounds(false); }, false, true},
        {"scroll view size", [](Tree& t) { t.scroll->setViewSize(Size(30, 40)); }, false, true},
        {"children removed", [](Tree& t) { t.clip->removeAllChildren(); }, false, true},
        {"nine-slice size", [](Tree& t) { t.panel->setPreferredSize(Size(52, 30)); }, false, true},
        {"scroll offset (scissor content)", [](Tree& t) { t.scroll->setContentOffset(Point(-5, -5)); }, false,
         true},
        {"moved inside the scroll view (scissor)", [](Tree& t) { t.inScroll->setPosition(Point(25, 30)); },
         false, true},
        {"scroll view moved (scissor)", [](Tree& t) { t.scroll->setPosition(Point(152, 20)); }, false, true},
        {"child added", [](Tree& t) { t.scene->addChild(engine::LayerColor::create(kBlue, 5, 5), 8); }, false,
         true},
        {"child added between",
         [](Tree& t) { t.scene->addChild(engine::LayerColor::create(kBlue, 30, 9), 2); }, false, true},
        {"child removed", [](Tree& t) { t.shape->removeFromParent(); }, false, true},
        {"overlapping changes at once",
         [](Tree& t) {
             t.sprite->setPosition(Point(50, 46));
             t.over->setRotation(15);
             t.over->setZOrder(1);
             t.clipped->setPosition(Point(-15, -10));
             t.label->setString("Lobby 99");
         },
         false, true},
        {"view size",
         [](Tree&) {
             engine::Director::getInstance()->getOpenGLView()->setFrameSize(640, 480);
             engine::Director::getInstance()->setDesignResolutionSize(320, 240,
                                                                      engine::ResolutionPolicy::ShowAll);
         },
         false, false},
    };
    // Each change must be noted by what made it: no checking to draw it otherwise.
    engine::Renderer::instance().setCheckingChanges(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsFont && !font) continue;
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(320, 240);
        engine::Director::getInstance()->setDesignResolutionSize(320, 240, engine::ResolutionPolicy::ShowAll);
        Tree t = buildTree();
        engine::Director::getInstance()->replaceScene(t.scene);
        step(1.0f / 60, 2);
        const std::vector<uint8_t> before = drawnAfresh();
        step(1.0f / 60);
        ASSERT_FALSE(renderer().screenChanged());
        const auto partial = renderer().stats().partialFrames;
        c.change(t);
        step(1.0f / 60);
        EXPECT_TRUE(renderer().screenChanged());
        EXPECT_EQ(drewInParts(), c.inParts) << drawnArea() << " pixels drawn";
        EXPECT_EQ(renderer().stats().partialFrames, partial + (c.inParts ? 1 : 0));
        const std::vector<uint8_t> shown = pixels();
        EXPECT_NE(shown, before);
        EXPECT_EQ(drawnAfresh(), shown);
        step(1.0f / 60);
        EXPECT_FALSE(renderer().screenChanged());
    }
}

TEST_F(ScreenRedrawTest, ARunningActionDrawsEveryFrameUntilItEnds) {
    Tree t = buildTree();
    engine::Director::getInstance()->runWithScene(t.scene);
    step(1.0f / 60);
    t.sprite->runAction(engine::MoveBy::create(0.5f, Point(60, 0)));
    t.over->runAction(engine::RotateBy::create(0.5f, 90));
    int drawn = 0, inParts = 0;
    for (int i = 0; i < 30; ++i) {
        step(1.0f / 60);
        drawn += renderer().screenChanged();
        inParts += drewInParts();
        // Now and then the frame drawn in parts against a full drawing of the same moment (a frame
        // of no time: the actions stand still).
        if (i % 10 == 5) {
            const std::vector<uint8_t> shown = pixels();
            EXPECT_EQ(drawnAfresh(), shown) << "frame " << i;
        }
    }
    EXPECT_EQ(drawn, 30);
    EXPECT_EQ(inParts, 30);
    step(1.0f / 60, 3);
    EXPECT_FALSE(renderer().screenChanged());
    // Frames drawn on frames drawn in parts, 20 of them since the last full drawing.
    const std::vector<uint8_t> shown = pixels();
    EXPECT_EQ(drawnAfresh(), shown);
}

TEST_F(ScreenRedrawTest, ChangesFarApartAreDrawnAsSeparateRegions) {
    const bool font = engine::FontRasterizer::instance().ensureLoaded();
    Tree t = buildTree();
    engine::Director::getInstance()->runWithScene(t.scene);
    step(1.0f / 60, 2);
    t.sprite->setPosition(Point(42, 40));
    t.timer->setPercentage(70);
    if (font) t.label->setString("Lobby 21");
    step(1.0f / 60);
    ASSERT_TRUE(renderer().screenChanged());
    const auto& regions = renderer().drawnRegions();
    EXPECT_EQ(regions.size(), font ? 3u : 2u);
    // The moved sprite's region: its old and new place, 16 x 16 points two apart.
    bool spriteRegion = false;
    for (const auto& r : regions) spriteRegion |= r.x == 32 && r.y == 32 && r.width == 18 && r.height == 16;
    EXPECT_TRUE(spriteRegion);
    EXPECT_TRUE(drewInParts());
    const std::vector<uint8_t> shown = pixels();
    EXPECT_EQ(drawnAfresh(), shown);
}

TEST_F(ScreenRedrawTest, ChangesHiddenUnderAnOpaqueDrawingAboveAreNotDrawn) {
    // The cover: an opaque picture over [16, 64) x [16, 64), above the sprite at [32, 48) x [32, 48).
    struct Case {
        const char* name;
        std::function<void(Tree&, engine::Sprite* cover)> change;
        bool drawn;
        int regionsRightOf;  // drawn regions end left of this x (0: not checked)
    } cases[] = {
        {"moved under the cover", [](Tree& t, engine::Sprite*) { t.sprite->setPosition(Point(45, 38)); },
         false, 0},
        {"turned under the cover", [](Tree& t, engine::Sprite*) { t.sprite->setRotation(30); }, false, 0},
        {"hidden under the cover", [](Tree& t, engine::Sprite*) { t.sprite->setVisible(false); }, false, 0},
        {"out from under its left edge",
         [](Tree& t, engine::Sprite*) { t.sprite->setPosition(Point(20, 40)); }, true, 17},
        {"the cover moved", [](Tree&, engine::Sprite* cover) { cover->setPosition(Point(41, 40)); }, true, 0},
        {"the cover faded", [](Tree&, engine::Sprite* cover) { cover->setOpacity(200); }, true, 0},
        {"the cover turned",
         [](Tree& t, engine::Sprite* cover) {
             cover->setRotation(10);
             t.sprite->setPosition(Point(41, 40));
         },
         true, 0},
    };
    // The cover at three times its size over the tree's sprite, the scene shown.
    const auto showUnder = [](Tree& t, engine::Sprite* cover) {
        cover->setScale(3);
        cover->setPosition(Point(40, 40));
        t.scene->addChild(cover, 6);
        engine::Director::getInstance()->replaceScene(t.scene);
        step(1.0f / 60, 2);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t = buildTree();
        engine::Sprite* cover = engine::Sprite::createWithTexture(checker(kRed, kBlue));
        showUnder(t, cover);
        const std::vector<uint8_t> before = drawnAfresh();
        step(1.0f / 60);
        c.change(t, cover);
        step(1.0f / 60);
        EXPECT_EQ(renderer().screenChanged(), c.drawn);
        for (const auto& r : renderer().drawnRegions()) {
            if (c.regionsRightOf) {
                EXPECT_LE(r.x + r.width, c.regionsRightOf);
            }
        }
        const std::vector<uint8_t> shown = pixels();
        if (!c.drawn) {
            EXPECT_EQ(shown, before);
        }
        EXPECT_EQ(drawnAfresh(), shown);
    }
    // Under a cover that is not opaque, the same move shows.
    Tree t = buildTree();
    showUnder(t, engine::Sprite::createWithTexture(checker(kRed, Color4B(0, 0, 255, 250))));
    t.sprite->setPosition(Point(45, 38));
    step(1.0f / 60);
    EXPECT_TRUE(renderer().screenChanged());
    const std::vector<uint8_t> shown = pixels();
    EXPECT_EQ(drawnAfresh(), shown);

    // A cover cut from the opaque half of a picture whose other half is translucent hides the move as
    // a wholly opaque one does.
    Tree cut = buildTree();
    engine::Texture2D* halves = testing_support::makeTexture(32, 16, [](int x, int y) {
        return x >= 16 ? Color4B(0, 0, 255, 100) : ((x / 4 + y / 4) % 2) ? kRed : kBlue;
    });
    showUnder(cut, engine::Sprite::createWithTexture(halves, engine::Rect(0, 0, 16, 16)));
    const std::vector<uint8_t> covered = drawnAfresh();
    cut.sprite->setPosition(Point(45, 38));
    step(1.0f / 60);
    EXPECT_FALSE(renderer().screenChanged());
    EXPECT_EQ(pixels(), covered);
    EXPECT_EQ(drawnAfresh(), covered);
}

TEST_F(ScreenRedrawTest, ManyChangesAreDrawnWhole) {
    Tree t = buildTree();
    std::vector<engine::Sprite*> dots;
    for (int i = 0; i < 300; ++i) {
        engine::Sprite* dot = engine::Sprite::createWithTexture(checker(kRed, kBlue));
        dot->setScale(0.25f);
        dot->setPosition(Point(10 + (i % 30) * 10, 10 + (i / 30) * 10));
        t.scene->addChild(dot, 5);
        dots.push_back(dot);
    }
    engine::Director::getInstance()->runWithScene(t.scene);
    step(1.0f / 60, 2);
    const auto partial = renderer().stats().partialFrames;
    for (engine::Sprite* dot : dots) dot->setPosition(dot->getPosition() + Point(1, 0));
    step(1.0f / 60);
    ASSERT_TRUE(renderer().screenChanged());
    EXPECT_EQ(renderer().stats().partialFrames, partial);
    ASSERT_EQ(renderer().drawnRegions().size(), 1u);
    EXPECT_EQ(renderer().drawnRegions()[0].width, 320);
    EXPECT_EQ(renderer().drawnRegions()[0].height, 240);
    const std::vector<uint8_t> shown = pixels();
    EXPECT_EQ(drawnAfresh(), shown);
}

}  // namespace

// A lobby's ticker on a screen that scales the design down: a label moving left one point a frame
// over a translucent strip, a scaled background, a mirrored and a magnified picture and a translucent
// one at a fractional place, all cut on both sides by the small regions each frame draws.
TEST_F(ScreenRedrawTest, ATickerOverScaledAndMirroredPicturesIsDrawnInRegionsAsWhole) {
    const bool font = engine::FontRasterizer::instance().ensureLoaded();
    engine::Director::getInstance()->getOpenGLView()->setFrameSize(272, 204);
    engine::Scene* scene = engine::Scene::create();
    engine::Texture2D* back = testing_support::makeTexture(
        64, 48, [](int x, int y) { return Color4B(x * 4, y * 5, (x ^ y) * 4, 255); });
    engine::Sprite* background = engine::Sprite::createWithTexture(back);
    background->setScale(5);
    background->setPosition(Point(160, 120));
    scene->addChild(background);
    engine::Texture2D* shade = testing_support::makeTexture(
        24, 12, [](int x, int y) { return Color4B(200, 40 + y * 10, x * 10, x < 3 ? 0 : 90 + x * 6); });
    const struct {
        float x, scale;
        bool flip;
    } pictures[] = {{40.3f, 1, false}, {120, 1, true}, {200, 2.5f, false}, {270.6f, 0.7f, true}};
    for (const auto& p : pictures) {
        engine::Sprite* s = engine::Sprite::createWithTexture(shade);
        s->setPosition(Point(p.x, 224));
        s->setScale(p.scale);
        s->setFlipX(p.flip);
        scene->addChild(s);
    }
    engine::LayerColor* bar = engine::LayerColor::create(Color4B(0, 0, 0, 127), 320, 40);
    bar->setPosition(Point(0, 200));
    scene->addChild(bar);
    engine::LabelTTF* label = engine::LabelTTF::create("Welcome to the hall - 12345 WMW", "Arial", 28);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(300, 205));
    scene->addChild(label);
    engine::Director::getInstance()->runWithScene(scene);
    step(1.0f / 60, 2);
    drawnAfresh();
    for (int frame = 0; frame < 24; ++frame) {
        SCOPED_TRACE(frame);
        label->setPosition(Point(label->getPosition().x - (frame < 12 ? 1.0f : 13.0f), 205));
        step(1.0f / 60);
        if (font) {
            EXPECT_TRUE(drewInParts());
        }
        EXPECT_TRUE(testing_support::drawnPlainly() == pixels());
    }
}
