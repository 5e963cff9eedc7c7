/*
 * Checks how LabelTTF turns text, font size and box into a content size and positioned lines.
 * Sizes come from a fixed width per kind of character, not from real glyphs, so the expected
 * numbers can be worked out by hand. The static measuring and wrapping functions are tested
 * directly, then through labels whose text, font, box or alignment changes after creation and must
 * be laid out again. The last test treats a label as an ordinary node that fades, and feeds it
 * null text and a negative size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "testing/StageTest.h"

namespace {

using namespace engine;

class LabelTest : public testing_support::StageTest {};

// A printable ASCII character is half the font size wide, a CJK one the full size, and a line is
// 1.2 times the size high. Rounding up happens once, on the finished block: two lines at 36 give
// 86.4 and so 87, not 2 * 44 = 88.
TEST_F(LabelTest, MeasurementFollowsTheCharacterClassRule) {
    struct Case {
        const char* what;
        std::string text;
        float size;
        float boxWidth;
        Size expected;
    };
    const Case cases[] = {
        // The seat panels' sample names in Arial 20: 10 per ASCII character, 24 high.
        {"ascii sample", "wqn009", 20, 0, Size(60, 24)},
        {"longer sample", "wqn009000", 20, 0, Size(90, 24)},
        // Two CJK characters (6 UTF-8 bytes) are 2 em.
        {"cjk", "\xE7\xA1\xAE\xE5\xAE\x9A", 36, 0, Size(72, 44)},
        {"mixed", "OK\xE7\xA1\xAE", 30, 0, Size(60, 36)},
        {"newline makes a second line", "ab\ncdef", 10, 0, Size(20, 24)},
        {"empty text", "", 36, 0, Size(0, 0)},
        {"fraction rounds up", "a", 27, 0, Size(14, 33)},
        // 540 wide box at 36: 30 ASCII characters (18 each) per line; 40 characters wrap to 2 lines.
        {"wraps by characters", std::string(40, 'x'), 36, 540, Size(540, 87)},
        {"a character wider than the box still takes a line", "\xE7\xA1\xAE\xE7\xA1\xAE", 36, 10,
         Size(36, 87)},
        // A truncated UTF-8 sequence counts as one wide character per invalid byte.
        {"invalid utf-8", "a\xE7\xA1", 20, 0, Size(50, 24)},
        {"control characters have no width", "a\tb\r", 20, 0, Size(20, 24)},
        {"zero font size", "abc", 0, 0, Size(0, 0)},
        {"negative font size", "abc", -5, 0, Size(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LabelTTF::measureText(c.text, c.size, c.boxWidth), c.expected);
    }
}

TEST_F(LabelTest, ContentSizeIsTheBoxWhereGivenElseTheMeasuredText) {
    LabelTTF* free = LabelTTF::create("Toast text", "Arial", 28);
    EXPECT_EQ(free->getContentSize(), Size(140, 34));
    // Seventeen characters of 14 each make 238, and 1.2 * 28 = 33.6 rounds up to 34.
    free->setString("longer toast text");
    EXPECT_EQ(free->getContentSize(), Size(238, 34));
    free->setString("");
    EXPECT_EQ(free->getContentSize(), Size(0, 0));
    EXPECT_TRUE(free->getLines().empty());

    // The message box text: a fixed 540 x 320 box.
    LabelTTF* box =
        LabelTTF::create("short", "Arial", 36, Size(540, 320), TextHAlignment::Left, TextVAlignment::Center);
    EXPECT_EQ(box->getContentSize(), Size(540, 320));
    // Height 0 in the box: the measured height (the toast: 45 high in the original is the box height).
    LabelTTF* widthOnly =
        LabelTTF::create(std::string(40, 'x'), "Arial", 36, Size(540, 0), TextHAlignment::Left);
    EXPECT_EQ(widthOnly->getContentSize(), Size(540, 87));
    // A zero side of the box is measured instead: 4 * 14 = 56 wide, while the height stays at the
    // given 45.
    LabelTTF* heightOnly =
        LabelTTF::create("abcd", "Arial", 28, Size(0, 45), TextHAlignment::Center, TextVAlignment::Center);
    EXPECT_EQ(heightOnly->getContentSize(), Size(56, 45));
    // Changing the font size or the box relays out.
    heightOnly->setFontSize(56);
    // The measured width follows the font to 4 * 28 = 112; the box height holds at 45 although the
    // line itself needs 68.
    EXPECT_EQ(heightOnly->getContentSize(), Size(112, 45));
    heightOnly->setDimensions(Size::ZERO);
    EXPECT_EQ(heightOnly->getContentSize(), Size(112, 68));
}

TEST_F(LabelTest, LinesAreAlignedInsideTheBox) {
    // y grows upwards and firstTop is the upper edge of the first line. Centred, the 48 high block
    // leaves (100 - 48) / 2 = 26 above it, which gives 74; at the bottom its top is at 48.
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float firstX, firstTop;
    };
    // Box 200 x 100, font 20 (line 24): "abcd" is 40 wide; two lines make a block 48 high.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 100},
        {TextHAlignment::Center, TextVAlignment::Top, 80, 100},
        {TextHAlignment::Right, TextVAlignment::Top, 160, 100},
        {TextHAlignment::Left, TextVAlignment::Center, 0, 74},
        {TextHAlignment::Right, TextVAlignment::Bottom, 160, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
        LabelTTF* l = LabelTTF::create("abcd\nab", "Arial", 20, Size(200, 100), c.h, c.v);
        ASSERT_EQ(l->getLines().size(), 2u);
        const Rect& first = l->getLines()[0].rect;
        EXPECT_FLOAT_EQ(first.origin.x, c.firstX);
        EXPECT_FLOAT_EQ(first.getMaxY(), c.firstTop);
        EXPECT_FLOAT_EQ(first.size.width, 40.0f);
        const Rect& second = l->getLines()[1].rect;
        // Lines stack downwards without a gap: with top alignment the first spans 76 to 100 and
        // the second hangs from 76.
        EXPECT_FLOAT_EQ(second.getMaxY(), first.origin.y);
        EXPECT_EQ(l->getLines()[1].text, "ab");
    }
    // Alignment can change after creation.
    LabelTTF* l =
        LabelTTF::create("ab", "Arial", 20, Size(100, 50), TextHAlignment::Left, TextVAlignment::Top);
    // Both setters have to move lines that were already laid out: "ab" is 20 wide, so its left
    // edge goes from 0 to 100 - 20 = 80.
    l->setHorizontalAlignment(TextHAlignment::Right);
    l->setVerticalAlignment(TextVAlignment::Bottom);
    EXPECT_FLOAT_EQ(l->getLines()[0].rect.origin.x, 80.0f);
    EXPECT_FLOAT_EQ(l->getLines()[0].rect.origin.y, 0.0f);
}

TEST_F(LabelTest, WrappedLinesKeepEveryByteInOrder) {
    const std::string text = "\xE7\xA1\xAE\xE5\xAE\x9A ok \xE5\x8F\x96\xE6\xB6\x88 again";
    // At size 20 a width of 45 holds two CJK characters or four ASCII ones, 40 either way; a fifth
    // ASCII character would reach 50.
    std::vector<std::string> lines = LabelTTF::wrapLines(text, 20, 45);
    // The text has no newline, so joining the pieces must give back the input exactly, with the
    // spaces at line breaks kept.
    std::string joined;
    for (const std::string& l : lines) {
        joined += l;
        EXPECT_LE(LabelTTF::measureLineWidth(l, 20), 45.0f);
        EXPECT_FALSE(l.empty());
    }
    EXPECT_EQ(joined, text);  // no character split, lost or doubled
}

TEST_F(LabelTest, LabelIsASpriteThatTakesColourOpacityAndActions) {
    LabelTTF* l = LabelTTF::create("09:05", "Arial", 22);
    l->setColor(Color3B(180, 211, 156));
    stage_->addChild(l);
    l->runAction(FadeOut::create(1.0f));
    step(0.5f);
    // Halfway through the fade the opacity is 255 / 2 = 127.5, and the tolerance of 1 accepts
    // either rounding.
    EXPECT_NEAR(l->getOpacity(), 128, 1);
    EXPECT_EQ(l->getColor(), Color3B(180, 211, 156));
    EXPECT_EQ(l->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(l->getFontName(), "Arial");
    // Recording starts before the null and negative calls whose messages are looked up below.
    recordLogs();
    const char* none = nullptr;
    l->setString(none);
    EXPECT_EQ(l->getString(), "");
    // Null text still yields a label, with empty text and no size, rather than a null pointer.
    LabelTTF* fromNull = LabelTTF::create(none, "Arial", 20);
    ASSERT_NE(fromNull, nullptr);
    EXPECT_EQ(fromNull->getContentSize(), Size(0, 0));
    EXPECT_TRUE(logged("LabelTTF::setString"));
    l->setFontSize(-1);
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    EXPECT_TRUE(logged("LabelTTF::setFontSize"));
}

}  // namespace
