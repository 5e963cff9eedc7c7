// The mahjong table's answers to the game server: the replies to the own card requests and the
// notifications of every seat during a hand, the hu marks, the arrow over a claimed tile and the
// table reset before a new hand. The tiles move in the tile manager, which each handler calls with
// the same record; this file keeps the clock, the claim buttons and the marks in step with them.

#include <cstdint>
#include <cstring>

#include "hall/ui/AudioEngine.h"
#include "hall/ui/NumberLabel.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/base/Log.h"
#include "table/framework/CGameWinApp.h"
#include "table/framework/Response.h"
#include "table/mahjong/ArrowAnimation.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJClock.h"
#include "table/mahjong/CMJGame.h"
#include "table/mahjong/CMJGameData.h"
#include "table/mahjong/CMJPlayerPlane.h"

namespace {

// Seconds between laying out an own gang or flower and placing the replacement tile kept in
// savedCaught.
constexpr float kReplacementDelay = 0.2f;

}  // namespace

// --- helpers

int CMJGame::seatOfRecord(int chair, const char* handler) {
    // The draw index is the seat as this screen shows it, with 3 for the own seat. Callers leave
    // on a negative result before they touch the clock or the tiles, so a record for an unknown
    // chair changes nothing.
    const int d = RUL_GetDrawIndexByChairNO(chair);
    if (d < 0)
        HC_LOGW("CMJGame::%s, chair %d has no seat at this table: the record is dropped", handler, chair);
    return d;
}

bool CMJGame::isLookOn() {
    CGameWinApp* app = GetGameWinApp();
    return app && app->IsLookOn();
}

int CMJGame::claimSeconds() {
    CMJGameData* data = GetMJGameData();
    return data ? data->GetPGCHSecond() : 0;
}

int CMJGame::throwSeconds() {
    CMJGameData* data = GetMJGameData();
    return data ? data->GetThrowSecond() : 0;
}

void CMJGame::playVoice(int userId, int flag) {
    MJ_PlaySoundByAction(userId, MJ_GetActionByFlag(static_cast<ACTION_SOUND_FLAG>(flag)));
}

int CMJGame::ownUserId() {
    CGameWinApp* app = GetGameWinApp();
    return app ? app->GetUserID() : 0;
}

// An out-of-range chair has no claims. This covers the -1 that NTF_CardsThrow uses when there is
// no app.
int32_t CMJGame::claimFlagsOf(const int32_t (&flags)[4], int chair) {
    return chair >= 0 && chair < 4 ? flags[chair] : 0;
}

// Merges the flags of the two seats that RUL_GetTwoDrawIndex picks. A set bit means that at least
// one of them has the claim, not which one.
int32_t CMJGame::otherSeatsClaimFlags(const _tagCARDS_THROW& record, int drawIndex) {
    int a = 0, b = 0;
    RUL_GetTwoDrawIndex(drawIndex, a, b);
    return claimFlagsOf(record.dwClaimFlags, RUL_GetChairNOByDrawIndex(a)) |
           claimFlagsOf(record.dwClaimFlags, RUL_GetChairNOByDrawIndex(b));
}

