/*
 * Builds and runs a modal settings layer whose sliders, step buttons and toggles act on the sound
 * engine, the screen brightness and AudioEngine::setData. A slider move goes through valueChanged,
 * which applies the value and records it; the step buttons apply theirs and then move the slider.
 * onEnter replays the recorded settings onto the controls, and onExit copies the toggles back and
 * saves. The two modes mute or dim the device without touching the recorded levels, so leaving a
 * mode can restore them from setData. Controls are found by tag at each use, and a missing one is
 * skipped.
 */
#include "table/framework/SettingUpPlane.h"

#include <new>
#include <vector>

#include "hall/ui/AudioEngine.h"
#include "hall/ui/JniUtils.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/NotificationCenter.h"
#include "table/framework/CustomSlider.h"
#include "table/framework/TableArt.h"

using engine::Point;

namespace {

engine::SoundEngine& sound() {
    return engine::SoundEngine::instance();
}

void press() {
    AudioEngine::shareAudioEngine()->playPressEffect();
}

engine::Sprite* frame(const char* name) {
    return engine::Sprite::createWithSpriteFrameName(name);
}

}  // namespace

// The facade is kept as a plain pointer, is not deleted here and is checked for null before each
// use.
SettingUpPlane::SettingUpPlane(AudioEngine* facade, int mode) : m_pAudio(facade), m_nMode(mode) {}

// Defined here rather than in the header because m_sheet's deleter needs the complete TableSheet,
// which the header only forward-declares.
SettingUpPlane::~SettingUpPlane() = default;

// build runs after construction because it is virtual and a constructor would not reach an
// override. If the allocation gives null, the && skips build.
SettingUpPlane* SettingUpPlane::create(AudioEngine* facade, int mode) {
    SettingUpPlane* panel = new (std::nothrow) SettingUpPlane(facade, mode);
    return engine::finishCreate(panel, panel && panel->build());
}

