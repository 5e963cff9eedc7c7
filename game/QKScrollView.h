#pragma once
// The game's clipped scroll view with scroll bars: the platform's scroll view mechanics (drag
// threshold, glide, springing back, zoom limits, clipping) without bouncing (every offset is held
// inside its range), at touch priority -129, with a vertical and a horizontal bar (QKScroller) that
// follow the offset, dragging the content by its vertical bar, and a tap report: a touch that ends
// without having moved names the container's first child under it to the delegate.
//
// The bar's size is the track times the share of the content in view; its position the track left
// over times the share of the offset range scrolled. A content no larger than the view (no range to
// scroll) keeps the bar at the track's start, and a bar as tall as its track does not drag.

#include "platform/engine/controls/ScrollView.h"

namespace engine {
class Scale9Sprite;
}

class QKScrollView;

class QKScrollViewDelegate {
public:
    virtual ~QKScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(QKScrollView* view) = 0;
    virtual void scrollViewDidZoom(QKScrollView* view) = 0;
    // A child of the container was tapped.
    virtual void scrollViewDidClick(engine::Node* /*node*/) {}
};

// A scroll bar: a node as large as its track holding the bar sprite.
class QKScroller : public engine::Node {
public:
    enum { kHorizontal = 0, kVertical = 1 };

    static QKScroller* create(int direction, const engine::Size& trackSize);
    // The bar becomes a nine-slice of the sprite frame (rect: Rect::ZERO for the whole frame),
    // replacing the previous bar. False, and no bar, when the frame is missing.
    bool setSpriteScroller(const char* frameName, const engine::Rect& rect, const engine::Rect& capInsets);

    int getDirection() const { return direction_; }
    engine::Scale9Sprite* getBar() const { return bar_; }
    const engine::Size& getTrackSize() const { return getContentSize(); }

protected:
    QKScroller() = default;

private:
    int direction_ = kVertical;
    engine::Scale9Sprite* bar_ = nullptr;  // a child
};

class QKScrollView : public engine::ScrollView {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr int kVerticalScrollerTag = 2147483647;
    static constexpr int kHorizontalScrollerTag = 2147483646;

    // A null container gives an empty layer. Null when the view cannot be made.
    static QKScrollView* create(const engine::Size& size, engine::Node* container = nullptr);
    bool initWithViewSize(const engine::Size& size, engine::Node* container) override;

    QKScrollViewDelegate* getQKDelegate() const { return qkDelegate_; }
    void setDelegate(QKScrollViewDelegate* delegate) { qkDelegate_ = delegate; }

    // A vertical scroller replaces the vertical one (anchor (1, 0) at the view's right edge), a
    // horizontal one the horizontal one (at the origin); both are children of the view.
    void setScroller(QKScroller* scroller);
    QKScroller* getVerticalScroller() const { return vertical_; }
    QKScroller* getHorizontalScroller() const { return horizontal_; }
    // Shows or hides the vertical scroller (sized and placed first when shown).
    void setScrollerVisible(bool visible);

    // The bar's size and position for the present container and offset.
    void updateScrollerSize(QKScroller* scroller);
    void updateScrollerPosition(QKScroller* scroller, const engine::Point& offset);

    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    QKScrollView();
    void onScroll() override;
    // Reports the container's first child whose box holds the point (container coordinates).
    void nodeDidClick(const engine::Point& point);

private:
    // Hands the platform view's notifications to the game's delegate.
    class Relay : public engine::ScrollViewDelegate {
    public:
        explicit Relay(QKScrollView* owner) : owner_(owner) {}
        void scrollViewDidScroll(engine::ScrollView*) override;
        void scrollViewDidZoom(engine::ScrollView*) override;

    private:
        QKScrollView* owner_;
    };

    bool insideVerticalBar(const engine::Point& viewPoint) const;

    Relay relay_;
    QKScrollViewDelegate* qkDelegate_ = nullptr;
    QKScroller* vertical_ = nullptr;    // a child
    QKScroller* horizontal_ = nullptr;  // a child
};
