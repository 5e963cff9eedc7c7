// The edges of a hand in the table scene: a win in the middle of the hand (play goes on for the
// others), the end of the hand with its result dialog and the 60-second kick-off, the next hand with
// its start panel and 90-second kick-off, entry, seat changes, and the restore after a re-entry or a
// table-state reply.

#include <cstdlib>
#include <cstring>

#include "game/CGameApp.h"
#include "game/CGamePlayerPlane.h"
#include "game/CGameRequest.h"
#include "game/Game.h"
#include "game/GameAudio.h"
#include "game/GameManager.h"
#include "game/ResultPlane.h"
#include "hall/ui/AudioEngine.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/mahjong/CMJCard.h"

namespace {

// Takes null, so the result of a tag lookup can be passed straight in when the node may not be
// there.
void hide(engine::Node* n) {
    if (n) n->setVisible(false);
}

}  // namespace

// --- a win in the middle of the hand

void Game::OPE_PlayerWin(_tagSYSTEMMSG_WIN* msg) {
    // Records the win in m_nHuKind and m_nHuCard, drops the open claim, takes a robbed tile out of
    // its owner's hand and lays the winner's cards down. The result dialog and its timers belong
    // to NTF_GameWin, not to this path.
    if (!msg) return;
    const int chair = msg->msg.nChairNO;
    // The range check has to come first because chair is the array index. m_nHuKind doubles as the
    // "has won" flag, so a repeated message stops here and cannot remove a second tile or replay
    // the sound. NTF_GameWin and OPE_DXXW read the same field to show the mark again.
    if (!inChairs(chair) || m_nHuKind[chair] != kHuNone) return;  // told once only
    CGameApp* app = GetGameApp();
    m_nHuKind[chair] = msg->nHuKind;
    m_nHuCard[chair] = msg->nHuCard;
    hide(getChildByTag(kClaimMenuTag));
    setOperationPending(0);
    GameManager* manager = getGameManager();
    const int userId = app->GetPlayerIDByChairNO(chair);
    const int seat = RUL_GetDrawIndexByChairNO(chair);
    switch (msg->nHuKind) {
        case kHuDiscard:
            MJ_PlaySoundByAction(userId, std::rand() % 2 ? "hu1" : "hu0");
            // The marker over the last discard goes.
            HideArrowPointerOnTable();
            break;
        case kHuRobbedKong: {
            MJ_PlaySoundByAction(userId, "gangkai");
            m_nRobbedChair[chair] = msg->nRobbedChair;
            const int robbedSeat = RUL_GetDrawIndexByChairNO(msg->nRobbedChair);
            if (manager && robbedSeat >= 0) {
                // In an open hand the won tile is found by its id and hidden, then the remaining
                // cards are closed up and redrawn.
                if (manager->IN_IsOpen(robbedSeat)) {
                    if (CMJCard* card = manager->IN_RemoveOneCardByID(robbedSeat, msg->nHuCard))
                        card->setVisible(false);
                    manager->MJ_ArrangeToLeft(robbedSeat);
                    manager->IN_UpdateHandCard(robbedSeat);
                } else if (CMJCard* first = manager->handCard(robbedSeat, 0)) {
                    // In a hand that is not open, the first card is given the won tile's id just
                    // before the removal, so that the removal by id has a card to match.
                    first->m_nMJID = msg->nHuCard;
                    if (CMJCard* card = manager->IN_RemoveOneCardByID(robbedSeat, msg->nHuCard))
                        card->setVisible(false);
                }
            }
            break;
        }
        default:
            MJ_PlaySoundByAction(userId, "zimo");
            break;
    }
    // A choice that was still pending ends with this win: its card masks are lifted and the state
    // goes back to kPGCHNone.
    if (TC_GetPGCH() != kPGCHNone) {
        if (manager) manager->IN_UnMaskCards();
        TC_SetPGCH(kPGCHNone);
    }
    // After an own win, operation types 1 to kTypeTianJiao are switched off. OPE_DXXW repeats this
    // loop for a restored hand.
    if (chair == app->GetChairNO()) {
        for (int type = 1; type <= kTypeTianJiao; ++type) OPE_EnableOperate(type, 0);
        OPE_ShowHGPCG();
        if (manager) manager->RemoveTanAllHandCard();
    }
    if (manager && seat >= 0) manager->MJ_LayDownCards(seat);
    ShowHuAnimation(seat, 8);
    // The size is taken from the destination, so the copy fills the table's own array and no more.
    if (TABLE_INFO* info = tableInfo()) std::memcpy(info->nTanCards, msg->nTanCards, sizeof info->nTanCards);
    if (manager) manager->IN_UnMaskCards();
}

