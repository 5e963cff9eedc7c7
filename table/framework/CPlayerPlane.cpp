/*
 * Builds the seat panel out of engine nodes and swaps what it shows as players come and go.
 * create() stores the sex before init(), which loads the frames and builds the head frame,
 * portrait and name label; updateplayer_() then fills them and clearplayer_() blanks them. Nodes
 * are mostly found again by tag, while the ellipsis and the badge are kept as members. The
 * horizontal scale of portrait and badge doubles as the flip state: a side at scale 0 is edge-on,
 * and showIdentity() and hideIdentity() read it to decide whether a flip may start.
 */
#include "table/framework/CPlayerPlane.h"

#include <new>

#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"

const char* const CPlayerPlane::kFontName = "Arial";

CPlayerPlane* CPlayerPlane::create(std::string name, int number, int sex) {
    CPlayerPlane* plane = new (std::nothrow) CPlayerPlane();
    if (!plane) return nullptr;
    // Must come before init(), which picks the portrait frame from m_nSex.
    plane->initPlayer(name, number, sex);
    return engine::finishCreate(plane, plane->init());
}

CPlayerPlane::~CPlayerPlane() = default;

void CPlayerPlane::initPlayer(std::string, int number, int sex) {
    m_nUserNumber = number;
    m_nSex = sex;
}

void CPlayerPlane::onEnter() {
    engine::Layer::onEnter();
}

engine::LabelTTF* CPlayerPlane::styledLabel(const char* text, const engine::Size& dimensions) {
    engine::LabelTTF* label =
        engine::LabelTTF::create(text, kFontName, kFontSize, dimensions, engine::TextHAlignment::Left);
    if (!label) return nullptr;
    label->setColor(engine::Color3B(180, 211, 156));
    label->setAnchorPoint(engine::Point(0, 0.5f));
    return label;
}

// Fails only when the name label can't be made. A missing ellipsis is tolerated, so the code that
// uses m_pEllipsis tests it for null.
bool CPlayerPlane::addNameLabels(const char* sample, float x, float y) {
    // The sample's measured size becomes the fixed box of the name label, and its width is the
    // limit that updateplayer_() compares names with.
    m_sampleSize = engine::LabelTTF::measureText(sample, kFontName, kFontSize);
    engine::LabelTTF* name = styledLabel(" ", m_sampleSize);
    if (!name) return false;
    const float height = name->getContentSize().height;
    // styledLabel() anchors at the left middle, so half the height is added to put the lower edge
    // on y: with y = 100 and a height of 24 the label sits at 112.
    name->setPosition(x, y + height / 2);
    addChild(name, 0, kNameTag);
    m_pEllipsis = styledLabel("...", engine::Size());
    if (m_pEllipsis) {
        m_pEllipsis->setVisible(false);
        m_pEllipsis->setPosition(x + m_sampleSize.width, y + height / 2);
        addChild(m_pEllipsis);
    }
    return true;
}

bool CPlayerPlane::init() {
    if (!engine::Layer::init()) return false;
    // The frames have to be in the cache before the sprites below ask for them by name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_widgets.plist");
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    engine::Sprite* head = engine::Sprite::createWithSpriteFrameName("game_headframe.png");
    engine::Sprite* portrait = engine::Sprite::createWithSpriteFrameName(portraitFrame(m_nSex));
    if (!head || !portrait) return false;
    head->setAnchorPoint(engine::Point(0, 0));
    head->setPosition(0, 0);
    addChild(head, 0, kHeadTag);
    const engine::Size hs = head->getContentSize();
    portrait->setPosition(hs.width / 2, hs.height / 2);
    // An empty seat shows the bare head frame; updateplayer_() reveals the portrait.
    portrait->setVisible(false);
    // The portrait hangs in the head frame rather than in the panel, so getPortrait() has to
    // search there, and the badge can share its centre.
    head->addChild(portrait, 0, kPortraitTag);
    if (!addNameLabels("wqn009", 3, hs.height)) return false;
    // The name stands on top of the head frame, so the heights add up: a frame of 100 and a label
    // of 24 give a panel height of 124.
    setContentSize(engine::Size(hs.width, hs.height + getNameLabel()->getContentSize().height));
    return true;
}

engine::Sprite* CPlayerPlane::getHead() const {
    return dynamic_cast<engine::Sprite*>(getChildByTag(kHeadTag));
}

engine::Sprite* CPlayerPlane::getPortrait() const {
    engine::Sprite* head = getHead();
    return head ? dynamic_cast<engine::Sprite*>(head->getChildByTag(kPortraitTag)) : nullptr;
}

engine::LabelTTF* CPlayerPlane::getNameLabel() const {
    return dynamic_cast<engine::LabelTTF*>(getChildByTag(kNameTag));
}

