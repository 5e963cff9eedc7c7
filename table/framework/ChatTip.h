#pragma once
// A seat's speech bubble: a background sprite with a text label; hidden until a chat text arrives,
// and hidden again 6 seconds after the latest one.

#include "platform/engine/nodes/Sprite.h"

namespace engine {
class LabelTTF;
}

class ChatTip : public engine::Sprite {
public:
    static constexpr float kShowSeconds = 6.0f;

    // Null when the frame is missing.
    static ChatTip* create(const char* frameName);

    // Shows the UTF-8 text for kShowSeconds; a new text restarts the time.
    void show(const char* text);
    // Hides the bubble at once.
    void disapper(float dt);
    // The text box of the label.
    virtual void GetRectSize(int& width, int& height);

    engine::LabelTTF* getLabel() const { return m_pLabel; }

protected:
    ChatTip() = default;
    bool initWithFrameName(const char* frameName);

    engine::LabelTTF* m_pLabel = nullptr;  // a child
};
