#pragma once
// A software drawing surface: RGBA8 colour with premultiplied alpha and an 8-bit clip mask, both
// width x height pixels. Pixel rows are stored top to bottom; drawing code addresses pixels with y up
// (row = height - 1 - y), as GL does.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Image;

class Framebuffer {
public:
    Framebuffer() = default;
    Framebuffer(int width, int height) { resize(width, height); }

    // Contents become transparent black and the mask 0. Sides below 0 are taken as 0.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Straight (not premultiplied) colour components 0 to 1, as glClearColor takes them.
    void clear(float r, float g, float b, float a);
    // The same inside [x0, x1) x [y0, y1) (y up) only, clipped to the surface.
    void clearRegion(int x0, int y0, int x1, int y1, float r, float g, float b, float a);
    void clearMask(uint8_t value = 0);

    // Row `row` from the top; 4 bytes per pixel, premultiplied.
    uint8_t* rowTop(int row) { return &rgba_[static_cast<size_t>(row) * width_ * 4]; }
    const uint8_t* rowTop(int row) const { return &rgba_[static_cast<size_t>(row) * width_ * 4]; }
    uint8_t* maskRowTop(int row) { return &mask_[static_cast<size_t>(row) * width_]; }
    const std::vector<uint8_t>& premultiplied() const { return rgba_; }
    std::vector<uint8_t>& mask() { return mask_; }

    // The straight-alpha colour of pixel (x, y), y up; out of range gives transparent black.
    void pixel(int x, int y, uint8_t out[4]) const;

    // Straight RGBA rows, top to bottom (or bottom to top), for saving or a texture.
    std::vector<uint8_t> straightRgba(bool bottomUp = false) const;
    // False for an empty surface.
    bool toImage(Image& image) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
    std::vector<uint8_t> mask_;
};

}  // namespace engine
