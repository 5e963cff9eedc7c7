#pragma once
// The in-game settings panel: music volume, effects volume and screen brightness with three
// sliders and six step buttons, silence and energy-saving mode with two toggles. It edits the shared
// sound settings (AudioEngine::setData) directly, applies each change at once and saves them when it
// leaves the stage. Mode 1 (the table) restarts the facade's background music after a change that
// may affect it. A derived panel keeps the control tags and the handlers.

#include <memory>

#include "platform/engine/nodes/LayerColor.h"

class AudioEngine;
class CustomSlider;
class TableSheet;

namespace engine {
class MenuItem;
class MenuItemSprite;
class MenuItemToggle;
}  // namespace engine

class SettingUpPlane : public engine::LayerColor {
public:
    enum Tag {
        kMusicSlider = 1,
        kEffectsSlider = 2,
        kBrightnessSlider = 3,
        kSilenceToggle = 4,
        kSavingToggle = 5,
        kMenu = 6,
        kBoard = 7,
        kMusicOff = 8,
        kMusicOn = 9,
        kEffectsOff = 10,
        kEffectsOn = 11,
        kBrightnessLow = 12,
        kBrightnessHigh = 13,
    };
    static constexpr int kPanelPriority = -129;
    static constexpr int kSliderPriority = -130;
    static constexpr int kMenuPriority = -131;
    static constexpr float kLowBrightness = 30.0f;
    static constexpr float kHighBrightness = 255.0f;

    // Null (and nothing built) when the board, the menu or a slider cannot be made.
    static SettingUpPlane* create(AudioEngine* facade, int mode);
    ~SettingUpPlane() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void closeBoard(engine::Ref* sender);
    void closeGameEffect(engine::Ref* sender);
    void openGameEffect(engine::Ref* sender);
    void closeCardEffect(engine::Ref* sender);
    void openCardEffect(engine::Ref* sender);
    void closeScreen(engine::Ref* sender);
    void openScreen(engine::Ref* sender);
    void silenceMode(engine::Ref* sender);
    void energySavingMode(engine::Ref* sender);
    void valueChanged(engine::Ref* sender, unsigned int controlEvent);

    void initSlider();
    void enableSilenceMode();
    void disableSilenceMode();
    void enableSavingMode();
    void disableSavingMode();

    CustomSlider* slider(int tag) const;
    engine::MenuItem* menuItem(int tag) const;
    engine::MenuItemToggle* toggle(int tag) const;

protected:
    using Handler = void (SettingUpPlane::*)(engine::Ref*);

    SettingUpPlane(AudioEngine* facade, int mode);
    virtual bool build();
    // The controls of the settings sheet, for this panel and derived ones; each is null when its
    // pictures cannot be made. A step button of three frames (no disabled one when null) calling
    // handler.
    engine::MenuItemSprite* makeButton(const char* normal, const char* selected, const char* disabled,
                                       Handler handler);
    // A check box (the sheet's unselected and selected pictures) calling handler.
    engine::MenuItemToggle* makeCheckBox(Handler handler);
    // A slider from lo to hi that reports to valueChanged, above the panel's touches.
    CustomSlider* makeSlider(float lo, float hi);
    void restartMusic();
    void applySavedBrightness();

    AudioEngine* m_pAudio;
    int m_nMode;
    std::unique_ptr<TableSheet> m_sheet;
};
