/*
 * Checks the AudioEngine facade from the settings record down to the calls that reach the audio
 * backend. A test writes the static setData, calls the facade, then reads the result from one of
 * three places: the SoundEngine's volumes, the backend's recorded calls, or the UserDefault store
 * once reset() has made it read its file again. The record, the facade, the sound engine and the
 * store are all shared by the whole process, so the fixture rebuilds them around each test in a
 * fixed order.
 */
#include "hall/ui/AudioEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/TempDir.h"

namespace {

using engine::RecordingAudioBackend;
using Op = RecordingAudioBackend::Op;

// A fresh writable folder (so fresh user defaults), a recording audio backend and no facade.
class AudioEngineTest : public ::testing::Test {
protected:
    // The writable path is set before the store is reset, so the store reads this test's empty
    // folder. A facade or sound engine left from before is dropped before the new backend goes in.
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        engine::UserDefault::getInstance()->reset();
        AudioEngine::purgeAudioEngine();
        engine::SoundEngine::end();
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The sound engine takes ownership two lines down, which empties the unique_ptr, so the
        // raw pointer for reading the calls has to be taken first.
        backend_ = backend.get();
        engine::SoundEngine::instance().setBackend(std::move(backend));
        // The record is static and outlives the facade. Without this the previous test's volumes
        // and modes would still be in it when the settings load finds nothing saved.
        AudioEngine::setData = AudioSettingData();
        audio_ = AudioEngine::shareAudioEngine();  // loads the (absent) saved settings
    }
    // The facade goes first, because its purge saves the settings and stops the music, and it
    // needs the store and the sound engine for that.
    void TearDown() override {
        AudioEngine::purgeAudioEngine();
        engine::SoundEngine::end();
        engine::UserDefault::getInstance()->reset();
    }

    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    static engine::SoundEngine& sound() { return engine::SoundEngine::instance(); }
    // Paths in call order, counted from the last clearCalls(), so tests can compare both the
    // mapping and the sequence.
    std::vector<std::string> effectPaths() const {
        std::vector<std::string> out;
        for (const auto& c : backend_->callsOf(Op::PlayEffect)) out.push_back(c.path);
        return out;
    }

    testing_support::TempDir dir_;
    RecordingAudioBackend* backend_ = nullptr;
    AudioEngine* audio_ = nullptr;
};

TEST_F(AudioEngineTest, FirstStartUsesTheDefaultsAndKeepsTheScreen) {
    AudioEngine* audio = audio_;
    EXPECT_DOUBLE_EQ(AudioEngine::setData.backgroundVolume, 0.5);
    EXPECT_DOUBLE_EQ(AudioEngine::setData.gameVolume, 0.0);
    EXPECT_EQ(AudioEngine::setData.screenBrightness, 0);  // no Java side: the device's brightness is unknown
    EXPECT_EQ(AudioEngine::setData.silenceMode, 0);
    EXPECT_EQ(AudioEngine::setData.saveEnergy, 0);
    audio->initCurrentEnv();
    EXPECT_FLOAT_EQ(sound().getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sound().getEffectsVolume(), 0.0f);
    EXPECT_EQ(AudioEngine::shareAudioEngine(), audio);
}

