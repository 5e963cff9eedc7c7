/*
 * Builds card sprites whose face is assembled from child sprites rather than one image per card. A
 * factory creates the sprite from a named frame, hands it to autorelease and, when made from an
 * id, calls showId. Each class's showId passes its own FaceStyle table to the shared
 * drawPlayingFace, which turns m_nCardID into frame names and adds tagged children. Drawing only
 * adds, so old children have to go before a new face is drawn. The tags alone link drawing,
 * removal and the mask; no pointers to the children are kept.
 */
#include "table/framework/CCard.h"

#include <cstdio>
#include <new>

#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/input/Touch.h"

// Part positions run down from the top edge, apart from bigSuit when bigSuitFromBottom is set. The
// kStyle tables fill these fields by position, so a field inserted here shifts the values in each
// of them.
struct CCard::FaceStyle {
    const char* base;  // null: the frame stays
    const char* red;
    const char* black;
    const char* const* suits;  // diamond, club, heart, spade, black joker, red joker
    engine::Point rank;        // from the top-left corner: (x, h - y)
    engine::Point bigSuit;
    bool bigSuitFromBottom;  // CCard's big suit is anchored at its lower-left corner
    engine::Point smallSuit;
    engine::Point smallJoker;
    engine::Point bigJoker;
};

namespace {

const char* const kHandSuits[] = {"game_diamond", "game_club",   "game_heart",
                                  "game_spade",   "game_bjoker", "game_rjoker"};
const char* const kThrowSuits[] = {"game_throwdiamond", "game_throwclub",   "game_throwheart",
                                   "game_throwspade",   "game_throwbjoker", "game_throwrjoker"};
const char* const kBottomSuits[] = {"game_bmdiamond", "game_bmclub",   "game_bmheart",
                                    "game_bmspade",   "game_bmbjoker", "game_bmrjoker"};

engine::SpriteFrame* frameNamed(const char* name) {
    return engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
}

}  // namespace

CCard* CCard::createWithID(int id, const char* frame) {
    CCard* card = new (std::nothrow) CCard();
    if (!card) return nullptr;
    card->m_nCardID = id;
    // The order of the tests matters: addMask centres the mask by the content size, which comes
    // from the frame. On failure the card is deleted directly because autorelease has not taken it
    // yet.
    if (!frame || !card->initWithSpriteFrameName(frame) || !card->addMask()) {
        HC_LOGW("CCard::createWithID , no frame %s", frame ? frame : "(null)");
        delete card;
        return nullptr;
    }
    card->autorelease();
    card->showId();
    return card;
}

