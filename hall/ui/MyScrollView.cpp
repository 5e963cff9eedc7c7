/*
 * Moves and scales one container node behind a clipped window. The number of held touches picks
 * the mode: one drags through setContentOffset, two zoom through setZoomScale, and both paths tell
 * the delegate. Lifting the only finger after a drag schedules glide, which carries
 * scrollDistance_ on frame by frame and ends in relocateContainer. Two flags link these steps:
 * dragging_ halts a running glide, and touchMoved_ bars further touches while a drag is under way.
 * The drag limits of a bounceable view are worked out in setContentSize, from the view size of
 * that moment.
 */
#include "hall/ui/MyScrollView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/render/ScissorClip.h"

using engine::Node;
using engine::Point;
using engine::Rect;
using engine::Size;

MyScrollView* MyScrollView::create() {
    MyScrollView* view = new (std::nothrow) MyScrollView();
    return engine::finishCreate(view, view != nullptr && view->init());
}

MyScrollView* MyScrollView::create(const Size& size, Node* container) {
    MyScrollView* view = new (std::nothrow) MyScrollView();
    return engine::finishCreate(view, view != nullptr && view->initWithViewSize(size, container));
}

MyScrollView::~MyScrollView() {
    dropAllTouches();
}

bool MyScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

// container_ is set before addChild, which compares the child with it to choose between the layer
// and the container. Both scale limits start at 1, so setZoomScale can give nothing but 1 until
// setMinScale or setMaxScale widens the range.
bool MyScrollView::initWithViewSize(const Size& size, Node* container) {
    if (!Layer::init()) return false;
    container_ = container;
    if (container_ == nullptr) {
        container_ = engine::Layer::create();
        if (container_ == nullptr) return false;
        container_->ignoreAnchorPointForPosition(false);
        container_->setAnchorPoint(Point(0, 0));
    }
    setViewSize(size);
    setTouchEnabled(true);
    delegate_ = nullptr;
    bounceable_ = true;
    clippingToBounds_ = true;
    container_->setPosition(Point(0, 0));
    touchLength_ = 0;
    addChild(container_);
    minScale_ = maxScale_ = 1;
    direction_ = MyScrollViewDirectionBoth;
    return true;
}

void MyScrollView::setViewSize(const Size& size) {
    setDrawn(viewSize_, size);
    // The qualified call sizes the layer itself; a plain setContentSize would resize the
    // container.
    Node::setContentSize(size);
}

void MyScrollView::setContentSize(const Size& size) {
    if (container_ == nullptr) return;
    container_->setContentSize(size);
    updateInset();
}

const Size& MyScrollView::getContentSize() const {
    return container_ ? container_->getContentSize() : Node::getContentSize();
}

void MyScrollView::setContainer(Node* container) {
    if (container == nullptr) return;
    removeAllChildrenWithCleanup(true);
    // Switched before addChild, or the new node would be put inside the container just removed.
    container_ = container;
    container_->ignoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Point(0, 0));
    addChild(container_);
    setViewSize(viewSize_);
}

// Widens the container offsets by the margin on both sides. With 0.2 of a 200 wide view the margin
// is 40, so maxInset_.x is 0 + 40 and a drag can pull the container's left edge 40 into the view.
void MyScrollView::updateInset() {
    if (container_ == nullptr) return;
    Point margin = engine::scroll::insetMargin(viewSize_);
    maxInset_ = maxContainerOffset() + margin;
    minInset_ = minContainerOffset() - margin;
}

Point MyScrollView::getContentOffset() const {
    return container_->getPosition();
}

// An animated move is not clamped, whatever bounceable_ says. A direct one is held inside the
// offsets only when the view is not bounceable, since a bounceable one may rest in its insets
// during a drag or glide.
void MyScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, engine::scroll::kBounceDuration);
        return;
    }
    Point p = offset;
    if (!bounceable_) p = engine::scroll::clampOffset(p, minContainerOffset(), maxContainerOffset());
    container_->setPosition(p);
    if (delegate_) delegate_->myScrollViewDidScroll(this, true);
}

