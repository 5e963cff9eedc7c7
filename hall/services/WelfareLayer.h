#pragma once
// The lobby's welfare dialog: whether the relief welfare can be claimed now (how much, how many times
// are left), why not, or that it is used up, with a main button that claims in the first case and
// only closes otherwise. The lobby hears the claim through WelfareListener.

#include "hall/ui/DialogBase.h"

namespace engine {
class ControlButton;
class LabelTTF;
}  // namespace engine

class WelfareListener {
public:
    virtual ~WelfareListener() = default;
    virtual void OnApplyWelfare() = 0;
};

class WelfareLayer : public DialogBase {
public:
    enum State { kQualifies = 0, kNotQualified = 1, kUsedUp = 2, kTooMany = 3 };
    static constexpr int kLobbyTag = 14;
    static constexpr int kLobbyZ = 4;

    static WelfareLayer* create(int state, int lower, int upper, int count, int extra, int dailyLimit);
    using DialogBase::init;
    virtual bool init(int state, int lower, int upper, int count, int extra, int dailyLimit);
    virtual void exitLayer();
    virtual void onClickReceiceMoney();

    void setWelfareListener(WelfareListener* listener) { listener_ = listener; }
    void setClickable(bool clickable) { clickable_ = clickable; }
    int getState() const { return state_; }

    void onButtonClicked(engine::Ref* sender, unsigned int event);
    void onCloseMenuClicked(engine::Ref* sender);
    void keyBackClicked() override;
    void onExit() override;

    engine::LabelTTF* getFirstLine() const { return firstLine_; }
    engine::LabelTTF* getSecondLine() const { return secondLine_; }
    engine::LabelTTF* getButtonTitle() const { return buttonTitle_; }
    engine::ControlButton* getButton() const { return button_; }

protected:
    WelfareLayer() = default;

private:
    bool clickable_ = true;
    int state_ = 1;
    WelfareListener* listener_ = nullptr;  // not owned
    engine::LabelTTF* firstLine_ = nullptr;
    engine::LabelTTF* secondLine_ = nullptr;
    engine::LabelTTF* buttonTitle_ = nullptr;
    engine::ControlButton* button_ = nullptr;
};