// Rebuilds the claim records for the thrown tile: who threw it, which tile it is, and which own
// tiles would complete each group. enableThrowClaims must come afterwards, because the reset here
// also wipes bEnable.
void CMJGame::fillThrowClaims(const _tagCARDS_THROW& record, int drawIndex, int32_t othersFlags) {
    const int tile = record.nCardID;
    const int32_t huLater = (othersFlags & MJ_CLAIM_HU) ? 1 : 0;
    // Clears slot 0 too, so nothing of the previous throw survives in any claim.
    for (_tagMJ_PGCH& c : claims) c = _tagMJ_PGCH{};
    for (int k = kPeng; k <= kGuo; ++k) {
        claims[k].nChairNO = record.nChairNO;
        claims[k].nCardID = tile;
        claims[k].dwLaterFlags = huLater;
        if (pCardManager) pCardManager->MJ_ClearCards32(claims[k].nCardIDs);
    }
    // Without the manager the claims still name the thrower and the tile, but list no own tiles.
    if (!pCardManager) return;
    int hand[kMJMaxThrowCards];
    pCardManager->MJ_ClearCards(hand, kMJMaxThrowCards);
    pCardManager->IN_GetActiveCards(3, hand);
    pCardManager->MJ_JudgePeng(hand, tile, claims[kPeng].nCardIDs);
    claims[kPeng].nCardsCount = pCardManager->MJ_GetCardsCount32(claims[kPeng].nCardIDs);
    pCardManager->MJ_JudgeMnGang(hand, tile, claims[kGang].nCardIDs);
    claims[kGang].nCardsCount = pCardManager->MJ_GetCardsCount32(claims[kGang].nCardIDs);
    // Only the seat right after the thrower may chi, so this runs when the own seat is next. The
    // later flags here are the whole flag word of seat 2, the one after the own seat, and not the
    // 0 or 1 that the other claims carry.
    if (RUL_GetNextIndex(drawIndex) == 3) {
        pCardManager->MJ_JudgeChi(hand, tile, claims[kChi].nCardIDs);
        claims[kChi].nCardsCount = pCardManager->MJ_GetCardsCount32(claims[kChi].nCardIDs);
        claims[kChi].dwLaterFlags = claimFlagsOf(record.dwClaimFlags, RUL_GetChairNOByDrawIndex(2));
    }
}

// The table is indexed by claim number with an unused slot 0, so the constants must run from kPeng
// = 1 to kGuo = 5 in the order peng, gang, chi, hu, guo. Own flags of peng and guo switch those
// two buttons on and the other three off.
void CMJGame::enableThrowClaims(int32_t ownFlags) {
    const int32_t bits[] = {0, MJ_CLAIM_PENG, MJ_CLAIM_GANG, MJ_CLAIM_CHI, MJ_CLAIM_HU, MJ_CLAIM_GUO};
    for (int k = kPeng; k <= kGuo; ++k) claims[k].bEnable = (ownFlags & bits[k]) ? 1 : 0;
    for (int k = kPeng; k <= kGuo; ++k) OPE_EnableOperate(k, claims[k].bEnable);
}

// Works out what the own player may do with a tile just received. The flags come from the catch
// record and matter only to the hu check.
void CMJGame::judgeOwnTile(uint32_t flags) {
    OPE_OtherJudgeSelf();
    OPE_JudgeGangSelf();
    OPE_JudgeZiMoHuSelf(flags);
}

// --- a seat throws, a seat catches

void CMJGame::NTF_CardsThrow(_tagCARDS_THROW* record) {
    if (!record) return;
    const int d = seatOfRecord(record->nChairNO, "NTF_CardsThrow");
    if (d < 0) return;
    const int tile = record->nCardID;
    OPE_FinishAutoTimer();
    const bool lookOn = isLookOn();
    // The own throw that the throw reply already laid out.
    if (!lookOn && d == 3 && pCardManager && !pCardManager->IN_IsNeedThrow(d)) return;

    MJ_PlayGameSound("Snd_Throw");
    MJ_PlaySoundByID(record->nUserID, tile);
    if (pCardManager) pCardManager->NTF_CardsThrow(record);
    // From here the clock measures claim time. No own claim is held yet, so the held claim is
    // cleared before the new count starts.
    TC_SetPGCH(0);
    TC_SetDigit(claimSeconds());
    m_clock.bClockSound = 0;
    m_clock.bWaitPGCH = 1;
    // Arrow positions are twice the draw index: seat 2 is position 4 and the own seat 3 is
    // position 6.
    TC_MoveClockHand(2 * d, 2 * RUL_GetNextIndex(d));
    // An onlooker and the thrower have nothing to claim.
    if (lookOn || d == 3) return;

    CGameWinApp* app = GetGameWinApp();
    const int own = app ? app->GetChairNO() : -1;
    const int32_t fm = claimFlagsOf(record->dwClaimFlags, own);
    // With three chairs neither the other seats' flags nor the claim records are worked out here;
    // the buttons follow the own flags alone.
    if (nChairCount != 3) {
        const int32_t others = otherSeatsClaimFlags(*record, d);
        // If only another seat can claim, the code goes on: the own buttons are switched off and
        // the claim time keeps running.
        if (others == 0 && fm == 0) {
            m_clock.bWaitPGCH = 0;
            // Nobody claims: when the own seat is next, the clock's zero sends the own catch at once.
            if (TC_GetPointTo() == kOwnArrow) TC_SetDigit(1);
            return;
        }
        fillThrowClaims(*record, d, others);
    }
    enableThrowClaims(fm);
    OPE_ShowHGPCG();
}

