#pragma once
// A texture: a decoded picture's texels and its size, or only a size when the container could not be
// decoded here (compressed texture formats) and the size came from a sprite sheet. The texels are
// held once, premultiplied by their alpha as the software renderer draws them; the straight bytes
// they were made from are not kept. Sizes in pixels; content size in points is pixels divided by
// the director's content scale factor.

#include <cstddef>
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

    // The image's pixels, premultiplied; null (with a log line) for an empty image. The image is not
    // referred to afterwards: an image made only for this can go at once.
    static Texture2D* createWithImage(const Image& image);
    // PNG or JPEG bytes decoded straight into the texture's texels, with no straight copy made beside
    // them; null (logged as Image::initWithImageData logs) when they do not make a picture.
    static Texture2D* createWithImageData(const uint8_t* data, size_t length);
    // Size only, no pixels; null for a size that is not positive or is beyond kMaxSide.
    static Texture2D* createWithSize(int pixelsWide, int pixelsHigh);

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const {
        return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    }
    Size getContentSize() const;
    // True when pixels are held (the picture was decoded).
    bool hasPixels() const { return !texels_.empty(); }
    // The pixels premultiplied by their alpha, one 32-bit word per texel (R, G, B, A bytes in memory
    // order, alpha the straight picture's), rows top to bottom; empty without pixels. An opaque
    // texel's word holds its straight bytes.
    const std::vector<uint32_t>& premultipliedTexels() const { return texels_; }
    // Whether every texel is opaque (alpha 255); false without pixels.
    bool allTexelsOpaque() const { return allOpaque_; }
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
    // Premultiplies texels_, which hold straight RGBA bytes, in place, and finds allOpaque_.
    void premultiplyTexels();

    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    std::vector<uint32_t> texels_;
    bool allOpaque_ = false;
    bool hasAlpha_ = false;
    bool premultiplied_ = false;
    bool antiAlias_ = true;
    uint64_t serial_ = 0;
};

}  // namespace engine
