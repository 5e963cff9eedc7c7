/*
 * Keeps two scroll bars in step with the platform scroll view and turns touches into scrolling or
 * a tap report. setScroller sizes and places a bar, onScroll moves the bars as the offset changes,
 * and a drag on the vertical bar applies the same proportion backwards to set the offset. The
 * touch methods share touches_, touchPoint_ and touchMoved_ with the base class. Scrolling moves a
 * bar without resizing it, so a change of content size needs updateScrollerSize or
 * setScrollerVisible(true).
 */
#include "game/QKScrollView.h"

#include <algorithm>
#include <vector>

#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/Scale9Sprite.h"

using engine::Point;
using engine::Rect;
using engine::Size;

// ----- QKScroller -----

QKScroller* QKScroller::create(int direction, const Size& trackSize) {
    QKScroller* s = new QKScroller();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->direction_ = direction == kHorizontal ? kHorizontal : kVertical;
    s->setContentSize(trackSize);
    s->autorelease();
    return s;
}

bool QKScroller::setSpriteScroller(const char* frameName, const Rect& rect, const Rect& capInsets) {
    // The old bar goes before the frame is looked up, so a failed call leaves bar_ null, which the
    // size and position updates skip.
    if (bar_) {
        bar_->removeFromParentAndCleanup(true);
        bar_ = nullptr;
    }
    engine::SpriteFrame* frame =
        frameName ? engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameName) : nullptr;
    if (!frame) {
        HC_LOGW("QKScroller::setSpriteScroller, no frame %s", frameName ? frameName : "(null)");
        return false;
    }
    engine::Scale9Sprite* bar = engine::Scale9Sprite::createWithSpriteFrame(frame, capInsets);
    if (!bar) return false;
    // Only the size of rect is used, and only when both sides are positive.
    if (rect.size.width > 0 && rect.size.height > 0) bar->setPreferredSize(rect.size);
    bar->setAnchorPoint(Point::ZERO);
    bar->setPosition(Point::ZERO);
    addChild(bar, 1);
    bar_ = bar;
    return true;
}

// ----- QKScrollView -----

QKScrollView::QKScrollView() : relay_(this) {}

