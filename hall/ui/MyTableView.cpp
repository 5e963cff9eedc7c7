/*
 * Builds a table from its data source and wraps the end of a touch, so that the place is stored
 * before the base class reacts and the table outlives that reaction.
 */
#include "hall/ui/MyTableView.h"

#include <new>

#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"

MyTableView* MyTableView::create(engine::TableViewDataSource* dataSource, const engine::Size& size,
                                 engine::Node* container) {
    MyTableView* table = new (std::nothrow) MyTableView();
    // Set before the init, so the source is in place for whatever asks for cells from then on.
    if (table) table->setDataSource(dataSource);
    if (!engine::finishCreate(table, table != nullptr && table->initWithViewSize(size, container)))
        return nullptr;
    table->updateCellPositions();
    table->updateContentSize();
    return table;
}

void MyTableView::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               true);
}

void MyTableView::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    lastTouchLocation_ = touch->getLocation();
    // The delegate may remove this view (or its owner) when told of the touched cell.
    retain();
    TableView::ccTouchEnded(touch, event);
    // Not a plain release: callers further up the stack may still use the table until the pool is
    // drained.
    autorelease();
}
