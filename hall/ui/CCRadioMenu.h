#pragma once
// A menu in which exactly one item stays selected (highlighted) between touches. The item under the
// finger is highlighted while the finger moves; lifting the finger over it, or over no item at all,
// makes it the selection and activates it. A hidden or disabled menu (or ancestor) takes no touch.

#include "platform/engine/input/Menu.h"

class CCRadioMenu : public engine::Menu {
public:
    // The list ends with a null item.
    static CCRadioMenu* create(engine::MenuItem* item, ...);
    static CCRadioMenu* createWithArray(const std::vector<engine::MenuItem*>& items);

    // Makes item the selection without highlighting it or calling back; the caller highlights it.
    void setSelectedItem_(engine::MenuItem* item) { selection_ = item; }
    engine::MenuItem* getSelection() const { return selection_; }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;
    void removeChild(engine::Node* child, bool cleanup = true) override;

protected:
    CCRadioMenu() = default;

private:
    void endTouch();

    engine::MenuItem* selection_ = nullptr;  // one of the items (children), not retained
    engine::MenuItem* current_ = nullptr;    // the item under the finger during a touch
};
