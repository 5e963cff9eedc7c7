#include "hall/ui/NumberLabel.h"

#include <algorithm>
#include <cstdio>
#include <new>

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

void NumberLabel::setString(const char* text) {
    batch_->removeAllChildrenWithCleanup(true);
    digits_.clear();
    takeDigits(text);
    layout();
}

void NumberLabel::setNumber(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    setString(text);
}

void NumberLabel::takeDigits(const char* text) {
    if (text == nullptr) return;
    for (const char* p = text; *p; ++p)
        if (*p >= '0' && *p <= '9') digits_.push_back(*p);
}

void NumberLabel::layout() {
    float x = 0, height = 0;
    for (char d : digits_) {
        std::string name = prefix_ + d + ".png";
        engine::Sprite* digit = engine::Sprite::createWithSpriteFrameName(name);
        if (digit == nullptr) continue;  // a missing frame is the art's concern; nothing to place
        digit->setAnchorPoint(engine::Point(0, 0));
        digit->setPosition(engine::Point(x, 0));
        batch_->addChild(digit);
        x += digit->getContentSize().width;
        height = std::max(height, digit->getContentSize().height);
    }
    setContentSize(engine::Size(x, height));
}
