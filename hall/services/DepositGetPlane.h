#pragma once
// The modal panel in which a player collects the relief deposit the hall server grants to players who
// have run low. The safe-box dialog opens it and passes it the amount the server offers
// (setSalaryEnable); entering the stage asks the server for that amount, the collect button asks it
// to pay the relief out.

#include "platform/engine/nodes/LayerColor.h"

namespace engine {
class LabelTTF;
class MenuItemSprite;
}  // namespace engine

class DepositGetPlane : public engine::LayerColor {
public:
    static constexpr int kPriority = -138;
    static constexpr int kMenuPriority = -139;

    static DepositGetPlane* create();
    bool init() override;

    void setSalaryEnable(int amount);
    int getSalary() const { return amount_; }

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void salaryCallback(engine::Ref* sender);
    void chargeCallback(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);

    engine::MenuItemSprite* getCollectButton() const { return collect_; }
    engine::MenuItemSprite* getChargeButton() const { return charge_; }
    engine::Node* getAmountLine() const { return amountLine_; }

protected:
    DepositGetPlane() = default;

private:
    engine::MenuItemSprite* collect_ = nullptr;
    engine::Node* amountLine_ = nullptr;
    int amount_ = 0;
    engine::MenuItemSprite* charge_ = nullptr;
};
