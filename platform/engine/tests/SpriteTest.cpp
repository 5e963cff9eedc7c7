/*
 * Checks how sprites and their relatives turn frames and textures into sizes, offsets and
 * rectangles, without comparing pixels. A fixture fills the shared frame cache from a generated
 * sheet, and the tests look frames up there by name to build plain, batched and nine-slice sprites
 * and animations. Layout is checked through the values the nodes report, while animation is driven
 * by stepping the stage by chosen times and asking which frame is displayed. Bad input is expected
 * to leave a log line and either a null result or the old state, so those parts start recording
 * logs first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/actions/Animate.h"
#include "platform/engine/art/Animation.h"
#include "platform/engine/art/PlistParser.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"
#include "platform/engine/nodes/TiledSprite.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/StageTest.h"
#include "testing/TempDir.h"
#include "testing/art/ArtFixtures.h"

namespace {

using namespace engine;
using testing_support::SheetFrame;

// Compares each component with a tolerance of 0.001, because rotation and inset arithmetic in
// floats does not land exactly on the expected values.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3f);
    EXPECT_NEAR(r.origin.y, y, 1e-3f);
    EXPECT_NEAR(r.size.width, w, 1e-3f);
    EXPECT_NEAR(r.size.height, h, 1e-3f);
}

// A 256 x 256 sheet (size only) with frames of chosen sizes: "tile.png" 40 x 60 untrimmed,
// "trimmed.png" 30 x 40 cut from a 50 x 60 picture with its centre 4 right and 6 up, "rotated.png"
// stored turned in the texture, and "bg.png" 105 x 105 for the nine-slice cases.
class SpriteTest : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        texture_ = Texture2D::createWithSize(256, 256);
        // The fixture holds its own reference, so texture_ can be compared in a test body after
        // frames have stepped; TearDown gives it back.
        texture_->retain();
        // The columns are name, x and y in the sheet, width and height, the offset of the trimmed
        // centre, the untrimmed width and height, and whether the picture is stored turned.
        std::vector<SheetFrame> frames = {
            {"tile.png", 0, 0, 40, 60, 0, 0, 40, 60, false},
            {"tile2.png", 40, 0, 44, 64, 0, 0, 44, 64, false},
            {"trimmed.png", 100, 0, 30, 40, 4, 6, 50, 60, false},
            {"rotated.png", 0, 100, 50, 20, 0, 0, 50, 20, true},
            {"bg.png", 120, 100, 105, 105, 0, 0, 105, 105, false},
        };
        PlistValue sheet = PlistParser::parseText(testing_support::makeSpriteSheet(2, frames, "sheet.png"));
        // The texture is handed over with the parsed sheet. A fatal failure here, inside SetUp,
        // makes GoogleTest skip the test body, so tests may rely on the frames being present.
        ASSERT_TRUE(
            SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture_, "sheet.plist"));
    }
    void TearDown() override {
        // Both caches are singletons: frames left here would still be found by name in the next
        // test. They are emptied while the stage environment is still up, before the base class
        // takes it down.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        HC_SAFE_RELEASE_NULL(texture_);
        StageTest::TearDown();
    }
    static SpriteFrame* frame(const char* name) {
        return SpriteFrameCache::getInstance()->spriteFrameByName(name);
    }

    Texture2D* texture_ = nullptr;
};

TEST_F(SpriteTest, FrameGivesSizeRectAndTrimOffset) {
    struct Case {
        const char* name;
        Size content;
        Rect rect;
        bool rotated;
        Point offsetPosition;
    };
    // The turned picture is expected with its upright size, 50 x 20; only the rotated flag tells
    // that it lies on its side in the sheet.
    const Case cases[] = {
        {"tile.png", Size(40, 60), Rect(0, 0, 40, 60), false, Point(0, 0)},
        // (50 - 30) / 2 + 4 = 14, (60 - 40) / 2 + 6 = 16.
        {"trimmed.png", Size(50, 60), Rect(100, 0, 30, 40), false, Point(14, 16)},
        {"rotated.png", Size(50, 20), Rect(0, 100, 50, 20), true, Point(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithSpriteFrameName(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), c.content);
        EXPECT_EQ(s->getTextureRect().size, c.rect.size);
        EXPECT_EQ(s->isTextureRectRotated(), c.rotated);
        EXPECT_EQ(s->getOffsetPosition(), c.offsetPosition);
        EXPECT_EQ(s->getTexture(), texture_);
        EXPECT_EQ(s->getAnchorPoint(), Point(0.5f, 0.5f));
        // Compares with the frame looked up again in the cache, so the sprite must recognise the
        // frame it was built from.
        EXPECT_TRUE(s->isFrameDisplayed(frame(c.name)));
    }
}

TEST_F(SpriteTest, ChangingTheFrameChangesSizeButKeepsPlacement) {
    Sprite* s = Sprite::createWithSpriteFrameName("tile.png");
    s->setPosition(100, 100);
    stage_->addChild(s);
    // The anchor is the middle, so the box starts at 100 - 20 = 80 and 100 - 30 = 70.
    expectRect(s->boundingBox(), 80, 70, 40, 60);
    s->setDisplayFrame(frame("tile2.png"));
    EXPECT_EQ(s->getContentSize(), Size(44, 64));
    EXPECT_TRUE(s->isFrameDisplayed(frame("tile2.png")));
    EXPECT_FALSE(s->isFrameDisplayed(frame("tile.png")));
    // The position and the middle anchor stay, so the larger frame grows evenly to all sides: 100
    // - 22 = 78 and 100 - 32 = 68.
    expectRect(s->boundingBox(), 78, 68, 44, 64);
    EXPECT_TRUE(s->setDisplayFrameWithName("trimmed.png"));
    EXPECT_EQ(s->getOffsetPosition(), Point(14, 16));
    // Back to an untrimmed frame: no stale offset.
    s->setDisplayFrame(frame("tile.png"));
    EXPECT_EQ(s->getOffsetPosition(), Point(0, 0));

    recordLogs();
    // Neither a null frame nor an unknown name may disturb the sprite: the size checked below is
    // still that of tile.png, the last frame set successfully.
    s->setDisplayFrame(nullptr);
    EXPECT_FALSE(s->setDisplayFrameWithName("nope.png"));
    EXPECT_EQ(s->getContentSize(), Size(40, 60));
    EXPECT_TRUE(logged("Sprite::setDisplayFrame"));
    EXPECT_TRUE(logged("nope.png"));
}

TEST_F(SpriteTest, FlipMirrorsTheQuadNotTheNode) {
    Sprite* s = Sprite::createWithSpriteFrameName("trimmed.png");
    s->setPosition(10, 20);
    // Taken before any flip, as the reference for the check that flipping leaves the node's own
    // box alone.
    Rect box = s->boundingBox();
    s->setFlipX(true);
    EXPECT_TRUE(s->isFlipX());
    // Offset mirrored: (50 - 30) / 2 - 4 = 6.
    EXPECT_EQ(s->getOffsetPosition(), Point(6, 16));
    s->setFlipY(true);
    // Vertically the trim offset changes sign in the same way: (60 - 40) / 2 - 6 = 4. The
    // horizontal value stays at 6, so the two flips are independent.
    EXPECT_EQ(s->getOffsetPosition(), Point(6, 4));
    EXPECT_EQ(s->boundingBox(), box);
    // A flip must not be carried out as a negative scale, which would also turn children and move
    // the box.
    EXPECT_EQ(s->getScaleX(), 1.0f);
    s->setFlipX(false);
    s->setFlipY(false);
    EXPECT_EQ(s->getOffsetPosition(), Point(14, 16));
}

TEST_F(SpriteTest, BoundingBoxFollowsScaleRotationAndAnchor) {
    struct Case {
        const char* what;
        float scaleX, scaleY, rotation;
        Point anchor;
        Rect expected;  // position (100, 100), content 40 x 60
    };
    // Scale applies before rotation. In "rotated 90 scaled" the 40 x 60 content becomes 80 x 60,
    // then turns into 60 x 80, and around the centre (100, 100) that starts at (70, 60). With
    // scale -1 and a corner anchor the content extends left from x = 100, so the box starts at 60
    // but its width stays positive.
    const Case cases[] = {
        {"plain", 1, 1, 0, Point(0.5f, 0.5f), Rect(80, 70, 40, 60)},
        {"scaled", 2, 0.5f, 0, Point(0.5f, 0.5f), Rect(60, 85, 80, 30)},
        {"anchor corner", 1, 1, 0, Point(0, 0), Rect(100, 100, 40, 60)},
        {"rotated 90", 1, 1, 90, Point(0.5f, 0.5f), Rect(70, 80, 60, 40)},
        {"rotated 90 scaled", 2, 1, 90, Point(0.5f, 0.5f), Rect(70, 60, 60, 80)},
        {"mirrored by negative scale", -1, 1, 0, Point(0, 0), Rect(60, 100, 40, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* s = Sprite::createWithSpriteFrameName("tile.png");
        s->setAnchorPoint(c.anchor);
        s->setPosition(100, 100);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.rotation);
        Rect b = s->boundingBox();
        expectRect(b, c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height);
    }
    // Scale 0 gives an empty box at the anchor, never a division by zero elsewhere.
    Sprite* s = Sprite::createWithSpriteFrameName("tile.png");
    s->setPosition(100, 100);
    s->setScale(0.0f);
    expectRect(s->boundingBox(), 100, 100, 0, 0);
}

TEST_F(SpriteTest, BadInputGivesNullWithALogLine) {
    recordLogs();
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
    EXPECT_EQ(Sprite::create("no_such_file.png"), nullptr);
    // A negative width is refused even though the texture itself is valid.
    EXPECT_EQ(Sprite::createWithTexture(texture_, Rect(0, 0, -5, 10)), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(TiledSprite::createWithTexture(texture_, Size(0, 100)), nullptr);
    // A null C string must be refused like an unknown name, not read as text.
    const char* none = nullptr;
    EXPECT_EQ(Sprite::createWithSpriteFrameName(none), nullptr);
    EXPECT_EQ(Sprite::create(none), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName(none), nullptr);
    EXPECT_TRUE(logged("missing.png"));
    // Twelve calls above return null, so at least one line for each is expected; a call may log
    // more than one, hence the lower bound.
    EXPECT_GE(logs_.size(), 12u);
    // The empty sprite is valid and has no size.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    EXPECT_EQ(empty->getTexture(), nullptr);
}

TEST_F(SpriteTest, SpriteFromAFileShowsTheWholePictureOrARectangle) {
    testing_support::TempDir dir;
    ASSERT_TRUE(dir.write("pic.png", testing_support::makePng(24, 10)));
    // Relative names are now looked up in the temporary directory, which lets the test load a real
    // 24 x 10 PNG.
    FileUtils::getInstance()->setPackageRoot(dir.path());
    Sprite* whole = Sprite::create("pic.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(24, 10));
    Sprite* part = Sprite::create("pic.png", Rect(4, 2, 8, 6));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(8, 6));
    // The same texture object serves both sprites, so the rectangle only selects a part of it and
    // the file is not turned into a second texture.
    EXPECT_EQ(part->getTexture(), whole->getTexture());
    EXPECT_EQ(part->getDisplayFrame(), nullptr);
    // FileUtils is shared, so the root must stop pointing at the temporary directory before other
    // tests run.
    FileUtils::getInstance()->setPackageRoot("");
}

TEST_F(SpriteTest, BatchNodeTakesSpritesOnlyAndGrowsItsCapacity) {
    // Starts with room for two sprites, so that adding five has to enlarge it twice: 2 to 4 for
    // the third, 4 to 8 for the fifth.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture_, 2);
    ASSERT_NE(batch, nullptr);
    stage_->addChild(batch);
    recordLogs();
    // A plain Node is refused with a log line and the child count stays at zero.
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("only sprites"));

    std::vector<Sprite*> tiles;
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName("tile.png");
        // The second argument is the drawing order, 168 to 172, and the third is the tag by which
        // a tile is found again below.
        batch->addChild(s, 168 + i, i);
        tiles.push_back(s);
        EXPECT_EQ(s->getBatchNode(), batch);
    }
    EXPECT_EQ(batch->getCapacity(), 8u);
    EXPECT_EQ(batch->getChildByTag(3), tiles[3]);
    // Removal drops the batch's reference; the extra one keeps the sprite alive long enough to ask
    // whether it has forgotten its batch.
    tiles[0]->retain();
    tiles[0]->removeFromParent();
    EXPECT_EQ(tiles[0]->getBatchNode(), nullptr);
    tiles[0]->release();
    // The reorder the tile manager does on every refresh keeps batch membership.
    batch->reorderChild(tiles[1], 3000);
    // The other tiles left have orders 170 to 172, so order 3000 puts this one at the end of the
    // child list.
    EXPECT_EQ(batch->getChildren().back(), tiles[1]);
    EXPECT_EQ(tiles[1]->getBatchNode(), batch);
    // Capacity 0 takes the default.
    EXPECT_EQ(SpriteBatchNode::createWithTexture(texture_, 0)->getCapacity(),
              SpriteBatchNode::kDefaultCapacity);
}

TEST_F(SpriteTest, NineSliceKeepsCornersAndStretchesTheRest) {
    // Insets of the dialog frame: 29.985008 from the left/top, centre 44.977512 square, on 105 x 105.
    const float cap = 29.985008f, mid = 44.977512f;
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("bg.png", Rect(cap, cap, mid, mid));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getOriginalSize(), Size(105, 105));
    EXPECT_EQ(s->getContentSize(), Size(105, 105));
    // What the left cap and the centre leave over: about 30.037. The insets are square, so the
    // same value serves as the bottom cap.
    const float right = 105 - cap - mid;
    EXPECT_NEAR(s->getInsetRight(), right, 1e-3f);

    struct Case {
        const char* what;
        Size size;
        float left, centreW, rightW, bottom, centreH, top;
    };
    // At 540 x 320 the caps keep their size and the centre takes the rest, about 479.98 x 259.98.
    // At width 30 the caps, about 60.02 together, shrink to about 14.99 and 15.01; the height of
    // 200 still has room, so the vertical caps stay whole.
    const Case cases[] = {
        {"larger", Size(540, 320), cap, 540 - cap - right, right, right, 320 - cap - right, cap},
        {"original", Size(105, 105), cap, mid, right, right, mid, cap},
        // Narrower than both caps: caps shrink in proportion, no centre, nothing negative.
        {"smaller than the caps", Size(30, 200), 30 * cap / (cap + right), 0, 30 * right / (cap + right),
         right, 200 - cap - right, cap},
        {"zero", Size(0, 0), 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s->setPreferredSize(c.size);
        EXPECT_EQ(s->getPreferredSize(), c.size);
        // Slices are numbered row by row from the top left, but destinations are measured from the
        // bottom left. Slice 6 is therefore the corner at the origin, 4 the centre and 2 the top
        // right corner.
        expectRect(s->getSlice(6).dest, 0, 0, c.left, c.bottom);
        expectRect(s->getSlice(4).dest, c.left, c.bottom, c.centreW, c.centreH);
        expectRect(s->getSlice(2).dest, c.left + c.centreW, c.bottom + c.centreH, c.rightW, c.top);
        for (int i = 0; i < 9; ++i) {
            EXPECT_GE(s->getSlice(i).dest.size.width, 0.0f);
            EXPECT_GE(s->getSlice(i).dest.size.height, 0.0f);
        }
    }
    // Sources are cut from the top-left of the picture and do not depend on the size.
    expectRect(s->getSlice(0).source, 0, 0, cap, cap);
    // Source rectangles count downwards from the top, so the last slice, the bottom right corner,
    // starts after the cap and the centre on both axes.
    expectRect(s->getSlice(8).source, cap + mid, cap + mid, right, right);

    // Default insets: the middle third; insets outside the picture are clamped.
    Scale9Sprite* d = Scale9Sprite::createWithSpriteFrameName("bg.png");
    expectRect(d->getCapInsets(), 35, 35, 35, 35);
    recordLogs();
    d->setCapInsets(Rect(90, 10, 50, 50));
    // Starting at 90, only 105 - 90 = 15 of the 50 points of width fit. Vertically 10 + 50 = 60
    // lies inside the picture and stays as given.
    expectRect(d->getCapInsets(), 90, 10, 15, 50);
    EXPECT_TRUE(logged("clamped"));
    // A new frame keeps the preferred size (button states).
    d->setPreferredSize(Size(200, 80));
    EXPECT_TRUE(d->setSpriteFrame(frame("tile.png")));
    EXPECT_EQ(d->getContentSize(), Size(200, 80));
    EXPECT_EQ(d->getOriginalSize(), Size(40, 60));
}

TEST_F(SpriteTest, TiledSpriteRepeatsOverItsSize) {
    Texture2D* block = Texture2D::createWithSize(64, 48);
    TiledSprite* bg = TiledSprite::createWithTexture(block, Size(1280, 720));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getContentSize(), Size(1280, 720));
    // The texture rectangle is far larger than the 64 x 48 texture; repeat wrapping is what turns
    // the part beyond its edge into further copies.
    EXPECT_EQ(bg->getTextureRect(), Rect(0, 0, 1280, 720));
    EXPECT_TRUE(bg->isRepeatWrap());
    EXPECT_EQ(bg->getColumns(), 20);
    EXPECT_EQ(bg->getRows(), 15);
    bg->setTiledSize(Size(100, 100));
    // A partly shown tile counts as a whole one: 100 / 64 is about 1.56, giving 2 columns, and 100
    // / 48 is about 2.08, giving 3 rows.
    EXPECT_EQ(bg->getColumns(), 2);
    EXPECT_EQ(bg->getRows(), 3);
    recordLogs();
    bg->setTiledSize(Size(-1, 5));
    EXPECT_EQ(bg->getTiledSize(), Size(100, 100));
    EXPECT_TRUE(logged("TiledSprite::setTiledSize"));
}

TEST_F(SpriteTest, AnimatePlaysFramesOnceOrForEver) {
    Animation* anim = Animation::createWithSpriteFrames(
        {frame("tile.png"), frame("tile2.png"), frame("trimmed.png")}, 0.1f);
    ASSERT_NE(anim, nullptr);
    anim->retain();  // kept across frames by the test
    Sprite* cloud = Sprite::createWithSpriteFrameName("bg.png");
    stage_->addChild(cloud);
    cloud->runAction(Animate::create(anim));
    struct Step {
        float dt;
        const char* shown;
    };
    // The elapsed times are 0.05, 0.15, 0.25 and 0.35 seconds against three frames of 0.1. The
    // last step lies past the end at 0.3, where the final frame stays and the action is dropped.
    const Step once[] = {
        {0.05f, "tile.png"}, {0.1f, "tile2.png"}, {0.1f, "trimmed.png"}, {0.1f, "trimmed.png"}};
    for (const Step& s : once) {
        step(s.dt);
        EXPECT_TRUE(cloud->isFrameDisplayed(frame(s.shown))) << s.shown;
    }
    EXPECT_EQ(cloud->numberOfRunningActions(), 0u);

    // For ever: the second run shows its second frame at 0.45 s.
    cloud->runAction(RepeatForever::create(Animate::create(anim)));
    // One run lasts 0.3 seconds, so 0.45 is 0.15 into the second; the remainder must carry over
    // even when a single step crosses the boundary.
    step(0.45f);
    EXPECT_TRUE(cloud->isFrameDisplayed(frame("tile2.png")));
    // A repeat without an end has to be stopped by hand, or it would keep changing the frame under
    // the next part.
    cloud->stopAllActions();

    // With the restore flag the frame from before comes back when the animation ends.
    anim->setRestoreOriginalFrame(true);
    // Set before the action starts, because the frame displayed at that moment is the one to be
    // restored.
    cloud->setDisplayFrame(frame("bg.png"));
    cloud->runAction(Animate::create(anim));
    step(0.15f);
    EXPECT_TRUE(cloud->isFrameDisplayed(frame("tile2.png")));
    // Total 0.35 seconds, past the end at 0.3.
    step(0.2f);
    EXPECT_TRUE(cloud->isFrameDisplayed(frame("bg.png")));

    recordLogs();
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // An animation without frames is refused like a null one, with one log line each.
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);
    EXPECT_EQ(logs_.size(), 2u);
    anim->release();
}

// However an animation leaves before its end, the frame from before it comes back; wrapped in a
// repeat or a sequence too.
TEST_F(SpriteTest, AnimationStoppedEarlyRestoresItsOriginalFrame) {
    Animation* anim = Animation::createWithSpriteFrames({frame("tile.png"), frame("tile2.png")}, 0.1f);
    ASSERT_NE(anim, nullptr);
    anim->setRestoreOriginalFrame(true);
    anim->retain();
    struct Case {
        const char* how;
        std::function<Action*(Animate*)> wrap;
        std::function<void(Sprite*, Action*)> stop;
    };
    // Each wrapper returns the outermost action, since that is the one that is tagged, run and
    // stopped. For the repeat and the sequence, stopping the outer action must reach the Animate
    // inside.
    const auto plain = [](Animate* a) -> Action* { return a; };
    const auto forever = [](Animate* a) -> Action* { return RepeatForever::create(a); };
    const auto inSequence = [](Animate* a) -> Action* {
        return Sequence::create(a, DelayTime::create(1), nullptr);
    };
    // The sequence adds a second of delay after the 0.2 second animation, so at 0.15 seconds the
    // stop hits the first member while it is still running.
    const Case cases[] = {
        {"stopAction", plain, [](Sprite* s, Action* a) { s->stopAction(a); }},
        {"stopActionByTag", plain, [](Sprite* s, Action*) { s->stopActionByTag(77); }},
        {"stopAllActions", plain, [](Sprite* s, Action*) { s->stopAllActions(); }},
        {"forever, stopAction", forever, [](Sprite* s, Action* a) { s->stopAction(a); }},
        {"sequence, stopAllActions", inSequence, [](Sprite* s, Action*) { s->stopAllActions(); }},
        {"removed with clean-up", plain, [](Sprite* s, Action*) { s->removeFromParentAndCleanup(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Sprite* cloud = Sprite::createWithSpriteFrameName("bg.png");
        // The last case takes the sprite off the stage, yet its frame is read afterwards; this
        // reference keeps it alive until the release below.
        cloud->retain();
        stage_->addChild(cloud);
        Action* action = c.wrap(Animate::create(anim));
        action->setTag(77);
        cloud->runAction(action);
        step(0.15f);
        // Proves that the animation really had changed the picture; otherwise finding bg.png after
        // the stop would show nothing.
        ASSERT_TRUE(cloud->isFrameDisplayed(frame("tile2.png")));
        c.stop(cloud, action);
        EXPECT_TRUE(cloud->isFrameDisplayed(frame("bg.png")));
        EXPECT_EQ(cloud->numberOfRunningActions(), 0u);
        // One more step after the stop: a leftover action would put an animation frame back on the
        // sprite here.
        step(0.1f);
        EXPECT_TRUE(cloud->isFrameDisplayed(frame("bg.png")));
        cloud->removeFromParentAndCleanup(true);
        cloud->release();
    }
    anim->release();
}

}  // namespace
