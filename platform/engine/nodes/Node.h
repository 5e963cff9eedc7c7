#pragma once
// The scene-graph node: children, geometry, lifecycle, timers and actions.
//
// Lifecycle: a node is running while it is part of the running scene. onEnter and onExit run on a
// node before its children (an override calls the base first). A node's timers and actions are paused
// while it is not running and are removed by cleanup (removeChild/removeFromParent with cleanup, or
// the scene's end).
//
// Children are kept ordered by z, ties in order of arrival (reorderChild gives a new arrival).
// Geometry: position is where the anchor point lies in the parent's space (or the bottom-left corner
// when the anchor is ignored for position); scale and rotation (degrees, clockwise) apply around the
// anchor point.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

class Action;
class ActionManager;
class Touch;

class Node : public Ref {
    friend class Renderer;  // reads and marks the change serials

public:
    static const int kInvalidTag = -1;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // --- children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    // A child that already has a parent is refused (logged).
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void reorderChild(Node* child, int zOrder);

    // --- lifecycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops all actions and timers of this node and its descendants.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- properties
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    // Reorders within the parent when there is one.
    void setZOrder(int zOrder);
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }

    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return anchorPoint_; }
    // The anchor point in the node's own points (anchor times content size).
    Point getAnchorPointInPoints() const;
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The X scale (meaningful when X and Y are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }

    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    // Retained while set.
    Ref* getUserObject() const { return userObject_; }
    void setUserObject(Ref* obj);

    // --- geometry
    // The node's rectangle (origin, content size) in its parent's space.
    Rect boundingBox() const;
    Rect getBoundingBox() const { return boundingBox(); }
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    // The inverses; for a node collapsed by a zero scale every point maps to (NaN, NaN), inside no rect.
    AffineTransform parentToNodeTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // As above, with node coordinates measured from the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // A touch's current location in this node's space (and measured from the anchor point).
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- drawing
    // Negative-z children, then draw(), then the other children; nothing when invisible. While the
    // renderer has a target the node's draws take its world transform from the visit (see
    // Renderer::VisitScope), so a node must not move itself or its ancestors from inside draw().
    virtual void visit();
    // The node's own content; empty for a plain node.
    virtual void draw();

    // --- timers (forwarded to the scheduler with this node as target; paused while off stage)
    void update(float dt) override;
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    void schedule(const Scheduler::Callback& callback, const std::string& key);
    void schedule(const Scheduler::Callback& callback, float interval, const std::string& key);
    void schedule(const Scheduler::Callback& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const Scheduler::Callback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    void unscheduleAll() { unscheduleAllSelectors(); }
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    Scheduler* getScheduler() const { return scheduler_; }
    void setScheduler(Scheduler* scheduler);

    // --- actions
    // Runs action on this node; returns it. Null is ignored.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    ActionManager* getActionManager() const { return actionManager_; }
    void setActionManager(ActionManager* manager);

protected:
    Node();
    // What visit does for a visible node inside its Renderer::VisitScope: the negative-z children,
    // draw(), the other children.
    void visitContent();
    void setParent(Node* parent) { parent_ = parent; }
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, size_t index, bool cleanup);
    // Sets a field that decides what the node draws; a new value is noted (noteDrawn), so that the
    // screen is drawn again.
    template <class T>
    void setDrawn(T& field, const T& value) {
        if (field == value) return;
        field = value;
        noteDrawn();
    }
    // What this node draws changed (its own state, or its place in the tree): see Renderer::noteChange.
    void noteDrawn() { Renderer::noteChange(this, true); }
    // Its children, or their order, changed.
    void noteChildrenChanged() { Renderer::noteChange(this, false); }

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int tag_ = kInvalidTag;
    int zOrder_ = 0;
    uint64_t orderOfArrival_ = 0;

    Point position_;
    Point anchorPoint_;
    Size contentSize_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;

    // Change serials (Renderer::noteChange) of the node's own last change and of the last change in it
    // or anywhere under it.
    uint64_t changedAt_ = 0;
    uint64_t subtreeChangedAt_ = 0;

    bool running_ = false;
    bool detaching_ = false;  // inside its parent's detachChild: a repeated removal is the same one
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
};

}  // namespace engine
