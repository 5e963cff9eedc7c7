#pragma once
// A table view that ignores drags: its cells move only when the code sets the offset (the shop's
// tab row, the help scene's pages).

#include "platform/engine/controls/TableView.h"

class UnmovableTableView : public engine::TableView {
public:
    // Autoreleased, with its data source set and its cell positions and content size up to date;
    // null when the view cannot be initialised.
    static UnmovableTableView* create(engine::TableViewDataSource* dataSource, const engine::Size& size,
                                      engine::Node* container = nullptr);

    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;

protected:
    UnmovableTableView() = default;
};
