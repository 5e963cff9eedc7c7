/*
 * Scrolls and zooms a container node inside a clipped view, from touches, direct calls or
 * animations. Touch moves and glide frames end in setContentOffset, which positions the container
 * and calls notifyScroll; an animated scroll moves the container by an action, so a scheduled
 * method sends the notifications instead. The fields dragging_, touchMoved_ and touches_ decide
 * whether a move drags, zooms or is ignored, and scrollDistance_ carries the last drag move into
 * the glide. The cached insets depend on the view size, content size and scale, so a change to one
 * of these has to be followed by updateInset.
 */
#include "platform/engine/controls/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/render/ScissorClip.h"

namespace engine {

void ScrollViewDelegate::scrollViewDidScroll(ScrollView*) {}
void ScrollViewDelegate::scrollViewDidZoom(ScrollView*) {}

namespace {
// Names the tweened value; setZoomScaleInDuration sends it and updateTweenAction compares against
// it.
const char* const kZoomKey = "zoomScale";
}

ScrollView* ScrollView::create() {
    ScrollView* view = new (std::nothrow) ScrollView();
    return finishCreate(view, view != nullptr && view->init());
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    ScrollView* view = new (std::nothrow) ScrollView();
    return finishCreate(view, view != nullptr && view->initWithViewSize(viewSize, container));
}

// Gives back the references taken in ccTouchBegan for touches still held.
ScrollView::~ScrollView() {
    for (Touch* t : touches_) t->release();
}

bool ScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    // Set only after Layer::init, because setContentSize treats a null container_ as the sign to
    // size the view itself.
    container_ = container;
    if (!container_) {
        container_ = Layer::create();
        if (!container_) return false;
        container_->ignoreAnchorPointForPosition(false);
        container_->setAnchorPoint(Point::ZERO);
    }
    setViewSize(viewSize);
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    delegate_ = nullptr;
    bounceable_ = true;
    clippingToBounds_ = true;
    container_->setPosition(Point::ZERO);
    touchLength_ = 0.0f;
    // Calls the base method directly, as the override would reset the anchor point of a container
    // supplied by the caller.
    Layer::addChild(container_, 0, kInvalidTag);
    minScale_ = maxScale_ = 1.0f;
    direction_ = ScrollViewDirection::Both;
    updateInset();
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    setDrawn(viewSize_, size);
    // The qualified call sizes this node; the overridden setContentSize would resize the container
    // instead.
    Node::setContentSize(size);
    updateInset();
}

void ScrollView::setContainer(Node* container) {
    if (!container) return;
    // Removes the old container along with the other children, so the new one must be added after
    // this.
    removeAllChildrenWithCleanup(true);
    container_ = container;
    container_->ignoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Point::ZERO);
    Layer::addChild(container_, 0, kInvalidTag);
    // The view size is unchanged; the call is made to recompute the insets for the new container.
    setViewSize(viewSize_);
}

const Size& ScrollView::getContentSize() const {
    return container_ ? container_->getContentSize() : contentSize_;
}

void ScrollView::setContentSize(const Size& size) {
    if (!container_) {
        Node::setContentSize(size);  // during Layer::init, before the container exists
        return;
    }
    container_->setContentSize(size);
    updateInset();
}

// A 200-point view has a margin of 40, so a 500-point container gets insets of -340 and 40 around
// its limits of -300 and 0.
void ScrollView::updateInset() {
    if (!container_) return;
    Point margin = scroll::insetMargin(viewSize_);
    maxInset_ = maxContainerOffset() + margin;
    minInset_ = minContainerOffset() - margin;
}

Point ScrollView::maxContainerOffset() const {
    return Point::ZERO;
}

Point ScrollView::minContainerOffset() const {
    return scroll::minContainerOffset(viewSize_, container_);
}

Point ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Point::ZERO;
}

