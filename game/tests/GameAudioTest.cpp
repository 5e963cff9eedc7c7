// The game's sound object against the recording audio backend: the voice files of tiles and actions
// per sex and voice set, the quiet modes, the background music, the two statics read from the user
// defaults, and the unloading of every voice and table sound a hand played.

#include "game/GameAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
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

class GameAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        store()->reset();
        GameAudio::purgeGameAudio();
        engine::SoundEngine::end();
        auto backend = std::make_unique<RecordingAudioBackend>();
        backend_ = backend.get();
        engine::SoundEngine::instance().setBackend(std::move(backend));
        AudioEngine::setData = AudioSettingData();
    }
    void TearDown() override {
        GameAudio::purgeGameAudio();
        engine::SoundEngine::end();
        store()->reset();
        GameAudio::throwMode = 1;
        GameAudio::yuYanNo = 0;
    }

    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    // A fresh object over the given saved choices (-1: not saved).
    GameAudio* audioWith(int throwMode, int yuYan) {
        GameAudio::purgeGameAudio();
        if (throwMode >= 0) store()->setIntegerForKey("throw_mode", throwMode);
        if (yuYan >= 0) store()->setIntegerForKey("yuyan_no", yuYan);
        store()->flush();
        store()->reset();
        return GameAudio::shareGameAudio();
    }
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& c : backend_->callsOf(Op::PlayEffect)) out.push_back(c.path);
        return out;
    }

    testing_support::TempDir dir_;
    RecordingAudioBackend* backend_ = nullptr;
};

TEST_F(GameAudioTest, TheTwoChoicesAreReadFromTheUserDefaultsWhenTheObjectIsMade) {
    const struct {
        int savedThrow, savedYuYan, throwMode, yuYan;
    } cases[] = {{-1, -1, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}, {0, -1, 0, 0}};
    for (const auto& c : cases) {
        store()->deleteValueForKey("throw_mode");
        store()->deleteValueForKey("yuyan_no");
        audioWith(c.savedThrow, c.savedYuYan);
        EXPECT_EQ(GameAudio::throwMode, c.throwMode) << c.savedThrow;
        EXPECT_EQ(GameAudio::yuYanNo, c.yuYan) << c.savedYuYan;
    }
    // An existing object keeps what the settings dialog set; the next one reads the store again.
    GameAudio::throwMode = 0;
    GameAudio::shareGameAudio();
    EXPECT_EQ(GameAudio::throwMode, 0);
    store()->setIntegerForKey("throw_mode", 1);
    GameAudio::purgeGameAudio();
    GameAudio::shareGameAudio();
    EXPECT_EQ(GameAudio::throwMode, 1);
}

TEST_F(GameAudioTest, VoicesFollowTheSexAndTheVoiceSet) {
    const struct {
        int yuYan;
        int sex;
        const char* tile;    // the voice of tile value 17
        const char* action;  // the voice of "peng0"
    } cases[] = {
        {0, 0, "sound/android/MaleSound/0_17.ogg", "sound/android/MaleSound/0_peng0.ogg"},
        {0, 1, "sound/android/FemaleSound/female_0_17.ogg", "sound/android/FemaleSound/female_0_peng0.ogg"},
        {1, 0, "sound/android/MaleSound/17.ogg", "sound/android/MaleSound/peng0.ogg"},
        {1, 1, "sound/android/FemaleSound/female_17.ogg", "sound/android/FemaleSound/female_peng0.ogg"},
        {0, 2, "sound/android/MaleSound/0_17.ogg", "sound/android/MaleSound/0_peng0.ogg"},  // not 1: male
        {2, 1, "sound/android/FemaleSound/female_0_17.ogg", "sound/android/FemaleSound/female_0_peng0.ogg"},
    };
    for (const auto& c : cases) {
        GameAudio* audio = audioWith(1, c.yuYan);
        backend_->clearCalls();
        EXPECT_NE(audio->playEffect(17, c.sex), 0u);
        EXPECT_NE(audio->playActionEffect("peng0", c.sex), 0u);
        EXPECT_EQ(played(), (std::vector<std::string>{c.tile, c.action})) << c.yuYan << " " << c.sex;
    }
}

