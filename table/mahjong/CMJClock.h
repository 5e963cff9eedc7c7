#pragma once
// The turn clock of the mahjong table: a picture with the seconds left as digits and eight direction
// arrows (0 left, then clockwise: 2 top, 4 right, 6 the own seat; odd ones between). Once a second it
// counts down, calls the target's per-second callbacks A then B, and when the count reaches 0 it stops
// and calls the zero callback in that same step. A clock started with 0 never steps.

#include "platform/engine/nodes/Sprite.h"

class NumberLabel;

namespace engine {
class Array;
class SpriteFrame;
}  // namespace engine

class CMJClock : public engine::Sprite {
public:
    typedef engine::SEL_CallFuncO Callback;

    // The table's form: the clock picture is a frame and the arrows are built.
    static CMJClock* create(engine::SpriteFrame* frame, const char* plist, const char* png,
                            const char* prefix);
    // From a picture file: no arrows.
    static CMJClock* create(const char* file, const char* plist, const char* png, const char* prefix);
    ~CMJClock() override;

    using engine::Sprite::init;
    virtual bool init(engine::SpriteFrame* frame, const char* plist, const char* png, const char* prefix);
    virtual bool init(const char* file, const char* plist, const char* png, const char* prefix);
    virtual NumberLabel* getNumberLabel() const { return m_pNumber; }
    virtual void setNumberLabel(NumberLabel* label);

    // Replaces target, callbacks and count and restarts the one-second schedule (so a restart never
    // steps twice in one second). A null callback is skipped.
    virtual void start(int seconds, engine::Ref* target, Callback zero, Callback b, Callback a);
    virtual void stop();
    int getDigit() const { return nDigit; }
    // Callback B alone (trusteeship switches it while the clock runs).
    virtual void setCallbackB(Callback b) { m_pfnB = b; }
    Callback getCallbackB() const { return m_pfnB; }
    // Hides every arrow and shows arrow i (0 to 7); nothing shows on a clock without arrows.
    virtual void setPointFrame(int i);
    // The arrow i, or null.
    engine::Sprite* getArrow(int i) const;

protected:
    CMJClock() = default;
    bool finishInit(const char* plist, const char* png, const char* prefix);
    virtual void creatArrowsArray();
    virtual void step(float dt);

    NumberLabel* m_pNumber = nullptr;    // retained
    engine::Ref* m_pTarget = nullptr;    // not owned: the scene that holds the clock
    engine::Array* m_pArrows = nullptr;  // retained
    Callback m_pfnA = nullptr;
    Callback m_pfnB = nullptr;
    Callback m_pfnZero = nullptr;
    int nDigit = 0;
};
