/*
 * Builds textures from an image, from encoded bytes or from a bare size. Each path fills a new
 * object, gives it the next serial and passes it to finishCreate. The two paths with pixels first
 * place straight RGBA in the texel vector and then run the premultiply pass over it, while the
 * size-only path leaves the vector empty. A serial counter and the PVR alpha flag are shared by
 * the whole file.
 */
#include "platform/engine/art/Texture2D.h"

#include <cmath>
#include <cstring>

#include "platform/engine/art/Image.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/render/Spans.h"

namespace engine {

namespace {
// Copied into a size-only texture when it is created, so a later change does not reach textures
// that already exist.
bool s_pvrPremultiplied = false;
// Incremented before use, so the first texture gets 1 and 0 marks an object that has no serial
// yet.
uint64_t s_lastSerial = 0;  // main thread only, as every engine object
}  // namespace

Texture2D* Texture2D::createWithImage(const Image& image) {
    if (image.empty()) {
        HC_LOGW("Texture2D::createWithImage: empty image");
        return nullptr;
    }
    Texture2D* t = new (std::nothrow) Texture2D();
    if (t) {
        t->pixelsWide_ = image.width();
        t->pixelsHigh_ = image.height();
        // Four bytes make one texel: a 2x2 image has 16 bytes and gives 4 words.
        t->texels_.resize(image.pixels().size() / 4);
        std::memcpy(t->texels_.data(), image.pixels().data(), t->texels_.size() * 4);
        t->premultiplyTexels();
        t->hasAlpha_ = image.hasAlpha();
        t->serial_ = ++s_lastSerial;
    }
    return finishCreate(t, t != nullptr);
}

Texture2D* Texture2D::createWithImageData(const uint8_t* data, size_t length) {
    std::vector<uint32_t> texels;
    // The decoder writes through the pointer returned here, so the vector must not be resized
    // until decoding ends. A 3x2 picture gets six zeroed words, 24 bytes.
    const Image::Storage storage = [&texels](int width, int height) {
        texels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        return reinterpret_cast<uint8_t*>(texels.data());
    };
    Image::Decoded decoded;
    if (!Image::decode(data, length, storage, decoded)) return nullptr;
    Texture2D* t = new (std::nothrow) Texture2D();
    if (t) {
        t->pixelsWide_ = decoded.width;
        t->pixelsHigh_ = decoded.height;
        t->texels_ = std::move(texels);
        t->premultiplyTexels();
        t->hasAlpha_ = decoded.hasAlpha;
        t->serial_ = ++s_lastSerial;
    }
    return finishCreate(t, t != nullptr);
}

Texture2D* Texture2D::createWithSize(int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > kMaxSide || pixelsHigh > kMaxSide) {
        HC_LOGW("Texture2D::createWithSize: refused size %dx%d", pixelsWide, pixelsHigh);
        return nullptr;
    }
    Texture2D* t = new (std::nothrow) Texture2D();
    if (t) {
        t->pixelsWide_ = pixelsWide;
        t->pixelsHigh_ = pixelsHigh;
        t->hasAlpha_ = true;
        t->premultiplied_ = s_pvrPremultiplied;
        t->serial_ = ++s_lastSerial;
    }
    return finishCreate(t, t != nullptr);
}

void Texture2D::premultiplyTexels() {
    unsigned alphas = 255;
    for (uint32_t& texel : texels_) {
        const uint8_t* rgba = reinterpret_cast<const uint8_t*>(&texel);
        // The running AND stays 255 only while each alpha is 255, since a lower value clears a bit
        // for good: 255 & 254 is 254. Alpha has to be read before the texel is overwritten,
        // because rgba points into that same word.
        alphas &= rgba[3];
        // An opaque texel's bytes are already its premultiplied word.
        if (rgba[3] != 255) texel = spans::premultiplied(rgba);
    }
    allOpaque_ = alphas == 255;
}

Size Texture2D::getContentSize() const {
    // Read anew on each call, so the point size follows the director: 100 pixels are 50 points at
    // scale 2.
    const float scale = contentScale();
    return Size(pixelsWide_ / scale, pixelsHigh_ / scale);
}

float Texture2D::contentScale() {
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with zero and negative values.
    if (!(scale > 0.0f) || !std::isfinite(scale)) {
        HC_LOGW("Texture2D: content scale factor %f is not usable, 1 is used", static_cast<double>(scale));
        return 1.0f;
    }
    return scale;
}

void Texture2D::PVRImagesHavePremultipliedAlpha(bool premultiplied) {
    s_pvrPremultiplied = premultiplied;
}

bool Texture2D::PVRImagesHavePremultipliedAlphaEnabled() {
    return s_pvrPremultiplied;
}

}  // namespace engine
