/*
 * Lays out four priced offers on a modal board and reports the chosen one to the game scene. A
 * choice arrives either from the menu, where pay maps the button's tag to an amount code, or from
 * a raw touch, where ccTouchEnded maps the position to one. Both paths end in startSkyPay and then
 * remove the panel, holding an extra reference meanwhile. The kOffers table drives the layout and
 * both lookups, so an offer is changed in one place.
 */
#include "table/framework/SkyPayPlane.h"

#include <new>
#include <vector>

#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/framework/BaseGame.h"
#include "table/framework/TableArt.h"

using engine::Point;

// The touch areas are 108 wide and start at -246, -118, 10 and 138, which leaves gaps of 20 and
// keeps them symmetric about the centre. Tags must stay unique, as amountCodeOfTag takes the first
// match.
const SkyPayPlane::Offer SkyPayPlane::kOffers[4] = {
    {2, 1200, 70, 127, -246},
    {6, 1210, 198, 254, -118},
    {10, 1220, 320, 381, 10},
    {15, 1230, 453, 509, 138},
};

SkyPayPlane* SkyPayPlane::create(BaseGame* game) {
    SkyPayPlane* panel = new (std::nothrow) SkyPayPlane(game);
    return engine::finishCreate(panel, panel && panel->build());
}

SkyPayPlane::SkyPayPlane(BaseGame* game) : m_pGame(game) {}

SkyPayPlane::~SkyPayPlane() = default;

int SkyPayPlane::amountCodeOfTag(int tag) {
    for (const Offer& o : kOffers)
        if (o.buttonTag == tag) return o.amountCode;
    // An unknown tag falls back to the first offer, so pay always has an amount to send.
    return kOffers[0].amountCode;
}

// Edges count as inside. A point (50, 80) misses the areas ending at -138 and -10, lies in the one
// from 10 to 118 and gives 10; (0, 80) falls in a gap and gives 0.
int SkyPayPlane::amountCodeAt(const Point& p) {
    for (const Offer& o : kOffers)
        if (p.x >= o.areaX && p.x <= o.areaX + kAreaWidth && p.y >= kAreaBottom && p.y <= kAreaTop)
            return o.amountCode;
    return 0;
}

