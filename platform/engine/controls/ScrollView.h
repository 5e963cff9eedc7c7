#pragma once
// A window (the view) onto a larger container node: one finger drags the container, two fingers
// zoom it (within the minimum and maximum scale, both 1 unless widened), a flick keeps it gliding,
// a container dragged past its edges springs back, and drawing is clipped to the view.
//
// Offsets: the content offset is the container's position in the view. Its limits are
// minContainerOffset() (view size minus scaled container size) and maxContainerOffset() (0, 0).
// While bounceable, a drag and a glide may pass the limits by scroll::kInsetRatio of the view size;
// on release the container returns inside them over scroll::kBounceDuration seconds. Not
// bounceable, every offset is clamped to the limits.
//
// Touches (a targeted handler at the layer's touch priority that does not swallow): a touch inside
// the view rectangle is claimed while at most two are held and no drag has moved. A drag starts
// only once the finger has moved scroll::kMoveInch inches (the device's DPI and the view's scale
// turn points into inches), so a tap never scrolls. After a drag, the last move continues as a
// glide, slowed by scroll::kGlideRate per frame, until it is under scroll::kGlideStop points or
// reaches a limit (the mechanics are those of ScrollMechanics.h). A new drag stops a glide and an animated
// scroll; a new animated scroll replaces one that runs.
//
// The delegate hears every change of the offset (drag, glide, each frame of an animation and its
// end, direct offsets) and every zoom.

#include "platform/engine/actions/ActionTween.h"
#include "platform/engine/controls/ScrollMechanics.h"
#include "platform/engine/nodes/Layer.h"

#include <vector>

namespace engine {

class ScrollView;

enum class ScrollViewDirection { None = -1, Horizontal = 0, Vertical = 1, Both = 2 };

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view);
    virtual void scrollViewDidZoom(ScrollView* view);
};

class ScrollView : public Layer, public ActionTweenDelegate {
public:
    // Tag of the container's animated-scroll action.
    static constexpr int kScrollActionTag = 0x5c011;

    // A 200 x 200 view with an empty container.
    static ScrollView* create();
    // A null container gives an empty one.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ~ScrollView() override;

    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container);

    // --- offsets and zoom
    void setContentOffset(const Point& offset, bool animated = false);
    Point getContentOffset() const;
    void setContentOffsetInDuration(const Point& offset, float seconds);
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    float getZoomScale() const;
    void setZoomScaleInDuration(float scale, float seconds);
    // Zoom limits; a scale that is not a positive number is refused with a log line.
    void setMinScale(float scale);
    void setMaxScale(float scale);
    float getMinScale() const { return minScale_; }
    float getMaxScale() const { return maxScale_; }
    Point minContainerOffset() const;
    Point maxContainerOffset() const;
    // Whether the node's bounding box (in the container) meets the visible part of the container.
    bool isNodeVisible(const Node* node) const;
    // The view's rectangle in world points.
    Rect getViewRect() const;

    // Timers and actions of the container and its children.
    void pause(Ref* sender);
    void resume(Ref* sender);

    // --- state
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    bool isDecelerating() const;
    bool isAnimating() const;
    bool isBounceable() const { return bounceable_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isClippingToBounds() const { return clippingToBounds_; }
    void setClippingToBounds(bool clipping) { setDrawn(clippingToBounds_, clipping); }
    ScrollViewDirection getDirection() const { return direction_; }
    virtual void setDirection(ScrollViewDirection direction) { direction_ = direction; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    const Size& getViewSize() const { return viewSize_; }
    void setViewSize(const Size& size);
    Node* getContainer() const { return container_; }
    // Null is ignored; the old container and every child go.
    void setContainer(Node* container);
    // The container's size (the view's own node size is the view size).
    const Size& getContentSize() const;
    void setContentSize(const Size& size) override;

    // Children other than the container go into the container, anchored at their lower-left corner.
    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    void visit() override;
    void onExit() override;

    void registerWithTouchDispatcher() override;
    void setTouchEnabled(bool enabled) override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

    void updateTweenAction(float value, const std::string& key) override;

    // Moves the container back inside its limits (in the scrollable directions).
    void relocateContainer(bool animated);
    size_t getHeldTouchCount() const { return touches_.size(); }

protected:
    ScrollView() = default;
    // Called on every offset change before the delegate hears it (the table view lays out here).
    virtual void onScroll() {}
    // Whether a bounceable drag or glide stops at the insets. A view that answers false lets the
    // finger carry the container any distance past its limits; its glide then stops once past an
    // inset, and the container springs back as usual.
    virtual bool clampsOverscrollToInsets() const { return true; }
    void notifyScroll();
    void updateInset();
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll();
    void stopAnimatedScroll();
    scroll::Axes axes() const;
    Point clampToLimits(const Point& p, bool useInsets) const;
    void dropTouch(Touch* touch);

    ScrollViewDelegate* delegate_ = nullptr;
    ScrollViewDirection direction_ = ScrollViewDirection::Both;
    bool dragging_ = false;
    bool touchMoved_ = false;
    bool bounceable_ = true;
    bool clippingToBounds_ = true;
    Node* container_ = nullptr;  // a child
    Point maxInset_;
    Point minInset_;
    Point scrollDistance_;
    Point touchPoint_;
    float touchLength_ = 0.0f;
    std::vector<Touch*> touches_;  // retained
    Size viewSize_;
    float minScale_ = 1.0f;
    float maxScale_ = 1.0f;
};

}  // namespace engine
