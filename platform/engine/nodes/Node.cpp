/*
 * Implements the scene tree: each parent holds one reference to each of its children and keeps
 * them sorted by z, so drawing is a single walk over the list. Entering and leaving the stage
 * flips running_, passes down the tree and resumes or pauses the timers and actions, which live in
 * the scheduler and action manager with the node as target. Property setters note a change only
 * when a value differs, and the geometry methods all derive from nodeToParentTransform. Hooks may
 * alter the tree while it is being walked, so lifecycle loops run over retained snapshots.
 */
#include "platform/engine/nodes/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/actions/Action.h"
#include "platform/engine/actions/ActionManager.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

namespace {

// Shared by all nodes and raised at each insertion, so a later arrival has the larger number.
// Counting starts at 1, which leaves 0 for a node that was never inserted.
uint64_t g_nextArrival = 1;

// Children snapshot that keeps each child alive while hooks run (hooks may remove children).
struct RetainedChildren {
    explicit RetainedChildren(const std::vector<Node*>& children) : nodes(children) {
        for (Node* n : nodes) n->retain();
    }
    ~RetainedChildren() {
        for (Node* n : nodes) n->release();
    }
    std::vector<Node*> nodes;
};

// Exact sine and cosine for multiples of 90 degrees, so right-angle rotations give exact layouts.
void sinCosDegrees(float degrees, float& s, float& c) {
    float quarter = degrees / 90.0f;
    // The size limit keeps the cast to int below in range; larger angles go through the general
    // formula. For -90 degrees quarter is -1, the remainder is -1 and becomes 3, giving sine -1
    // and cosine 0.
    if (quarter == std::floor(quarter) && std::fabs(quarter) < 1e6f) {
        static const float kSin[4] = {0.0f, 1.0f, 0.0f, -1.0f};
        static const float kCos[4] = {1.0f, 0.0f, -1.0f, 0.0f};
        int q = static_cast<int>(quarter) % 4;
        if (q < 0) q += 4;
        s = kSin[q];
        c = kCos[q];
        return;
    }
    double radians = static_cast<double>(degrees) * M_PI / 180.0;
    s = static_cast<float>(std::sin(radians));
    c = static_cast<float>(std::cos(radians));
}

}  // namespace

// Each node holds its own reference to both managers, so they outlive it and can be replaced per
// node later.
Node::Node() {
    Director* director = Director::getInstance();
    scheduler_ = director->getScheduler();
    HC_SAFE_RETAIN(scheduler_);
    actionManager_ = director->getActionManager();
    HC_SAFE_RETAIN(actionManager_);
}

Node* Node::create() {
    Node* n = new (std::nothrow) Node();
    return finishCreate(n, n != nullptr && n->init());
}

Node::~Node() {
    std::vector<Node*> children;
    // Emptying children_ first means that code run by a child's release finds no half-destroyed
    // list here. No exit hooks or cleanup run on this path.
    children.swap(children_);
    for (Node* child : children) {
        // A child that someone else still retains lives on, so it must not keep a pointer to this
        // dying node.
        child->parent_ = nullptr;
        child->release();
    }
    HC_SAFE_RELEASE(userObject_);
    HC_SAFE_RELEASE(actionManager_);
    HC_SAFE_RELEASE(scheduler_);
}

bool Node::init() {
    return true;
}

// --- children

void Node::addChild(Node* child) {
    // A null child is passed on so that the three-argument form refuses and logs it; otherwise the
    // child keeps its own z and tag.
    addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this) {
        HC_LOGW("Node::addChild , null or self child refused");
        return;
    }
    if (child->parent_) {
        HC_LOGW("Node::addChild , child already has a parent");
        return;
    }
    // This is the parent's reference, given back when the child is removed or the parent is
    // destroyed.
    child->retain();
    child->tag_ = tag;
    insertChild(child, zOrder);
    child->parent_ = this;
    // On a running parent the child enters at once; otherwise it waits for the parent's own
    // onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = g_nextArrival++;
    // upper_bound finds the first child with a larger z, so equal values stay in order of arrival
    // without a sort. Inserting z 0 into -1, 0, 0, 2 puts the child at index 3, after both zeros.
    auto pos = std::upper_bound(children_.begin(), children_.end(), zOrder,
                                [](int z, const Node* n) { return z < n->zOrder_; });
    children_.insert(pos, child);
    child->noteDrawn();  // a new place: everything it draws is drawn anew
}

