/*
 * Shows one rectangle of a texture, given directly or through a sprite frame that may be trimmed
 * or rotated. The factories end in an init method, and those for files and frame names look up
 * their picture in the shared caches first. Frames are applied by setDisplayFrame, which stores
 * the trim offset, swaps the texture and then sets the rectangle. Changes of rectangle or flip go
 * through updateOffsetPosition, which places the trimmed picture inside the untrimmed content box.
 */
#include "platform/engine/nodes/Sprite.h"

#include "platform/engine/art/Animation.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

Sprite* Sprite::create() {
    Sprite* s = new (std::nothrow) Sprite();
    // A failed allocation skips init and reaches finishCreate as false, as in the factories below.
    return finishCreate(s, s != nullptr && s->init());
}

Sprite* Sprite::create(const std::string& filename) {
    Sprite* s = new (std::nothrow) Sprite();
    return finishCreate(s, s != nullptr && s->initWithFile(filename));
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Sprite* s = new (std::nothrow) Sprite();
    return finishCreate(s, s != nullptr && s->initWithFile(filename, rect));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = new (std::nothrow) Sprite();
    return finishCreate(s, s != nullptr && s->initWithTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    Sprite* s = new (std::nothrow) Sprite();
    return finishCreate(s, s != nullptr && s->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = new (std::nothrow) Sprite();
    return finishCreate(s, s != nullptr && s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* s = new (std::nothrow) Sprite();
    return finishCreate(s, s != nullptr && s->initWithSpriteFrameName(name));
}

Sprite* Sprite::create(const char* filename) {
    // A std::string must not be built from a null pointer, so null is turned away before the
    // conversion.
    if (!filename) {
        HC_LOGW("Sprite::create , null file name");
        return nullptr;
    }
    return create(std::string(filename));
}

Sprite* Sprite::createWithSpriteFrameName(const char* name) {
    if (!name) {
        HC_LOGW("Sprite::createWithSpriteFrameName , null frame name");
        return nullptr;
    }
    return createWithSpriteFrameName(std::string(name));
}

Sprite::~Sprite() {
    HC_SAFE_RELEASE(frame_);
    HC_SAFE_RELEASE(texture_);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    // An empty rectangle gives a content size of 0, and draw does nothing until a texture is set.
    setTextureRect(Rect::ZERO);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        HC_LOGW("Sprite::initWithTexture , null texture");
        return false;
    }
    Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        HC_LOGW("Sprite::initWithTexture , null texture");
        return false;
    }
    // Written as negated comparisons so that not-a-number is refused too; a size of 0 is accepted.
    if (!(rect.size.width >= 0.0f) || !(rect.size.height >= 0.0f)) {
        HC_LOGW("Sprite::initWithTexture , negative rectangle %.1f x %.1f refused",
                static_cast<double>(rect.size.width), static_cast<double>(rect.size.height));
        return false;
    }
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setTexture(texture);
    // Treats the rectangle as untrimmed, so the content size equals its size.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        HC_LOGW("Sprite::initWithSpriteFrame , null frame");
        return false;
    }
    // This pass checks the frame's texture and rectangle and sets up the node with the trimmed
    // size; setDisplayFrame then adds the trim offset and the original size.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) {
        HC_LOGW("Sprite::initWithSpriteFrameName , no frame named %s", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty()) {
        HC_LOGW("Sprite::initWithFile , empty file name");
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        HC_LOGW("Sprite::initWithFile , no texture for %s", filename.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = filename.empty() ? nullptr : TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        HC_LOGW("Sprite::initWithFile , no texture for %s", filename.c_str());
        return false;
    }
    // An empty rectangle is used as it is and gives a sprite of size 0; it does not stand for the
    // whole picture as in Scale9Sprite.
    return initWithTexture(texture, rect, false);
}

// Leaves the rectangle and the frame as they are, so a texture with another layout needs
// setTextureRect or setDisplayFrame as well. Null is accepted and stops the drawing.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // Retaining first keeps the new texture alive should the old one hold its last reference.
    HC_SAFE_RETAIN(texture);
    HC_SAFE_RELEASE(texture_);
    texture_ = texture;
    noteDrawn();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    // Has to come before updateOffsetPosition, which reads the content size.
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

void Sprite::updateOffsetPosition() {
    // The quad is centred in the content box, moved by the trim offset; a flip mirrors the offset.
    Point offset = unflippedOffset_;
    if (flipX_) offset.x = -offset.x;
    if (flipY_) offset.y = -offset.y;
    // A 60 wide rectangle in a 100 wide box with offset 5 starts at 5 + 20 = 25, leaving 15 on the
    // right; flipped, it starts at -5 + 20 = 15, leaving 25.
    offsetPosition_.x = offset.x + (contentSize_.width - rect_.size.width) / 2.0f;
    offsetPosition_.y = offset.y + (contentSize_.height - rect_.size.height) / 2.0f;
    noteDrawn();  // a new rectangle, frame or flip ends here
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        HC_LOGW("Sprite::setDisplayFrame , null frame ignored");
        return;
    }
    // Safe order when the frame is the one already held: its count never drops to 0 in between.
    frame->retain();
    HC_SAFE_RELEASE(frame_);
    frame_ = frame;
    // Stored before setTextureRect, which computes the quad's position from it.
    unflippedOffset_ = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::setDisplayFrameWithName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) {
        HC_LOGW("Sprite::setDisplayFrameWithName , no frame named %s", name.c_str());
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, int index) {
    Animation* animation = AnimationCache::getInstance()->animationByName(animationName);
    if (!animation) {
        HC_LOGW("Sprite::setDisplayFrameWithAnimationName , no animation named %s", animationName.c_str());
        return;
    }
    const auto& frames = animation->getFrames();
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= frames.size()) {
        HC_LOGW("Sprite::setDisplayFrameWithAnimationName , index %d out of %zu frames", index,
                frames.size());
        return;
    }
    // An animation frame that yields a null sprite frame is logged and ignored by setDisplayFrame.
    setDisplayFrame(frames[static_cast<size_t>(index)]->getSpriteFrame());
}

// Compares texture, rectangle and offset, not the frame pointer, so a different frame object with
// equal values counts as displayed. Rotation and original size play no part.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    return frame->getTexture() == texture_ && frame->getRect() == rect_ &&
           frame->getOffset() == unflippedOffset_;
}

void Sprite::setFlipX(bool flip) {
    if (flipX_ == flip) return;
    flipX_ = flip;
    // The trim offset is mirrored with the picture, so a flip moves the quad of an unevenly
    // trimmed frame.
    updateOffsetPosition();
}

void Sprite::setFlipY(bool flip) {
    if (flipY_ == flip) return;
    flipY_ = flip;
    updateOffsetPosition();
}

void Sprite::draw() {
    Renderer& renderer = Renderer::instance();
    if (!renderer.hasTarget() || !texture_) return;
    // Only the trimmed rectangle is drawn. The part passed after the rotation flag is relative to
    // rect_, hence its origin of 0, 0 and its full size.
    renderer.drawTexture(this, getQuadRect(), texture_, rect_, rectRotated_,
                         Rect(0, 0, rect_.size.width, rect_.size.height), flipX_, flipY_,
                         Color4B(color_.r, color_.g, color_.b, opacity_));
}

}  // namespace engine
