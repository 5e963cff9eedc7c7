/*
 * Checks how sprite frames, textures and animations are loaded, shared, looked up and dropped, and
 * how pictures are decoded and stored as texels. Helpers generate sheets, pictures and animation
 * lists, tests write them into a temporary package directory, and the caches load them from there
 * by name. An animation refers to sprite frames and a frame refers to a texture, so many checks
 * compare pointers to prove that two routes reach one object. The caches are process-wide
 * singletons, which is why a shared fixture clears them between tests. Broken inputs are mostly
 * made by replacing text in a generated sheet.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/art/Animation.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/TempDir.h"
#include "testing/art/ArtFixtures.h"

namespace {

using namespace engine;
using testing_support::SheetFrame;

// gtest builds a new fixture object for each test, but the caches, Director and FileUtils outlive
// it. Anything a test leaves in them, such as a content scale factor or a loaded sheet, would
// reach the next test unless SetUp and TearDown clear it.
class ArtCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        FileUtils::getInstance()->setPackageRoot(package.path());
        // With no search paths, names resolve against the package root alone; a test that needs a
        // search path sets its own.
        FileUtils::getInstance()->setSearchPaths({});
    }
    // Caches go from holder to held: animations refer to frames and frames to textures. Clearing
    // the package root afterwards keeps later lookups away from a directory that is about to
    // disappear.
    void TearDown() override {
        AnimationCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        Director::getInstance()->reset();
        FileUtils::getInstance()->setPackageRoot("");
    }
    SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }
    TextureCache* textures() { return TextureCache::getInstance(); }
    // Runs one step of the main loop at a 60th of a second, which is how a test gets the
    // autorelease pool drained.
    void frame() { Director::getInstance()->mainLoop(1.0f / 60.0f); }

    // As a member it exists before SetUp runs and is destroyed only after TearDown, so the package
    // root names a live directory for the whole test.
    testing_support::TempDir package;
};

// Two frames of a 64x32 sheet; "b" is stored rotated where the format can say so.
std::vector<SheetFrame> twoFrames() {
    // The numbers are x, y, width, height, trim offset x and y, then untrimmed width and height.
    // Here 20x30 texels remain of a 24x34 picture, shifted by (1.5, -2).
    SheetFrame a{"tile_a.png", 0, 0, 20, 30, 1.5, -2, 24, 34, false};
    SheetFrame b{"tile_b.png", 20, 0, 10, 40, 0, 0, 10, 40, true};  // covers 40x10 in the texture
    return {a, b};
}

TEST_F(ArtCacheTest, EverySheetFormatGivesItsFramesWithTrimAndRotation) {
    ASSERT_TRUE(package.write("mhall/sheet.png", testing_support::makePng(64, 32)));
    for (int format = 0; format <= 3; ++format) {
        SCOPED_TRACE(format);
        std::vector<SheetFrame> f = twoFrames();
        // Formats 0 and 1 cannot mark a frame as rotated, so "b" is given the 40x10 size it covers
        // in the texture. All four formats thus describe the same texels, and the expectations on
        // "b" below split at format 2.
        if (format < 2) f[1].rotated = false, f[1].w = 40, f[1].h = 10, f[1].sourceW = 40, f[1].sourceH = 10;
        const std::string name = "mhall/s" + std::to_string(format) + ".plist";
        ASSERT_TRUE(package.write(name, testing_support::makeSpriteSheet(format, f, "sheet.png", 64, 32)));
        ASSERT_TRUE(frames()->addSpriteFramesWithFile(name));

        SpriteFrame* a = frames()->spriteFrameByName("tile_a.png");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getRectInPixels(), Rect(0, 0, 20, 30));
        EXPECT_EQ(a->getOffsetInPixels(), Point(1.5f, -2));
        EXPECT_EQ(a->getOriginalSizeInPixels(), Size(24, 34));
        EXPECT_FALSE(a->isRotated());
        ASSERT_NE(a->getTexture(), nullptr);
        EXPECT_TRUE(a->getTexture()->hasPixels());
        EXPECT_EQ(a->getTexture()->getPixelsWide(), 64);
        // The sheet names only "sheet.png", yet the texture is found under "mhall/sheet.png": the
        // name is resolved next to the plist, not from the package root.
        EXPECT_EQ(a->getTexture(), textures()->textureForKey("mhall/sheet.png"));

        SpriteFrame* b = frames()->spriteFrameByName("tile_b.png");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isRotated(), format >= 2);
        EXPECT_EQ(b->getRectInPixels().size, format >= 2 ? Size(10, 40) : Size(40, 10));
        // The four sheets use the same frame names, so the frames are dropped before the next
        // format; a lookup could otherwise return one from the previous round. The texture stays
        // in its own cache, which the count after the loop relies on.
        frames()->removeSpriteFrames();
    }
    EXPECT_EQ(textures()->count(), 1u);  // one texture shared by every sheet
}

TEST_F(ArtCacheTest, TextureThatDoesNotDecodeKeepsTheSheetsSize) {
    // The explicit length keeps the zero bytes, where a plain C string would end. 16 is 8 bytes of
    // header, 7 of "garbage" and the literal's own terminator.
    ASSERT_TRUE(package.write("base_all.pvr.ccz", std::string("CCZ!\0\0\0\x02garbage", 16)));
    ASSERT_TRUE(package.write("base_all.plist",
                              testing_support::makeSpriteSheet(2, twoFrames(), "base_all.pvr.ccz", 128, 64)));
    // No size in the sheet and no texture file: the frames' extent (20+40 wide, 30 high).
    std::string noSize =
        testing_support::makeSpriteSheet(1, {twoFrames()[0], SheetFrame{"c.png", 20, 0, 40, 10}}, "gone.png");
    // Cuts the size entry out of the generated text. The helper was given no size, so this depends
    // on its default being written exactly as {256,256}; if the key is not found, replace throws
    // std::out_of_range.
    noSize.replace(noSize.find("<key>size</key>"),
                   std::string("<key>size</key><string>{256,256}</string>").size(), "");
    ASSERT_TRUE(package.write("nosize.plist", noSize));

    ASSERT_TRUE(frames()->addSpriteFramesWithFile("base_all.plist"));
    Texture2D* t = frames()->spriteFrameByName("tile_b.png")->getTexture();
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->getPixelsWide(), 128);
    EXPECT_EQ(t->getPixelsHigh(), 64);
    // The undecodable file still gets a cache entry under its own name: a texture without pixels,
    // sized 128x64 by the sheet, so frame rects can be checked against it.
    EXPECT_EQ(textures()->textureForKey("base_all.pvr.ccz"), t);

    ASSERT_TRUE(frames()->addSpriteFramesWithFile("nosize.plist"));
    Texture2D* u = frames()->spriteFrameByName("c.png")->getTexture();
    EXPECT_EQ(u->getPixelsWide(), 60);
    EXPECT_EQ(u->getPixelsHigh(), 30);

    // Content size in points follows the content scale factor; an unusable factor counts as 1.
    Director::getInstance()->setContentScaleFactor(2.0f / 3.0f);
    // 128 pixels / (2/3) = 192 points. The texture was loaded before the factor changed, so the
    // size is worked out at the call and not stored at load time.
    EXPECT_FLOAT_EQ(t->getContentSize().width, 192.0f);
    Director::getInstance()->setContentScaleFactor(0.0f);
    EXPECT_FLOAT_EQ(t->getContentSize().width, 128.0f);

    textures()->removeTextureForKey("base_all.pvr.ccz");
    EXPECT_EQ(textures()->textureForKey("base_all.pvr.ccz"), nullptr);
    // Removing the key drops only the cache's hold. The frame still refers to the texture, so the
    // pointer in t stays usable.
    EXPECT_EQ(frames()->spriteFrameByName("tile_b.png")->getTexture(), t);  // frames keep theirs
}

// The factor 2/3 turns pixels into points by multiplying by 1.5: the 20x30 rect becomes 30x45, the
// original width 24 becomes 36 and the offset 1.5 becomes 2.25. "s.png" is not written, so the
// sheet's 64x64 size stands in for the picture.
TEST_F(ArtCacheTest, FramesInPointsFollowTheContentScale) {
    Director::getInstance()->setContentScaleFactor(2.0f / 3.0f);
    ASSERT_TRUE(package.write("s.plist", testing_support::makeSpriteSheet(2, twoFrames(), "s.png", 64, 64)));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("s.plist"));
    SpriteFrame* a = frames()->spriteFrameByName("tile_a.png");
    EXPECT_FLOAT_EQ(a->getRect().size.width, 30.0f);
    EXPECT_FLOAT_EQ(a->getRect().size.height, 45.0f);
    EXPECT_FLOAT_EQ(a->getOriginalSize().width, 36.0f);
    EXPECT_FLOAT_EQ(a->getOffset().x, 2.25f);
}

TEST_F(ArtCacheTest, BadSheetsAndFramesAreRefusedWithoutCrashing) {
    std::vector<SheetFrame> mixed = {
        SheetFrame{"good.png", 0, 0, 8, 8},
        SheetFrame{"outside.png", 60, 0, 8, 8},                          // past the 64-wide texture
        SheetFrame{"flat.png", 0, 0, 0, 8},                              // zero width
        SheetFrame{"negative.png", -4, 0, 8, 8},                         // negative origin
        SheetFrame{"rotated-out.png", 0, 0, 8, 40, 0, 0, 8, 40, true},   // 40x8 fits
        SheetFrame{"rotated-far.png", 30, 0, 8, 40, 0, 0, 8, 40, true},  // 70 wide: out
    };
    // The sheet as a whole loads although four of its six frames are refused: frames are judged
    // one by one. Bounds use the area covered in the texture, so a rotated 8x40 frame counts as 40
    // wide: 0+40 fits in 64, 30+40 does not.
    ASSERT_TRUE(package.write("mixed.plist", testing_support::makeSpriteSheet(2, mixed, "t.png", 64, 32)));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("mixed.plist"));
    EXPECT_NE(frames()->spriteFrameByName("good.png"), nullptr);
    EXPECT_NE(frames()->spriteFrameByName("rotated-out.png"), nullptr);
    // The last two names were not in the sheet: an unknown name and an empty one also give null,
    // not a placeholder frame.
    for (const char* bad : {"outside.png", "flat.png", "negative.png", "rotated-far.png", "nope.png", ""})
        EXPECT_EQ(frames()->spriteFrameByName(bad), nullptr) << bad;

    std::string badRect =
        testing_support::makeSpriteSheet(1, {SheetFrame{"x.png", 0, 0, 4, 4}}, "t.png", 64, 32);
    // 13 is the length of the text being replaced, and the result is a size with one number
    // instead of two. The next edit works the same way on the 20 characters of the format entry.
    badRect.replace(badRect.find("{{0,0},{4,4}}"), 13, "{{0,0},{4}}");
    std::string badFormat = testing_support::makeSpriteSheet(1, {SheetFrame{"y.png", 0, 0, 4, 4}}, "t.png");
    badFormat.replace(badFormat.find("<integer>1</integer>"), 20, "<integer>7</integer>");
    ASSERT_TRUE(package.write("badrect.plist", badRect));
    ASSERT_TRUE(package.write("badformat.plist", badFormat));
    ASSERT_TRUE(package.write("empty.plist", testing_support::makeSpriteSheet(2, {}, "t.png", 64, 32)));
    ASSERT_TRUE(package.write("zero.plist", testing_support::makeSpriteSheet(2, {}, "none.png", 0, 0)));
    ASSERT_TRUE(package.write("broken.plist", "<plist><dict><key>frames</key>"));
    ASSERT_TRUE(package.write("noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>"));

    // A bad frame costs only that frame, while an unknown format, a missing frames dictionary,
    // unparsable XML or a missing file fails the whole call. An empty frame list is accepted as
    // long as a texture can be made, which is what separates empty.plist from zero.plist.
    EXPECT_TRUE(frames()->addSpriteFramesWithFile("badrect.plist"));  // read; its frame skipped
    EXPECT_EQ(frames()->spriteFrameByName("x.png"), nullptr);
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("badformat.plist"));
    EXPECT_TRUE(frames()->addSpriteFramesWithFile("empty.plist"));
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("zero.plist"));  // no size anywhere: no texture
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("broken.plist"));
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("noframes.plist"));
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("missing.plist"));
    // The cast selects the overload taking a texture, since a bare nullptr could also convert to a
    // string. Null is refused even though mixed.plist is already loaded.
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("mixed.plist", static_cast<Texture2D*>(nullptr)));
    // Only "good.png" and "rotated-out.png" remain, so none of the refused or empty sheets left a
    // frame behind.
    EXPECT_EQ(frames()->count(), 2u);

    // The factories return null for unusable arguments: a zero side, a side one past kMaxSide, a
    // null texture.
    EXPECT_EQ(Texture2D::createWithSize(0, 10), nullptr);
    EXPECT_EQ(Texture2D::createWithSize(10, Texture2D::kMaxSide + 1), nullptr);
    EXPECT_EQ(SpriteFrame::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Animation::createWithSpriteFrames({}, -1.0f), nullptr);
}

TEST_F(ArtCacheTest, SheetsAreRemovedByFileAndTextureAndReloadable) {
    ASSERT_TRUE(package.write(
        "a.plist", testing_support::makeSpriteSheet(3, {SheetFrame{"a1.png", 0, 0, 4, 4}}, "a.png", 16, 16)));
    ASSERT_TRUE(package.write(
        "b.plist", testing_support::makeSpriteSheet(2, {SheetFrame{"b1.png", 0, 0, 4, 4}}, "b.png", 16, 16)));
    std::string aliased =
        testing_support::makeSpriteSheet(3, {SheetFrame{"c1.png", 0, 0, 4, 4}}, "c.png", 16, 16);
    // Puts an alias into the empty alias list that the helper writes for format 3. With a single
    // frame in the sheet, the first "<array/>" found is the right one.
    aliased.replace(aliased.find("<array/>"), 8, "<array><string>c_alias</string></array>");
    ASSERT_TRUE(package.write("c.plist", aliased));

    ASSERT_TRUE(frames()->addSpriteFramesWithFile("a.plist"));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("b.plist"));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("c.plist"));
    EXPECT_TRUE(frames()->addSpriteFramesWithFile("a.plist"));  // already loaded
    // An alias is a second name for the same frame object, not a copy.
    EXPECT_EQ(frames()->spriteFrameByName("c_alias"), frames()->spriteFrameByName("c1.png"));

    frames()->removeSpriteFramesFromFile("a.plist");
    EXPECT_EQ(frames()->spriteFrameByName("a1.png"), nullptr);
    EXPECT_NE(frames()->spriteFrameByName("b1.png"), nullptr);
    // Removing by file must also forget that the file was loaded. A mark left behind could make
    // the next add return true as "already loaded" without bringing "a1.png" back.
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded("a.plist"));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("a.plist"));
    EXPECT_NE(frames()->spriteFrameByName("a1.png"), nullptr);

    frames()->removeSpriteFramesFromTexture(frames()->spriteFrameByName("b1.png")->getTexture());
    EXPECT_EQ(frames()->spriteFrameByName("b1.png"), nullptr);
    // Removing by alias removes the frame itself, so its real name stops resolving too.
    frames()->removeSpriteFrameByName("c_alias");
    EXPECT_EQ(frames()->spriteFrameByName("c1.png"), nullptr);
    EXPECT_EQ(frames()->spriteFrameByName("c_alias"), nullptr);

    // An explicit texture file instead of the one the sheet names.
    ASSERT_TRUE(package.write("other.png", testing_support::makePng(16, 16)));
    // b.plist was loaded above with the texture it names; everything is dropped so that it can be
    // read again with another one.
    frames()->removeSpriteFrames();
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("b.plist", std::string("other.png")));
    EXPECT_EQ(frames()->spriteFrameByName("b1.png")->getTexture(), textures()->textureForKey("other.png"));
    // Pixels prove that the explicit file was used: "b.png" was never written, so the sheet's own
    // texture would have none.
    EXPECT_TRUE(frames()->spriteFrameByName("b1.png")->getTexture()->hasPixels());
}

TEST_F(ArtCacheTest, TextureCacheAddsOncePerFileAndRemovesByName) {
    ASSERT_TRUE(package.write("pay/ok.png", testing_support::makePng(3, 5)));
    ASSERT_TRUE(package.write("pay/junk.png", "not a picture"));
    FileUtils::getInstance()->setSearchPaths({"pay"});
    Texture2D* t = textures()->addImage("ok.png");
    ASSERT_NE(t, nullptr);
    // The bare name found through the search path, the package-relative path and the full path all
    // lead to one entry, because the cache is keyed by the full path.
    EXPECT_EQ(textures()->addImage("pay/ok.png"), t);
    EXPECT_EQ(textures()->addImage(package.file("pay/ok.png")), t);
    EXPECT_EQ(textures()->keyForTexture(t), package.file("pay/ok.png"));
    EXPECT_EQ(t->getPixelsHigh(), 5);
    // Unlike a sheet's texture, a picture added directly gets no pixel-less substitute: without a
    // decoded picture or a declared size the result is null and nothing is cached.
    EXPECT_EQ(textures()->addImage("junk.png"), nullptr);
    EXPECT_EQ(textures()->addImage("absent.png"), nullptr);
    EXPECT_EQ(textures()->addImage(""), nullptr);
    EXPECT_EQ(textures()->count(), 1u);

    Image img;
    std::string png = testing_support::makePng(2, 2);
    ASSERT_TRUE(img.initWithImageData(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    // The URL serves purely as a key; the texels come from the image already in memory.
    Texture2D* net = textures()->addUIImage(img, "http://127.0.0.1/icon.png");
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(textures()->textureForKey("http://127.0.0.1/icon.png"), net);
    EXPECT_EQ(textures()->addUIImage(Image(), "k"), nullptr);

    // The order matters: retain first, then drain the pool, then purge. The extra reference marks
    // t as in use, while net is left with the cache's reference alone and is evicted, so the count
    // falls from 2 to 1.
    t->retain();  // held by someone else
    frame();      // drains the pool: the cache holds the only reference of the others
    textures()->removeUnusedTextures();
    EXPECT_EQ(textures()->count(), 1u);
    EXPECT_EQ(textures()->textureForKey("ok.png"), t);
    textures()->removeTextureForKey("ok.png");
    EXPECT_EQ(textures()->count(), 0u);
    // The cache has let go, so the single reference left is the one taken by retain above. The
    // release that follows gives it up, and t must not be used after it.
    EXPECT_EQ(t->getReferenceCount(), 1u);
    t->release();
}

TEST_F(ArtCacheTest, AnimationsLoadFromBothFormatsAndSkipMissingFrames) {
    std::vector<SheetFrame> f = {SheetFrame{"tg_1.png", 0, 0, 4, 4}, SheetFrame{"tg_2.png", 4, 0, 4, 4},
                                 SheetFrame{"tg_3.png", 8, 0, 4, 4}};
    ASSERT_TRUE(
        package.write("game_tg.plist", testing_support::makeSpriteSheet(2, f, "game_tg.png", 16, 16)));
    // An entry is a name, its frame names, the delay per frame and the loop count. "tg" has one
    // missing frame among four, while "empty" has nothing but a missing frame.
    ASSERT_TRUE(package.write("anim1.plist",
                              testing_support::makeAnimationPlist(
                                  1, {{"tg", {"tg_1.png", "tg_2.png", "gone.png", "tg_3.png"}, 0.25, 1},
                                      {"empty", {"gone.png"}, 0.1, 1}})));
    ASSERT_TRUE(package.write(
        "anim2.plist", testing_support::makeAnimationPlist(2, {{"wind", {"tg_3.png", "tg_1.png"}, 0.5, 3}},
                                                           {"game_tg.plist"})));

    // Version 2 loads its own sheets; version 1 relies on frames already loaded.
    EXPECT_EQ(AnimationCache::getInstance()->addAnimationsWithFile("anim2.plist"), 1);
    Animation* wind = AnimationCache::getInstance()->animationByName("wind");
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->getLoops(), 3u);
    ASSERT_EQ(wind->getFrames().size(), 2u);
    EXPECT_EQ(wind->getFrames()[0]->getSpriteFrame(), frames()->spriteFrameByName("tg_3.png"));
    // Two frames of 0.5 s give 1.0 s; the three loops are not counted in the duration.
    EXPECT_FLOAT_EQ(wind->getDuration(), 1.0f);

    // Two animations are listed but 1 is returned, as "empty" has no usable frame and is dropped.
    // "tg" goes on with three frames, so it lasts 3 * 0.25 = 0.75 s.
    EXPECT_EQ(AnimationCache::getInstance()->addAnimationsWithFile("anim1.plist"), 1);
    Animation* tg = AnimationCache::getInstance()->animationByName("tg");
    ASSERT_NE(tg, nullptr);
    EXPECT_EQ(tg->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(tg->getDuration(), 0.75f);
    EXPECT_EQ(AnimationCache::getInstance()->animationByName("empty"), nullptr);
    EXPECT_EQ(AnimationCache::getInstance()->animationByName("nope"), nullptr);

    ASSERT_TRUE(package.write("bad.plist", "<plist><array/></plist>"));
    EXPECT_EQ(AnimationCache::getInstance()->addAnimationsWithFile("bad.plist"), 0);
    EXPECT_EQ(AnimationCache::getInstance()->addAnimationsWithFile("absent.plist"), 0);
    AnimationCache::getInstance()->removeAnimationByName("tg");
    EXPECT_EQ(AnimationCache::getInstance()->animationByName("tg"), nullptr);
    // "wind" alone is left: "tg" was removed and the two unusable files added nothing.
    EXPECT_EQ(AnimationCache::getInstance()->count(), 1u);
}

// Pictures are told apart by their bytes, whatever their names say; other containers are refused
// with one log line, and every caller gets its answer (a picture or null) at once.
TEST_F(ArtCacheTest, PicturesDecodeByContentAndOtherFormatsAreRefused) {
    std::vector<uint8_t> red(6 * 4 * 4, 0);
    // Each texel is four bytes, RGBA: red 220, green and blue 0, alpha 255. JPEG stores no alpha,
    // so an opaque source loses nothing there.
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 220, red[i + 3] = 255;
    Image source;
    ASSERT_TRUE(source.initWithRawData(red, 6, 4));
    ASSERT_TRUE(source.saveToFile(package.file("made.jpeg"), Image::Format::Jpeg));
    const std::string jpeg = package.read("made.jpeg");
    // The smallest GIF89a: one transparent pixel.
    const std::string gif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04\x01\x00"
        "\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
        43);
    struct Case {
        const char* name;
        std::string bytes;
        Image::Format format;  // Unknown: refused
        int width;
        // Null is allowed only for cases that decode. The refusal branch passes it to
        // std::string::find, so a refused case must give a text.
        const char* logged;  // what the refusal's line says
    };
    const Case cases[] = {
        {"png_named.jpg", testing_support::makePng(3, 2), Image::Format::Png, 3, nullptr},
        {"jpeg_named.png", jpeg, Image::Format::Jpeg, 6, nullptr},
        {"no_extension", testing_support::makePng(5, 1), Image::Format::Png, 5, nullptr},
        {"anim.gif", gif, Image::Format::Unknown, 0, "GIF"},
        {"gif_named.png", gif, Image::Format::Unknown, 0, "GIF"},
        {"bitmap.bmp", std::string("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00", 12), Image::Format::Unknown,
         0, "BMP"},
        {"garbage.png", "\x01\x02 not a picture at all", Image::Format::Unknown, 0, "unknown container"},
        {"empty.jpg", "", Image::Format::Unknown, 0, "empty input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(package.write(c.name, c.bytes));
        std::vector<std::string> lines;
        // The sink captures lines by reference, so it has to be removed before this round's vector
        // goes away. No ASSERT stands between here and the reset, as an early return would leave
        // the sink pointing at a dead vector.
        setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
        Image fromFile;
        const bool decoded = fromFile.initWithImageFile(package.file(c.name));
        Image* fromBytes =
            Image::createWithImageData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        Texture2D* texture = textures()->addImage(c.name);
        setLogSink(nullptr);

        const bool picture = c.format != Image::Format::Unknown;
        EXPECT_EQ(decoded, picture);
        EXPECT_EQ(fromFile.format(), c.format);
        EXPECT_EQ(fromFile.width(), c.width);
        EXPECT_EQ(fromBytes != nullptr, picture);
        EXPECT_EQ(texture != nullptr, picture);
        if (picture) {
            EXPECT_EQ(fromBytes->format(), c.format);
            EXPECT_EQ(texture->getPixelsWide(), c.width);
            EXPECT_TRUE(lines.empty());
        } else {
            // The decoder says what it refused once per attempt (file, bytes, texture cache); the
            // texture cache adds which file it was.
            size_t saying = 0;
            bool named = false;
            for (const std::string& line : lines) {
                // The search is case-sensitive, so a file name such as "anim.gif" does not itself
                // count as a mention of "GIF".
                saying += line.find(c.logged) != std::string::npos;
                named = named || line.find(c.name) != std::string::npos;
            }
            EXPECT_EQ(saying, 3u);
            EXPECT_TRUE(named);
        }
    }
    // The JPEG decodes to its colour, the PNG named .jpg to its pixels.
    Image back;
    ASSERT_TRUE(back.initWithImageFile(package.file("jpeg_named.png")));
    // JPEG is lossy, so red may come back as anything from 212 to 228; alpha is filled in by the
    // decoder and must be exactly 255.
    EXPECT_NEAR(back.pixels()[0], 220, 8);
    EXPECT_EQ(back.pixels()[3], 255);
}

// A texture holds its picture once, premultiplied: each colour channel times alpha / 255 rounded to
// nearest, alpha as it was. Made texels at the alphas where rounding is closest to going wrong, then
// the package's own pictures (PNG with alpha, JPEG) against their decoded bytes.
TEST_F(ArtCacheTest, TexturesHoldTheirPicturesTexelsPremultiplied) {
    // Computes the expected texel independently, with red in the lowest byte and alpha in the
    // highest. For RGBA (128, 0, 255, 127): 128*127/255 = 63.7 gives 64, 0 stays 0, 255 becomes
    // 127, so the texel is 0x7f7f0040. As 255 is odd, no quotient lies exactly halfway and the
    // rounding is never ambiguous.
    const auto reference = [](const uint8_t* rgba) {
        const auto channel = [&](int i) {
            return static_cast<uint32_t>(std::lround(rgba[i] * rgba[3] / 255.0)) << (8 * i);
        };
        return channel(0) | channel(1) | channel(2) | static_cast<uint32_t>(rgba[3]) << 24;
    };
    // Texels neither clear nor opaque that expectPremultiplied saw.
    size_t between = 0;
    // Compares a texture with the image it was made from. It returns nothing because gtest's
    // ASSERT macros work only in void functions.
    const auto expectPremultiplied = [&](const Image& image, const Texture2D* texture) {
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->hasPixels());
        EXPECT_EQ(texture->getPixelsWide(), image.width());
        EXPECT_EQ(texture->getPixelsHigh(), image.height());
        const std::vector<uint32_t>& texels = texture->premultipliedTexels();
        // One 32-bit texel stands for four image bytes. The loop indexes both arrays by texel, so
        // a size mismatch has to stop here.
        ASSERT_EQ(texels.size() * 4, image.pixels().size());
        bool opaque = true;
        size_t wrong = 0;
        for (size_t i = 0; i < texels.size(); ++i) {
            const uint8_t* rgba = &image.pixels()[i * 4];
            opaque = opaque && rgba[3] == 255;
            between += rgba[3] > 0 && rgba[3] < 255;
            // The increment runs only on a mismatch, so wrong counts them all while just the first
            // three are printed; a broken conversion would otherwise flood the output.
            if (texels[i] != reference(rgba) && wrong++ < 3)
                ADD_FAILURE() << "texel " << i << ": " << std::hex << texels[i] << ", expected "
                              << reference(rgba);
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(texture->allTexelsOpaque(), opaque);
    };

    // Every alpha with colours 0, 1, 127, 128, 254 and 255 (and one opaque picture).
    std::vector<uint8_t> made;
    const uint8_t colours[] = {0, 1, 127, 128, 254, 255};
    for (int a = 0; a < 256; ++a)
        for (size_t c = 0; c < 6; c += 3)
            made.insert(made.end(), {colours[c], colours[c + 1], colours[c + 2], static_cast<uint8_t>(a)});
    Image translucent;
    ASSERT_TRUE(translucent.initWithRawData(made, 2, 256));
    Texture2D* t = Texture2D::createWithImage(translucent);
    expectPremultiplied(translucent, t);
    EXPECT_FALSE(t->allTexelsOpaque());
    // Alpha is the fourth byte of each texel. At 255 the factor is 1, so the colours must come
    // through unchanged and the texture must report itself opaque.
    for (size_t i = 3; i < made.size(); i += 4) made[i] = 255;
    Image opaque;
    ASSERT_TRUE(opaque.initWithRawData(made, 2, 256));
    t = Texture2D::createWithImage(opaque);
    expectPremultiplied(opaque, t);
    EXPECT_TRUE(t->allTexelsOpaque());

    // These pictures come from the source tree, whose path the build supplies as a macro, so full
    // paths are used instead of names in the temporary package.
    const std::string res = std::string(HC_SOURCE_DIR) + "/res/mhall/";
    for (const char* name : {"base_all.png", "h_dialog_close_normal.png", "room_bg.jpg"}) {
        SCOPED_TRACE(name);
        Image decoded;
        ASSERT_TRUE(decoded.initWithImageFile(res + name));
        // The translucent picture above already counted 254 * 2 = 508 texels. Without this reset
        // the check on base_all.png would pass whatever the file contains.
        between = 0;
        expectPremultiplied(decoded, textures()->addImage(res + name));
        // The lobby's sheet has texels neither clear nor opaque, so it tests real rounding.
        if (std::string(name) == "base_all.png") {
            EXPECT_GT(between, 0u);
        }
    }
}

}  // namespace
