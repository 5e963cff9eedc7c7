/*
 * Builds the drop-down from the caller's account array, which init fills and every later lookup
 * reads, so the array must outlive the box. The table calls back into the box for row count, size
 * and content. Rows carry no account index: both a tap and a delete read the name from the row's
 * label and search the array for it, and the first match wins. Choosing ends with the box removing
 * itself, while deleting compacts the array and replaces background and list. The row count drives
 * both heights, so it has to be updated before anything is rebuilt.
 */
#include "hall/ui/DropDownBox.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "hall/core/HallInterface.h"
#include "hall/ui/MyTableView.h"
#include "hall/ui/StandardButton.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;
using engine::Size;

namespace {

// A fixed 32-byte record field as a terminated text, never read past the field.
std::string fieldText(const void* field, size_t size) {
    // strnlen stops at the first zero byte or at size, so a field filled to its last byte without
    // a terminator still gives exactly size characters.
    const char* p = static_cast<const char*>(field);
    return std::string(p, strnlen(p, size));
}

}  // namespace

DropDownBox* DropDownBox::create(OnDropDownBoxListener* listener, _tagUSERLIST_USER20* accounts) {
    DropDownBox* box = new (std::nothrow) DropDownBox();
    if (box) {
        box->listener_ = listener;
        box->accounts_ = accounts;
    }
    // The && chain means init runs only when both the box and the account array exist; a null
    // array makes creation fail before anything reads it.
    return engine::finishCreate(box, box != nullptr && accounts != nullptr && box->init());
}

int DropDownBox::visibleRows() const {
    // Gives 1 for an empty list, so the box keeps one blank row instead of collapsing to no
    // height; 2 accounts give 2, and 7 give 3 with the rest reached by scrolling.
    return count_ == 0 ? 1 : std::min(count_, 3);
}

engine::TableView* DropDownBox::getList() const {
    // The cast yields null when the child is absent, as it is before init adds the list, so
    // callers test the result.
    return dynamic_cast<engine::TableView*>(getChildByTag(kListTag));
}

bool DropDownBox::init() {
    if (!Layer::init()) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("h_info_dialog.plist");
    engine::Scale9Sprite* background = engine::Scale9Sprite::createWithSpriteFrameName("all_box2.png");
    if (background == nullptr) return false;
    addChild(background, 3, kBackgroundTag);

    int lastUserId = 0;
    int count = 0;
    UserData::getUserList20(count, lastUserId, accounts_);
    // Every loop below indexes accounts_ up to count_, so the reported count is clamped to
    // 0..kMaxUsers, the room the caller promised.
    count_ = std::max(0, std::min(count, UserData::kMaxUsers));

    // One, two or three rows give a height of 78, 156 or 234.
    Size boxSize(kWidth, visibleRows() * kRowHeight);
    background->setAnchorPoint(Point(0, 0));
    background->setPosition(Point(0, 0));
    background->setContentSize(boxSize);

    scrollBar_ = engine::Sprite::createWithSpriteFrameName("h_login_scrollbar.png");
    // The scroll bar is optional: without its frame the box still works, and scrollViewDidScroll
    // returns early.
    if (scrollBar_) {
        scrollBar_->setPosition(Point(440, 259));
        scrollBar_->setAnchorPoint(Point(1, 1));
        scrollBar_->setVisible(false);
        addChild(scrollBar_, 5);
    }

    // The list gets 68 per visible row against the box's 78, so three rows make a 204 high view
    // inside a 234 high background.
    MyTableView* list = MyTableView::create(this, Size(kWidth, visibleRows() * kListRowHeight));
    if (list == nullptr) return false;
    list->setDirection(engine::ScrollViewDirection::Vertical);
    list->setPosition(Point(7, 12));
    list->setDelegate(this);
    list->setVerticalFillOrder(engine::TableViewVerticalFillOrder::TopDown);
    addChild(list, 4, kListTag);
    // Loading comes after the direction, delegate and fill order are set, because it calls back
    // into the box for the rows and lays them out.
    list->reloadData();
    // A starting value only; setTouchPriority replaces it with one below the box's own priority.
    list->setTouchPriority(-129);
    list->setTouchMode(engine::kTouchesOneByOne);

    setContentSize(boxSize);
    setTouchMode(engine::kTouchesOneByOne);
    setTouchEnabled(true);
    return true;
}

