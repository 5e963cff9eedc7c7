#pragma once
// A panel whose tall rule picture ("help_rule.png", child tag 123) the player drags up and down: the
// picture's top edge never comes below the panel's top, and it scrolls up until its bottom edge is
// 22 above the panel's bottom (a move past that is refused, not shortened).

#include "platform/engine/nodes/Layer.h"

class GameRulePlane : public engine::Layer {
public:
    static constexpr int kPictureTag = 123;
    static constexpr float kBottomMargin = 22;

    static GameRulePlane* create(const engine::Size& size);
    virtual bool init(const engine::Size& size);
    using engine::Layer::init;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void dragBy(float dy);

protected:
    GameRulePlane() = default;
};
