// Render textures written as PNG and JPEG and read back, a capture of the running scene, the screen
// of the frame loop, labels measured and drawn with the real font (FreeType, checked against
// Python's imaging library on the same font file) and the bound of its glyph cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/LayerColor.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"
#include "testing/render/RenderFixtures.h"

using engine::Color4B;
using engine::Image;
using engine::Point;
using engine::RenderTexture;
using engine::Size;
using testing_support::near;
using testing_support::pixelUp;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

class RenderOutputTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedWritable_ = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setWritablePath(savedWritable_);
        engine::Renderer::instance().setScreenEnabled(false);
        EngineTest::TearDown();
    }
    testing_support::TempDir dir_;
    std::string savedWritable_;
};

// Blue target with a red 10 x 10 square at its bottom-left corner and a green one at its top-right.
RenderTexture* paintedTarget() {
    RenderTexture* rt = RenderTexture::create(30, 20);
    rt->beginWithClear(0, 0, 1, 1);
    engine::LayerColor::create(kRed, 10, 10)->visit();
    engine::LayerColor* green = engine::LayerColor::create(kGreen, 10, 10);
    green->setPosition(Point(20, 10));
    green->visit();
    rt->end();
    return rt;
}

TEST_F(RenderOutputTest, RenderTextureWritesPngAndJpegThatReadBack) {
    RenderTexture* rt = paintedTarget();
    struct Case {
        const char* name;
        RenderTexture::ImageFormat format;
        Image::Format container;
        int tolerance;
    } cases[] = {
        {"shot.png", RenderTexture::ImageFormat::PNG, Image::Format::Png, 0},
        {"shot.jpg", RenderTexture::ImageFormat::JPEG, Image::Format::Jpeg, 40},
        // The container follows the format asked for, not the name.
        {"shot.dat", RenderTexture::ImageFormat::PNG, Image::Format::Png, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rt->saveToFile(c.name, c.format));
        Image back;
        ASSERT_TRUE(back.initWithImageFile(dir_.file(c.name)));
        EXPECT_EQ(back.format(), c.container);
        EXPECT_EQ(back.width(), 30);
        EXPECT_EQ(back.height(), 20);
        EXPECT_TRUE(near(pixelUp(back, 3, 3), kRed, c.tolerance));
        EXPECT_TRUE(near(pixelUp(back, 25, 15), kGreen, c.tolerance));
        EXPECT_TRUE(near(pixelUp(back, 15, 5), kBlue, c.tolerance));
    }
    // An absolute path is used as it is; a folder that does not exist fails.
    EXPECT_TRUE(rt->saveToFile(dir_.file("abs.png"), RenderTexture::ImageFormat::PNG));
    EXPECT_FALSE(rt->saveToFile(dir_.file("missing/abs.png"), RenderTexture::ImageFormat::PNG));
}

TEST_F(RenderOutputTest, RenderTextureSpriteShowsThePictureUpright) {
    RenderTexture* rt = paintedTarget();
    rt->getSprite()->setAnchorPoint(Point(0, 0));
    Image out;
    ASSERT_TRUE(testing_support::renderToImage(rt->getSprite(), 30, 20, out));
    EXPECT_EQ(pixelUp(out, 3, 3), kRed);
    EXPECT_EQ(pixelUp(out, 25, 15), kGreen);
    // begin without clear keeps the earlier picture; a pass draws over it.
    rt->begin();
    engine::LayerColor::create(kGreen, 5, 5)->visit();
    rt->end();
    Image picture;
    ASSERT_TRUE(rt->newImage(picture));
    EXPECT_EQ(pixelUp(picture, 2, 2), kGreen);
    EXPECT_EQ(pixelUp(picture, 7, 7), kRed);
}

