#pragma once
// A full-window pop-up layer (priority -130, before the engine's menus) that keeps the touches that
// land on its background and hides itself, letting the touch pass, when one lands anywhere else.
// The background rectangle and the touch are compared in the layer's own space. Hidden, it refuses
// every touch.

#include "platform/engine/nodes/Layer.h"

namespace engine {
class ControlButton;
class Scale9Sprite;
class Sprite;
}  // namespace engine

class CUnTouchedLayer : public engine::Layer {
public:
    static constexpr int kPriority = -130;

    static CUnTouchedLayer* create();
    bool init() override;

    // The background rectangle becomes the sprite's bounding box in the layer's space.
    virtual void setBackground(engine::Sprite* sprite);
    virtual void setBackground(engine::Scale9Sprite* sprite);
    // A button that would come after the layer is moved to just before it.
    virtual void addChild(engine::ControlButton* button);
    void addChild(engine::Node* node) override;
    using engine::Layer::addChild;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    const engine::Rect& getBackgroundRect() const { return background_; }

protected:
    CUnTouchedLayer() = default;

private:
    engine::Rect background_;
};
