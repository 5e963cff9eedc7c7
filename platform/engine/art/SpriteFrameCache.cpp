/*
 * Keeps sprite frames by name and fills itself from sprite sheets. The file overloads meet in
 * addFromFile, which resolves the path, parses the sheet, finds a texture and passes both to
 * addSpriteFramesWithDictionary, where each entry is read, checked against the texture and stored.
 * Four containers must agree: frames_ holds one reference per frame, aliases_ maps further names
 * to frame names, sourceOf_ records the sheet a frame came from, and loadedFiles_ stops a sheet
 * from loading twice. Selective removal goes through eraseFrame, which updates all four.
 */
#include "platform/engine/art/SpriteFrameCache.h"

#include <cmath>
#include <vector>

#include "platform/engine/art/PlistParser.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/FileUtils.h"

namespace engine {

namespace {

SpriteFrameCache* s_cache = nullptr;

// The common result of the sheet formats, in pixels. rect keeps the size of the upright picture
// even when rotated is set, and a source left at zero makes SpriteFrame use the size of rect.
struct FrameEntry {
    Rect rect;
    bool rotated = false;
    Point offset;
    Size source;
    std::vector<std::string> aliases;
};

bool pairOf(const PlistValue& v, float& a, float& b) {
    double x = 0, y = 0;
    if (!parsePlistPair(v.asString(), x, y)) return false;
    a = static_cast<float>(x);
    b = static_cast<float>(y);
    return true;
}

bool rectOf(const PlistValue& v, Rect& r) {
    double x = 0, y = 0, w = 0, h = 0;
    if (!parsePlistRect(v.asString(), x, y, w, h)) return false;
    r = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    return true;
}

// A missing or non-numeric value becomes NaN, which SpriteFrame::createWithTexture refuses later,
// so a required field needs no check here.
float number(const PlistValue& v) {
    return static_cast<float>(v.asDouble(NAN));
}

// Translates one sheet entry by format. False means malformed; f may then be partly filled and
// must not be used.
bool readFrame(const PlistValue& d, int format, FrameEntry& f) {
    if (!d.isDict()) return false;
    switch (format) {
        case 0:
            f.rect = Rect(number(d["x"]), number(d["y"]), number(d["width"]), number(d["height"]));
            // Absent optional fields must become 0 here, as number would turn them into NaN and
            // the frame would be refused.
            f.offset = Point(d.has("offsetX") ? number(d["offsetX"]) : 0.0f,
                             d.has("offsetY") ? number(d["offsetY"]) : 0.0f);
            // The sign is dropped, so an original width of -64 counts as 64 and isn't refused as
            // negative.
            f.source = Size(std::fabs(d.has("originalWidth") ? number(d["originalWidth"]) : 0.0f),
                            std::fabs(d.has("originalHeight") ? number(d["originalHeight"]) : 0.0f));
            return true;
        case 1:
        case 2:
            if (!rectOf(d["frame"], f.rect)) return false;
            if (d.has("offset") && !pairOf(d["offset"], f.offset.x, f.offset.y)) return false;
            if (d.has("sourceSize") && !pairOf(d["sourceSize"], f.source.width, f.source.height))
                return false;
            // A "rotated" key counts in format 2 only; format 1 ignores it.
            f.rotated = format == 2 && d["rotated"].asBool(false);
            return true;
        case 3: {
            Rect textureRect;
            if (!rectOf(d["textureRect"], textureRect)) return false;
            f.rect = textureRect;
            // When present, the sprite size replaces the size from the texture rectangle, while
            // the origin stays.
            if (d.has("spriteSize") && !pairOf(d["spriteSize"], f.rect.size.width, f.rect.size.height))
                return false;
            if (d.has("spriteOffset") && !pairOf(d["spriteOffset"], f.offset.x, f.offset.y)) return false;
            if (d.has("spriteSourceSize") && !pairOf(d["spriteSourceSize"], f.source.width, f.source.height))
                return false;
            f.rotated = d["textureRotated"].asBool(false);
            const PlistValue& aliases = d["aliases"];
            // Without an alias list this is the shared null value, whose size is 0, so the loop
            // doesn't run.
            for (size_t i = 0; i < aliases.size(); ++i)
                if (!aliases.at(i).asString().empty()) f.aliases.push_back(aliases.at(i).asString());
            return true;
        }
        default:
            return false;
    }
}

// Width and height that the frame covers in its texture.
Size footprint(const FrameEntry& f) {
    // A rotated frame of 30 by 50 covers 50 across and 30 down in the texture.
    return f.rotated ? Size(f.rect.size.height, f.rect.size.width) : f.rect.size;
}

// Keeps the trailing slash, so "a/b.plist" gives "a/" and a file name can be appended directly. A
// path without a slash gives an empty text, which works as a prefix too.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_cache) s_cache = new SpriteFrameCache();
    return s_cache;
}

void SpriteFrameCache::destroyInstance() {
    // The destructor releases the cached frames. Clearing the pointer lets the next getInstance
    // start with an empty cache.
    delete s_cache;
    s_cache = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addFromFile(plist, nullptr, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    return addFromFile(plist, &textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) {
        HC_LOGW("SpriteFrameCache::addSpriteFramesWithFile: %s with a null texture", plist.c_str());
        return false;
    }
    return addFromFile(plist, nullptr, texture);
}

// At most one of textureFile and texture is set by the callers; with neither, the sheet itself has
// to lead to its texture.
bool SpriteFrameCache::addFromFile(const std::string& plist, const std::string* textureFile,
                                   Texture2D* texture) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    if (full.empty()) {
        HC_LOGW("SpriteFrameCache::addSpriteFramesWithFile: %s not found", plist.c_str());
        return false;
    }
    // The resolved path is the key, so different spellings that resolve to one path count as one
    // sheet. The call succeeds without looking at its texture argument.
    if (loadedFiles_.count(full)) return true;
    PlistValue sheet = PlistParser::parseFile(full);
    if (!sheet.isDict() || !sheet["frames"].isDict()) {
        HC_LOGW("SpriteFrameCache::addSpriteFramesWithFile: %s is not a sprite sheet", plist.c_str());
        return false;
    }
    if (!texture) {
        const PlistValue& meta = sheet["metadata"];
        std::string path;
        if (textureFile) {
            path = *textureFile;
        } else {
            // The names are tried in order: textureFileName, realTextureFileName, then the sheet's
            // own name with its extension replaced, so "ui/menu.plist" leads to "ui/menu.png".
            std::string name = meta["textureFileName"].asString();
            if (name.empty()) name = meta["realTextureFileName"].asString();
            if (name.empty()) {
                std::string base = full.substr(folderOf(full).size());
                size_t dot = base.rfind('.');
                name = (dot == std::string::npos ? base : base.substr(0, dot)) + ".png";
            }
            // A relative name from the sheet is meant relative to the sheet's folder. A name given
            // by the caller is passed on unchanged.
            path = FileUtils::getInstance()->isAbsolutePath(name) ? name : folderOf(full) + name;
        }
        // The size a texture that does not decode here is given: the sheet's, else what the frames cover.
        float w = 0, h = 0;
        if (!pairOf(meta["size"], w, h) || !(w > 0) || !(h > 0)) {
            // pairOf may have stored one usable side, and the maximum below has to start from
            // zero.
            w = h = 0;
            const int format = static_cast<int>(meta["format"].asInt(0));
            const PlistValue& frames = sheet["frames"];
            for (size_t i = 0; i < frames.size(); ++i) {
                FrameEntry f;
                // A malformed entry only drops out of the estimate; it is reported when the frames
                // are added.
                if (!readFrame(frames.at(i), format, f)) continue;
                const Size s = footprint(f);
                // The right edge of the frame: x 100 with a covered width of 50 gives 150. An
                // infinite edge would win every later maximum, hence the test.
                if (std::isfinite(f.rect.origin.x + s.width)) w = std::fmax(w, f.rect.origin.x + s.width);
                if (std::isfinite(f.rect.origin.y + s.height)) h = std::fmax(h, f.rect.origin.y + s.height);
            }
        }
        const double cw = std::ceil(static_cast<double>(w)), ch = std::ceil(static_cast<double>(h));
        // The range is tested on the double before the cast, and 0 stands for a side that is
        // unknown or too large. Rounding up keeps a fractional edge inside: 150.5 becomes 151.
        const int iw = cw > 0 && cw <= Texture2D::kMaxSide ? static_cast<int>(cw) : 0;
        const int ih = ch > 0 && ch <= Texture2D::kMaxSide ? static_cast<int>(ch) : 0;
        texture = TextureCache::getInstance()->addImage(path, iw, ih);
        if (!texture) {
            HC_LOGW("SpriteFrameCache::addSpriteFramesWithFile: %s has no usable texture", plist.c_str());
            return false;
        }
    }
    if (!addSpriteFramesWithDictionary(sheet, texture, full)) return false;
    // Marked only after success, so a sheet that failed can be tried again.
    loadedFiles_.insert(full);
    return true;
}

// Adds the usable frames of a parsed sheet. Bad entries are logged and skipped, so true means that
// the sheet was readable, not that each frame was added. Called directly, it doesn't mark any file
// as loaded.
bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& sheet, Texture2D* texture,
                                                     const std::string& sourceName) {
    const PlistValue& frames = sheet["frames"];
    if (!texture || !frames.isDict()) {
        HC_LOGW("SpriteFrameCache::addSpriteFramesWithDictionary: no frames or texture (%s)",
                sourceName.c_str());
        return false;
    }
    // A sheet without metadata is read as format 0.
    const int64_t format = sheet["metadata"].isDict() ? sheet["metadata"]["format"].asInt(0) : 0;
    if (format < 0 || format > 3) {
        HC_LOGW("SpriteFrameCache: %s has unsupported format %lld", sourceName.c_str(),
                static_cast<long long>(format));
        return false;
    }
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    for (size_t i = 0; i < frames.size(); ++i) {
        // Keys and values of a dict share their positions, so index i gives both the name and the
        // entry.
        const std::string& name = frames.keys()[i];
        FrameEntry f;
        if (!readFrame(frames.at(i), static_cast<int>(format), f)) {
            HC_LOGW("SpriteFrameCache: frame \"%s\" of %s is malformed", name.c_str(), sourceName.c_str());
            continue;
        }
        const Size s = footprint(f);
        // Half a pixel of slack for sheets written with rounded sizes.
        if (f.rect.origin.x + s.width > texW + 0.5f || f.rect.origin.y + s.height > texH + 0.5f) {
            HC_LOGW("SpriteFrameCache: frame \"%s\" of %s lies outside its %gx%g texture", name.c_str(),
                    sourceName.c_str(), texW, texH);
            continue;
        }
        // A NaN coordinate gets through the bounds test above, since comparisons with NaN are
        // false, and is refused here.
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, f.rect, f.rotated, f.offset, f.source);
        if (!frame) {
            HC_LOGW("SpriteFrameCache: frame \"%s\" of %s skipped", name.c_str(), sourceName.c_str());
            continue;
        }
        addSpriteFrame(frame, name);
        // Must follow addSpriteFrame, which erases the recorded source of that name.
        sourceOf_[name] = sourceName;
        // An alias stores the frame's name, not its pointer, so it stays valid when the frame is
        // replaced. If sheets share an alias, the last one loaded wins.
        for (const std::string& alias : f.aliases) aliases_[alias] = name;
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) {
        HC_LOGW("SpriteFrameCache::addSpriteFrame: null frame or empty name");
        return;
    }
    // Retained before the old frame is released: when the same frame is added again under its
    // name, releasing first could destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
    // A frame added by hand belongs to no sheet, so removing a sheet must not take it along.
    sourceOf_.erase(name);
}

