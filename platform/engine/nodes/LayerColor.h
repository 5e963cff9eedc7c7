#pragma once
// A layer filled with one RGBA colour: full window by default, or a given size. The colour's alpha is
// the node's opacity (setOpacity changes it, and the colour's alpha sets it).

#include "platform/engine/nodes/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    CREATE_FUNC(LayerColor)
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    // A negative width or height is taken as 0 (logged).
    virtual bool initWithColor(const Color4B& color, float width, float height);

    Color4B getColor4B() const;
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw() override;

    LayerColor() = default;
};

}  // namespace engine
