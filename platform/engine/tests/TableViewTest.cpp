/*
 * Drives a table view on a test stage and checks its scroll layout, its cell reuse and the way it
 * turns touches into row events. The fixture puts one table on the stage, with a Rows object as
 * both data source and delegate. The table asks Rows for a count, a size and cells, and Rows notes
 * each delegate call as a string or a counter. Tests move the table by setting its offset or
 * through TouchDriver, then compare the notes, the indices in use and the positions. A change to
 * the row count takes effect through reloadData or an insert or remove call, so the count is set
 * first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/controls/TableView.h"
#include "testing/InputStageTest.h"
#include "testing/TouchDriver.h"

using engine::Point;
using engine::ScrollViewDirection;
using engine::Size;
using engine::TableView;
using engine::TableViewCell;
using engine::TableViewVerticalFillOrder;
using testing_support::TouchDriver;

namespace {

// count cells of 100 points along the axis; records creation, reuse and the delegate's calls.
struct Rows : engine::TableViewDataSource, engine::TableViewDelegate {
    unsigned int count = 20;
    int created = 0;
    int reused = 0;
    std::vector<std::string> events;
    std::function<void(TableView*, TableViewCell*)> onTouched;

    Size cellSizeForTable(TableView*) override { return Size(100, 100); }
    unsigned int numberOfCellsInTableView(TableView*) override { return count; }
    // The index is ignored because a cell here carries no content of its own. A recycled cell is
    // tried first, and a new one is made only when the free list gives null, so created + reused
    // equals the number of calls.
    TableViewCell* tableCellAtIndex(TableView* table, unsigned int) override {
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
        } else {
            cell = TableViewCell::create();
            ++created;
        }
        cell->setContentSize(Size(100, 100));
        return cell;
    }
    // The event is recorded before the hook runs, so it is kept even when the hook takes the table
    // off the stage.
    void tableCellTouched(TableView* table, TableViewCell* cell) override {
        events.push_back("touched " + std::to_string(cell->getIdx()));
        if (onTouched) onTouched(table, cell);
    }
    void tableCellHighlight(TableView*, TableViewCell* cell) override {
        events.push_back("highlight " + std::to_string(cell->getIdx()));
    }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override {
        events.push_back("unhighlight " + std::to_string(cell->getIdx()));
    }
    void tableCellWillRecycle(TableView*, TableViewCell*) override { ++recycled; }
    int recycled = 0;
};

// A vertical 100 x 300 table at (100, 100), filled from the top.
class TableViewTest : public testing_support::InputStageTest {
protected:
    // The fill order, delegate and position are set before reloadData, so the first layout already
    // sees them. The stage holds the table as a child; table_ is just a plain pointer to it.
    void SetUp() override {
        InputStageTest::SetUp();
        table_ = TableView::create(&rows_, Size(100, 300));
        table_->setVerticalFillOrder(TableViewVerticalFillOrder::TopDown);
        table_->setDelegate(&rows_);
        table_->setPosition(Point(100, 100));
        stage_->addChild(table_);
        table_->reloadData();
    }
    // Gives the indices that have a live cell now, relying on cellAtIndex giving null for the
    // others. It looks only below rows_.count, so a leftover cell past a shortened list would not
    // show up here.
    std::set<unsigned int> used() const {
        std::set<unsigned int> out;
        for (unsigned int i = 0; i < rows_.count; ++i)
            if (table_->cellAtIndex(i)) out.insert(i);
        return out;
    }

    Rows rows_;
    TableView* table_ = nullptr;
};

}  // namespace

TEST_F(TableViewTest, ReloadShowsTheFirstCellsAtTheTop) {
    EXPECT_EQ(table_->getContentSize(), Size(100, 2000));
    // The offset that shows the top is view height minus content height: 300 - 20 * 100 = -1700.
    EXPECT_EQ(table_->getContentOffset(), Point(0, -1700));
    std::set<unsigned int> shown = used();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(*shown.begin(), 0u);
    // Three cells of 100 fill the 300 point view; a fourth is allowed because it may touch the
    // edge.
    EXPECT_LE(shown.size(), 4u);
    // Cell 0's top edge is the view's top edge, cell 1 right under it.
    TableViewCell* first = table_->cellAtIndex(0);
    // The point (0, 100) is the cell's upper-left corner. In the world that is the table's y of
    // 100 plus the view height of 300, so 400.
    EXPECT_EQ(first->convertToWorldSpace(Point(0, 100)), Point(100, 400));
    EXPECT_EQ(table_->cellAtIndex(1)->convertToWorldSpace(Point::ZERO), Point(100, 200));
}

TEST_F(TableViewTest, ScrollingRecyclesAndReusesCells) {
    std::set<unsigned int> everShown = used();
    // A step of 37 does not divide 100, so the view mostly cuts through cells instead of lining up
    // with them. The last offset is -1700 + 45 * 37 = -35, where the view covers content y 35 to
    // 335 and row 19 is still visible.
    for (float y = -1700; y <= 0; y += 37) {
        table_->setContentOffset(Point(0, y));
        std::set<unsigned int> shown = used();
        ASSERT_FALSE(shown.empty());
        // The cells in use are one run that covers the view.
        EXPECT_EQ(*shown.rbegin() - *shown.begin() + 1, shown.size());
        everShown.insert(shown.begin(), shown.end());
    }
    EXPECT_EQ(everShown.size(), 20u);
    // A view that cuts through cells touches four of them, and one spare is allowed. With 20 rows
    // shown by at most 5 cells, at least 15 requests must have been met by reuse, well over the 10
    // asked for below.
    EXPECT_LE(rows_.created, 5);
    EXPECT_GT(rows_.reused, 10);
    EXPECT_GT(rows_.recycled, 10);
    // No cell may get lost: whatever was created is either in use or waiting in the free list.
    EXPECT_EQ(table_->getUsedCellCount() + table_->getFreeCellCount(), static_cast<size_t>(rows_.created));

    rows_.count = 2;  // a shorter list after reload: all cells back to the free list, then two in use
    table_->reloadData();
    EXPECT_EQ(used(), (std::set<unsigned int>{0, 1}));
    EXPECT_EQ(table_->getContentSize(), Size(100, 200));
}

// The finger goes down at y 250, inside row 1, which spans 200 to 300 on the screen. Moves of 5
// and 40 lie on either side of the drag threshold. Even for a tap the unhighlight comes before the
// touched event.
TEST_F(TableViewTest, ACellIsTouchedOnlyWhenTheFingerDidNotDrag) {
    struct Case {
        const char* what;
        float moveBy;  // vertical move before lifting
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"tap on cell 1", 0, {"highlight 1", "unhighlight 1", "touched 1"}},
        {"a wobble under the threshold still taps", 5, {"highlight 1", "unhighlight 1", "touched 1"}},
        {"a drag only highlights until it moves", 40, {"highlight 1", "unhighlight 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have scrolled the table, and row 1 is under the finger only at the
        // top offset.
        table_->setContentOffset(Point(0, -1700));
        rows_.events.clear();
        TouchDriver::drag(0, Point(150, 250), Point(150, 250 + c.moveBy), c.moveBy > 0 ? 4 : 0);
        EXPECT_EQ(rows_.events, c.expected);
        // Sixty steps make one second, which lets any glide after the drag run out before the next
        // case sets its offset.
        step(1.0f / 60.0f, 60);
    }
    // A cancelled touch unhighlights and touches nothing; a touch outside the view sees nothing.
    table_->setContentOffset(Point(0, -1700));
    rows_.events.clear();
    // Row 0 spans y 300 to 400, so 350 hits it, while the tap at 450 is above the view's top edge
    // at 400.
    TouchDriver::down(0, Point(150, 350));
    TouchDriver::cancel(0, Point(150, 350));
    TouchDriver::tap(Point(150, 450));
    EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 0", "unhighlight 0"}));
}

TEST_F(TableViewTest, HidingTheTableUnderTheFingerEndsTheTouchWithoutChoosingARow) {
    // The table is hidden while a finger holds it (a tab switch) and shown again later: the lifted
    // finger chose nothing, and the next taps and drags work as before.
    struct Case {
        const char* what;
        float moveBy;
    };
    const Case cases[] = {{"a press", 0}, {"a drag", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        step(1.0f / 60.0f, 60);  // the last case's glide is over
        table_->setContentOffset(Point(0, -1700));
        rows_.events.clear();
        // The last argument leaves the finger down, so the table is hidden in the middle of the
        // touch and the lift follows separately.
        TouchDriver::drag(0, Point(150, 250), Point(150, 250 + c.moveBy), c.moveBy > 0 ? 4 : 0, false);
        table_->setVisible(false);
        TouchDriver::up(0, Point(150, 250 + c.moveBy));
        step(1.0f / 60.0f, 60);
        table_->setVisible(true);
        // The highlight must be undone exactly once, whether by the drag or by the hiding, and the
        // lift must add no touched event.
        EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 1", "unhighlight 1"}));
        rows_.events.clear();
        table_->setContentOffset(Point(0, -1700));
        TouchDriver::tap(Point(150, 250), 1);
        EXPECT_EQ(rows_.events, (std::vector<std::string>{"highlight 1", "unhighlight 1", "touched 1"}));
        // Dragging up by 60 raises the offset from -1700, so a changed offset shows that scrolling
        // still works after the interrupted touch.
        TouchDriver::drag(2, Point(150, 250), Point(150, 310), 4);
        EXPECT_NE(table_->getContentOffset(), Point(0, -1700));
    }
}

TEST_F(TableViewTest, TheTouchedCallbackMayRemoveTheTable) {
    // The table is removed while it is still inside its own touch handling, so it has to stay
    // alive until that call returns.
    rows_.onTouched = [](TableView* table, TableViewCell*) { table->removeFromParent(); };
    TouchDriver::tap(Point(150, 350));
    EXPECT_EQ(rows_.events.back(), "touched 0");
    EXPECT_EQ(stage_->getChildrenCount(), 0u);
    step(0.0f);  // the table and its cells go here (ASan watches)
}

// Top-down, cell i has its lower edge at 2000 - (i + 1) * 100, which is 1600 for cell 3, and y
// 1650 gives (2000 - 1650) / 100 = 3.5, so index 3. Bottom-up the edge is simply i * 100. A
// horizontal table counts along x, whatever the fill order.
TEST_F(TableViewTest, IndexAndOffsetFollowDirectionAndFillOrder) {
    struct Case {
        ScrollViewDirection direction;
        TableViewVerticalFillOrder order;
        Point inContainer;
        unsigned int index;
        Point cell3;  // where cell 3's lower-left corner goes
    };
    const Case cases[] = {
        {ScrollViewDirection::Vertical, TableViewVerticalFillOrder::TopDown, Point(50, 1950), 0,
         Point(0, 1600)},
        {ScrollViewDirection::Vertical, TableViewVerticalFillOrder::TopDown, Point(50, 1650), 3,
         Point(0, 1600)},
        {ScrollViewDirection::Vertical, TableViewVerticalFillOrder::BottomUp, Point(50, 50), 0,
         Point(0, 300)},
        {ScrollViewDirection::Vertical, TableViewVerticalFillOrder::BottomUp, Point(50, 1999), 19,
         Point(0, 300)},
        {ScrollViewDirection::Horizontal, TableViewVerticalFillOrder::TopDown, Point(350, 50), 3,
         Point(300, 0)},
    };
    for (const Case& c : cases) {
        TableView* t = TableView::create(&rows_, Size(300, 300));
        t->setDirection(c.direction);
        t->setVerticalFillOrder(c.order);
        t->reloadData();
        EXPECT_EQ(t->indexFromOffset(c.inContainer), c.index);
        EXPECT_EQ(t->offsetFromIndex(3), c.cell3);
    }
    // Top-down, y -10 lies below the last row: 2010 / 100 gives 20, one past index 19.
    EXPECT_EQ(table_->indexFromOffset(Point(50, -10)), TableViewCell::kInvalidIndex);
}

TEST_F(TableViewTest, InsertAndRemoveKeepTheCellsInOrder) {
    rows_.count = 3;
    table_->reloadData();
    TableViewCell* second = table_->cellAtIndex(1);
    // The data source must report the new count before the table is told of the insertion or
    // removal.
    rows_.count = 4;
    table_->insertCellAtIndex(0);
    // The same cell object moves from index 1 to 2; it is renumbered and shifted, not replaced.
    EXPECT_EQ(second->getIdx(), 2u);
    for (unsigned int i : used())
        EXPECT_EQ(table_->cellAtIndex(i)->getPosition(), table_->offsetFromIndex(i));
    EXPECT_EQ(table_->getContentSize(), Size(100, 400));
    rows_.count = 3;
    table_->removeCellAtIndex(0);
    EXPECT_EQ(second->getIdx(), 1u);
    EXPECT_EQ(second->getPosition(), table_->offsetFromIndex(1));
}

namespace {

// Rows with a delete button each, ahead of the table in priority, as a saved-account list has them.
struct ButtonRows : Rows {
    int deletes = 0;
    int buttonPriority = 0;
    TableViewCell* tableCellAtIndex(TableView* table, unsigned int idx) override {
        TableViewCell* cell = Rows::tableCellAtIndex(table, idx);
        auto* button = static_cast<engine::ControlButton*>(cell->getChildByTag(124));
        // A reused cell still has its button from before. Adding one only when the tag is not
        // found keeps a cell from getting two buttons, which would stack up over time.
        if (!button) {
            engine::Node* picture = engine::Node::create();
            picture->setContentSize(Size(30, 30));
            button = engine::ControlButton::create(picture);
            button->setPosition(Point(20, 50));
            button->addHandlerForControlEvents([this](engine::Ref*, unsigned int) { ++deletes; },
                                               engine::kControlEventTouchUpInside);
            cell->addChild(button, 1, 124);
        }
        // Set on each request and not just at creation, so that reused cells follow the current
        // buttonPriority too.
        button->setTouchPriority(buttonPriority);
        return cell;
    }
};

}  // namespace

TEST_F(TableViewTest, AButtonAheadOfTheTableTakesItsTouchAndTheRowIsNotChosen) {
    // The fixture's own table sits at the same place and would compete for the touches.
    stage_->removeAllChildren();
    ButtonRows rows;
    rows.buttonPriority = -131;
    TableView* table = TableView::create(&rows, Size(100, 300));
    table->setVerticalFillOrder(TableViewVerticalFillOrder::TopDown);
    table->setDelegate(&rows);
    // Lower numbers are asked first, so the buttons at -131 come before the table at -130.
    table->setTouchPriority(-130);
    table->setPosition(Point(100, 100));
    stage_->addChild(table);
    table->reloadData();
    // Row 0 spans y 300..400 on the screen; its button is centred at (120, 350).
    TouchDriver::tap(Point(120, 350));
    EXPECT_EQ(rows.deletes, 1);
    EXPECT_TRUE(rows.events.empty());
    // The picture is 30 wide around x 120, so x 180 misses the button but still lands on row 0.
    TouchDriver::tap(Point(180, 350));
    EXPECT_EQ(rows.deletes, 1);
    EXPECT_EQ(rows.events, (std::vector<std::string>{"highlight 0", "unhighlight 0", "touched 0"}));
    // Scrolled by one row, the button of row 1 sits where row 0's was.
    table->setContentOffset(Point(0, table->getContentOffset().y + 100));
    rows.events.clear();
    TouchDriver::tap(Point(120, 350));
    EXPECT_EQ(rows.deletes, 2);
    TouchDriver::tap(Point(180, 350));
    EXPECT_EQ(rows.events.back(), "touched 1");
}
