#pragma once
// The scrolling window of the lobby's room list: the platform's scroll view with its mechanics
// (drag threshold, glide, springing back into range, zoom limits of 1, clipping inside any clip
// already in force, a mirrored ancestor moving the window's origin), bouncing on and with no limit
// to how far a drag carries the list past its ends, at the layer's own touch priority, with no
// scroll bars and no tap report: the tiles in the container are buttons that take their own taps
// and drop presses that became drags.

#include "platform/engine/controls/ScrollView.h"

class CCRoomScrollView : public engine::ScrollView {
public:
    // A null container gives an empty layer. Null when the view cannot be made.
    static CCRoomScrollView* create(const engine::Size& size, engine::Node* container);

    bool initWithViewSize(const engine::Size& size, engine::Node* container) override;

protected:
    CCRoomScrollView() = default;
    // The finger may carry the list past its ends by any distance; it springs back on release.
    bool clampsOverscrollToInsets() const override { return false; }
};
