/*
 * Builds one fixed pool of mahjong tiles and lends them to the wall, the hands, the thrown tiles
 * and the discards of a table. init loads the sprite sheet and works out the scales, then
 * CreateCards fills the pool inside a single batch node. To use a tile, a method takes a free one,
 * sets its area, seat and slot, stores a plain pointer in that area's array and lets the tile draw
 * itself; clearing the slot and resetting the tile gives it back. Play data is indexed by chair
 * and the arrays by draw seat, so records pass through seatOfChair on the way in. The option
 * methods then read the own hand at seat 3.
 */
#include "table/mahjong/CMJCardManager.h"

#include "hall/ui/NumberLabel.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"
#include "table/framework/CGameWinApp.h"
#include "table/framework/IBaseGame.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJGameData.h"
#include "table/mahjong/IMJGame.h"
#include "table/mahjong/MjClaims.h"
#include "table/mahjong/MjTiles.h"

namespace {

// Play data, in 32-bit words: groups of 7 words, 6 per chair; discards and flowers 36 per chair.
constexpr int kGroupWords = 7;
constexpr int kGroupsPerChair = 6;
// Each group list takes 4 chairs * 6 groups * 7 words = 168 words, followed by one count per
// chair, so the next list starts 172 words on. Discards and flowers take 4 * 36 = 144 words plus 4
// counts. The size check below only guards the total, so a moved offset inside the block has to be
// checked by hand.
constexpr int kPengWord = 0, kPengCountWord = 168;
constexpr int kChiWord = 172, kChiCountWord = 340;
constexpr int kMnGangWord = 344, kMnGangCountWord = 512;
constexpr int kAnGangWord = 516, kAnGangCountWord = 684;
constexpr int kPnGangWord = 688, kPnGangCountWord = 856;
constexpr int kDiscardWord = 860, kDiscardCountWord = 1004;
constexpr int kFlowerWord = 1008, kFlowerCountWord = 1152;
static_assert((kFlowerCountWord + 4) * 4 == CMJCardManager::kPlayDataBytes, "play data size");

}  // namespace

// Before C++17 a static constexpr array that is indexed at run time, as CreateCards does, needs
// this definition outside the class, or the program may not link.
constexpr int CMJCardManager::kShadowTag[3];

CMJCardManager::CMJCardManager(engine::Node* sceneNode, IBaseGame* scene, IMJGame* mjScene)
    : m_pSceneNode(sceneNode), m_pScene(scene), m_pMJScene(mjScene) {}

// Only the batch and the counter were retained by the manager. The pool and shadow pointers are
// not retained here; those sprites are children of the batch, so they must not be released one by
// one.
CMJCardManager::~CMJCardManager() {
    HC_SAFE_RELEASE(m_pBatch);
    HC_SAFE_RELEASE(m_pCounter);
}

// --- helpers

CGameWinApp* CMJCardManager::getGameWinApp() {
    return m_pScene ? m_pScene->GetGameWinApp() : nullptr;
}

CMJGameData* CMJCardManager::gameData() {
    return m_pMJScene ? m_pMJScene->GetMJGameData() : nullptr;
}

// The result indexes chair data and the wall segment table, so a chair outside 0 to 3 is logged
// and replaced by 0 rather than passed on.
int CMJCardManager::ownChair() {
    CGameWinApp* app = getGameWinApp();
    const int chair = app ? app->GetChairNO() : 0;
    if (chair >= 0 && chair < kSeats) return chair;
    HC_LOGW("CMJCardManager::ownChair , own chair %d out of range", chair);
    return 0;
}

// Turns a chair of the play data into a draw seat. It gives -1 when there is no game scene, the
// chair is not at this table or the scene answers with an invalid seat; callers must then skip the
// record, because the seat is used directly as an array index. The operation name serves only the
// log line.
int CMJCardManager::seatOfChair(int chair, const char* operation) {
    const int seat =
        m_pMJScene && chair >= 0 && chair < m_nChairCount ? m_pMJScene->RUL_GetDrawIndexByChairNO(chair) : -1;
    if (!validSeat(seat)) {
        HC_LOGW("CMJCardManager::%s , chair %d has no seat; record dropped", operation, chair);
        return -1;
    }
    return seat;
}

// Without a game scene the seats are taken in a ring, so the seat before 3 is 0. An invalid answer
// from the scene gives -1 here, which the caller must test, while oppoIndex falls back to the seat
// across and needs no such test from a caller with a valid seat.
int CMJCardManager::prevIndex(int seat) {
    const int prev = m_pMJScene ? m_pMJScene->RUL_GetPrevIndex(seat) : (seat + 1) % kSeats;
    return validSeat(prev) ? prev : -1;
}

int CMJCardManager::oppoIndex(int seat) {
    const int oppo = m_pMJScene ? m_pMJScene->RUL_GetOppoIndex(seat) : (seat + 2) % kSeats;
    return validSeat(oppo) ? oppo : (seat + 2) % kSeats;
}

// The side seats 0 and 2 follow the height ratio and the top and own seats follow the width scale.
// With a height ratio of 1.25 a side hand is drawn at 1.25 * 0.9 = 1.125.
double CMJCardManager::handScale(int seat) const {
    return seat == 0 || seat == 2 ? m_dHeightRatio * 0.9 : m_dWidthScale;
}

double CMJCardManager::groupScale(int seat) const {
    if (seat == 0 || seat == 2) return m_dHeightRatio * 0.75;
    if (seat == 1) return m_bNarrow ? 0.9 * m_dWidthScale : 0.9;
    return m_dWidthScale;
}

double CMJCardManager::castoffScale(int seat) const {
    return seat == 0 || seat == 2 ? 1.0 : m_dWidthScale;
}

void CMJCardManager::refresh(CMJCard* card) {
    if (card) card->Fresh();
}

// Stops at zero, so a surplus call can't show a negative number on the counter.
void CMJCardManager::countDown() {
    if (m_nWallRemaining > 0) --m_nWallRemaining;
    if (m_pCounter) m_pCounter->setNumber(m_nWallRemaining);
}

// Finds a tile but does not reserve it: the tile counts as free until its m_nArea changes. A
// caller must set the area before asking for another tile, or it gets the same one twice.
CMJCard* CMJCardManager::GetFirstFreeOb() {
    for (CMJCard* card : m_pPool)
        if (card && card->m_nArea == CMJCard::kAreaFree) return card;
    return nullptr;
}

// The reset clears whatever the tile carried from its last use, so callers set only the fields
// that differ from a fresh tile. A null result means that the pool is used up.
CMJCard* CMJCardManager::takeFree() {
    CMJCard* card = GetFirstFreeOb();
    if (card) card->Reset();
    return card;
}

const int32_t* CMJCardManager::playWords() {
    CMJGameData* data = gameData();
    return data ? static_cast<const int32_t*>(data->GetMJPlayData()) : nullptr;
}

// --- creation

