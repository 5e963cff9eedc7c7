#pragma once
// The message box: a dimmed full-window layer with a text and one or two buttons. With both
// listeners there are two buttons (Cancel left, OK right); otherwise one OK button. A button plays
// the press sound, calls its listener and closes the box. Without any listener a touch that ends
// outside the background also closes it. Every touch is claimed and swallowed; the box sits at
// -20000 and its buttons one before it.

#include "hall/ui/OnClickListener.h"
#include "platform/engine/nodes/LayerColor.h"

namespace engine {
class ControlButton;
class LabelTTF;
}  // namespace engine

class InfoDialog : public engine::LayerColor {
public:
    static constexpr int kBoxPriority = -20000;
    static constexpr int kBackgroundTag = 1;
    static constexpr int kPositiveTitleTag = 1234;
    static constexpr int kNegativeTitleTag = 1235;

    // Either listener may be null; both are retained by the dialog.
    static InfoDialog* create(const char* text, OnPositiveClickListener* positive,
                              OnNegativeClickListener* negative);
    // The two integers have no effect.
    static InfoDialog* create(const char* text, OnPositiveClickListener* positive,
                              OnNegativeClickListener* negative, int, int);
    ~InfoDialog() override;

    virtual bool init(const char* text, OnPositiveClickListener* positive, OnNegativeClickListener* negative);
    virtual bool init(const char* text, OnPositiveClickListener* positive, OnNegativeClickListener* negative,
                      int, int);
    using engine::LayerColor::init;
    virtual void setButtonsTitle(const char* positiveTitle, const char* negativeTitle);
    virtual const char* getRightButtonNormalSprite() { return "all_button_normal.png"; }
    virtual const char* getRightButtonPressSprite() { return "all_button_press.png"; }
    virtual const char* getLeftButtonNormalSprite() { return "all_button_normal.png"; }
    virtual const char* getLeftButtonPressSprite() { return "all_button_press.png"; }
    virtual OnPositiveClickListener* getPositiveListener() const { return positiveListener_; }
    virtual void setPositiveListener(OnPositiveClickListener* listener);
    virtual OnNegativeClickListener* getNegativeListener() const { return negativeListener_; }
    virtual void setNegativeListener(OnNegativeClickListener* listener);

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // The shown buttons follow at priority - 1.
    void setTouchPriority(int priority) override;

    void onPositiveClick(engine::Ref* sender, unsigned int controlEvent);
    void onNegativeClick(engine::Ref* sender, unsigned int controlEvent);

    engine::LabelTTF* getTextLabel() const { return textLabel_; }
    engine::ControlButton* getPositiveButton() const { return positiveButton_; }
    // Null unless both listeners were given.
    engine::ControlButton* getNegativeButton() const { return negativeButton_; }

protected:
    InfoDialog() = default;

    engine::LabelTTF* textLabel_ = nullptr;
    engine::ControlButton* positiveButton_ = nullptr;  // a child
    engine::ControlButton* negativeButton_ = nullptr;  // a child, or null
    OnPositiveClickListener* positiveListener_ = nullptr;
    OnNegativeClickListener* negativeListener_ = nullptr;
};
