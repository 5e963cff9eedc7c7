/*
 * Builds a tab from a background and two labels stacked on the same centre, and switches between
 * its two looks by visibility. The background's visibility is itself the selected state, so no
 * separate flag has to be kept in step.
 */
#include "pay/BaseTab.h"

#include <new>

#include "platform/engine/nodes/LabelTTF.h"

BaseTab* BaseTab::create() {
    BaseTab* tab = new (std::nothrow) BaseTab();
    return engine::finishCreate(tab, tab != nullptr && tab->init());
}

bool BaseTab::init() {
    if (!Sprite::init()) return false;
    background_ = engine::Sprite::createWithSpriteFrameName("all_topbar2.png");
    if (background_ == nullptr) return false;
    const float fontSize = 28 / 0.667f;
    selectedLabel_ = engine::LabelTTF::create("", "Arial", fontSize);
    normalLabel_ = engine::LabelTTF::create("", "Arial", fontSize);
    if (selectedLabel_ == nullptr || normalLabel_ == nullptr) return false;
    selectedLabel_->setColor(engine::Color3B(255, 215, 45));
    normalLabel_->setColor(engine::Color3B(235, 210, 130));
    const engine::Size size = background_->getContentSize();
    // The tab takes the background's size, which the tab row later reads to size its cells.
    setContentSize(size);
    const engine::Point centre(size.width / 2, size.height / 2);
    background_->setPosition(centre);
    selectedLabel_->setPosition(centre);
    normalLabel_->setPosition(centre);
    addChild(background_, 0, kBackgroundTag);
    addChild(selectedLabel_, 1, kSelectedLabelTag);
    addChild(normalLabel_, 1, kNormalLabelTag);
    // Start unselected whatever the sprite's defaults are.
    background_->setVisible(true);
    // setSelected returns early when the state already matches. Showing the background first makes
    // this call a real change, so the selected label is hidden too.
    setSelected(false);
    return true;
}

bool BaseTab::isSelected() const {
    return background_ != nullptr && background_->isVisible();
}

void BaseTab::setSelected(bool selected) {
    if (background_ == nullptr || background_->isVisible() == selected) return;
    background_->setVisible(selected);
    selectedLabel_->setVisible(selected);
    normalLabel_->setVisible(!selected);
}

// Null text counts as empty. "A" with null shows "A" in both states; null with "B" shows nothing
// when selected and "B" otherwise.
void BaseTab::setTabLabel(const char* text, const char* normalText) {
    if (selectedLabel_ == nullptr) return;
    const char* shown = text ? text : "";
    selectedLabel_->setString(shown);
    normalLabel_->setString(normalText ? normalText : shown);
}
