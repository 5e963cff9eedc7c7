/*
 * Loads a sprite sheet into the shared frame cache and holds its own reference to the texture,
 * found through one frame, until release or destruction.
 */
#include "table/framework/TableArt.h"

#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"

TableSheet::TableSheet(const char* plist, const char* anyFrame) : plist_(plist) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(plist);
    if (engine::SpriteFrame* frame = frames->spriteFrameByName(anyFrame)) texture_ = frame->getTexture();
    if (texture_) texture_->retain();
}

TableSheet::~TableSheet() {
    if (texture_) texture_->release();
}

void TableSheet::release() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist_);
    if (!texture_) return;
    engine::TextureCache::getInstance()->removeTexture(texture_);
    texture_->release();
    // Cleared so that the destructor, or a second release, does not give up the same reference
    // twice.
    texture_ = nullptr;
}
