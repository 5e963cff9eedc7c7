/*
 * Groups sprites under one node that holds a single retained texture, and tells each sprite which
 * batch it belongs to. Both ways of creating it end in initWithTexture. The overrides for adding
 * and removing leave the child list to Node and set or clear the sprite's batch pointer around
 * that call.
 */
#include "platform/engine/nodes/SpriteBatchNode.h"

#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/Sprite.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned int capacity) {
    SpriteBatchNode* b = new (std::nothrow) SpriteBatchNode();
    return finishCreate(b, b != nullptr && b->initWithFile(file, capacity));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned int capacity) {
    SpriteBatchNode* b = new (std::nothrow) SpriteBatchNode();
    return finishCreate(b, b != nullptr && b->initWithTexture(texture, capacity));
}

// Children retained elsewhere may outlive the batch, so their pointers back to it are cleared
// here.
SpriteBatchNode::~SpriteBatchNode() {
    for (Node* child : children_) {
        if (Sprite* s = dynamic_cast<Sprite*>(child)) s->setBatchNode(nullptr);
    }
    HC_SAFE_RELEASE(texture_);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned int capacity) {
    if (!texture) {
        HC_LOGW("SpriteBatchNode::initWithTexture , null texture");
        return false;
    }
    if (!Node::init()) return false;
    texture->retain();
    texture_ = texture;
    // Zero must not be stored, since the doubling loop in addChild could never grow it and would
    // not end.
    capacity_ = capacity == 0 ? kDefaultCapacity : capacity;
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned int capacity) {
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    if (!texture) {
        HC_LOGW("SpriteBatchNode::initWithFile , no texture for %s", file.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

// A null child fails the cast and is refused like a non-sprite. Capacity grows by doubling: from
// 29, the thirtieth child makes it 58.
void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    Sprite* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        HC_LOGW("SpriteBatchNode::addChild , only sprites can be added");
        return;
    }
    if (sprite->getParent()) {
        Node::addChild(child, zOrder, tag);  // refused and logged by the node
        return;
    }
    if (sprite->getTexture() && sprite->getTexture() != texture_)
        HC_LOGW("SpriteBatchNode::addChild , sprite on another texture (tag %d)", tag);
    Node::addChild(child, zOrder, tag);
    // The base call can refuse the child, which then must not get a batch pointer.
    if (sprite->getParent() != this) return;
    sprite->setBatchNode(this);
    while (children_.size() > capacity_) capacity_ = capacity_ * 2;
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    Sprite* sprite = dynamic_cast<Sprite*>(child);
    // Done before the base call, after which the child may no longer exist.
    if (sprite && sprite->getParent() == this) sprite->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (Node* child : children_) {
        if (Sprite* s = dynamic_cast<Sprite*>(child)) s->setBatchNode(nullptr);
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

}  // namespace engine
