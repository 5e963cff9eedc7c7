/*
 * Drives the engine through its public calls and checks two sides: the engine's own answers, and
 * what reached a recording backend. Counting recorded calls shows which requests were filtered
 * out, which the engine's state alone could not tell. The engine is a process-wide singleton, so
 * each fixture test installs its own backend and tears the engine down at the end.
 */
#include "platform/audio/SoundEngine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/RecordingAudioBackend.h"

namespace {

using engine::RecordingAudioBackend;
using engine::SoundEngine;
using Op = RecordingAudioBackend::Op;

class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The raw pointer is taken before ownership moves to the engine. It stays valid until the
        // backend is replaced or end() destroys it.
        rec = backend.get();
        SoundEngine::instance().setBackend(std::move(backend));
        // setBackend() has just sent the music volume; clearing it lets tests count from zero.
        rec->clearCalls();
    }
    // Also resets volumes and effect ids, so no test depends on what an earlier one set.
    void TearDown() override { SoundEngine::end(); }

    SoundEngine& audio() { return SoundEngine::instance(); }
    RecordingAudioBackend* rec = nullptr;
};

TEST_F(SoundEngineTest, MusicPlaysPausesResumesAndIsReplaced) {
    // Set while nothing plays: the engine keeps 0.5 and passes it along when the track starts.
    audio().setBackgroundMusicVolume(0.5f);
    audio().playBackgroundMusic("sound/bg.ogg", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(rec->musicPath(), "sound/bg.ogg");
    EXPECT_TRUE(rec->musicLoops());
    EXPECT_FLOAT_EQ(rec->musicVolume(), 0.5f);

    audio().pauseBackgroundMusic();
    audio().pauseBackgroundMusic();  // second pause is not forwarded
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(rec->musicPaused());
    EXPECT_EQ(rec->callsOf(Op::PauseMusic).size(), 1u);
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(rec->musicPlaying());

    audio().playBackgroundMusic("sound/table.ogg", false);
    // Exactly one stop: the first track had nothing to replace, the second had.
    ASSERT_EQ(rec->callsOf(Op::StopMusic).size(), 1u);  // old track stopped first
    EXPECT_EQ(rec->musicPath(), "sound/table.ogg");
    EXPECT_FALSE(rec->musicLoops());

    audio().rewindBackgroundMusic();
    // Three starts in all: bg.ogg, table.ogg, and the rewind, which is sent as a stop followed by
    // a new play.
    EXPECT_EQ(rec->callsOf(Op::PlayMusic).size(), 3u);
    EXPECT_EQ(rec->callsOf(Op::PlayMusic).back().path, "sound/table.ogg");

    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(rec->musicPath(), "");

    // Nothing playing: these are harmless and reach nobody.
    rec->clearCalls();
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    audio().rewindBackgroundMusic();
    audio().stopBackgroundMusic();
    audio().playBackgroundMusic("", true);
    EXPECT_TRUE(rec->calls().empty());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(SoundEngineTest, VolumesAreClampedAndApplyToPlayingEffects) {
    struct Case {
        float in;
        float out;
    };
    // One value inside the range, one beyond each end, and both limits, which must come through
    // unchanged.
    for (Case c :
         {Case{0.25f, 0.25f}, Case{-1.0f, 0.0f}, Case{7.0f, 1.0f}, Case{0.0f, 0.0f}, Case{1.0f, 1.0f}}) {
        audio().setBackgroundMusicVolume(c.in);
        audio().setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(audio().getEffectsVolume(), c.out) << c.in;
    }
    audio().setEffectsVolume(0.3f);
    audio().setBackgroundMusicVolume(0.6f);
    // NaN must leave the previous volume in place instead of being clamped to some limit.
    audio().setEffectsVolume(NAN);
    audio().setBackgroundMusicVolume(NAN);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.6f);

    unsigned a = audio().playEffect("sound/a.ogg", true);
    unsigned b = audio().playEffect("sound/b.ogg");
    // The effect got 0.3 with its start; no separate volume call is needed.
    EXPECT_FLOAT_EQ(rec->effects().at(a).volume, 0.3f);
    audio().setEffectsVolume(0.8f);
    EXPECT_FLOAT_EQ(rec->effects().at(a).volume, 0.8f);
    EXPECT_FLOAT_EQ(rec->effects().at(b).volume, 0.8f);
    // The effects volume must not touch the music, which still has 0.6.
    EXPECT_FLOAT_EQ(rec->musicVolume(), 0.6f);
}

TEST_F(SoundEngineTest, EffectsPauseResumeAndStopByIdOrAll) {
    unsigned loopId = audio().playEffect("sound/clock.ogg", true);
    unsigned oneShot = audio().playEffect("sound/throw.ogg");
    EXPECT_NE(loopId, 0u);
    EXPECT_NE(oneShot, 0u);
    EXPECT_NE(loopId, oneShot);
    EXPECT_TRUE(rec->effects().at(loopId).loop);
    EXPECT_FALSE(rec->effects().at(oneShot).loop);
    EXPECT_EQ(audio().playEffect(""), 0u);

    audio().pauseEffect(loopId);
    audio().pauseAllEffects();  // only the one still playing is paused now
    // One call per effect: pauseAllEffects() skips the loop that was paused by id just before.
    EXPECT_EQ(rec->callsOf(Op::PauseEffect).size(), 2u);
    EXPECT_TRUE(rec->effects().at(loopId).paused);
    EXPECT_TRUE(rec->effects().at(oneShot).paused);
    audio().resumeAllEffects();
    EXPECT_FALSE(rec->effects().at(loopId).paused);
    EXPECT_FALSE(rec->effects().at(oneShot).paused);

    audio().stopEffect(loopId);
    EXPECT_FALSE(audio().isEffectActive(loopId));
    EXPECT_EQ(rec->effects().count(loopId), 0u);
    audio().stopEffect(loopId);  // again, and unknown ids: harmless
    audio().pauseEffect(999);
    audio().resumeEffect(999);
    EXPECT_EQ(rec->callsOf(Op::StopEffect).size(), 1u);

    // Plays the backend's part. The engine forgets the effect without sending a stop, so the
    // recording backend still lists it.
    audio().onEffectFinished(oneShot);
    EXPECT_FALSE(audio().isEffectActive(oneShot));
    unsigned c = audio().playEffect("sound/c.ogg", true);
    unsigned d = audio().playEffect("sound/d.ogg", true);
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectActive(c));
    EXPECT_FALSE(audio().isEffectActive(d));
    // Only these two ids are counted, because the finished one-shot is still in the recorder's
    // map.
    EXPECT_EQ(rec->effects().count(c) + rec->effects().count(d), 0u);
}

