/*
 * Builds a text bubble that starts hidden at zero width, then unfolds it and lets an action remove
 * it. The static show functions are the usual way in: they dismiss the parent's present toast,
 * create a new one, add it under the fixed tag and start it. That tag is the only link between a
 * parent and its toast, so dismiss finds it without any stored pointer.
 */
#include "hall/ui/Toast.h"

#include <new>

#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"

using engine::Point;
using engine::Size;

Toast* Toast::create(const char* text, int duration) {
    Toast* toast = new (std::nothrow) Toast();
    return engine::finishCreate(toast, toast != nullptr && toast->init(text, duration));
}

Toast* Toast::create(int duration) {
    return create("", duration);
}

bool Toast::init(const char* text, int duration) {
    if (!Sprite::init()) return false;
    // Width 0 leaves the label as wide as its text; only the height of 45 is fixed. The bubble's
    // width is then derived from the measured label.
    engine::LabelTTF* label =
        engine::LabelTTF::create(text ? text : "", "Arial", 28, Size(0, 45), engine::TextHAlignment::Center,
                                 engine::TextVAlignment::Center);
    if (label == nullptr) return false;
    label->setColor(engine::Color3B::WHITE);
    engine::Scale9Sprite* background = engine::Scale9Sprite::createWithSpriteFrameName("toast_bg.png");
    if (background == nullptr) background = engine::Scale9Sprite::create();
    if (background == nullptr) return false;

    float w = label->getContentSize().width;
    label->setAnchorPoint(Point(0.5f, 0.5f));
    // A text 120 wide gives a bubble of 220 x 45 with the label centred at (110, 22).
    label->setPosition(Point((w + 100) / 2, 22));
    background->setContentSize(Size(w + 100, 45));
    addChild(background);
    addChild(label);
    background->setPosition(Point(0, 0));
    background->setAnchorPoint(Point(0, 0));
    setContentSize(background->getContentSize());

    duration_ = duration;
    setVisible(false);
    // Zero width is the starting point of the unfolding; show() scales it back to 1.
    setScaleX(0);
    return true;
}

void Toast::show() {
    setVisible(true);
    // This action and the removal below run side by side, so the 0.3 seconds of unfolding count
    // towards the duration. The code is read here only: setDuration has no effect on a toast
    // already shown.
    runAction(engine::EaseOut::create(engine::ScaleTo::create(0.3f, 1.0f, 1.0f), 2.5f));
    float seconds;
    switch (duration_) {
        case kForever:
            // No removal is scheduled, so the toast stays until dismiss, a newer toast or its
            // parent takes it away.
            return;
        case kShort:
            seconds = 3;
            break;
        case kLong:
            seconds = 5;
            break;
        default:
            seconds = duration_ > 0 ? static_cast<float>(duration_) : 0.0f;
    }
    // An action rather than a timer, so the toast is never freed inside its own timer callback.
    runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(seconds),
                                                     engine::RemoveSelf::create(true)));
}

Toast* Toast::show(const char* text, int duration, engine::Node* parent) {
    engine::Director* director = engine::Director::getInstance();
    Point origin = director->getVisibleOrigin();
    Size visible = director->getVisibleSize();
    // The point is used in the parent's coordinates, so it is the centre of the screen only for a
    // parent that is neither shifted nor scaled.
    return show(text, duration, parent, Point(origin.x + visible.width / 2, origin.y + visible.height / 2));
}

Toast* Toast::show(const char* text, int duration, engine::Node* parent, const Point& position) {
    if (parent == nullptr) return nullptr;
    // Dismissing before creating keeps the tag unique under the parent, and means the old toast is
    // gone even if the new one cannot be built.
    dismiss(parent);
    Toast* toast = create(text, duration);
    if (toast == nullptr) return nullptr;
    toast->setPosition(position);
    // The centre anchor makes the bubble unfold to both sides of the position.
    toast->setAnchorPoint(Point(0.5f, 0.5f));
    parent->addChild(toast, kToastZOrder, kToastTag);
    toast->show();
    return toast;
}

void Toast::dismiss(engine::Node* parent) {
    if (parent == nullptr) return;
    if (engine::Node* old = parent->getChildByTag(kToastTag)) parent->removeChild(old, true);
}
