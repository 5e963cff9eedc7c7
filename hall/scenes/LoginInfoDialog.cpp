/*
 * Builds a modal question with a message, an icon and one or two buttons, and passes a press on to
 * a listener. The listeners are stored before the layout, because whether both exist decides how
 * the buttons are placed. A press plays the sound, calls the matching listener if there is one and
 * then removes the dialog, so a listener does not have to close it. The dialog keeps its own
 * references to the listeners and gives them back when it is destroyed.
 */
#include "hall/scenes/LoginInfoDialog.h"

#include <new>

#include "hall/ui/AudioEngine.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;

LoginInfoDialog* LoginInfoDialog::create(const char* text, OnPositiveClickListener* positive,
                                         OnNegativeClickListener* negative, const char* positiveTitle,
                                         const char* negativeTitle) {
    LoginInfoDialog* dialog = new (std::nothrow) LoginInfoDialog();
    return engine::finishCreate(
        dialog, dialog != nullptr && dialog->init(text, positive, negative, positiveTitle, negativeTitle));
}

LoginInfoDialog::~LoginInfoDialog() {
    HC_SAFE_RELEASE(positiveListener_);
    HC_SAFE_RELEASE(negativeListener_);
}

void LoginInfoDialog::setPositiveListener(OnPositiveClickListener* listener) {
    engine::setRetained(positiveListener_, listener);
}

void LoginInfoDialog::setNegativeListener(OnNegativeClickListener* listener) {
    engine::setRetained(negativeListener_, listener);
}

// Returns null as soon as a frame or the label is missing, and init then fails as a whole. A null
// title becomes an empty label.
engine::ControlButton* LoginInfoDialog::makeButton(const char* normal, const char* pressed, const char* title,
                                                   const engine::Color3B& colour,
                                                   engine::SEL_ControlHandler action) {
    engine::Scale9Sprite* up = engine::Scale9Sprite::createWithSpriteFrameName(normal);
    engine::Scale9Sprite* down = engine::Scale9Sprite::createWithSpriteFrameName(pressed);
    if (!up || !down) return nullptr;
    engine::LabelTTF* label = engine::LabelTTF::create(title ? title : "", "Arial", 32);
    if (!label) return nullptr;
    label->setColor(colour);
    engine::ControlButton* button = engine::ControlButton::create(label, up);
    if (!button) return nullptr;
    // Only the highlighted state gets its own background; the title keeps one colour in both
    // states.
    button->setBackgroundSpriteForState(down, engine::kControlStateHighlighted);
    button->setTitleColorForState(colour, engine::kControlStateNormal);
    button->setTitleColorForState(colour, engine::kControlStateHighlighted);
    // The art keeps its own size instead of being fitted to the title.
    button->setAdjustBackgroundImage(false);
    // Lower numbers receive touches first, so the buttons come before the dialog's own layer: a
    // dialog at -128 puts them at -256.
    button->setTouchPriority(getTouchPriority() - 128);
    button->addTargetWithActionForControlEvents(this, action, engine::kControlEventTouchUpInside);
    return button;
}

bool LoginInfoDialog::init(const char* text, OnPositiveClickListener* positive,
                           OnNegativeClickListener* negative, const char* positiveTitle,
                           const char* negativeTitle) {
    // The backdrop is black at about half opacity, 127 of 255, so the scene behind stays visible.
    if (!DialogBase::initWithColor(engine::Color4B(0, 0, 0, 127))) return false;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("h_info_dialog.plist");
    frames->addSpriteFramesWithFile("base_all.plist");
    setPositiveListener(positive);
    setNegativeListener(negative);

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("h_info_dialog_small.png");
    if (!background) return false;
    background->setPosition(centre);
    addChild(background, 0, kBackgroundTag);

    // The fixed box of 560 by 90 makes long text wrap and keeps it centred in both directions, so
    // the icon and buttons need not move with its length.
    messageLabel_ = engine::LabelTTF::create(text ? text : "", "Arial", 24, engine::Size(560, 90),
                                             engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (!messageLabel_) return false;
    messageLabel_->setColor(engine::Color3B(245, 230, 109));
    messageLabel_->setPosition(centre + Point(0, 36));
    addChild(messageLabel_, 1);
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName("all_alerticon.png")) {
        // Anchored by the middle of its right edge, the icon ends where the message box begins.
        // With the centre at x 640 and a label placed by its middle, that is 640 - 280 = 360.
        icon->setAnchorPoint(Point(1, 0.5f));
        icon->setPosition(Point(messageLabel_->boundingBox().getMinX(), messageLabel_->getPosition().y));
        addChild(icon, 1);
    }

    positiveButton_ =
        makeButton("all_btn_positive.png", "all_btn_positivepress.png", positiveTitle,
                   engine::Color3B(255, 195, 178), control_selector(LoginInfoDialog::onPositiveClick));
    negativeButton_ =
        makeButton("all_btn_negative.png", "all_btn_negativepress.png", negativeTitle,
                   engine::Color3B(189, 250, 181), control_selector(LoginInfoDialog::onNegativeClick));
    // Both buttons must exist even when only one will be seen, because the code below positions or
    // hides them without further tests.
    if (!positiveButton_ || !negativeButton_) return false;
    // With two listeners the buttons stand either side of the middle. For a centre of (640, 360)
    // the positive one ends at x 595 and the negative one starts at 685, a gap of 90, both at y
    // 305. Otherwise the positive button stands alone in the middle and the negative one is added
    // but hidden.
    if (positiveListener_ && negativeListener_) {
        positiveButton_->setAnchorPoint(Point(1, 0.5f));
        positiveButton_->setPosition(centre + Point(-45, -55));
        negativeButton_->setAnchorPoint(Point(0, 0.5f));
        negativeButton_->setPosition(centre + Point(45, -55));
    } else {
        positiveButton_->setAnchorPoint(Point(0.5f, 0.5f));
        positiveButton_->setPosition(centre + Point(0, -55));
        negativeButton_->setVisible(false);
    }
    addChild(positiveButton_, 1);
    addChild(negativeButton_, 1);
    return true;
}

// The listener may remove this dialog; the extra reference keeps it alive until the frame ends.
void LoginInfoDialog::onPositiveClick(engine::Ref*, unsigned int) {
    retain();
    autorelease();
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (positiveListener_) positiveListener_->onPositiveClick();
    // Comes after the listener, which may already have taken the dialog away; with no parent left
    // this does nothing. Without a listener the press simply closes the dialog.
    removeFromParent();
}

// Follows the same order as the positive press, and needs the extra reference for the same reason:
// removeFromParent still runs on this object after the listener returns.
void LoginInfoDialog::onNegativeClick(engine::Ref*, unsigned int) {
    retain();
    autorelease();
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (negativeListener_) negativeListener_->onNegativeClick();
    removeFromParent();
}
