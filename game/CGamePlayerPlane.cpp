/*
 * Adds three marks to a seat panel and works out where they stand by the head. Three flags hold
 * which marks are set, sprites made hidden by init and found by tag draw them, and flagPlaces
 * turns the flags into positions. The Show methods set a flag and go through showFlags, which lays
 * the marks out anew and then sets what is visible. The animation methods ask flagPlaces for the
 * layout as it will be with their mark added. With m_nKind 3 no mark sprites are made and these
 * steps end early.
 */
#include "game/CGamePlayerPlane.h"

#include <cmath>
#include <new>

#include "hall/ui/NumberLabel.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"

CGamePlayerPlane* CGamePlayerPlane::createMJPlayer(std::string name, int drawIndex, int number, int sex) {
    CGamePlayerPlane* plane = new (std::nothrow) CGamePlayerPlane();
    if (!plane) return nullptr;
    // The seat's data goes in before init runs, because init already branches on m_nKind and lays
    // out the marks.
    plane->CMJPlayerPlane::initPlayer(name, drawIndex, number, sex);
    return engine::finishCreate(plane, plane->init());
}

bool CGamePlayerPlane::CMJPlayerPlaneinit() {
    if (!CMJPlayerPlane::init()) return false;
    if (m_nKind == 3) return true;
    // The variant's flower picture, and its count in the small deposit digits.
    if (auto* flower = dynamic_cast<engine::Sprite*>(getChildByTag(kFlowerTag)))
        flower->setDisplayFrameWithName("flower.png");
    // The new label takes over the old one's anchor, position and tag. They are copied before the
    // old label is removed, and if no new label can be made the old one stays in use.
    if (NumberLabel* old = getFlowerCount()) {
        NumberLabel* count =
            NumberLabel::create("game_deposit_num.plist", "game_deposit_num.png", "game_deposit_");
        if (count) {
            count->setAnchorPoint(old->getAnchorPoint());
            count->setPosition(old->getPosition());
            count->setNumber(0);
            count->setVisible(false);
            old->removeFromParent();
            addChild(count, 0, kFlowerCountTag);
        }
    }
    return true;
}

bool CGamePlayerPlane::init() {
    if (!CMJPlayerPlaneinit()) return false;
    if (m_nKind == 3) return true;
    const struct {
        int tag;
        const char* frame;
    } flags[] = {{kSingFlagTag, "flag_sing.png"},
                 {kDanceFlagTag, "flag_dance.png"},
                 {kTianJiaoFlagTag, "flag_jiao.png"}};
    for (const auto& f : flags) {
        engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(f.frame);
        // An empty sprite keeps the tag leading to a node when the picture is not found;
        // flagPlaces gives no places without the dance sprite, whose width it uses.
        if (!s) s = engine::Sprite::create();
        s->setAnchorPoint(engine::Point(0, 1));
        s->setVisible(false);
        addChild(s, 1, f.tag);
    }
    calcSingDanceTianJiaoPosition();
    return true;
}

engine::Sprite* CGamePlayerPlane::flag(int tag) const {
    return dynamic_cast<engine::Sprite*>(getChildByTag(tag));
}

void CGamePlayerPlane::reset() {
    CMJPlayerPlane::reset();
    m_bTianJiao = m_bSing = m_bDance = false;
}

void CGamePlayerPlane::flagPlaces(bool tianjiao, bool sing, bool dance, engine::Point& singDance,
                                  engine::Point& tj) const {
    engine::Sprite* head = getHead();
    engine::Sprite* danceFlag = flag(kDanceFlagTag);
    // Neither point is written here, so the caller keeps the values its points were constructed
    // with.
    if (!head || !danceFlag) return;
    const int k = (tianjiao ? 1 : 0) + (sing ? 1 : 0) + (dance ? 1 : 0);
    const float hx = head->getPositionX(), hy = head->getPositionY();
    const float hw = head->getContentSize().width, hh = head->getContentSize().height;
    const float dw = danceFlag->getContentSize().width;
    // A mark stands at the head's top right. With the head at 100, 50, sized 80 by 80, and a dance
    // mark 30 wide, a single mark goes to 210, 130. With two marks, sing or dance takes 180, 130
    // and tianjiao keeps 210, 130.
    if (m_nKind == 1 || m_nKind == 3) {
        const float right = hx + hw;
        const float top = hy + hh;
        if (k <= 1) {
            singDance = tj = engine::Point(right + dw, top);
        } else {
            singDance = engine::Point(right, top);
            tj = engine::Point(right + dw, top);
        }
    } else {
        if (k <= 1) {
            // Centres a single mark on the head and drops the fraction: head x 100, width 80 and
            // mark width 30 give 125.
            const float x = std::trunc(hx + hw / 2 - dw / 2);
            singDance = tj = engine::Point(x, hy);
        } else {
            singDance = engine::Point(0, hy);
            // The tianjiao mark overlaps its neighbour by 2: with a mark 30 wide it starts at 28.
            tj = engine::Point(dw - 2, hy);
        }
    }
}

