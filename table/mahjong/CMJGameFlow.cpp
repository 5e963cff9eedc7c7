// The hand flow of the mahjong table scene: building what the hand needs, the start menu and the
// wait for a table, dice, deal and the first turn, the own turn, the claim buttons and every card
// request.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hall/core/HallInterface.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/NumberLabel.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/actions/Animate.h"
#include "platform/engine/art/Animation.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/framework/Response.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJClock.h"
#include "table/mahjong/CMJGame.h"
#include "table/mahjong/CMJGameConnect.h"
#include "table/mahjong/CMJGameData.h"
#include "table/mahjong/CMJGameWinApp.h"
#include "table/mahjong/CMJOperateItem.h"
#include "table/mahjong/CMJPlayerPlane.h"
#include "table/mahjong/MJTableLayout.h"

using engine::Point;
using engine::Size;

namespace {

using mjlayout::visible;
using mjlayout::Visible;
using mjlayout::widget;

// Formats one int into a 64-byte buffer. snprintf cuts longer text short and still terminates it.
// The format must take exactly one int: "dice%d_00.png" with 3 gives "dice3_00.png".
std::string printed(const char* format, int value) {
    char buf[64];
    snprintf(buf, sizeof(buf), format, value);
    return buf;
}

// The animation of that name, loaded from its file on first use; null (logged) when neither has it.
engine::Animation* animation(const std::string& name, const std::string& file) {
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    // The file is read only while the cache lacks the name, so repeated calls cost a lookup. The
    // second lookup is needed because a file can load without holding an animation of that name.
    if (!cache->animationByName(name)) cache->addAnimationsWithFile(file);
    engine::Animation* a = cache->animationByName(name);
    if (!a) HC_LOGW("CMJGame: no animation %s", name.c_str());
    return a;
}

// Runs the animation once on the sprite and then the call. Without the animation the call still
// runs (on the next frame), so a missing picture never stops the hand.
void playOnce(engine::Sprite* sprite, engine::Animation* anim, const std::function<void()>& then) {
    // The picture and the call are both optional. With neither there is nothing to run, and the
    // sprite is left as it is.
    std::vector<engine::FiniteTimeAction*> steps;
    if (engine::Animate* a = anim ? engine::Animate::create(anim) : nullptr) steps.push_back(a);
    if (then) steps.push_back(engine::CallFunc::create(then));
    if (steps.empty()) return;
    if (engine::Sequence* s = engine::Sequence::create(steps)) sprite->runAction(s);
}

// Where the play data keeps the flowers: per chair a list of 36 ids ended by -1, then the counts.
constexpr size_t kPlayFlowerOffset = 4032;
// Follows directly on the lists: 4 chairs of 36 ids at 4 bytes each are 576 bytes, and 4032 + 576
// = 4608. A change to the slot count moves this offset too.
constexpr size_t kPlayFlowerCountOffset = 4608;
constexpr int kPlayFlowerSlots = 36;

// Same layer as the table background and its light, and below the claim buttons at 8.
constexpr int kChargeItemZ = 2;

}  // namespace

// --- building

void CMJGame::createBase() {
    // The sheet must be loaded before the block frame is looked up and the light widget is made
    // below.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_widgets.plist");
    engine::Director* d = engine::Director::getInstance();
    const Size win = d->getWinSize();
    const Point c = visible().c;
    // The block repeats over the window: the sheet's block picture laid edge to edge.
    engine::Node* tiles = engine::Node::create();
    if (tiles) {
        // The node is as large as the window and centred on the visible area, so a child at (0, 0)
        // starts at the window-sized rectangle's lower left corner, not at the centre.
        tiles->setContentSize(win);
        tiles->setAnchorPoint(Point(0.5f, 0.5f));
        tiles->setPosition(c);
        engine::SpriteFrame* block =
            engine::SpriteFrameCache::getInstance()->spriteFrameByName("game_bgblock.png");
        const Size bs = block ? block->getOriginalSize() : Size();
        // A missing frame leaves the size at zero, and a zero step would keep the loops below
        // running forever. Sizes under one point are refused for the same reason.
        if (bs.width >= 1 && bs.height >= 1) {
            // Tiling runs until the window is covered, so the last row and column may hang over
            // the edge. A window 1280 wide with a block of 500 gets columns at 0, 500 and 1000.
            for (float y = 0; y < win.height; y += bs.height)
                for (float x = 0; x < win.width; x += bs.width)
                    if (engine::Sprite* s = engine::Sprite::createWithSpriteFrame(block)) {
                        s->setAnchorPoint(Point(0, 0));
                        s->setPosition(Point(x, y));
                        tiles->addChild(s);
                    }
        }
        addChild(tiles, 2, kBackgroundTag);
    }
    engine::Sprite* light = widget("game_bglight.png");
    light->setAnchorPoint(Point(0.5f, 0.5f));
    light->setPosition(c);
    const Size ls = light->getContentSize();
    // Guards the division below. Width and height scale apart, so the picture fills the window
    // without keeping its proportions: 640 by 640 on a 1280 by 720 window gives 2 and 1.125.
    if (ls.width > 0 && ls.height > 0) {
        light->setScaleX(win.width / ls.width);
        light->setScaleY(win.height / ls.height);
    }
    addChild(light, 2, kBackLightTag);
}

