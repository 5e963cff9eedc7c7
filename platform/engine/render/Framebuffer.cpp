/*
 * Colour is held as premultiplied bytes and converted at the edges: clears premultiply a straight
 * colour once and copy the pixel along the rows, while pixel reads, exports and images divide the
 * alpha out again. Row height - 1 - y turns upward y into top-down storage. resize sets the sides
 * and both buffers together, and row addressing relies on them agreeing.
 */
#include "platform/engine/render/Framebuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/art/Image.h"

namespace engine {

namespace {

uint8_t toByte(float v) {
    // The negated test also sends NaN to 0.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// The premultiplied bytes of a straight clear colour.
void clearPixel(float r, float g, float b, float a, uint8_t px[4]) {
    // Alpha is rounded first and the colours scaled by the rounded value, so components up to 1
    // never exceed the stored alpha: r = 1, a = 0.5 gives 128 for both.
    const uint8_t alpha = toByte(a);
    const float af = alpha / 255.0f;
    px[0] = toByte(r * af);
    px[1] = toByte(g * af);
    px[2] = toByte(b * af);
    px[3] = alpha;
}

// Fills n bytes at dst with the 4-byte pixel, by doubling copies: memcpy speed whatever the pixel.
void fillPixels(uint8_t* dst, size_t n, const uint8_t px[4]) {
    if (n < 4) return;
    std::copy(px, px + 4, dst);
    size_t filled = 4;
    while (filled < n) {
        // The source is the part already filled, so the ranges cannot overlap: 20 bytes grow as 4,
        // 8, 16, 20.
        const size_t k = std::min(filled, n - filled);
        std::memcpy(dst + filled, dst, k);
        filled += k;
    }
}

void unpremultiply(const uint8_t* src, uint8_t* dst) {
    const unsigned a = src[3];
    dst[3] = static_cast<uint8_t>(a);
    // Alpha 0 would divide by zero below; at 255 the bytes are already straight.
    if (a == 255 || a == 0) {
        dst[0] = a ? src[0] : 0;
        dst[1] = a ? src[1] : 0;
        dst[2] = a ? src[2] : 0;
        return;
    }
    for (int c = 0; c < 3; ++c) {
        // Adding a / 2 rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128. A channel above
        // its alpha would pass 255, hence the cap.
        unsigned v = (src[c] * 255u + a / 2) / a;
        dst[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
}

}  // namespace

void Framebuffer::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    rgba_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    mask_.assign(static_cast<size_t>(width_) * height_, 0);
}

void Framebuffer::clear(float r, float g, float b, float a) {
    uint8_t px[4];
    clearPixel(r, g, b, a, px);
    if (!rgba_.empty()) fillPixels(rgba_.data(), rgba_.size(), px);
}

void Framebuffer::clearRegion(int x0, int y0, int x1, int y1, float r, float g, float b, float a) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1) return;
    uint8_t px[4];
    clearPixel(r, g, b, a, px);
    const size_t n = static_cast<size_t>(x1 - x0) * 4;
    for (int y = y0; y < y1; ++y) fillPixels(rowTop(height_ - 1 - y) + static_cast<size_t>(x0) * 4, n, px);
}

void Framebuffer::clearMask(uint8_t value) {
    std::fill(mask_.begin(), mask_.end(), value);
}

void Framebuffer::pixel(int x, int y, uint8_t out[4]) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    unpremultiply(rowTop(height_ - 1 - y) + x * 4, out);
}

std::vector<uint8_t> Framebuffer::straightRgba(bool bottomUp) const {
    std::vector<uint8_t> out(rgba_.size());
    for (int row = 0; row < height_; ++row) {
        // Only the source row is mirrored; the output is filled from its start either way.
        const uint8_t* src = rowTop(bottomUp ? height_ - 1 - row : row);
        uint8_t* dst = &out[static_cast<size_t>(row) * width_ * 4];
        for (int x = 0; x < width_; ++x) unpremultiply(src + x * 4, dst + x * 4);
    }
    return out;
}

bool Framebuffer::toImage(Image& image) const {
    if (empty()) return false;
    return image.initWithRawData(straightRgba(), width_, height_);
}

}  // namespace engine
