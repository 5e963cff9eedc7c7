/*
 * Draws one tile and works out where it stands on the table. The owner fills in the area, seat,
 * index, count and flags, then calls Fresh(), which scales the lengths, lets showId() choose the
 * base frame and face, and asks the position method of the area for a place. Drawing has to come
 * before placing, because the positions use the content size of the base frame just set. Sprite
 * frames are shared by all cards through tables in this file and stay retained until
 * ReloadFrames(). Seats 0 and 2 are the columns at the left and right, 1 and 3 the rows at the top
 * and bottom.
 */
#include "table/mahjong/CMJCard.h"

#include <cstdio>
#include <new>

#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"

namespace {

// Face indices run from 0 to 46. GetResIndexByID() must stay within this range, as it sizes the
// frame table.
constexpr int kResCount = 47;
constexpr int kMaxShownID = 151;
// 60 per cent of the full 255.
constexpr uint8_t kMaskedOpacity = 153;

// Layout bases, in the order of the length fields; a frame 320 high or less uses the reduced three.
const int kBases[CMJCard::kLengthCount] = {78, 114, 21, 36, 26, 27, 9,  35, 60, 15, 44, 50, 14, 35,
                                           60, 15,  44, 50, 14, 26, 50, 28, 53, 62, 14, 26, 50, 28};

// Frames looked up once by name and kept (retained) until ReloadFrames.
enum Family { kHandNormal, kHandSelect, kHandPgc, kMiddle0, kMiddle1, kMiddle2, kMiddle3, kFamilyCount };
// Must follow the order of Family. face() adds the index and the extension, so index 5 of the
// first family is "hand_normal_5.png".
const char* const kFamilyPrefix[kFamilyCount] = {"hand_normal_", "hand_select_", "hand_pgc_", "middle0_",
                                                 "middle1_",     "middle2_",     "middle3_"};
enum Fixed {
    kDeal02,
    kDeal13,
    kSide0,
    kSide1,
    kSide2,
    kBack02,
    kBack13,
    kHandNormalBase,
    kHandSelectBase,
    kHandPgcBase,
    kMiddle02Base,
    kMiddle13Base,
    kShowoutBase,
    kHandJoker,
    kFixedCount
};
// Must follow the order of Fixed; an entry added to one needs its partner at the same place in the
// other.
const char* const kFixedName[kFixedCount] = {"deal02.png",
                                             "deal13.png",
                                             "side0.png",
                                             "side1.png",
                                             "side2.png",
                                             "back02.png",
                                             "back13.png",
                                             "hand_normal_base.png",
                                             "hand_select_base.png",
                                             "hand_pgc_base.png",
                                             "middle02_base.png",
                                             "middle13_base.png",
                                             "showout_base.png",
                                             "hand_joker.png"};

// A null slot means not looked up yet or not found.
engine::SpriteFrame* g_faces[kFamilyCount][kResCount] = {};
engine::SpriteFrame* g_fixed[kFixedCount] = {};

// The slot is passed by reference so that a found frame is stored for later calls. A miss is not
// remembered: the name is tried again next time, which lets a sheet loaded later supply it. The
// retain keeps the frame valid even if the cache drops it.
engine::SpriteFrame* lookUp(engine::SpriteFrame*& slot, const char* name) {
    if (!slot) {
        slot = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
        if (slot) slot->retain();
    }
    return slot;
}

// An index outside the table gives null, which putFace() treats as no face. A filled slot is
// returned before the name is built, so formatting happens only until the frame is found. The
// longest name needs 12 + 2 + 4 characters and a terminator, well within the buffer.
engine::SpriteFrame* face(Family family, int r) {
    if (r < 0 || r >= kResCount) return nullptr;
    engine::SpriteFrame*& slot = g_faces[family][r];
    if (slot) return slot;
    char name[32];
    std::snprintf(name, sizeof name, "%s%d%s", kFamilyPrefix[family], r, ".png");
    return lookUp(slot, name);
}

engine::SpriteFrame* fixed(Fixed f) {
    return lookUp(g_fixed[f], kFixedName[f]);
}

struct Visible {
    float left, bottom, right, top, cx, cy, W, H;
};

// Read afresh on each call, so positions follow the current visible area, including an origin that
// is not zero.
Visible visible() {
    engine::Director* d = engine::Director::getInstance();
    const engine::Point o = d->getVisibleOrigin();
    const engine::Size s = d->getVisibleSize();
    return {o.x,     o.y,     o.x + s.width, o.y + s.height, o.x + s.width / 2, o.y + s.height / 2,
            s.width, s.height};
}

// w * s / 2 in double precision, as a float.
float halfScaled(float w, double s) {
    return static_cast<float>(static_cast<double>(w) * s / 2.0);
}

}  // namespace

