/*
 * Runs the tiles of a mahjong table: it builds a fixed pool of tile sprites, moves them between
 * hands, thrown tiles and discards as the table reports draws, throws, kongs and wins, and judges
 * the player's own hand. Seat 3 is the player's own, and its slot 0 takes the freshly drawn tile
 * while slots 1 up hold the rest. Table messages first change the tile fields, and a refresh then
 * redraws from them. Masks, which stop a tile from being picked, are rebuilt by IN_UnMaskCards
 * after each own throw. The marks in m_nTanMarks run parallel to the own slots, so code that moves
 * tiles has to move marks too. Questions about waiting hands go to a temporary CGameTable filled
 * with tile counts.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <cstring>

#include "game/CGameApp.h"
#include "game/CGameCard.h"
#include "game/CGameInfoEx.h"
#include "game/CGameTable.h"
#include "hall/ui/NumberLabel.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/SpriteBatchNode.h"
#include "table/framework/IBaseGame.h"
#include "table/mahjong/CMJGameData.h"
#include "table/mahjong/IMJGame.h"
#include "table/mahjong/MjClaims.h"
#include "table/mahjong/MjTiles.h"

namespace {

// A full hand is 14 tiles: slot 0 for the drawn one and slots 1 to 13 for the others. Loops over
// the playable hand stop here.
constexpr int kInit = 14;
// Upper bound of the slots that a hand scan looks at. It is larger than kInit, so scans up to it
// must expect empty slots.
constexpr int kMax = 18;
// Last argument of CalcTingEX in GetAutoTan, which compares the returned values. The kong check
// passes 0 instead, as it compares only the lists of waits.
constexpr unsigned int kEstimate = LQDZ_WIN_ESTIMATE;

// Compares two lists of waits that end with -1, entry by entry, so the same waits in another order
// count as different. Both arrays need LQDZ_TING_CANDIDATES + 1 entries. Two empty lists are
// equal, since both start with -1.
bool sameList(const int* a, const int* b) {
    for (int i = 0; i < LQDZ_TING_CANDIDATES + 1; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == -1) return true;
    }
    return true;
}

// Counts the entries before the first -1 and stops at LQDZ_TING_CANDIDATES, so a list without an
// end mark cannot lead the loop past the array.
int listLength(const int* a) {
    int n = 0;
    while (n < LQDZ_TING_CANDIDATES && a[n] != -1) ++n;
    return n;
}

// The first tile id of a count-array index of the three suits.
int firstIdOfIndex(int index) {
    // Each suit covers 36 ids and ten indexes, of which the tenth is no tile. Index 12 gives 11 /
    // 10 * 36 + 2 - 1 = 37. Index 10 would give -1, so callers have to skip the multiples of 10.
    return (index - 1) / 10 * 36 + index % 10 - 1;
}

}  // namespace

// Creates no sprites; those come with CreateCards. The marks start cleared and the weights are
// loaded here, so the throw suggestion works from the first hand on.
GameManager::GameManager(engine::Node* sceneNode, IBaseGame* scene, IMJGame* mjScene, ILqdzGame* lqdzScene)
    : CMJCardManager(sceneNode, scene, mjScene), m_pLqdzScene(lqdzScene) {
    m_nWeiDengID = -1;
    m_pRules = new CGameTable();
    for (int& m : m_nTanMarks) m = 0;
    LoadAI();
}

// The indicator was retained in CreateCards, and this release balances it. The rule table is a
// plain object owned by this class alone, hence the delete.
GameManager::~GameManager() {
    delete m_pRules;
    HC_SAFE_RELEASE(m_pIndicator);
}

// Points used by OPE_GetWeight, where only their proportions matter. A triplet (200) equals two
// complete sequences, since a sequence scores twice m_nSequenceWeight. The open weight of 5 is a
// small bonus for a pair or triplet of which another copy may still turn up.
void GameManager::LoadAI() {
    m_nSuitWeight = 1;
    m_nPairWeight = 100;
    m_nTripletWeight = 200;
    m_nSequenceWeight = 50;
    m_nOpenWeight = 5;
}

// --- helpers

CGameWinApp* GameManager::getGameWinApp() {
    // The base manager's application object comes first; the game's own shared one steps in when
    // the base has none.
    CGameWinApp* app = CMJCardManager::getGameWinApp();
    return app ? app : CGameApp::sharedVqGameWinApp();
}

// Gives null when the game data is missing or is of another class. tableInfo passes that null on,
// so its callers test the result before reading table state.
CGameInfoEx* GameManager::infoEx() {
    return dynamic_cast<CGameInfoEx*>(gameData());
}

TABLE_INFO* GameManager::tableInfo() {
    CGameInfoEx* info = infoEx();
    return info ? info->GetGameTableInfo() : nullptr;
}

// The cast relies on CreateCards filling the pool with CGameCard objects only. A tile of another
// class put into a hand of seat 3 would break it.
CGameCard* GameManager::own(int slot) const {
    return static_cast<CGameCard*>(handCard(3, slot));
}

// Returns a tile only while it is still part of the playable hand. Tiles laid down keep their slot
// but have m_nActive at 0, so they come back as null here, just like an empty slot.
CGameCard* GameManager::ownFree(int slot) const {
    CGameCard* c = own(slot);
    return c && c->m_nShown && c->m_nActive ? c : nullptr;
}

// Turns a tile id into the index used by the count arrays, which is the same for all copies of a
// face. Ids outside 0 to 151, such as the unset -1, give -1, so callers test for x > 0 before they
// index an array.
int GameManager::indexOf(int id) const {
    if (id < 0 || id > 151) return -1;
    return MJ_CalcIndexByID(id, static_cast<unsigned int>(kGameFlags));
}

// One of the three flags on the own chair is enough. Once it holds, the hand is fixed:
// IN_UnMaskCards leaves only slot 0 free, and OPE_GetUselessCard no longer weighs tiles.
bool GameManager::isDeclared() {
    TABLE_INFO* t = tableInfo();
    if (!t) return false;
    const int chair = ownChair();
    return t->bSing[chair] || t->bDance[chair] || t->bTianJiao[chair];
}

// Matches by face and not by id, so one listed tile covers all its copies. The test for a negative
// index matters because a listed id that is out of range also maps to -1 and would otherwise match
// an unknown tile.
bool GameManager::inLayOpenList(int index) {
    TABLE_INFO* t = tableInfo();
    if (!t || index < 0) return false;
    for (int id : t->nTanCards)
        if (id != -1 && indexOf(id) == index) return true;
    return false;
}

// Replaces the own chair's hand counts in the table with the n given tiles. Tiles without a valid
// index are left out, so the table may count fewer than n. The limits of 0 and 20 are the same
// ones that the other rule queries here set by hand.
void GameManager::fillRules(CGameTable& table, const int* ids, int n) {
    const int chair = ownChair();
    std::memset(table.m_nHandCards[chair], 0, sizeof table.m_nHandCards[chair]);
    for (int i = 0; i < n; ++i) {
        const int x = indexOf(ids[i]);
        if (x > 0 && x < MJ_INDEX_COUNT) ++table.m_nHandCards[chair][x];
    }
    table.m_nMinFan = 0;
    table.m_nMaxFan = 20;
}

// Without a scene the answer is 0, which the callers read as a hand that has not won.
int GameManager::huKind(int chair) {
    return m_pLqdzScene ? m_pLqdzScene->GetHuKind(chair) : 0;
}

// Without a scene the answer is -1, meaning no winning tile. Callers test for this before they
// compare ids, because -1 is also the filler of unused list entries.
int GameManager::huCard(int chair) {
    return m_pLqdzScene ? m_pLqdzScene->GetHuCard(chair) : -1;
}

// --- creation

bool GameManager::CreateCards() {
    // The batch node marks the work as done, so a repeated call adds no second set of sprites.
    if (m_pBatch) return true;
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("game_card_all_new.pvr.ccz", 120);
    if (!batch) {
        HC_LOGW("GameManager::CreateCards , no tile texture");
        return false;
    }
    // The batch joins the scene only at the end of this method. Until then this reference keeps it
    // alive.
    batch->retain();
    m_pBatch = batch;
    engine::Director* director = engine::Director::getInstance();
    const engine::Point origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    for (int i = 0; i < kPoolSize; ++i) {
        CGameCard* card = CGameCard::createGameCardWithSpriteFrame(1, 0, 0, "hand_normal_base.png");
        if (!card) {
            HC_LOGW("GameManager::CreateCards , tile %d not created", i);
            return false;
        }
        card->setVisible(false);
        card->Reset();
        // The z-order rises with the pool position, so tiles that overlap have a fixed drawing
        // order from the start.
        batch->addChild(card, kPoolSize + i);
        m_pPool[i] = card;
    }
    static const char* const kShadowFrame[3] = {"cfleft_shadow.png", "cfmiddle_shadow.png",
                                                "cfright_shadow.png"};
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* shadow = engine::Sprite::createWithSpriteFrameName(kShadowFrame[i]);
        if (!shadow) continue;
        shadow->setVisible(false);
        if (m_pSceneNode) m_pSceneNode->addChild(shadow, 1000, kShadowTag[i]);
        m_pShadow[i] = shadow;
    }
    // The three shadow pieces form one strip: left and right keep their size at the screen edges,
    // and the middle one is stretched. With a screen of 960, side pieces of 30 and a middle of 10,
    // its scale is (960 - 60) / 10 = 90. A missing piece counts as width 0.
    const float y = origin.y + 66;
    const float leftW = m_pShadow[0] ? m_pShadow[0]->getContentSize().width : 0;
    const float rightW = m_pShadow[2] ? m_pShadow[2]->getContentSize().width : 0;
    if (m_pShadow[0]) {
        m_pShadow[0]->setAnchorPoint(engine::Point(0, 0));
        m_pShadow[0]->setPosition(origin.x, y);
    }
    if (m_pShadow[2]) {
        m_pShadow[2]->setAnchorPoint(engine::Point(1, 0));
        m_pShadow[2]->setPosition(origin.x + size.width, y);
    }
    if (m_pShadow[1]) {
        const float mw = m_pShadow[1]->getContentSize().width;
        m_pShadow[1]->setAnchorPoint(engine::Point(0.5f, 0));
        m_pShadow[1]->setPosition(origin.x + size.width / 2, y);
        if (mw > 0) m_pShadow[1]->setScaleX((size.width - leftW - rightW) / mw);
    }

    // The WeiDeng indicator in the top-left corner, and the wall counter beside it.
    m_pIndicator = CGameCard::createGameCardWithSpriteFrame(1, 0, 0, "hand_pgc_base.png");
    const float top = origin.y + size.height;
    // right is a running cursor that moves on by the width of each part placed, and middle is the
    // line on which the indicator and the words are centred. When a sprite is missing, the cursor
    // stays where it is and the next part closes up.
    float right = origin.x + 10;
    float middle = top - 8;
    if (m_pIndicator) {
        m_pIndicator->retain();
        m_pIndicator->m_nArea = CMJCard::kAreaShow;
        m_pIndicator->setAnchorPoint(engine::Point(0, 1));
        m_pIndicator->setPosition(origin.x + 10, top - 8);
        m_pIndicator->LoadWeiCard();
        m_pIndicator->setVisible(false);
        if (m_pSceneNode) m_pSceneNode->addChild(m_pIndicator, 2, kIndicatorTag);
        right += m_pIndicator->getContentSize().width;
        middle -= m_pIndicator->getContentSize().height / 2;
    }
    m_pCounter = NumberLabel::create("game_leftcard_num.plist", "game_leftcard_num.png", "game_leftcard_");
    // The counter is used through its member for as long as the game runs, so it is held in
    // addition to the reference of its parent node.
    if (m_pCounter) m_pCounter->retain();
    engine::Sprite* sheng = engine::Sprite::createWithSpriteFrameName("word_sheng.png");
    engine::Sprite* zhang = engine::Sprite::createWithSpriteFrameName("word_zhang.png");
    engine::Sprite* parts[3] = {sheng, m_pCounter, zhang};
    const int tags[3] = {kWordShengTag, kCounterTag, kWordZhangTag};
    for (int i = 0; i < 3; ++i) {
        if (!parts[i]) continue;
        parts[i]->setAnchorPoint(engine::Point(0, 0.5f));
        parts[i]->setVisible(false);
        if (m_pSceneNode) m_pSceneNode->addChild(parts[i], 2, tags[i]);
    }
    if (sheng) {
        sheng->setPosition(right + 2, middle);
        right += 2 + sheng->getContentSize().width;
    }
    if (m_pCounter) m_pCounter->setPosition(right + 2, middle);
    // Has to follow the loop that adds the parts, because the last word is looked up by its tag in
    // the scene node.
    placeCounterWords();
    if (m_pSceneNode) m_pSceneNode->addChild(batch, kBatchZ, kBatchTag);
    return true;
}

// Puts the last word right behind the number. The counter is anchored at its left edge, so its x
// plus its scaled width is its right edge. That edge moves when the number loses a digit, as from
// 100 to 99, so this has to run after each change of the number.
void GameManager::placeCounterWords() {
    if (!m_pSceneNode || !m_pCounter) return;
    engine::Node* zhang = m_pSceneNode->getChildByTag(kWordZhangTag);
    if (!zhang) return;
    const float edge =
        m_pCounter->getPositionX() + m_pCounter->getContentSize().width * m_pCounter->getScaleX();
    zhang->setPosition(edge + 2, m_pCounter->getPositionY());
}

// Takes one tile off the wall count through the base class, then moves the word, since the number
// may have become narrower.
void GameManager::counterDown() {
    countDown();
    placeCounterWords();
}

// --- WeiDeng indicator

void GameManager::ShowWeiDengCard() {
    if (!m_pIndicator) return;
    m_pIndicator->m_nMJID = m_nWeiDengID == -1 ? CMJCard::kUnknownID : m_nWeiDengID;
    m_pIndicator->m_nFaceUp = 1;
    m_pIndicator->Fresh();
    m_pIndicator->LoadWeiCard();
    m_pIndicator->setVisible(true);
}

// Shows the tile that came with a message. Only suit tiles, ids 0 to 107, or the unknown id are
// accepted; on another id the indicator stays as it was. The same tile already on show is not
// loaded again. The id goes to the indicator alone, and m_nWeiDengID keeps its value.
void GameManager::ShowWeiDengCard(int id) {
    if (!m_pIndicator) return;
    if (id == -1) id = CMJCard::kUnknownID;
    if (id != CMJCard::kUnknownID && (id < 0 || id > 107)) {
        HC_LOGW("GameManager::ShowWeiDengCard , tile %d out of range", id);
        return;
    }
    if (m_pIndicator->isVisible() && m_pIndicator->m_nMJID == id) return;
    m_pIndicator->m_nMJID = id;
    m_pIndicator->m_nFaceUp = 1;
    m_pIndicator->Fresh();
    m_pIndicator->LoadWeiCard();
    m_pIndicator->setVisible(true);
}

void GameManager::HideWeiDengCard() {
    if (m_pIndicator) m_pIndicator->setVisible(false);
}

// --- play

void GameManager::OPE_StartPlay() {
    // The count is read from the wall itself, and later draws only subtract from it. The words are
    // placed last because their position depends on the width of the number just set.
    WA_ShowWallCard(0);
    m_nWallRemaining = WA_GetWallCardCount();
    if (m_pCounter) m_pCounter->setNumber(m_nWallRemaining);
    if (m_pSceneNode)
        for (int tag : {kWordShengTag, kCounterTag, kWordZhangTag})
            if (engine::Node* n = m_pSceneNode->getChildByTag(tag)) n->setVisible(true);
    placeCounterWords();
}

// Handles the player's own draw. Thrown tiles of all seats go to the discards first, and a drag
// still under way is reset before the new tile slides in, so the hand is at rest when it arrives.
void GameManager::RSP_CardsCatch(_tagCARD_CAUGHT* caught) {
    if (!caught) return;
    for (int d = 0; d < kSeats; ++d) {
        if (!m_pThrown[d]) continue;
        CA_ThrowToCastoff(d);
        CA_UpdateCastoffCard(d);
    }
    ResetDragCard();
    ShowWeiDengCard(caught->nWeiDengID);
    slideInOwnCatch(*caught);
    counterDown();
}

void GameManager::NTF_CardCaught(_tagCARD_CAUGHT* caught) {
    if (!caught) return;
    const int seat = seatOfChair(caught->nChairNO, "NTF_CardCaught");
    if (seat < 0) return;
    // The tile on show belongs to the chair that was active before this draw. If the scene cannot
    // name that chair, or it maps to no seat, the seat before the drawing one is taken.
    int before = -1;
    const int pre = m_pLqdzScene ? m_pLqdzScene->GetPreActiveChair() : -1;
    if (pre >= 0 && pre < m_nChairCount && m_pMJScene) before = m_pMJScene->RUL_GetDrawIndexByChairNO(pre);
    if (!validSeat(before)) before = prevIndex(seat);
    if (before >= 0) {
        CA_ThrowToCastoff(before);
        CA_UpdateCastoffCard(before);
    }
    MJ_GetCatchCard(seat, caught->nCardNO, caught->nCardID);
    IN_UpdateHandCard(seat);
    ShowWeiDengCard(caught->nWeiDengID);
    counterDown();
}

// Lays the kong first and then gives the seat its replacement tile from the same record, so one
// message covers both and the counter falls by one. An id that is none of the three kinds lays
// nothing, but the replacement tile is still taken.
void GameManager::NTF_CardGang(int id, _tagCOMB_CARD* group) {
    if (!groupRecordOk(group, "NTF_CardGang")) return;
    const int seat = seatOfChair(group->head.nChairNO, "NTF_CardGang");
    if (seat < 0) return;
    switch (id) {
        case GS_CARD_MN_GANG:
            MJ_MnGang(seat, group, 0);
            IN_UpdateHandCard(seat);
            break;
        case GS_CARD_PN_GANG:
            MJ_PnGang(seat, group, 0);
            IN_UpdateHandCard(seat);
            break;
        case GS_CARD_AN_GANG:
            MJ_AnGang(seat, group, 0);
            IN_UpdateHandCard(seat);
            break;
        default:
            break;
    }
    ShowWeiDengCard(group->nWeiDengID);
    MJ_GetCatchCard(seat, group->nCardNO, group->nCardGot);
    counterDown();
}

// Own replacement tile after a kong, placed without the slide of a normal draw. A joker is
// announced right here, whereas CatchCardCallBack does the same for the tile in slot 0.
void GameManager::CatchCardForGang(_tagCARD_CAUGHT_EX* caught) {
    if (!caught) return;
    CMJCard* c = MJ_GetCatchCard(3, caught->nCardNO, caught->nCardID);
    ShowWeiDengCard(caught->nWeiDengID);
    counterDown();
    if (c && MJ_IsJoker(c->m_nMJID) && RUL_IsFlashJoker() && m_pMJScene) m_pMJScene->OPE_FlashJoker();
}

// Looks at the tile just drawn in slot 0. If its face is in the table's nTanCards list it is
// masked, so that it cannot be picked for a throw. A declared hand leaves before that step,
// because there the drawn tile is the one that must stay playable.
void GameManager::CatchCardCallBack() {
    CMJCard* c = m_pHand[3][0];
    if (c && MJ_IsJoker(c->m_nMJID) && RUL_IsFlashJoker() && m_pMJScene) m_pMJScene->OPE_FlashJoker();
    if (isDeclared()) return;
    if (c && c->m_nShown && c->m_nActive && inLayOpenList(indexOf(c->m_nMJID))) {
        c->m_nMasked = 1;
        refresh(c);
    }
}

void GameManager::RSP_CardsThrow(int id) {
    // A throw is carried out only if the tile is in the own hand and the seat really has to throw.
    // A repeated answer therefore finds no tile and changes nothing.
    if (IN_GetCardIndexByID(3, id) < 0 || !IN_IsNeedThrow(3)) return;
    CMJCard* c = IN_RemoveOneCardByID(3, id);
    if (!c) return;
    // A slide or move still running would go on setting the position of the tile after it has left
    // the hand.
    c->stopActionByTag(kMoveActionTag);
    c->stopActionByTag(kCatchActionTag);
    c->m_nMasked = 0;
    c->m_nZOrder = 3000;
    c->m_nArea = CMJCard::kAreaThrown;
    // A thrown tile still on show goes to the discards first, so no tile is left without a place.
    CA_ThrowToCastoff(3);
    m_pThrown[3] = c;
    refresh(c);
    // Closes the gap left by the tile, then works out the masks anew, since they depend on which
    // tiles are in which slot.
    MJ_ArrangeToLeft(3);
    IN_UnMaskCards();
}

// Only tidies the hand and the masks. The id is ignored, and no tile leaves the hand here.
void GameManager::RSP_CardsThrow2(int) {
    MJ_ArrangeToLeft(3);
    IN_UnMaskCards();
}

void GameManager::TH_SetThrow() {
    CMJCardManager::TH_SetThrow();
}

// --- hands

void GameManager::IN_SetInHand() {
    CMJGameData* data = gameData();
    if (!data) return;
    if (data->IsWaitThrow()) {
        const int seat = seatOfChair(data->GetCurrentChairNO(), "IN_SetInHand");
        if (seat >= 0 && !m_pHand[seat][0]) {
            if (CMJCard* c = takeFree()) {
                c->m_nShown = 1;
                c->m_nActive = 1;
                c->m_nSeat = seat;
                c->m_nIndex = 0;
                c->m_nArea = CMJCard::kAreaHand;
                c->m_nCount = kInit;
                c->m_dScale = handScale(seat);
                m_pHand[seat][0] = c;
            }
        }
    }
    const int chair = ownChair();
    const int kind = huKind(chair);
    CMJCard* zero = m_pHand[3][0];
    // A won hand starts at slot 0 only where slot 0 holds a tile; otherwise no tile would be shown.
    const int first = zero && (zero->m_nShown || kind != 0) ? 0 : 1;
    int n = data->GetCardCount(chair);
    // The count comes from outside and bounds the loop over the slots, so it is limited to 0 to 18
    // before use.
    if (n < 0 || n > kMax) {
        HC_LOGW("GameManager::IN_SetInHand , own tile count %d out of range", n);
        n = n < 0 ? 0 : kMax;
    }
    int ids[kHandSlots];
    MJ_ClearCards32(ids);
    CGameWinApp* app = getGameWinApp();
    const bool lookOn = app && app->IsLookOn();
    if (!lookOn) {
        data->GetMyChairCards(ids);
        if (kind == 2) {
            // For a win of kind 2 the winning tile is shown apart from the hand, so its first copy
            // is taken out and the rest moves up. Other copies of that face stay.
            const int won = huCard(chair);
            for (int i = 0; i < kHandSlots; ++i)
                if (ids[i] == won && won != -1) {
                    for (int j = i; j + 1 < kHandSlots; ++j) ids[j] = ids[j + 1];
                    ids[kHandSlots - 1] = -1;
                    break;
                }
        }
    }
    // Leaves out the winning tile: 14 tiles become 13. If the list did not contain it, the last
    // tile drops out instead, and OnSortDXXW uses the same rule to find the tile set aside.
    if (kind == 2 && n > 0) --n;
    for (int i = 0; i < n && first + i < kMax; ++i) {
        const int slot = first + i;
        CMJCard* c = m_pHand[3][slot];
        if (!c) {
            c = takeFree();
            if (!c) return;
            c->m_nArea = CMJCard::kAreaHand;
            c->m_nSeat = 3;
            c->m_nIndex = slot;
            c->m_nCount = kInit;
            c->m_dScale = handScale(3);
            m_pHand[3][slot] = c;
        }
        c->m_nActive = 1;
        // When looking on, the faces are not known, so the ids read above stay unset and the tile
        // gets the unknown id.
        if (lookOn) {
            c->m_nMJID = CMJCard::kUnknownID;
            continue;
        }
        c->m_nMJID = ids[i];
        c->m_nShown = 1;
        c->m_nFaceUp = 1;
        c->m_nJoker = MJ_IsJoker(ids[i]) ? 1 : 0;
    }
}

void GameManager::IN_UpdateHandCard(int seat) {
    if (!validSeat(seat)) return;
    // A tile raised by a touch drops back, because its slot may now hold another tile.
    m_nRaisedIndex = -1;
    for (int k = 0; k < kMax; ++k) {
        CMJCard* c = m_pHand[seat][k];
        if (!c) continue;
        // Tiles of other seats turned up by IN_UnMaskCards need their own scale. It is set before
        // Fresh so that the redraw uses it.
        if (c->m_nGroupKind == CGameCard::kShownByTan) {
            if (seat == 0 || seat == 2) c->m_dScale = 0.8;
            if (seat == 1) c->m_dScale = 1.21;
        }
        c->Fresh();
    }
}

// Slot 1 stands for the whole hand: if its face is known, the hand counts as open. Slot 0 would
// not do, as it is empty between draws.
bool GameManager::IN_IsOpen(int seat) {
    CMJCard* c = handCard(seat, 1);
    return c && c->m_nMJID != CMJCard::kUnknownID;
}

// Masks no tile. It only switches the scene's action buttons through OPE_EnableHGPCG(0), and its
// result is a constant 0.
int GameManager::IN_MaskCardsForFlower() {
    if (m_pMJScene) m_pMJScene->OPE_EnableHGPCG(0);
    return 0;
}

// Turns the hand of one seat into laid-down tiles. They lose m_nActive, so ownFree no longer
// returns them and they can be neither touched nor thrown.
void GameManager::MJ_LayDownCards(int seat) {
    if (!validSeat(seat)) return;
    CGameWinApp* app = getGameWinApp();
    const bool lookOn = app && app->IsLookOn();
    CMJCard* one = m_pHand[seat][1];
    // When looking on, the own tiles are turned face up only if slot 1 holds a real suit tile;
    // otherwise blank faces would be shown.
    const bool ownFaces = !lookOn || (one && one->m_nMJID >= 0 && one->m_nMJID <= 107);
    const int masked = seat == 3 && !lookOn ? 1 : 0;
    int k = 1;
    for (; k < kMax; ++k) {
        CMJCard* c = m_pHand[seat][k];
        if (!c) break;
        c->m_nShown = 1;
        c->m_nActive = 0;
        c->m_nArea = CMJCard::kAreaLaidDown;
        c->m_nIndex = k;
        c->m_nCount = kInit;
        c->m_nOrientation = oppoIndex(seat);
        if (seat == 3) {
            c->m_nFaceUp = ownFaces ? 1 : 0;
            c->m_nMasked = masked;
        } else {
            c->m_nFaceUp = c->m_nMJID >= 0 && c->m_nMJID <= 107 ? 1 : 0;
        }
    }
    // Goes on from the first empty slot, where the loop above stopped, so that tiles behind a gap
    // get the same mask.
    if (seat == 3)
        for (; k < kMax; ++k)
            if (CMJCard* c = m_pHand[seat][k]) c->m_nMasked = masked;
    // Finds the chair that sits at this seat, since the win state is kept by chair and the tiles
    // by seat. If none matches, no winning tile is shown.
    int chair = -1;
    for (int ch = 0; ch < m_nChairCount && m_pMJScene; ++ch)
        if (m_pMJScene->RUL_GetDrawIndexByChairNO(ch) == seat) chair = ch;
    const int won = chair >= 0 ? huCard(chair) : -1;
    if (won >= 0) MJ_TanPaiZero(seat, won);
    if (seat == 3 && !lookOn)
        if (CMJCard* c = m_pHand[3][0]) c->m_nMasked = 1;
    IN_UpdateHandCard(seat);
}

// Shows the hands of all chairs at the end of a round. Marks are cleared before the masks are
// rebuilt, because IN_UnMaskCards reads the marks. With reentry set, the hand is judged by its
// number of tiles and not by whose turn it is.
void GameManager::gameWin(bool reentry) {
    clearMarks();
    IN_UnMaskCards();
    CMJGameData* data = gameData();
    if (!data) return;
    for (int chair = 0; chair < m_nChairCount; ++chair) {
        const int seat = seatOfChair(chair, "NTF_GameWin");
        if (seat < 0) continue;
        int ids[kHandSlots], sorted[kHandSlots];
        MJ_ClearCards32(ids);
        MJ_ClearCards32(sorted);
        const int n = std::min(data->GetChairCards(chair, ids), kHandSlots);
        const int won = huCard(chair);
        // One copy of the winning tile is taken out, since MJ_TanPaiZero adds it again on its own.
        // Taking out more copies would lose tiles that belong to the hand.
        if (won >= 0 && huKind(chair) == 2)
            for (int i = 0; i < n; ++i)
                if (ids[i] == won) {
                    ids[i] = -1;
                    break;
                }
        // The removed tile left a -1 in the middle, so the ids are packed together before sorting,
        // and m is the number that really remains.
        int kept[kHandSlots];
        MJ_ClearCards32(kept);
        int m = 0;
        for (int i = 0; i < n; ++i)
            if (ids[i] != -1) kept[m++] = ids[i];
        MJ_SortCardByValue(kept, sorted, m);
        // The filler writes from the last entry down, so the list goes in reversed.
        int fill[kHandSlots];
        MJ_ClearCards32(fill);
        // With three sorted tiles a, b, c the last entry becomes a, the one before it b and the
        // next c. The entries in front stay -1.
        for (int i = 0; i < m; ++i) fill[kHandSlots - 1 - i] = sorted[i];
        if (won < 0) {
            // Without a winning tile the question is whether slot 0 holds a tile to show. During
            // play the seat that has to throw has one; after re-entry a count of 14 or more tells
            // the same.
            const bool all = reentry ? m >= kInit : IN_IsNeedThrow(seat);
            if (all)
                MJ_TanPaiAll(seat, fill);
            else
                MJ_TanPai(seat, fill);
        } else {
            MJ_TanPai(seat, fill);
            MJ_TanPaiZero(seat, won);
        }
        IN_UpdateHandCard(seat);
    }
}

// The win record is not read: the hands come from the game data and the winning tiles from the
// scene.
void GameManager::NTF_GameWin(_tagGAME_WIN_MJ_2*) {
    gameWin(false);
}

void GameManager::NTF_GameWinDXXW(_tagGAME_WIN_MJ_2*) {
    gameWin(true);
}

// Sorting for a restored table. Only a win of kind 2 with exactly 14 tiles needs special care;
// other hands go through the normal sort.
void GameManager::OnSortDXXW() {
    CMJGameData* data = gameData();
    const int chair = ownChair();
    if (!data || huKind(chair) != 2 || data->GetCardCount(chair) != kInit) {
        OnSort();
        return;
    }
    int ids[kHandSlots], sorted[kHandSlots];
    MJ_ClearCards32(ids);
    MJ_ClearCards32(sorted);
    data->GetMyChairCards(ids);
    // The won tile is set aside (its first copy; the last tile when the list does not hold it), as
    // the restored hand left it out.
    int at = kInit - 1;
    const int won = huCard(chair);
    for (int i = 0; i < kInit; ++i)
        if (ids[i] == won && won != -1) {
            at = i;
            break;
        }
    // The tile set aside must be saved before the shift overwrites its place. Then 13 tiles remain
    // in entries 0 to 12.
    const int aside = ids[at];
    for (int i = at; i + 1 < kInit; ++i) ids[i] = ids[i + 1];
    ids[kInit - 1] = -1;
    MJ_SortCardByValue(ids, sorted, kInit - 1);
    for (int i = 0; i < kInit - 1; ++i) {
        // The sorted list runs against the slots: entry 0 goes to slot 13 and entry 12 to slot 1.
        // Slot 0 is left for the tile set aside.
        CMJCard* c = m_pHand[3][kInit - 1 - i];
        if (!c) continue;
        c->m_nMJID = sorted[i];
        c->m_nJoker = MJ_IsJoker(sorted[i]) ? 1 : 0;
        c->m_nShown = 1;
        c->m_nActive = 1;
        c->m_nFaceUp = 1;
    }
    if (CMJCard* zero = m_pHand[3][0]) {
        if (zero->m_nShown) {
            zero->m_nMJID = aside;
            zero->m_nJoker = 0;
        }
    }
}

// Rebuilds the whole table after a re-entry. The order matters: everything is reset first, then
// wall, discards, thrown tiles and flowers return, and the hands come before the melds and the
// sort, which work on tiles already in place.
void GameManager::OPE_CardDXXW(int) {
    HC_LOGI("OPE_CardDXXW");
    ResetAllCards();
    WA_InitWallCard();
    WA_TakeWall();
    WA_ShowWallCard(0);
    CA_SetCastoff();
    TH_SetThrow();
    FL_SetFlower();
    IN_InitHandCard();
    // The win state has to reach the scene before the hand is built, because IN_SetInHand and
    // OnSortDXXW ask for it through huKind and huCard.
    if (TABLE_INFO* t = tableInfo()) {
        if (m_pLqdzScene)
            for (int chair = 0; chair < kLqdzChairs; ++chair)
                m_pLqdzScene->SetHuState(chair, t->nHuKind[chair], t->nHuCard[chair]);
    }
    IN_SetInHand();
    IN_SetPGC();
    OnSortDXXW();
    clearMarks();
    CMJGameData* data = gameData();
    if (data && data->IsWaitThrow() && IN_IsNeedThrow(3)) {
        const int flower = IN_GetFlowerIndex();
        // A flower moves to slot 0, the place of the tile to throw. An index of 0 needs no swap.
        // Each tile keeps its slot in m_nIndex, so both indexes have to change along with the
        // pointers.
        if (flower > 0) {
            std::swap(m_pHand[3][0], m_pHand[3][flower]);
            m_pHand[3][0]->m_nIndex = 0;
            m_pHand[3][flower]->m_nIndex = flower;
            IN_MaskCardsForFlower();
        }
    }
    CGameWinApp* app = getGameWinApp();
    if (app && app->IsGameRunning()) {
        m_nWallRemaining = WA_GetWallCardCount();
        if (m_pCounter) m_pCounter->setNumber(m_nWallRemaining);
        if (m_pSceneNode)
            for (int tag : {kWordShengTag, kCounterTag, kWordZhangTag})
                if (engine::Node* n = m_pSceneNode->getChildByTag(tag)) n->setVisible(true);
        placeCounterWords();
    }
    for (int d = 0; d < kSeats; ++d) IN_UpdateHandCard(d);
}

// --- touch

void GameManager::testBeganMask(engine::Touch* touch, int) {
    m_nTouchedColumn = -1;
    if (!touch) return;
    for (int k = 0; k < kInit; ++k) {
        CGameCard* c = ownFree(k);
        if (c && !c->m_nMasked && c->containsTouchLocation(touch)) {
            m_nTouchedColumn = k;
            return;
        }
    }
}

void GameManager::testTouchMoved(engine::Touch* touch, int) {
    if (!touch || m_nTouchedColumn < 0) return;
    CGameCard* c = ownFree(m_nTouchedColumn);
    if (!c || c->m_nMasked) return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Point origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    CMJGameData* data = gameData();
    const int* style = data ? data->GetMJStyleInfo() : nullptr;
    // A drag starts only when the finger leaves the strip along the bottom of the screen. With a
    // style value of 90 the strip is 140 high, and smaller movements still count as a tap. Once
    // the drag has begun, the tile also follows the finger back into the strip.
    const float band = (style ? style[1] : 0) + 50.0f;
    const engine::Point at = touch->getLocation();
    const bool inBand =
        at.x >= origin.x && at.x <= origin.x + size.width && at.y >= origin.y && at.y <= origin.y + band;
    if (inBand && !m_bDragFlag) return;
    m_bDragFlag = true;
    m_pDragCard = c;
    c->m_bSelected = true;
    engine::Node* parent = c->getParent();
    // The touch is in world coordinates, while a node's position is relative to its parent. The
    // high z-order keeps the dragged tile above the others.
    c->setPosition(parent ? parent->convertToNodeSpace(at) : at);
    if (parent) parent->reorderChild(c, 10000);
}

int GameManager::testTouchEnd(engine::Touch* touch, int mode) {
    // The end of a drag is not a tap, so the base class is not asked and -1 reports that no slot
    // was hit.
    if (m_bDragFlag) {
        m_bDragFlag = false;
        m_nTouchedColumn = -1;
        return -1;
    }
    m_nTouchedColumn = -1;
    return CMJCardManager::testTouchEnd(touch, mode);
}

// --- automatic throw and the least useful tile

int GameManager::IN_GetZeroIndex() {
    for (int k = 0; k < kMax; ++k) {
        CGameCard* c = ownFree(k);
        if (c && !MJ_IsJoker(c->m_nMJID) && !c->m_nMasked) return k;
    }
    return 0;
}

// Flowers go first, then the tile found by IN_GetZeroIndex. The result is a tile id, or -1 if the
// chosen slot shows nothing.
int GameManager::OPE_GetAutoPlayCard() {
    int slot = IN_GetFlowerIndex();
    if (slot < 0) slot = IN_GetZeroIndex();
    CGameCard* c = own(slot);
    return c && c->m_nShown ? c->m_nMJID : -1;
}

// Only a greater value replaces the best one, so on a tie the lowest slot wins.
int GameManager::GetMaxWeightIndex(const int* values, int start, int n) {
    int best = start;
    for (int i = start; i < n; ++i)
        if (values[i] > values[best]) best = i;
    return best;
}

// Weighs the hand once for each tile left out; the tile whose absence leaves the strongest rest is
// the least useful. The result is a slot and not a tile id. Jokers and tiles outside 0 to 107 are
// no candidates and keep weight 0.
int GameManager::OPE_GetUselessCard() {
    if (isDeclared()) return IN_GetZeroIndex();
    int ids[kHandSlots];
    MJ_ClearCards32(ids);
    for (int k = 0; k < kInit; ++k) {
        CGameCard* c = ownFree(k);
        if (c && !MJ_IsJoker(c->m_nMJID) && c->m_nMJID >= 0 && c->m_nMJID <= 107) ids[k] = c->m_nMJID;
    }
    // Counts the copies of each face that are visible to the player: open discards, laid-down
    // tiles of all seats and, further below, the own playable tiles. Own laid-down tiles are
    // already in the loop over the seats, so they must not be added again.
    int seen[MJ_INDEX_COUNT] = {};
    auto see = [&](const CMJCard* c) {
        const int x = c ? indexOf(c->m_nMJID) : -1;
        if (x > 0 && x < MJ_INDEX_COUNT) ++seen[x];
    };
    for (int d = 0; d < kSeats; ++d) {
        for (int k = 0; k < kDiscards; ++k) {
            CMJCard* c = m_pDiscard[d][k];
            if (c && c->m_nShown && c->m_nFaceUp) see(c);
        }
        for (int k = 0; k < kMax; ++k) {
            CMJCard* c = m_pHand[d][k];
            if (c && c->m_nShown && !c->m_nActive) see(c);
        }
    }
    int meldSuits[5] = {};
    for (int k = 0; k < kMax; ++k) {
        CGameCard* c = own(k);
        if (!c || !c->m_nShown) continue;
        if (c->m_nActive) {
            see(c);
        } else {
            const int shape = MJ_GetCardShape(c->m_nMJID);
            if (shape >= 0 && shape < 5) ++meldSuits[shape];
        }
    }
    int remaining[49];
    // A face has four copies. If two lie in the discards and one is in the hand, 4 - 3 = 1 may
    // still come.
    for (int i = 0; i < 49; ++i) remaining[i] = 4 - seen[i];
    int weights[kHandSlots] = {};
    for (int k = 0; k < kHandSlots; ++k)
        if (ids[k] != -1) weights[k] = OPE_GetWeight(ids, remaining, meldSuits, k);
    return GetMaxWeightIndex(weights, 0, kHandSlots);
}

// Scores the hand without the tile in slot skip: suit concentration, pairs, triplets, sequences
// and beginnings of sequences. A higher score means that the rest is worth more, so the skipped
// tile is easier to give up.
int GameManager::OPE_GetWeight(const int* ids, const int* remaining, const int* meldSuits, int skip) {
    int m = 0, s = -1;
    for (int shape = 0; shape < 5; ++shape)
        if (meldSuits[shape] > 0) {
            ++m;
            s = shape;
        }
    int C[MJ_INDEX_COUNT] = {};
    int S[5] = {};
    for (int j = 0; j < kInit; ++j) {
        if (j == skip || ids[j] == -1) continue;
        const int x = indexOf(ids[j]);
        const int shape = MJ_GetCardShape(ids[j]);
        if (x > 0 && x < MJ_INDEX_COUNT) ++C[x];
        if (shape >= 0 && shape < 5) ++S[shape];
    }
    int w[kInit] = {};
    for (int j = 0; j < kInit; ++j) {
        if (j == skip || ids[j] == -1) continue;
        const int shape = MJ_GetCardShape(ids[j]);
        if (shape < 0 || shape >= 5) continue;
        // Without melds each tile adds the size of its suit, which rewards keeping to one suit: 13
        // tiles of one suit give 13 * 13 = 169, a split into 7 and 6 only 49 + 36 = 85. With melds
        // of a single suit only that suit counts, and with several suits this part is dropped.
        if (m == 0) w[j] += S[shape] * m_nSuitWeight;
        if (m == 1 && shape == s) w[j] += S[s] * m_nSuitWeight;
    }
    int P = 0, A = 0;
    for (int x = 0; x < 49; ++x)
        if (C[x] == 2) {
            ++P;
            if (remaining[x] > 0) ++A;
        }
    int sum = 0;
    // One pair scores 100 as the pair of the hand; the others score 105 each if a further copy is
    // left. Three pairs with copies left give 100 + 2 * 105 = 310. If one of the three has none
    // left it serves as the pair of the hand, and the sum is again 310.
    if (P > 0) sum = m_nPairWeight + (A == P ? A - 1 : A) * (m_nPairWeight + m_nOpenWeight);
    // Work on a copy, because tiles are used up below. Pairs stay in it, so a tile of a pair can
    // also score in a sequence.
    int R[MJ_INDEX_COUNT];
    std::memcpy(R, C, sizeof R);
    for (int x = 0; x < 49; ++x)
        if (R[x] == 3) {
            // A triplet is taken out whole, so its tiles do not score a second time in the
            // sequences.
            R[x] = 0;
            sum += m_nTripletWeight + (remaining[x] != 0 ? m_nOpenWeight : 0);
        }
    for (int x = 0; x <= 30; ++x)
        while (R[x] && R[x + 1] && R[x + 2]) {
            --R[x];
            --R[x + 1];
            --R[x + 2];
            sum += 2 * m_nSequenceWeight;
        }
    for (int x = 0; x <= 30; ++x)
        while (R[x] && R[x + 1] && x + 2 < 49 && remaining[x + 2] > 0) {
            --R[x];
            --R[x + 1];
            sum += m_nSequenceWeight;
        }
    for (int j = 0; j < kInit; ++j)
        if (j != skip) sum += w[j];
    return sum;
}

// --- masks

void GameManager::IN_MaskAllCardInHand() {
    for (int k = 0; k < kInit; ++k)
        if (CGameCard* c = ownFree(k)) c->m_nMasked = 1;
}

// Tiles whose face is in the table's nTanCards list may not be thrown, so they are masked. Other
// masks are left as they are, which allows calling this on top of another choice.
void GameManager::IN_MaskAllCardCannotThrow() {
    for (int k = 0; k < kInit; ++k)
        if (CGameCard* c = ownFree(k))
            if (inLayOpenList(indexOf(c->m_nMJID))) c->m_nMasked = 1;
}

// Starts from an unmasked own hand and puts back the masks that the rules demand, so it can be
// called again at any time. It then turns up the tiles that other chairs have to show according to
// the table, and redraws all hands.
void GameManager::IN_UnMaskCards() {
    for (int k = 0; k < kInit; ++k)
        if (CGameCard* c = own(k)) {
            c->m_nMasked = 0;
            c->m_bSelected = false;
        }
    const int pgch = m_pLqdzScene ? m_pLqdzScene->TC_GetPGCH() : 0;
    // While the scene offers kPGCHSingDance the player is choosing, so no masks are put back.
    if (pgch != kPGCHSingDance) {
        IN_MaskAllCardCannotThrow();
        if (isDeclared()) {
            IN_MaskAllCardInHand();
            // A declared hand may only throw what it has just drawn, so slot 0 is opened again
            // after everything was masked.
            if (CGameCard* zero = own(0)) zero->m_nMasked = 0;
        }
    }
    TABLE_INFO* t = tableInfo();
    CGameWinApp* app = getGameWinApp();
    const bool lookOn = app && app->IsLookOn();
    static const int kStyle[3] = {2, 3, 0};
    for (int chair = 0; t && chair < m_nChairCount && chair < kLqdzChairs; ++chair) {
        const int seat = m_pMJScene ? m_pMJScene->RUL_GetDrawIndexByChairNO(chair) : -1;
        if (!validSeat(seat)) continue;
        // The own hand shows its real tiles, so it is skipped. It takes part only when looking on
        // with faces still unknown.
        if (seat == 3 && !(lookOn && !IN_IsOpen(3))) continue;
        int counts[kLqdzCountSlots];
        // A working copy that is counted down; negative entries are treated as none. The table's
        // own counts stay untouched.
        for (int x = 0; x < kLqdzCountSlots; ++x) counts[x] = std::max(0, t->nTanCounts[chair][x]);
        // Tiles already on show use up their counts, so a second pass shows nothing twice.
        for (int k = 1; k < kInit; ++k) {
            CMJCard* c = m_pHand[seat][k];
            if (!c || !c->m_nShown || !c->m_nActive || !c->m_nFaceUp) continue;
            if (seat != 3 && c->m_nGroupKind != CGameCard::kShownByTan) continue;
            if (seat == 3 && !m_nTanMarks[k]) continue;
            const int x = indexOf(c->m_nMJID);
            if (x > 0 && x < kLqdzCountSlots && counts[x] > 0) --counts[x];
        }
        bool shown = false;
        // next never goes back: a slot just turned up is face up and fails the test in the
        // following search. If no face-down slot is left, the remaining counts are dropped.
        int next = 1;
        for (int x = 1; x < 30; ++x) {
            if (x % 10 == 0) continue;
            while (counts[x] > 0) {
                CMJCard* slot = nullptr;
                for (; next < kInit; ++next) {
                    CMJCard* c = m_pHand[seat][next];
                    if (c && c->m_nShown && c->m_nActive && !c->m_nFaceUp) {
                        slot = c;
                        break;
                    }
                }
                if (!slot) break;
                // The table gives only faces and numbers, so the first id of the face stands for
                // each copy. A count of 2 at index 12 puts id 37 into two slots.
                slot->m_nMJID = firstIdOfIndex(x);
                slot->m_nFaceUp = 1;
                if (seat == 3) {
                    m_nTanMarks[next] = 1;
                } else {
                    slot->m_nGroupKind = CGameCard::kShownByTan;
                    slot->m_nOrientation = kStyle[seat];
                }
                --counts[x];
                shown = true;
            }
        }
        // The hint appears only if this pass turned up something new and the chair has not won, so
        // repeated calls do not show it again.
        if (shown && huKind(chair) == 0 && m_pLqdzScene) m_pLqdzScene->ShowHintForYellowCard(chair);
    }
    for (int d = 0; d < 3; ++d) IN_UpdateHandCard(d);
    IN_UpdateHandCard(3);
}

// Leaves open only the tiles whose throw keeps the hand waiting. First everything is masked, then
// each playable tile is taken out in turn and the rest is tested: 14 tiles mean 14 tests of 13
// tiles.
void GameManager::IN_MaskCardsForCHANGGE() {
    for (int k = 0; k < kInit; ++k)
        if (CGameCard* c = ownFree(k)) c->m_nMasked = 1;
    int ids[kMax], n = 0;
    for (int k = 0; k < kMax; ++k)
        if (CGameCard* c = ownFree(k)) ids[n++] = c->m_nMJID;
    bool allowed[kMax] = {};
    for (int i = 0; i < n; ++i) {
        int others[kMax], m = 0;
        for (int j = 0; j < n; ++j)
            if (j != i) others[m++] = ids[j];
        CGameTable table;
        fillRules(table, others, m);
        _tagHU_DETAILS details{};
        allowed[i] = table.CalcTing(ownChair(), details) > 0;
    }
    for (int k = 0; k < kMax; ++k) {
        CGameCard* c = ownFree(k);
        if (!c) continue;
        for (int i = 0; i < n; ++i)
            if (allowed[i] && ids[i] == c->m_nMJID) c->m_nMasked = 0;
    }
    // Has to come after the unmasking above, since a tile that keeps the wait may still have a
    // face that must not be thrown.
    IN_MaskAllCardCannotThrow();
    IN_UpdateHandCard(3);
    TABLE_INFO* t = tableInfo();
    if (t && t->bTianJiao[ownChair()]) IN_UnMaskCards();
}

// --- kongs and the declaration offer

int GameManager::OPE_CalcGangCount(int* out) {
    int counts[MJ_INDEX_COUNT] = {};
    for (int k = 0; k < kMax; ++k) {
        CGameCard* c = own(k);
        if (!c || !c->m_nShown || c->m_nGroupKind == CMJCard::kKong || c->m_nGroupKind == CMJCard::kChi)
            continue;
        const int x = indexOf(c->m_nMJID);
        if (x > 0) ++counts[x];
    }
    out[0] = out[1] = out[2] = -1;
    int n = 0, last = -1;
    for (int k = 0; k < kInit && n < 3; ++k) {
        CGameCard* c = ownFree(k);
        if (!c) continue;
        const int x = indexOf(c->m_nMJID);
        // Copies of a face lie side by side in a sorted hand, so remembering the last face is
        // enough to report it once.
        if (x > 0 && counts[x] == 4 && x != last) {
            out[n++] = c->m_nMJID;
            last = x;
        }
    }
    return n;
}

// Decides whether the kong button is offered on the own turn. If no throw is due, the option is
// left unchanged. Faces in the nTanCards list are kept out, so they cannot be proposed.
void GameManager::OPE_JudgeGangSelf(_tagMJ_PGCH& option) {
    if (!IN_IsNeedThrow(3)) return;
    int ids[kHandSlots];
    MJ_ClearCards32(ids);
    int n = 0;
    for (int k = 0; k < kMax; ++k) {
        CGameCard* c = own(k);
        if (!c || !c->m_nShown || c->m_nGroupKind == CMJCard::kKong || c->m_nGroupKind == CMJCard::kChi)
            continue;
        if (inLayOpenList(indexOf(c->m_nMJID))) continue;
        ids[n++] = c->m_nMJID;
    }
    CMJGameData* data = gameData();
    const int j1 = data ? data->GetJokerID() : -1, j2 = data ? data->GetJokerID2() : -1;
    const int r =
        MJ_CanGangSelfEx(ids, kHandSlots, j1, j2, static_cast<unsigned int>(kGameFlags), option.nCardIDs);
    if (!(r & 2)) {
        option.bEnable = 0;
        return;
    }
    option.nCardsCount = MJ_GetCardsCount32(option.nCardIDs);
    // Starts disabled and is switched on only if one of the proposed tiles is still playable in
    // the hand. Laid-down tiles alone are no reason for an offer.
    option.bEnable = 0;
    for (int i = 0; i < 32 && !option.bEnable; ++i) {
        if (option.nCardIDs[i] == -1) continue;
        for (int k = 0; k < kMax; ++k) {
            CGameCard* c = ownFree(k);
            if (c && c->m_nMJID == option.nCardIDs[i]) option.bEnable = 1;
        }
    }
}

// Tells whether a declared hand may make a kong without changing what it waits for, as 1 or 0. The
// tile judged is the one in slot 0, or id if slot 0 shows nothing. An id from 0 to 107 is also
// counted as an additional tile of the hand.
int GameManager::JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(int id) {
    CGameCard* zero = own(0);
    const int k = zero && zero->m_nShown ? zero->m_nMJID : id;
    const int kx = indexOf(k);
    if (kx <= 0) return 0;
    const bool extra = id >= 0 && id <= 107;
    int all[MJ_INDEX_COUNT] = {};
    for (int s = 0; s < kMax; ++s) {
        CGameCard* c = own(s);
        const int x = c && c->m_nShown ? indexOf(c->m_nMJID) : -1;
        if (x > 0) ++all[x];
    }
    if (extra) ++all[indexOf(id)];
    // All four copies must be there, laid-down ones included.
    if (all[kx] != 4) return 0;
    const int chair = ownChair();
    CGameTable table;
    table.m_nMinFan = 0;
    table.m_nMaxFan = 20;
    int* hand = table.m_nHandCards[chair];
    int* tan = table.m_nTanCards[chair];
    for (int s = 0; s < kMax; ++s) {
        CGameCard* c = own(s);
        if (!c || !c->m_nShown) continue;
        const int x = indexOf(c->m_nMJID);
        if (x <= 0) continue;
        if (m_nTanMarks[s]) ++tan[x];
        if (c->m_nActive) ++hand[x];
    }
    if (extra) ++hand[indexOf(id)];
    // With a single copy in the hand the other three are already laid down, so the kong breaks up
    // nothing among the hidden tiles.
    if (hand[kx] == 1) return 1;
    for (int s = 1; s < kMax; ++s) {
        CGameCard* c = ownFree(s);
        // A marked tile is part of what the player has shown, so it cannot disappear into a kong.
        if (c && indexOf(c->m_nMJID) == kx && m_nTanMarks[s]) return 0;
    }
    int list1[LQDZ_TING_CANDIDATES + 1], list2[LQDZ_TING_CANDIDATES + 1];
    std::fill(std::begin(list1), std::end(list1), -1);
    std::fill(std::begin(list2), std::end(list2), -1);
    _tagHU_DETAILS details{};
    // Compares the waits before the draw with those after the kong. With four copies in the hand,
    // the first query sees 3 and the second 0. Only if both lists agree is the kong allowed.
    hand[kx] = std::max(0, hand[kx] - 1);
    table.CalcTingEX(chair, details, list1, 0);
    hand[kx] = std::max(0, hand[kx] - 3);
    details = _tagHU_DETAILS{};
    table.CalcTingEX(chair, details, list2, 0);
    return listLength(list1) == listLength(list2) && sameList(list1, list2) ? 1 : 0;
}

// Tells whether the hand would be waiting after tile id is thrown, so that the declaration can be
// offered. With seven or fewer tiles left in the wall, or after a declaration by bSing or bDance,
// the answer is no.
bool GameManager::OPE_JudgeChangeGeTiaoWuWhenThrowCard(int id) {
    TABLE_INFO* t = tableInfo();
    const int chair = ownChair();
    if (m_nWallRemaining <= 7) return false;
    if (t && (t->bSing[chair] || t->bDance[chair])) return false;
    int ids[kMax], n = 0;
    bool skipped = false;
    for (int k = 0; k < kMax; ++k) {
        CGameCard* c = ownFree(k);
        if (!c) continue;
        // Only one copy is left out, as only one is thrown.
        if (!skipped && c->m_nMJID == id) {
            skipped = true;
            continue;
        }
        ids[n++] = c->m_nMJID;
    }
    CGameTable table;
    fillRules(table, ids, n);
    _tagHU_DETAILS details{};
    return table.CalcTing(chair, details) > 0;
}

// --- tan marks

void GameManager::clearMarks() {
    for (int& m : m_nTanMarks) m = 0;
}

// Flips the mark of one slot and changes the tile's look with it, so the two stay in step. A new
// mark also brings up the hint.
void GameManager::toggleMark(int slot) {
    CGameCard* c = own(slot);
    if (!c || slot < 0 || slot >= kHandSlots) return;
    m_nTanMarks[slot] = m_nTanMarks[slot] ? 0 : 1;
    if (m_nTanMarks[slot]) {
        c->SetTan();
        if (m_pLqdzScene) m_pLqdzScene->ShowHintForYellowCard(ownChair());
    } else {
        c->RemoveTan();
    }
}

void GameManager::updateTanButton() {
    if (m_pLqdzScene) m_pLqdzScene->EnableTanButton(CanTanEnable());
}

// A tap on a tile flips its mark and reports whether the marks now form a valid choice. A tap
// elsewhere withdraws all marks and gives 0.
int GameManager::testTouchEndTan(engine::Touch* touch, int) {
    for (int k = 0; k < kInit && touch; ++k) {
        CGameCard* c = ownFree(k);
        if (c && !c->m_nMasked && c->containsTouchLocation(touch)) {
            toggleMark(k);
            return CanTanEnable() ? 1 : 0;
        }
    }
    clearMarks();
    for (int k = 0; k < kMax; ++k)
        if (CGameCard* c = own(k)) c->RemoveTan();
    return 0;
}

// Flips one mark and brings the button up to date. GetAutoTan uses it too, so automatic marks take
// the same path as those set by hand.
void GameManager::CB_MJ_HitWhenThrow(int slot) {
    toggleMark(slot);
    updateTanButton();
}

// Flips only the marks and leaves the look of the tiles alone. An id2 of -1 means that there is no
// second tile; without that test it would match unset tiles.
void GameManager::TanCard(int id1, int id2) {
    for (int k = 1; k < kMax; ++k) {
        CGameCard* c = own(k);
        if (!c) continue;
        if (c->m_nMJID == id1 || (id2 != -1 && c->m_nMJID == id2)) m_nTanMarks[k] = m_nTanMarks[k] ? 0 : 1;
    }
}

// The counterpart to TanCard: it resets the look of the playable tiles and keeps the marks.
void GameManager::RemoveTanAllHandCard() {
    for (int k = 0; k < kMax; ++k)
        if (CGameCard* c = ownFree(k)) c->RemoveTan();
}

// The choice is valid if at least one tile is marked and the hand still waits with these marks.
// Slot 0 is left out, because the drawn tile is the one to be thrown and not part of the waiting
// hand.
bool GameManager::CanTanEnable() {
    const int chair = ownChair();
    CGameTable table;
    table.m_nMinFan = 0;
    table.m_nMaxFan = 20;
    bool marked = false;
    for (int k = 1; k < kMax; ++k) {
        CGameCard* c = ownFree(k);
        if (!c) continue;
        const int x = indexOf(c->m_nMJID);
        if (x <= 0) continue;
        ++table.m_nHandCards[chair][x];
        if (m_nTanMarks[k]) {
            ++table.m_nTanCards[chair][x];
            marked = true;
        }
    }
    if (!marked) return false;
    _tagHU_DETAILS details{};
    return table.CalcTing(chair, details) > 0;
}

// Restores the marks from the table's counts and gathers the marked tiles at the start of the
// hand, from slot 1. Each count is used up by one tile, so with a count of 2 only the first two
// copies are marked.
void GameManager::GetTanCards() {
    clearMarks();
    TABLE_INFO* t = tableInfo();
    const int chair = ownChair();
    int counts[kLqdzCountSlots] = {};
    if (t)
        for (int x = 0; x < kLqdzCountSlots; ++x) counts[x] = std::max(0, t->nTanCounts[chair][x]);
    for (int k = 1; k < kMax; ++k) {
        CGameCard* c = ownFree(k);
        const int x = c ? indexOf(c->m_nMJID) : -1;
        if (x > 0 && x < kLqdzCountSlots && counts[x] > 0) {
            --counts[x];
            m_nTanMarks[k] = 1;
        }
    }
    // Removes the old look from all tiles before the marked ones get theirs below; in the reverse
    // order the new look would be lost.
    for (int k = 0; k < kInit; ++k)
        if (CGameCard* c = own(k)) {
            c->m_nMasked = 0;
            c->m_bSelected = false;
            c->RemoveTan();
        }
    int next = 1;
    for (int k = 1; k < kMax; ++k) {
        // Stopping at the first slot without a playable tile guarantees that all slots before k
        // are filled, so the shift below never meets a null pointer.
        if (!ownFree(k)) break;
        if (!m_nTanMarks[k]) continue;
        CMJCard* moved = m_pHand[3][k];
        // Moves the tiles between next and k one slot to the right and puts the marked one in
        // front, keeping the order of the others. With marks on 3 and 5, tile 3 goes to slot 1 and
        // tile 5 to slot 2. The marks move along with their tiles.
        for (int j = k; j > next; --j) {
            m_pHand[3][j] = m_pHand[3][j - 1];
            m_pHand[3][j]->m_nIndex = j;
            m_nTanMarks[j] = m_nTanMarks[j - 1];
        }
        m_pHand[3][next] = moved;
        moved->m_nIndex = next;
        m_nTanMarks[next] = 1;
        static_cast<CGameCard*>(moved)->SetTan();
        if (m_pLqdzScene) m_pLqdzScene->ShowHintForYellowCard(chair);
        ++next;
    }
    IN_UpdateHandCard(3);
    IN_UnMaskCards();
}

// Marks as few tiles as possible that still explain what the hand waits for. It takes sequences
// and triplets out of the counts as long as the waits stay the same, replaces pairs that do not
// matter, and finally marks the tiles whose counts remain.
void GameManager::GetAutoTan() {
    const int chair = ownChair();
    CGameTable table;
    table.m_nMinFan = 0;
    table.m_nMaxFan = 20;
    int* H = table.m_nHandCards[chair];
    for (int k = 1; k < kMax; ++k) {
        CGameCard* c = ownFree(k);
        const int x = c ? indexOf(c->m_nMJID) : -1;
        if (x > 0) ++H[x];
    }
    _tagHU_DETAILS D{};
    int waiting[LQDZ_TING_CANDIDATES + 1];
    std::fill(std::begin(waiting), std::end(waiting), -1);
    // The waits of the full hand are the reference that each reduced hand has to match.
    int best = table.CalcTingEX(chair, D, waiting, kEstimate);
    // Evaluates the counts as they stand in H at the moment of the call, so H has to be changed
    // first. The result is true only if the waits equal the reference; reading and value are
    // filled in either case.
    auto tryAgain = [&](_tagHU_DETAILS& reading, int& value) {
        int again[LQDZ_TING_CANDIDATES + 1];
        std::fill(std::begin(again), std::end(again), -1);
        reading = _tagHU_DETAILS{};
        value = table.CalcTingEX(chair, reading, again, kEstimate);
        return sameList(again, waiting) && listLength(again) == listLength(waiting);
    };
    // Units that can go without changing what the hand waits for.
    for (bool restart = true; restart;) {
        restart = false;
        for (int u = 0; u < D.unitCount && u < MJ_MAX_HU_UNITS; ++u) {
            const _tagHU_UNIT& unit = D.units[u];
            const int* s = unit.slots;
            bool out = false;
            if (unit.type == 1 && s[0] > 0 && s[2] < MJ_INDEX_COUNT && H[s[0]] && H[s[1]] && H[s[2]]) {
                --H[s[0]];
                --H[s[1]];
                --H[s[2]];
                out = true;
            } else if (unit.type == 2 && s[0] > 0 && s[0] < MJ_INDEX_COUNT && H[s[0]] > 2) {
                H[s[0]] -= 3;
                out = true;
            }
            if (!out) continue;
            _tagHU_DETAILS reading;
            int value = 0;
            if (tryAgain(reading, value) && value > 0) {
                // The smaller hand is split up anew, so the old list of units no longer fits and
                // the search starts over. Each success removes three tiles, so the loop comes to
                // an end.
                D = reading;
                best = value;
                restart = true;
                break;
            }
            // The waits changed, so the unit is needed: its tiles go back and the next one is
            // tried from the same counts.
            if (unit.type == 1) {
                ++H[s[0]];
                ++H[s[1]];
                ++H[s[2]];
            } else {
                H[s[0]] += 3;
            }
        }
    }
    // Pairs that can go: a pair of honours stands in for them.
    int substitute = 108;
    // The replacement keeps the number of tiles the same, so the hand can still be read as a
    // whole. Only suit pairs, index 30 and below, are replaced, so a pair of honours put in here
    // is not picked again. Each success uses the next id, up to 135.
    for (bool restart = true; restart && substitute <= 135;) {
        restart = false;
        for (int u = 0; u < D.unitCount && u < MJ_MAX_HU_UNITS; ++u) {
            const _tagHU_UNIT& unit = D.units[u];
            const int x = unit.slots[0];
            if (unit.type != 4 || x <= 0 || x > 30 || H[x] <= 1) continue;
            const int sx = indexOf(substitute);
            H[x] -= 2;
            H[sx] += 2;
            _tagHU_DETAILS reading;
            int value = 0;
            // Unlike in the step before, the value must not fall below the best one, so a pair
            // that adds to the win is kept.
            if (tryAgain(reading, value) && value >= best) {
                ++substitute;
                D = reading;
                restart = true;
                break;
            }
            H[x] += 2;
            H[sx] -= 2;
        }
    }
    // A single wait in seven pairs: the fours go too. The rule table reads a four of seven pairs as
    // two pairs, so no reading it returns holds one; the step stays for a table that keeps them.
    const bool sevenPairs =
        D.gains[LQDZ_GAIN_7DUI] > 0 || D.gains[LQDZ_GAIN_7DUI_GEN] > 0 || D.gains[LQDZ_GAIN_7DUI_GENS] > 0;
    if (listLength(waiting) == 1 && sevenPairs)
        for (int u = 0; u < D.unitCount && u < MJ_MAX_HU_UNITS; ++u) {
            const int x = D.units[u].slots[0];
            if (D.units[u].type == 8 && x > 0 && x < MJ_INDEX_COUNT && H[x] > 3) H[x] -= 4;
        }
    // A copy that is used up while walking through the slots: if four copies were held and three
    // were taken out, the count of 1 marks only the first copy.
    int left[MJ_INDEX_COUNT];
    std::memcpy(left, H, sizeof left);
    for (int k = 1; k < kMax; ++k) {
        CGameCard* c = ownFree(k);
        if (!c) continue;
        const int x = indexOf(c->m_nMJID);
        bool wanted = false;
        if (x > 0 && left[x] > 0) {
            --left[x];
            wanted = true;
        }
        // Flips only where the present mark differs from the wanted one, since the call is a
        // switch and would otherwise remove a correct mark.
        if ((m_nTanMarks[k] != 0) != wanted) CB_MJ_HitWhenThrow(k);
    }
    // If the reduced choice is not accepted, the whole hand is marked instead.
    if (!CanTanEnable())
        for (int k = 1; k < kMax; ++k)
            if (ownFree(k) && !m_nTanMarks[k]) CB_MJ_HitWhenThrow(k);
}
