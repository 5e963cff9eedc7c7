/*
 * Shows a modal message with one or two buttons over a darkened screen. The listeners given to
 * init are stored first, because they decide the layout: two buttons when both are present,
 * otherwise a single centred one. A button press plays a sound, calls its listener and removes the
 * dialog. With no listener at all, a touch ending outside the background closes it too. The dialog
 * holds a reference to each listener until it is replaced or the dialog is destroyed.
 */
#include "hall/ui/InfoDialog.h"

#include <new>

#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/StandardButton.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;

namespace {

// The visible area may not start at 0, so its origin is added: origin (0, 60) and size 1280 x 720
// give (640, 420).
Point visibleCentre() {
    engine::Director* director = engine::Director::getInstance();
    Point origin = director->getVisibleOrigin();
    engine::Size visible = director->getVisibleSize();
    return Point(origin.x + visible.width / 2, origin.y + visible.height / 2);
}

// Puts the title on as a tagged child label, centred on the button, which is how setButtonsTitle
// finds it later. If no label can be made, the button stays without a title.
void addTitle(engine::ControlButton* button, const char* key, int tag) {
    engine::LabelTTF* title = engine::LabelTTF::create(StringUtils::getStringById(key), "Arial", 27);
    if (title == nullptr) return;
    const engine::Size& size = button->getContentSize();
    title->setAnchorPoint(Point(0.5f, 0.5f));
    title->setPosition(Point(size.width / 2, size.height / 2));
    title->setColor(engine::Color3B(245, 225, 190));
    button->addChild(title, 0, tag);
}

}  // namespace

InfoDialog* InfoDialog::create(const char* text, OnPositiveClickListener* positive,
                               OnNegativeClickListener* negative) {
    InfoDialog* dialog = new (std::nothrow) InfoDialog();
    return engine::finishCreate(dialog, dialog != nullptr && dialog->init(text, positive, negative));
}

InfoDialog* InfoDialog::create(const char* text, OnPositiveClickListener* positive,
                               OnNegativeClickListener* negative, int a, int b) {
    InfoDialog* dialog = new (std::nothrow) InfoDialog();
    return engine::finishCreate(dialog, dialog != nullptr && dialog->init(text, positive, negative, a, b));
}

// Balances the references taken by the two setters.
InfoDialog::~InfoDialog() {
    HC_SAFE_RELEASE(positiveListener_);
    HC_SAFE_RELEASE(negativeListener_);
}

bool InfoDialog::init(const char* text, OnPositiveClickListener* positive, OnNegativeClickListener* negative,
                      int, int) {
    // The two numbers are ignored. The qualified call goes straight to this class's three-argument
    // init, passing over an override in a subclass.
    return InfoDialog::init(text, positive, negative);
}

bool InfoDialog::init(const char* text, OnPositiveClickListener* positive,
                      OnNegativeClickListener* negative) {
    // Black at alpha 153 of 255, which is 60 percent opaque, so the scene stays visible but
    // dimmed.
    if (!LayerColor::initWithColor(engine::Color4B(0, 0, 0, 153))) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchEnabled(true);
    // Calls the base directly, as there are no buttons to update yet; they are created below at
    // kBoxPriority - 1, one ahead of the box.
    Layer::setTouchPriority(kBoxPriority);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("h_info_dialog.plist");
    frames->addSpriteFramesWithFile("base_all.plist");
    // Both listeners must be in place before the buttons are made, since the choice of layout
    // reads them.
    setNegativeListener(negative);
    setPositiveListener(positive);

    Point centre = visibleCentre();
    // The background is optional, but without it ccTouchEnded has no edge to test against and
    // never closes the dialog.
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("h_info_dialog_bg.png")) {
        background->setPosition(centre);
        addChild(background, 0, kBackgroundTag);
    }

    // The text wraps and is centred vertically in a 540 x 320 area; a null text shows as empty.
    textLabel_ = engine::LabelTTF::create(text ? text : "", "Arial", 36, engine::Size(540, 320),
                                          engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    if (textLabel_) {
        textLabel_->setColor(engine::Color3B(83, 67, 46));
        textLabel_->setAnchorPoint(Point(0.5f, 0.5f));
        textLabel_->setPosition(centre + Point(0, 63));
        addChild(textLabel_, 1);
    }

    // No title is passed here because addTitle adds its own label with a known tag.
    positiveButton_ = standardButtonWithTitle(getRightButtonNormalSprite(), getRightButtonPressSprite(),
                                              nullptr, this, control_selector(InfoDialog::onPositiveClick),
                                              engine::kControlEventTouchUpInside, kBoxPriority - 1);
    if (positiveButton_ == nullptr) return false;
    addTitle(positiveButton_, "HLS_INFODIALOG_OK", kPositiveTitleTag);

    // The second button needs both listeners. With one or none, only the positive button appears,
    // placed in the middle.
    if (positiveListener_ && negativeListener_) {
        negativeButton_ =
            standardButtonWithTitle(getLeftButtonNormalSprite(), getLeftButtonPressSprite(), nullptr, this,
                                    control_selector(InfoDialog::onNegativeClick),
                                    engine::kControlEventTouchUpInside, kBoxPriority - 1);
        if (negativeButton_ == nullptr) return false;
        addTitle(negativeButton_, "HLS_INFODIALOG_CANCEL", kNegativeTitleTag);
        negativeButton_->setAnchorPoint(Point(0.5f, 0.5f));
        // The buttons sit 133 to either side of the centre and 113 below it, negative on the left.
        // For a centre of (640, 360) that gives (507, 247) and (773, 247).
        negativeButton_->setPosition(centre + Point(-133, -113));
        positiveButton_->setAnchorPoint(Point(0.5f, 0.5f));
        positiveButton_->setPosition(centre + Point(133, -113));
        addChild(positiveButton_);
        addChild(negativeButton_);
    } else {
        positiveButton_->setAnchorPoint(Point(0.5f, 0.5f));
        positiveButton_->setPosition(centre + Point(0, -113));
        addChild(positiveButton_);
    }
    return true;
}

