/*
 * Shows a number as a row of digit sprites from one sheet. Text passes through takeDigits, which
 * keeps the digits, and layout, which places one sprite per digit in batch_ and sizes the label to
 * the row. The frames are looked up once, retained in frames_ and released by the destructor.
 */
#include "hall/ui/NumberLabel.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/nodes/SpriteBatchNode.h"

NumberLabel* NumberLabel::createWithString(const char* text, const char* plist, const char* texture,
                                           const char* prefix) {
    NumberLabel* label = new (std::nothrow) NumberLabel();
    return engine::finishCreate(label,
                                label != nullptr && label->initWithString(text, plist, texture, prefix));
}

NumberLabel* NumberLabel::create(const char* plist, const char* texture, const char* prefix) {
    return createWithString("", plist, texture, prefix);
}

bool NumberLabel::initWithString(const char* text, const char* plist, const char* texture,
                                 const char* prefix) {
    if (!Sprite::init()) return false;
    if (plist == nullptr || texture == nullptr) return false;
    // The frames have to be in the cache before layout asks for them by name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture);
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    batch_ = engine::SpriteBatchNode::create(texture, 29);
    if (batch_ == nullptr) return false;
    addChild(batch_);
    prefix_ = prefix ? prefix : "";
    takeDigits(text);
    layout();
    return true;
}

NumberLabel::~NumberLabel() {
    for (engine::SpriteFrame*& frame : frames_) HC_SAFE_RELEASE_NULL(frame);
}

void NumberLabel::setString(const char* text) {
    digits_.clear();
    takeDigits(text);
    layout();
}

// 16 bytes hold the longest 32-bit value, -2147483648, with its terminator. The sign is dropped by
// takeDigits, so -45 shows 45.
void NumberLabel::setNumber(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    setString(text);
}

// Appends, so setString clears digits_ first. "1,250" leaves 1250, and only 0 to 9 get through,
// which keeps the index in digitFrame within range.
void NumberLabel::takeDigits(const char* text) {
    if (text == nullptr) return;
    for (const char* p = text; *p; ++p)
        if (*p >= '0' && *p <= '9') digits_.push_back(*p);
}

engine::SpriteFrame* NumberLabel::digitFrame(char d) {
    engine::SpriteFrame*& frame = frames_[d - '0'];
    // A frame that is not found stays null and is looked up again at the next use.
    if (!frame) {
        frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(prefix_ + d + ".png");
        if (frame) frame->retain();
    }
    return frame;
}

void NumberLabel::layout() {
    // The digit sprites already there are reused, so a new number of as many digits allocates
    // nothing.
    float x = 0, height = 0;
    // Counts the sprites placed so far and is also the index of the next one to reuse. Going from
    // 128 to 45 reuses two sprites, and the loop at the end removes the third.
    size_t used = 0;
    for (char d : digits_) {
        engine::SpriteFrame* frame = digitFrame(d);
        if (frame == nullptr) continue;  // a missing frame is the art's concern; nothing to place
        engine::Sprite* digit = nullptr;
        if (used < batch_->getChildrenCount()) {
            digit = static_cast<engine::Sprite*>(batch_->getChildren()[used]);
            digit->setDisplayFrame(frame);
        } else {
            digit = engine::Sprite::createWithSpriteFrame(frame);
            if (digit == nullptr) continue;
            digit->setAnchorPoint(engine::Point(0, 0));
            batch_->addChild(digit);
        }
        ++used;
        digit->setPosition(engine::Point(x, 0));
        x += digit->getContentSize().width;
        height = std::max(height, digit->getContentSize().height);
    }
    while (batch_->getChildrenCount() > used) batch_->removeChild(batch_->getChildren().back(), true);
    // Digits 20 and 12 wide stand at 0 and 20 and give a width of 32; with no digits the size is 0
    // by 0.
    setContentSize(engine::Size(x, height));
}
