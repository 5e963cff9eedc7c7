/*
 * Builds immutable frames that pair a retained texture with a rectangle, kept both in pixels and
 * in points. Both create functions end in the same checks, so a frame that exists has finite
 * values and a rectangle with positive sides.
 */
#include "platform/engine/art/SpriteFrame.h"

#include <cmath>

#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Log.h"

namespace engine {

namespace {
bool finite(float v) {
    return std::isfinite(v);
}
}  // namespace

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Point& offset, const Size& originalSize) {
    if (!texture) {
        HC_LOGW("SpriteFrame::createWithTexture: null texture");
        return nullptr;
    }
    // The sides are tested as !(x > 0) and not as x <= 0, because a NaN makes either comparison
    // false and only the negated form refuses it.
    if (!finite(rect.origin.x) || !finite(rect.origin.y) || !(rect.size.width > 0) ||
        !(rect.size.height > 0) || !finite(rect.size.width) || !finite(rect.size.height) ||
        rect.origin.x < 0 || rect.origin.y < 0 || !finite(offset.x) || !finite(offset.y) ||
        !finite(originalSize.width) || !finite(originalSize.height) || originalSize.width < 0 ||
        originalSize.height < 0) {
        HC_LOGW("SpriteFrame::createWithTexture: refused rectangle {{%g,%g},{%g,%g}}", rect.origin.x,
                rect.origin.y, rect.size.width, rect.size.height);
        return nullptr;
    }
    SpriteFrame* f = new (std::nothrow) SpriteFrame();
    if (f) {
        // Read once for all the point values: at a scale of 2, a rectangle {10,20,30,40} in pixels
        // is {5,10,15,20} in points. A later change of the scale doesn't reach frames already
        // made.
        const float scale = Texture2D::contentScale();
        texture->retain();
        f->texture_ = texture;
        f->rectInPixels_ = rect;
        f->rect_ = Rect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale,
                        rect.size.height / scale);
        f->rotated_ = rotated;
        f->offsetInPixels_ = offset;
        f->offset_ = Point(offset.x / scale, offset.y / scale);
        // One zero side is enough for the rectangle's size to replace both.
        f->originalSizeInPixels_ =
            originalSize.width > 0 && originalSize.height > 0 ? originalSize : rect.size;
        f->originalSize_ = f->originalSizeInPixels_ / scale;
    }
    return finishCreate(f, f != nullptr);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture) {
        HC_LOGW("SpriteFrame::createWithTexture: null texture");
        return nullptr;
    }
    const Size size = texture->getContentSizeInPixels();
    // A texture with a zero side is refused by the checks of the other overload.
    return createWithTexture(texture, Rect(Point(), size), false, Point(), size);
}

SpriteFrame::~SpriteFrame() {
    // Gives back the reference taken in createWithTexture.
    HC_SAFE_RELEASE(texture_);
}

}  // namespace engine
