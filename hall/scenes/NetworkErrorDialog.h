#pragma once
// The message box of the loading scene's offline question: the plain message box under its own class,
// with the plain button pictures on both buttons.

#include "hall/ui/InfoDialog.h"

class NetworkErrorDialog : public InfoDialog {
public:
    static NetworkErrorDialog* create(const char* text, OnPositiveClickListener* positive,
                                      OnNegativeClickListener* negative);

    using InfoDialog::init;
    bool init(const char* text, OnPositiveClickListener* positive,
              OnNegativeClickListener* negative) override;
    const char* getRightButtonNormalSprite() override { return "all_button_normal.png"; }
    const char* getRightButtonPressSprite() override { return "all_button_press.png"; }
    const char* getLeftButtonNormalSprite() override { return "all_button_normal.png"; }
    const char* getLeftButtonPressSprite() override { return "all_button_press.png"; }

protected:
    NetworkErrorDialog() = default;
};
