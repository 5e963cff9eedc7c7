/*
 * Builds a shade with a background and two icons, claims the touches that reach it and decides on
 * release what was tapped. The pieces are direct children found again by tag, so the hit tests
 * need no stored pointers. A tap on an icon goes to the scene's shareToPlatform with the result
 * handler of Game, and a tap outside the background removes the picker.
 */
#include "game/CSharePlane.h"

#include <new>

#include "game/Game.h"
#include "hall/ui/CVexoUtil.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/share/ShareKit.h"

using engine::Point;

CSharePlane* CSharePlane::create(Game* scene) {
    CSharePlane* plane = new (std::nothrow) CSharePlane(scene);
    return engine::finishCreate(plane, plane && plane->init());
}

bool CSharePlane::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 150))) return false;
    // The picker's pictures are frames of the hall's common sheet.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("share_background.png");
    engine::Sprite* timeline = engine::Sprite::createWithSpriteFrameName("share_weixin_friends.png");
    engine::Sprite* chat = engine::Sprite::createWithSpriteFrameName("share_weixin_session.png");
    // Checked before anything is added, since the layout below measures the background and both
    // icons.
    if (!back || !timeline || !chat) return false;
    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    CVexoUtil::placeNodeTopOnPoint(back, Point(origin.x + size.width / 2, origin.y + size.height / 2),
                                   Point(0, 0));
    addChild(back, 0, kBackgroundTag);
    // The icons sit 80 points left and right of the background's centre. They are children of the
    // picker, not of the background, so getChildByTag finds them here.
    CVexoUtil::placeNodeOnCenterToAnother(timeline, back, Point(-80, 0));
    addChild(timeline, 1, kTimelineTag);
    CVexoUtil::placeNodeOnCenterToAnother(chat, back, Point(80, 0));
    addChild(chat, 1, kChatTag);
    return true;
}

void CSharePlane::registerWithTouchDispatcher() {
    // The final true makes the dispatcher swallow claimed touches, so targeted delegates of lower
    // precedence do not get them.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               true);
}

// Claiming the touch is what brings ccTouchEnded; with swallowing it also makes the picker modal.
bool CSharePlane::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

bool CSharePlane::clickOnWeiXinFriends(engine::Touch* touch) {
    return CVexoUtil::NodeContainTouch(getChildByTag(kTimelineTag), touch);
}

bool CSharePlane::clickOnWeiXinSession(engine::Touch* touch) {
    return CVexoUtil::NodeContainTouch(getChildByTag(kChatTag), touch);
}

bool CSharePlane::clickOnBackGround(engine::Touch* touch) {
    return CVexoUtil::NodeContainTouch(getChildByTag(kBackgroundTag), touch);
}

void CSharePlane::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    // The icons lie on the background, so they are tested first; the background test then only
    // separates a tap that does nothing from one that closes.
    if (clickOnWeiXinFriends(touch)) {
        HC_LOGI("CSharePlane::ccTouchEnded , WeiXin friends");
        if (m_pGame)
            m_pGame->shareToPlatform(engine::share::kPlatformWeChatTimeline, false, true,
                                     Game::shareResultHandler);
    } else if (clickOnWeiXinSession(touch)) {
        HC_LOGI("CSharePlane::ccTouchEnded , WeiXin session");
        if (m_pGame)
            m_pGame->shareToPlatform(engine::share::kPlatformWeChatSession, false, true,
                                     Game::shareResultHandler);
    } else if (!clickOnBackGround(touch)) {
        // Must stay the last step, because removal can destroy this object.
        removeFromParentAndCleanup(true);
    }
}