void CMJCardManager::init() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const engine::Size design = view->getDesignResolutionSize();
    const engine::Size frame = view->getFrameSize();
    const float sy = view->getScaleY();
    // Compares the real frame height with the height that the scaled design covers; a frame of
    // 1280 with a design of 640 at scale 1.6 gives 1280 / 1024 = 1.25. The test keeps a zero
    // design height or scale out of the division.
    m_dHeightRatio = design.height > 0 && sy > 0 ? frame.height / (design.height * sy) : 1.0;
    // Frames narrower than 532 shrink the tiles in proportion: a width of 480 gives about 0.90.
    // Wider frames stay at 1.0 and are never enlarged.
    if (frame.width < 532) {
        m_bNarrow = true;
        m_dWidthScale = frame.width / 532.0;
    } else {
        m_bNarrow = false;
        m_dWidthScale = 1.0;
    }
    // The frames on the batch's own texture, so the tiles draw from it.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_card_all_new.plist",
                                                                     "game_card_all_new.pvr.ccz");
    // Has to follow the sheet load, so that the tiles drop the frames they remember and look them
    // up again in the sheet just added.
    CMJCard::ReloadFrames();
}

bool CMJCardManager::CreateCards() {
    // The batch doubles as the mark that the pool was set up, so a later call adds no second set
    // of tiles. The tiles and shadows are created from frame names, which is why init with its
    // sheet load comes first.
    if (m_pBatch) return true;
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("game_card_all_new.pvr.ccz", 120);
    if (!batch) {
        HC_LOGW("CMJCardManager::CreateCards , no tile texture");
        return false;
    }
    // The batch joins the scene node only at the end of this method, so the manager holds its own
    // reference from here until the destructor.
    batch->retain();
    m_pBatch = batch;
    engine::Director* director = engine::Director::getInstance();
    const engine::Point origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    const engine::Point centre(origin.x + size.width / 2, origin.y + size.height / 2);
    for (int i = 0; i < kPoolSize; ++i) {
        CMJCard* card = CMJCard::createMJCardWithSpriteFrame(1, 0, 0, "hand_normal_base.png");
        if (!card) {
            HC_LOGW("CMJCardManager::CreateCards , tile %d not created", i);
            return false;
        }
        card->setPosition(centre);
        card->setVisible(false);
        batch->addChild(card, kPoolSize + i);
        m_pPool[i] = card;
        card->Reset();
    }
    static const char* const kShadowFrame[3] = {"cfleft_shadow.png", "cfmiddle_shadow.png",
                                                "cfright_shadow.png"};
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* shadow = engine::Sprite::createWithSpriteFrameName(kShadowFrame[i]);
        if (!shadow) continue;
        batch->addChild(shadow, 1000, kShadowTag[i]);
        shadow->setVisible(false);
        m_pShadow[i] = shadow;
    }
    // The three shadows form one strip 66 above the bottom of the visible area. The outer two are
    // anchored to the left and right edges, and the middle one is centred and stretched between
    // them.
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
        m_pShadow[1]->setAnchorPoint(engine::Point(0.5f, 0));
        m_pShadow[1]->setPosition(centre.x, y);
        // The scale is half the gap, which fills it exactly when the middle frame is 2 units wide.
        // With a visible width of 960 and side pieces of 80 the gap is 800 and the scale 400.
        m_pShadow[1]->setScaleX((size.width - leftW - rightW) * 0.5f);
    }
    m_pCounter = NumberLabel::create("game_leftcard_num.plist", "game_leftcard_num.png", "game_leftcard_");
    if (m_pCounter) {
        m_pCounter->retain();
        m_pCounter->setAnchorPoint(engine::Point(0.5f, 1));
        m_pCounter->setVisible(false);
        m_pCounter->setPosition(origin.x + 31, origin.y + size.height - 32);
        // The counter uses its own texture, and a batch node draws its children from one texture,
        // so it is added to the scene node instead of the batch.
        if (m_pSceneNode) m_pSceneNode->addChild(m_pCounter, 2, kCounterTag);
    }
    if (m_pSceneNode) m_pSceneNode->addChild(batch, kBatchZ, kBatchTag);
    return true;
}

// The tiles are reset and the arrays are emptied together. A slot left filled would still point at
// a tile that takeFree can hand to another area, and two places would then change the same tile.
void CMJCardManager::ResetAllCards() {
    for (CMJCard* card : m_pPool) {
        if (!card) continue;
        card->Reset();
        card->Fresh();
    }
    for (CMJCard*& c : m_pWall) c = nullptr;
    for (CMJCard*& c : m_pThrown) c = nullptr;
    for (auto& seat : m_pHand)
        for (CMJCard*& c : seat) c = nullptr;
    for (auto& seat : m_pDiscard)
        for (CMJCard*& c : seat) c = nullptr;
    for (engine::Sprite* shadow : m_pShadow)
        if (shadow) shadow->setVisible(false);
    m_pDragCard = nullptr;
    m_nRaisedIndex = -1;
}

// Forgetting the dragged tile is not enough, since it still sits where it was dragged to;
// redrawing the own hand places every tile of it by its slot again.
void CMJCardManager::ResetDragCard() {
    if (!m_pDragCard) return;
    m_pDragCard = nullptr;
    m_nRaisedIndex = -1;
    IN_UpdateHandCard(3);
}

// --- wall

void CMJCardManager::WA_GetStacks(int* out) {
    // Fills out with the number of two-tile stacks in each of four wall segments. The remainder m
    // counts tiles, so m / 2 extra stacks are spread over the segments. For 108 tiles on four
    // sides q is 13 and m is 4, giving 14, 13, 14, 13, which is 54 stacks. For 136 tiles on three
    // sides q is 22 and m is 4, giving 23, 22, 0, 23. An odd remainder or another number of sides
    // leaves out untouched, so callers zero it first.
    if (!out) return;
    const int total = RUL_GetMJTotalCount();
    const int sides = m_nWallSides;
    if (sides != 3 && sides != 4) return;
    const int q = total / (2 * sides), m = total % (2 * sides);
    if (sides == 4) {
        switch (m) {
            case 0:
                out[0] = q, out[1] = q, out[2] = q, out[3] = q;
                break;
            case 2:
                out[0] = q + 1, out[1] = q, out[2] = q, out[3] = q;
                break;
            case 4:
                out[0] = q + 1, out[1] = q, out[2] = q + 1, out[3] = q;
                break;
            case 6:
                out[0] = q + 1, out[1] = q + 1, out[2] = q + 1, out[3] = q;
                break;
            default:
                break;
        }
    } else {
        switch (m) {
            case 0:
                out[0] = q, out[1] = q, out[2] = 0, out[3] = q;
                break;
            case 2:
                out[0] = q + 1, out[1] = q, out[2] = 0, out[3] = q;
                break;
            case 4:
                out[0] = q + 1, out[1] = q, out[2] = 0, out[3] = q + 1;
                break;
            default:
                break;
        }
    }
}

