// The moving operations of the tile manager: catching, throwing, discards, arranging and sorting
// the own hand, meld groups at every seat, flowers, laying the hands open, and touch on the own hand.

#include "hall/ui/NumberLabel.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/input/Touch.h"
#include "table/framework/CGameWinApp.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJCardManager.h"
#include "table/mahjong/CMJGameData.h"
#include "table/mahjong/IMJGame.h"

// --- catching

CMJCard* CMJCardManager::MJ_GetCatchCard(int seat, int wallPos, int id) {
    // Moves a tile from the wall into slot 0 of the seat's hand, the place for a freshly caught
    // tile. The checks run before anything changes, so a refused catch leaves both the wall and
    // the hand as they were.
    if (!validSeat(seat)) return nullptr;
    if (wallPos < 0 || wallPos >= kPoolSize) {
        HC_LOGW("CMJCardManager::MJ_GetCatchCard , wall position %d out of range", wallPos);
        return nullptr;
    }
    CMJCard* c = m_pWall[wallPos];
    if (!c) return nullptr;
    // Slot 0 holds one tile. Callers have to empty it first, by a throw, a meld or
    // MJ_ArrangeToLeft, or the new tile is refused and stays in the wall.
    if (m_pHand[seat][0]) {
        HC_LOGW("CMJCardManager::MJ_GetCatchCard , seat %d already holds a caught tile", seat);
        return nullptr;
    }
    m_pWall[wallPos] = nullptr;
    const bool open = IN_IsOpen(seat);
    c->m_nShown = 1;
    c->m_nActive = 1;
    c->m_bSelected = false;
    c->m_nSeat = seat;
    c->m_dScale = handScale(seat);
    c->m_nIndex = 0;
    c->m_nCount = RUL_GetInitInHandCount();
    c->m_nArea = CMJCard::kAreaHand;
    // In a closed hand the tile lies face down and the id passed in is dropped for kUnknownID. The
    // real id arrives later with the record of a throw or a meld.
    c->m_nFaceUp = open ? 1 : 0;
    c->m_nMJID = open ? id : CMJCard::kUnknownID;
    m_pHand[seat][0] = c;
    refresh(c);
    return c;
}

// Handles the own seat's catch. Seat 0's thrown tile is settled among the discards first, the step
// NTF_CardCaught does for prevIndex(seat), and any drag is ended before the hand changes.
void CMJCardManager::RSP_CardsCatch(_tagCARD_CAUGHT* caught) {
    if (!caught) return;
    CA_ThrowToCastoff(0);
    CA_UpdateCastoffCard(0);
    ResetDragCard();
    slideInOwnCatch(*caught);
    countDown();
}

// Puts the caught tile in slot 0 at once and animates just its picture: it starts 10 units off in
// x and y and glides back in 0.1 seconds, after which CatchCardCallBack runs.
void CMJCardManager::slideInOwnCatch(const _tagCARD_CAUGHT& caught) {
    CMJCard* c = MJ_GetCatchCard(3, caught.nCardNO, caught.nCardID);
    if (!c) return;
    // The resting position has to be read before the tile is displaced, since it is the target of
    // the move.
    const engine::Point at = c->getPosition();
    c->setPosition(at.x - 10, at.y + 10);
    if (MJ_IsJoker(c->m_nMJID)) c->LoadJokerCard();
    // The callback is virtual: a derived manager's own runs.
    engine::Action* move = engine::Sequence::createWithTwoActions(
        engine::MoveTo::create(0.1f, at),
        engine::CallFunc::create(this, callfunc_selector(CMJCardManager::CatchCardCallBack)));
    if (move) {
        // The tag covers the whole sequence. RSP_CardsThrow uses it to stop the slide when the
        // tile is thrown before it has come to rest, and the callback is then dropped too.
        move->setTag(kCatchActionTag);
        c->runAction(move);
    }
}

// Handles a catch announced for a chair. The record carries a chair number, which seatOfChair
// turns into the seat index used by the arrays here; a negative result ends the call with nothing
// changed.
void CMJCardManager::NTF_CardCaught(_tagCARD_CAUGHT* caught) {
    if (!caught) return;
    const int seat = seatOfChair(caught->nChairNO, "NTF_CardCaught");
    if (seat < 0) return;
    const int prev = prevIndex(seat);
    CA_ThrowToCastoff(prev);
    CA_UpdateCastoffCard(prev);
    MJ_GetCatchCard(seat, caught->nCardNO, caught->nCardID);
    IN_UpdateHandCard(seat);
    countDown();
}

// Catches the own tile without the slide of RSP_CardsCatch. With no animation to wait for, a joker
// is flashed right here instead of in CatchCardCallBack, and no thrown tile is moved to the
// discards.
void CMJCardManager::CatchCardForGang(_tagCARD_CAUGHT* caught) {
    if (!caught) return;
    CMJCard* c = MJ_GetCatchCard(3, caught->nCardNO, caught->nCardID);
    countDown();
    if (c && MJ_IsJoker(c->m_nMJID) && RUL_IsFlashJoker() && m_pMJScene) m_pMJScene->OPE_FlashJoker();
}

// Runs when the slide has ended. Slot 0 is read again because the hand can have changed in the
// meantime; if it is now empty, only the hand update takes effect.
void CMJCardManager::CatchCardCallBack() {
    IN_UpdateHandCard(3);
    CMJCard* c = m_pHand[3][0];
    if (c && MJ_IsJoker(c->m_nMJID) && RUL_IsFlashJoker() && m_pMJScene) m_pMJScene->OPE_FlashJoker();
}

// --- throwing and discards

void CMJCardManager::RSP_CardsThrow(int id) {
    // Nothing happens unless the tile is in the own hand and a throw is due, so a repeated reply
    // for a tile already thrown has no effect.
    if (IN_GetCardIndexByID(3, id) < 0 || !IN_IsNeedThrow(3)) return;
    IN_UpdateHandCard(3);
    CMJCard* c = IN_RemoveOneCardByID(3, id);
    if (!c) return;
    // A hand move or slide still running would keep shifting the tile after it has left the hand.
    // Stopping the slide also cancels CatchCardCallBack, so the hand updates in this method stand
    // in for the one it would have made.
    c->stopActionByTag(kMoveActionTag);
    c->stopActionByTag(kCatchActionTag);
    c->m_nMasked = 0;
    c->m_nZOrder = 3000;
    c->m_nArea = CMJCard::kAreaThrown;
    // A thrown tile still on show goes to the discards first, so no tile is left without a place.
    CA_ThrowToCastoff(3);
    m_pThrown[3] = c;
    refresh(c);
    // Sorts the caught tile into the gap left by the throw. If the caught tile itself was thrown,
    // slot 0 is already empty and this returns at once.
    MJ_ArrangeToLeft(3);
    IN_UpdateHandCard(3);
}

