/*
 * Cuts a picture into nine slices and draws them stretched to the node's content size. The
 * factories lead through an init method to initWithPicture, which takes hold of the texture and
 * optional frame and then sets the insets. Changes of picture, insets or size end in layoutSlices,
 * which refills slices_ from originalSize_, capInsets_ and contentSize_; draw only passes the
 * stored slices to the renderer. The insets asked for are kept apart from the clamped ones in use,
 * so that a change of frame can clamp them anew.
 */
#include "platform/engine/nodes/Scale9Sprite.h"

#include <algorithm>

#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

namespace {

// The initialiser runs only when the allocation succeeded; either failure reaches finishCreate as
// false.
template <class F>
Scale9Sprite* make(F&& initialise) {
    Scale9Sprite* s = new (std::nothrow) Scale9Sprite();
    return finishCreate(s, s != nullptr && initialise(s));
}

// Splits `length` into caps a and b and a centre; the caps shrink in proportion when they do not fit.
void splitAxis(float length, float a, float b, float& outA, float& outCentre, float& outB) {
    // Also takes the exact fit, where the centre comes out as 0.
    if (length >= a + b) {
        outA = a;
        outB = b;
        outCentre = length - a - b;
        return;
    }
    float caps = a + b;
    outA = caps > 0.0f ? length * a / caps : 0.0f;
    // Taken as the remainder so that both caps add up to the length: caps 40 and 20 in a length of
    // 30 become 20 and 10.
    outB = caps > 0.0f ? length - outA : 0.0f;
    outCentre = 0.0f;
}

}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    return make([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, Rect::ZERO, Rect::ZERO); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, rect, Rect::ZERO); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

// With the rectangle first it means cap insets over the whole picture; in the overload with the
// file first, a lone rectangle selects a part of the picture.
Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, Rect::ZERO, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, Rect::ZERO); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, Rect::ZERO); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const char* name) {
    // Passing the const char* on picks the overload below, so its null check covers this form too.
    return createWithSpriteFrameName(name, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const char* name, const Rect& capInsets) {
    if (!name) {
        HC_LOGW("Scale9Sprite::createWithSpriteFrameName , null frame name");
        return nullptr;
    }
    // The explicit std::string selects the other overload; passing the bare pointer would make
    // this method call itself.
    return createWithSpriteFrameName(std::string(name), capInsets);
}

Scale9Sprite::~Scale9Sprite() {
    HC_SAFE_RELEASE(frame_);
    HC_SAFE_RELEASE(texture_);
}

// Leaves the sprite without a picture. setSpriteFrame can supply one later but keeps the content
// size, so the size has to be set separately for the slices to show.
bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    layoutSlices();
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) {
        HC_LOGW("Scale9Sprite::initWithSpriteFrame , null frame");
        return false;
    }
    // A frame without a texture is refused in initWithPicture.
    return initWithPicture(frame->getTexture(), frame, frame->getRect(), frame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) {
        HC_LOGW("Scale9Sprite::initWithSpriteFrameName , no frame named %s", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    if (!texture) {
        HC_LOGW("Scale9Sprite::initWithFile , no texture for %s", file.c_str());
        return false;
    }
    Rect picture = rect;
    // A rectangle lacking width or height, not just Rect::ZERO, selects the whole picture.
    if (picture.size.width <= 0.0f || picture.size.height <= 0.0f) {
        Size s = texture->getContentSize();
        picture = Rect(0, 0, s.width, s.height);
    }
    return initWithPicture(texture, nullptr, picture, picture.size, capInsets);
}

bool Scale9Sprite::initWithPicture(Texture2D* texture, SpriteFrame* frame, const Rect& rect,
                                   const Size& original, const Rect& capInsets) {
    // The negated comparisons refuse not-a-number as well as zero and negative sizes. Refusal
    // comes before the fields are touched, so a picture already held stays in place.
    if (!texture || !(original.width > 0.0f) || !(original.height > 0.0f)) {
        HC_LOGW("Scale9Sprite::init , no picture or an empty one");
        return false;
    }
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    // Retained before the old one is released, since both may be the same texture.
    texture->retain();
    HC_SAFE_RELEASE(texture_);
    texture_ = texture;
    HC_SAFE_RETAIN(frame);
    HC_SAFE_RELEASE(frame_);
    frame_ = frame;
    pictureRect_ = rect;
    originalSize_ = original;
    requestedInsets_ = capInsets;
    // Written straight to the field, so the slices are laid out once, by setCapInsets below, when
    // the insets are known.
    contentSize_ = original;
    setCapInsets(capInsets);
    return true;
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        HC_LOGW("Scale9Sprite::setSpriteFrame , null frame ignored");
        return false;
    }
    Size keep = contentSize_;
    // The new frame is retained first, so setting the frame already held cannot destroy it.
    frame->retain();
    HC_SAFE_RELEASE(frame_);
    frame_ = frame;
    frame->getTexture()->retain();
    HC_SAFE_RELEASE(texture_);
    texture_ = frame->getTexture();
    pictureRect_ = frame->getRect();
    originalSize_ = frame->getOriginalSize();
    contentSize_ = keep;
    // Starts again from the insets asked for, not the clamped ones: insets cut down for a small
    // picture regain their full size on a larger one, and Rect::ZERO takes the thirds of the new
    // picture.
    setCapInsets(requestedInsets_);
    return true;
}

