#pragma once
// The regional game's sound object: the hall's sound facade with the game's background music and
// the tile and action voices, spoken in the player's sex and in the chosen voice set. Two choices
// of the game's own live in statics, read from the user defaults each time the object is made and
// changed and saved by the game's settings dialog. Nothing plays while silence or energy-saving
// mode is set. One object from the first use at a table until the table leaves the stage
// (purgeGameAudio); the next use makes it again. Main thread only.

#include <string>

#include "hall/ui/AudioEngine.h"

class GameAudio : public AudioEngine {
public:
    // ["throw_mode"]: 1 a tile is thrown by a double tap, 0 by a single tap. Default 1.
    static int throwMode;
    // ["yuyan_no"]: 1 Mandarin (the recordings without "0_"), any other value Sichuan dialect.
    // Default 0.
    static int yuYanNo;

    static constexpr const char* kThrowModeKey = "throw_mode";
    static constexpr const char* kYuYanKey = "yuyan_no";

    // The object, made on first use with the saved sound settings and the two statics loaded.
    static GameAudio* shareGameAudio();
    // clean(), then the object goes; the statics keep their values until the next shareGameAudio.
    static void purgeGameAudio();
    // Unloads from the effect cache every voice and table sound a hand may have loaded.
    static void unloadCardOgg();

    GameAudio() = default;
    ~GameAudio() override = default;

    // "sound/BG.mp3" in a loop, unless a quiet mode is set or music already plays.
    void startBackgroundMusic() override;
    using AudioEngine::startBackgroundMusic;

    // A tile's voice: its sort value (shape x 10 + value); sex 1 female, any other male. The effect
    // id, 0 when nothing played.
    unsigned playEffect(int value, int sex);
    // An action's voice ("peng0", "gang1", "hu0", "changge", ...), in the same voice.
    unsigned playActionEffect(const char* name, int sex);
    using AudioEngine::playEffect;

    // Saves the settings and releases the background music.
    void clean();

    // The file of a voice without the "sound/android/" folder, as the base plays it: the sex's
    // folder and prefix, "0_" unless the voice set is Mandarin, then the name. Public for tests.
    static std::string voiceName(const char* name, int sex);
};
