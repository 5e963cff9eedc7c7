/*
 * Builds a modal lottery dialog and moves it between a draw view and a prize view. A press on the
 * draw button goes to the owner; the drawn prize comes back through showLotteryResult, which
 * counts the draw and fills m_pResultHolder with the prize's pieces. Silver is finished at once
 * and reported to the owner, while phone credit waits until menuCloseCallback has a valid number,
 * then empties the holder and brings the draw button back. m_nDraws drives the label, the button
 * and the prompt in both paths.
 */
#include "game/BmPlane.h"

#include <new>

#include "game/Game.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/NumberLabel.h"
#include "hall/ui/Toast.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LayerColor.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/framework/TableArt.h"

using engine::Point;

namespace {

constexpr const char* kSheet = "game_activity.plist";

engine::Sprite* frame(const char* name) {
    return engine::Sprite::createWithSpriteFrameName(name);
}

void press() {
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// The visible area's centre x, bottom and top.
struct Frame {
    float cx, bottom, top;
};

// Layout offsets in this dialog count from these three values. With origin (0, 0) and size 1280 x
// 720 they are cx 640, bottom 0 and top 720, which puts the background's left edge at 640 - 476 =
// 164.
Frame visibleFrame() {
    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    return {origin.x + size.width / 2, origin.y, origin.y + size.height};
}

Point visibleCentre() {
    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    return Point(origin.x + size.width / 2, origin.y + size.height / 2);
}

// Null when the label cannot be created. init treats that as a failure of the dialog, whereas the
// silver view just goes without its number.
NumberLabel* paixingNumber(int n) {
    NumberLabel* label =
        NumberLabel::create("game_paixing_num.plist", "game_paixing_num.png", "game_paixing_");
    if (label) label->setNumber(n);
    return label;
}

}  // namespace

// The allocation does not throw, so a null plane has to be caught before init is called on it.
BmPlane* BmPlane::create(int value, int draws) {
    BmPlane* plane = new (std::nothrow) BmPlane(draws);
    return engine::finishCreate(plane, plane && plane->init(value, draws));
}

// Keeps the count as given, even a negative one; the places that show or test it treat anything
// below 1 as no draws left.
BmPlane::BmPlane(int draws) : m_nDraws(draws) {}

// Defined here because the header only forward-declares TableSheet, and the unique_ptr needs the
// complete type to delete it.
BmPlane::~BmPlane() = default;

// Returns false when the background, a button, the menu, a number label or the result holder is
// missing, so later methods use m_pDrawButton and m_pResultHolder without a null check. The shade
// and the prompt may be missing, which is why m_pPrompt is tested wherever it is used.
bool BmPlane::init(int value, int draws) {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::kTouchesOneByOne);
    // Set up ahead of the first frame() call below, since frames are looked up by name. The member
    // keeps the sheet until onExit releases it.
    m_sheet.reset(new TableSheet(kSheet, "game_activity_bk.png"));
    // The prompt is one of the hall's frames.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");

    // Added first so that it draws beneath the rest; alpha 127 of 255 dims the table to about
    // half.
    if (engine::LayerColor* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 127)))
        addChild(shade);
    const Frame f = visibleFrame();

    engine::Sprite* back = frame("game_activity_bk.png");
    if (!back) return false;
    back->setAnchorPoint(Point(0, 0));
    back->setPosition(Point(f.cx - 476, f.bottom));
    addChild(back);

    m_pPrompt = frame("game_activity_promp.png");
    if (m_pPrompt) {
        m_pPrompt->setAnchorPoint(Point(0, 1));
        m_pPrompt->setPosition(Point(f.cx - 443, f.top - 68));
        m_pPrompt->setVisible(draws > 0);
        addChild(m_pPrompt);
    }

    // The third picture is the disabled look, seen when the dialog opens with no draws left.
    m_pDrawButton = engine::MenuItemSprite::create(
        frame("game_activity_baox.png"), frame("game_activity_baoxpush.png"),
        frame("game_activity_baoxdark.png"), this, menu_selector(BmPlane::menuBtnCallback));
    m_pCloseButton =
        engine::MenuItemSprite::create(frame("game_activity_close.png"), frame("game_activity_closepush.png"),
                                       this, menu_selector(BmPlane::menuBtnCallback));
    if (!m_pDrawButton || !m_pCloseButton) return false;
    m_pDrawButton->setTag(kDrawButtonTag);
    m_pDrawButton->setAnchorPoint(Point(0, 1));
    m_pDrawButton->setPosition(Point(f.cx - 410, f.top - 20));
    m_pDrawButton->setEnabled(draws > 0);
    m_pCloseButton->setTag(kCloseButtonTag);
    m_pCloseButton->setPosition(visibleCentre() + Point(470, 105));
    engine::Menu* menu = engine::Menu::createWithArray({m_pDrawButton, m_pCloseButton});
    if (!menu) return false;
    // With the menu at (0, 0) the item positions set above hold unchanged in the dialog's
    // coordinates.
    menu->setPosition(Point(0, 0));
    // One below the layer's own -129, so the buttons are asked before the layer, which claims each
    // touch it is offered and would swallow the press.
    menu->setTouchPriority(kControlPriority);
    addChild(menu);

    m_pValueLabel = paixingNumber(value);
    m_pDrawsLabel = paixingNumber(draws > 0 ? draws : 0);
    if (!m_pValueLabel || !m_pDrawsLabel) return false;
    m_pValueLabel->setAnchorPoint(Point(0, 0));
    m_pValueLabel->setPosition(Point(f.cx + 7, f.bottom + 86));
    addChild(m_pValueLabel);
    m_pDrawsLabel->setAnchorPoint(Point(0, 0));
    m_pDrawsLabel->setPosition(Point(f.cx - 16, f.bottom + 38));
    addChild(m_pDrawsLabel);

    // Added last, so the prize view draws over the background and the labels. Emptying this node
    // clears the whole view in one step.
    m_pResultHolder = engine::Node::create();
    if (!m_pResultHolder) return false;
    addChild(m_pResultHolder);
    return true;
}

