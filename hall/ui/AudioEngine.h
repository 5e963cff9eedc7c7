#pragma once
// The sound facade of the hall and the table: the player's saved sound and display settings, applied
// to the audio engine and the screen, and the short sound names mapped to files in the package.
// Every instance (the game derives its own) shares the one settings record. Main thread only.

// The screen brightness that energy-saving mode imposes.
extern const int minScreen;

// The saved settings; user-default keys in brackets.
struct AudioSettingData {
    double backgroundVolume = 0.5;  // ["background_vol"], 0 to 1, stored as float
    double gameVolume = 0.0;        // ["game_vol"], effects, 0 to 1, stored as float
    int screenBrightness = 0;       // ["screen_bright"], 30 to 255 from the settings panel; 0 unknown
    int silenceMode = 0;            // ["silence_mode"], 1 on
    int saveEnergy = 0;             // ["save_energine"], 1 on
};

class AudioEngine {
public:
    static AudioSettingData setData;
    static AudioEngine* s_intance;

    // The process-wide facade, created with the settings loaded on first use.
    static AudioEngine* shareAudioEngine();
    // Saves the settings, releases the music and shuts the audio engine down, then forgets the facade.
    static void purgeAudioEngine();

    AudioEngine() = default;
    virtual ~AudioEngine() = default;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Volumes outside [0, 1] are clamped; a non-number gives the default.
    void loadSetting();
    void saveSetting();
    // Applies the settings to the audio engine and the screen. Energy saving and silence override the
    // device (brightness 30, volumes 0) without changing the record. An unknown brightness (0) is left
    // to the device rather than applied as black.
    void initCurrentEnv();
    void cleanup();
    // Sound on: the engine's volumes from the saved ones and silence off; off: both volumes 0 and
    // silence on. The settings are saved either way.
    static void setVolumeEnable(bool enable);
    void unLoadBackground();

    // The derived game's own music; nothing here.
    virtual void startBackgroundMusic();
    // Plays "sound/" + name in a loop unless a mode forbids it or music already plays.
    void startBackgroundMusic(const char* name);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();

    // "sound/android/" + name + ".ogg", whatever the modes; the sound id.
    unsigned playEffect(const char* name, bool loop);
    // voice 1 female ("FemaleSound/female_" + name), 2 no prefix, other male ("MaleSound/" + name).
    // 0 when a mode forbids it, or when prefix and name exceed 59 characters (refused).
    unsigned playEffect(const char* name, int voice, bool loop);
    // The standard button sound "KeypressStandard" without voice prefix.
    unsigned playPressEffect();
    // "sound/android/hall/" + name + ".ogg" unless a mode forbids it.
    unsigned playHallEffect(const char* name, bool loop);
    void preloadEffect(const char* name);
    void unloadEffect(const char* name);
    void stopEffect(unsigned id);

private:
    static bool quiet() { return setData.silenceMode != 0 || setData.saveEnergy != 0; }
};
