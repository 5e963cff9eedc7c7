#pragma once
// Textures by key. A file's key is its full path as the file utilities resolve it (the name as given
// when it resolves nowhere); lookups and removals accept the full path, the name that resolves to it,
// or a trailing part of the key after a '/' ("erweima.pvr.ccz"). Main thread only.

#include <map>
#include <string>

#include "platform/engine/base/Geometry.h"

namespace engine {

class Image;
class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    // Releases every texture and drops the cache.
    static void destroyInstance();

    // The cached texture of the file, decoding it on first use; null (logged) when the file is missing
    // or does not decode.
    Texture2D* addImage(const std::string& path);
    // As addImage, but a file that is missing or does not decode (a compressed texture container)
    // becomes a texture of the given pixel size without pixels. Null when that size is unusable too.
    Texture2D* addImage(const std::string& path, int fallbackPixelsWide, int fallbackPixelsHigh);
    // A texture made from an image under the given key (replacing an older one of that key).
    Texture2D* addUIImage(const Image& image, const std::string& key);

    Texture2D* textureForKey(const std::string& key) const;
    // The key of a cached texture, or empty.
    std::string keyForTexture(const Texture2D* texture) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops the textures that nothing else holds.
    void removeUnusedTextures();
    size_t count() const { return textures_.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    static std::string keyFor(const std::string& path);
    std::map<std::string, Texture2D*>::const_iterator find(const std::string& key) const;
    Texture2D* load(const std::string& path, bool sizeFallback, int w, int h);

    std::map<std::string, Texture2D*> textures_;  // retained
};

}  // namespace engine