// The length test inside the loop stops at the twelfth character, so a long text is not read to
// its end. Ten digits leave the loop with n = 10 and fail the last test; eleven pass.
bool BmPlane::isPhoneNumber(const char* text) {
    if (!text) return false;
    int n = 0;
    for (; text[n]; ++n)
        if (text[n] < '0' || text[n] > '9' || n >= kPhoneDigits) return false;
    return n == kPhoneDigits;
}

void BmPlane::showDrawsLeft() {
    if (m_pDrawsLabel) m_pDrawsLabel->setNumber(m_nDraws > 0 ? m_nDraws : 0);
}

// The confirm button shares tag 1000 with the draw button. Searching just the menu inside the
// result holder keeps the two apart.
engine::MenuItem* BmPlane::getConfirmButton() const {
    if (!m_pResultHolder) return nullptr;
    for (engine::Node* child : m_pResultHolder->getChildren())
        if (dynamic_cast<engine::Menu*>(child))
            return dynamic_cast<engine::MenuItem*>(child->getChildByTag(kConfirmButtonTag));
    return nullptr;
}

void BmPlane::showLotteryResult(int kind, int amount) {
    if (kind != kPrizeSilver && kind != kPrizePhoneCredit) {
        if (kind != kPrizeNone) HC_LOGW("BmPlane::showLotteryResult , unknown prize kind %d", kind);
        return;
    }
    // Reached for real prizes alone. With one draw left and a phone credit, the count is 0 from
    // here on, but the label still reads 1 until the number is confirmed.
    --m_nDraws;
    const Frame f = visibleFrame();
    if (kind == kPrizePhoneCredit) {
        if (engine::Sprite* view = frame("game_activity_huafei.png")) {
            view->setAnchorPoint(Point(0, 0));
            view->setPosition(Point(f.cx - 410, f.bottom + 42));
            m_pResultHolder->addChild(view);
        }
        if (NumberLabel* label = NumberLabel::create(kSheet, "game_activity.pvr.ccz", "game_activity_")) {
            label->setNumber(amount);
            label->setPosition(Point(f.cx + 11, f.bottom + 423));
            m_pResultHolder->addChild(label);
        }
        engine::MenuItemSprite* confirm =
            engine::MenuItemSprite::create(frame("game_activity_ok.png"), frame("game_activity_okpush.png"),
                                           this, menu_selector(BmPlane::menuCloseCallback));
        if (confirm) {
            confirm->setTag(kConfirmButtonTag);
            confirm->setPosition(Point(f.cx - 129, f.bottom + 73));
            if (engine::Menu* menu = engine::Menu::createWithItem(confirm)) {
                menu->setPosition(Point(0, 0));
                menu->setTouchPriority(kControlPriority);
                m_pResultHolder->addChild(menu);
            }
            if (engine::Sprite* textFrame = frame("game_activity_textbox.png")) {
                // The pieces are placed in a chain: the text frame stands centred on top of the
                // confirm button, and the edit box sits in the middle of the frame. The button's
                // box can be used directly because its menu is at (0, 0) in the same holder.
                const engine::Rect box = confirm->boundingBox();
                textFrame->setAnchorPoint(Point(0.5f, 0));
                textFrame->setPosition(Point(box.getMidX(), box.getMaxY()));
                m_pResultHolder->addChild(textFrame);
                engine::Scale9Sprite* field =
                    engine::Scale9Sprite::createWithSpriteFrameName("game_activity_editbk.png");
                m_pPhoneBox = field ? engine::EditBox::create(engine::Size(530, 80), field) : nullptr;
                if (m_pPhoneBox) {
                    const engine::Rect tf = textFrame->boundingBox();
                    m_pPhoneBox->setPosition(Point(tf.getMidX(), tf.getMidY()));
                    m_pPhoneBox->setFont("Arial", 28);
                    // The box takes up to 16 characters, more than the 11 a number has, so the
                    // length still has to be checked on confirm.
                    m_pPhoneBox->setMaxLength(kPhoneBoxMaxLength);
                    m_pPhoneBox->setReturnType(engine::KeyboardReturnType::Done);
                    m_pPhoneBox->setInputMode(engine::EditBoxInputMode::PhoneNumber);
                    m_pPhoneBox->setDelegate(this);
                    m_pPhoneBox->setTouchPriority(kControlPriority);
                    m_pResultHolder->addChild(m_pPhoneBox);
                }
            }
        }
    } else {
        if (engine::Sprite* view = frame("game_activity_silver.png")) {
            view->setPosition(Point(f.cx, f.bottom + 345));
            m_pResultHolder->addChild(view);
        }
        if (NumberLabel* label = paixingNumber(amount)) {
            label->setPosition(Point(f.cx - 1, f.bottom + 417));
            m_pResultHolder->addChild(label);
        }
        // Silver needs no answer from the player, so the label and the owner are updated here; for
        // phone credit menuCloseCallback does both.
        showDrawsLeft();
        if (m_pOwner) m_pOwner->OPE_StopAniLottery(m_nDraws < 1);
    }
    // Hidden for both prizes, which prevents another draw while the result shows. Only the phone
    // path makes the button visible again.
    m_pDrawButton->setVisible(false);
    if (m_pPrompt) m_pPrompt->setVisible(false);
}