void CMJGame::NTF_CardCaught(_tagCARD_CAUGHT* record) {
    if (!record) return;
    const int d = seatOfRecord(record->nChairNO, "NTF_CardCaught");
    if (d < 0) return;
    OPE_FinishAutoTimer();
    // The own catch that the catch reply already placed.
    if (!isLookOn() && d == 3 && pCardManager && pCardManager->IN_IsNeedThrow(d)) return;
    MJ_PlayGameSound("Snd_Catch");
    if (pCardManager) pCardManager->NTF_CardCaught(record);
    HideArrowPointerOnTable();
    // The own seat gets this far when looking on, or when its hand does not yet owe a throw,
    // meaning no reply has placed the tile.
    if (d == 3) {
        stopUnexpectionAni();
        if (pCardManager) {
            pCardManager->IN_MaskCardsForFlower();
            pCardManager->IN_UpdateHandCard(d);
        }
    }
    m_clock.bClockSound = 1;
    TC_SetDigit(throwSeconds());
    TC_MoveClockHand(m_clock.nPointTo, 2 * d);
    // A catch ends the claims on the last thrown tile, so the offers are withdrawn.
    OPE_CancelPGC();
}

void CMJGame::RSP_CardsCatch(_tagCARD_CAUGHT* reply) {
    if (!reply) return;
    // Cleared before anything else, so that the clock's zero no longer finds a claim waiting.
    bOperationPending = 0;
    MJ_PlayGameSound("Snd_Catch");
    if (pCardManager) pCardManager->RSP_CardsCatch(reply);
    HideArrowPointerOnTable();
    // With a flower in hand nothing is judged, because the flower has to be laid out first. The
    // gang and hu checks then follow in selCatchCardForGang, once the replacement is placed.
    if (pCardManager && pCardManager->IN_MaskCardsForFlower() == 0)
        judgeOwnTile(static_cast<uint32_t>(reply->dwFlags));
}

void CMJGame::NTF_CardGuo(_tagGUO_CARD*) {
    // Restarts trusteeship's count, so its next move is a full period away.
    nAutoPlayCount = 0;
    // A clock started at 0 never calls its zero handler: the pass's outcome is decided here.
    TC_SetDigit(0);
    // Whatever claim is held is settled at once: a pending peng is carried out, while a chi is
    // given up for the own catch. The record is not read, so null is accepted.
    OPE_GameClockZero(getClock());
}

// --- announcements and claims of other seats

void CMJGame::NTF_CardPrePeng(_tagCOMB_CARD* record) {
    if (!record) return;
    OPE_FinishAutoTimer();
    playVoice(record->head.nUserID, 1);
}

void CMJGame::NTF_CardPreChi(_tagCOMB_CARD* record) {
    if (!record) return;
    OPE_FinishAutoTimer();
    playVoice(record->head.nUserID, 9);
    // Unlike the peng announcement, this one starts the claim time again.
    TC_SetDigit(claimSeconds());
}

// Shared end of a peng or chi by another seat. The claimant now owes a throw, so the clock gets
// the throw time and the arrow moves there from wherever it points. The record must not be null;
// both callers check it.
void CMJGame::claimedBy(_tagCOMB_CARD* record, const char* handler, bool chi) {
    const int d = seatOfRecord(record->head.nChairNO, handler);
    if (d < 0) return;
    OPE_FinishAutoTimer();
    if (pCardManager) {
        if (chi)
            pCardManager->NTF_CardChi(record);
        else
            pCardManager->NTF_CardPeng(record);
    }
    m_clock.bClockSound = 0;
    TC_SetDigit(throwSeconds());
    TC_MoveClockHand(m_clock.nPointTo, 2 * d);
    // The arrow is placed by looking the tile up at the claimant's seat, so this has to follow the
    // manager's move of the group.
    ShowArrowPointerOnTable(d, record->nCardID);
    OPE_CancelPGC();
}

