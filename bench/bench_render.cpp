// Full-frame software rendering at 1280 x 720 of a lobby-sized and a table-sized scene: milliseconds
// per frame on one core (goal: under 8 ms, so 60 frames per second hold with room to spare). And 400
// alpha-blended tiles over an opaque background (goal: under 6 ms), timed in alternation with pixman
// compositing the same pictures at the same places (source-over, premultiplied), the outside
// yardstick. And the region a lobby's ticker redraws each frame, against pixman compositing the same
// layers over it.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/LayerColor.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/TiledSprite.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/render/Framebuffer.h"
#include "platform/engine/render/Renderer.h"

namespace {

// A w x h picture with a border, a gradient and an alpha edge (so both blend paths run).
engine::Texture2D* picture(int w, int h, bool opaque) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            p[0] = static_cast<uint8_t>(edge ? 40 : 128 + x % 100);
            p[1] = static_cast<uint8_t>(edge ? 40 : 90 + y % 120);
            p[2] = 60;
            p[3] = static_cast<uint8_t>(opaque ? 255 : (edge ? 0 : (x + y) % 3 == 0 ? 200 : 255));
        }
    }
    engine::Image image;
    image.initWithRawData(std::move(rgba), w, h);
    engine::Texture2D* t = engine::Texture2D::createWithImage(image);
    t->retain();
    return t;
}

engine::Sprite* sprite(engine::Texture2D* t, float x, float y, float scale = 1.0f) {
    engine::Sprite* s = engine::Sprite::createWithTexture(t);
    s->setPosition(engine::Point(x, y));
    s->setScale(scale);
    return s;
}

engine::LabelTTF* label(const std::string& text, float size, float x, float y) {
    engine::LabelTTF* l = engine::LabelTTF::create(text, "Arial", size);
    l->setPosition(engine::Point(x, y));
    return l;
}

// Background, top bar, a 4 x 3 grid of room panels with two labels each, buttons and a ticker.
engine::Node* lobby() {
    engine::Node* root = engine::Node::create();
    root->addChild(sprite(picture(1280, 720, true), 640, 360));
    engine::Scale9Sprite* bar = engine::Scale9Sprite::createWithSpriteFrame(
        engine::SpriteFrame::createWithTexture(picture(120, 90, false)), engine::Rect(30, 30, 60, 30));
    bar->setPreferredSize(engine::Size(1280, 96));
    bar->setPosition(engine::Point(640, 672));
    root->addChild(bar);
    engine::Texture2D* panel = picture(200, 160, false);
    for (int i = 0; i < 12; ++i) {
        const float x = 220 + (i % 4) * 280, y = 520 - (i / 4) * 180;
        engine::Scale9Sprite* p = engine::Scale9Sprite::createWithSpriteFrame(
            engine::SpriteFrame::createWithTexture(panel), engine::Rect(40, 40, 120, 80));
        p->setPreferredSize(engine::Size(260, 160));
        p->setPosition(engine::Point(x, y));
        root->addChild(p);
        root->addChild(label("\xe5\x88\x9d\xe7\xba\xa7\xe5\x9c\xba " + std::to_string(i + 1), 28, x, y + 30));
        root->addChild(label("\xe5\xba\x95\xe6\xb3\xa8 500  \xe5\x9c\xa8\xe7\xba\xbf 1234", 20, x, y - 30));
    }
    engine::Texture2D* button = picture(150, 70, false);
    for (int i = 0; i < 8; ++i) root->addChild(sprite(button, 100 + i * 155, 50));
    root->addChild(
        label("Welcome to the hall - \xe6\xac\xa2\xe8\xbf\x8e\xe5\x85\x89\xe4\xb8\xb4", 24, 640, 620));
    return root;
}

