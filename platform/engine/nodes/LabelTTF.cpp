/*
 * Measures text, breaks it into lines and places them in the label's box. The setters store a
 * value and then run one layout pass, which decodes the UTF-8 text, sums character widths, wraps
 * at the box width and records a rectangle for each line. The static measuring functions share the
 * same helpers, so with the same font name they agree with what a label computes. Drawing is
 * handed to the font rasterizer.
 */
#include "platform/engine/nodes/LabelTTF.h"

#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/render/FontRasterizer.h"

namespace engine {

namespace {

// Decodes one UTF-8 character at text[i]; advances i. Invalid bytes come back one at a time as
// U+FFFD.
uint32_t nextCodePoint(const std::string& text, size_t& i) {
    // The caller must make sure that i is below the text's size, since the first byte is read
    // unchecked.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits tell how many bytes follow; a stray continuation byte matches no
    // pattern and gives -1.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // Also catches a character cut off at the end of the text: a two-byte lead in last place has i
    // + 1 equal to the size.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask drops the length bits, leaving 5, 4 or 3 bits of payload. For C3 A9, C3 gives 3,
    // and 3 * 64 + 0x29 makes 233, which is U+00E9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + static_cast<size_t>(k));
        if ((cc & 0xC0) != 0x80) {
            // Steps over the lead byte only, so the byte that broke the sequence is decoded afresh
            // on the next call.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Shared by all labels; while it is null, the fixed narrow and wide widths apply.
LabelTTF::AdvanceFunction g_advance = nullptr;

// Where the widths come from: a font file of the label's own (named by its font name), else the
// installed advance function, else the rule.
struct Widths {
    // Keeps a pointer to the caller's string, not a copy, so the string must outlive this object.
    // A null name skips the label's own font altogether.
    explicit Widths(const std::string* fontName)
        : own(fontName && !FontRasterizer::instance().ownFontFile(*fontName).empty() ? fontName : nullptr) {}
    float em(uint32_t cp) const {
        // Control characters take no width, so they never force a line break by themselves.
        if (cp == '\n' || cp < 0x20 || cp == 0x7F) return 0.0f;
        float value = 0.0f;
        // When the font's own lookup fails for a character, the next source is tried for that
        // character alone.
        if (own && FontRasterizer::instance().advanceEmOfOwnFont(*own, cp, value)) return value;
        if (g_advance) return g_advance(cp);
        // Printable ASCII is narrow; everything else, including U+FFFD for invalid bytes, counts
        // as wide.
        if (cp < 0x7F) return LabelTTF::kNarrowEm;
        return LabelTTF::kWideEm;
    }
    const std::string* own;
};

// Zero, negative, infinite and NaN sizes come out as 0, so they can't spoil the sums that follow.
float usableSize(float fontSize) {
    return (std::isfinite(fontSize) && fontSize > 0.0f) ? fontSize : 0.0f;
}

}  // namespace

LabelTTF* LabelTTF::create() {
    LabelTTF* l = new (std::nothrow) LabelTTF();
    return finishCreate(l, l != nullptr && l->init());
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size::ZERO, TextHAlignment::Center, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment) {
    return create(text, fontName, fontSize, dimensions, hAlignment, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    LabelTTF* l = new (std::nothrow) LabelTTF();
    return finishCreate(
        l, l != nullptr && l->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment));
}

LabelTTF* LabelTTF::create(const char* text, const char* fontName, float fontSize) {
    if (!text || !fontName) HC_LOGW("LabelTTF::create , null %s taken as empty", text ? "font name" : "text");
    // Null has to be replaced before the strings are built, because constructing a std::string
    // from a null pointer is undefined.
    return create(std::string(text ? text : ""), std::string(fontName ? fontName : "Arial"), fontSize);
}

bool LabelTTF::init() {
    return initWithString("", "Arial", 12.0f, Size::ZERO, TextHAlignment::Center, TextVAlignment::Top);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    // NaN is reported too, as it differs from everything, while a size of exactly 0 passes
    // silently. The raw value is stored; measuring filters it each time.
    if (usableSize(fontSize) != fontSize)
        HC_LOGW("LabelTTF::initWithString , font size %g measures as 0", static_cast<double>(fontSize));
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    // Negative and NaN sides become 0, which the layout reads as "take the measured size".
    dimensions_ = Size(std::fmax(0.0f, dimensions.width), std::fmax(0.0f, dimensions.height));
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // Must follow the assignments, since the layout reads all six fields.
    relayout();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelTTF::setString(const char* text) {
    if (!text) HC_LOGW("LabelTTF::setString , null text taken as empty");
    setString(std::string(text ? text : ""));
}

void LabelTTF::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    relayout();
}

void LabelTTF::setFontSize(float fontSize) {
    if (usableSize(fontSize) != fontSize)
        HC_LOGW("LabelTTF::setFontSize , font size %g measures as 0", static_cast<double>(fontSize));
    fontSize_ = fontSize;
    relayout();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    dimensions_ = Size(std::fmax(0.0f, dimensions.width), std::fmax(0.0f, dimensions.height));
    relayout();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    hAlignment_ = alignment;
    relayout();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    vAlignment_ = alignment;
    relayout();
}

namespace {

float lineWidth(const std::string& text, float fontSize, const Widths& widths) {
    const float em = usableSize(fontSize);
    float width = 0.0f;
    for (size_t i = 0; i < text.size();) width += widths.em(nextCodePoint(text, i)) * em;
    return width;
}

// Breaks greedily between characters, not words. With characters 10 wide and a box of 25, "abc"
// becomes "ab" and "c", because 20 + 10 exceeds 25. A box width of 0 leaves only the breaks at
// newlines.
std::vector<std::string> wrap(const std::string& text, float fontSize, float boxWidth, const Widths& widths) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    const float em = usableSize(fontSize);
    std::string line;
    float width = 0.0f;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        uint32_t cp = nextCodePoint(text, i);
        if (cp == '\n') {
            lines.push_back(line);
            line.clear();
            width = 0.0f;
            continue;
        }
        float w = widths.em(cp) * em;
        // The check for an empty line lets a character wider than the box stand alone on its line
        // instead of leaving an empty line before it.
        if (boxWidth > 0.0f && !line.empty() && width + w > boxWidth) {
            lines.push_back(line);
            line.clear();
            width = 0.0f;
        }
        // Copies the source bytes rather than the decoded value, so invalid bytes stay in the line
        // unchanged.
        line.append(text, start, i - start);
        width += w;
    }
    // Runs even when the line is empty, so "a\n" gives two lines, the second one empty.
    lines.push_back(line);
    return lines;
}

Size measure(const std::string& text, float fontSize, float boxWidth, const Widths& widths) {
    if (text.empty()) return Size::ZERO;
    std::vector<std::string> lines = wrap(text, fontSize, boxWidth, widths);
    float widest = 0.0f;
    // The result can be wider than the box when a single character does not fit in it.
    for (const std::string& l : lines) widest = std::fmax(widest, lineWidth(l, fontSize, widths));
    float height = static_cast<float>(lines.size()) * LabelTTF::kLineHeightEm * usableSize(fontSize);
    return Size(std::ceil(widest), std::ceil(height));
}

}  // namespace

float LabelTTF::measureLineWidth(const std::string& text, float fontSize) {
    return lineWidth(text, fontSize, Widths(nullptr));
}

std::vector<std::string> LabelTTF::wrapLines(const std::string& text, float fontSize, float boxWidth) {
    return wrap(text, fontSize, boxWidth, Widths(nullptr));
}

Size LabelTTF::measureText(const std::string& text, float fontSize, float boxWidth) {
    return measure(text, fontSize, boxWidth, Widths(nullptr));
}

float LabelTTF::measureLineWidth(const std::string& text, const std::string& fontName, float fontSize) {
    return lineWidth(text, fontSize, Widths(&fontName));
}

std::vector<std::string> LabelTTF::wrapLines(const std::string& text, const std::string& fontName,
                                             float fontSize, float boxWidth) {
    return wrap(text, fontSize, boxWidth, Widths(&fontName));
}

Size LabelTTF::measureText(const std::string& text, const std::string& fontName, float fontSize,
                           float boxWidth) {
    return measure(text, fontSize, boxWidth, Widths(&fontName));
}

void LabelTTF::relayout() {
    const Widths widths(&fontName_);
    const Size measured = measure(text_, fontSize_, dimensions_.width, widths);
    // Each axis is settled separately: a fixed width with a height of 0 wraps the text and lets
    // the box grow downwards with the number of lines.
    const Size box(dimensions_.width > 0.0f ? dimensions_.width : measured.width,
                   dimensions_.height > 0.0f ? dimensions_.height : measured.height);
    setTextureRect(Rect(0, 0, box.width, box.height));

    lines_.clear();
    const float lineHeight = kLineHeightEm * usableSize(fontSize_);
    std::vector<std::string> texts = wrap(text_, fontSize_, dimensions_.width, widths);
    const float block = lineHeight * static_cast<float>(texts.size());
    // top is the upper edge of the first line, with y pointing up. For a box 100 high and two
    // lines of 20, it is 100 for Top, 70 for Center and 40 for Bottom, so the first line's
    // rectangle starts at y 80, 50 or 20.
    float top = box.height;
    if (vAlignment_ == TextVAlignment::Center) top = (box.height + block) / 2.0f;
    if (vAlignment_ == TextVAlignment::Bottom) top = block;
    for (size_t i = 0; i < texts.size(); ++i) {
        const float w = lineWidth(texts[i], fontSize_, widths);
        // Lines are aligned one by one: in a box 100 wide, a line of 60 starts at 0, 20 or 40 for
        // left, centre or right.
        float x = 0.0f;
        if (hAlignment_ == TextHAlignment::Center) x = (box.width - w) / 2.0f;
        if (hAlignment_ == TextHAlignment::Right) x = box.width - w;
        lines_.push_back(
            Line{texts[i], Rect(x, top - lineHeight * static_cast<float>(i + 1), w, lineHeight)});
    }
    // Needed even if the box keeps its size, as an alignment change moves only the lines.
    noteDrawn();
}

void LabelTTF::setAdvanceFunction(AdvanceFunction advance) {
    g_advance = advance;
    Renderer::noteChange();  // every label's lines would be measured otherwise
}

LabelTTF::AdvanceFunction LabelTTF::getAdvanceFunction() {
    return g_advance;
}

// Gives callers the layout's own decoder, so they step through a text by the same character
// boundaries; index must be below the text's size.
uint32_t LabelTTF::decodeCodePoint(const std::string& text, size_t& index) {
    return nextCodePoint(text, index);
}

void LabelTTF::draw() {
    FontRasterizer::instance().drawLabel(this);
}

}  // namespace engine