// Creates all controls but leaves them without the saved values; onEnter fills those in. A missing
// button or check box is left out, while a missing board, menu or slider fails the whole panel.
bool SettingUpPlane::build() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 124))) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchPriority(kPanelPriority);
    setTouchEnabled(true);
    // The sheet has to be loaded before the first frame() call below, since the pictures are
    // looked up by frame name. It stays held until onExit.
    m_sheet.reset(new TableSheet("setting_dialog.plist", "settingboard.png"));

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Sprite* board = frame("settingboard.png");
    if (!board) return false;
    board->setPosition(centre);
    addChild(board, 0, kBoard);
    const engine::Size bs = board->getContentSize();
    // Top left corner of the board in panel coordinates. Offsets from it grow to the right with x
    // and go down with negative y, so (267, -87) is 267 right of and 87 below that corner.
    const Point o = centre + Point(-bs.width / 2, bs.height / 2);

    struct Button {
        int tag;
        const char* normal;
        const char* selected;
        const char* disabled;
        Point at;
        Handler handler;
    };
    // Each row pairs a lower button at the left of a slider with a raise button placed from the
    // board's right edge. The tags matter: the mode methods use them to find and disable the
    // buttons.
    const Button buttons[] = {
        {kMusicOff, "silence.png", "silencelight.png", "silence3.png", o + Point(267, -87),
         &SettingUpPlane::closeGameEffect},
        {kMusicOn, "unsilence.png", "unsilencelight.png", "unsilence3.png", o + Point(bs.width - 174, -87),
         &SettingUpPlane::openGameEffect},
        {kEffectsOff, "closeeff.png", "closeefflight.png", "closeeff3.png", o + Point(267, -218),
         &SettingUpPlane::closeCardEffect},
        {kEffectsOn, "soundeff.png", "soundefflight.png", "soundeff3.png", o + Point(bs.width - 174, -218),
         &SettingUpPlane::openCardEffect},
        {kBrightnessLow, "voldark1.png", "voldark2.png", "voldark3.png", o + Point(267, -340),
         &SettingUpPlane::closeScreen},
        {kBrightnessHigh, "light.png", "light2.png", "light3.png", o + Point(bs.width - 174, -340),
         &SettingUpPlane::openScreen},
    };
    std::vector<engine::MenuItem*> items;
    for (const Button& b : buttons) {
        engine::MenuItemSprite* item = makeButton(b.normal, b.selected, b.disabled, b.handler);
        if (!item) continue;
        // Anchored at the top left, so the table gives each button's top left corner whatever its
        // picture size.
        item->setAnchorPoint(Point(0, 1));
        item->setPosition(b.at);
        item->setTag(b.tag);
        items.push_back(item);
    }

    const struct {
        int tag;
        Point at;
        Handler handler;
    } toggles[] = {
        {kSilenceToggle, o + Point(203, 94 - bs.height), &SettingUpPlane::silenceMode},
        {kSavingToggle, o + Point(565, 94 - bs.height), &SettingUpPlane::energySavingMode},
    };
    for (const auto& t : toggles) {
        engine::MenuItemToggle* toggle = makeCheckBox(t.handler);
        if (!toggle) continue;
        toggle->setAnchorPoint(Point(0, 0));
        toggle->setPosition(t.at);
        toggle->setTag(t.tag);
        items.push_back(toggle);
    }

    if (engine::MenuItemSprite* close =
            engine::MenuItemSprite::create(frame("setting_close.png"), frame("setting_closelight.png"),
                                           nullptr, this, menu_selector(SettingUpPlane::closeBoard))) {
        close->setAnchorPoint(Point(1, 1));
        // Anchored at its top right corner, 3 in from the board's right and top edges. It gets no
        // tag because no method looks it up.
        close->setPosition(Point(o.x + bs.width - 3, o.y - 3));
        items.push_back(close);
    }

    engine::Menu* menu = engine::Menu::createWithArray(items);
    if (!menu) return false;
    menu->setPosition(Point(0, 0));
    // The menu at -131 is asked before the sliders at -130 and the panel at -129. If the panel
    // came first, it would swallow the touches meant for its own controls.
    menu->setTouchPriority(kMenuPriority);
    addChild(menu, 0, kMenu);

    const struct {
        int tag;
        float lo, hi;
        Point at;
    } sliders[] = {
        {kMusicSlider, 0.0f, 1.0f, o + Point(383, -95)},
        {kEffectsSlider, 0.0f, 1.0f, o + Point(383, -222)},
        {kBrightnessSlider, kLowBrightness, kHighBrightness, o + Point(383, -340)},
    };
    for (const auto& s : sliders) {
        CustomSlider* slider = makeSlider(s.lo, s.hi);
        if (!slider) return false;
        slider->setAnchorPoint(Point(0, 1));
        slider->setPosition(s.at);
        addChild(slider, 0, s.tag);
    }
    return true;
}

engine::MenuItemSprite* SettingUpPlane::makeButton(const char* normal, const char* selected,
                                                   const char* disabled, Handler handler) {
    // The cast to the base handler type is valid only because the target passed along is this, a
    // SettingUpPlane. Handlers of other classes must not be passed here.
    return engine::MenuItemSprite::create(frame(normal), frame(selected),
                                          disabled ? frame(disabled) : nullptr, this,
                                          static_cast<engine::SEL_MenuHandler>(handler));
}

engine::MenuItemToggle* SettingUpPlane::makeCheckBox(Handler handler) {
    engine::MenuItemSprite* off = engine::MenuItemSprite::create(
        frame("setting_unselected.png"), frame("setting_unselected.png"), frame("setting_unselected2.png"));
    engine::MenuItemSprite* on = engine::MenuItemSprite::create(
        frame("setting_selected.png"), frame("setting_selected.png"), frame("setting_selected2.png"));
    if (!off || !on) return nullptr;
    // The order {off, on} fixes the meaning of the index: 0 is unchecked and 1 is checked.
    // onEnter, onExit and the mode handlers all rely on it.
    return engine::MenuItemToggle::createWithTarget(this, static_cast<engine::SEL_MenuHandler>(handler),
                                                    std::vector<engine::MenuItem*>{off, on});
}

