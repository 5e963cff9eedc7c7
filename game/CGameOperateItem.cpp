/*
 * Builds a menu item that carries a row of small tiles, made on demand and then reused. The
 * constructor fixes how many tiles the kind gets, and the factory makes the item with an empty
 * sprite and no tiles. Either setItemData stores the ids, sets the pictures, has creatCardsArray
 * make the tiles if they are not there yet, and places them through showCard, so later fills work
 * on the same tiles.
 */
#include "game/CGameOperateItem.h"

#include <new>

#include "game/CGameCard.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/nodes/Sprite.h"

CGameOperateItem::CGameOperateItem(int kind) : nKind(kind) {
    nCardCount = (kind == 1 || kind == 3) ? 3 : kind == 2 ? 4 : 2;
}

CGameOperateItem::~CGameOperateItem() {
    if (m_pCards) m_pCards->release();
}

CGameOperateItem* CGameOperateItem::createOperateMenuItem(int kind, engine::Node*, engine::Node*,
                                                          engine::Node*, engine::Ref* target,
                                                          engine::SEL_MenuHandler selector) {
    // The pictures come with the first fill; until then the item shows an empty sprite.
    CGameOperateItem* item = new (std::nothrow) CGameOperateItem(kind);
    engine::Sprite* blank = engine::Sprite::create();
    return engine::finishCreate(
        item, item && blank && item->initWithNormalSprite(blank, nullptr, nullptr, target, selector));
}

// A set m_pCards ends later calls at once. The retain here is matched by the release in the
// destructor. A tile that cannot be made is left out, so the array may be shorter than nCardCount,
// and getCard answers null past its end.
void CGameOperateItem::creatCardsArray() {
    if (m_pCards || nCardCount <= 0) return;
    m_pCards = engine::Array::createWithCapacity(static_cast<size_t>(nCardCount));
    m_pCards->retain();
    for (int i = 0; i < nCardCount; ++i) {
        CGameCard* card = CGameCard::createGameCardWithSpriteFrame(1, 0, 0, "hand_pgc_base.png");
        if (!card) continue;
        card->m_nArea = CMJCard::kAreaShow;
        addChild(card, 8);
        m_pCards->addObject(card);
    }
}

CGameCard* CGameOperateItem::getCard(int i) const {
    if (!m_pCards || i < 0 || i >= static_cast<int>(m_pCards->count())) return nullptr;
    return static_cast<CGameCard*>(m_pCards->objectAtIndex(static_cast<size_t>(i)));
}

void CGameOperateItem::setPictures(const char* normal, const char* selected) {
    engine::Sprite* n = engine::Sprite::createWithSpriteFrameName(normal);
    engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(selected);
    setNormalImage(n ? n : engine::Sprite::create());
    setSelectedImage(s ? s : engine::Sprite::create());
}

void CGameOperateItem::showCard(int i, int id, float x) {
    CGameCard* card = getCard(i);
    if (!card) return;
    card->m_nMJID = id;
    card->Fresh();
    // With this anchor x is the tile's left edge. The item's height is read at this moment, so the
    // fills set the pictures before they place tiles.
    card->setAnchorPoint(engine::Point(0, 0.5f));
    card->setPosition(engine::Point(x, getContentSize().height * 0.5f));
    card->setVisible(true);
}

void CGameOperateItem::setItemData(int id) {
    if (nCardCount == 0) return;
    nFirstID = id;
    nSecondID = -1;
    setPictures("game_dance1_up.png", "game_dance1_sel.png");
    creatCardsArray();
    if (nKind != 1 && nKind != 2) return;
    for (int i = 0; i < nCardCount; ++i) {
        CGameCard* card = getCard(i);
        // The row starts at 85 and steps by one tile width: tiles 40 wide stand at 85, 125, 165.
        if (card) showCard(i, id, i * card->getContentSize().width + 85);
    }
}

void CGameOperateItem::setItemData(int id, int id2) {
    if (nCardCount == 0) return;
    nFirstID = id;
    nSecondID = id2;
    if (id2 == -1)
        setPictures("game_dance1_up.png", "game_dance1_sel.png");
    else
        setPictures("game_dance2_up.png", "game_dance2_sel.png");
    creatCardsArray();
    showCard(0, id, 85);
    CGameCard* second = getCard(1);
    if (!second) return;
    if (id2 == -1)
        second->setVisible(false);
    else
        showCard(1, id2, second->getContentSize().width + 85);
}
