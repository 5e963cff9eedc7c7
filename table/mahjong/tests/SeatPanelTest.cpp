// Seat panels on the package's art: the parts of each kind and where they sit, the name's
// ellipsis, the banker and flower marks behind the show-info flag, clearing, and the identity flip.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "hall/ui/NumberLabel.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/mahjong/CMJPlayerPlane.h"
#include "testing/StageTest.h"
#include "testing/tiles/TileTable.h"

namespace {

// Each test hangs panels made by panel() on the stage, drives them with the calls the table uses,
// and reads the parts back through getters and tags. Animations move only when a test calls
// step(), so a size or scale read before a step shows what the call itself did.
class SeatPanel : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // The art is loaded after the stage is up and dropped in TearDown before the stage goes,
        // so it lives strictly inside the stage's life.
        art.reset(new testing_support::TileArt());
    }
    void TearDown() override {
        art.reset();
        StageTest::TearDown();
    }
    // The panel starts with an empty name and hangs on the stage, so tests keep a plain pointer
    // and never free it. EXPECT_NE records a null but does not stop the test, so a caller that
    // wants to stop there needs its own ASSERT.
    CMJPlayerPlane* panel(int kind) {
        CMJPlayerPlane* p = CMJPlayerPlane::createMJPlayer("", kind, 77, 0);
        EXPECT_NE(p, nullptr) << kind;
        if (p) stage_->addChild(p);
        return p;
    }
    // Measures a cached frame through a sprite made from it, the same units the panel's parts use.
    // An unknown name gives a default Size rather than a crash, which is why the head frame's
    // width is asserted before it is used.
    static engine::Size frameSize(const char* name) {
        engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
        return f ? engine::Sprite::createWithSpriteFrame(f)->getContentSize() : engine::Size();
    }
    // Joins the label's digits into text, so a deposit of 2500 reads "2500". A missing label reads
    // "-", which equals no number and fails the comparison instead of crashing.
    static std::string digits(NumberLabel* n) {
        return n ? std::string(n->getDigits().begin(), n->getDigits().end()) : "-";
    }
    std::unique_ptr<testing_support::TileArt> art;
};

TEST_F(SeatPanel, PartsAndSizeByKind) {
    // The sample is the text whose width the name label must take. Kind 3 has no name and so no
    // sample; its null never reaches measureText because the loop continues before that.
    const struct {
        int kind;
        bool named;
        const char* sample;
    } rows[] = {{0, true, "wqn0098"}, {1, true, "wqn009000"}, {2, true, "wqn0098"}, {3, false, nullptr}};
    for (const auto& r : rows) {
        CMJPlayerPlane* p = panel(r.kind);
        ASSERT_NE(p, nullptr);
        const engine::Size head = frameSize("game_headframe.png");
        ASSERT_GT(head.width, 0);
        EXPECT_NE(p->getHead(), nullptr);
        EXPECT_NE(p->getPortrait(), nullptr);
        EXPECT_FALSE(p->getPortrait()->isVisible());
        // Comparing presence with the flag checks both ways: kinds 0 to 2 must have the part and
        // kind 3 must not.
        EXPECT_EQ(p->getNameLabel() != nullptr, r.named) << r.kind;
        EXPECT_EQ(p->getDeposit() != nullptr, r.named) << r.kind;
        EXPECT_EQ(p->getFlowerCount() != nullptr, r.named) << r.kind;
        EXPECT_EQ(p->getChildByTag(CPlayerPlane::kFlowerTag) != nullptr, r.named) << r.kind;
        EXPECT_EQ(p->getChildByTag(CPlayerPlane::kTimesTag) != nullptr, r.named) << r.kind;
        EXPECT_EQ(p->getBankerMark() != nullptr, r.named) << r.kind;
        // Without a name the panel is just as big as its head frame. The continue also keeps the
        // checks below from using the null labels.
        if (!r.named) {
            EXPECT_EQ(p->getContentSize().width, head.width);
            EXPECT_EQ(p->getContentSize().height, head.height);
            continue;
        }
        // The label is as wide as the sample, not as the name it holds, so kind 1, with its
        // nine-character sample, has room for longer names than the seven-character kinds.
        const engine::Size sample = engine::LabelTTF::measureText(r.sample, "Arial", 20);
        EXPECT_EQ(p->getNameLabel()->getDimensions().width, sample.width) << r.kind;
        EXPECT_FALSE(p->getDeposit()->isVisible());
        EXPECT_FALSE(p->getBankerMark()->isVisible());
        EXPECT_EQ(digits(p->getDeposit()), "0");
        const float nameH = p->getNameLabel()->getContentSize().height;
        const engine::Size flower = frameSize("game_flower.png");
        // Kind 1 cuts its size to whole units, and the deposit and flower mark are placed from the
        // cut size. A head 80.5 wide gives W = trunc(224.5) = 224, so the deposit sits at x = 174;
        // a flower 20 wide sits at 224 - 58 - 10 = 156.
        if (r.kind == 1) {
            const float W = std::trunc(head.width + 144), H = std::trunc(head.height + nameH);
            EXPECT_EQ(p->getContentSize().width, W);
            EXPECT_EQ(p->getContentSize().height, H);
            EXPECT_FLOAT_EQ(p->getHead()->getPositionX(), 8);
            EXPECT_FLOAT_EQ(p->getDeposit()->getPositionX(), W - 50);
            EXPECT_FLOAT_EQ(p->getDeposit()->getPositionY(), H - 10);
            EXPECT_FLOAT_EQ(p->getChildByTag(CPlayerPlane::kFlowerTag)->getPositionX(),
                            W - 58 - flower.width / 2);
        } else {
            // From the bottom up: flower row, deposit, head frame, name.
            const float depositY = flower.height + 2;
            // Each row is placed from the one below it, with a gap of 2. A flower 20 high puts the
            // deposit at 22, and a deposit 16 high then puts the head at 22 + 16 + 2 = 40.
            EXPECT_FLOAT_EQ(p->getDeposit()->getPositionY(), depositY);
            const float headY = depositY + p->getDeposit()->getContentSize().height + 2;
            EXPECT_FLOAT_EQ(p->getHead()->getPositionY(), headY);
            EXPECT_FLOAT_EQ(p->getHead()->getPositionX(), 8);
            // The name row starts above the height of the portrait picture, not of the head frame.
            // The label is placed by its middle, hence the half height, and the panel ends at the
            // name's top.
            const float nameY = headY + frameSize("game_man.png").height;
            EXPECT_FLOAT_EQ(p->getNameLabel()->getPositionY(), nameY + nameH / 2);
            EXPECT_EQ(p->getContentSize().width, head.width + 16);
            EXPECT_FLOAT_EQ(p->getContentSize().height, nameY + nameH);
        }
    }
}