CustomSlider* SettingUpPlane::makeSlider(float lo, float hi) {
    CustomSlider* slider =
        CustomSlider::create(frame("sliderTrack.png"), frame("sliderProcess.png"), frame("sliderThumb.png"));
    if (!slider) return nullptr;
    // The range is set before the handler is attached, so a value change caused by setting the
    // range cannot reach valueChanged and overwrite the saved settings.
    slider->setMinimumValue(lo);
    slider->setMaximumValue(hi);
    slider->addTargetWithActionForControlEvents(this, control_selector(SettingUpPlane::valueChanged),
                                                engine::kControlEventValueChanged);
    slider->setTouchPriority(kSliderPriority);
    return slider;
}

// Sliders are direct children of the panel. The cast gives null for an absent tag as well as for a
// node of another type, so callers test the result.
CustomSlider* SettingUpPlane::slider(int tag) const {
    return dynamic_cast<CustomSlider*>(getChildByTag(tag));
}

// Buttons and toggles are children of the menu, not of the panel, so the lookup takes two steps
// and a search on the panel itself would miss them.
engine::MenuItem* SettingUpPlane::menuItem(int tag) const {
    engine::Node* menu = getChildByTag(kMenu);
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

engine::MenuItemToggle* SettingUpPlane::toggle(int tag) const {
    return dynamic_cast<engine::MenuItemToggle*>(menuItem(tag));
}

void SettingUpPlane::registerWithTouchDispatcher() {
    // The last argument makes the panel swallow the touches it claims, which keeps the table
    // underneath from reacting while the panel is open.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kPanelPriority, true);
}

void SettingUpPlane::onEnter() {
    engine::LayerColor::onEnter();
    // Must come before the modes below: it sends the saved volumes and brightness to the device,
    // and would undo the muting and dimming if it ran after them.
    initSlider();
    AudioSettingData& data = AudioEngine::setData;
    if (engine::MenuItemToggle* silence = toggle(kSilenceToggle))
        silence->setSelectedIndex(data.silenceMode == 1);
    if (data.silenceMode == 1) enableSilenceMode();
    if (engine::MenuItemToggle* saving = toggle(kSavingToggle))
        saving->setSelectedIndex(data.saveEnergy == 1);
    // Runs after the silence step because energy saving is the stricter mode: it mutes too, and
    // also locks the brightness controls and the silence check box.
    if (data.saveEnergy == 1) enableSavingMode();
}

void SettingUpPlane::onExit() {
    engine::LayerColor::onExit();
    AudioSettingData& data = AudioEngine::setData;
    // The check boxes have the last word on both flags; a missing one leaves its flag as it was.
    // This has to precede saveSetting, or the save would miss it.
    if (engine::MenuItemToggle* silence = toggle(kSilenceToggle))
        data.silenceMode = static_cast<int>(silence->getSelectedIndex());
    if (engine::MenuItemToggle* saving = toggle(kSavingToggle))
        data.saveEnergy = static_cast<int>(saving->getSelectedIndex());
    if (m_pAudio) m_pAudio->saveSetting();
    if (m_sheet) m_sheet->release();
}

// Touches reach this point only when no menu item or slider took them. A touch on the board does
// nothing, and one outside closes the panel.
bool SettingUpPlane::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Node* board = getChildByTag(kBoard);
    if (board && board->boundingBox().containsPoint(touch->getLocation())) {
        HC_LOGI(" we have it,yes");
    } else {
        HC_LOGI(" we touch outside");
        removeFromParent();
    }
    // Claims the touch in both cases, so the tap that closes the panel does not also act on the
    // table. No member is used after removeFromParent, which may drop the last reference.
    return true;
}

void SettingUpPlane::applySavedBrightness() {
    // 0 is a brightness the device never told: leave the screen as it is rather than black.
    if (AudioEngine::setData.screenBrightness > 0)
        JniUtils_setScreenBrightness(AudioEngine::setData.screenBrightness);
}

// Does nothing in modes other than 1 or without a facade, so handlers can call it without
// checking.
void SettingUpPlane::restartMusic() {
    if (m_nMode == 1 && m_pAudio) m_pAudio->startBackgroundMusic();
}