// Handles a throw announced for a chair. An open hand gives up the tile with the recorded id; a
// closed hand holds unknown ids, so the tile in slot 0 is used and takes its id and face from the
// record.
void CMJCardManager::NTF_CardsThrow(_tagCARDS_THROW* record) {
    if (!record) return;
    const int seat = seatOfChair(record->nChairNO, "NTF_CardsThrow");
    if (seat < 0) return;
    const int id = record->nCardID;
    CMJCard* c = nullptr;
    if (IN_IsOpen(seat)) {
        c = IN_RemoveOneCardByID(seat, id);
        if (!c) return;
    } else {
        c = m_pHand[seat][0];
        if (!c) return;
        m_pHand[seat][0] = nullptr;
        c->m_nMJID = id;
        c->m_nFaceUp = 1;
        c->m_dScale = 1.0;
    }
    c->m_nZOrder = 3000;
    c->m_nArea = CMJCard::kAreaThrown;
    CA_ThrowToCastoff(seat);
    m_pThrown[seat] = c;
    refresh(c);
    // Only an open hand is rearranged. In a closed one the throw came from slot 0, so the
    // remaining tiles have no gap to close.
    if (c->m_nFaceUp && IN_IsOpen(seat)) {
        MJ_ArrangeToLeft(seat);
        IN_UpdateHandCard(seat);
    }
}

// Takes a chair, not a seat, and hands the thrown tile over to the caller. The seat's thrown slot
// is cleared, so the caller must place the tile or nothing here refers to it any longer.
CMJCard* CMJCardManager::MJ_GetThrowCard(int chair) {
    const int seat = seatOfChair(chair, "MJ_GetThrowCard");
    CMJCard* c = thrownCard(seat);
    if (!c) return nullptr;
    m_pThrown[seat] = nullptr;
    c->m_nShown = 1;
    c->m_nFaceUp = 1;
    c->m_nArea = CMJCard::kAreaHand;
    return c;
}

// Takes a tile out of the hand and closes the gap. Slots are searched from 13 down to 0, so the
// caught tile in slot 0 is tried last. Meld tiles are inactive and never match.
CMJCard* CMJCardManager::IN_RemoveOneCardByID(int seat, int id) {
    if (IN_GetCardIndexByID(seat, id) < 0) return nullptr;
    for (int k = 13; k >= 0; --k) {
        CMJCard* c = m_pHand[seat][k];
        if (!c || !c->m_nActive || c->m_nMJID != id) continue;
        if (k == 0) {
            m_pHand[seat][0] = nullptr;
            return c;
        }
        // Active tiles above the gap move down one slot each, up to the first empty or inactive
        // slot, which keeps melds in place. Example: removing slot 5 from a run ending at 8 moves
        // 6, 7 and 8 to 5, 6 and 7, then clears slot 8.
        int t = k + 1;
        for (; t < kHandSlots; ++t) {
            CMJCard* above = m_pHand[seat][t];
            if (!above || !above->m_nActive) break;
            m_pHand[seat][t - 1] = above;
            above->m_nIndex = t - 1;
        }
        m_pHand[seat][t - 1] = nullptr;
        return c;
    }
    return nullptr;
}

// --- arranging and sorting

void CMJCardManager::MJ_ArrangeToLeft(int seat) {
    // Inserts the caught tile from slot 0 into the standing tiles. These are ordered with sort
    // values falling as the slot number rises, and the row grows by one slot at its upper end.
    if (!validSeat(seat)) return;
    CMJCard* caught = m_pHand[seat][0];
    if (!caught || !caught->m_nShown) return;
    const int i = IN_GetLeftActive(seat);
    // The insertion needs slot i + 1 empty. If a meld or another tile is there, the caught tile
    // stays in slot 0.
    if (i < 0 || i + 1 >= kHandSlots || m_pHand[seat][i + 1]) {
        HC_LOGW("CMJCardManager::MJ_ArrangeToLeft , no slot above %d at seat %d", i, seat);
        return;
    }
    CMJGameData* data = gameData();
    // When jokers are kept apart they stand at the upper end of the row, whatever their sort
    // value, so a caught joker goes straight to slot i + 1.
    const bool jokersApart = !(data && data->IsJokerSortIn());
    if (jokersApart && MJ_IsJoker(caught->m_nMJID)) {
        caught->m_nJoker = 1;
        caught->m_nIndex = i + 1;
        m_pHand[seat][i + 1] = caught;
        m_pHand[seat][0] = nullptr;
        return;
    }
    const int value = MJ_GetSortValueByMJID(caught->m_nMJID);
    const int id = caught->m_nMJID;
    caught->m_nMJID = 151;  // the largest sort value: the search ends at slot 0 at the latest
    int j = 0;
    for (int k = i; k >= 0; --k) {
        CMJCard* c = m_pHand[seat][k];
        if (!c) continue;
        // Jokers kept apart are passed over because their place does not follow the sort value.
        // Slot 0 is exempt, so the marker value set above is always compared.
        if (k > 0 && jokersApart && MJ_IsJoker(c->m_nMJID)) continue;
        if (MJ_GetSortValueByMJID(c->m_nMJID) >= value) {
            j = k;
            break;
        }
    }
    // The real id must be back before the method ends, as 151 served only the search.
    caught->m_nMJID = id;
    // Example: slots 1 to 4 have sort values 40, 30, 20, 10 and the caught tile has 25. The search
    // stops at j = 2, slots 4 and 3 move to 5 and 4, and the tile goes into slot 3. Going from the
    // top down keeps a tile from being overwritten before it has moved.
    for (int k = i; k > j; --k) {
        m_pHand[seat][k + 1] = m_pHand[seat][k];
        if (m_pHand[seat][k + 1]) m_pHand[seat][k + 1]->m_nIndex = k + 1;
    }
    m_pHand[seat][j + 1] = caught;
    caught->m_nIndex = j + 1;
    m_pHand[seat][0] = nullptr;
}