Point ScrollView::clampToLimits(const Point& p, bool useInsets) const {
    Point lo = useInsets ? minInset_ : minContainerOffset();
    Point hi = useInsets ? maxInset_ : maxContainerOffset();
    return scroll::clampOffset(p, lo, hi);
}

void ScrollView::notifyScroll() {
    // The subclass hook comes first, so the delegate finds the subclass already laid out for the
    // new offset.
    onScroll();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

namespace {

// A NaN offset would stay in the container's position and every offset computed from it.
bool isUsableOffset(const Point& offset, const char* operation) {
    if (std::isfinite(offset.x) && std::isfinite(offset.y)) return true;
    HC_LOGW("ScrollView::%s , offset {%f,%f} refused", operation, static_cast<double>(offset.x),
            static_cast<double>(offset.y));
    return false;
}

}  // namespace

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (!isUsableOffset(offset, "setContentOffset")) return;
    if (animated) {
        setContentOffsetInDuration(offset, scroll::kBounceDuration);
        return;
    }
    if (!container_) return;
    // A bounceable view takes the offset as given, which lets drags, glides and zooms stand past
    // the limits; ccTouchMoved and deaccelerateScrolling do their own clamping to the insets.
    Point p = bounceable_ ? offset : clampToLimits(offset, false);
    container_->setPosition(p);
    notifyScroll();
}

// Both halves have to stop together: once the action is gone its closing callback does not run,
// and the per-frame notification would go on without it.
void ScrollView::stopAnimatedScroll() {
    if (container_) container_->stopActionByTag(kScrollActionTag);
    unschedule(schedule_selector(ScrollView::performedAnimatedScroll));
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float seconds) {
    if (!container_ || !isUsableOffset(offset, "setContentOffsetInDuration")) return;
    stopAnimatedScroll();
    // MoveTo sets the container's position without passing through setContentOffset, so
    // performedAnimatedScroll is scheduled below to report the frames.
    MoveTo* move = MoveTo::create(seconds, offset);
    CallFunc* done = CallFunc::create([this]() { stoppedAnimatedScroll(); });
    Sequence* sequence = Sequence::createWithTwoActions(move, done);
    if (!sequence) return;
    // The tag is how stopAnimatedScroll and isAnimating find the action on the container.
    sequence->setTag(kScrollActionTag);
    container_->runAction(sequence);
    schedule(schedule_selector(ScrollView::performedAnimatedScroll));
}

void ScrollView::performedAnimatedScroll(float) {
    if (dragging_) {
        unschedule(schedule_selector(ScrollView::performedAnimatedScroll));
        return;
    }
    notifyScroll();
}

// Runs as the second step of the sequence, after the move has reached its target, so listeners
// also get the final offset.
void ScrollView::stoppedAnimatedScroll() {
    unschedule(schedule_selector(ScrollView::performedAnimatedScroll));
    notifyScroll();
}

bool ScrollView::isAnimating() const {
    return container_ && container_->getActionByTag(kScrollActionTag) != nullptr;
}

// The scheduled glide method is itself the state; there is no separate flag to keep in step.
bool ScrollView::isDecelerating() const {
    return isScheduled(schedule_selector(ScrollView::deaccelerateScrolling));
}

float ScrollView::getZoomScale() const {
    return container_ ? container_->getScale() : 1.0f;
}

namespace {

bool isUsableScale(float scale) {
    return std::isfinite(scale) && scale > 0.0f;
}

}  // namespace

void ScrollView::setMinScale(float scale) {
    if (!isUsableScale(scale)) {
        HC_LOGW("ScrollView::setMinScale , scale %f refused", static_cast<double>(scale));
        return;
    }
    minScale_ = scale;
}

void ScrollView::setMaxScale(float scale) {
    if (!isUsableScale(scale)) {
        HC_LOGW("ScrollView::setMaxScale , scale %f refused", static_cast<double>(scale));
        return;
    }
    maxScale_ = scale;
}