// Tiled cloth, the light over it, four hands, discards, melds, seat panels, clock and labels.
engine::Node* table() {
    engine::Node* root = engine::Node::create();
    engine::TiledSprite* cloth =
        engine::TiledSprite::createWithTexture(picture(64, 64, true), engine::Size(1280, 720));
    cloth->setAnchorPoint(engine::Point(0, 0));
    root->addChild(cloth);
    engine::Sprite* light = sprite(picture(320, 180, false), 640, 360);
    light->setScaleX(4);
    light->setScaleY(4);
    root->addChild(light);
    engine::Texture2D* tile = picture(60, 90, false);
    engine::Texture2D* small = picture(36, 52, false);
    for (int i = 0; i < 14; ++i) root->addChild(sprite(tile, 200 + i * 62, 60));    // own hand
    for (int i = 0; i < 13; ++i) root->addChild(sprite(small, 300 + i * 38, 680));  // across
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 13; ++i) {
            engine::Sprite* s = sprite(small, side ? 1200 : 80, 170 + i * 36);
            s->setRotation(side ? -90 : 90);
            root->addChild(s);
        }
    }
    for (int i = 0; i < 60; ++i)
        root->addChild(sprite(small, 420 + (i % 12) * 38, 250 + (i / 12) * 54, 0.9f));
    engine::Texture2D* seat = picture(180, 120, false);
    const float seats[4][2] = {{120, 200}, {1160, 520}, {1000, 660}, {120, 560}};
    for (const auto& p : seats) {
        root->addChild(sprite(seat, p[0], p[1]));
        root->addChild(label("\xe7\x8e\xa9\xe5\xae\xb6 12345", 20, p[0], p[1] - 40));
        root->addChild(label("98765", 22, p[0], p[1] + 40));
    }
    root->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 100), 300, 120));
    root->addChild(label("15", 40, 640, 360));
    return root;
}

void renderLoop(benchmark::State& state, engine::Node* scene) {
    engine::Framebuffer fb(1280, 720);
    engine::Renderer& renderer = engine::Renderer::instance();
    for (auto _ : state) {
        fb.clear(0, 0, 0, 1);
        renderer.pushTarget(&fb, engine::AffineTransform::IDENTITY);
        scene->visit();
        renderer.popTarget();
        benchmark::DoNotOptimize(fb.premultiplied().data());
    }
}

void BM_RenderLobbyFrame(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::Warn);
    engine::FontRasterizer::instance().useForMeasurement(true);
    engine::Node* scene = lobby();
    scene->retain();
    renderLoop(state, scene);
    scene->release();
}
BENCHMARK(BM_RenderLobbyFrame)->Unit(benchmark::kMillisecond);

void BM_RenderTableFrame(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::Warn);
    engine::FontRasterizer::instance().useForMeasurement(true);
    engine::Node* scene = table();
    scene->retain();
    renderLoop(state, scene);
    scene->release();
}
BENCHMARK(BM_RenderTableFrame)->Unit(benchmark::kMillisecond);

// The 400 tiles: 60 x 90 with alpha edges, in 20 rows of 20 overlapping by a third.
constexpr int kTiles = 400;
struct TilePlace {
    int x, y;  // bottom-left, pixels, y up
};
std::vector<TilePlace> tilePlaces() {
    std::vector<TilePlace> places;
    for (int i = 0; i < kTiles; ++i) places.push_back({10 + (i % 20) * 62, 10 + (i / 20) * 30});
    return places;
}

// pixman's a8b8g8r8 matches the renderer's bytes (R lowest); it gets a copy of the texture's
// premultiplied texels (pixman takes them writable).
pixman_image_t* pixmanPicture(engine::Texture2D* texture, std::vector<uint32_t>& store) {
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    store = texture->premultipliedTexels();
    return pixman_image_create_bits(PIXMAN_a8b8g8r8, w, h, store.data(), w * 4);
}

