#pragma once
// The table's full-window background: the block picture repeated across the window, under the
// light picture stretched over it.

#include "platform/engine/nodes/Layer.h"

class BgLayer : public engine::Layer {
public:
    static BgLayer* create();
    bool init() override;

protected:
    BgLayer() = default;
};
