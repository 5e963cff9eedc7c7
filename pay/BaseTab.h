#pragma once
// One tab of the shop's tab row: a background shown only while selected, and a label for each state.

#include "platform/engine/nodes/Sprite.h"

namespace engine {
class LabelTTF;
}

class BaseTab : public engine::Sprite {
public:
    static constexpr int kBackgroundTag = 1;
    static constexpr int kSelectedLabelTag = 2;
    static constexpr int kNormalLabelTag = 3;

    // Autoreleased; null when the background frame is missing.
    static BaseTab* create();
    bool init() override;

    void setSelected(bool selected);
    bool isSelected() const;
    // The selected label shows text, the normal label normalText, or text when normalText is null.
    void setTabLabel(const char* text, const char* normalText = nullptr);
    engine::LabelTTF* getTabLabel(bool selected) const { return selected ? selectedLabel_ : normalLabel_; }

protected:
    BaseTab() = default;

private:
    engine::Sprite* background_ = nullptr;
    engine::LabelTTF* selectedLabel_ = nullptr;
    engine::LabelTTF* normalLabel_ = nullptr;
};