// Shifts the standing tiles down one slot so that the one in slot 1 lands in slot 0. chiPengAt
// needs this after a claim, when the seat has to throw without having caught a tile. It does
// nothing while slot 0 is occupied.
void CMJCardManager::MJ_ArrangeToRight(int seat) {
    if (!validSeat(seat) || m_pHand[seat][0]) return;
    for (int k = 1; k < kHandSlots; ++k) {
        CMJCard* c = m_pHand[seat][k];
        // The run ends at the first empty or inactive slot, so meld tiles higher up keep their
        // slots.
        if (!c || !c->m_nActive) break;
        m_pHand[seat][k - 1] = c;
        c->m_nIndex = k - 1;
        m_pHand[seat][k] = nullptr;
    }
    if (seat == 3) IN_MaskCardsForFlower();
}

// Sorts the own hand by giving new ids to the tiles already in place; no tile changes its slot.
// The ids come from the game data, not from the tiles shown.
void CMJCardManager::OnSort() {
    CMJGameData* data = gameData();
    if (!data) return;
    int ids[64], sorted[64];
    MJ_ClearCards(ids, 64);
    data->GetMyChairCards(ids);
    const int n = MJ_SortCardByValue(ids, sorted, RUL_GetMaxInHandCount());
    const bool zeroShown = IN_IsNeedThrow(3);
    // The first sorted id goes to the highest slot. With 14 ids and a throw due, slots 13 down to
    // 0 are filled; with 13 ids and no throw due, slots 13 down to 1.
    int slot = zeroShown ? n - 1 : n;
    const int lowest = zeroShown ? 0 : 1;
    for (int i = 0; i < n && slot >= lowest; ++i, --slot) {
        CMJCard* c = slot < kHandSlots ? m_pHand[3][slot] : nullptr;
        // An empty slot uses up its id as well, because both counters advance together. This keeps
        // the later ids in their own slots.
        if (!c) continue;
        c->m_nMJID = sorted[i];
        c->m_nJoker = MJ_IsJoker(sorted[i]) ? 1 : 0;
        refresh(c);
    }
}

// --- meld groups

int CMJCardManager::freeGroupBlock(int seat) {
    // Melds fill the hand from the upper end in blocks of four slots whose tops are 17, 13, 9, 5
    // and 1. Just the top slot is tested here; blockFree checks the rest before anything is
    // placed.
    for (int g = 0; 17 - 4 * g >= 1; ++g)
        if (!m_pHand[seat][17 - 4 * g]) return g;
    return -1;
}

// Tests the slots that `tiles` tiles would take from the block's top downwards: for g = 1, three
// tiles need 13 to 11 and four need 13 to 10. Block 4 starts at slot 1 and is refused for three or
// four tiles because it would run below slot 0.
bool CMJCardManager::blockFree(int seat, int g, int tiles, CMJCard** group, int n) {
    const int top = 17 - 4 * g;
    bool free = top - tiles + 1 >= 0;
    for (int s = top; free && s > top - tiles; --s)
        if (m_pHand[seat][s]) free = false;
    if (free) return true;
    // Standing tiles still fill the block: the group's tiles cannot be placed and go back to the pool.
    HC_LOGW("CMJCardManager::placeGroup , group block %d of seat %d is not free", g, seat);
    // The tiles were already taken from the hand or the discards when this runs, so a caller must
    // not use them after a false result. Null entries are skipped, since a group of three comes in
    // an array of four.
    for (int i = 0; i < n; ++i)
        if (group[i]) {
            group[i]->Reset();
            group[i]->Fresh();
        }
    return false;
}

// Removes n standing tiles from the upper end of the row into `out`. It counts first, so a
// shortage returns 0 and leaves the hand untouched. Slot 0 is neither counted nor taken.
int CMJCardManager::takeTopStanding(int seat, int n, CMJCard** out) {
    int standing = 0;
    for (int k = 1; k < kHandSlots; ++k) {
        CMJCard* c = m_pHand[seat][k];
        if (c && c->m_nActive && c->m_nShown && c->m_nGroupKind == CMJCard::kStanding) ++standing;
    }
    if (standing < n) return 0;
    int taken = 0;
    while (taken < n) {
        const int k = IN_GetLeftActive(seat);
        if (k < 1) break;
        out[taken++] = m_pHand[seat][k];
        // The slot is cleared before the next pass so that IN_GetLeftActive moves on to the tile
        // below. Taking from the end leaves no gap to close.
        m_pHand[seat][k] = nullptr;
    }
    return taken;
}

// Lays a claimed meld into block g. `c` is the claimed tile's place from the top, 0 to 2, and the
// hand tiles fill the other places. Both callers limit c to that range, make sure the tiles are
// not null and have written the ids.
void CMJCardManager::placeGroup(int seat, int kind, int g, int c, CMJCard** hand, int nHand, CMJCard* claimed,
                                int claimedSeat) {
    const int top = 17 - 4 * g;
    CMJCard* all[4] = {claimed, nHand > 0 ? hand[0] : nullptr, nHand > 1 ? hand[1] : nullptr,
                       nHand > 2 ? hand[2] : nullptr};
    if (!blockFree(seat, g, 1 + nHand, all, 4)) return;
    const double scale = groupScale(seat);
    auto put = [&](CMJCard* t, int slot, int orientation) {
        t->m_nShown = 1;
        t->m_nFaceUp = 1;
        // Inactive tiles are passed over by the id removal, the slot shifts and the touch test,
        // which is what keeps a meld fixed in its block.
        t->m_nActive = 0;
        t->m_nMasked = 0;
        t->m_nArea = CMJCard::kAreaHand;
        t->m_nSeat = seat;
        t->m_nGroupKind = kind;
        t->m_nClaimPos = c;
        // In a meld these two fields change meaning: m_nIndex is the place within the block, 0 to
        // 3 from the top, and m_nCount is the block number.
        t->m_nIndex = top - slot;
        t->m_nCount = g;
        t->m_dScale = scale;
        t->m_nOrientation = orientation;
        m_pHand[seat][slot] = t;
        refresh(t);
    };
    const int own = (seat + 2) % kSeats;
    // The claimed tile is turned by the seat it came from, the others by the owner's opposite.
    // Example with g = 0 and c = 1: the claimed tile goes to slot 16, the hand tiles to 17 and 15,
    // and a third hand tile, for a kong, to 14.
    put(claimed, top - c, claimedSeat);
    int next = 0;
    for (int slot = top; slot > top - 3 && next < nHand; --slot) {
        if (slot == top - c) continue;
        put(hand[next++], slot, own);
    }
    if (next < nHand) put(hand[next], top - 3, own);
}

