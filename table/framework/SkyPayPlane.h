#pragma once
// The quick top-up panel: four offers of a fixed amount, each with a pay button and captions.
// Picking one (by its button or by its touch area) hands its amount code to the table scene and
// closes the panel; a touch outside the board closes it without a choice.

#include <memory>

#include "platform/engine/nodes/Layer.h"

class BaseGame;
class TableSheet;

class SkyPayPlane : public engine::Layer {
public:
    static constexpr int kBoardTag = 1190;
    static constexpr int kPanelPriority = -129;
    static constexpr int kMenuPriority = -130;

    struct Offer {
        int amountCode;
        int buttonTag;
        float buttonX;   // from the board's left edge
        float captionX;  // caption centre, from the board's left edge
        float areaX;     // touch area, from the panel's centre
    };
    static const Offer kOffers[4];
    // Touch areas: kAreaWidth wide, from kAreaBottom to kAreaTop in the panel's centred space.
    static constexpr float kAreaWidth = 108;
    static constexpr float kAreaBottom = 26;
    static constexpr float kAreaTop = 133;

    // game may be null.
    static SkyPayPlane* create(BaseGame* game);
    ~SkyPayPlane() override;

    void pay(engine::Ref* sender);
    // The amount code of a pay button's tag (2 for any tag not of an offer).
    static int amountCodeOfTag(int tag);
    // The amount code of the touch area holding a point of the panel's centred space, or 0.
    static int amountCodeAt(const engine::Point& centred);

    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    explicit SkyPayPlane(BaseGame* game);
    bool build();

    BaseGame* m_pGame;
    std::unique_ptr<TableSheet> m_sheet;
};
