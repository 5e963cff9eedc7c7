#pragma once
// Card sprites of the card-game table. CCard draws a playing-card face (four suits and two jokers)
// from a card id, carries a selection flag and a mask child (tag 0), and answers whether a touch
// falls on it; SpriteCard (the thrown card) and BottomCard (the small bottom card) draw the same
// faces from their own frames. The face parts are children with tags 1 (rank or small joker), 2 (big
// suit or big joker) and 3 (small suit). The mahjong tile (CMJCard) derives from CCard.

#include "platform/engine/nodes/Sprite.h"

namespace engine {
class Touch;
}

class CCard : public engine::Sprite {
public:
    static constexpr int kMaskTag = 0;

    // A card showing the face of id on the named base frame, with the hidden mask child.
    static CCard* createWithID(int id, const char* frame);
    // A card on the named frame with kind and origin stored, id -1, no face drawn, hidden mask.
    static CCard* createWithSpriteFrame(int kind, float x, float y, const char* frame);

    ~CCard() override;
    void setVisible(bool visible) override;
    // Initialises the sprite with the texture; always succeeds.
    bool initWithTexture(engine::Texture2D* texture) override;
    using engine::Sprite::initWithTexture;

    // Draws the face of the current id.
    virtual void showId();
    // Stores the id, then draws its face.
    virtual void setId(int id);

    void setOrigin(float x, float y) {
        m_fOriginX = x;
        m_fOriginY = y;
    }
    bool isSelected() const { return m_bSelected; }
    void setSelected(bool selected) { m_bSelected = selected; }
    int getCardID() const { return m_nCardID; }
    // Shows or hides the mask child; logged when there is none.
    void showMask(bool show);
    // Removes the face parts (when there are any) and shows the named frame.
    void coverCardWithSpriteFrame(const char* frame);
    // "%s%d%s" of names[id / 13], the rank and ".png" (names holds at least id / 13 + 1 texts).
    static std::string getCardTextureName(int id, const char** names);
    // (-w/2, -h/2, w, h) of the content size.
    engine::Rect rect() const;
    // Whether rect() holds the touch taken into the card's space relative to its anchor.
    bool containsTouchLocation(engine::Touch* touch) const;

    float m_fOriginX = 0.0f;
    float m_fOriginY = 0.0f;
    int m_nKind = 0;
    int m_nCardID = -1;
    bool m_bSelected = false;
    bool m_bSpare = false;

protected:
    CCard() = default;
    bool addMask();
    // Removes children 1 to 3 where present.
    void removeFaceParts();
    struct FaceStyle;
    // Draws the playing-card face of m_nCardID by the style (base frame, part names and places).
    void drawPlayingFace(const FaceStyle& style);
};

// The thrown card of a playing-card game.
class SpriteCard : public CCard {
public:
    static SpriteCard* createWithID(int id, const char* frame);
    // Card id 0, no face drawn.
    static SpriteCard* createWithSpriteFrame(const char* frame);
    void showId() override;
    // Stores the id and removes the face parts; draws the face for an id of 0 or more, else shows
    // "game_throwcardback.png".
    void setId(int id) override;

protected:
    SpriteCard() = default;
};

// The small card of the bottom display; it keeps its frame and adds the parts.
class BottomCard : public CCard {
public:
    static BottomCard* createWithID(int id, const char* frame);
    void showId() override;

protected:
    BottomCard() = default;
};