namespace {

// The wall segment that the side at a draw index shows, for a table of n (3 or 4) sides.
int segmentOfSide(int seat, int own, int n) {
    // At four sides the segments turn with the own chair: for own chair 1 the own seat 3 shows
    // segment (3 + 1) % 4 = 0.
    if (n == 4) return (seat + own) % 4;
    if (n == 3) {
        // The row is the own chair and the column the draw seat. The top seat maps to segment 2 in
        // each row, the one that WA_GetStacks leaves empty for three sides. Own chair 1 gives left
        // 1, right 3 and own seat 0. The caller must keep own within 0 to 3.
        static const int kThree[4][4] = {{0, 2, 1, 3}, {1, 2, 3, 0}, {3, 2, 0, 1}, {2, 2, 2, 2}};
        return kThree[own][seat];
    }
    return seat;
}

}  // namespace

int CMJCardManager::WA_GetOneSideStacks(int seat) {
    if (!validSeat(seat)) return 0;
    int stacks[4] = {0, 0, 0, 0};
    WA_GetStacks(stacks);
    return stacks[segmentOfSide(seat, ownChair() % 4, m_nChairCount)];
}

// Gives the wall position of the first tile of a side by adding up the tiles of the segments
// before it. With stacks of 14, 13, 14, 13, segment 2 starts at 2 * (14 + 13) = 54. The empty
// segment of a three-sided wall gives 0, which has no meaning as a position because no stacks
// follow.
int CMJCardManager::WA_GetFirstCardInStacks(int seat) {
    if (!validSeat(seat)) return 0;
    int stacks[4] = {0, 0, 0, 0};
    WA_GetStacks(stacks);
    const int segment = segmentOfSide(seat, ownChair() % 4, m_nWallSides);
    if (m_nWallSides == 3 && segment == 2) return 0;
    int first = 0;
    for (int s = 0; s < segment; ++s) first += 2 * stacks[s];
    return first;
}

// Lays the wall side by side, two tiles to a stack. A position in m_pWall runs through the whole
// wall, while the m_nIndex of a tile counts only within its side. The slots are cleared without
// resetting the tiles, so tiles of an earlier wall must already have been returned, for instance
// by ResetAllCards.
void CMJCardManager::WA_InitWallCard() {
    for (CMJCard*& c : m_pWall) c = nullptr;
    for (int d = 0; d < kSeats; ++d) {
        const int first = WA_GetFirstCardInStacks(d);
        const int stacks = WA_GetOneSideStacks(d);
        for (int s = 0; s < stacks; ++s) {
            const int pos = first + 2 * s;
            if (pos < 0 || pos + 1 >= kPoolSize) {
                HC_LOGW("CMJCardManager::WA_InitWallCard , wall position %d outside the pool", pos);
                break;
            }
            CMJCard* pair[2];
            for (CMJCard*& c : pair) {
                c = takeFree();
                if (!c) return;  // the pool is exhausted
                // Setting the area here, inside the loop, takes the tile out of the free ones;
                // otherwise the second takeFree would return the first tile again.
                c->m_nArea = CMJCard::kAreaWall;
                c->m_nSeat = d;
                c->m_nCount = 2 * stacks;
            }
            for (int t = 0; t < 2; ++t) {
                CMJCard* c = pair[t];
                c->m_nIndex = 2 * s + t;
                // Tile 0 of a stack is drawn 200 above tile 1 on each side. On the left the order
                // falls along the wall and on the right it rises, so neighbouring stacks overlap
                // in the proper direction. At wall position 6 the left side gets 1394 and 1194,
                // the right side 1406 and 1206. The two layers stay apart as long as positions are
                // below 200.
                switch (d) {
                    case 0:
                        c->m_nZOrder = 1400 - first - 2 * s - 200 * t;
                        break;
                    case 1:
                        c->m_nZOrder = t == 0 ? 1200 : 1000;
                        break;
                    case 2:
                        c->m_nZOrder = 1400 + first + 2 * s - 200 * t;
                        break;
                    default:
                        c->m_nZOrder = t == 0 ? 1600 : 1400;
                        break;
                }
                m_pWall[pos + t] = c;
                c->Fresh();
            }
        }
    }
}

// The value is kept in m_nShown as well as in the visibility. The slots stay filled when the wall
// is hidden, so it can still be counted and taken from. The shadows are turned on for either
// value.
void CMJCardManager::WA_ShowWallCard(int show) {
    for (CMJCard* c : m_pWall) {
        if (!c) continue;
        c->m_nShown = show;
        c->setVisible(show != 0);
    }
    for (engine::Sprite* shadow : m_pShadow)
        if (shadow) shadow->setVisible(true);
}

int CMJCardManager::WA_GetWallCardCount() {
    int n = 0;
    for (CMJCard* c : m_pWall)
        if (c) ++n;
    return n;
}

// Removes the tiles already gone from a freshly laid wall, first those taken from the tail and
// then those dealt from the beginning, and returns them to the pool.
void CMJCardManager::WA_TakeWall() {
    CMJGameData* data = gameData();
    if (!data) return;
    const int total = RUL_GetMJTotalCount();
    const int begin = data->GetBeginNO(), catchNO = data->GetCurrentCatchNO(), tail = data->GetTailTaken();
    // The numbers come from the game data and index m_pWall directly below, so all of them are
    // checked before a single tile is touched.
    if (total <= 0 || total > kPoolSize || begin < 0 || begin >= total || catchNO < 0 || catchNO >= total ||
        tail < 0 || tail > total) {
        HC_LOGW(
            "CMJCardManager::WA_TakeWall , wall numbers out of range (total %d, begin %d, catch %d, tail %d)",
            total, begin, catchNO, tail);
        return;
    }
    // Tolerates an empty slot, so a position reached by both the tail and the front pass does no
    // harm.
    auto take = [this](int pos) {
        if (CMJCard* c = m_pWall[pos]) {
            c->Reset();
            c->Fresh();
            m_pWall[pos] = nullptr;
        }
    };
    int count = 0, skipped = 0;
    // The body never changes count itself and leaves that to MJ_GetGangNO; guard ends the loop
    // after total rounds whatever that call does.
    for (int guard = 0; count < tail && guard < total; ++guard) {
        const int pos = MJ_GetGangNO(begin, data->GetJokerNO(), total, count, skipped);
        if (pos < 0 || pos >= total) break;
        take(pos);
    }
    // Equal numbers are read as a wall taken all the way round. The loop below would stop at once
    // in that case and take nothing.
    if (begin == catchNO) {
        for (int pos = 0; pos < total; ++pos) take(pos);
        return;
    }
    // Walks from begin up to, but not including, the catch position and wraps at the end. With 136
    // tiles, begin 130 and catch 10 it takes 130 to 135 and then 0 to 9, 16 tiles in all.
    for (int pos = begin, n = 0; pos != catchNO && n < total; pos = (pos + 1) % total, ++n) take(pos);
}

// --- hands

void CMJCardManager::IN_DealInitCard() {
    // The order matters: wall and hands share one pool, so the dealt tiles must leave the wall
    // before the hands ask for theirs, and IN_SetInHand can only give ids to tiles that
    // IN_InitHandCard has put into the slots.
    WA_TakeWall();
    IN_InitHandCard();
    IN_SetInHand();
}

