/*
 * Supplies the defaults for actions: unless overridden, step does nothing and isDone reports
 * completion at once.
 */
#include "platform/engine/actions/Action.h"

namespace engine {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() {
    // originalTarget_ is kept, so it still names the node of the last start.
    target_ = nullptr;
}

void Action::step(float) {}

bool Action::isDone() const {
    return true;
}

}  // namespace engine
