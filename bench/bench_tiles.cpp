// The tile manager on the package's art: a deal of 168 tiles with its layout, then 100 moves
// (catches, throws and claims at every seat, each refreshing what it touched), and one throw by
// touch from the touch end to the request handed to the connection and the hand laid out again.
// Heap allocations are counted over the timed moves (the pool exists by then). Yardstick in the
// same run: looking up frame names in the engine's sprite-frame cache, as a tile would on every
// refresh without the manager's frame table.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/Scene.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJGameConnect.h"
#include "testing/tiles/TileTable.h"

namespace {

std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};

}  // namespace

// Counting replacements of the global allocation functions; they pair malloc with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using testing_support::TileTable;

// The running scene the table sits on, with the package's art; kept for the whole run.
struct Stage {
    Stage() {
        engine::setLogLevel(engine::LogLevel::Warn);
        art = new testing_support::TileArt();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(0);
    }
    testing_support::TileArt* art;
    engine::Scene* scene;
};

Stage& stage() {
    static Stage s;
    return s;
}

const std::vector<int> kOwnHand = {0, 9, 1, 10, 2, 11, 3, 12, 4, 13, 5, 14, 6};

void deal(TileTable& t) {
    t.data.start.nBeginNO = 0;
    t.data.start.nCurrentCatch = 53;
    t.data.start.nBanker = 1;
    t.data.start.nCurrentChair = 1;
    t.data.start.dwStatus = 0x100;
    t.data.chairCards[0] = kOwnHand;
    t.deal();
}

// One move of the script; the moves of a hand (100) are played in order.
struct Move {
    enum Kind { Caught, Thrown, OwnCatch, OwnThrow, Peng, OwnPeng, Gang } kind;
    int chair, id, pos, from;
};

std::vector<Move> script() {
    std::vector<Move> moves;
    int pos = 53, tail = 151;
    int pairs = 0;  // own pengs done (pairs 0/9, 1/10, ... of kOwnHand)
    for (int round = 0; moves.size() < 100; ++round) {
        if (round > 0) moves.push_back({Move::Caught, 1, 200, pos++, 0});  // the banker starts by throwing
        if (round % 3 == 1 && pairs < 3) {
            // The right seat throws a third tile of an own pair: the own seat pengs it and throws.
            moves.push_back({Move::Thrown, 1, 18 + pairs, 0, 0});
            moves.push_back({Move::OwnPeng, 0, 18 + pairs, 0, 1});
            moves.push_back({Move::OwnThrow, 0, 0, 0, 0});
            ++pairs;
            continue;
        }
        moves.push_back({Move::Thrown, 1, 100 + round % 8, 0, 0});
        if (round % 3 == 0 && round < 9) {
            // The top seat pengs the right seat's tile, then throws.
            moves.push_back({Move::Peng, 2, 100 + round % 8, 0, 1});
            moves.push_back({Move::Thrown, 2, 110, 0, 0});
        } else {
            moves.push_back({Move::Caught, 2, 200, pos++, 0});
            moves.push_back({Move::Thrown, 2, 111, 0, 0});
        }
        moves.push_back({Move::Caught, 3, 200, pos++, 0});
        if (round % 5 == 2 && round < 15) {
            moves.push_back({Move::Gang, 3, 120, tail--, 3});  // concealed kong and its replacement
        }
        moves.push_back({Move::Thrown, 3, 112, 0, 0});
        moves.push_back({Move::OwnCatch, 0, 130 + round % 4, pos++, 0});
        moves.push_back({Move::OwnThrow, 0, 0, 0, 0});
    }
    moves.resize(100);
    return moves;
}

