#pragma once
// The salary dialog: how much salary is waiting for the player and a button to collect it. The
// lobby opens it with the hall's unit salary, asks the hall for the waiting amount and passes the
// answer in through setSalaryDeposit. It is modal: it claims every touch and hands each touch to its
// close menu or, when the menu does not take it, to its collect button; a touch that ends outside
// the background closes it.

#include "hall/ui/DialogBase.h"
#include "platform/engine/controls/Control.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Menu;
}  // namespace engine

class SalaryDialog : public DialogBase {
public:
    static constexpr int kBackgroundTag = 1;
    static constexpr int kButtonPriority = -129;

    static SalaryDialog* create(int unitSalary);

    using DialogBase::init;
    virtual bool init(int unitSalary);
    void setSalaryDeposit(int amount);
    int getSalaryDeposit() const { return salaryDeposit_; }

    void menuSubmitCallback(engine::Ref* sender, unsigned int event);
    void menuCloseCallback(engine::Ref* sender);

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    engine::LabelTTF* getAmountLabel() const { return amountLabel_; }
    engine::ControlButton* getCollectButton() const { return collectButton_; }
    engine::Menu* getCloseMenu() const { return closeMenu_; }

protected:
    SalaryDialog() = default;

private:
    engine::Menu* closeMenu_ = nullptr;  // children
    bool menuTouched_ = false;
    bool buttonTouched_ = false;
    engine::LabelTTF* amountLabel_ = nullptr;
    engine::ControlButton* collectButton_ = nullptr;
    int salaryDeposit_ = 0;
};
