/*
 * Shows a long row or column of cells while keeping only those in sight in the container. Each
 * offset change reaches onScroll, which turns the visible range into indices, moves other cells to
 * a free list and asks the data source for the missing ones; the data source can reuse a freed
 * cell through dequeueCell. cellsUsed_ stays sorted by index and indices_ mirrors it, while
 * cellsPositions_ holds the cell starts and must be rebuilt when the number or sizes of cells
 * change. Touches go through ScrollView, with the touched cell tracked on top.
 */
#include "platform/engine/controls/TableView.h"

#include <algorithm>

#include "platform/engine/input/Touch.h"

namespace engine {

// Falls back to the common size, so a data source with equal cells need only override
// cellSizeForTable.
Size TableViewDataSource::tableCellSizeForIndex(TableView* table, unsigned int) {
    return cellSizeForTable(table);
}

Size TableViewDataSource::cellSizeForTable(TableView*) {
    return Size::ZERO;
}

void TableViewDelegate::tableCellHighlight(TableView*, TableViewCell*) {}
void TableViewDelegate::tableCellUnhighlight(TableView*, TableViewCell*) {}
void TableViewDelegate::tableCellWillRecycle(TableView*, TableViewCell*) {}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container) {
    TableView* table = new (std::nothrow) TableView();
    if (table) table->dataSource_ = dataSource;
    if (!finishCreate(table, table != nullptr && table->initWithViewSize(size, container))) return nullptr;
    // Positions come first because updateContentSize reads the total length from them. No cell is
    // created yet: that happens on reloadData or the first scroll.
    table->updateCellPositions();
    table->updateContentSize();
    return table;
}

// Each cell in either list carries one reference owned by the table, and the touched cell has one
// more of its own.
TableView::~TableView() {
    HC_SAFE_RELEASE(touchedCell_);
    for (TableViewCell* cell : cellsUsed_) cell->release();
    for (TableViewCell* cell : cellsFreed_) cell->release();
}