// Empties both tables, so the next draw looks the names up again and picks up newly loaded sheets.
// Cards already drawn are not redrawn here; they need another Fresh() or showId().
void CMJCard::ReloadFrames() {
    for (auto& family : g_faces)
        for (engine::SpriteFrame*& f : family) HC_SAFE_RELEASE_NULL(f);
    for (engine::SpriteFrame*& f : g_fixed) HC_SAFE_RELEASE_NULL(f);
}

CMJCard::CMJCard() {
    Reset();
    // Reset() leaves the spacing alone, so it is cleared here once.
    for (int& v : m_nSpacing) v = 0;
}

CMJCard::~CMJCard() {
    HC_SAFE_RELEASE(m_pFace);
    HC_SAFE_RELEASE(m_pJoker);
}

// The face and joker sprites are taken off and put back at each redraw. The card's own reference
// keeps them alive while they have no parent. On failure both pointers are cleared before any
// retain, so the destructor has nothing to release.
bool CMJCard::createFaceSprites() {
    m_pFace = engine::Sprite::create();
    m_pJoker = engine::Sprite::create();
    if (!m_pFace || !m_pJoker) {
        m_pFace = m_pJoker = nullptr;
        return false;
    }
    m_pFace->retain();
    m_pJoker->retain();
    return true;
}

CMJCard* CMJCard::createMJCardWithSpriteFrame(int kind, float x, float y, const char* frame) {
    CMJCard* card = new (std::nothrow) CMJCard();
    if (!card) return nullptr;
    card->m_nKind = kind;
    card->setOrigin(x, y);
    card->m_nCardID = -1;
    card->m_bSpare = false;
    const bool ok = frame && card->initWithSpriteFrameName(frame) && card->createFaceSprites();
    if (!ok) HC_LOGW("CMJCard::createMJCardWithSpriteFrame , no frame %s", frame ? frame : "(null)");
    return engine::finishCreate(card, ok);
}

// The id goes into m_nCardID, while faces are drawn from m_nMJID, which is still unknown here. As
// the area is still kAreaFree, showId() leaves the given frame in place and only sets opacity and
// scale.
CMJCard* CMJCard::createMJCardWithID(int id, const char* frame) {
    CMJCard* card = new (std::nothrow) CMJCard();
    if (!card) return nullptr;
    card->m_nCardID = id;
    const bool ok = frame && card->initWithSpriteFrameName(frame) && card->createFaceSprites();
    if (!ok) HC_LOGW("CMJCard::createMJCardWithID , no frame %s", frame ? frame : "(null)");
    card = engine::finishCreate(card, ok);
    if (card) card->showId();
    return card;
}

// Maps a tile id to its face index. The first three ranges hold four ids per face: 40 gives 40 % 9
// + 9 = 13. The next range repeats every seven, so 108 and 115 both give 27. Ids 136 to 147 have a
// face each, 34 to 45. An id outside the ranges gives 0, the same as id 0, so callers check the id
// before they use the result.
int CMJCard::GetResIndexByID(int id) {
    if (id >= 0 && id <= 35) return id % 9;
    if (id >= 36 && id <= 71) return id % 9 + 9;
    if (id >= 72 && id <= 107) return id % 9 + 18;
    if (id >= 108 && id <= 135) return (id - 108) % 7 + 27;
    if (id >= 136 && id <= 147) return id - 102;
    if ((id >= 148 && id <= 151) || id == kUnknownID) return 46;
    return 0;
}

