/*
 * Draws one mahjong tile and places it on the table. Fresh is the full update: it sets the scale,
 * calls showId to rebuild the picture from area, seat, group kind and id, then takes the position
 * for the area and applies the z order. The overlay, shadow and flag are three sprites each tile
 * keeps for its whole life, putting them on and taking them off as children. The tan mark and the
 * mask share the overlay sprite, so a tile shows one of them at a time.
 */
#include "game/CGameCard.h"

#include <cstdio>
#include <new>

#include "game/CGameApp.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"

namespace {

// The highest id drawn with a face, inclusive; ids outside 0 to 151 count as unknown.
constexpr int kMaxShownID = 151;

engine::SpriteFrame* frameNamed(const char* name) {
    return engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
}

// Joins prefix, index and ending, so "hand_normal_" and 46 give hand_normal_46.png. The longest
// prefix used here has 12 characters, which leaves room in the 32 bytes for any int. A longer name
// would be cut by snprintf and not be found.
engine::SpriteFrame* faceFrame(const char* prefix, int r) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d%s", prefix, r, ".png");
    return frameNamed(name);
}

struct Visible {
    float left, bottom, right, top, W, H;
};

Visible visible() {
    engine::Director* d = engine::Director::getInstance();
    const engine::Point o = d->getVisibleOrigin();
    const engine::Size s = d->getVisibleSize();
    return {o.x, o.y, o.x + s.width, o.y + s.height, s.width, s.height};
}

// Half the drawn size of a scaled tile: 80 points at 0.75 give 30.
float halfScaled(float w, double s) {
    return static_cast<float>(static_cast<double>(w) * s / 2.0);
}

}  // namespace

// The scale is set after Reset, so a new tile starts at 1.0 whatever Reset does. The spacings stay
// 0 until the first Fresh.
CGameCard::CGameCard() {
    CGameCard::Reset();
    m_dScale = 1.0;
    for (int& v : m_nSpacing) v = 0;
}

// Balances the retains of createOverlays, which takes either all three references or none.
CGameCard::~CGameCard() {
    HC_SAFE_RELEASE(m_pOverlay);
    HC_SAFE_RELEASE(m_pShadow);
    HC_SAFE_RELEASE(m_pFlag);
}

bool CGameCard::createOverlays() {
    if (!createFaceSprites()) return false;
    m_pOverlay = engine::Sprite::create();
    m_pShadow = engine::Sprite::create();
    m_pFlag = engine::Sprite::create();
    if (!m_pOverlay || !m_pShadow || !m_pFlag) {
        // None of the sprites is retained yet at this point, so the pointers are cleared to keep
        // the destructor from releasing what the tile does not own.
        m_pOverlay = m_pShadow = m_pFlag = nullptr;
        return false;
    }
    // The sprites spend time without a parent; these references keep them alive while they are off
    // the tile.
    m_pOverlay->retain();
    m_pShadow->retain();
    m_pFlag->retain();
    return true;
}

// The picture stays the given frame, as showId is not called here, unlike in createMJCardWithID.
CGameCard* CGameCard::createGameCardWithSpriteFrame(int kind, float x, float y, const char* frame) {
    CGameCard* card = new (std::nothrow) CGameCard();
    if (!card) return nullptr;
    card->m_nKind = kind;
    card->setOrigin(x, y);
    card->m_nCardID = -1;
    const bool ok = frame && card->initWithSpriteFrameName(frame) && card->createOverlays();
    if (!ok) HC_LOGW("CGameCard::createGameCardWithSpriteFrame , no frame %s", frame ? frame : "(null)");
    return engine::finishCreate(card, ok);
}

CGameCard* CGameCard::createMJCardWithID(int id, const char* frame) {
    CGameCard* card = new (std::nothrow) CGameCard();
    if (!card) return nullptr;
    card->m_nCardID = id;
    const bool ok = frame && card->initWithSpriteFrameName(frame) && card->createOverlays();
    if (!ok) HC_LOGW("CGameCard::createMJCardWithID , no frame %s", frame ? frame : "(null)");
    card = engine::finishCreate(card, ok);
    if (card) card->showId();
    return card;
}

