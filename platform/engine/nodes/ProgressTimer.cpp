/*
 * Draws a retained sprite in part, either as a bar cut straight out of the picture or as a radial
 * sweep masked with the stencil. The numeric setters clamp their input and store it through
 * setDrawn; draw works out the shape from the stored values. The sprite is not a child, so its
 * enter and exit calls are passed on from here, and running_ decides whether a sprite swapped in
 * or out needs them at once.
 */
#include "platform/engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

namespace {

float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::min(1.0f, std::max(0.0f, v));
}

// The shown interval [min, max] of one axis.
void axis(float mid, float rate, float alpha, float& lo, float& hi) {
    // With mid 0.25, rate 1 and alpha 0.8, half is 0.4: the interval -0.15 to 0.65 is shifted to 0
    // to 0.8, so its length survives at the edge.
    float half = ((1.0f - rate) + rate * alpha) / 2.0f;
    lo = mid - half;
    hi = mid + half;
    if (lo < 0.0f) {
        hi -= lo;
        lo = 0.0f;
    }
    if (hi > 1.0f) {
        lo -= hi - 1.0f;
        hi = 1.0f;
    }
    lo = std::max(0.0f, lo);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) {
        HC_LOGW("ProgressTimer::create , null sprite");
        return nullptr;
    }
    ProgressTimer* p = new (std::nothrow) ProgressTimer();
    return finishCreate(p, p != nullptr && p->initWithSprite(sprite));
}

ProgressTimer::~ProgressTimer() {
    HC_SAFE_RELEASE(sprite_);
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    HC_SAFE_RETAIN(sprite);
    // The old sprite has to leave before the release, which may destroy it.
    if (sprite_ && running_) sprite_->onExit();
    HC_SAFE_RELEASE(sprite_);
    sprite_ = sprite;
    noteDrawn();
    setContentSize(sprite_ ? sprite_->getContentSize() : Size::ZERO);
    if (sprite_ && running_) sprite_->onEnter();
}

void ProgressTimer::setPercentage(float percentage) {
    // Without this test the clamp would turn not-a-number into 0 and empty the display.
    if (std::isnan(percentage)) return;
    setDrawn(percentage_, std::min(100.0f, std::max(0.0f, percentage)));
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    setDrawn(midpoint_, Point(clamp01(midpoint.x), clamp01(midpoint.y)));
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    setDrawn(barChangeRate_, Point(clamp01(rate.x), clamp01(rate.y)));
}

Rect ProgressTimer::getBarVisibleRect() const {
    const float alpha = percentage_ / 100.0f;
    float x0, x1, y0, y1;
    // Midpoint (0, 0), rate (1, 0) and 25 percent give x from 0 to 0.25 and y from 0 to 1: a bar
    // growing rightwards at full height.
    axis(midpoint_.x, barChangeRate_.x, alpha, x0, x1);
    axis(midpoint_.y, barChangeRate_.y, alpha, y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void ProgressTimer::onEnter() {
    Node::onEnter();
    if (sprite_) sprite_->onEnter();
}

void ProgressTimer::onExit() {
    if (sprite_) sprite_->onExit();
    Node::onExit();
}

void ProgressTimer::draw() {
    Renderer& renderer = Renderer::instance();
    // At 0 percent nothing is drawn, even for a bar whose rates of 0 would keep it whole.
    if (!renderer.hasTarget() || !sprite_ || !sprite_->getTexture() || percentage_ <= 0.0f) return;
    const Rect& rect = sprite_->getTextureRect();
    const Color4B tint(sprite_->getColor().r, sprite_->getColor().g, sprite_->getColor().b,
                       sprite_->getOpacity());
    const Rect quad = sprite_->getQuadRect();
    if (type_ == Type::Bar) {
        // v counts y from the bottom, the picture from its top: y 0 to 0.25 of an 80 high picture
        // takes source rows 60 to 80.
        const Rect v = getBarVisibleRect();
        const Rect part(quad.origin.x + v.origin.x * quad.size.width,
                        quad.origin.y + v.origin.y * quad.size.height, v.size.width * quad.size.width,
                        v.size.height * quad.size.height);
        // The picture's part from its top-left corner.
        const Rect sub(v.origin.x * rect.size.width, (1.0f - v.getMaxY()) * rect.size.height,
                       v.size.width * rect.size.width, v.size.height * rect.size.height);
        renderer.drawTexture(this, part, sprite_->getTexture(), rect, sprite_->isTextureRectRotated(), sub,
                             sprite_->isFlipX(), sprite_->isFlipY(), tint);
        return;
    }
    const Rect whole(0, 0, rect.size.width, rect.size.height);
    if (percentage_ >= 100.0f) {
        renderer.drawTexture(this, quad, sprite_->getTexture(), rect, sprite_->isTextureRectRotated(), whole,
                             sprite_->isFlipX(), sprite_->isFlipY(), tint);
        return;
    }
    // The sweep as a fan from the midpoint, reaching past the picture (the picture bounds it).
    const Point centre(contentSize_.width * midpoint_.x, contentSize_.height * midpoint_.y);
    // Farther than any corner of the content box, with room for the flat edges between rim points.
    const float reach = 2.0f * (contentSize_.width + contentSize_.height) + 1.0f;
    const float sweep = getRadialSweep() * 3.14159265f / 180.0f;
    std::vector<Point> fan{centre};
    // Steps of at most 10 degrees: 25 percent sweeps 90 degrees in 9 steps.
    const int steps = std::max(2, static_cast<int>(std::ceil(getRadialSweep() / 10.0f)));
    for (int i = 0; i <= steps; ++i) {
        const float a = sweep * static_cast<float>(i) / static_cast<float>(steps);
        // Sine on x and cosine on y start at twelve o'clock and turn clockwise; negating x
        // reverses the turn.
        const float dx = std::sin(a) * (reverse_ ? -1.0f : 1.0f);
        fan.emplace_back(centre.x + dx * reach, centre.y + std::cos(a) * reach);
    }
    const AffineTransform toPixels = renderer.nodeToPixels(this);
    // The fan is written first, then the picture is drawn through it; popStencil pairs with
    // beginStencil.
    renderer.beginStencil(this, false, 1.0f);
    renderer.fillPolygon(toPixels, fan, Color4F(1, 1, 1, 1));
    renderer.endStencilWrite();
    renderer.drawTexture(this, quad, sprite_->getTexture(), rect, sprite_->isTextureRectRotated(), whole,
                         sprite_->isFlipX(), sprite_->isFlipY(), tint);
    renderer.popStencil();
}

}  // namespace engine