// Returns the card to an unplaced, unknown tile. The kind, card id, spacing and sprites are kept,
// and the picture does not change until the next draw. The lengths become zero, so
// CalcStretchCardStyle() must run before a position is asked for.
void CMJCard::Reset() {
    m_nMJID = kUnknownID;
    m_nFaceUp = 0;
    m_nOrientation = 0;
    m_nActive = 0;
    m_nShown = 0;
    m_nMasked = 0;
    m_nClaimPos = 0;
    m_nGroupKind = kStanding;
    m_nSeat = -1;
    m_nJoker = 0;
    m_nIndex = -1;
    m_nCount = 0;
    m_dScale = 1.0;
    m_nZOrder = 0;
    m_nArea = kAreaFree;
    for (int& v : m_nLength) v = 0;
    m_bSelected = false;
}

void CMJCard::CalcStretchCardStyle() {
    // Tests the height of the window's frame, not the visible size used for placing.
    const bool small = engine::Director::getInstance()->getOpenGLView()->getFrameSize().height <= 320;
    for (int i = 0; i < kLengthCount; ++i) {
        int base = kBases[i];
        if (small && i == L78) base = 76;
        if (small && i == L114) base = 112;
        if (small && i == L53) base = 49;
        // Fractions are dropped: at scale 0.8 a base of 78 gives 62, and the reduced 76 gives 60.
        m_nLength[i] = static_cast<int>(m_dScale * base);
    }
}

void CMJCard::takeFaceOff() {
    // The card's own sprites go first and without cleanup, as they will be used again. They carry
    // tags 1 and 2, so the removals by tag below would otherwise catch them.
    if (m_pFace && m_pFace->getParent() == this) removeChild(m_pFace, false);
    if (m_pJoker && m_pJoker->getParent() == this) removeChild(m_pJoker, false);
    // Parts another hand may have put on (a variant's or CCard's third part).
    if (engine::Node* other = getChildByTag(1)) removeChild(other, true);
    if (engine::Node* other = getChildByTag(2)) removeChild(other, true);
    if (engine::Node* other = getChildByTag(3)) removeChild(other, true);
}

void CMJCard::showBase(engine::SpriteFrame* frame) {
    // Without a frame the card keeps the base it already shows.
    if (frame) setDisplayFrame(frame);
}

// The point is measured in the card's own unscaled units. Opacity is set back to 255 because an
// earlier masked draw may have dimmed the sprite. It must be off the card by now, which
// takeFaceOff() sees to. A missing frame leaves the base blank.
void CMJCard::putFace(engine::SpriteFrame* frame, const engine::Point& anchor, float x, float y) {
    if (!frame || !m_pFace) return;
    m_pFace->setDisplayFrame(frame);
    m_pFace->setAnchorPoint(anchor);
    m_pFace->setPosition(x, y);
    m_pFace->setOpacity(255);
    addChild(m_pFace, 0, 1);
}

void CMJCard::putJokerMarker() {
    engine::SpriteFrame* frame = fixed(kHandJoker);
    if (!frame || !m_pJoker) return;
    m_pJoker->setDisplayFrame(frame);
    m_pJoker->setAnchorPoint(engine::Point(0, 1));
    // Anchored by its upper left corner to the top of the card. The height comes from the base
    // frame, so the base has to be set first. The marker's z of 1 puts it over the face.
    m_pJoker->setPosition(0, getContentSize().height);
    addChild(m_pJoker, 1, 2);
}

// Draws a tile of a claimed group by its orientation, not by its seat. The face family is the one
// two places on: orientation 1 uses the middle13 base with a middle3 face. When the orientation
// equals the seat only the base is drawn. The face hangs from its upper left corner, at 49 or 63
// according to the base.
void CMJCard::drawGroupFace(int r) {
    static const Fixed kBase[4] = {kMiddle02Base, kMiddle13Base, kMiddle02Base, kMiddle13Base};
    static const Family kFace[4] = {kMiddle2, kMiddle3, kMiddle0, kMiddle1};
    const int o = m_nOrientation;
    if (o < 0 || o > 3) return;
    showBase(fixed(kBase[o]));
    if (o == m_nSeat) return;
    putFace(face(kFace[o], r), engine::Point(0, 1), 2, kBase[o] == kMiddle02Base ? 49 : 63);
}

