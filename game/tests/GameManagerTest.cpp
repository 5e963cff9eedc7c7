// The regional tile manager on a seated table with the package's art: the tile's pictures and
// overlays, its layout against the golden file that testing/tiles/variant_layout_golden.py
// computes, the deal and a scripted hand with the invariant that every one of the 108 tiles is in
// exactly one place, the re-entry restore from a table state, and the decisions (automatic throw,
// masks, the sing and dance offer, kongs while declared, tan marks) against the rule oracle of
// testing/mahjong on seeded random hands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/CGameApp.h"
#include "game/CGameCard.h"
#include "game/CGameInfoEx.h"
#include "game/CGameTable.h"
#include "game/GameManager.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/input/Touch.h"
#include "table/mahjong/MjTiles.h"
#include "testing/StageTest.h"
#include "testing/mahjong/MahjongOracle.h"
#include "testing/mahjong/MjRandomHands.h"
#include "testing/tiles/TileTable.h"

namespace {

using testing_support::TableHall;
using testing_support::TileArt;
using testing_support::TileScene;

// Plays the table for the manager under test. Notices and responses do nothing, queries answer
// from the public fields that a test sets beforehand, and calls made by the manager leave their
// arguments in the same fields for the test to read afterwards.
class FakeLqdz : public ILqdzGame {
public:
    void NTF_GameStart(_tagMJ_START_DATA*) override {}
    void NTF_GameWin(_tagGAME_WIN_MJ_2*) override {}
    void NTF_TianJiao(_tagCOMB_CARD*) override {}
    void NTF_MSG(_tagSYSTEMMSG*) override {}
    void NTF_PlayerOffline(int) override {}
    void RSP_TianJiao() override {}
    void RSP_CardsThrow2(_tagTHROW_OK*) override {}
    void RSP_PreThrowCard(_tagTHROW_OK*) override {}
    void NTF_HasPlayLottery(int*) override {}
    void NTF_DealLotteryResult(GOTOLOTTERYRESULT*) override {}
    void NTF_MoveMentEnd(_tagROOMMOVEMENTSET*) override {}
    void NTF_DealLotteryInfo(PLAYLOTTERYINFO*) override {}
    int TC_GetPGCH() override { return pgch; }
    int GetPreActiveChair() override { return pre; }
    void ShowHintForYellowCard(int chair) override { hints.push_back(chair); }
    void EnableTanButton(bool on) override { tanButton = on ? 1 : 0; }
    // A chair outside 0 to 3 reads as no win, kind 0, and GetHuCard gives -1 for it because 0 is
    // the id of a real tile.
    int GetHuKind(int c) override { return c >= 0 && c < 4 ? kinds[c] : 0; }
    int GetHuCard(int c) override { return c >= 0 && c < 4 ? cards[c] : -1; }
    // What is stored here comes back from GetHuKind and GetHuCard, so a win that the manager
    // reports during a restore is visible both to the manager itself and to the test.
    void SetHuState(int c, int kind, int card) override {
        if (c < 0 || c >= 4) return;
        kinds[c] = kind;
        cards[c] = card;
    }