void play(CMJCardManager* m, const Move& mv) {
    switch (mv.kind) {
        case Move::Caught: {
            _tagCARD_CAUGHT c = {mv.chair, mv.id, mv.pos, 0, 0};
            m->NTF_CardCaught(&c);
            break;
        }
        case Move::Thrown: {
            _tagCARDS_THROW t = {};
            t.nChairNO = mv.chair;
            t.nCardID = mv.id;
            m->NTF_CardsThrow(&t);
            break;
        }
        case Move::OwnCatch: {
            // The own catch without its 0.1-second slide (an action object per catch): the
            // replacement-catch path, then the refresh the slide ends with.
            _tagCARD_CAUGHT c = {0, mv.id, mv.pos, 0, 0};
            m->CA_ThrowToCastoff(0);
            m->CA_UpdateCastoffCard(0);
            m->CatchCardForGang(&c);
            m->CatchCardCallBack();
            break;
        }
        case Move::OwnThrow:
            m->RSP_CardsThrow(m->IN_GetCardIDByIndex(3, 0));
            break;
        case Move::Peng:
        case Move::OwnPeng: {
            _tagCOMB_CARD r = {};
            r.head.nChairNO = mv.chair;
            r.nCardChair = mv.from;
            r.nCardID = mv.id;
            r.nBaseIDs[0] = mv.id - 18;
            r.nBaseIDs[1] = mv.id - 9;
            r.nBaseIDs[2] = -1;
            if (mv.kind == Move::OwnPeng)
                m->RSP_CardsPeng(&r);
            else
                m->NTF_CardPeng(&r);
            break;
        }
        case Move::Gang: {
            _tagCOMB_CARD r = {};
            r.head.nChairNO = mv.chair;
            r.nCardChair = mv.chair;
            r.nCardID = mv.id;
            r.nBaseIDs[0] = mv.id + 1;
            r.nBaseIDs[1] = mv.id + 2;
            r.nBaseIDs[2] = mv.id + 3;
            r.nCardGot = 200;
            r.nCardNO = mv.pos;
            m->NTF_CardGang(GS_CARD_AN_GANG, &r);
            break;
        }
    }
}

void BM_DealWithLayout(benchmark::State& state) {
    stage();
    TileTable table(stage().scene, 0);
    for (auto _ : state) deal(table);
    state.SetItemsProcessed(state.iterations() * CMJCardManager::kPoolSize);
}
BENCHMARK(BM_DealWithLayout)->Unit(benchmark::kMicrosecond);

