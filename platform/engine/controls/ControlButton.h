#pragma once
// A push button: a background node per state (normally nine-slice sprites) and an optional title
// node (normally a LabelTTF) with a colour per state.
//
// Layout: the background of the current state is shown (the normal one when the state has none).
// With background adjustment on (the default) and a title, the background is sized to the title
// plus the margins (at least the preferred size); with it off, a preferred size, when set, sizes
// the background, else the background keeps its own size. The button's size is the larger of
// background and title; both are centred in it.
//
// Touches: a touch that begins inside an enabled button whose ancestors are all visible is claimed
// and highlights it (TouchDown); moving reports drag enter/inside/exit/outside and highlights only
// while inside; lifting reports TouchUpInside or TouchUpOutside; a cancel reports TouchCancel.
// A press whose touches stop coming (touches turned off, or the button leaves the stage) is dropped
// without an event: the button is no longer pushed or highlighted.

#include <map>
#include <string>

#include "platform/engine/controls/Control.h"

namespace engine {

class ControlButton : public Control {
public:
    static constexpr int kMarginH = 24;
    static constexpr int kMarginV = 12;

    static ControlButton* create();
    // Either may be null (a background-only or title-only button).
    static ControlButton* create(Node* title, Node* background);
    static ControlButton* create(Node* background);
    ~ControlButton() override;

    bool init() override;
    virtual bool initWithTitleAndBackground(Node* title, Node* background);

    Node* getTitleLabel() const { return title_; }
    void setTitleLabel(Node* title);
    // The text of a LabelTTF title for a state; the normal state's text is used when a state has none.
    void setTitleForState(const std::string& title, ControlState state);
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(const Color3B& color, ControlState state);
    Color3B getTitleColorForState(ControlState state) const;

    void setBackgroundSpriteForState(Node* sprite, ControlState state);
    Node* getBackgroundSpriteForState(ControlState state) const;
    // The background shown now.
    Node* getBackgroundSprite() const { return background_; }

    void setAdjustBackgroundImage(bool adjust);
    bool doesAdjustBackgroundImage() const { return adjustBackground_; }
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return preferredSize_; }
    void setMargins(int marginH, int marginV);
    // Scales the button by 1.1 while highlighted; off by default.
    void setZoomOnTouchDown(bool zoom) { zoomOnTouchDown_ = zoom; }
    bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }
    bool isPushed() const { return pushed_; }

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;
    void setTouchEnabled(bool enabled) override;
    void onExit() override;

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

protected:
    ControlButton() = default;
    void dropPress();

    Node* title_ = nullptr;                      // a child
    Node* background_ = nullptr;                 // the shown one
    std::map<unsigned int, Node*> backgrounds_;  // children, also retained
    std::map<unsigned int, std::string> titles_;
    std::map<unsigned int, Color3B> titleColors_;
    bool adjustBackground_ = true;
    Size preferredSize_;
    int marginH_ = kMarginH;
    int marginV_ = kMarginV;
    bool zoomOnTouchDown_ = false;
    bool pushed_ = false;
    bool layingOut_ = false;
};

}  // namespace engine