// Frame names win over aliases. The frame is returned without a retain, so a caller that keeps it
// has to retain it.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    auto alias = aliases_.find(name);
    if (alias != aliases_.end()) {
        it = frames_.find(alias->second);
        if (it != frames_.end()) return it->second;
    }
    HC_LOGD("SpriteFrameCache: no frame named \"%s\"", name.c_str());
    return nullptr;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    // A name that no longer resolves is looked up as given, which still matches if it is the full
    // path recorded at loading.
    return loadedFiles_.count(full.empty() ? plist : full) != 0;
}

// Removes one frame with its records. The iterator is invalid afterwards, so loops must fetch the
// next one first; other iterators of the map stay valid.
void SpriteFrameCache::eraseFrame(std::map<std::string, SpriteFrame*>::iterator it) {
    for (auto a = aliases_.begin(); a != aliases_.end();) {
        if (a->second == it->first)
            a = aliases_.erase(a);
        else
            ++a;
    }
    auto source = sourceOf_.find(it->first);
    if (source != sourceOf_.end()) {
        // Losing a single frame is enough to unmark its sheet, even while other frames of it
        // remain cached.
        loadedFiles_.erase(source->second);  // the sheet may be loaded again
        sourceOf_.erase(source);
    }
    // Released before the erase, because the map node holds the raw pointer and the erase wouldn't
    // release it.
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        auto alias = aliases_.find(name);
        if (alias == aliases_.end()) return;
        // Removing by alias removes the real frame, and with it every other alias of that frame.
        it = frames_.find(alias->second);
        if (it == frames_.end()) return;
    }
    eraseFrame(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    // Falls back to the name as given, so frames can be removed after their file is gone, or when
    // they were added under a source name that isn't a file.
    if (full.empty()) full = plist;
    for (auto it = frames_.begin(); it != frames_.end();) {
        auto source = sourceOf_.find(it->first);
        auto next = std::next(it);
        if (source != sourceOf_.end() && source->second == full) eraseFrame(it);
        it = next;
    }
    // Also needed when no frame was left to erase, for example because frames added by hand had
    // replaced them all.
    loadedFiles_.erase(full);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = frames_.begin(); it != frames_.end();) {
        auto next = std::next(it);
        // Frames are matched by texture pointer, so this also takes frames that were added by
        // hand.
        if (it->second->getTexture() == texture) eraseFrame(it);
        it = next;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // With everything going, the records are cleared in bulk instead of through eraseFrame, which
    // would search the aliases for each frame.
    for (auto& f : frames_) f.second->release();
    frames_.clear();
    aliases_.clear();
    sourceOf_.clear();
    loadedFiles_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        auto next = std::next(it);
        // A count of 1 is the cache's own reference, so nobody else holds the frame. Its sheet is
        // unmarked as well and can bring the frame back.
        if (it->second->getReferenceCount() == 1) eraseFrame(it);
        it = next;
    }
}

}  // namespace engine
