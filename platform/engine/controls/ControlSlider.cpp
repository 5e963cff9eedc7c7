/*
 * Implements a horizontal slider that maps between a value and a position along its track. A touch
 * goes through valueForLocation, which turns x into a value, then setValue, which clamps it, lays
 * the pieces out and sends ValueChanged. needsLayout does the reverse, placing the thumb and
 * cutting the progress bar from the stored value. The selected flag marks a drag in progress, and
 * moves and lifts are ignored without it.
 */
#include "platform/engine/controls/ControlSlider.h"

#include <algorithm>

#include "platform/engine/base/Log.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/Sprite.h"

namespace engine {

ControlSlider* ControlSlider::create(Node* track, Node* progress, Node* thumb) {
    ControlSlider* slider = new (std::nothrow) ControlSlider();
    return finishCreate(slider, slider != nullptr && slider->initWithSprites(track, progress, thumb));
}

ControlSlider* ControlSlider::create(const char* trackFile, const char* progressFile, const char* thumbFile) {
    // Missing names are refused here; a null sprite is refused later by initWithSprites.
    if (!trackFile || !progressFile || !thumbFile) return nullptr;
    return create(Sprite::create(trackFile), Sprite::create(progressFile), Sprite::create(thumbFile));
}

ControlSlider::~ControlSlider() = default;

bool ControlSlider::initWithSprites(Node* track, Node* progress, Node* thumb) {
    if (!track || !progress || !thumb) {
        HC_LOGW("ControlSlider::initWithSprites , a missing track, progress or thumb");
        return false;
    }
    if (!Control::init()) return false;
    track_ = track;
    progress_ = progress;
    thumb_ = thumb;
    // The full rectangle is kept because needsLayout shortens the one in the sprite. Working from
    // the shortened one would shrink the bar further with each layout.
    if (Sprite* bar = dynamic_cast<Sprite*>(progress_)) progressRect_ = bar->getTextureRect();
    const Size& trackSize = track_->getContentSize();
    // Tall enough for the larger piece: a 200 x 10 track with a 30 x 40 thumb makes a 200 x 40
    // slider.
    setContentSize(Size(trackSize.width, std::max(trackSize.height, thumb_->getContentSize().height)));
    track_->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(track_, 0);
    // Anchored at its left edge, so that the bar grows to the right from x = 0.
    progress_->setAnchorPoint(Point(0.0f, 0.5f));
    addChild(progress_, 1);
    thumb_->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(thumb_, 2);
    minimumValue_ = 0.0f;
    maximumValue_ = 1.0f;
    minimumAllowedValue_ = minimumValue_;
    maximumAllowedValue_ = maximumValue_;
    // Set directly rather than through setValue, so setting up sends no ValueChanged.
    value_ = minimumValue_;
    needsLayout();
    return true;
}

void ControlSlider::setValue(float value) {
    value_ = std::max(minimumValue_, std::min(maximumValue_, value));
    needsLayout();
    // Sent even when the clamped value equals the old one.
    sendActionsForControlEvents(kControlEventValueChanged);
}

void ControlSlider::setMinimumValue(float value) {
    minimumValue_ = value;
    if (!allowedSet_) minimumAllowedValue_ = value;
    // Keeps the range from being empty or reversed. With limits 0 and 1, a minimum of 2 moves the
    // maximum to 3, and a value of 0 is then clamped to 2 by setValue, which also sends the event.
    if (minimumValue_ >= maximumValue_) {
        maximumValue_ = minimumValue_ + 1.0f;
        if (!allowedSet_) maximumAllowedValue_ = maximumValue_;
    }
    setValue(value_);
}

void ControlSlider::setMaximumValue(float value) {
    maximumValue_ = value;
    if (!allowedSet_) maximumAllowedValue_ = value;
    // The mirror case: a maximum of 0 with a minimum of 0 moves the minimum to -1.
    if (maximumValue_ <= minimumValue_) {
        minimumValue_ = maximumValue_ - 1.0f;
        if (!allowedSet_) minimumAllowedValue_ = minimumValue_;
    }
    setValue(value_);
}

void ControlSlider::setMinimumAllowedValue(float value) {
    // Setting either allowed limit stops both from following the main limits. The current value is
    // not changed here.
    allowedSet_ = true;
    minimumAllowedValue_ = value;
}

void ControlSlider::setMaximumAllowedValue(float value) {
    allowedSet_ = true;
    maximumAllowedValue_ = value;
}

float ControlSlider::valueForLocation(const Point& location) const {
    float width = track_ ? track_->getContentSize().width : 0.0f;
    float percent = width > 0.0f ? location.x / width : 0.0f;
    // On a track 200 wide with limits 0 and 10, x = 50 gives 2.5; an allowed range of 3 to 8 then
    // raises it to 3. Points beyond the track's ends give values outside the limits, which the
    // clamp below pulls back.
    float value = minimumValue_ + percent * (maximumValue_ - minimumValue_);
    float lo = std::max(minimumValue_, minimumAllowedValue_);
    float hi = std::min(maximumValue_, maximumAllowedValue_);
    return std::max(lo, std::min(hi, value));
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (thumb_) thumb_->setOpacity(enabled ? 255 : 128);
}

bool ControlSlider::isTouchInside(Touch* touch) const {
    if (!track_ || !thumb_) return false;
    Point p = getTouchLocation(touch);
    const Size& size = getContentSize();
    float thumbHeight = thumb_->getContentSize().height;
    // A band as high as the thumb, centred in the slider. If the track is 60 high and the thumb
    // 40, it covers y from 10 to 50, so the track's outer edges do not react.
    Rect area(0.0f, size.height / 2.0f - thumbHeight / 2.0f, track_->getContentSize().width, thumbHeight);
    return area.containsPoint(p);
}

void ControlSlider::needsLayout() {
    if (!track_ || !progress_ || !thumb_) return;
    const Size& size = getContentSize();
    float range = maximumValue_ - minimumValue_;
    // An empty range puts the thumb at the start instead of dividing by zero.
    float percent = range > 0.0f ? (value_ - minimumValue_) / range : 0.0f;
    float width = track_->getContentSize().width;
    float midY = size.height / 2.0f;
    track_->setPosition(Point(size.width / 2.0f, midY));
    progress_->setPosition(Point(0.0f, midY));
    // The thumb's centre runs from 0 to the track's width, so half of it passes the track at
    // either end. Value 2.5 of 0 to 10 on a 200 wide track puts it at 50.
    thumb_->setPosition(Point(percent * width, midY));
    if (Sprite* bar = dynamic_cast<Sprite*>(progress_)) {
        // The bar shows the left part of its picture, up to the thumb.
        Rect rect = progressRect_;
        rect.size.width = progressRect_.size.width * percent;
        bar->setTextureRect(rect);
    } else {
        // Other nodes have no texture rectangle to cut, so they are squeezed towards the left
        // anchor.
        progress_->setScaleX(percent);
    }
}

bool ControlSlider::ccTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !hasVisibleParents()) return false;
    thumb_->setColor(Color3B::GRAY);
    // Selected before the value is set, so a ValueChanged handler already sees the drag as
    // started.
    setSelected(true);
    setValue(valueForLocation(getTouchLocation(touch)));
    return true;
}

void ControlSlider::ccTouchMoved(Touch* touch, Event*) {
    if (!isSelected()) return;
    setValue(valueForLocation(getTouchLocation(touch)));
}

void ControlSlider::ccTouchEnded(Touch*, Event*) {
    if (!isSelected()) return;
    thumb_->setColor(Color3B::WHITE);
    setSelected(false);
}

void ControlSlider::ccTouchCancelled(Touch* touch, Event* event) {
    // A cancel keeps the last value, as a lift does; the value from before the drag is not
    // restored.
    ccTouchEnded(touch, event);
}

}  // namespace engine
