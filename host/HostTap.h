#pragma once
// The host's headless tap: finds a button on the running scene by a name and presses it through the
// Director's touch entry points, as a finger on the device would (down, then up, at its centre).
//
// A name is the text a button shows (a control button's title, a label on a control button or menu
// item) or the name of the picture it shows in the sprite-frame cache (its normal state's background,
// a menu item's normal image), for example "room_welfare_button_up.png". Only buttons that are drawn
// count: visible along their whole parent chain and enabled. The topmost (drawn last) match is taken.

#include <string>

#include "platform/engine/base/Geometry.h"

namespace host_tap {

struct Target {
    engine::Point centre;  // in world (design) points
    std::string kind;      // "control button" or "menu item"
};

// The topmost drawn button of that name on the running scene; false when there is none.
bool find(const std::string& name, Target& out);
// Presses and releases at a world point, through the Director's touch input as the shell reports it.
void tap(const engine::Point& world);

}  // namespace host_tap
