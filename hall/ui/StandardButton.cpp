/*
 * Assembles menu items and control buttons from sprite frames. The longer standardButtonWithTitle
 * does the work: it makes both backgrounds, builds the button on the normal one, attaches the
 * pressed one and the action, and lays the title over them as a child. A missing frame costs only
 * its picture there, whereas spriteItem gives up without its normal frame.
 */
#include "hall/ui/StandardButton.h"

#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"

engine::MenuItemSprite* spriteItem(const char* normalFrame, const char* pressedFrame, engine::Ref* target,
                                   engine::SEL_MenuHandler action) {
    engine::Sprite* up = engine::Sprite::createWithSpriteFrameName(normalFrame);
    engine::Sprite* down = engine::Sprite::createWithSpriteFrameName(pressedFrame);
    if (!up) return nullptr;
    // The null third sprite means the item has no picture of its own for the disabled state.
    return engine::MenuItemSprite::create(up, down, nullptr, target, action);
}

engine::ControlButton* standardButtonWithTitle(const char* normalFrame, const char* pressedFrame,
                                               const char* title, engine::Ref* target,
                                               engine::SEL_ControlHandler action, unsigned int controlEvents,
                                               int touchPriority) {
    // The nullptr is the user data, so an action reading it from such a button finds null.
    return standardButtonWithTitle(normalFrame, pressedFrame, title, target, action, nullptr, controlEvents,
                                   touchPriority);
}

engine::ControlButton* standardButtonWithTitle(const char* normalFrame, const char* pressedFrame,
                                               const char* title, engine::Ref* target,
                                               engine::SEL_ControlHandler action, void* data,
                                               unsigned int controlEvents, int touchPriority) {
    engine::Scale9Sprite* normal =
        engine::Scale9Sprite::createWithSpriteFrameName(normalFrame ? normalFrame : "");
    engine::Scale9Sprite* pressed =
        engine::Scale9Sprite::createWithSpriteFrameName(pressedFrame ? pressedFrame : "");
    // The button needs a background to be built on, so an empty nine-slice stands in for a missing
    // normal frame. A missing pressed frame is simply not set.
    if (normal == nullptr) normal = engine::Scale9Sprite::create();
    engine::ControlButton* button = engine::ControlButton::create(normal);
    if (button == nullptr) return nullptr;
    button->setTouchPriority(touchPriority);
    button->setUserData(data);
    if (pressed) button->setBackgroundSpriteForState(pressed, engine::kControlStateHighlighted);
    button->setAdjustBackgroundImage(false);
    // Without both a target and an action the button is still returned, but reports to nobody.
    if (target && action) button->addTargetWithActionForControlEvents(target, action, controlEvents);
    if (title) {
        engine::LabelTTF* label = engine::LabelTTF::create(title, "Arial", 32);
        if (label) {
            const engine::Size& size = button->getContentSize();
            label->setAnchorPoint(engine::Point(0.5f, 0.5f));
            // The place is worked out once from the current size: a 200 x 60 button puts the title
            // at (100, 33). A later resize by the caller does not move it.
            label->setPosition(engine::Point(size.width / 2, size.height / 2 + 3));
            label->setColor(engine::Color3B(230, 255, 192));
            button->addChild(label, 4);
            // Both backgrounds go to z-order 1, below the label's 4, so the title stays on top in
            // either state.
            normal->setZOrder(1);
            if (pressed) pressed->setZOrder(1);
        }
    }
    return button;
}