// Shared body of chi and peng at any seat. A live claim uses two hand tiles and the tile thrown at
// the claimed seat; a restore has no thrown tile to use and takes three standing tiles instead.
void CMJCardManager::chiPengAt(int seat, int kind, _tagCOMB_CARD* group, int restore) {
    const char* op = kind == CMJCard::kChi ? "MJ_ChiPeng(chi)" : "MJ_ChiPeng(peng)";
    if (!validSeat(seat) || !groupRecordOk(group, op)) return;
    const int claimedSeat = seatOfChair(group->nCardChair, op);
    if (claimedSeat < 0) return;
    // Counts the seats from the claimer to the thrower, less one. For seat 3, a tile from seat 0
    // gives 0, from seat 1 gives 1 and from seat 2 gives 2. Its own tile gives 3 and is refused.
    // The second modulo is needed because the first can be negative.
    const int c = ((claimedSeat - seat - 1) % kSeats + kSeats) % kSeats;
    if (c > 2) {
        HC_LOGW("CMJCardManager::%s , seat %d claims its own tile", op, seat);
        return;
    }
    const int g = freeGroupBlock(seat);
    if (g < 0) {
        HC_LOGW("CMJCardManager::%s , no free group block at seat %d", op, seat);
        return;
    }
    CMJCard* hand[3] = {};
    CMJCard* claimed = nullptr;
    if (restore) {
        if (takeTopStanding(seat, 3, hand) != 3) {
            HC_LOGW("CMJCardManager::%s , seat %d has too few standing tiles", op, seat);
            return;
        }
        claimed = hand[2];
        hand[2] = nullptr;
    } else {
        // The thrown tile is checked before the hand is touched, so a failed claim does not cost
        // the seat any tiles.
        if (!thrownCard(claimedSeat)) {
            HC_LOGW("CMJCardManager::%s , no thrown tile at seat %d", op, claimedSeat);
            return;
        }
        if (seat == 3 && IN_IsOpen(3)) {
            // Both ids are looked up before either tile is removed, otherwise a missing second
            // tile would leave the first one taken out of the hand.
            if (IN_GetCardIndexByID(3, group->nBaseIDs[0]) < 0 ||
                IN_GetCardIndexByID(3, group->nBaseIDs[1]) < 0) {
                HC_LOGW("CMJCardManager::%s , own hand lacks %d or %d", op, group->nBaseIDs[0],
                        group->nBaseIDs[1]);
                return;
            }
            hand[0] = IN_RemoveOneCardByID(3, group->nBaseIDs[0]);
            hand[1] = IN_RemoveOneCardByID(3, group->nBaseIDs[1]);
            claimed = MJ_GetThrowCard(group->nCardChair);
            MJ_ArrangeToRight(3);
        } else {
            // A closed hand has no usable ids, so any two standing tiles serve; they get their ids
            // from the record further down.
            if (takeTopStanding(seat, 2, hand) != 2) {
                HC_LOGW("CMJCardManager::%s , seat %d has too few standing tiles", op, seat);
                return;
            }
            // The next standing tile becomes the one the seat must throw.
            const int k = IN_GetLeftActive(seat);
            // NTF_CardsThrow takes a closed seat's throw from slot 0 and gives up when it is
            // empty, so a tile has to be waiting there after the claim.
            if (k >= 1 && !m_pHand[seat][0]) {
                m_pHand[seat][0] = m_pHand[seat][k];
                m_pHand[seat][0]->m_nIndex = 0;
                m_pHand[seat][k] = nullptr;
            }
            claimed = MJ_GetThrowCard(group->nCardChair);
        }
    }
    hand[0]->m_nMJID = group->nBaseIDs[0];
    hand[1]->m_nMJID = group->nBaseIDs[1];
    claimed->m_nMJID = group->nCardID;
    placeGroup(seat, kind, g, c, hand, 2, claimed, claimedSeat);
}

// Lays a kong made from three hand tiles and another seat's thrown tile. It follows chiPengAt but
// moves no tile to slot 0: the seat catches a replacement next, and MJ_GetCatchCard needs that
// slot empty.
void CMJCardManager::mnGangAt(int seat, _tagCOMB_CARD* group, int restore) {
    const char* op = "MJ_MnGang";
    if (!validSeat(seat) || !groupRecordOk(group, op)) return;
    const int claimedSeat = seatOfChair(group->nCardChair, op);
    if (claimedSeat < 0) return;
    const int c = ((claimedSeat - seat - 1) % kSeats + kSeats) % kSeats;
    if (c > 2) {
        HC_LOGW("CMJCardManager::%s , seat %d claims its own tile", op, seat);
        return;
    }
    const int g = freeGroupBlock(seat);
    if (g < 0) {
        HC_LOGW("CMJCardManager::%s , no free group block at seat %d", op, seat);
        return;
    }
    CMJCard* hand[3] = {};
    CMJCard* claimed = nullptr;
    if (restore) {
        // A restore takes three standing tiles and gets the fourth from the pool. The pool is
        // asked only after the three were obtained, so a short hand costs no pool tile; if the
        // pool has none, the three are reset.
        if (takeTopStanding(seat, 3, hand) != 3 || !(claimed = takeFree())) {
            HC_LOGW("CMJCardManager::%s , seat %d: tiles missing for the kong", op, seat);
            for (CMJCard* t : hand)
                if (t) t->Reset(), t->Fresh();
            return;
        }
    } else {
        if (!thrownCard(claimedSeat)) {
            HC_LOGW("CMJCardManager::%s , no thrown tile at seat %d", op, claimedSeat);
            return;
        }
        if (seat == 3 && IN_IsOpen(3)) {
            // All three ids must be present before the first removal, so a refused kong leaves the
            // own hand whole.
            for (int i = 0; i < 3; ++i)
                if (IN_GetCardIndexByID(3, group->nBaseIDs[i]) < 0) {
                    HC_LOGW("CMJCardManager::%s , own hand lacks %d", op, group->nBaseIDs[i]);
                    return;
                }
            for (int i = 0; i < 3; ++i) hand[i] = IN_RemoveOneCardByID(3, group->nBaseIDs[i]);
        } else if (takeTopStanding(seat, 3, hand) != 3) {
            HC_LOGW("CMJCardManager::%s , seat %d has too few standing tiles", op, seat);
            return;
        }
        claimed = MJ_GetThrowCard(group->nCardChair);
    }
    for (int i = 0; i < 3; ++i) hand[i]->m_nMJID = group->nBaseIDs[i];
    claimed->m_nMJID = group->nCardID;
    placeGroup(seat, CMJCard::kKong, g, c, hand, 3, claimed, claimedSeat);
}

