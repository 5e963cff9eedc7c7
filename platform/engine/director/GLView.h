#pragma once
// The view: frame size (device pixels), design resolution and resolution policy. Headless, the
// frame size is whatever the host sets (default 1280 x 720).

#include "platform/engine/base/Geometry.h"

namespace engine {

enum class ResolutionPolicy {
    ExactFit,  // stretch: scale X and Y independently
    NoBorder,  // fill the frame, cropping one axis: scale = max(frame / design)
    ShowAll,   // fit the frame, bordering one axis: scale = min(frame / design)
};

class GLView {
public:
    GLView();

    // A size that is not positive and finite is refused with a log line (the old one stays).
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // The part of the design area that the frame shows, and where it starts (design points).
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // Device pixels per design point.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

private:
    void updateScale();

    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};

}  // namespace engine
