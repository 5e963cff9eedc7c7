/*
 * Builds animations as lists of retained frames and keeps their running length in delay units. The
 * sprite-frame overload wraps each picture in a frame of one unit and passes it to addFrame, where
 * the list and the total change together.
 */
#include "platform/engine/art/Animation.h"

#include <cmath>

#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/base/Log.h"

namespace engine {

namespace {
// Zero passes, NaN and infinity do not; one bad value would otherwise spoil the total and the
// duration derived from it.
bool usableDelay(float v) {
    return std::isfinite(v) && v >= 0.0f;
}
}  // namespace

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    if (!frame || !usableDelay(delayUnits)) {
        HC_LOGW("AnimationFrame::create: null frame or bad delay units");
        return nullptr;
    }
    AnimationFrame* f = new (std::nothrow) AnimationFrame();
    if (f) {
        frame->retain();
        f->frame_ = frame;
        f->delayUnits_ = delayUnits;
    }
    return finishCreate(f, f != nullptr);
}

AnimationFrame::~AnimationFrame() {
    HC_SAFE_RELEASE(frame_);
}

Animation* Animation::create() {
    Animation* a = new (std::nothrow) Animation();
    return finishCreate(a, a != nullptr);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    if (!usableDelay(delayPerUnit)) {
        HC_LOGW("Animation::createWithSpriteFrames: bad delay");
        return nullptr;
    }
    Animation* a = create();
    if (!a) return nullptr;
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    // Null entries drop out here, so the result can hold no frames at all; Animate::create refuses
    // such an animation.
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    return a;
}

Animation::~Animation() {
    for (AnimationFrame* f : frames_) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    addFrame(AnimationFrame::create(frame, 1.0f));
}

void Animation::addFrame(AnimationFrame* frame) {
    if (!frame) return;
    frame->retain();
    frames_.push_back(frame);
    // The total is summed once, on adding. Frames of 1, 2 and 1 units at 0.1 seconds per unit make
    // a loop of 0.4 seconds.
    totalDelayUnits_ += frame->getDelayUnits();
}

void Animation::setDelayPerUnit(float seconds) {
    if (!usableDelay(seconds)) {
        HC_LOGW("Animation::setDelayPerUnit: bad delay");
        return;
    }
    delayPerUnit_ = seconds;
}

}  // namespace engine
