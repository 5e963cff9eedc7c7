// The table scene's conduct of a hand: start and deal, turns, catches and throws, the claims on a
// thrown tile, kongs with wind and rain, flowers, the clock at zero, trusteeship and the voices.
//
// Play goes on after a win: the clock hand moves to the next chair that has not won. A player who
// declared tianjiao, sing or dance no longer pungs, must kong where the kong keeps the hand waiting,
// and passes by himself when passing is all he may do.

#include <cstring>

#include "game/CGameApp.h"
#include "game/CGamePlayerPlane.h"
#include "game/CGameRequest.h"
#include "game/CMyWindRain.h"
#include "game/Game.h"
#include "game/GameAudio.h"
#include "game/GameManager.h"
#include "hall/core/GameData.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/NumberLabel.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItem.h"
#include "table/framework/Response.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJGameConnect.h"
#include "table/mahjong/CMJGameData.h"
#include "table/mahjong/CMJOperateItem.h"
#include "table/mahjong/CMJPlayerPlane.h"

namespace {

// OPE_EnableHGPCG reaches just the tianjiao button of these, so RSP_CardsThrow goes through this
// list to take the whole set away.
constexpr int kDeclarationItems[] = {Game::kTianJiaoItemTag, Game::kSingItemTag, Game::kQuickTanItemTag,
                                     Game::kDanceItemTag, Game::kCancelItemTag};

// The count-array index of a variant tile: shape x 10 + value.
int countIndex(int id) {
    // Ids 0 to 107 are three shapes of 36 ids, each running four times through nine values. Id 40
    // gives shape 40 / 36 = 1 and value 40 % 9 + 1 = 5, so index 15. The results lie between 1 and
    // 29, and an id outside the range gives -1.
    if (id < 0 || id > 107) return -1;
    return (id / 36) * 10 + id % 9 + 1;
}

// Ids 4 and 13 both have index 5 and are the same kind. The test for a valid index comes first
// because two invalid ids would otherwise match as -1.
bool sameKind(int a, int b) {
    return countIndex(a) >= 0 && countIndex(a) == countIndex(b);
}

}  // namespace

// --- win state and active chairs

void Game::resetWinState() {
    for (int chair = 0; chair < kLqdzChairs; ++chair) {
        m_nHuKind[chair] = kHuNone;
        m_nRobbedChair[chair] = -1;
    }
    for (int chair = 0; chair < nChairCount && chair < kLqdzChairs; ++chair) m_nHuCard[chair] = -1;
}

void Game::OPE_InitData() {
    resetWinState();
}

// Walks round the table from the neighbour in the direction of step (-1 or +1) to the first chair
// that has not won. It gives -1 for a bad chair or when fewer than two players are left. With two
// or more left, the walk meets another player before it returns to the starting chair.
int Game::GetActiveChair(int chair, int step) {
    const int n = nChairCount;
    if (n <= 0 || n > kLqdzChairs || chair < 0 || chair >= n) return -1;
    int won = 0;
    for (int c = 0; c < n; ++c)
        if (m_nHuKind[c] != kHuNone) ++won;
    if (won >= n - 1) return -1;
    int c = chair;
    for (int i = 0; i < n; ++i) {
        // Adding n keeps the remainder from going negative: from chair 0 with step -1 and four
        // chairs, -1 becomes 3.
        c = ((c + step) % n + n) % n;
        if (m_nHuKind[c] == kHuNone) return c;
    }
    return -1;
}

// Turns run towards lower chair numbers, so the next player is found with step -1 and the previous
// one with +1.
int Game::GetNextActiveChair(int chair) {
    return GetActiveChair(chair, -1);
}

int Game::GetPreActiveChair(int chair) {
    return GetActiveChair(chair, +1);
}

// The clock hand counts two positions per seat, so half its position is the draw index.
int Game::GetPreActiveChair() {
    return GetPreActiveChair(RUL_GetChairNOByDrawIndex(TC_GetPointTo() / 2));
}

void Game::moveHandToNextActive(int fromChair) {
    const int next = GetNextActiveChair(fromChair);
    // Nobody left to play: the hand stays where it is.
    if (next < 0) return;
    const int from = RUL_GetDrawIndexByChairNO(fromChair), to = RUL_GetDrawIndexByChairNO(next);
    if (from < 0 || to < 0) return;
    TC_MoveClockHand(2 * from, 2 * to);
}

int Game::GetHuKind(int chair) {
    return inChairs(chair) ? m_nHuKind[chair] : 0;
}

int Game::GetHuCard(int chair) {
    return inChairs(chair) ? m_nHuCard[chair] : -1;
}

// From here on a chair with a kind other than kHuNone is skipped by GetActiveChair and, if it is
// the own one, reported by ownHasWon. Storing kHuNone puts the chair back into play.
void Game::SetHuState(int chair, int kind, int tile) {
    if (!inChairs(chair)) return;
    m_nHuKind[chair] = kind;
    m_nHuCard[chair] = tile;
}

int Game::ownChair() {
    return GetGameApp()->GetChairNO();
}

bool Game::ownHasWon() {
    const int own = ownChair();
    return inChairs(own) && m_nHuKind[own] != kHuNone;
}

// --- start and deal

void Game::NTF_StartGame(_tagSTART_GAME* record) {
    CMJGame::NTF_StartGame(record);
    // The assist timer is armed by the own chair's start alone; other players' starts leave it as
    // it is.
    if (!record || record->head.nChairNO != ownChair()) return;
    // Dropped first, so that a repeated start waits the full time again.
    unschedule(schedule_selector(Game::sendAutoManAssist));
    scheduleOnce(schedule_selector(Game::sendAutoManAssist), kAutoAssistSeconds);
}

