/*
 * Shows one of up to three child images according to the enabled and selected flags. The create
 * overloads lead to initWithNormalSprite, which fills the slots through the image setters and
 * replaceImage. A change of slot or flag ends in updateImagesVisibility, which asks getShownImage
 * for the node to show and hides the others.
 */
#include "platform/engine/input/MenuItemSprite.h"

namespace engine {

namespace {
const int kNormalTag = 0x8001;
const int kSelectedTag = 0x8002;
const int kDisabledTag = 0x8003;
}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    MenuItemSprite* item = new (std::nothrow) MenuItemSprite();
    return finishCreate(
        item, item != nullptr && item->initWithNormalSprite(normal, selected, disabled, target, selector));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const Callback& callback) {
    MenuItemSprite* item = create(normal, selected, disabled, nullptr, nullptr);
    if (item) item->setCallback(callback);
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector) {
    // Sets the flags before the images, because each image change below picks the visible node
    // from them.
    if (!normal || !initWithTarget(target, selector)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    // Stops an image that is already in the slot from being removed as its own predecessor.
    if (image == slot) return;
    if (image) {
        if (image->getParent()) {
            image->removeFromParentAndCleanup(false);  // a sprite handed over from elsewhere
        }
        addChild(image, 0, tag);
        image->setAnchorPoint(Point::ZERO);
    }
    // The old image goes with cleanup, as the item is done with it, unlike a node taken over from
    // another parent above.
    if (slot) removeChild(slot, true);
    // The slot must be updated before the visibility call, which reads the slots.
    slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, kNormalTag);
    // Only the normal image sets the size, so a larger selected image does not widen rect().
    // Clearing the normal image keeps the last size.
    if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image, kSelectedTag);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, kDisabledTag);
}

Node* MenuItemSprite::getShownImage() const {
    // Disabled is tested first, so an item both disabled and selected shows its disabled image, or
    // the normal one without it.
    if (!enabled_) return disabled_ ? disabled_ : normal_;
    if (selected_ && selectedImage_) return selectedImage_;
    return normal_;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = getShownImage();
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

}  // namespace engine