// Reveals one seat of the prepared hands. Slot 0 is kept for the extra tile of the player who has
// to throw, so only the banker's slot 0 is shown; with an initial count of 14 the others show
// slots 1 to 13.
void CMJCardManager::IN_DealChairCard(int seat) {
    if (!validSeat(seat)) return;
    const int init = RUL_GetInitInHandCount();
    for (int k = 1; k < init && k < kHandSlots; ++k)
        if (CMJCard* c = m_pHand[seat][k]) c->m_nShown = 1;
    CMJGameData* data = gameData();
    if (data && m_pMJScene && seat == m_pMJScene->RUL_GetDrawIndexByChairNO(data->GetBanker())) {
        if (CMJCard* c = m_pHand[seat][0]) {
            c->m_nShown = 1;
            c->m_nSeat = seat;
        }
    }
    IN_UpdateHandCard(seat);
}

void CMJCardManager::IN_InitHandCard() {
    for (auto& seat : m_pHand)
        for (CMJCard*& c : seat) {
            if (c) {
                c->Reset();
                c->Fresh();
            }
            c = nullptr;
        }
    // The old hands have all gone back to the pool by now, so their tiles can be used again. Slot
    // 0 stays empty and IN_SetInHand fills it for the seat that is to throw.
    const int init = RUL_GetInitInHandCount();
    for (int d = 0; d < kSeats; ++d) {
        for (int k = 1; k < init && k < kHandSlots; ++k) {
            CMJCard* c = takeFree();
            if (!c) return;
            c->m_nArea = CMJCard::kAreaHand;
            c->m_nActive = 1;
            c->m_nSeat = d;
            c->m_nIndex = k;
            c->m_nCount = init;
            c->m_dScale = handScale(d);
            m_pHand[d][k] = c;
        }
    }
}