// Shows one seat's mark: kind 8 is the win picture, kind 32 the ting picture, and other kinds do
// nothing. The draw index is added to the base tags and must be 0 to 3. Callers may pass the
// negative index of a chair without a seat, as it is turned away here.
void Game::ShowHuAnimation(int drawIndex, int kind) {
    if (drawIndex < 0 || drawIndex > 3) return;
    const char* frame = kind == 8 ? "game_huani.png" : kind == 32 ? "ting.png" : nullptr;
    if (!frame) return;
    if (engine::Node* back = getChildByTag(kHuBackTag + drawIndex)) back->setVisible(true);
    auto* mark = dynamic_cast<engine::Sprite*>(getChildByTag(kHuMarkTag + drawIndex));
    if (!mark) return;
    if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame))
        mark->setDisplayFrame(f);
    // A chair that won earlier is marked again when the hand ends. Stopping the running actions
    // first keeps two sequences from working on the same scale, and each showing starts afresh at
    // 1.2.
    mark->stopAllActions();
    mark->setScale(1.2f);
    mark->setVisible(true);
    // The seat number itself travels in the callback's pointer argument. It is not an address and
    // must not be dereferenced. The callback comes after about 0.9 seconds: shrink 0.3, hold 0.3,
    // grow 0.3.
    void* seat = reinterpret_cast<void*>(static_cast<intptr_t>(drawIndex));
    mark->runAction(engine::Sequence::create(std::vector<engine::FiniteTimeAction*>{
        engine::ScaleTo::create(0.3f, 0.5f), engine::DelayTime::create(0.3f),
        engine::ScaleTo::create(0.3f, 1.0f),
        engine::CallFuncND::create(this, callfuncND_selector(CMJGame::showhupaiCallback), seat)}));
}

// --- the end of the hand

void Game::NTF_GameWin(_tagGAME_WIN_MJ_2* win) {
    HC_LOGI("NTF_GameWin(GAME_WIN_RESULT* pGameWin)");
    // Shuts down everything that belongs to play (timer, claim menu, autoplay, arrow, scheduled
    // throws and catches), hands the result to the manager and leaves the dialog to
    // selResultCallback after kResultDelaySeconds.
    if (!win) return;
    CGameApp* app = GetGameApp();
    // During a resync the table-state reply may still be on its way, and that wait has to survive
    // the end of the hand. Other waits are dropped.
    if (!(IsResync() && app->GetResponse()->getResponse() == WAITING_GET_TABLE_INFO))
        app->GetResponse()->setResponse(WAITING_NOTHING);
    if (engine::Node* side = getChildByTag(kSideMenuTag))
        if (engine::Node* items = side->getChildByTag(kSideItemsTag))
            if (auto* trusteeship =
                    dynamic_cast<engine::MenuItem*>(items->getChildByTag(kDrawerTrusteeshipTag)))
                trusteeship->setEnabled(false);
    const int chairs = app->GetTableChairCount();
    // The sound is for a hand that ended before all but one had won. With four chairs it plays for
    // 0, 1 or 2 winners and is left out for 3.
    if (win->nHuCount < chairs - 1) MJ_PlayGameSound("Snd_TanPai");
    // Bounded by the room's chair count and by kLqdzChairs, the smaller one deciding. A chair that
    // has won gets the win mark even if its final state is ting.
    for (int chair = 0; chair < chairs && chair < kLqdzChairs; ++chair) {
        const int seat = RUL_GetDrawIndexByChairNO(chair);
        if (m_nHuKind[chair] != kHuNone)
            ShowHuAnimation(seat, 8);
        else if (win->nFinalStates[chair] == ResultModel::kStateTing)
            ShowHuAnimation(seat, 32);
    }
    OPE_EndTimer();
    hide(getChildByTag(kClaimMenuTag));
    OPE_HideChangeGeTiaoWuBtn();
    darkMenu(false);
    removeAutoPlay();
    HideArrowPointerOnTable();
    if (GameManager* manager = getGameManager()) manager->NTF_GameWin(win);
    AudioEngine::shareAudioEngine()->pauseBackgroundMusic();
    OPE_MarkGameEnd();
    // The automatic throw and catch are unscheduled and their flags cleared together, so the flags
    // do not claim a timer that is gone.
    unschedule(schedule_selector(Game::selAutoThrowCard));
    unschedule(schedule_selector(Game::selAutoCatchCard));
    m_bAutoThrowTimer = m_bAutoCatchTimer = 0;
    showLotteryAfterHand();
    scheduleOnce(schedule_selector(Game::selResultCallback), kResultDelaySeconds);
}

