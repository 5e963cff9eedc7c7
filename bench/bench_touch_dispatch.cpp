// Cost of delivering host touches through the targeted dispatcher with 50 registered layers.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/Scene.h"

namespace {

// Refuses every touch, except the one layer that is told to claim.
class Handler : public engine::Layer {
public:
    CREATE_FUNC(Handler)
    bool ccTouchBegan(engine::Touch*, engine::Event*) override { return claims; }
    void ccTouchMoved(engine::Touch*, engine::Event*) override { ++moves; }
    bool claims = false;
    long moves = 0;
};

// Puts the given number of touch layers on a new scene of the shared director and resets that
// director at both ends, so each benchmark starts from a reset one. The count must be at least 1,
// because the constructor calls layers.back(). The vector holds plain pointers and does not keep
// the layers alive.
struct Stage {
    explicit Stage(int handlers) {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.0f);
        for (int i = 0; i < handlers; ++i) {
            Handler* h = Handler::create();
            h->setTouchMode(engine::kTouchesOneByOne);
            // With 50 handlers, i = 0, 7, 14 and so on to 49 gives eight layers at -128; the other
            // 42 take their own index.
            h->setTouchPriority(i % 7 == 0 ? -128 : i);  // a few equal priorities among them
            h->setTouchEnabled(true);
            scene->addChild(h);
            layers.push_back(h);
        }
        layers.back()->claims = true;  // the touch travels past every other handler
    }
    ~Stage() {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::instance().clear();
    }
    engine::Scene* scene = nullptr;
    std::vector<Handler*> layers;
};

void BM_TapThroughFiftyHandlers(benchmark::State& state) {
    Stage stage(50);
    engine::Director* director = engine::Director::getInstance();
    int id = 0;
    float x = 640.0f, y = 360.0f;
    for (auto _ : state) {
        // Begin and end carry the same id, so no touch stays open for the next round; one item is
        // one whole tap.
        director->handleTouchesBegin(1, &id, &x, &y);
        director->handleTouchesEnd(1, &id, &x, &y);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TapThroughFiftyHandlers);

void BM_MoveOfAClaimedTouch(benchmark::State& state) {
    Stage stage(50);
    engine::Director* director = engine::Director::getInstance();
    int id = 0;
    float x = 640.0f, y = 360.0f;
    // Begun before the loop and ended after it, so that just the moves are timed.
    director->handleTouchesBegin(1, &id, &x, &y);
    for (auto _ : state) {
        // Runs 640, 641 and so on to 1001, then jumps back to 100, so each move reports a new
        // position.
        x = x > 1000.0f ? 100.0f : x + 1.0f;
        director->handleTouchesMove(1, &id, &x, &y);
    }
    director->handleTouchesEnd(1, &id, &x, &y);
    benchmark::DoNotOptimize(stage.layers.back()->moves);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveOfAClaimedTouch);

void BM_PriorityChangeOfALiveHandler(benchmark::State& state) {
    Stage stage(50);
    Handler* overlay = stage.layers.front();
    bool waiting = false;
    for (auto _ : state) {
        waiting = !waiting;
        // The other layers lie between -128 and 48, so -228 is below them all and 100 above; from
        // the second round on, each change crosses the whole range.
        overlay->setTouchPriority(waiting ? -228 : 100);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PriorityChangeOfALiveHandler);

}  // namespace

BENCHMARK_MAIN();
