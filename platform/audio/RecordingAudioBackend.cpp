/*
 * Each backend call is first appended to a call log and then applied to a small model of what
 * would be sounding. Tests can therefore check both what was sent, repeats included, and the state
 * it led to. Calls that change nothing in the model are still logged.
 */
#include "platform/audio/RecordingAudioBackend.h"

namespace engine {

void RecordingAudioBackend::record(Op op, unsigned id, const std::string& path, bool loop, float volume) {
    calls_.push_back(Call{op, id, path, loop, volume});
}

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::callsOf(Op op) const {
    std::vector<Call> out;
    // Copies the matches, so the result stays valid after clearCalls().
    for (const Call& c : calls_)
        if (c.op == op) out.push_back(c);
    return out;
}

void RecordingAudioBackend::preloadMusic(const std::string& path) {
    record(Op::PreloadMusic, 0, path);
}

void RecordingAudioBackend::playMusic(const std::string& path, bool loop, float volume) {
    record(Op::PlayMusic, 0, path, loop, volume);
    musicPath_ = path;
    musicLoop_ = loop;
    musicPaused_ = false;
    musicVolume_ = volume;
}

void RecordingAudioBackend::stopMusic() {
    record(Op::StopMusic);
    // An empty path stands for no music. Loop flag and volume keep their last values.
    musicPath_.clear();
    musicPaused_ = false;
}

void RecordingAudioBackend::pauseMusic() {
    record(Op::PauseMusic);
    // Without a track only the log changes, so musicPaused() never reports a pause of nothing.
    if (!musicPath_.empty()) musicPaused_ = true;
}

void RecordingAudioBackend::resumeMusic() {
    record(Op::ResumeMusic);
    musicPaused_ = false;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    record(Op::MusicVolume, 0, std::string(), false, volume);
    musicVolume_ = volume;
}

void RecordingAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float volume) {
    record(Op::PlayEffect, id, path, loop, volume);
    // Assignment replaces an entry with the same id, so a reused id starts unpaused with its new
    // path and volume.
    effects_[id] = Effect{path, loop, false, volume};
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    record(Op::StopEffect, id);
    effects_.erase(id);
}

void RecordingAudioBackend::pauseEffect(unsigned id) {
    record(Op::PauseEffect, id);
    auto it = effects_.find(id);
    // An unknown id is logged but creates no entry, which operator[] would do.
    if (it != effects_.end()) it->second.paused = true;
}

void RecordingAudioBackend::resumeEffect(unsigned id) {
    record(Op::ResumeEffect, id);
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = false;
}

void RecordingAudioBackend::setEffectVolume(unsigned id, float volume) {
    record(Op::EffectVolume, id, std::string(), false, volume);
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.volume = volume;
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    record(Op::PreloadEffect, 0, path);
    preloaded_.insert(path);
}

void RecordingAudioBackend::unloadEffect(const std::string& path) {
    record(Op::UnloadEffect, 0, path);
    preloaded_.erase(path);
}

}  // namespace engine
