// One frame of the regional game's table in the middle of a hand, on the package's art at
// 1280 x 720: the real table scene (Game) connected to the game stand-in on loopback, its tiles
// restored from the table state of a seeded hand of the variant's 108 tiles in play, the four seat
// panels filled, the turn clock running, an operation item (the claim menu's peng with its tiles)
// and the wind-and-rain payment running (shown again before it hides). Timed: the scene's update of
// one frame (goal: under 0.5 ms) and the CPU drawing of the frame (goal: under 8 ms on one core).
// Yardstick in the same run: pixman compositing a picture of each drawn sprite's size at its place
// on the frame (source-over, premultiplied), the same amount of blending with none of the scene's
// work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/TableFrameBench.h"
#include "game/CGameApp.h"
#include "game/CMyWindRain.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "hall/core/StringUtils.h"
#include "network/client/MCClient.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/Framebuffer.h"
#include "platform/engine/render/Renderer.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJClock.h"
#include "testing/game/Dealer.h"
#include "testing/game/GameRecords.h"
#include "testing/game/GameStandin.h"
#include "testing/netutil/Bytes.h"
#include "testing/table/TableTestbed.h"
#include "testing/tiles/TileTable.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"

namespace {

namespace g = testing_support::game;
using testing_support::TableHall;

std::vector<g::SoloPlayer> players() {
    std::vector<g::SoloPlayer> out;
    for (int c = 0; c < 4; ++c) {
        g::SoloPlayer p;
        p.userId = c == TableHall::kChairNo ? TableHall::kUserId : 90001 + c;
        p.tableNo = TableHall::kTableNo;
        p.chairNo = c;
        p.userName = "player" + std::to_string(c + 1);
        p.nickName = p.userName;
        p.deposit = 10000 + 1111 * c;
        out.push_back(p);
    }
    return out;
}

// The table state of a seeded hand of four bots on the variant's tiles after 40 moves (the first
// seed whose hand lasts that long).
std::string handInPlay() {
    for (uint32_t seed = 1; seed < 100; ++seed) {
        testing_support::Dealer d(std::make_shared<testing_support::DealerRules>(), seed);
        d.deal(0);
        int moves = 0;
        while (moves < 40 && d.botStep()) ++moves;
        if (moves < 40 || d.phase() == testing_support::Dealer::Phase::Ended) continue;
        const std::vector<g::SoloPlayer> p = players();
        return g::tableInfo(d.tableStateFor(TableHall::kChairNo), &p);
    }
    return std::string();
}

struct VariantTable {
    VariantTable() {
        engine::setLogLevel(engine::LogLevel::Warn);
        art.reset(new testing_support::TileArt());
        // The package's string tables, found through the search paths as the application finds them.
        StringUtils::loadString("hall_strings.xml");
        StringUtils::loadString("lqdz_strings.xml");
        const std::string key = testing_support::wire::patternBytes(32, 2026);
        engine::Settings::instance().set("transport_key", testing_support::hexOf(key));
        server.reset(new testing_support::GameStandin(key));
        server->players = players();
        server->start();
        hall.reset(new TableHall());
        hall->setRoom(0, 0, static_cast<int>(server->port()) - 20000);
        for (const g::SoloPlayer& p : players())
            if (p.userId != TableHall::kUserId)
                hall->addPlayer(p.userId, p.chairNo, p.userName.c_str(), p.deposit);
        CGameApp::adoptVqGameWinApp(new CGameApp(hall->data.get()));
        stage = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage);
        engine::Director::getInstance()->mainLoop(0);
        table = Game::create();
        table->retain();
        stage->addChild(table);
        testing_support::pumpUntil([] { return false; }, 200);
        engine::Director::getInstance()->mainLoop(0);

        CGameApp* app = CGameApp::sharedVqGameWinApp();
        std::string state = handInPlay();
        app->StoreTableInfo(&state[0], static_cast<unsigned int>(state.size()));
        app->GameRun();
        table->OPE_MarkGameStart();
        table->getGameManager()->OPE_CardDXXW(0);
        table->layoutPlayers();
        for (int chair = 0; chair < 4; ++chair) table->updatePlayer(table->getPlayerTagByChair(chair), chair);
        table->OPE_StartTimer();
        table->TC_SetPointTo(CMJGame::kOwnArrow);
        table->TC_SetDigit(15);
        // An operation item: the peng with its three tiles, and the pass beside it.
        table->claim(CMJGame::kPeng).nCardID = 4;
        table->OPE_EnableOperate(CMJGame::kPeng, 1);
        table->OPE_EnableOperate(CMJGame::kGuo, 1);
        table->OPE_ShowHGPCG();
        showPayment();
        for (int i = 0; i < 10; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    void showPayment() { table->getWindRain()->ShowGangPoint(0, CMyWindRain::kRain, 600, -200, -200, -200); }

    std::unique_ptr<testing_support::TileArt> art;
    std::unique_ptr<testing_support::GameStandin> server;
    std::unique_ptr<TableHall> hall;
    engine::Scene* stage = nullptr;
    Game* table = nullptr;
};

VariantTable& variantTable() {
    static VariantTable t;
    return t;
}

// The number of tiles the tile manager has placed (on the wall, in hands, melds and discards).
int placedTiles(Game* table) {
    int n = 0;
    std::vector<engine::Node*> todo{table};
    while (!todo.empty()) {
        engine::Node* node = todo.back();
        todo.pop_back();
        if (auto* card = dynamic_cast<CMJCard*>(node))
            if (card->m_nArea != CMJCard::kAreaFree && card->m_nArea != CMJCard::kAreaShow) ++n;
        for (engine::Node* child : node->getChildren()) todo.push_back(child);
    }
    return n;
}

void BM_VariantTableUpdate(benchmark::State& state) {
    VariantTable& t = variantTable();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // The clock is started again every 10 s of play and the payment shown again every 1.5 s, so
    // each frame has a clock counting down and wind and rain running.
    int frames = 0;
    auto frame = [&] {
        ++frames;
        if (frames % 600 == 0) t.table->TC_SetDigit(15);
        if (frames % 90 == 0) t.showPayment();
        scheduler->update(1.0f / 60);
    };
    for (auto _ : state) frame();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 600; ++i) frame();
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / 600;
    state.counters["goal_0_5ms_met"] = ns < 5e5 ? 1 : 0;
    state.counters["clock_running"] = t.table->getClock()->getDigit() > 0 ? 1 : 0;
    state.counters["wind_rain_running"] = t.table->getWindRain()->isVisible() ? 1 : 0;
    state.counters["tiles_placed"] = placedTiles(t.table);
}
BENCHMARK(BM_VariantTableUpdate)->Unit(benchmark::kMicrosecond);

double g_drawNs = 0;

void BM_VariantTableDraw(benchmark::State& state) {
    g_drawNs = benchsupport::timeDrawing(state, variantTable().stage);
}
BENCHMARK(BM_VariantTableDraw)->Unit(benchmark::kMillisecond);

void BM_Yardstick_PixmanSameSprites(benchmark::State& state) {
    benchsupport::pixmanSameSprites(state, variantTable().stage, g_drawNs);
}
BENCHMARK(BM_Yardstick_PixmanSameSprites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
