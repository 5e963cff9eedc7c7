#pragma once
// One mahjong tile. The tile manager sets its fields (id, area, seat, place, scale, flags) and calls
// Fresh, which draws the face for the area and seat, scales it, places it on the visible rectangle
// and sets its drawing order. Seats are draw indexes: 0 left, 1 top, 2 right, 3 own seat. Faces are
// drawn with children tag 1 (the face) and 2 (the joker marker) on a base frame shown by the tile
// itself; the tile keeps these two sprites for its life, so a refresh allocates nothing once the
// frames have been looked up. Every operation is virtual for the variant's tile.

#include "table/framework/CCard.h"

class CGameWinApp;

namespace engine {
class SpriteFrame;
}

class CMJCard : public CCard {
public:
    // Areas.
    enum {
        kAreaFree = 0,
        kAreaWall = 1,
        kAreaHand = 2,
        kAreaDiscard = 5,
        kAreaThrown = 6,
        kAreaLaidDown = 7,
        kAreaShow = 8,
    };
    // Group kinds.
    enum { kStanding = 0, kPeng = 1, kKong = 2, kChi = 3 };
    static constexpr int kUnknownID = 200;
    static constexpr int kLengthCount = 28;
    // Indexes into m_nLength of the bases the positions use.
    enum {
        L78 = 0,
        L114 = 1,
        L21 = 2,
        L36 = 3,
        L26 = 4,
        L9 = 6,
        L35 = 7,
        L60 = 8,
        L15 = 9,
        L44 = 10,
        L50 = 11,
        L14 = 12,
        L28 = 21,
        L53 = 22,
        L62 = 23,
    };

    static CMJCard* createMJCardWithSpriteFrame(int kind, float x, float y, const char* frame);
    static CMJCard* createMJCardWithID(int id, const char* frame);
    ~CMJCard() override;

    // Forgets every frame looked up by the tiles (the manager calls it when it loads the sheet, so a
    // sheet loaded again is read again).
    static void ReloadFrames();

    void showId() override;

    virtual CGameWinApp* GetGameWinApp() { return nullptr; }
    virtual int GetResIndexByID(int id);
    virtual void Fresh();
    virtual void Reset();
    virtual engine::Point WA_GetCardPosition();
    virtual engine::Point IN_GetCardPosition();
    virtual engine::Point TH_GetCardPosition();
    virtual engine::Point CA_GetCardPosition();
    virtual engine::Point TP_GetCardPosition();
    virtual int IN_GetCPGHandPos(int seat);
    virtual void LoadBigHandCard();
    virtual void LoadJokerCard();
    virtual void CalcStretchCardStyle();

    int L(int index) const { return m_nLength[index]; }

    int m_nMJID = kUnknownID;
    int m_nFaceUp = 0;
    int m_nOrientation = 0;
    int m_nActive = 0;
    int m_nShown = 0;
    int m_nMasked = 0;
    int m_nClaimPos = 0;
    int m_nGroupKind = kStanding;
    int m_nSeat = -1;
    int m_nJoker = 0;
    int m_nIndex = -1;
    int m_nCount = 0;
    double m_dScale = 1.0;
    int m_nZOrder = 0;
    int m_nArea = kAreaFree;
    int m_nLength[kLengthCount] = {};
    int m_nSpacing[5] = {};

protected:
    CMJCard();
    bool createFaceSprites();
    // Detaches the face (tag 1) and joker (tag 2) children; they stay with the tile for later.
    void takeFaceOff();
    // Shows the frame on the tile itself.
    void showBase(engine::SpriteFrame* frame);
    // Puts the face child on with the frame, anchored at anchor, at (x, y) of the tile.
    void putFace(engine::SpriteFrame* frame, const engine::Point& anchor, float x, float y);
    void putJokerMarker();
    void drawGroupFace(int resIndex);
    void drawSeatFace(int resIndex);

    engine::Sprite* m_pFace = nullptr;   // retained
    engine::Sprite* m_pJoker = nullptr;  // retained
};