// May be called again to swap the listener, but it does not add, remove or move buttons: the
// layout stays as init made it.
void InfoDialog::setPositiveListener(OnPositiveClickListener* listener) {
    engine::setRetained(positiveListener_, listener);
}

void InfoDialog::setNegativeListener(OnNegativeClickListener* listener) {
    engine::setRetained(negativeListener_, listener);
}

// A null title clears the label rather than keeping the old text, so pass both titles when
// changing just one of them. A missing negative button is skipped.
void InfoDialog::setButtonsTitle(const char* positiveTitle, const char* negativeTitle) {
    if (positiveButton_) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(positiveButton_->getChildByTag(kPositiveTitleTag)))
            label->setString(positiveTitle ? positiveTitle : "");
    }
    if (negativeButton_) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(negativeButton_->getChildByTag(kNegativeTitleTag)))
            label->setString(negativeTitle ? negativeTitle : "");
    }
}

// Keeps the buttons one ahead of the box. Otherwise the box, which claims every touch, could take
// a press before its own buttons saw it.
void InfoDialog::setTouchPriority(int priority) {
    Layer::setTouchPriority(priority);
    if (positiveButton_) positiveButton_->setTouchPriority(getTouchPriority() - 1);
    if (negativeButton_) negativeButton_->setTouchPriority(getTouchPriority() - 1);
}

bool InfoDialog::ccTouchBegan(engine::Touch*, engine::Event*) {
    // Claims touches everywhere, not only on the background, which is what makes the dialog modal
    // and lets ccTouchEnded see those outside.
    return true;
}
void InfoDialog::ccTouchMoved(engine::Touch*, engine::Event*) {}
void InfoDialog::ccTouchCancelled(engine::Touch*, engine::Event*) {}

void InfoDialog::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    // With a listener present the player has to use a button, so a stray touch cannot skip the
    // callback.
    if (positiveListener_ || negativeListener_) return;
    engine::Node* background = getChildByTag(kBackgroundTag);
    if (background == nullptr) return;
    // The background's box is in this layer's space, so the touch is converted to it first. A
    // touch that ends inside leaves the dialog open.
    if (!background->boundingBox().containsPoint(convertToNodeSpace(touch->getLocation())))
        removeFromParent();
}

// The listener may replace or remove this dialog; the extra reference keeps it valid until the
// frame ends, so the handler and the button that called it never run on a freed object.
void InfoDialog::onPositiveClick(engine::Ref*, unsigned int) {
    retain();
    autorelease();
    AudioEngine::shareAudioEngine()->playPressEffect();
    // The listener runs before the removal, so it can still find this dialog on stage. If it has
    // already removed it, the call below finds no parent and does nothing.
    if (positiveListener_) positiveListener_->onPositiveClick();
    removeFromParent();
}

// Mirrors onPositiveClick, including the extra reference, and is reached only through the button
// made for the two-listener layout.
void InfoDialog::onNegativeClick(engine::Ref*, unsigned int) {
    retain();
    autorelease();
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (negativeListener_) negativeListener_->onNegativeClick();
    removeFromParent();
}