// Creates the application object if there is none yet.
CGameWinApp* CGameCard::GetGameWinApp() {
    return CGameApp::sharedVqGameWinApp();
}

void CGameCard::Reset() {
    CMJCard::Reset();
    m_cTan = 0;
}

// The tile's own sprites come off without cleanup because they are used again. Another child found
// under the overlay tag is not kept and is cleaned up.
void CGameCard::takeOverlaysOff() {
    for (engine::Sprite* s : {m_pOverlay, m_pShadow, m_pFlag})
        if (s && s->getParent() == this) removeChild(s, false);
    if (engine::Node* other = getChildByTag(kOverlayTag)) removeChild(other, true);
}

// Stretches a frame over the whole tile: an 80 x 120 tile and a 40 x 60 frame give a scale of 2
// both ways. Whatever overlay was on the tile is replaced, but if the frame is missing the old one
// stays. The zero tests avoid a division by an empty frame's size.
void CGameCard::putStretched(const char* frame) {
    engine::SpriteFrame* f = frameNamed(frame);
    if (!f || !m_pOverlay) return;
    if (m_pOverlay->getParent() == this) removeChild(m_pOverlay, false);
    if (engine::Node* other = getChildByTag(kOverlayTag)) removeChild(other, true);
    m_pOverlay->setDisplayFrame(f);
    m_pOverlay->setAnchorPoint(engine::Point(0, 1));
    const engine::Size tile = getContentSize();
    const engine::Size own = m_pOverlay->getContentSize();
    m_pOverlay->setScaleX(own.width > 0 ? tile.width / own.width : 1.0f);
    m_pOverlay->setScaleY(own.height > 0 ? tile.height / own.height : 1.0f);
    m_pOverlay->setPosition(0, tile.height);
    addChild(m_pOverlay, 2, kOverlayTag);
}

// Expects the shadow to be off the tile, since it adds the child without removing it first; showId
// sees to that with takeOverlaysOff. At z -1 it draws behind the tile.
void CGameCard::putShadow(const char* frame, bool own) {
    engine::SpriteFrame* f = frameNamed(frame);
    if (!f || !m_pShadow) return;
    m_pShadow->setDisplayFrame(f);
    const engine::Size tile = getContentSize();
    const engine::Size size = m_pShadow->getContentSize();
    // The own tile's shadow reaches 8 points below it and is 2 points wider; the others' lies
    // under the tile.
    const float w = own ? tile.width + 2 : tile.width;
    m_pShadow->setScaleX(size.width > 0 ? w / size.width : 1.0f);
    m_pShadow->setScaleY(size.height > 0 ? tile.height / size.height : 1.0f);
    m_pShadow->setAnchorPoint(engine::Point(0.5f, 0.5f));
    m_pShadow->setPosition(tile.width / 2, tile.height / 2 - (own ? 8 : 0));
    addChild(m_pShadow, -1, kShadowTag);
}

