/*
 * Builds the mahjong table's widgets and moves them between the waiting and the playing layout.
 * init adds most of them as children under fixed tags, and later methods look them up again by tag
 * and test for null, so a widget that could not be made is skipped. nGameStatus selects the layout
 * and also decides which player details are refreshed. Chair numbers are turned into draw indexes
 * seen from the own seat (0 left, 1 top, 2 right, 3 own), and twice the draw index is the clock
 * arrow. Buttons send requests through m_pGameConnect, while delayed selectors close the side
 * menu, walk the clock hand and send an idle player back to the room.
 */
#include "table/mahjong/CMJGame.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "hall/core/Charset.h"
#include "hall/core/GameData.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/NumberLabel.h"
#include "hall/ui/Toast.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/framework/CGameConnect.h"
#include "table/framework/ChatTip.h"
#include "table/framework/Response.h"
#include "table/mahjong/ArrowAnimation.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJClock.h"
#include "table/mahjong/CMJGameData.h"
#include "table/mahjong/CMJGameWinApp.h"
#include "table/mahjong/CMJPlayerPlane.h"
#include "table/mahjong/CMJTimePlane.h"
#include "table/mahjong/MJTableLayout.h"

using engine::Point;
using engine::Size;

namespace {

using mjlayout::visible;
using mjlayout::Visible;
using mjlayout::widget;

// onExit takes the frames of these sheets out of the frame cache. init itself adds only the widget
// sheet and the clock digit sheet.
const char* const kSheets[] = {
    "game_widgets.plist",        "game_card_all_new.plist", "game_leftcard_num.plist",
    "game_basesilver_num.plist", "game_clock_digit.plist",  "game_mydeposit_num.plist",
    "game_deposit_num.plist",    "game_dice_ani.plist",     "game_joker_ani.plist"};
// The joker sheet's texture carries its extension twice in the package.
const char* const kTextures[] = {
    "game_leftcard_num.png", "game_basesilver_num.png", "game_clock_digit.png",
    "game_deposit_num.png",  "game_mydeposit_num.png",  "game_widgets.pvr.ccz",
    "game_card_all.pvr.ccz", "game_dice_ani.pvr.ccz",   "game_joker_ani.pvr.pvr.ccz"};

}  // namespace

CMJGame::CMJGame() = default;

CMJGame::~CMJGame() {
    // TC_MoveClockHand allocates this array with new[], so it has to go with delete[]. The card
    // manager below is reference counted and gives up just one reference.
    delete[] pClockSteps;
    pClockSteps = nullptr;
    if (pCardManager) {
        pCardManager->release();
        pCardManager = nullptr;
    }
}

bool CMJGame::init() {
    OPE_MarkGameBegin();
    if (!BaseGame::init()) return false;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The sheets are loaded before the create calls because createButton asks the frame cache for
    // the clock picture by its frame name.
    frames->addSpriteFramesWithFile("game_widgets.plist");
    frames->addSpriteFramesWithFile("game_clock_digit.plist", "game_clock_digit.png");
    if (pCardManager) pCardManager->init();
    createButton();
    createStart();
    createPlayer();
    createMyPlayerInfo();
    // Has to follow createPlayer: the ready marks of the other seats are placed from the positions
    // and sizes of their panels.
    createStartIcon();
    createCurrentTime();
    createGameInfo();
    createArrowAnimation();
    createHuAnimation();
    return true;
}

void CMJGame::onExit() {
    BaseGame::onExit();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The caches are reached through getInstance and do not belong to this scene, so the table's
    // entries are removed by name when it leaves.
    for (const char* sheet : kSheets) frames->removeSpriteFramesFromFile(sheet);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const char* texture : kTextures) textures->removeTextureForKey(texture);
    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    animations->removeAnimationByName("game_joker_animation");
    // Covers twelve names, six values with two sides each; value 3 with side 0 gives
    // game_dice30_animation.
    for (int value = 1; value <= 6; ++value)
        for (int side = 0; side <= 1; ++side)
            animations->removeAnimationByName("game_dice" + std::to_string(value) + std::to_string(side) +
                                              "_animation");
}

// --- building the table

namespace {
// The side menu is anchored at its right edge. Closed, it leaves 168 - 107 = 61 units on the
// screen; open, it shows the full 168.
constexpr float kSideWidth = 168;
constexpr float kSideHeight = 490;
// How far the side menu's right edge lies beyond the screen while it is closed.
constexpr float kSideHidden = 107;
}  // namespace

