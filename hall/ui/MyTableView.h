#pragma once
// A table view that swallows the touches it claims and remembers where the last touch on it ended
// (world coordinates), already set when the delegate hears of a touched cell.

#include "platform/engine/controls/TableView.h"

class MyTableView : public engine::TableView {
public:
    static MyTableView* create(engine::TableViewDataSource* dataSource, const engine::Size& size,
                               engine::Node* container = nullptr);

    void registerWithTouchDispatcher() override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    const engine::Point& getLastTouchLocation() const { return lastTouchLocation_; }

protected:
    MyTableView() = default;

private:
    engine::Point lastTouchLocation_;
};
