#pragma once
// The time of day on the mahjong table ("HH:MM", local time), written again every 60 seconds. A touch
// on it is told to the delegate, when one is set.

#include <ctime>
#include <string>

#include "platform/engine/nodes/Layer.h"

class PlaneDelegate {
public:
    virtual ~PlaneDelegate() = default;
    virtual void planeDidTouched(int tag) = 0;
};

class CMJTimePlane : public engine::Layer {
public:
    enum { kLabelTag = 0 };
    CREATE_FUNC(CMJTimePlane)
    ~CMJTimePlane() override;

    bool init() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    virtual void updateTime(float dt);
    void setDelegate(PlaneDelegate* delegate) { m_pDelegate = delegate; }
    PlaneDelegate* getDelegate() const { return m_pDelegate; }

protected:
    CMJTimePlane() = default;
    // The local time now (a test's plane answers its own).
    virtual std::tm localNow() const;
    std::string timeText() const;

    PlaneDelegate* m_pDelegate = nullptr;  // not owned
};
