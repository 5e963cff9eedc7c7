/*
 * Extends InfoDialog with a close button and its own two button titles. The base init runs first,
 * because the button is placed by the background that it finds by tag. Later priority changes go
 * through the override so that the button stays one step ahead of the box.
 */
#include "hall/ui/DepositNotDlg.h"

#include <new>

#include "hall/core/HallInterface.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/StandardButton.h"
#include "platform/engine/controls/ControlButton.h"

DepositNotDlg* DepositNotDlg::create(const char* text, OnPositiveClickListener* takeFromSafeBox,
                                     OnNegativeClickListener* topUp) {
    DepositNotDlg* dialog = new (std::nothrow) DepositNotDlg();
    return engine::finishCreate(dialog, dialog != nullptr && dialog->init(text, takeFromSafeBox, topUp));
}

bool DepositNotDlg::init(const char* text, OnPositiveClickListener* positive,
                         OnNegativeClickListener* negative) {
    if (!InfoDialog::init(text, positive, negative)) return false;
    closeButton_ = standardButtonWithTitle("h_dialog_close_normal.png", "h_dialog_close_press.png", nullptr,
                                           this, control_selector(DepositNotDlg::onClose),
                                           engine::kControlEventTouchUpInside, kBoxPriority - 1);
    if (closeButton_ == nullptr) return false;
    if (engine::Node* background = getChildByTag(kBackgroundTag)) {
        const engine::Point& p = background->getPosition();
        const engine::Size& s = background->getContentSize();
        closeButton_->setAnchorPoint(engine::Point(1, 1));
        // Half the size is added on the assumption that the background is anchored at its centre.
        // At (480, 320) with size 600 by 400, the button's top right corner lands on (770, 513).
        closeButton_->setPosition(engine::Point(p.x + s.width / 2 - 10, p.y + s.height / 2 - 7));
    }
    addChild(closeButton_);
    setButtonsTitle(StringUtils::getStringById("HLS_ROOM_SAFEBOX"),
                    StringUtils::getStringById("HLS_PAY_DEPOSIT_LAYER_TITLE"));
    return true;
}

void DepositNotDlg::setTouchPriority(int priority) {
    InfoDialog::setTouchPriority(priority);
    // The button is null until init has created it, so an earlier call changes only the base.
    if (closeButton_) closeButton_->setTouchPriority(getTouchPriority() - 1);
}

void DepositNotDlg::onClose(engine::Ref*, unsigned int) {
    // Removal may drop the last reference while this handler is still running; retain with
    // autorelease keeps the dialog alive until the pool is drained.
    retain();
    autorelease();
    HallInterface::recordHallEvent(74);
    AudioEngine::shareAudioEngine()->playPressEffect();
    removeFromParent();
}
