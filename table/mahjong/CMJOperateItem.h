#pragma once
// A claim button of the mahjong table (peng 1, gang 2, chi 3) that shows the tiles of the claim to the
// right of its picture. nData is what the button handler reads: the tile id of a peng or gang, the chi
// option (1 to 3: the claimed tile is first, middle or last of the run) of a chi.

#include "platform/engine/input/MenuItemSprite.h"

namespace engine {
class Array;
}
class CMJCard;

class CMJOperateItem : public engine::MenuItemSprite {
public:
    enum { kPeng = 1, kGang = 2, kChi = 3 };

    static CMJOperateItem* createOperateMenuItem(int kind, engine::Node* normal, engine::Node* selected,
                                                 engine::Node* disabled, engine::Ref* target,
                                                 engine::SEL_MenuHandler selector);
    ~CMJOperateItem() override;

    // Peng and gang: the tile shown on every tile of the item.
    virtual void setItemData(int tile);
    // Chi: the run around the claimed tile for the option.
    virtual void setItemData(int tile, int option);

    int getKind() const { return nKind; }
    int getData() const { return nData; }
    int getCardCount() const { return nCardCount; }
    CMJCard* getCard(int i) const;

protected:
    explicit CMJOperateItem(int kind);
    virtual void creatCardsArray();
    void showCard(int i, int id);

    int nCardCount = 0;
    int nKind = 0;
    int nData = 0;
    engine::Array* m_pCards = nullptr;  // retained
};
