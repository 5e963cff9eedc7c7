// Tianjiao, the pre-throw and the sing and dance choices of the table scene: the decision phase
// after the deal (every chair decides, or the timer decides for it), the requests and replies, the
// marks, hints and animations, and the automatic play of a player who sang or danced.

#include <cstring>
#include <string>

#include "game/CGameApp.h"
#include "game/CGamePlayerPlane.h"
#include "game/CGameRequest.h"
#include "game/CGameTable.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "hall/ui/AudioEngine.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJClock.h"
#include "table/mahjong/MjTiles.h"

namespace {

// OPE_HideChangeGeTiaoWuBtn walks these tags; OPE_ShowChangeGeTiaoWuBtn keeps its own list of the
// same four, because there the order sets the places on the screen. An item added to the choice
// belongs in both.
constexpr int kDeclarationItems[] = {Game::kSingItemTag, Game::kQuickTanItemTag, Game::kDanceItemTag,
                                     Game::kCancelItemTag};
// In the start head's current flags: the wait hint is asked for.
constexpr unsigned int kWaitHintFlag = 0x40;

// Copies the bytes out instead of casting the pointer, so the offset need not be aligned for an
// int32_t. No length is checked: the caller must make sure that four bytes exist at the offset.
int32_t wordAt(const void* p, size_t at) {
    int32_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(p) + at, sizeof v);
    return v;
}

// Accepts null, so callers can pass the result of getChildByTag directly. The actions are stopped
// as well, so a fade or other animation does not go on running on a node that is no longer seen.
void hide(engine::Node* n) {
    if (n) {
        n->stopAllActions();
        n->setVisible(false);
    }
}

engine::Point centre() {
    engine::Director* d = engine::Director::getInstance();
    const engine::Point o = d->getVisibleOrigin();
    const engine::Size s = d->getVisibleSize();
    return engine::Point(o.x + s.width / 2, o.y + s.height / 2);
}

}  // namespace

// --- tianjiao

void Game::OPE_BeginTianJiao() {
    // The deal step must stop before the decision phase starts, or its next tick would still run
    // in the middle of it.
    unschedule(schedule_selector(Game::selDealCard));
    CGameApp* app = GetGameApp();
    GameManager* manager = getGameManager();
    if (manager) {
        manager->ShowWeiDengCard();
        manager->OPE_StartPlay();
    }
    if (engine::Node* menu = getChildByTag(kClaimMenuTag)) menu->setVisible(false);
    OPE_ShowGameInfo(1);
    OPE_UpdateMyPlayerInfo();
    for (int chair = 0; chair < nChairCount && chair < kLqdzChairs; ++chair)
        updatePlayer(getPlayerTagByChair(chair), chair);

    // Stays set until the player's own reply arrives in RSP_TianJiao or NTF_TianJiao finds that
    // every chair has decided.
    m_bTianJiaoPhase = 1;
    m_clock.bClockSound = 1;
    m_clock.bWaitPGCH = 1;
    const int seconds = app->GetGameInfoEx()->GetTianJiaoSecond();
    m_clock.nTurnSeconds = seconds;
    TC_SetDigit(seconds);
    CMJGameData* data = GetMJGameData();
    const int current = data ? data->GetCurrentChairNO() : app->GetChairNO();
    // Arrow positions are twice the draw index, so the player at index 3 gets position 6.
    TC_SetPointTo(2 * RUL_GetDrawIndexByChairNO(current));
    TC_SetPGCH(kPGCHTianJiao);
    OPE_StartTimer();
    // The timer decides for a player who does not, two seconds after the clock.
    scheduleOnce(schedule_selector(Game::sendTianJiaoInFo), seconds + 2.0f);
    m_bNoTouch = false;
    // An onlooker gets the clock, the arrow and the refreshed panels above, but no count of waits,
    // no buttons and no hint.
    if (isLookOn()) return;

    if (manager) manager->OnSort();
    const int own = app->GetChairNO();
    CGameTable rules;
    std::memset(rules.m_nHandCards, 0, sizeof rules.m_nHandCards);
    int ids[32];
    const int n = manager ? manager->IN_GetActiveCards(3, ids) : 0;
    for (int i = 0; i < n && inChairs(own); ++i) {
        // Turns tile ids into counts per kind, the form CalcTing is given: three ids that map to
        // index 5 leave a 3 in slot 5. Index 0 and anything from MJ_INDEX_COUNT up is dropped,
        // which also keeps the write inside the row.
        const int x = MJ_CalcIndexByID(ids[i], static_cast<unsigned int>(GameManager::kGameFlags));
        if (x > 0 && x < MJ_INDEX_COUNT) ++rules.m_nHandCards[own][x];
    }
    rules.m_nMinFan = 0;
    rules.m_nMaxFan = 20;
    _tagHU_DETAILS details{};
    // An own chair outside the table's range counts as zero waits and so takes the pass below,
    // without reading a row that does not exist.
    const int waits = inChairs(own) ? rules.CalcTing(own, details) : 0;
    if (waits <= 0) {
        // Nothing to declare: pass at once.
        OPE_TianJiao(LQDZ_TIANJIAO_PASS);
        if (app->GetGameInfoEx()->GetCurrentFlags() & kWaitHintFlag) ShowHintForWaitTianJiao();
        return;
    }
    // Both types are enabled before OPE_ShowHGPCG, so that the player is offered the pass along
    // with the declaration. Nothing is sent from here; the reply comes from a button or from the
    // scheduled timer.
    OPE_EnableOperate(kTypeTianJiao, 1);
    OPE_EnableOperate(kGuo, 1);
    OPE_ShowHGPCG();
    ShowHintForSelectTianJiao();
}

