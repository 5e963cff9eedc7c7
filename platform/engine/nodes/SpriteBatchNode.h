#pragma once
// A node that draws all its sprite children from one texture in one batch. Only sprites may be
// children (anything else is refused with a log line); a sprite on another texture is accepted with a
// warning (a renderer would draw it from the batch's texture). The capacity is the number of quads
// reserved; it grows (doubling) when more sprites are added. Children keep their own z order and
// tags; each knows its batch through Sprite::getBatchNode.

#include <string>

#include "platform/engine/nodes/Node.h"

namespace engine {

class Texture2D;

class SpriteBatchNode : public Node {
public:
    static constexpr unsigned int kDefaultCapacity = 29;

    // Capacity 0 takes the default.
    static SpriteBatchNode* create(const std::string& file, unsigned int capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned int capacity = kDefaultCapacity);
    ~SpriteBatchNode() override;

    bool initWithTexture(Texture2D* texture, unsigned int capacity);
    bool initWithFile(const std::string& file, unsigned int capacity);

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    Texture2D* getTexture() const { return texture_; }
    unsigned int getCapacity() const { return capacity_; }

    SpriteBatchNode() = default;

private:
    Texture2D* texture_ = nullptr;  // retained
    unsigned int capacity_ = kDefaultCapacity;
};

}  // namespace engine
