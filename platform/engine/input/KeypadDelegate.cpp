/*
 * Gives both key handlers empty bodies, so a delegate overrides just the keys it needs.
 */
#include "platform/engine/input/KeypadDelegate.h"

namespace engine {

void KeypadDelegate::keyBackClicked() {}
void KeypadDelegate::keyMenuClicked() {}

}  // namespace engine