void CMJGame::createMenu() {
    const Visible v = visible();
    engine::Node* side = engine::Node::create();
    side->setContentSize(Size(kSideWidth, kSideHeight));
    side->setAnchorPoint(Point(1, 0.5f));
    side->setPosition(Point(v.r + kSideHidden, v.c.y + 43));
    addChild(side, 8, kSideMenuTag);

    engine::Sprite* up = widget("game_opeup.png");
    engine::Sprite* down = widget("game_opedown.png");
    engine::Sprite* middle = widget("game_opemiddle.png");
    up->setAnchorPoint(Point(0, 1));
    up->setPosition(Point(0, kSideHeight));
    down->setAnchorPoint(Point(0, 0));
    down->setPosition(Point(0, 0));
    const float upH = up->getContentSize().height, downH = down->getContentSize().height;
    middle->setAnchorPoint(Point(0, 0));
    middle->setPosition(Point(0, downH));
    // The middle piece is stretched over the height the two end pieces leave. With ends of 60 and
    // 40 that is 490 - 100 = 390, so a picture 39 high gets scale 10. The test keeps an empty
    // picture from causing a division by zero.
    if (middle->getContentSize().height > 0)
        middle->setScaleY((kSideHeight - upH - downH) / middle->getContentSize().height);
    side->addChild(up);
    side->addChild(down);
    side->addChild(middle);

    engine::MenuItemSprite* arrowOn =
        engine::MenuItemSprite::create(widget("game_uparrow.png"), widget("game_uparrowlight.png"));
    engine::MenuItemSprite* arrowOff =
        engine::MenuItemSprite::create(widget("game_uparrow.png"), widget("game_uparrowlight.png"));
    if (arrowOn && arrowOff) {
        if (engine::MenuItemToggle* toggle =
                engine::MenuItemToggle::createWithTarget(this, menu_selector(CMJGame::menuArrowCallback),
                                                         std::vector<engine::MenuItem*>{arrowOn, arrowOff})) {
            // Index 0 means closed and agrees with the starting position of the side node.
            // menuArrowCallback and selHideMenuPlane take the open or closed state from this index
            // alone, so index and position must change together.
            toggle->setSelectedIndex(0);
            toggle->setAnchorPoint(Point(1, 1));
            // The toggle's right edge lies at 168 - 107 = 61, which is exactly the screen edge
            // while the menu is closed, so the arrow can still be tapped.
            toggle->setPosition(Point(kSideWidth - kSideHidden, kSideHeight - 50));
            toggle->setTag(kSideToggleTag);
            if (engine::Menu* menu = engine::Menu::createWithItem(toggle)) {
                menu->setPosition(Point(0, 0));
                side->addChild(menu, 1, kSideToggleMenuTag);
            }
        }
    }

    struct Item {
        const char* normal;
        const char* selected;
        const char* disabled;
        void (BaseGame::*handler)(engine::Ref*);
        int tag;
    };
    const Item items[] = {
        {"game_quit.png", "game_quitlight.png", "game_quitdark.png", &BaseGame::menuQuitCallback,
         kQuitButtonTag},
        {"game_setting.png", "game_settinglight.png", nullptr, &BaseGame::menuSettingCallback,
         engine::Node::kInvalidTag},
        {"game_trusteeship.png", "game_trusteeshiplight.png", nullptr, &BaseGame::menuTrusteeshipCallback,
         engine::Node::kInvalidTag},
        {"game_moneybox.png", "game_moneyboxlight.png", "game_moneydark.png", &BaseGame::menuMoneyBoxCallback,
         kMoneyBoxButtonTag},
        {"game_chat.png", "game_chatlight.png", nullptr, &BaseGame::menuChatCallback,
         engine::Node::kInvalidTag},
    };
    std::vector<engine::MenuItem*> made;
    float x = kSideWidth - 10, y = kSideHeight - 45;
    for (const Item& it : items) {
        // Copied because the lambda runs on a later tap, when the local items array no longer
        // exists.
        auto handler = it.handler;
        // Through the virtual table, so the regional game's handler runs.
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(
            widget(it.normal), widget(it.selected), it.disabled ? widget(it.disabled) : nullptr,
            [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
        if (!item) continue;
        if (it.tag != engine::Node::kInvalidTag) item->setTag(it.tag);
        item->setAnchorPoint(Point(1, 1));
        item->setPosition(Point(x, y));
        // y moves down only after an item has been placed, so an item that could not be made
        // leaves no gap in the column.
        y -= item->getContentSize().height + 20;
        made.push_back(item);
    }
    if (engine::Menu* menu = engine::Menu::createWithArray(made)) {
        menu->setPosition(Point(0, 0));
        side->addChild(menu, 0, kSideItemsTag);
    }
}

// The toggle's index says which way to go: any index but 0 slides the menu in and starts the five
// second timer for closing it, and 0 slides it out and drops that timer.
void CMJGame::menuArrowCallback(engine::Ref* sender) {
    engine::Node* side = getChildByTag(kSideMenuTag);
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
    if (side && toggle) {
        const Visible v = visible();
        // Ends a slide still under way, so a quick second tap does not leave two moves pulling at
        // the node. The targets are absolute, so the menu ends in the right place from wherever it
        // was stopped.
        side->stopAllActions();
        if (toggle->getSelectedIndex() != 0) {
            HC_LOGI(" click down arrow");
            side->runAction(engine::MoveTo::create(0.3f, Point(v.r, v.c.y + 43)));
            scheduleOnce(schedule_selector(CMJGame::selHideMenuPlane), 5.0f);
        } else {
            HC_LOGI(" click up arrow");
            side->runAction(engine::MoveTo::create(0.3f, Point(v.r + kSideHidden, v.c.y + 43)));
            unschedule(schedule_selector(CMJGame::selHideMenuPlane));
        }
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// Closes the menu when it has been left open for five seconds. The toggle is reached through its
// own menu node, since it is not a direct child of the side node.
void CMJGame::selHideMenuPlane(float) {
    engine::Node* side = getChildByTag(kSideMenuTag);
    engine::Node* menu = side ? side->getChildByTag(kSideToggleMenuTag) : nullptr;
    auto* toggle =
        menu ? dynamic_cast<engine::MenuItemToggle*>(menu->getChildByTag(kSideToggleTag)) : nullptr;
    if (!toggle || toggle->getSelectedIndex() != 1) return;
    HC_LOGI(" click up arrow");
    // No tap changed the toggle here, so the index is set by hand. Otherwise the next tap would
    // turn 1 into 0 and ask an already closed menu to close.
    toggle->setSelectedIndex(0);
    const Visible v = visible();
    side->stopAllActions();
    side->runAction(engine::MoveTo::create(0.3f, Point(v.r + kSideHidden, v.c.y + 43)));
}

void CMJGame::createChatTip() {
    // Order 10000 puts the tips above the other widgets built here, whose orders go no higher than
    // 8.
    for (int tag : {kOwnChatTag, kLeftChatTag, kTopChatTag, kRightChatTag})
        if (ChatTip* tip = ChatTip::create("game_chatTip.png")) addChild(tip, 10000, tag);
    resetChatTip();
}

void CMJGame::resetChatTip() {
    const Visible v = visible();
    // The side tips follow their panels: 298 while waiting and 112 in play differ by 186, the
    // distance OPE_MovePlayer shifts the side panels. The top tip goes from the centre to the
    // right corner, as the top panel does.
    const bool waiting = nGameStatus == kBeforeFirstHand;
    auto place = [this](int tag, Point anchor, Point at) {
        if (engine::Node* tip = getChildByTag(tag)) {
            tip->setAnchorPoint(anchor);
            tip->setPosition(at);
        }
    };
    place(kOwnChatTag, Point(0.5f, 0), Point(v.c.x, v.b + 156));
    place(kRightChatTag, Point(1, 1), Point(v.r - (waiting ? 298 : 112), v.t - 300));
    place(kLeftChatTag, Point(0, 1), Point(v.l + (waiting ? 298 : 112), v.t - 300));
    if (waiting)
        place(kTopChatTag, Point(0.5f, 1), Point(v.c.x, v.t - 186));
    else
        place(kTopChatTag, Point(1, 1), Point(v.r - 234, v.t - 22));
}

void CMJGame::createPlayer() {
    const struct {
        const char* name;
        int kind, self, tag;
    } seats[] = {{"aaaaa", 3, 1, kOwnPanelTag},
                 {"bbbbb", 2, 0, kRightPanelTag},
                 {"ccccc", 0, 0, kLeftPanelTag},
                 {"ddddd", 1, 0, kTopPanelTag}};
    for (const auto& s : seats)
        if (CMJPlayerPlane* p = CMJPlayerPlane::createMJPlayer(s.name, s.kind, 12345, s.self))
            addChild(p, 2, s.tag);
    // The panels are added without a position. layoutPlayers places them, so the first build and
    // each resetPlayer use the same rules.
    layoutPlayers();
}

CMJPlayerPlane* CMJGame::panel(int tag) {
    // The cast gives null for a missing child and for a child of another type, which is why
    // callers test the result.
    return dynamic_cast<CMJPlayerPlane*>(getChildByTag(tag));
}

void CMJGame::layoutPlayers() {
    // Places the panels at once, without animation, for the state in nGameStatus; that status must
    // be set before the call. Positions are treated as lower left corners. The left panel stands
    // 200 - 8 = 192 units from the edge while waiting and 14 - 8 = 6 in play.
    const Visible v = visible();
    const bool waiting = nGameStatus == kBeforeFirstHand;
    if (CMJPlayerPlane* p = panel(kLeftPanelTag)) {
        const float h25 = p->getContentSize().height - 25;
        p->setPosition(Point(v.l + (waiting ? 200 : 14) - 8, v.t - 310 - h25));
    }
    if (CMJPlayerPlane* p = panel(kTopPanelTag)) {
        const Size s = p->getContentSize();
        p->setPosition(waiting ? Point(v.c.x - s.width / 2 + 62, v.t - 92 - (s.height - 25))
                               : Point(v.r - s.width, v.t - s.height));
    }
    if (CMJPlayerPlane* p = panel(kRightPanelTag)) {
        const Size s = p->getContentSize();
        p->setPosition(Point(v.r - (waiting ? 200 : 12) + 8 - s.width, v.t - 310 - (s.height - 25)));
    }
    if (CMJPlayerPlane* p = panel(kOwnPanelTag)) {
        const Size s = p->getContentSize();
        // In play the own panel lies below the screen and is hidden as well, because the bottom
        // bar shows the own player's details then.
        p->setPosition(Point(v.c.x - s.width / 2, v.b + (waiting ? 64 : -200)));
        p->setVisible(waiting);
    }
}

void CMJGame::resetPlayer() {
    // Relies on the four panel tags being consecutive, with the own panel first and the right one
    // last. A tag inserted between them would be passed to panel as well.
    for (int tag = kOwnPanelTag; tag <= kRightPanelTag; ++tag)
        if (CMJPlayerPlane* p = panel(tag)) p->reset();
    layoutPlayers();
    if (CGameWinApp* app = GetGameWinApp()) {
        const int own = app->GetChairNO();
        // The own chair is left out here; OPE_UpdateMyPlayerInfo refreshes the own details in the
        // bottom bar afterwards.
        for (int chair = 0; chair < nChairCount; ++chair)
            if (chair != own) updatePlayer(getPlayerTagByChair(chair), chair);
    }
    nMyFlowerCount = 0;
    OPE_UpdateMyPlayerInfo();
}

void CMJGame::createMyPlayerInfo() {
    const Visible v = visible();
    engine::Sprite* bar = widget("game_playerbk.png");
    bar->setAnchorPoint(Point(0.5f, 0));
    // Stretches the bar to the full visible width; a picture without width keeps its scale, since
    // dividing by it would fail.
    if (bar->getContentSize().width > 0) bar->setScaleX((v.r - v.l) / bar->getContentSize().width);
    bar->setPosition(Point(v.c.x, v.b));
    addChild(bar, 2, kOwnBarTag);

    engine::Sprite* icon = widget("game_depositflag.png");
    icon->setAnchorPoint(Point(0, 0));
    icon->setPosition(Point(v.l + 36, v.b + 5));
    addChild(icon, 2, kDepositIconTag);

    if (NumberLabel* deposit =
            NumberLabel::create("game_mydeposit_num.plist", "game_mydeposit_num.png", "game_mydeposit_")) {
        deposit->setAnchorPoint(Point(0, 0));
        deposit->setPosition(Point(v.l + 82, v.b + 8));
        addChild(deposit, 2, kOwnDepositTag);
    }
    engine::LabelTTF* name = engine::LabelTTF::create("", "Arial", 26);
    if (name) {
        name->setAnchorPoint(Point(0.5f, 0.5f));
        name->setColor(engine::Color3B(180, 211, 156));
        name->setPosition(Point(v.c.x, v.b + 25));
        addChild(name, 2, kOwnNameTag);
    }
    engine::Sprite* banker = widget("game_mybanker.png");
    banker->setAnchorPoint(Point(1, 0));
    // The mark sits 20 units to the left of the centred name. Without a name label the width
    // counts as 0, so the mark is placed from the centre itself.
    const float nameW = name ? name->getContentSize().width : 0;
    banker->setPosition(Point(v.c.x - nameW / 2 - 20, v.b + 5));
    banker->setVisible(false);
    addChild(banker, 2, kOwnBankerTag);

    engine::Sprite* flower = widget("game_flower.png");
    flower->setAnchorPoint(Point(0.5f, 0.5f));
    const Size fs = flower->getContentSize();
    // The flower group is a chain in which each part starts from the one before it. The icon's
    // right edge lies at v.r - 204, the times sign begins there, and the count begins 5 units
    // after the sign. Moving the icon moves all three.
    flower->setPosition(Point(v.r - 204 - fs.width / 2, v.b + fs.height / 2));
    addChild(flower, 2, kFlowerIconTag);
    engine::Sprite* times = widget("game_flower_x.png");
    times->setAnchorPoint(Point(0, 0.5f));
    times->setPosition(Point(flower->getPosition().x + fs.width / 2, flower->getPosition().y));
    addChild(times, 2, kFlowerTimesTag);
    if (NumberLabel* count =
            NumberLabel::create("game_mydeposit_num.plist", "game_mydeposit_num.png", "game_mydeposit_")) {
        count->setAnchorPoint(Point(0, 0.5f));
        count->setPosition(
            Point(times->getPosition().x + times->getContentSize().width + 5, flower->getPosition().y));
        count->setNumber(0);
        addChild(count, 2, kOwnFlowerCountTag);
    }
    createChargeMenu();
}

void CMJGame::createStartIcon() {
    const Visible v = visible();
    // Offsets from kOwnReadyTag stand for the seats: 0 own, 1 left, 2 top, 3 right.
    // NTF_PlayerAbort uses the same offsets to hide a leaving player's mark, so the two must stay
    // in step.
    const struct {
        int tag;
        Point anchor;
    } marks[] = {{kOwnReadyTag, Point(0.5f, 0)},
                 {kOwnReadyTag + 1, Point(0, 1)},
                 {kOwnReadyTag + 2, Point(0.5f, 1)},
                 {kOwnReadyTag + 3, Point(1, 1)}};
    for (const auto& m : marks) {
        engine::Sprite* s = widget("game_starticon.png");
        s->setAnchorPoint(m.anchor);
        s->setVisible(false);
        // This is the own mark's place, and it also serves a seat whose panel is missing.
        Point at(v.c.x, v.b + 308);
        if (m.tag == kOwnReadyTag + 1) {
            if (CMJPlayerPlane* p = panel(kLeftPanelTag))
                at = Point(p->getPosition().x + 22 + p->getContentSize().width, v.t - 322);
        } else if (m.tag == kOwnReadyTag + 2) {
            if (CMJPlayerPlane* p = panel(kTopPanelTag)) at = Point(v.c.x, p->getPosition().y - 22);
        } else if (m.tag == kOwnReadyTag + 3) {
            if (CMJPlayerPlane* p = panel(kRightPanelTag)) at = Point(p->getPosition().x - 22, v.t - 322);
        }
        s->setPosition(at);
        addChild(s, 2, m.tag);
    }
}

void CMJGame::createButton() {
    const Visible v = visible();
    // The claim strip behind the claim buttons.
    engine::Sprite* left = widget("game_pgcleft1.png");
    engine::Sprite* middle = widget("game_pgcmiddle1.png");
    engine::Sprite* right = widget("game_pgcright1.png");
    left->setAnchorPoint(Point(0, 0));
    left->setPosition(Point(v.l, v.b + 162));
    middle->setAnchorPoint(Point(0.5f, 0));
    middle->setPosition(Point(v.c.x, v.b + 162));
    // The middle piece fills the width between the two ends. On a 1280 wide screen with ends of
    // 100 each it has to cover 1080, so a picture 10 wide is scaled by 108.
    const float between = (v.r - v.l) - left->getContentSize().width - right->getContentSize().width;
    if (middle->getContentSize().width > 0) middle->setScaleX(between / middle->getContentSize().width);
    right->setAnchorPoint(Point(1, 0));
    right->setPosition(Point(v.r, v.b + 162));
    for (engine::Sprite* s : {left, middle, right}) s->setVisible(false);
    createClaimMenu();
    addChild(left, 7, kClaimStripLeftTag);
    addChild(middle, 7, kClaimStripMiddleTag);
    addChild(right, 7, kClaimStripRightTag);

    CMJClock* clock =
        CMJClock::create(engine::SpriteFrameCache::getInstance()->spriteFrameByName("game_clock.png"),
                         "game_clock_digit.plist", "game_clock_digit.png", "game_clock_digit");
    // A missing clock does not make init fail. Users of the clock go through getClock, which then
    // gives null, and they skip their work.
    if (!clock) {
        HC_LOGW("CMJGame: the turn clock could not be made");
        return;
    }
    const Size s = clock->getContentSize();
    clock->setPosition(Point(v.c.x - 80 - s.width / 2, v.c.y - 8 + s.height / 2));
    clock->setVisible(false);
    addChild(clock, 2, kClockTag);
}

void CMJGame::createCurrentTime() {
    CMJTimePlane* plane = CMJTimePlane::create();
    if (!plane) return;
    const Visible v = visible();
    const Size s = plane->getContentSize();
    plane->setPosition(Point(v.r - (s.width + 12), v.b + 6));
    addChild(plane, 2, kTimePlaneTag);
}

void CMJGame::createGameInfo() {
    engine::Sprite* silver = widget("game_basesilver.png");
    silver->setAnchorPoint(Point(0, 1));
    // The silver picture, its number and the liang picture all start hidden; OPE_ShowGameInfo
    // fills in the number and shows them together.
    silver->setVisible(false);
    addChild(silver, 2, kBaseSilverTag);
    if (NumberLabel* n = NumberLabel::createWithString("0", "game_basesilver_num.plist",
                                                       "game_basesilver_num.png", "game_basesilver_")) {
        n->setAnchorPoint(Point(0, 1));
        n->setPosition(silver->getPosition() + Point(silver->getContentSize().width + 10, -4));
        n->setVisible(false);
        addChild(n, 2, kBaseSilverNumberTag);
    }
    engine::Sprite* liang = widget("game_liang.png");
    liang->setAnchorPoint(Point(0, 1));
    liang->setVisible(false);
    addChild(liang, 2, kLiangTag);
}

void CMJGame::createArrowAnimation() {
    ArrowAnimation* arrow = ArrowAnimation::create();
    if (!arrow) return;
    arrow->setPosition(visible().c);
    arrow->setVisible(false);
    addChild(arrow, 5, kArrowTag);
}

void CMJGame::createHuAnimation() {
    CGameWinApp* app = GetGameWinApp();
    // Without the game app the table's own chair count is used. The loop stops at four because
    // there are four draw indexes to place marks for.
    const int chairs = app ? app->GetTableChairCount() : nChairCount;
    for (int i = 0; i < chairs && i < 4; ++i) {
        engine::Sprite* back = widget("game_hubk.png");
        engine::Sprite* mark = widget("game_huani.png");
        back->setVisible(false);
        mark->setVisible(false);
        // Both sprites must be children before GetHuMoviePosition is called: it finds the mark by
        // tag to read its size, and with no mark it would leave x and y at 0.
        addChild(back, 5, kHuBackTag + i);
        addChild(mark, 5, kHuMarkTag + i);
        float x = 0, y = 0;
        GetHuMoviePosition(i, x, y);
        back->setPosition(Point(x, y));
        mark->setPosition(Point(x, y));
    }
}

// Gives the place of the win mark for a draw index. x and y keep the caller's values when the mark
// is missing or the index lies outside 0 to 3, so callers set them first.
void CMJGame::GetHuMoviePosition(int drawIndex, float& x, float& y) {
    engine::Node* mark = getChildByTag(kHuMarkTag + drawIndex);
    if (!mark) return;
    const Size s = mark->getContentSize();
    static int fallback[18] = {0, 0, 0, 0, 0, 0, 0, 0, 60, 0, 0, 50, 0, 0, 60, 0, 0, 50};
    CMJGameData* data = GetMJGameData();
    // Only entries 8, 11, 14 and 17 are read, one inset for each seat, so a style array needs at
    // least 18 entries. With the fallback's 60 in entry 8 and a mark 90 wide, the left seat's x is
    // v.l + 100 + 60 + 30 = v.l + 190.
    const int* style = data && data->GetMJStyleInfo() ? data->GetMJStyleInfo() : fallback;
    const Visible v = visible();
    switch (drawIndex) {
        case 0:
            x = v.l + 100 + style[8] + s.width / 3;
            y = v.t - 340;
            break;
        case 1:
            x = v.c.x;
            y = v.t - style[11] - s.height / 3;
            break;
        case 2:
            x = v.r - 100 - style[14] - s.width / 3;
            y = v.t - 340;
            break;
        case 3:
            x = v.c.x;
            y = v.b + 50 + style[17] + 2 * s.height / 3;
            break;
        default:
            break;
    }
}

// Animates the change from the waiting to the playing layout. Three panels move by a relative
// distance, so this expects them in the waiting layout; a second call would shift them again. The
// top panel goes to an absolute place, the same corner that layoutPlayers uses in play.
void CMJGame::OPE_MovePlayer() {
    const float t = 0.5f;
    if (engine::Node* p = panel(kLeftPanelTag)) p->runAction(engine::MoveBy::create(t, Point(-186, 0)));
    if (engine::Node* p = panel(kRightPanelTag)) p->runAction(engine::MoveBy::create(t, Point(186, 0)));
    if (engine::Node* p = panel(kOwnPanelTag)) p->runAction(engine::MoveBy::create(t, Point(0, -200)));
    if (engine::Node* p = panel(kTopPanelTag)) {
        const Visible v = visible();
        const Size s = p->getContentSize();
        // The moves all last half a second, so when this sequence reaches its callback the own
        // panel has finished sliding down and moveplayerCallback can hide it.
        p->runAction(engine::Sequence::create(std::vector<engine::FiniteTimeAction*>{
            engine::MoveTo::create(t, Point(v.r - s.width, v.t - s.height)),
            engine::CallFunc::create(this, callfunc_selector(CMJGame::moveplayerCallback))}));
    }
}

void CMJGame::OPE_ShowGameInfo(int show) {
    engine::Node* silver = getChildByTag(kBaseSilverTag);
    auto* number = dynamic_cast<NumberLabel*>(getChildByTag(kBaseSilverNumberTag));
    engine::Node* liang = getChildByTag(kLiangTag);
    // Hiding includes the joker board, which exists only after a hand with a fan joker has been
    // shown; the null test covers the time before that.
    if (!show) {
        for (engine::Node* n :
             {silver, static_cast<engine::Node*>(number), liang, getChildByTag(kJokerBoardTag)})
            if (n) n->setVisible(false);
        return;
    }
    if (!silver || !number || !liang) return;
    CGameWinApp* app = GetGameWinApp();
    CGameInfo* info = app ? app->GetGameInfo() : nullptr;
    silver->setVisible(true);
    number->setNumber(info ? info->GetBaseDeposit() : 0);
    number->setVisible(true);
    // Placed after setNumber because the liang picture starts 10 units after the number, whose
    // width depends on its digits.
    liang->setPosition(number->getPosition() + Point(number->getContentSize().width + 10, 4));
    liang->setVisible(true);
    CMJGameData* data = GetMJGameData();
    if (!data || !data->IsFanJoker()) return;
    const Visible v = visible();
    silver->setAnchorPoint(Point(0, 1));
    silver->setPosition(Point(v.c.x - 80, v.c.y + 60 + silver->getContentSize().height));
    // The silver picture has just moved, so the number and then the liang picture are placed
    // again, each from the one before it.
    number->setPosition(silver->getPosition() + Point(silver->getContentSize().width + 10, -4));
    liang->setPosition(number->getPosition() + Point(number->getContentSize().width + 10, 4));
    engine::Node* board = getChildByTag(kJokerBoardTag);
    // The board is made on first use and kept for later hands. Its children are cleared each time,
    // so that the last hand's tile does not stay under the new one.
    if (!board) {
        board = widget("middle13_base.png");
        addChild(board, 2, kJokerBoardTag);
    }
    board->removeAllChildren();
    // The picture index is the tile's own rule (the regional game's tile may answer differently).
    int index = 0;
    // The probe tile is only asked for its index and is not added to the table. If it cannot be
    // made, index stays 0 and the frame is middle3_0.png; index 5 would give middle3_5.png.
    if (CMJCard* probe = CMJCard::createMJCardWithID(data->GetJokerID(), "hand_pgc_base.png"))
        index = probe->GetResIndexByID(data->GetJokerID());
    const std::string frame = "middle3_" + std::to_string(index) + ".png";
    engine::Sprite* tile = widget(frame.c_str());
    tile->setAnchorPoint(Point(0, 1));
    tile->setPosition(Point(2, 63));
    board->addChild(tile);
    board->setAnchorPoint(Point(0, 1));
    board->setPosition(Point(v.c.x - 10, v.c.y + 50));
    board->setVisible(true);
}

void CMJGame::moveplayerCallback() {
    if (engine::Node* p = panel(kOwnPanelTag)) p->setVisible(false);
}

void CMJGame::menuChargeCallback(engine::Ref*) {
    removeAutoPlay();
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void CMJGame::OnEnterGameDXXW() {
    BaseGame::OnEnterGameDXXW();
    OPE_DXXW();
}

void CMJGame::onUserPosition(_tagUser_Position* record) {
    BaseGame::onUserPosition(record);
    OPE_UserPosition();
}

void CMJGame::OnStartSoloTable() {
    BaseGame::OnStartSoloTable();
    for (int chair = 0; chair < nChairCount; ++chair) updatePlayer(getPlayerTagByChair(chair), chair);
}

// --- seats

CMJGameData* CMJGame::GetMJGameData() {
    // Null when there is no app or the app is not the mahjong one, so callers test the result.
    CMJGameWinApp* app = dynamic_cast<CMJGameWinApp*>(GetGameWinApp());
    return app ? app->GetMJGameData() : nullptr;
}

int CMJGame::RUL_GetNextChairNO(int chair) {
    // The next chair has the lower number. Adding nChairCount first keeps the value from going
    // negative: of four chairs, chair 0 is followed by (0 + 3) % 4 = 3.
    return (chair + nChairCount - 1) % nChairCount;
}
int CMJGame::RUL_GetPrevChairNO(int chair) {
    return (chair + 1) % nChairCount;
}
int CMJGame::RUL_GetOppoChairNO(int chair) {
    return (chair + 2) % 4;
}
int CMJGame::RUL_GetNextIndex(int index) {
    // Adding 3 modulo 4 is one step down, so the turn passes from own 3 to right 2, top 1, left 0
    // and back to 3. This agrees with RUL_GetNextChairNO, whose chair is drawn on the right.
    return (index + 3) % 4;
}
int CMJGame::RUL_GetPrevIndex(int index) {
    return (index + 1) % 4;
}
int CMJGame::RUL_GetOppoIndex(int index) {
    return (index + 2) % 4;
}

int CMJGame::RUL_GetDrawIndexByChairNO(int chair) {
    CGameWinApp* app = GetGameWinApp();
    if (!app) return -1;
    const int own = app->GetChairNO();
    if (chair == own) return 3;
    // The neighbours are tested before the opposite seat, and with three chairs this order
    // matters. For own chair 0 the next chair is (0 + 2) % 3 = 2 and the opposite formula also
    // gives (0 + 2) % 4 = 2; chair 2 has to come out as the right seat.
    if (chair == RUL_GetPrevChairNO(own)) return 0;
    if (chair == RUL_GetNextChairNO(own)) return 2;
    if (chair == RUL_GetOppoChairNO(own)) return 1;
    return -1;
}

int CMJGame::RUL_GetChairNOByDrawIndex(int index) {
    CGameWinApp* app = GetGameWinApp();
    if (!app) return -1;
    const int own = app->GetChairNO();
    // The reverse of RUL_GetDrawIndexByChairNO on a table of four. An index outside 0 to 3 gives
    // -1, as does a missing app.
    switch (index) {
        case 3:
            return own;
        case 0:
            return RUL_GetPrevChairNO(own);
        case 1:
            return RUL_GetOppoChairNO(own);
        case 2:
            return RUL_GetNextChairNO(own);
        default:
            return -1;
    }
}

void CMJGame::RUL_GetTwoDrawIndex(int kind, int& a, int& b) {
    // Gives the two draw indexes among 0, 1 and 2 that differ from kind: kind 1 yields 0 and 2.
    // With another kind the switch leaves a and b as the caller set them.
    switch (kind) {
        case 0:
            a = 2, b = 1;
            break;
        case 1:
            a = 0, b = 2;
            break;
        case 2:
            a = 0, b = 1;
            break;
        default:
            break;
    }
    if (a == 1 && nChairCount == 3) std::swap(a, b);
}

int CMJGame::getPlayerTagByChair(int chair) {
    CGameWinApp* app = GetGameWinApp();
    if (!app) return 0;
    // Uses the app's chair count instead of nChairCount and returns 0 before dividing when that
    // count is not positive. With four chairs and own chair 1, chair 3 is top, chair 2 left and
    // chair 0 right.
    const int n = app->GetTableChairCount();
    if (n <= 0) return 0;
    const int own = app->GetChairNO();
    if (chair == own) return kOwnPanelTag;
    if (chair == (own + 2) % n) return kTopPanelTag;
    if (chair == (own + 1) % n) return kLeftPanelTag;
    if (chair == (own + n - 1) % n) return kRightPanelTag;
    return 0;
}

void CMJGame::updatePlayer(int tag, int chair) {
    CGameWinApp* app = GetGameWinApp();
    _tagGAMEPLAYER* player = app ? app->GetGamePlayerByUserID(app->GetPlayerIDByChairNO(chair)) : nullptr;
    // With no player found for the chair the panel keeps what it shows; emptying a seat is done by
    // clearplayer_ in NTF_PlayerAbort.
    if (!player) {
        HC_LOGI(" gameplayer is NULL,update uncomplete");
        return;
    }
    CMJPlayerPlane* p = panel(tag);
    if (!p) return;
    // The name is a fixed-size field that may be full without an end mark, so strnlen limits the
    // read to the field. Its bytes are GBK and are converted to UTF-8 before they go to the panel.
    const std::string gbk(player->userName, strnlen(player->userName, sizeof player->userName));
    const std::string name =
        Charset::convertText(Charset::GBK_TO_UTF8, gbk.c_str(), static_cast<long>(gbk.size()));
    // The banker mark is given only once the table has left the state before the first hand; until
    // then it is switched off whatever the game data holds.
    if (nGameStatus != kBeforeFirstHand) {
        p->showPlayerInfo(true);
        CMJGameData* data = GetMJGameData();
        p->setBanker(data && data->GetBanker() == chair);
    } else {
        p->showPlayerInfo(false);
        p->setBanker(false);
    }
    p->updateplayer_(name.c_str(), player->nickSex, player->deposit);
}

int CMJGame::getChatTagByChair(int chair) {
    // The own seat has draw index 3 and falls into the default, so it gets 0 just like an unknown
    // chair.
    switch (RUL_GetDrawIndexByChairNO(chair)) {
        case 0:
            return kLeftChatTag;
        case 1:
            return kTopChatTag;
        case 2:
            return kRightChatTag;
        default:
            return 0;
    }
}

void CMJGame::onUserDepositEvent(_tagUser_DepositEvent* record) {
    if (!record || record->nEvent == 0) return;
    CGameWinApp* app = GetGameWinApp();
    if (!app || !app->IsPlayerEnter(record->nChairNO)) return;
    _tagGAMEPLAYER* player = app->GetGamePlayerByUserID(record->nUserID);
    if (!player) return;
    // The record is changed before the refresh because both refresh paths read the deposit from
    // it, not from the event.
    player->deposit = record->nDeposit;
    if (record->nChairNO == app->GetChairNO())
        OPE_UpdateMyPlayerInfo();
    else
        updatePlayer(getPlayerTagByChair(record->nChairNO), record->nChairNO);
}

void CMJGame::OPE_UpdateMyPlayerInfo() {
    CGameWinApp* app = GetGameWinApp();
    if (!app) return;
    // While a hand runs, only the own banker mark is touched, and it is only ever switched on
    // here. Deposit and flower count keep what they show until a call in another state, which also
    // hides the mark.
    if (nGameStatus == kHandRunning) {
        CMJGameData* data = GetMJGameData();
        if (data && data->GetBanker() == app->GetChairNO())
            if (engine::Node* mark = getChildByTag(kOwnBankerTag)) mark->setVisible(true);
        return;
    }
    _tagGAMEPLAYER* own = app->GetGamePlayerByUserID(app->GetUserID());
    if (NumberLabel* deposit = dynamic_cast<NumberLabel*>(getChildByTag(kOwnDepositTag)))
        deposit->setNumber(own ? own->deposit : 0);
    nMyFlowerCount = 0;
    if (NumberLabel* flowers = dynamic_cast<NumberLabel*>(getChildByTag(kOwnFlowerCountTag)))
        flowers->setNumber(0);
    if (engine::Node* mark = getChildByTag(kOwnBankerTag)) mark->setVisible(false);
}

void CMJGame::NTF_PlayerEnter(_tagSOLO_PLAYER* player) {
    if (player) updatePlayer(getPlayerTagByChair(player->nChairNO), player->nChairNO);
}

void CMJGame::NTF_PlayerAbort(_tagGAME_ABORT* record) {
    if (!record) return;
    HC_LOGI("%d chairno has left", record->nChairNO);
    CGameWinApp* app = GetGameWinApp();
    // Only another player leaving this very table matters. The own departure, a message for
    // another table and anything received while looking on leave the seats as they are.
    if (!app || record->nChairNO == app->GetChairNO() || app->IsLookOn() ||
        record->nTableNO != app->GetTableNO())
        return;
    if (CMJPlayerPlane* p = panel(getPlayerTagByChair(record->nChairNO))) p->clearplayer_();
    const int own = app->GetChairNO();
    const int mark = record->nChairNO == RUL_GetPrevChairNO(own)   ? kOwnReadyTag + 1
                     : record->nChairNO == RUL_GetNextChairNO(own) ? kOwnReadyTag + 3
                                                                   : kOwnReadyTag + 2;
    if (engine::Node* m = getChildByTag(mark)) m->setVisible(false);
}

// --- the turn clock

CMJClock* CMJGame::getClock() {
    return dynamic_cast<CMJClock*>(getChildByTag(kClockTag));
}

void CMJGame::TC_InitTimeClock() {
    m_clock = ClockState{};
}

int CMJGame::TC_GetDigit() {
    CMJClock* clock = getClock();
    return clock ? clock->getDigit() : 0;
}

void CMJGame::TC_SetDigit(int seconds) {
    // A negative value leaves a running clock untouched. Any other value replaces the run: OnTimer
    // is called each second, opeAutoPlay only if trusteeship is on at this moment, and
    // OPE_GameClockZero at the end.
    if (seconds < 0) return;
    if (CMJClock* clock = getClock())
        clock->start(seconds, this, callfuncO_selector(CMJGame::OPE_GameClockZero),
                     m_bTrusteeship ? callfuncO_selector(CMJGame::opeAutoPlay) : nullptr,
                     callfuncO_selector(CMJGame::OnTimer));
}

void CMJGame::TC_SetPGCH(int kind) {
    if (m_clock.nPGCH != kind) m_clock.nPGCH = kind;
}

void CMJGame::TC_SetPointTo(int arrow) {
    m_clock.nPointTo = arrow;
    // The hand is put on its target at once, so the moving arrow equals the target and there is no
    // walk in between.
    m_clock.nMovingArrow = arrow;
    if (CMJClock* clock = getClock()) clock->setPointFrame(arrow);
}

void CMJGame::TC_SetTimeClock() {
    m_clock.bClockStarted = 1;
    m_clock.bClockSound = 1;
    m_clock.bClockArmed = 1;
    CMJGameData* data = GetMJGameData();
    if (!data) return;
    const int chair = data->GetCurrentChairNO();
    // A player who has to throw gets the throw time, and any other wait gets the PGCH time.
    TC_SetDigit(data->IsWaitThrow() ? data->GetThrowSecond() : data->GetPGCHSecond());
    // Draw indexes map to the even arrows: left 0, top 2, right 4, own 6. An unknown chair gives 2
    // * -1 = -2, which matches no arrow, so none is shown.
    TC_SetPointTo(2 * RUL_GetDrawIndexByChairNO(chair));
}

void CMJGame::TC_MoveClockHand(int from, int to) {
    // The target is recorded even when no walk follows, that is when the hand is already there or
    // the target is one of the odd arrows.
    m_clock.nPointTo = to;
    if (from == to || to % 2 == 1) return;
    delete[] pClockSteps;
    pClockSteps = new int[kClockStepCount];
    // -1 marks an entry as empty or used. TC_Moving skips such entries, so a short walk needs no
    // separate length.
    for (int i = 0; i < kClockStepCount; ++i) pClockSteps[i] = -1;
    int steps = 0;
    switch (std::abs(to - from)) {
        case 4:
            // Half a round is walked downwards through four arrows, with 8 added once the number
            // falls below 0. From 2 to 6 the steps are 1, 0, 7, 6; from 6 to 2 they are 5, 4, 3,
            // 2.
            for (int k = 0; k < 4; ++k) {
                const int e = from - 1 - k;
                pClockSteps[k] = e < 0 ? e + 8 : e;
            }
            steps = 4;
            break;
        case 6:
            // A difference of 6 is the pair 0 and 6, which are neighbours across the wrap, so the
            // way leads over arrow 7 in both directions.
            pClockSteps[0] = 7;
            pClockSteps[1] = to;
            steps = 2;
            break;
        case 2:
            // Neighbouring seats pass over the odd arrow between them: from 4 to 2 the steps are 3
            // and 2, from 2 to 4 they are 3 and 4.
            pClockSteps[0] = to < from ? from - 1 : from + 1;
            pClockSteps[1] = to;
            steps = 2;
            break;
        default:
            break;
    }
    // Stops an earlier walk that is still running, because its steps have just been replaced. A
    // tick that comes after the last step finds only -1 entries and changes nothing.
    unschedule(schedule_selector(CMJGame::selClockStep));
    schedule(schedule_selector(CMJGame::selClockStep), 0.1f, static_cast<unsigned int>(steps), 0.0f);
}

void CMJGame::selClockStep(float) {
    TC_Moving(pClockSteps);
}

void CMJGame::TC_Moving(int* steps) {
    if (!steps) return;
    // Shows the first unused step and marks it as used, so each call moves the hand by one arrow
    // and the array itself keeps the progress. The value 8 is taken as a full round and shows
    // arrow 0.
    for (int i = 0; i < kClockStepCount; ++i) {
        if (steps[i] < 0 || steps[i] > 8) continue;
        const int arrow = steps[i] == 8 ? 0 : steps[i];
        steps[i] = -1;
        m_clock.nMovingArrow = arrow;
        if (CMJClock* clock = getClock()) clock->setPointFrame(arrow);
        return;
    }
}

void CMJGame::OPE_StartTimer() {
    if (CMJClock* clock = getClock()) clock->setVisible(true);
}

void CMJGame::OPE_EndTimer() {
    if (CMJClock* clock = getClock()) {
        clock->stop();
        // Callback B is cleared along with the stop, so automatic play stays off the clock until
        // TC_SetDigit or menuTrusteeshipCallback sets it again.
        clock->setCallbackB(nullptr);
        clock->setVisible(false);
    }
}

void CMJGame::OPE_FinishAutoTimer() {
    nAutoTimerCount1 = 0;
    nAutoTimerCount2 = 0;
}

// --- before a hand

void CMJGame::createStart() {
    const Visible v = visible();
    const struct {
        const char *normal, *selected, *disabled;
        void (CMJGame::*handler)(engine::Ref*);
        int tag;
    } items[] = {
        {"game_change.png", "game_changelight.png", "game_changedark.png", &CMJGame::menuChangeCallback,
         kChangeItemTag},
        {"game_pei.png", "game_peilight.png", "game_peidark.png", &CMJGame::menuPeiCallback, kPeiItemTag},
        {"game_start.png", "game_startlight.png", nullptr, &CMJGame::menuStartCallback, kStartItemTag},
    };
    std::vector<engine::MenuItem*> made;
    for (const auto& it : items) {
        // The handler is copied for the same reason as in createMenu: the array is gone by the
        // time a button is tapped.
        auto handler = it.handler;
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(
            widget(it.normal), widget(it.selected), it.disabled ? widget(it.disabled) : nullptr,
            [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
        if (!item) continue;
        item->setTag(it.tag);
        item->setAnchorPoint(Point(0, 0));
        made.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithArray(made);
    if (!menu) return;
    menu->setPosition(Point(0, 0));
    // The menu stays hidden until ShowStartButton, although the items inside it already have their
    // own visibility.
    menu->setVisible(false);
    addChild(menu, 3, kStartMenuTag);
    float y = v.b + 180;
    // Change and pei share one place because a room shows only one of them. Their right edge is 30
    // units left of the centre and Start begins 30 units right of it, which leaves a gap of 60.
    for (int tag : {kChangeItemTag, kPeiItemTag})
        if (engine::Node* item = startItem(tag)) {
            item->setPosition(Point(v.c.x - 30 - item->getContentSize().width, v.b + 180));
            y = item->getPosition().y;
        }
    if (engine::Node* start = startItem(kStartItemTag)) start->setPosition(Point(v.c.x + 30, y));
    CGameWinApp* app = GetGameWinApp();
    const bool random = app && app->IsRandomRoom();
    if (engine::Node* change = startItem(kChangeItemTag)) change->setVisible(!random);
    if (engine::Node* pei = startItem(kPeiItemTag)) pei->setVisible(random);
}

engine::Node* CMJGame::startItem(int tag) {
    engine::Node* menu = getChildByTag(kStartMenuTag);
    return menu ? menu->getChildByTag(tag) : nullptr;
}

engine::Node* CMJGame::alternativeItem() {
    // The item shown beside Start: pei in a random room, change in the others or when there is no
    // app.
    CGameWinApp* app = GetGameWinApp();
    return startItem(app && app->IsRandomRoom() ? kPeiItemTag : kChangeItemTag);
}

void CMJGame::ShowStartButton() {
    engine::Node* menu = getChildByTag(kStartMenuTag);
    if (!menu) return;
    menu->setVisible(true);
    CGameWinApp* app = GetGameWinApp();
    const bool random = app && app->IsRandomRoom();
    engine::Node* alt = alternativeItem();
    if (engine::Node* other = startItem(random ? kChangeItemTag : kPeiItemTag)) other->setVisible(false);
    engine::Node* start = startItem(kStartItemTag);
    engine::Node* ready = getChildByTag(kOwnReadyTag);
    const Visible v = visible();
    // A visible ready mark means the start was already accepted, so Start stays hidden and the
    // other item moves to the middle. Otherwise both items stand side by side.
    if (ready && ready->isVisible()) {
        if (start) start->setVisible(false);
        if (alt && start)
            alt->setPosition(Point(v.c.x - start->getContentSize().width * 0.5f, start->getPosition().y));
    } else {
        if (alt) {
            alt->setPosition(Point(v.c.x - 30 - alt->getContentSize().width, v.b + 180));
            alt->setVisible(true);
        }
        if (start) {
            start->setPosition(Point(v.c.x + 30, start->getPosition().y));
            start->setVisible(true);
        }
    }
    // Comes last because startupKickoff arms the timer only if Start is visible, and that has just
    // been decided above.
    startupKickoff();
}

void CMJGame::menuStartCallback(engine::Ref*) {
    nAutoPlayCount = 0;
    removeAutoPlay();
    // This only sends the request. The ready mark and the buttons change in RSP_StartGame, so a
    // request without an answer leaves Start on the screen.
    if (m_pGameConnect) {
        std::string name;
        m_pGameConnect->GC_StartGameEx(name);
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void CMJGame::RSP_StartGame() {
    // ShowStartButton reads this mark's visibility to tell that the own player is ready, so it is
    // state as well as decoration.
    if (engine::Node* ready = getChildByTag(kOwnReadyTag)) ready->setVisible(true);
    if (engine::Node* start = startItem(kStartItemTag)) start->setVisible(false);
    // A player who is ready must not be sent back to the room, so the countdown that
    // ShowStartButton began is dropped.
    cancleKickoff();
    if (engine::Node* alt = alternativeItem())
        alt->setPosition(Point(visible().c.x - alt->getContentSize().width * 0.5f, alt->getPosition().y));
}

void CMJGame::menuChangeCallback(engine::Ref*) {
    removeAutoPlay();
    CGameWinApp* app = GetGameWinApp();
    // A change of table is asked for only between hands and while no other request waits for its
    // answer; otherwise the tap just plays its sound.
    if (app && !app->IsGameRunning() && m_pGameConnect &&
        app->GetResponse()->getResponse() == WAITING_NOTHING) {
        if (auto* change = dynamic_cast<engine::MenuItem*>(startItem(kChangeItemTag)))
            change->setEnabled(false);
        // The button is locked for three seconds to keep repeated taps from sending more requests.
        // It is unlocked by time, whatever the answer is.
        scheduleOnce(schedule_selector(CMJGame::selChangeEnable), 3.0f);
        std::string name;
        m_pGameConnect->GC_AskNewTableChair(name);
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void CMJGame::selChangeEnable(float) {
    auto* change = dynamic_cast<engine::MenuItem*>(startItem(kChangeItemTag));
    if (!change) return;
    change->setEnabled(true);
    engine::Node* start = startItem(kStartItemTag);
    // Change is made visible again only together with Start; the item's enabled state has been
    // restored in either case.
    if (start && start->isVisible()) change->setVisible(true);
}

void CMJGame::startupKickoff() {
    engine::Node* menu = getChildByTag(kStartMenuTag);
    engine::Node* start = startItem(kStartItemTag);
    if (menu && start && start->isVisible())
        scheduleOnce(schedule_selector(CMJGame::kickoff), kKickoffSeconds);
}

// First of two stages: after kKickoffSeconds a toast warns the player, and kKickoffToastSeconds
// later kickoffToRoom leaves the table.
void CMJGame::kickoff(float) {
    CGameWinApp* app = GetGameWinApp();
    if (!app || app->IsGameRunning()) return;
    Toast::show(StringUtils::getStringById("G_START_KICKOFF"), Toast::kShort, this);
    scheduleOnce(schedule_selector(CMJGame::kickoffToRoom), kKickoffToastSeconds);
}

void CMJGame::kickoffToRoom(float) {
    CGameWinApp* app = GetGameWinApp();
    // The state is checked again because a hand may have started while the toast was showing.
    if (!app || app->IsGameRunning() || !m_pGameConnect) return;
    std::string name;
    m_pGameConnect->GC_LeaveGameEx(name, app->GetUserID(), app->GetChairNO());
}

void CMJGame::cancleKickoff() {
    // Either stage may be the one pending, so both are removed; dropping only the first would
    // still let a player who has seen the toast be sent away.
    unschedule(schedule_selector(CMJGame::kickoff));
    unschedule(schedule_selector(CMJGame::kickoffToRoom));
}

// --- trusteeship

void CMJGame::menuTrusteeshipCallback(engine::Ref* sender) {
    // The base handler runs first, and m_bTrusteeship is read after it, so the clock follows the
    // state the base class leaves. Only callback B is switched; the running count goes on.
    BaseGame::menuTrusteeshipCallback(sender);
    if (CMJClock* clock = getClock())
        clock->setCallbackB(m_bTrusteeship ? callfuncO_selector(CMJGame::opeAutoPlay) : nullptr);
}

void CMJGame::removeAutoPlay() {
    // The animation child serves as the sign that automatic play is showing. Without it nothing
    // happens, so button handlers can call this on every tap.
    if (!getChildByTag(kTgAnimationTag)) return;
    BaseGame::removeAutoPlay();
    if (CMJClock* clock = getClock()) clock->setCallbackB(nullptr);
}
