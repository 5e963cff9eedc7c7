/*
 * Turns image names into sprites and leaves the rest to MenuItemSprite. The create overloads fill
 * in what the caller left out and meet in the longest one, which runs initWithNormalImage. The
 * frame setters swap a single image later on.
 */
#include "platform/engine/input/MenuItemImage.h"

#include "platform/engine/nodes/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected) {
    return create(normal, selected, std::string(), nullptr, nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Ref* target,
                                     SEL_MenuHandler selector) {
    return create(normal, selected, std::string(), target, selector);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, SEL_MenuHandler selector) {
    MenuItemImage* item = new (std::nothrow) MenuItemImage();
    return finishCreate(
        item, item != nullptr && item->initWithNormalImage(normal, selected, disabled, target, selector));
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, Ref* target, SEL_MenuHandler selector) {
    // An empty name makes no sprite. A null normal sprite makes initWithNormalSprite fail, while a
    // null selected or disabled one only leaves that slot empty, and the normal image is shown in
    // its place.
    Node* normalSprite = normal.empty() ? nullptr : Sprite::create(normal);
    Node* selectedSprite = selected.empty() ? nullptr : Sprite::create(selected);
    Node* disabledSprite = disabled.empty() ? nullptr : Sprite::create(disabled);
    return initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector);
}

bool MenuItemImage::setNormalSpriteFrameName(const std::string& name) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    // The check is needed because a null passed on to setNormalImage would remove the image now in
    // use.
    if (!sprite) return false;
    // Also gives the item the new sprite's size, which the selected and disabled setters do not.
    setNormalImage(sprite);
    return true;
}

bool MenuItemImage::setSelectedSpriteFrameName(const std::string& name) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    if (!sprite) return false;
    setSelectedImage(sprite);
    return true;
}

bool MenuItemImage::setDisabledSpriteFrameName(const std::string& name) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    if (!sprite) return false;
    setDisabledImage(sprite);
    return true;
}

}  // namespace engine
