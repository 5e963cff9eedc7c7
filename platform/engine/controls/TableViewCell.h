#pragma once
// A row (or column) of a table view. The table sets its index while the cell is in use; a cell that
// scrolls out of sight is reset and kept for dequeueCell.

#include <climits>

#include "platform/engine/nodes/Node.h"

namespace engine {

class TableViewCell : public Node {
public:
    static constexpr unsigned int kInvalidIndex = UINT_MAX;

    CREATE_FUNC(TableViewCell)

    unsigned int getIdx() const { return idx_; }
    void setIdx(unsigned int idx) { idx_ = idx; }
    // Back to no index (the cell is free).
    virtual void reset() { idx_ = kInvalidIndex; }

protected:
    TableViewCell() = default;

    unsigned int idx_ = kInvalidIndex;
};

}  // namespace engine