// Scales the container while keeping the content under a fixed point in place. With an unscaled
// view at the origin, its middle at x 100 and the container at 0, going from scale 1 to 2 moves
// that content to 200; the shift of -100 brings it back.
void ScrollView::setZoomScale(float scale) {
    if (!container_ || container_->getScale() == scale) return;
    if (!isUsableScale(scale)) {
        HC_LOGW("ScrollView::setZoomScale , scale %f refused", static_cast<double>(scale));
        return;
    }
    // A touchLength_ of zero means no pinch has set a focus, so the zoom centres on the middle of
    // the view; otherwise it centres on the midpoint between the fingers.
    Point centre = touchLength_ == 0.0f
                       ? convertToWorldSpace(Point(viewSize_.width / 2.0f, viewSize_.height / 2.0f))
                       : convertToWorldSpace(touchPoint_);
    Point oldCentre = container_->convertToNodeSpace(centre);
    // The minimum is applied last and wins if it exceeds the maximum. With both at their initial
    // 1, each requested scale ends as 1.
    container_->setScale(std::max(minScale_, std::min(maxScale_, scale)));
    Point newCentre = container_->convertToWorldSpace(oldCentre);
    // A container that was collapsed by hand has no centre to keep.
    Point shift = std::isfinite(newCentre.x) && std::isfinite(newCentre.y) ? centre - newCentre : Point::ZERO;
    // The insets come from the scaled container size and must be current before the next drag or
    // glide reads them.
    updateInset();
    if (delegate_) delegate_->scrollViewDidZoom(this);
    setContentOffset(container_->getPosition() + shift);
}

void ScrollView::setZoomScale(float scale, bool animated) {
    if (animated)
        setZoomScaleInDuration(scale, scroll::kBounceDuration);
    else
        setZoomScale(scale);
}

// Runs the tween on the view, whose updateTweenAction receives the values, while an animated
// scroll runs on the container. The shared tag therefore does not make them replace each other,
// and isAnimating does not report a zoom. Without a positive duration the scale is set at once.
void ScrollView::setZoomScaleInDuration(float scale, float seconds) {
    if (seconds > 0.0f && container_ && container_->getScale() != scale) {
        stopActionByTag(kScrollActionTag);
        ActionTween* tween = ActionTween::create(seconds, kZoomKey, container_->getScale(), scale);
        if (tween) {
            tween->setTag(kScrollActionTag);
            runAction(tween);
            return;
        }
    }
    setZoomScale(scale);
}

void ScrollView::updateTweenAction(float value, const std::string& key) {
    if (key == kZoomKey) setZoomScale(value);
}

bool ScrollView::isNodeVisible(const Node* node) const {
    if (!node) return false;
    Point offset = getContentOffset();
    float scale = getZoomScale();
    if (scale == 0.0f) return false;
    // Expresses the window in the container's own coordinates, the same as the node's bounding
    // box: offset -100 at scale 2 in a 200-point view gives a start of 50 and a width of 100.
    Rect visible(-offset.x / scale, -offset.y / scale, viewSize_.width / scale, viewSize_.height / scale);
    return visible.intersectsRect(node->boundingBox());
}

Rect ScrollView::getViewRect() const {
    return scroll::viewRect(this, viewSize_);
}

// Reaches the container and its direct children. Methods scheduled on the view itself, such as the
// glide, are not paused here.
void ScrollView::pause(Ref*) {
    if (!container_) return;
    container_->pauseSchedulerAndActions();
    for (Node* child : container_->getChildren()) child->pauseSchedulerAndActions();
}

void ScrollView::resume(Ref*) {
    if (!container_) return;
    for (Node* child : container_->getChildren()) child->resumeSchedulerAndActions();
    container_->resumeSchedulerAndActions();
}

void ScrollView::addChild(Node* child) {
    if (child) addChild(child, child->getZOrder(), child->getTag());
}

void ScrollView::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->getTag());
}

