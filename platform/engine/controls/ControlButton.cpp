/*
 * Implements a push button whose look is recomputed from its control state in one place. Setters
 * and touch handlers store state, and needsLayout picks the text, colour and background for the
 * current state and then sizes and centres everything. The per-state maps share one rule: a state
 * without an entry falls back to the normal state's entry. A press runs from ccTouchBegan through
 * moves to an end or cancel, with pushed_ marking the press and highlighted_ whether the finger
 * was last seen inside.
 */
#include "platform/engine/controls/ControlButton.h"

#include <algorithm>

#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/LabelTTF.h"

namespace engine {

ControlButton* ControlButton::create() {
    return create(nullptr, nullptr);
}

ControlButton* ControlButton::create(Node* title, Node* background) {
    // A failed allocation gives null here; the && below then skips the init call, and finishCreate
    // is told of the failure.
    ControlButton* button = new (std::nothrow) ControlButton();
    return finishCreate(button, button != nullptr && button->initWithTitleAndBackground(title, background));
}

ControlButton* ControlButton::create(Node* background) {
    return create(nullptr, background);
}

ControlButton::~ControlButton() {
    // Gives back the reference taken in setBackgroundSpriteForState, which is separate from the
    // sprite's place as a child.
    for (auto& entry : backgrounds_) entry.second->release();
}

bool ControlButton::init() {
    return initWithTitleAndBackground(nullptr, nullptr);
}

bool ControlButton::initWithTitleAndBackground(Node* title, Node* background) {
    if (!Control::init()) return false;
    pushed_ = false;
    zoomOnTouchDown_ = false;
    adjustBackground_ = true;
    // While this is set, the needsLayout calls made by the setters below return at once. It must
    // be cleared before the final call, or that one would return too.
    layingOut_ = true;  // one layout at the end
    if (title) setTitleLabel(title);
    if (background) setBackgroundSpriteForState(background, kControlStateNormal);
    layingOut_ = false;
    needsLayout();
    return true;
}

void ControlButton::setTitleLabel(Node* title) {
    if (title == title_) return;
    if (title_) removeChild(title_, true);
    title_ = title;
    if (title_) {
        if (title_->getParent()) title_->removeFromParentAndCleanup(false);
        addChild(title_, 1);
        title_->setAnchorPoint(Point(0.5f, 0.5f));
        if (LabelTTF* ttf = dynamic_cast<LabelTTF*>(title_)) {
            // The label's own text is taken only when no normal text is stored. If "Play" is
            // already stored, a label arriving with "Stop" shows "Play" after a layout in the
            // normal state.
            if (titles_.find(kControlStateNormal) == titles_.end())
                titles_[kControlStateNormal] = ttf->getString();
        }
        // A stored normal colour wins over the node's own in the same way.
        if (titleColors_.find(kControlStateNormal) == titleColors_.end())
            titleColors_[kControlStateNormal] = title_->getColor();
    }
    needsLayout();
}

void ControlButton::setTitleForState(const std::string& title, ControlState state) {
    titles_[state] = title;
    // A normal text matters in other states too, since it is their fallback; a text for some other
    // state that is not current changes nothing on screen yet.
    if (getState() == state || state == kControlStateNormal) needsLayout();
}

// Looks up with find so that asking never adds an entry. With neither a state text nor a normal
// one the result is empty.
std::string ControlButton::getTitleForState(ControlState state) const {
    auto it = titles_.find(state);
    if (it != titles_.end()) return it->second;
    it = titles_.find(kControlStateNormal);
    return it != titles_.end() ? it->second : std::string();
}

void ControlButton::setTitleColorForState(const Color3B& color, ControlState state) {
    titleColors_[state] = color;
    needsLayout();
}

// White is the last resort, when not even the normal state has a colour.
Color3B ControlButton::getTitleColorForState(ControlState state) const {
    auto it = titleColors_.find(state);
    if (it != titleColors_.end()) return it->second;
    it = titleColors_.find(kControlStateNormal);
    return it != titleColors_.end() ? it->second : Color3B::WHITE;
}

// Replaces the state's sprite; null just removes it, after which the state falls back to the
// normal background.
void ControlButton::setBackgroundSpriteForState(Node* sprite, ControlState state) {
    auto it = backgrounds_.find(state);
    if (it != backgrounds_.end()) {
        if (it->second == sprite) return;
        // The shown pointer is cleared before the node is removed and released, so it cannot be
        // left pointing at a destroyed sprite.
        if (background_ == it->second) background_ = nullptr;
        removeChild(it->second, true);
        it->second->release();
        backgrounds_.erase(it);
    }
    if (sprite) {
        // Retained before it is detached, because leaving the old parent may drop the last other
        // reference.
        sprite->retain();
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
        backgrounds_[state] = sprite;
        // Stays hidden until needsLayout chooses it.
        sprite->setVisible(false);
        sprite->setAnchorPoint(Point(0.5f, 0.5f));
        addChild(sprite, 0);
        // Without adjustment and preferred size the background keeps the size it came with.
    }
    needsLayout();
}

Node* ControlButton::getBackgroundSpriteForState(ControlState state) const {
    auto it = backgrounds_.find(state);
    if (it != backgrounds_.end()) return it->second;
    it = backgrounds_.find(kControlStateNormal);
    return it != backgrounds_.end() ? it->second : nullptr;
}

void ControlButton::setAdjustBackgroundImage(bool adjust) {
    adjustBackground_ = adjust;
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& size) {
    preferredSize_ = size;
    needsLayout();
}

void ControlButton::setMargins(int marginH, int marginV) {
    marginH_ = marginH;
    marginV_ = marginV;
    needsLayout();
}

void ControlButton::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
}