    int pgch = 0;
    int pre = -1;
    // Stays -1 until the manager first calls EnableTanButton, so an unasked button differs from
    // one switched off (0) or on (1).
    int tanButton = -1;
    std::vector<int> hints;
    int kinds[4] = {0, 0, 0, 0};
    int cards[4] = {-1, -1, -1, -1};
};

// The manager with a way to lay out a hand directly.
class Manager : public GameManager {
public:
    using GameManager::GameManager;
    // Takes a tile from the pool, fills in its fields and stores it in the slot before Fresh, so
    // the refresh works from the finished state. Gives null when the pool has no free tile. A tile
    // already in the slot is overwritten without being given back, so the hand has to be emptied
    // first, as ownHand does.
    CGameCard* put(int seat, int slot, int id, int active = 1) {
        CMJCard* c = takeFree();
        if (!c) return nullptr;
        c->m_nArea = CMJCard::kAreaHand;
        c->m_nShown = 1;
        c->m_nActive = active;
        c->m_nSeat = seat;
        c->m_nIndex = slot;
        c->m_nCount = 14;
        c->m_nFaceUp = id == CMJCard::kUnknownID ? 0 : 1;
        c->m_nMJID = id;
        m_pHand[seat][slot] = c;
        c->Fresh();
        return static_cast<CGameCard*>(c);
    }
    // Changes only the count of remaining tiles and builds no wall, which is enough for rules that
    // look at the number alone.
    void setWall(int n) { m_nWallRemaining = n; }
};

// Ids of a count array (index x: the copies of shape x / 10, value x % 10), in index order.
std::vector<int> idsOf(const int* counts) {
    // Index 12 with two copies gives 36 + 2 - 1 = 37 and, 9 further on, 46. Indices 10 and 20 must
    // be zero, since index 10 would give 35, an id that belongs to index 9. More than four copies
    // would run into the ids of the next shape.
    std::vector<int> ids;
    for (int x = 1; x < 30; ++x)
        for (int c = 0; c < counts[x]; ++c) ids.push_back((x / 10) * 36 + x % 10 - 1 + 9 * c);
    return ids;
}

// The way back from idsOf: the four copies of a tile share one index, so ids 1, 10, 19 and 28 all
// give 2.
int indexOf(int id) {
    return MJ_CalcIndexByID(id, CGameTable::kGameFlags);
}

// Builds a seated table without the real game scene. A test calls seat first, then either deal for
// a full 108-tile hand or ownHand for the own tiles alone, and compares the manager's answers with
// expected values or the oracle.
class VariantTiles : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        art.reset(new TileArt());
    }
    void TearDown() override {
        closeTable();
        art.reset();
        StageTest::TearDown();
    }
    // Takes the table apart in the reverse order of seat: the manager before the scene it was
    // built on, then the app before the hall whose data it was given. The pointers are cleared, so
    // a second call does nothing; seat calls it before there is any table, and TearDown calls it
    // again.
    void closeTable() {
        if (mgr) mgr->release();
        mgr = nullptr;
        if (scene) {
            scene->removeFromParent();
            scene->release();
        }
        scene = nullptr;
        app.reset();
        hall.reset();
    }
    // Seats the client on the given chair and builds everything anew, so references obtained from
    // table() or start() before the call must not be used after it.
    void seat(int own) {
        closeTable();
        hall.reset(new TableHall());
        hall->seat(TableHall::kTableNo, own);
        app.reset(new CGameApp(hall->data.get()));
        scene = TileScene::create(app.get(), app->GetMJGameData(), own);
        // The fixture's own reference keeps the scene alive after it leaves the stage; closeTable
        // gives it back with release.
        scene->retain();
        stage_->addChild(scene);
        mgr = new Manager(scene, scene, scene, &lqdz);
        mgr->init();
        mgr->CreateCards();
        ownChair = own;
        TABLE_INFO& t = table();
        // Tile ids start at 0, so an entry without a tile has to be -1; a zero here would name the
        // first tile.
        std::fill(std::begin(t.nTanCards), std::end(t.nTanCards), -1);
        std::fill(std::begin(t.nChairCards), std::end(t.nChairCards), -1);
        std::fill(std::begin(t.nHuCard), std::end(t.nHuCard), -1);
        start().nJokerID = start().nJokerID2 = start().nFanID = start().nJokerNO = -1;
    }
    // Refers to data inside the current app, so it is valid only between seat and closeTable.
    TABLE_INFO& table() { return *app->GetGameInfoEx()->GetGameTableInfo(); }
    _tagMJ_START_DATA& start() { return *app->GetGameInfoEx()->GetMJStartData(); }
    // The whole list is cleared before copying, so a shorter hand leaves no tiles of a longer one
    // behind it. Needs ownChair, which seat sets.
    void setOwnTiles(const std::vector<int>& ids) {
        TABLE_INFO& t = table();
        std::fill(std::begin(t.nChairCards), std::end(t.nChairCards), -1);
        for (size_t i = 0; i < ids.size(); ++i) t.nChairCards[i] = ids[i];
        t.nCardCount[ownChair] = static_cast<int>(ids.size());
    }
    // A new hand as the scene deals it: begin position, banker, the own tiles.
    void deal(int begin, int banker, const std::vector<int>& own) {
        start().nBeginNO = begin;
        // The deal takes 14 + 3 x 13 = 53 tiles from the begin position, so the next catch is 53
        // further round the ring of 108. Begin 20 gives 73 and leaves 55 tiles in the wall.
        start().nCurrentCatch = (begin + 53) % 108;
        start().nTailTaken = 0;
        start().nBanker = banker;
        start().nCurrentChair = banker;
        start().dwStatus = 0x101;
        setOwnTiles(own);
        // None of these steps is handed the tiles or the banker, so the start data and the own
        // tile list must be complete before the first of them. The old hand is cleared before the
        // new wall is built, and sorting follows the deal of all four seats.
        mgr->ResetAllCards();
        mgr->WA_InitWallCard();
        mgr->IN_DealInitCard();
        for (int d = 0; d < 4; ++d) mgr->IN_DealChairCard(d);
        mgr->OnSort();
        mgr->IN_UpdateHandCard(3);
        mgr->OPE_StartPlay();
    }
    // Every pool tile is free, or in exactly one place of an area matching its area field; with
    // onTable >= 0 that many tiles are on the table.
    std::string checkTiles(int onTable = 108) const {
        // Compares each pool tile by pointer with every wall position, hand slot, thrown tile and
        // discard. The result is a text, empty when all is well, so a failed comparison prints
        // which tile is where.
        std::ostringstream bad;
        int placed = 0;
        for (int i = 0; i < CMJCardManager::kPoolSize; ++i) {
            CMJCard* t = mgr->poolCard(i);
            int places = 0;
            bool areaOk = true;
            for (int p = 0; p < CMJCardManager::kPoolSize; ++p)
                if (mgr->wallCard(p) == t) {
                    ++places;
                    areaOk = areaOk && t->m_nArea == CMJCard::kAreaWall;
                }
            for (int d = 0; d < 4; ++d) {
                for (int k = 0; k < CMJCardManager::kHandSlots; ++k)
                    if (mgr->handCard(d, k) == t) {
                        ++places;
                        // Only standing tiles and those shown by tan must carry the number of the
                        // slot that holds them; tiles of other group kinds are checked for their
                        // area alone.
                        const bool standing = t->m_nGroupKind == CMJCard::kStanding ||
                                              t->m_nGroupKind == CGameCard::kShownByTan;
                        areaOk = areaOk &&
                                 (t->m_nArea == CMJCard::kAreaHand || t->m_nArea == CMJCard::kAreaLaidDown) &&
                                 (!standing || t->m_nIndex == k);
                    }
                if (mgr->thrownCard(d) == t) {
                    ++places;
                    areaOk = areaOk && t->m_nArea == CMJCard::kAreaThrown;
                }
                for (int k = 0; k < CMJCardManager::kDiscards; ++k)
                    if (mgr->discardCard(d, k) == t) {
                        ++places;
                        areaOk = areaOk && t->m_nArea == CMJCard::kAreaDiscard;
                    }
            }
            // A free tile found in a place could be handed out a second time, while a used tile
            // found in no place has been lost and one found in two is shared.
            if (t->m_nArea == CMJCard::kAreaFree && places != 0) bad << "free tile " << i << " placed; ";
            if (t->m_nArea != CMJCard::kAreaFree && places != 1)
                bad << "tile " << i << " in " << places << " places; ";
            if (!areaOk) bad << "tile " << i << " area " << t->m_nArea << " out of place; ";
            if (t->m_nArea != CMJCard::kAreaFree) ++placed;
        }
        // A negative onTable leaves out the total, for hands where the number of tiles in use is
        // not fixed by the test.
        if (onTable >= 0 && placed != onTable) bad << placed << " tiles on the table; ";
        return bad.str();
    }
    // Reads slots 0 to 17 in slot order and skips tiles that are not active, such as those of a
    // hand laid down. The order depends on the manager's sorting, so callers sort before
    // comparing.
    std::vector<int> ownIds() {
        std::vector<int> ids;
        for (int k = 0; k < 18; ++k) {
            CMJCard* c = mgr->handCard(3, k);
            if (c && c->m_nShown && c->m_nActive) ids.push_back(c->m_nMJID);
        }
        return ids;
    }
    // The own hand from a count array: the caught tile (id) in slot 0 when given, the rest from
    // slot 1.
    void ownHand(const std::vector<int>& ids, int caught = -1) {
        mgr->testTouchEndTan(nullptr, 0);  // no marks left from another hand
        // Hundreds of hands are laid out on one manager, and put does not give back the tile it
        // replaces, so the previous layout has to go first.
        mgr->ResetAllCards();
        if (caught >= 0) mgr->put(3, 0, caught);
        // The tile at position i goes to slot i + 1, which the tan tests rely on when they read
        // slot k as ids[k - 1]. Slot 0 stays empty unless a caught tile is given.
        for (size_t i = 0; i < ids.size(); ++i) mgr->put(3, static_cast<int>(i) + 1, ids[i]);
    }

    std::unique_ptr<TileArt> art;
    std::unique_ptr<TableHall> hall;
    std::unique_ptr<CGameApp> app;
    // Holds the reference that seat retained, and mgr below is likewise owned by hand; closeTable
    // releases both.
    TileScene* scene = nullptr;
    Manager* mgr = nullptr;
    // Belongs to the fixture and not to one table, so its answers and records survive both seat
    // and ownHand. A test that sets pgch or a win has to allow for that in its later steps.
    FakeLqdz lqdz;
    int ownChair = 0;
};

engine::SpriteFrame* frame(const char* name) {
    return engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
}

// Compares the frame objects, not names. A node that is null or no sprite gives false, and so does
// a name without a frame, which keeps two nulls from counting as a match.
bool shows(engine::Node* node, const char* name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite && frame(name) && sprite->getDisplayFrame() == frame(name);
}

// --- the tile