// Either mode brings both device volumes to zero, while the saved record keeps 0.8 and 0.6, so
// leaving the mode can bring the old volumes back.
TEST_F(AudioEngineTest, ModesOverrideTheDeviceButNotTheSavedRecord) {
    struct Case {
        int saveEnergy;
        int silence;
        float music;
        float effects;
    } cases[] = {{0, 0, 0.8f, 0.6f}, {1, 0, 0.0f, 0.0f}, {0, 1, 0.0f, 0.0f}, {1, 1, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        // The record's order is music volume, effects volume, brightness, silence, energy saving.
        // The last two are the reverse of Case's first two fields.
        AudioEngine::setData = {0.8, 0.6, 200, c.silence, c.saveEnergy};
        AudioEngine::shareAudioEngine()->initCurrentEnv();
        EXPECT_FLOAT_EQ(sound().getBackgroundMusicVolume(), c.music) << c.saveEnergy << c.silence;
        EXPECT_FLOAT_EQ(sound().getEffectsVolume(), c.effects) << c.saveEnergy << c.silence;

        AudioEngine::shareAudioEngine()->saveSetting();
        store()->reset();  // read back what reached the file
        // The fallback of -1 lies outside every expected value, so a key that was never written
        // fails the comparison.
        EXPECT_FLOAT_EQ(store()->getFloatForKey("background_vol", -1), 0.8f);
        EXPECT_FLOAT_EQ(store()->getFloatForKey("game_vol", -1), 0.6f);
        EXPECT_EQ(store()->getIntegerForKey("screen_bright", -1), 200);
        EXPECT_EQ(store()->getIntegerForKey("silence_mode", -1), c.silence);
        EXPECT_EQ(store()->getIntegerForKey("save_energine", -1), c.saveEnergy);
    }
}

TEST_F(AudioEngineTest, QuietModesSilenceVoicedPressAndHallSoundsOnly) {
    struct Case {
        int silence;
        int saveEnergy;
        bool quiet;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}};
    for (const Case& c : cases) {
        AudioEngine::setData.silenceMode = c.silence;
        AudioEngine::setData.saveEnergy = c.saveEnergy;
        AudioEngine* audio = AudioEngine::shareAudioEngine();
        // Drops the calls of the previous round, so the count of effect paths below covers this
        // round alone.
        backend_->clearCalls();
        // An id of 0 means the sound was not started; the three comparisons therefore read as
        // "silent exactly when a mode is on".
        EXPECT_EQ(audio->playEffect("3", 1, false) == 0, c.quiet);
        EXPECT_EQ(audio->playPressEffect() == 0, c.quiet);
        EXPECT_EQ(audio->playHallEffect("chouma", true) == 0, c.quiet);
        audio->startBackgroundMusic("BG.mp3");
        EXPECT_EQ(backend_->musicPlaying(), !c.quiet);
        EXPECT_NE(audio->playEffect("plain", false), 0u);  // the plain form ignores the modes
        // A normal round records four effects: voiced, key press, hall and plain. In a quiet round
        // only the plain one gets through.
        EXPECT_EQ(effectPaths().size(), c.quiet ? 1u : 4u);
        // Music that already plays is left alone by a new start, so without this stop the first
        // round's track would still be playing in the quiet rounds.
        audio->stopBackgroundMusic();
    }
}

// The voice number picks the folder: 1 adds "FemaleSound/female_", 0 adds "MaleSound/", 2 adds
// nothing, and the unlisted 7 ends up with the same path as 0.
TEST_F(AudioEngineTest, SoundNamesMapToPackagePaths) {
    AudioEngine* audio = AudioEngine::shareAudioEngine();
    audio->playEffect("3", 1, false);
    audio->playEffect("3", 0, false);
    audio->playEffect("3", 2, true);
    audio->playEffect("3", 7, false);
    audio->playPressEffect();
    audio->playHallEffect("chouma", true);
    audio->playEffect("win", false);
    EXPECT_EQ(effectPaths(),
              (std::vector<std::string>{"sound/android/FemaleSound/female_3.ogg",
                                        "sound/android/MaleSound/3.ogg", "sound/android/3.ogg",
                                        "sound/android/MaleSound/3.ogg", "sound/android/KeypressStandard.ogg",
                                        "sound/android/hall/chouma.ogg", "sound/android/win.ogg"}));
    // Indexes follow the calls above: 2 is the voiced effect asked to loop, 4 is the key press,
    // which does not loop.
    auto plays = backend_->callsOf(Op::PlayEffect);
    EXPECT_TRUE(plays[2].loop);
    EXPECT_FALSE(plays[4].loop);

    audio->preloadEffect("deal");
    audio->unloadEffect("deal");
    EXPECT_EQ(backend_->callsOf(Op::PreloadEffect).at(0).path, "sound/android/deal.ogg");
    EXPECT_EQ(backend_->callsOf(Op::UnloadEffect).at(0).path, "sound/android/deal.ogg");

    // Music lies directly under "sound/" and keeps the extension it was given, whereas effects get
    // "sound/android/" and ".ogg" added.
    audio->startBackgroundMusic("BG.mp3");
    EXPECT_EQ(backend_->musicPath(), "sound/BG.mp3");
    EXPECT_TRUE(backend_->musicLoops());
    audio->startBackgroundMusic("other.mp3");  // music already plays: the track is not switched
    EXPECT_EQ(backend_->musicPath(), "sound/BG.mp3");
    audio->stopBackgroundMusic();
    EXPECT_FALSE(backend_->musicPlaying());
}

