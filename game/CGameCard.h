#pragma once
// The regional game's tile. It draws each area with the variant's pictures: the side seats' hands
// and laid-open tiles carry the tan overlay when a dance shows them, the own standing tiles carry a
// shadow, the joker mark, the tan overlay or the mask; walls, other hands and discards carry a
// small shadow. The WeiDeng indicator is a tile in the indicator area with the WeiDeng flag.
//
// Child tags: 1 the face, 2 the joker mark or the WeiDeng flag, 3 the shadow, 0 the tan overlay or
// the mask. Overlay sprites are made once per tile and kept, so a refresh allocates nothing after
// the first.

#include "table/mahjong/CMJCard.h"

class CGameCard : public CMJCard {
public:
    static constexpr int kOverlayTag = 0;
    static constexpr int kFlagTag = 2;
    static constexpr int kShadowTag = 3;
    // Laid state of a hand tile that a dance shows (beside the meld kinds 1-3).
    static constexpr int kShownByTan = 4;

    // A tile with origin (x, y), kind, base id -1, from the named frame.
    static CGameCard* createGameCardWithSpriteFrame(int kind, float x, float y, const char* frame);
    // A tile with the base id, from the frame, its pictures shown.
    static CGameCard* createMJCardWithID(int id, const char* frame);
    ~CGameCard() override;

    void showId() override;
    CGameWinApp* GetGameWinApp() override;
    void Fresh() override;
    void Reset() override;
    engine::Point IN_GetCardPosition() override;
    engine::Point TP_GetCardPosition() override;

    // The tan overlay on the whole tile (once), and off again.
    virtual void SetTan();
    virtual void RemoveTan();
    // The WeiDeng flag in the tile's top-left corner (tag 2).
    virtual void LoadWeiCard();

    int IsTan() const { return m_cTan; }

    unsigned char m_cTan = 0;

protected:
    CGameCard();
    bool createOverlays();
    // Puts the overlay sprite (tag 0) on with the frame, top-left anchored, stretched to the tile.
    void putStretched(const char* frame);
    void putShadow(const char* frame, bool own);
    // Detaches the variant's own children (tags 0, 2 and 3 of this tile).
    void takeOverlaysOff();

    engine::Sprite* m_pOverlay = nullptr;  // retained: tan overlay or mask
    engine::Sprite* m_pShadow = nullptr;   // retained
    engine::Sprite* m_pFlag = nullptr;     // retained: WeiDeng flag
};