// Rebuilds the picture from nothing: old overlays and face come off first, so no mark of an
// earlier state remains. Marks that should last have to be kept in fields such as m_cTan and put
// on again here.
void CGameCard::showId() {
    setOpacity(255);
    takeOverlaysOff();
    takeFaceOff();
    // Both a face-up tile and an id in range are needed; otherwise most areas draw a back.
    const bool known = m_nFaceUp && m_nMJID >= 0 && m_nMJID <= kMaxShownID;
    const int r = GetResIndexByID(m_nMJID);
    const bool side = m_nSeat == 0 || m_nSeat == 2;
    switch (m_nArea) {
        case kAreaWall:
            showBase(frameNamed(side ? "deal02.png" : "deal13.png"));
            putShadow("other_shadow.png", false);
            break;
        case kAreaHand:
            if (m_nSeat >= 0 && m_nSeat <= 2) {
                static const char* const kSide[3] = {"side0.png", "side1.png", "side2.png"};
                // A standing tile of another seat shows that seat's picture whatever its id, so
                // its face is not given away.
                if (m_nGroupKind == kStanding) {
                    showBase(frameNamed(kSide[m_nSeat]));
                } else if (known) {
                    drawGroupFace(r);
                    // Remembers the mark: m_cTan stays 1 after the group kind changes, until
                    // RemoveTan or Reset clears it.
                    if (m_nGroupKind == kShownByTan) m_cTan = 1;
                    if (m_cTan) putStretched(m_nSeat == 1 ? "hand_tan.png" : "hand_tanh.png");
                } else {
                    showBase(frameNamed(side ? "back02.png" : "back13.png"));
                }
                putShadow("other_shadow.png", false);
            } else if (m_nSeat == 3) {
                if (m_nGroupKind != kStanding) {
                    if (known)
                        drawGroupFace(r);
                    else
                        showBase(frameNamed("back13.png"));
                } else if (known) {
                    showBase(frameNamed("hand_normal_base.png"));
                    putFace(faceFrame("hand_normal_", r), engine::Point(0, 0), 3, 2);
                    if (m_nJoker) putJokerMarker();
                    if (m_cTan) putStretched("hand_tan.png");
                    putShadow("my_shadow.png", true);
                    // The tan mark wins. putStretched would replace it with the mask, as both use
                    // the one overlay sprite.
                    if (m_nMasked) {
                        if (m_cTan)
                            HC_LOGW("CGameCard::showId , tile %d is both tan-marked and masked", m_nMJID);
                        else
                            putStretched("hand_mask.png");
                    }
                } else {
                    showBase(frameNamed("back13.png"));
                }
            }
            break;
        case kAreaDiscard:
            drawSeatFace(r);
            putShadow("other_shadow.png", false);
            break;
        case kAreaThrown:
            // An unknown tile is not left bare here: it gets the fixed picture hand_normal_46.png.
            showBase(frameNamed("showout_base.png"));
            if (known)
                putFace(faceFrame("hand_normal_", r), engine::Point(0, 0), 42, 26);
            else
                putFace(faceFrame("hand_normal_", 46), engine::Point(0, 0), 3, 4);
            break;
        case kAreaLaidDown:
            if (known) {
                drawSeatFace(r);
                // Seat 3 is left out, so its laid-down tiles get no tan mark from this redraw.
                if (m_nSeat != 3 && (m_nGroupKind == kShownByTan || m_cTan)) {
                    m_cTan = 1;
                    putStretched(m_nSeat == 1 ? "hand_tan.png" : "hand_tanh.png");
                }
            } else {
                showBase(frameNamed(side ? "back02.png" : "back13.png"));
            }
            break;
        case kAreaShow:
            showBase(frameNamed("hand_pgc_base.png"));
            // Tests the id alone, not m_nFaceUp, so a tile in this area shows its face even when
            // it is not marked face up.
            if (m_nMJID >= 0 && m_nMJID <= kMaxShownID)
                putFace(faceFrame("hand_pgc_", r), engine::Point(0, 1), 3, 63);
            break;
        default:
            break;
    }
    setScale(static_cast<float>(m_dScale));
}

void CGameCard::Fresh() {
    // Has to come before showId, which applies the scale, and before TP_GetCardPosition, which
    // computes with it. Only seats 0 and 2 are reduced.
    if (m_nArea == kAreaLaidDown && (m_nSeat == 0 || m_nSeat == 2)) m_dScale = 0.75;
    CalcStretchCardStyle();
    m_nSpacing[0] = 0;
    m_nSpacing[1] = 2;
    m_nSpacing[2] = 20;
    m_nSpacing[3] = 6;
    m_nSpacing[4] = 6;
    engine::Point at;
    switch (m_nArea) {
        case kAreaWall:
            showId();
            at = WA_GetCardPosition();
            break;
        case kAreaHand:
        case kAreaThrown:
            // A tile that is not shown is hidden without being redrawn or moved.
            if (!m_nShown) {
                setVisible(false);
                return;
            }
            showId();
            at = m_nArea == kAreaHand ? IN_GetCardPosition() : TH_GetCardPosition();
            break;
        case kAreaDiscard:
            showId();
            at = CA_GetCardPosition();
            break;
        case kAreaLaidDown:
            showId();
            at = TP_GetCardPosition();
            break;
        case kAreaShow:
            // Drawn and made visible, but its position and z order are left as they are.
            showId();
            m_bSelected = false;
            setVisible(true);
            return;
        default:
            setVisible(false);
            return;
    }
    setPosition(at);
    // Done after the position call, because TP_GetCardPosition also sets m_nZOrder.
    if (engine::Node* parent = getParent()) parent->reorderChild(this, m_nZOrder);
    m_bSelected = false;
    setVisible(true);
}

