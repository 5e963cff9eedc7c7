/*
 * Lays out the settings board and keeps two pairs of check boxes in step with the global choices
 * in GameAudio. init builds everything from the top left corner of a fixed 900 by 600 board, while
 * most button and toggle handlers come from the base SettingUpPlane. onEnter sets the boxes from
 * GameAudio, a tap goes through choose, which changes the global value and flips the partner box,
 * and onExit writes the choices to the user store. The toggles are found by tag, so the tags given
 * in init must match those used later.
 */
#include "game/CGameSetPlane.h"

#include <new>
#include <vector>

#include "game/GameAudio.h"
#include "hall/ui/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/UserDefault.h"
#include "table/framework/CustomSlider.h"
#include "table/framework/TableArt.h"

using engine::Point;

namespace {

engine::Sprite* frame(const char* name) {
    return engine::Sprite::createWithSpriteFrameName(name);
}

void press() {
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// A toggle that is missing counts as unchecked, so callers need no null check of their own.
int selectedIndex(engine::MenuItemToggle* toggle) {
    return toggle ? static_cast<int>(toggle->getSelectedIndex()) : 0;
}

// The board, centred on the visible area, and its rows from the top.
constexpr float kBoardWidth = 900;
constexpr float kBoardHeight = 600;
constexpr float kRowGap = 88;
constexpr float kFirstRow = 92;

}  // namespace

CGameSetPlane* CGameSetPlane::createGameSet(AudioEngine* audio, int flag) {
    CGameSetPlane* plane = new (std::nothrow) CGameSetPlane(audio, flag);
    return engine::finishCreate(plane, plane && plane->init());
}

bool CGameSetPlane::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 124))) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchPriority(kPanelPriority);
    setTouchEnabled(true);
    // The sheet is loaded before the first call to frame, since the pictures below are looked up
    // by frame name.
    m_sheet.reset(new TableSheet("setting_dialog.plist", "setting_bgmiddle.png"));

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);
    const float left = centre.x - kBoardWidth / 2;
    const float top = centre.y + kBoardHeight / 2;
    // Gives the height of row n's centre line. With the board's top at 660, row 0 lies at 568 and
    // row 5 at 568 - 440 = 128, which is 68 above the bottom edge at 60. A further row at this gap
    // would fall below the board.
    auto row = [top](int n) { return top - kFirstRow - n * kRowGap; };

    // The board: a left and a right cap with the middle stretched between them. The base tells a
    // touch on the board from one beside it by this container's box.
    engine::Node* board = engine::Node::create();
    engine::Sprite* bgLeft = frame("setting_bgleft.png");
    engine::Sprite* bgMiddle = frame("setting_bgmiddle.png");
    engine::Sprite* bgRight = frame("setting_bgright.png");
    // The board cannot do without these pieces, so init fails here, whereas a missing button,
    // check box or caption is merely left out.
    if (!board || !bgLeft || !bgMiddle || !bgRight) return false;
    board->setAnchorPoint(Point(0, 0));
    // Position and anchor put the container's origin at the board's bottom left corner. The pieces
    // inside use coordinates from there; buttons, sliders and captions are placed in the layer's
    // own space, hence their left and row terms.
    board->setPosition(Point(left, top - kBoardHeight));
    board->setContentSize(engine::Size(kBoardWidth, kBoardHeight));
    const float capWidth = bgLeft->getContentSize().width;
    // The middle fills what the caps leave: with caps 40 wide it is 820 wide and starts at 40.
    const float middleWidth = kBoardWidth - capWidth - bgRight->getContentSize().width;
    struct Piece {
        engine::Sprite* sprite;
        float x, width;
    } pieces[] = {{bgLeft, 0, capWidth},
                  {bgMiddle, capWidth, middleWidth},
                  {bgRight, kBoardWidth - bgRight->getContentSize().width, bgRight->getContentSize().width}};
    for (const Piece& p : pieces) {
        const engine::Size s = p.sprite->getContentSize();
        p.sprite->setAnchorPoint(Point(0, 0));
        p.sprite->setPosition(Point(p.x, 0));
        // Each piece is stretched to its planned size. The caps keep their width, as it equals
        // their own, and change only in height. The checks avoid a division by zero for a picture
        // without size.
        if (s.width > 0) p.sprite->setScaleX(p.width / s.width);
        if (s.height > 0) p.sprite->setScaleY(kBoardHeight / s.height);
        board->addChild(p.sprite);
    }
    addChild(board, 0, kBoard);

    std::vector<engine::MenuItem*> items;
    auto addButton = [&](int tag, const char* normal, const char* selected, const char* disabled, Point at,
                         Handler handler) {
        engine::MenuItemSprite* item = makeButton(normal, selected, disabled, handler);
        // The item is skipped rather than stored, so that no null gets into the list the menu is
        // made from.
        if (!item) return;
        item->setAnchorPoint(Point(0, 0.5f));
        item->setPosition(at);
        if (tag) item->setTag(tag);
        items.push_back(item);
    };
    // The three slider rows: the off button, the slider, the on button.
    addButton(kMusicOff, "silence.png", "silencelight.png", "silence3.png", Point(left + 190, row(0)),
              &SettingUpPlane::closeGameEffect);
    addButton(kMusicOn, "unsilence.png", "unsilencelight.png", "unsilence3.png", Point(left + 640, row(0)),
              &SettingUpPlane::openGameEffect);
    addButton(kEffectsOff, "closeeff.png", "closeefflight.png", "closeeff3.png", Point(left + 190, row(1)),
              &SettingUpPlane::closeCardEffect);
    addButton(kEffectsOn, "soundeff.png", "soundefflight.png", "soundeff3.png", Point(left + 640, row(1)),
              &SettingUpPlane::openCardEffect);
    addButton(kBrightnessLow, "voldark1.png", "voldark2.png", "voldark3.png", Point(left + 190, row(2)),
              &SettingUpPlane::closeScreen);
    addButton(kBrightnessHigh, "light.png", "light2.png", "light3.png", Point(left + 640, row(2)),
              &SettingUpPlane::openScreen);

    auto addToggle = [&](int tag, Point at, Handler handler) {
        engine::MenuItemToggle* t = makeCheckBox(handler);
        if (!t) return;
        t->setAnchorPoint(Point(0, 0.5f));
        t->setPosition(at);
        t->setTag(tag);
        items.push_back(t);
    };
    // These handlers belong to the derived class, while Handler is the base's member pointer type,
    // and C++ converts in that direction only with an explicit cast. The call is valid because the
    // object it is made on is a CGameSetPlane. Handlers declared in the base need no cast.
    addToggle(kSichuanToggle, Point(left + 250, row(3)),
              static_cast<Handler>(&CGameSetPlane::siChuanHuaClickMode));
    addToggle(kMandarinToggle, Point(left + 540, row(3)),
              static_cast<Handler>(&CGameSetPlane::puTongHuaClickMode));
    addToggle(kDoubleTapToggle, Point(left + 250, row(4)),
              static_cast<Handler>(&CGameSetPlane::doubleClickMode));
    addToggle(kSingleTapToggle, Point(left + 540, row(4)),
              static_cast<Handler>(&CGameSetPlane::singleClickMode));
    addToggle(kSilenceToggle, Point(left + 250, row(5)), &SettingUpPlane::silenceMode);
    addToggle(kSavingToggle, Point(left + 540, row(5)), &SettingUpPlane::energySavingMode);

    if (engine::MenuItemSprite* close =
            engine::MenuItemSprite::create(frame("setting_close.png"), frame("setting_closelight.png"),
                                           nullptr, this, menu_selector(SettingUpPlane::closeBoard))) {
        close->setAnchorPoint(Point(1, 1));
        close->setPosition(Point(left + kBoardWidth - 12, top - 12));
        close->setTag(kCloseButton);
        items.push_back(close);
    }

    // The menu is made from the finished list, so a new button or check box has to be added to
    // items above this line.
    engine::Menu* menu = engine::Menu::createWithArray(items);
    if (!menu) return false;
    // At the origin, the items' positions, worked out in the layer's space, hold unchanged inside
    // the menu.
    menu->setPosition(Point(0, 0));
    menu->setTouchPriority(kMenuPriority);
    addChild(menu, 1, kMenu);

    const struct {
        int tag;
        float lo, hi;
        int row;
    } sliders[] = {
        {kMusicSlider, 0.0f, 1.0f, 0},
        {kEffectsSlider, 0.0f, 1.0f, 1},
        {kBrightnessSlider, static_cast<float>(minScreen), kHighBrightness, 2},
    };
    for (const auto& s : sliders) {
        CustomSlider* slider = makeSlider(s.lo, s.hi);
        if (!slider) return false;
        slider->setAnchorPoint(Point(0, 0.5f));
        // The slider starts between its row's off button at 190 and on button at 640.
        slider->setPosition(Point(left + 290, row(s.row)));
        addChild(slider, 1, s.tag);
    }

    // Captions: the row titles at the left, each check box's name beside it.
    const struct {
        const char* name;
        int tag;
        float x;
        int row;
    } captions[] = {
        {"bkmusic.png", 0, 40, 0},
        {"gamemusic.png", 0, 40, 1},
        {"screenlight.png", kBrightnessCaption, 40, 2},
        {"yuyinxuanze.png", kVoiceCaption, 40, 3},
        {"sichuanhua.png", kSichuanCaption, 310, 3},
        {"putonghua.png", kMandarinCaption, 600, 3},
        {"throwoperate.png", kThrowCaption, 40, 4},
        {"doubleclick.png", kDoubleTapCaption, 310, 4},
        {"singleclick.png", kSingleTapCaption, 600, 4},
        {"silencemode.png", kSilenceCaption, 310, 5},
        {"energymode.png", kSavingCaption, 600, 5},
    };
    for (const auto& c : captions) {
        engine::Sprite* caption = frame(c.name);
        if (!caption) continue;
        caption->setAnchorPoint(Point(0, 0.5f));
        // A check box caption begins 60 to the right of its box: boxes at 250 and 540 have
        // captions at 310 and 600. Moving one means moving the other.
        caption->setPosition(Point(left + c.x, row(c.row)));
        addChild(caption, 1);
        // Tag 0 in the table marks a caption that gets no tag.
        if (c.tag) caption->setTag(c.tag);
    }
    return true;
}