void CMJGame::NTF_CardPeng(_tagCOMB_CARD* record) {
    if (record) claimedBy(record, "NTF_CardPeng", false);
}

void CMJGame::NTF_CardChi(_tagCOMB_CARD* record) {
    if (record) claimedBy(record, "NTF_CardChi", true);
}

void CMJGame::NTF_CardGang(int id, _tagCOMB_CARD* record) {
    if (!record) return;
    const int d = seatOfRecord(record->head.nChairNO, "NTF_CardGang");
    if (d < 0) return;
    if (pCardManager) pCardManager->NTF_CardGang(id, record);
    switch (id) {
        case GS_CARD_MN_GANG:
            m_clock.bClockSound = 0;
            TC_SetDigit(throwSeconds());
            break;
        case GS_CARD_PN_GANG:
            TC_SetDigit(throwSeconds());
            break;
        case GS_CARD_AN_GANG:
            playVoice(record->head.nUserID, 3);
            // Extends the running count instead of restarting it: with 7 seconds left the clock
            // shows 10.
            TC_SetDigit(TC_GetDigit() + 3);
            break;
        default:
            break;
    }
    // Reached for an unknown id as well, which leaves the digit alone but still moves the arrow
    // and withdraws the offers.
    TC_MoveClockHand(m_clock.nPointTo, 2 * d);
    ShowArrowPointerOnTable(d, record->nCardID);
    OPE_CancelPGC();
}

void CMJGame::NTF_PreGangOK(_tagPREGANG_OK* record) {
    if (record && offerRobKong(*record)) OPE_ShowHGPCG();
}

// Offers the own player a hu on the tile of another seat's gang. The voice and, for kind 2, the
// new claim time come first and apply to onlookers too. The result is true only when the buttons
// were enabled, and then NTF_PreGangOK shows them.
bool CMJGame::offerRobKong(const _tagPREGANG_OK& record) {
    if (seatOfRecord(record.nChairNO, "NTF_PreGangOK") < 0) return false;
    CGameWinApp* app = GetGameWinApp();
    const int kind = record.dwGangKind;
    playVoice(app ? app->GetPlayerIDByChairNO(record.nChairNO) : 0, kind == 1 ? 5 : 7);
    if (kind == 2) TC_SetDigit(claimSeconds());
    if (isLookOn() || !app) return false;
    if (!(claimFlagsOf(record.dwFlags, app->GetChairNO()) & MJ_CLAIM_HU)) return false;
    _tagMJ_PGCH& hu = claims[kHu];
    hu.dwGangKind = kind;
    hu.nCardID = record.nCardID;
    // The hu is charged to the chair the tile belongs to, which the record keeps apart from the
    // chair that announced the gang.
    hu.nChairNO = record.nCardChair;
    hu.bEnable = 1;
    OPE_EnableOperate(kHu, 1);
    OPE_EnableOperate(kGuo, 1);
    return true;
}

void CMJGame::NTF_CardHua(_tagHUA_CARD* record) {
    if (!record) return;
    // With a replacement tile the seat plays on and open offers end. With -1 they stay, since
    // seatFlower has just given the next seat its claim time.
    if (seatFlower(record, 13) >= 0 && record->nCardGot != -1) OPE_CancelPGC();
}