TEST_F(VariantTiles, PicturesByAreaSeatAndState) {
    seat(0);
    const struct {
        int area, seat, kind, orientation, faceUp, id, masked, tan;
        // A null face, overlay or shadow means the child must be absent. In the face names the
        // number after the last underscore is shape x 9 + value - 1, so id 40 (shape 1, value 5)
        // shows 13, and ids 3 and 30 both show 3. In the middle faces the digit before the
        // underscore is the seat.
        const char *base, *face, *overlay, *shadow;
    } rows[] = {
        {1, 0, 0, 0, 0, 5, 0, 0, "deal02.png", nullptr, nullptr, "other_shadow.png"},
        {1, 3, 0, 0, 0, 5, 0, 0, "deal13.png", nullptr, nullptr, "other_shadow.png"},
        {2, 1, 0, 0, 0, 200, 0, 0, "side1.png", nullptr, nullptr, "other_shadow.png"},
        {2, 0, 4, 2, 1, 10, 0, 0, "middle02_base.png", "middle0_1.png", "hand_tanh.png", "other_shadow.png"},
        {2, 1, 4, 3, 1, 40, 0, 0, "middle13_base.png", "middle1_13.png", "hand_tan.png", "other_shadow.png"},
        {2, 2, 1, 0, 1, 80, 0, 0, "middle02_base.png", "middle2_26.png", nullptr, "other_shadow.png"},
        {2, 2, 1, 0, 0, 80, 0, 0, "back02.png", nullptr, nullptr, "other_shadow.png"},
        {2, 3, 0, 0, 1, 3, 0, 0, "hand_normal_base.png", "hand_normal_3.png", nullptr, "my_shadow.png"},
        {2, 3, 0, 0, 1, 3, 1, 0, "hand_normal_base.png", "hand_normal_3.png", "hand_mask.png",
         "my_shadow.png"},
        {2, 3, 0, 0, 1, 3, 0, 1, "hand_normal_base.png", "hand_normal_3.png", "hand_tan.png",
         "my_shadow.png"},
        {2, 3, 0, 0, 1, 3, 1, 1, "hand_normal_base.png", "hand_normal_3.png", "hand_tan.png",
         "my_shadow.png"},
        {2, 3, 0, 0, 0, 200, 0, 0, "back13.png", nullptr, nullptr, nullptr},
        {2, 3, 1, 1, 1, 3, 0, 0, "middle13_base.png", "middle3_3.png", nullptr, nullptr},
        {5, 2, 0, 0, 1, 3, 0, 0, "middle02_base.png", "middle2_3.png", nullptr, "other_shadow.png"},
        {6, 0, 0, 0, 1, 30, 0, 0, "showout_base.png", "hand_normal_3.png", nullptr, nullptr},
        {6, 0, 0, 0, 1, 200, 0, 0, "showout_base.png", "hand_normal_46.png", nullptr, nullptr},
        {7, 1, 0, 0, 1, 3, 0, 0, "middle13_base.png", "middle1_3.png", nullptr, nullptr},
        {7, 1, 0, 0, 1, 3, 0, 1, "middle13_base.png", "middle1_3.png", "hand_tan.png", nullptr},
        {7, 2, 0, 0, 0, 3, 0, 0, "back02.png", nullptr, nullptr, nullptr},
        {8, -1, 0, 0, 1, 4, 0, 0, "hand_pgc_base.png", "hand_pgc_4.png", nullptr, nullptr},
    };
    for (const auto& r : rows) {
        CGameCard* t = CGameCard::createGameCardWithSpriteFrame(1, 0, 0, "hand_normal_base.png");
        ASSERT_NE(t, nullptr);
        scene->addChild(t);
        t->m_nArea = r.area;
        t->m_nSeat = r.seat;
        t->m_nGroupKind = r.kind;
        t->m_nOrientation = r.orientation;
        t->m_nFaceUp = r.faceUp;
        t->m_nMJID = r.id;
        t->m_nMasked = r.masked;
        t->m_cTan = static_cast<unsigned char>(r.tan);
        t->m_nShown = 1;
        // The tile was created with one and the same frame for every row, so the pictures checked
        // below have to come from this call and the fields set above.
        t->showId();
        const std::string what =
            std::string(r.base) + " area " + std::to_string(r.area) + " seat " + std::to_string(r.seat);
        EXPECT_TRUE(shows(t, r.base)) << what;
        engine::Node* face = t->getChildByTag(1);
        if (r.face)
            EXPECT_TRUE(shows(face, r.face)) << what << " face " << r.face;
        else
            EXPECT_EQ(face, nullptr) << what;
        // There is one overlay at most: the rows with both the mask and the tan mark expect
        // hand_tan.png, so the tan mark wins over the mask.
        engine::Node* overlay = t->getChildByTag(CGameCard::kOverlayTag);
        if (r.overlay)
            EXPECT_TRUE(shows(overlay, r.overlay)) << what << " overlay " << r.overlay;
        else
            EXPECT_EQ(overlay, nullptr) << what;
        engine::Node* shadow = t->getChildByTag(CGameCard::kShadowTag);
        if (r.shadow)
            EXPECT_TRUE(shows(shadow, r.shadow)) << what << " shadow";
        else
            EXPECT_EQ(shadow, nullptr) << what;
        // The rows of this kind start with m_cTan at 0, so the 1 must have been set while the
        // pictures were chosen.
        if (r.kind == CGameCard::kShownByTan) {
            EXPECT_EQ(t->m_cTan, 1) << what;
        }
        t->removeFromParent();
    }
}

TEST_F(VariantTiles, OverlaysOnceAndTheIndicatorFlag) {
    seat(0);
    CGameCard* t = CGameCard::createGameCardWithSpriteFrame(1, 0, 0, "hand_normal_base.png");
    scene->addChild(t);
    t->m_nArea = CMJCard::kAreaHand;
    t->m_nSeat = 3;
    t->m_nShown = 1;
    t->m_nFaceUp = 1;
    t->m_nMJID = 7;
    t->Fresh();
    // Counted after the refresh, when the other children are already there, so later differences
    // are due to the overlay alone.
    const size_t bare = t->getChildren().size();
    t->RemoveTan();
    EXPECT_EQ(t->getChildren().size(), bare);
    t->SetTan();
    t->SetTan();
    EXPECT_EQ(t->getChildren().size(), bare + 1);
    engine::Node* overlay = t->getChildByTag(CGameCard::kOverlayTag);
    ASSERT_NE(overlay, nullptr);
    // The overlay picture need not have the tile's size; its scale has to stretch it to cover the
    // tile exactly.
    EXPECT_FLOAT_EQ(overlay->getContentSize().width * overlay->getScaleX(), t->getContentSize().width);
    EXPECT_FLOAT_EQ(overlay->getContentSize().height * overlay->getScaleY(), t->getContentSize().height);
    t->RemoveTan();
    EXPECT_EQ(t->getChildren().size(), bare);
    EXPECT_EQ(t->m_cTan, 0);
    t->SetTan();
    t->Reset();
    EXPECT_EQ(t->m_cTan, 0);
    // A hand tile not present is hidden by a refresh.
    t->m_nArea = CMJCard::kAreaHand;
    t->m_nSeat = 3;
    t->m_nShown = 0;
    // Made visible on purpose, so that only the refresh can be what hides the tile.
    t->setVisible(true);
    t->Fresh();
    EXPECT_FALSE(t->isVisible());
    t->removeFromParent();

    // The indicator exists from the creation of the tiles on and stays hidden until a record names
    // a tile for it; no hand has been dealt here.
    CGameCard* indicator = mgr->indicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(scene->getChildByTag(GameManager::kIndicatorTag), indicator);
    EXPECT_TRUE(shows(indicator->getChildByTag(CGameCard::kFlagTag), "flag_wei.png"));
    EXPECT_FALSE(indicator->isVisible());
}