void MyScrollView::setContentOffsetInDuration(const Point& offset, float seconds) {
    // Also discards the CallFunc of an earlier scroll, which would otherwise end the per-frame
    // reports of this one too soon. Other actions running on the container stop as well.
    container_->stopAllActions();
    container_->runAction(engine::Sequence::createWithTwoActions(
        engine::MoveTo::create(seconds, offset),
        engine::CallFunc::create(this, callfunc_selector(MyScrollView::animatedScrollEnded))));
    schedule(schedule_selector(MyScrollView::animatedScrollStep));
}

void MyScrollView::animatedScrollStep(float) {
    // A finger that starts dragging ends these reports; the drag reports its own moves through
    // setContentOffset.
    if (dragging_) {
        unschedule(schedule_selector(MyScrollView::animatedScrollStep));
        return;
    }
    if (delegate_) delegate_->myScrollViewDidScroll(this, false);
}

void MyScrollView::animatedScrollEnded() {
    unschedule(schedule_selector(MyScrollView::animatedScrollStep));
    if (delegate_) delegate_->myScrollViewDidScroll(this, true);
}

float MyScrollView::getZoomScale() const {
    return container_->getScale();
}

// Scales about a fixed point: the pinch midpoint, or the view's centre when touchLength_ is 0. The
// container point under it is noted, and after scaling the container is shifted by the distance
// that point moved. For a 200 wide view at the world origin with offset 0, going from scale 1 to 2
// takes point 100 to 200, so the offset becomes 0 + (100 - 200) = -100. The delegate hears of the
// zoom before this shift.
void MyScrollView::setZoomScale(float scale) {
    if (container_->getScale() == scale) return;
    Point centre = touchLength_ == 0 ? convertToWorldSpace(Point(viewSize_.width / 2, viewSize_.height / 2))
                                     : convertToWorldSpace(touchPoint_);
    Point inContainer = container_->convertToNodeSpace(centre);
    container_->setScale(std::max(minScale_, std::min(maxScale_, scale)));
    Point moved = container_->convertToWorldSpace(inContainer);
    if (delegate_) delegate_->myScrollViewDidZoom(this);
    setContentOffset(container_->getPosition() + (centre - moved));
}

void MyScrollView::setZoomScale(float scale, bool animated) {
    if (animated)
        setZoomScaleInDuration(scale, engine::scroll::kBounceDuration);
    else
        setZoomScale(scale);
}

// The tween runs on the view and comes back through updateTweenAction, so every step is clamped
// and keeps the pivot. A duration of 0 or less sets the scale at once.
void MyScrollView::setZoomScaleInDuration(float scale, float seconds) {
    if (seconds > 0 && container_->getScale() != scale)
        runAction(engine::ActionTween::create(seconds, "zoomScale", container_->getScale(), scale));
    else
        setZoomScale(scale);
}

void MyScrollView::updateTweenAction(float value, const std::string& key) {
    if (key == "zoomScale") setZoomScale(value);
}

Point MyScrollView::minContainerOffset() const {
    return engine::scroll::minContainerOffset(viewSize_, container_);
}

Point MyScrollView::maxContainerOffset() const {
    return Point(0, 0);
}

// Expresses the window in container coordinates: offset -100 at zoom 2 with a 200 wide view shows
// x from 50 to 150. A bounding box is in the coordinates of the node's parent, so the node has to
// be a direct child of the container.
bool MyScrollView::isNodeVisible(Node* node) const {
    if (node == nullptr) return false;
    Point offset = getContentOffset();
    float zoom = getZoomScale();
    if (zoom == 0) return false;
    Rect visible(-offset.x / zoom, -offset.y / zoom, viewSize_.width / zoom, viewSize_.height / zoom);
    return visible.intersectsRect(node->boundingBox());
}

// Reaches the container and its direct children. The glide and the scroll reports are scheduled on
// the view itself, which is not paused here.
void MyScrollView::pause(engine::Ref*) {
    container_->pauseSchedulerAndActions();
    for (Node* child : container_->getChildren()) child->pauseSchedulerAndActions();
}