bool SkyPayPlane::build() {
    if (!engine::Layer::init()) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchPriority(kPanelPriority);
    setTouchEnabled(true);
    // Loaded before the sprites below, which are looked up by frame name.
    m_sheet.reset(new TableSheet("skypay.plist", "skypay_board.png"));

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Sprite* board = engine::Sprite::createWithSpriteFrameName("skypay_board.png");
    // A blank sprite stands in for a missing board picture, because the layout below and
    // ccTouchEnded both need a board node.
    if (!board) board = engine::Sprite::create();
    board->setPosition(centre);
    addChild(board, 0, kBoardTag);
    const engine::Size bs = board->getContentSize();
    // The board's top left corner; button and label offsets are measured from it, with negative y
    // going down.
    const Point o = centre + Point(-bs.width / 2, bs.height / 2);

    std::vector<engine::MenuItem*> buttons;
    for (const Offer& offer : kOffers) {
        engine::MenuItemSprite* button =
            engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("skypay_pay.png"),
                                           engine::Sprite::createWithSpriteFrameName("skypay_paylight.png"),
                                           engine::Sprite::createWithSpriteFrameName("skypay_paylight.png"),
                                           this, menu_selector(SkyPayPlane::pay));
        if (button) {
            button->setAnchorPoint(Point(0, 1));
            button->setPosition(o + Point(offer.buttonX, -198));
            button->setTag(offer.buttonTag);
            buttons.push_back(button);
        }
        // Worked out apart from the button so that the captions still find their place when the
        // button could not be made; its height then counts as 0.
        const Point buttonAt = o + Point(offer.buttonX, -198);
        const float buttonHeight = button ? button->getContentSize().height : 0;
        if (engine::LabelTTF* caption = engine::LabelTTF::create(
                SafeFormat::format(StringUtils::getStringById("G_SKYPAY_VALUE"), offer.amountCode), "Arial",
                28, engine::Size(112, 50), engine::TextHAlignment::Center, engine::TextVAlignment::Center)) {
            caption->setAnchorPoint(Point(0, 0.5f));
            // Centres the caption on the button, raised by 5. For a button 50 high, that is 198 +
            // 25 - 5 = 218 below the board's top.
            caption->setPosition(Point(buttonAt.x, buttonAt.y - buttonHeight / 2 + 5));
            caption->setColor(engine::Color3B(218, 255, 193));
            // Layer 1 keeps the text above the menu, which is added later on layer 0 and would
            // otherwise cover it.
            addChild(caption, 1);
        }
        if (engine::LabelTTF* deposit = engine::LabelTTF::create(
                SafeFormat::format(StringUtils::getStringById("G_SKYPAY_DEPOSIT_VALUE"), offer.amountCode),
                "Arial", 24, engine::Size(0, 0), engine::TextHAlignment::Center,
                engine::TextVAlignment::Center)) {
            // Half the label's height is added so that its lower edge sits at -177, 21 above the
            // button tops, whatever the font's height.
            deposit->setPosition(o + Point(offer.captionX, deposit->getContentSize().height / 2 - 177));
            deposit->setColor(engine::Color3B(193, 220, 141));
            addChild(deposit, 1);
        }
    }
    if (engine::Menu* menu = engine::Menu::createWithArray(buttons)) {
        menu->setPosition(Point(0, 0));
        // One below the panel's own priority, so the buttons are offered a touch before
        // ccTouchBegan claims it.
        menu->setTouchPriority(kMenuPriority);
        addChild(menu);
    }

    if (engine::LabelTTF* note = engine::LabelTTF::create(
            StringUtils::getStringById("G_TRADE_COMPLETED"), "Arial", 26, engine::Size(495, 0),
            engine::TextHAlignment::Left, engine::TextVAlignment::Top)) {
        note->setAnchorPoint(Point(0, 0.5f));
        // The height follows from wrapping at 495 wide, so half of it is subtracted to hold the
        // top edge at -280 for any number of lines.
        note->setPosition(o + Point(70, -280 - note->getContentSize().height / 2));
        note->setColor(engine::Color3B(140, 155, 67));
        addChild(note);
    }
    return true;
}

void SkyPayPlane::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kPanelPriority, true);
}

void SkyPayPlane::onExit() {
    engine::Layer::onExit();
    if (m_sheet) m_sheet->release();
}

// A sender that is not a node counts as tag 0, which yields the first offer's code. The panel
// closes even without a game.
void SkyPayPlane::pay(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    const int code = amountCodeOfTag(node ? node->getTag() : 0);
    // Keep the panel alive: the scene's answer may reach it before the close.
    retain();
    if (m_pGame) m_pGame->startSkyPay(code);
    // startSkyPay may already have removed the panel, hence the parent check. release comes last
    // because it may destroy the object.
    if (getParent()) removeFromParent();
    release();
}

bool SkyPayPlane::ccTouchBegan(engine::Touch*, engine::Event*) {
    // Claims every touch, so that ccTouchEnded receives its end and the table below does not see
    // it.
    return true;
}

// The choice depends on where the finger lifts, not where it went down. Lifting outside the board
// closes the panel.
void SkyPayPlane::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Node* board = getChildByTag(kBoardTag);
    if (!board) return;
    if (!board->boundingBox().containsPoint(touch->getLocation())) {
        removeFromParent();
        return;
    }
    const int code = amountCodeAt(convertTouchToNodeSpaceAR(touch));
    // A touch on the board but between the areas leaves the panel open. So does a missing game,
    // unlike in pay.
    if (code == 0 || !m_pGame) return;
    retain();
    m_pGame->startSkyPay(code);
    if (getParent()) removeFromParent();
    release();
}