TEST_F(RenderOutputTest, CaptureOfTheRunningSceneAtHalfScale) {
    // What a screenshot does: the scene drawn scaled from its corner into a half-size target.
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(kGreen, 640, 720));
    engine::LayerColor* right = engine::LayerColor::create(kRed, 640, 720);
    right->setPosition(Point(640, 0));
    scene->addChild(right);
    director->runWithScene(scene);
    step(1.0f / 60);

    const Size win = director->getWinSize();
    RenderTexture* rt =
        RenderTexture::create(static_cast<int>(win.width * 0.5f), static_cast<int>(win.height * 0.5f));
    ASSERT_NE(rt, nullptr);
    const Point anchor = scene->getAnchorPoint();
    rt->begin();
    scene->setScale(0.5f);
    scene->setAnchorPoint(Point(0, 0));
    scene->visit();
    rt->end();
    ASSERT_TRUE(rt->saveToFile(dir_.file("ScreenShot.jpg"), RenderTexture::ImageFormat::JPEG));
    scene->setScale(1.0f);
    scene->setAnchorPoint(anchor);

    Image back;
    ASSERT_TRUE(back.initWithImageFile(dir_.file("ScreenShot.jpg")));
    EXPECT_EQ(back.width(), 640);
    EXPECT_EQ(back.height(), 360);
    EXPECT_TRUE(near(pixelUp(back, 100, 100), kGreen, 40));
    EXPECT_TRUE(near(pixelUp(back, 500, 300), kRed, 40));
    EXPECT_TRUE(near(pixelUp(back, 318, 180), kGreen, 40));
    EXPECT_TRUE(near(pixelUp(back, 322, 180), kRed, 40));
}

TEST_F(RenderOutputTest, FrameLoopDrawsTheSceneIntoTheScreenThroughTheResolutionPolicy) {
    engine::Director* director = engine::Director::getInstance();
    // A 640 x 480 frame with no-border: scale 0.666..., the design's sides cropped.
    director->getOpenGLView()->setFrameSize(640, 480);
    director->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NoBorder);
    engine::Scene* scene = engine::Scene::create();
    engine::LayerColor* marker = engine::LayerColor::create(kRed, 60, 60);
    marker->setPosition(Point(610, 330));  // centre of the design
    scene->addChild(marker);
    director->runWithScene(scene);
    engine::Renderer::instance().setScreenEnabled(true);
    step(1.0f / 60);
    const engine::Framebuffer& screen = engine::Renderer::instance().screen();
    ASSERT_EQ(screen.width(), 640);
    ASSERT_EQ(screen.height(), 480);
    uint8_t px[4];
    screen.pixel(320, 240, px);
    EXPECT_EQ(Color4B(px[0], px[1], px[2], px[3]), kRed);
    // 60 points are 40 pixels around the centre.
    screen.pixel(320 + 22, 240, px);
    EXPECT_EQ(Color4B(px[0], px[1], px[2], px[3]), Color4B(0, 0, 0, 255));
    screen.pixel(320 + 18, 240 - 18, px);
    EXPECT_EQ(Color4B(px[0], px[1], px[2], px[3]), kRed);
}

// The font's advance for text at 1000 px from Python's imaging library (FreeType underneath).
bool pythonAdvance(const std::string& font, const std::string& text, double& out) {
    const std::string script =
        "import sys\nfrom PIL import ImageFont\n"
        "f = ImageFont.truetype(sys.argv[1], 1000, layout_engine=ImageFont.Layout.BASIC)\n"
        "print(f.getlength(sys.argv[2].encode('utf-8', 'surrogateescape').decode('utf-8')))\n";
    testing_support::TempDir tmp;
    if (!tmp.write("adv.py", script)) return false;
    const std::string cmd =
        std::string(HC_PYTHON) + " " + tmp.file("adv.py") + " '" + font + "' '" + text + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return false;
    char buf[128] = {0};
    if (!std::fgets(buf, sizeof buf, pipe.get())) return false;
    out = std::atof(buf);
    return true;
}

class FontTest : public RenderOutputTest {
protected:
    void SetUp() override {
        RenderOutputTest::SetUp();
        if (!engine::FontRasterizer::instance().ensureLoaded()) GTEST_SKIP() << "no font installed";
    }
    void TearDown() override {
        engine::FontRasterizer::instance().useForMeasurement(false);
        RenderOutputTest::TearDown();
    }
};