// One panel takes all the names in turn, so the last row also proves that the ellipsis goes away
// again. The limit is the sample's width: "wqn0098" fits exactly, and one more character brings
// the mark up while the label still holds the whole name.
TEST_F(SeatPanel, LongNamesShowTheEllipsis) {
    CMJPlayerPlane* p = panel(0);
    // Read before the first update, so every row is compared with the width the panel was created
    // with.
    const float fixed = p->getNameLabel()->getDimensions().width;
    const struct {
        const char* name;
        bool ellipsis;
    } rows[] = {{"abc", false},
                {"wqn0098", false},
                {"wqn00981", true},
                {"\xe7\x8e\xa9\xe5\xae\xb6\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89", true},
                {"", false}};
    for (const auto& r : rows) {
        p->updateplayer_(r.name, 0, 10);
        EXPECT_EQ(p->getEllipsis()->isVisible(), r.ellipsis) << r.name;
        EXPECT_EQ(p->getNameLabel()->getString(), r.name);
        EXPECT_EQ(p->getNameLabel()->getDimensions().width, fixed) << "the label keeps its width";
    }
}

TEST_F(SeatPanel, BankerAndFlowerMarksFollowTheFlags) {
    CMJPlayerPlane* p = panel(2);
    // Each call adds one flower, so three calls make the "3" read further down.
    p->setFlowerCount();
    p->setFlowerCount();
    p->setFlowerCount();
    p->setBanker(true);
    // The banker mark needs only its flag and an update, while the deposit and the flower count
    // also need show info.
    p->updateplayer_("east", 1, 2500);
    EXPECT_TRUE(p->getBankerMark()->isVisible());
    EXPECT_FALSE(p->getDeposit()->isVisible()) << "numbers wait for show info";
    EXPECT_FALSE(p->getFlowerCount()->isVisible());
    p->showPlayerInfo(true);
    EXPECT_FALSE(p->getDeposit()->isVisible()) << "shown by the next update only";
    p->updateplayer_("east", 1, 2500);
    EXPECT_TRUE(p->getDeposit()->isVisible());
    EXPECT_TRUE(p->getFlowerCount()->isVisible());
    EXPECT_TRUE(p->getChildByTag(CPlayerPlane::kFlowerTag)->isVisible());
    EXPECT_EQ(digits(p->getFlowerCount()), "3");
    EXPECT_EQ(digits(p->getDeposit()), "2500");
    EXPECT_TRUE(p->getPortrait()->isVisible());
    // The mark drops to a tenth of its size within the call itself and is back at full size after
    // two steps of 0.25 s.
    p->showFlowerAni();
    EXPECT_FLOAT_EQ(p->getChildByTag(CPlayerPlane::kFlowerTag)->getScale(), 0.1f);
    step(0.25f, 2);
    EXPECT_FLOAT_EQ(p->getChildByTag(CPlayerPlane::kFlowerTag)->getScale(), 1.0f);

    // Clearing resets the flower count, the banker flag and the show-info flag together, and
    // leaves the name as a single space, not an empty string.
    p->clearplayer_();
    EXPECT_EQ(p->m_nFlowerCount, 0);
    EXPECT_FALSE(p->m_bBanker);
    EXPECT_FALSE(p->getBankerMark()->isVisible());
    EXPECT_FALSE(p->getDeposit()->isVisible());
    EXPECT_FALSE(p->getPortrait()->isVisible());
    EXPECT_EQ(p->getNameLabel()->getString(), " ");
    // The same update that showed 2500 before now leaves the deposit hidden, which proves the flag
    // itself was reset and not just the label.
    p->updateplayer_("east", 1, 2500);
    EXPECT_FALSE(p->getDeposit()->isVisible()) << "show info was cleared";
    EXPECT_EQ(digits(p->getFlowerCount()), "0");
}

