// Tile sprites on the package's own art: resource indexes, the faces drawn by area and seat, and
// positions against the golden file that testing/tiles/tile_layout_golden.py computes from the
// layout formulas and the sheet's frame sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/mahjong/CMJCard.h"
#include "testing/StageTest.h"
#include "testing/tiles/TileTable.h"

namespace {

using testing_support::TileArt;

// Checks which sprite frames a CMJCard shows and where it places itself. The tests put a tile on
// the stage, write its state fields directly, call Fresh() or one of the narrower load calls, then
// read back frames, children, opacity, visibility or position. Faces are recognised by asking the
// shared sprite frame cache which named frame is displayed, so SetUp must load the sheet before a
// tile is made. The golden test drives the same path from rows of a text file instead of tables in
// the code.
class TileSprites : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        art.reset(new TileArt());
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_card_all_new.plist");
    }
    void TearDown() override {
        // The art goes before the base fixture is torn down, the reverse of the order in SetUp.
        art.reset();
        StageTest::TearDown();
    }
    // The tile is attached to the stage and returned as a plain pointer, so it is usable only
    // while it stays attached there.
    CMJCard* tile() {
        CMJCard* t = CMJCard::createMJCardWithSpriteFrame(1, 0, 0, "hand_normal_base.png");
        EXPECT_NE(t, nullptr);
        stage_->addChild(t);
        return t;
    }
    // Turns a displayed frame back into its name by trying known names in turn; the first match
    // wins. A null node, a node that is not a sprite and a sprite without a frame give "-", which
    // lets a test pass getChildByTag() straight in. "?" means a frame is displayed but is not
    // among the names tried.
    static std::string frameOf(engine::Node* n) {
        engine::Sprite* s = dynamic_cast<engine::Sprite*>(n);
        if (!s || !s->getDisplayFrame()) return "-";
        for (const char* prefix :
             {"hand_normal_", "hand_select_", "hand_pgc_", "middle0_", "middle1_", "middle2_", "middle3_"})
            for (int r = 0; r <= 46; ++r) {
                const std::string name = std::string(prefix) + std::to_string(r) + ".png";
                if (s->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->spriteFrameByName(name)))
                    return name;
            }
        for (const char* name :
             {"deal02.png", "deal13.png", "side0.png", "side1.png", "side2.png", "back02.png", "back13.png",
              "hand_normal_base.png", "hand_select_base.png", "hand_pgc_base.png", "middle02_base.png",
              "middle13_base.png", "showout_base.png", "hand_joker.png"})
            if (s->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->spriteFrameByName(name)))
                return name;
        return "?";
    }
    std::unique_ptr<TileArt> art;
};

TEST_F(TileSprites, ResourceIndexByTileId) {
    // The rows sit on the edges of the id ranges. Below 108 they fit id / 36 * 9 + id % 9: 71
    // gives 9 + 8 = 17. From 108 to 135 they fit 27 + (id - 108) % 7, so 114 gives 33 and 115
    // wraps to 27. From 136 the index climbs by one per id up to 147, then 148, 151 and 200 share
    // 46. The out-of-range ids listed, such as -1 and 152, fall back to 0.
    const struct {
        int id, res;
    } rows[] = {{0, 0},    {8, 8},    {9, 0},    {35, 8},   {36, 9},   {71, 17},  {72, 18},  {107, 26},
                {108, 27}, {114, 33}, {115, 27}, {135, 33}, {136, 34}, {143, 41}, {144, 42}, {147, 45},
                {148, 46}, {151, 46}, {200, 46}, {-1, 0},   {152, 0},  {199, 0},  {201, 0}};
    CMJCard* t = tile();
    for (const auto& row : rows) EXPECT_EQ(t->GetResIndexByID(row.id), row.res) << "id " << row.id;
}