// Moves the child's anchor to its lower-left corner before routing it. The container itself, or a
// child added while there is no container, goes to the layer.
void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(Point::ZERO);
    if (container_ && child != container_)
        container_->addChild(child, zOrder, tag);
    else
        Layer::addChild(child, zOrder, tag);
}

void ScrollView::visit() {
    if (!isVisible()) return;
    if (!clippingToBounds_) {
        Layer::visit();
        return;
    }
    // The saved state is handed back to pop after the children are drawn, so the clip covers this
    // view's subtree and not what is drawn later.
    ScissorClip::State saved = ScissorClip::push(getViewRect());
    Layer::visit();
    ScissorClip::pop(saved);
}

// A touch kept across leaving the scene would count as a held finger on return, and the next real
// touch would be taken for a second one.
void ScrollView::onExit() {
    for (Touch* t : touches_) t->release();
    touches_.clear();
    dragging_ = false;
    touchMoved_ = false;
    Layer::onExit();
}

void ScrollView::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
}

void ScrollView::setTouchEnabled(bool enabled) {
    Layer::setTouchEnabled(enabled);
    // Held touches are dropped for the same reason as in onExit, so enabling starts from an empty
    // list.
    if (!enabled) {
        dragging_ = false;
        touchMoved_ = false;
        for (Touch* t : touches_) t->release();
        touches_.clear();
    }
}

// The None direction gives neither axis: alongAxes then removes the whole move, and relocated
// leaves the container where it is.
scroll::Axes ScrollView::axes() const {
    return scroll::Axes{
        direction_ == ScrollViewDirection::Horizontal || direction_ == ScrollViewDirection::Both,
        direction_ == ScrollViewDirection::Vertical || direction_ == ScrollViewDirection::Both};
}

bool ScrollView::ccTouchBegan(Touch* touch, Event*) {
    if (!isVisible() || !container_) return false;
    // Once a drag has moved, further fingers are refused, so a drag cannot turn into a pinch. A
    // third finger can still be claimed, but with three held ccTouchMoved does nothing.
    if (touches_.size() > 2 || touchMoved_) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) {
        touch->retain();
        touches_.push_back(touch);
    }
    if (touches_.size() == 1) {
        touchPoint_ = convertToNodeSpace(touch->getLocation());
        touchMoved_ = false;
        // Set before any movement, so a running glide stops itself on its next frame. Clearing
        // scrollDistance_ covers a finger lifted before that frame: the glide then finds no
        // distance left and ends.
        dragging_ = true;
        scrollDistance_ = Point::ZERO;
        touchLength_ = 0.0f;
        stopAnimatedScroll();  // a finger on the view takes over from an animation
    } else if (touches_.size() == 2) {
        Point a = convertToNodeSpace(touches_[0]->getLocation());
        Point b = convertToNodeSpace(touches_[1]->getLocation());
        touchPoint_ = (a + b) / 2.0f;
        // Measured in the container's coordinates, unlike touchPoint_, which is in the view's;
        // ccTouchMoved relies on this for the zoom ratio.
        touchLength_ = container_->convertToNodeSpace(touches_[0]->getLocation())
                           .getDistance(container_->convertToNodeSpace(touches_[1]->getLocation()));
        dragging_ = false;
    }
    return true;
}

