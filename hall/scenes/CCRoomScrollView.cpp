/*
 * Builds the list window on the platform scroll view: the size and container go to the base class
 * first, and bouncing, clipping and the empty delegate are set afterwards.
 */
#include "hall/scenes/CCRoomScrollView.h"

#include <new>

CCRoomScrollView* CCRoomScrollView::create(const engine::Size& size, engine::Node* container) {
    CCRoomScrollView* view = new (std::nothrow) CCRoomScrollView();
    return engine::finishCreate(view, view != nullptr && view->initWithViewSize(size, container));
}

bool CCRoomScrollView::initWithViewSize(const engine::Size& size, engine::Node* container) {
    if (!engine::ScrollView::initWithViewSize(size, container)) return false;
    setBounceable(true);
    setClippingToBounds(true);
    setDelegate(nullptr);
    return true;
}
