// Frame cost of a table-sized scene: 400 sprites (in batches, as the tile manager keeps them) and 40
// labels, 20 of them running actions; one frame is the scheduler with the action update, the visit
// and the release-pool drain (Director::mainLoop on virtual time). Goal: under 0.5 ms per frame.

#include <benchmark/benchmark.h>

#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"

namespace {

using namespace engine;

// Measures the cost of one director frame on a fixed scene of batched sprites, labels and looping
// actions. buildScene fills a scene that is already running, and BM_PlatformFrame then steps the
// director by a constant time per iteration. Everything is created before the timed loop, so the
// loop covers just the stepping.
void buildScene(Scene* scene, Texture2D* texture) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 60, 90), false, Point(), Size());
    for (int b = 0; b < 4; ++b) {
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, 120);
        scene->addChild(batch, 5);
        for (int i = 0; i < 100; ++i) {
            Sprite* tile = Sprite::createWithSpriteFrame(frame);
            // Rows of 20 tiles: tile 25 of batch 1 sits at x = 20 + 5 * 60 = 320 and y = 100 + 150
            // + 20 = 270.
            tile->setPosition(static_cast<float>(20 + (i % 20) * 60),
                              static_cast<float>(100 + b * 150 + (i / 20) * 20));
            batch->addChild(tile, 168 + i);
        }
    }
    for (int i = 0; i < 40; ++i) {
        LabelTTF* label = LabelTTF::create("12345", "Arial", 20);
        label->setPosition(static_cast<float>(30 * i), 700.0f);
        scene->addChild(label, 10);
    }
    // 20 running actions, the kinds the table runs: spinners, bobbing arrows, fades, moves.
    const auto& batches = scene->getChildren();
    for (int i = 0; i < 20; ++i) {
        // Relies on the four batches being the scene's first children, ahead of the labels. i = 7
        // picks child 35 of batch 3; the highest index is 95, within the 100 tiles, and no tile is
        // picked twice.
        Node* target = batches[static_cast<size_t>(i % 4)]->getChildren()[static_cast<size_t>(i * 5)];
        ActionInterval* inner = nullptr;
        switch (i % 4) {
            case 0:
                inner = RotateBy::create(0.1f, -30.0f);
                break;
            case 1:
                // Each sequence ends where it began, so repeating it forever does not drift. The
                // argument list must end with nullptr.
                inner = Sequence::create(MoveBy::create(0.1f, Point(0, -1)),
                                         MoveBy::create(0.1f, Point(0, 1)), nullptr);
                break;
            case 2:
                inner = Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f), nullptr);
                break;
            default:
                inner = Sequence::create(ScaleTo::create(0.3f, 1.5f), ScaleTo::create(0.2f, 1.0f),
                                         CallFunc::create([] {}), nullptr);
                break;
        }
        target->runAction(RepeatForever::create(inner));
    }
}

void BM_PlatformFrame(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    Texture2D* texture = Texture2D::createWithSize(1024, 1024);
    // The next mainLoop drains the release pool before any sprite holds the texture, so the
    // benchmark keeps its own reference until the end.
    texture->retain();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.0f);
    buildScene(scene, texture);
    // One untimed frame after building keeps first-frame work out of the measurement.
    director->mainLoop(0.0f);
    for (auto _ : state) director->mainLoop(1.0f / 60.0f);
    // Counted after the loop, so the counter shows whether the actions were still running at the
    // end.
    size_t running = 0;
    for (Node* batch : scene->getChildren())
        for (Node* child : batch->getChildren()) running += child->numberOfRunningActions();
    state.counters["nodes"] = static_cast<double>(400 + 40 + 4);
    state.counters["running_actions"] = static_cast<double>(running);
    director->reset();
    texture->release();
}
BENCHMARK(BM_PlatformFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