TEST_F(VariantTiles, PositionsMatchTheGoldenLayout) {
    seat(0);
    const std::string path = std::string(HC_SOURCE_DIR) + "/testing/tiles/variant_layout_golden.txt";
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path;
    std::string line;
    int checked = 0;
    float frameW = 0, frameH = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        float fw, fh, x, y;
        int area, seat, index, count, kind, orientation, faceUp, z;
        double scaleIn, scaleOut;
        row >> fw >> fh >> area >> seat >> index >> count >> kind >> orientation >> faceUp >> scaleIn >> x >>
            y >> z >> scaleOut;
        ASSERT_FALSE(row.fail()) << line;
        // Each row names the frame size it was computed for. The size is set only when it changes,
        // and the zero start values make the first row set it.
        if (fw != frameW || fh != frameH) {
            TileArt::setFrame(fw, fh);
            frameW = fw;
            frameH = fh;
        }
        CGameCard* t = CGameCard::createGameCardWithSpriteFrame(1, 0, 0, "hand_normal_base.png");
        scene->addChild(t);
        t->m_nArea = area;
        t->m_nSeat = seat;
        t->m_nIndex = index;
        t->m_nCount = count;
        t->m_nGroupKind = kind;
        t->m_nOrientation = orientation;
        t->m_nFaceUp = faceUp;
        t->m_dScale = scaleIn;
        // The golden rows give no tile id, so one id serves for all; the layout is expected to
        // follow from the other fields.
        t->m_nMJID = 12;
        t->m_nShown = 1;
        t->Fresh();
        EXPECT_NEAR(t->getPositionX(), x, 0.02) << line;
        EXPECT_NEAR(t->getPositionY(), y, 0.02) << line;
        EXPECT_EQ(t->m_nZOrder, z) << line;
        EXPECT_FLOAT_EQ(t->getScale(), static_cast<float>(scaleOut)) << line;
        t->removeFromParent();
        ++checked;
    }
    // A golden file that is empty or cut short would otherwise pass without comparing anything.
    EXPECT_GT(checked, 100);
}

// --- deal, moves, restore

const std::vector<int> kOwnHand = {0, 9, 18, 1, 10, 2, 11, 20, 40, 41, 50, 100, 101, 102};

TEST_F(VariantTiles, ScriptedHandKeepsEveryTileInOnePlace) {
    seat(0);
    deal(20, 0, kOwnHand);
    ASSERT_EQ(checkTiles(), "");
    EXPECT_EQ(mgr->WA_GetWallCardCount(), 55);
    EXPECT_EQ(mgr->counterNumber(), 55);
    for (int tag : {GameManager::kWordShengTag, CMJCardManager::kCounterTag, GameManager::kWordZhangTag})
        EXPECT_TRUE(scene->getChildByTag(tag) && scene->getChildByTag(tag)->isVisible()) << tag;
    std::vector<int> ids = ownIds();
    std::sort(ids.begin(), ids.end());
    std::vector<int> want = kOwnHand;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ids, want);

    // Position 73, the first one the deal left in the wall; each catch from the head below moves
    // it on by one.
    int catchAt = (20 + 53) % 108;
    // A throw of a tile the hand does not hold changes nothing.
    mgr->RSP_CardsThrow(77);
    EXPECT_EQ(mgr->thrownCard(3), nullptr);
    mgr->RSP_CardsThrow(40);
    EXPECT_EQ(checkTiles(), "");
    ASSERT_NE(mgr->thrownCard(3), nullptr);
    EXPECT_EQ(mgr->thrownCard(3)->m_nMJID, 40);
    EXPECT_EQ(ownIds().size(), 13u);
    // Without a caught tile a throw response changes nothing.
    mgr->RSP_CardsThrow(41);
    EXPECT_EQ(ownIds().size(), 13u);

    // Chair 1 (seat 2) catches; the WeiDeng indicator shows the catch record's tile.
    _tagCARD_CAUGHT caught{1, 200, catchAt++, 0, 33};
    // Takes wall position 73, so the counter goes from 55 to 54. The own thrown tile 40 moves to
    // the discards at the same time, because nobody claimed it before the next catch.
    mgr->NTF_CardCaught(&caught);
    EXPECT_EQ(checkTiles(), "");
    EXPECT_EQ(mgr->counterNumber(), 54);
    EXPECT_EQ(mgr->discardCard(3, 0)->m_nMJID, 40);
    EXPECT_TRUE(mgr->indicator()->isVisible());
    EXPECT_EQ(mgr->indicator()->m_nMJID, 33);

    // Chair 1 lays down a concealed kong and catches its replacement from the tail.
    _tagCOMB_CARD kong{};
    kong.head.nChairNO = 1;
    kong.nCardChair = 1;
    kong.nCardID = 60;
    kong.nBaseIDs[0] = 24;
    kong.nBaseIDs[1] = 60 - 36 + 72 - 72;
    kong.nBaseIDs[2] = 96;
    kong.nCardGot = 200;
    // The ring starts at 20, so 19 is its last position: the replacement comes from the tail and
    // catchAt for the head stays as it is.
    kong.nCardNO = 19;
    kong.nWeiDengID = -1;
    mgr->NTF_CardGang(GS_CARD_AN_GANG, &kong);
    EXPECT_EQ(checkTiles(), "");
    EXPECT_EQ(mgr->counterNumber(), 53);
    // The kong's record carries -1 for this tile, so the indicator goes from 33 back to the
    // unknown face.
    EXPECT_EQ(mgr->indicator()->m_nMJID, CMJCard::kUnknownID);

    // The own catch: the thrown tiles go to the discards, the caught tile to slot 0.
    _tagCARD_CAUGHT own{0, 5, catchAt++, 0, 33};
    mgr->RSP_CardsCatch(&own);
    EXPECT_EQ(checkTiles(), "");
    ASSERT_NE(mgr->handCard(3, 0), nullptr);
    EXPECT_EQ(mgr->handCard(3, 0)->m_nMJID, 5);
    // Three tiles have left the wall of 55 by now: the catch of chair 1, its replacement and the
    // own catch.
    EXPECT_EQ(mgr->counterNumber(), 52);
    mgr->RSP_CardsThrow(5);
    EXPECT_EQ(checkTiles(), "");
    EXPECT_EQ(mgr->handCard(3, 0), nullptr);

    // A second catch record for an empty wall position moves nothing.
    _tagCARD_CAUGHT empty{2, 200, (20 + 2) % 108, 0, -1};
    // Position 22 is the third of the positions 20 to 72 that the deal emptied, so there is no
    // tile to move.
    mgr->NTF_CardCaught(&empty);
    EXPECT_EQ(checkTiles(), "");

    // The end of the hand: every hand laid open with the win record's tiles.
    _tagGAME_WIN_MJ_2 win{};
    // A chair's unused entries must be -1, as a zeroed record would list tile 0 in each of them.
    for (auto& chair : win.nChairCards) std::fill(std::begin(chair), std::end(chair), -1);
    std::vector<int> mine = ownIds();
    for (size_t i = 0; i < mine.size(); ++i) win.nChairCards[0][i] = mine[i];
    for (int i = 0; i < 13; ++i) win.nChairCards[2][i] = 72 + i;
    app->GetGameInfoEx()->NTF_GameWin(&win, 0);
    mgr->NTF_GameWin(&win);
    EXPECT_EQ(checkTiles(-1), "");
    for (int k = 1; k <= 13; ++k) {
        CMJCard* c = mgr->handCard(1, k);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->m_nArea, CMJCard::kAreaLaidDown) << k;
    }
}