// Runs once after the result delay: refreshes the players' panels, puts up the result dialog and
// starts the kick-off countdown.
void Game::selResultCallback(float) {
    CGameApp* app = GetGameApp();
    OPE_UpdateMyPlayerInfo();
    for (int chair = 0; chair < nChairCount && chair < kLqdzChairs; ++chair)
        if (chair != app->GetChairNO()) updatePlayer(getPlayerTagByChair(chair), chair);
    // The old dialog goes first, so that a later lookup by kResultDialogTag finds the new one.
    if (engine::Node* old = getChildByTag(kResultDialogTag)) old->removeFromParentAndCleanup(true);
    // The dialog is built from the result stored in the game info, since the message given to
    // NTF_GameWin is not kept here.
    if (ResultPlane* dialog = ResultPlane::create(app->GetGameInfoEx()->GetGameWinMJ2(), this))
        addChild(dialog, 100, kResultDialogTag);
    hide(getChildByTag(kClaimMenuTag));
    // Nobody started the next hand by then: back to the room. An earlier kick-off still counting
    // (the timer keeps its first delay when scheduled again) gives way to this one.
    cancleKickoff();
    scheduleOnce(schedule_selector(CMJGame::kickoff), kResultKickoffSeconds);
}

// Reason 0 prepares the table for the next hand; other reasons change nothing. OPE_MarkGameBegin
// comes before restartGame because restartGame stops short of the start panel while the status is
// kHandEnded. OPE_DXXW also calls this when it finds no hand in progress.
void Game::onDialogDissmiss(int reason) {
    if (reason != 0) return;
    OPE_MarkGameBegin();
    restartGame();
    GameAudio::unloadCardOgg();
    AudioEngine::shareAudioEngine()->resumeBackgroundMusic();
    if (GameManager* manager = getGameManager()) manager->HideWeiDengCard();
    TABLE_INFO* info = tableInfo();
    for (int chair = 0; chair < kLqdzChairs; ++chair) {
        // The table's flags are cleared along with the panels' because OPE_DXXW copies them back
        // to the panels. Clearing the panels alone would let the old marks return on a restore.
        if (info) info->bSing[chair] = info->bDance[chair] = info->bTianJiao[chair] = 0;
        const int tag = getPlayerTagByChair(chair);
        if (CGamePlayerPlane* panel = seatPanel(tag)) {
            panel->setTianJiao(false);
            panel->setSing(false);
            panel->setDance(false);
            updatePlayer(tag, chair);
        }
    }
    for (int tag = kOwnTianJiaoMarkTag; tag <= kOwnTianJiaoMarkTag + 2; ++tag) hide(getChildByTag(tag));
}

// --- the next hand