bool TableView::initWithViewSize(const Size& size, Node* container) {
    if (!ScrollView::initWithViewSize(size, container)) return false;
    fillOrder_ = TableViewVerticalFillOrder::BottomUp;
    // Must follow the base initialisation, which sets the direction to Both.
    ScrollView::setDirection(ScrollViewDirection::Vertical);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    // Two pointers to the same object: this one serves the cell events, the base class's the
    // scroll and zoom events.
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(TableViewVerticalFillOrder order) {
    if (fillOrder_ == order) return;
    fillOrder_ = order;
    if (!cellsUsed_.empty()) reloadData();
}

// Nothing is laid out again here; the next updateCellPositions and updateContentSize pick up the
// new direction.
void TableView::setDirection(ScrollViewDirection direction) {
    ScrollView::setDirection(direction);
}

unsigned int TableView::cellCount() const {
    // The data source is asked on each call and the count is not cached, so it can differ from
    // cellsPositions_ until that is rebuilt.
    return dataSource_ ? dataSource_->numberOfCellsInTableView(const_cast<TableView*>(this)) : 0;
}

void TableView::reloadData() {
    // Makes updateContentSize see a changed direction, which puts the view back at the first cell.
    oldDirection_ = ScrollViewDirection::None;
    setTouchedCell(nullptr);
    std::vector<TableViewCell*> used;
    // The cells in use are freed before the layout at the end, so the data source can dequeue them
    // for the new content.
    used.swap(cellsUsed_);
    for (TableViewCell* cell : used) {
        if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
        cellsFreed_.push_back(cell);  // the reference moves from used to freed
        cell->reset();
        if (cell->getParent() == container_) container_->removeChild(cell, true);
    }
    indices_.clear();
    updateCellPositions();
    updateContentSize();
    if (cellCount() > 0) notifyScroll();
}

// Builds running starts plus one closing total: cells of 30, 50 and 20 give 0, 30, 80, 100. The
// extra entry gives the last cell an end and is also the content length.
void TableView::updateCellPositions() {
    unsigned int count = cellCount();
    cellsPositions_.assign(count + 1, 0.0f);
    float current = 0.0f;
    for (unsigned int i = 0; i < count; ++i) {
        cellsPositions_[i] = current;
        Size size = dataSource_->tableCellSizeForIndex(this, i);
        current += direction_ == ScrollViewDirection::Horizontal ? size.width : size.height;
    }
    cellsPositions_[count] = current;
}

void TableView::updateContentSize() {
    unsigned int count = cellCount();
    float extent = cellsPositions_.size() > count ? cellsPositions_[count] : 0.0f;
    Size size = direction_ == ScrollViewDirection::Horizontal ? Size(extent, viewSize_.height)
                                                              : Size(viewSize_.width, extent);
    setContentSize(size);
    // Jumps to the start only after a reload or a change of direction. insertCellAtIndex and
    // removeCellAtIndex set oldDirection_ beforehand to keep the current offset.
    if (oldDirection_ != direction_) {
        // The first cell in sight: left for a row, top or bottom for a column by the fill order.
        inLayout_ = true;
        if (direction_ == ScrollViewDirection::Horizontal)
            setContentOffset(Point::ZERO);
        else if (fillOrder_ == TableViewVerticalFillOrder::TopDown)
            setContentOffset(Point(0.0f, minContainerOffset().y));
        else
            setContentOffset(Point::ZERO);
        inLayout_ = false;
        oldDirection_ = direction_;
    }
}

Point TableView::offsetFromIndex(unsigned int idx) const {
    if (idx >= cellsPositions_.size()) return Point::ZERO;
    if (direction_ == ScrollViewDirection::Horizontal) return Point(cellsPositions_[idx], 0.0f);
    Point offset(0.0f, cellsPositions_[idx]);
    if (fillOrder_ == TableViewVerticalFillOrder::TopDown) {
        Size size = dataSource_->tableCellSizeForIndex(const_cast<TableView*>(this), idx);
        // Stored positions count from the first cell, here from the top. With cells of 30, 50 and
        // 20, cell 1 gets y = 100 - 30 - 50 = 20.
        offset.y = container_->getContentSize().height - offset.y - size.height;
    }
    return offset;
}

// Binary search over the cell starts, with both edges inclusive, so an offset on a shared edge
// yields whichever neighbour is probed first. Starts of 0, 30, 80, 100 give cell 1 for 45.
unsigned int TableView::indexFromOffsetUnflipped(const Point& offset) const {
    unsigned int count = cellCount();
    if (count == 0 || cellsPositions_.size() < count + 1) return TableViewCell::kInvalidIndex;
    float search = direction_ == ScrollViewDirection::Horizontal ? offset.x : offset.y;
    // Signed on purpose: high reaches -1 when the offset lies before the first cell.
    int low = 0;
    int high = static_cast<int>(count) - 1;
    while (low <= high) {
        int mid = low + (high - low) / 2;
        float before = cellsPositions_[static_cast<size_t>(mid)];
        float after = cellsPositions_[static_cast<size_t>(mid) + 1];
        if (search >= before && search <= after) return static_cast<unsigned int>(mid);
        if (search < before)
            high = mid - 1;
        else
            low = mid + 1;
    }
    // Before the first cell the answer is 0, while past the last it is kInvalidIndex, which
    // onScroll turns into the last index. With a total of 100, -5 gives 0 and 120 gives invalid.
    return low <= 0 ? 0u : TableViewCell::kInvalidIndex;
}

unsigned int TableView::indexFromOffset(Point offset) const {
    // Turns a height from the bottom into a distance from the top: y 90 in 100 points of content
    // becomes 10, which falls in the first cell.
    if (direction_ != ScrollViewDirection::Horizontal && fillOrder_ == TableViewVerticalFillOrder::TopDown)
        offset.y = container_->getContentSize().height - offset.y;
    unsigned int index = indexFromOffsetUnflipped(offset);
    if (index != TableViewCell::kInvalidIndex && index >= cellCount()) index = TableViewCell::kInvalidIndex;
    return index;
}

TableViewCell* TableView::cellAtIndex(unsigned int idx) const {
    // The set answers quickly for cells that are not shown, before the list is walked.
    if (indices_.find(idx) == indices_.end()) return nullptr;
    for (TableViewCell* cell : cellsUsed_)
        if (cell->getIdx() == idx) return cell;
    return nullptr;
}

TableViewCell* TableView::dequeueCell() {
    if (cellsFreed_.empty()) return nullptr;
    // Takes the cell that has been free the longest.
    TableViewCell* cell = cellsFreed_.front();
    cellsFreed_.erase(cellsFreed_.begin());
    cell->autorelease();  // the free list's reference goes to the pool; the table retains it when used
    return cell;
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    // The delegate hears first, while the cell still has its index and content and is still in the
    // container.
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    if (cell == touchedCell_) setTouchedCell(nullptr);
    auto it = std::find(cellsUsed_.begin(), cellsUsed_.end(), cell);
    if (it == cellsUsed_.end()) return;
    cellsUsed_.erase(it);
    // The table's reference moves along with the pointer, so there is no retain or release here.
    cellsFreed_.push_back(cell);
    // The index is read before reset, so the entry removed is the one the cell was shown under.
    indices_.erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == container_) container_->removeChild(cell, true);
}

