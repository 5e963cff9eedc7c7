/*
 * Cycles through a list of menu items, showing one at a time as its child. The list holds a
 * reference to each sub-item, while setSelectedIndex moves the single child, its tag and the
 * toggle's size from one to the next. Activation advances the index before it runs the base
 * action, and the state setters pass their change on.
 */
#include "platform/engine/input/MenuItemToggle.h"

#include <cstdarg>

#include "platform/engine/base/Log.h"

namespace engine {

namespace {
const int kCurrentItemTag = 0x0c0c5001;
}

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* item, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    // Reading stops at the first null, so a list without one would run past the arguments.
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*)) items.push_back(i);
    va_end(args);
    return createWithTarget(target, selector, items);
}

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler selector,
                                                 const std::vector<MenuItem*>& items) {
    MenuItemToggle* toggle = new (std::nothrow) MenuItemToggle();
    return finishCreate(toggle, toggle != nullptr && toggle->initWithItems(target, selector, items));
}

MenuItemToggle* MenuItemToggle::createWithCallback(const Callback& callback,
                                                   const std::vector<MenuItem*>& items) {
    MenuItemToggle* toggle = createWithTarget(nullptr, nullptr, items);
    if (toggle) toggle->setCallback(callback);
    return toggle;
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    std::vector<MenuItem*> items;
    if (item) items.push_back(item);
    return createWithTarget(nullptr, nullptr, items);
}

MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* item : subItems_) item->release();
}

bool MenuItemToggle::initWithItems(Ref* target, SEL_MenuHandler selector,
                                   const std::vector<MenuItem*>& items) {
    if (!initWithTarget(target, selector)) return false;
    for (MenuItem* item : items) addSubItem(item);
    selectedIndex_ = 0;
    // addSubItem has already shown the first item. Clearing the flag lets the call below select
    // index 0 again, and its parent check detaches the item before adding it afresh.
    shown_ = false;
    if (!subItems_.empty()) setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    // Sub-items that are not shown have no parent here to keep them, so the list needs its own
    // reference.
    item->retain();
    subItems_.push_back(item);
    if (subItems_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::selectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_] : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index >= subItems_.size()) {
        HC_LOGW("MenuItemToggle::setSelectedIndex , index %u out of %zu", index, subItems_.size());
        return;
    }
    // Index 0 is also the starting value, so shown_ is what lets the very first selection through.
    if (shown_ && index == selectedIndex_) return;
    // No cleanup, because the sub-item stays in the list and may be shown again.
    if (shown_) removeChildByTag(kCurrentItemTag, false);
    selectedIndex_ = index;
    MenuItem* item = subItems_[index];
    if (item->getParent()) item->removeFromParentAndCleanup(false);
    addChild(item, 0, kCurrentItemTag);
    shown_ = true;
    const Size& size = item->getContentSize();
    setContentSize(size);
    // Centres the sub-item: a size of 40 x 20 puts it at (20, 10).
    item->setPosition(Point(size.width / 2.0f, size.height / 2.0f));
}

void MenuItemToggle::activate() {
    if (!enabled_ || subItems_.empty()) return;
    // With three items, index 2 gives (2 + 1) % 3 = 0. A single item stays selected and the action
    // still runs.
    setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned int>(subItems_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    MenuItem::setEnabled(enabled);
    for (MenuItem* item : subItems_) item->setEnabled(enabled);
}

}  // namespace engine
