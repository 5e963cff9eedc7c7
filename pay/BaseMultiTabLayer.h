#pragma once
// The shop's full-screen frame: background, top bar with its corners and back button, and a row of
// tabs that cannot be dragged. A subclass adds the tabs and opens a page whenever the current tab
// changes (actionCallback). The frame is modal: it swallows every touch at its priority.

#include <vector>

#include "platform/engine/controls/TableView.h"
#include "platform/engine/nodes/Layer.h"

class BaseTab;
class UnmovableTableView;

namespace engine {
class Menu;
}

class BaseMultiTabLayer : public engine::Layer,
                          public engine::TableViewDataSource,
                          public engine::TableViewDelegate {
public:
    static constexpr int kBackMenuTag = 6;
    static constexpr int kTopLineTag = 1234;
    static constexpr int kCellTabTag = 123;

    // One entry of the tab row; the tab is retained while the frame lives.
    struct Cell {
        BaseTab* tab = nullptr;
    };

    static BaseMultiTabLayer* create(int priority);
    ~BaseMultiTabLayer() override;

    virtual bool init(int priority);
    virtual void onBackClicked(engine::Ref* sender);
    virtual void goBack(engine::Ref* sender);

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;

    virtual void actionCallback();
    virtual void onAddTabs();
    virtual void onInitMainBody();
    virtual void onCreateTabsView();
    virtual void setItemsTouchPriority(int priority);
    virtual int getCurItemIdx() const { return curIndex_; }
    virtual void setCurItemIdx(int index) { curIndex_ = index; }
    virtual engine::Size getTableCellSize() const;
    virtual void addCell(Cell& cell);
    virtual void addTab(BaseTab* tab);
    virtual int getCurTabIndex() const { return curIndex_; }
    virtual engine::Size getInsideContentSize() const { return insideSize_; }

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void keyBackClicked() override;

    size_t getTabCount() const { return tabs_.size(); }
    BaseTab* getTab(size_t index) const { return index < tabs_.size() ? tabs_[index].tab : nullptr; }
    UnmovableTableView* getTabRow() const { return tabRow_; }
    engine::Menu* getBackMenu() const { return backMenu_; }

protected:
    BaseMultiTabLayer() = default;
    using engine::Layer::init;

    std::vector<Cell> tabs_;
    int curIndex_ = 0;
    float tabHeight_ = 0;
    float tabWidth_ = 0;
    UnmovableTableView* tabRow_ = nullptr;
    engine::Size insideSize_;
    engine::Menu* backMenu_ = nullptr;
};
