/*
 * Turns the interval's progress t into a frame index and sets that frame on a sprite when it
 * changes. Starting caches the sprite and, if asked, retains the frame it shows; update picks
 * frames; stop puts the retained frame back and forgets the sprite.
 */
#include "platform/engine/actions/Animate.h"

#include <cmath>

#include "platform/engine/art/Animation.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        HC_LOGW("Animate::create , %s", animation ? "animation without frames" : "null animation");
        return nullptr;
    }
    Animate* a = new (std::nothrow) Animate();
    return finishCreate(a, a != nullptr && a->initWithAnimation(animation));
}

Animate::~Animate() {
    HC_SAFE_RELEASE(original_);
    HC_SAFE_RELEASE(animation_);
}

bool Animate::initWithAnimation(Animation* animation) {
    animation->retain();
    animation_ = animation;
    // A loop count of 0 plays once. update applies the same rule, and the two must agree or frames
    // would drift from the duration.
    unsigned int loops = animation->getLoops() == 0 ? 1 : animation->getLoops();
    return ActionInterval::initWithDuration(animation->getDuration() * static_cast<float>(loops));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (target && !sprite_) HC_LOGW("Animate::startWithTarget , target is not a sprite");
    HC_SAFE_RELEASE_NULL(original_);
    if (sprite_ && animation_->getRestoreOriginalFrame()) {
        original_ = sprite_->getDisplayFrame();
        HC_SAFE_RETAIN(original_);
    }
    shown_ = -1;
    loopsDone_ = 0;
}

void Animate::stop() {
    // The frame is restored before the references are dropped and before the base class ends the
    // action.
    if (sprite_ && original_) sprite_->setDisplayFrame(original_);
    HC_SAFE_RELEASE_NULL(original_);
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!sprite_) return;
    const unsigned int loops = animation_->getLoops() == 0 ? 1 : animation_->getLoops();
    const auto& frames = animation_->getFrames();
    const float total = animation_->getTotalDelayUnits();
    // Progress within the current loop; the end of the last loop shows the last frame.
    float local = t * static_cast<float>(loops);
    unsigned int loop = static_cast<unsigned int>(std::floor(local));
    // At t = 1 the floor equals loops, one past the last loop, so it is pulled back.
    if (loop >= loops) loop = loops - 1;
    local -= static_cast<float>(loop);
    if (loop != loopsDone_) {
        loopsDone_ = loop;
        shown_ = -1;
    }
    int index = static_cast<int>(frames.size()) - 1;
    if (t < 1.0f && total > 0.0f) {
        float units = 0.0f;
        for (size_t i = 0; i < frames.size(); ++i) {
            // Finds the first frame whose end lies beyond the current unit. With delays 1, 2, 1
            // and two loops, t = 0.625 gives loop 1, local 0.25, unit 1.0: frame 0 ends there, so
            // frame 1 shows. The small margin moves on despite rounding just below a boundary.
            if (local * total < units + frames[i]->getDelayUnits() - 1e-6f) {
                index = static_cast<int>(i);
                break;
            }
            units += frames[i]->getDelayUnits();
        }
    }
    if (index != shown_) {
        shown_ = index;
        sprite_->setDisplayFrame(frames[static_cast<size_t>(index)]->getSpriteFrame());
    }
}

}  // namespace engine
