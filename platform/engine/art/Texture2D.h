#pragma once
// A texture: a decoded picture's pixels (RGBA8888) and its size, or only a size when the container
// could not be decoded here (compressed texture formats) and the size came from a sprite sheet.
// Sizes in pixels; content size in points is pixels divided by the director's content scale factor.

#include <cstdint>
#include <vector>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/base/Ref.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    // Largest accepted side in pixels (as Image).
    static constexpr int kMaxSide = 16384;

    // Decoded pixels; null (with a log line) for an empty image.
    static Texture2D* createWithImage(const Image& image);
    // Size only, no pixels; null for a size that is not positive or is beyond kMaxSide.
    static Texture2D* createWithSize(int pixelsWide, int pixelsHigh);

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const {
        return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    }
    Size getContentSize() const;
    // True when pixels are held (the picture was decoded).
    bool hasPixels() const { return !pixels_.empty(); }
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    // The pixels premultiplied by their alpha, one 32-bit word per texel (R, G, B, A bytes in memory
    // order), made on first use: the software renderer draws from these. Empty without pixels.
    const std::vector<uint32_t>& premultipliedTexels() const;
    // Whether every texel is opaque (alpha 255); false without pixels.
    bool allTexelsOpaque() const;
    bool hasAlpha() const { return hasAlpha_; }
    // Unique to this texture for the program's life (addresses are reused, serials are not); a
    // texture's pixels never change after creation, so the serial stands for its content.
    uint64_t serial() const { return serial_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }

    // Sampling hints kept for a renderer.
    void setAntiAliasTexParameters() { antiAlias_ = true; }
    void setAliasTexParameters() { antiAlias_ = false; }
    bool isAntiAlias() const { return antiAlias_; }

    // Whether compressed (PVR) textures carry premultiplied alpha; a renderer reads it.
    static void PVRImagesHavePremultipliedAlpha(bool premultiplied);
    static bool PVRImagesHavePremultipliedAlphaEnabled();

    // The director's content scale factor, or 1 (logged) when it is not a positive number.
    static float contentScale();

private:
    Texture2D() = default;

    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    std::vector<uint8_t> pixels_;
    mutable std::vector<uint32_t> premultipliedTexels_;
    mutable bool allOpaque_ = false;
    bool hasAlpha_ = false;
    bool premultiplied_ = false;
    bool antiAlias_ = true;
    uint64_t serial_ = 0;
};

}  // namespace engine
