#include "game/GameAudio.h"

#include <memory>
#include <string>

#include "platform/audio/SoundEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/UserDefault.h"

int GameAudio::throwMode = 1;
int GameAudio::yuYanNo = 0;

namespace {

std::unique_ptr<GameAudio> g_gameAudio;

constexpr const char* kMusic = "BG.mp3";
constexpr const char* kEffectFolder = "sound/android/";

// The voice folders with their file prefixes, in both voice sets.
constexpr const char* kVoicePrefixes[] = {"MaleSound/", "MaleSound/0_", "FemaleSound/female_",
                                          "FemaleSound/female_0_"};

// The tiles' sort values: three suits of nine (shape x 10 + value). The honours' 31-37 have
// recordings too and are unloaded with them, although this variant deals none.
constexpr int kVoicedValueRanges[][2] = {{1, 9}, {11, 19}, {21, 29}, {31, 37}};

constexpr const char* kActions[] = {"chi0",  "chi1",    "peng0",   "peng1",  "gang0",
                                    "gang1", "hu0",     "hua0",    "zimo",   "gang2",
                                    "hu1",   "gangkai", "changge", "tiaowu", "tingpai"};

// The table's own sounds, played by name through the base ("sound/android/" + name + ".ogg").
constexpr const char* kTableSounds[] = {"Snd_Catch", "Snd_Dice", "Snd_HitCard", "Snd_TanPai", "Snd_Throw"};

bool silenced() {
    return AudioEngine::setData.silenceMode != 0 || AudioEngine::setData.saveEnergy != 0;
}

}  // namespace

GameAudio* GameAudio::shareGameAudio() {
    if (!g_gameAudio) {
        g_gameAudio = std::make_unique<GameAudio>();
        g_gameAudio->loadSetting();
        engine::UserDefault* store = engine::UserDefault::getInstance();
        throwMode = store->getIntegerForKey(kThrowModeKey, 1);
        yuYanNo = store->getIntegerForKey(kYuYanKey, 0);
    }
    return g_gameAudio.get();
}

void GameAudio::purgeGameAudio() {
    if (!g_gameAudio) return;
    g_gameAudio->clean();
    g_gameAudio.reset();
}

void GameAudio::startBackgroundMusic() {
    startBackgroundMusic(kMusic);
}

std::string GameAudio::voiceName(const char* name, int sex) {
    std::string voiced = sex == 1 ? "FemaleSound/female_" : "MaleSound/";
    if (yuYanNo != 1) voiced += "0_";
    return voiced + (name ? name : "");
}

unsigned GameAudio::playEffect(int value, int sex) {
    if (silenced()) return 0;
    // The base's voiced form adds the sex folder itself; the voice set goes into the name.
    return AudioEngine::playEffect(voiceName(std::to_string(value).c_str(), sex).c_str(), false);
}

unsigned GameAudio::playActionEffect(const char* name, int sex) {
    if (silenced()) return 0;
    if (!name || !*name) {
        HC_LOGW("GameAudio::playActionEffect , no action name");
        return 0;
    }
    return AudioEngine::playEffect(voiceName(name, sex).c_str(), false);
}

void GameAudio::clean() {
    saveSetting();
    unLoadBackground();
}

void GameAudio::unloadCardOgg() {
    engine::SoundEngine& sound = engine::SoundEngine::instance();
    const std::string folder = kEffectFolder;
    for (const char* prefix : kVoicePrefixes) {
        for (const auto& range : kVoicedValueRanges)
            for (int v = range[0]; v <= range[1]; ++v)
                sound.unloadEffect(folder + prefix + std::to_string(v) + ".ogg");
        for (const char* action : kActions) sound.unloadEffect(folder + prefix + action + ".ogg");
    }
    for (const char* name : kTableSounds) sound.unloadEffect(folder + name + ".ogg");
}
