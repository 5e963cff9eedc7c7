#pragma once
// The short message bubble: a white text on a nine-slice "toast_bg.png", 50 wider than the text on
// each side and 45 high, that unfolds horizontally and goes by itself after its duration. A node
// holds at most one toast, its child with kToastTag at z-order 200.
//
// Duration codes: -2 three seconds, -1 five seconds, -3 until dismissed, any other n n seconds (0 or
// another negative value: at the next frame).

#include "platform/engine/nodes/Sprite.h"

class Toast : public engine::Sprite {
public:
    static constexpr int kToastTag = 2147483647;
    static constexpr int kToastZOrder = 200;
    static constexpr int kShort = -2;
    static constexpr int kLong = -1;
    static constexpr int kForever = -3;

    // Hidden, unfolded to zero width; null when it cannot be built.
    static Toast* create(const char* text, int duration);
    static Toast* create(int duration);
    // Replaces parent's toast with a new one at the centre of the visible rectangle (or position).
    // Returns the new toast, or null (and parent keeps none) when it cannot be built.
    static Toast* show(const char* text, int duration, engine::Node* parent);
    static Toast* show(const char* text, int duration, engine::Node* parent, const engine::Point& position);
    static void dismiss(engine::Node* parent);

    virtual bool init(const char* text, int duration);
    using engine::Sprite::init;
    virtual int getDuration() const { return duration_; }
    virtual void setDuration(int duration) { duration_ = duration; }

    // Pops the toast in and schedules its removal by the duration code.
    void show();

protected:
    Toast() = default;

private:
    int duration_ = kShort;
};
