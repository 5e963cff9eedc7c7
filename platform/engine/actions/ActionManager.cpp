/*
 * Steps the running actions of each node once per update and holds references to both nodes and
 * actions meanwhile. targets_ finds a node's element, while order_ fixes the order in which nodes
 * are stepped. Steps and stops may add or remove actions, so removal just empties the slot and
 * moves its reference to graveyard_. Once updating_ is false, purge compacts the lists, drops
 * empty elements and releases what was collected.
 */
#include "platform/engine/actions/ActionManager.h"

#include <algorithm>

#include "platform/engine/actions/Action.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/Node.h"

namespace engine {

// Lives from the first addAction until a purge finds no actions left, and the pause state goes
// with it. The map holds it by unique_ptr, so references to it survive insertions made during
// update.
struct ActionManager::Element {
    Node* target = nullptr;  // retained while the element exists
    bool paused = false;
    std::vector<Action*> actions;  // retained; null slots are removed by purge()
};

ActionManager* ActionManager::create() {
    ActionManager* m = new (std::nothrow) ActionManager();
    return finishCreate(m, m != nullptr);
}

ActionManager::~ActionManager() {
    // With the flag set, the removals below would skip purge and the references would not be
    // released.
    updating_ = false;
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        HC_LOGW("ActionManager::addAction , null action or target refused");
        return;
    }
    auto it = targets_.find(target);
    Element* element;
    if (it == targets_.end()) {
        auto created = std::make_unique<Element>();
        created->target = target;
        // Used just for a new element; a node that already has one keeps its current pause state.
        created->paused = paused;
        target->retain();
        element = created.get();
        targets_.emplace(target, std::move(created));
        order_.push_back(target);
    } else {
        element = it->second.get();
    }
    if (std::find(element->actions.begin(), element->actions.end(), action) != element->actions.end()) {
        HC_LOGW("ActionManager::addAction , action already running on its target");
        return;
    }
    action->retain();
    element->actions.push_back(action);
    // Comes last, so that a removal from inside the start finds the action in the list.
    action->startWithTarget(target);
}

// For actions whose stop() has already run. Emptying the slot instead of erasing it keeps the
// indexes in update valid.
void ActionManager::detach(Element& element, size_t index) {
    // Released after the frame's steps (purge): the action may be the one being stepped.
    graveyard_.push_back(element.actions[index]);
    element.actions[index] = nullptr;
    if (!updating_) purge();
}

void ActionManager::stopAndDetach(Element& element, size_t index) {
    Action* action = element.actions[index];
    // Out of the list first, so that a removal from inside stop() does not find it again; the
    // graveyard keeps it alive until purge, and the element keeps the target.
    graveyard_.push_back(action);
    element.actions[index] = nullptr;
    const bool wasUpdating = updating_;
    // Holds back purge while stop() runs, since a nested removal could otherwise erase this
    // element. The old value is restored because the caller may itself be inside update.
    updating_ = true;
    action->stop();
    updating_ = wasUpdating;
    if (!updating_) purge();
}

void ActionManager::removeAction(Action* action) {
    // Null would match an emptied slot.
    if (!action) return;
    for (auto& kv : targets_) {
        auto& actions = kv.second->actions;
        auto it = std::find(actions.begin(), actions.end(), action);
        if (it != actions.end()) {
            stopAndDetach(*kv.second, static_cast<size_t>(it - actions.begin()));
            // The purge may have erased this map entry, so the iteration cannot go on.
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    auto& actions = it->second->actions;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i] && actions[i]->getTag() == tag) {
            stopAndDetach(*it->second, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    Element& element = *it->second;
    std::vector<Action*> removed;
    for (size_t i = 0; i < element.actions.size(); ++i) {
        if (!element.actions[i]) continue;
        removed.push_back(element.actions[i]);
        graveyard_.push_back(element.actions[i]);
        // All slots are emptied before the first stop(), so callbacks find none of the old
        // actions; one that a stop() adds stays.
        element.actions[i] = nullptr;
    }
    const bool wasUpdating = updating_;
    updating_ = true;
    for (Action* action : removed) action->stop();
    updating_ = wasUpdating;
    if (!updating_) purge();
}

void ActionManager::removeAllActions() {
    // A copy, because each removal may shrink order_.
    std::vector<const Node*> targets = order_;
    for (const Node* target : targets) removeAllActionsFromTarget(const_cast<Node*>(target));
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (Action* action : it->second->actions)
        if (action && action->getTag() == tag) return action;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return 0;
    // Emptied slots stay until purge, so the list size could be too high.
    return static_cast<size_t>(std::count_if(it->second->actions.begin(), it->second->actions.end(),
                                             [](const Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second->paused;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // A copy, as steps may add nodes; those get their first step in the next update. An action
    // added to the node being stepped is still reached in this one.
    std::vector<const Node*> order = order_;
    for (const Node* key : order) {
        auto it = targets_.find(key);
        if (it == targets_.end()) continue;
        Element& element = *it->second;
        for (size_t i = 0; i < element.actions.size(); ++i) {
            // Checked before each action, because a step may pause its own node.
            if (element.paused) break;
            Action* action = element.actions[i];
            if (!action) continue;
            action->step(dt);
            // If the step removed the action, it was already stopped; graveyard_ still keeps the
            // pointer valid.
            if (i < element.actions.size() && element.actions[i] == action && action->isDone()) {
                action->stop();
                // stop() may have removed it too, and detaching an empty slot would put null in
                // graveyard_.
                if (i < element.actions.size() && element.actions[i] == action) detach(element, i);
            }
        }
    }
    updating_ = false;
    purge();
}

void ActionManager::purge() {
    std::vector<Node*> targetsToRelease;
    for (auto it = targets_.begin(); it != targets_.end();) {
        auto& actions = it->second->actions;
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        if (actions.empty()) {
            // Releasing the node here could run a destructor that changes the map during this
            // loop.
            targetsToRelease.push_back(it->second->target);
            order_.erase(std::remove(order_.begin(), order_.end(), it->first), order_.end());
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<Action*> actionsToRelease;
    // Emptied first, so a purge re-entered from a destructor does not release the same actions
    // twice.
    actionsToRelease.swap(graveyard_);
    // Released last: destructors may call back into the manager.
    for (Action* action : actionsToRelease) action->release();
    for (Node* target : targetsToRelease) target->release();
}

}  // namespace engine