TEST_F(FontTest, LabelMeasuresWithTheRealFontWhenAsked) {
    const std::string text = "Hello, iii WWW \xe4\xb8\xad\xe6\x96\x87";  // ends in two CJK characters
    engine::LabelTTF* headless = engine::LabelTTF::create(text, "Arial", 40);
    EXPECT_EQ(headless->getContentSize(), Size(std::ceil((15 * 0.5f + 2) * 40), 48));

    ASSERT_TRUE(engine::FontRasterizer::instance().useForMeasurement(true));
    engine::LabelTTF* real = engine::LabelTTF::create(text, "Arial", 40);
    double oracle = 0;
    ASSERT_TRUE(pythonAdvance(
        engine::Settings::instance().getString("font_file", engine::FontRasterizer::kDefaultFontFile), text,
        oracle));
    EXPECT_NEAR(real->getContentSize().width, oracle / 1000.0 * 40, 1.5);
    EXPECT_EQ(real->getContentSize().height, 48);  // line height stays 1.2 em
    // Narrow and wide Latin letters differ with a real font; the headless rule makes them equal.
    EXPECT_LT(engine::LabelTTF::measureLineWidth("iii", 40), engine::LabelTTF::measureLineWidth("WWW", 40));

    engine::FontRasterizer::instance().useForMeasurement(false);
    EXPECT_EQ(engine::LabelTTF::measureLineWidth("iii", 40), engine::LabelTTF::measureLineWidth("WWW", 40));
}

TEST_F(FontTest, GlyphCacheStaysWithinItsBytesAtEverySize) {
    // A label growing under a scale action asks for a character at one size after another.
    engine::FontRasterizer& fonts = engine::FontRasterizer::instance();
    const uint32_t wide = 0x4e2d;  // a CJK character, about as wide as it is high
    const engine::FontRasterizer::Glyph* first = fonts.glyph(wide, 200);
    ASSERT_NE(first, nullptr);
    ASSERT_GT(first->width, 100);
    const std::vector<uint8_t> at200 = first->coverage;
    size_t asked = 0, most = 0;
    for (int size = 16; size <= 512; ++size) {
        const engine::FontRasterizer::Glyph* g = fonts.glyph(wide, size);
        ASSERT_NE(g, nullptr);
        asked += g->coverage.size();
        most = std::max(most, fonts.cachedGlyphBytes());
        EXPECT_LE(fonts.cachedGlyphBytes(), engine::FontRasterizer::kMaxCachedGlyphBytes + 512 * 512);
    }
    EXPECT_GT(asked, 2 * engine::FontRasterizer::kMaxCachedGlyphBytes) << "the sizes asked for fill it twice";
    EXPECT_GT(most, engine::FontRasterizer::kMaxCachedGlyphBytes / 2);
    // Made again after the cache was emptied, a glyph has the same coverage.
    EXPECT_EQ(fonts.glyph(wide, 200)->coverage, at200);
}

TEST_F(FontTest, LabelDrawsInkInItsColourInsideItsBox) {
    engine::LabelTTF* label =
        engine::LabelTTF::create("\xe4\xb8\xad H", "Arial", 20, Size(40, 24), engine::TextHAlignment::Left);
    label->setColor(engine::Color3B(255, 0, 0));
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(5, 5));
    Image out;
    ASSERT_TRUE(testing_support::renderToImage(label, 60, 40, out));
    int ink = 0, outside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            Color4B c = pixelUp(out, x, y);
            if (c.a == 0) continue;
            EXPECT_EQ(c.g, 0);
            const bool inBox = x >= 5 && x < 45 && y >= 5 && y < 29;
            (inBox ? ink : outside)++;
        }
    }
    EXPECT_GT(ink, 40);
    EXPECT_EQ(outside, 0);

    // Text past a fixed box is clipped to it.
    engine::LabelTTF* narrow = engine::LabelTTF::create(
        "WWWWWWWW", "Arial", 20, Size(30, 24), engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    narrow->setAnchorPoint(Point(0, 0));
    narrow->setDimensions(Size(30, 12));
    ASSERT_TRUE(testing_support::renderToImage(narrow, 60, 40, out));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (x >= 30 || y >= 12) {
                ASSERT_EQ(pixelUp(out, x, y).a, 0) << x << "," << y;
            }
        }
    }
}