void CMJCardManager::MJ_ChiPeng(int seat, int kind, _tagCOMB_CARD* group, int restore) {
    // A seat outside 0 to 3 is ignored without a log line.
    switch (seat) {
        case 0:
            MJ_ChiPeng0(kind, group, restore);
            break;
        case 1:
            MJ_ChiPeng1(kind, group, restore);
            break;
        case 2:
            MJ_ChiPeng2(kind, group, restore);
            break;
        case 3:
            MJ_ChiPeng3(kind, group, restore);
            break;
        default:
            break;
    }
}
void CMJCardManager::MJ_ChiPeng0(int kind, _tagCOMB_CARD* group, int restore) {
    chiPengAt(0, kind, group, restore);
}
void CMJCardManager::MJ_ChiPeng1(int kind, _tagCOMB_CARD* group, int restore) {
    chiPengAt(1, kind, group, restore);
}
void CMJCardManager::MJ_ChiPeng2(int kind, _tagCOMB_CARD* group, int restore) {
    chiPengAt(2, kind, group, restore);
}
void CMJCardManager::MJ_ChiPeng3(int kind, _tagCOMB_CARD* group, int restore) {
    chiPengAt(3, kind, group, restore);
}

void CMJCardManager::MJ_MnGang(int seat, _tagCOMB_CARD* group, int restore) {
    switch (seat) {
        case 0:
            MJ_MnGang0(group, restore);
            break;
        case 1:
            MJ_MnGang1(group, restore);
            break;
        case 2:
            MJ_MnGang2(group, restore);
            break;
        case 3:
            MJ_MnGang3(group, restore);
            break;
        default:
            break;
    }
}
void CMJCardManager::MJ_MnGang0(_tagCOMB_CARD* group, int restore) {
    mnGangAt(0, group, restore);
}
void CMJCardManager::MJ_MnGang1(_tagCOMB_CARD* group, int restore) {
    mnGangAt(1, group, restore);
}
void CMJCardManager::MJ_MnGang2(_tagCOMB_CARD* group, int restore) {
    mnGangAt(2, group, restore);
}
void CMJCardManager::MJ_MnGang3(_tagCOMB_CARD* group, int restore) {
    mnGangAt(3, group, restore);
}

// Adds a fourth tile to a peng that already lies open, turning it into a kong in the same block.
// No new block is needed, because each one keeps its fourth slot for this.
void CMJCardManager::MJ_PnGang(int seat, _tagCOMB_CARD* group, int restore) {
    if (!validSeat(seat) || !groupRecordOk(group, "MJ_PnGang")) return;
    // The peng is matched by sort value, not by tile id.
    const int value = MJ_GetSortValueByMJID(group->nCardID);
    int top = -1;
    for (int t = 17; t >= 2; t -= 4) {
        CMJCard* c = m_pHand[seat][t];
        // Only a peng takes a fourth tile; a chi that starts with the same tile is not one.
        if (c && c->m_nShown && c->m_nGroupKind == CMJCard::kPeng &&
            MJ_GetSortValueByMJID(c->m_nMJID) == value) {
            top = t;
            break;
        }
    }
    // The fourth slot must be empty before a tile is taken, so a refusal changes nothing. A peng
    // in slots 13 to 11 gets its fourth tile in slot 10.
    if (top < 0 || top - 3 < 0 || m_pHand[seat][top - 3]) {
        HC_LOGW("CMJCardManager::MJ_PnGang , seat %d has no peng of %d", seat, group->nCardID);
        return;
    }
    CMJCard* added = nullptr;
    if (restore) {
        added = takeFree();
    } else if (IN_IsOpen(seat)) {
        added = IN_RemoveOneCardByID(seat, group->nCardID);
        // If the added tile came from the standing row, the caught tile is still in slot 0 and is
        // sorted in here, which frees the slot for the replacement tile.
        if (added) MJ_ArrangeToLeft(seat);
    } else {
        added = m_pHand[seat][0];
        m_pHand[seat][0] = nullptr;
    }
    if (!added) {
        HC_LOGW("CMJCardManager::MJ_PnGang , seat %d has no tile %d to add", seat, group->nCardID);
        return;
    }
    CMJCard* head = m_pHand[seat][top];
    // The three old tiles change kind as well; otherwise a later search would still find a peng in
    // this block.
    for (int s = top; s > top - 3; --s)
        if (CMJCard* c = m_pHand[seat][s]) c->m_nGroupKind = CMJCard::kKong;
    added->m_nShown = 1;
    added->m_nFaceUp = 1;
    added->m_nActive = 0;
    added->m_nMasked = 0;
    added->m_nArea = CMJCard::kAreaHand;
    added->m_nSeat = seat;
    added->m_dScale = groupScale(seat);
    added->m_nMJID = group->nCardID;
    added->m_nOrientation = oppoIndex(seat);
    added->m_nGroupKind = CMJCard::kKong;
    // The claim position and block number are copied from the top tile, so the kong still shows
    // where the peng was claimed from.
    added->m_nClaimPos = head->m_nClaimPos;
    added->m_nCount = head->m_nCount;
    added->m_nIndex = 3;
    m_pHand[seat][top - 3] = added;
    for (int s = top; s >= top - 3; --s) refresh(m_pHand[seat][s]);
}

void CMJCardManager::MJ_AnGang(int seat, _tagCOMB_CARD* group, int restore) {
    if (seat == 3)
        MJ_AnGang3(group, restore);
    else if (validSeat(seat))
        MJ_AnGang012(seat, group, restore);
}

