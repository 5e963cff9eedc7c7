#pragma once
// Shown once a quick sign-up's login has succeeded: the generated user name and password, with
// "change later" (positive) and "change now" (negative). It takes every touch at -20000, its two
// buttons one before it, and only they close it.

#include "hall/ui/OnClickListener.h"
#include "platform/engine/nodes/LayerColor.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine

class QuickSignupResultDialog : public engine::LayerColor {
public:
    static constexpr int kPriority = -20000;
    static constexpr int kTitleTag = 1;
    static constexpr int kBoxTag = 1;  // the account box, a child of the background

    static QuickSignupResultDialog* create(OnPositiveClickListener* positive,
                                           OnNegativeClickListener* negative);
    ~QuickSignupResultDialog() override;

    using engine::LayerColor::init;
    virtual bool init(OnPositiveClickListener* positive, OnNegativeClickListener* negative);
    virtual OnPositiveClickListener* getPositiveListener() const { return positiveListener_; }
    virtual void setPositiveListener(OnPositiveClickListener* listener);
    virtual OnNegativeClickListener* getNegativeListener() const { return negativeListener_; }
    virtual void setNegativeListener(OnNegativeClickListener* listener);
    // Fills the account and password lines and arranges them, each line 20 points under the other.
    void setAccountAndPwd(const char* account, const char* password);
    // The layer at p, each button at p - 1.
    void setTouchPriority(int priority) override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Change later, change now.
    void onPositiveClick(engine::Ref* sender, unsigned int event);
    void onNegativeClick(engine::Ref* sender, unsigned int event);

    engine::ControlButton* getPositiveButton() const { return positiveButton_; }
    engine::ControlButton* getNegativeButton() const { return negativeButton_; }
    engine::LabelTTF* getAccountCaption() const { return accountCaption_; }
    engine::LabelTTF* getPasswordCaption() const { return passwordCaption_; }
    engine::LabelTTF* getAccountValue() const { return accountValue_; }
    engine::LabelTTF* getPasswordValue() const { return passwordValue_; }

protected:
    QuickSignupResultDialog() = default;

private:
    engine::ControlButton* positiveButton_ = nullptr;  // children
    engine::ControlButton* negativeButton_ = nullptr;
    engine::LabelTTF* accountCaption_ = nullptr;
    engine::LabelTTF* passwordCaption_ = nullptr;
    engine::LabelTTF* accountValue_ = nullptr;
    engine::LabelTTF* passwordValue_ = nullptr;
    OnPositiveClickListener* positiveListener_ = nullptr;  // retained
    OnNegativeClickListener* negativeListener_ = nullptr;  // retained
    engine::Sprite* background_ = nullptr;
    engine::LabelTTF* title_ = nullptr;
};
