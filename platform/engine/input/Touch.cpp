/*
 * Stores a finger's start, previous and current points in view space and converts them to GL space
 * on request. moveTo shifts the current point to the previous one and leaves the start alone.
 */
#include "platform/engine/input/Touch.h"

#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Node.h"

namespace engine {

Touch* Touch::create(int id, const Point& viewPoint) {
    Touch* touch = new (std::nothrow) Touch(id, viewPoint);
    return finishCreate(touch, touch != nullptr);
}

namespace {

Point viewToGL(const Point& p) {
    // Flips y only: in a design area 640 high, view y 100 becomes 540.
    return Point(p.x, Director::getInstance()->getWinSize().height - p.y);
}

}  // namespace

Point Touch::getLocation() const {
    return viewToGL(point_);
}

Point Touch::getPreviousLocation() const {
    return viewToGL(previous_);
}

Point Touch::getStartLocation() const {
    return viewToGL(start_);
}

Point Touch::getDelta() const {
    // Taken after the flip, so a finger moving up from view y 100 to 90 gives +10.
    return getLocation() - getPreviousLocation();
}

Point Touch::locationInNode(const Node* node) const {
    return node ? node->convertToNodeSpace(getLocation()) : getLocation();
}

Point Touch::locationInNodeAR(const Node* node) const {
    return node ? node->convertToNodeSpaceAR(getLocation()) : getLocation();
}

void Touch::moveTo(const Point& viewPoint) {
    previous_ = point_;
    point_ = viewPoint;
}

Event* Event::create() {
    Event* event = new (std::nothrow) Event();
    return finishCreate(event, event != nullptr);
}

}  // namespace engine
