// Sprite-sheet loading and frame lookup: sheets are loaded on the main thread while a scene is built.
#include <benchmark/benchmark.h>

#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/TempDir.h"
#include "testing/art/ArtFixtures.h"

namespace {

// A 1024x1024 sheet of n frames of 32x32 (the tile sheets hold a few hundred).
std::vector<testing_support::SheetFrame> grid(int n) {
    // Frames fill rows of 32 from the top left, so i = 33 lands at x = 32, y = 32, and 1024 frames
    // would fill the sheet. Being square, a rotated frame still covers one 32x32 cell.
    std::vector<testing_support::SheetFrame> frames;
    for (int i = 0; i < n; ++i) {
        testing_support::SheetFrame f;
        f.name = "tile_" + std::to_string(i) + ".png";
        f.x = (i % 32) * 32;
        f.y = (i / 32) * 32;
        f.w = f.h = f.sourceW = f.sourceH = 32;
        f.rotated = i % 3 == 0;
        frames.push_back(f);
    }
    return frames;
}

void BM_LoadSheet(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::Warn);
    testing_support::TempDir dir;
    dir.write("sheet.pvr.ccz", "CCZ!compressed");  // does not decode: size-only texture
    dir.write("sheet.plist", testing_support::makeSpriteSheet(static_cast<int>(state.range(1)),
                                                              grid(static_cast<int>(state.range(0))),
                                                              "sheet.pvr.ccz", 1024, 1024));
    engine::FileUtils::getInstance()->setPackageRoot(dir.path());
    // Called for its effect alone, ahead of the loop, so that setting up the director is not
    // counted in the first load.
    engine::Director::getInstance();
    for (auto _ : state) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        // Both caches are dropped with the timer stopped, so each iteration times a load into new
        // caches and not the teardown.
        state.PauseTiming();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::FileUtils::getInstance()->setPackageRoot("");
}
// The first number is the frame count, the second goes to makeSpriteSheet as its first argument;
// the two runs with 512 frames differ only in the latter.
BENCHMARK(BM_LoadSheet)->Args({64, 2})->Args({512, 2})->Args({512, 3});

void BM_FrameLookup(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::Warn);
    testing_support::TempDir dir;
    dir.write("sheet.pvr.ccz", "CCZ!compressed");
    dir.write("sheet.plist", testing_support::makeSpriteSheet(2, grid(512), "sheet.pvr.ccz", 1024, 1024));
    engine::FileUtils::getInstance()->setPackageRoot(dir.path());
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    int i = 0;
    for (auto _ : state) {
        // The mask wraps 512 back to 0, so each name asked for is in the sheet; it works because
        // 512 is a power of two. Building the name is part of the measured time.
        benchmark::DoNotOptimize(engine::SpriteFrameCache::getInstance()->spriteFrameByName(
            "tile_" + std::to_string(i++ & 511) + ".png"));
    }
    // The caches are shared by the whole program, so the frames are removed before another
    // benchmark runs.
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::FileUtils::getInstance()->setPackageRoot("");
}
BENCHMARK(BM_FrameLookup);

}  // namespace

BENCHMARK_MAIN();
