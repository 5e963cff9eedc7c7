/*
 * Turns a touch into a change of selection among menu items. Two pointers carry the state:
 * current_ is the candidate during a touch, while selection_ outlives it. A touch begins by
 * picking a candidate and moves it from item to item; its end either commits and activates the
 * candidate or, like a cancel, gives the highlight back to the old selection.
 */
#include "hall/ui/CCRadioMenu.h"

#include <cstdarg>
#include <new>

#include "platform/engine/input/MenuItem.h"

CCRadioMenu* CCRadioMenu::create(engine::MenuItem* item, ...) {
    std::vector<engine::MenuItem*> items;
    va_list args;
    va_start(args, item);
    // The terminator has to be a null of pointer type, because a plain 0 is passed as an int and
    // may be read with the wrong size.
    for (engine::MenuItem* i = item; i != nullptr; i = va_arg(args, engine::MenuItem*)) items.push_back(i);
    va_end(args);
    return createWithArray(items);
}

CCRadioMenu* CCRadioMenu::createWithArray(const std::vector<engine::MenuItem*>& items) {
    CCRadioMenu* menu = new (std::nothrow) CCRadioMenu();
    return engine::finishCreate(menu, menu != nullptr && menu->initWithArray(items));
}

bool CCRadioMenu::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // While one finger is tracked, a second one is turned away.
    if (tracking_ || !isInteractive(this)) return false;
    engine::MenuItem* item = itemForTouch(touch);
    if (item == nullptr) return false;
    item->selected();
    current_ = item;
    // The old selection loses only its highlight; selection_ still names it, so a cancel can
    // restore it.
    if (selection_ && selection_ != item) selection_->unselected();
    tracking_ = true;
    return true;
}

void CCRadioMenu::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!tracking_ || current_ == nullptr) return;
    engine::MenuItem* item = itemForTouch(touch);
    // Between items the last one stays current, which is why lifting the finger there still
    // chooses it.
    if (item == nullptr || item == current_) return;
    current_->unselected();
    item->selected();
    current_ = item;
}

void CCRadioMenu::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!tracking_ || current_ == nullptr) {
        endTouch();
        return;
    }
    engine::MenuItem* item = itemForTouch(touch);
    if (item == nullptr || item == current_) {
        selection_ = current_;
        // The callback may remove the menu or the item; keep both until it returns.
        engine::MenuItem* chosen = current_;
        retain();
        chosen->retain();
        // The touch state is cleared before the callback runs, so the callback finds the menu
        // ready for a new touch.
        endTouch();
        chosen->activate();
        chosen->release();
        release();
        return;
    }
    // Reached when the finger lifts over an item that no move event had made current.
    current_->unselected();
    if (selection_) selection_->selected();
    endTouch();
}

void CCRadioMenu::ccTouchCancelled(engine::Touch*, engine::Event*) {
    // Unselecting comes first: both pointers may name the same item, and the reverse order would
    // leave it without its highlight.
    if (current_) current_->unselected();
    if (selection_) selection_->selected();
    endTouch();
}

void CCRadioMenu::endTouch() {
    current_ = nullptr;
    tracking_ = false;
}

void CCRadioMenu::onExit() {
    endTouch();
    Menu::onExit();
}

// Neither pointer holds a reference, so both are dropped before the base class lets the child go.
void CCRadioMenu::removeChild(engine::Node* child, bool cleanup) {
    if (child == selection_) selection_ = nullptr;
    if (child == current_) endTouch();
    Menu::removeChild(child, cleanup);
}