void Game::restartGame() {
    // Clears the last hand from the scene, then picks what the player sees next: the wait for a
    // table, nothing more to press, or the start panel. A running game is left untouched.
    CGameApp* app = GetGameApp();
    if (app->IsGameRunning()) {
        HC_LOGI("Game::restartGame(),GetGameWinApp()->IsGameRunning()");
        return;
    }
    darkMenu(false);
    m_bNoTouch = false;
    m_bTrusteeship = false;
    resetPlayer();
    resetChatTip();
    OPE_ShowGameInfo(0);
    ClearHuPaiAnimation();
    for (int tag :
         {static_cast<int>(GameManager::kWordShengTag), static_cast<int>(CMJCardManager::kCounterTag),
          static_cast<int>(GameManager::kWordZhangTag)})
        hide(getChildByTag(tag));
    // Items 27 to 33 are enabled again while their menu is hidden, so a disabled state from the
    // last hand does not carry over.
    if (engine::Node* menu = getChildByTag(kClaimMenuTag)) {
        menu->setVisible(false);
        for (int tag = 27; tag <= 33; ++tag)
            if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)))
                item->setEnabled(true);
    }
    if (engine::Node* tg = getChildByTag(kTgAnimationTag)) {
        tg->stopAllActions();
        tg->removeFromParentAndCleanup(true);
    }
    if (engine::Node* tip = getChildByTag(kTgTipTag)) tip->removeFromParentAndCleanup(true);
    if (pCardManager) pCardManager->ResetAllCards();
    // The clearing above is done even when the hand is still marked as ended; just the choice of
    // the next panel is held back.
    if (OPE_GetGameStatus() == kHandEnded) return;

    const int own = app->GetChairNO();
    ENTER_INFO* enter = app->GetEnterInfo();
    // Without enter info, or with a chair outside 0 to 7, the status is 0 and counts as not
    // started.
    const int32_t status = enter && own >= 0 && own < 8 ? enter->dwUserStatus[own] : 0;
    const int bouts = app->GetGameInfoEx()->GetBoutCount();
    // The random-room test comes before the started test. Such a room waits for a table when no
    // bout has been played or bit 0x40 is set. With 3 bouts and no bits set, the code falls
    // through to the start button.
    if (app->IsRandomRoom() && (bouts == 0 || (status & 0x40))) {
        if (!app->IsLookOn() && !app->IsGameRunning()) ShowWaitArrangeTable();
        HC_LOGI("restart game randroom");
    } else if (status & US_GAME_STARTED) {
        HC_LOGI(
            "restart game "
            "IS_BIT_SET(gti->m_Public.dwUserStatus[GetGameWinApp()->GetChairNO()],US_GAME_STARTED)");
    } else {
        ShowStartButton();
    }
    showShareBtn(true);
}

// Lays out the start menu according to the own ready mark, so callers must set or hide that mark
// before calling.
void Game::ShowStartButton() {
    engine::Node* menu = getChildByTag(kStartMenuTag);
    if (!menu) return;
    menu->setVisible(true);
    CGameApp* app = GetGameApp();
    const bool random = app->IsRandomRoom();
    hide(startItem(random ? kChangeItemTag : kPeiItemTag));
    engine::Node* alt = alternativeItem();
    engine::Node* start = startItem(kStartItemTag);
    engine::Node* ready = getChildByTag(kOwnReadyTag);
    const engine::Point origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const float centre = origin.x + size.width / 2;
    if (ready && ready->isVisible()) {
        hide(start);
        // With the start button hidden, the other item moves to the middle. For a centre of 480
        // and a start button 200 wide, its x is 480 - 100 = 380.
        if (alt && start)
            alt->setPosition(
                engine::Point(centre - start->getContentSize().width / 2, start->getPositionY()));
    } else {
        if (alt) {
            // Both buttons stand 30 from the centre line. With a centre of 480 and this item 200
            // wide, it goes to x = 250 and the start button to 510.
            alt->setPosition(engine::Point(centre - 30 - alt->getContentSize().width, origin.y + 180));
            alt->setVisible(true);
        }
        if (start) {
            start->setPosition(engine::Point(centre + 30, start->getPositionY()));
            start->setVisible(true);
        }
    }
}