// Draws an open tile by its seat, with the face family of the same number. An id outside 0 to 151
// still gets the base, but no face.
void CMJCard::drawSeatFace(int r) {
    static const Family kFace[4] = {kMiddle0, kMiddle1, kMiddle2, kMiddle3};
    if (m_nSeat < 0 || m_nSeat > 3) return;
    const bool side = m_nSeat == 0 || m_nSeat == 2;
    showBase(fixed(side ? kMiddle02Base : kMiddle13Base));
    if (m_nMJID < 0 || m_nMJID > kMaxShownID) return;
    putFace(face(kFace[m_nSeat], r), engine::Point(0, 1), 2, side ? 49 : 63);
}

// Rebuilds the picture from the current fields. The old face is removed first, so the cases that
// draw only a base, or nothing, do not keep a stale one.
void CMJCard::showId() {
    setOpacity(255);
    takeFaceOff();
    const bool known = m_nMJID >= 0 && m_nMJID <= kMaxShownID;
    const int r = GetResIndexByID(m_nMJID);
    switch (m_nArea) {
        case kAreaWall:
            showBase(fixed(m_nSeat == 0 || m_nSeat == 2 ? kDeal02 : kDeal13));
            break;
        case kAreaHand:
            if (m_nSeat >= 0 && m_nSeat <= 2) {
                // Standing tiles of seats 0 to 2 show their side even when m_nFaceUp is set; only
                // claimed groups can open here.
                if (m_nGroupKind == kStanding) {
                    static const Fixed kSide[3] = {kSide0, kSide1, kSide2};
                    showBase(fixed(kSide[m_nSeat]));
                } else if (m_nFaceUp && known) {
                    drawGroupFace(r);
                } else {
                    showBase(fixed(m_nSeat == 1 ? kBack13 : kBack02));
                }
            } else if (m_nSeat == 3) {
                if (m_nGroupKind != kStanding) {
                    if (m_nFaceUp && known)
                        drawGroupFace(r);
                    else
                        showBase(fixed(kBack13));
                } else if (m_nFaceUp && known) {
                    showBase(fixed(kHandNormalBase));
                    putFace(face(kHandNormal, r), engine::Point(0, 0), 3, 2);
                    if (m_nJoker) putJokerMarker();
                    if (m_nMasked) {
                        setOpacity(kMaskedOpacity);
                        // putFace() has just set the face to 255, so it has to be dimmed along
                        // with the base.
                        if (m_pFace) m_pFace->setOpacity(kMaskedOpacity);
                    }
                }
            }
            break;
        case kAreaDiscard:
        case kAreaLaidDown:
            drawSeatFace(r);
            break;
        case kAreaThrown:
            showBase(fixed(kShowoutBase));
            if (known)
                putFace(face(kHandNormal, r), engine::Point(0, 0), 42, 26);
            else
                putFace(face(kHandNormal, 46), engine::Point(0, 0), 3, 4);
            break;
        case kAreaShow:
            if (known) {
                showBase(fixed(kHandPgcBase));
                putFace(face(kHandPgc, r), engine::Point(0, 1), 3, 63);
            }
            break;
        default:
            break;
    }
    // Scales the whole card, face included, which is why the offsets above are written for full
    // size.
    setScale(static_cast<float>(m_dScale));
}

// Swaps in the larger hand picture, for a known tile that is face up. Neither the position nor
// m_bSelected changes, so the caller looks after those; the next showId() brings back the normal
// picture.
void CMJCard::LoadBigHandCard() {
    if (!m_nFaceUp || m_nMJID < 0 || m_nMJID > kMaxShownID) return;
    takeFaceOff();
    showBase(fixed(kHandSelectBase));
    putFace(face(kHandSelect, GetResIndexByID(m_nMJID)), engine::Point(0, 0), 3, 2);
    if (m_nJoker) putJokerMarker();
}

void CMJCard::LoadJokerCard() {
    takeFaceOff();
    // Index 42 is the face GetResIndexByID() gives for id 144. The base stays as it is.
    putFace(face(kHandNormal, 42), engine::Point(0, 0), 3, 2);
}

