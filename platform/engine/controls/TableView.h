#pragma once
// A scroll view that shows the cells of a data source in one row or column, creating only the cells
// in sight and recycling the others (dequeueCell hands a recycled cell back to the data source).
//
// Vertical tables fill from the top (TopDown, the first cell at the top, shown first) or from the
// bottom; horizontal ones from the left. reloadData recycles every cell, asks the data source again
// and shows the first cell.
//
// Touches (the scroll view's, not swallowed): a touch that the view claims highlights the cell under
// it; the highlight goes as soon as the touch becomes a drag; lifting the finger inside the view on
// a cell that is still highlighted unhighlights it and reports it touched. A cancel unhighlights.

#include <set>
#include <vector>

#include "platform/engine/controls/ScrollView.h"
#include "platform/engine/controls/TableViewCell.h"

namespace engine {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Defaults to cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, unsigned int idx);
    virtual Size cellSizeForTable(TableView* table);
    // A cell for the index: a dequeued one refilled, or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell);
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell);
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell);
};

enum class TableViewVerticalFillOrder { TopDown = 0, BottomUp = 1 };

class TableView : public ScrollView {
public:
    static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container = nullptr);
    ~TableView() override;

    bool initWithViewSize(const Size& size, Node* container) override;

    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDelegate* getDelegate() const { return tableDelegate_; }
    // Also the scroll view's delegate.
    void setDelegate(TableViewDelegate* delegate);

    void setVerticalFillOrder(TableViewVerticalFillOrder order);
    TableViewVerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setDirection(ScrollViewDirection direction) override;

    void reloadData();
    // The cell in use for the index, or null.
    TableViewCell* cellAtIndex(unsigned int idx) const;
    // A free cell (autoreleased), or null.
    TableViewCell* dequeueCell();
    // Asks the data source again for the cell of the index.
    void updateCellAtIndex(unsigned int idx);
    void insertCellAtIndex(unsigned int idx);
    void removeCellAtIndex(unsigned int idx);

    // The cell index under a point in the container's space, or kInvalidIndex.
    unsigned int indexFromOffset(Point offset) const;
    // Where the cell's lower-left corner goes in the container.
    Point offsetFromIndex(unsigned int idx) const;
    size_t getUsedCellCount() const { return cellsUsed_.size(); }
    size_t getFreeCellCount() const { return cellsFreed_.size(); }

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

protected:
    TableView() = default;
    void onScroll() override;
    unsigned int cellCount() const;
    unsigned int indexFromOffsetUnflipped(const Point& offset) const;
    void updateCellPositions();
    void updateContentSize();
    void moveCellOutOfSight(TableViewCell* cell);
    void placeCell(unsigned int idx, TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    void setTouchedCell(TableViewCell* cell);

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    TableViewVerticalFillOrder fillOrder_ = TableViewVerticalFillOrder::BottomUp;
    ScrollViewDirection oldDirection_ = ScrollViewDirection::None;
    std::vector<float> cellsPositions_;       // count + 1 edges along the scrolling axis
    std::vector<TableViewCell*> cellsUsed_;   // retained, sorted by index
    std::vector<TableViewCell*> cellsFreed_;  // retained
    std::set<unsigned int> indices_;
    TableViewCell* touchedCell_ = nullptr;  // retained
    bool inLayout_ = false;
};

}  // namespace engine