void DropDownBox::registerWithTouchDispatcher() {
    // The last argument makes the dispatcher swallow claimed touches, so a touch that ccTouchBegan
    // accepts goes no further down.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               true);
}

bool DropDownBox::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // boundingBox is expressed in the parent's space, so the touch is converted there before the
    // test. A touch outside returns false and stays available to other delegates.
    engine::Node* parent = getParent();
    Point p = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return boundingBox().containsPoint(p);
}

// The base call comes first because the new priority is read back below. For -200 the list gets
// -201, and the reload sends the rows through tableCellAtIndex again, which puts their delete
// buttons at -202.
void DropDownBox::setTouchPriority(int priority) {
    Layer::setTouchPriority(priority);
    if (engine::TableView* list = getList()) {
        list->setTouchPriority(getTouchPriority() - 1);
        list->reloadData();
    }
}

Size DropDownBox::cellSizeForTable(engine::TableView*) {
    return Size(kWidth, kRowHeight);
}

unsigned int DropDownBox::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(count_);
}

// Fills one row. An index past the end gives an empty name rather than reading beyond the valid
// records.
engine::TableViewCell* DropDownBox::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    char name[32] = {0};
    if (idx < static_cast<unsigned>(count_)) {
        std::string text = fieldText(accounts_[idx].name, sizeof accounts_[idx].name);
        // Copies at most 31 bytes into the zeroed buffer, so the last byte stays zero and the name
        // is always terminated.
        std::memcpy(name, text.data(), std::min(text.size(), sizeof name - 1));
    }
    // A recycled cell already has its label, button and line, so children are made only for a new
    // one. Whatever differs between rows must be set after this block.
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::TableViewCell::create();
        if (cell == nullptr) return nullptr;
        if (engine::LabelTTF* label = engine::LabelTTF::create(name, "Arial", 28)) {
            label->setColor(engine::Color3B(0, 0, 0));
            label->setAnchorPoint(Point(0, 0.5f));
            label->setPosition(Point(70, 45));
            cell->addChild(label, 0, kNameTag);
        }
        engine::ControlButton* remove =
            standardButtonWithTitle("all_delete.png", "all_deletelight.png", nullptr, this,
                                    control_selector(DropDownBox::onDeleteButton),
                                    engine::kControlEventTouchUpInside, getTouchPriority() - 1);
        if (remove) {
            remove->setAnchorPoint(Point(0.5f, 0.5f));
            remove->setPosition(Point(28, 45));
            cell->addChild(remove, 1, kDeleteTag);
        }
        if (engine::Sprite* line = engine::Sprite::createWithSpriteFrameName("h_login_splitline.png")) {
            line->setPosition(Point(2, 10));
            line->setScaleX(2);
            line->setAnchorPoint(Point(0, 0));
            cell->addChild(line);
        }
    }
    // Done for new and recycled cells alike, since the box's priority may have changed since the
    // cell was made. Two below the box puts the button ahead of the list.
    if (auto* remove = dynamic_cast<engine::ControlButton*>(cell->getChildByTag(kDeleteTag)))
        remove->setTouchPriority(getTouchPriority() - 2);
    if (auto* label = dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(kNameTag))) label->setString(name);
    return cell;
}

// Finds the tapped account by its label text, hands it to the listener and then removes the box,
// whether or not there is a listener.
void DropDownBox::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    HC_LOGI("cell touched at index: %i", static_cast<int>(cell->getIdx()));
    // Removing itself below must not free the box while the list is still handling the touch.
    retain();
    autorelease();
    if (listener_) {
        HallInterface::recordHallEvent(13);
        auto* label = dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(kNameTag));
        std::string name = label ? label->getString() : std::string();
        bool hasPassword = false;
        char password[32] = {0};
        for (int i = 0; i < count_; ++i) {
            if (fieldText(accounts_[i].name, sizeof accounts_[i].name) != name) continue;
            hasPassword = accounts_[i].remember == 1;
            std::string kept = fieldText(accounts_[i].password, sizeof accounts_[i].password);
            std::memcpy(password, kept.data(), std::min(kept.size(), sizeof password - 1));
            break;
        }
        // Both pointers lead to local buffers, and the password one is zeroed right after the
        // call, so a listener that needs the texts later must copy them. If no record matches, it
        // gets false and an empty password.
        listener_->onDropDownBox(name.c_str(), hasPassword, password);
        std::memset(password, 0, sizeof password);
    }
    removeFromParent();
}

