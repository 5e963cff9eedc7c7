#pragma once
// A layer of menu items that takes touches one at a time as a swallowing targeted handler, at
// kMenuHandlerPriority (-128) unless told otherwise.
//
// A touch is claimed only while the menu is waiting (not tracking another touch), is enabled and
// visible, every ancestor is visible and no ancestor menu, menu item or control is disabled, and the
// touch lands on a visible, enabled item. The item under the finger is selected while the finger
// moves; lifting the finger on an item activates it, a cancel only unselects. The tracked item and
// the menu stay alive while an item's action runs, even when the action removes them.

#include <vector>

#include "platform/engine/nodes/Layer.h"

namespace engine {

class MenuItem;

class Menu : public Layer {
public:
    static constexpr int kMenuHandlerPriority = -128;
    static constexpr int kDefaultPadding = 5;

    CREATE_FUNC(Menu)
    // The list ends with a null item.
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    ~Menu() override;

    bool init() override;
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void registerWithTouchDispatcher() override;
    void setHandlerPriority(int priority) { setTouchPriority(priority); }
    void onExit() override;
    // Turning touches off while a finger tracks an item drops the selection: the end never comes.
    void setTouchEnabled(bool enabled) override;

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    virtual bool isEnabled() const { return enabled_; }
    bool isTracking() const { return tracking_; }
    MenuItem* getSelectedItem() const { return selectedItem_; }

    // Stack the items, centred on the menu's origin, with padding points between them.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    // The visible, enabled item under the touch, or null.
    MenuItem* itemForTouch(Touch* touch) const;

    // Whether a node, its own state and every ancestor's, lets touches through: all visible, and no
    // menu, menu item or control among them disabled.
    static bool isInteractive(const Node* node);

protected:
    Menu() = default;
    void setSelected(MenuItem* item);
    void stopTracking();
    // Unselects the tracked item and stops tracking; nothing is activated.
    void cancelTracking();

    bool enabled_ = true;
    bool tracking_ = false;
    MenuItem* selectedItem_ = nullptr;  // retained while tracking
};

}  // namespace engine
