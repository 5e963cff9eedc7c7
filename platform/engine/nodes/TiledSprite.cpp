/*
 * Covers an area with copies of a texture by giving Sprite a texture rectangle as large as the
 * area, even where that exceeds the texture. Creation and resizing both check the size first, then
 * hand the rectangle to Sprite. Columns and rows are not stored but worked out from the current
 * content size.
 */
#include "platform/engine/nodes/TiledSprite.h"

#include <cmath>

#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"

namespace engine {

namespace {

// NaN already fails the comparisons; isfinite is there to refuse infinity.
bool positive(const Size& s) {
    return s.width > 0.0f && s.height > 0.0f && std::isfinite(s.width) && std::isfinite(s.height);
}

// A cut copy counts as a whole one: length 100 over tile 32 is 3.125 and gives 4. A tile of zero
// size gives 0 instead of a division by zero.
int copies(float length, float tile) {
    return tile > 0.0f ? static_cast<int>(std::ceil(length / tile)) : 0;
}

}  // namespace

TiledSprite* TiledSprite::create(const std::string& file, const Size& size) {
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    if (!texture) {
        HC_LOGW("TiledSprite::create , no texture for %s", file.c_str());
        return nullptr;
    }
    return createWithTexture(texture, size);
}

TiledSprite* TiledSprite::createWithTexture(Texture2D* texture, const Size& size) {
    TiledSprite* s = new (std::nothrow) TiledSprite();
    return finishCreate(s, s != nullptr && s->initWithTexture(texture, size));
}

bool TiledSprite::initWithTexture(Texture2D* texture, const Size& size) {
    if (!positive(size)) {
        HC_LOGW("TiledSprite::initWithTexture , size %.1f x %.1f refused", static_cast<double>(size.width),
                static_cast<double>(size.height));
        return false;
    }
    return Sprite::initWithTexture(texture, Rect(0, 0, size.width, size.height), false);
}

void TiledSprite::setTiledSize(const Size& size) {
    if (!positive(size)) {
        HC_LOGW("TiledSprite::setTiledSize , size %.1f x %.1f refused", static_cast<double>(size.width),
                static_cast<double>(size.height));
        return;
    }
    setTextureRect(Rect(0, 0, size.width, size.height));
}

int TiledSprite::getColumns() const {
    return texture_ ? copies(contentSize_.width, texture_->getContentSize().width) : 0;
}

int TiledSprite::getRows() const {
    return texture_ ? copies(contentSize_.height, texture_->getContentSize().height) : 0;
}

}  // namespace engine