// Brings the card in line with its fields: lengths, then picture, then position, then drawing
// order. Unshown hand and thrown cards are hidden without being drawn. A card in kAreaShow is
// drawn but not moved, so its owner has to place it.
void CMJCard::Fresh() {
    CalcStretchCardStyle();
    m_nSpacing[0] = 0;
    m_nSpacing[1] = 0;
    m_nSpacing[2] = 20;
    m_nSpacing[3] = 6;
    m_nSpacing[4] = 6;
    engine::Point at;
    switch (m_nArea) {
        case kAreaWall:
            showId();
            at = WA_GetCardPosition();
            break;
        case kAreaDiscard:
            showId();
            at = CA_GetCardPosition();
            break;
        case kAreaLaidDown:
            showId();
            at = TP_GetCardPosition();
            break;
        case kAreaHand:
        case kAreaThrown:
            if (!m_nShown) {
                setVisible(false);
                return;
            }
            showId();
            at = m_nArea == kAreaHand ? IN_GetCardPosition() : TH_GetCardPosition();
            break;
        case kAreaShow:
            showId();
            m_bSelected = false;
            setVisible(true);
            return;
        default:
            setVisible(false);
            return;
    }
    setPosition(at);
    // Comes after the position call, because most position methods also set m_nZOrder. Those for
    // the wall and the thrown tile do not, so such cards keep their last value.
    if (engine::Node* parent = getParent()) parent->reorderChild(this, m_nZOrder);
    m_bSelected = false;
    setVisible(true);
}

// The coordinate from which a seat's claimed groups are counted: y for seats 0 and 2, x for the
// others. Seats 0 and 1 count down from it, seats 2 and 3 up.
int CMJCard::IN_GetCPGHandPos(int seat) {
    const Visible v = visible();
    switch (seat) {
        case 0:
            return static_cast<int>(v.top - 60);
        case 1:
            return static_cast<int>(v.right - 248);
        case 2:
            return static_cast<int>(v.bottom + 160);
        default:
            return static_cast<int>(v.left + 100);
    }
}

engine::Point CMJCard::WA_GetCardPosition() {
    const Visible v = visible();
    const float w = getContentSize().width, h = getContentSize().height;
    // The wall is built of stacks of two, and q is the stack. Of each pair the even index is the
    // upper tile: k = 4 and k = 5 share stack 2, with 5 lower by L9.
    const int n = m_nCount, k = m_nIndex, q = k / 2;
    // Margins that centre the wall. At scale 1 with n = 28 and a width of 1280: 14 * 26 + 2 * 36 =
    // 436, leaving 422 on either side. The 35 added to each y below lifts the whole wall.
    const int mx = static_cast<int>((v.W - (n / 2) * L(L26) - 2 * L(L36)) / 2);
    const int my = static_cast<int>((v.H - (n / 2) * L(L21) - 2 * L(L9)) / 2);
    const bool even = k % 2 == 0;
    switch (m_nSeat) {
        case 0:
            return {v.left + mx + w / 2, v.bottom + my + 35 + q * L(L21) + h / 2 + (even ? L(L9) : 0)};
        case 1:
            return {v.left + mx + L(L36) + q * L(L26) + w / 2, v.top - my + 35 - h / 2 - (even ? 0 : L(L9))};
        case 2:
            return {v.right - mx - w / 2, v.top - my + 35 - q * L(L21) - h / 2 - (even ? 0 : L(L9))};
        default:
            return {v.right - mx - L(L36) - q * L(L26) - w / 2,
                    v.bottom + my + 35 + h / 2 + (even ? L(L9) : 0)};
    }
}