TEST_F(VariantTiles, RestoreFromTheTableState) {
    seat(2);
    app->GameRun();
    // Chair 2 (own) must throw; chair 1 won self-drawn with tile 30; chair 3 has discards.
    start().nBeginNO = 40;
    // 59 tiles are gone from the head, positions 40 to 98, so the next catch is at 99. With the
    // one taken from the tail 108 - 60 = 48 remain.
    start().nCurrentCatch = (40 + 53 + 6) % 108;
    start().nTailTaken = 1;
    start().nBanker = 2;
    start().nCurrentChair = 2;
    start().dwStatus = 0x101;
    TABLE_INFO& t = table();
    t.nCardCount[0] = t.nCardCount[1] = t.nCardCount[3] = 13;
    setOwnTiles({3, 12, 21, 4, 13, 22, 5, 14, 23, 6, 15, 24, 7, 33});
    t.nHuKind[1] = 2;
    t.nHuCard[1] = 30;
    int32_t* play = reinterpret_cast<int32_t*>(t.playData);
    // Byte offsets into the play data, divided by 4 to index it as 32-bit words. The discards are
    // 4 chairs of 36 words, 576 bytes, so they end at 3440 + 576 = 4016, exactly where the counts
    // begin.
    const int kDiscards = 3440 / 4, kDiscardCounts = 4016 / 4;
    std::fill(play + kDiscards, play + kDiscards + 4 * 36, -1);
    // Chair 3's row starts at word 3 x 36 of the block, and its count below has to match the five
    // tiles written here.
    for (int i = 0; i < 5; ++i) play[kDiscards + 3 * 36 + i] = 50 + i;
    play[kDiscardCounts + 3] = 5;
    mgr->OPE_CardDXXW(0);
    EXPECT_EQ(lqdz.kinds[1], 2);
    EXPECT_EQ(lqdz.cards[1], 30);
    // 48 tiles left in the wall (59 from the head, 1 from the tail), 14 + 3 x 13 in the hands and
    // 5 discards.
    EXPECT_EQ(checkTiles(48 + 14 + 39 + 5), "");
    std::vector<int> ids = ownIds();
    EXPECT_EQ(ids.size(), 14u);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{3, 4, 5, 6, 7, 12, 13, 14, 15, 21, 22, 23, 24, 33}));
    // Chair 3 sits on the right (seat 2): its discards are back.
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(mgr->discardCard(2, i), nullptr) << i;
        EXPECT_EQ(mgr->discardCard(2, i)->m_nMJID, 50 + i);
    }
    EXPECT_EQ(mgr->counterNumber(), mgr->WA_GetWallCardCount());
    EXPECT_TRUE(scene->getChildByTag(GameManager::kWordZhangTag)->isVisible());
    // Nobody laid tiles open in this state, so the restore must not mark the first own slot.
    EXPECT_EQ(mgr->tanMark(1), 0);
}

TEST_F(VariantTiles, RestoreAfterAnOwnSelfDrawnWinLeavesOutTheWonTile) {
    seat(0);
    app->GameRun();
    start().nBeginNO = 0;
    start().nCurrentCatch = 60;
    start().nBanker = 1;
    start().nCurrentChair = 1;
    start().dwStatus = 0x001;
    TABLE_INFO& t = table();
    t.nCardCount[1] = t.nCardCount[2] = t.nCardCount[3] = 13;
    // The won tile 9 (index 1) is listed second; its first copy is what the hand leaves out.
    setOwnTiles({0, 9, 18, 1, 10, 2, 11, 20, 40, 41, 50, 100, 101, 102});
    t.nHuKind[0] = 2;
    t.nHuCard[0] = 9;
    mgr->OPE_CardDXXW(0);
    // 48 in the wall, 13 own tiles, 3 x 13 in the other hands.
    EXPECT_EQ(checkTiles(48 + 13 + 39), "");
    // Of the three copies 0, 9 and 18 only id 9 may be missing; the other two stay in the hand,
    // which leaves 13 of the 14 listed tiles.
    std::vector<int> ids = ownIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 10, 11, 18, 20, 40, 41, 50, 100, 101, 102}));
}

// --- decisions against the oracle

TEST_F(VariantTiles, SingAndDanceOfferMatchesTheOracle) {
    seat(1);
    // The fixed seed gives the same hands on every run with the same library, so a failing hand
    // number can be looked up again.
    std::mt19937 rng(20261226);
    int offered = 0;
    for (int n = 0; n < 300; ++n) {
        int counts[64];
        testing_support::randomSuitedHand(rng, 14, counts);
        const std::vector<int> ids = idsOf(counts);
        ASSERT_EQ(ids.size(), 14u);
        // The first id plays the caught tile in slot 0 and the other 13 stand in slots 1 to 13.
        // The wall is then set well above the limit tested below, so the answer depends on the
        // tiles alone.
        ownHand(std::vector<int>(ids.begin() + 1, ids.end()), ids[0]);
        mgr->setWall(20);
        const int thrown = ids[std::uniform_int_distribution<int>(0, 13)(rng)];
        int rest[64];
        // The oracle judges the 13 tiles left after the throw, and the offer is due when they wait
        // on at least one tile. The counts are copied because the full hand is still needed.
        std::memcpy(rest, counts, sizeof rest);
        --rest[indexOf(thrown)];
        const bool want = testing_support::oracleTing(rest, 0, nullptr) > 0;
        ASSERT_EQ(mgr->OPE_JudgeChangeGeTiaoWuWhenThrowCard(thrown), want) << "hand " << n;
        if (want) {
            ++offered;
            // Not with 7 tiles left, nor once sung or danced; tianjiao does not stop it.
            mgr->setWall(7);
            EXPECT_FALSE(mgr->OPE_JudgeChangeGeTiaoWuWhenThrowCard(thrown));
            // The limit lies between the two values: with 7 tiles left the offer is withheld, with
            // 8 it is made.
            mgr->setWall(8);
            table().bTianJiao[1] = 1;
            EXPECT_TRUE(mgr->OPE_JudgeChangeGeTiaoWuWhenThrowCard(thrown));
            table().bTianJiao[1] = 0;
            // Each flag is tried alone and cleared again, so that a refusal is due to that flag
            // and the next hand starts without it.
            for (int32_t* flag : {&table().bSing[1], &table().bDance[1]}) {
                *flag = 1;
                EXPECT_FALSE(mgr->OPE_JudgeChangeGeTiaoWuWhenThrowCard(thrown));
                *flag = 0;
            }
        }
    }
    // Without a minimum the test would also pass if the random hands never gave a case worth
    // offering.
    EXPECT_GT(offered, 20);
}

