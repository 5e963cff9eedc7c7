#pragma once
// The bobbing arrow over the tile just claimed: a point (child 1, hidden) and an arrow above it
// (child 2) that moves down and up by one point for ever. The scene shows it only while bEnabled is
// set, which the regional game decides.

#include "platform/engine/base/Ref.h"
#include "platform/engine/nodes/Node.h"

class ArrowAnimation : public engine::Node {
public:
    enum { kPointTag = 1, kArrowTag = 2 };
    CREATE_FUNC(ArrowAnimation)

    bool init() override;
    virtual void beginAnimation();
    virtual void stopAnimation();

    bool bEnabled = false;

protected:
    ArrowAnimation() = default;
    // The arrow's rest place above the point.
    engine::Point arrowHome() const;
};
