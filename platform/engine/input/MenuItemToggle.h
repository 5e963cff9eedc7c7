#pragma once
// A menu entry that cycles through sub-items: activating it shows the next sub-item (wrapping) and
// then runs its action, so the action reads the new selected index. Selection and enabling are
// passed to the sub-items; only the selected sub-item is a child.

#include <vector>

#include "platform/engine/input/MenuItem.h"

namespace engine {

class MenuItemToggle : public MenuItem {
public:
    // The list of sub-items ends with a null item.
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* item, ...);
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector,
                                            const std::vector<MenuItem*>& items);
    static MenuItemToggle* createWithCallback(const Callback& callback, const std::vector<MenuItem*>& items);
    static MenuItemToggle* create(MenuItem* item);

    virtual bool initWithItems(Ref* target, SEL_MenuHandler selector, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return subItems_; }
    // An index out of range is ignored (logged).
    void setSelectedIndex(unsigned int index);
    unsigned int getSelectedIndex() const { return selectedIndex_; }
    MenuItem* selectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    ~MenuItemToggle() override;

protected:
    MenuItemToggle() = default;

    std::vector<MenuItem*> subItems_;  // retained
    unsigned int selectedIndex_ = 0;
    bool shown_ = false;  // the selected sub-item is a child
};

}  // namespace engine
