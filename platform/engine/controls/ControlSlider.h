#pragma once
// A horizontal slider: a track, a progress bar that fills the track up to the value and a thumb.
// The value lies in [minimum, maximum] (and within the allowed sub-range, which follows the
// limits unless set); every setValue, by code or by finger, lays the slider out and sends
// ValueChanged.
//
// Touches: a touch that begins on the track (its width, the thumb's height) of an enabled, visible
// slider is claimed: the thumb is selected and the value jumps to the finger; moves follow the
// finger; lifting ends the drag at the last value.

#include "platform/engine/controls/Control.h"

namespace engine {

class Sprite;

class ControlSlider : public Control {
public:
    // Null when any piece is missing.
    static ControlSlider* create(Node* track, Node* progress, Node* thumb);
    static ControlSlider* create(const char* trackFile, const char* progressFile, const char* thumbFile);
    ~ControlSlider() override;

    virtual bool initWithSprites(Node* track, Node* progress, Node* thumb);

    virtual void setValue(float value);
    float getValue() const { return value_; }
    // Raising the minimum above the maximum (or the reverse) moves the other limit along.
    virtual void setMinimumValue(float value);
    float getMinimumValue() const { return minimumValue_; }
    virtual void setMaximumValue(float value);
    float getMaximumValue() const { return maximumValue_; }
    void setMinimumAllowedValue(float value);
    float getMinimumAllowedValue() const { return minimumAllowedValue_; }
    void setMaximumAllowedValue(float value);
    float getMaximumAllowedValue() const { return maximumAllowedValue_; }

    Node* getTrack() const { return track_; }
    Node* getProgress() const { return progress_; }
    Node* getThumb() const { return thumb_; }

    // The value under a point in the slider's space, within the allowed range.
    float valueForLocation(const Point& location) const;

    void setEnabled(bool enabled) override;
    bool isTouchInside(Touch* touch) const override;
    void needsLayout() override;

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

protected:
    ControlSlider() = default;

    float value_ = 0.0f;
    float minimumValue_ = 0.0f;
    float maximumValue_ = 1.0f;
    float minimumAllowedValue_ = 0.0f;
    float maximumAllowedValue_ = 1.0f;
    bool allowedSet_ = false;
    Node* track_ = nullptr;  // children
    Node* progress_ = nullptr;
    Node* thumb_ = nullptr;
    Rect progressRect_;  // the full bar's texture rectangle when the progress node is a sprite
};

}  // namespace engine