void Scale9Sprite::setContentSize(const Size& size) {
    // Not-a-number fails the comparison too and becomes 0.
    Size s(size.width > 0.0f ? size.width : 0.0f, size.height > 0.0f ? size.height : 0.0f);
    if (s != size) HC_LOGW("Scale9Sprite::setContentSize , negative size taken as 0");
    Node::setContentSize(s);
    layoutSlices();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    requestedInsets_ = capInsets;
    const float w = originalSize_.width;
    const float h = originalSize_.height;
    Rect r = capInsets;
    // All zeros stand for the default thirds, while a rectangle such as (10, 10, 0, 0) is kept as
    // an empty centre.
    if (r.equals(Rect::ZERO)) {
        r = Rect(w / 3.0f, h / 3.0f, w / 3.0f, h / 3.0f);
    } else {
        Rect clamped = r;
        // The origin is clamped first because it limits the size. On a 60 wide picture, x 50 and
        // width 40 become x 50 and width 10, leaving no right cap.
        clamped.origin.x = std::min(std::max(0.0f, r.origin.x), w);
        clamped.origin.y = std::min(std::max(0.0f, r.origin.y), h);
        clamped.size.width = std::min(std::max(0.0f, r.size.width), w - clamped.origin.x);
        clamped.size.height = std::min(std::max(0.0f, r.size.height), h - clamped.origin.y);
        if (!clamped.equals(r)) HC_LOGW("Scale9Sprite::setCapInsets , insets outside the picture clamped");
        r = clamped;
    }
    capInsets_ = r;
    layoutSlices();
}

// Moves the left edge of the centre and keeps its right edge: x 20 and width 20 with v 30 become x
// 30 and width 10. A value past the right edge gives a negative width, which setCapInsets turns
// into 0. The result replaces the requested insets, so defaulted thirds become fixed numbers from
// then on.
void Scale9Sprite::setInsetLeft(float v) {
    Rect r = capInsets_;
    r.size.width += r.origin.x - v;
    r.origin.x = v;
    setCapInsets(r);
}

void Scale9Sprite::setInsetTop(float v) {
    Rect r = capInsets_;
    r.size.height += r.origin.y - v;
    r.origin.y = v;
    setCapInsets(r);
}

void Scale9Sprite::setInsetRight(float v) {
    Rect r = capInsets_;
    // The left cap stays and the centre takes up the change: 60 wide with a left cap of 20 and v
    // 10 gives a centre of 30.
    r.size.width = originalSize_.width - v - r.origin.x;
    setCapInsets(r);
}

void Scale9Sprite::setInsetBottom(float v) {
    Rect r = capInsets_;
    r.size.height = originalSize_.height - v - r.origin.y;
    setCapInsets(r);
}

void Scale9Sprite::layoutSlices() {
    const float left = capInsets_.origin.x;
    const float top = capInsets_.origin.y;
    const float centreW = capInsets_.size.width;
    const float centreH = capInsets_.size.height;
    // Keeps a rounding error in the subtraction from giving a negative cap.
    const float right = std::max(0.0f, originalSize_.width - left - centreW);
    const float bottom = std::max(0.0f, originalSize_.height - top - centreH);

    float dl, dcw, dr, db, dch, dt;
    splitAxis(contentSize_.width, left, right, dl, dcw, dr);
    // Bottom goes before top because node space runs upwards, whereas the source rows run
    // downwards.
    splitAxis(contentSize_.height, bottom, top, db, dch, dt);

    const float srcX[3] = {0.0f, left, left + centreW};
    const float srcW[3] = {left, centreW, right};
    const float srcY[3] = {0.0f, top, top + centreH};  // from the top
    const float srcH[3] = {top, centreH, bottom};
    const float dstX[3] = {0.0f, dl, dl + dcw};
    const float dstW[3] = {dl, dcw, dr};
    const float dstY[3] = {db + dch, db, 0.0f};  // rows top, middle, bottom in node space
    const float dstH[3] = {dt, dch, db};
    // A 60 x 60 picture cut in thirds and shown at 100 x 40 gets columns of 20, 60 and 20 and rows
    // of 20, 0 and 20; slice 0 then goes from source (0, 0) to dest (0, 20), and the centre has no
    // height.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Slice& s = slices_[row * 3 + col];
            s.source = Rect(srcX[col], srcY[row], srcW[col], srcH[row]);
            s.dest = Rect(dstX[col], dstY[row], dstW[col], dstH[row]);
        }
    }
    noteDrawn();  // every change of picture, insets or size ends here
}

const Scale9Sprite::Slice& Scale9Sprite::getSlice(int index) const {
    if (index < 0 || index > 8) {
        HC_LOGW("Scale9Sprite::getSlice , index %d out of 0-8", index);
        return slices_[4];
    }
    return slices_[index];
}

void Scale9Sprite::draw() {
    Renderer& renderer = Renderer::instance();
    if (!renderer.hasTarget() || !texture_) return;
    // Only a frame can be stored rotated; a picture from a file has no frame.
    const bool rotated = frame_ && frame_->isRotated();
    const Color4B tint(color_.r, color_.g, color_.b, opacity_);
    // The picture as stored: a frame's rectangle keeps its unrotated size; a trimmed frame is drawn
    // as if untrimmed (the slices are cut from the original size).
    const Rect picture(pictureRect_.origin, originalSize_);
    for (const Slice& s : slices_) {
        renderer.drawTexture(this, s.dest, texture_, picture, rotated, s.source, false, false, tint);
    }
}

}  // namespace engine
