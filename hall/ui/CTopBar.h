#pragma once
// The decorated bar across the top of the hall screens: the two ends of the top base on the two
// halves of the screen (each clipped to its half, whatever the screen width), the bar at the top
// centre, a corner at each top corner and a line filling each gap from a corner to the bar. Pieces
// whose frame is missing are skipped.

#include "platform/engine/nodes/Layer.h"

class CTopBar : public engine::Layer {
public:
    static CTopBar* create();
    bool init() override;
    // The height of "all_topbase.png", or 0 when that frame is not available.
    static float GetTopBarHeight();

protected:
    CTopBar() = default;
};
