#include "platform/engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/art/Image.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/nodes/Node.h"
#include "platform/engine/render/ScissorClip.h"
#include "platform/engine/render/Spans.h"

namespace engine {

namespace {

using spans::blendPixel;
using spans::mul255;

inline int wrap(int v, int n) {
    int m = v % n;
    return m < 0 ? m + n : m;
}

uint8_t alphaByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// What a pixel write does: blend (optionally only where the mask equals depth) or write the mask.
struct PixelOp {
    enum class Mode { Blend, BlendMasked, WriteMask };
    Mode mode = Mode::Blend;
    uint8_t depth = 0;
    uint8_t from = 0;
    uint8_t to = 0;
    bool everyPixel = true;
    uint8_t threshold = 0;

    // r, g, b premultiplied by a.
    inline void apply(uint8_t* px, uint8_t* mask, unsigned r, unsigned g, unsigned b, unsigned a) const {
        if (mode == Mode::WriteMask) {
            if ((everyPixel || a > threshold) && *mask == from) *mask = to;
            return;
        }
        if (mode == Mode::BlendMasked && *mask != depth) return;
        if (a == 255) {
            px[0] = static_cast<uint8_t>(r);
            px[1] = static_cast<uint8_t>(g);
            px[2] = static_cast<uint8_t>(b);
            px[3] = 255;
        } else if (a != 0) {
            const unsigned inv = 255 - a;
            px[0] = static_cast<uint8_t>(r + mul255(px[0], inv));
            px[1] = static_cast<uint8_t>(g + mul255(px[1], inv));
            px[2] = static_cast<uint8_t>(b + mul255(px[2], inv));
            px[3] = static_cast<uint8_t>(a + mul255(px[3], inv));
        }
    }
};

// What writes into a target do under its stencil levels (the innermost decides): write that level's
// mask while it is being drawn, afterwards blend only where the mask reaches the full depth.
// A template because the levels are the Renderer's private type.
template <typename Levels>
PixelOp pixelOpFor(const Levels& levels) {
    PixelOp op;
    if (levels.empty()) return op;
    const auto& level = levels.back();
    if (level.writing) {
        op.mode = PixelOp::Mode::WriteMask;
        op.from = level.from;
        op.to = level.to;
        op.everyPixel = level.everyPixel;
        op.threshold = level.threshold;
    } else {
        op.mode = PixelOp::Mode::BlendMasked;
        op.depth = static_cast<uint8_t>(levels.size());
    }
    return op;
}

// The integer range [xs, xe) of x with lo <= l0 + k * x < hi.
// Pixel and texel coordinates as int. Outside input (a sprite sheet's offsets, a scale) can make a
// coordinate huge or not a number, which no int holds: those are clamped far outside every picture.
inline int clampedInt(double v) {
    constexpr double kFar = 1e9;
    if (std::isnan(v)) return 0;
    if (v < -kFar) return -static_cast<int>(kFar);
    if (v > kFar) return static_cast<int>(kFar);
    return static_cast<int>(v);
}

void spanOf(float l0, float k, float lo, float hi, int& xs, int& xe) {
    if (k == 0.0f) {
        if (l0 >= lo && l0 < hi) return;
        xs = 1;
        xe = 0;
        return;
    }
    float a = (lo - l0) / k;
    float b = (hi - l0) / k;
    int s, e;
    if (k > 0.0f) {
        s = clampedInt(std::ceil(a));
        e = clampedInt(std::ceil(b));
    } else {
        s = clampedInt(std::floor(b)) + 1;
        e = clampedInt(std::floor(a)) + 1;
    }
    xs = std::max(xs, s);
    xe = std::min(xe, e);
}

inline int clampi(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// kPlain: white tint, full opacity; kFaded: white tint, partial opacity; kTinted: any colour.
enum SourceKind { kSolid, kPlain, kFaded, kTinted, kCoverage };

struct SpanArgs {
    const Renderer::Source* source = nullptr;
    const int* columns = nullptr;  // texel column of each pixel x (axis-aligned sampling)
    Color4B tint;
    uint32_t solid = 0;
    PixelOp op;
    float fx = 0, fy = 0, dfx = 0, dfy = 0;
};

using SpanFunction = void (*)(uint32_t* row, uint8_t* mask, int xs, int xe, const SpanArgs& args);

// A premultiplied texel in a colour: fr, fg, fb are the colour's channels times its opacity ta.
inline uint32_t tintedTexel(uint32_t t, unsigned fr, unsigned fg, unsigned fb, unsigned ta) {
    return mul255(t & 0xFF, fr) | (mul255((t >> 8) & 0xFF, fg) << 8) | (mul255((t >> 16) & 0xFF, fb) << 16) |
           (mul255(t >> 24, ta) << 24);
}

template <int kMode, int kKind, bool kAxis>
void spanLoop(uint32_t* row, uint8_t* maskRow, int xs, int xe, const SpanArgs& args) {
    // Everything in locals: pixel stores could otherwise alias the arguments.
    const PixelOp op = args.op;
    const uint32_t solid = args.solid;
    const unsigned tr = args.tint.r, tg = args.tint.g, tb = args.tint.b, ta = args.tint.a;
    // Colour factors with the opacity folded in (premultiplied tint).
    const unsigned fr = mul255(tr, ta), fg = mul255(tg, ta), fb = mul255(tb, ta);
    const uint32_t* texels = args.source ? args.source->texels : nullptr;
    const uint8_t* coverage = args.source ? args.source->coverage : nullptr;
    const int width = args.source ? args.source->width : 0;
    const int height = args.source ? args.source->height : 0;
    const bool repeat = args.source && args.source->repeat;
    const int minX = args.source ? args.source->minX : 0, maxX = args.source ? args.source->maxX : 0;
    const int minY = args.source ? args.source->minY : 0, maxY = args.source ? args.source->maxY : 0;
    const int* columns = args.columns;
    float fx = args.fx, fy = args.fy;
    const float dfx = args.dfx, dfy = args.dfy;
    // Texel 0 (transparent black) always gives source 0.
    uint32_t lastTexel = 0, lastSource = 0;
    int rowY = 0;
    if (kKind != kSolid && kAxis) {
        const int iy = clampedInt(std::floor(fy));
        rowY = repeat ? wrap(iy, height) : clampi(iy, minY, maxY);
    }
    for (int x = xs; x < xe; ++x, fx += dfx, fy += dfy) {
        uint32_t src = solid;
        if (kKind != kSolid) {
            int ix, iy;
            if (kAxis) {
                ix = columns[x];
                iy = rowY;
            } else {
                ix = clampedInt(std::floor(fx));
                iy = clampedInt(std::floor(fy));
                if (repeat) {
                    ix = wrap(ix, width);
                    iy = wrap(iy, height);
                } else {
                    ix = clampi(ix, minX, maxX);
                    iy = clampi(iy, minY, maxY);
                }
            }
            const size_t at = static_cast<size_t>(iy) * static_cast<size_t>(width) + static_cast<size_t>(ix);
            if (kKind == kCoverage) {
                const unsigned a = mul255(coverage[at], ta);
                if (a == 0) continue;
                src = spans::premultiplied(tr, tg, tb, a);
            } else {
                const uint32_t t = texels[at];
                if (kKind == kPlain) {
                    if ((t >> 24) == 255 && kMode == static_cast<int>(PixelOp::Mode::Blend)) {
                        row[x] = t;  // opaque texels (most of an opaque picture) are copied
                        continue;
                    }
                    src = t;
                } else if (t == lastTexel) {
                    src = lastSource;  // a magnified picture repeats each texel over several pixels
                } else {
                    src = kKind == kFaded ? spans::scalePixel(t, ta) : tintedTexel(t, fr, fg, fb, ta);
                    lastTexel = t;
                    lastSource = src;
                }
            }
        }
        if (kMode == static_cast<int>(PixelOp::Mode::WriteMask)) {
            uint8_t& m = maskRow[x];
            if ((op.everyPixel || (src >> 24) > op.threshold) && m == op.from) m = op.to;
            continue;
        }
        if (kMode == static_cast<int>(PixelOp::Mode::BlendMasked) && maskRow[x] != op.depth) continue;
        row[x] = blendPixel(row[x], src);
    }
}

// The source pixels of one row of a picture in a colour or opacity sampled along the axes: out[i] is
// what spanLoop<mode, kKind, true> blends at the row's i-th pixel, whose texel column is columns[i].
// Each is premultiplied (no channel above its alpha), as the row blend takes them. (A plain picture's
// texels are its source pixels: spans gathers them.)
template <int kKind>
void gatherRow(uint32_t* out, const uint32_t* texelRow, const int* columns, int n, const Color4B& tint) {
    const unsigned ta = tint.a;
    const unsigned fr = mul255(tint.r, ta), fg = mul255(tint.g, ta), fb = mul255(tint.b, ta);
    uint32_t lastTexel = 0, lastSource = 0;  // texel 0 gives source 0
    for (int i = 0; i < n; ++i) {
        const uint32_t t = texelRow[columns[i]];
        if (t != lastTexel) {
            lastTexel = t;
            lastSource = kKind == kFaded ? spans::scalePixel(t, ta) : tintedTexel(t, fr, fg, fb, ta);
        }
        out[i] = lastSource;
    }
}

// columns[x - x0] for x in [x0, x1): the texel column of pixel x's centre, a * (x + 0.5) + tx
// rounded down, wrapped or clamped into the source's columns.
void texelColumns(int* columns, int x0, int x1, float a, float tx, const Renderer::Source& source) {
    // Both ends inside int's range (the values between lie between them): the row's columns at once.
    constexpr float kNear = 1e9f;
    const float first = a * (x0 + 0.5f) + tx, last = a * ((x1 - 1) + 0.5f) + tx;
    if (!source.repeat && first > -kNear && first < kNear && last > -kNear && last < kNear) {
        spans::texelColumns(columns, x0, x1 - x0, a, tx, source.minX, source.maxX);
        return;
    }
    for (int x = x0; x < x1; ++x) {
        const int ix = clampedInt(std::floor(a * (x + 0.5f) + tx));
        columns[x - x0] = source.repeat ? wrap(ix, source.width) : clampi(ix, source.minX, source.maxX);
    }
}

template <int kMode>
SpanFunction spanForMode(int kind, bool axis) {
    switch (kind) {
        case kSolid:
            return &spanLoop<kMode, kSolid, false>;
        case kPlain:
            return axis ? &spanLoop<kMode, kPlain, true> : &spanLoop<kMode, kPlain, false>;
        case kFaded:
            return axis ? &spanLoop<kMode, kFaded, true> : &spanLoop<kMode, kFaded, false>;
        case kTinted:
            return axis ? &spanLoop<kMode, kTinted, true> : &spanLoop<kMode, kTinted, false>;
        default:
            return axis ? &spanLoop<kMode, kCoverage, true> : &spanLoop<kMode, kCoverage, false>;
    }
}

SpanFunction spanFunction(PixelOp::Mode mode, int kind, bool axis) {
    switch (mode) {
        case PixelOp::Mode::Blend:
            return spanForMode<static_cast<int>(PixelOp::Mode::Blend)>(kind, axis);
        case PixelOp::Mode::BlendMasked:
            return spanForMode<static_cast<int>(PixelOp::Mode::BlendMasked)>(kind, axis);
        default:
            return spanForMode<static_cast<int>(PixelOp::Mode::WriteMask)>(kind, axis);
    }
}

}  // namespace

Renderer& Renderer::instance() {
    static Renderer renderer;
    return renderer;
}

void Renderer::pushTarget(Framebuffer* target, const AffineTransform& worldToPixels) {
    if (fingerprinting()) closeRecord();
    Target t;
    t.fb = target;
    t.worldToPixels = worldToPixels;
    if (target) t.area = Bounds{0, 0, target->width(), target->height()};
    targets_.push_back(t);
}

void Renderer::popTarget() {
    if (targets_.empty()) {
        HC_LOGW("Renderer::popTarget , no target");
        return;
    }
    targets_.pop_back();
}

uint64_t Renderer::changes_ = 0;
uint64_t Renderer::pictureChanges_ = 0;
uint64_t Renderer::globalChangeAt_ = 0;
const Node* Renderer::pictureScene_ = nullptr;

void Renderer::noteChange(Node* node, bool itself) {
    const uint64_t serial = ++changes_;
    if (itself) node->changedAt_ = serial;
    node->subtreeChangedAt_ = serial;
    Node* top = node;
    for (Node* up = top->parent_; up; top = up, up = up->parent_) {
        // Marked since the picture was made: so is everything above it, by the change that marked it.
        if (up->subtreeChangedAt_ > pictureChanges_) return;
        up->subtreeChangedAt_ = serial;
    }
    if (top != pictureScene_) globalChangeAt_ = serial;
}

bool Renderer::fingerprintScene(Node* scene, const AffineTransform& toScreen, const Bounds& area,
                                bool reuse) {
    records_.clear();
    recordOpen_ = false;
    Target probe;
    probe.fb = &screen_;
    probe.worldToPixels = toScreen;
    probe.area = area;
    probe.fingerprint = true;
    targets_.push_back(probe);
    visited_.clear();
    levelStencils_.clear();
    reuse_ = reuse;
    reused_ = false;
    const ScissorClip::State scissor = ScissorClip::save();
    scene->visit();
    closeRecord();
    ScissorClip::restore(scissor);
    popTarget();
    reuse_ = false;
    return reused_;
}

void Renderer::setScreenEnabled(bool enabled) {
    screenEnabled_ = enabled;
    screenValid_ = false;
    if (!enabled) screen_.resize(0, 0);
}

AffineTransform Renderer::screenTransform() {
    GLView* view = Director::getInstance()->getOpenGLView();
    const Size frame = view->getFrameSize();
    const Size design = view->getDesignResolutionSize();
    const float sx = view->getScaleX();
    const float sy = view->getScaleY();
    return AffineTransformMake(sx, 0, 0, sy, (frame.width - design.width * sx) / 2.0f,
                               (frame.height - design.height * sy) / 2.0f);
}

void Renderer::visitScene(Node* scene) {
    screenChanged_ = false;
    drawnRegions_.clear();
    if (!scene) return;
    if (!screenEnabled_) {
        if (visitsWithoutScreen_) scene->visit();
        return;
    }
    const Size frame = Director::getInstance()->getOpenGLView()->getFrameSize();
    const int w = clampedInt(std::round(frame.width));
    const int h = clampedInt(std::round(frame.height));
    if (w != screen_.width() || h != screen_.height()) {
        screen_.resize(w, h);
        screenValid_ = false;
    }
    const AffineTransform toScreen = screenTransform();
    regions_.clear();
    bool whole = !screenValid_ || !overlays_.empty();
    if (overlays_.empty()) {
        hash_ = 0xcbf29ce484222325ull;
        mix(static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h));
        mixTransform(toScreen);
        mixFloat(Texture2D::contentScale());
        mixScissor();
        frameKey_ = hash_;
        // Nothing noted since the picture was made, and the same scene in the same view: the scene
        // would draw what the screen holds. Checking, it is fingerprinted all the same, and a
        // difference (a change that went unnoted) is counted and drawn.
        const bool samePicture = screenValid_ && scene == pictureScene_ && frameKey_ == shownKey_;
        const bool noted = changes_ != pictureChanges_ || scene != pictureScene_;
        if (!whole && !noted && frameKey_ == shownKey_ && !checkingChanges_) {
            ++stats_.unchangedFrames;
            return;
        }
        const bool expectUnchanged = !whole && !noted && frameKey_ == shownKey_;
        // Subtrees with no change in or above them since the picture take their records from it, unless
        // a change not tied to a node of the scene was noted (or this frame checks an unchanged one).
        const bool reuse = samePicture && !expectUnchanged && globalChangeAt_ <= pictureChanges_;
        reuseBefore_ = pictureChanges_;
        pictureChanges_ = changes_;
        pictureScene_ = scene;
        shownVisited_.swap(visited_);
        const Bounds area{0, 0, w, h};
        if (fingerprintScene(scene, toScreen, area, reuse) && checkingChanges_) {
            // Checking: the records taken must be those a visit of every node gives.
            std::vector<Record> taken;
            std::vector<Visited> takenVisits;
            taken.swap(records_);
            takenVisits.swap(visited_);
            fingerprintScene(scene, toScreen, area, false);
            const auto sameVisit = [](const Visited& a, const Visited& b) {
                return a.node == b.node && a.end == b.end && a.drawn == b.drawn &&
                       a.beginRecord == b.beginRecord && a.endRecord == b.endRecord &&
                       a.beginLevel == b.beginLevel && a.endLevel == b.endLevel;
            };
            const auto sameRecord = [](const Record& a, const Record& b) {
                return a == b && a.opaque == b.opaque;
            };
            if (!std::equal(taken.begin(), taken.end(), records_.begin(), records_.end(), sameRecord) ||
                !std::equal(takenVisits.begin(), takenVisits.end(), visited_.begin(), visited_.end(),
                            sameVisit)) {
                ++stats_.unnotedChanges;
                HC_LOGE("Renderer: records were taken from the picture for a subtree that had changed");
            }
        }
        replayValid_ = true;
        if (!whole && (frameKey_ != shownKey_ || !damagedRegions(shown_, records_, regions_))) whole = true;
        if (expectUnchanged && (whole || !regions_.empty())) {
            ++stats_.unnotedChanges;
            HC_LOGE("Renderer: the picture changed with no change noted");
        }
        shown_.swap(records_);
        shownKey_ = frameKey_;
        screenValid_ = true;
        if (!whole) {
            if (regions_.empty()) {
                ++stats_.unchangedFrames;
                return;
            }
            // Past half the screen one pass over everything costs less than a pass per region.
            long long area = 0;
            for (const Bounds& r : regions_)
                area += static_cast<long long>(r.x1 - r.x0) * static_cast<long long>(r.y1 - r.y0);
            if (area * 2 > static_cast<long long>(w) * h) whole = true;
        }
    } else {
        // The overlays' pictures are unknown: the frame after the last one goes away is drawn too.
        screenValid_ = false;
        replayValid_ = false;
    }
    if (whole) regions_.assign(1, Bounds{0, 0, w, h});
    for (const Bounds& region : regions_) {
        screen_.clearRegion(region.x0, region.y0, region.x1, region.y1, 0, 0, 0, 1);
        pushTarget(&screen_, toScreen);
        targets_.back().area = region;
        targets_.back().replay = true;
        replayNode_ = 0;
        replayLevel_ = 0;
        const ScissorClip::State scissor = ScissorClip::save();
        scene->visit();
        ScissorClip::restore(scissor);
        popTarget();
        drawnRegions_.push_back(
            PixelRect{region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0});
        stats_.regionPixels += static_cast<unsigned long long>(region.x1 - region.x0) *
                               static_cast<unsigned long long>(region.y1 - region.y0);
    }
    if (!overlays_.empty()) {
        pushTarget(&screen_, AffineTransform::IDENTITY);
        const ScissorClip::State before = ScissorClip::save();
        ScissorClip::disable();
        // A copy, so that a drawing may change the list.
        const auto overlays = overlays_;
        for (const auto& overlay : overlays) overlay.second(w, h);
        ScissorClip::restore(before);
        popTarget();
    }
    ++stats_.screenFrames;
    if (!whole) ++stats_.partialFrames;
    screenChanged_ = true;
}

namespace {

// The smallest rectangle holding both.
template <typename B>
B unite(const B& a, const B& b) {
    return B{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Whether they share a pixel.
template <typename B>
bool overlap(const B& a, const B& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

template <typename B>
long long areaOf(const B& b) {
    return static_cast<long long>(b.x1 - b.x0) * static_cast<long long>(b.y1 - b.y0);
}

// Pixels that drawing the union of a and b redraws needlessly.
template <typename B>
long long wasteOf(const B& a, const B& b) {
    return areaOf(unite(a, b)) - areaOf(a) - areaOf(b);
}

// A region joins one it overlaps or lies close to (little is drawn twice that way, and one pass
// over the scene is saved); at most kMaxRegions stay, the closest pair merged first.
constexpr size_t kMaxRegions = 4;
constexpr long long kNearPixels = 4096;

template <typename B>
void addRegion(std::vector<B>& regions, B b) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < regions.size(); ++i) {
            if (wasteOf(regions[i], b) <= kNearPixels) {
                b = unite(b, regions[i]);
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    regions.push_back(b);
    while (regions.size() > kMaxRegions) {
        size_t bi = 0, bj = 1;
        long long best = wasteOf(regions[0], regions[1]);
        for (size_t i = 0; i < regions.size(); ++i)
            for (size_t j = i + 1; j < regions.size(); ++j) {
                const long long waste = wasteOf(regions[i], regions[j]);
                if (waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        regions[bi] = unite(regions[bi], regions[bj]);
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

// Frames differing in more draw calls than this are drawn whole without looking further.
constexpr int kMaxEdits = 256;

}  // namespace

namespace {

// What of b is not hidden under the opaque rectangles (drawn above it and unchanged): b trimmed
// from its ends, or emptied, by those that cover it across; a hole in its middle leaves it whole.
template <typename B>
B uncovered(B b, const std::vector<B>& covers) {
    for (bool trimmed = true; trimmed && !b.empty();) {
        trimmed = false;
        for (const B& o : covers) {
            if (b.empty()) break;
            const bool acrossY = o.y0 <= b.y0 && o.y1 >= b.y1;
            const bool acrossX = o.x0 <= b.x0 && o.x1 >= b.x1;
            if (acrossX && acrossY) {
                b = B{};
                break;
            }
            B was = b;
            if (acrossY && o.x0 <= b.x0 && o.x1 > b.x0) b.x0 = std::min(o.x1, b.x1);
            if (acrossY && o.x0 < b.x1 && o.x1 >= b.x1) b.x1 = std::max(o.x0, b.x0);
            if (acrossX && o.y0 <= b.y0 && o.y1 > b.y0) b.y0 = std::min(o.y1, b.y1);
            if (acrossX && o.y0 < b.y1 && o.y1 >= b.y1) b.y1 = std::max(o.y0, b.y0);
            trimmed |= !(was == b);
        }
    }
    return b.empty() ? B{} : b;
}

}  // namespace

bool Renderer::damagedRegions(const std::vector<Record>& before, const std::vector<Record>& now,
                              std::vector<Bounds>& regions) const {
    // The common head and tail first: usually all but a few records.
    size_t head = 0;
    while (head < before.size() && head < now.size() && before[head] == now[head]) ++head;
    size_t tail = 0;
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const Record* a = before.data() + head;
    const Record* b = now.data() + head;
    const int n = static_cast<int>(before.size() - head - tail);
    const int m = static_cast<int>(now.size() - head - tail);
    if (n + m == 0) return true;
    // Which of the middles' records changed: all of one when the other is empty, else those the
    // shortest edit script between them (Myers) removes from the old frame or adds in the new one;
    // those it keeps are the same draws in the same order.
    std::vector<char> gone(static_cast<size_t>(n), n == 0 || m == 0);
    std::vector<char> added(static_cast<size_t>(m), n == 0 || m == 0);
    if (n > 0 && m > 0) {
        const int most = std::min(n + m, kMaxEdits);
        const int offset = most + 1;
        std::vector<int> v(static_cast<size_t>(2 * most + 3), 0);
        std::vector<std::vector<int>> trace;
        int found = -1;
        for (int d = 0; d <= most && found < 0; ++d) {
            trace.push_back(v);
            for (int k = -d; k <= d; k += 2) {
                int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                            ? v[offset + k + 1]
                            : v[offset + k - 1] + 1;
                int y = x - k;
                while (x < n && y < m && a[x] == b[y]) {
                    ++x;
                    ++y;
                }
                v[offset + k] = x;
                if (x >= n && y >= m) {
                    found = d;
                    break;
                }
            }
        }
        if (found < 0) return false;
        int x = n, y = m;
        for (int d = found; d > 0; --d) {
            const std::vector<int>& vd = trace[static_cast<size_t>(d)];
            const int k = x - y;
            const int prevK =
                (k == -d || (k != d && vd[offset + k - 1] < vd[offset + k + 1])) ? k + 1 : k - 1;
            const int prevX = vd[offset + prevK];
            const int prevY = prevX - prevK;
            while (x > prevX && y > prevY) {
                --x;
                --y;
            }
            if (x == prevX)
                added[static_cast<size_t>(y - 1)] = 1;
            else
                gone[static_cast<size_t>(x - 1)] = 1;
            x = prevX;
            y = prevY;
        }
    }
    // A changed record's pixels under an unchanged opaque draw above it (in its own frame) keep their
    // colour: everything beneath that draw is painted over the same way in both frames.
    // Records below the middle are unchanged and lie beneath every changed one: the walk down from
    // the top ends at the middle's start.
    // Only the opaque draws that overlap a changed record can hide any of it.
    auto damage = [&](const std::vector<Record>& frame, const std::vector<char>& changed) {
        Bounds reach;
        for (size_t j = 0; j < changed.size(); ++j)
            if (changed[j])
                reach = reach.empty() ? frame[head + j].bounds : unite(reach, frame[head + j].bounds);
        std::vector<Bounds>& covers = covers_;
        covers.clear();
        for (size_t i = frame.size(); i-- > head;) {
            const bool inMiddle = i >= head && i < head + changed.size();
            if (inMiddle && changed[i - head]) {
                const Bounds left = covers.empty() ? frame[i].bounds : uncovered(frame[i].bounds, covers);
                if (!left.empty()) addRegion(regions, left);
            } else if (!frame[i].opaque.empty() && overlap(frame[i].opaque, reach)) {
                covers.push_back(frame[i].opaque);
            }
        }
    };
    damage(before, gone);
    damage(now, added);
    return true;
}

void Renderer::beginRecord(uint64_t kind, const Bounds& bounds) {
    closeRecord();
    const Target& t = targets_.back();
    hash_ = t.levels.empty() ? frameKey_ : t.levels.back().context;
    mix(kind);
    recordBounds_ = bounds;
    recordOpaque_ = Bounds{};
    recordCovered_ = Bounds{};
    recordOpen_ = true;
}

void Renderer::closeRecord() {
    if (!recordOpen_) return;
    recordOpen_ = false;
    Target& t = targets_.back();
    if (!recordBounds_.empty() && !visiting_.empty()) {
        Bounds& drawn = visiting_.back().drawn;
        drawn = drawn.empty() ? recordBounds_ : unite(drawn, recordBounds_);
    }
    if (!t.levels.empty() && t.levels.back().writing) {
        // A stencil's draws touch only the mask: they decide where the level's draws show.
        Level& level = t.levels.back();
        level.context = (level.context ^ (hash_ * 0x9e3779b97f4a7c15ull)) * 0x100000001b3ull;
        if (level.ordinal >= 0 && !recordBounds_.empty()) {
            LevelPixels& known = levelStencils_[static_cast<size_t>(level.ordinal)];
            known.stencil = known.stencil.empty() ? recordBounds_ : unite(known.stencil, recordBounds_);
            if (areaOf(recordCovered_) > areaOf(known.covered)) known.covered = recordCovered_;
        }
        return;
    }
    if (recordBounds_.empty()) return;
    records_.push_back(Record{hash_, recordBounds_, recordOpaque_});
    if (!t.levels.empty() && t.levels.back().ordinal >= 0) {
        Bounds& content = levelStencils_[static_cast<size_t>(t.levels.back().ordinal)].content;
        content = content.empty() ? recordBounds_ : unite(content, recordBounds_);
    }
}

Renderer::VisitScope::Entry Renderer::enterNode(const Node* node) {
    if (targets_.empty()) return VisitScope::Entry::None;
    const Target& t = targets_.back();
    Visiting v;
    v.node = node;
    if (t.fingerprint) {
        // The draw before belongs to the node visited before.
        closeRecord();
        if (reuse_) {
            Visiting* above = visiting_.empty() ? nullptr : &visiting_.back();
            v.sameAbove = !above || (above->sameAbove && above->node == node->getParent() &&
                                     above->node->changedAt_ <= reuseBefore_);
            if (v.sameAbove) v.shown = shownEntry(node);
            if (v.shown != kNoOrder && t.levels.empty() && node->subtreeChangedAt_ <= reuseBefore_ &&
                node->changedAt_ <= reuseBefore_ &&
                shownVisited_[v.shown].beginLevel == shownVisited_[v.shown].endLevel) {
                // Nothing in it or above it changed, and it draws inside no clip: its records and
                // visits are the picture's, moved to where this frame's have got to.
                const Visited& seen = shownVisited_[v.shown];
                const size_t base = visited_.size();
                const size_t recordBase = records_.size();
                for (size_t k = v.shown; k < seen.end; ++k) {
                    Visited e = shownVisited_[k];
                    e.end = e.end - v.shown + base;
                    e.beginRecord = e.beginRecord - seen.beginRecord + recordBase;
                    e.endRecord = e.endRecord - seen.beginRecord + recordBase;
                    e.beginLevel = e.endLevel = levelStencils_.size();
                    visited_.push_back(e);
                }
                records_.insert(records_.end(),
                                shown_.begin() + static_cast<std::ptrdiff_t>(seen.beginRecord),
                                shown_.begin() + static_cast<std::ptrdiff_t>(seen.endRecord));
                if (above && !seen.drawn.empty())
                    above->drawn = above->drawn.empty() ? seen.drawn : unite(above->drawn, seen.drawn);
                reused_ = true;
                return VisitScope::Entry::Reused;
            }
            if (v.shown != kNoOrder) v.shownCursor = v.shown + 1;
        }
        v.order = visited_.size();
        Visited entry;
        entry.node = node;
        entry.beginLevel = levelStencils_.size();
        entry.beginRecord = records_.size();
        visited_.push_back(entry);
    } else if (t.replay && replayValid_) {
        const size_t at = replayNode_++;
        if (at >= visited_.size() || visited_[at].node != node) {
            replayValid_ = false;
        } else {
            const Visited& seen = visited_[at];
            const Bounds& a = t.area;
            if (seen.drawn.x1 <= a.x0 || seen.drawn.x0 >= a.x1 || seen.drawn.y1 <= a.y0 ||
                seen.drawn.y0 >= a.y1 || seen.drawn.empty()) {
                replayNode_ = seen.end;
                replayLevel_ = seen.endLevel;
                return VisitScope::Entry::Skipped;
            }
        }
    }
    visiting_.push_back(v);
    return VisitScope::Entry::Kept;
}

void Renderer::leaveNode() {
    if (visiting_.empty()) return;
    if (visiting_.back().order != kNoOrder && !targets_.empty() && targets_.back().fingerprint) closeRecord();
    const Visiting& v = visiting_.back();
    if (v.order != kNoOrder && v.order < visited_.size()) {
        Visited& seen = visited_[v.order];
        seen.end = visited_.size();
        seen.endLevel = levelStencils_.size();
        seen.drawn = v.drawn;
        seen.endRecord = records_.size();
    }
    const Bounds drawn = v.drawn;
    visiting_.pop_back();
    if (!drawn.empty() && !visiting_.empty()) {
        Bounds& outer = visiting_.back().drawn;
        outer = outer.empty() ? drawn : unite(outer, drawn);
    }
}

size_t Renderer::shownEntry(const Node* node) {
    if (visiting_.empty()) return !shownVisited_.empty() && shownVisited_[0].node == node ? 0 : kNoOrder;
    Visiting& above = visiting_.back();
    if (above.shown == kNoOrder) return kNoOrder;
    // Its children's entries follow it, each after the one before and its descendants; the child
    // visited next is usually the one after the last one found.
    const size_t end = shownVisited_[above.shown].end;
    const size_t first = above.shown + 1;
    for (size_t pass = 0; pass < 2; ++pass) {
        const size_t from = pass == 0 ? above.shownCursor : first;
        const size_t to = pass == 0 ? end : std::min(above.shownCursor, end);
        for (size_t j = from; j < to && j < shownVisited_.size(); j = shownVisited_[j].end) {
            if (shownVisited_[j].end <= j) return kNoOrder;
            if (shownVisited_[j].node == node) {
                above.shownCursor = shownVisited_[j].end;
                return j;
            }
        }
    }
    return kNoOrder;
}

const AffineTransform& Renderer::visitingWorld(size_t at) const {
    Visiting& v = visiting_[at];
    if (!v.worldKnown) {
        const Node* parent = v.node->getParent();
        if (!parent)
            v.world = v.node->nodeToParentTransform();
        else if (at > 0 && visiting_[at - 1].node == parent)
            v.world = AffineTransformConcat(v.node->nodeToParentTransform(), visitingWorld(at - 1));
        else
            v.world = v.node->nodeToWorldTransform();
        v.worldKnown = true;
    }
    return v.world;
}

AffineTransform Renderer::worldOf(const Node* node) const {
    if (!visiting_.empty() && visiting_.back().node == node) return visitingWorld(visiting_.size() - 1);
    return node->nodeToWorldTransform();
}

Renderer::Bounds Renderer::rectangleCovered(const AffineTransform& toPx,
                                            const std::vector<Point>& points) const {
    // An upright rectangle, each corner one step along an edge from the one before: fillPolygon then
    // fills exactly the pixels whose centres lie inside it.
    Point p[4];
    for (size_t i = 0; i < 4; ++i) p[i] = PointApplyAffineTransform(points[i], toPx);
    for (size_t i = 0; i < 4; ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % 4];
        if ((u.x == v.x) == (u.y == v.y)) return Bounds{};
    }
    const float lx = std::min(p[0].x, p[2].x), hx = std::max(p[0].x, p[2].x);
    const float ly = std::min(p[0].y, p[2].y), hy = std::max(p[0].y, p[2].y);
    Bounds b;
    if (!clipBounds(b.x0, b.y0, b.x1, b.y1)) return Bounds{};
    b.x0 = std::max(b.x0, clampedInt(std::ceil(lx - 0.5f)));
    b.x1 = std::min(b.x1, clampedInt(std::ceil(hx - 0.5f)));
    b.y0 = std::max(b.y0, clampedInt(std::ceil(ly - 0.5f)));
    b.y1 = std::min(b.y1, clampedInt(std::ceil(hy - 0.5f)));
    return b.empty() ? Bounds{} : b;
}

bool Renderer::fingerprintDrawing(const AffineTransform& toPixels, const Rect& bounds) {
    if (!fingerprinting()) return false;
    beginRecord(8, pixelBounds(toPixels, bounds));
    mixTransform(toPixels);
    mixRect(bounds);
    mixScissor();
    return true;
}

bool Renderer::touchesTarget(const AffineTransform& toPixels, const Rect& bounds) const {
    if (targets_.empty() || !targets_.back().fb || targets_.back().hidden) return false;
    return !pixelBounds(toPixels, bounds).empty();
}

bool Renderer::drawableColumns(int& x0, int& x1) const {
    if (targets_.empty() || !targets_.back().fb || targets_.back().hidden) return false;
    int y0, y1;
    return clipBounds(x0, y0, x1, y1);
}

Renderer::Bounds Renderer::pixelBounds(const AffineTransform& toPixels, const Rect& local) const {
    Bounds b;
    if (!clipBounds(b.x0, b.y0, b.x1, b.y1)) return Bounds{};
    const Rect r = RectApplyAffineTransform(local, toPixels);
    b.x0 = std::max(b.x0, clampedInt(std::floor(r.getMinX())));
    b.x1 = std::min(b.x1, clampedInt(std::ceil(r.getMaxX())));
    b.y0 = std::max(b.y0, clampedInt(std::floor(r.getMinY())));
    b.y1 = std::min(b.y1, clampedInt(std::ceil(r.getMaxY())));
    return b.empty() ? Bounds{} : b;
}

void Renderer::fingerprintBytes(const void* bytes, size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    mix(n);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        mix(word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p + i, n - i);
    mix(tail);
}

void Renderer::mixScissor() {
    if (!ScissorClip::isEnabled()) {
        mix(0);
        return;
    }
    mix(1);
    mixRect(ScissorClip::getRect());
}

void Renderer::addScreenOverlay(const void* owner, ScreenOverlay draw) {
    for (auto& overlay : overlays_) {
        if (overlay.first == owner) {
            overlay.second = std::move(draw);
            return;
        }
    }
    overlays_.emplace_back(owner, std::move(draw));
}

void Renderer::removeScreenOverlay(const void* owner) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                   [owner](const auto& overlay) { return overlay.first == owner; }),
                    overlays_.end());
}

bool Renderer::renderNodeToImage(Node* node, int width, int height, Image& out) {
    if (!node || width <= 0 || height <= 0) return false;
    Framebuffer fb(width, height);
    pushTarget(&fb, AffineTransform::IDENTITY);
    node->visit();
    popTarget();
    return fb.toImage(out);
}

AffineTransform Renderer::nodeToPixels(const Node* node) const {
    if (targets_.empty()) return node->nodeToWorldTransform();
    const Target& t = targets_.back();
    const AffineTransform& base =
        (!t.levels.empty() && t.levels.back().writing) ? t.levels.back().base : t.worldToPixels;
    return AffineTransformConcat(worldOf(node), base);
}

bool Renderer::clipBounds(int& x0, int& y0, int& x1, int& y1) const {
    const Target& t = targets_.back();
    x0 = std::max(0, t.area.x0);
    y0 = std::max(0, t.area.y0);
    x1 = std::min(t.fb->width(), t.area.x1);
    y1 = std::min(t.fb->height(), t.area.y1);
    if (ScissorClip::isEnabled()) {
        // The scissor is in world points: through the target's (axis-aligned) world-to-pixel mapping.
        Rect r = RectApplyAffineTransform(ScissorClip::getRect(), t.worldToPixels);
        x0 = std::max(x0, clampedInt(std::ceil(r.getMinX() - 0.5f)));
        y0 = std::max(y0, clampedInt(std::ceil(r.getMinY() - 0.5f)));
        x1 = std::min(x1, clampedInt(std::ceil(r.getMaxX() - 0.5f)));
        y1 = std::min(y1, clampedInt(std::ceil(r.getMaxY() - 0.5f)));
    }
    return x0 < x1 && y0 < y1;
}

void Renderer::rasterQuad(const AffineTransform& toPixels, const Rect& quad, const Source* source,
                          const AffineTransform& localToTexel, const Color4B& tint) {
    if (targets_.empty()) return;
    Target& t = targets_.back();
    Framebuffer* fb = t.fb;
    if (!fb || fb->empty() || !(quad.size.width > 0.0f) || !(quad.size.height > 0.0f)) return;
    const float det = toPixels.a * toPixels.d - toPixels.b * toPixels.c;
    if (!(std::fabs(det) > 1e-12f)) return;
    if (!source && tint.a == 0) return;

    const PixelOp op = pixelOpFor(t.levels);

    int cx0, cy0, cx1, cy1;
    if (!clipBounds(cx0, cy0, cx1, cy1)) return;
    const Rect bounds = RectApplyAffineTransform(quad, toPixels);
    const int bx0 = std::max(cx0, clampedInt(std::floor(bounds.getMinX())));
    const int bx1 = std::min(cx1, clampedInt(std::ceil(bounds.getMaxX())));
    const int by0 = std::max(cy0, clampedInt(std::floor(bounds.getMinY())));
    const int by1 = std::min(cy1, clampedInt(std::ceil(bounds.getMaxY())));
    if (bx0 >= bx1 || by0 >= by1) return;

    const AffineTransform inv = AffineTransformInvert(toPixels);
    const AffineTransform texel = AffineTransformConcat(inv, localToTexel);
    // Texel x depends on pixel x only and texel y on pixel y only: columns are looked up once.
    const bool axisAligned = source && texel.b == 0.0f && texel.c == 0.0f;
    std::vector<int>& columns = quadColumns_;
    columns.clear();
    if (axisAligned) {
        columns.resize(static_cast<size_t>(bx1 - bx0));
        texelColumns(columns.data(), bx0, bx1, texel.a, texel.tx, *source);
    }

    SpanArgs args;
    args.source = source;
    args.columns = columns.empty() ? nullptr : columns.data() - bx0;
    args.tint = tint;
    args.solid = spans::premultiplied(tint.r, tint.g, tint.b, tint.a);
    args.op = op;
    const int kind = !source ? kSolid
                     : source->alphaOnly
                         ? kCoverage
                         : ((tint.r & tint.g & tint.b) != 255 ? kTinted : (tint.a == 255 ? kPlain : kFaded));
    // A picture (plain, faded or tinted) or glyph coverage sampled along the axes, outside any clip
    // mask: each row's source pixels are gathered and go through the row blend, the same pixels as
    // spanLoop<Blend, kind, true>. Texel columns that step by one with the pixels (an unscaled plain
    // picture) are blended in place, or copied when every texel is opaque; so are the gathered rows
    // of an opaque plain picture.
    const bool rowsBlended = axisAligned && op.mode == PixelOp::Mode::Blend &&
                             (kind == kPlain || kind == kFaded || kind == kTinted || kind == kCoverage);
    // Without shear along x (inv.c is 0) the quad's x span is the same on every row: found once.
    const bool sameSpanX = inv.c == 0.0f;
    int spanX0 = bx0, spanX1 = bx1;
    if (sameSpanX)
        spanOf(inv.a * 0.5f + inv.c * (by0 + 0.5f) + inv.tx, inv.a, quad.getMinX(), quad.getMaxX(), spanX0,
               spanX1);
    // Only the columns of pixels whose centres the quad holds are read (those beside it are clamped).
    bool unitColumns = rowsBlended && !source->repeat && (kind == kPlain || kind == kCoverage);
    for (int x = spanX0 + 1; unitColumns && x < spanX1; ++x)
        unitColumns = columns[x - bx0] == columns[x - 1 - bx0] + 1;
    const bool copied = kind == kPlain && source && source->opaque;
    std::vector<uint32_t>& rowSource = quadRowSource_;
    if (rowsBlended && kind != kPlain && kind != kCoverage) rowSource.resize(columns.size());
    std::vector<uint8_t>& rowCoverage = quadRowCoverage_;
    if (kind == kCoverage && rowsBlended && !unitColumns) rowCoverage.resize(columns.size());
    // A colour outside any clip mask: one row of it goes through the row blend (or is copied when
    // opaque) on every row.
    const bool solidRows = kind == kSolid && op.mode == PixelOp::Mode::Blend;
    if (solidRows) rowSource.assign(static_cast<size_t>(bx1 - bx0), args.solid);
    const auto gather = kind == kFaded ? &gatherRow<kFaded> : &gatherRow<kTinted>;
    const SpanFunction fn = spanFunction(op.mode, kind, axisAligned);
    const spans::RowBlend blendRow = spans::rowBlend();
    const int fbHeight = fb->height();
    args.dfx = texel.a;
    args.dfy = texel.b;

    // Glyph rows waiting to be blended, in the order they were met (upwards).
    struct CoverageRun {
        uint32_t* dst = nullptr;
        const uint8_t* coverage = nullptr;
        int xs = 0, xe = 0, rows = 0;
    } run;
    const ptrdiff_t fbWidth = fb->width();
    auto flushRun = [&] {
        if (run.rows > 0)
            spans::blendCoverageRows(run.dst, -fbWidth, run.coverage, -static_cast<ptrdiff_t>(source->width),
                                     run.xe - run.xs, run.rows, tint.r, tint.g, tint.b, tint.a);
        run.rows = 0;
    };

    for (int y = by0; y < by1; ++y) {
        const float pyc = y + 0.5f;
        int xs = spanX0, xe = spanX1;
        if (!sameSpanX)
            spanOf(inv.a * 0.5f + inv.c * pyc + inv.tx, inv.a, quad.getMinX(), quad.getMaxX(), xs, xe);
        spanOf(inv.b * 0.5f + inv.d * pyc + inv.ty, inv.b, quad.getMinY(), quad.getMaxY(), xs, xe);
        if (xs >= xe) continue;
        const int row = fbHeight - 1 - y;
        stats_.pixels += static_cast<unsigned long long>(xe - xs);
        uint32_t* pixels = reinterpret_cast<uint32_t*>(fb->rowTop(row));
        args.fy = texel.b * (xs + 0.5f) + texel.d * pyc + texel.ty;
        if (rowsBlended) {
            const int iy = clampedInt(std::floor(args.fy));
            const int rowY =
                source->repeat ? wrap(iy, source->height) : clampi(iy, source->minY, source->maxY);
            const size_t rowStart = static_cast<size_t>(rowY) * static_cast<size_t>(source->width);
            const int* rowColumns = columns.data() + (xs - bx0);
            const int n = xe - xs;
            if (kind == kCoverage) {
                if (!unitColumns) {
                    for (int i = 0; i < n; ++i) rowCoverage[i] = source->coverage[rowStart + rowColumns[i]];
                    spans::blendCoverageRows(pixels + xs, 0, rowCoverage.data(), 0, n, 1, tint.r, tint.g,
                                             tint.b, tint.a);
                    continue;
                }
                // A glyph is drawn at one coverage byte a pixel: its rows are read in place, and rows
                // over the same columns that follow each other in both (a pixel row up, a coverage
                // row up) go in one call.
                const uint8_t* coverageRow = source->coverage + rowStart + rowColumns[0];
                if (run.rows > 0 && xs == run.xs && xe == run.xe &&
                    pixels + xs == run.dst - run.rows * fbWidth &&
                    coverageRow == run.coverage - run.rows * source->width) {
                    ++run.rows;
                } else {
                    flushRun();
                    run = CoverageRun{pixels + xs, coverageRow, xs, xe, 1};
                }
                continue;
            }
            const uint32_t* texelRow = source->texels + rowStart;
            if (unitColumns && copied) {
                std::memcpy(pixels + xs, texelRow + rowColumns[0], static_cast<size_t>(n) * 4);
            } else if (unitColumns) {
                blendRow(pixels + xs, texelRow + rowColumns[0], n);
            } else if (copied) {
                spans::copyGatheredRow(pixels + xs, texelRow, rowColumns, n);
            } else if (kind == kPlain) {
                spans::blendGatheredRow(pixels + xs, texelRow, rowColumns, n);
            } else {
                gather(rowSource.data(), texelRow, rowColumns, n, tint);
                blendRow(pixels + xs, rowSource.data(), n);
            }
            continue;
        }
        if (solidRows) {
            if (tint.a == 255)
                std::fill(pixels + xs, pixels + xe, args.solid);
            else
                blendRow(pixels + xs, rowSource.data(), xe - xs);
            continue;
        }
        args.fx = texel.a * (xs + 0.5f) + texel.c * pyc + texel.tx;
        fn(pixels, fb->maskRowTop(row), xs, xe, args);
    }
    flushRun();
    ++stats_.draws;
}

void Renderer::drawTexture(const Node* node, const Rect& quad, const Texture2D* texture, const Rect& picture,
                           bool rotated, const Rect& sub, bool flipX, bool flipY, const Color4B& tint) {
    if (targets_.empty() || !node || !texture || !texture->hasPixels() || targets_.back().hidden) return;
    if (!(quad.size.width > 0.0f) || !(quad.size.height > 0.0f)) return;
    const float scale = Texture2D::contentScale();
    // Texel of (s, t) in the quad (s right, t down, both 0 to 1).
    auto texelAt = [&](float s, float t) {
        if (flipX) s = 1.0f - s;
        if (flipY) t = 1.0f - t;
        const float pu = sub.origin.x + s * sub.size.width;
        const float pv = sub.origin.y + t * sub.size.height;
        Point p = rotated ? Point(picture.origin.x + (picture.size.height - pv), picture.origin.y + pu)
                          : Point(picture.origin.x + pu, picture.origin.y + pv);
        return Point(p.x * scale, p.y * scale);
    };
    // The texels sampled: whether the picture repeats, else the clamped rectangle every sample lies in.
    auto sampled = [&](Source& src) {
        const Point o = texelAt(0, 0);
        const Point ex = texelAt(1, 0);
        const Point ey = texelAt(0, 1);
        src.width = texture->getPixelsWide();
        src.height = texture->getPixelsHigh();
        const Point far = texelAt(1, 1);
        const float lx = std::min({o.x, ex.x, ey.x, far.x}), hx = std::max({o.x, ex.x, ey.x, far.x});
        const float ly = std::min({o.y, ex.y, ey.y, far.y}), hy = std::max({o.y, ex.y, ey.y, far.y});
        src.repeat = lx < -0.5f || ly < -0.5f || hx > src.width + 0.5f || hy > src.height + 0.5f;
        src.minX = clampi(clampedInt(std::floor(lx + 0.5f)), 0, src.width - 1);
        src.minY = clampi(clampedInt(std::floor(ly + 0.5f)), 0, src.height - 1);
        src.maxX = clampi(clampedInt(std::ceil(hx - 0.5f)) - 1, src.minX, src.width - 1);
        src.maxY = clampi(clampedInt(std::ceil(hy - 0.5f)) - 1, src.minY, src.height - 1);
    };
    if (fingerprinting()) {
        const AffineTransform toPixels = nodeToPixels(node);
        beginRecord(1, pixelBounds(toPixels, quad));
        mixTransform(toPixels);
        mixRect(quad);
        mix(texture->serial());
        mixRect(picture);
        mixRect(sub);
        mix(static_cast<uint64_t>(rotated) | static_cast<uint64_t>(flipX) << 1 |
            static_cast<uint64_t>(flipY) << 2);
        mixColor(tint);
        mixScissor();
        // The same draw at the same place in the last frame has the same answer; otherwise every texel
        // sampled lies in the clamped rectangle.
        const size_t at = records_.size();
        if (at < shown_.size() && shown_[at].hash == hash_ && shown_[at].bounds == recordBounds_) {
            recordOpaque_ = shown_[at].opaque;
        } else if (tint.a == 255 && targets_.back().levels.empty() && toPixels.b == 0.0f &&
                   toPixels.c == 0.0f) {
            Source src;
            sampled(src);
            if (!src.repeat && texelsOpaque(texture, src.minX, src.minY, src.maxX + 1, src.maxY + 1))
                markOpaque(toPixels, quad);
        }
        return;
    }
    const Point o = texelAt(0, 0);
    const Point ex = texelAt(1, 0);
    const Point ey = texelAt(0, 1);
    const float qw = quad.size.width, qh = quad.size.height;
    AffineTransform m;
    m.a = (ex.x - o.x) / qw;
    m.b = (ex.y - o.y) / qw;
    m.c = -(ey.x - o.x) / qh;
    m.d = -(ey.y - o.y) / qh;
    m.tx = o.x - m.a * quad.getMinX() - m.c * quad.getMaxY();
    m.ty = o.y - m.b * quad.getMinX() - m.d * quad.getMaxY();

    Source src;
    sampled(src);
    src.texels = texture->premultipliedTexels().data();
    src.opaque = texture->allTexelsOpaque();
    rasterQuad(nodeToPixels(node), quad, &src, m, tint);
}

bool Renderer::texelsOpaque(const Texture2D* texture, int x0, int y0, int x1, int y1) {
    if (x0 >= x1 || y0 >= y1) return false;
    if (texture->allTexelsOpaque()) return true;
    uint64_t key = texture->serial() * 0x9e3779b97f4a7c15ull;
    for (int v : {x0, y0, x1, y1}) key = (key ^ static_cast<uint32_t>(v)) * 0x100000001b3ull;
    const auto found = opaqueTexels_.find(key);
    if (found != opaqueTexels_.end()) return found->second;
    // A premultiplied texel's alpha is its straight alpha.
    const size_t w = static_cast<size_t>(texture->getPixelsWide());
    const uint32_t* texels = texture->premultipliedTexels().data();
    bool opaque = true;
    for (int y = y0; opaque && y < y1; ++y) {
        const uint32_t* row = texels + static_cast<size_t>(y) * w;
        uint32_t alphas = 0xFF000000u;
        for (int x = x0; x < x1; ++x) alphas &= row[x];
        opaque = alphas == 0xFF000000u;
    }
    // Textures come and go with scenes: the answers are forgotten now and then.
    if (opaqueTexels_.size() > 4096) opaqueTexels_.clear();
    opaqueTexels_.emplace(key, opaque);
    return opaque;
}

void Renderer::markOpaque(const AffineTransform& toPixels, const Rect& quad) {
    const Target& t = targets_.back();
    if (!recordOpen_ || !t.levels.empty() || toPixels.b != 0.0f || toPixels.c != 0.0f) return;
    // The pixels whose centres the quad holds, less one at each side against rounding.
    const Rect r = RectApplyAffineTransform(quad, toPixels);
    Bounds b;
    if (!clipBounds(b.x0, b.y0, b.x1, b.y1)) return;
    b.x0 = std::max(b.x0, clampedInt(std::ceil(r.getMinX() - 0.5f)) + 1);
    b.x1 = std::min(b.x1, clampedInt(std::ceil(r.getMaxX() - 0.5f)) - 1);
    b.y0 = std::max(b.y0, clampedInt(std::ceil(r.getMinY() - 0.5f)) + 1);
    b.y1 = std::min(b.y1, clampedInt(std::ceil(r.getMaxY() - 0.5f)) - 1);
    if (!b.empty()) recordOpaque_ = b;
}

void Renderer::fillRect(const Node* node, const Rect& rect, const Color4B& color) {
    if (targets_.empty() || !node || targets_.back().hidden) return;
    if (fingerprinting()) {
        const AffineTransform toPixels = nodeToPixels(node);
        beginRecord(2, pixelBounds(toPixels, rect));
        mixTransform(toPixels);
        mixRect(rect);
        mixColor(color);
        mixScissor();
        if (color.a == 255) markOpaque(toPixels, rect);
        return;
    }
    rasterQuad(nodeToPixels(node), rect, nullptr, AffineTransform::IDENTITY, color);
}

void Renderer::drawCoverage(const AffineTransform& toPixels, const Rect& quad, const uint8_t* coverage,
                            int width, int height, const Color4B& color, uint64_t contentKey) {
    if (targets_.empty() || !coverage || width <= 0 || height <= 0 || targets_.back().hidden) return;
    if (!(quad.size.width > 0.0f) || !(quad.size.height > 0.0f)) return;
    if (fingerprinting()) {
        beginRecord(3, pixelBounds(toPixels, quad));
        mixTransform(toPixels);
        mixRect(quad);
        mix(static_cast<uint64_t>(width) << 32 | static_cast<uint32_t>(height));
        mixColor(color);
        mixScissor();
        if (contentKey) {
            mix(contentKey);
        } else {
            const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
            size_t i = 0;
            for (; i + 8 <= n; i += 8) {
                uint64_t word;
                std::memcpy(&word, coverage + i, 8);
                mix(word);
            }
            for (; i < n; ++i) mix(coverage[i]);
        }
        return;
    }
    AffineTransform m;
    m.a = width / quad.size.width;
    m.b = 0;
    m.c = 0;
    m.d = -height / quad.size.height;
    m.tx = -m.a * quad.getMinX();
    m.ty = -m.d * quad.getMaxY();
    Source src;
    src.coverage = coverage;
    src.width = width;
    src.height = height;
    src.alphaOnly = true;
    src.maxX = width - 1;
    src.maxY = height - 1;
    rasterQuad(toPixels, quad, &src, m, color);
}

void Renderer::fillPolygon(const Node* node, const std::vector<Point>& points, const Color4F& color) {
    if (targets_.empty() || !node || targets_.back().hidden) return;
    fillPolygon(nodeToPixels(node), points, color);
}

void Renderer::fillPolygon(const AffineTransform& toPx, const std::vector<Point>& points,
                           const Color4F& color) {
    if (targets_.empty() || points.size() < 3 || targets_.back().hidden) return;
    if (fingerprinting()) {
        float lx = points[0].x, hx = lx, ly = points[0].y, hy = ly;
        for (const Point& q : points) {
            lx = std::min(lx, q.x);
            hx = std::max(hx, q.x);
            ly = std::min(ly, q.y);
            hy = std::max(hy, q.y);
        }
        beginRecord(4, pixelBounds(toPx, Rect(lx, ly, hx - lx, hy - ly)));
        const Target& t = targets_.back();
        if (points.size() == 4 && !t.levels.empty() && t.levels.back().writing && t.levels.back().everyPixel)
            recordCovered_ = rectangleCovered(toPx, points);
        mixTransform(toPx);
        for (const Point& q : points) {
            mixFloat(q.x);
            mixFloat(q.y);
        }
        mixFloat(color.r);
        mixFloat(color.g);
        mixFloat(color.b);
        mixFloat(color.a);
        mixScissor();
        return;
    }
    Target& t = targets_.back();
    Framebuffer* fb = t.fb;
    if (!fb || fb->empty()) return;
    const PixelOp op = pixelOpFor(t.levels);
    std::vector<Point> p(points.size());
    float minY = 1e30f, maxY = -1e30f;
    for (size_t i = 0; i < points.size(); ++i) {
        p[i] = PointApplyAffineTransform(points[i], toPx);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    int cx0, cy0, cx1, cy1;
    if (!clipBounds(cx0, cy0, cx1, cy1)) return;
    const int y0 = std::max(cy0, clampedInt(std::floor(minY)));
    const int y1 = std::min(cy1, clampedInt(std::ceil(maxY)));
    const unsigned a = alphaByte(color.a);
    const unsigned r = mul255(alphaByte(color.r), a), g = mul255(alphaByte(color.g), a),
                   b = mul255(alphaByte(color.b), a);
    std::vector<float> xs;
    for (int y = y0; y < y1; ++y) {
        const float yc = y + 0.5f;
        xs.clear();
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            const Point& u = p[i];
            const Point& v = p[j];
            if ((u.y <= yc) != (v.y <= yc)) xs.push_back(u.x + (yc - u.y) * (v.x - u.x) / (v.y - u.y));
        }
        std::sort(xs.begin(), xs.end());
        const int row = fb->height() - 1 - y;
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const int xa = std::max(cx0, clampedInt(std::ceil(xs[k] - 0.5f)));
            const int xb = std::min(cx1, clampedInt(std::ceil(xs[k + 1] - 0.5f)));
            uint8_t* px = fb->rowTop(row) + xa * 4;
            uint8_t* mask = fb->maskRowTop(row) + xa;
            for (int x = xa; x < xb; ++x, px += 4, ++mask) op.apply(px, mask, r, g, b, a);
        }
    }
    ++stats_.draws;
}

void Renderer::beginStencil(const Node* clipNode, bool inverted, float alphaThreshold) {
    if (targets_.empty() || !clipNode) return;
    Target& t = targets_.back();
    const size_t depth = t.levels.size() + 1;
    if (depth > 255) return;
    Level level;
    level.base = nodeToPixels(clipNode);
    const uint8_t d = static_cast<uint8_t>(depth);
    if (t.fingerprint) {
        closeRecord();
        hash_ = t.levels.empty() ? frameKey_ : t.levels.back().context;
        mix(5);
        mixTransform(level.base);
        mix(static_cast<uint64_t>(inverted) << 32 | depth);
        mixFloat(alphaThreshold);
        level.context = hash_;
        level.ordinal = static_cast<int>(levelStencils_.size());
        levelStencils_.push_back(LevelPixels{});
    } else {
        if (t.hidden > 0) {
            // A clip inside a stencil that draws nothing.
            ++t.hidden;
            if (t.replay) ++replayLevel_;
            return;
        }
        // Only the pixels being drawn matter: those of the region, when the screen is drawn in parts.
        if (depth == 1) {
            const int x0 = std::max(t.area.x0, 0), x1 = std::min(t.area.x1, t.fb->width());
            for (int y = std::max(t.area.y0, 0); y < std::min(t.area.y1, t.fb->height()) && x0 < x1; ++y) {
                uint8_t* row = t.fb->maskRowTop(t.fb->height() - 1 - y);
                std::fill(row + x0, row + x1, 0);
            }
        }
        // Drawing the screen after its fingerprint, the level's pixels are known: what is drawn inside
        // it shows only where its content drew and, unless inverted, where its stencil drew; so the
        // level's drawing and its mask work stay inside those (the mask is back to the level below
        // everywhere else, as popStencil leaves it).
        const size_t ordinal = replayLevel_;
        if (t.replay) ++replayLevel_;
        if (t.replay && replayValid_ && ordinal < levelStencils_.size()) {
            const LevelPixels& known = levelStencils_[ordinal];
            level.narrowed = true;
            level.outerArea = t.area;
            Bounds& a = t.area;
            a = Bounds{std::max(a.x0, known.content.x0), std::max(a.y0, known.content.y0),
                       std::min(a.x1, known.content.x1), std::min(a.y1, known.content.y1)};
            if (!inverted)
                a = Bounds{std::max(a.x0, known.stencil.x0), std::max(a.y0, known.stencil.y0),
                           std::min(a.x1, known.stencil.x1), std::min(a.y1, known.stencil.y1)};
            // A stencil that surely marks every pixel of the area (every one the level around lets
            // through) masks nothing there: the content draws under the mask of the level around.
            const Bounds& c = known.covered;
            if (!inverted && (a.empty() || (c.x0 <= a.x0 && c.y0 <= a.y0 && c.x1 >= a.x1 && c.y1 >= a.y1))) {
                t.elided.push_back(Target::Elided{t.levels.size(), level.outerArea});
                t.hidden = 1;
                return;
            }
        }
        const int x0 = std::max(t.area.x0, 0), x1 = std::min(t.area.x1, t.fb->width());
        for (int y = std::max(t.area.y0, 0); inverted && y < std::min(t.area.y1, t.fb->height()) && x0 < x1;
             ++y) {
            uint8_t* row = t.fb->maskRowTop(t.fb->height() - 1 - y);
            for (int x = x0; x < x1; ++x)
                if (row[x] == d - 1) row[x] = d;
        }
    }
    level.from = inverted ? d : d - 1;
    level.to = inverted ? d - 1 : d;
    level.everyPixel = !(alphaThreshold < 1.0f);
    level.threshold = alphaByte(alphaThreshold);
    level.writing = true;
    t.levels.push_back(level);
}

void Renderer::endStencilWrite() {
    if (targets_.empty()) return;
    if (targets_.back().hidden > 0) {
        // The elided level's stencil is done (or a clip inside it is).
        if (targets_.back().hidden == 1) targets_.back().hidden = 0;
        return;
    }
    if (targets_.back().levels.empty()) return;
    if (fingerprinting()) closeRecord();
    targets_.back().levels.back().writing = false;
}

void Renderer::popStencil() {
    if (targets_.empty()) return;
    Target& t = targets_.back();
    if (t.hidden > 1) {
        --t.hidden;
        return;
    }
    if (!t.elided.empty() && t.elided.back().levels == t.levels.size()) {
        t.hidden = 0;
        t.area = t.elided.back().outerArea;
        t.elided.pop_back();
        return;
    }
    if (t.levels.empty()) return;
    if (t.fingerprint) {
        closeRecord();
        // What a level's content draws is content of the level around it too.
        const Level& level = t.levels.back();
        if (t.levels.size() > 1 && level.ordinal >= 0 && t.levels[t.levels.size() - 2].ordinal >= 0) {
            const Bounds& inner = levelStencils_[static_cast<size_t>(level.ordinal)].content;
            Bounds& outer =
                levelStencils_[static_cast<size_t>(t.levels[t.levels.size() - 2].ordinal)].content;
            if (!inner.empty()) outer = outer.empty() ? inner : unite(outer, inner);
        }
    } else {
        const uint8_t d = static_cast<uint8_t>(t.levels.size());
        const int x0 = std::max(t.area.x0, 0), x1 = std::min(t.area.x1, t.fb->width());
        for (int y = std::max(t.area.y0, 0); y < std::min(t.area.y1, t.fb->height()); ++y) {
            uint8_t* row = t.fb->maskRowTop(t.fb->height() - 1 - y);
            for (int x = x0; x < x1; ++x)
                if (row[x] == d) row[x] = d - 1;
        }
        if (t.levels.back().narrowed) t.area = t.levels.back().outerArea;
    }
    t.levels.pop_back();
}

}  // namespace engine