// Looks at direct children only; with duplicate tags the first in z order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t, bool cleanup) {
    // An exit hook that removes its own node asks again for the removal already under way.
    if (child->detaching_) return;
    child->detaching_ = true;
    // The child stays in the list with its parent set during these hooks, so they can still reach
    // the parent. Cleanup comes after them and also removes timers or actions the hooks started.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->detaching_ = false;
    // The hooks may have changed the children: look the child up again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    // Cleared before the release, which may destroy the child.
    child->parent_ = nullptr;
    child->release();
    noteChildrenChanged();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (child) {
        removeChild(child, cleanup);
    } else {
        HC_LOGD("Node::removeChildByTag , no child with tag %d", tag);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> doomed;
    // With the list emptied up front, a hook that asks to remove one of these children finds
    // nothing and returns, so no child is released twice.
    doomed.swap(children_);
    if (!doomed.empty()) noteChildrenChanged();
    for (Node* child : doomed) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    // Released in a second loop so that every removed child stays alive until the hooks of all its
    // siblings have run.
    for (Node* child : doomed) child->release();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Moves the child without exit or enter hooks and without touching its reference count. Even an
// unchanged z moves it behind its equals: with A and B both at 0, reordering A to 0 gives B, A.
void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, zOrder);
}

void Node::setZOrder(int zOrder) {
    if (parent_) {
        parent_->reorderChild(this, zOrder);
    } else {
        // With no parent there is no list to sort; the value is kept and used by the addChild form
        // that takes no z.
        setDrawn(zOrder_, zOrder);
    }
}

// --- lifecycle