// The declare button, the pass button, the pass without waits and the timer all end here and
// differ only in the choice value. A zero result from the request leaves the buttons as they were,
// so the player can still choose.
void Game::OPE_TianJiao(int choice) {
    if (!m_pGameRequest) return;
    CGameApp* app = GetGameApp();
    _tagCOMB_CARD rec{};
    rec.head.nUserID = app->GetUserID();
    rec.head.nRoomID = app->GetRoomID();
    rec.head.nTableNO = app->GetTableNO();
    rec.head.nChairNO = app->GetChairNO();
    rec.dwFlags = choice;  // byte 36
    std::string name = "Game::OPE_TianJiao";
    int unused = 0;
    // Sent, or refused because another reply is awaited: either way the choice is made.
    if (m_pGameRequest->TianJiao(name, GS_LQDZ_TIANJIAO, &rec, nullptr, unused) != 0) {
        // Clears the whole range of claim types from 1 up to tianjiao, so no other claim stays
        // enabled beside the decision just made.
        for (int type = 1; type <= kTypeTianJiao; ++type) OPE_EnableOperate(type, 0);
        OPE_ShowHGPCG();
    }
}

void Game::sendTianJiaoInFo(float) {
    OPE_TianJiao(LQDZ_TIANJIAO_BY_TIMER);
}