// Builds the nine claim buttons once, hidden and disabled; OPE_EnableOperate later switches them
// by tag. Gang and chi have three buttons with consecutive tags, because one turn can offer
// several choices, so the two tags after each base tag must stay free.
void CMJGame::createClaimMenu() {
    const Visible v = visible();
    const struct {
        int tag, kind;
        const char *normal, *selected;
        engine::SEL_MenuHandler handler;
    } rows[] = {
        {kHuItemTag, kHu, "game_hu.png", "game_hulight.png", menu_selector(CMJGame::menuHuCallback)},
        {kGuoItemTag, kGuo, "game_guo.png", "game_guolight.png", menu_selector(CMJGame::menuGuoCallback)},
        {kPengItemTag, kPeng, "game_peng.png", "game_penglight.png",
         menu_selector(CMJGame::menuPengCallback)},
        {kGangItemTag, kGang, "game_gang.png", "game_ganglight.png",
         menu_selector(CMJGame::menuGangCallback)},
        {kGangItemTag + 1, kGang, "game_gang.png", "game_ganglight.png",
         menu_selector(CMJGame::menuGangCallback)},
        {kGangItemTag + 2, kGang, "game_gang.png", "game_ganglight.png",
         menu_selector(CMJGame::menuGangCallback)},
        {kChiItemTag, kChi, "game_chi.png", "game_chilight.png", menu_selector(CMJGame::menuChiCallback)},
        {kChiItemTag + 1, kChi, "game_chi.png", "game_chilight.png", menu_selector(CMJGame::menuChiCallback)},
        {kChiItemTag + 2, kChi, "game_chi.png", "game_chilight.png", menu_selector(CMJGame::menuChiCallback)},
    };
    std::vector<engine::MenuItem*> items;
    for (const auto& r : rows) {
        engine::MenuItemSprite* item = nullptr;
        // Hu and guo need no tile on the button. The other kinds are operate items, so a press can
        // tell its handler which tile or option was chosen.
        if (r.kind == kHu || r.kind == kGuo)
            item = engine::MenuItemSprite::create(widget(r.normal), widget(r.selected), nullptr, this,
                                                  r.handler);
        else
            item = CMJOperateItem::createOperateMenuItem(r.kind, widget(r.normal), widget(r.selected),
                                                         nullptr, this, r.handler);
        if (!item) continue;
        item->setTag(r.tag);
        item->setAnchorPoint(Point(0, 0));
        // Peng gets its place here. The gang and hu buttons start at the origin and are moved into
        // a row by OPE_ShowHGPCG.
        item->setPosition(r.tag == kPengItemTag ? v.c : Point(0, 0));
        item->setVisible(false);
        // Hidden and disabled go together: OPE_ShowHGPCG counts the enabled items when it works
        // out the row.
        item->setEnabled(false);
        items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    if (!menu) return;
    menu->setPosition(Point(0, 0));
    menu->setVisible(false);
    addChild(menu, 8, kClaimMenuTag);
}

void CMJGame::createChargeMenu() {
    engine::MenuItemSprite* charge = engine::MenuItemSprite::create(
        widget("game_btn_charge.png"), widget("game_btn_chargelight.png"), widget("game_btn_chargedark.png"),
        this, menu_selector(CMJGame::menuChargeCallback));
    if (!charge) return;
    charge->setTag(kChargeItemTag);
    charge->setAnchorPoint(Point(0, 0));
    charge->setPosition(Point(0, 0));
    engine::Menu* menu = engine::Menu::createWithItem(charge);
    if (!menu) return;
    menu->setPosition(Point(0, 0));
    menu->setVisible(false);
    addChild(menu, kChargeItemZ, kChargeMenuTag);
}

// Null when the menu was not built or holds no such tag. Callers pass the result through showItem,
// a null check or a dynamic_cast, all of which accept null.
engine::Node* CMJGame::claimItem(int tag) {
    engine::Node* menu = getChildByTag(kClaimMenuTag);
    return menu ? menu->getChildByTag(tag) : nullptr;
}

// Adds the flowers in the play data to the counts shown per seat. The own count is added to, not
// replaced, so running this twice on the same data without a reset between counts the own flowers
// twice.
void CMJGame::FL_SetFlower() {
    CMJGameData* data = GetMJGameData();
    CGameWinApp* app = GetGameWinApp();
    const auto* play = data ? static_cast<const unsigned char*>(data->GetMJPlayData()) : nullptr;
    if (!play || !app) return;
    // Copies the four bytes out instead of casting the pointer, so the byte offset needs no
    // particular alignment.
    auto word = [play](size_t at) {
        int32_t v;
        memcpy(&v, play + at, sizeof v);
        return v;
    };
    const int own = app->GetChairNO();
    for (int chair = 0; chair < nChairCount && chair < 4; ++chair) {
        const int count = word(kPlayFlowerCountOffset + 4 * static_cast<size_t>(chair));
        int flowers = 0;
        // Counting stops at whichever comes first: the stored count, 36 slots or an id of -1. A
        // count of 5 with -1 in the third slot gives 2. Slot 3 of chair 1 is read at 4032 + 4 *
        // (36 + 3) = 4188.
        for (int k = 0; k < count && k < kPlayFlowerSlots; ++k) {
            if (word(kPlayFlowerOffset + 4 * static_cast<size_t>(chair * kPlayFlowerSlots + k)) == -1) break;
            ++flowers;
        }
        if (chair == own) {
            // The own seat has a number label instead of a player panel, so it is handled here and
            // skips the panel code.
            nMyFlowerCount += flowers;
            if (auto* label = dynamic_cast<NumberLabel*>(getChildByTag(kOwnFlowerCountTag)))
                label->setNumber(nMyFlowerCount);
            continue;
        }
        const int tag = getPlayerTagByChair(chair);
        CMJPlayerPlane* plane = panel(tag);
        if (!plane) continue;
        // The panel call takes no number, so it is made once per flower; updatePlayer then
        // refreshes the panel.
        for (int i = 0; i < flowers; ++i) plane->setFlowerCount();
        updatePlayer(tag, chair);
    }
}

// Fills the player panels for everyone, then picks what a seated player sees. A random room
// entered fresh shows the wait board unless a hand is already running; other rooms, and a random
// room entered again, show the start menu and begin the kickoff countdown. Onlookers get neither.
void CMJGame::onEnterGameOk() {
    BaseGame::onEnterGameOk();
    for (int chair = 0; chair < nChairCount; ++chair) updatePlayer(getPlayerTagByChair(chair), chair);
    CGameWinApp* app = GetGameWinApp();
    if (!app || app->IsLookOn()) return;
    if (app->IsRandomRoom() && !app->IsReEnter()) {
        if (!app->IsGameRunning()) ShowWaitArrangeTable();
        return;
    }
    if (engine::Node* menu = getChildByTag(kStartMenuTag)) menu->setVisible(true);
    startupKickoff();
}

// --- before a hand

void CMJGame::menuPeiCallback(engine::Ref*) {
    removeAutoPlay();
    CGameWinApp* app = GetGameWinApp();
    // The request goes out only between hands, in a random room, and while no earlier reply is
    // awaited, so repeated presses do not stack requests. Leaving auto play and the press sound
    // happen either way.
    if (app && !app->IsGameRunning() && app->IsRandomRoom() && m_pGameConnect &&
        app->GetResponse()->getResponse() == WAITING_NOTHING) {
        std::string name;
        m_pGameConnect->GC_AskReRandomTable(name);
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void CMJGame::NTF_StartGame(_tagSTART_GAME* record) {
    CGameWinApp* app = GetGameWinApp();
    if (!record || !app) return;
    const int n = app->GetTableChairCount();
    // The chair count is the divisor below, so zero must not get through.
    if (n <= 0) return;
    const int own = app->GetChairNO();
    const int chair = record->head.nChairNO;
    // The own chair's readiness shows as the own mark (the start reply shows it too).
    const int mark = chair == own             ? kOwnReadyTag
                     : chair == (own + 1) % n ? kOwnReadyTag + 1
                     : chair == (own + 2) % n ? kOwnReadyTag + 2
                                              : kOwnReadyTag + 3;
    if (engine::Node* m = getChildByTag(mark)) m->setVisible(true);
}

// The table is being arranged anew, so the old ready marks go and the kickoff countdown is
// cancelled before the wait board appears.
void CMJGame::NTF_WaitArrageTable() {
    for (int tag = kOwnReadyTag; tag <= kOwnReadyTag + 3; ++tag)
        if (engine::Node* m = getChildByTag(tag)) m->setVisible(false);
    AskRandomTableOk();
    ShowWaitArrangeTable();
}

void CMJGame::AskRandomTableOk() {
    cancleKickoff();
}

void CMJGame::ShowWaitArrangeTable() {
    engine::Node* shown = getChildByTag(kWaitTableTag);
    // A board already on view is left running. A hidden one is removed and built again, so the tag
    // stays with a single board.
    if (shown && shown->isVisible()) return;
    if (shown) shown->removeFromParentAndCleanup(true);
    // Clears the awaited reply; menuPeiCallback refuses to ask for another table until this is
    // WAITING_NOTHING.
    if (CGameWinApp* app = GetGameWinApp()) app->GetResponse()->setResponse(WAITING_NOTHING);
    if (engine::Node* menu = getChildByTag(kStartMenuTag)) menu->setVisible(false);
    for (int tag : {kStartItemTag, kPeiItemTag})
        if (engine::Node* item = startItem(tag)) item->setVisible(false);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("arragetable.plist");
    engine::Sprite* board = widget("arraget_board.png");
    board->setPosition(visible().c);
    addChild(board, 2, kWaitTableTag);
    engine::Sprite* dots = widget("arragep_1.png");
    dots->setAnchorPoint(Point(0, 0.5f));
    const Size bs = board->getContentSize();
    // The position is in the board's own coordinates, with the dots' left edge 141 points right of
    // its middle: on a board 600 wide that is x = 441. As a child of the board, the dots go away
    // with it.
    dots->setPosition(Point(bs.width * 0.5f + 141, bs.height * 0.5f));
    board->addChild(dots);
    if (engine::Animation* anim = animation("arragetable_animation", "arragetable_animation.plist"))
        if (engine::Animate* a = engine::Animate::create(anim))
            if (engine::RepeatForever* r = engine::RepeatForever::create(a)) dots->runAction(r);
}

void CMJGame::HideWaitArrangeTable() {
    // The board goes first, so no sprite on the table still shows these pictures when the frames,
    // the texture and the animation are dropped. ShowWaitArrangeTable loads the frames and the
    // animation again when needed.
    if (engine::Node* board = getChildByTag(kWaitTableTag)) board->removeFromParentAndCleanup(true);
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("arragetable.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("arragetable.pvr.ccz");
    engine::AnimationCache::getInstance()->removeAnimationByName("arragetable_animation");
}

// --- sounds

void CMJGame::MJ_PlayGameSound(const char* name) {
    if (name) AudioEngine::shareAudioEngine()->playEffect(name, 2, false);
}

// Turns a sound flag into the stem of a voice name. From 0 to 9 the last digit of the name is 0
// for an even flag and 1 for an odd one, so 5 gives "gang1". Flags 10 to 13 have a single variant
// per pair. Values outside 0 to 13 give null.
const char* CMJGame::MJ_GetActionByFlag(ACTION_SOUND_FLAG flag) {
    switch (static_cast<int>(flag)) {
        case 0:
            return "peng0";
        case 1:
            return "peng1";
        case 2:
        case 4:
        case 6:
            return "gang0";
        case 3:
        case 5:
        case 7:
            return "gang1";
        case 8:
            return "chi0";
        case 9:
            return "chi1";
        case 10:
        case 11:
            return "hu0";
        case 12:
        case 13:
            return "hua0";
        default:
            return nullptr;
    }
}

void CMJGame::ownVoice(int flag) {
    CGameWinApp* app = GetGameWinApp();
    if (app) MJ_PlaySoundByAction(app->GetUserID(), MJ_GetActionByFlag(static_cast<ACTION_SOUND_FLAG>(flag)));
}

// --- the start of a hand: dice, deal, first turn

void CMJGame::OPE_InitMJ() {
    if (pCardManager) {
        // The old cards are reset before the wall is laid and shown. The clock is initialised even
        // without a card manager.
        pCardManager->ResetAllCards();
        pCardManager->WA_InitWallCard();
        pCardManager->WA_ShowWallCard(1);
    }
    TC_InitTimeClock();
}

// Starts a chain that runs by callbacks: the dice roll, an optional second throw, selThrowDiceOK,
// the deal seat by seat, then OPE_StartPlay. Each step starts the next, so a step that returns
// without doing so would stop the hand before the first turn.
void CMJGame::OPE_ThrowDice() {
    MJ_PlayGameSound("Snd_Dice");
    createDiceAnimation();
}

// Adds one die and plays its roll. "which" selects the left (0) or right (1) picture set, and the
// digit sits differently in the two names: value 3 on the right uses "dice3_10.png" and
// "game_dice31_animation". The call runs after the roll, even when the animation is missing.
void CMJGame::addDie(int tag, int value, int which, float x, const std::function<void()>& then) {
    engine::Sprite* die = widget(printed(which == 0 ? "dice%d_00.png" : "dice%d_10.png", value).c_str());
    die->setAnchorPoint(Point(0.5f, 0));
    die->setPosition(Point(x, visible().c.y + 10));
    addChild(die, 2, tag);
    const std::string name = printed(which == 0 ? "game_dice%d0_animation" : "game_dice%d1_animation", value);
    playOnce(die, animation(name, name + ".plist"), then);
}

void CMJGame::createDiceAnimation() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_dice_ani.plist");
    int dice[4] = {0, 0, 0, 0};
    if (CMJGameData* data = GetMJGameData()) data->GetDices(dice);
    const Point c = visible().c;
    float left = c.x - 53, right = c.x + 53;
    // On frames up to 320 pixels high the dice stand further apart: 53 + 50 = 103 points either
    // side of the centre.
    if (engine::Director::getInstance()->getOpenGLView()->getFrameSize().height <= 320) {
        left -= 50;
        right += 50;
    }
    addDie(kDiceTag, dice[0], 0, left, nullptr);
    // Only the second die carries the callback. If both did, the chain would go on twice and the
    // cards would be dealt twice.
    addDie(kDiceTag + 1, dice[1], 1, right, [this] { throwdiceonceCallback(); });
}

void CMJGame::throwdiceonceCallback() {
    CMJGameData* data = GetMJGameData();
    // The dice stay on view for kDiceSeconds before the next step. Without game data the hand goes
    // on after one throw.
    if (data && data->IsThrowDiceTwice())
        scheduleOnce(schedule_selector(CMJGame::selThrowDiceAgain), kDiceSeconds);
    else
        scheduleOnce(schedule_selector(CMJGame::selThrowDiceOK), kDiceSeconds);
}

void CMJGame::selThrowDiceAgain(float) {
    // Must run before the new dice are added, since the right die takes over a tag the first pair
    // used. GetDices fills four values: the first throw uses 0 and 1, this one 2 and 3.
    ClearDiceAnimation(1);
    MJ_PlayGameSound("Snd_Dice");
    int dice[4] = {0, 0, 0, 0};
    if (CMJGameData* data = GetMJGameData()) data->GetDices(dice);
    const Point c = visible().c;
    // The second pair takes tags 74 and 73 (the first pair's 73 is gone by then).
    addDie(kDiceTag + 2, dice[2], 0, c.x - 53, nullptr);
    addDie(kDiceTag + 1, dice[3], 1, c.x + 53, [this] { throwdicetwiceCallback(); });
}

void CMJGame::throwdicetwiceCallback() {
    scheduleOnce(schedule_selector(CMJGame::selThrowDiceOK), kDiceSeconds);
}

void CMJGame::selThrowDiceOK(float) {
    ClearDiceAnimation(2);
    OPE_DealCard();
}

// Clears two tags per pair from kDiceTag on: 1 covers the first pair, 2 also reaches the die added
// by a second throw. Tags without a die are skipped, so clearing two pairs is right after a single
// throw as well.
void CMJGame::ClearDiceAnimation(int pairs) {
    for (int tag = kDiceTag; tag < kDiceTag + 2 * pairs; ++tag)
        if (engine::Node* die = getChildByTag(tag)) {
            // Stopped first so a die that is still rolling cannot run its end call after it is
            // gone.
            die->stopAllActions();
            die->removeFromParentAndCleanup(true);
        }
}

void CMJGame::OPE_DealCard() {
    // Stays set until OPE_StartPlay, which ends the deal.
    bDealing = true;
    if (pCardManager) pCardManager->IN_DealInitCard();
    CMJGameData* data = GetMJGameData();
    nDealDrawIndex = data ? RUL_GetDrawIndexByChairNO(data->GetBanker()) : 3;
    if (nDealDrawIndex < 0) {
        // A banker without a seat would never bring the deal round again: deal from the own seat.
        HC_LOGW("CMJGame::OPE_DealCard, banker %d has no seat", data ? data->GetBanker() : -1);
        nDealDrawIndex = 3;
    }
    // Remembered so selDealCard can tell when the deal has gone round the table.
    m_nDealStartIndex = nDealDrawIndex;
    schedule(schedule_selector(CMJGame::selDealCard), kDealStepSeconds, 3, 0.0f);
}

void CMJGame::selDealCard(float) {
    MJ_PlayGameSound("Snd_Throw");
    if (pCardManager) pCardManager->IN_DealChairCard(nDealDrawIndex);
    // The index moves on before the compare. Comparing first would end the deal at the starting
    // seat, before the others had their cards.
    nDealDrawIndex = RUL_GetNextIndex(nDealDrawIndex);
    if (nDealDrawIndex == m_nDealStartIndex) {
        // The schedule is ended before play starts, so no later tick can deal again into a running
        // hand.
        unschedule(schedule_selector(CMJGame::selDealCard));
        OPE_StartPlay();
    }
}

void CMJGame::selDealCardOK(float) {
    OPE_StartPlay();
}

// Ends the deal and opens the first turn. The card manager starts and the hand is sorted before
// OPE_SetHGPCG judges the claims on it, and the clock is set before its timer is started.
void CMJGame::OPE_StartPlay() {
    resetChatTip();
    bDealing = false;
    if (pCardManager) pCardManager->OPE_StartPlay();
    OnSort();
    OPE_SetHGPCG();
    FL_SetFlower();
    TC_SetTimeClock();
    OPE_StartTimer();
    OPE_ShowGameInfo(1);
    OPE_UpdateMyPlayerInfo();
}

// Offers the claims of the opening turn. The buttons are cleared first, so the early returns below
// leave none from the last hand. Only the player on turn goes on; draw index 3 is the own seat.
void CMJGame::OPE_SetHGPCG() {
    OPE_EnableHGPCG(0);
    CMJGameData* data = GetMJGameData();
    CGameWinApp* app = GetGameWinApp();
    if (!data || !app || !pCardManager) return;
    if (RUL_GetDrawIndexByChairNO(data->GetCurrentChairNO()) != 3 || app->IsLookOn()) return;
    // A non-zero result ends it here, so no gang or hu is offered on the first turn in that case.
    if (pCardManager->IN_MaskCardsForFlower() != 0) return;
    OPE_OtherJudgeSelf();
    OPE_JudgeGangSelf();
    OPE_JudgeZiMoHuSelf(data->GetCurrentFlags());
}

void CMJGame::OnSort() {
    MJ_PlayGameSound("Snd_Sort");
    if (pCardManager) pCardManager->OnSort();
}

// --- the own turn

bool CMJGame::ownTurn() {
    // True when the clock points at the own seat and that seat owes a throw. It also proves that
    // pCardManager is set, which layOut's callers and menuGangCallback rely on.
    return TC_GetPointTo() == kOwnArrow && pCardManager && pCardManager->IN_IsNeedThrow(3);
}

// Lays a tile out by the request that fits it: a flower goes out as hua, another tile as a throw.
// The id is noted in nThrowCardID before sending. The result is that of the request, 0 without a
// connection.
int CMJGame::layOut(int tile) {
    nThrowCardID = tile;
    return pCardManager && pCardManager->MJ_IsHua(tile) ? OPE_HuaOneCard(tile) : OPE_ThrowOneCard(tile);
}

void CMJGame::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    removeAutoPlay();
    if (OPE_GetGameStatus() != kHandRunning || !pCardManager) return;
    // The card manager handles the touch even when it is another seat's turn, so the turn is
    // checked afterwards. Slot -1 means there is no tile to lay out.
    const int slot = pCardManager->testTouchEnd(touch, nTouchMode);
    if (slot == -1 || !ownTurn()) return;
    CMJCard* card = pCardManager->MJ_GetSelectCardByCardIndex(slot);
    if (!card) return;
    layOut(card->m_nMJID);
}

// Ends a drag. Returns false when no tile was being dragged, and true otherwise, whether the tile
// was thrown or put back.
bool CMJGame::touchDragCardEnded(engine::Touch* touch) {
    if (!pCardManager || !pCardManager->getDragCard()) return false;
    const Visible v = visible();
    CMJGameData* data = GetMJGameData();
    const int* style = data ? data->GetMJStyleInfo() : nullptr;
    // The band over the own hand, the whole visible width in points (the device frame's width in
    // pixels would leave the right of the hand outside it on a frame narrower than the design, and a
    // tile let go there would be thrown).
    const engine::Rect drop(v.l, v.b, v.r - v.l, static_cast<float>((style ? style[1] : 0) + 50));
    // Thrown only when let go outside the hand's band on the own turn; in other cases, a null
    // touch included, the tile goes back. With style[1] = 120 the band is 170 points high, without
    // style data 50.
    if (touch && !drop.containsPoint(touch->getLocation()) && ownTurn()) {
        // The id is read before clearDragCard gives up the dragged card.
        const int tile = pCardManager->getDragCard()->m_nMJID;
        layOut(tile);
        pCardManager->clearDragCard();
    } else {
        pCardManager->ResetDragCard();
    }
    return true;
}

int CMJGame::OPE_ThrowOneCard(int tile) {
    return REQ_ThrowCard(tile);
}

int CMJGame::OPE_HuaOneCard(int tile) {
    return REQ_HuaCard(tile);
}

int CMJGame::OPE_CatchOneCard() {
    return REQ_CatchCard();
}

// The card manager writes its verdict into claims[kGang], and the buttons follow bEnable: 1 shows
// them, 0 takes them away. The row is laid out last, once it is known which buttons are enabled.
void CMJGame::OPE_JudgeGangSelf() {
    if (pCardManager) pCardManager->OPE_JudgeGangSelf(claims[kGang]);
    OPE_EnableOperate(kGang, claims[kGang].bEnable);
    OPE_ShowHGPCG();
}

void CMJGame::OPE_JudgeZiMoHuSelf(unsigned long flags) {
    if (pCardManager) pCardManager->OPE_JudgeZiMoHuSelf(flags, claims[kHu]);
    OPE_EnableOperate(kHu, claims[kHu].bEnable);
    OPE_ShowHGPCG();
}

void CMJGame::OPE_FlashJoker() {
    CMJCard* card = pCardManager ? pCardManager->IN_GetHandCardByIndex(0) : nullptr;
    if (!card) return;
    // The mark is set before Fresh so the redraw can take it into account. The flash is then
    // centred 5 points above the tile's position.
    card->m_nJoker = 1;
    card->Fresh();
    ShowJokerAnimation(card->getPositionX(), card->getPositionY() + 5);
}

void CMJGame::ShowJokerAnimation(float x, float y) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_joker_ani.plist");
    // At most one flash carries the tag, so flashjokerCallback removes the right one. If the
    // animation is missing, the callback still runs and the still picture does not stay on the
    // table.
    if (engine::Node* old = getChildByTag(kJokerFlashTag)) old->removeFromParentAndCleanup(true);
    engine::Sprite* flash = widget("game_joker_1.png");
    flash->setAnchorPoint(Point(0.5f, 0.5f));
    flash->setPosition(Point(x, y));
    addChild(flash, 6, kJokerFlashTag);
    playOnce(flash, animation("game_joker_animation", "game_joker_animation.plist"),
             [this] { flashjokerCallback(); });
}

void CMJGame::flashjokerCallback() {
    if (engine::Node* flash = getChildByTag(kJokerFlashTag)) {
        flash->stopAllActions();
        flash->removeFromParentAndCleanup(true);
    }
}

// --- claim buttons

namespace {
// Keeps sight and touch in step: an item left enabled while hidden would still be counted in the
// button row.
void showItem(engine::Node* node, bool on) {
    if (!node) return;
    node->setVisible(on);
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) item->setEnabled(on);
}
}  // namespace