// Seats a player and puts the flip back to its start, with the portrait at full width and the
// badge edge-on, whatever was showing before. The third argument is not used here.
void CPlayerPlane::updateplayer_(const char* name, int sex, int) {
    engine::LabelTTF* label = getNameLabel();
    if (label) {
        const char* text = name ? name : "";
        const float width = engine::LabelTTF::measureText(text, kFontName, kFontSize).width;
        // Only a name strictly wider than the label's box gets the dots: with a box of 66, a name
        // of 66 goes without and one of 67 has them.
        if (m_pEllipsis) m_pEllipsis->setVisible(width > label->getDimensions().width);
        label->setString(text);
    }
    m_nSex = sex;
    if (engine::Sprite* portrait = getPortrait()) {
        portrait->setDisplayFrameWithName(portraitFrame(sex));
        portrait->setVisible(true);
        portrait->setScaleX(1.0f);
    }
    if (m_pIdentity) {
        m_pIdentity->setVisible(false);
        // Scale 0 marks the badge as down; with any other value showIdentity() would refuse to
        // flip.
        m_pIdentity->setScaleX(0.0f);
    }
}

void CPlayerPlane::clearplayer_() {
    if (engine::LabelTTF* label = getNameLabel()) label->setString(" ");
    if (m_pEllipsis) m_pEllipsis->setVisible(false);
    if (engine::Sprite* portrait = getPortrait()) {
        portrait->setVisible(false);
        portrait->setScaleX(1.0f);
    }
    if (m_pIdentity) m_pIdentity->setVisible(false);
}

bool CPlayerPlane::containsTouchLocation(engine::Touch* touch) {
    if (!touch) return false;
    const engine::Size& s = getContentSize();
    // The touch is converted relative to the anchor point, so the rectangle is centred on zero: a
    // 100 by 124 panel accepts x from -50 and y from -62. This fits a panel anchored at its
    // middle.
    return engine::Rect(-s.width / 2, -s.height / 2, s.width, s.height)
        .containsPoint(convertTouchToNodeSpaceAR(touch));
}

// Runs as the callback of both flips. The node arrives with horizontal scale 0, so it has to be
// made visible first for its widening to be seen.
void CPlayerPlane::flipBack(engine::Node* front) {
    if (!front) return;
    front->setVisible(true);
    front->runAction(engine::ScaleTo::create(0.3f, 1.0f, 1.0f));
}

void CPlayerPlane::showIdentity(const char* frame, const char*) {
    if (m_pIdentity && m_pIdentity->getScaleX() != 0.0f) {
        HC_LOGD("CPlayerPlane::showIdentity , the badge is up already");
        return;
    }
    engine::Sprite* head = getHead();
    engine::Sprite* portrait = getPortrait();
    if (!head || !portrait || !frame) return;
    if (!m_pIdentity) {
        m_pIdentity = engine::Sprite::createWithSpriteFrameName(frame);
        if (!m_pIdentity) return;
        // Stays hidden until the portrait has shrunk away; flipBack() makes it visible.
        m_pIdentity->setVisible(false);
        head->addChild(m_pIdentity, 0, kBadgeTag);
    } else if (!m_pIdentity->setDisplayFrameWithName(frame)) {
        return;
    }
    const engine::Size hs = head->getContentSize();
    m_pIdentity->setPosition(hs.width / 2, hs.height / 2);
    m_pIdentity->setScaleX(0.0f);
    engine::Sprite* badge = m_pIdentity;
    // The portrait narrows for 0.3 s, then the badge widens for 0.3 s, 0.6 s in all. The callback
    // holds plain pointers, so the badge has to stay in the head frame until then.
    portrait->runAction(
        engine::Sequence::createWithTwoActions(engine::ScaleTo::create(0.3f, 0.0f, 1.0f),
                                               engine::CallFunc::create([this, badge] { flipBack(badge); })));
}

void CPlayerPlane::hideIdentity() {
    engine::Sprite* portrait = getPortrait();
    // The portrait must be fully edge-on and the badge visible. A call while the portrait is still
    // narrowing, say at scale 0.5, is therefore ignored.
    if (!portrait || portrait->getScaleX() != 0.0f || !m_pIdentity || !m_pIdentity->isVisible()) {
        HC_LOGD("CPlayerPlane::hideIdentity , no badge up");
        return;
    }
    // Ends with the badge at scale 0 and the portrait at 1, which is the state that lets
    // showIdentity() run again.
    m_pIdentity->runAction(engine::Sequence::createWithTwoActions(
        engine::ScaleTo::create(0.3f, 0.0f, 1.0f),
        engine::CallFunc::create([this, portrait] { flipBack(portrait); })));
}
