#pragma once
// Plays a frame animation on a sprite: over the animation's duration times its loops, each frame is
// shown for its delay units times the delay per unit. With the animation's restore flag the frame the
// sprite had at start comes back when the action stops. Once: run it; for ever:
// RepeatForever::create(Animate::create(animation)). A target that is not a sprite is logged and left
// alone.

#include "platform/engine/actions/ActionInterval.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null (logged) for a null animation or one without frames.
    static Animate* create(Animation* animation);
    ~Animate() override;
    bool initWithAnimation(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }

    Animate() = default;

private:
    Animation* animation_ = nullptr;  // retained
    Sprite* sprite_ = nullptr;
    SpriteFrame* original_ = nullptr;  // retained while running with the restore flag
    int shown_ = -1;                   // frame index last shown
    unsigned int loopsDone_ = 0;
};

}  // namespace engine
