/*
 * Turns one touch into the selection and activation of a menu item. A touch that begins on an item
 * starts tracking, moves shift the selection between items, and the end activates the item still
 * selected. tracking_ and selectedItem_ carry this state between the touch calls, and exit,
 * disabled touches or removal of the selected item end it early through cancelTracking() or
 * stopTracking().
 */
#include "platform/engine/input/Menu.h"

#include <cstdarg>

#include "platform/engine/base/Log.h"
#include "platform/engine/controls/Control.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"

namespace engine {

Menu* Menu::create(MenuItem* item, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    // The null that ends the list is the one stop sign; without it va_arg would read past the
    // arguments.
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*)) items.push_back(i);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = new (std::nothrow) Menu();
    return finishCreate(menu, menu != nullptr && menu->initWithArray(items));
}

Menu* Menu::createWithItem(MenuItem* item) {
    return create(item, nullptr);
}

Menu::~Menu() {
    HC_SAFE_RELEASE(selectedItem_);
}

bool Menu::init() {
    return initWithArray(std::vector<MenuItem*>());
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchMode(kTouchesOneByOne);
    // Set before touches are enabled, because registerWithTouchDispatcher() reads the priority at
    // the moment it is called.
    setTouchPriority(kMenuHandlerPriority);
    setTouchEnabled(true);
    enabled_ = true;
    Size win = Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(win);
    // The middle of the window: 960 x 640 gives (480, 320).
    setPosition(Point(win.width / 2.0f, win.height / 2.0f));
    int z = 0;
    // Rising z orders make later items lie above earlier ones. A null item is skipped by addChild
    // but still uses up a number.
    for (MenuItem* item : items) addChild(item, z++);
    tracking_ = false;
    return true;
}

void Menu::addChild(Node* child) {
    if (child) addChild(child, child->getZOrder(), child->getTag());
}

void Menu::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->getTag());
}

void Menu::addChild(Node* child, int zOrder, int tag) {
    // A warning and no refusal: the child is added, but itemForTouch() passes over it.
    if (child && !dynamic_cast<MenuItem*>(child)) HC_LOGW("Menu::addChild , a child that is not a menu item");
    Layer::addChild(child, zOrder, tag);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Ends tracking before the child leaves, so later move and end calls for this touch find
    // tracking_ false and do nothing.
    if (child && child == selectedItem_) stopTracking();
    Layer::removeChild(child, cleanup);
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

void Menu::onExit() {
    cancelTracking();
    Layer::onExit();
}

void Menu::setTouchEnabled(bool enabled) {
    if (!enabled) cancelTracking();
    Layer::setTouchEnabled(enabled);
}

void Menu::cancelTracking() {
    if (!tracking_) return;
    // Must come before stopTracking(), which clears selectedItem_.
    if (selectedItem_) selectedItem_->unselected();
    stopTracking();
}

bool Menu::isInteractive(const Node* node) {
    // Starts at the node itself and climbs to the root. Nodes that are no menu, item or control
    // count by their visibility alone.
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        if (const Menu* m = dynamic_cast<const Menu*>(n)) {
            if (!m->isEnabled()) return false;
        } else if (const MenuItem* i = dynamic_cast<const MenuItem*>(n)) {
            if (!i->isEnabled()) return false;
        } else if (const Control* c = dynamic_cast<const Control*>(n)) {
            if (!c->isEnabled()) return false;
        }
    }
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    Point location = touch->getLocation();
    // Later children are drawn on top: ask them first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        MenuItem* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // In the item's own space the test is a plain rectangle from (0, 0) to its content size,
        // whatever the item's position in the menu.
        Point local = item->convertToNodeSpace(location);
        Rect r(Point::ZERO, item->getContentSize());
        if (r.containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::setSelected(MenuItem* item) {
    if (item == selectedItem_) return;
    // Retained before the old item is released, so that whatever the old item's destruction takes
    // with it cannot include the new one.
    HC_SAFE_RETAIN(item);
    HC_SAFE_RELEASE(selectedItem_);
    selectedItem_ = item;
}

void Menu::stopTracking() {
    tracking_ = false;
    setSelected(nullptr);
}

bool Menu::ccTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while the first is tracked, as there is one selection to keep.
    if (tracking_ || !isInteractive(this)) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    setSelected(item);
    item->selected();
    return true;
}

void Menu::ccTouchMoved(Touch* touch, Event*) {
    if (!tracking_) return;
    MenuItem* current = itemForTouch(touch);
    // Null when the finger is off the items. The selection is then dropped but tracking goes on,
    // so sliding back onto an item selects it again.
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    setSelected(current);
    if (selectedItem_) selectedItem_->selected();
}

void Menu::ccTouchEnded(Touch*, Event*) {
    if (!tracking_) return;
    // The action may remove this menu from its parent, and this reference keeps it alive until the
    // method is done.
    retain();
    MenuItem* item = selectedItem_;
    HC_SAFE_RETAIN(item);
    // Tracking ends before the action runs, so an action that disables or removes the menu finds
    // no selection left to cancel. The item survives this through the reference taken above.
    stopTracking();
    if (item) {
        item->unselected();
        item->activate();
        item->release();
    }
    release();
}

void Menu::ccTouchCancelled(Touch*, Event*) {
    cancelTracking();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starts at minus one padding because the loop adds one per item, while n items have n - 1
    // gaps.
    float height = -padding;
    for (Node* child : children_) height += child->getContentSize().height * child->getScaleY() + padding;
    // Works down from the top edge. Two items 40 high with padding 5 make 85, so y starts at 42.5
    // and the items go to 22.5 and -22.5.
    float y = height / 2.0f;
    for (Node* child : children_) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Point(0.0f, y - h / 2.0f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* child : children_) width += child->getContentSize().width * child->getScaleX() + padding;
    // Works rightwards from the left edge. Widths 100 and 60 with padding 10 make 170, so x starts
    // at -85 and the items go to -35 and 55.
    float x = -width / 2.0f;
    for (Node* child : children_) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Point(x + w / 2.0f, 0.0f));
        x += w + padding;
    }
}

}  // namespace engine
