/*
 * Decodes and saves small pictures and checks what Image keeps of them: format, size, alpha flag
 * and RGBA pixels at four bytes each. PNG data comes from testing_support::makePng, while JPEG
 * data is made by saving raw pixels and reading the file back. Refused input has to leave an empty
 * image, whether it is broken, too wide or above the pixel cap. That cap lives in the shared
 * Settings singleton, so the test that sets it also removes it.
 */
#include "platform/engine/art/Image.h"

#include <gtest/gtest.h>

#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Settings.h"
#include "testing/TempDir.h"
#include "testing/art/ArtFixtures.h"

namespace {

using engine::Image;

const uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

TEST(ImageDecode, PngColourTypesExpandToRgba) {
    // In PNG, colour type 6 is RGBA, 2 is RGB and 0 is greyscale. The last two have no alpha
    // channel here, so the decoder has to fill in 255.
    struct Case {
        int colorType;
        bool alpha;
    };
    for (Case c : {Case{6, true}, Case{2, false}, Case{0, false}}) {
        SCOPED_TRACE(c.colorType);
        std::string png = testing_support::makePng(5, 3, c.colorType);
        Image img;
        ASSERT_TRUE(img.initWithImageData(bytes(png), png.size()));
        EXPECT_EQ(img.format(), Image::Format::Png);
        EXPECT_EQ(img.width(), 5);
        EXPECT_EQ(img.height(), 3);
        EXPECT_EQ(img.hasAlpha(), c.alpha);
        ASSERT_EQ(img.pixels().size(), 5u * 3u * 4u);
        // This last pixel starts at byte (2 * 5 + 4) * 4 = 56 of 60, so a wrong row length or
        // channel count would show here.
        const uint8_t* p = img.pixels().data() + (2 * 5 + 4) * 4;  // pixel (4, 2)
        if (c.colorType == 0) {
            EXPECT_EQ(p[0], 6);
            EXPECT_EQ(p[1], 6);
            EXPECT_EQ(p[3], 255);
        } else {
            EXPECT_EQ(p[0], 4);
            EXPECT_EQ(p[1], 2);
            EXPECT_EQ(p[2], 7);
            EXPECT_EQ(p[3], c.alpha ? 200 : 255);
        }
    }
}

TEST(ImageDecode, JpegRoundTripKeepsSizeAndRoughColour) {
    testing_support::TempDir dir;
    // Nine columns run past one 8 x 8 JPEG block and four rows fall short of one, so block padding
    // must not leak into the decoded size.
    std::vector<uint8_t> rgba(9 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 1] = 40;
        rgba[i + 2] = 90;
        rgba[i + 3] = 255;
    }
    Image src;
    ASSERT_TRUE(src.initWithRawData(rgba, 9, 4));
    ASSERT_TRUE(src.saveToFile(dir.file("shot.jpg")));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(dir.file("shot.jpg")));
    EXPECT_EQ(back.format(), Image::Format::Jpeg);
    EXPECT_EQ(back.width(), 9);
    EXPECT_EQ(back.height(), 4);
    EXPECT_FALSE(back.hasAlpha());
    // JPEG is lossy, so colours get a tolerance of 8; alpha is exactly 255 because the format
    // stores none.
    EXPECT_NEAR(back.pixels()[0], 200, 8);
    EXPECT_NEAR(back.pixels()[1], 40, 8);
    EXPECT_EQ(back.pixels()[3], 255);

    // The upper-case extension still selects PNG, which is lossless, so the pixels must match byte
    // for byte.
    ASSERT_TRUE(src.saveToFile(dir.file("shot.PNG")));
    Image png;
    ASSERT_TRUE(png.initWithImageFile(dir.file("shot.PNG")));
    EXPECT_EQ(png.format(), Image::Format::Png);
    EXPECT_EQ(png.pixels(), rgba);
}

