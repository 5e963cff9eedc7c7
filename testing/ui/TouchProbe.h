#pragma once
// A full-window layer that records the touches that reach it at a chosen priority. It claims them
// without swallowing, so handlers after it still see them; it is how a test sees which widget
// swallowed a touch.

#include "platform/engine/nodes/Layer.h"

namespace testing_support {

class TouchProbe : public engine::Layer {
public:
    static TouchProbe* create(int priority);
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    int began = 0;
    int ended = 0;

protected:
    TouchProbe() = default;
};

}  // namespace testing_support