// The frame drawn by the renderer (the background covers it, so no clear is needed) and by pixman
// (source-over, premultiplied) into a frame of its own.
class TileFrames {
public:
    TileFrames() : places_(tilePlaces()), pixmanFrame_(1280 * 720) {
        engine::setLogLevel(engine::LogLevel::Warn);
        backTexture_ = picture(1280, 720, true);
        tileTexture_ = picture(60, 90, false);
        root_ = engine::Node::create();
        root_->retain();
        engine::Sprite* back = engine::Sprite::createWithTexture(backTexture_);
        back->setPosition(engine::Point(640, 360));
        root_->addChild(back);
        for (const TilePlace& p : places_) {
            engine::Sprite* s = engine::Sprite::createWithTexture(tileTexture_);
            s->setAnchorPoint(engine::Point(0, 0));
            s->setPosition(engine::Point(static_cast<float>(p.x), static_cast<float>(p.y)));
            root_->addChild(s);
        }
        pixmanBack_ = pixmanPicture(backTexture_, backStore_);
        pixmanTile_ = pixmanPicture(tileTexture_, tileStore_);
        pixmanDst_ = pixman_image_create_bits(PIXMAN_a8b8g8r8, 1280, 720, pixmanFrame_.data(), 1280 * 4);
    }
    ~TileFrames() {
        pixman_image_unref(pixmanDst_);
        pixman_image_unref(pixmanTile_);
        pixman_image_unref(pixmanBack_);
        root_->release();
        backTexture_->release();
        tileTexture_->release();
    }
    TileFrames(const TileFrames&) = delete;
    TileFrames& operator=(const TileFrames&) = delete;

    void own() {
        engine::Renderer& renderer = engine::Renderer::instance();
        renderer.pushTarget(&fb_, engine::AffineTransform::IDENTITY);
        root_->visit();
        renderer.popTarget();
        benchmark::DoNotOptimize(fb_.premultiplied().data());
    }
    void pixman() {
        pixman_image_composite32(PIXMAN_OP_SRC, pixmanBack_, nullptr, pixmanDst_, 0, 0, 0, 0, 0, 0, 1280,
                                 720);
        for (const TilePlace& p : places_)
            pixman_image_composite32(PIXMAN_OP_OVER, pixmanTile_, nullptr, pixmanDst_, 0, 0, 0, 0, p.x,
                                     720 - p.y - 90, 60, 90);
        benchmark::DoNotOptimize(pixmanFrame_.data());
    }

private:
    std::vector<TilePlace> places_;
    engine::Texture2D* backTexture_ = nullptr;
    engine::Texture2D* tileTexture_ = nullptr;
    engine::Node* root_ = nullptr;
    engine::Framebuffer fb_{1280, 720};
    std::vector<uint32_t> backStore_, tileStore_, pixmanFrame_;
    pixman_image_t* pixmanBack_ = nullptr;
    pixman_image_t* pixmanTile_ = nullptr;
    pixman_image_t* pixmanDst_ = nullptr;
};

template <typename F>
double nanosecondsPerCall(F f, int calls) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / calls;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Rounds of a few own frames then a few pixman frames: the machine's pace moves both alike within a
// round, so the median of the rounds' ratios holds where the separate timings wander. Answers the
// medians of the own frames' nanoseconds and of the ratios.
template <typename Frames>
std::pair<double, double> alternated(Frames& frames, int rounds, int calls) {
    std::vector<double> own, ratios;
    for (int round = 0; round < rounds; ++round) {
        const double ownNs = nanosecondsPerCall([&] { frames.own(); }, calls);
        const double pixmanNs = nanosecondsPerCall([&] { frames.pixman(); }, calls);
        own.push_back(ownNs);
        ratios.push_back(ownNs / pixmanNs);
    }
    return {median(own), median(ratios)};
}

void BM_Render400Tiles(benchmark::State& state) {
    TileFrames frames;
    for (auto _ : state) frames.own();
    const auto [ownNs, ratio] = alternated(frames, 21, 3);
    state.counters["own_ms_median"] = ownNs / 1e6;
    state.counters["goal_6ms_met"] = ownNs < 6e6 ? 1 : 0;
    state.counters["ratio_own_to_pixman"] = ratio;
}
BENCHMARK(BM_Render400Tiles)->Unit(benchmark::kMillisecond);

void BM_Yardstick_Pixman400Tiles(benchmark::State& state) {
    TileFrames frames;
    for (auto _ : state) frames.pixman();
}
BENCHMARK(BM_Yardstick_Pixman400Tiles)->Unit(benchmark::kMillisecond);

// A lobby's ticker frame: the region along the top of a 1280 x 720 design shown at 0.85 (the desktop
// host's view) that a label scrolling one point a frame redraws, 370 x 34 pixels, drawn as the screen
// draws a region (cleared, then every node visited with its draws clipped to the region): the scaled
// background, three translucent pictures of the top bar, the strip (black at opacity 127) and the
// label's glyphs. pixman composites the same layers over the same region with the same nearest
// sampling: the background (source), the pictures and the strip (over), and the label as its coverage
// (drawn once, alone) through which white goes over.
constexpr float kViewScale = 0.85f;
constexpr int kRegionWidth = 370, kRegionHeight = 34;

