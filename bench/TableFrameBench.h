#pragma once
// What the table benchmarks share: the CPU drawing of a scene into a 1280 x 720 frame, and pixman
// compositing the same sprites at the same places, the drawing's outside yardstick.

#include <benchmark/benchmark.h>

namespace engine {
class Node;
}

namespace benchsupport {

// Times the drawing of stage (cleared frame, the whole visit) in the benchmark's loop, then 20
// frames by the clock; returns nanoseconds per frame and reports goal_8ms_met.
double timeDrawing(benchmark::State& state, engine::Node* stage);

// pixman draws a picture of each visible sprite's size (with an alpha edge, so both blend paths run)
// at each sprite's place; reports the sprite count and, with ownNs > 0, ratio_own_to_pixman.
void pixmanSameSprites(benchmark::State& state, engine::Node* stage, double ownNs);

}  // namespace benchsupport