void DropDownBox::onDeleteButton(engine::Ref* sender, unsigned int) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    engine::Node* cell = button ? button->getParent() : nullptr;
    auto* label = cell ? dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(kNameTag)) : nullptr;
    // The account is reached through button, cell and label; if one link is missing, nothing is
    // deleted or reported.
    if (label == nullptr) return;
    // Copied now because rebuild discards the list that owns this label.
    std::string name = label->getString();
    HC_LOGI("%s", name.c_str());
    // The listener may remove the box, and the rebuild frees the list holding this button's row.
    retain();
    autorelease();

    int found = -1;
    for (int i = 0; i < count_; ++i)
        if (fieldText(accounts_[i].name, sizeof accounts_[i].name) == name) {
            found = i;
            break;
        }
    if (found >= 0) {
        // Closes the gap so the valid records stay contiguous. With 4 accounts and found 1,
        // records 2 and 3 move to 1 and 2, slot 3 is zeroed and count_ becomes 3.
        for (int i = found; i + 1 < count_; ++i) accounts_[i] = accounts_[i + 1];
        std::memset(&accounts_[count_ - 1], 0, sizeof accounts_[count_ - 1]);
        UserData::deleteUser(name.c_str());
        --count_;
        if (count_ == 0) std::memset(&accounts_[0], 0, sizeof(int32_t));
        // Must follow the decrement, because the new heights and the number of rows come from
        // count_.
        rebuild();
        Size size(kWidth, visibleRows() * kRowHeight);
        if (listener_) listener_->onDeleteItem(size);
    }
    // Sent even when the name was not in the array, unlike onDeleteItem, which reports only a real
    // deletion.
    if (listener_) listener_->onDeleteItemName(name.c_str());
}

// Replaces the background and the list instead of resizing them, giving the new ones the same tags
// so getList and the next rebuild find them.
void DropDownBox::rebuild() {
    Size boxSize(kWidth, visibleRows() * kRowHeight);
    removeChildByTag(kBackgroundTag);
    if (engine::Scale9Sprite* background = engine::Scale9Sprite::createWithSpriteFrameName("all_box2.png")) {
        background->setContentSize(boxSize);
        background->setAnchorPoint(Point(0, 0));
        background->setPosition(Point(0, 0));
        addChild(background, 0, kBackgroundTag);
    }
    if (engine::Node* old = getChildByTag(kListTag)) {
        old->retain();
        old->autorelease();  // its cells stay valid until the frame ends
        removeChild(old, true);
    }
    engine::TableView* list = engine::TableView::create(this, Size(kWidth, visibleRows() * kListRowHeight));
    if (list) {
        list->setDirection(engine::ScrollViewDirection::Vertical);
        list->setDelegate(this);
        list->setVerticalFillOrder(engine::TableViewVerticalFillOrder::TopDown);
        list->setPosition(Point(7, 12));
        addChild(list, 0, kListTag);
        list->reloadData();
        // The new list does not inherit the old one's priority, so it is put one ahead of the box
        // again.
        list->setTouchPriority(getTouchPriority() - 1);
    }
    setContentSize(boxSize);
}

void DropDownBox::scrollViewDidScroll(engine::ScrollView* view) {
    if (scrollBar_ == nullptr || view == nullptr || view->getContainer() == nullptr) return;
    float h = view->getContainer()->getContentSize().height;
    float v = view->getViewSize().height;
    // Content that fits the view needs no bar, and returning here also leaves its scale alone.
    if (h <= v) {
        scrollBar_->setVisible(false);
        return;
    }
    // The container's y is negative while content lies below the view: at height 390 and y -186
    // the scale is about 0.52, growing to 1 at y 0. The min stops it stretching further when y
    // goes positive.
    scrollBar_->setScaleY(std::min(1.0f, 1.0f + view->getContainer()->getPositionY() / h));
}

void DropDownBox::scrollViewDidZoom(engine::ScrollView*) {}
