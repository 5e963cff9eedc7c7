#pragma once
// A node that shows a rectangle of a texture: from a file, a texture and rectangle, or a sprite frame
// (by object or by name in the sprite-frame cache). Without a texture it is an empty sprite of size
// (0, 0) that may still hold children.
//
// Geometry: the content size is the untrimmed size of the picture; the drawn quad is the texture
// rectangle's size placed at the offset position inside the content box (trimmed frames are drawn off
// centre by their offset). Flipping mirrors the quad inside the content box and its texture
// coordinates, never the node's transform, so bounding boxes and children do not move. A rectangle
// may exceed the texture (the texture then repeats; see TiledSprite).
//
// Bad input (missing file, unknown frame name, null texture or frame) gives null from create with one
// log line; setDisplayFrame(nullptr) is logged and ignored.

#include <string>

#include "platform/engine/nodes/Node.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // An empty sprite (no texture).
    static Sprite* create();
    // The whole picture of a file (through the texture cache), or a rectangle of it (points).
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    // C-text forms: a null text is logged and gives null.
    static Sprite* create(const char* filename);
    static Sprite* createWithSpriteFrameName(const char* name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    // --- texture and rectangle
    Texture2D* getTexture() const { return texture_; }
    // Retained; the rectangle is left as it is.
    virtual void setTexture(Texture2D* texture);
    // Sets the rectangle (points) with the content size equal to its size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // Where the drawn quad's lower-left corner lies in the content box (points), after flipping.
    const Point& getOffsetPosition() const { return offsetPosition_; }
    // The drawn quad in the node's own space.
    Rect getQuadRect() const { return Rect(offsetPosition_, rect_.size); }

    // --- frames
    // Shows the frame: texture, rectangle, rotation, trim offset and untrimmed size.
    virtual void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    // By name in the sprite-frame cache; false (logged) when missing.
    bool setDisplayFrameWithName(const std::string& name);
    // Frame `index` of a cached animation; logged and ignored when either is missing.
    void setDisplayFrameWithAnimationName(const std::string& animationName, int index);
    // The frame last shown (retained by the sprite), null when the picture came from a file/texture.
    SpriteFrame* getDisplayFrame() const { return frame_; }
    // Whether the frame's texture, rectangle and offset are the ones shown.
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;

    // --- flips
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // --- batch
    SpriteBatchNode* getBatchNode() const { return batchNode_; }
    // Set by the batch node when the sprite is added to it or removed.
    void setBatchNode(SpriteBatchNode* batch) { batchNode_ = batch; }

    // The quad through the renderer (nothing without a render target or a texture).
    void draw() override;

    Sprite() = default;

protected:
    void updateOffsetPosition();

    Texture2D* texture_ = nullptr;  // retained
    SpriteFrame* frame_ = nullptr;  // retained
    SpriteBatchNode* batchNode_ = nullptr;
    Rect rect_;
    bool rectRotated_ = false;
    Point unflippedOffset_;  // trim offset of the frame's centre from the picture's centre (points)
    Point offsetPosition_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
