/*
 * Builds a modal layer that shows an account name and password and hands the player's choice to
 * one of two listeners. create() runs init(), which lays out the panel with empty account and
 * password labels. setAccountAndPwd() must follow to fill them, stack them by their real heights
 * and put a frame behind them. A button press records an event, plays the click, calls its
 * listener and then takes the dialog off its parent. The dialog holds references to both listeners
 * until they are replaced or it is destroyed.
 */
#include "hall/scenes/QuickSignupResultDialog.h"

#include <new>

#include "hall/core/HallInterface.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/StandardButton.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;

namespace {

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

// Top-left anchored at (x, y).
engine::LabelTTF* label(const char* s, float size, float width, const engine::Color3B& colour) {
    // A width above 0 picks the overload with a fixed, left-aligned text box; 0 leaves the width
    // to the text itself.
    engine::LabelTTF* l = width > 0 ? engine::LabelTTF::create(s, "Arial", size, engine::Size(width, 0),
                                                               engine::TextHAlignment::Left)
                                    : engine::LabelTTF::create(s, "Arial", size);
    if (!l) return nullptr;
    // With the anchor at the top-left, a label's y is its top edge and its bounding box's minimum
    // y is the bottom of its text. The stacking in init() and setAccountAndPwd() relies on this.
    l->setAnchorPoint(Point(0, 1));
    l->setColor(colour);
    return l;
}

}  // namespace

QuickSignupResultDialog* QuickSignupResultDialog::create(OnPositiveClickListener* positive,
                                                         OnNegativeClickListener* negative) {
    QuickSignupResultDialog* dialog = new (std::nothrow) QuickSignupResultDialog();
    // The null test comes first, so init() is not called on a failed allocation; finishCreate gets
    // the pointer together with the outcome.
    return engine::finishCreate(dialog, dialog != nullptr && dialog->init(positive, negative));
}

QuickSignupResultDialog::~QuickSignupResultDialog() {
    // These releases pair with the references taken in the two setters. The labels, buttons and
    // background are children and belong to the node tree, so they are not released here.
    HC_SAFE_RELEASE(positiveListener_);
    HC_SAFE_RELEASE(negativeListener_);
}

void QuickSignupResultDialog::setPositiveListener(OnPositiveClickListener* listener) {
    engine::setRetained(positiveListener_, listener);
}

void QuickSignupResultDialog::setNegativeListener(OnNegativeClickListener* listener) {
    engine::setRetained(negativeListener_, listener);
}

// Fails only when the base layer does. A missing picture, label or button is skipped, which is why
// the other methods test each pointer before use. The dimming colour is black at 77 of 255, about
// 30 percent.
bool QuickSignupResultDialog::init(OnPositiveClickListener* positive, OnNegativeClickListener* negative) {
    if (!LayerColor::initWithColor(engine::Color4B(0, 0, 0, 77))) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchEnabled(true);
    // The qualified call sets the layer alone. The buttons do not exist yet and receive kPriority
    // - 1, that is -20001, when they are built below.
    Layer::setTouchPriority(kPriority);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("h_info_dialog.plist");
    frames->addSpriteFramesWithFile("base_all.plist");
    frames->addSpriteFramesWithFile("loagin_layer.plist");
    setPositiveListener(positive);
    setNegativeListener(negative);

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    background_ = engine::Sprite::createWithSpriteFrameName("h_info_dialog_bg.png");
    engine::Rect box(centre.x, centre.y + 15, 0, 0);
    if (background_) {
        background_->setPosition(centre + Point(0, 15));
        addChild(background_, 0);
        box = background_->boundingBox();
    }
    title_ = label(text("HLS_QUICK_SINGUP_SUCCEED"), 30, 0, engine::Color3B(50, 30, 0));
    if (title_) {
        title_->setPosition(Point(box.getMinX() + 75, box.getMaxY() - 80));
        addChild(title_, 1, kTitleTag);
    }
    // Without a title the rows hang from the point where its top would have been.
    const float titleBottom = title_ ? title_->boundingBox().getMinY() : box.getMaxY() - 80;
    // The four labels start empty because the texts arrive later. Captions sit 110 points from the
    // panel's left edge and values 270, so a value reads to the right of its caption on the same
    // row.
    accountCaption_ = label("", 38, 517, engine::Color3B(134, 113, 86));
    passwordCaption_ = label("", 38, 517, engine::Color3B(15, 135, 0));
    accountValue_ = label("", 38, 0, engine::Color3B(134, 113, 86));
    passwordValue_ = label("", 38, 0, engine::Color3B(15, 135, 0));
    if (accountCaption_) {
        accountCaption_->setPosition(Point(box.getMinX() + 110, titleBottom - 40));
        addChild(accountCaption_, 1);
    }
    const float accountY = titleBottom - 40;
    if (passwordCaption_) {
        // A provisional place, 120 points under the account row. setAccountAndPwd() replaces it
        // once the height of the account text is known.
        passwordCaption_->setPosition(Point(box.getMinX() + 110, accountY - 120));
        addChild(passwordCaption_, 1);
    }
    if (accountValue_) {
        accountValue_->setPosition(Point(box.getMinX() + 270, accountY));
        addChild(accountValue_, 1);
    }
    if (passwordValue_) {
        passwordValue_->setPosition(Point(box.getMinX() + 270, accountY - 120));
        addChild(passwordValue_, 1);
    }
    if (engine::LabelTTF* hint =
            label(text("HLS_QUICK_SINGUP_MODIFY"), 22, 600, engine::Color3B(140, 85, 0))) {
        // The hint hangs from the middle of the visible area, not from the rows above, so longer
        // account texts do not push it down.
        hint->setPosition(Point(box.getMinX() + 110, centre.y - 35));
        addChild(hint, 1);
    }

    // The buttons need a priority ahead of the layer's own, because ccTouchBegan() claims each
    // touch that reaches the layer.
    positiveButton_ = standardButtonWithTitle("all_button_normal.png", "all_button_press.png",
                                              text("HLS_QUICKSIGNUP_MODIFYNEXTTIME"), this,
                                              control_selector(QuickSignupResultDialog::onPositiveClick),
                                              engine::kControlEventTouchUpInside, kPriority - 1);
    negativeButton_ = standardButtonWithTitle("all_button_normal.png", "all_button_press.png",
                                              text("HLS_INFODIALOG_MODIFYNOW"), this,
                                              control_selector(QuickSignupResultDialog::onNegativeClick),
                                              engine::kControlEventTouchUpInside, kPriority - 1);
    if (positiveButton_) {
        positiveButton_->setAnchorPoint(Point(0.5f, 0.5f));
        positiveButton_->setPosition(centre + Point(-150, -135));
        addChild(positiveButton_, 1);
    }
    if (negativeButton_) {
        negativeButton_->setAnchorPoint(Point(0.5f, 0.5f));
        negativeButton_->setPosition(centre + Point(150, -135));
        addChild(negativeButton_, 1);
    }
    setPositiveListener(positive);
    setNegativeListener(negative);
    return true;
}