CCard* CCard::createWithSpriteFrame(int kind, float x, float y, const char* frame) {
    CCard* card = new (std::nothrow) CCard();
    if (!card) return nullptr;
    // The id stays at -1, which drawPlayingFace rejects, so showId draws no face on this card
    // until setId supplies a real id.
    card->m_nKind = kind;
    card->setOrigin(x, y);
    if (!frame || !card->initWithSpriteFrameName(frame) || !card->addMask()) {
        HC_LOGW("CCard::createWithSpriteFrame , no frame %s", frame ? frame : "(null)");
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

CCard::~CCard() = default;

void CCard::setVisible(bool visible) {
    engine::Sprite::setVisible(visible);
}

bool CCard::initWithTexture(engine::Texture2D* texture) {
    engine::Sprite::initWithTexture(texture);
    return true;
}

bool CCard::addMask() {
    engine::Sprite* mask = engine::Sprite::createWithSpriteFrameName("game_mask.png");
    if (!mask) return true;  // the card works without its mask; showMask says so
    const engine::Size& size = getContentSize();
    mask->setPosition(size.width / 2, size.height / 2);
    mask->setVisible(false);
    addChild(mask, 0, kMaskTag);
    return true;
}

void CCard::showMask(bool show) {
    engine::Node* mask = getChildByTag(kMaskTag);
    if (!mask) {
        HC_LOGW(" mask child is null");
        return;
    }
    mask->setVisible(show);
}

void CCard::removeFaceParts() {
    // Starting at 1 spares the mask, tag 0. A joker has no child 3, but the loop asks for it all
    // the same.
    for (int tag = 1; tag <= 3; ++tag) removeChildByTag(tag, true);
}

void CCard::coverCardWithSpriteFrame(const char* frame) {
    // m_nCardID is kept, so a later showId can bring the face back. The parts go even if the named
    // frame is then not found.
    if (getChildByTag(1)) removeFaceParts();
    if (engine::SpriteFrame* f = frame ? frameNamed(frame) : nullptr) setDisplayFrame(f);
}

std::string CCard::getCardTextureName(int id, const char** names) {
    if (id < 0 || !names) return std::string();
    char buf[128];
    // Id 27 gives names[2] and 27 % 13 + 1 = 2. The jokers share names[4] and differ by number: 52
    // gets 1 and 53 gets 2.
    std::snprintf(buf, sizeof buf, "%s%d%s", names[id / 13], (id % 54) % 13 + 1, ".png");
    return buf;
}

engine::Rect CCard::rect() const {
    const engine::Size& s = getContentSize();
    // Centred on the origin, which matches the picture only while the anchor is the sprite's
    // middle; another anchor would shift the touch area in containsTouchLocation.
    return engine::Rect(-s.width / 2, -s.height / 2, s.width, s.height);
}

bool CCard::containsTouchLocation(engine::Touch* touch) const {
    return touch && rect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

void CCard::drawPlayingFace(const FaceStyle& style) {
    // Ids outside 0 to 53 return before even the base frame is set, so the card keeps the frame it
    // had.
    if (m_nCardID < 0 || m_nCardID > 53) return;
    if (style.base) {
        if (engine::SpriteFrame* f = frameNamed(style.base)) setDisplayFrame(f);
    }
    // Read after the base frame is set, since a frame brings its own size and parts hang from the
    // top: on a card 100 high, y = 14 becomes 86.
    const float h = getContentSize().height;
    auto part = [this, h](const char* name, const engine::Point& at, bool fromBottom, int tag) {
        engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name);
        // A missing frame drops just this part; the others are still drawn.
        if (!s) return;
        s->setAnchorPoint(engine::Point(0, fromBottom ? 0.0f : 1.0f));
        s->setPosition(at.x, fromBottom ? at.y : h - at.y);
        addChild(s, 0, tag);
    };
    const int suit = m_nCardID / 13;
    char name[128];
    if (suit >= 4) {
        // 52 % 13 = 0 and 53 % 13 = 1, so the two joker ids pick entries 4 and 5 of the suit list.
        const char* joker = style.suits[4 + (m_nCardID % 54) % 13];
        std::snprintf(name, sizeof name, "%s%s%s", joker, "s", ".png");
        part(name, style.smallJoker, false, 1);
        std::snprintf(name, sizeof name, "%s%s", joker, ".png");
        part(name, style.bigJoker, false, 2);
        return;
    }
    const int rank = (m_nCardID % 54) % 13 + 1;
    // Diamonds (0) and hearts (2) take the red digits. In the hand style id 27 has suit 2 and rank
    // 2, giving red_2.png, then game_heart.png for the big suit and game_hearts.png for the small
    // one.
    std::snprintf(name, sizeof name, "%s%d%s", suit == 0 || suit == 2 ? style.red : style.black, rank,
                  ".png");
    part(name, style.rank, false, 1);
    std::snprintf(name, sizeof name, "%s%s", style.suits[suit], ".png");
    part(name, style.bigSuit, style.bigSuitFromBottom, 2);
    std::snprintf(name, sizeof name, "%s%s%s", style.suits[suit], "s", ".png");
    part(name, style.smallSuit, false, 3);
}

void CCard::showId() {
    static const FaceStyle kStyle = {"game_handbase.png",
                                     "red_",
                                     "black_",
                                     kHandSuits,
                                     {14, 14},
                                     {76, 15},
                                     true,
                                     {16, 64},
                                     {14, 14},
                                     {35, 57}};
    if (getChildByTag(1)) removeFaceParts();
    drawPlayingFace(kStyle);
}

void CCard::setId(int id) {
    m_nCardID = id;
    showId();
}

SpriteCard* SpriteCard::createWithID(int id, const char* frame) {
    SpriteCard* card = new (std::nothrow) SpriteCard();
    if (!card) return nullptr;
    card->m_nCardID = id;
    // No mask is added here, so showMask finds no child on such a card and only logs.
    if (!frame || !card->initWithSpriteFrameName(frame)) {
        HC_LOGW("SpriteCard::createWithID , no frame %s", frame ? frame : "(null)");
        delete card;
        return nullptr;
    }
    card->autorelease();
    card->showId();
    return card;
}

SpriteCard* SpriteCard::createWithSpriteFrame(const char* frame) {
    SpriteCard* card = new (std::nothrow) SpriteCard();
    if (!card) return nullptr;
    // 0 is a drawable id, so showId on this card would draw the lowest diamond.
    card->m_nCardID = 0;
    if (!frame || !card->initWithSpriteFrameName(frame)) {
        HC_LOGW("SpriteCard::createWithSpriteFrame , no frame %s", frame ? frame : "(null)");
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

void SpriteCard::showId() {
    static const FaceStyle kStyle = {"game_throwbase.png",
                                     "game_throwred",
                                     "game_throwblack",
                                     kThrowSuits,
                                     {9, 9},
                                     {46, 69},
                                     false,
                                     {10, 51},
                                     {9, 9},
                                     {26, 39}};
    drawPlayingFace(kStyle);
}

void SpriteCard::setId(int id) {
    m_nCardID = id;
    // Cleared before the sign is tested, because the card back must not carry a rank or suit. An
    // id above 53 still reaches showId but draws nothing, leaving the old frame without parts.
    if (getChildByTag(1)) removeFaceParts();
    if (id >= 0) {
        showId();
    } else if (engine::SpriteFrame* f = frameNamed("game_throwcardback.png")) {
        setDisplayFrame(f);
    }
}

BottomCard* BottomCard::createWithID(int id, const char* frame) {
    BottomCard* card = new (std::nothrow) BottomCard();
    if (!card) return nullptr;
    card->m_nCardID = id;
    if (!frame || !card->initWithSpriteFrameName(frame)) {
        HC_LOGW("BottomCard::createWithID , no frame %s", frame ? frame : "(null)");
        delete card;
        return nullptr;
    }
    card->autorelease();
    card->showId();
    return card;
}

void BottomCard::showId() {
    // With a null base, the height used to place the parts is that of the frame given to
    // createWithID.
    static const FaceStyle kStyle = {nullptr,  "game_bmred", "game_bmblack", kBottomSuits, {6, 6},
                                     {28, 42}, false,        {6, 29},        {6, 6},       {17, 25}};
    drawPlayingFace(kStyle);
}
