/*
 * Finds a button by walking the running scene's node tree and presses it by handing the Director a
 * touch. The search turns a picture name into a cached frame, tests each visible node against the
 * text and that frame, and lets later matches replace earlier ones. Its result carries a world
 * point, which the caller passes on to the press; the two steps share no state of their own. The
 * press converts that point to the coordinates in which touches arrive.
 */
#include "host/HostTap.h"

#include <algorithm>
#include <vector>

#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/Renderer.h"

namespace host_tap {

namespace {

// Whether the node shows the frame (a sprite or a nine-slice sprite made from it).
bool showsFrame(engine::Node* node, engine::SpriteFrame* frame) {
    if (!node || !frame) return false;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) return sprite->isFrameDisplayed(frame);
    if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(node)) {
        if (nine->getSpriteFrame() == frame) return true;
        // Two frame objects count as the same picture when they cover the same rectangle of the
        // same texture, so the nine-slice need not hold the cached object itself.
        engine::SpriteFrame* own = nine->getSpriteFrame();
        return own && own->getTexture() == frame->getTexture() && own->getRect().equals(frame->getRect());
    }
    return false;
}

// Whether a label in the subtree reads the text.
bool holdsText(engine::Node* node, const std::string& text) {
    // The whole string has to match. A label that reads something else still has its children
    // searched.
    if (auto* label = dynamic_cast<engine::LabelTTF*>(node))
        if (label->getString() == text) return true;
    for (engine::Node* child : node->getChildren())
        if (holdsText(child, text)) return true;
    return false;
}

// Tests one node alone. The kind is written before the name is compared, so it means something
// only when the result is true.
bool named(engine::Node* node, const std::string& name, engine::SpriteFrame* frame, std::string& kind) {
    if (auto* button = dynamic_cast<engine::ControlButton*>(node)) {
        if (!button->isEnabled()) return false;
        kind = "control button";
        // With a text name the frame is null and both picture tests fail, which leaves the title
        // and the labels to decide.
        return button->getTitleForState(engine::kControlStateNormal) == name || holdsText(button, name) ||
               showsFrame(button->getBackgroundSpriteForState(engine::kControlStateNormal), frame) ||
               showsFrame(button->getBackgroundSprite(), frame);
    }
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        if (!item->isEnabled()) return false;
        kind = "menu item";
        if (holdsText(item, name)) return true;
        // A menu item of another class has no picture to compare here and can match by its text
        // only.
        auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item);
        return sprite && showsFrame(sprite->getNormalImage(), frame);
    }
    return false;
}

// Visits the drawn nodes in drawing order (children by z-order, then arrival), remembering the last match.
void visit(engine::Node* node, const std::string& name, engine::SpriteFrame* frame, engine::Node*& found,
           std::string& kind) {
    // Returning here skips the whole subtree, so a visible button under a hidden parent is not
    // found.
    if (!node->isVisible()) return;
    std::string k;
    // A match does not end the walk: nodes visited later, its own children included, may still
    // replace it.
    if (named(node, name, frame, k)) {
        found = node;
        kind = k;
    }
    // The sort works on a copy, so the scene's own child list keeps its order. Siblings with
    // z-order 0, 0, 1 and arrival 5, 3, 1 are visited by arrival as 3, 5, 1.
    std::vector<engine::Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](engine::Node* a, engine::Node* b) {
        if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    for (engine::Node* child : children) visit(child, name, frame, found, kind);
}

}  // namespace

bool find(const std::string& name, Target& out) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // An empty name would match a button with an empty title.
    if (!scene || name.empty()) return false;
    // Only a picture's name is looked up in the frame cache (a text would only miss there).
    const bool picture = name.size() > 4 && (name.compare(name.size() - 4, 4, ".png") == 0 ||
                                             name.compare(name.size() - 4, 4, ".jpg") == 0);
    engine::SpriteFrame* frame =
        picture ? engine::SpriteFrameCache::getInstance()->spriteFrameByName(name) : nullptr;
    engine::Node* found = nullptr;
    std::string kind;
    visit(scene, name, frame, found, kind);
    if (!found) return false;
    const engine::Size size = found->getContentSize();
    // The centre is taken in the node's own space, (100, 40) for a 200 by 80 button, and then
    // converted so that the placement of its parents counts.
    out.centre = found->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    out.kind = kind;
    return true;
}

void tap(const engine::Point& world) {
    engine::Director* director = engine::Director::getInstance();
    // The point on the screen as the renderer puts it there, then as the shell reports touches (y down).
    const engine::Point up = engine::PointApplyAffineTransform(world, engine::Renderer::screenTransform());
    const float x = up.x;
    // In a frame 720 high, a point 700 above the bottom becomes y = 20 from the top.
    const float y = director->getOpenGLView()->getFrameSize().height - up.y;
    // Down and up carry the same id, so the release belongs to the touch just begun. No frame runs
    // between them.
    const int id = 0;
    director->handleTouchesBegin(1, &id, &x, &y);
    director->handleTouchesEnd(1, &id, &x, &y);
}

}  // namespace host_tap