void MyScrollView::resume(engine::Ref*) {
    for (Node* child : container_->getChildren()) child->resumeSchedulerAndActions();
    container_->resumeSchedulerAndActions();
}

Rect MyScrollView::getViewRect() const {
    return engine::scroll::viewRect(this, viewSize_);
}

void MyScrollView::relocateContainer(bool animated) {
    // Only the directions the view scrolls along are held inside the offsets.
    const engine::scroll::Axes axes{
        direction_ == MyScrollViewDirectionBoth || direction_ == MyScrollViewDirectionHorizontal,
        direction_ == MyScrollViewDirectionBoth || direction_ == MyScrollViewDirectionVertical};
    Point old = container_->getPosition();
    Point p = engine::scroll::relocated(old, minContainerOffset(), maxContainerOffset(), axes);
    // An offset already in range starts no animation and makes no delegate call.
    if (p != old) setContentOffset(p, animated);
}

// MyScrollViewDirectionNone gives both axes here, while relocateContainer holds neither for it.
engine::scroll::Axes MyScrollView::dragAxes() const {
    return engine::scroll::Axes{direction_ != MyScrollViewDirectionVertical,
                                direction_ != MyScrollViewDirectionHorizontal};
}

// Runs each frame after a flick. The step is limited by the insets while bounceable, so the
// container can overshoot its edges; once the step reports the end, relocateContainer reads the
// position just set and brings it back inside. The shortened distance is stored for the next
// frame.
void MyScrollView::glide(float) {
    if (dragging_) {
        unschedule(schedule_selector(MyScrollView::glide));
        return;
    }
    Point lo = bounceable_ ? minInset_ : minContainerOffset();
    Point hi = bounceable_ ? maxInset_ : maxContainerOffset();
    engine::scroll::GlideStep step =
        engine::scroll::glideStep(container_->getPosition(), scrollDistance_, lo, hi, true, dragAxes());
    scrollDistance_ = step.distance;
    setContentOffset(step.offset);
    if (step.ended) {
        unschedule(schedule_selector(MyScrollView::glide));
        relocateContainer(true);
    }
}

void MyScrollView::addChild(Node* child) {
    addChild(child, child->getZOrder(), child->getTag());
}

void MyScrollView::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child->getTag());
}

// The container alone becomes a child of the layer; other nodes go inside it and so move and scale
// with it.
void MyScrollView::addChild(Node* child, int zOrder, int tag) {
    if (child == nullptr) return;
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(Point(0, 0));
    if (child == container_)
        Layer::addChild(child, zOrder, tag);
    else
        container_->addChild(child, zOrder, tag);
}

void MyScrollView::visit() {
    if (!isVisible()) return;
    engine::ScissorClip::State saved;
    if (clippingToBounds_) {
        scissorRestored_ = engine::ScissorClip::isEnabled();
        if (scissorRestored_) parentScissorRect_ = engine::ScissorClip::getRect();
        saved = engine::ScissorClip::push(getViewRect());
    }
    engine::Layer::visit();
    // Puts back the state from before the push, so that nodes drawn later are not cut to this
    // view.
    if (clippingToBounds_) engine::ScissorClip::pop(saved);
}

// Off the stage the dispatcher no longer sends this view the rest of its touches: a held one would
// otherwise count against every later touch.
void MyScrollView::onExit() {
    dropAllTouches();
    dragging_ = false;
    // Left true, this would make ccTouchBegan refuse every touch once the view is back on the
    // stage.
    touchMoved_ = false;
    Layer::onExit();
}

void MyScrollView::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               false);
}

void MyScrollView::setTouchEnabled(bool enabled) {
    Layer::setTouchEnabled(enabled);
    if (!enabled) {
        dragging_ = false;
        touchMoved_ = false;
        dropAllTouches();
    }
}

bool MyScrollView::holds(engine::Touch* touch) const {
    return std::find(touches_.begin(), touches_.end(), touch) != touches_.end();
}