TEST_F(TileSprites, FacesByAreaSeatAndState) {
    struct Row {
        int area, seat, kind, orientation, faceUp, id, joker, masked;
        const char* base;
        const char* face;  // child tag 1, "-" none
        bool jokerMarker;
        int opacity;
    };
    // Face numbers follow the id mapping: 40 gives 9 + 4 = 13 and 110 gives 27 + 2 = 29. In the
    // area 2 rows of kind 1, orientation picks the view rather than the seat: 3, 0 and 1 give
    // middle1, middle2 and middle3, which is (orientation + 2) % 4. An odd view uses the middle13
    // base, an even one middle02.
    const Row rows[] = {
        {1, 0, 0, 0, 0, 5, 0, 0, "deal02.png", "-", false, 255},
        {1, 1, 0, 0, 0, 5, 0, 0, "deal13.png", "-", false, 255},
        {1, 3, 0, 0, 0, 5, 0, 0, "deal13.png", "-", false, 255},
        {2, 0, 0, 0, 1, 5, 0, 0, "side0.png", "-", false, 255},
        {2, 2, 0, 0, 1, 5, 0, 0, "side2.png", "-", false, 255},
        {2, 1, 1, 3, 1, 40, 0, 0, "middle13_base.png", "middle1_13.png", false, 255},
        {2, 1, 1, 0, 1, 40, 0, 0, "middle02_base.png", "middle2_13.png", false, 255},
        {2, 0, 2, 2, 0, 40, 0, 0, "back02.png", "-", false, 255},
        {2, 1, 2, 3, 0, 40, 0, 0, "back13.png", "-", false, 255},
        {2, 1, 1, 1, 1, 40, 0, 0, "middle13_base.png", "-", false, 255},  // facing its own seat
        {2, 3, 0, 0, 1, 110, 0, 0, "hand_normal_base.png", "hand_normal_29.png", false, 255},
        {2, 3, 0, 0, 1, 110, 1, 1, "hand_normal_base.png", "hand_normal_29.png", true, 153},
        {2, 3, 1, 1, 1, 77, 0, 0, "middle13_base.png", "middle3_23.png", false, 255},
        {2, 3, 2, 1, 0, 77, 0, 0, "back13.png", "-", false, 255},
        {5, 0, 0, 0, 1, 0, 0, 0, "middle02_base.png", "middle0_0.png", false, 255},
        {5, 3, 0, 0, 1, 140, 0, 0, "middle13_base.png", "middle3_38.png", false, 255},
        {5, 1, 0, 0, 1, 200, 0, 0, "middle13_base.png", "-", false, 255},
        {7, 2, 0, 0, 1, 100, 0, 0, "middle02_base.png", "middle2_19.png", false, 255},
        {6, 1, 0, 0, 1, 20, 0, 0, "showout_base.png", "hand_normal_2.png", false, 255},
        {6, 0, 0, 0, 1, 200, 0, 0, "showout_base.png", "hand_normal_46.png", false, 255},
        {8, -1, 0, 0, 1, 150, 0, 0, "hand_pgc_base.png", "hand_pgc_46.png", false, 255},
    };
    for (const Row& r : rows) {
        CMJCard* t = tile();
        t->m_nArea = r.area;
        t->m_nSeat = r.seat;
        t->m_nGroupKind = r.kind;
        t->m_nOrientation = r.orientation;
        t->m_nFaceUp = r.faceUp;
        t->m_nMJID = r.id;
        t->m_nJoker = r.joker;
        t->m_nMasked = r.masked;
        // Without this flag Fresh() would hide the tile and the visibility check at the end of the
        // loop would fail.
        t->m_nShown = 1;
        t->m_nCount = 14;
        t->m_nIndex = 1;
        t->Fresh();
        const std::string what = "area " + std::to_string(r.area) + " seat " + std::to_string(r.seat) +
                                 " id " + std::to_string(r.id);
        EXPECT_EQ(frameOf(t), r.base) << what;
        EXPECT_EQ(frameOf(t->getChildByTag(1)), r.face) << what;
        EXPECT_EQ(t->getChildByTag(2) != nullptr, r.jokerMarker) << what;
        EXPECT_EQ(t->getOpacity(), r.opacity) << what;
        // The face is a separate child sprite, so its dimming is checked as well as that of the
        // base.
        if (r.opacity != 255 && t->getChildByTag(1)) {
            EXPECT_EQ(t->getChildByTag(1)->getOpacity(), r.opacity);
        }
        EXPECT_TRUE(t->isVisible()) << what;
    }
}

TEST_F(TileSprites, HiddenAndFreeTilesAreNotDrawnAndMaskedOpacityIsRestored) {
    CMJCard* t = tile();
    t->m_nArea = CMJCard::kAreaHand;
    t->m_nSeat = 3;
    t->m_nFaceUp = 1;
    t->m_nMJID = 3;
    t->m_nShown = 1;
    t->m_nMasked = 1;
    t->Fresh();
    EXPECT_EQ(t->getOpacity(), 153);
    t->m_nMasked = 0;
    // showId() alone must undo the dimming; no full Fresh() is needed after the mask is cleared.
    t->showId();
    EXPECT_EQ(t->getOpacity(), 255);

    // An own standing tile that is not face up keeps its frame.
    t->m_nFaceUp = 0;
    t->Fresh();
    EXPECT_EQ(frameOf(t), "hand_normal_base.png");
    // The face drawn while the tile was face up must be gone, not merely left under an unchanged
    // base.
    EXPECT_EQ(t->getChildByTag(1), nullptr);

    t->m_nShown = 0;
    t->Fresh();
    EXPECT_FALSE(t->isVisible());
    t->Reset();
    // Shown is set again after Reset() so that the tile's free state, not this flag, is what keeps
    // it hidden.
    t->m_nShown = 1;
    t->Fresh();
    EXPECT_FALSE(t->isVisible()) << "a free tile is hidden";
}

