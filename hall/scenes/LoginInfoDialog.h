#pragma once
// The small modal message box of the login screens: an alert icon, a text and one or two buttons
// whose titles the caller chooses. With both listeners the positive button sits left of the centre
// and the negative one right of it; with either missing only the positive button shows, centred.
// A button plays the press sound, calls its listener and closes the box. It claims every touch at
// the dialog priority minus 10000; its buttons answer 128 before it.

#include "hall/ui/DialogBase.h"
#include "hall/ui/OnClickListener.h"
#include "platform/engine/controls/Control.h"

namespace engine {
class ControlButton;
class LabelTTF;
}  // namespace engine

class LoginInfoDialog : public DialogBase {
public:
    static constexpr int kBackgroundTag = 1;

    // Null when a picture, the label or a button cannot be made. The caller adds it to its scene.
    static LoginInfoDialog* create(const char* text, OnPositiveClickListener* positive,
                                   OnNegativeClickListener* negative, const char* positiveTitle,
                                   const char* negativeTitle);
    ~LoginInfoDialog() override;

    using DialogBase::init;
    virtual bool init(const char* text, OnPositiveClickListener* positive, OnNegativeClickListener* negative,
                      const char* positiveTitle, const char* negativeTitle);
    virtual OnPositiveClickListener* getPositiveListener() const { return positiveListener_; }
    // Retains the new listener and releases the old one; nothing when it is the same.
    virtual void setPositiveListener(OnPositiveClickListener* listener);
    virtual OnNegativeClickListener* getNegativeListener() const { return negativeListener_; }
    virtual void setNegativeListener(OnNegativeClickListener* listener);
    int getTouchPriority() const override { return DialogBase::kDialogPriority - 10000; }

    void onPositiveClick(engine::Ref* sender, unsigned int event);
    void onNegativeClick(engine::Ref* sender, unsigned int event);

    engine::LabelTTF* getMessageLabel() const { return messageLabel_; }
    engine::ControlButton* getPositiveButton() const { return positiveButton_; }
    engine::ControlButton* getNegativeButton() const { return negativeButton_; }

protected:
    LoginInfoDialog() = default;

private:
    engine::ControlButton* makeButton(const char* normal, const char* pressed, const char* title,
                                      const engine::Color3B& colour, engine::SEL_ControlHandler action);

    engine::LabelTTF* messageLabel_ = nullptr;
    OnPositiveClickListener* positiveListener_ = nullptr;  // retained
    OnNegativeClickListener* negativeListener_ = nullptr;  // retained
    engine::ControlButton* positiveButton_ = nullptr;      // children
    engine::ControlButton* negativeButton_ = nullptr;
};