// Lays out another seat's flower and returns its draw index, or -1 when the chair has no seat.
int CMJGame::seatFlower(_tagHUA_CARD* record, int voiceFlag) {
    const int d = seatOfRecord(record->head.nChairNO, "NTF_CardHua");
    if (d < 0) return -1;
    OPE_FinishAutoTimer();
    playVoice(record->head.nUserID, voiceFlag);
    if (pCardManager) pCardManager->NTF_CardHua(record);
    const int tag = getPlayerTagByChair(record->head.nChairNO);
    if (CMJPlayerPlane* p = panel(tag)) {
        p->setFlowerCount();
        updatePlayer(tag, record->head.nChairNO);
        p->showFlowerAni();
    }
    m_clock.bClockSound = 0;
    TC_SetDigit(throwSeconds());
    TC_MoveClockHand(m_clock.nPointTo, 2 * d);
    // Without a replacement the turn passes on, so the throw time and arrow set just above are
    // replaced by claim time and the next seat.
    if (record->nCardGot == -1) {
        TC_MoveClockHand(2 * d, 2 * RUL_GetNextIndex(d));
        TC_SetDigit(claimSeconds());
    }
    return d;
}

// --- own claim replies

void CMJGame::RSP_CardsPeng() {
    bOperationPending = 0;
    // The claim is now fulfilled. Left set, it would be taken for a held one when the clock next
    // reaches zero.
    m_clock.nPGCH = 0;
    m_clock.bClockSound = 0;
    TC_SetDigit(throwSeconds());
    TC_MoveClockHand(m_clock.nPointTo, kOwnArrow);
    // This handler receives no record, so the group is rebuilt from the claim that fillThrowClaims
    // stored at the throw. Those entries must stay unchanged until the reply arrives; the first
    // two listed tiles are the ones that leave the hand.
    _tagCOMB_CARD group = ownGroup(claims[kPeng]);
    group.nBaseIDs[0] = claims[kPeng].nCardIDs[0];
    group.nBaseIDs[1] = claims[kPeng].nCardIDs[1];
    if (pCardManager) pCardManager->RSP_CardsPeng(&group);
    ShowArrowPointerOnTable(3, group.nCardID);
    OPE_OtherJudgeSelf();
}

void CMJGame::RSP_CardsChi() {
    OPE_EnableHGPCG(0);
    bOperationPending = 0;
    m_clock.nPGCH = 0;
    m_clock.bClockSound = 0;
    // The arrow already points to the own seat, the next after the thrower.
    TC_SetDigit(throwSeconds());
    int ids[kMJMaxThrowCards];
    // Preset to -1, so the group names no own tiles when the lookup fills nothing in.
    for (int& id : ids) id = -1;
    // Several runs may fit the claimed tile; nChiOption selects the pair of own tiles for the
    // chosen one.
    if (pCardManager) pCardManager->IN_GetChiCards(claims[kChi].nCardID, nChiOption, ids);
    _tagCOMB_CARD group = ownGroup(claims[kChi]);
    group.nBaseIDs[0] = ids[0];
    group.nBaseIDs[1] = ids[1];
    if (pCardManager) pCardManager->RSP_CardsChi(&group);
    ShowArrowPointerOnTable(3, group.nCardID);
    OPE_OtherJudgeSelf();
    OPE_JudgeGangSelf();
}

// Starts a group for the own seat. The head names the own player as claimant, while nCardChair
// keeps the chair that supplied the tile. Without the app the head stays zero.
_tagCOMB_CARD CMJGame::ownGroup(const _tagMJ_PGCH& claim) {
    _tagCOMB_CARD group{};
    if (CGameWinApp* app = GetGameWinApp()) {
        group.head.nUserID = app->GetUserID();
        group.head.nRoomID = app->GetRoomID();
        group.head.nTableNO = app->GetTableNO();
        group.head.nChairNO = app->GetChairNO();
    }
    group.nCardChair = claim.nChairNO;
    group.nCardID = claim.nCardID;
    // -1 marks an empty place; the caller fills in the first two.
    group.nBaseIDs[0] = group.nBaseIDs[1] = group.nBaseIDs[2] = -1;
    return group;
}

void CMJGame::RSP_CardsHua(_tagCARD_CAUGHT* reply) {
    if (reply) ownFlower(reply, 12);
}

