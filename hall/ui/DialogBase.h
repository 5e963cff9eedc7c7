#pragma once
// The base of modal dialogs: a colour layer that, while on stage, claims and swallows every touch
// that reaches it at getTouchPriority() (-10128: before menus, layers and the waiting overlay, after
// the message box and its buttons).

#include "platform/engine/nodes/LayerColor.h"

class DialogBase : public engine::LayerColor {
public:
    static constexpr int kDialogPriority = -10128;

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    int getTouchPriority() const override { return kDialogPriority; }
    bool initWithColor(const engine::Color4B& color) override;

protected:
    DialogBase() = default;
};
