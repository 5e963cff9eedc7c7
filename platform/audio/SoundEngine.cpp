/*
 * Keeps the state of the music track and of the effects, and passes to the backend only calls that
 * change something or start a sound. Repeated pauses, unknown ids and empty paths end here. An
 * empty musicPath_ means no track, and an id is active exactly while it is in effects_. Volumes
 * are kept here and handed over with each start, so they outlast a change of backend.
 */
#include "platform/audio/SoundEngine.h"

#include <cmath>

#include "platform/engine/base/Log.h"

namespace engine {

namespace {
// Holds the single engine; null before first use and after end(), and instance() then builds a new
// one.
std::unique_ptr<SoundEngine>& slot() {
    static std::unique_ptr<SoundEngine> engine;
    return engine;
}
}  // namespace

SoundEngine::SoundEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

SoundEngine& SoundEngine::instance() {
    std::unique_ptr<SoundEngine>& s = slot();
    if (!s) s.reset(new SoundEngine());
    return *s;
}

void SoundEngine::end() {
    std::unique_ptr<SoundEngine>& s = slot();
    if (!s) return;
    // Everything is stopped before the reset, while the backend still exists to hear it.
    // References obtained from instance() are dead afterwards.
    s->stopAllEffects();
    s->stopBackgroundMusic(true);
    s.reset();
}

void SoundEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    musicPath_.clear();
    musicPaused_ = false;
    effects_.clear();
    // The new backend has to be told the music volume; the effects volume travels with each
    // playEffect() instead.
    backend_->setMusicVolume(musicVolume_);
}

bool SoundEngine::acceptVolume(float& volume, const char* operation) {
    // Checked before clamping, since every comparison with NaN is false and it would pass through
    // unchanged. Other values are clamped in place: -1 becomes 0 and 7 becomes 1.
    if (std::isnan(volume)) {
        HC_LOGW("SoundEngine::%s: volume is not a number, ignored", operation);
        return false;
    }
    volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    return true;
}

void SoundEngine::preloadBackgroundMusic(const std::string& path) {
    if (path.empty()) return;
    backend_->preloadMusic(path);
}

void SoundEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (path.empty()) {
        HC_LOGW("SoundEngine::playBackgroundMusic: empty path");
        return;
    }
    // Also sent when the same path is played again, so that restarts the track.
    if (!musicPath_.empty()) backend_->stopMusic();
    musicPath_ = path;
    musicLoop_ = loop;
    musicPaused_ = false;
    backend_->playMusic(path, loop, musicVolume_);
}

void SoundEngine::stopBackgroundMusic(bool) {
    if (musicPath_.empty()) return;
    backend_->stopMusic();
    musicPath_.clear();
    musicPaused_ = false;
}

void SoundEngine::pauseBackgroundMusic() {
    if (musicPath_.empty() || musicPaused_) return;
    musicPaused_ = true;
    backend_->pauseMusic();
}

void SoundEngine::resumeBackgroundMusic() {
    if (musicPath_.empty() || !musicPaused_) return;
    musicPaused_ = false;
    backend_->resumeMusic();
}

void SoundEngine::rewindBackgroundMusic() {
    if (musicPath_.empty()) return;
    backend_->stopMusic();
    // A paused track plays again after a rewind.
    musicPaused_ = false;
    backend_->playMusic(musicPath_, musicLoop_, musicVolume_);
}

void SoundEngine::setBackgroundMusicVolume(float volume) {
    if (!acceptVolume(volume, "setBackgroundMusicVolume")) return;
    musicVolume_ = volume;
    backend_->setMusicVolume(volume);
}

void SoundEngine::setEffectsVolume(float volume) {
    if (!acceptVolume(volume, "setEffectsVolume")) return;
    effectsVolume_ = volume;
    // Paused effects are included, so they resume at the new volume.
    for (const auto& e : effects_) backend_->setEffectVolume(e.first, volume);
}

void SoundEngine::forgetOldestOneShot() {
    // Ids rise with each start until the counter wraps, so the first one-shot in map order is the
    // oldest. The backend is not told: the sound may play on, but its id no longer reacts to pause
    // or stop. If every effect loops, nothing is dropped and the map grows past the limit.
    for (auto it = effects_.begin(); it != effects_.end(); ++it) {
        if (!it->second.loop) {
            effects_.erase(it);
            return;
        }
    }
}

unsigned SoundEngine::playEffect(const std::string& path, bool loop) {
    if (path.empty()) {
        HC_LOGW("SoundEngine::playEffect: empty path");
        return 0;
    }
    unsigned id = nextEffectId_++;
    // 0 is reserved for "nothing played", so after the largest unsigned value the counter
    // continues at 1.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    while (effects_.count(id)) {  // only after the counter wrapped
        id = nextEffectId_++;
        if (nextEffectId_ == 0) nextEffectId_ = 1;
    }
    if (effects_.size() >= kMaxTrackedEffects) forgetOldestOneShot();
    effects_[id] = EffectState{loop, false};
    backend_->playEffect(id, path, loop, effectsVolume_);
    return id;
}

void SoundEngine::pauseEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it == effects_.end() || it->second.paused) return;
    it->second.paused = true;
    backend_->pauseEffect(id);
}

void SoundEngine::pauseAllEffects() {
    for (auto& e : effects_) {
        if (e.second.paused) continue;
        e.second.paused = true;
        backend_->pauseEffect(e.first);
    }
}

void SoundEngine::resumeEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it == effects_.end() || !it->second.paused) return;
    it->second.paused = false;
    backend_->resumeEffect(id);
}

void SoundEngine::resumeAllEffects() {
    for (auto& e : effects_) {
        if (!e.second.paused) continue;
        e.second.paused = false;
        backend_->resumeEffect(e.first);
    }
}

void SoundEngine::stopEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it == effects_.end()) return;
    // Removed before the backend is called, so a finish report made during that call finds nothing
    // left to do.
    effects_.erase(it);
    backend_->stopEffect(id);
}

void SoundEngine::stopAllEffects() {
    std::map<unsigned, EffectState> stopping;
    // Iterating over the swapped-out map keeps the loop valid even if the backend calls
    // onEffectFinished() while stopping.
    stopping.swap(effects_);
    for (const auto& e : stopping) backend_->stopEffect(e.first);
}

void SoundEngine::preloadEffect(const std::string& path) {
    if (path.empty()) return;
    backend_->preloadEffect(path);
}

void SoundEngine::unloadEffect(const std::string& path) {
    if (path.empty()) return;
    backend_->unloadEffect(path);
}

}  // namespace engine