void CGameSetPlane::onEnter() {
    SettingUpPlane::onEnter();
    // Index 1 is the checked state. Each pair is set from one value by opposite tests, so exactly
    // one box of it is checked: throwMode 1 checks double tap, and any other value checks single
    // tap.
    if (engine::MenuItemToggle* t = toggle(kDoubleTapToggle)) t->setSelectedIndex(GameAudio::throwMode == 1);
    if (engine::MenuItemToggle* t = toggle(kSingleTapToggle)) t->setSelectedIndex(GameAudio::throwMode != 1);
    if (engine::MenuItemToggle* t = toggle(kSichuanToggle)) t->setSelectedIndex(GameAudio::yuYanNo != 1);
    if (engine::MenuItemToggle* t = toggle(kMandarinToggle)) t->setSelectedIndex(GameAudio::yuYanNo == 1);
}

void CGameSetPlane::onExit() {
    // The base records the two modes, saves the sound settings and releases the sheet.
    SettingUpPlane::onExit();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // One box of each pair is enough, since choose keeps the two opposite. The index is itself the
    // value to store: double tap checked gives 1, the same number that choose puts in throwMode,
    // and unchecked gives 0. Mandarin and yuYanNo correspond in the same way.
    store->setIntegerForKey(GameAudio::kThrowModeKey, selectedIndex(toggle(kDoubleTapToggle)));
    store->flush();
    store->setIntegerForKey(GameAudio::kYuYanKey, selectedIndex(toggle(kMandarinToggle)));
    store->flush();
}

