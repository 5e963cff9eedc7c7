/*
 * Holds the frame and design sizes and derives from them the scales and the visible part of the
 * design area. The constructor and each setter that accepts its input finish with updateScale(),
 * so the scales match the stored sizes. Refused sizes change nothing, which keeps the divisors
 * above zero.
 */
#include "platform/engine/director/GLView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"

namespace engine {

GLView::GLView() : frameSize_(1280.0f, 720.0f), designSize_(1280.0f, 720.0f) {
    updateScale();
}

namespace {

bool isUsableSize(float width, float height) {
    return std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
}

}  // namespace

void GLView::setFrameSize(float width, float height) {
    if (!isUsableSize(width, height)) {
        HC_LOGW("GLView::setFrameSize , %fx%f refused, the frame stays %fx%f", static_cast<double>(width),
                static_cast<double>(height), static_cast<double>(frameSize_.width),
                static_cast<double>(frameSize_.height));
        return;
    }
    frameSize_ = Size(width, height);
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!isUsableSize(width, height)) {
        HC_LOGW("GLView::setDesignResolutionSize , %fx%f refused, the design stays %fx%f",
                static_cast<double>(width), static_cast<double>(height),
                static_cast<double>(designSize_.width), static_cast<double>(designSize_.height));
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateScale();
}

// A 1280x720 frame over a 960x640 design gives ratios 1.333 and 1.125. NoBorder uses 1.333 on both
// axes, ShowAll 1.125, and ExactFit keeps the two apart.
void GLView::updateScale() {
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    if (policy_ == ResolutionPolicy::NoBorder) {
        scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
    } else if (policy_ == ResolutionPolicy::ShowAll) {
        scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    }
}

// In that NoBorder case 1280 / 1.333 by 720 / 1.333 leaves 960x540 in sight; the other policies
// show the whole design.
Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder)
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    return designSize_;
}

Point GLView::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        Size visible = getVisibleSize();
        // Half of the cropped length lies on each side: (640 - 540) / 2 puts the origin at (0,
        // 50).
        return Point((designSize_.width - visible.width) / 2.0f,
                     (designSize_.height - visible.height) / 2.0f);
    }
    return Point::ZERO;
}

}  // namespace engine