void QuickSignupResultDialog::setAccountAndPwd(const char* account, const char* password) {
    if (accountCaption_) accountCaption_->setString(text("HLS_QUICK_SINGUP_ACCOUNT"));
    if (passwordCaption_) {
        passwordCaption_->setString(text("HLS_QUICK_SINGUP_PWD"));
        if (accountCaption_) passwordCaption_->setPositionY(accountCaption_->boundingBox().getMinY() - 20);
    }
    if (accountValue_) accountValue_->setString(account ? account : "");
    if (passwordValue_) {
        passwordValue_->setString(password ? password : "");
        if (accountValue_) passwordValue_->setPositionY(accountValue_->boundingBox().getMinY() - 20);
    }
    // Replaces the separate account and password colours from init() with one shared green.
    for (engine::LabelTTF* l : {accountCaption_, passwordCaption_, accountValue_, passwordValue_})
        if (l) l->setColor(engine::Color3B(61, 108, 4));
    // The tag test keeps a second call from adding another frame. kBoxTag and kTitleTag are both 1
    // without clashing, because the title is a child of the dialog and the frame a child of the
    // background.
    if (background_ && !background_->getChildByTag(kBoxTag)) {
        if (engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("all_box.png")) {
            frame->setContentSize(engine::Size(740, 165));
            // Anchored at the middle of its top edge, so the 165 points of height extend downwards
            // from the position set below.
            frame->setAnchorPoint(Point(0.5f, 1));
            // In the background's own space: the visible centre's x, 48 points under the title's top.
            const float titleTop =
                title_ ? title_->boundingBox().getMaxY() : background_->boundingBox().getMaxY();
            const engine::Rect box = background_->boundingBox();
            engine::Director* director = engine::Director::getInstance();
            const float centreX = director->getVisibleOrigin().x + director->getVisibleSize().width / 2;
            // Subtracting the background's lower-left corner turns dialog coordinates into the
            // background's own, which holds while the background is neither scaled nor rotated.
            // With the title's top at 500 and the background's bottom at 100, the frame's top
            // lands at 500 - 48 - 100 = 352.
            frame->setPosition(Point(centreX - box.getMinX(), titleTop - 48 - box.getMinY()));
            background_->addChild(frame, 0, kBoxTag);
        }
    }
}

// Moves the layer and its buttons together so the buttons stay one step ahead: -500 for the layer
// gives -501 for them. The null tests allow a call before init() has built the buttons.
void QuickSignupResultDialog::setTouchPriority(int priority) {
    Layer::setTouchPriority(priority);
    if (positiveButton_) positiveButton_->setTouchPriority(priority - 1);
    if (negativeButton_) negativeButton_->setTouchPriority(priority - 1);
}

// Returning true claims the touch wherever it falls, and the empty handlers below discard the rest
// of it. A tap beside the panel therefore does not close the dialog.
bool QuickSignupResultDialog::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}
void QuickSignupResultDialog::ccTouchMoved(engine::Touch*, engine::Event*) {}
void QuickSignupResultDialog::ccTouchEnded(engine::Touch*, engine::Event*) {}
void QuickSignupResultDialog::ccTouchCancelled(engine::Touch*, engine::Event*) {}

void QuickSignupResultDialog::onPositiveClick(engine::Ref*, unsigned int) {
    // The listener may replace the scene or remove this dialog, which could drop the last
    // reference while this method is still running. The extra reference lasts until the
    // autorelease pool drains, so removeFromParent() still has a live object.
    retain();
    autorelease();
    HallInterface::recordHallEvent(12);
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (positiveListener_) positiveListener_->onPositiveClick();
    removeFromParent();
}

void QuickSignupResultDialog::onNegativeClick(engine::Ref*, unsigned int) {
    // Keeps the dialog alive through the listener call, for the same reason as in
    // onPositiveClick().
    retain();
    autorelease();
    HallInterface::recordHallEvent(11);
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (negativeListener_) negativeListener_->onNegativeClick();
    removeFromParent();
}