// Copies setData to the sliders and the device. It is used on entry and again by
// disableSilenceMode to bring back the volumes that muting left in setData.
void SettingUpPlane::initSlider() {
    AudioSettingData& data = AudioEngine::setData;
    // The value is set without an event; otherwise valueChanged would run and clear the silence
    // and saving check boxes while the panel is still being filled.
    if (CustomSlider* s = slider(kMusicSlider)) s->setValueNoEvent(static_cast<float>(data.backgroundVolume));
    if (CustomSlider* s = slider(kEffectsSlider)) s->setValueNoEvent(static_cast<float>(data.gameVolume));
    if (CustomSlider* s = slider(kBrightnessSlider))
        s->setValueNoEvent(static_cast<float>(data.screenBrightness));
    sound().setBackgroundMusicVolume(static_cast<float>(data.backgroundVolume));
    sound().setEffectsVolume(static_cast<float>(data.gameVolume));
    applySavedBrightness();
}

// The one place where a slider's value is recorded in setData. Senders that are not a CustomSlider
// are ignored, and an unknown tag returns before the music restart.
void SettingUpPlane::valueChanged(engine::Ref* sender, unsigned int) {
    auto* s = dynamic_cast<CustomSlider*>(sender);
    if (!s) return;
    AudioSettingData& data = AudioEngine::setData;
    engine::MenuItemToggle* silence = toggle(kSilenceToggle);
    engine::MenuItemToggle* saving = toggle(kSavingToggle);
    const float value = s->getValue();
    switch (s->getTag()) {
        case kMusicSlider:
        case kEffectsSlider:
            if (s->getTag() == kMusicSlider) {
                sound().setBackgroundMusicVolume(value);
                data.backgroundVolume = value;
            } else {
                sound().setEffectsVolume(value);
                data.gameVolume = value;
            }
            // A new volume contradicts both modes, so their check boxes and flags are cleared
            // together. Leaving the index at 1 would let onExit write the old flag back.
            if (silence && silence->getSelectedIndex() == 1) {
                silence->setSelectedIndex(0);
                data.silenceMode = 0;
            }
            if (saving && saving->getSelectedIndex() == 1) {
                saving->setSelectedIndex(0);
                data.saveEnergy = 0;
            }
            break;
        case kBrightnessSlider:
            // The device and setData take whole numbers, so the fraction is dropped: 127.8 becomes
            // 127.
            JniUtils_setScreenBrightness(static_cast<int>(value));
            data.screenBrightness = static_cast<int>(value);
            // Brightness has no bearing on silence, so only energy saving is cleared here.
            if (saving && saving->getSelectedIndex() == 1) {
                saving->setSelectedIndex(0);
                data.saveEnergy = 0;
            }
            break;
        default:
            return;
    }
    restartMusic();
}

void SettingUpPlane::closeBoard(engine::Ref*) {
    press();
    removeFromParent();
}

// The step buttons do not write setData themselves. The 0 is recorded when the slider's change
// event reaches valueChanged, which also clears the modes.
void SettingUpPlane::closeGameEffect(engine::Ref*) {
    press();
    sound().setBackgroundMusicVolume(0.0f);
    if (CustomSlider* s = slider(kMusicSlider)) s->setValue(0.0f);
}

void SettingUpPlane::openGameEffect(engine::Ref*) {
    press();
    sound().setBackgroundMusicVolume(1.0f);
    restartMusic();
    if (CustomSlider* s = slider(kMusicSlider)) s->setValue(1.0f);
}

void SettingUpPlane::closeCardEffect(engine::Ref*) {
    press();
    sound().setEffectsVolume(0.0f);
    if (CustomSlider* s = slider(kEffectsSlider)) s->setValue(0.0f);
}

void SettingUpPlane::openCardEffect(engine::Ref*) {
    press();
    sound().setEffectsVolume(1.0f);
    if (CustomSlider* s = slider(kEffectsSlider)) s->setValue(1.0f);
}

void SettingUpPlane::closeScreen(engine::Ref*) {
    press();
    JniUtils_setScreenBrightness(static_cast<int>(kLowBrightness));
    if (CustomSlider* s = slider(kBrightnessSlider)) s->setValue(kLowBrightness);
}

void SettingUpPlane::openScreen(engine::Ref*) {
    press();
    JniUtils_setScreenBrightness(static_cast<int>(kHighBrightness));
    if (CustomSlider* s = slider(kBrightnessSlider)) s->setValue(kHighBrightness);
}

