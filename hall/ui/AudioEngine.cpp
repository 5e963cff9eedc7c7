/*
 * Keeps one settings record in step with the user defaults, the audio engine and the screen, and
 * turns short sound names into package paths. The shared instance is created on first request and
 * loads the record at once, but loading changes nothing audible or visible until initCurrentEnv
 * pushes the record out. Voiced effects pass the mode check and then end in the two-argument
 * playEffect, which has no check of its own. After purgeAudioEngine a new request builds a fresh
 * instance and reads the settings again.
 */
#include "hall/ui/AudioEngine.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "hall/ui/JniUtils.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/UserDefault.h"

const int minScreen = 30;

AudioSettingData AudioEngine::setData;
AudioEngine* AudioEngine::s_intance = nullptr;

namespace {

// The voiced name (prefix + name) had a 60-byte composition buffer: at most 59 characters.
constexpr size_t kVoiceNameMax = 59;
constexpr const char* kEffectFolder = "sound/android/";

// Owns the shared instance. s_intance is a plain pointer to the same object, so both have to be
// set and cleared together.
std::unique_ptr<AudioEngine> g_owner;

// The NaN test comes first because a NaN fails both comparisons and would pass the clamp
// unchanged. A stored 1.7 comes back as 1.0, a stored -0.2 as 0.0.
double loadVolume(const char* key, float fallback) {
    float v = engine::UserDefault::getInstance()->getFloatForKey(key, fallback);
    if (std::isnan(v)) return fallback;
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    return v;  // float precision, as stored
}

// Lets the callers concatenate without a check of their own: constructing a std::string from a
// null pointer is undefined.
std::string text(const char* s) {
    return s ? s : "";
}

engine::SoundEngine& sound() {
    return engine::SoundEngine::instance();
}

}  // namespace

AudioEngine* AudioEngine::shareAudioEngine() {
    if (!s_intance) {
        g_owner = std::make_unique<AudioEngine>();
        s_intance = g_owner.get();
        s_intance->loadSetting();
    }
    return s_intance;
}

// cleanup is a member call, so it has to run before the owner destroys the object. With no
// instance nothing is saved or shut down, which makes a second call do nothing.
void AudioEngine::purgeAudioEngine() {
    if (!s_intance) return;
    s_intance->cleanup();
    g_owner.reset();
    s_intance = nullptr;
}

// Only the two volumes are brought into range; the integers are kept as stored.
void AudioEngine::loadSetting() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    setData.backgroundVolume = loadVolume("background_vol", 0.5f);
    setData.gameVolume = loadVolume("game_vol", 0.0f);
    setData.saveEnergy = store->getIntegerForKey("save_energine", 0);
    setData.silenceMode = store->getIntegerForKey("silence_mode", 0);
    // The device's brightness is asked every time, also when the key exists.
    int systemBrightness = JniUtils_getScreenBrightness();
    setData.screenBrightness = store->getIntegerForKey("screen_bright", systemBrightness);
}

void AudioEngine::saveSetting() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setFloatForKey("background_vol", static_cast<float>(setData.backgroundVolume));
    store->setFloatForKey("game_vol", static_cast<float>(setData.gameVolume));
    store->setIntegerForKey("save_energine", setData.saveEnergy);
    store->setIntegerForKey("silence_mode", setData.silenceMode);
    store->setIntegerForKey("screen_bright", setData.screenBrightness);
    // One flush after all five values covers them together.
    store->flush();
}

