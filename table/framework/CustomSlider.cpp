/*
 * Builds a slider from three caller-supplied nodes in the engine's two-step create, and changes
 * the inherited value and the look of its parts directly.
 */
#include "table/framework/CustomSlider.h"

#include <new>

CustomSlider* CustomSlider::create(engine::Node* track, engine::Node* progress, engine::Node* thumb) {
    CustomSlider* slider = new (std::nothrow) CustomSlider();
    return engine::finishCreate(slider, slider != nullptr && slider->initWithSprites(track, progress, thumb));
}

void CustomSlider::setValueNoEvent(float value) {
    // Should the minimum exceed the maximum, the second test wins and the maximum is stored.
    if (value < minimumValue_) value = minimumValue_;
    if (value > maximumValue_) value = maximumValue_;
    value_ = value;
    needsLayout();
}

void CustomSlider::setEnabled(bool enabled) {
    engine::ControlSlider::setEnabled(enabled);
    if (thumb_) {
        thumb_->setOpacity(255);
        thumb_->setColor(enabled ? engine::Color3B(255, 255, 255) : engine::Color3B(147, 132, 88));
    }
    const uint8_t opacity = enabled ? 255 : 60;
    if (track_) track_->setOpacity(opacity);
    if (progress_) progress_->setOpacity(opacity);
}
