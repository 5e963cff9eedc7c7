/*
 * Builds one seat panel and keeps its children in step with the seat's state. The creation order
 * matters: the player data is stored first, then init lays out the children from it. The setters
 * for banker, flowers and info store state without touching a child; updateplayer_ carries that
 * state to the screen, and clearplayer_ resets it and hides the children. The number and banker
 * children are looked up by tag each time, so a lookup may give null and its callers test for it.
 */
#include "table/mahjong/CMJPlayerPlane.h"

#include <cmath>
#include <new>

#include "hall/ui/NumberLabel.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"

CMJPlayerPlane* CMJPlayerPlane::createMJPlayer(std::string name, int kind, int number, int sex) {
    CMJPlayerPlane* plane = new (std::nothrow) CMJPlayerPlane();
    if (!plane) return nullptr;
    // Must come before init, because buildSeatPanel reads m_nKind for the layout and m_nSex for
    // the portrait.
    plane->initPlayer(name, kind, number, sex);
    return engine::finishCreate(plane, plane->init());
}

void CMJPlayerPlane::initPlayer(std::string name, int kind, int number, int sex) {
    CPlayerPlane::initPlayer(name, number, sex);
    m_nKind = kind;
}

// Changes state only; the children keep their old look until updateplayer_ or clearplayer_ runs.
void CMJPlayerPlane::reset() {
    m_nFlowerCount = 0;
    m_bShowInfo = false;
    m_bBanker = false;
}

bool CMJPlayerPlane::init() {
    if (!engine::Layer::init()) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_widgets.plist");
    // A static call: the setting belongs to Texture2D as a whole, not to this panel.
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    return buildSeatPanel();
}

NumberLabel* CMJPlayerPlane::getDeposit() const {
    return dynamic_cast<NumberLabel*>(getChildByTag(kDepositTag));
}

NumberLabel* CMJPlayerPlane::getFlowerCount() const {
    return dynamic_cast<NumberLabel*>(getChildByTag(kFlowerCountTag));
}

// The mark is a child of the head frame, not of the panel, so the lookup takes two steps and the
// mark moves with the head.
engine::Sprite* CMJPlayerPlane::getBankerMark() const {
    engine::Sprite* head = getHead();
    return head ? dynamic_cast<engine::Sprite*>(head->getChildByTag(kBankerTag)) : nullptr;
}

bool CMJPlayerPlane::buildSeatPanel() {
    engine::Sprite* head = engine::Sprite::createWithSpriteFrameName("game_headframe.png");
    engine::Sprite* portrait = engine::Sprite::createWithSpriteFrameName(portraitFrame(m_nSex));
    if (!head || !portrait) return false;
    const engine::Size hs = head->getContentSize();
    const float hw = hs.width, hh = hs.height;
    head->setAnchorPoint(engine::Point(0, 0));
    addChild(head, 0, kHeadTag);
    head->addChild(portrait, 0, kPortraitTag);
    portrait->setVisible(false);
    // Returns before the number and banker children are made. For this kind their getters find
    // nothing, which is why updateplayer_ and clearplayer_ have a separate branch for it.
    if (m_nKind == 3) {
        head->setPosition(0, 0);
        portrait->setPosition(hw / 2, hh / 2);
        setContentSize(hs);
        return true;
    }
    engine::Sprite* flower = engine::Sprite::createWithSpriteFrameName("game_flower.png");
    engine::Sprite* times = engine::Sprite::createWithSpriteFrameName("game_flower_x.png");
    NumberLabel* count =
        NumberLabel::create("game_mydeposit_num.plist", "game_mydeposit_num.png", "game_mydeposit_");
    NumberLabel* deposit =
        NumberLabel::create("game_deposit_num.plist", "game_deposit_num.png", "game_deposit_");
    engine::Sprite* banker = engine::Sprite::createWithSpriteFrameName("game_otherbanker.png");
    // One missing part fails the whole panel, before any of these five is attached or used.
    if (!flower || !times || !count || !deposit || !banker) return false;
    count->setNumber(0);
    deposit->setNumber(0);
    const float fw = flower->getContentSize().width, fh = flower->getContentSize().height;
    flower->setAnchorPoint(engine::Point(0.5f, 0.5f));
    times->setAnchorPoint(engine::Point(0, 0.5f));
    count->setAnchorPoint(engine::Point(0, 0.5f));
    banker->setAnchorPoint(engine::Point(0, 1));
    banker->setPosition(0, hh);
    banker->setVisible(false);
    head->addChild(banker, 1, kBankerTag);
    // Here y is the running bottom edge of the next part. With a flower 20 high and a deposit 16
    // high, the deposit sits at 22 and the head at 40. The name then starts above the portrait's
    // height, not the frame's. The head at x 8 in a width of hw + 16 leaves 8 on each side.
    if (m_nKind == 0 || m_nKind == 2) {
        flower->setPosition(fw / 2 + 2, fh / 2);
        times->setPosition(fw, fh / 2);
        count->setPosition(times->getPositionX() + times->getContentSize().width + 2, fh / 2);
        float y = fh + 2;
        deposit->setAnchorPoint(engine::Point(0.5f, 0));
        deposit->setPosition((hw + 16) / 2, y);
        y += deposit->getContentSize().height + 2;
        head->setPosition(8, y);
        portrait->setAnchorPoint(engine::Point(0, 0));
        portrait->setPosition(0, 0);
        y += portrait->getContentSize().height;
        if (!addNameLabels("wqn0098", 0, y)) return false;
        setContentSize(engine::Size(hw + 16, y + getNameLabel()->getContentSize().height));
    } else {
        head->setPosition(8, 0);
        portrait->setPosition(hw / 2, hh / 2);
        if (!addNameLabels("wqn009000", 0, hh)) return false;
        // The panel size is cut to whole units: a head 60.5 wide gives W = 204. The numbers are
        // placed back from the top right corner, so the flower's right edge lands at W - 58 and
        // its top edge at H - 30. The name label must exist by now, since its height goes into H.
        const float W = std::trunc(hw + 136 + 8);
        const float H = std::trunc(hh + getNameLabel()->getContentSize().height);
        flower->setPosition(W - 58 - fw / 2, H - 30 - fh / 2);
        // The left-anchored sign starts 2 inside the flower's right edge, so the two overlap
        // slightly.
        times->setPosition(flower->getPositionX() + fw / 2 - 2, flower->getPositionY());
        count->setPosition(times->getPositionX() + times->getContentSize().width + 2, flower->getPositionY());
        deposit->setAnchorPoint(engine::Point(0.5f, 1));
        deposit->setPosition(W - 50, H - 10);
        setContentSize(engine::Size(W, H));
    }
    // The numbers start hidden; updateplayer_ shows them once the show-info flag is on.
    for (engine::Node* n : {static_cast<engine::Node*>(flower), static_cast<engine::Node*>(times),
                            static_cast<engine::Node*>(count), static_cast<engine::Node*>(deposit)})
        n->setVisible(false);
    addChild(flower, 0, kFlowerTag);
    addChild(times, 0, kTimesTag);
    addChild(count, 0, kFlowerCountTag);
    addChild(deposit, 0, kDepositTag);
    return true;
}