class TickerFrames {
public:
    TickerFrames() : pixmanFrame_(kRegionWidth * kRegionHeight) {
        engine::setLogLevel(engine::LogLevel::Warn);
        engine::FontRasterizer::instance().useForMeasurement(true);
        backTexture_ = picture(1280, 720, true);
        barTexture_ = picture(150, 70, false);
        root_ = engine::Node::create();
        root_->retain();
        root_->addChild(sprite(backTexture_, 640, 360));
        for (int i = 0; i < 3; ++i) root_->addChild(sprite(barTexture_, 60 + i * 160.0f, 690));
        engine::LayerColor* strip = engine::LayerColor::create(engine::Color4B(0, 0, 0, 127), 1280, 40);
        strip->setPosition(engine::Point(0, 680));
        root_->addChild(strip);
        label_ = engine::LabelTTF::create(
            "\xe6\xac\xa2\xe8\xbf\x8e Welcome to the hall: tonight's tournament opens "
            "at eight, prizes for the first hundred players",
            "Arial", 28);
        label_->setAnchorPoint(engine::Point(0, 0));
        root_->addChild(label_);
        // The design's top 40 points at the view's scale, y up, in the region's pixels.
        toRegion_ =
            engine::AffineTransformMake(kViewScale, 0, 0, kViewScale, 0, kRegionHeight - 720 * kViewScale);

        // pixman's pictures, sampled at the nearest texel through the view's scale.
        pixman_transform_t scaled;
        pixman_transform_init_scale(&scaled, pixman_double_to_fixed(1 / kViewScale),
                                    pixman_double_to_fixed(1 / kViewScale));
        pixmanBack_ = pixmanPicture(backTexture_, backStore_);
        pixmanBar_ = pixmanPicture(barTexture_, barStore_);
        for (pixman_image_t* image : {pixmanBack_, pixmanBar_}) {
            pixman_image_set_transform(image, &scaled);
            pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
        const pixman_color_t black127 = {0, 0, 0, 127 * 257};
        const pixman_color_t white = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        pixmanStrip_ = pixman_image_create_solid_fill(&black127);
        pixmanWhite_ = pixman_image_create_solid_fill(&white);
        // The label's coverage: drawn alone, once, at the view's scale.
        const engine::Size size = label_->getContentSize();
        labelWidth_ = static_cast<int>(std::ceil(size.width * kViewScale));
        labelHeight_ = static_cast<int>(std::ceil(size.height * kViewScale));
        engine::Framebuffer alone(labelWidth_, labelHeight_);
        label_->setPosition(engine::Point(0, 0));
        engine::Renderer::instance().pushTarget(
            &alone, engine::AffineTransformMake(kViewScale, 0, 0, kViewScale, 0, 0));
        label_->visit();
        engine::Renderer::instance().popTarget();
        const std::vector<uint8_t> drawn = alone.premultiplied();
        labelStride_ = (labelWidth_ + 3) & ~3;
        labelCoverage_.assign(static_cast<size_t>(labelStride_) * labelHeight_, 0);
        for (int y = 0; y < labelHeight_; ++y)
            for (int x = 0; x < labelWidth_; ++x)
                labelCoverage_[static_cast<size_t>(y) * labelStride_ + x] =
                    drawn[(static_cast<size_t>(y) * labelWidth_ + x) * 4 + 3];
        pixmanLabel_ =
            pixman_image_create_bits(PIXMAN_a8, labelWidth_, labelHeight_,
                                     reinterpret_cast<uint32_t*>(labelCoverage_.data()), labelStride_);
        pixmanDst_ = pixman_image_create_bits(PIXMAN_a8b8g8r8, kRegionWidth, kRegionHeight,
                                              pixmanFrame_.data(), kRegionWidth * 4);
    }
    ~TickerFrames() {
        for (pixman_image_t* image :
             {pixmanDst_, pixmanLabel_, pixmanWhite_, pixmanStrip_, pixmanBar_, pixmanBack_})
            pixman_image_unref(image);
        root_->release();
        backTexture_->release();
        barTexture_->release();
    }
    TickerFrames(const TickerFrames&) = delete;
    TickerFrames& operator=(const TickerFrames&) = delete;

    // The label one point further left each frame, from the region's right edge to past its left.
    // Kept out of line so that a profiler can count a frame's instructions (callgrind's
    // --toggle-collect='*TickerFrames::own*').
    __attribute__((noinline)) void own() {
        step();
        label_->setPosition(engine::Point(static_cast<float>(labelX_), 686));
        fb_.clear(0, 0, 0, 1);
        engine::Renderer& renderer = engine::Renderer::instance();
        renderer.pushTarget(&fb_, toRegion_);
        root_->visit();
        renderer.popTarget();
        benchmark::DoNotOptimize(fb_.rowTop(0));
        benchmark::ClobberMemory();
    }
    void pixman() {
        step();
        pixman_image_composite32(PIXMAN_OP_SRC, pixmanBack_, nullptr, pixmanDst_, 0, 0, 0, 0, 0, 0,
                                 kRegionWidth, kRegionHeight);
        // Each picture's top-left, in the region's pixels (y down from the design's top).
        for (int i = 0; i < 3; ++i) {
            const int x = static_cast<int>(std::lround((60 + i * 160.0f - 75) * kViewScale));
            const int y = static_cast<int>(std::lround((720 - 690 - 35) * kViewScale));
            pixman_image_composite32(PIXMAN_OP_OVER, pixmanBar_, nullptr, pixmanDst_, 0, 0, 0, 0, x, y,
                                     static_cast<int>(150 * kViewScale), static_cast<int>(70 * kViewScale));
        }
        pixman_image_composite32(PIXMAN_OP_OVER, pixmanStrip_, nullptr, pixmanDst_, 0, 0, 0, 0, 0, 0,
                                 kRegionWidth, kRegionHeight);
        const int x = static_cast<int>(std::lround(labelX_ * kViewScale));
        const int y = kRegionHeight - static_cast<int>(std::lround(6 * kViewScale)) - labelHeight_;
        pixman_image_composite32(PIXMAN_OP_OVER, pixmanWhite_, pixmanLabel_, pixmanDst_, 0, 0, 0, 0, x, y,
                                 labelWidth_, labelHeight_);
        benchmark::DoNotOptimize(pixmanFrame_.data());
    }

private:
    void step() {
        if (--labelX_ < -labelWidth_ / kViewScale) labelX_ = static_cast<int>(kRegionWidth / kViewScale);
    }

    engine::Texture2D* backTexture_ = nullptr;
    engine::Texture2D* barTexture_ = nullptr;
    engine::Node* root_ = nullptr;
    engine::LabelTTF* label_ = nullptr;
    engine::AffineTransform toRegion_;
    engine::Framebuffer fb_{kRegionWidth, kRegionHeight};
    int labelX_ = static_cast<int>(kRegionWidth / kViewScale);
    int labelWidth_ = 0, labelHeight_ = 0, labelStride_ = 0;
    std::vector<uint8_t> labelCoverage_;
    std::vector<uint32_t> backStore_, barStore_, pixmanFrame_;
    pixman_image_t* pixmanBack_ = nullptr;
    pixman_image_t* pixmanBar_ = nullptr;
    pixman_image_t* pixmanStrip_ = nullptr;
    pixman_image_t* pixmanWhite_ = nullptr;
    pixman_image_t* pixmanLabel_ = nullptr;
    pixman_image_t* pixmanDst_ = nullptr;
};

void BM_RenderTickerRegion(benchmark::State& state) {
    TickerFrames frames;
    for (auto _ : state) frames.own();
    const auto [ownNs, ratio] = alternated(frames, 41, 20);
    state.counters["own_us_median"] = ownNs / 1e3;
    state.counters["ratio_own_to_pixman"] = ratio;
}
BENCHMARK(BM_RenderTickerRegion)->Unit(benchmark::kMicrosecond);

void BM_Yardstick_PixmanTickerRegion(benchmark::State& state) {
    TickerFrames frames;
    for (auto _ : state) frames.pixman();
}
BENCHMARK(BM_Yardstick_PixmanTickerRegion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
