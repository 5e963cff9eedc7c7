#pragma once
// The program's standard push button: two nine-slice backgrounds (normal, pressed) that keep their
// own size, and an optional title 3 points above the centre; and the plain menu button of two sheet
// frames.

#include "platform/engine/controls/Control.h"

namespace engine {
class ControlButton;
class MenuItemSprite;
}  // namespace engine

// A menu item on two frames of the loaded sheets (normal, pressed) that calls target's action; null
// without the normal frame. Without the pressed frame the item shows the normal one when pressed.
engine::MenuItemSprite* spriteItem(const char* normalFrame, const char* pressedFrame, engine::Ref* target,
                                   engine::SEL_MenuHandler action);

// `title` may be null (no label). The button calls target's action for controlEvents.
engine::ControlButton* standardButtonWithTitle(const char* normalFrame, const char* pressedFrame,
                                               const char* title, engine::Ref* target,
                                               engine::SEL_ControlHandler action, unsigned int controlEvents,
                                               int touchPriority);
// The same, with `data` as the button's user data (read back by the action from its sender).
engine::ControlButton* standardButtonWithTitle(const char* normalFrame, const char* pressedFrame,
                                               const char* title, engine::Ref* target,
                                               engine::SEL_ControlHandler action, void* data,
                                               unsigned int controlEvents, int touchPriority);
