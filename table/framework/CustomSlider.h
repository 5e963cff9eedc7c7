#pragma once
// The settings panel's slider: the engine's slider with a greyed look while disabled, and a way to
// set the value without the value-changed event.

#include "platform/engine/controls/ControlSlider.h"

class CustomSlider : public engine::ControlSlider {
public:
    static CustomSlider* create(engine::Node* track, engine::Node* progress, engine::Node* thumb);

    // Clamped to the minimum and maximum; laid out again; no value-changed event.
    void setValueNoEvent(float value);
    // Disabled: thumb tinted (147, 132, 88), track and progress at opacity 60; enabled: white, 255.
    void setEnabled(bool enabled) override;

protected:
    CustomSlider() = default;
};
