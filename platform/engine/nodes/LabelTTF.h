#pragma once
// A text label: UTF-8 text in a named font at a size (points), optionally inside a box (dimensions)
// with horizontal and vertical alignment, drawn in the node's colour and opacity.
//
// Text measurement (headless, deterministic; a font name changes it only where it names a font file
// of its own, see below):
//   - per character: ASCII printable characters (U+0020 to U+007E) are 0.5 em wide; every other
//     character (CJK, full-width forms, accented letters, emoji, and each invalid UTF-8 byte) is
//     1.0 em; control characters other than '\n' are 0 wide; one em is the font size;
//   - '\n' starts a new line; the line height is 1.2 em;
//   - with a box width, lines wrap by characters: a character that would pass the box width starts a
//     new line (a line holds at least one character);
//   - the measured size is (widest line, lines x line height), each rounded up to a whole point; an
//     empty text measures (0, 0).
// A font name that is itself a font file other than the configured one (FontRasterizer) measures
// with that file's advances instead of the per-character widths, headless too; line height,
// wrapping and rounding stay as above.
// Content size: the box where it is given (a zero box side takes the measured side); otherwise the
// measured size. Lines are laid out in the content box by the alignments (getLines), whatever
// overflows a fixed box height is kept (a renderer clips it).
//
// A font size that is not a positive number is logged and measures as 0.

#include <string>
#include <vector>

#include "platform/engine/nodes/Sprite.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class LabelTTF : public Sprite {
public:
    struct Line {
        std::string text;
        Rect rect;  // in the node's space (origin bottom-left)
    };

    static constexpr float kNarrowEm = 0.5f;
    static constexpr float kWideEm = 1.0f;
    static constexpr float kLineHeightEm = 1.2f;

    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    // C-text form: a null text or font name is logged and taken as empty (font "Arial").
    static LabelTTF* create(const char* text, const char* fontName, float fontSize);

    bool init() override;
    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    virtual void setString(const std::string& text);
    // A null text is logged and taken as empty.
    void setString(const char* text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    const std::vector<Line>& getLines() const { return lines_; }

    // The rule above: the measured size of a text (box width 0: no wrapping).
    static Size measureText(const std::string& text, float fontSize, float boxWidth = 0.0f);
    // The width of one line of text, unrounded, '\n' counted as 0.
    static float measureLineWidth(const std::string& text, float fontSize);
    // Wraps text into lines by the rule above.
    static std::vector<std::string> wrapLines(const std::string& text, float fontSize, float boxWidth);
    // The same in a named font: differs only for a font name with a font file of its own.
    static Size measureText(const std::string& text, const std::string& fontName, float fontSize,
                            float boxWidth = 0.0f);
    static float measureLineWidth(const std::string& text, const std::string& fontName, float fontSize);
    static std::vector<std::string> wrapLines(const std::string& text, const std::string& fontName,
                                              float fontSize, float boxWidth);

    // With a rasterised font the widths come from its advances (em per character) instead of the
    // rule above; line height, wrapping and rounding stay as described. Null restores the rule.
    using AdvanceFunction = float (*)(uint32_t codePoint);
    static void setAdvanceFunction(AdvanceFunction advance);
    static AdvanceFunction getAdvanceFunction();
    // The UTF-8 decoding used for measuring (an invalid byte gives U+FFFD and moves on by one).
    static uint32_t decodeCodePoint(const std::string& text, size_t& index);

    // The lines through the font rasteriser.
    void draw() override;

    LabelTTF() = default;

private:
    void relayout();

    std::string text_;
    std::string fontName_ = "Arial";
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Center;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    std::vector<Line> lines_;
};

}  // namespace engine