void Game::NTF_GameStart(_tagMJ_START_DATA*) {
    OPE_ShowActivityBount(false);
    showShareBtn(false);
    OPE_MarkGameStart();
    OPE_InitData();
    // The hand has begun, so the request armed by NTF_StartGame must not go out any more.
    unschedule(schedule_selector(Game::sendAutoManAssist));
    HC_LOGI(" Game::NTF_GameStart");
    // The idle count and trusteeship of the hand before must not carry over, or the new hand could
    // be played by itself from the first turn.
    nAutoPlayCount = 0;
    setTrusteeship(false);
    removeAutoPlay();
    m_bNoTouch = true;
    if (Response* response = GetGameApp()->GetResponse()) response->setResponse(WAITING_NOTHING);
    for (int tag = kOwnReadyTag; tag <= kOwnReadyTag + 3; ++tag)
        if (engine::Node* mark = getChildByTag(tag)) mark->setVisible(false);
    cancleKickoff();
    HideWaitArrangeTable();
    darkMenu(true);
    if (engine::Node* start = getChildByTag(kStartMenuTag)) start->setVisible(false);
    if (engine::MenuItem* trusteeship = drawerItem(kDrawerTrusteeshipTag)) trusteeship->setEnabled(true);
    if (GameManager* manager = getGameManager()) {
        TABLE_INFO* info = tableInfo();
        // -1 is handed on when there is no table info or its flag is negative, so an id left from
        // an earlier hand does not stay with the manager.
        manager->SetWeiDengID(info && info->nWeiDengFlag >= 0 ? info->nWeiDengID : -1);
    }
    OPE_MovePlayer();
    OPE_InitMJ();
    OPE_ThrowDice();
    initUserName();
    initUserIDSex();
}

void Game::OPE_DealCard() {
    m_bNoTouch = true;
    bDealing = true;
    if (pCardManager) pCardManager->IN_DealInitCard();
    CMJGameData* data = GetMJGameData();
    // Dealing begins at the banker's seat; without game data, or for a chair that has no seat, it
    // begins at seat 3, the own one.
    nDealDrawIndex = data ? RUL_GetDrawIndexByChairNO(data->GetBanker()) : 3;
    if (nDealDrawIndex < 0) nDealDrawIndex = 3;
    // Kept so that selDealCard can tell when the round is complete.
    m_nDealStartIndex = nDealDrawIndex;
    // One run per seat, the first half a second after the deal starts.
    schedule(schedule_selector(Game::selDealCard), kDealStepSeconds, 3, kDealStepSeconds);
}

void Game::selDealCard(float) {
    MJ_PlayGameSound("Snd_Throw");
    if (pCardManager) pCardManager->IN_DealChairCard(nDealDrawIndex);
    nDealDrawIndex = RUL_GetNextIndex(nDealDrawIndex);
    // Coming back to the first seat means that the four seats have their tiles. Only then is
    // dealing over and the tianjiao decision opened.
    if (nDealDrawIndex != m_nDealStartIndex) return;
    unschedule(schedule_selector(Game::selDealCard));
    bDealing = false;
    OPE_BeginTianJiao();
}

// --- system messages and offline players

void Game::NTF_MSG(_tagSYSTEMMSG* msg) {
    if (!msg) return;
    switch (msg->nMsgID) {
        case LQDZ_SYSMSG_TURN: {
            const int d = RUL_GetDrawIndexByChairNO(msg->nChairNO);
            if (d < 0) return;
            // The seat's draw index is doubled into a clock position. State and time are set
            // before the catch, because the own seat catches at once when the hand lands on it.
            TC_MoveClockHand(TC_GetPointTo(), 2 * d);
            m_clock.bClockSound = 1;
            TC_SetPGCH(kPGCHNone);
            TC_SetDigit(throwSeconds());
            OPE_StartTimer();
            if (TC_GetPointTo() == kOwnArrow) OPE_CatchOneCard();
            return;
        }
        case LQDZ_SYSMSG_WIN:
            // A win message starts with the common head and carries more behind it, so the pointer
            // is read as the longer record.
            OPE_PlayerWin(reinterpret_cast<_tagSYSTEMMSG_WIN*>(msg));
            return;
        case LQDZ_SYSMSG_PLAYER_BACK:
            // The offline mark goes before NTF_SystemMsg runs, so that whatever it draws from the
            // table info sees the player back.
            if (inChairs(msg->nChairNO))
                if (TABLE_INFO* info = tableInfo()) info->bOffline[msg->nChairNO] = 0;
            NTF_SystemMsg(msg);
            return;
        default:
            if (msg->nMsgID >= LQDZ_SYSMSG_OFFLINE && msg->nMsgID <= 19840332) NTF_SystemMsg(msg);
            return;
    }
}

void Game::NTF_PlayerOffline(int userId) {
    CGameApp* app = GetGameApp();
    if (!app->IsTablePlayer(userId)) return;
    const int chair = app->GetChairNOByUserID(userId);
    // A watcher, or a player told of another chair, just marks that chair offline. A notice about
    // the own chair sets no mark and is answered with a system message to the server.
    if (app->IsLookOn() || chair != app->GetChairNO()) {
        if (inChairs(chair))
            if (TABLE_INFO* info = tableInfo()) info->bOffline[chair] = 1;
        return;
    }
    if (CMJGameConnect* connect = mjConnect()) connect->SendSysMsg(LQDZ_SYSMSG_OFFLINE);
}

// --- catching

