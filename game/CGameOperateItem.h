#pragma once
// The variant's claim button that shows the tiles of an offered claim beside its picture: the dance
// button pictures (one tile or two) with small indicator tiles. Kinds 1 and 3 hold three tiles,
// kind 2 four, any other two. The tiles are made by the first fill.

#include "platform/engine/input/MenuItemSprite.h"

namespace engine {
class Array;
}
class CGameCard;

class CGameOperateItem : public engine::MenuItemSprite {
public:
    static CGameOperateItem* createOperateMenuItem(int kind, engine::Node* normal, engine::Node* selected,
                                                   engine::Node* disabled, engine::Ref* target,
                                                   engine::SEL_MenuHandler selector);
    ~CGameOperateItem() override;

    // One tile: every tile of a kind 1 or 2 item shows id, in a row.
    virtual void setItemData(int id);
    // One or two tiles (id2 -1: one).
    virtual void setItemData(int id, int id2);
    virtual void creatCardsArray();

    int getCardCount() const { return nCardCount; }
    int getKind() const { return nKind; }
    int getFirstId() const { return nFirstID; }
    int getSecondId() const { return nSecondID; }
    CGameCard* getCard(int i) const;

protected:
    explicit CGameOperateItem(int kind);
    void setPictures(const char* normal, const char* selected);
    void showCard(int i, int id, float x);

    int nCardCount = 0;
    int nKind = 0;
    engine::Array* m_pCards = nullptr;  // retained
    int nFirstID = -1;
    int nSecondID = -1;
};