namespace {

void clearGroupTile(CMJCard* t) {
    if (t) {
        t->Reset();
        t->Fresh();
    }
}

}  // namespace

// Lays a concealed kong for a seat whose tile ids may be unknown: any standing tiles are used and
// then given the recorded ids. The own seat comes here too, on a restore or when its hand is not
// open.
void CMJCardManager::MJ_AnGang012(int seat, _tagCOMB_CARD* group, int restore) {
    if (!validSeat(seat) || !groupRecordOk(group, "MJ_AnGang")) return;
    const int g = freeGroupBlock(seat);
    if (g < 0) {
        HC_LOGW("CMJCardManager::MJ_AnGang , no free group block at seat %d", seat);
        return;
    }
    CMJCard* tiles[4] = {};
    // With a tile in slot 0, three standing tiles and that one make the kong, which also empties
    // the slot for the replacement. With slot 0 empty, all four come from the standing row.
    if (restore || m_pHand[seat][0]) {
        if (takeTopStanding(seat, 3, tiles) != 3) {
            HC_LOGW("CMJCardManager::MJ_AnGang , seat %d has too few standing tiles", seat);
            return;
        }
        if (restore) {
            tiles[3] = takeFree();
        } else {
            tiles[3] = m_pHand[seat][0];
            m_pHand[seat][0] = nullptr;
        }
    } else if (takeTopStanding(seat, 4, tiles) != 4) {
        HC_LOGW("CMJCardManager::MJ_AnGang , seat %d has too few standing tiles", seat);
        return;
    }
    // Reached when a restore finds no free tile in the pool. The three tiles already taken out of
    // the hand are then reset.
    if (!tiles[3]) {
        HC_LOGW("CMJCardManager::MJ_AnGang , no fourth tile at seat %d", seat);
        for (CMJCard* t : tiles) clearGroupTile(t);
        return;
    }
    if (!blockFree(seat, g, 4, tiles, 4)) return;
    for (int i = 0; i < 3; ++i) tiles[i]->m_nMJID = group->nBaseIDs[i];
    tiles[3]->m_nMJID = group->nCardID;
    CMJGameData* data = gameData();
    const bool show = data && data->IsAnGangShow();
    const int top = 17 - 4 * g;
    for (int i = 0; i < 4; ++i) {
        CMJCard* t = tiles[i];
        t->m_nShown = 1;
        // The first three tiles stay face down. The fourth is turned up only if the game data
        // allows concealed kongs to be shown.
        t->m_nFaceUp = i == 3 && show ? 1 : 0;
        t->m_nActive = 0;
        t->m_nMasked = 0;
        t->m_nArea = CMJCard::kAreaHand;
        t->m_nSeat = seat;
        t->m_nOrientation = (seat + 2) % kSeats;
        // No tile was claimed, so the claim position is fixed at 1. MJ_AnGang3 tests this value
        // when it looks for the kong again.
        t->m_nClaimPos = 1;
        t->m_nGroupKind = CMJCard::kKong;
        t->m_nIndex = i;
        t->m_nCount = g;
        t->m_dScale = groupScale(seat);
        m_pHand[seat][top - i] = t;
        refresh(t);
    }
}

// Lays the own concealed kong. With an open hand the exact tiles are taken by id; otherwise
// MJ_AnGang012 does the work and the fourth tile is turned up afterwards.
void CMJCardManager::MJ_AnGang3(_tagCOMB_CARD* group, int restore) {
    if (!groupRecordOk(group, "MJ_AnGang")) return;
    if (restore || !IN_IsOpen(3)) {
        MJ_AnGang012(3, group, restore);
        // The own seat sees its concealed kong's fourth tile.
        for (int t = 14; t >= 2; t -= 4) {
            // Slots 14, 10, 6 and 2 hold the fourth tiles of blocks 0 to 3. A kong claimed from
            // another seat can also have claim position 1, but its tiles lie face up and so do not
            // match.
            CMJCard* c = m_pHand[3][t];
            if (c && c->m_nGroupKind == CMJCard::kKong && c->m_nClaimPos == 1 &&
                c->m_nMJID == group->nCardID && !c->m_nFaceUp) {
                c->m_nFaceUp = 1;
                refresh(c);
                break;
            }
        }
        return;
    }
    const int g = freeGroupBlock(3);
    if (g < 0) {
        HC_LOGW("CMJCardManager::MJ_AnGang , no free group block at the own seat");
        return;
    }
    const int ids[4] = {group->nBaseIDs[0], group->nBaseIDs[1], group->nBaseIDs[2], group->nCardID};
    // The four ids are checked before any tile leaves the hand, so a missing one ends the call
    // with nothing changed.
    for (int id : ids)
        if (IN_GetCardIndexByID(3, id) < 0) {
            HC_LOGW("CMJCardManager::MJ_AnGang , own hand lacks %d", id);
            return;
        }
    CMJCard* tiles[4];
    for (int i = 0; i < 4; ++i) tiles[i] = IN_RemoveOneCardByID(3, ids[i]);
    // A caught tile that is not part of the kong moves into the row here, leaving slot 0 empty for
    // the tile CatchCardForGang brings.
    MJ_ArrangeToLeft(3);
    if (!blockFree(3, g, 4, tiles, 4)) return;
    const int top = 17 - 4 * g;
    for (int i = 0; i < 4; ++i) {
        CMJCard* t = tiles[i];
        t->m_nMJID = ids[i];
        t->m_nShown = 1;
        // The own seat sees the fourth tile face up whatever IsAnGangShow says, unlike the kongs
        // MJ_AnGang012 lays for the other seats.
        t->m_nFaceUp = i == 3 ? 1 : 0;
        t->m_nActive = 0;
        t->m_nMasked = 0;
        t->m_nArea = CMJCard::kAreaHand;
        t->m_nSeat = 3;
        t->m_nOrientation = 1;
        t->m_nClaimPos = 1;
        t->m_nGroupKind = CMJCard::kKong;
        t->m_nIndex = i;
        t->m_nCount = g;
        t->m_dScale = groupScale(3);
        m_pHand[3][top - i] = t;
        refresh(t);
    }
}

// --- replies and notifications

void CMJCardManager::RSP_CardsPeng(_tagCOMB_CARD* group) {
    MJ_ChiPeng(3, CMJCard::kPeng, group, 0);
    IN_UpdateHandCard(3);
}

