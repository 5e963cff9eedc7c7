#pragma once
// The table scene's small share picker: the timeline and chat icons of WeChat on a background, over
// a modal shade. A tap on an icon asks the scene to share there (the picker stays while the share
// runs; the scene removes it when the outcome arrives), a tap on the background does nothing, and a
// tap anywhere else closes the picker.

#include "hall/ui/DialogBase.h"

class Game;

class CSharePlane : public DialogBase {
public:
    enum { kBackgroundTag = 0, kTimelineTag = 1, kChatTag = 2 };

    static CSharePlane* create(Game* scene);

    bool init() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool clickOnWeiXinFriends(engine::Touch* touch);
    bool clickOnWeiXinSession(engine::Touch* touch);
    bool clickOnBackGround(engine::Touch* touch);

protected:
    explicit CSharePlane(Game* scene) : m_pGame(scene) {}

private:
    Game* m_pGame;
};
