/*
 * Builds a claim button together with the small tiles drawn on it. The factory creates the tiles
 * once the sprite setup has succeeded; a later setItemData call stores the value for the button
 * handler and gives the tiles their faces and places. The two overloads split by kind, each
 * returning at once for a kind that belongs to the other.
 */
#include "table/mahjong/CMJOperateItem.h"

#include "platform/engine/base/Array.h"
#include "table/mahjong/CMJCard.h"

CMJOperateItem::CMJOperateItem(int kind) : nKind(kind) {
    nCardCount = (kind == kPeng || kind == kChi) ? 3 : kind == kGang ? 4 : 0;
}

CMJOperateItem::~CMJOperateItem() {
    if (m_pCards) m_pCards->release();
}

CMJOperateItem* CMJOperateItem::createOperateMenuItem(int kind, engine::Node* normal, engine::Node* selected,
                                                      engine::Node* disabled, engine::Ref* target,
                                                      engine::SEL_MenuHandler selector) {
    CMJOperateItem* item = new CMJOperateItem(kind);
    if (!item->initWithNormalSprite(normal, selected, disabled, target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    item->creatCardsArray();
    return item;
}

void CMJOperateItem::creatCardsArray() {
    if (nCardCount <= 0) return;
    m_pCards = engine::Array::createWithCapacity(static_cast<size_t>(nCardCount));
    // This reference is the one the destructor gives back.
    m_pCards->retain();
    for (int i = 0; i < nCardCount; ++i) {
        CMJCard* card = CMJCard::createMJCardWithSpriteFrame(1, 0, 0, "hand_pgc_base.png");
        // A skipped tile leaves the array shorter than nCardCount, so getCard checks against the
        // array's real count.
        if (!card) continue;
        card->m_nArea = CMJCard::kAreaShow;
        addChild(card);
        m_pCards->addObject(card);
    }
}

CMJCard* CMJOperateItem::getCard(int i) const {
    if (!m_pCards || i < 0 || i >= static_cast<int>(m_pCards->count())) return nullptr;
    return static_cast<CMJCard*>(m_pCards->objectAtIndex(static_cast<size_t>(i)));
}

void CMJOperateItem::showCard(int i, int id) {
    CMJCard* card = getCard(i);
    if (!card) return;
    card->m_nMJID = id;
    card->Fresh();
    card->setAnchorPoint(engine::Point(0, 0.5f));
    // With the anchor on the left edge, tiles 40 wide start at x 85, 125 and 165.
    card->setPosition(engine::Point(i * card->getContentSize().width + 85, getContentSize().height * 0.5f));
    card->setVisible(true);
}

void CMJOperateItem::setItemData(int tile) {
    if (nKind != kPeng && nKind != kGang) return;
    nData = tile;
    for (int i = 0; i < nCardCount; ++i) showCard(i, tile);
}

void CMJOperateItem::setItemData(int tile, int option) {
    if (nKind != kChi || !m_pCards) return;
    nData = option;
    if (option < 1 || option > 3) return;
    // The claimed tile is first, middle or last of the run.
    const int first = tile - (option - 1);
    // For tile 5 and option 3 first is 3, so the tiles show 3, 4 and 5.
    for (int i = 0; i < 3; ++i) showCard(i, first + i);
}
