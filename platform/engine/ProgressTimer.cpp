/*
 * Computes which part of a sprite a progress bar shows, as a rectangle in fractions from 0 to 1.
 * The setters clamp their input, and getBarVisibleRect works out both axes afresh from midpoint,
 * change rate and percentage. The sprite is held by its reference count and not added as a child
 * here, so enter and exit calls are forwarded to it by hand.
 */
#include "platform/engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"

namespace engine {

namespace {

float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::min(1.0f, std::max(0.0f, v));
}

// The shown interval [min, max] of one axis.
void axis(float mid, float rate, float alpha, float& lo, float& hi) {
    // Rate 0 keeps the axis full, and rate 1 makes its length equal to alpha. With mid 0, rate 1
    // and alpha 0.5 this gives [-0.25, 0.25], which the shift below turns into [0, 0.5] without
    // changing the length.
    float half = ((1.0f - rate) + rate * alpha) / 2.0f;
    lo = mid - half;
    hi = mid + half;
    if (lo < 0.0f) {
        hi -= lo;
        lo = 0.0f;
    }
    if (hi > 1.0f) {
        lo -= hi - 1.0f;
        hi = 1.0f;
    }
    lo = std::max(0.0f, lo);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) {
        HC_LOGW("ProgressTimer::create , null sprite");
        return nullptr;
    }
    ProgressTimer* p = new (std::nothrow) ProgressTimer();
    return finishCreate(p, p != nullptr && p->initWithSprite(sprite));
}

ProgressTimer::~ProgressTimer() {
    HC_SAFE_RELEASE(sprite_);
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    // Retaining the new sprite first keeps it alive if the old one held the last other reference
    // to it. The old sprite has to exit before its release, which may destroy it.
    HC_SAFE_RETAIN(sprite);
    if (sprite_ && running_) sprite_->onExit();
    HC_SAFE_RELEASE(sprite_);
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size::ZERO);
    if (sprite_ && running_) sprite_->onEnter();
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN leaves the previous percentage in place, whereas the midpoint and rate setters turn it
    // into 0.
    if (std::isnan(percentage)) return;
    percentage_ = std::min(100.0f, std::max(0.0f, percentage));
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    midpoint_ = Point(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    barChangeRate_ = Point(clamp01(rate.x), clamp01(rate.y));
}

Rect ProgressTimer::getBarVisibleRect() const {
    const float alpha = percentage_ / 100.0f;
    float x0, x1, y0, y1;
    axis(midpoint_.x, barChangeRate_.x, alpha, x0, x1);
    axis(midpoint_.y, barChangeRate_.y, alpha, y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void ProgressTimer::onEnter() {
    Node::onEnter();
    if (sprite_) sprite_->onEnter();
}

void ProgressTimer::onExit() {
    if (sprite_) sprite_->onExit();
    Node::onExit();
}

}  // namespace engine