TEST_F(VariantTiles, KongWhileDeclaredMatchesTheOracle) {
    seat(0);
    std::mt19937 rng(7);
    int allowed = 0, refused = 0, idle = 0;
    // Draws until 120 hands have been judged; the limit of 20000 ends the search if suitable hands
    // are too rare.
    for (int n = 0; n < 20000 && allowed + refused < 120; ++n) {
        int counts[64];
        testing_support::randomSuitedHand(rng, 10, counts);
        // Picks one of the 27 suited indices 1-9, 11-19 and 21-29, so 10 and 20 cannot come up. An
        // index already in the hand is passed over, because four more copies would make too many.
        const int x = 1 + 10 * std::uniform_int_distribution<int>(0, 2)(rng) +
                      std::uniform_int_distribution<int>(0, 8)(rng);
        if (counts[x] > 0) continue;
        counts[x] = 4;
        int less1[64], less4[64];
        std::memcpy(less1, counts, sizeof less1);
        std::memcpy(less4, counts, sizeof less4);
        // less1 is the hand of 13 before the fourth copy was caught, less4 the 10 tiles that stand
        // after the kong is laid down.
        less1[x] -= 1;
        less4[x] = 0;
        std::vector<int> w1, w4;
        testing_support::oracleTing(less1, 0, &w1);
        testing_support::oracleTing(less4, 0, &w4);
        // Mostly hands that wait before the kong; a few that do not.
        if (w1.empty() && ++idle % 20 != 0) continue;
        const std::vector<int> ids = idsOf(counts);
        // For index 12 the fourth copy is 36 + 2 - 1 + 27 = 64. It goes to slot 0 as the caught
        // tile, and the three others stay among the 13 in the hand.
        const int kongTile = (x / 10) * 36 + x % 10 - 1 + 27;  // the fourth copy, caught
        std::vector<int> rest;
        for (int id : ids)
            if (id != kongTile) rest.push_back(id);
        ownHand(rest, kongTile);
        table().bSing[0] = 1;
        // A declared player may kong only if the list of tiles waited for stays exactly the same.
        // Two empty lists are equal too, so a hand that waits on nothing before and after counts
        // as allowed.
        const int want = w1 == w4 ? 1 : 0;
        std::ostringstream shown;
        for (int i = 1; i < 30; ++i)
            if (counts[i]) shown << i << "x" << counts[i] << " ";
        ASSERT_EQ(mgr->JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(200), want)
            << "hand " << n << ": " << shown.str();
        (want ? allowed : refused)++;
        // A tan-marked copy cannot be konged.
        for (int k = 1; k < 14; ++k)
            if (mgr->handCard(3, k) && indexOf(mgr->handCard(3, k)->m_nMJID) == x) {
                // Marks one standing copy, not the caught one in slot 0. From then on the kong is
                // refused whether or not the waits allowed it.
                mgr->TanCard(mgr->handCard(3, k)->m_nMJID, -1);
                break;
            }
        EXPECT_EQ(mgr->JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(200), 0) << "hand " << n;
    }
    EXPECT_GT(allowed, 10);
    EXPECT_GT(refused, 10);
    // Three copies and no fourth: no kong.
    ownHand({0, 9, 18, 1, 2, 3, 4, 5, 6, 7, 8, 36, 37}, 38);
    EXPECT_EQ(mgr->JudgeCanGangWhenCHANGGETIAOWUTIANJIAO(200), 0);
}

TEST_F(VariantTiles, ThrowsOfASingOrDanceMatchTheOracle) {
    seat(2);
    std::mt19937 rng(515);
    int hands = 0;
    for (int n = 0; n < 400 && hands < 80; ++n) {
        int counts[64];
        testing_support::randomSuitedHand(rng, 14, counts);
        const std::vector<int> ids = idsOf(counts);
        ownHand(std::vector<int>(ids.begin() + 1, ids.end()), ids[0]);
        // The lay-open list names the index of one tile of the hand; tianjiao is not set.
        std::fill(std::begin(table().nTanCards), std::end(table().nTanCards), -1);
        const int listed = ids[std::uniform_int_distribution<int>(0, 13)(rng)];
        // Odd hands have one listed tile and even hands none, so both the plain rule and the ban
        // on a listed index are covered.
        if (n % 2) table().nTanCards[0] = listed;
        mgr->IN_MaskCardsForCHANGGE();
        bool anyAllowed = false;
        for (int k = 0; k < 14; ++k) {
            CMJCard* c = mgr->handCard(3, k);
            ASSERT_NE(c, nullptr);
            int rest[64];
            std::memcpy(rest, counts, sizeof rest);
            // Each slot is judged by itself: the tile may be thrown if the other 13 wait on
            // something and its index is not the listed one. The ban goes by index, so every copy
            // of the listed tile is masked.
            --rest[indexOf(c->m_nMJID)];
            const bool waits = testing_support::oracleTing(rest, 0, nullptr) > 0;
            const bool listedIndex = n % 2 && indexOf(c->m_nMJID) == indexOf(listed);
            EXPECT_EQ(c->m_nMasked == 0, waits && !listedIndex) << "hand " << n << " slot " << k;
            anyAllowed = anyAllowed || waits;
        }
        if (anyAllowed) ++hands;
    }
    EXPECT_GT(hands, 20);
}

TEST_F(VariantTiles, LaidOpenTilesAreMarkedAgainAndGatheredAtReEntry) {
    seat(0);
    // Slots 1-13 from right to left; the lay-open counts name index 2 (ids 1, 10) and index 25 (76).
    ownHand({0, 9, 1, 10, 20, 29, 38, 47, 56, 65, 76, 85, 94});
    // The counts are kept by tile index, not by id: two tiles of index 2 and one of index 25,
    // which is shape 2, value 5, id 72 + 4 = 76.
    table().nTanCounts[0][2] = 2;
    table().nTanCounts[0][25] = 1;
    // Besides marking, this gathers the marked tiles in slots 1 to 3 and moves the rest up behind
    // them, so id 0 goes from slot 1 to slot 4.
    mgr->GetTanCards();
    std::vector<int> marked;
    for (int k = 1; k <= 13; ++k) {
        CGameCard* c = static_cast<CGameCard*>(mgr->handCard(3, k));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->m_nIndex, k);
        // The mark is held twice, on the tile and in the manager's list by slot, and the two must
        // still agree after the tiles have moved.
        EXPECT_EQ(c->m_cTan, mgr->tanMark(k)) << k;
        if (mgr->tanMark(k)) marked.push_back(k);
    }
    EXPECT_EQ(marked, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(mgr->handCard(3, 1)->m_nMJID, 1);
    EXPECT_EQ(mgr->handCard(3, 2)->m_nMJID, 10);
    EXPECT_EQ(mgr->handCard(3, 3)->m_nMJID, 76);
    EXPECT_EQ(mgr->handCard(3, 4)->m_nMJID, 0);
    EXPECT_EQ(checkTiles(13), "");
    // The win clears the marks.
    mgr->NTF_GameWin(app->GetGameInfoEx()->GetGameWinMJ2());
    for (int k = 0; k < 18; ++k) EXPECT_EQ(mgr->tanMark(k), 0);
}

