#include "platform/engine/render/Framebuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/art/Image.h"

namespace engine {

namespace {

uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

void unpremultiply(const uint8_t* src, uint8_t* dst) {
    const unsigned a = src[3];
    dst[3] = static_cast<uint8_t>(a);
    if (a == 255 || a == 0) {
        dst[0] = a ? src[0] : 0;
        dst[1] = a ? src[1] : 0;
        dst[2] = a ? src[2] : 0;
        return;
    }
    for (int c = 0; c < 3; ++c) {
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
    const uint8_t alpha = toByte(a);
    const float af = alpha / 255.0f;
    const uint8_t px[4] = {toByte(r * af), toByte(g * af), toByte(b * af), alpha};
    if (rgba_.empty()) return;
    std::copy(px, px + 4, rgba_.data());
    // Doubling copies: memcpy speed whatever the pixel.
    size_t filled = 4;
    while (filled < rgba_.size()) {
        const size_t n = std::min(filled, rgba_.size() - filled);
        std::memcpy(rgba_.data() + filled, rgba_.data(), n);
        filled += n;
    }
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
