/*
 * Holds one maker for the whole process and forwards panel creation to it, so callers need not
 * know the panel's class.
 */
#include "table/framework/TableMoneyBox.h"

#include <utility>

#include "platform/engine/nodes/Node.h"

namespace {

// A function-local static is built on first use, so a maker may be installed even during static
// initialisation.
TableMoneyBox::Maker& maker() {
    static TableMoneyBox::Maker m;
    return m;
}

}  // namespace

void TableMoneyBox::setMaker(Maker m) {
    maker() = std::move(m);
}

bool TableMoneyBox::hasMaker() {
    return static_cast<bool>(maker());
}

engine::Node* TableMoneyBox::create(int first, int gameDeposit, int take, int save,
                                    SafeBoxListener* listener) {
    if (!maker()) return nullptr;
    return maker()(first, gameDeposit, take, save, listener);
}

ITableMoneyBox* TableMoneyBox::panelOf(engine::Node* node) {
    return dynamic_cast<ITableMoneyBox*>(node);
}
