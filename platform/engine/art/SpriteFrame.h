#pragma once
// A rectangle of a texture with its trim information: the frame's rectangle in the texture, whether
// it is stored rotated (90 degrees clockwise in the texture), the offset of its centre from the
// centre of the untrimmed picture, and the untrimmed size. Values in pixels, and in points (pixels
// divided by the content scale factor at creation). The frame retains its texture.

#include "platform/engine/base/Geometry.h"
#include "platform/engine/base/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // Null (logged) when the texture is null or a size is not positive and finite, or an origin is
    // negative; an original size of zero means the rectangle's size.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Point& offsetInPixels, const Size& originalSizeInPixels);
    // The whole texture, untrimmed.
    static SpriteFrame* createWithTexture(Texture2D* texture);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRectInPixels() const { return rectInPixels_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Point& getOffsetInPixels() const { return offsetInPixels_; }
    const Point& getOffset() const { return offset_; }
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    const Size& getOriginalSize() const { return originalSize_; }

private:
    SpriteFrame() = default;

    Texture2D* texture_ = nullptr;
    Rect rectInPixels_;
    Rect rect_;
    bool rotated_ = false;
    Point offsetInPixels_;
    Point offset_;
    Size originalSizeInPixels_;
    Size originalSize_;
};

}  // namespace engine
