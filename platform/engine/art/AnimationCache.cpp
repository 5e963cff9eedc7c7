/*
 * Keeps animations in a table by name and fills it from property lists. A file name is resolved to
 * a full path, parsed, and passed to the dictionary loader, which first loads the listed sprite
 * sheets, then builds each entry with the builder for its format and stores those that ended up
 * with frames. The table owns one retain per stored animation, given back on replacement, removal
 * or destruction.
 */
#include "platform/engine/art/AnimationCache.h"

#include <cmath>

#include "platform/engine/art/Animation.h"
#include "platform/engine/art/PlistParser.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/FileUtils.h"

namespace engine {

namespace {

// Created by the first getInstance. destroyInstance sets it back to null, so a later getInstance
// starts with an empty table.
AnimationCache* s_cache = nullptr;

// Loop counts of a file are capped here.
constexpr int64_t kMaxLoops = 1000000;

// A null result is passed on rather than treated as fatal: format 1 relies on addSpriteFrame
// ignoring null, format 2 skips the entry itself.
SpriteFrame* lookUp(const std::string& frameName, const std::string& animation, const std::string& source) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    if (!f)
        HC_LOGW("AnimationCache: animation \"%s\" of %s names missing frame \"%s\"", animation.c_str(),
                source.c_str(), frameName.c_str());
    return f;
}

Animation* buildVersion1(const std::string& name, const PlistValue& a, const std::string& source) {
    // NAN is the fallback, so a delay that cannot be read fails the finite test just below and
    // needs no separate check for presence.
    const double delay = a["delay"].asDouble(NAN);
    if (!std::isfinite(delay) || delay < 0) {
        HC_LOGW("AnimationCache: animation \"%s\" of %s has no usable delay", name.c_str(), source.c_str());
        return nullptr;
    }
    Animation* anim = Animation::create();
    anim->setDelayPerUnit(static_cast<float>(delay));
    const PlistValue& frames = a["frames"];
    for (size_t i = 0; i < frames.size(); ++i)
        anim->addSpriteFrame(lookUp(frames.at(i).asString(), name, source));
    return anim;
}

Animation* buildVersion2(const std::string& name, const PlistValue& a, const std::string& source) {
    const double delay = a["delayPerUnit"].asDouble(NAN);
    // An absent count means one loop, while a present one that falls back to -1 rejects the
    // animation. An explicit 0 is accepted, and Animate plays it once.
    const int64_t loops = a.has("loops") ? a["loops"].asInt(-1) : 1;
    if (!std::isfinite(delay) || delay < 0 || loops < 0) {
        HC_LOGW("AnimationCache: animation \"%s\" of %s has a bad delay or loop count", name.c_str(),
                source.c_str());
        return nullptr;
    }
    Animation* anim = Animation::create();
    anim->setDelayPerUnit(static_cast<float>(delay));
    // Capping before the cast keeps the 64-bit value within unsigned int: 5000000 is stored as
    // 1000000.
    anim->setLoops(static_cast<unsigned int>(loops > kMaxLoops ? kMaxLoops : loops));
    anim->setRestoreOriginalFrame(a["restoreOriginalFrame"].asBool(false));
    const PlistValue& frames = a["frames"];
    for (size_t i = 0; i < frames.size(); ++i) {
        const PlistValue& entry = frames.at(i);
        SpriteFrame* f = lookUp(entry["spriteframe"].asString(), name, source);
        if (!f) continue;
        // Absent units count as 1. Present but unusable ones cost only this frame, not the whole
        // animation, because the loop goes on with the next entry.
        const double units = entry.has("delayUnits") ? entry["delayUnits"].asDouble(NAN) : 1.0;
        if (!std::isfinite(units) || units < 0) {
            HC_LOGW("AnimationCache: animation \"%s\" of %s has bad delay units", name.c_str(),
                    source.c_str());
            continue;
        }
        // Units scale the delay per unit: 3 units at 0.05 seconds keep the frame up for 0.15
        // seconds.
        anim->addFrame(AnimationFrame::create(f, static_cast<float>(units)));
    }
    return anim;
}

}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!s_cache) s_cache = new AnimationCache();
    return s_cache;
}

void AnimationCache::destroyInstance() {
    delete s_cache;
    s_cache = nullptr;
}

AnimationCache::~AnimationCache() {
    removeAllAnimations();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation || name.empty()) {
        HC_LOGW("AnimationCache::addAnimation: null animation or empty name");
        return;
    }
    // Retained before the old entry is released. Adding the same object again under its name would
    // otherwise risk destroying it between the two steps.
    animation->retain();
    auto it = animations_.find(name);
    if (it != animations_.end()) {
        it->second->release();
        it->second = animation;
    } else {
        animations_[name] = animation;
    }
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    // The release needs the iterator, so it comes before the erase that invalidates it.
    it->second->release();
    animations_.erase(it);
}

void AnimationCache::removeAllAnimations() {
    for (auto& a : animations_) a.second->release();
    animations_.clear();
}

int AnimationCache::addAnimationsWithFile(const std::string& plist) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    if (full.empty()) {
        HC_LOGW("AnimationCache::addAnimationsWithFile: %s not found", plist.c_str());
        return 0;
    }
    PlistValue dict = PlistParser::parseFile(full);
    if (!dict.isDict()) {
        HC_LOGW("AnimationCache::addAnimationsWithFile: %s is not a property list", plist.c_str());
        return 0;
    }
    return addAnimationsWithDictionary(dict, plist);
}

int AnimationCache::addAnimationsWithDictionary(const PlistValue& dict, const std::string& sourceName) {
    const PlistValue& animations = dict["animations"];
    if (!animations.isDict()) {
        HC_LOGW("AnimationCache: %s has no \"animations\"", sourceName.c_str());
        return 0;
    }
    const PlistValue& properties = dict["properties"];
    // A list without properties is read as format 1. Other numbers than 1 and 2 are turned away
    // before any sheet is loaded.
    const int64_t format = properties.isDict() ? properties["format"].asInt(1) : 1;
    if (format != 1 && format != 2) {
        HC_LOGW("AnimationCache: %s has unsupported format %lld", sourceName.c_str(),
                static_cast<long long>(format));
        return 0;
    }
    const PlistValue& sheets = properties["spritesheets"];
    // Sheets go in before the animations are built, because the builders look frames up by name in
    // the sprite-frame cache.
    for (size_t i = 0; i < sheets.size(); ++i)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheets.at(i).asString());
    int added = 0;
    for (size_t i = 0; i < animations.size(); ++i) {
        const std::string& name = animations.keys()[i];
        const PlistValue& a = animations.at(i);
        Animation* anim = a.isDict() ? (format == 1 ? buildVersion1(name, a, sourceName)
                                                    : buildVersion2(name, a, sourceName))
                                     : nullptr;
        // Covers three cases with one log line: an entry that is not a dictionary, one its builder
        // refused, and one whose frames were all skipped. The remaining entries are still
        // processed.
        if (!anim || anim->getFrames().empty()) {
            HC_LOGW("AnimationCache: animation \"%s\" of %s not added", name.c_str(), sourceName.c_str());
            continue;
        }
        addAnimation(anim, name);
        ++added;
    }
    return added;
}

}  // namespace engine
