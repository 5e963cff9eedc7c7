#pragma once
// The waiting overlay. While a request waits for its answer the overlay is visible and swallows the
// screen's touches at once (priority -228, before the screen's menus and layers); after `delay` it
// shows a board with a turning spinner and a text; at the time-out it hides and tells its listener.
// Idle it is hidden at priority 100 and still claims what no earlier handler took.

#include "platform/engine/nodes/Layer.h"

class UnexpectionListener {
public:
    virtual void onUnexpectionListener() = 0;
};

class UnexpectionLayer : public engine::Layer {
public:
    static constexpr int kSpinnerTag = 1;
    static constexpr int kBoardTag = 2;
    static constexpr int kTextTag = 3;
    static constexpr int kIdlePriority = 100;
    static constexpr int kWaitingPriority = -228;

    // The listener is not owned and may be null.
    static UnexpectionLayer* create(UnexpectionListener* listener);

    bool init() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    // Seconds. A wait already running is neither restarted nor moved.
    void startUnexpectionAni(float delay, float timeout);
    void stopUnexpectionAni();
    void setLabelString(const char* text);

protected:
    UnexpectionLayer() = default;

private:
    void showBoard(float dt);
    void onTimeout(float dt);

    UnexpectionListener* listener_ = nullptr;
};
