/*
 * Supplies default touch callbacks, so a delegate overrides only the ones it needs.
 */
#include "platform/engine/input/TouchDelegate.h"

namespace engine {

bool TouchDelegate::ccTouchBegan(Touch*, Event*) {
    // A targeted delegate that keeps this default claims no touch, so it gets no later calls
    // either.
    return false;
}
void TouchDelegate::ccTouchMoved(Touch*, Event*) {}
void TouchDelegate::ccTouchEnded(Touch*, Event*) {}
void TouchDelegate::ccTouchCancelled(Touch*, Event*) {}

void TouchDelegate::ccTouchesBegan(const std::vector<Touch*>&, Event*) {}
void TouchDelegate::ccTouchesMoved(const std::vector<Touch*>&, Event*) {}
void TouchDelegate::ccTouchesEnded(const std::vector<Touch*>&, Event*) {}
void TouchDelegate::ccTouchesCancelled(const std::vector<Touch*>&, Event*) {}

}  // namespace engine
