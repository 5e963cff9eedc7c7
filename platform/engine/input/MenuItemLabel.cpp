/*
 * Shows a label node as a menu entry and marks its state by scale and colour. The label is a child
 * at the item's origin, and the item copies its content size. Selecting enlarges the whole item
 * from a remembered scale, and disabling recolours the label from a remembered colour, so each
 * value must be saved before it is overwritten.
 */
#include "platform/engine/input/MenuItemLabel.h"

#include "platform/engine/nodes/LabelTTF.h"

namespace engine {

namespace {
const float kZoom = 1.2f;
}

MenuItemLabel* MenuItemLabel::create(Node* label) {
    return create(label, nullptr, nullptr);
}

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler selector) {
    MenuItemLabel* item = new (std::nothrow) MenuItemLabel();
    return finishCreate(item, item != nullptr && item->initWithLabel(label, target, selector));
}

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& callback) {
    MenuItemLabel* item = create(label, nullptr, nullptr);
    if (item) item->setCallback(callback);
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector) {
    if (!label || !initWithTarget(target, selector)) return false;
    originalScale_ = 1.0f;
    setLabel(label);
    colorBackup_ = label->getColor();
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // Without this, setting the same label again would go on to remove the node that is in use.
    if (label == label_) return;
    if (label) {
        addChild(label);
        label->setAnchorPoint(Point::ZERO);
        label->setPosition(Point::ZERO);
        setContentSize(label->getContentSize());
    }
    if (label_) removeChild(label_, true);
    label_ = label;
}

void MenuItemLabel::setString(const std::string& text) {
    if (LabelTTF* ttf = dynamic_cast<LabelTTF*>(label_)) {
        ttf->setString(text);
        setContentSize(ttf->getContentSize());
    }
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    disabledColor_ = color;
    if (!enabled_ && label_) label_->setColor(color);
}

void MenuItemLabel::activate() {
    if (!enabled_) return;
    // Back to the resting scale before the action runs.
    setScale(originalScale_);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    // Saved only on the first of repeated calls. From scale 1 the item goes to 1.2; saving again
    // would store 1.2 and grow it to 1.44.
    if (!selected_) originalScale_ = getScale();
    MenuItem::selected();
    setScale(originalScale_ * kZoom);
}

void MenuItemLabel::unselected() {
    if (!enabled_) return;
    if (selected_) setScale(originalScale_);
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Acts on a change only: a second disable would save the disabled colour as the label's own.
    if (enabled_ != enabled && label_) {
        if (!enabled) {
            colorBackup_ = label_->getColor();
            label_->setColor(disabledColor_);
        } else {
            label_->setColor(colorBackup_);
        }
    }
    // Comes last because the test above needs the old enabled_ value.
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
