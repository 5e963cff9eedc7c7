#pragma once
// Sprite frames by name, loaded from XML property-list sprite sheets: metadata format 0 (numbers
// "x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight"), 1 and 2
// ("frame", "offset", "sourceSize"; 2 adds "rotated") and 3 ("textureRect", "spriteSize",
// "spriteOffset", "spriteSourceSize", "textureRotated", "aliases").
//
// The sheet's texture is the metadata's "textureFileName" beside the sheet, else the sheet's name with
// ".png"; a texture that is missing or does not decode still has the sheet's "size" (or the extent of
// its frames). A frame that is malformed or lies outside its texture is skipped with a log line. A
// later frame of the same name replaces the earlier one. Main thread only.

#include <map>
#include <set>
#include <string>

namespace engine {

class PlistValue;
class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // The frames of a sheet; loading a sheet again does nothing. False when the sheet cannot be read
    // or gives no texture; true otherwise, even when some frames were skipped.
    bool addSpriteFramesWithFile(const std::string& plist);
    // With an explicit texture file (resolved by the file utilities, not beside the sheet).
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // From a parsed sheet; frames remembered under sourceName for removeSpriteFramesFromFile.
    bool addSpriteFramesWithDictionary(const PlistValue& sheet, Texture2D* texture,
                                       const std::string& sourceName);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when there is no such frame (or alias).
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    SpriteFrame* getSpriteFrameByName(const std::string& name) const { return spriteFrameByName(name); }
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    size_t count() const { return frames_.size(); }

    void removeSpriteFrameByName(const std::string& name);
    // Every frame that the sheet added (and the sheet counts as not loaded again).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    void removeSpriteFrames();
    // Drops the frames that nothing else holds.
    void removeUnusedSpriteFrames();

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    bool addFromFile(const std::string& plist, const std::string* textureFile, Texture2D* texture);
    void eraseFrame(std::map<std::string, SpriteFrame*>::iterator it);

    std::map<std::string, SpriteFrame*> frames_;   // retained
    std::map<std::string, std::string> aliases_;   // alias -> frame name
    std::map<std::string, std::string> sourceOf_;  // frame name -> sheet
    std::set<std::string> loadedFiles_;
};

}  // namespace engine
