/*
 * Registers the layer for touches while it is on stage and claims every touch offered to it, so
 * derived dialogs start out modal.
 */
#include "hall/ui/DialogBase.h"

#include "platform/engine/director/Director.h"
#include "platform/engine/input/TouchDispatcher.h"

void DialogBase::onEnter() {
    LayerColor::onEnter();
    // The priority is read at this moment, so it has to be set before the dialog enters. onExit
    // undoes the registration.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               true);
}

void DialogBase::onExit() {
    LayerColor::onExit();
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

// Claiming the touch also routes its later moves and end here, where the empty handlers ignore
// them.
bool DialogBase::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}
void DialogBase::ccTouchMoved(engine::Touch*, engine::Event*) {}
void DialogBase::ccTouchEnded(engine::Touch*, engine::Event*) {}
void DialogBase::ccTouchCancelled(engine::Touch*, engine::Event*) {}

bool DialogBase::initWithColor(const engine::Color4B& color) {
    return LayerColor::initWithColor(color);
}