// Shows or hides the buttons of one kind and loads their tiles from the claims. Value 1 switches
// on and 0 switches off that kind alone; another value also hides the whole menu. Onlookers are
// never given buttons.
void CMJGame::OPE_EnableOperate(int kind, int value) {
    CGameWinApp* app = GetGameWinApp();
    if (!app || app->IsLookOn()) return;
    const bool on = value == 1;
    // With 0 the menu stays as it is, so switching one kind off does not hide the others still on
    // offer.
    if (value != 0)
        if (engine::Node* menu = getChildByTag(kClaimMenuTag)) menu->setVisible(on);
    switch (kind) {
        case kPeng: {
            engine::Node* item = claimItem(kPengItemTag);
            showItem(item, on);
            if (value != 0)
                if (auto* op = dynamic_cast<CMJOperateItem*>(item)) op->setItemData(claims[kPeng].nCardID);
            break;
        }
        case kGang: {
            // More than one button may be on from an earlier call, so all three are put out.
            if (!on) {
                for (int i = 0; i < 3; ++i) showItem(claimItem(kGangItemTag + i), false);
                break;
            }
            // On the own throw the hand may hold several gangs, one button each: with n = 2 the
            // first two get ids[0] and ids[1] and the third is hidden. Otherwise the claim is for
            // the single tile in claims[kGang], and the first button is enough.
            if (pCardManager && pCardManager->IN_IsNeedThrow(3)) {
                int ids[3] = {-1, -1, -1};
                const int n = pCardManager->OPE_CalcGangCount(ids);
                for (int i = 0; i < 3; ++i) {
                    engine::Node* item = claimItem(kGangItemTag + i);
                    if (i < n)
                        if (auto* op = dynamic_cast<CMJOperateItem*>(item)) op->setItemData(ids[i]);
                    showItem(item, i < n);
                }
            } else {
                engine::Node* item = claimItem(kGangItemTag);
                if (auto* op = dynamic_cast<CMJOperateItem*>(item)) op->setItemData(claims[kGang].nCardID);
                showItem(item, true);
            }
            break;
        }
        case kChi: {
            if (!on) {
                for (int i = 0; i < 3; ++i) showItem(claimItem(kChiItemTag + i), false);
                break;
            }
            // One tile can fit several runs. Each button carries the same tile and its own option,
            // and menuChiCallback reads the choice back from the pressed item.
            int options[3] = {0, 0, 0};
            const int tile = claims[kChi].nCardID;
            const int n = pCardManager ? pCardManager->OPE_CalcChiCount(tile, options) : 0;
            for (int i = 0; i < 3; ++i) {
                engine::Node* item = claimItem(kChiItemTag + i);
                if (i < n)
                    if (auto* op = dynamic_cast<CMJOperateItem*>(item)) op->setItemData(tile, options[i]);
                showItem(item, i < n);
            }
            break;
        }
        case kHu:
            showItem(claimItem(kHuItemTag), on);
            break;
        case kGuo:
            showItem(claimItem(kGuoItemTag), on);
            break;
        default:
            break;
    }
}