engine::Point CMJCard::IN_GetCardPosition() {
    const Visible v = visible();
    const float w = getContentSize().width, h = getContentSize().height;
    const int k = m_nIndex;
    // In a standing hand index 0 is set apart from the rest by a gap of 10 or 12. The z values
    // make a tile lower on the screen cover the one above it in the side columns.
    if (m_nGroupKind == kStanding) {
        const int n = m_nCount;
        switch (m_nSeat) {
            case 0:
                m_nZOrder = 2400 - k;
                return {v.left + 100 + w / 2, v.bottom + 176 + k * L(L28) + h / 2 + (k != 0 ? 12 : 0)};
            case 1: {
                m_nZOrder = 2400 + k;
                const engine::Size frame = engine::Director::getInstance()->getOpenGLView()->getFrameSize();
                // Starts the row further left on squarer screens: 1024 x 768 gives 130, 1280 x 720
                // gives 210. A 480 x 320 screen is also squarer but not wide enough, so it gets
                // 210.
                const int B = frame.width / frame.height < 1.66f && frame.width > 532 ? 130 : 210;
                return {v.left + B + 10 + k * L(L53) + w / 2 + (k != 0 ? 10 : 0), v.top - 16 - h / 2};
            }
            case 2:
                m_nZOrder = 2400 + k;
                return {v.right - 100 - w / 2, v.top - 72 - k * L(L28) - h / 2 - (k != 0 ? 12 : 0)};
            default:
                m_nZOrder = 2800 - k;
                // Counted from the right end. At scale 1 with n = 14 and a width of 1280 the row
                // takes 14 * 78 + 12 = 1104, so tile 0 ends 88 from the right edge and tile 1
                // starts 12 further left than plain spacing would put it.
                return {v.right - (v.W - (n * L(L78) + 12)) / 2 - k * L(L78) - w / 2 - (k != 0 ? 12 : 0),
                        v.bottom + 50 + h / 2};
        }
    }
    const int P = IN_GetCPGHandPos(m_nSeat);
    // For claimed groups m_nCount is the number of the group along the row, not a count of tiles,
    // and m_nIndex is the tile within the group.
    const int g = m_nCount, c = m_nClaimPos;
    const double s = m_dScale;
    const bool side = m_nSeat == 0 || m_nSeat == 2;
    const int a = side ? L(L35) : L(L44);  // one tile along the row
    const int b = side ? L(L50) : L(L60);  // the claimed tile across it
    const int D = 2 * a + b;
    int o = 0;
    if (c == 0) {
        static const int kZero = 0;
        // With the claimed tile first, the others move along by its greater length. For seat 3 at
        // scale 1 the offsets are 0, 60, 104, and 60 for the fourth tile, which lies on top of the
        // second.
        o = k == 0 ? kZero : k == 1 ? b : k == 2 ? b + a : b;
    } else {
        o = k == 3 ? a : k * a;
    }
    // Raises the fourth tile on the screen. Seat 0 counts downwards, so its offset shrinks; seat 2
    // counts upwards, so it grows. Seats 1 and 3 add L14 to y instead.
    if (k == 3 && m_nSeat == 0) o -= L(L15);
    if (k == 3 && m_nSeat == 2) o += L(L15);
    switch (m_nSeat) {
        case 0:
            m_nZOrder = 2300 + 3 * g + k;
            return {v.left + 100 + halfScaled(w, s), static_cast<float>(P - g * D - o) - h / 2};
        case 1:
            m_nZOrder = 2400 + k;
            return {static_cast<float>(P - g * D - o) - w / 2,
                    v.top - 28 - halfScaled(h, s) + (k == 3 ? L(L14) : 0)};
        case 2:
            m_nZOrder = k == 3 ? 2500 : 2500 - 3 * g - k;
            return {v.right - 100 - halfScaled(w, s), static_cast<float>(P + g * D + o) + h / 2};
        default:
            m_nZOrder = k == 3 ? 2800 : 2800 - k;
            return {static_cast<float>(P + g * D + o) + w / 2, v.bottom + 50 + h / 2 + (k == 3 ? L(L14) : 0)};
    }
}

// Places the tile just thrown in front of its seat's hand, centred along that side of the screen.
engine::Point CMJCard::TH_GetCardPosition() {
    const Visible v = visible();
    const float w = getContentSize().width, h = getContentSize().height;
    switch (m_nSeat) {
        case 0:
            return {v.left + 100 + L(L60) + w / 2, v.cy};
        case 1:
            return {v.cx, v.top - 16 - L(L62) - L(L14) - 6 - h / 2};
        case 2:
            return {v.right - 100 - L(L60) - w / 2, v.cy};
        default:
            return {v.cx, v.bottom + 50 + L(L114) + 6 + h / 2};
    }
}