// Mutes the engine but leaves the volumes in setData and the slider positions alone. With a saved
// volume of 1, the engine gets 0 while setData keeps 1 for disableSilenceMode. The silence flag is
// left to the caller, because energy saving mutes through here too.
void SettingUpPlane::enableSilenceMode() {
    sound().setBackgroundMusicVolume(0.0f);
    sound().setEffectsVolume(0.0f);
    for (int tag : {kMusicSlider, kEffectsSlider})
        if (CustomSlider* s = slider(tag)) s->setEnabled(false);
    for (int tag : {kMusicOff, kMusicOn, kEffectsOff, kEffectsOn})
        if (engine::MenuItem* item = menuItem(tag)) item->setEnabled(false);
}

void SettingUpPlane::disableSilenceMode() {
    // Restores the sound from setData before the controls are unlocked. It also reapplies the
    // saved brightness.
    initSlider();
    for (int tag : {kMusicSlider, kEffectsSlider})
        if (CustomSlider* s = slider(tag)) s->setEnabled(true);
    for (int tag : {kMusicOff, kMusicOn, kEffectsOff, kEffectsOn})
        if (engine::MenuItem* item = menuItem(tag)) item->setEnabled(true);
    AudioEngine::setData.silenceMode = 0;
}

// Leaves setData.silenceMode untouched, so disableSavingMode can tell whether the player had
// chosen silence separately.
void SettingUpPlane::enableSavingMode() {
    enableSilenceMode();
    JniUtils_setScreenBrightness(static_cast<int>(kLowBrightness));
    if (CustomSlider* s = slider(kBrightnessSlider)) s->setEnabled(false);
    for (int tag : {kBrightnessLow, kBrightnessHigh})
        if (engine::MenuItem* item = menuItem(tag)) item->setEnabled(false);
    // Locked because switching silence off now would run initSlider and bring back both the sound
    // and the saved brightness in the middle of energy saving.
    if (engine::MenuItemToggle* silence = toggle(kSilenceToggle)) silence->setEnabled(false);
    AudioEngine::setData.saveEnergy = 1;
}

void SettingUpPlane::disableSavingMode() {
    AudioSettingData& data = AudioEngine::setData;
    data.saveEnergy = 0;
    // Sound returns only if silence was not chosen on its own. With silenceMode 1, ending energy
    // saving restores the brightness but the volumes stay at 0 and their controls stay locked.
    if (data.silenceMode == 0) disableSilenceMode();
    // Needed for the case where silence stays on, since disableSilenceMode and its initSlider are
    // then skipped.
    applySavedBrightness();
    if (CustomSlider* s = slider(kBrightnessSlider)) s->setEnabled(true);
    if (engine::MenuItemToggle* silence = toggle(kSilenceToggle)) silence->setEnabled(true);
    for (int tag : {kBrightnessLow, kBrightnessHigh})
        if (engine::MenuItem* item = menuItem(tag)) item->setEnabled(true);
}

void SettingUpPlane::silenceMode(engine::Ref* sender) {
    press();
    auto* t = dynamic_cast<engine::MenuItemToggle*>(sender);
    if (t && t->getSelectedIndex() == 1) {
        enableSilenceMode();
        AudioEngine::setData.silenceMode = 1;
    } else {
        disableSilenceMode();
        restartMusic();
    }
    // Posted for both directions and after silenceMode is updated, so a listener that reads
    // setData sees the new state.
    engine::NotificationCenter::getInstance()->postNotification("RoomScene::onQuiteClick");
}

// Index 1 enters the mode; any other index, or a sender that is not a toggle, leaves it. Music is
// restarted only on leaving, as entering mutes it.
void SettingUpPlane::energySavingMode(engine::Ref* sender) {
    press();
    auto* t = dynamic_cast<engine::MenuItemToggle*>(sender);
    if (t && t->getSelectedIndex() == 1) {
        enableSavingMode();
        JniUtils_setScreenBrightness(static_cast<int>(kLowBrightness));
    } else {
        disableSavingMode();
        restartMusic();
    }
}