void Game::RSP_CardsCatch(_tagCARD_CAUGHT* reply) {
    if (!reply) return;
    GameManager* manager = getGameManager();
    bOperationPending = 0;
    MJ_PlayGameSound("Snd_Catch");
    if (manager) manager->RSP_CardsCatch(reply);
    HideArrowPointerOnTable();
    // With a nonzero answer the flower comes first: no kong or win is judged and no button is
    // shown for this tile.
    if (!manager || manager->IN_MaskCardsForFlower() != 0) return;
    OPE_OtherJudgeSelf();
    if (!ownDeclared()) {
        OPE_JudgeGangSelf();
    } else {
        // OPE_OtherJudgeSelf may have offered a pass, and older claims may still show. They are
        // cleared before the kong is judged anew, so that the itemShows test below sees this
        // tile's result.
        nAutoPlayCount = 0;
        OPE_EnableOperate(kGuo, 0);
        OPE_EnableOperate(kGang, 0);
        OPE_EnableOperate(kPeng, 0);
        OPE_JudgeGangSelf();
        if (itemShows(kGangItemTag)) {
            // A kong that keeps the hand waiting is the only choice; one that breaks it is none.
            if (JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(200))
                OPE_EnableOperate(kGuo, 0);
            else
                OPE_EnableOperate(kGang, 0);
        }
    }
    OPE_JudgeZiMoHuSelf(static_cast<uint32_t>(reply->dwFlags));
    // A win goes before a kong: after sing or dance the kong button is withdrawn as soon as hu is
    // on offer. This has to follow the win judgement, which puts hu there.
    if (ownSangOrDanced() && itemShows(kHuItemTag)) OPE_EnableOperate(kGang, 0);
    OPE_ShowHGPCG();
}

void Game::OPE_OtherJudgeSelf() {
    if (isLookOn()) return;
    // Both are cleared before the manager is asked, so that an offer from an earlier tile does not
    // last. If the manager agrees, a pass is offered with them, which leaves the player a way to
    // decline.
    OPE_EnableOperate(kTypeSevenNoItem, 0);
    OPE_EnableOperate(kTypeEightNoItem, 0);
    GameManager* manager = getGameManager();
    if (manager && manager->OPE_OtherJudgeSelf()) {
        OPE_EnableOperate(kTypeSevenNoItem, 1);
        OPE_EnableOperate(kTypeEightNoItem, 1);
        OPE_EnableOperate(kGuo, 1);
    }
}

// --- throwing

int Game::OPEClickOneCard(int tile) {
    return OPE_ThrowOneCard(tile);
}

int Game::OPE_ThrowOneCard(int tile) {
    const bool sangOrDanced = ownSangOrDanced();
    // After sing or dance an offered win or kong has to be answered first; a tile tapped meanwhile
    // is refused with 0.
    if (sangOrDanced && (itemShows(kHuItemTag) || itemShows(kGangItemTag))) return 0;
    GameManager* manager = getGameManager();
    // A throw that opens the choice to sing or dance is held back as a pre-throw, and the tile
    // reaches the server once that choice is settled. A player who has already sung or danced
    // skips this step.
    if (!sangOrDanced && manager && manager->OPE_JudgeChangeGeTiaoWuWhenThrowCard(tile))
        return OPE_PreThrowOneCard(tile) ? 1 : 0;
    // -1 means that no tile is held back. A stale id here could be thrown by the pre-throw case of
    // OPE_GameClockZero.
    m_nPreThrowCard = -1;
    return REQ_ThrowCard(tile);
}

// Throws without the sing or dance choice. OPE_GameClockZero uses it because the player's time is
// over and a new question would hold up the table.
int Game::OPE_ThrowOneCardDXXW(int tile) {
    if (ownSangOrDanced() && (itemShows(kHuItemTag) || itemShows(kGangItemTag))) return 0;
    m_nPreThrowCard = -1;
    return REQ_ThrowCard(tile);
}

// Counts the marked own tiles by kind: marked ids 4 and 13 both add to index 5, which becomes 2.
// The buffer must hold kLqdzCountSlots entries and is cleared first, so outside the pre-throw
// state the result is zeros.
void Game::markedCounts(int32_t* counts) {
    std::memset(counts, 0, sizeof(int32_t) * kLqdzCountSlots);
    GameManager* manager = getGameManager();
    if (!manager || TC_GetPGCH() != kPGCHPreThrow) return;
    for (int slot = 1; slot <= 17; ++slot) {
        if (!manager->tanMark(slot)) continue;
        const int index = countIndex(manager->IN_GetCardIDByIndex(3, slot));
        if (index >= 0 && index < kLqdzCountSlots) ++counts[index];
    }
}

int Game::REQ_ThrowCard(int tile) {
    if (!m_pGameRequest) return 0;
    _tagTHROW_CARDS_KAI rec{};
    rec.throwCards = ownThrowRecord(tile, TC_GetPGCH());
    markedCounts(rec.nTanCounts);
    // The reply handler reads nothing from its record, so the tile is remembered here for
    // RSP_CardsThrow to voice and lay out.
    nThrowCardID = tile;
    std::string name = "Game::REQ_ThrowCard";
    return m_pGameRequest->ThrowCardKai(name, &rec);
}

void Game::RSP_CardsThrow(_tagTHROW_OK*) {
    CGameApp* app = GetGameApp();
    const int own = app->GetChairNO();
    TABLE_INFO* info = tableInfo();
    // Must come before the state is reset below: markedCounts counts in the pre-throw state alone,
    // and the table would store zeros afterwards.
    if (info && inChairs(own)) markedCounts(info->nTanCounts[own]);
    OPE_EnableHGPCG(0);
    for (int tag : kDeclarationItems)
        if (engine::MenuItem* item = claimMenuItem(tag)) {
            item->setVisible(false);
            item->setEnabled(false);
        }
    MJ_PlayGameSound("Snd_Throw");
    GameManager* manager = getGameManager();
    // The sing state is also read before the reset, since it is the sign that this throw was the
    // declaration.
    if (TC_GetPGCH() == kPGCHSing) {
        if (manager) manager->IN_UnMaskCards();
        if (info && inChairs(own)) info->bSing[own] = 1;
        ShowSingAnimation(3);
        MJ_PlaySoundByAction(app->GetUserID(), "changge");
    }
    m_clock.bClockSound = 0;
    TC_SetPGCH(kPGCHNone);
    // The clock now measures the others' time to claim, with the hand already on the next chair
    // still in play.
    TC_SetDigit(claimSeconds());
    moveHandToNextActive(own);
    MJ_PlaySoundByID(app->GetUserID(), nThrowCardID);
    if (manager) manager->RSP_CardsThrow(nThrowCardID);
}

