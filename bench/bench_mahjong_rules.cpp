// Speed of the rule engine and the variant's rule table. Each benchmark times batches of calls
// itself and reports the median and 99th percentile per call, and the heap allocations per call
// (counted by the replaced global operator new; the rule paths must show 0). Goals, judged on
// waiting hands (the oracle picks them, so that a fault in the engine cannot thin out the set):
// CalcTing under 1.5 us, the end-of-hand check of four seats that all wait under 8 us. The
// brute-force oracle runs in the same program on the same hands for the speed ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "game/CGameTable.h"
#include "table/mahjong/MjClaims.h"
#include "table/mahjong/MjHuAnalysis.h"
#include "table/mahjong/MjTiles.h"
#include "testing/mahjong/MahjongOracle.h"
#include "testing/mahjong/MjHand.h"
#include "testing/mahjong/MjRandomHands.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// Counting replacements of the global allocation functions; they pair malloc with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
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

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kHands = 256;

struct Hand {
    int counts[64];
};

std::vector<Hand> makeHands(int tiles, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Hand> hands(kHands);
    for (auto& h : hands) testing_support::randomSuitedHand(rng, tiles, h.counts);
    return hands;
}

// `count` 13-tile hands of the first two suits on which the oracle finds a wait.
std::vector<Hand> waitingHands(size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Hand> hands;
    while (hands.size() < count) {
        Hand h;
        testing_support::randomSuitedHand(rng, 13, h.counts);
        if (testing_support::oracleTing(h.counts, 0, nullptr) > 0) hands.push_back(h);
    }
    return hands;
}

// Times `batch` calls per sample; reports per-call median, p99 and allocations.
template <typename Fn>
void timed(benchmark::State& state, int batch, Fn&& call, double* medianOut = nullptr) {
    std::vector<double> samples;
    samples.reserve(1 << 16);
    long long allocs = 0;
    long long calls = 0;
    size_t k = 0;
    for (auto _ : state) {
        long long before = g_allocations.load(std::memory_order_relaxed);
        auto t0 = Clock::now();
        for (int b = 0; b < batch; ++b) call(k++);
        auto t1 = Clock::now();
        allocs += g_allocations.load(std::memory_order_relaxed) - before;
        calls += batch;
        if (samples.size() < samples.capacity())
            samples.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / batch);
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    double median = samples[samples.size() / 2];
    double p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["median_ns"] = median;
    state.counters["p99_ns"] = p99;
    state.counters["allocs_per_call"] = calls ? static_cast<double>(allocs) / calls : 0.0;
    state.SetItemsProcessed(calls);
    if (medianOut) *medianOut = median;
}

double g_calcTingMedian = 0;
double g_calcHuMostMedian = 0;

void BM_MJ_CanHu(benchmark::State& state) {
    const int jokers = static_cast<int>(state.range(0));
    // Jokers are 9s (index 29); the hands are 13 tiles of the first two suits plus the jokers.
    std::mt19937 rng(11 + jokers);
    std::vector<Hand> hands(kHands);
    for (auto& h : hands) {
        testing_support::randomSuitedHand(rng, 13 - jokers, h.counts);
        for (int i = 21; i <= 29; ++i) h.counts[i] = 0;
        int total = 0;
        for (int c : h.counts) total += c;
        while (total < 13 - jokers) {
            int i = 1 + static_cast<int>(rng() % 19);
            if (i % 10 && h.counts[i] < 4) {
                ++h.counts[i];
                ++total;
            }
        }
        h.counts[29] = jokers;
    }
    const int jokerID = jokers ? testing_support::mjTileId(29) : -1;
    const unsigned int flags = jokers ? static_cast<unsigned int>(MJ_GF_JOKER) : 0u;
    const unsigned int huFlags = 0x10 | 0x20 | 0x40 | 0x80 | 0x1000000;
    _tagHU_DETAILS d;
    int wins = 0;
    timed(state, 16, [&](size_t k) {
        const Hand& h = hands[k % kHands];
        wins += MJ_CanHu(h.counts, static_cast<int>(k % 72), jokerID, -1, flags, huFlags, d, 2) != 0;
    });
    benchmark::DoNotOptimize(wins);
}
BENCHMARK(BM_MJ_CanHu)->DenseRange(0, 4)->ArgName("jokers");

void BM_CalcHu_Most(benchmark::State& state) {
    std::vector<Hand> hands = makeHands(14, 21);
    CGameTable t;
    _tagHU_DETAILS d;
    std::mt19937 rng(5);
    std::vector<int> won(kHands);
    for (int i = 0; i < kHands; ++i) {
        int index = testing_support::randomHeldIndex(rng, hands[i].counts);
        won[i] = testing_support::mjTileId(index, 0);
    }
    int total = 0;
    timed(
        state, 8,
        [&](size_t k) {
            size_t i = k % kHands;
            std::memcpy(t.m_nHandCards[0], hands[i].counts, sizeof(hands[i].counts));
            total += t.CalcHu_Most(0, won[i], d, 2);
        },
        &g_calcHuMostMedian);
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_CalcHu_Most);

