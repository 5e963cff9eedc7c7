#pragma once
// A menu entry showing a label node (normally a LabelTTF). Selected, it is drawn 1.2 times its
// size; disabled, the label takes the disabled colour (grey 126 by default) and gets its own colour
// back when enabled again.

#include <string>

#include "platform/engine/input/MenuItem.h"

namespace engine {

class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler selector);
    static MenuItemLabel* create(Node* label, const Callback& callback);

    virtual bool initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector);

    Node* getLabel() const { return label_; }
    // Replaces the label child; the item takes its size.
    void setLabel(Node* label);
    // Sets the text when the label is a LabelTTF and takes its new size.
    void setString(const std::string& text);

    const Color3B& getDisabledColor() const { return disabledColor_; }
    void setDisabledColor(const Color3B& color);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel() = default;

    Node* label_ = nullptr;  // a child
    Color3B colorBackup_;
    Color3B disabledColor_ = Color3B(126, 126, 126);
    float originalScale_ = 1.0f;
};

}  // namespace engine