void CMJGame::OPE_EnableHGPCG(int value) {
    // Set here because OPE_EnableOperate leaves the menu's visibility alone when given 0. The loop
    // below needs the kinds from kPeng to kGuo to be consecutive.
    if (engine::Node* menu = getChildByTag(kClaimMenuTag)) menu->setVisible(value == 1);
    for (int kind = kPeng; kind <= kGuo; ++kind) OPE_EnableOperate(kind, value == 1 ? 1 : 0);
    OPE_ShowHGPCG();
}

// Centres the enabled gang buttons, followed by hu, in one row over the own hand. While guo is
// enabled nothing is moved.
void CMJGame::OPE_ShowHGPCG() {
    auto enabled = [this](int tag) {
        auto* item = dynamic_cast<engine::MenuItem*>(claimItem(tag));
        return item && item->isEnabled() ? item : nullptr;
    };
    if (enabled(kGuoItemTag)) return;
    int n = 0;
    for (int i = 0; i < 3; ++i)
        if (enabled(kGangItemTag + i)) ++n;
    engine::MenuItem* hu = enabled(kHuItemTag);
    engine::Node* kong = claimItem(kGangItemTag);
    const float kongW = kong ? kong->getContentSize().width : 0;
    const Visible v = visible();
    const float visibleW = v.r - v.l;
    const float y = v.b + kClaimRowY;
    const float rowW =
        hu ? hu->getContentSize().width + n * (kongW + kClaimRowGap) : n * kongW + kClaimRowGap * (n - 1);
    // Rounded towards zero to whole points. With gang buttons of 100, a gap of 20, two gangs, a hu
    // button of 110 and 960 visible points from 0, the row is 110 + 2 * 120 = 350 wide and starts
    // at 305; the gangs stand at 305 and 425, hu at 545.
    const float x0 = static_cast<float>(static_cast<int>(v.l + (visibleW - rowW) * 0.5f));
    // The place follows the button's index, not the number placed so far. That fits because
    // OPE_EnableOperate fills the gang buttons from the first one on, without holes.
    for (int i = 0; i < 3; ++i)
        if (engine::MenuItem* item = enabled(kGangItemTag + i))
            item->setPosition(Point(x0 + i * (kongW + kClaimRowGap), y));
    if (hu) hu->setPosition(Point(x0 + n * (kongW + kClaimRowGap), y));
}

