// The frame loop draws the screen only when the picture would change: an unchanged tree keeps the
// screen's pixels without drawing, and every kind of change that shows is drawn, with the same
// pixels as a forced full drawing of the same tree.

#include <gtest/gtest.h>

#include <functional>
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
    t.stencil = engine::DrawNode::create();
    const Point square[4] = {Point(0, 0), Point(30, 0), Point(30, 30), Point(0, 30)};
    t.stencil->drawPolygon(square, 4, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(0, 0, 0, 0));
    t.clip = engine::ClippingNode::create(t.stencil);
    t.clip->addChild(engine::LayerColor::create(kGreen, 60, 60));
    t.clip->setPosition(Point(100, 100));
    t.scene->addChild(t.clip, 1);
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
    t.scrolled->addChild(engine::LayerColor::create(kBlue, 10, 10));
    t.scroll = engine::ScrollView::create(Size(40, 40), t.scrolled);
    t.scroll->setPosition(Point(150, 20));
    t.scene->addChild(t.scroll, 1);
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
    // The picture a full drawing of the tree as it stands gives.
    static std::vector<uint8_t> drawnAfresh() {
        engine::Renderer::instance().invalidateScreen();
        step(0);
        EXPECT_TRUE(renderer().screenChanged());
        return pixels();
    }
};

TEST_F(ScreenRedrawTest, AnUnchangedTreeKeepsTheScreenWithoutDrawing) {
    Tree t = buildTree();
    engine::Director::getInstance()->runWithScene(t.scene);
    step(1.0f / 60);
    ASSERT_TRUE(renderer().screenChanged());
    const std::vector<uint8_t> first = pixels();
    const auto draws = renderer().stats().draws;
    const auto kept = renderer().stats().unchangedFrames;
    step(1.0f / 60, 10);
    EXPECT_FALSE(renderer().screenChanged());
    EXPECT_EQ(renderer().stats().draws, draws);
    EXPECT_EQ(renderer().stats().unchangedFrames, kept + 10);
    EXPECT_EQ(pixels(), first);
    // What does not show draws nothing either.
    t.hidden->setPosition(Point(300, 10));
    t.sprite->setTag(77);
    step(1.0f / 60);
    EXPECT_FALSE(renderer().screenChanged());
    EXPECT_EQ(drawnAfresh(), first);
}

TEST_F(ScreenRedrawTest, EveryChangeThatShowsIsDrawn) {
    const bool font = engine::FontRasterizer::instance().ensureLoaded();
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        bool needsFont;
    } cases[] = {
        {"position", [](Tree& t) { t.sprite->setPosition(Point(41, 40)); }, false},
        {"scale", [](Tree& t) { t.sprite->setScale(1.5f); }, false},
        {"rotation", [](Tree& t) { t.sprite->setRotation(30); }, false},
        {"shown", [](Tree& t) { t.hidden->setVisible(true); }, false},
        {"hidden", [](Tree& t) { t.sprite->setVisible(false); }, false},
        {"z order", [](Tree& t) { t.layer->setZOrder(9); }, false},
        {"opacity", [](Tree& t) { t.sprite->setOpacity(128); }, false},
        {"colour", [](Tree& t) { t.layer->setColor(engine::Color3B(90, 40, 40)); }, false},
        {"texture", [](Tree& t) { t.sprite->setTexture(checker(kBlue, kGreen)); }, false},
        {"texture rectangle", [](Tree& t) { t.sprite->setTextureRect(engine::Rect(0, 0, 8, 8)); }, false},
        {"flip", [](Tree& t) { t.sprite->setFlipX(true); }, false},
        {"label text", [](Tree& t) { t.label->setString("Lobby 13"); }, true},
        {"label colour", [](Tree& t) { t.label->setColor(engine::Color3B(255, 0, 0)); }, true},
        {"shape", [](Tree& t) { t.shape->clear(); }, false},
        {"stencil",
         [](Tree& t) {
             const Point bar[4] = {Point(0, 0), Point(10, 0), Point(10, 30), Point(0, 30)};
             t.stencil->clear();
             t.stencil->drawPolygon(bar, 4, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(0, 0, 0, 0));
         },
         false},
        {"inverted clip", [](Tree& t) { t.clip->setInverted(true); }, false},
        {"progress", [](Tree& t) { t.timer->setPercentage(41); }, false},
        {"nine-slice size", [](Tree& t) { t.panel->setPreferredSize(Size(52, 30)); }, false},
        {"scroll offset (scissor content)", [](Tree& t) { t.scroll->setContentOffset(Point(-5, -5)); },
         false},
        {"scroll view moved (scissor)", [](Tree& t) { t.scroll->setPosition(Point(152, 20)); }, false},
        {"child added", [](Tree& t) { t.scene->addChild(engine::LayerColor::create(kBlue, 5, 5), 8); },
         false},
        {"child removed", [](Tree& t) { t.shape->removeFromParent(); }, false},
        {"view size",
         [](Tree&) {
             engine::Director::getInstance()->getOpenGLView()->setFrameSize(640, 480);
             engine::Director::getInstance()->setDesignResolutionSize(320, 240,
                                                                      engine::ResolutionPolicy::ShowAll);
         },
         false},
    };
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
        c.change(t);
        step(1.0f / 60);
        EXPECT_TRUE(renderer().screenChanged());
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
    int drawn = 0;
    for (int i = 0; i < 30; ++i) {
        step(1.0f / 60);
        drawn += renderer().screenChanged();
    }
    EXPECT_EQ(drawn, 30);
    step(1.0f / 60, 3);
    EXPECT_FALSE(renderer().screenChanged());
    EXPECT_EQ(pixels(), drawnAfresh());
}

}  // namespace
