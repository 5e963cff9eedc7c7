/*
 * Builds two sprites, an arrow above a hidden point, and keeps the arrow bobbing through an
 * endless action that init() starts. Both children must be added first, because the arrow's rest
 * place is worked out from the point's height.
 */
#include "table/mahjong/ArrowAnimation.h"

#include <cmath>

#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;

namespace {
constexpr float kGap = 27;
}

bool ArrowAnimation::init() {
    if (!engine::Node::init()) return false;
    engine::Sprite* point = engine::Sprite::createWithSpriteFrameName("game_arrow_point.png");
    engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("game_arrow.png");
    if (!point) point = engine::Sprite::create();
    if (!arrow) arrow = engine::Sprite::create();
    point->setAnchorPoint(Point(0, 0));
    point->setPosition(Point(0, 0));
    point->setVisible(false);
    addChild(point, 1, kPointTag);
    arrow->setAnchorPoint(Point(0, 0));
    addChild(arrow, 1, kArrowTag);
    beginAnimation();
    const engine::Size p = point->getContentSize(), a = arrow->getContentSize();
    setContentSize(engine::Size(std::trunc(p.width), std::trunc(p.height + a.height + kGap)));
    return true;
}

Point ArrowAnimation::arrowHome() const {
    const engine::Node* point = getChildByTag(kPointTag);
    return point ? Point(0, point->getPosition().y + point->getContentSize().height + kGap) : Point(0, kGap);
}

void ArrowAnimation::beginAnimation() {
    engine::Node* arrow = getChildByTag(kArrowTag);
    if (!arrow) return;
    // A second call would otherwise stack another endless action on the running one; the reset to
    // arrowHome() also undoes a stop in mid-move.
    arrow->stopAllActions();
    arrow->setAnchorPoint(Point(0, 0));
    arrow->setPosition(arrowHome());
    std::vector<engine::FiniteTimeAction*> moves;
    // Four steps of one point down take 0.37 s and four up 0.245 s, so a round ends where it began
    // and the arrow does not drift.
    for (float t : {0.1f, 0.095f, 0.09f, 0.085f}) moves.push_back(engine::MoveBy::create(t, Point(0, -1)));
    for (float t : {0.08f, 0.06f, 0.055f, 0.05f}) moves.push_back(engine::MoveBy::create(t, Point(0, 1)));
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(moves)));
}

void ArrowAnimation::stopAnimation() {
    if (engine::Node* arrow = getChildByTag(kArrowTag)) arrow->stopAllActions();
}