void CMJCardManager::RSP_CardsChi(_tagCOMB_CARD* group) {
    MJ_ChiPeng(3, CMJCard::kChi, group, 0);
    IN_UpdateHandCard(3);
}

// Lays the own kong but catches no replacement tile; that is left to CatchCardForGang. An unknown
// code returns before the hand is updated.
void CMJCardManager::RSP_CardsGang(int code, _tagCOMB_CARD* group) {
    switch (code) {
        case 25:
            MJ_MnGang(3, group, 0);
            break;
        case 26:
            MJ_PnGang(3, group, 0);
            IN_UnMaskCards();
            break;
        case 27:
            MJ_AnGang(3, group, 0);
            IN_UnMaskCards();
            break;
        default:
            return;
    }
    IN_UpdateHandCard(3);
}

void CMJCardManager::NTF_CardPeng(_tagCOMB_CARD* group) {
    if (!groupRecordOk(group, "NTF_CardPeng")) return;
    // Two chairs are in the record: head.nChairNO is the one making the meld, while nCardChair,
    // read in chiPengAt, is the one whose thrown tile is claimed.
    const int seat = seatOfChair(group->head.nChairNO, "NTF_CardPeng");
    if (seat < 0) return;
    MJ_ChiPeng(seat, CMJCard::kPeng, group, 0);
    IN_UpdateHandCard(seat);
}

void CMJCardManager::NTF_CardChi(_tagCOMB_CARD* group) {
    if (!groupRecordOk(group, "NTF_CardChi")) return;
    const int seat = seatOfChair(group->head.nChairNO, "NTF_CardChi");
    if (seat < 0) return;
    MJ_ChiPeng(seat, CMJCard::kChi, group, 0);
    IN_UpdateHandCard(seat);
}

void CMJCardManager::NTF_CardGang(int id, _tagCOMB_CARD* group) {
    if (!groupRecordOk(group, "NTF_CardGang")) return;
    const int seat = seatOfChair(group->head.nChairNO, "NTF_CardGang");
    if (seat < 0) return;
    switch (id) {
        case GS_CARD_MN_GANG:
            MJ_MnGang(seat, group, 0);
            break;
        case GS_CARD_PN_GANG:
            MJ_PnGang(seat, group, 0);
            break;
        case GS_CARD_AN_GANG:
            MJ_AnGang(seat, group, 0);
            break;
        default:
            break;
    }
    IN_UpdateHandCard(seat);
    // The replacement tile is caught only after the kong is laid, because the kong may use up the
    // tile in slot 0 and MJ_GetCatchCard refuses a seat where that slot is filled.
    MJ_GetCatchCard(seat, group->nCardNO, group->nCardGot);
    countDown();
}

// Takes a flower tile out of the own hand and returns it to the pool. The second argument is not
// read, so no replacement tile is placed here.
void CMJCardManager::RSP_CardsHua(int id, _tagCARD_CAUGHT*) {
    if (IN_GetCardIndexByID(3, id) < 0 || !IN_IsNeedThrow(3)) return;
    if (CMJCard* c = IN_RemoveOneCardByID(3, id)) {
        c->Reset();
        c->Fresh();
    }
    IN_UnMaskCards();
    MJ_ArrangeToLeft(3);
    IN_UpdateHandCard(3);
}

void CMJCardManager::NTF_CardHua(_tagHUA_CARD* hua) {
    if (!hua) return;
    const int seat = seatOfChair(hua->head.nChairNO, "NTF_CardHua");
    if (seat < 0) return;
    // In a closed hand the flower cannot be found by id, so the tile in slot 0 stands for it. An
    // open hand removes the exact tile and sorts the caught one in. Either way slot 0 has to be
    // empty for the replacement caught below.
    if (!IN_IsOpen(seat)) {
        if (CMJCard* c = m_pHand[seat][0]) {
            m_pHand[seat][0] = nullptr;
            c->Reset();
            c->Fresh();
        }
    } else {
        if (CMJCard* c = IN_RemoveOneCardByID(seat, hua->nCardID)) {
            c->Reset();
            c->Fresh();
        }
        MJ_ArrangeToLeft(seat);
        IN_UpdateHandCard(seat);
    }
    MJ_GetCatchCard(seat, hua->nCardNO, hua->nCardGot);
    countDown();
}

// --- end of hand

void CMJCardManager::layOpen(int seat, int fromSlot) {
    // The first pass turns melds face up too, which reveals concealed kongs. The second changes
    // the layout of standing tiles only, so melds keep their block places.
    for (int k = fromSlot; k < RUL_GetMaxInHandCount() && k < kHandSlots; ++k)
        if (CMJCard* c = m_pHand[seat][k]) c->m_nFaceUp = 1;
    for (int k = fromSlot; k < RUL_GetMaxInHandCount() && k < kHandSlots; ++k) {
        CMJCard* c = m_pHand[seat][k];
        if (!c || c->m_nGroupKind != CMJCard::kStanding) continue;
        c->m_nShown = 1;
        c->m_nActive = 0;
        c->m_nArea = CMJCard::kAreaLaidDown;
        c->m_nOrientation = oppoIndex(seat);
        c->m_nIndex = k;
        c->m_nCount = RUL_GetInitInHandCount();
        if (seat == 0 || seat == 2) c->m_dScale = m_dHeightRatio * 0.75;
    }
}

// The flag given to MJ_FillInHandCard and the starting slot belong together: 0 goes with slot 1,
// leaving slot 0 out, and 1 goes with slot 0 in the two variants below. A hand that was not filled
// is not laid open.
void CMJCardManager::MJ_TanPai(int seat, int* ids) {
    if (MJ_FillInHandCard(seat, 0, ids) > 0) layOpen(seat, 1);
}

void CMJCardManager::MJ_TanPaiAll(int seat, int* ids) {
    if (MJ_FillInHandCard(seat, 1, ids) > 0) layOpen(seat, 0);
}

void CMJCardManager::MJ_TanPaiQGAll(int seat, int tile, int* ids) {
    if (MJ_FillInHandCard(seat, 1, ids) <= 0) return;
    CMJCard* found = handCard(seat, IN_GetCardIndexByID(seat, tile));
    CMJCard* zero = handCard(seat, 0);
    // Brings the given tile to slot 0 by swapping ids, while the tile objects stay where they are.
    // If the tile is not found, the hand is laid open unchanged.
    if (found && zero) {
        const int id = found->m_nMJID;
        found->m_nMJID = zero->m_nMJID;
        zero->m_nMJID = id;
    }
    layOpen(seat, 0);
}

