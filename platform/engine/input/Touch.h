#pragma once
// One finger on the screen, from touch-down to lift or cancel. The dispatcher keeps one Touch per
// live host id, so the handlers of a multi-touch gesture see distinct objects.
//
// Locations "in view" are design points measured from the top-left corner of the design area (y
// down, as the host reports them); the plain locations are GL design points (y up), the space of
// the node tree.

#include "platform/engine/base/Geometry.h"
#include "platform/engine/base/Ref.h"

namespace engine {

class Node;

class Touch : public Ref {
public:
    static Touch* create(int id, const Point& viewPoint);

    int getID() const { return id_; }

    Point getLocationInView() const { return point_; }
    Point getPreviousLocationInView() const { return previous_; }
    Point getStartLocationInView() const { return start_; }
    Point getLocation() const;
    Point getPreviousLocation() const;
    Point getStartLocation() const;
    // Current minus previous location (GL).
    Point getDelta() const;

    // The location in the node's space (origin bottom-left) and measured from its anchor point.
    Point locationInNode(const Node* node) const;
    Point locationInNodeAR(const Node* node) const;

    // A new position of the finger; the current one becomes the previous one.
    void moveTo(const Point& viewPoint);

private:
    Touch(int id, const Point& viewPoint)
        : id_(id), point_(viewPoint), previous_(viewPoint), start_(viewPoint) {}

    int id_;
    Point point_;
    Point previous_;
    Point start_;
};

// Passed with every touch callback; carries nothing besides its identity.
class Event : public Ref {
public:
    static Event* create();

private:
    Event() = default;
};

}  // namespace engine