TEST_F(TileSprites, RaisedAndJokerFaces) {
    CMJCard* t = tile();
    t->m_nArea = CMJCard::kAreaHand;
    t->m_nSeat = 3;
    t->m_nFaceUp = 1;
    t->m_nMJID = 50;
    t->m_nJoker = 1;
    t->m_nShown = 1;
    t->Fresh();
    t->LoadBigHandCard();
    EXPECT_EQ(frameOf(t), "hand_select_base.png");
    // Id 50 maps to 9 + 50 % 9 = 14, and the raised tile takes that index from the hand_select
    // set.
    EXPECT_EQ(frameOf(t->getChildByTag(1)), "hand_select_14.png");
    EXPECT_NE(t->getChildByTag(2), nullptr);
    t->LoadJokerCard();
    // LoadJokerCard() replaces the tile's own face 14 with face 42 and drops the marker child,
    // although m_nJoker is still 1.
    EXPECT_EQ(frameOf(t->getChildByTag(1)), "hand_normal_42.png");
    EXPECT_EQ(t->getChildByTag(2), nullptr);
    // A face-down tile has no enlarged face.
    t->m_nFaceUp = 0;
    t->LoadBigHandCard();
    // Had the call taken effect, the face would have become hand_select_14.png; the earlier joker
    // face shows that nothing was swapped.
    EXPECT_EQ(frameOf(t->getChildByTag(1)), "hand_normal_42.png");
}

TEST_F(TileSprites, LayoutLengthsUseTheSmallBasesOnLowFrames) {
    CMJCard* t = tile();
    t->m_dScale = 0.9;
    t->CalcStretchCardStyle();
    // Lengths are the base times the scale with the fraction cut off, not rounded: 78 * 0.9 = 70.2
    // gives 70, and 53 * 0.9 = 47.7 gives 47.
    EXPECT_EQ(t->m_nLength[CMJCard::L78], 70);
    EXPECT_EQ(t->m_nLength[CMJCard::L114], 102);
    EXPECT_EQ(t->m_nLength[CMJCard::L53], 47);
    EXPECT_EQ(t->m_nLength[CMJCard::L35], 31);
    TileArt::setFrame(480, 320);
    // The lengths depend on the frame size at the time of the call, so they are computed again
    // after the change. The new values fit smaller bases: 68 comes from 76 (68.4), 100 from 112
    // (100.8) and 44 from 49 (44.1), while 35 still gives 31.
    t->CalcStretchCardStyle();
    EXPECT_EQ(t->m_nLength[CMJCard::L78], 68);
    EXPECT_EQ(t->m_nLength[CMJCard::L114], 100);
    EXPECT_EQ(t->m_nLength[CMJCard::L53], 44);
    EXPECT_EQ(t->m_nLength[CMJCard::L35], 31);
}

TEST_F(TileSprites, PositionsMatchTheGoldenLayout) {
    std::ifstream in(TileArt::goldenPath());
    ASSERT_TRUE(in.good()) << TileArt::goldenPath();
    std::string line;
    int checked = 0;
    // Zero matches no real frame size, so the first row sets the frame.
    float frameW = 0, frameH = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        float fw, fh, x, y;
        int area, seat, index, count, kind, claim, orientation, faceUp, z;
        double scale;
        // Fields are read by position, so this order must match the golden file's columns. A short
        // or malformed line, even a blank one, stops the test.
        row >> fw >> fh >> area >> seat >> index >> count >> kind >> claim >> orientation >> faceUp >>
            scale >> x >> y >> z;
        ASSERT_FALSE(row.fail()) << line;
        // The frame is changed only when a row's size differs from the previous one, and before
        // the tile is laid out, because positions depend on it.
        if (fw != frameW || fh != frameH) {
            TileArt::setFrame(fw, fh);
            frameW = fw;
            frameH = fh;
        }
        CMJCard* t = tile();
        t->m_nArea = area;
        t->m_nSeat = seat;
        t->m_nIndex = index;
        t->m_nCount = count;
        t->m_nGroupKind = kind;
        t->m_nClaimPos = claim;
        t->m_nOrientation = orientation;
        t->m_nFaceUp = faceUp;
        t->m_dScale = scale;
        t->m_nMJID = 12;
        t->m_nShown = 1;
        // Preset to -1 so that a matching z further down must have been written by Fresh().
        t->m_nZOrder = -1;
        t->Fresh();
        EXPECT_NEAR(t->getPositionX(), x, 0.02) << line;
        EXPECT_NEAR(t->getPositionY(), y, 0.02) << line;
        // A z of -1 in the file means the row makes no claim about draw order.
        if (z != -1) {
            EXPECT_EQ(t->m_nZOrder, z) << line;
        }
        EXPECT_FLOAT_EQ(t->getScale(), static_cast<float>(scale)) << line;
        // Takes the tile off the stage so that hundreds of rows do not pile up there; t must not
        // be used after this.
        t->removeFromParent();
        ++checked;
    }
    // An empty or cut-off golden file would otherwise pass, since the loop would simply compare
    // fewer rows.
    EXPECT_GT(checked, 700);
}

}  // namespace
