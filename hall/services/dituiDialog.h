#pragma once
// The outcome of claiming a promotion award, success or failure, in one text with a close button.
// The lobby adds it at z 104 with tag 124 when the award request answers.

#include "hall/ui/DialogBase.h"

namespace engine {
class LabelTTF;
class Menu;
}  // namespace engine

class dituiDialog : public DialogBase {
public:
    static constexpr int kLobbyTag = 124;
    static constexpr int kLobbyZ = 104;
    static constexpr int kBackgroundTag = 1;

    static dituiDialog* create(bool success);
    using DialogBase::init;
    virtual bool init(bool success);

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    void menuCloseCallback(engine::Ref* sender);

    engine::Menu* getMenu() const { return menu_; }
    engine::LabelTTF* getText() const { return text_; }

protected:
    dituiDialog() = default;

private:
    engine::Menu* menu_ = nullptr;
    engine::LabelTTF* text_ = nullptr;
};