// Starts the countdown just for a player who still has a start button to press. Menu and button
// are both tested because OPE_DXXW hides the menu without touching the button's own flag.
void Game::startupKickoffMyGame() {
    engine::Node* menu = getChildByTag(kStartMenuTag);
    engine::Node* start = startItem(kStartItemTag);
    if (menu && menu->isVisible() && start && start->isVisible()) {
        cancleKickoff();  // counted from now
        scheduleOnce(schedule_selector(CMJGame::kickoff), kStartKickoffSeconds);
    }
}

// --- entering, seats

void Game::onEnterGameOk() {
    BaseGame::onEnterGameOk();
    CGameApp* app = GetGameApp();
    for (int chair = 0; chair < nChairCount && chair < kLqdzChairs; ++chair)
        updatePlayer(getPlayerTagByChair(chair), chair);
    // ShowStartButton must run before startupKickoffMyGame, which looks at whether the button is
    // visible. A first entry to a random room waits for a table instead, and onlookers get
    // neither.
    if (!app->IsRandomRoom() || app->IsReEnter()) {
        if (!app->IsLookOn()) {
            ShowStartButton();
            startupKickoffMyGame();
        }
    } else if (!app->IsLookOn() && !app->IsGameRunning()) {
        ShowWaitArrangeTable();
    }
    const int own = app->GetChairNO();
    ENTER_INFO* enter = app->GetEnterInfo();
    // Ready marks are numbered by distance from the own chair. With four chairs and own chair 2,
    // steps 1, 2, 3 stand for chairs 3, 0, 1. The loop does not start without enter info or a
    // valid own chair.
    for (int step = 1; step < kLqdzChairs && enter && inChairs(own); ++step) {
        const int chair = (own + step) % kLqdzChairs;
        if (engine::Node* mark = getChildByTag(kOwnReadyTag + step))
            mark->setVisible((enter->dwUserStatus[chair] & US_GAME_STARTED) != 0);
    }
    GameAudio::shareGameAudio()->startBackgroundMusic();
}

// Redraws the other seats after a change of seats, then lets RSP_AskNewTable settle the own ready
// mark and the kick-off.
void Game::OPE_UserPosition() {
    CGameApp* app = GetGameApp();
    const int own = app->GetChairNO();
    ENTER_INFO* enter = app->GetEnterInfo();
    for (int step = 1; step < kLqdzChairs && inChairs(own); ++step) {
        const int chair = (own + step) % kLqdzChairs;
        engine::Node* mark = getChildByTag(kOwnReadyTag + step);
        // Hidden before the seat is examined, so an emptied seat does not keep the ready mark of
        // whoever sat there.
        hide(mark);
        const int tag = getPlayerTagByChair(chair);
        // An id of 0 or less means an empty chair: its panel is cleared and the loop moves on.
        if (app->GetPlayerIDByChairNO(chair) <= 0) {
            if (CMJPlayerPlane* plane = panel(tag)) plane->clearplayer_();
            continue;
        }
        updatePlayer(tag, chair);
        if (mark && enter && (enter->dwUserStatus[chair] & US_GAME_STARTED)) mark->setVisible(true);
    }
    RSP_AskNewTable();
    OPE_HideInfoPlane();
}

// Stops the old countdown and compares the own ready mark with the server's started bit. If the
// mark is shown but the bit is not set, the player has to press start again.
void Game::RSP_AskNewTable() {
    cancleKickoff();
    CGameApp* app = GetGameApp();
    const int own = app->GetChairNO();
    ENTER_INFO* enter = app->GetEnterInfo();
    const bool started = enter && inChairs(own) && (enter->dwUserStatus[own] & US_GAME_STARTED);
    engine::Node* ready = getChildByTag(kOwnReadyTag);
    if (!started && ready && ready->isVisible()) {
        // Must be hidden before ShowStartButton, which would otherwise take the player for ready
        // and hide the start button.
        ready->setVisible(false);
        ShowStartButton();
        if (engine::Node* side = getChildByTag(kSideMenuTag))
            if (engine::Node* items = side->getChildByTag(kSideItemsTag))
                if (auto* box = dynamic_cast<engine::MenuItem*>(items->getChildByTag(kMoneyBoxButtonTag)))
                    box->setEnabled(true);
        return;
    }
    startupKickoffMyGame();
}