void CGamePlayerPlane::calcSingDanceTianJiaoPosition() {
    if (m_nKind == 3) return;
    engine::Point singDance, tj;
    flagPlaces(m_bTianJiao, m_bSing, m_bDance, singDance, tj);
    if (engine::Sprite* s = flag(kSingFlagTag)) s->setPosition(singDance);
    if (engine::Sprite* s = flag(kDanceFlagTag)) s->setPosition(singDance);
    if (engine::Sprite* s = flag(kTianJiaoFlagTag)) s->setPosition(tj);
}

void CGamePlayerPlane::calcSingPositionForAni(float& x, float& y) {
    x = y = 0;
    if (m_nKind == 3) return;
    engine::Point singDance, tj;
    // Sing is passed as true although m_bSing may still be false, so the target is the place after
    // the declaration. With tianjiao already set the count is 2, not 1, and the side-by-side
    // layout applies.
    flagPlaces(m_bTianJiao, true, m_bDance, singDance, tj);
    x = getPositionX() + singDance.x;
    y = getPositionY() + singDance.y;
}

void CGamePlayerPlane::calcDancePositionForAni(float& x, float& y) {
    x = y = 0;
    if (m_nKind == 3) return;
    engine::Point singDance, tj;
    flagPlaces(m_bTianJiao, m_bSing, true, singDance, tj);
    x = getPositionX() + singDance.x;
    y = getPositionY() + singDance.y;
}

void CGamePlayerPlane::calcTianJiaoPositionForAni(float& x, float& y) {
    x = y = 0;
    if (m_nKind == 3) return;
    engine::Point singDance, tj;
    flagPlaces(true, m_bSing, m_bDance, singDance, tj);
    // The marks' height is the sing mark's.
    x = getPositionX() + tj.x;
    // flagPlaces gives both points the same y in each of its layouts, so either would serve.
    y = getPositionY() + singDance.y;
}

void CGamePlayerPlane::showFlags() {
    if (m_nKind == 3) return;
    // The layout comes first because a newly set mark can also move one that is already showing,
    // from the single place to the paired one.
    calcSingDanceTianJiaoPosition();
    if (engine::Sprite* s = flag(kTianJiaoFlagTag)) s->setVisible(m_bTianJiao);
    if (engine::Sprite* s = flag(kSingFlagTag)) s->setVisible(m_bSing);
    if (engine::Sprite* s = flag(kDanceFlagTag)) s->setVisible(m_bDance);
}

void CGamePlayerPlane::ShowTianJiaoFlag() {
    m_bTianJiao = true;
    showFlags();
}

// Hides the sprite only. m_bTianJiao stays set, so the layout still counts the mark and the next
// showFlags shows it again; setTianJiao(false) or reset clears it. The other two Hide methods work
// the same way.
void CGamePlayerPlane::HideTianJiaoFlag() {
    if (engine::Sprite* s = flag(kTianJiaoFlagTag)) s->setVisible(false);
}

void CGamePlayerPlane::ShowSingFlag() {
    m_bSing = true;
    showFlags();
}

void CGamePlayerPlane::HideSingFlag() {
    if (engine::Sprite* s = flag(kSingFlagTag)) s->setVisible(false);
}

void CGamePlayerPlane::ShowDanceFlag() {
    m_bDance = true;
    showFlags();
}

void CGamePlayerPlane::HideDanceFlag() {
    if (engine::Sprite* s = flag(kDanceFlagTag)) s->setVisible(false);
}

void CGamePlayerPlane::updateplayer_(const char* name, int sex, int deposit) {
    CMJPlayerPlane::updateplayer_(name, sex, deposit);
    if (m_nKind == 3) return;
    // This comes after the base's update so that the flower, the times and the count end up hidden
    // whatever the base did with them.
    if (engine::Node* flower = getChildByTag(kFlowerTag)) flower->setVisible(false);
    if (engine::Node* times = getChildByTag(kTimesTag)) times->setVisible(false);
    if (NumberLabel* count = getFlowerCount()) {
        count->setNumber(m_nFlowerCount);
        count->setVisible(false);
    }
    showFlags();
}

void CGamePlayerPlane::clearplayer_() {
    CMJPlayerPlane::clearplayer_();
    // reset clears the flags but leaves the sprites alone, so they are hidden one by one below.
    reset();
    for (int tag : {kTianJiaoFlagTag, kSingFlagTag, kDanceFlagTag})
        if (engine::Sprite* s = flag(tag)) s->setVisible(false);
}
