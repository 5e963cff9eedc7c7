/*
 * Shows a pop-up with the salary the player can collect. The dialog is built with an amount of 0,
 * and setSalaryDeposit supplies the real one, which is used both for the display and for the
 * request to the core. Touches come to the dialog itself: it offers each one to the close menu and
 * then to the collect button, and remembers which took it until the touch ends or is cancelled. A
 * touch that ends outside the background closes the dialog.
 */
#include "hall/scenes/SalaryDialog.h"

#include <new>

#include "hall/core/HallInterface.h"
#include "hall/core/ICore.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/BackgroundFrames.h"
#include "hall/ui/StandardButton.h"
#include "hall/ui/Toast.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;

namespace {

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

}  // namespace

SalaryDialog* SalaryDialog::create(int unitSalary) {
    SalaryDialog* dialog = new (std::nothrow) SalaryDialog();
    // The null test comes first, so init is not called when the allocation failed.
    return engine::finishCreate(dialog, dialog != nullptr && dialog->init(unitSalary));
}

// Fails only without the colour layer, the background or the amount label. The other parts are
// optional and are skipped when they cannot be created, which is why the touch methods test the
// button and the menu for null.
bool SalaryDialog::init(int unitSalary) {
    if (!DialogBase::initWithColor(engine::Color4B(0, 0, 0, 127))) return false;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Sprites below are created by frame name, so the sheets holding those frames must be loaded
    // first.
    frames->addSpriteFramesWithFile("h_info_dialog.plist");
    // The collect button's pictures are kept with the safebox's.
    frames->addSpriteFramesWithFile("safebox_all.plist");

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("h_titledialog_bg.png");
    if (!background) return false;
    background->setPosition(centre);
    addChild(background, 0, kBackgroundTag);
    // Children of the background are placed from its lower left corner; the button and the close
    // menu belong to the dialog and are placed around centre.
    const engine::Size bs = background->getContentSize();

    if (engine::LabelTTF* title = engine::LabelTTF::create(text("HLS_ROOM_SALARY"), "Arial", 42)) {
        title->setColor(engine::Color3B(233, 209, 132));
        title->setPosition(Point(bs.width / 2, bs.height - 40));
        background->addChild(title, 1);
    }

    const engine::Size panelSize(bs.width * 0.8f, bs.height / 3);
    // For a background of 800 by 480 the panel is 640 by 160 with its centre at (400, 180). The
    // panel is placed by its lower left corner, here (80, 100), and the amount label by its
    // centre.
    const Point panelCentre(bs.width / 2, bs.height / 2 - bs.height * 0.125f);
    if (InRectBG* panel = InRectBG::Create(panelSize)) {
        panel->setPosition(Point(panelCentre.x - panelSize.width / 2, panelCentre.y - panelSize.height / 2));
        background->addChild(panel, 1);
    }
    amountLabel_ = engine::LabelTTF::create(SafeFormat::format(text("HLS_SALARY_MONEY"), 0), "Arial", 80);
    if (!amountLabel_) return false;
    amountLabel_->setColor(engine::Color3B(125, 45, 0));
    amountLabel_->setPosition(panelCentre);
    background->addChild(amountLabel_, 2);

    if (engine::LabelTTF* tip1 = engine::LabelTTF::create(text("HLS_SALARY_TIP1"), "Arial", 24)) {
        tip1->setColor(engine::Color3B(140, 85, 0));
        tip1->setAnchorPoint(Point(0, 1));
        tip1->setPosition(Point(140, bs.height - 80));
        background->addChild(tip1, 1);
        // Nested because the second tip begins where the first one ends: if the first is 200 wide,
        // it starts at 140 + 200 = 340.
        if (engine::LabelTTF* tip2 = engine::LabelTTF::create(
                SafeFormat::format(text("HLS_SALARY_TIP2"), unitSalary), "Arial", 24, engine::Size(460, 70),
                engine::TextHAlignment::Left, engine::TextVAlignment::Top)) {
            tip2->setColor(engine::Color3B(15, 135, 0));
            tip2->setAnchorPoint(Point(0, 1));
            tip2->setPosition(Point(tip1->boundingBox().getMaxX(), bs.height - 80));
            background->addChild(tip2, 1);
        }
    }

    collectButton_ =
        standardButtonWithTitle("button_submit_up.png", "button_submit_sel.png", text("HLS_SALARY_RECEIVE"),
                                this, control_selector(SalaryDialog::menuSubmitCallback),
                                engine::kControlEventTouchUpInside, kButtonPriority);
    if (collectButton_) {
        collectButton_->setPosition(centre + Point(0, -105));
        addChild(collectButton_, 2);
    }

    engine::MenuItemSprite* close =
        engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("h_dialog_close_normal.png"),
                                       engine::Sprite::createWithSpriteFrameName("h_dialog_close_press.png"),
                                       this, menu_selector(SalaryDialog::menuCloseCallback));
    if (close) {
        close->setAnchorPoint(Point(1, 1));
        close->setPosition(Point(centre.x + bs.width / 2, centre.y + bs.height / 2));
        closeMenu_ = engine::Menu::createWithItem(close);
        if (closeMenu_) {
            // With the menu at the origin, the close item's position counts in the dialog's own
            // coordinates.
            closeMenu_->setPosition(Point(0, 0));
            addChild(closeMenu_, 3);
        }
    }
    HallInterface::logEvent("event_salary", nullptr);
    return true;
}