// A label whose font name is a font file of its own (not the configured one) measures with that
// file's advances even headless, wraps by them and draws with its glyphs; every other name keeps
// the headless rule.
TEST_F(FontTest, AFontNameThatIsAFontFileOfItsOwnMeasuresWithThatFile) {
    const std::string own = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // fonts-dejavu-core
    std::string bytes;
    ASSERT_TRUE(engine::FileUtils::getInstance()->getFileData(own, bytes)) << own;
    testing_support::TempDir package;
    ASSERT_TRUE(package.write("fonts/Own.TTF", bytes));
    const std::string savedRoot = engine::FileUtils::getInstance()->getPackageRoot();
    engine::FileUtils::getInstance()->setPackageRoot(package.path());
    const std::string configured =
        engine::Settings::instance().getString("font_file", engine::FontRasterizer::kDefaultFontFile);

    const std::string text = "iii WWW, \xe4\xb8\xad";
    const float ruleWidth = engine::LabelTTF::measureLineWidth(text, 40);
    double ownAdvance = 0;
    ASSERT_TRUE(pythonAdvance(own, text, ownAdvance));
    struct Case {
        std::string fontName;
        bool ownFile;
    };
    const Case cases[] = {
        {"Arial", false},
        {own, true},
        {"fonts/Own.TTF", true},  // a package file
        {configured, false},      // the configured font itself: the rule, as for any name
        {"fonts/missing.ttf", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontName);
        const float width = engine::LabelTTF::measureLineWidth(text, c.fontName, 40);
        if (c.ownFile)
            EXPECT_NEAR(width, ownAdvance / 1000.0 * 40, 0.5);
        else
            EXPECT_FLOAT_EQ(width, ruleWidth);
        engine::LabelTTF* label = engine::LabelTTF::create(text, c.fontName, 40);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize().width, std::ceil(width));
        EXPECT_EQ(label->getContentSize().height, 48);  // 1.2 em whatever the font
    }

    // Wrapping follows the own widths: "i" is narrower than the rule's half em.
    engine::LabelTTF* wrapped =
        engine::LabelTTF::create("iiiiiiii", own, 40, Size(50, 0), engine::TextHAlignment::Left);
    engine::LabelTTF* ruled =
        engine::LabelTTF::create("iiiiiiii", "Arial", 40, Size(50, 0), engine::TextHAlignment::Left);
    EXPECT_EQ(ruled->getLines().size(), 4u);  // two 20-point characters a line
    EXPECT_LT(wrapped->getLines().size(), ruled->getLines().size());

    // Drawn with its own glyphs: the same text looks different in the two fonts.
    Image inOwn, inConfigured;
    for (auto [name, out] : {std::pair<std::string, Image*>{own, &inOwn}, {"Arial", &inConfigured}}) {
        engine::LabelTTF* label = engine::LabelTTF::create("WWW", name, 30);
        label->setAnchorPoint(Point(0, 0));
        ASSERT_TRUE(testing_support::renderToImage(label, 80, 40, *out));
    }
    EXPECT_NE(inOwn.pixels(), inConfigured.pixels());
    engine::FileUtils::getInstance()->setPackageRoot(savedRoot);
}

}  // namespace

namespace {

// The package's placeholder sheets load through the engine's caches and draw (content scale 1 here: the
// frame sizes are the pictures' pixels, two thirds of their sizes in points on the device's scale).
TEST_F(RenderOutputTest, PackagePlaceholderSheetsLoadAndDraw) {
    const std::string game = std::string(HC_SOURCE_DIR) + "/res/game/";
    const std::string hall = std::string(HC_SOURCE_DIR) + "/res/mhall/";
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // Texture names with the compressed extension hold PNG bytes.
    ASSERT_TRUE(
        cache->addSpriteFramesWithFile(game + "game_card_all_new.plist", game + "game_card_all_new.pvr.ccz"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile(hall + "base_all.plist"));
    struct Case {
        const char* frame;
        Size size;
    } cases[] = {{"hand_normal_0.png", Size(47, 67)},
                 {"hand_normal_base.png", Size(51, 75)},
                 {"middle2_26.png", Size(24, 31)},
                 {"base_bg2.png", Size(133, 107)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        engine::SpriteFrame* frame = cache->spriteFrameByName(c.frame);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getOriginalSize(), c.size);
        ASSERT_NE(frame->getTexture(), nullptr);
        EXPECT_TRUE(frame->getTexture()->hasPixels());
    }
    engine::Sprite* tile = engine::Sprite::createWithSpriteFrameName("hand_normal_0.png");
    ASSERT_NE(tile, nullptr);
    tile->setAnchorPoint(Point(0, 0));
    Image out;
    ASSERT_TRUE(testing_support::renderToImage(tile, 47, 67, out));
    EXPECT_EQ(pixelUp(out, 4, 4), Color4B(250, 244, 226, 255));  // the face's ground inside its border
    cache->removeSpriteFrames();
}

}  // namespace