// Lays out the own flower and either waits for the replacement or passes the turn on. The tile
// laid out is nThrowCardID, which must still hold the one sent; the reply describes only the
// replacement.
void CMJGame::ownFlower(_tagCARD_CAUGHT* reply, int voiceFlag) {
    playVoice(ownUserId(), voiceFlag);
    OPE_EnableHGPCG(0);
    TC_SetPGCH(0);
    m_clock.bClockSound = 0;
    TC_SetDigit(throwSeconds());
    TC_MoveClockHand(m_clock.nPointTo, kOwnArrow);
    MJ_PlayGameSound("Snd_Catch");
    if (auto* count = dynamic_cast<NumberLabel*>(getChildByTag(kOwnFlowerCountTag))) {
        ++nMyFlowerCount;
        count->setNumber(nMyFlowerCount);
    }
    if (pCardManager) pCardManager->RSP_CardsHua(nThrowCardID, reply);
    if (reply->nCardID == -1) {
        // No replacement: the turn passes on to the right seat, which may claim the flower's place.
        TC_SetDigit(claimSeconds());
        TC_MoveClockHand(kOwnArrow, 4);
        return;
    }
    // Copied because the timer fires after this call has returned, when the caller's reply may be
    // gone. Gangs use the same slot and the same callback.
    savedCaught = *reply;
    scheduleOnce(schedule_selector(CMJGame::selCatchCardForGang), kReplacementDelay);
}

void CMJGame::RSP_CardsGang(int code, _tagCARD_CAUGHT* reply) {
    // A code that is not a gang leaves here, so no replacement is scheduled for it.
    if (!reply || !layOutOwnGang(code)) return;
    savedCaught = *reply;
    scheduleOnce(schedule_selector(CMJGame::selCatchCardForGang), kReplacementDelay);
}

// Lays out the own gang from lastComb, which must still hold the combination that was sent. Only
// the WAITING_MNGANG_CARDS case moves the arrow, because that tile comes from another seat's turn;
// the other two leave it where it points.
bool CMJGame::layOutOwnGang(int code) {
    switch (code) {
        case WAITING_MNGANG_CARDS:
            bOperationPending = 0;
            m_clock.bClockSound = 0;
            TC_SetPGCH(0);
            TC_SetDigit(throwSeconds());
            TC_MoveClockHand(m_clock.nPointTo, kOwnArrow);
            if (pCardManager) pCardManager->RSP_CardsGang(code, &lastComb);
            break;
        case WAITING_ANGANG_CARDS:
            m_clock.bClockSound = 0;
            TC_SetPGCH(0);
            // Adds 3 seconds to the time left and the same 3 to nTurnSeconds, so 8 seconds become
            // 11. The pending mark is not touched, since RSP_CardOperateWait does not set it for
            // this code.
            TC_SetDigit(TC_GetDigit() + 3);
            m_clock.nTurnSeconds += 3;
            if (pCardManager) pCardManager->RSP_CardsGang(code, &lastComb);
            OPE_EnableOperate(kGang, 0);
            break;
        case WAITING_PNGANG_CARDS:
            bOperationPending = 0;
            m_clock.nPGCH = 0;
            m_clock.bClockSound = 0;
            TC_SetDigit(throwSeconds());
            if (pCardManager) pCardManager->RSP_CardsGang(code, &lastComb);
            OPE_EnableOperate(kGang, 0);
            break;
        default:
            return false;
    }
    ShowArrowPointerOnTable(3, lastComb.nCardID);
    return true;
}

// Ends the delay after an own gang or flower. Placing the tile comes first, because masking and
// judging both work on the hand that includes it.
void CMJGame::selCatchCardForGang(float) {
    if (!pCardManager) return;
    pCardManager->CatchCardForGang(&savedCaught);
    if (pCardManager->IN_MaskCardsForFlower() == 0) judgeOwnTile(static_cast<uint32_t>(savedCaught.dwFlags));
    pCardManager->IN_UpdateHandCard(3);
}

