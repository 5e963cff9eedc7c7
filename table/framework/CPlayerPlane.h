#pragma once
// A seat panel of the card-game table: the head frame (tag 0) with the player's portrait (tag 1 in
// it, a man for sex 0, else a woman), the player's name (tag 2) with "..." behind a name wider than
// the panel's sample text, and an identity badge (tag 3 in the head frame) that flips over the
// portrait and back. The mahjong panel (CMJPlayerPlane) derives from it.

#include <string>

#include "platform/engine/nodes/Layer.h"

namespace engine {
class LabelTTF;
class Sprite;
class Touch;
}  // namespace engine

class CPlayerPlane : public engine::Layer {
public:
    enum {
        kHeadTag = 0,
        kPortraitTag = 1,
        kNameTag = 2,
        kBadgeTag = 3,
        kFlowerTag = 5,
        kTimesTag = 6,
        kFlowerCountTag = 7,
        kDepositTag = 8,
        kBankerTag = 9,
    };
    static constexpr float kFontSize = 20.0f;
    static const char* const kFontName;

    // Stores number and sex (the name is not kept), then init; null when initialisation fails.
    static CPlayerPlane* create(std::string name, int number, int sex);
    ~CPlayerPlane() override;

    bool init() override;
    void onEnter() override;

    virtual void updateplayer_(const char* name, int sex, int deposit);
    virtual void clearplayer_();
    virtual void initPlayer(std::string name, int number, int sex);
    virtual bool containsTouchLocation(engine::Touch* touch);

    // Flips the portrait over to the badge of the named frame (the second text is not used); does
    // nothing while the badge is up.
    void showIdentity(const char* frame, const char* second);
    // Flips back to the portrait; does nothing unless the badge is up.
    void hideIdentity();

    engine::Sprite* getHead() const;
    engine::Sprite* getPortrait() const;
    engine::LabelTTF* getNameLabel() const;
    engine::LabelTTF* getEllipsis() const { return m_pEllipsis; }
    engine::Sprite* getBadge() const { return m_pIdentity; }

    int m_nUserNumber = 0;
    int m_nSpare1 = 0;
    int m_nSex = 1;
    std::string m_sText;
    int m_nSpare2 = 0;
    engine::Sprite* m_pIdentity = nullptr;  // a child of the head frame
    int m_nSpare3 = 0;
    engine::LabelTTF* m_pEllipsis = nullptr;  // a child

protected:
    CPlayerPlane() = default;
    // A label in the panels' style ("Arial" 20, (180, 211, 156), anchor (0, 0.5)).
    static engine::LabelTTF* styledLabel(const char* text, const engine::Size& dimensions);
    // The name label with the sample text's size, and the ellipsis after it, at (x, y).
    bool addNameLabels(const char* sample, float x, float y);
    static const char* portraitFrame(int sex) { return sex != 0 ? "game_woman.png" : "game_man.png"; }
    // The flip's second half: shows the node that was hidden and scales it back.
    void flipBack(engine::Node* front);
    engine::Size m_sampleSize;
};