void BmPlane::menuBtnCallback(engine::Ref* sender) {
    press();
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item) return;
    // Compared by pointer, not by tag, as the draw tag is also the confirm button's.
    if (item == m_pDrawButton) {
        if (m_pOwner) m_pOwner->planeDidTouched(getTag());
    } else if (item == m_pCloseButton) {
        // May drop the last reference to the dialog, so no member may be touched after this call.
        removeFromParentAndCleanup(true);
    }
}

void BmPlane::menuCloseCallback(engine::Ref*) {
    press();
    // A copy of the text, because the box is removed with the holder's children before the number
    // is sent.
    const std::string text = m_pPhoneBox ? m_pPhoneBox->getText() : std::string();
    if (!isPhoneNumber(text.c_str())) {
        Toast::show(StringUtils::getStringById("G_PHONE_NUMBER"), Toast::kShort, this);
        return;
    }
    m_pResultHolder->removeAllChildrenWithCleanup(true);
    // The box was a child of the holder; clearing the pointer keeps getPhoneBox and the next
    // confirm from using a removed node.
    m_pPhoneBox = nullptr;
    m_pDrawButton->setVisible(true);
    m_pDrawButton->setEnabled(m_nDraws > 0);
    if (m_pPrompt) m_pPrompt->setVisible(m_nDraws > 0);
    showDrawsLeft();
    // The owner is told last, with the dialog already back in its draw view: first the number,
    // then whether the draws have run out.
    if (m_pOwner) {
        m_pOwner->OPE_SendPhoneNumber(text.c_str());
        m_pOwner->OPE_StopAniLottery(m_nDraws < 1);
    }
}

void BmPlane::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool BmPlane::ccTouchBegan(engine::Touch*, engine::Event*) {
    // The layer covers the screen: the table below gets no touch while the dialog is open.
    return true;
}

void BmPlane::ccTouchEnded(engine::Touch*, engine::Event*) {}

// Nothing to do on return: the number is read when the confirm button is pressed.
void BmPlane::editBoxReturn(engine::EditBox*) {}

// The texture key must stay the same as the one showLotteryResult passes to NumberLabel, or the
// digits' texture stays in the cache.
void BmPlane::onExit() {
    engine::Layer::onExit();
    if (m_sheet) m_sheet->release();
    // The phone credit's digits are cut from the compressed texture's own entry.
    engine::TextureCache::getInstance()->removeTextureForKey("game_activity.pvr.ccz");
}