void Game::menuTianJiaoCallback(engine::Ref*) {
    if (!isLookOn()) {
        removeAutoPlay();
        OPE_TianJiao(LQDZ_TIANJIAO_DECLARE);
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void Game::menuBuJiaoCallback(engine::Ref*) {
    if (!isLookOn()) OPE_TianJiao(LQDZ_TIANJIAO_PASS);
}

// Closes only the player's own part of the phase. The wait hint and the timer are left alone,
// because other chairs may still be deciding; NTF_TianJiao ends the phase for the table.
void Game::RSP_TianJiao() {
    m_bTianJiaoPhase = 0;
    hide(getChildByTag(kClockTag));
    if (engine::Node* menu = getChildByTag(kClaimMenuTag)) menu->setVisible(false);
    HideHintForSelectTianJiao();
}

// Takes the decisions of the whole table at once, so it can run several times in one phase. Chairs
// are read from byte 24 on, four bytes each: chair 2 is at byte 32. A value of -1 means still
// undecided.
void Game::NTF_TianJiao(_tagCOMB_CARD* record) {
    if (!record) return;
    CGameApp* app = GetGameApp();
    TABLE_INFO* info = tableInfo();
    if (!info) return;
    const int own = app->GetChairNO();
    bool open = false;
    for (int chair = 0; chair < kLqdzChairs; ++chair) {
        const int32_t decision = wordAt(record, 24 + 4 * static_cast<size_t>(chair));
        info->nTianJiaoDecision[chair] = decision;
        // One undecided chair keeps the phase open, but the loop goes on so that declarations of
        // the remaining chairs are still shown in this pass.
        if (decision == -1) {
            open = true;
            continue;
        }
        // A chair already marked is skipped. As each record repeats earlier decisions, its
        // animation would otherwise start again with every later notification.
        if (decision != LQDZ_TIANJIAO_DECLARE || info->bTianJiao[chair]) continue;
        const int seat = RUL_GetDrawIndexByChairNO(chair);
        GameManager* manager = getGameManager();
        if (chair == own && manager) manager->IN_UnMaskCards();
        ShowTianJiaoAnimation(seat);
        info->bTianJiao[chair] = 1;
        if (chair == own) {
            HideHintForSelectTianJiao();
            // If this same record also completes the table, the hint shown here is hidden again
            // below.
            if (app->GetGameInfoEx()->GetCurrentFlags() & kWaitHintFlag) ShowHintForWaitTianJiao();
            OPE_UpdateMyPlayerInfo();
        } else {
            const int tag = getPlayerTagByChair(chair);
            if (CGamePlayerPlane* panel = seatPanel(tag)) panel->setTianJiao(true);
            updatePlayer(tag, chair);
        }
    }
    if (open) return;
    // Every chair has decided: play begins.
    HideHintForSelectTianJiao();
    HideHintForWaitTianJiao();
    // Without this the timer could still fire after play has begun and send a tianjiao choice that
    // no longer belongs to the phase.
    unschedule(schedule_selector(Game::sendTianJiaoInFo));
    m_bTianJiaoPhase = 0;
    m_bNoTouch = false;
    // The claims are cleared and the clock state is reset before OPE_StartPlay, so that play does
    // not begin with buttons or a state left from the decision.
    OPE_EnableOperate(kTypeTianJiao, 0);
    OPE_EnableOperate(kGuo, 0);
    TC_SetPGCH(kPGCHNone);
    TC_SetDigit(throwSeconds());
    OPE_SetHGPCG();
    OPE_StartPlay();
}

// --- the pre-throw and the choice of sing or dance

bool Game::OPE_PreThrowOneCard(int tile) {
    // A player who sang or danced may not throw while a win or a kong is on the buttons; that
    // offer has to be answered first. OPE_ThrowOneCard2 applies the same rule.
    if (ownSangOrDanced() && (itemShows(kHuItemTag) || itemShows(kGangItemTag))) return false;
    // Stored before the request goes out, because RSP_PreThrowCard and the button callbacks take
    // the tile from this field; -1 means that no pre-throw is pending.
    m_nPreThrowCard = tile;
    REQ_PreThrowCardEx(tile);
    return true;
}

int Game::REQ_PreThrowCardEx(int tile) {
    if (!m_pGameRequest) return 0;
    _tagTHROW_CARDS rec = ownThrowRecord(tile, LQDZ_THROW_PRE);
    std::string name = "Game::REQ_PreThrowCardEx";
    return m_pGameRequest->PreThrowCardEx(name, &rec);
}

// Shows the tile as thrown by filling a throw record locally and handing it to the manager. The
// real throw is sent only when one of the four choice buttons calls OPE_ThrowOneCard2.
void Game::RSP_PreThrowCard(_tagTHROW_OK*) {
    CGameApp* app = GetGameApp();
    GameManager* manager = getGameManager();
    if (manager && m_nPreThrowCard != -1) {
        _tagCARDS_THROW shown{};
        shown.nUserID = app->GetUserID();
        shown.nChairNO = app->GetChairNO();
        shown.nCardID = m_nPreThrowCard;
        manager->NTF_CardsThrow(&shown);
    }
    if (engine::Node* menu = getChildByTag(kClaimMenuTag)) menu->setVisible(false);
    // This state is read again by REQ_ThrowCard2. If it is still set when the throw goes out, the
    // throw counts as a dance; singing replaces it and cancelling clears it.
    TC_SetPGCH(kPGCHPreThrow);
    if (manager) {
        manager->MJ_ArrangeToLeft(3);
        manager->IN_UnMaskCards();
    }
    OPE_ShowChangeGeTiaoWuBtn();
}

void Game::OPE_ShowChangeGeTiaoWuBtn() {
    engine::Node* menu = getChildByTag(kClaimMenuTag);
    if (!menu) return;
    menu->setVisible(true);
    engine::Director* d = engine::Director::getInstance();
    const engine::Point o = d->getVisibleOrigin();
    float x = o.x + d->getVisibleSize().width;
    const float y = o.y + 212;
    // Lays the items out from the right edge towards the left. The anchor is the lower right
    // corner, so x is each item's right end: with a right edge of 1280 and a cancel item 100 wide,
    // the dance item ends at 1180 less the gap. A missing item takes no room.
    for (int tag : {kCancelItemTag, kDanceItemTag, kQuickTanItemTag, kSingItemTag}) {
        engine::MenuItem* item = claimMenuItem(tag);
        if (!item) continue;
        // Sets the sing item 50 further to the left than the usual gap.
        if (tag == kSingItemTag) x -= 50;
        item->setAnchorPoint(engine::Point(1.0f, 0.0f));
        item->setPosition(engine::Point(x, y));
        item->setVisible(true);
        item->setEnabled(tag != kDanceItemTag);  // until the marked tiles can be laid open
        x -= item->getContentSize().width + kClaimGap;
    }
    for (int tag = kTwoRowLeftTag; tag <= kTwoRowLeftTag + 2; ++tag) hide(getChildByTag(tag));
}

void Game::OPE_HideChangeGeTiaoWuBtn() {
    for (int tag : kDeclarationItems)
        if (engine::MenuItem* item = claimMenuItem(tag)) {
            item->setVisible(false);
            item->setEnabled(false);
        }
}

// Counterpart to OPE_ShowChangeGeTiaoWuBtn, which shows the dance item disabled; the item can be
// pressed only after a call with true.
void Game::EnableTanButton(bool on) {
    if (engine::MenuItem* dance = claimMenuItem(kDanceItemTag)) dance->setEnabled(on);
}

// Only reports which button was pressed, and the result is not looked at. The choice itself takes
// effect through the flag and the counts in the throw that follows.
void Game::OPE_ButtonPressed(int code) {
    if (!m_pGameRequest) return;
    CGameApp* app = GetGameApp();
    _tagBUTTON_PRESS rec{};
    rec.head.nUserID = app->GetUserID();
    rec.head.nRoomID = app->GetRoomID();
    rec.head.nTableNO = app->GetTableNO();
    rec.head.nChairNO = app->GetChairNO();
    rec.nButton = code;
    std::string name = "Game::OPE_ButtonPressed";
    m_pGameRequest->PressButton(name, &rec);
}

void Game::menuChangGeCallback(engine::Ref*) {
    OPE_ButtonPressed(LQDZ_BUTTON_SING);
    if (GameManager* manager = getGameManager()) manager->RemoveTanAllHandCard();
    OnCHANGGE();
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// The steps must keep their order: the old mask is taken off, the sing mask is put on, the state
// becomes sing, and the throw comes last because REQ_ThrowCard2 reads that state to choose its
// flag.
void Game::OnCHANGGE() {
    if (isLookOn()) return;
    GameManager* manager = getGameManager();
    if (manager) {
        manager->IN_UnMaskCards();
        manager->IN_UpdateHandCard(3);
    }
    TC_SetPGCH(kPGCHNone);
    if (manager) {
        manager->IN_MaskCardsForCHANGGE();
        manager->IN_UpdateHandCard(3);
    }
    TC_SetPGCH(kPGCHSing);
    claims[kPeng].bEnable = itemShows(kPengItemTag);
    claims[kGang].bEnable = itemShows(kGangItemTag);
    claims[kChi].bEnable = 0;
    claims[kHu].bEnable = itemShows(kHuItemTag);
    claims[kGuo].bEnable = itemShows(kGuoItemTag);
    for (int type = kPeng; type <= kGuo; ++type) OPE_EnableOperate(type, 0);
    OPE_HideChangeGeTiaoWuBtn();
    OPE_ThrowOneCard2(m_nPreThrowCard);
}

// Leaves the state at pre-throw, so the throw goes out as a dance. Unlike the other three choices
// it does not call RemoveTanAllHandCard, since the throw record takes its counts from the player's
// marks.
void Game::menuTiaoWuCallback_New(engine::Ref*) {
    OPE_ButtonPressed(LQDZ_BUTTON_DANCE);
    HideHintForSelectCardTiaoWu();
    OPE_ThrowOneCard2(m_nPreThrowCard);
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void Game::menuAutoTanCallback(engine::Ref*) {
    OPE_ButtonPressed(LQDZ_BUTTON_QUICK_TAN);
    GameManager* manager = getGameManager();
    if (manager) manager->RemoveTanAllHandCard();
    HideHintForSelectCardTiaoWu();
    // Must come before the throw, because REQ_ThrowCard2 collects the marked counts at the moment
    // it sends. The state is still pre-throw, so this too is sent as a dance.
    if (manager) manager->GetAutoTan();
    OPE_ThrowOneCard2(m_nPreThrowCard);
    if (engine::Node* menu = getChildByTag(kClaimMenuTag)) menu->setVisible(false);
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void Game::menuCancelChangGeTiaoWuCallback(engine::Ref*) {
    OPE_ButtonPressed(LQDZ_BUTTON_CANCEL);
    GameManager* manager = getGameManager();
    if (manager) manager->RemoveTanAllHandCard();
    // With the state cleared, the pending tile goes out below with flag 0, as a plain throw
    // without a declaration.
    TC_SetPGCH(kPGCHNone);
    if (manager) {
        manager->IN_UnMaskCards();
        manager->IN_UpdateHandCard(3);
    }
    if (m_nPreThrowCard != -1) OPE_ThrowOneCard2(m_nPreThrowCard);
    HideHintForSelectCardTiaoWu();
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// --- the throw after the choice

int Game::OPE_ThrowOneCard2(int tile) {
    if (ownSangOrDanced() && (itemShows(kHuItemTag) || itemShows(kGangItemTag))) return 0;
    // Touch stays locked from here until RSP_CardsThrow2 releases it, so a second tile cannot be
    // picked while the throw is under way.
    m_bNoTouch = true;
    // Callers pass this very field as the argument. The tile was copied by value, so clearing the
    // field first does not change what is sent.
    m_nPreThrowCard = -1;
    return REQ_ThrowCard2(tile);
}

// Rejects a negative tile, which covers the -1 that stands for no pending pre-throw.
int Game::REQ_ThrowCard2(int tile) {
    if (!m_pGameRequest || tile < 0) return 0;
    const int state = TC_GetPGCH();
    _tagTHROW_CARDS_KAI rec{};
    // The flag follows the clock state: pre-throw gives dance, sing gives sing and anything else
    // gives 0. The state must therefore be final before this call.
    rec.throwCards = ownThrowRecord(tile, state == kPGCHPreThrow ? LQDZ_THROW_DANCE
                                          : state == kPGCHSing   ? LQDZ_THROW_SING
                                                                 : 0);
    markedCounts(rec.nTanCounts);
    // Kept for the reply: RSP_CardsThrow2 does not read its record and tells the manager this tile
    // instead.
    nThrowCardID = tile;
    std::string name = "Game::REQ_ThrowCard2";
    return m_pGameRequest->ThrowCardKai2(name, &rec);
}

void Game::RSP_CardsThrow2(_tagTHROW_OK*) {
    CGameApp* app = GetGameApp();
    const int own = app->GetChairNO();
    TABLE_INFO* info = tableInfo();
    GameManager* manager = getGameManager();
    if (info && inChairs(own)) markedCounts(info->nTanCounts[own]);
    if (engine::Node* menu = getChildByTag(kClaimMenuTag)) menu->setVisible(false);
    OPE_HideChangeGeTiaoWuBtn();
    MJ_PlayGameSound("Snd_Throw");
    // Read before the state is reset further down, as it is the only thing here that tells a
    // declared throw from a plain one.
    const int state = TC_GetPGCH();
    if (state == kPGCHSing || state == kPGCHPreThrow) {
        if (manager) manager->IN_UnMaskCards();
        const bool sing = state == kPGCHSing;
        // Marks the own chair in one of two arrays: bSing after a sing throw, otherwise bDance. A
        // plain throw does not get here and leaves both alone.
        if (info && inChairs(own)) (sing ? info->bSing : info->bDance)[own] = 1;
        if (sing)
            ShowSingAnimation(3);
        else
            ShowDanceAnimation(3);
        MJ_PlaySoundByAction(app->GetUserID(), sing ? "changge" : "tiaowu");
        OPE_UpdateMyPlayerInfo();
        if (!sing && manager) manager->GetTanCards();
    }
    m_clock.bClockSound = 0;
    TC_SetPGCH(kPGCHNone);
    TC_SetDigit(claimSeconds());
    moveHandToNextActive(own);
    if (manager) manager->RSP_CardsThrow2(nThrowCardID);
    // From now on the clock plays for the player every second (only while trusteeship is on).
    if (CMJClock* clock = getClock()) clock->setCallbackB(callfuncO_selector(CMJGame::opeAutoPlay));
    m_bNoTouch = false;
}

// --- automatic play after a declaration

void Game::OnSingDanceAutoPlay() {
    // Acts for the player after a delay counted in calls. Without trusteeship the first two calls
    // only raise the counter and the third acts, then counting starts again from 0. A win on offer
    // is taken at once, whatever the counter says.
    CGameApp* app = GetGameApp();
    if (isLookOn() || !app->IsGameRunning() || ownHasWon() || !ownSangOrDanced()) return;
    if (!m_bTrusteeship) {
        ++nAutoPlayCount;
        HC_LOGI("dwAutoWaited is %d", nAutoPlayCount);
    }
    if (itemShows(kHuItemTag)) {
        nAutoPlayCount = 0;
        menuHuCallback(claimMenuItem(kHuItemTag));
        return;
    }
    if (nAutoPlayCount < 3) return;
    // Reset before the options are tried, so a call that finds nothing to do also starts a new
    // count.
    nAutoPlayCount = 0;
    // A kong goes before a pass, and a tile is played only when neither is on offer. That last
    // branch also needs the arrow on the player and a hand that has to throw.
    if (itemShows(kGangItemTag)) {
        menuGangCallbackAuto(claimMenuItem(kGangItemTag));
    } else if (itemShows(kGuoItemTag)) {
        menuGuoCallback(claimMenuItem(kGuoItemTag));
    } else if (GameManager* manager = getGameManager()) {
        if (TC_GetPointTo() != kOwnArrow || !manager->IN_IsNeedThrow(3)) return;
        const int tile = manager->OPE_GetAutoPlayCard();
        if (tile < 0) return;
        // A flower tile is not discarded like the others but goes through its own operation.
        if (manager->MJ_IsHua(tile))
            OPE_HuaOneCard(tile);
        else
            OPE_ThrowOneCard(tile);
    }
}

int Game::JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(int tile) {
    GameManager* manager = getGameManager();
    if (!manager) return 0;
    // A player who sang or danced takes a win on offer before any kong.
    if (ownSangOrDanced() && claims[kHu].bEnable) return 0;
    return manager->JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(tile);
}

// --- animations

void Game::createTianJiaoSingDanceAnimation() {
    // Builds twelve hidden pairs, three kinds for four seats, which the Show functions later find
    // by tag. In each kind the backs take the base tag plus the seat and the pictures the base
    // plus 4 plus the seat: seat 2 has +2 and +6. The bases must therefore lie at least 8 apart.
    static const char* const kPictures[] = {"hint_tianjiao.png", "hint_sing.png", "hint_dance.png"};
    static const int kBacks[] = {kTianJiaoBackTag, kSingBackTag, kDanceBackTag};
    for (int kind = 0; kind < 3; ++kind)
        for (int seat = 0; seat < 4; ++seat) {
            float x = 0, y = 0;
            GetHuMoviePosition(seat, x, y);
            engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("game_hubk.png");
            engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(kPictures[kind]);
            // A pair is added whole or not at all; runDeclarationAnimation then finds no nodes for
            // that seat and shows nothing.
            if (!back || !picture) continue;
            for (engine::Sprite* s : {back, picture}) {
                s->setAnchorPoint(engine::Point(0.5f, 0.5f));
                s->setPosition(engine::Point(x, y));
                s->setVisible(false);
            }
            addChild(back, 5, kBacks[kind] + seat);
            addChild(picture, 5, kBacks[kind] + 4 + seat);
        }
}

namespace {

// The pair shows; the picture shrinks, waits and grows, then the end callback hides both.
void runDeclarationAnimation(Game* scene, int backTag, int seat, engine::SEL_CallFuncN done) {
    if (seat < 0 || seat > 3) return;
    engine::Node* back = scene->getChildByTag(backTag + seat);
    engine::Node* picture = scene->getChildByTag(backTag + 4 + seat);
    if (!back || !picture) return;
    back->setVisible(true);
    // An earlier run may have stopped halfway with the picture shrunk. Stopping it and resetting
    // the scale lets the new run start at full size and keeps the old end callback from hiding it
    // early.
    picture->stopAllActions();
    picture->setScale(1.0f);
    picture->setVisible(true);
    // Three steps of 0.3 seconds each, so the pair is hidden after about 0.9 seconds.
    picture->runAction(engine::Sequence::create(std::vector<engine::FiniteTimeAction*>{
        engine::ScaleTo::create(0.3f, 0.5f), engine::DelayTime::create(0.3f),
        engine::ScaleTo::create(0.3f, 1.0f), engine::CallFuncN::create(scene, done)}));
}

void endDeclarationAnimation(Game* scene, int backTag, engine::Node* picture) {
    if (!picture) return;
    // Reverses the tag layout: a picture tagged base plus 6 gives seat 2. A node whose tag lies
    // outside the four pictures of this kind is ignored.
    const int seat = picture->getTag() - backTag - 4;
    if (seat < 0 || seat > 3) return;
    if (engine::Node* back = scene->getChildByTag(backTag + seat)) back->setVisible(false);
    picture->setVisible(false);
}

}  // namespace

// The seat is a draw index, not a chair number. The base tag here and the one in the end callback
// must be the same, or the callback works out a wrong seat and the pair stays on the screen.
void Game::ShowTianJiaoAnimation(int seat) {
    runDeclarationAnimation(this, kTianJiaoBackTag, seat, callfuncN_selector(Game::ShowTianJiaoCallback));
}
void Game::ShowTianJiaoCallback(engine::Node* sender) {
    endDeclarationAnimation(this, kTianJiaoBackTag, sender);
}
void Game::ShowSingAnimation(int seat) {
    runDeclarationAnimation(this, kSingBackTag, seat, callfuncN_selector(Game::ShowSingCallback));
}
void Game::ShowSingCallback(engine::Node* sender) {
    endDeclarationAnimation(this, kSingBackTag, sender);
}
void Game::ShowDanceAnimation(int seat) {
    runDeclarationAnimation(this, kDanceBackTag, seat, callfuncN_selector(Game::ShowDanceCallback));
}
void Game::ShowDanceCallback(engine::Node* sender) {
    endDeclarationAnimation(this, kDanceBackTag, sender);
}

// --- hints

namespace {

// The sprite is created on first use and then kept under its tag; hiding only makes it invisible,
// so later calls reuse it.
void showHint(Game* scene, int tag, const char* frame) {
    engine::Node* hint = scene->getChildByTag(tag);
    if (!hint) {
        hint = engine::Sprite::createWithSpriteFrameName(frame);
        if (!hint) return;
        hint->setPosition(centre());
        scene->addChild(hint, 3, tag);
    }
    hint->stopAllActions();
    hint->setVisible(true);
    // A reused hint may still be opaque from last time; starting from 0 lets the fade be seen
    // again. The cast is needed because the lookup by tag returns a plain node.
    if (auto* s = dynamic_cast<engine::Sprite*>(hint)) s->setOpacity(0);
    hint->runAction(engine::FadeIn::create(1.5f));
}

}  // namespace

void Game::ShowHintForSelectTianJiao() {
    showHint(this, kSelectTianJiaoHintTag, "selecttianjiao.png");
}
void Game::HideHintForSelectTianJiao() {
    hide(getChildByTag(kSelectTianJiaoHintTag));
}
void Game::ShowHintForWaitTianJiao() {
    showHint(this, kWaitTianJiaoHintTag, "waitothertianjiao.png");
}
void Game::HideHintForWaitTianJiao() {
    hide(getChildByTag(kWaitTianJiaoHintTag));
}
void Game::ShowHintForSelectCardTiaoWu() {
    showHint(this, kSelectTiaoWuHintTag, "selectcardfortianjiao.png");
}
void Game::HideHintForSelectCardTiaoWu() {
    hide(getChildByTag(kSelectTiaoWuHintTag));
}

void Game::ShowHintForYellowCard(int) {
    if (m_bWarningHint) return;  // once until a re-entry
    engine::Sprite* hint = engine::Sprite::createWithSpriteFrameName("yellocardHint.png");
    if (!hint) return;
    engine::Point at = centre();
    engine::Node* select = getChildByTag(kSelectTiaoWuHintTag);
    // Places this hint directly below the visible selection hint, edge to edge: with that one at y
    // 360 and 80 high and this one 40 high, the result is 360 - 40 - 20 = 300.
    if (select && select->isVisible())
        at.y =
            select->getPositionY() - select->getContentSize().height / 2 - hint->getContentSize().height / 2;
    hint->setPosition(at);
    hint->setOpacity(0);
    addChild(hint, 3);
    hint->runAction(engine::Sequence::create(std::vector<engine::FiniteTimeAction*>{
        engine::FadeIn::create(1.5f), engine::FadeOut::create(1.5f), engine::Hide::create()}));
    // Set only after the hint is on the scene, so a call that could not create the sprite leaves
    // the flag clear and a later one tries again.
    m_bWarningHint = 1;
}
