/*
 * Derives the scale from design units to the frame from the two sizes and the policy. Both setters
 * end in updateScale, so the getters read scales that match the stored sizes and policy.
 */
#include "platform/engine/GLView.h"

#include <algorithm>

namespace engine {

GLView::GLView() : frameSize_(1280.0f, 720.0f), designSize_(1280.0f, 720.0f) {
    updateScale();
}

void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = Size(width, height);
    policy_ = policy;
    updateScale();
}

void GLView::updateScale() {
    if (designSize_.width <= 0.0f || designSize_.height <= 0.0f || frameSize_.width <= 0.0f ||
        frameSize_.height <= 0.0f) {
        // A size that is not positive would give a zero, negative or infinite scale, and
        // getVisibleSize divides by the scale.
        scaleX_ = scaleY_ = 1.0f;
        return;
    }
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    if (policy_ == ResolutionPolicy::NoBorder) {
        // The larger ratio fills the frame and crops one axis: a 1280x720 frame over a 960x640
        // design gives max(1.333, 1.125) = 1.333, so 960x540 is visible, from origin (0, 50).
        scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
    } else if (policy_ == ResolutionPolicy::ShowAll) {
        // The smaller ratio, 1.125 for those sizes, keeps the whole design area inside the frame.
        scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    }
}

Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder)
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    return designSize_;
}

Point GLView::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        Size visible = getVisibleSize();
        return Point((designSize_.width - visible.width) / 2.0f,
                     (designSize_.height - visible.height) / 2.0f);
    }
    return Point::ZERO;
}

}  // namespace engine