// Stores and displays the amount together, so the figure on the label is the one a press on
// collect sends.
void SalaryDialog::setSalaryDeposit(int amount) {
    salaryDeposit_ = amount;
    if (amountLabel_) amountLabel_->setString(SafeFormat::format(text("HLS_SALARY_MONEY"), amount));
}

void SalaryDialog::menuSubmitCallback(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    // Covers the time before an amount was set as well as an amount of 0 or less; the core is not
    // called.
    if (salaryDeposit_ < 1) {
        Toast::show(text("HLS_NO_SALARY"), Toast::kShort, this);
        return;
    }
    ICore* core = ICore::sharedCore();
    // Only starts the request. The dialog stays open and keeps its amount until someone changes
    // it.
    core->takeSalaryDeposit(core->getUserId(), salaryDeposit_);
}

void SalaryDialog::menuCloseCallback(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    removeFromParent();
}

// At most one control takes the touch, as the button is asked only when the menu declined.
// Returning true claims every touch, so its end arrives here even if neither control wanted it;
// closing by a touch outside depends on that.
bool SalaryDialog::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    menuTouched_ = closeMenu_ && closeMenu_->ccTouchBegan(touch, event);
    buttonTouched_ = !menuTouched_ && collectButton_ && collectButton_->ccTouchBegan(touch, event);
    return true;
}

void SalaryDialog::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    // A flag is set only after its control was found non-null, so no further null test is needed.
    if (menuTouched_) closeMenu_->ccTouchMoved(touch, event);
    if (buttonTouched_) collectButton_->ccTouchMoved(touch, event);
}

void SalaryDialog::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    // The controls' actions may remove this dialog; the extra reference keeps it alive to the end.
    retain();
    if (menuTouched_) {
        // Cleared before the control runs, so the flag is already down if the action removes the
        // dialog.
        menuTouched_ = false;
        closeMenu_->ccTouchEnded(touch, event);
    }
    if (buttonTouched_) {
        buttonTouched_ = false;
        collectButton_->ccTouchEnded(touch, event);
    }
    engine::Node* background = getChildByTag(kBackgroundTag);
    // The parent test skips a second removal when the close button has just removed the dialog.
    // Without a background, every touch counts as outside.
    if (getParent() && (!background || !background->boundingBox().containsPoint(touch->getLocation())))
        removeFromParent();
    release();
}

// A cancelled touch is passed on and forgotten; unlike an ended one, it does not close the dialog.
void SalaryDialog::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (menuTouched_) closeMenu_->ccTouchCancelled(touch, event);
    if (buttonTouched_) collectButton_->ccTouchCancelled(touch, event);
    menuTouched_ = buttonTouched_ = false;
}
