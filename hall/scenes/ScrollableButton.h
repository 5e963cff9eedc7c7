#pragma once
// Buttons that sit on scrolling lists. A press whose finger has moved more than kMoveAwayLimit
// points from where it went down is dropped: the button unhighlights and the release does not count
// as a tap inside. The button does not swallow its touches, so the list under it still scrolls.
// ScrollableButtonEx (the compact room tile's button inside the room scroll view) also refuses a
// touch outside the window of the room scroll view that holds its tile.

#include "platform/engine/controls/ControlButton.h"

class ScrollableButton : public engine::ControlButton {
public:
    static constexpr float kMoveAwayLimit = 55.0f;

    static ScrollableButton* create();

    void registerWithTouchDispatcher() override;
    bool isTouchInside(engine::Touch* touch) const override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    bool isMovedAway() const { return movedAway; }

protected:
    ScrollableButton() = default;

    bool movedAway = false;
};

class ScrollableButtonEx : public ScrollableButton {
public:
    static ScrollableButtonEx* create();

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

protected:
    ScrollableButtonEx() = default;
};
