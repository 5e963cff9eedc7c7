#pragma once
// The regional game's settings dialog, at the table and as the game's settings layer in the lobby:
// the framework's settings panel (volumes, brightness, silence and energy saving, with its handlers
// and tags) in the game's own layout, with two choices of the game's own, each a pair of check
// boxes that behave as radio buttons: how a tile is thrown (double or single tap,
// GameAudio::throwMode) and the voice of the game's speech (Sichuan dialect or Mandarin,
// GameAudio::yuYanNo). Leaving the stage saves the sound settings and both choices to the user
// defaults ("throw_mode", "yuyan_no").

#include "table/framework/SettingUpPlane.h"

class AudioEngine;

class CGameSetPlane : public SettingUpPlane {
public:
    enum GameTag {
        kDoubleTapToggle = 14,
        kSingleTapToggle = 15,
        kBrightnessCaption = 18,
        kThrowCaption = 19,
        kDoubleTapCaption = 20,
        kSingleTapCaption = 21,
        kSilenceCaption = 22,
        kSavingCaption = 23,
        kVoiceCaption = 24,
        kSichuanCaption = 25,
        kMandarinCaption = 26,
        kSichuanToggle = 27,
        kMandarinToggle = 28,
        kCloseButton = 29,
    };

    // flag: the base's mode (1 at the table: a change restarts the game's music). Null when the
    // dialog cannot be built.
    static CGameSetPlane* createGameSet(AudioEngine* audio, int flag);

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void doubleClickMode(engine::Ref* sender);
    void singleClickMode(engine::Ref* sender);
    void siChuanHuaClickMode(engine::Ref* sender);
    void puTongHuaClickMode(engine::Ref* sender);

protected:
    CGameSetPlane(AudioEngine* audio, int flag) : SettingUpPlane(audio, flag) {}
    bool build() override { return init(); }
    // One box of a pair that acts as radio buttons: the choice (0 or 1) becomes checkedValue when the
    // box is checked, else the other value, and the other box shows the opposite.
    void choose(engine::Ref* sender, int otherTag, int& choice, int checkedValue);
};
