/*
 * Times one 1280 x 720 frame of a scene drawn on the CPU, and pixman blending pictures at the same
 * sprites' places. The caller passes the time returned by timeDrawing to pixmanSameSprites, which
 * needs it for the ratio. The pixman side walks the scene and builds its pictures before any
 * timing, then composites in walk order. Both run the benchmark's loop first, then take the mean
 * of 20 further frames for their counters.
 */
#include "bench/TableFrameBench.h"

#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/nodes/Node.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/Framebuffer.h"
#include "platform/engine/render/Renderer.h"

namespace benchsupport {

namespace {

// The renderer is one shared instance, so the target pushed here has to be popped before fb goes
// away.
void drawOnce(engine::Framebuffer& fb, engine::Node* scene) {
    engine::Renderer& renderer = engine::Renderer::instance();
    fb.clear(0, 0, 0, 1);
    renderer.pushTarget(&fb, engine::AffineTransform::IDENTITY);
    scene->visit();
    renderer.popTarget();
}

}  // namespace

double timeDrawing(benchmark::State& state, engine::Node* stage) {
    engine::Framebuffer fb(1280, 720);
    for (auto _ : state) {
        drawOnce(fb, stage);
        benchmark::DoNotOptimize(fb.premultiplied().data());
    }
    // This second pass gives the function a time of its own to return: 20 frames in 150 ms make
    // 7.5e6 ns each, which meets the goal.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) drawOnce(fb, stage);
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / 20;
    state.counters["goal_8ms_met"] = ns < 8e6 ? 1 : 0;
    return ns;
}

namespace {

// The frame rectangle of every drawn sprite (visible, with every ancestor visible), in pixels from
// the top-left corner, clipped to the frame.
struct Place {
    int x, y, w, h;
};

// A hidden node ends the walk for its whole subtree. Parents are recorded before their children,
// so a child's picture lands on top.
void collect(engine::Node* node, std::vector<Place>& out) {
    if (!node->isVisible()) return;
    if (dynamic_cast<engine::Sprite*>(node)) {
        const engine::Size s = node->getContentSize();
        // Under rotation or mirroring the outermost corner can be any of the four, so the box is
        // taken around them all.
        const engine::Point corners[4] = {node->convertToWorldSpace(engine::Point(0, 0)),
                                          node->convertToWorldSpace(engine::Point(s.width, 0)),
                                          node->convertToWorldSpace(engine::Point(0, s.height)),
                                          node->convertToWorldSpace(engine::Point(s.width, s.height))};
        float l = 1e9f, r = -1e9f, b = 1e9f, top = -1e9f;
        for (const engine::Point& p : corners) {
            l = std::min(l, p.x), r = std::max(r, p.x), b = std::min(b, p.y), top = std::max(top, p.y);
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(l))), x1 = std::min(1280, static_cast<int>(r));
        // World y grows upward but frame rows grow downward: b = 100 and top = 150 give rows 570
        // up to 620, a height of 50.
        const int y0 = std::max(0, static_cast<int>(std::floor(720 - top)));
        const int y1 = std::min(720, static_cast<int>(720 - b));
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    for (engine::Node* child : node->getChildren()) collect(child, out);
}

}  // namespace

void pixmanSameSprites(benchmark::State& state, engine::Node* stage, double ownNs) {
    std::vector<Place> places;
    collect(stage, places);
    // One premultiplied picture per size, with an alpha edge so both blend paths run.
    std::map<std::pair<int, int>, std::vector<uint32_t>> stores;
    std::map<std::pair<int, int>, pixman_image_t*> pictures;
    for (const Place& p : places) {
        const auto key = std::make_pair(p.w, p.h);
        if (pictures.count(key)) continue;
        std::vector<uint32_t>& px = stores[key];
        px.resize(static_cast<size_t>(p.w) * p.h);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const bool edge = x < 2 || y < 2 || x >= p.w - 2 || y >= p.h - 2;
                // Colours are scaled by alpha: at 230 the low byte is 230 * 200 / 255 = 180, then
                // 108 and 54. A sprite at most 4 pixels wide or high is all edge, hence fully
                // transparent.
                const uint32_t a = edge ? 0 : 230;
                px[static_cast<size_t>(y) * p.w + x] =
                    (a * 200 / 255) | (a * 120 / 255) << 8 | (a * 60 / 255) << 16 | a << 24;
            }
        // pixman uses the pixels in px without copying them, so px must not be resized from here
        // on and must outlive the picture.
        pictures[key] = pixman_image_create_bits(PIXMAN_a8b8g8r8, p.w, p.h, px.data(), p.w * 4);
    }
    std::vector<uint32_t> frame(1280 * 720);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8b8g8r8, 1280, 720, frame.data(), 1280 * 4);
    auto frameOnce = [&] {
        std::fill(frame.begin(), frame.end(), 0xff000000u);
        for (const Place& p : places)
            pixman_image_composite32(PIXMAN_OP_OVER, pictures[std::make_pair(p.w, p.h)], nullptr, dst, 0, 0,
                                     0, 0, p.x, p.y, p.w, p.h);
    };
    for (auto _ : state) {
        frameOnce();
        benchmark::DoNotOptimize(frame.data());
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) frameOnce();
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / 20;
    state.counters["sprites"] = static_cast<double>(places.size());
    if (ownNs > 0) state.counters["ratio_own_to_pixman"] = ownNs / ns;
    pixman_image_unref(dst);
    for (auto& p : pictures) pixman_image_unref(p.second);
}

}  // namespace benchsupport
