/*
 * Shows one kong payment at a time: ShowGangPoint clears the screen pieces, plays the cloud
 * animation at one seat and puts a signed number beside each seat whose amount is not zero. The
 * pieces are built once in init, hidden, and later payments reuse them by moving and showing them.
 * GetRectWindAndRain supplies the positions of both the cloud and the numbers. The display ends
 * through the scheduled hideLater or a direct OPE_Hide, which also stops the endless actions.
 */
#include "game/CMyWindRain.h"

#include <algorithm>
#include <new>

#include "hall/ui/NumberLabel.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/actions/Animate.h"
#include "platform/engine/art/Animation.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;
using engine::Size;

namespace {

// A missing frame is logged and replaced by an empty sprite, so init can place and add the result
// without a null check.
engine::Sprite* framed(const char* frame) {
    engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(frame);
    if (!s) HC_LOGW("CMyWindRain: no frame %s", frame);
    return s ? s : engine::Sprite::create();
}

}  // namespace

CMyWindRain* CMyWindRain::create() {
    CMyWindRain* layer = new (std::nothrow) CMyWindRain();
    return engine::finishCreate(layer, layer && layer->init());
}

CMyWindRain::~CMyWindRain() {
    for (int i = 0; i < 4; ++i) {
        setLabel(m_pWin[i], nullptr);
        setLabel(m_pLose[i], nullptr);
    }
    if (m_pWindAni) m_pWindAni->release();
    if (m_pRainAni) m_pRainAni->release();
}

// Passing null drops the held reference, which is how the destructor empties the slots.
void CMyWindRain::setLabel(NumberLabel*& slot, NumberLabel* label) {
    engine::setRetained(slot, label);
}

bool CMyWindRain::init() {
    if (!engine::Layer::init()) return false;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"WindRain.plist", "bigNumMinus.plist", "bigNumPlus.plist", "numSign.plist"})
        frames->addSpriteFramesWithFile(sheet);

    m_pCloud = framed("windcloudshadow.png");
    m_pCloud->setAnchorPoint(Point(0, 0));
    addChild(m_pCloud);
    m_pWind = framed("feng00001.png");
    addChild(m_pWind);
    m_pRain = framed("yu00001.png");
    addChild(m_pRain);

    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    // One missing animation is enough to load the file; when both are cached the load is skipped.
    if (!animations->animationByName("guafeng_animation") || !animations->animationByName("xiayu_animation"))
        animations->addAnimationsWithFile("fengyu_animation.plist");
    m_pWindAni = animations->animationByName("guafeng_animation");
    m_pRainAni = animations->animationByName("xiayu_animation");
    // The layer holds its own references, so the animations stay valid if the cache drops them
    // while the layer lives. The destructor gives them back.
    if (m_pWindAni) m_pWindAni->retain();
    if (m_pRainAni) m_pRainAni->retain();
    if (!m_pWindAni || !m_pRainAni) HC_LOGW("CMyWindRain: the wind or rain animation is missing");

    for (int i = 0; i < 4; ++i) {
        m_pPlus[i] = framed("bigNumPlusSign.png");
        m_pMinus[i] = framed("bigNumMinusSign.png");
        addChild(m_pPlus[i]);
        addChild(m_pMinus[i]);
        NumberLabel* win = NumberLabel::create("bigNumPlus.plist", "bigNumPlus.pvr.ccz", "bigNumPlus_");
        NumberLabel* lose = NumberLabel::create("bigNumMinus.plist", "bigNumMinus.pvr.ccz", "bigNumMinus_");
        if (!win || !lose) return false;
        setLabel(m_pWin[i], win);
        setLabel(m_pLose[i], lose);
        addChild(win);
        addChild(lose);
    }
    OPE_SetPosition();
    OPE_Hide();
    const Size c = m_pCloud->getContentSize(), w = m_pWind->getContentSize(), r = m_pRain->getContentSize();
    // Width and height are maxima taken separately: pictures of 200x80, 100x120 and 150x90 give
    // 200x120.
    setContentSize(Size(std::max({c.width, w.width, r.width}), std::max({c.height, w.height, r.height})));
    return true;
}

