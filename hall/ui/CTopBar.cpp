/*
 * Assembles a bar along the top edge of the visible area from sprite frames. Two clipped halves of
 * the base picture lie at z-order 0; above them a sprite batch holds the bar, two corners and the
 * lines that fill the gaps between. The pieces hang from the top edge through anchors with y = 1.
 * A missing sprite is left out, whereas a failed base layer or batch makes init fail.
 */
#include "hall/ui/CTopBar.h"

#include <new>

#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/ClippingNode.h"
#include "platform/engine/nodes/DrawNode.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"

using engine::Point;
using engine::Size;
using engine::Sprite;

namespace {

// Returns the base picture clipped to a rectangle of the given size, or null when the clipping
// node cannot be made. The first anchor and position place the node in its parent, the inner pair
// places the picture within the node. Without the picture the node is returned empty.
engine::ClippingNode* half(const Size& size, const Point& anchor, const Point& position,
                           const Point& innerAnchor, const Point& innerPosition) {
    engine::DrawNode* stencil = engine::DrawNode::create();
    Point corners[4] = {Point(0, 0), Point(size.width, 0), Point(size.width, size.height),
                        Point(0, size.height)};
    // The polygon only marks the area that stays visible; its colour is not shown.
    stencil->drawPolygon(corners, 4, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(1, 1, 1, 1));
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    if (clip == nullptr) return nullptr;
    clip->setContentSize(size);
    clip->setAnchorPoint(anchor);
    clip->setPosition(position);
    if (Sprite* base = Sprite::createWithSpriteFrameName("all_topbase.png")) {
        base->setAnchorPoint(innerAnchor);
        base->setPosition(innerPosition);
        clip->addChild(base);
    }
    return clip;
}

}  // namespace

CTopBar* CTopBar::create() {
    CTopBar* bar = new (std::nothrow) CTopBar();
    return engine::finishCreate(bar, bar != nullptr && bar->init());
}

// Measures a temporary sprite, so the frame has to be cached already, which init takes care of for
// a bar. If no sprite can be made, the height is 0.
float CTopBar::GetTopBarHeight() {
    Sprite* base = Sprite::createWithSpriteFrameName("all_topbase.png");
    return base ? base->getContentSize().height : 0.0f;
}

bool CTopBar::init() {
    if (!Layer::init()) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    // Children of a batch node have to use its texture, so the sprites added to it below must come
    // from this sheet. The clipping nodes are not sprites and go on the layer itself.
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("base_all.pvr.ccz", 29);
    if (batch == nullptr) return false;
    addChild(batch, 1);

    engine::Director* director = engine::Director::getInstance();
    Point origin = director->getVisibleOrigin();
    Size visible = director->getVisibleSize();
    float left = origin.x, right = origin.x + visible.width, top = origin.y + visible.height;
    float centreX = origin.x + visible.width / 2;
    // Each half covers half the width and the full visible height; a visible width of 960 gives
    // 480 each. The left half shows the picture from its left end and the right half from its
    // right end, so a picture wider than a half is cut at the centre.
    Size halfSize((right - left) / 2, visible.height);

    if (engine::ClippingNode* l =
            half(halfSize, Point(0, 1), Point(left, top), Point(0, 1), Point(0, halfSize.height)))
        addChild(l, 0);
    if (engine::ClippingNode* r = half(halfSize, Point(1, 1), Point(right, top), Point(1, 1),
                                       Point(halfSize.width, halfSize.height)))
        addChild(r, 0);

    Sprite* bar = Sprite::createWithSpriteFrameName("all_topbar.png");
    if (bar) {
        bar->setAnchorPoint(Point(0.5f, 1));
        bar->setPosition(Point(centreX, top));
        batch->addChild(bar);
    }
    // The right corner is the left one mirrored.
    auto addCorner = [&](bool mirrored, float x) -> Sprite* {
        Sprite* corner = Sprite::createWithSpriteFrameName("all_topcorner.png");
        if (corner) {
            if (mirrored) corner->setFlipX(true);
            // Flipping mirrors the image but not the anchor, so the mirrored corner is anchored at
            // its right edge explicitly.
            corner->setAnchorPoint(Point(mirrored ? 1 : 0, 1));
            corner->setPosition(Point(x, top));
            batch->addChild(corner);
        }
        return corner;
    };
    Sprite* leftCorner = addCorner(false, left);
    Sprite* rightCorner = addCorner(true, right);
    // A line runs from its corner, at edge, inwards (inward +1 from the left, -1 from the right) to
    // the bar.
    auto addLine = [&](Sprite* corner, float edge, float inward) {
        // The length is measured from both neighbours, so without either of them there is no line.
        if (!bar || !corner) return;
        Sprite* line = Sprite::createWithSpriteFrameName("all_topline.png");
        if (!line) return;
        float cornerW = corner->getContentSize().width;
        float lineW = line->getContentSize().width;
        // The anchor sits on the corner's side, so scaling stretches the line towards the bar.
        line->setAnchorPoint(Point(inward > 0 ? 0 : 1, 1));
        line->setPosition(Point(edge + inward * cornerW, top));
        // The gap is the distance from edge to centre less the corner and half the bar. With edge
        // 0, centre 480, corner 100, bar 400 and a picture 20 wide, the scale is (480 - 100 - 200)
        // / 20 = 9. From the right, edge 960 and inward -1 give the same 480. A picture of no
        // width is left unscaled to avoid dividing by zero.
        if (lineW > 0)
            line->setScaleX((inward * (centreX - edge) - cornerW - bar->getContentSize().width / 2) / lineW);
        batch->addChild(line);
    };
    addLine(leftCorner, left, 1);
    addLine(rightCorner, right, -1);
    return true;
}