engine::Point CGameCard::IN_GetCardPosition() {
    // The standing rows and the meld blocks stand where the mahjong layer puts them; a tile a dance
    // shows keeps its place in the standing row.
    if (m_nGroupKind != kShownByTan) return CMJCard::IN_GetCardPosition();
    // The group kind is switched to standing for the base call and then put back. A return added
    // between the two would leave the tile with the wrong kind.
    m_nGroupKind = kStanding;
    const engine::Point at = CMJCard::IN_GetCardPosition();
    m_nGroupKind = kShownByTan;
    return at;
}

// Centre of tile k in a laid-down row of n. All tiles but the first are moved 8 points along the
// row, which sets the first one apart. With a step of 44, 14 tiles on a 1280-point width take 14 *
// 44 + 8 = 624 points, so seat 1 starts 328 points from the left edge. Seats 0 and 2 use the
// scaled half size, since Fresh reduces them.
engine::Point CGameCard::TP_GetCardPosition() {
    const Visible v = visible();
    const float w = getContentSize().width, h = getContentSize().height;
    const int n = m_nCount, k = m_nIndex;
    const double s = m_dScale;
    const int gap = k != 0 ? 8 : 0;
    switch (m_nSeat) {
        case 0:
            // This row grows upwards, so a falling z order puts lower tiles in front of higher
            // ones; seat 2 grows downwards and counts up for the same effect.
            m_nZOrder = 2400 - k;
            return {v.left + 100 + halfScaled(w, s), v.bottom + 176 + k * L(L35) + halfScaled(h, s) + gap};
        case 1:
            m_nZOrder = 2400 + k;
            return {v.left + (v.W - (n * L(L44) + 8)) / 2 + k * L(L44) + w / 2 + gap, v.top - 28 - h / 2};
        case 2:
            m_nZOrder = 2400 + k;
            return {v.right - 100 - halfScaled(w, s), v.top - 97 - k * L(L35) - halfScaled(h, s) - gap};
        default:
            // Base 2800 keeps this row in front of the other three, which count from 2400.
            m_nZOrder = 2800 - k;
            return {v.right - (v.W - (n * L(L44) + 8)) / 2 - k * L(L44) - w / 2 - gap, v.bottom + 50 + h / 2};
    }
}

// Does nothing if the mark is already set. On a masked tile the mark takes the mask's place.
void CGameCard::SetTan() {
    if (m_cTan == 1) return;
    m_cTan = 1;
    putStretched("hand_tan.png");
}

void CGameCard::RemoveTan() {
    if (m_cTan == 0) return;
    m_cTan = 0;
    // Removed without cleanup, as the tile still owns the sprite and puts it on again later.
    if (m_pOverlay && m_pOverlay->getParent() == this) removeChild(m_pOverlay, false);
}

// The flag has its own sprite at z 3, above the overlay at z 2, so it can show together with a tan
// mark or mask. showId takes it off and does not put it back, so it has to be loaded again after a
// redraw.
void CGameCard::LoadWeiCard() {
    engine::SpriteFrame* f = frameNamed("flag_wei.png");
    if (!f || !m_pFlag) return;
    if (m_pFlag->getParent() == this) removeChild(m_pFlag, false);
    if (engine::Node* other = getChildByTag(kFlagTag)) removeChild(other, true);
    m_pFlag->setDisplayFrame(f);
    m_pFlag->setAnchorPoint(engine::Point(0, 1));
    m_pFlag->setPosition(0, getContentSize().height);
    addChild(m_pFlag, 3, kFlagTag);
}