void ScrollView::ccTouchMoved(Touch* touch, Event*) {
    if (!isVisible() || std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) return;
    if (touches_.size() == 1 && dragging_) {
        Point newPoint = convertToNodeSpace(touch->getLocation());
        Point move = newPoint - touchPoint_;
        // touchPoint_ stays at the start of the touch until the threshold is passed, so several
        // small moves add up towards it.
        if (!touchMoved_ && !scroll::startsDrag(move, axes())) return;
        if (!touchMoved_) move = Point::ZERO;  // the threshold itself does not scroll
        touchPoint_ = newPoint;
        touchMoved_ = true;
        // The reference point is already updated, so a finger that leaves the view and comes back
        // does not make the content jump.
        if (!getViewRect().containsPoint(touch->getLocation())) return;
        move = scroll::alongAxes(move, axes());
        // Kept for the glide. It is the move before clamping, and the last one stored is where
        // deaccelerateScrolling starts.
        scrollDistance_ = move;
        Point target = container_->getPosition() + move;
        if (!bounceable_ || clampsOverscrollToInsets()) target = clampToLimits(target, bounceable_);
        setContentOffset(target);
    } else if (touches_.size() == 2 && !dragging_) {
        float length = container_->convertToNodeSpace(touches_[0]->getLocation())
                           .getDistance(container_->convertToNodeSpace(touches_[1]->getLocation()));
        // The length is in container coordinates, so the start length needs no update. Fingers
        // going from 100 to 150 points apart at scale 1 give 1.5; the next event measures 150 /
        // 1.5 = 100 and yields 1.5 again. The check avoids dividing by zero when both fingers
        // began at one point.
        if (touchLength_ > 0.0f) setZoomScale(getZoomScale() * length / touchLength_);
    }
}

// Undoes the retain of ccTouchBegan. A touch that is not held is ignored, so it is not released
// twice.
void ScrollView::dropTouch(Touch* touch) {
    auto it = std::find(touches_.begin(), touches_.end(), touch);
    if (it == touches_.end()) return;
    touches_.erase(it);
    touch->release();
}

void ScrollView::ccTouchEnded(Touch* touch, Event* event) {
    // Hidden under the finger: the touch still ends (as a cancel, no glide), or the view would keep
    // it and refuse every later touch.
    if (!isVisible()) {
        // The qualified call stays in this class and does not dispatch to a subclass's cancel
        // handler.
        ScrollView::ccTouchCancelled(touch, event);
        return;
    }
    if (std::find(touches_.begin(), touches_.end(), touch) != touches_.end()) {
        // Has to be tested before dropTouch empties the list. The glide starts on a later frame,
        // when dragging_ has been cleared below; otherwise it would stop itself at once.
        if (touches_.size() == 1 && touchMoved_)
            schedule(schedule_selector(ScrollView::deaccelerateScrolling));
        dropTouch(touch);
    }
    // When one of two fingers lifts, dragging_ stays false, so the remaining finger does not begin
    // to drag.
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
    }
}

void ScrollView::ccTouchCancelled(Touch* touch, Event*) {
    dropTouch(touch);
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
        // A cancelled touch gets no glide, so the spring back that normally follows one is started
        // here.
        relocateContainer(true);
    }
}

// Runs each frame after a drag until glideStep reports the end. Starting from a distance of 20
// with no limit in the way, the distances go 19, 18.05 and so on, and drop under 1 on the 59th
// frame.
void ScrollView::deaccelerateScrolling(float) {
    if (dragging_) {
        unschedule(schedule_selector(ScrollView::deaccelerateScrolling));
        return;
    }
    Point lo = bounceable_ ? minInset_ : minContainerOffset();
    Point hi = bounceable_ ? maxInset_ : maxContainerOffset();
    scroll::GlideStep step = scroll::glideStep(container_->getPosition(), scrollDistance_, lo, hi,
                                               !bounceable_ || clampsOverscrollToInsets(), axes());
    scrollDistance_ = step.distance;
    setContentOffset(step.offset);
    if (step.ended) {
        unschedule(schedule_selector(ScrollView::deaccelerateScrolling));
        // The glide may stop between a limit and its inset, so the container is animated back once
        // the schedule is removed.
        relocateContainer(true);
    }
}

void ScrollView::relocateContainer(bool animated) {
    if (!container_) return;
    Point old = container_->getPosition();
    Point p = scroll::relocated(old, minContainerOffset(), maxContainerOffset(), axes());
    // An offset already within the limits is left alone, so no animation runs and no notification
    // is sent.
    if (p != old) setContentOffset(p, animated);
}

}  // namespace engine