// Shows a given tile in slot 0 of a laid-down hand, taking one from the pool if the slot is empty.
// It does not redraw; NTF_GameWin does that through IN_UpdateHandCard.
void CMJCardManager::MJ_TanPaiZero(int seat, int id) {
    if (!validSeat(seat)) return;
    CMJCard* c = m_pHand[seat][0];
    if (!c) {
        c = takeFree();
        if (!c) return;
        m_pHand[seat][0] = c;
    }
    c->m_nMJID = id;
    c->m_nFaceUp = 1;
    c->m_nShown = 1;
    c->m_nActive = 0;
    c->m_nGroupKind = CMJCard::kStanding;
    c->m_nArea = CMJCard::kAreaLaidDown;
    c->m_nSeat = seat;
    c->m_nOrientation = oppoIndex(seat);
    c->m_nIndex = 0;
    c->m_nCount = RUL_GetInitInHandCount();
    c->m_dScale = seat == 0 || seat == 2 ? m_dHeightRatio * 0.75 : c->m_dScale;
}

// Lays open each hand from the final tiles in the game data. The data and the win marks are
// indexed by chair, the hands by seat, so both numbers are needed in the loop.
void CMJCardManager::NTF_GameWin(_tagGAME_WIN_MJ* win) {
    if (!win) return;
    IN_UnMaskCards();
    CMJGameData* data = gameData();
    if (!data) return;
    for (int chair = 0; chair < m_nChairCount && chair < kSeats; ++chair) {
        const int seat = seatOfChair(chair, "NTF_GameWin");
        if (seat < 0) continue;
        int ids[64], sorted[32];
        MJ_ClearCards(ids, 64);
        MJ_ClearCards32(sorted);
        data->GetChairCards(chair, ids);
        MJ_SortCardByValue(ids, sorted, 32);
        if (win->nWinMarks[chair] < 1) {
            // A seat that has not won and is not due to throw has no tile for slot 0. One due to
            // throw shows its extra tile too, and nHuShowApart decides whether the winning tile is
            // moved to slot 0.
            if (!IN_IsNeedThrow(seat))
                MJ_TanPai(seat, sorted);
            else if (win->nHuShowApart == -1)
                MJ_TanPaiAll(seat, sorted);
            else
                MJ_TanPaiQGAll(seat, win->nHuCard, sorted);
        } else {
            // After a self-drawn win the tile is already among the winner's own ids. One copy is
            // struck out, because MJ_TanPaiZero shows it in slot 0 and it would otherwise appear
            // twice. Just the first match goes, so equal ids elsewhere stay.
            if (data->IsZiMoHu()) {
                for (int i = 0; i < 32; ++i)
                    if (sorted[i] == win->nHuCard) {
                        sorted[i] = -1;
                        break;
                    }
            }
            MJ_TanPai(seat, sorted);
            MJ_TanPaiZero(seat, win->nHuCard);
        }
        IN_UpdateHandCard(seat);
    }
}

// --- touch on the own hand

void CMJCardManager::testBeganMask(engine::Touch*, int) {}

void CMJCardManager::testTouchMoved(engine::Touch*, int) {}

// Works in two taps: the first raises a tile and returns -1, the second on the same tile returns
// its slot. A tap elsewhere lowers the raised tile. Melds, hidden and masked tiles do not react.
int CMJCardManager::testTouchEnd(engine::Touch* touch, int) {
    auto eligible = [this](int k) -> CMJCard* {
        CMJCard* c = m_pHand[3][k];
        return c && c->m_nShown && c->m_nActive && !c->m_nMasked ? c : nullptr;
    };
    CMJCard* touched = nullptr;
    int touchedSlot = -1;
    // A null touch skips the search and so counts as a tap outside the hand.
    for (int k = 0; k <= 13 && touch; ++k) {
        CMJCard* c = eligible(k);
        if (c && c->containsTouchLocation(touch)) {
            touched = c;
            touchedSlot = k;
            break;
        }
    }
    if (touched && touched->isSelected()) return touchedSlot;
    if (touched && touched->m_nIndex != -1) {
        m_nRaisedIndex = touched->m_nIndex;
        // Any earlier selection is cleared and the tiles are redrawn before the offsets below,
        // which are added to the current positions.
        for (int k = 0; k <= 13; ++k)
            if (CMJCard* c = eligible(k)) {
                c->m_bSelected = false;
                c->Fresh();
            }
        // Makes room around the raised tile. With m_nIndex 5 raised, the tiles with index 0 to 4
        // shift by 12 in x, and the raised one moves by 6 in x and 20 in y.
        for (int k = 0; k <= 13; ++k) {
            CMJCard* c = eligible(k);
            if (c && c != touched && c->m_nIndex < m_nRaisedIndex)
                c->setPosition(c->getPositionX() + 12, c->getPositionY());
        }
        touched->m_bSelected = true;
        touched->LoadBigHandCard();
        touched->setPosition(touched->getPositionX() + 6, touched->getPositionY() + 20);
        return -1;
    }
    // No tile was picked, so the row closes again: the raised tile is redrawn without its
    // selection and the others glide back to their regular x.
    m_nRaisedIndex = -1;
    for (int k = 0; k <= 13; ++k) {
        CMJCard* c = eligible(k);
        if (!c) continue;
        if (c->isSelected()) {
            c->m_bSelected = false;
            c->Fresh();
            continue;
        }
        // moveHandTo does not stop an earlier move, so it is done here; otherwise two moves would
        // pull the tile at the same time.
        c->stopActionByTag(kMoveActionTag);
        moveHandTo(c, c->IN_GetCardPosition().x, c->getPositionY());
    }
    return -1;
}

// Glides a tile to a position in 0.1 seconds. The tag is what lets testTouchEnd and RSP_CardsThrow
// stop the move before it ends.
void CMJCardManager::moveHandTo(CMJCard* card, float x, float y) {
    engine::Action* move = engine::MoveTo::create(0.1f, engine::Point(x, y));
    if (!move) return;
    move->setTag(kMoveActionTag);
    card->runAction(move);
}