void BM_HundredMoves(benchmark::State& state) {
    stage();
    TileTable table(stage().scene, 0);
    const std::vector<Move> moves = script();
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        deal(table);
        state.ResumeTiming();
        const long before = g_allocations.load();
        g_counting = true;
        for (const Move& mv : moves) play(table.manager, mv);
        g_counting = false;
        allocations += g_allocations.load() - before;
    }
    if (!table.checkTiles().empty()) state.SkipWithError(("tiles misplaced: " + table.checkTiles()).c_str());
    const double n = static_cast<double>(state.iterations()) * moves.size();
    state.counters["us_per_move"] =
        benchmark::Counter(n / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_move"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_HundredMoves)->Unit(benchmark::kMicrosecond);

// The touch end on a raised tile answers its slot; the throw record goes to the connection and the
// accepted throw lays the hand out again.
class CountingClient : public mc::MCClient {
public:
    int sendRequest(int, char*, int len, bool) override {
        bytes += len;
        return ++session;
    }
    int reconnection(int) override { return 0; }
    int disconnect() override { return 0; }
    int destroy() override { return 0; }
    int resume() override { return 0; }
    int pause() override { return 0; }
    long bytes = 0;
    int session = 0;
};

class BenchConnect : public CMJGameConnect {
public:
    BenchConnect(mc::MCClient* client, CGameWinApp* app) : CMJGameConnect(client), app_(app) {}
    CGameWinApp* GetGameWinApp() override { return app_; }

private:
    CGameWinApp* app_;
};

void BM_ThrowByTouch(benchmark::State& state) {
    stage();
    TileTable table(stage().scene, 0);
    CountingClient client;
    BenchConnect connect(&client, table.session.get());
    CMJCardManager* m = table.manager;
    deal(table);
    int pos = 53;
    engine::Touch* touch = nullptr;
    long allocations = 0;
    std::string name;
    for (auto _ : state) {
        state.PauseTiming();
        if (pos >= 53 + 32) {  // two catches an iteration: a new hand before the discards fill
            deal(table);
            pos = 53;
        }
        if (!m->IN_IsNeedThrow(3)) {
            _tagCARD_CAUGHT c = {0, 140 + pos % 8, pos, 0, 0};
            ++pos;
            m->CatchCardForGang(&c);
            m->IN_UpdateHandCard(3);
        }
        if (!touch) {
            CMJCard* tile = m->handCard(3, 5);
            const engine::Point world = tile->getParent()->convertToWorldSpace(tile->getPosition());
            touch = engine::Touch::create(1, engine::Point(world.x, 720 - world.y));
            touch->retain();
        }
        m->testTouchEnd(touch, 0);  // raises the tile
        table.session->GetResponse()->set(0, WAITING_NOTHING);
        state.ResumeTiming();
        const long before = g_allocations.load();
        g_counting = true;
        const int slot = m->testTouchEnd(touch, 0);
        CMJCard* tile = m->MJ_GetSelectCardByCardIndex(slot);
        _tagTHROW_CARDS record = {};
        record.head.nChairNO = 0;
        record.nChairNO = 0;
        record.nFlag = 1;
        record.nCardsCount = 1;
        for (int& id : record.nCardIDs) id = -1;
        record.nCardIDs[0] = tile ? tile->m_nMJID : -1;
        connect.ThrowCard(name, &record);
        m->RSP_CardsThrow(record.nCardIDs[0]);
        g_counting = false;
        allocations += g_allocations.load() - before;
        state.PauseTiming();
        m->CA_ThrowToCastoff(3);
        _tagCARD_CAUGHT c = {0, 140 + pos % 8, pos, 0, 0};
        ++pos;
        if (m->IN_IsNeedThrow(3)) m->RSP_CardsThrow(m->IN_GetCardIDByIndex(3, 0));
        m->CA_ThrowToCastoff(3);
        m->CatchCardForGang(&c);
        m->IN_UpdateHandCard(3);
        state.ResumeTiming();
    }
    if (touch) touch->release();
    if (client.session != static_cast<int>(state.iterations())) state.SkipWithError("a throw was not sent");
    state.counters["allocs_per_throw"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ThrowByTouch)->Unit(benchmark::kMicrosecond);

// The own catch as the reply brings it: the tile slides in over 0.1 seconds (its action objects are
// the allocations counted here) and the hand is laid out when the slide ends.
void BM_OwnCatchWithSlide(benchmark::State& state) {
    stage();
    TileTable table(stage().scene, 0);
    CMJCardManager* m = table.manager;
    deal(table);
    int pos = 53;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (pos >= 53 + 32) {
            deal(table);
            pos = 53;
        }
        state.ResumeTiming();
        _tagCARD_CAUGHT c = {0, 140 + pos % 8, pos, 0, 0};
        ++pos;
        const long before = g_allocations.load();
        g_counting = true;
        m->RSP_CardsCatch(&c);
        engine::Director::getInstance()->mainLoop(0.2f);  // the slide ends: the hand is laid out
        g_counting = false;
        allocations += g_allocations.load() - before;
        state.PauseTiming();
        m->RSP_CardsThrow(m->IN_GetCardIDByIndex(3, 0));
        m->CA_ThrowToCastoff(3);
        state.ResumeTiming();
    }
    state.counters["allocs_per_catch"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OwnCatchWithSlide)->Unit(benchmark::kMicrosecond);

// Yardstick: 40 frame lookups by built name (about what one move refreshes), through the engine's
// cache, as a tile without the frame table would do them.
void BM_Yardstick_FrameNameLookups(benchmark::State& state) {
    stage();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_card_all_new.plist");
    int r = 0;
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i)
            benchmark::DoNotOptimize(engine::SpriteFrameCache::getInstance()->spriteFrameByName(
                "hand_normal_" + std::to_string(r++ % 47) + ".png"));
    }
}
BENCHMARK(BM_Yardstick_FrameNameLookups)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