void CMJPlayerPlane::showNumbers(bool show) {
    for (int tag : {kDepositTag, kFlowerTag, kTimesTag, kFlowerCountTag})
        if (engine::Node* n = getChildByTag(tag)) n->setVisible(show);
}

void CMJPlayerPlane::updateplayer_(const char* name, int sex, int deposit) {
    if (m_nKind == 3) {
        // The own seat's panel has no name: only the portrait and badge follow.
        m_nSex = sex;
        if (engine::Sprite* portrait = getPortrait()) {
            portrait->setDisplayFrameWithName(portraitFrame(sex));
            portrait->setVisible(true);
            // Restores full width whatever horizontal scale was left before, while the badge below
            // goes to zero width, so the portrait is the one that shows.
            portrait->setScaleX(1.0f);
        }
        if (m_pIdentity) {
            m_pIdentity->setVisible(false);
            m_pIdentity->setScaleX(0.0f);
        }
        return;
    }
    CPlayerPlane::updateplayer_(name, sex, deposit);
    if (NumberLabel* d = getDeposit()) d->setNumber(deposit);
    showNumbers(m_bShowInfo);
    // Written even while the numbers are hidden, so the count is current when they appear.
    if (NumberLabel* c = getFlowerCount()) c->setNumber(m_nFlowerCount);
    if (engine::Sprite* banker = getBankerMark()) banker->setVisible(m_bBanker);
}

void CMJPlayerPlane::clearplayer_() {
    // Resetting first keeps the next player on this seat from inheriting the flower count, banker
    // mark or show-info flag.
    reset();
    if (m_nKind == 3) {
        if (engine::Sprite* portrait = getPortrait()) {
            portrait->setVisible(false);
            portrait->setScaleX(1.0f);
        }
        if (m_pIdentity) m_pIdentity->setVisible(false);
        return;
    }
    CPlayerPlane::clearplayer_();
    showNumbers(false);
    if (engine::Sprite* banker = getBankerMark()) banker->setVisible(false);
}

void CMJPlayerPlane::showFlowerAni() {
    if (!m_bShowInfo) return;
    engine::Node* flower = getChildByTag(kFlowerTag);
    if (!flower) return;
    // A pop still running would compete with the new one for the scale. The restart goes from 0.1
    // up to 1.5 in 0.3 seconds, then settles at 1.0 in 0.2.
    flower->stopAllActions();
    flower->setScale(0.1f);
    flower->runAction(engine::Sequence::createWithTwoActions(engine::ScaleTo::create(0.3f, 1.5f),
                                                             engine::ScaleTo::create(0.2f, 1.0f)));
}