// Kind 3 has no labels or marks to write to, so each of these calls must cope with the null parts.
// The portrait is shown but is not counted among the panel's direct children.
TEST_F(SeatPanel, OwnSeatShowsNoNameOrNumbers) {
    CMJPlayerPlane* p = panel(3);
    p->showPlayerInfo(true);
    p->setBanker(true);
    p->setFlowerCount();
    p->updateplayer_("a name wider than any sample text", 1, 99);
    EXPECT_TRUE(p->getPortrait()->isVisible());
    EXPECT_EQ(p->getNameLabel(), nullptr);
    EXPECT_EQ(p->getEllipsis(), nullptr);
    EXPECT_EQ(p->getChildrenCount(), 1u) << "only the head frame";
}

TEST_F(SeatPanel, IdentityFlipsOverThePortraitAndBack) {
    CMJPlayerPlane* p = panel(1);
    p->updateplayer_("north", 0, 0);
    recordLogs();
    p->hideIdentity();  // no badge: nothing
    EXPECT_EQ(p->getBadge(), nullptr);
    // The badge does not exist until the first showIdentity.
    p->showIdentity("game_otherbanker.png", "ignored");
    ASSERT_NE(p->getBadge(), nullptr);
    // The flip has two halves of at most 0.35 s each: the portrait narrows to nothing, then the
    // badge widens to full. hideIdentity runs the same path backwards.
    step(0.35f);
    step(0.35f);
    EXPECT_FLOAT_EQ(p->getPortrait()->getScaleX(), 0.0f);
    EXPECT_TRUE(p->getBadge()->isVisible());
    EXPECT_FLOAT_EQ(p->getBadge()->getScaleX(), 1.0f);
    // Were this second call to start a new flip, the badge's scale would have moved during the
    // next two steps.
    p->showIdentity("game_flower.png", nullptr);  // already up: nothing
    step(0.35f, 2);
    EXPECT_FLOAT_EQ(p->getBadge()->getScaleX(), 1.0f);
    p->hideIdentity();
    step(0.35f);
    step(0.35f);
    EXPECT_FLOAT_EQ(p->getBadge()->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(p->getPortrait()->getScaleX(), 1.0f);
    EXPECT_TRUE(p->getPortrait()->isVisible());
    // A new player hides the badge.
    p->showIdentity("game_otherbanker.png", nullptr);
    step(0.35f, 2);
    // The flip left the portrait at scale 0, so the update must restore it at once; no step runs
    // before the checks.
    p->updateplayer_("next", 1, 0);
    EXPECT_FALSE(p->getBadge()->isVisible());
    EXPECT_FLOAT_EQ(p->getPortrait()->getScaleX(), 1.0f);
}

TEST_F(SeatPanel, GenericPanelAndTouch) {
    CPlayerPlane* p = CPlayerPlane::create("x", 5, 0);
    ASSERT_NE(p, nullptr);
    stage_->addChild(p);
    EXPECT_EQ(p->m_nUserNumber, 5);
    EXPECT_EQ(p->m_nSex, 0);
    const engine::Size head = frameSize("game_headframe.png");
    EXPECT_EQ(p->getContentSize().width, head.width);
    // The generic panel's sample has six characters, so the seven of "wqn0091" are enough to bring
    // up the ellipsis.
    EXPECT_EQ(p->getNameLabel()->getDimensions().width,
              engine::LabelTTF::measureText("wqn009", "Arial", 20).width);
    p->updateplayer_("wqn0091", 1, 0);
    EXPECT_TRUE(p->getEllipsis()->isVisible());
    // The touch rectangle is the content size centred on the anchor.
    p->setPosition(400, 300);
    const engine::Size s = p->getContentSize();
    const float ax = 400 + p->getAnchorPointInPoints().x, ay = 300 + p->getAnchorPointInPoints().y;
    // Offsets from the centre: the centre itself, one unit inside a corner, one unit past the
    // right edge and one unit below the bottom edge.
    const struct {
        float dx, dy;
        bool inside;
    } rows[] = {{0, 0, true},
                {s.width / 2 - 1, s.height / 2 - 1, true},
                {s.width / 2 + 1, 0, false},
                {0, -s.height / 2 - 1, false}};
    for (const auto& r : rows) {
        // Touches count y down from the top of the 720-high screen and nodes count it up from the
        // bottom, so a node height of 300 becomes a touch at 420.
        engine::Touch* t = engine::Touch::create(1, engine::Point(ax + r.dx, 720 - (ay + r.dy)));
        EXPECT_EQ(p->containsTouchLocation(t), r.inside) << r.dx << "," << r.dy;
    }
}

}  // namespace