void TableView::placeCell(unsigned int idx, TableViewCell* cell) {
    cell->setAnchorPoint(Point::ZERO);
    cell->setPosition(offsetFromIndex(idx));
    // addCellIfNecessary sorts by this index, so placeCell has to run before it.
    cell->setIdx(idx);
}

void TableView::addCellIfNecessary(TableViewCell* cell) {
    if (cell->getParent() != container_) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        container_->addChild(cell);
    }
    if (std::find(cellsUsed_.begin(), cellsUsed_.end(), cell) == cellsUsed_.end()) {
        cell->retain();
        // Keeps the list ascending, as onScroll trims it from both ends: with 3, 4 and 6 in use,
        // cell 5 goes in before 6.
        auto at = std::lower_bound(
            cellsUsed_.begin(), cellsUsed_.end(), cell,
            [](const TableViewCell* a, const TableViewCell* b) { return a->getIdx() < b->getIdx(); });
        cellsUsed_.insert(at, cell);
    }
    indices_.insert(cell->getIdx());
}

void TableView::updateCellAtIndex(unsigned int idx) {
    if (!dataSource_ || idx >= cellCount()) return;
    // The old cell is freed before the data source is asked, so it can be dequeued and refilled
    // for the same index.
    if (TableViewCell* old = cellAtIndex(idx)) moveCellOutOfSight(old);
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    if (!cell) return;
    // A data source that hands back a cell still in use elsewhere moves it.
    auto it = std::find(cellsUsed_.begin(), cellsUsed_.end(), cell);
    if (it != cellsUsed_.end()) {
        indices_.erase(cell->getIdx());
        cellsUsed_.erase(it);
        // Gives up the list's reference but keeps the cell alive until addCellIfNecessary retains
        // it again.
        cell->autorelease();
    }
    // A cell returned without dequeueCell may still be on the free list; left there, it could be
    // handed out again while on display.
    auto freed = std::find(cellsFreed_.begin(), cellsFreed_.end(), cell);
    if (freed != cellsFreed_.end()) {
        cellsFreed_.erase(freed);
        cell->autorelease();
    }
    placeCell(idx, cell);
    addCellIfNecessary(cell);
}

// Expects the data source to count the new cell already. Inserting at 2 with 1, 2 and 3 shown
// renumbers them to 1, 3 and 4, and updateCellAtIndex fills the gap.
void TableView::insertCellAtIndex(unsigned int idx) {
    unsigned int count = cellCount();
    if (!dataSource_ || idx >= count) return;
    // Cells at and after idx move one place on.
    indices_.clear();
    for (TableViewCell* cell : cellsUsed_) {
        if (cell->getIdx() >= idx) cell->setIdx(cell->getIdx() + 1);
        indices_.insert(cell->getIdx());
    }
    updateCellPositions();
    // Marks the direction as unchanged, so updateContentSize keeps the scroll position.
    oldDirection_ = direction_;
    updateContentSize();
    // All shown cells are placed again, since in top-down order a new content height also moves
    // those before idx.
    for (TableViewCell* cell : cellsUsed_) placeCell(cell->getIdx(), cell);
    updateCellAtIndex(idx);
    // The layout that follows recycles cells pushed out of sight, including the new one if it lies
    // outside the view.
    notifyScroll();
}

// Expects the data source to have dropped the entry already, as the positions are rebuilt from its
// current count. Removing 2 from 1, 2 and 3 leaves 1 and 2, and notifyScroll fills the space that
// opens.
void TableView::removeCellAtIndex(unsigned int idx) {
    if (!dataSource_) return;
    if (TableViewCell* cell = cellAtIndex(idx)) moveCellOutOfSight(cell);
    indices_.clear();
    for (TableViewCell* cell : cellsUsed_) {
        if (cell->getIdx() > idx) cell->setIdx(cell->getIdx() - 1);
        indices_.insert(cell->getIdx());
    }
    updateCellPositions();
    oldDirection_ = direction_;
    updateContentSize();
    for (TableViewCell* cell : cellsUsed_) placeCell(cell->getIdx(), cell);
    notifyScroll();
}