engine::Point CMJCard::CA_GetCardPosition() {
    const Visible v = visible();
    const float w = getContentSize().width, h = getContentSize().height;
    const int k = m_nIndex;
    const bool column = m_nSeat == 0 || m_nSeat == 2;
    const int perLine = column ? 10 : 12;
    const int line = k < perLine ? 0 : k < 2 * perLine ? 1 : 2;
    const int kk = k - line * perLine;
    const int step = L(L35) + 1;
    switch (m_nSeat) {
        case 0: {
            // As k goes on counting across lines, these bases give 100 to 109, then 200 to 209,
            // then 300 upwards, so a later line covers an earlier one. The third line is shifted
            // by only 30 and lies over the first two.
            m_nZOrder = (line == 0 ? 100 : line == 1 ? 190 : 280) + k;
            const float x = v.left + 120 + L(L60) + w / 2 + (line == 1 ? L(L60) : line == 2 ? 30 : 0);
            return {x, v.top - 37 - L(L62) - L(L14) - kk * step - h / 2 - (line == 2 ? 8 : 0)};
        }
        case 1: {
            m_nZOrder = line == 0 ? 100 : line == 1 ? 200 : 300;
            // The third line is centred as if it had 11 tiles, which moves it in by half a tile,
            // 22 at scale 1, so that it sits across the joints below.
            const int across = (line == 2 ? 11 : 12) * L(L44);
            const float y = v.top - 16 - L(L62) - L(L14) - 6 - h / 2 -
                            (line == 1   ? L(L50)
                             : line == 2 ? 16
                                         : 0);
            return {v.right - (v.W - across) / 2 - kk * L(L44) - w / 2, y};
        }
        case 2: {
            m_nZOrder = (line == 0 ? 100 : line == 1 ? 210 : 300) - k;
            const float x = v.right - 120 - L(L60) - w / 2 - (line == 1 ? L(L60) : line == 2 ? 30 : 0);
            return {x, v.bottom + 71 + L(L114) + kk * step + h / 2 + (line == 2 ? 28 : 0)};
        }
        default: {
            // Here the second line is further up the screen than the first, so it is drawn beneath
            // it; the third still lies on top.
            m_nZOrder = line == 0 ? 200 : line == 1 ? 100 : 300;
            const int across = (line == 2 ? 11 : 12) * L(L44);
            const float y = v.bottom + 56 + L(L114) + h / 2 + (line == 1 ? L(L50) : line == 2 ? 24 : 0);
            return {v.left + (v.W - across) / 2 + kk * L(L44) + L(L44) / 2, y};
        }
    }
}

// Lays the hand open where it stood, with the standing hand's drawing order but the closer spacing
// of flat tiles. Index 0 again stands apart, by 13 in the columns and 8 in the rows. For seats 1
// and 3 with n = 14 at scale 1 the row is 14 * 44 + 8 = 624 wide and centred.
engine::Point CMJCard::TP_GetCardPosition() {
    const Visible v = visible();
    const float w = getContentSize().width, h = getContentSize().height;
    const int n = m_nCount, k = m_nIndex;
    const double s = m_dScale;
    switch (m_nSeat) {
        case 0:
            m_nZOrder = 2400 - k;
            return {v.left + 100 + halfScaled(w, s),
                    v.bottom + 176 + k * L(L35) + halfScaled(h, s) + (k != 0 ? 13 : 0)};
        case 1:
            m_nZOrder = 2400 + k;
            return {v.left + (v.W - (n * L(L44) + 8)) / 2 + k * L(L44) + w / 2 + (k != 0 ? 8 : 0),
                    v.top - 28 - h / 2};
        case 2:
            m_nZOrder = 2400 + k;
            return {v.right - 100 - halfScaled(w, s),
                    v.top - 72 - k * L(L35) - halfScaled(h, s) - (k != 0 ? 13 : 0)};
        default:
            m_nZOrder = 2800 - k;
            return {v.right - (v.W - (n * L(L44) + 8)) / 2 - k * L(L44) - w / 2 - (k != 0 ? 8 : 0),
                    v.bottom + 50 + h / 2};
    }
}