void MyScrollView::dropTouch(engine::Touch* touch) {
    auto it = std::find(touches_.begin(), touches_.end(), touch);
    if (it == touches_.end()) return;
    touches_.erase(it);
    touch->release();
}

// The list is emptied by the swap before the first release, so touches_ holds no touch that was
// already given back.
void MyScrollView::dropAllTouches() {
    std::vector<engine::Touch*> held;
    held.swap(touches_);
    for (engine::Touch* t : held) t->release();
}

bool MyScrollView::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Up to three touches are held, and none joins once a drag has moved. A third one is only
    // kept: with three held, ccTouchMoved neither drags nor zooms.
    if (!isVisible() || touches_.size() > 2 || touchMoved_) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    if (holds(touch)) return false;
    touch->retain();
    touches_.push_back(touch);
    if (touches_.size() == 1) {
        touchPoint_ = convertToNodeSpace(touch->getLocation());
        touchMoved_ = false;
        dragging_ = true;
        scrollDistance_ = Point(0, 0);
        touchLength_ = 0;
    } else if (touches_.size() == 2) {
        Point a = convertToNodeSpace(touches_[0]->getLocation());
        Point b = convertToNodeSpace(touches_[1]->getLocation());
        touchPoint_ = (a + b) * 0.5f;
        touchLength_ = container_->convertToNodeSpace(touches_[0]->getLocation())
                           .getDistance(container_->convertToNodeSpace(touches_[1]->getLocation()));
        // Stays false when one of the two fingers lifts, so the remaining one does not drag; a new
        // first touch sets it again.
        dragging_ = false;
    }
    return true;
}

void MyScrollView::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!isVisible() || !holds(touch)) return;
    if (touches_.size() == 1 && dragging_) {
        Point newPoint = convertToNodeSpace(touch->getLocation());
        Point move = newPoint - touchPoint_;
        if (!touchMoved_) {
            if (!engine::scroll::startsDrag(move, dragAxes())) return;
            move = Point(0, 0);  // the first accepted move only starts the drag
        }
        // Follows the finger even outside the view, so coming back in moves the content by the
        // last step and not by the whole detour.
        touchPoint_ = newPoint;
        touchMoved_ = true;
        if (getViewRect().containsPoint(convertToWorldSpace(newPoint))) {
            move = engine::scroll::alongAxes(move, dragAxes());
            // The latest move is the distance glide starts from: after a last move of 10, slowing
            // by 0.95 gives 9.5.
            scrollDistance_ = move;
            Point lo = bounceable_ ? minInset_ : minContainerOffset();
            Point hi = bounceable_ ? maxInset_ : maxContainerOffset();
            setContentOffset(engine::scroll::clampOffset(container_->getPosition() + move, lo, hi));
        }
    } else if (touches_.size() == 2 && !dragging_) {
        if (touchLength_ <= 0) return;  // two fingers that began on one point give no ratio
        float length = container_->convertToNodeSpace(touches_[0]->getLocation())
                           .getDistance(container_->convertToNodeSpace(touches_[1]->getLocation()));
        // The length is measured in the container's own coordinates, which shrink as it grows,
        // hence the factor of the current zoom. Fingers 100 apart at scale 1 that spread to 150
        // give 1 * 150 / 100 = 1.5; at that scale the same fingers measure 100 again, and 1.5 *
        // 100 / 100 stays 1.5.
        setZoomScale(getZoomScale() * length / touchLength_);
    }
}

void MyScrollView::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    // A view hidden under the finger still lets go of it (without a glide); otherwise it would keep
    // the finished touch and refuse every later one.
    if (holds(touch)) {
        // Tested before dropTouch, while the lifted finger still counts. dragging_ is cleared
        // below in the same call, so the first glide step is not stopped by it.
        if (isVisible() && touches_.size() == 1 && touchMoved_) {
            schedule(schedule_selector(MyScrollView::glide));
        }
        dropTouch(touch);
    }
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
    }
}

// Starts no glide: the container stays where the drag left it.
void MyScrollView::ccTouchCancelled(engine::Touch* touch, engine::Event*) {
    dropTouch(touch);
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
    }
}
