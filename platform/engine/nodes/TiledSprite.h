#pragma once
// A sprite that repeats its texture over a size: the texture rectangle is (0, 0, size) and the texture
// is sampled with repeat wrapping in both directions (a renderer sets GL_REPEAT-style wrapping for
// it; non-power-of-two textures repeat as well here). Columns and rows count the copies, the last ones
// possibly cut.

#include <string>

#include "platform/engine/nodes/Sprite.h"

namespace engine {

class TiledSprite : public Sprite {
public:
    // Null (logged) when the texture is missing or the size is not positive.
    static TiledSprite* create(const std::string& file, const Size& size);
    static TiledSprite* createWithTexture(Texture2D* texture, const Size& size);

    bool initWithTexture(Texture2D* texture, const Size& size);
    using Sprite::initWithTexture;
    // A size that is not positive is refused (logged) and the old one kept.
    void setTiledSize(const Size& size);
    const Size& getTiledSize() const { return contentSize_; }
    int getColumns() const;
    int getRows() const;
    bool isRepeatWrap() const { return true; }

    TiledSprite() = default;
};

}  // namespace engine
