#pragma once
// A progress display over a sprite: the sprite is drawn only in part, as a bar or a radial sweep,
// by a percentage from 0 to 100. The sprite is retained, not a child; the timer takes its content
// size.
//
// Bar: along each axis the shown fraction is (1 - rate) + rate x percentage / 100 (rate 1 on an axis
// grows it with the percentage, rate 0 keeps it whole), placed around the midpoint and shifted to
// stay inside the sprite. Radial: a sweep of 360 x percentage / 100 degrees around the midpoint,
// clockwise from twelve o'clock (counter-clockwise when reversed).

#include "platform/engine/nodes/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Null (logged) for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    Sprite* getSprite() const { return sprite_; }
    void setSprite(Sprite* sprite);
    Type getType() const { return type_; }
    void setType(Type type) { setDrawn(type_, type); }
    float getPercentage() const { return percentage_; }
    // Clamped to [0, 100]; not-a-number is ignored.
    void setPercentage(float percentage);
    const Point& getMidpoint() const { return midpoint_; }
    // Each coordinate clamped to [0, 1].
    void setMidpoint(const Point& midpoint);
    const Point& getBarChangeRate() const { return barChangeRate_; }
    void setBarChangeRate(const Point& rate);
    bool isReverseDirection() const { return reverse_; }
    void setReverseDirection(bool reverse) { setDrawn(reverse_, reverse); }

    // Bar type: the shown part in the sprite's unit square (0 to 1 each way, origin bottom-left).
    Rect getBarVisibleRect() const;
    // Radial type: degrees swept.
    float getRadialSweep() const { return 360.0f * percentage_ / 100.0f; }

    // The sprite's picture, cut to the bar or the sweep, in this node's space and the sprite's colour.
    void draw() override;

    void onEnter() override;
    void onExit() override;

    ProgressTimer() = default;

private:
    Sprite* sprite_ = nullptr;  // retained
    Type type_ = Type::Radial;
    float percentage_ = 0.0f;
    Point midpoint_ = Point(0.5f, 0.5f);
    Point barChangeRate_ = Point(1.0f, 1.0f);
    bool reverse_ = false;
};

}  // namespace engine