// A small file can announce a huge picture: the pixel cap refuses it before any pixel is allocated.
TEST(ImageDecode, PicturesAboveThePixelCapAreRefused) {
    // The limit is inclusive and counts width times height: 10 x 10 = 100 passes, while 11 x 10 =
    // 110 and 101 x 1 = 101 do not.
    engine::Settings::instance().set("image_max_pixels", "100");
    Image jpegSource;
    // Raw pixels are not held to the cap: these 110 load while it is 100, which lets the oversized
    // JPEG be made here.
    ASSERT_TRUE(jpegSource.initWithRawData(std::vector<uint8_t>(11 * 10 * 4, 200), 11, 10));
    testing_support::TempDir dir;
    ASSERT_TRUE(jpegSource.saveToFile(dir.file("over.jpg")));
    ASSERT_TRUE(jpegSource.initWithRawData(std::vector<uint8_t>(10 * 10 * 4, 200), 10, 10));
    ASSERT_TRUE(jpegSource.saveToFile(dir.file("at.jpg")));
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"PNG at the cap", testing_support::makePng(10, 10), true},
        {"PNG one column over", testing_support::makePng(11, 10), false},
        {"PNG one pixel high, wide", testing_support::makePng(101, 1), false},
        {"JPEG at the cap", dir.read("at.jpg"), true},
        {"JPEG over", dir.read("over.jpg"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty buffer would be refused too, and a refusal row would then pass for the wrong
        // reason.
        ASSERT_FALSE(c.bytes.empty());
        Image img;
        EXPECT_EQ(img.initWithImageData(bytes(c.bytes), c.bytes.size()), c.ok);
        EXPECT_EQ(img.empty(), !c.ok);
    }
    engine::Settings::instance().remove("image_max_pixels");
    Image img;
    std::string over = testing_support::makePng(11, 10);
    EXPECT_TRUE(img.initWithImageData(bytes(over), over.size())) << "the default cap is far above";
}

TEST(ImageDecode, BadInputGivesEmptyImage) {
    std::string png = testing_support::makePng(4, 4);
    // The explicit length is needed because the fifth byte is zero, where a plain C string would
    // end.
    std::string jpegHead("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
    std::string zeroWide = testing_support::makePng(0, 4);
    std::string huge = testing_support::makePng(Image::kMaxSide + 1, 1);  // valid, but too wide
    const std::string cases[] = {
        "",                              // empty
        "PVR\x03 compressed",            // a texture container we do not decode
        png.substr(0, 20),               // truncated PNG
        png.substr(0, png.size() - 14),  // PNG with its pixel data cut short
        jpegHead,                        // JPEG header only
        zeroWide,                        // zero-size PNG
        huge,                            // oversized
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c.size());
        Image img;
        EXPECT_FALSE(img.initWithImageData(bytes(c), c.size()));
        EXPECT_TRUE(img.empty());
        EXPECT_TRUE(img.pixels().empty());
        // Nor do the bytes make a texture when decoded straight into its texels.
        EXPECT_EQ(engine::Texture2D::createWithImageData(bytes(c), c.size()), nullptr);
    }
    Image img;
    EXPECT_FALSE(img.initWithImageData(nullptr, 12));
    EXPECT_FALSE(img.initWithImageFile("/nonexistent/picture.png"));
    // A 2 x 2 image needs 2 * 2 * 4 = 16 bytes, so 15 are one short. The image is therefore still
    // empty at the save below, which has nothing to write.
    EXPECT_FALSE(img.initWithRawData(std::vector<uint8_t>(15), 2, 2));
    EXPECT_FALSE(img.saveToFile("/tmp/never.png"));
}

TEST(ImageDecode, FailedDecodeClearsAPreviousImage) {
    std::string png = testing_support::makePng(3, 3);
    Image img;
    ASSERT_TRUE(img.initWithImageData(bytes(png), png.size()));
    // Thirty bytes end inside the header chunk: the signature takes 8 and that chunk 25, 33
    // together.
    EXPECT_FALSE(img.initWithImageData(bytes(png), 30));
    EXPECT_TRUE(img.empty());
    EXPECT_EQ(img.format(), Image::Format::Unknown);
}

}  // namespace
