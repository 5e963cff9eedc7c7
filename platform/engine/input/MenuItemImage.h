#pragma once
// A sprite menu entry built from image files (or, with the frame setters, sprite-frame names).

#include <string>

#include "platform/engine/input/MenuItemSprite.h"

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    // Null when the normal image cannot be loaded; a selected or disabled file that cannot be
    // loaded is left out (logged by the sprite).
    static MenuItemImage* create(const std::string& normal, const std::string& selected);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Ref* target,
                                 SEL_MenuHandler selector);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Ref* target, SEL_MenuHandler selector);

    virtual bool initWithNormalImage(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Ref* target, SEL_MenuHandler selector);

    // False (nothing changed) when the frame is not in the sprite-frame cache.
    bool setNormalSpriteFrameName(const std::string& name);
    bool setSelectedSpriteFrameName(const std::string& name);
    bool setDisabledSpriteFrameName(const std::string& name);

protected:
    MenuItemImage() = default;
};

}  // namespace engine
