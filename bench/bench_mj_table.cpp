// One frame of a full mahjong table on the package's art at 1280 x 720: the real table scene (a least
// regional game on it) rebuilt from the table state of a hand in play (the wall, four hands with
// melds, every seat's discards), the seat panels and own bar, the turn clock running, the claim row
// shown and the claim arrow bobbing. Timed: the scene's update of one frame (goal: under 0.5 ms)
// and the CPU drawing of the frame (goal: under 8 ms on one core). Yardstick in the same run:
// pixman compositing a picture of each drawn sprite's size at its place on the frame (source-over,
// premultiplied), the same amount of blending with none of the scene's work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/TableFrameBench.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/Framebuffer.h"
#include "platform/engine/render/Renderer.h"
#include "table/mahjong/ArrowAnimation.h"
#include "table/mahjong/CMJClock.h"
#include "testing/game/Dealer.h"
#include "testing/game/GameRecords.h"
#include "testing/mjtable/MiniTable.h"
#include "testing/table/TableTestbed.h"
#include "testing/tiles/TileTable.h"

namespace {

namespace g = testing_support::game;
using testing_support::TableHall;

class AllTiles : public testing_support::DealerRules {
public:
    std::vector<int> tiles() const override {
        std::vector<int> t;
        for (int id = 0; id < 152; ++id) t.push_back(id);
        return t;
    }
};

// The table state of a seeded hand of four bots after 60 moves (the first seed whose hand lasts).
std::string handInPlay() {
    for (uint32_t seed = 1; seed < 100; ++seed) {
        testing_support::Dealer d(std::make_shared<AllTiles>(), seed);
        d.deal(0);
        int moves = 0;
        while (moves < 60 && d.botStep()) ++moves;
        if (moves < 60 || d.phase() == testing_support::Dealer::Phase::Ended) continue;
        std::vector<g::SoloPlayer> players;
        for (int c = 0; c < 4; ++c) {
            g::SoloPlayer p;
            p.userId = c == TableHall::kChairNo ? TableHall::kUserId : 90001 + c;
            p.tableNo = TableHall::kTableNo;
            p.chairNo = c;
            p.userName = "player" + std::to_string(c + 1);
            p.nickName = p.userName;
            p.deposit = 10000 + 1111 * c;
            players.push_back(p);
        }
        return g::tableInfo(d.tableStateFor(TableHall::kChairNo), &players);
    }
    return std::string();
}

struct FullTable {
    FullTable() {
        engine::setLogLevel(engine::LogLevel::Warn);
        art.reset(new testing_support::TileArt());
        stage = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage);
        engine::Director::getInstance()->mainLoop(0);
        hall.reset(new TableHall());
        session.reset(new testing_support::MiniSession(hall->data.get()));
        std::string state = handInPlay();
        session->OnEnterGameDXXW(&state[0], static_cast<unsigned int>(state.size()));
        table = testing_support::MiniTable::create(session.get());
        table->retain();
        stage->addChild(table);
        engine::Director::getInstance()->mainLoop(0);
        table->OPE_DXXW();
        // The claim row: peng, hu and pass offered on a tile.
        table->claim(CMJGame::kPeng).nCardID = 4;
        for (int kind : {CMJGame::kPeng, CMJGame::kHu, CMJGame::kGuo}) table->OPE_EnableOperate(kind, 1);
        table->OPE_ShowHGPCG();
        if (auto* arrow = dynamic_cast<ArrowAnimation*>(table->getChildByTag(CMJGame::kArrowTag))) {
            arrow->setPosition(engine::Point(640, 400));
            arrow->setVisible(true);
            arrow->beginAnimation();
        }
        for (int i = 0; i < 10; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    std::unique_ptr<testing_support::TileArt> art;
    engine::Scene* stage = nullptr;
    std::unique_ptr<TableHall> hall;
    std::unique_ptr<testing_support::MiniSession> session;
    testing_support::MiniTable* table = nullptr;
};

FullTable& fullTable() {
    static FullTable t;
    return t;
}

void BM_FullTableUpdate(benchmark::State& state) {
    FullTable& t = fullTable();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // The turn clock is started again before it runs out (every 600 frames, 10 s of play), so each
    // frame has a clock counting down, the arrow bobbing and the time of day scheduled.
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 600 == 0) t.table->TC_SetDigit(15);
        scheduler->update(1.0f / 60);
    }
    t.table->TC_SetDigit(15);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 600; ++i) scheduler->update(1.0f / 60);
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / 600;
    state.counters["goal_0_5ms_met"] = ns < 5e5 ? 1 : 0;
    state.counters["clock_running"] = t.table->getClock()->getDigit() > 0 ? 1 : 0;
    state.counters["arrow_bobbing"] = t.table->getChildByTag(CMJGame::kArrowTag)
                                                  ->getChildByTag(ArrowAnimation::kArrowTag)
                                                  ->numberOfRunningActions() > 0
                                          ? 1
                                          : 0;
}
BENCHMARK(BM_FullTableUpdate)->Unit(benchmark::kMicrosecond);

double g_drawNs = 0;

void BM_FullTableDraw(benchmark::State& state) {
    g_drawNs = benchsupport::timeDrawing(state, fullTable().stage);
}
BENCHMARK(BM_FullTableDraw)->Unit(benchmark::kMillisecond);

void BM_Yardstick_PixmanSameSprites(benchmark::State& state) {
    benchsupport::pixmanSameSprites(state, fullTable().stage, g_drawNs);
}
BENCHMARK(BM_Yardstick_PixmanSameSprites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
