/*
 * Sets a layer up with the Director's window size as content size and a centred anchor that
 * positioning ignores.
 */
#include "platform/engine/Layer.h"

#include "platform/engine/Director.h"

namespace engine {

bool Layer::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
