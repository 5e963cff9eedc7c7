#include "platform/engine/art/Texture2D.h"

#include <cmath>

#include "platform/engine/art/Image.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/render/Spans.h"

namespace engine {

namespace {
bool s_pvrPremultiplied = false;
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
        const uint8_t* rgba = image.pixels().data();
        const size_t n = image.pixels().size() / 4;
        t->texels_.resize(n);
        unsigned alphas = 255;
        for (size_t i = 0; i < n; ++i, rgba += 4) {
            t->texels_[i] = spans::premultiplied(rgba);
            alphas &= rgba[3];
        }
        t->allOpaque_ = alphas == 255;
        t->hasAlpha_ = image.hasAlpha();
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

Size Texture2D::getContentSize() const {
    const float scale = contentScale();
    return Size(pixelsWide_ / scale, pixelsHigh_ / scale);
}

float Texture2D::contentScale() {
    const float scale = Director::getInstance()->getContentScaleFactor();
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