void CMJCardManager::IN_SetInHand() {
    CMJGameData* data = gameData();
    if (!data) return;
    const int init = RUL_GetInitInHandCount();
    if (data->IsWaitThrow()) {
        const int seat = seatOfChair(data->GetCurrentChairNO(), "IN_SetInHand");
        if (seat >= 0 && !m_pHand[seat][0]) {
            if (CMJCard* c = takeFree()) {
                c->m_nShown = 1;
                c->m_nActive = 1;
                c->m_nIndex = 0;
                c->m_nArea = CMJCard::kAreaHand;
                c->m_nCount = init;
                c->m_nSeat = seat;
                c->m_dScale = handScale(seat);
                m_pHand[seat][0] = c;
            }
        }
    }
    CMJCard* zero = m_pHand[3][0];
    // The ids are laid from slot 0 when the extra tile is there and from slot 1 when it is not: 14
    // ids fill slots 0 to 13, and 13 ids fill slots 1 to 13.
    const int first = zero && zero->m_nShown ? 0 : 1;
    int ids[64];
    MJ_ClearCards(ids, 64);
    CGameWinApp* app = getGameWinApp();
    const bool lookOn = app && app->IsLookOn();
    int n = data->GetCardCount(ownChair());
    // The count decides how many entries of ids are read, so it is held between 0 and the largest
    // hand.
    if (n < 0 || n > RUL_GetMaxInHandCount()) {
        HC_LOGW("CMJCardManager::IN_SetInHand , own tile count %d out of range", n);
        n = n < 0 ? 0 : RUL_GetMaxInHandCount();
    }
    if (!lookOn) data->GetMyChairCards(ids);
    for (int i = 0; i < n && first + i < kHandSlots; ++i) {
        CMJCard* c = m_pHand[3][first + i];
        if (!c) continue;
        c->m_nActive = 1;
        // A player who is looking on gets no ids: the tiles are active but keep the unknown id and
        // are not turned face up.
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

bool CMJCardManager::groupRecordOk(const _tagCOMB_CARD* group, const char* operation) {
    if (group) return true;
    HC_LOGW("CMJCardManager::%s , no group record", operation);
    return false;
}

// Rebuilds the laid-down groups of a running game by replaying each stored record through the same
// kind of operation that handles a claim. The hands must exist already, and slots 1 to 13 of all
// seats are marked shown before the first group is replayed.
void CMJCardManager::IN_SetPGC() {
    const int32_t* w = playWords();
    if (!w) return;
    for (int d = 0; d < kSeats; ++d)
        for (int k = 1; k <= 13; ++k)
            if (CMJCard* c = m_pHand[d][k]) c->m_nShown = 1;
    struct List {
        int word, countWord, kind;
    };
    // kind: 1 peng, 3 chi, 4 open kong, 5 added kong, 6 concealed kong
    static const List kLists[5] = {{kPengWord, kPengCountWord, 1},
                                   {kChiWord, kChiCountWord, 3},
                                   {kMnGangWord, kMnGangCountWord, 4},
                                   {kPnGangWord, kPnGangCountWord, 5},
                                   {kAnGangWord, kAnGangCountWord, 6}};
    for (const List& list : kLists) {
        for (int chair = 0; chair < m_nChairCount && chair < kSeats; ++chair) {
            const int count = w[list.countWord + chair];
            // A count outside the 6 records of a chair would read into the next chair's groups, so
            // that chair is skipped and the others are still processed.
            if (count < 0 || count > kGroupsPerChair) {
                HC_LOGW("CMJCardManager::IN_SetPGC , group count %d of chair %d out of range", count, chair);
                continue;
            }
            if (count == 0) continue;
            const int seat = seatOfChair(chair, "IN_SetPGC");
            if (seat < 0) continue;
            for (int g = 0; g < count; ++g) {
                // Finds the record by chair first and group second: group 1 of chair 2 in the chi
                // list starts at 172 + (2 * 6 + 1) * 7 = word 263.
                const int32_t* rec = w + list.word + (chair * kGroupsPerChair + g) * kGroupWords;
                _tagCOMB_CARD comb = {};
                comb.head.nChairNO = chair;
                comb.nCardChair = rec[4];
                const bool kong = list.kind >= 4;
                // A kong record holds four ids and the last one, word 3, is the claimed tile. A
                // peng or chi holds three, so its claimed tile is word 2 and the third base id is
                // marked absent with -1.
                comb.nCardID = kong ? rec[3] : rec[2];
                comb.nBaseIDs[0] = rec[0];
                comb.nBaseIDs[1] = rec[1];
                comb.nBaseIDs[2] = kong ? rec[2] : -1;
                switch (list.kind) {
                    case 1:
                        MJ_ChiPeng(seat, 1, &comb, 1);
                        break;
                    case 3:
                        MJ_ChiPeng(seat, 3, &comb, 1);
                        break;
                    case 4:
                        MJ_MnGang(seat, &comb, 1);
                        break;
                    case 5:
                        MJ_PnGang(seat, &comb, 1);
                        break;
                    default:
                        MJ_AnGang(seat, &comb, 1);
                        break;
                }
            }
        }
    }
}

void CMJCardManager::IN_UnMaskCards() {
    for (int k = 0; k <= 13; ++k) {
        if (CMJCard* c = m_pHand[3][k]) {
            c->m_nMasked = 0;
            c->m_bSelected = false;
        }
    }
}

void CMJCardManager::IN_UpdateHandCard(int seat) {
    // Cleared before the seat is checked, so the raised tile is forgotten even when the call
    // redraws nothing.
    m_nRaisedIndex = -1;
    if (!validSeat(seat)) return;
    for (int k = 0; k < RUL_GetMaxInHandCount() && k < kHandSlots; ++k) refresh(m_pHand[seat][k]);
}

// Searches from the highest slot down and returns the first tile that is both shown and active, or
// -1 when the seat has none. Slots past the array count as empty.
int CMJCardManager::IN_GetLeftActive(int seat) {
    if (!validSeat(seat)) return -1;
    for (int k = RUL_GetMaxInHandCount() - 1; k >= 0; --k) {
        CMJCard* c = k < kHandSlots ? m_pHand[seat][k] : nullptr;
        if (c && c->m_nActive && c->m_nShown) return k;
    }
    return -1;
}

// The buffer must have room for 32 ids, since it is first filled with -1. The ids are then packed
// from the front, so out[i] does not belong to slot i.
int CMJCardManager::IN_GetActiveCards(int seat, int* out) {
    if (!out) return 0;
    MJ_ClearCards32(out);
    if (!validSeat(seat)) return 0;
    int n = 0;
    for (int k = 0; k < RUL_GetInitInHandCount() && k < kHandSlots; ++k) {
        CMJCard* c = m_pHand[seat][k];
        if (c && c->m_nShown && c->m_nActive) out[n++] = c->m_nMJID;
    }
    return n;
}

int CMJCardManager::IN_GetAllHandCards(int chair, int excluded, int* out) {
    if (!out) return 0;
    MJ_ClearCards32(out);
    const int seat = seatOfChair(chair, "IN_GetAllHandCards");
    if (seat < 0) return 0;
    int ids[kHandSlots];
    int n = 0;
    for (int k = 0; k < RUL_GetMaxInHandCount() && k < kHandSlots; ++k) {
        CMJCard* c = m_pHand[seat][k];
        if (!c || !c->m_nShown || c->m_nMJID == CMJCard::kUnknownID || c->m_nMJID == excluded) continue;
        // The fourth tile of a kong is left out, so a kong counts as three like the other groups.
        // One kong and ten standing tiles give 13 ids.
        if (c->m_nGroupKind == CMJCard::kKong && c->m_nIndex == 3) continue;
        ids[n++] = c->m_nMJID;
    }
    return MJ_SortCardByValue(ids, out, n);
}

int CMJCardManager::IN_GetCardIndexByID(int seat, int id) {
    if (!validSeat(seat)) return -1;
    for (int k = RUL_GetMaxInHandCount() - 1; k >= 0; --k) {
        CMJCard* c = k < kHandSlots ? m_pHand[seat][k] : nullptr;
        if (c && c->m_nShown && c->m_nMJID == id) return k;
    }
    return -1;
}

int CMJCardManager::IN_GetCardIDByIndex(int seat, int slot) {
    CMJCard* c = handCard(seat, slot);
    return c ? c->m_nMJID : -1;
}

int CMJCardManager::IN_GetFirstNotJokerCardID() {
    const int end = IN_GetLeftActive(3);
    for (int k = 0; k < end; ++k) {
        CMJCard* c = m_pHand[3][k];
        if (c && !MJ_IsJoker(c->m_nMJID)) return c->m_nMJID;
    }
    return -1;
}

int CMJCardManager::IN_GetFlowerIndex() {
    for (int k = 0; k <= 13; ++k) {
        CMJCard* c = m_pHand[3][k];
        if (c && c->m_nShown && c->m_nActive && MJ_IsHua(c->m_nMJID)) return k;
    }
    return -1;
}

// Leaves only the flowers of the own hand free to play. The first pass counts them, and with none
// the hand stays as it was; otherwise the second pass masks and deselects the rest and the claim
// options are switched off. Only the fields change here, so the tiles need a refresh to show it,
// and IN_UnMaskCards lifts the masks.
int CMJCardManager::IN_MaskCardsForFlower() {
    int flowers = 0;
    for (int k = 0; k <= 13; ++k) {
        CMJCard* c = m_pHand[3][k];
        if (c && c->m_nShown && c->m_nActive && MJ_IsHua(c->m_nMJID)) {
            c->m_nMasked = 0;
            ++flowers;
        }
    }
    if (flowers == 0) return 0;
    for (int k = 0; k <= 13; ++k) {
        CMJCard* c = m_pHand[3][k];
        if (c && c->m_nShown && c->m_nActive && !MJ_IsHua(c->m_nMJID)) {
            c->m_nMasked = 1;
            c->m_bSelected = false;
        }
    }
    if (m_pMJScene) m_pMJScene->OPE_EnableHGPCG(0);
    return flowers;
}

// The tile in slot 1 stands for the whole hand: once its id is known, the hand counts as open.
bool CMJCardManager::IN_IsOpen(int seat) {
    CMJCard* c = handCard(seat, 1);
    return c && c->m_nMJID != CMJCard::kUnknownID;
}

bool CMJCardManager::IN_IsNeedThrow(int seat) {
    CMJCard* c = handCard(seat, 0);
    return c && c->m_nShown;
}

// Tells whether the tile can be added to a peng of the own hand. The tile itself may still be
// standing, so the group is looked up through another tile of the same shape and value, and
// through id only when there is none.
bool CMJCardManager::IN_IsPnGangStatus(int id) {
    int others[kHandSlots];
    const int n = MJ_GetOtherCardsByID(id, others);
    const int slot = IN_GetCardIndexByID(3, n > 0 ? others[0] : id);
    CMJCard* c = handCard(3, slot);
    return c && c->m_nGroupKind == CMJCard::kPeng;
}

// Finds the two own tiles that complete a chi with id. Kind 1 has id as the lowest tile, 2 as the
// middle and 3 as the highest, the same numbers that OPE_CalcChiCount hands out. For index 5 and
// kind 2 it looks for 4 and 6. On a false result out may already hold one id, so it must not be
// used.
bool CMJCardManager::IN_GetChiCards(int id, int kind, int* out) {
    if (!out) return false;
    const unsigned int flags = static_cast<unsigned int>(RUL_GetGameFlags());
    const int x = MJ_CalcIndexByID(id, flags);
    int need[2];
    switch (kind) {
        case 1:
            need[0] = x + 1, need[1] = x + 2;
            break;
        case 2:
            need[0] = x - 1, need[1] = x + 1;
            break;
        case 3:
            need[0] = x - 1, need[1] = x - 2;
            break;
        default:
            return false;
    }
    int found = 0, foundIndex[2] = {-1, -1};
    for (int k = 0; k < RUL_GetMaxInHandCount() && k < kHandSlots && found < 2; ++k) {
        CMJCard* c = m_pHand[3][k];
        if (!c || !c->m_nShown || !c->m_nActive) continue;
        const int idx = MJ_CalcIndexByID(c->m_nMJID, flags);
        if (idx != need[0] && idx != need[1]) continue;
        // A second copy of an index already found is passed over, or two equal tiles would be
        // taken for the pair.
        if (idx == foundIndex[0] || idx == foundIndex[1]) continue;
        foundIndex[found] = idx;
        out[found++] = c->m_nMJID;
    }
    return found == 2;
}

CMJCard* CMJCardManager::IN_GetHandCardByIndex(int slot) {
    return slot >= 0 && slot < 14 ? m_pHand[3][slot] : nullptr;
}

// Picks the one tile that stands for a laid-down group, the tile at index 1 of a peng or chi and
// at index 3 of a kong. Active tiles are skipped because they still stand in the hand. A chi is
// found only by the kind of its tile at index 1.
CMJCard* CMJCardManager::IN_GetArrowHandCardByID(int seat, int id) {
    if (!validSeat(seat)) return nullptr;
    const unsigned int flags = static_cast<unsigned int>(RUL_GetGameFlags());
    const int x = MJ_CalcIndexByID(id, flags);
    for (int k = 0; k < RUL_GetMaxInHandCount() && k < kHandSlots; ++k) {
        CMJCard* c = m_pHand[seat][k];
        if (!c || !c->m_nShown || c->m_nActive || MJ_CalcIndexByID(c->m_nMJID, flags) != x) continue;
        const bool pc = c->m_nGroupKind == CMJCard::kPeng || c->m_nGroupKind == CMJCard::kChi;
        if ((pc && c->m_nIndex == 1) || (c->m_nGroupKind == CMJCard::kKong && c->m_nIndex == 3)) return c;
    }
    return nullptr;
}

// --- thrown, discards, flowers (builders and queries)

bool CMJCardManager::TH_IsShow(int seat) {
    CMJCard* c = thrownCard(seat);
    return c && c->m_nShown;
}

// Restores the tile lying open while the table waits for an answer to it. It is the last discard
// of the seat before the current one, so CA_SetCastoff has to run first. While a player is still
// to throw there is no such tile and nothing happens.
void CMJCardManager::TH_SetThrow() {
    CMJGameData* data = gameData();
    if (!data || data->IsWaitThrow()) return;
    const int current = seatOfChair(data->GetCurrentChairNO(), "TH_SetThrow");
    if (current < 0) return;
    const int seat = prevIndex(current);
    if (seat < 0 || m_pThrown[seat]) return;
    CMJCard* c = CA_GetLastThrow(seat);
    if (!c) return;
    c->m_nShown = 1;
    c->m_nArea = CMJCard::kAreaThrown;
    // Puts the tile above the wall, whose drawing orders go no higher than 1600 for positions
    // below 200.
    c->m_nZOrder = 3000;
    m_pThrown[seat] = c;
    refresh(c);
}

// Rebuilds the discards from the play data. Discard 3 of chair 1 is read from word 860 + 36 + 3 =
// 899. An id of -1 ends a chair's list early, and a slot already filled is kept, so a repeated
// call only fills the gaps.
void CMJCardManager::CA_SetCastoff() {
    const int32_t* w = playWords();
    if (!w) return;
    for (int chair = 0; chair < m_nChairCount && chair < kSeats; ++chair) {
        const int count = w[kDiscardCountWord + chair];
        if (count < 0 || count > kDiscards) {
            HC_LOGW("CMJCardManager::CA_SetCastoff , discard count %d of chair %d out of range", count,
                    chair);
            continue;
        }
        if (count == 0) continue;
        const int seat = seatOfChair(chair, "CA_SetCastoff");
        if (seat < 0) continue;
        for (int k = 0; k < count; ++k) {
            const int id = w[kDiscardWord + chair * kDiscards + k];
            if (id == -1) break;
            if (m_pDiscard[seat][k]) continue;
            CMJCard* c = takeFree();
            if (!c) return;
            c->m_nMJID = id;
            c->m_nShown = 1;
            c->m_nFaceUp = 1;
            c->m_nSeat = seat;
            c->m_nIndex = k;
            c->m_nArea = CMJCard::kAreaDiscard;
            c->m_dScale = castoffScale(seat);
            m_pDiscard[seat][k] = c;
            refresh(c);
        }
    }
}

void CMJCardManager::CA_ThrowToCastoff(int seat) {
    CMJCard* c = thrownCard(seat);
    if (!c) return;
    // The thrown slot is emptied first so that the tile never sits in two arrays. It then goes to
    // the first free discard slot, the one CA_GetLastThrow empties when it takes the last of an
    // unbroken row.
    m_pThrown[seat] = nullptr;
    c->m_nShown = 1;
    c->m_nFaceUp = 1;
    c->m_nArea = CMJCard::kAreaDiscard;
    c->m_dScale = castoffScale(seat);
    for (int k = 0; k < kDiscards; ++k) {
        if (m_pDiscard[seat][k]) continue;
        m_pDiscard[seat][k] = c;
        c->m_nIndex = k;
        refresh(c);
        return;
    }
    // A tile with no place among the discards would belong to no area: it goes back to the pool.
    HC_LOGW("CMJCardManager::CA_ThrowToCastoff , seat %d has %d discards already", seat, kDiscards);
    c->Reset();
    c->Fresh();
}

void CMJCardManager::CA_UpdateCastoffCard(int seat) {
    if (!validSeat(seat)) return;
    for (CMJCard* c : m_pDiscard[seat]) refresh(c);
}

// Takes the tile out of the discards as well as returning it. The caller then holds the only
// pointer outside the pool and must store the tile somewhere or reset it, or it stays out of use.
CMJCard* CMJCardManager::CA_GetLastThrow(int seat) {
    if (!validSeat(seat)) return nullptr;
    for (int k = kDiscards - 1; k >= 0; --k) {
        CMJCard* c = m_pDiscard[seat][k];
        if (c && c->m_nShown) {
            m_pDiscard[seat][k] = nullptr;
            return c;
        }
    }
    return nullptr;
}

void CMJCardManager::FL_SetFlower() {
    const int32_t* w = playWords();
    if (!w) return;
    for (int chair = 0; chair < m_nChairCount && chair < kSeats; ++chair) {
        const int count = w[kFlowerCountWord + chair];
        for (int k = 0; k < count && k < kDiscards; ++k)
            if (w[kFlowerWord + chair * kDiscards + k] == -1) break;
    }
}

// --- tile helpers

void CMJCardManager::MJ_ClearCards(int* ids, int n) {
    if (!ids) return;
    for (int i = 0; i < n; ++i) ids[i] = -1;
}

void CMJCardManager::MJ_ClearCards32(int* ids) {
    MJ_ClearCards(ids, 32);
}

int CMJCardManager::MJ_GetCardShape(int id) {
    // Ids run in blocks: three suits of 36 tiles (9 values, 4 copies each), 28 tiles of shape 3 (7
    // values, 4 copies) and two sets of 8. Other ids, the unknown id 200 among them, give -1.
    if (id >= 0 && id <= 35) return 0;
    if (id >= 36 && id <= 71) return 1;
    if (id >= 72 && id <= 107) return 2;
    if (id >= 108 && id <= 135) return 3;
    if (id >= 136 && id <= 143) return 4;
    if (id >= 144 && id <= 151) return 5;
    return -1;
}

int CMJCardManager::MJ_GetCardValue(int id) {
    // One modulo serves all three suits because they start at 0, 36 and 72, all multiples of 9: id
    // 40 gives 40 % 9 + 1 = 5. Shape 3 counts from 108, so id 116 gives 8 % 7 + 1 = 2. The last
    // two sets run from 1 to 8 without copies.
    if (id >= 0 && id <= 107) return id % 9 + 1;
    if (id >= 108 && id <= 135) return (id - 108) % 7 + 1;
    if (id >= 136 && id <= 143) return id - 135;
    if (id >= 144 && id <= 151) return id - 143;
    return 0;
}

// Orders by shape and then by value: id 40 has shape 1 and value 5 and gives 15. A tile accepted
// by MJ_IsJokerSIC is sorted at the place of the joker's own kind unless the game data turns that
// off. The unknown id gives -10, which MJ_SortCardByValue moves to the end.
int CMJCardManager::MJ_GetSortValueByMJID(int id) {
    CMJGameData* data = gameData();
    if (data && MJ_IsJokerSIC(id) && !data->IsBaibanNoSort()) id = data->GetJokerID();
    return MJ_GetCardShape(id) * 10 + MJ_GetCardValue(id);
}

int CMJCardManager::MJ_GetCardsCount32(int* ids) {
    if (!ids) return 0;
    int n = 0;
    for (int i = 0; i < 32; ++i)
        if (ids[i] != -1) ++n;
    return n;
}

int CMJCardManager::MJ_GetOtherCardsByID(int id, int* out) {
    if (!out) return 0;
    MJ_ClearCards32(out);
    const int shape = MJ_GetCardShape(id), value = MJ_GetCardValue(id);
    int n = 0;
    for (int k = 0; k < RUL_GetMaxInHandCount() && k < kHandSlots; ++k) {
        CMJCard* c = m_pHand[3][k];
        if (c && c->m_nShown && c->m_nMJID != id && MJ_GetCardShape(c->m_nMJID) == shape &&
            MJ_GetCardValue(c->m_nMJID) == value)
            out[n++] = c->m_nMJID;
    }
    return n;
}

CMJCard* CMJCardManager::MJ_GetSelectCard() {
    for (int k = 0; k <= 13; ++k) {
        CMJCard* c = m_pHand[3][k];
        if (c && c->m_nShown && c->m_nActive && c->isSelected()) return c;
    }
    return nullptr;
}

CMJCard* CMJCardManager::MJ_GetSelectCardByCardIndex(int slot) {
    return handCard(3, slot);
}

// Writes ids into the standing tiles only and passes over empty slots and laid-down groups. The
// list is read from its end while the slots go up, so sorted ids a, b, c starting at slot 1 put c
// in slot 1, b in 2 and a in 3. Only the ids change; the caller sets the other fields and
// refreshes.
int CMJCardManager::MJ_FillInHandCard(int seat, int fromZero, int* ids) {
    if (!validSeat(seat) || !ids) return 0;
    int slot = fromZero ? 0 : 1;
    int written = 0;
    for (int i = 31; i >= 0; --i) {
        if (ids[i] == -1) continue;
        while (slot < kHandSlots &&
               (!m_pHand[seat][slot] || m_pHand[seat][slot]->m_nGroupKind != CMJCard::kStanding))
            ++slot;
        if (slot >= kHandSlots) break;
        m_pHand[seat][slot]->m_nMJID = ids[i];
        ++slot;
        ++written;
    }
    return written;
}

void CMJCardManager::MJ_RemoveOneCard(int* ids, int id) {
    if (!ids) return;
    for (int i = 0; i < 32; ++i)
        if (ids[i] == id) ids[i] = -1;
}

void CMJCardManager::MJ_SortMJID(CMJCard**, int, int, int) {}

// An insertion sort that skips entries of -1 and looks at no more than 64. Ids 40, 3 and 200 get
// the keys 15, 4 and 1000 and come out as 3, 40, 200. The write position never passes the read
// position, so in and out may be the same array.
int CMJCardManager::MJ_SortCardByValue(int* in, int* out, int n) {
    if (!in || !out || n <= 0) return 0;
    if (n > 64) n = 64;
    CMJGameData* data = gameData();
    const bool jokersApart = !(data && data->IsJokerSortIn());
    // Jokers first (when they are not sorted in), then by sort value; ties keep their order, and
    // tiles of no known value come last. Every tile is kept.
    int keys[64];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const int id = in[i];
        if (id == -1) continue;
        int key;
        if (jokersApart && MJ_IsJoker(id)) {
            key = 0;
        } else {
            const int v = MJ_GetSortValueByMJID(id);
            key = v >= 1 ? v : 1000;
        }
        int j = m;
        // The strict comparison keeps tiles with equal keys in their order; with >= they would be
        // turned round.
        while (j > 0 && keys[j - 1] > key) {
            keys[j] = keys[j - 1];
            out[j] = out[j - 1];
            --j;
        }
        keys[j] = key;
        out[j] = id;
        ++m;
    }
    return m;
}

bool CMJCardManager::MJ_IsHua(int id) {
    CMJGameData* data = gameData();
    // Without game data both jokers are passed as -1, an id that no tile has.
    const int j1 = data ? data->GetJokerID() : -1, j2 = data ? data->GetJokerID2() : -1;
    return MJ_IsHuaEx(id, j1, j2, static_cast<unsigned int>(RUL_GetGameFlags())) != 0;
}

bool CMJCardManager::MJ_IsJoker(int id) {
    CMJGameData* data = gameData();
    const int j1 = data ? data->GetJokerID() : -1, j2 = data ? data->GetJokerID2() : -1;
    return MJ_IsJokerEx(id, j1, j2, static_cast<unsigned int>(RUL_GetGameFlags())) != 0;
}

bool CMJCardManager::MJ_IsJokerSIC(int id) {
    CMJGameData* data = gameData();
    const int j1 = data ? data->GetJokerID() : -1, j2 = data ? data->GetJokerID2() : -1;
    return MJ_IsBaibanEx(id, j1, j2, static_cast<unsigned int>(RUL_GetGameFlags())) != 0;
}

int CMJCardManager::MJ_JudgePeng(int* ids, int id, int* out) {
    CMJGameData* data = gameData();
    const int j1 = data ? data->GetJokerID() : -1, j2 = data ? data->GetJokerID2() : -1;
    // The judging methods return their own bit and not 0 or 1: peng gives 1, kong on a thrown tile
    // 2 and chi 4, so the results can be joined into one set of flags.
    return MJ_CanPengEx(ids, 32, id, j1, j2, static_cast<unsigned int>(RUL_GetGameFlags()), out) & 1;
}

int CMJCardManager::MJ_JudgeMnGang(int* ids, int id, int* out) {
    CMJGameData* data = gameData();
    const int j1 = data ? data->GetJokerID() : -1, j2 = data ? data->GetJokerID2() : -1;
    return MJ_CanMnGangEx(ids, 32, id, j1, j2, static_cast<unsigned int>(RUL_GetGameFlags()), out) & 2;
}

int CMJCardManager::MJ_JudgeChi(int* ids, int id, int* out) {
    CMJGameData* data = gameData();
    const int j1 = data ? data->GetJokerID() : -1, j2 = data ? data->GetJokerID2() : -1;
    return MJ_CanChiEx(ids, 32, id, j1, j2, static_cast<unsigned int>(RUL_GetGameFlags()), out) & 4;
}

// --- options

int CMJCardManager::OPE_CalcGangCount(int* out) {
    // Counts the standing tiles together with those in a peng, so both four standing tiles and a
    // peng with its fourth tile reach 4. The second pass looks at standing tiles only and writes
    // one id per kind, at most three. With a peng of index 5 and one more standing, out receives
    // the standing one.
    if (!out) return 0;
    const unsigned int flags = static_cast<unsigned int>(RUL_GetGameFlags());
    int counts[MJ_INDEX_COUNT] = {};
    for (int k = 0; k < RUL_GetMaxInHandCount() && k < kHandSlots; ++k) {
        CMJCard* c = m_pHand[3][k];
        if (!c || !c->m_nShown || !(c->m_nActive || c->m_nGroupKind == CMJCard::kPeng)) continue;
        const int x = MJ_CalcIndexByID(c->m_nMJID, flags);
        if (MJ_IsValidIndex(x)) ++counts[x];
    }
    MJ_ClearCards(out, 3);
    int n = 0, found[3] = {-1, -1, -1};
    for (int k = 0; k <= 13 && n < 3; ++k) {
        CMJCard* c = m_pHand[3][k];
        if (!c || !c->m_nShown || !c->m_nActive) continue;
        const int x = MJ_CalcIndexByID(c->m_nMJID, flags);
        if (!MJ_IsValidIndex(x) || counts[x] != 4) continue;
        if (x == found[0] || x == found[1] || x == found[2]) continue;  // each kind once
        found[n] = x;
        out[n++] = c->m_nMJID;
    }
    return n;
}

// Lists the ways the own hand can chi the tile. For index 5 with 3, 4 and 6 held, 4 and 6 give
// kind 2, and 3 and 4 give kind 3, so the result is 2. The buffer needs room for three entries and
// is not cleared, so only the returned number of them is valid.
int CMJCardManager::OPE_CalcChiCount(int id, int* out) {
    if (!out) return 0;
    const unsigned int flags = static_cast<unsigned int>(RUL_GetGameFlags());
    int counts[MJ_INDEX_COUNT + 2] = {};
    for (int k = 0; k < RUL_GetMaxInHandCount() && k < kHandSlots; ++k) {
        CMJCard* c = m_pHand[3][k];
        if (!c || !c->m_nShown || !c->m_nActive) continue;
        const int x = MJ_CalcIndexByID(c->m_nMJID, flags);
        if (MJ_IsValidIndex(x)) ++counts[x];
    }
    const int x = MJ_CalcIndexByID(id, flags);
    if (x < 1 || x >= MJ_INDEX_COUNT) return 0;
    // Does the range check for the neighbours, which may lie below 1 or past the last index.
    auto held = [&counts](int i) { return i >= 1 && i < MJ_INDEX_COUNT && counts[i] > 0; };
    int n = 0;
    if (held(x + 1) && held(x + 2)) out[n++] = 1;
    if (x != 1 && held(x - 1) && held(x + 1)) out[n++] = 2;
    if (x != 1 && x != 2 && held(x - 1) && held(x - 2)) out[n++] = 3;
    return n;
}

void CMJCardManager::OPE_JudgeGangSelf(_tagMJ_PGCH& option) {
    // A self-made kong is only possible while the own seat has its extra tile in slot 0. Without
    // it the option is left as the caller passed it.
    if (!IN_IsNeedThrow(3)) return;
    int ids[32];
    MJ_ClearCards32(ids);
    int n = 0;
    for (int k = 0; k < RUL_GetMaxInHandCount() && k < kHandSlots; ++k) {
        CMJCard* c = m_pHand[3][k];
        if (c && c->m_nShown && (c->m_nActive || c->m_nGroupKind == CMJCard::kPeng)) ids[n++] = c->m_nMJID;
    }
    CMJGameData* data = gameData();
    const int j1 = data ? data->GetJokerID() : -1, j2 = data ? data->GetJokerID2() : -1;
    const int r =
        MJ_CanGangSelfEx(ids, 32, j1, j2, static_cast<unsigned int>(RUL_GetGameFlags()), option.nCardIDs);
    if (!(r & 2)) {
        option.bEnable = 0;
        return;
    }
    option.nCardsCount = MJ_GetCardsCount32(option.nCardIDs);
    // A tile reported by the rules is not enough: the option is enabled only when at least one
    // listed tile still stands in the own hand, because the list was built from peng tiles as
    // well.
    option.bEnable = 0;
    for (int i = 0; i < 32 && !option.bEnable; ++i) {
        if (option.nCardIDs[i] == -1) continue;
        const int slot = IN_GetCardIndexByID(3, option.nCardIDs[i]);
        CMJCard* c = handCard(3, slot);
        if (c && c->m_nActive) option.bEnable = 1;
    }
}

void CMJCardManager::OPE_JudgeZiMoHuSelf(unsigned long flags, _tagMJ_PGCH& option) {
    CMJCard* c = m_pHand[3][0];
    if (!c) return;
    option.nCardID = c->m_nMJID;
    // Takes bit 3 of the flags, so flags of 8 enable the option and flags of 7 do not. The winning
    // tile is the extra one in slot 0, and without it the option is left alone.
    option.bEnable = (flags >> 3) & 1;
}

// Swaps the drawn wall for the counter. Hiding the wall keeps its slots filled, so the count taken
// afterwards is still the number of tiles left; countDown lowers it from then on.
void CMJCardManager::OPE_StartPlay() {
    WA_ShowWallCard(0);
    if (m_pSceneNode)
        if (engine::Node* info = m_pSceneNode->getChildByTag(kWallInfoTag)) info->setVisible(true);
    m_nWallRemaining = WA_GetWallCardCount();
    if (m_pCounter) {
        m_pCounter->setNumber(m_nWallRemaining);
        m_pCounter->setVisible(true);
    }
}

// Brings the counter back during a running game. It shows the number kept in m_nWallRemaining and
// does not count the wall again, so tiles already counted down stay counted.
void CMJCardManager::OPE_CardDXXW(int) {
    CGameWinApp* app = getGameWinApp();
    if (!app || !app->IsGameRunning()) return;
    if (m_pSceneNode)
        if (engine::Node* info = m_pSceneNode->getChildByTag(kWallInfoTag)) info->setVisible(true);
    if (m_pCounter) {
        m_pCounter->setNumber(m_nWallRemaining);
        m_pCounter->setVisible(true);
    }
}
