#pragma once
// The audio engine: one background music track and any number of sound effects, with a music volume
// and an effects volume in [0, 1]. Main thread only. Sound goes to an AudioBackend (silent by default).

#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace engine {

class SoundEngine {
public:
    // One-shot effects still tracked at most; beyond it the oldest one-shot is forgotten (it has long
    // finished on a device). Looping effects are always tracked until stopped.
    static constexpr size_t kMaxTrackedEffects = 64;

    static SoundEngine& instance();
    // Stops everything and restores a fresh engine with the silent backend.
    static void end();

    // Replaces the backend (null: the silent one). Music and effects of the old backend are forgotten.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    void preloadBackgroundMusic(const std::string& path);
    // Replaces any current track. An empty path is refused with a log line.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Restarts the current track from its beginning (nothing without one).
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return !musicPath_.empty() && !musicPaused_; }
    const std::string& backgroundMusicPath() const { return musicPath_; }

    float getBackgroundMusicVolume() const { return musicVolume_; }
    // Clamped to [0, 1]; a NaN is refused with a log line.
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    // Applies to the effects already playing as well.
    void setEffectsVolume(float volume);

    // The new effect's id (never 0), or 0 when nothing is played (empty path).
    unsigned playEffect(const std::string& path, bool loop = false);
    void pauseEffect(unsigned id);
    void pauseAllEffects();
    void resumeEffect(unsigned id);
    void resumeAllEffects();
    void stopEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    // True while the effect is tracked (started, not stopped, not reported finished).
    bool isEffectActive(unsigned id) const { return effects_.count(id) != 0; }
    // A backend reports that a one-shot effect has ended.
    void onEffectFinished(unsigned id) { effects_.erase(id); }

private:
    SoundEngine();
    struct EffectState {
        bool loop;
        bool paused;
    };
    static bool acceptVolume(float& volume, const char* operation);
    void forgetOldestOneShot();

    std::unique_ptr<AudioBackend> backend_;
    std::string musicPath_;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
    std::map<unsigned, EffectState> effects_;
};

}  // namespace engine