void Node::onEnter() {
    // Set before the children are entered: a child added to this node by one of their hooks is
    // then entered by addChild itself, and since the snapshot lacks it, it is not entered twice.
    running_ = true;
    resumeSchedulerAndActions();
    RetainedChildren children(children_);
    // The parent check skips a child that an earlier sibling's hook has removed.
    for (Node* child : children.nodes)
        if (child->parent_ == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    RetainedChildren children(children_);
    for (Node* child : children.nodes)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    RetainedChildren children(children_);
    for (Node* child : children.nodes)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added here by an exit hook is not entered on a node that is
    // leaving.
    running_ = false;
    pauseSchedulerAndActions();
    RetainedChildren children(children_);
    for (Node* child : children.nodes)
        if (child->parent_ == this) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    RetainedChildren children(children_);
    // There is no parent check here: a child detached during the loop is still cleaned up.
    for (Node* child : children.nodes) child->cleanup();
}

// --- properties

void Node::setPosition(const Point& position) {
    setDrawn(position_, position);
}

void Node::setAnchorPoint(const Point& anchor) {
    setDrawn(anchorPoint_, anchor);
}

Point Node::getAnchorPointInPoints() const {
    return Point(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    setDrawn(ignoreAnchor_, ignore);
}

void Node::setContentSize(const Size& size) {
    setDrawn(contentSize_, size);
}

void Node::setScale(float scale) {
    setDrawn(scaleX_, scale);
    setDrawn(scaleY_, scale);
}

void Node::setScaleX(float scaleX) {
    setDrawn(scaleX_, scaleX);
}

void Node::setScaleY(float scaleY) {
    setDrawn(scaleY_, scaleY);
}

void Node::setRotation(float degrees) {
    setDrawn(rotation_, degrees);
}

void Node::setVisible(bool visible) {
    setDrawn(visible_, visible);
}

void Node::setOpacity(uint8_t opacity) {
    setDrawn(opacity_, opacity);
}

void Node::setColor(const Color3B& color) {
    setDrawn(color_, color);
}

void Node::setUserObject(Ref* obj) {
    // Retaining the new object before releasing the old one keeps it alive when the same object is
    // set again.
    HC_SAFE_RETAIN(obj);
    HC_SAFE_RELEASE(userObject_);
    userObject_ = obj;
}

// --- geometry

AffineTransform Node::nodeToParentTransform() const {
    Point anchor = getAnchorPointInPoints();
    float x = position_.x;
    float y = position_.y;
    // Here the position means the unrotated, unscaled bottom-left corner, so the anchor's landing
    // point is moved by the anchor offset.
    if (ignoreAnchor_) {
        x += anchor.x;
        y += anchor.y;
    }
    float s, c;
    sinCosDegrees(-rotation_, s, c);  // clockwise degrees
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // The anchor point of the node lands on (x, y).
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

namespace {

// A node collapsed by a zero scale covers no point: every point maps to NaN, which no rectangle
// contains (the plain inverse would map every point onto the node's origin, inside its content).
AffineTransform invertOrNowhere(const AffineTransform& t) {
    if (t.a * t.d - t.b * t.c != 0.0f) return AffineTransformInvert(t);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return AffineTransformMake(nan, nan, nan, nan, nan, nan);
}

}  // namespace

AffineTransform Node::parentToNodeTransform() const {
    return invertOrNowhere(nodeToParentTransform());
}

AffineTransform Node::nodeToWorldTransform() const {
    // Multiplied from the root down, as a visit builds it (Renderer::VisitScope): a draw's transform
    // is then the same to the last bit whether it came from the visit or from here.
    if (!parent_) return nodeToParentTransform();
    return AffineTransformConcat(nodeToParentTransform(), parent_->nodeToWorldTransform());
}

AffineTransform Node::worldToNodeTransform() const {
    return invertOrNowhere(nodeToWorldTransform());
}

// Only the node's own content size counts; children reaching beyond it do not widen the box.
Rect Node::boundingBox() const {
    return RectApplyAffineTransform(Rect(0.0f, 0.0f, contentSize_.width, contentSize_.height),
                                    nodeToParentTransform());
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return PointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return PointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

// Shifts the result so that the anchor is the zero point: with the anchor at (50, 25) points, node
// point (60, 25) becomes (10, 0).
Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// --- drawing

void Node::visit() {
    // Returning before the children are reached hides the whole subtree, whatever their own
    // visible flags say.
    if (!visible_) return;
    // Named so that it lives until visitContent returns and covers the children's visits too.
    const Renderer::VisitScope scope(this);
    if (!scope.skipped()) visitContent();
}

// Relies on children_ being sorted by z: with -2, -1, 0, 3 the first loop stops at index 2, the
// node draws itself, and the second loop goes on from there.
void Node::visitContent() {
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit();
    draw();
    for (; i < children_.size(); ++i) children_[i]->visit();
}

void Node::draw() {}

// --- timers

void Node::update(float) {}

void Node::scheduleUpdateWithPriority(int priority) {
    // The last argument asks for a paused start when the node is off stage; onEnter resumes it.
    // The other schedule calls and runAction do the same.
    if (scheduler_) scheduler_->scheduleUpdate(this, priority, !running_);
}

void Node::unscheduleUpdate() {
    if (scheduler_) scheduler_->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f, Scheduler::kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, Scheduler::kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    if (scheduler_) scheduler_->schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // A repeat count of 0 means no further calls after the first.
    schedule(selector, 0.0f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    if (scheduler_) scheduler_->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return scheduler_ && scheduler_->isScheduled(selector, this);
}

void Node::schedule(const Scheduler::Callback& callback, const std::string& key) {
    schedule(callback, 0.0f, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(const Scheduler::Callback& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(const Scheduler::Callback& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    if (scheduler_) scheduler_->schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(const Scheduler::Callback& callback, float delay, const std::string& key) {
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (scheduler_) scheduler_->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler_ && scheduler_->isScheduled(key, this);
}

void Node::unscheduleAllSelectors() {
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    if (scheduler_) scheduler_->pauseTarget(this);
    if (actionManager_) actionManager_->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    if (scheduler_) scheduler_->resumeTarget(this);
    if (actionManager_) actionManager_->resumeTarget(this);
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == scheduler_) return;
    // Must run while scheduler_ is still the old one, or its timers for this node would stay
    // behind. They are not carried over to the new scheduler.
    unscheduleAllSelectors();
    HC_SAFE_RETAIN(scheduler);
    HC_SAFE_RELEASE(scheduler_);
    scheduler_ = scheduler;
}

// --- actions

Action* Node::runAction(Action* action) {
    // The action is returned even when there is no manager to run it, so a non-null result does
    // not prove that it started.
    if (!action || !actionManager_) return action;
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (actionManager_) actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The manager gets the action alone, not this node as target, unlike the calls that go by tag.
    if (actionManager_) actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (actionManager_) actionManager_->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_ ? actionManager_->getActionByTag(tag, this) : nullptr;
}

size_t Node::numberOfRunningActions() const {
    return actionManager_ ? actionManager_->numberOfRunningActionsInTarget(this) : 0;
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == actionManager_) return;
    // As with the scheduler, the old manager must drop this node's actions before the switch; they
    // do not move to the new one.
    stopAllActions();
    HC_SAFE_RETAIN(manager);
    HC_SAFE_RELEASE(actionManager_);
    actionManager_ = manager;
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch gives (0, 0), which a caller cannot tell from a real touch at the node's
    // origin.
    return touch ? convertToNodeSpace(touch->getLocation()) : Point::ZERO;
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Point::ZERO;
}

}  // namespace engine
