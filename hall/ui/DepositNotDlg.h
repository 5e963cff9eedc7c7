#pragma once
// The deposit-not-enough message box: the positive (right) button takes the amount from the safe
// box, the negative (left) one opens the top-up; both show the normal look pressed or not. A close
// button in the background's top-right corner closes the box without calling either listener.

#include "hall/ui/InfoDialog.h"

class DepositNotDlg : public InfoDialog {
public:
    static DepositNotDlg* create(const char* text, OnPositiveClickListener* takeFromSafeBox,
                                 OnNegativeClickListener* topUp);

    bool init(const char* text, OnPositiveClickListener* positive,
              OnNegativeClickListener* negative) override;
    void setTouchPriority(int priority) override;
    const char* getRightButtonNormalSprite() override { return "all_button_normal.png"; }
    const char* getRightButtonPressSprite() override { return "all_button_normal.png"; }
    const char* getLeftButtonNormalSprite() override { return "all_button_normal.png"; }
    const char* getLeftButtonPressSprite() override { return "all_button_normal.png"; }

    void onClose(engine::Ref* sender, unsigned int controlEvent);
    engine::ControlButton* getCloseButton() const { return closeButton_; }

protected:
    DepositNotDlg() = default;

private:
    engine::ControlButton* closeButton_ = nullptr;  // a child
};
