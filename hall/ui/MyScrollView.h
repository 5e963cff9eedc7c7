#pragma once
// A clipping scroll view: a window (the view) onto a larger container that the player drags with one
// finger and zooms with two. After a flick the container glides (scroll distance times 0.95 per
// frame); dragged past its edges (at most 0.2 of the view size while bounceable) it springs back
// inside its offsets in 0.15 s. A drag starts only after 7/160 inch of movement. These mechanics are
// the engine's (platform/engine/controls/ScrollMechanics.h); this view has its own delegate, which
// also hears whether a change was a frame of an animation. Touches are claimed without swallowing;
// at most three are held, and a view taken off the stage lets go of them.
//
// The content offset is the container's position and the zoom its scale. getContentSize and
// setContentSize on a MyScrollView mean the container's size; the layer's own size is the view size.

#include <vector>

#include "platform/engine/actions/ActionTween.h"
#include "platform/engine/controls/ScrollMechanics.h"
#include "platform/engine/nodes/Layer.h"

enum MyScrollViewDirection {
    MyScrollViewDirectionNone = -1,
    MyScrollViewDirectionHorizontal = 0,
    MyScrollViewDirectionVertical,
    MyScrollViewDirectionBoth,
};

class MyScrollView;

class MyScrollViewDelegate {
public:
    virtual ~MyScrollViewDelegate() = default;
    // notAnimationStep: true for a direct change (drag, glide step, plain offset, zoom) and when an
    // animated scroll ends; false for each frame of an animated scroll.
    virtual void myScrollViewDidScroll(MyScrollView* view, bool notAnimationStep) = 0;
    virtual void myScrollViewDidZoom(MyScrollView* view) = 0;
};

class MyScrollView : public engine::Layer, public engine::ActionTweenDelegate {
public:
    // A 200 x 200 view with its own empty container.
    static MyScrollView* create();
    // container may be null (an empty layer is made).
    static MyScrollView* create(const engine::Size& size, engine::Node* container);
    ~MyScrollView() override;

    bool init() override;
    virtual bool initWithViewSize(const engine::Size& size, engine::Node* container);

    void setViewSize(const engine::Size& size);
    const engine::Size& getViewSize() const { return viewSize_; }
    // The container's size.
    void setContentSize(const engine::Size& size) override;
    const engine::Size& getContentSize() const;
    void setContainer(engine::Node* container);
    engine::Node* getContainer() const { return container_; }

    engine::Point getContentOffset() const;
    void setContentOffset(const engine::Point& offset, bool animated = false);
    void setContentOffsetInDuration(const engine::Point& offset, float seconds);
    float getZoomScale() const;
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    void setZoomScaleInDuration(float scale, float seconds);
    void setMinScale(float scale) { minScale_ = scale; }
    void setMaxScale(float scale) { maxScale_ = scale; }

    engine::Point minContainerOffset() const;
    engine::Point maxContainerOffset() const;
    bool isNodeVisible(engine::Node* node) const;
    void pause(engine::Ref* sender);
    void resume(engine::Ref* sender);
    // The view's rectangle on the screen, scales of every ancestor applied.
    engine::Rect getViewRect() const;

    virtual void setDirection(MyScrollViewDirection direction) { direction_ = direction; }
    MyScrollViewDirection getDirection() const { return direction_; }
    void setDelegate(MyScrollViewDelegate* delegate) { delegate_ = delegate; }
    MyScrollViewDelegate* getDelegate() const { return delegate_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clipping) { setDrawn(clippingToBounds_, clipping); }
    bool isClippingToBounds() const { return clippingToBounds_; }
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    size_t getHeldTouchCount() const { return touches_.size(); }

    // Children take anchor (0, 0); all but the container go into the container.
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int zOrder) override;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    void visit() override;
    void onExit() override;

    void registerWithTouchDispatcher() override;
    void setTouchEnabled(bool enabled) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void updateTweenAction(float value, const std::string& key) override;

protected:
    MyScrollView() = default;

private:
    void updateInset();
    void relocateContainer(bool animated);
    void glide(float dt);
    // The axes a drag moves along: both unless the view is vertical or horizontal only.
    engine::scroll::Axes dragAxes() const;
    void animatedScrollStep(float dt);
    void animatedScrollEnded();
    bool holds(engine::Touch* touch) const;
    void dropTouch(engine::Touch* touch);
    void dropAllTouches();

    MyScrollViewDelegate* delegate_ = nullptr;
    MyScrollViewDirection direction_ = MyScrollViewDirectionBoth;
    bool dragging_ = false;
    engine::Point contentOffset_;
    engine::Node* container_ = nullptr;  // a child
    bool touchMoved_ = false;
    engine::Point maxInset_, minInset_;
    bool bounceable_ = true;
    bool clippingToBounds_ = true;
    engine::Point scrollDistance_;
    engine::Point touchPoint_;
    float touchLength_ = 0;
    std::vector<engine::Touch*> touches_;  // retained
    engine::Size viewSize_;
    float minScale_ = 1, maxScale_ = 1;
    engine::Rect parentScissorRect_;
    bool scissorRestored_ = false;
};