// --- re-entry and table state

void Game::OnEnterGameDXXW() {
    CMJGame::OnEnterGameDXXW();
    GameAudio::shareGameAudio()->startBackgroundMusic();
}

// Rebuilds the scene from the stored table state. Status 0 leads to the between-hands screen and
// an early return. Otherwise the cards are restored, and the rest follows if the game is running.
void Game::OPE_DXXW() {
    CGameApp* app = GetGameApp();
    TABLE_INFO* info = tableInfo();
    const int own = app->GetChairNO();
    if (m_pGameRequest) m_pGameRequest->SendSysMsg(LQDZ_SYSMSG_OFFLINE);
    if (!app->IsLookOn() && info && inChairs(own)) info->bOffline[own] = 0;
    m_bNoTouch = false;
    ClearDiceAnimation(2);
    // Dice and deal steps that were still scheduled are dropped, or they would play on over the
    // restored cards.
    unschedule(schedule_selector(CMJGame::selDealCard));
    unschedule(schedule_selector(CMJGame::selThrowDiceAgain));
    unschedule(schedule_selector(CMJGame::selThrowDiceOK));
    for (int chair = 0; chair < nChairCount && chair < kLqdzChairs; ++chair)
        updatePlayer(getPlayerTagByChair(chair), chair);
    m_bWarningHint = 0;
    HideArrowPointerOnTable();
    OPE_HideChangeGeTiaoWuBtn();

    const unsigned int status = app->GetGameInfoEx()->GetStatus();
    if (status == 0) {
        // No hand: between two hands.
        if (engine::Node* side = getChildByTag(kSideMenuTag))
            if (engine::Node* items = side->getChildByTag(kSideItemsTag))
                if (auto* t = dynamic_cast<engine::MenuItem*>(items->getChildByTag(kDrawerTrusteeshipTag)))
                    t->setEnabled(false);
        if (engine::Node* dialog = getChildByTag(kResultDialogTag)) dialog->removeFromParentAndCleanup(true);
        onDialogDissmiss(0);
        OPE_EndTimer();
        hide(getChildByTag(kClaimMenuTag));
        darkMenu(false);
        removeAutoPlay();
        unschedule(schedule_selector(Game::selAutoThrowCard));
        unschedule(schedule_selector(Game::selAutoCatchCard));
        // onDialogDissmiss has already called restartGame, but that call returns at once while the
        // game counts as running. After GameStop the second call gets through and can show the
        // start panel that the kick-off below depends on.
        app->GameStop();
        restartGame();
        startupKickoffMyGame();
        return;
    }

    OPE_ShowActivityBount(false);
    showShareBtn(false);
    initUserName();
    initUserIDSex();
    // GameRun here decides whether the code gets past the IsGameRunning check further down.
    if (status & 1) {
        app->GameRun();
        app->GetGameInfoEx()->ResetStatusWhenStart();
    }
    GameManager* manager = getGameManager();
    if (manager) manager->OPE_CardDXXW(3);
    for (int tag :
         {static_cast<int>(GameManager::kWordShengTag), static_cast<int>(GameManager::kWordZhangTag),
          static_cast<int>(CMJCardManager::kCounterTag)})
        if (engine::Node* n = getChildByTag(tag)) n->setVisible(true);
    if (manager && info) {
        // A negative flag passes -1 on in place of the stored tile id.
        manager->SetWeiDengID(info->nWeiDengFlag < 0 ? -1 : info->nWeiDengID);
        manager->ShowWeiDengCard();
    }
    if (!app->IsGameRunning()) return;

    OPE_ShowGameInfo(1);
    OPE_MarkGameStart();
    unschedule(schedule_selector(Game::selAutoThrowCard));
    unschedule(schedule_selector(Game::selAutoCatchCard));
    OPE_StartTimer();
    TC_SetTimeClock();
    resetPlayer();
    resetChatTip();
    FL_SetFlower();
    // What belongs to the time before a hand is taken down: start menu, the four ready marks, the
    // kick-off and the wait panel. A countdown left running would go off in the middle of the
    // hand.
    hide(getChildByTag(kStartMenuTag));
    for (int tag = kOwnReadyTag; tag <= kOwnReadyTag + 3; ++tag) hide(getChildByTag(tag));
    m_bTrusteeship = false;
    darkMenu(true);
    removeAutoPlay();
    cancleKickoff();
    HideWaitArrangeTable();
    if (manager) manager->IN_UnMaskCards();
    bool undecided = false;
    for (int chair = 0; chair < nChairCount && chair < kLqdzChairs; ++chair) {
        const int seat = RUL_GetDrawIndexByChairNO(chair);
        // The win marks and laid-down cards are rebuilt from m_nHuKind, as OPE_PlayerWin first
        // showed them.
        if (m_nHuKind[chair] != kHuNone) {
            if (manager && seat >= 0) manager->MJ_LayDownCards(seat);
            ShowHuAnimation(seat, 8);
            if (chair == own)
                for (int type = 1; type <= kTypeTianJiao; ++type) OPE_EnableOperate(type, 0);
        } else if (chair == own && info && info->bDance[own] && manager && seat >= 0 &&
                   manager->IN_IsOpen(seat)) {
            manager->GetTanCards();
        }
        if (chair == own) {
            OPE_UpdateMyPlayerInfo();
        } else if (info) {
            const int tag = getPlayerTagByChair(chair);
            if (CGamePlayerPlane* panel = seatPanel(tag)) {
                panel->setTianJiao(info->bTianJiao[chair] != 0);
                panel->setSing(info->bSing[chair] != 0);
                panel->setDance(info->bDance[chair] != 0);
            }
            updatePlayer(tag, chair);
        }
        // A value of -1 stands for a decision not yet made. One such chair is enough to block
        // touches and to hold back the throw below.
        if (info && info->nTianJiaoDecision[chair] == -1) undecided = true;
    }
    // The tianjiao decisions are still open: nothing may be touched until they are in.
    if (undecided) m_bNoTouch = true;
    if (manager) manager->IN_UnMaskCards();
    if (engine::Node* side = getChildByTag(kSideMenuTag))
        if (engine::Node* items = side->getChildByTag(kSideItemsTag))
            if (auto* t = dynamic_cast<engine::MenuItem*>(items->getChildByTag(kDrawerTrusteeshipTag)))
                t->setEnabled(true);
    // The own turn is waiting for a throw: it is made at once, as soon as the reply being handled
    // (the re-entry or the table state) has been taken, or the throw would wait behind it.
    if (!undecided && TC_GetPointTo() == kOwnArrow && manager && manager->IN_IsNeedThrow(3)) {
        // The zero delay moves the throw to a later scheduler pass, out of this call.
        TC_SetPGCH(kPGCHNone);
        scheduleOnce(schedule_selector(Game::selThrowAfterRestore), 0.0f);
    }
}

// Checks everything again, because turn, hand or game may have changed between scheduling and this
// call.
void Game::selThrowAfterRestore(float) {
    GameManager* manager = getGameManager();
    TABLE_INFO* info = tableInfo();
    if (!manager || !GetGameApp()->IsGameRunning() || TC_GetPointTo() != kOwnArrow ||
        !manager->IN_IsNeedThrow(3))
        return;
    for (int chair = 0; chair < kLqdzChairs && info; ++chair)
        if (info->nTianJiaoDecision[chair] == -1) return;
    int tile = -1;
    CMJCard* selected = manager->MJ_GetSelectCard();
    // The selected card is thrown if it is the one noted in m_nPreThrowCard. With 12 noted and 12
    // selected, 12 goes out; with another card selected, tile stays -1 and the automatic choice
    // decides.
    if (selected && m_nPreThrowCard != -1 && selected->m_nMJID == m_nPreThrowCard) tile = selected->m_nMJID;
    if (tile < 0) tile = manager->OPE_GetAutoPlayCard();
    // A tile still negative means no card was found, and nothing is thrown.
    if (tile >= 0) OPE_ThrowOneCardDXXW(tile);
}