// Random hands, of which about 1 in 16 waits: most candidates are turned away by the filter.
void BM_CalcTing_Mix(benchmark::State& state) {
    std::vector<Hand> hands = makeHands(13, 31);
    std::vector<CGameTable> tables(16);
    for (size_t i = 0; i < tables.size(); ++i)
        std::memcpy(tables[i].m_nHandCards[0], hands[i].counts, sizeof(hands[i].counts));
    _tagHU_DETAILS d;
    int total = 0;
    size_t waiting = 0;
    for (auto& t : tables) waiting += t.CalcTing(0, d) > 0;
    timed(state, 4, [&](size_t k) { total += tables[k % tables.size()].CalcTing(0, d); });
    state.counters["waiting_hands_of_16"] = static_cast<double>(waiting);
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_CalcTing_Mix);

// Waiting hands only: every candidate that wins runs the full search. The goal is judged here.
const std::vector<Hand>& tingHands() {
    static const std::vector<Hand> hands = waitingHands(16, 41);
    return hands;
}

void BM_CalcTing_Waiting(benchmark::State& state) {
    std::vector<CGameTable> tables(tingHands().size());
    for (size_t i = 0; i < tables.size(); ++i)
        std::memcpy(tables[i].m_nHandCards[0], tingHands()[i].counts, sizeof(tingHands()[i].counts));
    _tagHU_DETAILS d;
    int total = 0;
    for (auto& t : tables) {
        if (t.CalcTing(0, d) == 0) {
            state.SkipWithError("CalcTing finds no wait where the oracle does");
            return;
        }
    }
    timed(
        state, 4, [&](size_t k) { total += tables[k % tables.size()].CalcTing(0, d); }, &g_calcTingMedian);
    state.counters["goal_1_5us_met"] = g_calcTingMedian < 1500.0 ? 1 : 0;
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_CalcTing_Waiting);

// The end-of-hand ting check: the waiting value of every seat of one table, every seat waiting.
void BM_EndOfHand_FourSeats(benchmark::State& state) {
    std::vector<Hand> hands = waitingHands(32, 51);
    std::vector<CGameTable> tables(8);
    for (size_t i = 0; i < tables.size(); ++i)
        for (int chair = 0; chair < 4; ++chair)
            std::memcpy(tables[i].m_nHandCards[chair], hands[i * 4 + chair].counts, sizeof(int) * 64);
    _tagHU_DETAILS d;
    int total = 0;
    double median = 0;
    timed(
        state, 1,
        [&](size_t k) {
            CGameTable& t = tables[k % tables.size()];
            for (int chair = 0; chair < 4; ++chair) total += t.CalcTing(chair, d);
        },
        &median);
    state.counters["goal_8us_met"] = median < 8000.0 ? 1 : 0;
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_EndOfHand_FourSeats);

// 32-slot hand arrays with every slot holding a tile.
std::vector<std::vector<int>> fullIdArrays(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::vector<int>> arrays(64);
    for (auto& ids : arrays) {
        std::vector<int> deck(108);
        for (int i = 0; i < 108; ++i) deck[i] = i;
        std::shuffle(deck.begin(), deck.end(), rng);
        ids.assign(deck.begin(), deck.begin() + 32);
    }
    return arrays;
}

void BM_MJ_CanChiEx_Full(benchmark::State& state) {
    auto arrays = fullIdArrays(61);
    int out[32];
    int total = 0;
    timed(state, 4, [&](size_t k) {
        total += MJ_CanChiEx(arrays[k % arrays.size()].data(), 32, static_cast<int>(k % 108), -1, -1, 0, out);
    });
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_MJ_CanChiEx_Full);

void BM_MJ_SelfKongChecks_Full(benchmark::State& state) {
    auto arrays = fullIdArrays(71);
    int out[32];
    int total = 0;
    timed(state, 16, [&](size_t k) {
        const int* ids = arrays[k % arrays.size()].data();
        total += MJ_CanGangSelfEx(ids, 32, -1, -1, 0, out);
        total += MJ_CanAnGangEx(ids, 32, static_cast<int>(k % 108), -1, -1, 0, out);
        total += MJ_CanMnGangEx(ids, 32, static_cast<int>(k % 108), -1, -1, 0, out);
    });
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_MJ_SelfKongChecks_Full);

void BM_Oracle_BestFan(benchmark::State& state) {
    std::vector<Hand> hands = makeHands(14, 21);
    std::mt19937 rng(5);
    std::vector<int> won(kHands);
    for (int i = 0; i < kHands; ++i) won[i] = testing_support::randomHeldIndex(rng, hands[i].counts);
    testing_support::OracleRules rules;
    rules.winFlags = 2;
    int total = 0;
    double median = 0;
    timed(
        state, 1,
        [&](size_t k) {
            total += testing_support::oracleBestFan(hands[k % kHands].counts, won[k % kHands], rules).high;
        },
        &median);
    if (g_calcHuMostMedian > 0) state.counters["ratio_to_CalcHu_Most"] = median / g_calcHuMostMedian;
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_Oracle_BestFan);

// The oracle on the waiting hands of BM_CalcTing_Waiting.
void BM_Oracle_Ting(benchmark::State& state) {
    const std::vector<Hand>& hands = tingHands();
    int total = 0;
    double median = 0;
    timed(
        state, 1,
        [&](size_t k) { total += testing_support::oracleTing(hands[k % hands.size()].counts, 0, nullptr); },
        &median);
    if (g_calcTingMedian > 0) state.counters["ratio_to_CalcTing"] = median / g_calcTingMedian;
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_Oracle_Ting);

}  // namespace

BENCHMARK_MAIN();