QKScrollView* QKScrollView::create(const Size& size, engine::Node* container) {
    QKScrollView* v = new QKScrollView();
    if (!v->initWithViewSize(size, container)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool QKScrollView::initWithViewSize(const Size& size, engine::Node* container) {
    if (!ScrollView::initWithViewSize(size, container)) return false;
    setTouchPriority(kTouchPriority);
    setBounceable(false);
    setClippingToBounds(true);
    // Qualified, because this class's own setDelegate hides the base one. relay_ reads qkDelegate_
    // at each notification, so the delegate may change later.
    ScrollView::setDelegate(&relay_);
    // Initialising clears the delegate, so setDelegate belongs after create.
    qkDelegate_ = nullptr;
    return true;
}

void QKScrollView::Relay::scrollViewDidScroll(engine::ScrollView*) {
    if (owner_->qkDelegate_) owner_->qkDelegate_->scrollViewDidScroll(owner_);
}

void QKScrollView::Relay::scrollViewDidZoom(engine::ScrollView*) {
    if (owner_->qkDelegate_) owner_->qkDelegate_->scrollViewDidZoom(owner_);
}

void QKScrollView::setScroller(QKScroller* scroller) {
    if (!scroller) return;
    const bool vertical = scroller->getDirection() == QKScroller::kVertical;
    QKScroller*& slot = vertical ? vertical_ : horizontal_;
    if (slot == scroller) return;
    if (slot) slot->removeFromParentAndCleanup(true);
    slot = scroller;
    if (vertical) {
        scroller->setAnchorPoint(Point(1.0f, 0.0f));
        scroller->setPosition(Point(getViewSize().width, 0.0f));
        // Layer's addChild attaches the bar to the view rather than to the moving container. The
        // tag doubles as the z order, which puts the vertical bar above the horizontal one.
        engine::Layer::addChild(scroller, kVerticalScrollerTag, kVerticalScrollerTag);
    } else {
        scroller->setAnchorPoint(Point::ZERO);
        scroller->setPosition(Point::ZERO);
        engine::Layer::addChild(scroller, kHorizontalScrollerTag, kHorizontalScrollerTag);
    }
    updateScrollerSize(scroller);
    updateScrollerPosition(scroller, getContentOffset());
}

void QKScrollView::setScrollerVisible(bool visible) {
    if (!vertical_) return;
    if (visible) {
        updateScrollerSize(vertical_);
        updateScrollerPosition(vertical_, getContentOffset());
    }
    vertical_->setVisible(visible);
}

// With a track of 200, a view of 300 and a content of 600, the vertical bar becomes 100 high. Must
// run before updateScrollerPosition, which works from the bar's new length.
void QKScrollView::updateScrollerSize(QKScroller* scroller) {
    if (!scroller || !scroller->getBar() || !getContainer()) return;
    const Size content = getContainer()->getContentSize();
    const Size track = scroller->getTrackSize();
    if (scroller->getDirection() == QKScroller::kVertical) {
        if (content.height == 0) return;
        scroller->getBar()->setPreferredSize(
            Size(track.width, track.height * getViewSize().height / content.height));
    } else {
        if (content.width == 0) return;
        scroller->getBar()->setPreferredSize(
            Size(track.width * getViewSize().width / content.width, track.height));
    }
}

// With a lowest offset of -300, an offset of -150 gives the ratio 0.5, so a bar of 100 in a track
// of 200 sits at 50. At -300 it reaches the far end, at 0 the start.
void QKScrollView::updateScrollerPosition(QKScroller* scroller, const Point& offset) {
    if (!scroller || !scroller->getBar()) return;
    const Point range = minContainerOffset();
    const Size track = scroller->getTrackSize();
    const Size bar = scroller->getBar()->getContentSize();
    // No range to scroll: the bar stays at the track's start.
    Point ratio = Point::ZERO;
    if (scroller->getDirection() == QKScroller::kVertical) {
        if (range.y != 0) ratio.y = offset.y / range.y;
    } else {
        if (range.x != 0) ratio.x = offset.x / range.x;
    }
    scroller->getBar()->setPosition(
        Point((track.width - bar.width) * ratio.x, (track.height - bar.height) * ratio.y));
}

void QKScrollView::onScroll() {
    updateScrollerPosition(vertical_, getContentOffset());
    updateScrollerPosition(horizontal_, getContentOffset());
}

// Tests the scroller's whole track, not just the bar sprite. The point must be in the view's
// coordinates, since the scroller is the view's child.
bool QKScrollView::insideVerticalBar(const Point& viewPoint) const {
    return vertical_ && vertical_->isVisible() && vertical_->boundingBox().containsPoint(viewPoint);
}

void QKScrollView::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (!isVisible() || getHeldTouchCount() != 1 || !dragging_ || !vertical_ ||
        std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) {
        ScrollView::ccTouchMoved(touch, event);
        return;
    }
    const Point now = convertToNodeSpace(touch->getLocation());
    const bool nowIn = insideVerticalBar(now), wasIn = insideVerticalBar(touchPoint_);
    // touchPoint_ is left alone here, so a drag that leaves the track stays paused until the touch
    // returns, then moves by the whole distance from the last accepted point.
    if (nowIn != wasIn) return;  // crossing the bar's edge moves nothing
    if (!nowIn) {
        ScrollView::ccTouchMoved(touch, event);
        return;
    }
    // Dragging the bar: its move over the track left over is the offset's over its range.
    const float dy = now.y - touchPoint_.y;
    touchPoint_ = now;
    // Set even when nothing can scroll, so that ccTouchEnded does not take the drag for a tap.
    touchMoved_ = true;
    scrollDistance_ = Point(0.0f, dy);
    const float spare = vertical_->getTrackSize().height -
                        (vertical_->getBar() ? vertical_->getBar()->getContentSize().height : 0.0f);
    if (spare <= 0.0f) return;
    // The inverse of updateScrollerPosition: with a lowest offset of -300 and 100 of track left
    // over, moving up 10 changes the offset by -30.
    const float y = getContainer()->getPosition().y + dy * minContainerOffset().y / spare;
    setContentOffset(Point(0.0f, y));
}

void QKScrollView::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    const bool tracked = std::find(touches_.begin(), touches_.end(), touch) != touches_.end();
    // Judged before the base handler runs, because that handler may reset the touch state read
    // here.
    if (isVisible() && tracked && getHeldTouchCount() == 1 && !touchMoved_ && qkDelegate_) {
        const Point inView = convertToNodeSpace(touch->getLocation());
        if (!insideVerticalBar(inView))
            nodeDidClick(getContainer()->convertToNodeSpace(touch->getLocation()));
    }
    ScrollView::ccTouchEnded(touch, event);
}

void QKScrollView::nodeDidClick(const Point& point) {
    engine::Node* container = getContainer();
    if (!container || !qkDelegate_) return;
    // A copy: the delegate may change the container.
    const std::vector<engine::Node*> children = container->getChildren();
    // Children are tested in list order, so of two that overlap the earlier is reported. The copy
    // holds plain pointers, so the loop must end once the delegate has run.
    for (engine::Node* child : children) {
        if (child == vertical_ || child == horizontal_) continue;
        if (child->boundingBox().containsPoint(point)) {
            qkDelegate_->scrollViewDidClick(child);
            return;
        }
    }
}