// The wind and rain sprites stay hidden and serve here as a measure. With origin (0, 0), a screen
// 1280 wide and a wind picture 200 wide, seat 0 gets x 130 and seat 2 gets 1280 - 130 - 200 = 950,
// so the two margins mirror each other.
Point CMyWindRain::GetRectWindAndRain(int seat, int kind) const {
    if (kind != kWind && kind != kRain) return Point(0, 0);
    engine::Sprite* sprite = kind == kWind ? m_pWind : m_pRain;
    const Size s = sprite ? sprite->getContentSize() : Size();
    engine::Director* d = engine::Director::getInstance();
    const Point o = d->getVisibleOrigin();
    const Size v = d->getVisibleSize();
    const float left = o.x, right = o.x + v.width, bottom = o.y, top = o.y + v.height, cx = o.x + v.width / 2;
    switch (seat) {
        case 0:
            return Point(left + (kind == kWind ? 130 : 160), bottom + 350);
        case 1:
            return Point(cx - s.width / 2, top - 98 - s.height);
        case 2:
            return Point(right - (kind == kWind ? 130 : 160) - s.width, bottom + 350);
        case 3:
            return Point(cx - s.width / 2, bottom + 196);
        default:
            return Point(0, 0);
    }
}

void CMyWindRain::ShowGangPoint(int seat, int kind, int amount0, int amount1, int amount2, int amount3) {
    // Without this, numbers of the previous payment would stay up for seats that get nothing now,
    // and their old moves would add to the new ones.
    OPE_Hide();
    setVisible(true);
    m_pCloud->setVisible(true);
    m_pCloud->setPosition(GetRectWindAndRain(seat, kind));
    engine::Animation* animation = kind == kRain ? m_pRainAni : m_pWindAni;
    if (animation) {
        if (engine::Animate* animate = engine::Animate::create(animation)) {
            // Rain loops until OPE_Hide stops it, while wind plays through once.
            if (kind == kRain)
                m_pCloud->runAction(engine::RepeatForever::create(animate));
            else
                m_pCloud->runAction(animate);
        }
    }
    // A payment shown while another one shows gets its own full 2 seconds.
    unschedule(schedule_selector(CMyWindRain::hideLater));
    scheduleOnce(schedule_selector(CMyWindRain::hideLater), kShowSeconds);

    const int amounts[4] = {amount0, amount1, amount2, amount3};
    for (int i = 0; i < 4; ++i) {
        if (amounts[i] == 0) continue;
        NumberLabel* label = amounts[i] < 0 ? m_pLose[i] : m_pWin[i];
        engine::Sprite* sign = amounts[i] < 0 ? m_pMinus[i] : m_pPlus[i];
        if (!label || !sign) continue;
        label->setNumber(amounts[i] < 0 ? -amounts[i] : amounts[i]);
        const Point at = GetRectWindAndRain(i, kind) - Point(i < 2 ? 15.0f : 30.0f, 0);
        sign->setPosition(at);
        sign->setVisible(true);
        label->setAnchorPoint(Point(0, 0));
        // Puts the number's lower left corner at the sign's lower right corner, whatever the
        // sign's anchor. A 40x50 sign anchored at its middle and placed at (115, 350) puts the
        // number at (115 + 20, 350 - 25) = (135, 325).
        label->setPosition(at + Point(sign->getContentSize().width * (1 - sign->getAnchorPoint().x),
                                      -sign->getContentSize().height * sign->getAnchorPoint().y));
        label->setVisible(true);
        CreateAniForNum(label, sign, kShowSeconds, 0);
    }
}

void CMyWindRain::CreateAniForNum(NumberLabel* label, engine::Sprite* sign, float seconds, int) {
    for (engine::Node* n : {static_cast<engine::Node*>(label), static_cast<engine::Node*>(sign)}) {
        if (!n) continue;
        // MoveBy is relative, so each repeat carries on from where the last one ended, without a
        // jump back. The two nodes get separate actions because an action drives one target at a
        // time.
        if (engine::MoveBy* move = engine::MoveBy::create(seconds, Point(kDrift, 0)))
            n->runAction(engine::RepeatForever::create(move));
    }
}

void CMyWindRain::hideLater(float) {
    OPE_Hide();
}

void CMyWindRain::OPE_SetPosition() {
    for (engine::Node* n : getChildren()) n->setVisible(false);
}

// A pending hideLater is not cancelled here, which is why ShowGangPoint unschedules it before
// starting a new count.
void CMyWindRain::OPE_Hide() {
    for (engine::Node* n : getChildren()) {
        n->stopAllActions();
        n->setVisible(false);
    }
    setVisible(false);
}