void CMJGame::OPE_CancelPGC() {
    CGameWinApp* app = GetGameWinApp();
    if (!app || app->IsLookOn()) return;
    OPE_EnableHGPCG(0);
    // A non-zero value means a claim is held. It is cleared, the masked tiles are released, and
    // the own hand is then redrawn from the new state.
    if (TC_GetPGCH() != 0) {
        TC_SetPGCH(0);
        if (pCardManager) {
            pCardManager->IN_UnMaskCards();
            pCardManager->IN_UpdateHandCard(3);
        }
    }
}

// --- the claim buttons' handlers

bool CMJGame::lookOn() {
    CGameWinApp* app = GetGameWinApp();
    // Without the app the player counts as an onlooker, so the button handlers send nothing.
    return !app || app->IsLookOn();
}

void CMJGame::menuHuCallback(engine::Ref*) {
    removeAutoPlay();
    OPE_HuCard();
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void CMJGame::OPE_HuCard() {
    if (lookOn()) return;
    OPE_EnableHGPCG(0);
    // Hiding the buttons above changes the items, not the claim record, so bEnable still tells
    // whether a win was offered.
    if (!claims[kHu].bEnable) return;
    // A seat that owes a throw wins on its own tile; otherwise the win is on a tile from another
    // seat, and the two requests differ in chair and kind.
    if (pCardManager && pCardManager->IN_IsNeedThrow(3))
        REQ_ZiMoHu();
    else
        REQ_FangChongHu();
}

void CMJGame::menuGuoCallback(engine::Ref*) {
    if (!lookOn()) {
        OPE_EnableHGPCG(0);
        REQ_GuoCard();
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void CMJGame::menuPengCallback(engine::Ref*) {
    if (!lookOn()) {
        removeAutoPlay();
        OnPeng();
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// Sends the announcement and then the claim itself, both built from claims[kPeng]. The second goes
// out whatever the first returned, unlike OnMngang.
void CMJGame::OnPeng() {
    ownVoice(MJ_SOUND_PENG);
    OPE_EnableHGPCG(0);
    REQ_PrePengCard();
    OPE_PengOneCard();
}

void CMJGame::menuGangCallback(engine::Ref* sender) {
    if (!lookOn()) {
        removeAutoPlay();
        if (ownTurn()) {
            ownVoice(MJ_SOUND_GANG);
            auto* item = dynamic_cast<CMJOperateItem*>(sender);
            const int tile = item ? item->getData() : -1;
            // ownTurn has already checked pCardManager. The tile is the one stored on the pressed
            // button, or -1 when the sender is no operate item; the card manager decides which of
            // the two gangs it makes.
            if (pCardManager->IN_IsPnGangStatus(tile))
                OPE_PnGang(tile);
            else
                OPE_AnGang(tile);
        } else {
            OnMngang();
        }
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void CMJGame::menuChiCallback(engine::Ref* sender) {
    if (!lookOn() && TC_GetPointTo() == kOwnArrow) {
        removeAutoPlay();
        ownVoice(MJ_SOUND_CHI);
        OPE_EnableHGPCG(0);
        // Marks the chi as held before the requests go out; OPE_CancelPGC sets it back to 0 and
        // releases the tiles.
        TC_SetPGCH(kChi);
        REQ_PreChiCard();
        auto* item = dynamic_cast<CMJOperateItem*>(sender);
        OPE_ChiOneCard(item ? item->getData() : 0);
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void CMJGame::OnMngang() {
    ownVoice(MJ_SOUND_MN_GANG);
    OPE_EnableHGPCG(0);
    // The gang itself is sent only when the announcement was accepted for sending, that is,
    // returned non-zero.
    if (REQ_PreMnGangCard()) OPE_MnGang();
}

int CMJGame::OPE_PengOneCard() {
    return REQ_PengCard();
}

int CMJGame::OPE_MnGang() {
    // Zeroed first, so without a connection no record of an earlier gang is left behind. The
    // request then stores a copy of what it sends.
    lastComb = _tagCOMB_CARD{};
    return REQ_MnGangCard(&lastComb);
}

int CMJGame::OPE_PnGang(int tile) {
    int ids[32];
    // Slots the card manager does not fill stay at -1. Only the first three ids go into the
    // record.
    for (int& id : ids) id = -1;
    if (pCardManager) pCardManager->MJ_GetOtherCardsByID(tile, ids);
    CGameWinApp* app = GetGameWinApp();
    // Both requests below take the tile from claims[kGang], so it must be written before either is
    // made.
    claims[kGang].nCardID = tile;
    claims[kGang].nChairNO = app ? app->GetChairNO() : 0;
    // While a claim is held (the clock's zero handling) the other seats heard of it already.
    if (!bOperationPending && !REQ_PrePnGangCard(ids)) return 0;
    lastComb = _tagCOMB_CARD{};
    return REQ_PnGangCard(ids, &lastComb);
}

int CMJGame::OPE_AnGang(int tile) {
    lastComb = _tagCOMB_CARD{};
    if (REQ_AnGangCard(tile, &lastComb)) return 1;
    // Not sent: the buttons stay hidden and the clock decides.
    OPE_EnableHGPCG(0);
    return 0;
}

int CMJGame::OPE_ChiOneCard(int option) {
    if (!pCardManager) return 0;
    const int tile = claims[kChi].nCardID;
    int ids[32], out[32];
    for (int i = 0; i < 32; ++i) ids[i] = out[i] = -1;
    // Two checks come before the request: the option must yield tiles from the hand, and those
    // tiles must form a valid chi with the claimed one. If either fails nothing is sent, and
    // nChiOption keeps its old value.
    if (!pCardManager->IN_GetChiCards(tile, option, ids)) return 0;
    if (!pCardManager->MJ_JudgeChi(ids, tile, out)) return 0;
    nChiOption = option;
    return REQ_ChiCard(ids);
}

// --- requests

CMJGameConnect* CMJGame::mjConnect() {
    // Null when there is no connection or it is of another type. The REQ_ methods then return 0
    // and send nothing.
    return dynamic_cast<CMJGameConnect*>(m_pGameConnect);
}

void CMJGame::fillHead(_tagTABLE_HEAD& head) {
    CGameWinApp* app = GetGameWinApp();
    // Without the app the head is left as the caller made it; the records here start zeroed.
    if (!app) return;
    head.nUserID = app->GetUserID();
    head.nRoomID = app->GetRoomID();
    head.nTableNO = app->GetTableNO();
    head.nChairNO = app->GetChairNO();
}

_tagTHROW_CARDS CMJGame::ownThrowRecord(int tile, int kind) {
    _tagTHROW_CARDS r{};
    // The head is filled first because the table, chair and user are repeated in the body and
    // copied from it.
    fillHead(r.head);
    r.nTableNO = r.head.nTableNO;
    r.nChairNO = r.head.nChairNO;
    r.nUserID = r.head.nUserID;
    r.nFlag = 1;
    r.nThrowKind = kind;
    r.nCardsCount = 1;
    // Unused slots hold -1, so they cannot be taken for tile 0. Tile 57 gives 57, -1, -1 and so
    // on, with a count of 1.
    for (int32_t& id : r.nCardIDs) id = -1;
    r.nCardIDs[0] = tile;
    return r;
}

int CMJGame::REQ_ThrowCard(int tile) {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    _tagTHROW_CARDS r = ownThrowRecord(tile);
    std::string name("REQ_ThrowCard");
    return connect->ThrowCard(name, &r);
}

int CMJGame::REQ_CatchCard() {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    _tagCATCH_CARD r{};
    fillHead(r.head);
    r.nTableNO = r.head.nTableNO;
    r.nChairNO = r.head.nChairNO;
    r.nUserID = r.head.nUserID;
    std::string name("REQ_CatchCard");
    return connect->CatchCard(name, &r);
}

int CMJGame::REQ_GuoCard() {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    _tagGUO_CARD r{};
    fillHead(r.head);
    // Names the tile being passed on: first the chair it came from, then its id, both from the guo
    // claim.
    r.nPending[0] = claims[kGuo].nChairNO;
    r.nPending[1] = claims[kGuo].nCardID;
    std::string name("REQ_GuoCard");
    return connect->GuoCard(name, &r);
}

int CMJGame::REQ_HuaCard(int tile) {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    _tagHUA_CARD r{};
    fillHead(r.head);
    r.nCardID = tile;
    std::string name("REQ_HuaCard");
    return connect->HuaCard(name, &r);
}

// Fills a combination record from the stored claim. handTiles is the number of own tiles that join
// the claimed one: 2 for peng gives two ids and -1, 3 for a gang fills the three slots, and 0
// leaves them at -1 for the caller.
void CMJGame::combFromClaim(_tagCOMB_CARD& r, int kind, int handTiles) {
    fillHead(r.head);
    r.nCardChair = claims[kind].nChairNO;
    r.nCardID = claims[kind].nCardID;
    for (int i = 0; i < 3; ++i) r.nBaseIDs[i] = i < handTiles ? claims[kind].nCardIDs[i] : -1;
}

int CMJGame::REQ_PrePengCard() {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    _tagCOMB_CARD r{};
    combFromClaim(r, kPeng, 2);
    std::string name("REQ_PrePengCard");
    return connect->PrePengCard(name, &r);
}

int CMJGame::REQ_PengCard() {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    _tagCOMB_CARD r{};
    combFromClaim(r, kPeng, 2);
    std::string name("REQ_PengCard");
    return connect->PengCard(name, &r);
}

int CMJGame::REQ_PreMnGangCard() {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    _tagCOMB_CARD r{};
    combFromClaim(r, kGang, 3);
    // Both gang announcements go through PreGangCard; 1 here and 2 in REQ_PrePnGangCard tell them
    // apart.
    r.dwFlags = 1;
    std::string name("REQ_PreMnGangCard");
    return connect->PreGangCard(name, &r);
}

int CMJGame::REQ_MnGangCard(_tagCOMB_CARD* comb) {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    _tagCOMB_CARD r{};
    combFromClaim(r, kGang, 3);
    // Copied before sending, so the caller has the record even when the send fails.
    if (comb) *comb = r;
    std::string name("REQ_MnGangCard");
    return connect->GangCard(name, GS_MN_GANG_CARD, &r);
}

int CMJGame::REQ_PrePnGangCard(int* ids) {
    CMJGameConnect* connect = mjConnect();
    if (!connect || !ids) return 0;
    _tagCOMB_CARD r{};
    fillHead(r.head);
    // OPE_PnGang has just set this claim's chair to the own seat. ids must hold at least three
    // entries.
    r.nCardChair = claims[kGang].nChairNO;
    r.nCardID = claims[kGang].nCardID;
    for (int i = 0; i < 3; ++i) r.nBaseIDs[i] = ids[i];
    r.dwFlags = 2;
    std::string name("REQ_PrePnGangCard");
    return connect->PreGangCard(name, &r);
}

int CMJGame::REQ_PnGangCard(int* ids, _tagCOMB_CARD* comb) {
    CMJGameConnect* connect = mjConnect();
    if (!connect || !ids) return 0;
    _tagCOMB_CARD r{};
    fillHead(r.head);
    r.nCardChair = r.head.nChairNO;
    r.nCardID = claims[kGang].nCardID;
    for (int i = 0; i < 3; ++i) r.nBaseIDs[i] = ids[i];
    if (comb) *comb = r;
    std::string name("REQ_PnGangCard");
    return connect->GangCard(name, GS_PN_GANG_CARD, &r);
}

int CMJGame::REQ_AnGangCard(int tile, _tagCOMB_CARD* comb) {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    int others[32];
    for (int& id : others) id = -1;
    // Looks up the tiles that go with this one. Those not found stay at -1 in the record, which is
    // sent all the same.
    if (pCardManager) pCardManager->MJ_GetOtherCardsByID(tile, others);
    _tagCOMB_CARD r{};
    fillHead(r.head);
    r.nCardChair = r.head.nChairNO;
    r.nCardID = tile;
    for (int i = 0; i < 3; ++i) r.nBaseIDs[i] = others[i];
    if (comb) *comb = r;
    std::string name("REQ_AnGangCard");
    return connect->GangCard(name, GS_AN_GANG_CARD, &r);
}

int CMJGame::REQ_PreChiCard() {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    _tagCOMB_CARD r{};
    // Announces the two tiles stored with the claim; the tiles of the chosen option follow in
    // REQ_ChiCard.
    combFromClaim(r, kChi, 2);
    std::string name("REQ_PreChiCard");
    return connect->PreChiCard(name, &r);
}

int CMJGame::REQ_ChiCard(int* ids) {
    CMJGameConnect* connect = mjConnect();
    if (!connect || !ids) return 0;
    _tagCOMB_CARD r{};
    // Must come before the ids are written, since it sets the three base slots. With 0 hand tiles
    // they become -1, and the first two are then replaced by the chosen ones.
    combFromClaim(r, kChi, 0);
    r.nBaseIDs[0] = ids[0];
    r.nBaseIDs[1] = ids[1];
    std::string name("REQ_ChiCard");
    return connect->ChiCard(name, &r);
}

int CMJGame::REQ_ZiMoHu() {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    _tagHU_CARD r{};
    fillHead(r.head);
    // The own chair, since the winning tile is in the own hand; REQ_FangChongHu names the chair in
    // the claim instead.
    r.nCardChair = r.head.nChairNO;
    r.nCardID = claims[kHu].nCardID;
    r.dwHuKind = 2;
    std::string name("REQ_ZiMoHu");
    return connect->HuCard(name, &r);
}

int CMJGame::REQ_FangChongHu() {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    _tagHU_CARD r{};
    fillHead(r.head);
    r.nCardChair = claims[kHu].nChairNO;
    r.nCardID = claims[kHu].nCardID;
    // A win on a tile from a gang is sent as kind 4 together with the gang's kind; a win on
    // another claimed tile is kind 1.
    if (claims[kHu].dwGangKind != 0) {
        r.dwHuKind = 4;
        r.dwGangKind = claims[kHu].dwGangKind;
    } else {
        r.dwHuKind = 1;
    }
    std::string name("REQ_FangChongHu");
    return connect->HuCard(name, &r);
}

// --- the shop over the table

void CMJGame::onStartupSkyPay() {
    CGameWinApp* app = GetGameWinApp();
    CMJGameData* data = GetMJGameData();
    engine::Layer* shop =
        HallInterface::createShop(app ? app->GetUserID() : 0, data ? data->GetBoutCount() : 0, this, -1, -1);
    // Without a shop the table keeps its keys; the keypad is switched off only once the shop is
    // really there.
    if (!shop) return;
    shop->setPosition(Point(0, 0));
    // Above the claim buttons, which sit at 8.
    addChild(shop, 10);
    shop->setTouchPriority(-129);
    setKeypadEnabled(false);
}