TEST_F(SoundEngineTest, ManyOneShotsNeverEvictALoopingEffect) {
    unsigned loopId = audio().playEffect("sound/wind.ogg", true);
    unsigned first = audio().playEffect("sound/tick.ogg");
    // 192 further one-shots against a limit of 64. The loop and the first tick fill two places, 62
    // more reach the limit, and the next one pushes out the first tick, being the one-shot with
    // the lowest id.
    for (size_t i = 0; i < SoundEngine::kMaxTrackedEffects * 3; ++i) audio().playEffect("sound/tick.ogg");
    EXPECT_TRUE(audio().isEffectActive(loopId));
    EXPECT_FALSE(audio().isEffectActive(first));
    audio().pauseAllEffects();
    EXPECT_TRUE(rec->effects().at(loopId).paused);
    // Pausing walks only the tracked effects, so the number of pause calls shows that the map
    // stayed within its limit. The recorder itself still holds every effect started.
    EXPECT_LE(rec->callsOf(Op::PauseEffect).size(), SoundEngine::kMaxTrackedEffects);
}

TEST_F(SoundEngineTest, PreloadAndUnloadReachTheBackend) {
    audio().preloadEffect("sound/peng0.ogg");
    audio().preloadEffect("");
    audio().preloadBackgroundMusic("sound/bg.ogg");
    EXPECT_EQ(rec->preloadedEffects().count("sound/peng0.ogg"), 1u);
    EXPECT_EQ(rec->callsOf(Op::PreloadMusic).size(), 1u);
    audio().unloadEffect("sound/peng0.ogg");
    EXPECT_TRUE(rec->preloadedEffects().empty());
    // Preload effect, preload music and unload make three; the empty path was dropped by the
    // engine.
    EXPECT_EQ(rec->calls().size(), 3u);
}

TEST(SoundEngineDefault, SilentBackendAcceptsEverything) {
    // Drops any engine left by an earlier test, so the next instance() starts with the silent
    // backend.
    SoundEngine::end();
    SoundEngine& audio = SoundEngine::instance();
    unsigned id = audio.playEffect("sound/x.ogg", true);
    EXPECT_NE(id, 0u);
    audio.playBackgroundMusic("sound/bg.ogg", true);
    // The playing state comes from the engine, so it holds even though the backend does nothing.
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    SoundEngine::end();
    EXPECT_FALSE(SoundEngine::instance().isBackgroundMusicPlaying());
    // The new engine has no effects, so an id from the old one is not active in it.
    EXPECT_FALSE(SoundEngine::instance().isEffectActive(id));
}

}  // namespace
