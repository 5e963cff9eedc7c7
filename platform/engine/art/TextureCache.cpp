/*
 * Keeps one retained texture per key and shares it between callers. Loading resolves the path to a
 * key, returns a cached entry if there is one, and otherwise reads and decodes the file, with a
 * size-only texture as the optional last resort. Lookups and removals by key go through one search
 * that tries ever looser matches. Each entry owns one reference, which is released when the entry
 * is removed or replaced.
 */
#include "platform/engine/art/TextureCache.h"

#include "platform/engine/art/Image.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/FileUtils.h"

namespace engine {

namespace {
TextureCache* s_cache = nullptr;

// The '/' test keeps a part from matching the middle of a file name. For key "ui/hero.png" and
// part "hero.png" the sizes are 11 and 8, and the character at index 2 is '/', so it matches;
// "ro.png" does not. The strict size comparison guarantees that this character exists.
bool endsWithPart(const std::string& key, const std::string& part) {
    return key.size() > part.size() && key.compare(key.size() - part.size(), part.size(), part) == 0 &&
           key[key.size() - part.size() - 1] == '/';
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!s_cache) s_cache = new TextureCache();
    return s_cache;
}

void TextureCache::destroyInstance() {
    delete s_cache;
    s_cache = nullptr;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? path : full;
}

// Tries the exact key, then the resolved path, then a linear scan for a trailing part. If several
// keys end in the same part, the first in map order is returned, so a short name shared by two
// folders is ambiguous.
std::map<std::string, Texture2D*>::const_iterator TextureCache::find(const std::string& key) const {
    if (key.empty()) return textures_.end();
    auto it = textures_.find(key);
    if (it != textures_.end()) return it;
    it = textures_.find(keyFor(key));
    if (it != textures_.end()) return it;
    for (it = textures_.begin(); it != textures_.end(); ++it)
        if (endsWithPart(it->first, key)) return it;
    return textures_.end();
}

Texture2D* TextureCache::load(const std::string& path, bool sizeFallback, int w, int h) {
    if (path.empty()) {
        HC_LOGW("TextureCache::addImage: empty path");
        return nullptr;
    }
    const std::string key = keyFor(path);
    auto cached = textures_.find(key);
    // A hit is returned whatever the fallback arguments are. A size-only entry therefore also
    // answers later plain addImage calls, and the file is not tried again until that entry is
    // removed.
    if (cached != textures_.end()) return cached->second;

    std::string bytes;
    Texture2D* texture = nullptr;
    if (!FileUtils::getInstance()->getFileData(path, bytes)) {
        HC_LOGW("TextureCache::addImage: %s not found", path.c_str());
    } else if (!(texture = Texture2D::createWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                          bytes.size()))) {
        HC_LOGI("TextureCache::addImage: %s is not a PNG or JPEG picture", path.c_str());
    }
    if (!texture && sizeFallback) texture = Texture2D::createWithSize(w, h);
    if (!texture) return nullptr;
    // This is the cache's own reference; the removal methods give it back.
    texture->retain();
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    return load(path, false, 0, 0);
}

Texture2D* TextureCache::addImage(const std::string& path, int fallbackPixelsWide, int fallbackPixelsHigh) {
    return load(path, true, fallbackPixelsWide, fallbackPixelsHigh);
}

Texture2D* TextureCache::addUIImage(const Image& image, const std::string& key) {
    if (key.empty()) {
        HC_LOGW("TextureCache::addUIImage: empty key");
        return nullptr;
    }
    // Created before the map is touched, so an empty image leaves an older entry under the key in
    // place. The key is stored as given, without path resolution.
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) return nullptr;
    texture->retain();
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second->release();
        it->second = texture;
    } else {
        textures_[key] = texture;
    }
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = find(key);
    return it == textures_.end() ? nullptr : it->second;
}

std::string TextureCache::keyForTexture(const Texture2D* texture) const {
    for (const auto& t : textures_)
        if (t.second == texture) return t.first;
    return std::string();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            // One match is enough, because each entry is stored with a texture newly created for
            // it. The entry goes before the release, so the map does not hold a pointer to a
            // destroyed texture.
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = find(key);
    if (it == textures_.end()) return;
    // Saved first, as erasing invalidates the iterator.
    Texture2D* texture = it->second;
    textures_.erase(it);
    texture->release();
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture2D*> old;
    // The member map is already empty when the releases run, so anything they trigger sees an
    // empty cache, not one half torn down.
    old.swap(textures_);
    for (auto& t : old) t.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference. A texture whose autorelease is still pending
        // counts higher and stays until a later call.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
