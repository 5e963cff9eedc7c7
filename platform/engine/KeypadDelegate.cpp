/*
 * Gives the key callbacks empty defaults, so a delegate overrides what it needs.
 */
#include "platform/engine/KeypadDelegate.h"

namespace engine {

void KeypadDelegate::keyBackClicked() {}
void KeypadDelegate::keyMenuClicked() {}

}  // namespace engine
