#pragma once
// A frame animation: sprite frames, each shown for its delay units times the delay per unit (seconds),
// played `loops` times. Frames are retained.

#include <vector>

#include "platform/engine/base/Ref.h"

namespace engine {

class SpriteFrame;

class AnimationFrame : public Ref {
public:
    // Null for a null frame or a delay that is negative or not finite.
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;
    SpriteFrame* getSpriteFrame() const { return frame_; }
    float getDelayUnits() const { return delayUnits_; }

private:
    AnimationFrame() = default;
    SpriteFrame* frame_ = nullptr;
    float delayUnits_ = 1.0f;
};

class Animation : public Ref {
public:
    static Animation* create();
    // Null frames are skipped; a delay that is negative or not finite gives null.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops = 1);
    ~Animation() override;

    // One delay unit; null frames are ignored.
    void addSpriteFrame(SpriteFrame* frame);
    void addFrame(AnimationFrame* frame);
    const std::vector<AnimationFrame*>& getFrames() const { return frames_; }

    float getDelayPerUnit() const { return delayPerUnit_; }
    // A delay that is negative or not finite is refused (logged).
    void setDelayPerUnit(float seconds);
    unsigned int getLoops() const { return loops_; }
    void setLoops(unsigned int loops) { loops_ = loops; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }

    float getTotalDelayUnits() const { return totalDelayUnits_; }
    // Seconds of one loop.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }

private:
    Animation() = default;
    std::vector<AnimationFrame*> frames_;
    float delayPerUnit_ = 0.0f;
    float totalDelayUnits_ = 0.0f;
    unsigned int loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
