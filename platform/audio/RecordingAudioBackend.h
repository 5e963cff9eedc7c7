#pragma once
// A backend for tests: records every call in order, and answers what is playing, looping, paused and
// at which volume.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class RecordingAudioBackend : public AudioBackend {
public:
    enum class Op {
        PreloadMusic,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume,
        PlayEffect,
        StopEffect,
        PauseEffect,
        ResumeEffect,
        EffectVolume,
        PreloadEffect,
        UnloadEffect
    };
    struct Call {
        Op op;
        unsigned id;  // effects; 0 for music and preload calls
        std::string path;
        bool loop;
        float volume;
    };
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
        float volume = 0;
    };

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Calls of one kind, in order.
    std::vector<Call> callsOf(Op op) const;

    // Music as the backend has it now.
    const std::string& musicPath() const { return musicPath_; }
    bool musicPlaying() const { return !musicPath_.empty() && !musicPaused_; }
    bool musicPaused() const { return musicPaused_; }
    bool musicLoops() const { return musicLoop_; }
    float musicVolume() const { return musicVolume_; }

    // Effects started and not stopped (a device would also drop finished one-shot effects).
    const std::map<unsigned, Effect>& effects() const { return effects_; }
    const std::set<std::string>& preloadedEffects() const { return preloaded_; }

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop, float volume) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(unsigned id, const std::string& path, bool loop, float volume) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void setEffectVolume(unsigned id, float volume) override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

private:
    void record(Op op, unsigned id = 0, const std::string& path = std::string(), bool loop = false,
                float volume = 0);

    std::vector<Call> calls_;
    std::string musicPath_;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    float musicVolume_ = 1;
    std::map<unsigned, Effect> effects_;
    std::set<std::string> preloaded_;
};

}  // namespace engine