// The order matters: the saved values go out first and the modes override them with later calls.
// With a background volume of 0.5 and silence on, the engine gets 0.5 and then 0, while the record
// still holds 0.5.
void AudioEngine::initCurrentEnv() {
    sound().setBackgroundMusicVolume(static_cast<float>(setData.backgroundVolume));
    sound().setEffectsVolume(static_cast<float>(setData.gameVolume));
    // 0 is what a Java side without the brightness methods reports: leave the screen as it is.
    if (setData.screenBrightness > 0) JniUtils_setScreenBrightness(setData.screenBrightness);
    if (setData.saveEnergy == 1) {
        JniUtils_setScreenBrightness(minScreen);
        sound().setBackgroundMusicVolume(0.0f);
        sound().setEffectsVolume(0.0f);
    }
    if (setData.silenceMode == 1) {
        sound().setBackgroundMusicVolume(0.0f);
        sound().setEffectsVolume(0.0f);
    }
}

// Only silenceMode changes in the record. The saved volumes stay untouched when sound goes off,
// which is what lets a later call with true restore them.
void AudioEngine::setVolumeEnable(bool enable) {
    if (enable) {
        sound().setBackgroundMusicVolume(static_cast<float>(setData.backgroundVolume));
        sound().setEffectsVolume(static_cast<float>(setData.gameVolume));
        setData.silenceMode = 0;
    } else {
        sound().setBackgroundMusicVolume(0.0f);
        sound().setEffectsVolume(0.0f);
        setData.silenceMode = 1;
    }
    shareAudioEngine()->saveSetting();
}

// Stopping the music still needs the audio engine, so it comes before end().
void AudioEngine::cleanup() {
    saveSetting();
    unLoadBackground();
    engine::SoundEngine::end();
}

void AudioEngine::unLoadBackground() {
    sound().stopBackgroundMusic(true);
}

void AudioEngine::startBackgroundMusic() {}

void AudioEngine::startBackgroundMusic(const char* name) {
    // A request made while a track plays is dropped, not queued, so changing tracks needs
    // stopBackgroundMusic first. Unlike the effect names, this name carries its own file
    // extension.
    if (quiet() || sound().isBackgroundMusicPlaying()) return;
    sound().playBackgroundMusic("sound/" + text(name), true);
}

void AudioEngine::stopBackgroundMusic() {
    sound().stopBackgroundMusic(true);
}
void AudioEngine::pauseBackgroundMusic() {
    sound().pauseBackgroundMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    sound().resumeBackgroundMusic();
}

unsigned AudioEngine::playEffect(const char* name, bool loop) {
    return sound().playEffect(kEffectFolder + text(name) + ".ogg", loop);
}

unsigned AudioEngine::playEffect(const char* name, int voice, bool loop) {
    if (quiet()) return 0;
    const char* prefix = voice == 1 ? "FemaleSound/female_" : voice == 2 ? "" : "MaleSound/";
    std::string voiced = prefix + text(name);
    // The prefix counts towards the limit but the folder and ".ogg" do not: "FemaleSound/female_"
    // takes 19 characters and leaves 40 for the name, "MaleSound/" takes 10 and leaves 49.
    if (voiced.size() > kVoiceNameMax) {
        HC_LOGW("AudioEngine::playEffect , voiced name of %zu characters refused", voiced.size());
        return 0;
    }
    return playEffect(voiced.c_str(), loop);
}

unsigned AudioEngine::playPressEffect() {
    return playEffect("KeypressStandard", 2, false);
}

unsigned AudioEngine::playHallEffect(const char* name, bool loop) {
    if (quiet()) return 0;
    // The folder is made a std::string first because two plain character pointers cannot be added.
    return sound().playEffect(std::string(kEffectFolder) + "hall/" + text(name) + ".ogg", loop);
}

// Builds the same path as the two-argument playEffect, as unloadEffect does. A voiced or hall
// effect therefore has to be named here with its prefix, such as "MaleSound/" or "hall/".
void AudioEngine::preloadEffect(const char* name) {
    sound().preloadEffect(kEffectFolder + text(name) + ".ogg");
}
void AudioEngine::unloadEffect(const char* name) {
    sound().unloadEffect(kEffectFolder + text(name) + ".ogg");
}
void AudioEngine::stopEffect(unsigned id) {
    sound().stopEffect(id);
}