void ControlButton::setSelected(bool selected) {
    Control::setSelected(selected);
}

void ControlButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    // Only an enabled button grows; losing the highlight sets the scale back to 1 whether enabled
    // or not.
    if (zoomOnTouchDown_) setScale(enabled_ && highlighted ? 1.1f : 1.0f);
}

// Ends a press silently. With pushed_ cleared, later moves of the same touch send no drag events.
void ControlButton::dropPress() {
    if (!pushed_) return;
    pushed_ = false;
    setHighlighted(false);
}

void ControlButton::setTouchEnabled(bool enabled) {
    Control::setTouchEnabled(enabled);
    if (!enabled) dropPress();
}

void ControlButton::onExit() {
    // Done before the base class exit, so the button does not come back to the stage still looking
    // pressed.
    dropPress();
    Control::onExit();
}

void ControlButton::needsLayout() {
    // Stops re-entry from calls made during a layout and holds layouts back during init.
    if (layingOut_) return;
    layingOut_ = true;
    ControlState state = getState();

    Size titleSize;
    if (title_) {
        if (LabelTTF* ttf = dynamic_cast<LabelTTF*>(title_)) {
            std::string text = getTitleForState(state);
            // The text must be set before the content size is read below, because the size of the
            // label follows its text.
            if (ttf->getString() != text) ttf->setString(text);
        }
        title_->setColor(getTitleColorForState(state));
        titleSize = title_->getContentSize();
    }

    // All are hidden first and one is shown later, so a change of state cannot leave two
    // backgrounds visible.
    for (auto& entry : backgrounds_) entry.second->setVisible(false);
    background_ = getBackgroundSpriteForState(state);
    Size backgroundSize;
    if (background_) {
        if (adjustBackground_ && title_) {
            // A 100 x 30 title with the default margins of 24 and 12 wants 148 x 54. A preferred
            // size of 160 x 50 then raises only the width, giving 160 x 54.
            Size wanted(titleSize.width + 2.0f * static_cast<float>(marginH_),
                        titleSize.height + 2.0f * static_cast<float>(marginV_));
            wanted.width = std::max(wanted.width, preferredSize_.width);
            wanted.height = std::max(wanted.height, preferredSize_.height);
            background_->setContentSize(wanted);
        } else if (preferredSize_.width > 0.0f && preferredSize_.height > 0.0f) {
            // Used only when both dimensions are positive; otherwise the sprite's present size
            // stands.
            background_->setContentSize(preferredSize_);
        }
        backgroundSize = background_->getContentSize();
        background_->setVisible(true);
    }

    Size size(std::max(titleSize.width, backgroundSize.width),
              std::max(titleSize.height, backgroundSize.height));
    setContentSize(size);
    Point centre(size.width / 2.0f, size.height / 2.0f);
    if (title_) title_->setPosition(centre);
    if (background_) background_->setPosition(centre);
    layingOut_ = false;
}

bool ControlButton::ccTouchBegan(Touch* touch, Event*) {
    // Returning false leaves the touch unclaimed.
    if (!isTouchInside(touch) || !isEnabled() || !hasVisibleParents()) return false;
    pushed_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(kControlEventTouchDown);
    return true;
}

void ControlButton::ccTouchMoved(Touch* touch, Event*) {
    // A button disabled or selected during the press, or whose press was dropped, loses its
    // highlight and reports no drag events.
    if (!isEnabled() || !pushed_ || isSelected()) {
        if (highlighted_) setHighlighted(false);
        return;
    }
    bool inside = isTouchInside(touch);
    // highlighted_ still holds the result of the previous move, so crossing the edge gives one
    // enter or exit, and further moves give inside or outside.
    if (inside && !highlighted_) {
        setHighlighted(true);
        sendActionsForControlEvents(kControlEventTouchDragEnter);
    } else if (inside) {
        sendActionsForControlEvents(kControlEventTouchDragInside);
    } else if (highlighted_) {
        setHighlighted(false);
        sendActionsForControlEvents(kControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(kControlEventTouchDragOutside);
    }
}

void ControlButton::ccTouchEnded(Touch* touch, Event*) {
    // The press is cleared before the event goes out, so a handler already sees the button at
    // rest.
    pushed_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? kControlEventTouchUpInside
                                                     : kControlEventTouchUpOutside);
}

void ControlButton::ccTouchCancelled(Touch*, Event*) {
    pushed_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(kControlEventTouchCancel);
}

}  // namespace engine
