#pragma once
// The list of saved accounts that drops down under the login name field: one row (78 high) per
// account with its name and a delete button, at most three rows in view. Choosing a row tells the
// listener and removes the box; deleting one removes the account from the saved files, rebuilds the
// box and tells the listener the new size (440 wide).
//
// Touch order once the owner gives the box its priority p: delete buttons at p - 2, the list at
// p - 1, the box at p (claiming only touches inside it).

#include "hall/core/UserData.h"
#include "platform/engine/controls/TableView.h"
#include "platform/engine/nodes/Layer.h"

namespace engine {
class Sprite;
}

class OnDropDownBoxListener {
public:
    virtual void onDropDownBox(const char* name, bool hasPassword, const char* password) = 0;
    // newSize is the box's new size, so the owner can place it again.
    virtual void onDeleteItem(engine::Size& newSize) = 0;
    virtual void onDeleteItemName(const char* name) = 0;
};

class DropDownBox : public engine::Layer,
                    public engine::TableViewDataSource,
                    public engine::TableViewDelegate {
public:
    static constexpr int kBackgroundTag = 1;
    static constexpr int kListTag = 2;
    static constexpr int kNameTag = 123;
    static constexpr int kDeleteTag = 124;
    static constexpr float kWidth = 440;
    static constexpr float kRowHeight = 78;
    static constexpr float kListRowHeight = 68;

    // accounts must have room for UserData::kMaxUsers records; the box fills it and deletes from it.
    static DropDownBox* create(OnDropDownBoxListener* listener, _tagUSERLIST_USER20* accounts);

    bool init() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void setTouchPriority(int priority) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;

    void onDeleteButton(engine::Ref* sender, unsigned int controlEvent);

    int getCount() const { return count_; }
    engine::TableView* getList() const;
    engine::Sprite* getScrollBar() const { return scrollBar_; }

protected:
    DropDownBox() = default;

private:
    int visibleRows() const;
    void rebuild();

    int count_ = 0;
    _tagUSERLIST_USER20* accounts_ = nullptr;
    OnDropDownBoxListener* listener_ = nullptr;
    engine::Sprite* scrollBar_ = nullptr;  // a child
};
