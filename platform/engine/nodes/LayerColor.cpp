/*
 * Fills the layer's content rectangle with one colour. The create and init forms shown here end in
 * the three-argument initWithColor, which splits the RGBA value into the node's colour and
 * opacity. No separate copy is kept: getColor4B and draw join the two again, so a later setColor
 * or setOpacity shows at the next draw.
 */
#include "platform/engine/nodes/LayerColor.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* obj = new (std::nothrow) LayerColor();
    return finishCreate(obj, obj != nullptr && obj->initWithColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* obj = new (std::nothrow) LayerColor();
    return finishCreate(obj, obj != nullptr && obj->initWithColor(color, width, height));
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Must run before the size is set below, because Layer::init sets the content size to the
    // whole window.
    if (!Layer::init()) return false;
    if (width < 0.0f || height < 0.0f) {
        HC_LOGW("LayerColor::initWithColor , negative size %.1f x %.1f taken as 0",
                static_cast<double>(width), static_cast<double>(height));
        if (width < 0.0f) width = 0.0f;
        if (height < 0.0f) height = 0.0f;
    }
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

Color4B LayerColor::getColor4B() const {
    return Color4B(color_.r, color_.g, color_.b, opacity_);
}

void LayerColor::changeWidth(float width) {
    changeWidthAndHeight(width, contentSize_.height);
}

void LayerColor::changeHeight(float height) {
    changeWidthAndHeight(contentSize_.width, height);
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    // Clamps each side on its own and without logging: (-5, 40) becomes 0 x 40.
    setContentSize(Size(width < 0.0f ? 0.0f : width, height < 0.0f ? 0.0f : height));
}

void LayerColor::draw() {
    Renderer& renderer = Renderer::instance();
    // Without a render target there is nothing to fill, so the call ends here.
    if (!renderer.hasTarget()) return;
    renderer.fillRect(this, Rect(Point::ZERO, contentSize_), Color4B(color_.r, color_.g, color_.b, opacity_));
}

}  // namespace engine