void TableView::onScroll() {
    // inLayout_ stops an offset change made during the layout, for instance by the data source,
    // from starting another one.
    if (inLayout_ || !dataSource_ || !container_) return;
    unsigned int count = cellCount();
    // Positions that no longer match the count cannot be searched, so nothing is laid out until
    // they are rebuilt.
    if (count == 0 || cellsPositions_.size() != count + 1) return;
    inLayout_ = true;
    float sx = container_->getScaleX() != 0.0f ? container_->getScaleX() : 1.0f;
    float sy = container_->getScaleY() != 0.0f ? container_->getScaleY() : 1.0f;
    Point offset = getContentOffset() * -1.0f;
    // Converts to the container's unscaled coordinates, in which the cell positions are kept.
    offset = Point(offset.x / sx, offset.y / sy);
    bool topDown =
        fillOrder_ == TableViewVerticalFillOrder::TopDown && direction_ != ScrollViewDirection::Horizontal;
    // In top-down order the first visible cell is at the upper edge. With 20 cells of 50, a
    // 200-point view and offset -790, the edges 990 and 790 flip to 10 and 210, giving cells 0 to
    // 4.
    if (topDown) offset.y += viewSize_.height / sy;
    unsigned int startIdx = indexFromOffset(offset);
    if (startIdx == TableViewCell::kInvalidIndex) startIdx = count - 1;
    if (topDown)
        offset.y -= viewSize_.height / sy;
    else
        offset.y += viewSize_.height / sy;
    offset.x += viewSize_.width / sx;
    unsigned int endIdx = indexFromOffset(offset);
    if (endIdx == TableViewCell::kInvalidIndex) endIdx = count - 1;
    if (endIdx < startIdx) std::swap(startIdx, endIdx);

    // Trimming comes before filling, so cells that just left the view are free for the data source
    // to reuse below.
    while (!cellsUsed_.empty() && cellsUsed_.front()->getIdx() < startIdx)
        moveCellOutOfSight(cellsUsed_.front());
    while (!cellsUsed_.empty() && cellsUsed_.back()->getIdx() > endIdx) moveCellOutOfSight(cellsUsed_.back());
    for (unsigned int i = startIdx; i <= endIdx && i < count; ++i) {
        // A cell already in sight is kept as it is, so the data source is asked only for newly
        // visible ones.
        if (indices_.count(i)) continue;
        updateCellAtIndex(i);
    }
    inLayout_ = false;
}

// Swaps the reference and unhighlights the previous cell, which stays retained until its callback
// returns. The new cell is not highlighted here; ccTouchBegan does that itself.
void TableView::setTouchedCell(TableViewCell* cell) {
    if (cell == touchedCell_) return;
    HC_SAFE_RETAIN(cell);
    TableViewCell* old = touchedCell_;
    touchedCell_ = cell;
    if (old) {
        if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, old);
        old->release();
    }
}

bool TableView::ccTouchBegan(Touch* touch, Event* event) {
    if (!isVisible()) return false;
    bool claimed = ScrollView::ccTouchBegan(touch, event);
    if (!claimed) return false;
    if (touches_.size() == 1) {
        // Converting through the container takes scroll offset and zoom into account, so the point
        // can be compared with cell positions directly.
        unsigned int index = indexFromOffset(container_->convertToNodeSpace(touch->getLocation()));
        TableViewCell* cell = index == TableViewCell::kInvalidIndex ? nullptr : cellAtIndex(index);
        setTouchedCell(nullptr);
        if (cell) {
            cell->retain();
            touchedCell_ = cell;
            if (tableDelegate_) tableDelegate_->tableCellHighlight(this, cell);
        }
    } else {
        // A second finger means a zoom, so the cell under the first can no longer be chosen.
        setTouchedCell(nullptr);
    }
    return true;
}

void TableView::ccTouchMoved(Touch* touch, Event* event) {
    ScrollView::ccTouchMoved(touch, event);
    // The base call comes first because it decides whether the threshold was passed; from then on
    // the touch is a drag and selects nothing.
    if (touchedCell_ && isTouchMoved()) setTouchedCell(nullptr);
}

void TableView::ccTouchEnded(Touch* touch, Event* event) {
    if (!isVisible()) {  // hidden under the finger: nothing is chosen, the touch still ends
        ccTouchCancelled(touch, event);
        return;
    }
    if (touchedCell_) {
        TableViewCell* cell = touchedCell_;
        // Cleared before the callbacks, so a delegate that calls reloadData from tableCellTouched
        // does not unhighlight or release the cell a second time. The local pointer holds the
        // reference until the release below.
        touchedCell_ = nullptr;
        if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
        // The finger must lift inside the view for the cell to count as touched.
        if (getViewRect().containsPoint(touch->getLocation()) && tableDelegate_)
            tableDelegate_->tableCellTouched(this, cell);
        cell->release();
    }
    ScrollView::ccTouchEnded(touch, event);
}

void TableView::ccTouchCancelled(Touch* touch, Event* event) {
    ScrollView::ccTouchCancelled(touch, event);
    // Unhighlights the cell without reporting it as touched.
    setTouchedCell(nullptr);
}

}  // namespace engine
