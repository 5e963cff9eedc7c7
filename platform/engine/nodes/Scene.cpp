/*
 * Prepares a tree's root node, taking its content size from the director's window once, at init.
 */
#include "platform/engine/nodes/Scene.h"

#include "platform/engine/director/Director.h"

namespace engine {

bool Scene::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
