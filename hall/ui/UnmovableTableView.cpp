/*
 * Sets up a table view completely in create and drops touch moves through an empty override that
 * does not call the base class.
 */
#include "hall/ui/UnmovableTableView.h"

#include <new>

UnmovableTableView* UnmovableTableView::create(engine::TableViewDataSource* dataSource,
                                               const engine::Size& size, engine::Node* container) {
    UnmovableTableView* view = new (std::nothrow) UnmovableTableView();
    if (view == nullptr) return nullptr;
    if (!view->initWithViewSize(size, container)) {
        // Not yet autoreleased, so a failed view is deleted directly.
        delete view;
        return nullptr;
    }
    view->autorelease();
    view->setDataSource(dataSource);
    // Needs the data source set just before.
    view->updateCellPositions();
    view->updateContentSize();
    return view;
}

void UnmovableTableView::ccTouchMoved(engine::Touch*, engine::Event*) {}