// The server holds the own claim until the other seats have decided. nPGCH records which claim it
// is, so that OPE_GameClockZero can finish it: a held peng is carried out at zero, while a held
// chi is dropped for a catch.
void CMJGame::RSP_CardOperateWait(unsigned int code) {
    switch (code) {
        case WAITING_PENG_CARDS:
            bOperationPending = 1;
            m_clock.nPGCH = kPeng;
            break;
        case WAITING_MNGANG_CARDS:
            bOperationPending = 1;
            m_clock.nPGCH = kGang;
            break;
        case WAITING_PNGANG_CARDS:
            OPE_EnableOperate(kHu, 0);
            // The other seats get claim time here, because they may take the gang's tile for a hu.
            TC_SetDigit(claimSeconds());
            bOperationPending = 1;
            m_clock.nPGCH = kGang;
            break;
        case WAITING_CHI_CARDS:
            bOperationPending = 1;
            m_clock.nPGCH = kChi;
            break;
        case WAITING_HU_CARDS:
            bOperationPending = 1;
            m_clock.nPGCH = kHu;
            break;
        default:
            break;
    }
    // Runs for unknown codes too: once a choice is sent, no second one can be made from the
    // buttons.
    OPE_EnableHGPCG(0);
}

void CMJGame::RSP_GetTableInfoFailed() {
    HC_LOGI("CMJGame::RSP_GetTableInfoFailed");
    // Without this the request layer would go on refusing card requests, as if the reply were
    // still to come.
    if (CGameWinApp* app = GetGameWinApp()) app->GetResponse()->setResponse(WAITING_NOTHING);
    getTableInfoFailed();
}

// --- the end of a hand

void CMJGame::NTF_GameWin(_tagGAME_WIN_MJ* win) {
    if (!win) return;
    CGameWinApp* app = GetGameWinApp();
    // A table state under way (a resync) still awaits its reply.
    if (app && !(IsResync() && app->GetResponse()->getResponse() == WAITING_GET_TABLE_INFO))
        app->GetResponse()->setResponse(WAITING_NOTHING);
    if (win->nResultSound == 0) MJ_PlayGameSound("Snd_TanPai");
    // Marks every winner, as one hand can have several. The bound of 4 matches the draw indexes
    // that ShowHuAnimation accepts.
    for (int chair = 0; chair < nChairCount && chair < 4; ++chair) {
        if (win->nWinMarks[chair] <= 0) continue;
        const int d = RUL_GetDrawIndexByChairNO(chair);
        if (d >= 0)
            ShowHuAnimation(d);
        else
            HC_LOGW("CMJGame::NTF_GameWin, winning chair %d has no seat: no mark", chair);
    }
    // Stopped before the tiles are shown, so that a zero during the display cannot throw or catch
    // for the own seat.
    OPE_EndTimer();
    OPE_EnableHGPCG(0);
    darkMenu(false);
    removeAutoPlay();
    HideArrowPointerOnTable();
    if (pCardManager) pCardManager->NTF_GameWin(win);
    AudioEngine::shareAudioEngine()->pauseBackgroundMusic();
    OPE_MarkGameEnd();
}

void CMJGame::ShowHuAnimation(int drawIndex) {
    if (drawIndex < 0 || drawIndex > 3) return;
    if (engine::Node* back = getChildByTag(kHuBackTag + drawIndex)) back->setVisible(true);
    engine::Node* mark = getChildByTag(kHuMarkTag + drawIndex);
    if (!mark) return;
    // Ends a run still in progress, so that two sequences never scale the same mark.
    mark->stopAllActions();
    mark->setScale(0.1f);
    mark->setVisible(true);
    // The seat goes to the callback inside the pointer itself: nothing to free when the run is
    // stopped before it ends.
    void* seat = reinterpret_cast<void*>(static_cast<intptr_t>(drawIndex));
    // The mark grows from 0.1 to 1.5, shrinks to 0.6 and settles at 1.0, in 0.7 seconds
    // altogether. The callback comes last and gets the seat number back out of the pointer value.
    mark->runAction(engine::Sequence::create(std::vector<engine::FiniteTimeAction*>{
        engine::ScaleTo::create(0.3f, 1.5f), engine::ScaleTo::create(0.2f, 0.6f),
        engine::ScaleTo::create(0.2f, 1.0f),
        engine::CallFuncND::create(this, callfuncND_selector(CMJGame::showhupaiCallback), seat)}));
}

