#pragma once
// Runs actions on their nodes once per frame (scheduled by the Director as a system update).
// Actions of a paused target do not advance. The manager retains running actions and their targets;
// removing an action during its own step is safe. Every action leaves through stop(): a finished
// one after its last step, a removed one (by itself, by tag, or with its target's) at once.

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    static ActionManager* create();
    ~ActionManager() override;

    void update(float dt) override;

    // Starts action on target. paused: the target's actions start paused (a node off stage).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // The first action of target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

private:
    struct Element;
    ActionManager() = default;
    void detach(Element& element, size_t index);
    void stopAndDetach(Element& element, size_t index);
    void purge();

    std::map<const Node*, std::unique_ptr<Element>> targets_;
    std::vector<const Node*> order_;
    std::vector<Action*> graveyard_;  // removed actions awaiting release
    bool updating_ = false;
};

}  // namespace engine