void Game::NTF_CardsThrow(_tagCARDS_THROW* record) {
    if (!record) return;
    const int d = seatOfRecord(record->nChairNO, "Game::NTF_CardsThrow");
    if (d < 0) return;
    GameManager* manager = getGameManager();
    CGameApp* app = GetGameApp();
    TABLE_INFO* info = tableInfo();
    const int tile = record->nCardID;
    int32_t kind = 0;
    // The kind lies at a byte offset inside the record. Copying it avoids an unaligned read and a
    // cast to another type.
    std::memcpy(&kind, reinterpret_cast<const unsigned char*>(record) + kCardsThrowKindAt, sizeof kind);
    OPE_FinishAutoTimer();
    OPE_EnableHGPCG(0);
    const bool lookOn = isLookOn();
    // The own throw whose reply already laid the tile out.
    if (!lookOn && d == 3 && manager && !manager->IN_IsNeedThrow(3)) return;

    // Sing and dance have their own voices further down, so the tile is not called out for them.
    if (kind != 6 && kind != LQDZ_THROW_SING && kind != LQDZ_THROW_PRE) {
        MJ_PlayGameSound("Snd_Throw");
        MJ_PlaySoundByID(record->nUserID, tile);
    }
    // Other seats go to the manager in any case, seat 3 only when its hand lies open.
    if (manager && (manager->IN_IsOpen(d) || d != 3)) manager->NTF_CardsThrow(record);
    TC_SetPGCH(kPGCHNone);
    TC_SetDigit(claimSeconds());
    m_clock.bClockSound = 0;
    // Assumes that somebody may claim; taken back below when the flags say nobody can.
    m_clock.bWaitPGCH = 1;
    moveHandToNextActive(record->nChairNO);

    const int thrower = record->nChairNO;
    const int tag = getPlayerTagByChair(thrower);
    if (kind == LQDZ_THROW_SING) {
        if (info && inChairs(thrower)) info->bSing[thrower] = 1;
        ShowSingAnimation(d);
        MJ_PlaySoundByAction(record->nUserID, "changge");
        if (CGamePlayerPlane* panel = seatPanel(tag)) panel->setSing(true);
        updatePlayer(tag, thrower);
    } else if (kind == LQDZ_THROW_PRE) {
        if (info && inChairs(thrower)) info->bDance[thrower] = 1;
        ShowDanceAnimation(d);
        MJ_PlaySoundByAction(record->nUserID, "tiaowu");
        if (CGamePlayerPlane* panel = seatPanel(tag)) panel->setDance(true);
        updatePlayer(tag, thrower);
        // The dispatcher hands a dance notice on whole: the laid-open tiles and the thrower's counts.
        const auto* kai = reinterpret_cast<const _tagCARDS_THROW_KAI*>(record);
        if (info) {
            // The laid-open tiles are replaced as a whole, the counts for the thrower's chair
            // only. OPE_PnGang later checks kongs against these tiles.
            std::memcpy(info->nTanCards, kai->nTanCards, sizeof info->nTanCards);
            if (inChairs(thrower))
                std::memcpy(info->nTanCounts[thrower], kai->nTanCounts, sizeof kai->nTanCounts);
        }
        if (manager) {
            manager->IN_UnMaskCards();
            if (lookOn && d == 3 && manager->IN_IsOpen(3)) manager->GetTanCards();
        }
    }
    // A watcher has nothing to claim, and nobody claims his own throw.
    if (lookOn || d == 3) return;
    if (nChairCount != 4) return;

    const int own = app->GetChairNO();
    const int32_t others = otherSeatsClaimFlags(*record, d);
    const int32_t fm = claimFlagsOf(record->dwClaimFlags, own);
    // With no claim at the table nothing has to be waited for. If the hand has reached the own
    // seat, the clock is cut to 1 so that its zero leads to the catch.
    if (others == 0 && fm == 0) {
        m_clock.bWaitPGCH = 0;
        if (TC_GetPointTo() == kOwnArrow) {
            if (info && inChairs(own) && info->bTianJiao[own] && manager) manager->IN_UnMaskCards();
            // Nobody may claim: the clock runs out at once and the own chair catches.
            TC_SetDigit(1);
        }
        return;
    }
    // The claims are filled before the buttons are enabled, because the tests below and the button
    // callbacks read them.
    fillThrowClaims(*record, d, others);
    enableThrowClaims(fm);

    if (ownDeclared()) {
        nAutoPlayCount = 0;
        const bool sangOrDanced = ownSangOrDanced();
        if (claims[kGuo].bEnable && !claims[kHu].bEnable && !claims[kGang].bEnable) {
            // Nothing to choose: pass without asking.
            menuGuoCallback(nullptr);
            return;
        }
        if (manager) manager->IN_UnMaskCards();
        OPE_EnableOperate(kPeng, 0);
        // The kong is tested against the thrown tile. One that would break the waiting hand is
        // withdrawn; one that keeps it costs a player who sang or danced his pass, so he has to
        // take it.
        if (itemShows(kGangItemTag)) {
            if (!JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(tile))
                OPE_EnableOperate(kGang, 0);
            else if (sangOrDanced)
                OPE_EnableOperate(kGuo, 0);
        }
        // No kong is left for a player who sang or danced. If just a pass remains, it is sent for
        // him; if hu is on show, the pass is removed and the win has to be taken. Example: pass
        // and a breaking kong are offered, the kong goes, and the pass is sent at once.
        if (sangOrDanced && !itemShows(kGangItemTag)) {
            if (itemShows(kGuoItemTag) && !itemShows(kHuItemTag)) {
                menuGuoCallback(nullptr);
                return;
            }
            OPE_EnableOperate(kGuo, 0);
        }
    }
    OPE_ShowHGPCG();
}