void CMJGame::showhupaiCallback(engine::Node*, void* data) {
    const int drawIndex = static_cast<int>(reinterpret_cast<intptr_t>(data));
    if (drawIndex < 0 || drawIndex > 3) return;
    if (engine::Node* mark = getChildByTag(kHuMarkTag + drawIndex)) mark->stopAllActions();
}

// Undoes ShowHuAnimation for the seats of the table. Stopping the actions matters as much as
// hiding, or an unfinished run would keep scaling the hidden mark.
void CMJGame::ClearHuPaiAnimation() {
    CGameWinApp* app = GetGameWinApp();
    const int chairs = app ? app->GetTableChairCount() : nChairCount;
    for (int i = 0; i < chairs && i < 4; ++i) {
        if (engine::Node* back = getChildByTag(kHuBackTag + i)) back->setVisible(false);
        if (engine::Node* mark = getChildByTag(kHuMarkTag + i)) {
            mark->setVisible(false);
            mark->stopAllActions();
        }
    }
}

// --- the arrow over a claimed tile

void CMJGame::ShowArrowPointerOnTable(int drawIndex, int tile) {
    auto* arrow = dynamic_cast<ArrowAnimation*>(getChildByTag(kArrowTag));
    if (!arrow || !arrow->bEnabled || !pCardManager) return;
    CMJCard* card = pCardManager->IN_GetArrowHandCardByID(drawIndex, tile);
    // When the tile is not found, the arrow keeps its earlier place and visibility.
    if (!card) return;
    const engine::Point at = card->getPosition();
    engine::Point to;
    float rotation = 0;
    // Each seat has its own offset and turn. For a tile at (100, 200) the arrow goes to (90, 205)
    // at 90 degrees for seat 0, (110, 205) at 270 for seat 2, and (100, 195) unturned for the own
    // seat.
    switch (drawIndex) {
        case 0:
            to = engine::Point(at.x - 10, at.y + 5);
            rotation = 90;
            break;
        case 1:
            to = engine::Point(at.x, at.y + 10);
            rotation = 180;
            break;
        case 2:
            to = engine::Point(at.x + 10, at.y + 5);
            rotation = 270;
            break;
        default:
            to = engine::Point(at.x, at.y - 5);
            break;
    }
    // Position and rotation both refer to the middle of the arrow's lower edge, so the offsets
    // above hold whichever way it is turned.
    arrow->setAnchorPoint(engine::Point(0.5f, 0));
    arrow->setPosition(to);
    arrow->setRotation(rotation);
    arrow->beginAnimation();
    arrow->setVisible(true);
}

void CMJGame::HideArrowPointerOnTable() {
    auto* arrow = dynamic_cast<ArrowAnimation*>(getChildByTag(kArrowTag));
    if (!arrow || !arrow->bEnabled) return;
    arrow->stopAnimation();
    arrow->setVisible(false);
}

// --- the table reset before a new hand

void CMJGame::restartGame() {
    CGameWinApp* app = GetGameWinApp();
    // Nothing is reset while a hand runs or while the status is still kHandEnded. Without the app
    // only the status counts.
    if ((app && app->IsGameRunning()) || OPE_GetGameStatus() == kHandEnded) return;
    darkMenu(false);
    bDealing = false;
    // Trusteeship does not carry over into the next hand; opeAutoPlay makes no move while this is
    // false.
    m_bTrusteeship = false;
    resetPlayer();
    resetChatTip();
    OPE_ShowGameInfo(0);
    ClearHuPaiAnimation();
    for (int tag : {CMJCardManager::kWallInfoTag, CMJCardManager::kCounterTag})
        if (engine::Node* n = getChildByTag(tag)) n->setVisible(false);
    if (engine::Node* menu = getChildByTag(kClaimMenuTag)) menu->setVisible(false);
    // This animation is taken off the table instead of hidden, and its actions are stopped before
    // the node goes.
    if (engine::Node* tg = getChildByTag(kTgAnimationTag)) {
        tg->stopAllActions();
        tg->removeFromParentAndCleanup(true);
    }
    if (engine::Node* tip = getChildByTag(kTgTipTag)) tip->removeFromParentAndCleanup(true);
    if (pCardManager) pCardManager->ResetAllCards();
}