TEST_F(VariantTiles, LayingAHandDownShowsItAndTheWonTile) {
    seat(0);
    ownHand({0, 9, 18, 1, 10, 19, 2, 11, 20, 3, 12, 21, 4});
    // The win has to be known to the table before the hand is laid down, since the won tile in
    // slot 0 is taken from there. It is added to the 13 standing tiles, which makes 14.
    lqdz.kinds[0] = 1;
    lqdz.cards[0] = 13;
    mgr->MJ_LayDownCards(3);
    for (int k = 1; k <= 13; ++k) {
        CMJCard* c = mgr->handCard(3, k);
        EXPECT_EQ(c->m_nArea, CMJCard::kAreaLaidDown) << k;
        EXPECT_EQ(c->m_nActive, 0);
        EXPECT_EQ(c->m_nMasked, 1);
        EXPECT_EQ(c->m_nOrientation, 1);
    }
    ASSERT_NE(mgr->handCard(3, 0), nullptr);
    EXPECT_EQ(mgr->handCard(3, 0)->m_nMJID, 13);
    EXPECT_EQ(mgr->handCard(3, 0)->m_nArea, CMJCard::kAreaLaidDown);
    EXPECT_EQ(checkTiles(14), "");
}

TEST_F(VariantTiles, TouchRaisesThrowsAndDrags) {
    seat(0);
    ownHand({0, 9, 18, 1, 10, 19, 2, 11, 20, 3, 12, 21, 4}, 40);
    mgr->handCard(3, 5)->m_nMasked = 1;
    auto touchOn = [&](CMJCard* c) {
        // Touches count y from the top of the 720 high frame and the stage counts it from the
        // bottom, so y is turned over: a tile at height 60 is touched at 660.
        const engine::Point world = c->getParent()->convertToWorldSpace(c->getPosition());
        return engine::Touch::create(1, engine::Point(world.x, 720 - world.y));
    };
    // A masked tile ignores the touch.
    EXPECT_EQ(mgr->testTouchEnd(touchOn(mgr->handCard(3, 5)), 0), -1);
    EXPECT_FALSE(mgr->handCard(3, 5)->isSelected());
    // The first touch raises, the second throws.
    CMJCard* six = mgr->handCard(3, 6);
    EXPECT_EQ(mgr->testTouchEnd(touchOn(six), 0), -1);
    EXPECT_TRUE(six->isSelected());
    EXPECT_EQ(mgr->testTouchEnd(touchOn(six), 0), 6);
    // A drag out of the hand's band: the tile follows the finger, and the end only clears it.
    mgr->testBeganMask(touchOn(mgr->handCard(3, 2)), 0);
    // A point well away from the hand. The dragged tile is drawn above all others at order 10000
    // until ResetDragCard puts it back, and the end of the touch gives -1, so nothing is thrown.
    engine::Touch* far = engine::Touch::create(1, engine::Point(640, 200));
    mgr->testTouchMoved(far, 0);
    EXPECT_EQ(mgr->handCard(3, 2)->getZOrder(), 10000);
    EXPECT_EQ(mgr->testTouchEnd(far, 0), -1);
    mgr->ResetDragCard();
    EXPECT_LT(mgr->handCard(3, 2)->getZOrder(), 10000);
}

// Whether some suited tile wins with the marked tiles laid open, by the oracle.
bool oracleTanValid(const int* hand, const int* tan) {
    for (int x = 1; x < 30; ++x) {
        // Multiples of 10 are no tiles, and a tile whose four copies are all in the hand cannot be
        // won with.
        if (x % 10 == 0 || hand[x] >= 4) continue;
        int with[64];
        // Copies 64 counts, so the hand passed in must have that many entries even though only
        // those below 30 are used.
        std::memcpy(with, hand, sizeof with);
        ++with[x];
        // The marks are passed apart from the hand, and the added tile is not among them. One
        // winning tile is enough to make the selection valid.
        testing_support::OracleRules rules;
        rules.winFlags = 0x21;
        rules.tan = tan;
        if (testing_support::oracleBestFan(with, x, rules).high > 0) return true;
    }
    return false;
}

TEST_F(VariantTiles, TanSelectionsMatchTheOracle) {
    seat(3);
    std::mt19937 rng(99);
    int valid = 0, invalid = 0, autos = 0;
    for (int n = 0; n < 150; ++n) {
        int counts[64];
        testing_support::randomSuitedHand(rng, 13, counts);
        if (testing_support::oracleTing(counts, 0, nullptr) == 0) continue;
        const std::vector<int> ids = idsOf(counts);
        ownHand(ids);
        int tan[64] = {};
        bool any = false;
        for (int k = 1; k <= 13; ++k)
            if (rng() % 3 == 0) {
                mgr->CB_MJ_HitWhenThrow(k);
                ++tan[indexOf(ids[k - 1])];
                any = true;
            }
        // A selection without any tile is refused outright; the oracle would accept it, because
        // the hand is known to wait.
        const bool want = any && oracleTanValid(counts, tan);
        ASSERT_EQ(mgr->CanTanEnable(), want) << "hand " << n;
        // Checked only after a mark was made, as with none the field may still hold the answer to
        // an earlier selection.
        if (any) {
            EXPECT_EQ(lqdz.tanButton, want ? 1 : 0);
        }
        (want ? valid : invalid)++;
        // Every tile marked: the whole hand with the winning tile lays open.
        mgr->testTouchEndTan(nullptr, 0);
        int all[64];
        std::memcpy(all, counts, sizeof all);
        for (int k = 1; k <= 13; ++k) mgr->CB_MJ_HitWhenThrow(k);
        const bool wantAll = oracleTanValid(counts, all);
        ASSERT_EQ(mgr->CanTanEnable(), wantAll) << "hand " << n;
        (wantAll ? valid : invalid)++;
        // The automatic choice leaves a valid selection, or every free tile marked.
        mgr->GetAutoTan();
        // The choice ran while all 13 tiles were still marked from the step before. The marks it
        // left are counted by index for the oracle, and each must show on its tile as well.
        int chosen[64] = {};
        int marks = 0;
        for (int k = 1; k <= 13; ++k)
            if (mgr->tanMark(k)) {
                ++chosen[indexOf(ids[k - 1])];
                ++marks;
                EXPECT_EQ(static_cast<CGameCard*>(mgr->handCard(3, k))->m_cTan, 1);
            }
        // All 13 marked is accepted as the result when no smaller selection was found, so only
        // smaller ones have to be valid.
        if (marks < 13) {
            EXPECT_TRUE(oracleTanValid(counts, chosen)) << "hand " << n;
            ++autos;
        }
        // Touching no free tile clears every mark.
        EXPECT_EQ(mgr->testTouchEndTan(nullptr, 0), 0);
        for (int k = 0; k < 18; ++k) EXPECT_EQ(mgr->tanMark(k), 0);
    }
    EXPECT_GT(valid, 5);
    EXPECT_GT(invalid, 5);
    EXPECT_GT(autos, 5);
}