// The limit counts the voice prefix with the name. "FemaleSound/female_" has 19 characters,
// leaving 59 - 19 = 40; "MaleSound/" has 10, leaving 49; voice 2 has no prefix and keeps all 59.
TEST_F(AudioEngineTest, OverlongVoicedNamesAreRefused) {
    struct Case {
        int voice;
        size_t longestAccepted;  // 59 characters minus the prefix
    } cases[] = {{1, 40}, {0, 49}, {2, 59}};
    AudioEngine* audio = AudioEngine::shareAudioEngine();
    for (const Case& c : cases) {
        EXPECT_NE(audio->playEffect(std::string(c.longestAccepted, 'n').c_str(), c.voice, false), 0u)
            << c.voice;
        EXPECT_EQ(audio->playEffect(std::string(c.longestAccepted + 1, 'n').c_str(), c.voice, false), 0u)
            << c.voice;
    }
    // One accepted name per voice; the refused ones, a character longer, never reached the
    // backend.
    EXPECT_EQ(effectPaths().size(), 3u);
}

// Volumes are saved as floats, so 0.3 comes back as the double nearest to 0.3f, about 0.30000001,
// and no longer equals 0.3.
TEST_F(AudioEngineTest, VolumesReloadAtFloatPrecisionAndWithinRange) {
    AudioEngine::setData.backgroundVolume = 0.3;
    AudioEngine::shareAudioEngine()->saveSetting();
    store()->reset();
    AudioEngine::shareAudioEngine()->loadSetting();
    EXPECT_EQ(AudioEngine::setData.backgroundVolume, static_cast<double>(0.3f));
    EXPECT_NE(AudioEngine::setData.backgroundVolume, 0.3);

    // Values beyond the range are clamped to 0 or 1. "nan" gives the default 0.5 and not the 0.0
    // loaded by the case before it, so it doesn't simply leave the record untouched.
    struct Case {
        const char* stored;
        double loaded;
    } cases[] = {{"1.7", 1.0}, {"-0.2", 0.0}, {"nan", 0.5}, {"0.25", 0.25}};
    for (const Case& c : cases) {
        store()->setStringForKey("background_vol", c.stored);
        AudioEngine::shareAudioEngine()->loadSetting();
        EXPECT_DOUBLE_EQ(AudioEngine::setData.backgroundVolume, c.loaded) << c.stored;
    }
}

TEST_F(AudioEngineTest, PurgeSavesReleasesMusicAndStartsAfresh) {
    AudioEngine* audio = AudioEngine::shareAudioEngine();
    audio->startBackgroundMusic("BG.mp3");
    // Changed in memory only; the purge that follows has to write it out.
    AudioEngine::setData.gameVolume = 0.75;
    AudioEngine::purgeAudioEngine();
    EXPECT_EQ(AudioEngine::s_intance, nullptr);
    EXPECT_FALSE(sound().isBackgroundMusicPlaying());
    // Record and store are both cleared, so the 0.75 seen at the end can only have come from the
    // file.
    AudioEngine::setData = AudioSettingData();
    store()->reset();
    AudioEngine::shareAudioEngine();
    EXPECT_DOUBLE_EQ(AudioEngine::setData.gameVolume, 0.75);
}

// A game's own facade. Its override hides the base overload that takes a file name, hence the
// qualified call; the flag reports that the derived destructor ran.
class GameSound : public AudioEngine {
public:
    explicit GameSound(bool* destroyed) : destroyed_(destroyed) {}
    ~GameSound() override { *destroyed_ = true; }
    void startBackgroundMusic() override { AudioEngine::startBackgroundMusic("BG.mp3"); }

private:
    bool* destroyed_;
};

TEST_F(AudioEngineTest, DerivedFacadeSharesTheRecordAndIsDestroyedThroughTheBase) {
    bool destroyed = false;
    std::unique_ptr<AudioEngine> game = std::make_unique<GameSound>(&destroyed);
    // The mode is set on the static record and not on the object, yet the derived facade obeys it
    // at its next start.
    AudioEngine::setData.silenceMode = 1;
    game->startBackgroundMusic();
    EXPECT_FALSE(backend_->musicPlaying());
    AudioEngine::setData.silenceMode = 0;
    game->startBackgroundMusic();
    EXPECT_EQ(backend_->musicPath(), "sound/BG.mp3");
    game.reset();
    EXPECT_TRUE(destroyed);
}

}  // namespace