// Makes two check boxes act as one choice. checkedValue is what choice becomes when the sender is
// checked; it must be 0 or 1, because unchecking stores 1 - checkedValue. Checking double tap, for
// instance, sets throwMode to 1 and unchecks single tap. The choice is made even if the partner
// box is missing.
void CGameSetPlane::choose(engine::Ref* sender, int otherTag, int& choice, int checkedValue) {
    press();
    engine::MenuItemToggle* other = toggle(otherTag);
    if (selectedIndex(dynamic_cast<engine::MenuItemToggle*>(sender)) == 1) {
        choice = checkedValue;
        if (other && other->getSelectedIndex() == 1) other->setSelectedIndex(0);
    } else {
        // Unchecking a box selects its partner, so the pair is never left without a choice:
        // unchecking double tap sets throwMode to 0 and checks single tap.
        choice = 1 - checkedValue;
        if (other && other->getSelectedIndex() == 0) other->setSelectedIndex(1);
    }
}

void CGameSetPlane::doubleClickMode(engine::Ref* sender) {
    choose(sender, kSingleTapToggle, GameAudio::throwMode, 1);
}

void CGameSetPlane::singleClickMode(engine::Ref* sender) {
    // The value is 0 here, so checking this box sets throwMode to 0 and unchecking it sets 1, the
    // reverse of the double tap box.
    choose(sender, kDoubleTapToggle, GameAudio::throwMode, 0);
}

void CGameSetPlane::siChuanHuaClickMode(engine::Ref* sender) {
    choose(sender, kMandarinToggle, GameAudio::yuYanNo, 0);
}

void CGameSetPlane::puTongHuaClickMode(engine::Ref* sender) {
    // Mandarin is the box that stands for 1, which agrees with the test in onEnter and with the
    // index saved in onExit.
    choose(sender, kSichuanToggle, GameAudio::yuYanNo, 1);
}
