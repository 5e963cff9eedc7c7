#pragma once
// What the table scene's files share to lay out widgets: the visible part of the design (left,
// right, bottom and top edges and the centre) and a sprite by frame name that always exists.

#include "platform/engine/base/Geometry.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Sprite.h"

namespace mjlayout {

struct Visible {
    float l, r, b, t;
    engine::Point c;
};

inline Visible visible() {
    engine::Director* d = engine::Director::getInstance();
    const engine::Point o = d->getVisibleOrigin();
    const engine::Size s = d->getVisibleSize();
    return {o.x, o.x + s.width, o.y, o.y + s.height, engine::Point(o.x + s.width / 2, o.y + s.height / 2)};
}

// A sprite of a loaded sheet; an empty sprite (and a log line) where the frame is missing, so the
// widget's tag still exists.
inline engine::Sprite* widget(const char* frame) {
    engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(frame);
    if (!s) HC_LOGW("table: no frame %s", frame);
    return s ? s : engine::Sprite::create();
}

}  // namespace mjlayout