TEST_F(GameAudioTest, QuietModesSilenceMusicAndVoicesButNotThePlainSounds) {
    const struct {
        int silence, saveEnergy;
        bool quiet;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
    for (const auto& c : cases) {
        GameAudio* audio = audioWith(1, 0);
        AudioEngine::setData.silenceMode = c.silence;
        AudioEngine::setData.saveEnergy = c.saveEnergy;
        backend_->clearCalls();
        audio->startBackgroundMusic();
        EXPECT_EQ(audio->playEffect(5, 0) == 0, c.quiet);
        EXPECT_EQ(audio->playActionEffect("hu0", 1) == 0, c.quiet);
        EXPECT_EQ(backend_->musicPlaying(), !c.quiet);
        EXPECT_NE(audio->playEffect("Snd_Throw", false), 0u);  // the base's plain form
        EXPECT_EQ(played().size(), c.quiet ? 1u : 3u);
        audio->stopBackgroundMusic();
    }
}

TEST_F(GameAudioTest, BackgroundMusicLoopsAndIsNotRestartedWhilePlaying) {
    GameAudio* audio = GameAudio::shareGameAudio();
    audio->startBackgroundMusic();
    EXPECT_EQ(backend_->musicPath(), "sound/BG.mp3");
    EXPECT_TRUE(backend_->musicLoops());
    audio->startBackgroundMusic();
    EXPECT_EQ(backend_->callsOf(Op::PlayMusic).size(), 1u);
    // Purging saves the settings and releases the music.
    AudioEngine::setData.backgroundVolume = 0.25;
    GameAudio::purgeGameAudio();
    EXPECT_FALSE(backend_->musicPlaying());
    store()->reset();
    EXPECT_FLOAT_EQ(store()->getFloatForKey("background_vol", -1), 0.25f);
}

// Every sound a hand plays, in both voice sets and sexes, is unloaded between hands.
TEST_F(GameAudioTest, UnloadingBetweenHandsCoversEverySoundAHandPlayed) {
    std::set<std::string> playedPaths;
    const char* actions[] = {"chi0", "chi1",  "peng0", "peng1",   "gang0",   "gang1",  "hu0",    "hua0",
                             "zimo", "gang2", "hu1",   "gangkai", "changge", "tiaowu", "tingpai"};
    for (int yuYan : {0, 1}) {
        GameAudio* audio = audioWith(1, yuYan);
        for (int sex : {0, 1}) {
            // Every tile of the three suits, by the sort value the tile manager gives it.
            for (int id = 0; id < 108; ++id) audio->playEffect((id / 36) * 10 + id % 9 + 1, sex);
            for (const char* a : actions) audio->playActionEffect(a, sex);
        }
        for (const char* s : {"Snd_Catch", "Snd_Dice", "Snd_HitCard", "Snd_TanPai", "Snd_Throw"})
            audio->playEffect(s, false);
    }
    for (const std::string& p : played()) playedPaths.insert(p);
    ASSERT_EQ(playedPaths.size(), 2u * 2u * (27u + 15u) + 5u);

    backend_->clearCalls();
    GameAudio::unloadCardOgg();
    std::set<std::string> unloaded;
    for (const auto& c : backend_->callsOf(Op::UnloadEffect)) unloaded.insert(c.path);
    for (const std::string& p : playedPaths) EXPECT_EQ(unloaded.count(p), 1u) << p << " stays loaded";
    // Only voice and table sound files, each named once.
    EXPECT_EQ(unloaded.size(), backend_->callsOf(Op::UnloadEffect).size());
    for (const std::string& p : unloaded) {
        EXPECT_EQ(p.rfind("sound/android/", 0), 0u) << p;
        EXPECT_EQ(p.substr(p.size() - 4), ".ogg") << p;
    }
}

}  // namespace