// --- the claim menu

void Game::OPE_EnableHGPCG(int on) {
    // on is compared with 1, so another nonzero value hides the menu as 0 does.
    if (engine::Node* menu = getChildByTag(kClaimMenuTag)) menu->setVisible(on == 1);
    for (int type = kPeng; type <= kTypeTianJiao; ++type) OPE_EnableOperate(type, on);
    OPE_ShowHGPCG();
}

void Game::OPE_EnableOperate(int type, int on) {
    // A watcher's buttons are left alone, so callers need no test of their own.
    if (isLookOn()) return;
    if (type >= kPeng && type <= kGuo) {
        CMJGame::OPE_EnableOperate(type, on);
        return;
    }
    if (on == 1)
        if (engine::Node* menu = getChildByTag(kClaimMenuTag)) menu->setVisible(true);
    // Outside the range peng to guo, tianjiao has a button here. Enabling another type does no
    // more than show the menu.
    if (type == kTypeTianJiao)
        if (engine::MenuItem* item = claimMenuItem(kTianJiaoItemTag)) {
            item->setVisible(on == 1);
            item->setEnabled(on == 1);
        }
}

void Game::OPE_ShowHGPCG() {
    // Right to left: the claim buttons, then the declaration buttons.
    static const int kOrder[] = {kHuItemTag,       kGuoItemTag,      kPengItemTag, kGangItemTag,
                                 kGangItemTag + 1, kGangItemTag + 2, kChiItemTag,  kChiItemTag + 1,
                                 kChiItemTag + 2,  kTianJiaoItemTag, kSingItemTag, kQuickTanItemTag,
                                 kDanceItemTag,    kCancelItemTag};
    std::vector<engine::MenuItem*> shown;
    bool hu = false;
    for (int tag : kOrder)
        if (engine::MenuItem* item = claimMenuItem(tag))
            if (item->isVisible()) {
                shown.push_back(item);
                hu = hu || tag == kHuItemTag;
            }
    engine::Director* d = engine::Director::getInstance();
    const engine::Point o = d->getVisibleOrigin();
    const engine::Size size = d->getVisibleSize();
    const float right = o.x + size.width;
    // The lowest row takes four buttons when hu is among them and three otherwise; the rows above
    // take three. Six buttons with hu make rows of four and two, without hu two rows of three.
    const size_t firstRow = hu ? 4 : 3;
    static const float kRows[] = {212, 350, 488};
    float x = right;
    size_t row = 0, inRow = 0;
    for (engine::MenuItem* item : shown) {
        const size_t capacity = row == 0 ? firstRow : 3;
        // The third row is the last: buttons beyond its capacity go on to the left in it.
        if (inRow == capacity && row < 2) {
            ++row;
            inRow = 0;
            x = right;
        }
        // x ends up at the button's left edge, which fits the anchor in the lower left corner, so
        // buttons of different width keep the same gap.
        x -= kClaimGap + item->getContentSize().width;
        item->setAnchorPoint(engine::Point(0, 0));
        item->setPosition(engine::Point(x, o.y + kRows[row]));
        ++inRow;
    }
    // The strip behind the buttons follows the number of rows. With no buttons or with three rows
    // neither set of strip nodes shows. Changes to the buttons therefore need another call of this
    // method.
    const bool oneRow = !shown.empty() && shown.size() <= firstRow;
    const bool twoRows = !shown.empty() && !oneRow && shown.size() <= firstRow + 3;
    for (int tag = kClaimStripLeftTag; tag <= kClaimStripRightTag; ++tag)
        if (engine::Node* n = getChildByTag(tag)) n->setVisible(oneRow);
    for (int tag = kTwoRowLeftTag; tag <= kTwoRowLeftTag + 2; ++tag)
        if (engine::Node* n = getChildByTag(tag)) n->setVisible(twoRows);
}

