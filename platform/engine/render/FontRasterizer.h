#pragma once
// Text through FreeType: glyphs rendered as 8-bit coverage at the pixel size a label is drawn at and
// cached by character and size. Advances are unhinted, so measuring (em) and drawing agree at every
// scale.
//
// The font is the setting "font_file" (default: the WenQuanYi Micro Hei collection that the set-up
// script installs) for every font name ("Arial" and the like), except a font name that is itself
// a font file (".ttf", ".otf" or ".ttc": a package file or an absolute path) other than that one:
// such a label is drawn, and measured even headless, with its own file (face 0). Without a
// loadable font labels draw nothing and measure by the headless rule. Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class LabelTTF;

class FontRasterizer {
public:
    struct Glyph {
        int width = 0;
        int height = 0;
        int left = 0;                   // pixels from the pen to the bitmap's left edge
        int top = 0;                    // pixels from the baseline up to the bitmap's top row
        std::vector<uint8_t> coverage;  // rows top to bottom
    };

    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    // A face's cache is emptied before it holds more than 4096 glyphs or, with the next one, more than
    // this many bytes of coverage: a label scaled by an action meets a new pixel size nearly every
    // frame, and a glyph at a large size is big.
    static constexpr size_t kMaxCachedGlyphBytes = 8 << 20;

    static FontRasterizer& instance();
    ~FontRasterizer();

    // Loads a font file; false (logged) when FreeType cannot open it, and the old font is dropped.
    bool load(const std::string& path);
    // Loads the configured font once; true when a font is loaded.
    bool ensureLoaded();
    bool isLoaded() const;
    void unload();

    // Unhinted advance of a character in em (0 for control characters).
    float advanceEm(uint32_t codePoint);
    // The font's ascender (positive) and descender (negative) in em.
    float ascenderEm() const { return ascender_; }
    float descenderEm() const { return descender_; }
    // The coverage of a character at a pixel size (1 to 512); null without a font. Valid until the
    // next glyph is asked for.
    const Glyph* glyph(uint32_t codePoint, int pixelSize);
    // The coverage bytes the "font_file" font's cache holds.
    size_t cachedGlyphBytes() const;

    // The font file of its own that a font name names (resolved, existing, other than the
    // "font_file" setting's), or empty.
    std::string ownFontFile(const std::string& fontName) const;
    // In em, through the font name's own file; false when it has none or it does not load (then
    // the label measures like any other).
    bool advanceEmOfOwnFont(const std::string& fontName, uint32_t codePoint, float& em);

    // Label measurement from this font's advances (true, when a font loads) or the headless rule.
    bool useForMeasurement(bool use);

    // Draws a label's lines in its colour and opacity into the renderer's target, clipped to the
    // label's box.
    void drawLabel(const LabelTTF* label);

private:
    FontRasterizer();
    struct Library;
    struct Face;

    bool startLibrary();
    std::unique_ptr<Face> openFace(const std::string& path);
    // The own file's face of a font name, loaded once; null when it has none or it does not load.
    Face* ownFace(const std::string& fontName);
    static float advanceOf(Face& face, uint32_t codePoint);
    static const Glyph* glyphOf(Face& face, uint32_t codePoint, int pixelSize);

    std::unique_ptr<Library> ft_;                            // first, so that it goes after the faces
    std::unique_ptr<Face> face_;                             // the "font_file" font
    std::map<std::string, std::unique_ptr<Face>> ownFaces_;  // by path; null: did not load
    bool triedDefault_ = false;
    float ascender_ = 0.8f;
    float descender_ = -0.2f;
};

}  // namespace engine
