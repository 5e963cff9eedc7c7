#pragma once
// Animations by name, loaded from property lists: format 1 ("animations" with "frames" as frame names
// and "delay" per frame) and format 2 ("properties"/"format" 2 with "spritesheets" loaded into the
// sprite-frame cache first; "frames" as dicts of "spriteframe" and "delayUnits", with "delayPerUnit",
// "loops" and "restoreOriginalFrame"). Frames are looked up in the sprite-frame cache; a missing frame
// is skipped with a log line, and an animation left without frames is not added. Main thread only.

#include <map>
#include <string>

namespace engine {

class Animation;
class PlistValue;

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // Replaces an animation of that name.
    void addAnimation(Animation* animation, const std::string& name);
    // Null when there is none.
    Animation* animationByName(const std::string& name) const;
    Animation* getAnimation(const std::string& name) const { return animationByName(name); }
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations();
    size_t count() const { return animations_.size(); }

    // Number of animations added; 0 (logged) when the file cannot be read or holds none.
    int addAnimationsWithFile(const std::string& plist);
    int addAnimationsWithDictionary(const PlistValue& dict, const std::string& sourceName);

private:
    AnimationCache() = default;
    ~AnimationCache();
    std::map<std::string, Animation*> animations_;  // retained
};

}  // namespace engine