TEST_F(VariantTiles, MasksAndTheAutomaticThrow) {
    seat(0);
    // Ids 1, 10 and 19 are the three copies of index 2, the one that the lay-open rows ban.
    const std::vector<int> hand = {1, 2, 3, 10, 11, 12, 19, 20, 21, 40, 41, 42, 70};
    const struct {
        bool sing, layOpen;
        int pgch;
        int caught;
        std::vector<int> unmasked;  // ids that may be thrown
    } rows[] = {
        {false, false, 0, 5, {5, 1, 2, 3, 10, 11, 12, 19, 20, 21, 40, 41, 42, 70}},
        {true, false, 0, 5, {5}},
        {false, true, 0, 5, {5, 2, 3, 10, 11, 12, 19, 20, 21, 40, 41, 42, 70}},  // index 2: ids 1 and 10
        {false, true, 0, 1 + 36 - 36, {2, 3, 11, 12, 19, 20, 21, 40, 41, 42, 70}},
        {true, true, 0, 10, {10}},
        {false, true, GameManager::kPGCHSingDance, 5, {5, 1, 2, 3, 10, 11, 12, 19, 20, 21, 40, 41, 42, 70}},
    };
    for (const auto& r : rows) {
        ownHand(hand, r.caught);
        table().bSing[0] = r.sing ? 1 : 0;
        std::fill(std::begin(table().nTanCards), std::end(table().nTanCards), -1);
        // The listed copy 28 is not in the hand, so the ban can only work by index. It stands
        // behind five empty entries, so a search that stops at the first -1 would miss it.
        if (r.layOpen) table().nTanCards[5] = 28;  // index 2, as ids 1, 10, 19 and 28
        lqdz.pgch = r.pgch;
        mgr->IN_UnMaskCards();
        std::vector<int> free;
        for (int k = 0; k < 14; ++k) {
            CMJCard* c = mgr->handCard(3, k);
            if (c && !c->m_nMasked) free.push_back(c->m_nMJID);
        }
        // The rows may still list copies of the banned index, such as 10 and 19, which are dropped
        // here. They stay when the clock is in the sing and dance state, and after singing, where
        // the caught tile may be thrown even if its index is banned.
        std::vector<int> want = r.unmasked;
        if (r.layOpen && r.pgch != GameManager::kPGCHSingDance && !r.sing)
            want.erase(std::remove_if(want.begin(), want.end(), [](int id) { return indexOf(id) == 2; }),
                       want.end());
        std::sort(free.begin(), free.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(free, want) << "sing " << r.sing << " lay-open " << r.layOpen << " clock " << r.pgch;
        // The automatic throw takes a tile that may be thrown.
        const int id = mgr->OPE_GetAutoPlayCard();
        EXPECT_NE(std::find(free.begin(), free.end(), id), free.end()) << id;
        // This gives a slot, unlike OPE_GetAutoPlayCard, which gives a tile id.
        const int useless = mgr->OPE_GetUselessCard();
        CMJCard* u = mgr->handCard(3, useless);
        ASSERT_NE(u, nullptr);
        // After singing only the tile just caught may go, and that is slot 0.
        if (r.sing) {
            EXPECT_EQ(useless, 0);
        }
    }
    lqdz.pgch = 0;
    table().bSing[0] = 0;
    // Every tile masked: the automatic throw takes slot 0.
    ownHand(hand, 5);
    for (int k = 0; k < 14; ++k) mgr->handCard(3, k)->m_nMasked = 1;
    EXPECT_EQ(mgr->IN_GetZeroIndex(), 0);
    EXPECT_EQ(mgr->OPE_GetAutoPlayCard(), 5);
    mgr->ResetAllCards();
    // An empty hand gives -1, which no tile has as its id.
    EXPECT_EQ(mgr->OPE_GetAutoPlayCard(), -1);
}

TEST_F(VariantTiles, OtherSeatsShowTheirLaidOpenTiles) {
    seat(0);
    deal(0, 0, kOwnHand);
    // Chair 1 (seat 2) danced with two tiles of index 3 and one of index 15 laid open.
    table().nTanCounts[1][3] = 2;
    table().nTanCounts[1][15] = 1;
    mgr->IN_UnMaskCards();
    // The second call must not lay open any more tiles; the number shown is still the 2 + 1 of the
    // counts.
    mgr->IN_UnMaskCards();
    int shown = 0;
    for (int k = 1; k < 14; ++k) {
        CMJCard* c = mgr->handCard(2, k);
        if (c && c->m_nGroupKind == CGameCard::kShownByTan) {
            ++shown;
            // The counts carry no copy numbers, so each shown tile gets the id of the first copy:
            // 2 for index 3 and 40 for index 15.
            EXPECT_TRUE(c->m_nMJID == 2 || c->m_nMJID == 36 + 4) << c->m_nMJID;
            EXPECT_EQ(c->m_nOrientation, 0);
            EXPECT_DOUBLE_EQ(c->m_dScale, 0.8);
        }
    }
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(lqdz.hints.empty());
    // The hint names the chair, 1, and not the seat, 2, at which the tiles are shown.
    EXPECT_EQ(lqdz.hints.front(), 1);
    EXPECT_EQ(checkTiles(), "");
}

TEST_F(VariantTiles, KongCandidatesAndTheConcealedKongOffer) {
    seat(0);
    ownHand({0, 9, 18, 1, 10, 19, 28, 2, 11, 20, 29, 50, 60}, 27);
    // Receives one tile id for each candidate, in the order of the indices in this hand, and -1 in
    // places that stay unused. The three complete sets are indices 1, 2 and 3, the first completed
    // by the caught 27.
    int out[3];
    EXPECT_EQ(mgr->OPE_CalcGangCount(out), 3);
    EXPECT_EQ(indexOf(out[0]), 1);
    EXPECT_EQ(indexOf(out[1]), 2);
    EXPECT_EQ(indexOf(out[2]), 3);
    ownHand({0, 9, 18, 1, 10, 19, 28, 3, 12, 40, 41, 50, 60}, 27);
    EXPECT_EQ(mgr->OPE_CalcGangCount(out), 2);
    EXPECT_EQ(out[2], -1);
    _tagMJ_PGCH option{};
    mgr->OPE_JudgeGangSelf(option);
    EXPECT_EQ(option.bEnable, 1);
    EXPECT_EQ(option.nCardsCount, 4);
    // Four of a lay-open index are not offered.
    table().nTanCards[0] = 0;
    // Ids 0 and 1 stand for indices 1 and 2, the only two complete sets in this hand, so no kong
    // is left to offer.
    table().nTanCards[1] = 1;
    _tagMJ_PGCH none{};
    mgr->OPE_JudgeGangSelf(none);
    EXPECT_EQ(none.bEnable, 0);
}

}  // namespace