void Game::menuGuoCallback(engine::Ref*) {
    if (!isLookOn()) {
        OPE_EnableHGPCG(0);
        // The same button declines a tianjiao declaration and a claim on a tile; the clock state
        // tells which of the two answers the server expects.
        if (TC_GetPGCH() == kPGCHTianJiao)
            OPE_TianJiao(LQDZ_TIANJIAO_PASS);
        else
            REQ_GuoCard();
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void Game::gangFromItem(engine::Ref* sender) {
    GameManager* manager = getGameManager();
    // On the own turn, with a tile still to throw, the kong comes from the own hand: added to a
    // pung or concealed. Otherwise it claims the tile another player threw.
    if (TC_GetPointTo() == kOwnArrow && manager && manager->IN_IsNeedThrow(3)) {
        MJ_PlaySoundByAction(ownUserId(), "gang0");
        auto* item = dynamic_cast<CMJOperateItem*>(sender);
        // Several kong buttons can show at once, each with its own tile, so the tile comes from
        // the button pressed. A sender of another type falls back to the tile of the kong claim.
        const int tile = item ? item->getData() : claims[kGang].nCardID;
        if (manager->IN_IsPnGangStatus(tile))
            OPE_PnGang(tile);
        else
            OPE_AnGang(tile);
    } else {
        OnMngang();
    }
}

void Game::menuGangCallback(engine::Ref* sender) {
    if (!isLookOn()) {
        // A press by hand ends auto play. menuGangCallbackAuto leaves this out, because it is auto
        // play itself that presses there.
        removeAutoPlay();
        gangFromItem(sender);
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void Game::menuGangCallbackAuto(engine::Ref* sender) {
    if (!isLookOn()) gangFromItem(sender ? sender : claimMenuItem(kGangItemTag));
    AudioEngine::shareAudioEngine()->playPressEffect();
}

int Game::OPE_PnGang(int tile) {
    TABLE_INFO* info = tableInfo();
    // With id 13 laid open, a kong with tile 4 is refused, as both have index 5. Entries that are
    // no valid tile match nothing in sameKind. A player who sang or danced is not held to this.
    if (info && !ownSangOrDanced())
        for (int32_t id : info->nTanCards)
            if (sameKind(id, tile)) return 0;  // a laid-open tile is not added to a pung
    return CMJGame::OPE_PnGang(tile);
}

void Game::RSP_CardsPeng() {
    CMJGame::RSP_CardsPeng();
    OPE_ShowHGPCG();
}

// --- kongs

void Game::showGangPayment(int drawIndex, bool rain, const int32_t* units) {
    if (!m_pWindRain || drawIndex < 0) return;
    bool any = false;
    // Units of zero throughout mean that there is no payment to show, so no empty display appears.
    for (int c = 0; c < kLqdzChairs; ++c) any = any || units[c] != 0;
    if (!any) return;
    CMJGameData* data = GetMJGameData();
    const int base = data ? data->GetBaseDeposit() : 0;
    int amounts[4] = {0, 0, 0, 0};
    // Units are stored by chair, the display wants seats. With a base of 50 and 2 units the seat
    // shows 100; a seat without a valid chair shows 0.
    for (int seat = 0; seat < 4; ++seat) {
        const int chair = RUL_GetChairNOByDrawIndex(seat);
        if (inChairs(chair)) amounts[seat] = base * units[chair];
    }
    m_pWindRain->ShowGangPoint(drawIndex, rain ? CMyWindRain::kRain : CMyWindRain::kWind, amounts[0],
                               amounts[1], amounts[2], amounts[3]);
}

void Game::NTF_PreGangOK(_tagPREGANG_OK* record) {
    if (!record || !offerRobKong(*record)) return;
    // A player who sang or danced may not let a kong he may rob go by.
    if (ownSangOrDanced()) OPE_EnableOperate(kGuo, 0);
    OPE_ShowHGPCG();
}

void Game::NTF_CardGang(int id, _tagCOMB_CARD* record) {
    // The base class lays the kong out first, then the payment is shown over it.
    CMJGame::NTF_CardGang(id, record);
    if (!record) return;
    // The dispatcher hands kongs on as the variant's record, units zero where the server sent none.
    const auto* lqdz = reinterpret_cast<const _tagCOMB_CARD_LQDZ*>(record);
    showGangPayment(RUL_GetDrawIndexByChairNO(record->head.nChairNO), id == GS_CARD_AN_GANG,
                    lqdz->nGangUnits);
}

void Game::RSP_CardsGang(int code, _tagCARD_CAUGHT* reply) {
    // When the kong could not be laid out, no replacement tile is fetched for it either.
    if (!reply || !layOutOwnGang(code)) return;
    // The dispatcher hands a kong reply on whole (_tagCARD_CAUGHT_EX).
    const auto* ex = reinterpret_cast<const _tagCARD_CAUGHT_EX*>(reply);
    showGangPayment(3, code == WAITING_ANGANG_CARDS, ex->nGangUnits);
    // The replacement tile is caught when the timer fires, after this call has returned. The reply
    // is copied because the caller's record need not last that long.
    std::memcpy(&m_savedCatch, ex, sizeof m_savedCatch);
    scheduleOnce(schedule_selector(Game::selCatchCardForGang), kCatchForGangSeconds);
}

void Game::selCatchCardForGang(float) {
    GameManager* manager = getGameManager();
    if (!manager) return;
    manager->CatchCardForGang(&m_savedCatch);
    if (manager->IN_MaskCardsForFlower() == 0) {
        judgeOwnTile(static_cast<uint32_t>(m_savedCatch.dwFlags));
        // The kong is tested as in RSP_CardsCatch, but after sing or dance only. The buttons are
        // placed again because one of them has just been removed.
        if (itemShows(kGangItemTag) && ownSangOrDanced()) {
            if (JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(200))
                OPE_EnableOperate(kGuo, 0);
            else
                OPE_EnableOperate(kGang, 0);
            OPE_ShowHGPCG();
        }
    }
    // Runs in both cases, so the hand is redrawn even when a flower stopped the judging.
    manager->IN_UpdateHandCard(3);
}

// --- flowers

// The variant voices a flower with the kong's own-turn voice ("gang0"), and another seat's flower
// with a replacement leaves pending claims as they are.
void Game::NTF_CardHua(_tagHUA_CARD* record) {
    if (record) seatFlower(record, 2);
}

void Game::RSP_CardsHua(_tagCARD_CAUGHT* reply) {
    if (reply) ownFlower(reply, 2);
}

// --- the clock

void Game::OnTimer(engine::Ref*) {
    // The clock is moving again, so the query that OPE_GameClockZero scheduled for a stalled table
    // is dropped.
    unschedule(schedule_selector(Game::sendSearchDXInFo));
    OnSingDanceAutoPlay();
}

void Game::OPE_GameClockZero(engine::Ref*) {
    if (isLookOn()) return;
    GameManager* manager = getGameManager();
    // A tile still being dragged goes back first, since the cases below may throw from the same
    // hand. They are tried in the order of their numbers, and the first that applies ends the
    // call, except the second, which goes on to the later ones.
    if (manager) manager->ResetDragCard();
    OPE_EnableHGPCG(0);
    const int state = TC_GetPGCH();
    const bool handAtOwn = TC_GetPointTo() == kOwnArrow;
    const bool ownMustThrow = manager && manager->IN_IsNeedThrow(3);
    // 1. The tianjiao decision runs out: pass it.
    if (state == kPGCHTianJiao) {
        if (itemShows(kTianJiaoItemTag) || m_bTianJiaoPhase) OPE_TianJiao(LQDZ_TIANJIAO_PASS);
        return;
    }
    // 2. Sing chosen (or state 8) on the own turn: back to plain, and the cases below.
    if (handAtOwn && (state == kPGCHSing || state == kPGCHEight)) {
        // The state is read afresh after this point, not from the copy above: a player who chose
        // sing but no tile falls through to the default throw.
        TC_SetPGCH(kPGCHNone);
        if (manager) manager->IN_UnMaskCards();
    }
    // 3. A pre-thrown tile whose choice ran out is thrown for real.
    if (handAtOwn && TC_GetPGCH() == kPGCHPreThrow && m_nPreThrowCard != -1) {
        HideHintForSelectCardTiaoWu();
        // Marks and state are cleared before the tile is thrown. markedCounts gives zeros once the
        // state has left pre-throw, so an unanswered choice does not count as a declaration.
        if (manager) manager->RemoveTanAllHandCard();
        TC_SetPGCH(kPGCHNone);
        if (manager) manager->IN_UnMaskCards();
        OPE_ThrowOneCard2(m_nPreThrowCard);
        return;
    }
    // The clock state names the operation that was held, and it is reset before the operation
    // runs.
    if (bOperationPending) {
        switch (TC_GetPGCH()) {
            case kPeng:  // 4. a held peng
                TC_SetPGCH(kPGCHNone);
                OPE_PengOneCard();
                return;
            case kGang:  // 5. a held kong
                TC_SetPGCH(kPGCHNone);
                // As in gangFromItem, a tile still to throw means a kong from the own hand;
                // otherwise it is a claim on the thrown tile.
                if (ownMustThrow) {
                    if (manager->IN_IsPnGangStatus(claims[kGang].nCardID)) OPE_PnGang(claims[kGang].nCardID);
                } else {
                    OPE_MnGang();
                }
                bOperationPending = 0;
                return;
            case kHu:  // 6. a held hu
                TC_SetPGCH(kPGCHNone);
                OPE_HuCard();
                bOperationPending = 0;
                return;
            case kChi:  // 7. a held chi lapses
                bOperationPending = 0;
                return;
            default:
                break;
        }
    }
    // 8. The own time to throw ran out: the flower in hand, else the default tile; trusteeship on.
    if (handAtOwn && ownMustThrow) {
        // manager needs no test here, since ownMustThrow is true only with one.
        manager->IN_UnMaskCards();
        bOperationPending = 0;
        const int flower = manager->IN_GetFlowerIndex();
        const int tile = flower >= 0 ? manager->IN_GetCardIDByIndex(3, flower)
                                     : manager->IN_GetCardIDByIndex(3, manager->IN_GetZeroIndex());
        if (tile != -1) {
            nThrowCardID = tile;
            if (manager->MJ_IsHua(tile))
                OPE_HuaOneCard(tile);
            else
                OPE_ThrowOneCardDXXW(tile);
        }
        // Tested first, so that the button is pressed only to turn trusteeship on.
        if (!isTrusteeship()) menuTrusteeshipCallback(nullptr);
        return;
    }
    // 9. Not the own turn, or the previous player's tile is not on show.
    const int previous = GetPreActiveChair(ownChair());
    const int previousSeat = previous >= 0 ? RUL_GetDrawIndexByChairNO(previous) : -1;
    if (!handAtOwn || previousSeat < 0 || !manager || !manager->TH_IsShow(previousSeat)) {
        if (handAtOwn) return;
        // Another player's time ran out: ask the server after 10 s, unless the clock moves first.
        unschedule(schedule_selector(Game::sendSearchDXInFo));
        scheduleOnce(schedule_selector(Game::sendSearchDXInFo), kSearchDXSeconds);
        return;
    }
    // 10. The own turn after the previous player's throw: catch.
    TC_SetPGCH(kPGCHNone);
    // The time to throw begins with the catch, so sound and digits are set before the request goes
    // out.
    m_clock.bClockSound = 1;
    TC_SetDigit(throwSeconds());
    OPE_CatchOneCard();
}

void Game::opeAutoPlay(engine::Ref*) {
    if (isLookOn() || !GetGameApp()->IsGameRunning()) return;
    const bool handAtOwn = TC_GetPointTo() == kOwnArrow;
    const bool choice = itemShows(kGuoItemTag) || itemShows(kHuItemTag) || itemShows(kGangItemTag) ||
                        itemShows(kCancelItemTag);
    // Calls without anything to do are not counted, so the waiting time starts when the player
    // could act.
    if (!handAtOwn && !choice) return;
    // With a period of 3 the first two calls return and the third acts, after which the count
    // starts again.
    if (++nAutoPlayCount < nAutoPlayPeriod) return;
    nAutoPlayCount = 0;
    HC_LOGI("dwAutoWaited is %d", nAutoPlayCount);
    // An open declaration choice is answered before the rest: sing when it is offered, otherwise
    // cancel.
    if (itemShows(kCancelItemTag) && !ownSangOrDanced()) {
        if (itemShows(kSingItemTag))
            menuChangGeCallback(claimMenuItem(kSingItemTag));
        else
            menuCancelChangGeTiaoWuCallback(claimMenuItem(kCancelItemTag));
        return;
    }
    // From here the order is win, kong, pass, and a throw when no button shows. The order matters,
    // because a pass usually shows beside the claim it declines.
    if (itemShows(kHuItemTag)) {
        OPE_HuCard();
        AudioEngine::shareAudioEngine()->playPressEffect();
        return;
    }
    if (itemShows(kGangItemTag)) {
        menuGangCallbackAuto(claimMenuItem(kGangItemTag));
        return;
    }
    if (itemShows(kGuoItemTag)) {
        menuGuoCallback(claimMenuItem(kGuoItemTag));
        return;
    }
    GameManager* manager = getGameManager();
    if (!manager || !manager->IN_IsNeedThrow(3)) return;
    const int tile = manager->OPE_GetAutoPlayCard();
    if (tile < 0) return;
    nThrowCardID = tile;
    // A flower has to be played as a flower and not thrown, as in OPE_GameClockZero.
    if (manager->MJ_IsHua(tile))
        OPE_HuaOneCard(tile);
    else
        OPE_ThrowOneCard(tile);
}

void Game::OPE_FinishAutoTimer() {
    CMJGame::OPE_FinishAutoTimer();
    // The flag is cleared with the timer, so a second call finds nothing to stop.
    if (m_bAutoThrowTimer) {
        unschedule(schedule_selector(Game::selAutoThrowCard));
        m_bAutoThrowTimer = 0;
    }
    if (m_bAutoCatchTimer) {
        unschedule(schedule_selector(Game::selAutoCatchCard));
        m_bAutoCatchTimer = 0;
    }
}

// Nothing schedules these two: they would ask the server to play for another chair, whose user
// id they carry. They stay for a server that asks for them.
void Game::selAutoThrowCard(float) {
    if (isLookOn() || !GetGameApp()->IsGameRunning()) return;
    const int seat = TC_GetPointTo() / 2;
    if (pCardManager && pCardManager->IN_IsNeedThrow(seat)) REQ_AutoThrow();
}

void Game::selAutoCatchCard(float) {
    if (isLookOn() || !GetGameApp()->IsGameRunning()) return;
    const int seat = TC_GetPointTo() / 2;
    if (pCardManager && !pCardManager->IN_IsNeedThrow(seat)) REQ_AutoCatch();
}

// The head names the player the clock points at, for whom the catch is asked; the fields after it
// name the user who sends the request. REQ_AutoThrow is built the same way.
int Game::REQ_AutoCatch() {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    CGameApp* app = GetGameApp();
    const int chair = RUL_GetChairNOByDrawIndex(TC_GetPointTo() / 2);
    _tagCATCH_CARD r{};
    r.head.nUserID = app->GetPlayerIDByChairNO(chair);
    r.head.nRoomID = app->GetRoomID();
    r.head.nTableNO = app->GetTableNO();
    r.head.nChairNO = chair;
    r.nTableNO = app->GetTableNO();
    r.nChairNO = app->GetChairNO();
    r.nUserID = app->GetUserID();
    std::string name = "Game::REQ_AutoCatch";
    return connect->AutoCatch(name, &r);
}

int Game::REQ_AutoThrow() {
    CMJGameConnect* connect = mjConnect();
    if (!connect) return 0;
    CGameApp* app = GetGameApp();
    const int chair = RUL_GetChairNOByDrawIndex(TC_GetPointTo() / 2);
    _tagTHROW_CARDS r{};
    r.head.nUserID = app->GetPlayerIDByChairNO(chair);
    r.head.nRoomID = app->GetRoomID();
    r.head.nTableNO = app->GetTableNO();
    r.head.nChairNO = chair;
    r.nReserved = 1;
    r.nTableNO = app->GetTableNO();
    r.nChairNO = app->GetChairNO();
    r.nUserID = app->GetUserID();
    // No tile is named: the count is 0 and the id slots hold -1.
    r.nCardsCount = 0;
    for (int32_t& id : r.nCardIDs) id = -1;
    std::string name = "Game::REQ_AutoThrow";
    return connect->AutoThrow(name, &r);
}

// --- voices and the own bar

int Game::sexOfUser(int userId) {
    CGameApp* app = GetGameApp();
    // The app's record of the player comes first. The ids and sexes kept by chair serve for a user
    // the app no longer knows, and id 0 is shut out so that it does not match an unused slot. An
    // unknown user gives 0.
    if (_tagGAMEPLAYER* player = app->GetGamePlayerByUserID(userId)) return player->nickSex;
    for (int chair = 0; chair < kLqdzChairs; ++chair)
        if (m_nUserIDs[chair] == userId && userId != 0) return m_nSexes[chair];
    return 0;
}

void Game::MJ_PlaySoundByID(int userId, int tile) {
    if (!pCardManager) return;
    GameAudio::shareGameAudio()->playEffect(pCardManager->MJ_GetSortValueByMJID(tile), sexOfUser(userId));
}

void Game::MJ_PlaySoundByAction(int userId, const char* name) {
    if (!name) return;
    GameAudio::shareGameAudio()->playActionEffect(name, sexOfUser(userId));
}

void Game::OPE_UpdateMyPlayerInfo() {
    CMJGame::OPE_UpdateMyPlayerInfo();
    CGameApp* app = GetGameApp();
    const int own = app->GetChairNO();
    TABLE_INFO* info = tableInfo();
    const bool playing = OPE_GetGameStatus() == kHandRunning;
    // The order tianjiao, sing, dance must match the three consecutive mark tags used in the loop.
    // Without table info the pointers are null and the marks are hidden.
    const int32_t* flags[] = {info ? info->bTianJiao : nullptr, info ? info->bSing : nullptr,
                              info ? info->bDance : nullptr};
    for (int i = 0; i < 3; ++i)
        if (engine::Node* mark = getChildByTag(kOwnTianJiaoMarkTag + i))
            mark->setVisible(playing && flags[i] && inChairs(own) && flags[i][own] != 0);
    // The rest waits until the hand is over: the idle count must go on during play, or opeAutoPlay
    // would not reach its period.
    if (playing) return;
    // The player's deposit at the table is copied to the hall's user info, which GameDelegateEx
    // reads to choose a quick-start room.
    _tagGAMEPLAYER* player = app->GetGamePlayerByUserID(app->GetUserID());
    if (player)
        if (IUserGameInfo* user = ICore::sharedCore() ? ICore::sharedCore()->getUserGameInfo() : nullptr)
            user->setDepoist(player->deposit);
    nAutoPlayCount = 0;
}
