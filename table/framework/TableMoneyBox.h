#pragma once
// The safe-box panel as the table sees it. The panel is a hall screen, above the table in the
// layers, so the table reaches it through this interface and a maker that the hall installs: the
// hall's panel implements ITableMoneyBox, and its maker builds it for a SafeBoxListener. Without a
// maker (a hall that has no safe-box panel) the table opens none.

#include <functional>

class SafeBoxListener;

namespace engine {
class Node;
}

class ITableMoneyBox {
public:
    // Shows the safe-box deposit and keeps the second value of the query reply.
    virtual void updateBoxDeposit(int safeDeposit, int value) = 0;
    // A take-out succeeded / a save succeeded.
    virtual void updateMoveDeposit() = 0;
    virtual void updateTransferDeposit() = 0;
    // The random key arrived: the panel answers it with the entered password.
    virtual void moveDeposit(int randomKey) = 0;
    // Presets the amount field.
    virtual void updateEditDeposit(int amount) = 0;
    virtual void updatePlaneSalary(int value) = 0;

protected:
    ~ITableMoneyBox() = default;
};

class TableMoneyBox {
public:
    // (first value, game deposit, amount to take, amount to save, listener) -> the panel, autoreleased
    // and not yet added (it must also be an ITableMoneyBox), or null.
    using Maker = std::function<engine::Node*(int, int, int, int, SafeBoxListener*)>;

    static void setMaker(Maker maker);
    static bool hasMaker();
    // The panel from the installed maker, or null (no maker, or the maker failed).
    static engine::Node* create(int first, int gameDeposit, int take, int save, SafeBoxListener* listener);
    // The panel interface of a node made by the maker, or null.
    static ITableMoneyBox* panelOf(engine::Node* node);
};
