/*
 * Turns characters into coverage bitmaps and advances through FreeType, and draws label lines with
 * them. One FreeType library serves the configured font and the faces opened for labels that name
 * their own font file; each face keeps its own caches of advances and glyphs. Drawing picks a
 * face, derives a pixel size from the label's transform, then walks each line with a pen,
 * fetching, clipping and handing over one glyph at a time. Measurement uses the same advances
 * through a function installed in LabelTTF. Loading a font starts with an unload, which drops all
 * faces and that function.
 */
#include "platform/engine/render/FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/services/FileUtils.h"

namespace engine {

namespace {

constexpr size_t kMaxCachedGlyphs = 4096;

// Its address also serves as a mark: comparing it with LabelTTF's current function tells whether
// measurement runs through this class, so that a function set by others is not removed.
float advanceThroughInstance(uint32_t cp) {
    return FontRasterizer::instance().advanceEm(cp);
}

}  // namespace

struct FontRasterizer::Library {
    FT_Library library = nullptr;
    ~Library() {
        if (library) FT_Done_FreeType(library);
    }
};

struct FontRasterizer::Face {
    FT_Face face = nullptr;
    int pixelSize = 0;
    float ascender = 0.8f;
    float descender = -0.2f;
    std::map<uint32_t, float> advances;
    std::map<uint64_t, Glyph> glyphs;
    size_t glyphBytes = 0;  // of the cached glyphs' coverage
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

FontRasterizer& FontRasterizer::instance() {
    static FontRasterizer rasterizer;
    return rasterizer;
}

FontRasterizer::FontRasterizer() = default;
// Faces go before the library, because FT_Done_FreeType also destroys the faces still open and
// closing them afterwards would free them twice.
FontRasterizer::~FontRasterizer() {
    ownFaces_.clear();
    face_.reset();
}

// The library is stored only once it has started, so a failed start is tried again at the next
// font opening.
bool FontRasterizer::startLibrary() {
    if (ft_) return true;
    auto lib = std::make_unique<Library>();
    if (FT_Init_FreeType(&lib->library) != 0) {
        HC_LOGE("FontRasterizer , FreeType did not start");
        return false;
    }
    ft_ = std::move(lib);
    return true;
}

std::unique_ptr<FontRasterizer::Face> FontRasterizer::openFace(const std::string& path) {
    if (!startLibrary()) return nullptr;
    auto face = std::make_unique<Face>();
    // Fonts without scalable outlines have 0 units per em, which would be a zero divisor below.
    // The Face destructor closes such a font on return.
    if (FT_New_Face(ft_->library, path.c_str(), 0, &face->face) != 0 || !face->face->units_per_EM) {
        HC_LOGW("FontRasterizer , cannot open font %s", path.c_str());
        return nullptr;
    }
    // Font units become em: an ascender of 1638 in a font of 2048 units gives about 0.8.
    const float em = static_cast<float>(face->face->units_per_EM);
    face->ascender = face->face->ascender / em;
    face->descender = face->face->descender / em;
    return face;
}

// After a failure the metrics stay at the defaults that unload restored, and the faces of labels'
// own files are gone too; those are reopened on demand.
bool FontRasterizer::load(const std::string& path) {
    unload();
    face_ = openFace(path);
    if (!face_) return false;
    ascender_ = face_->ascender;
    descender_ = face_->descender;
    return true;
}

bool FontRasterizer::ensureLoaded() {
    if (face_) return true;
    if (triedDefault_) return false;
    // Set before the attempt, so a missing font is not searched for and logged again on every
    // draw.
    triedDefault_ = true;
    return load(Settings::instance().getString("font_file", kDefaultFontFile));
}

bool FontRasterizer::isLoaded() const {
    return face_ != nullptr;
}

void FontRasterizer::unload() {
    if (LabelTTF::getAdvanceFunction() == &advanceThroughInstance) LabelTTF::setAdvanceFunction(nullptr);
    ownFaces_.clear();
    face_.reset();
    ascender_ = 0.8f;
    descender_ = -0.2f;
}

float FontRasterizer::advanceOf(Face& face, uint32_t cp) {
    if (cp == '\n' || cp < 0x20 || cp == 0x7F) return 0.0f;
    auto it = face.advances.find(cp);
    if (it != face.advances.end()) return it->second;
    float em = 0.0f;
    // Without scaling the advance comes in font units and does not depend on the pixel size last
    // set on the face. A character that fails to load is remembered with advance 0.
    if (FT_Load_Char(face.face, cp, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
        em = static_cast<float>(face.face->glyph->advance.x) / static_cast<float>(face.face->units_per_EM);
    face.advances[cp] = em;
    return em;
}

float FontRasterizer::advanceEm(uint32_t cp) {
    if (cp == '\n' || cp < 0x20 || cp == 0x7F) return 0.0f;
    return face_ ? advanceOf(*face_, cp) : 0.0f;
}

const FontRasterizer::Glyph* FontRasterizer::glyphOf(Face& face, uint32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The size is at most 512 and fits the low 16 bits, so keys cannot collide: character 0x41 at
    // size 24 gives 0x410018.
    const uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(pixelSize);
    auto it = face.glyphs.find(key);
    if (it != face.glyphs.end()) return &it->second;
    // Emptying the cache invalidates glyph pointers handed out earlier, so a caller must finish
    // with one glyph before asking for the next.
    if (face.glyphs.size() >= kMaxCachedGlyphs || face.glyphBytes >= kMaxCachedGlyphBytes) {
        face.glyphs.clear();
        face.glyphBytes = 0;
    }
    // The entry exists before rendering, so a blank or failed character is cached with width 0 and
    // is not rendered again.
    Glyph& g = face.glyphs[key];
    // The size is state of the FreeType face, shared by all its glyphs, and is set only when it
    // changes.
    if (face.pixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(pixelSize));
        face.pixelSize = pixelSize;
    }
    if (FT_Load_Char(face.face, cp, FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return &g;
    const FT_Bitmap& bm = face.face->glyph->bitmap;
    // The copy below takes one byte per pixel, which holds for the grey format only.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return &g;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.left = face.face->glyph->bitmap_left;
    g.top = face.face->glyph->bitmap_top;
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    face.glyphBytes += g.coverage.size();
    for (int row = 0; row < g.height; ++row) {
        // FreeType's rows lie pitch bytes apart and may be padded; the cached rows are packed to
        // the width.
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        std::copy(src, src + g.width, &g.coverage[static_cast<size_t>(row) * g.width]);
    }
    return &g;
}

const FontRasterizer::Glyph* FontRasterizer::glyph(uint32_t cp, int pixelSize) {
    return face_ ? glyphOf(*face_, cp, pixelSize) : nullptr;
}

size_t FontRasterizer::cachedGlyphBytes() const {
    return face_ ? face_->glyphBytes : 0;
}

std::string FontRasterizer::ownFontFile(const std::string& fontName) const {
    // At least one character must precede the extension: "a.ttf" passes, ".ttf" does not.
    if (fontName.size() < 5) return std::string();
    std::string tail = fontName.substr(fontName.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail != ".ttf" && tail != ".otf" && tail != ".ttc") return std::string();
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
    if (path.empty() || !FileUtils::getInstance()->isFileExist(path)) return std::string();
    // The configured font is left to face_, so it is not opened a second time with separate
    // caches.
    if (path == Settings::instance().getString("font_file", kDefaultFontFile)) return std::string();
    return path;
}

FontRasterizer::Face* FontRasterizer::ownFace(const std::string& fontName) {
    const std::string path = ownFontFile(fontName);
    if (path.empty()) return nullptr;
    auto it = ownFaces_.find(path);
    // A null face is stored as well, so a file that does not open is tried once until unload
    // clears the map.
    if (it == ownFaces_.end()) it = ownFaces_.emplace(path, openFace(path)).first;
    return it->second.get();
}

bool FontRasterizer::advanceEmOfOwnFont(const std::string& fontName, uint32_t cp, float& em) {
    Face* face = ownFace(fontName);
    if (!face) return false;
    em = advanceOf(*face, cp);
    return true;
}

bool FontRasterizer::useForMeasurement(bool use) {
    if (!use) {
        if (LabelTTF::getAdvanceFunction() == &advanceThroughInstance) LabelTTF::setAdvanceFunction(nullptr);
        return true;
    }
    if (!ensureLoaded()) return false;
    // Installed after loading, because load goes through unload, which would take the function out
    // again.
    LabelTTF::setAdvanceFunction(&advanceThroughInstance);
    return true;
}

void FontRasterizer::drawLabel(const LabelTTF* label) {
    Renderer& renderer = Renderer::instance();
    if (!renderer.hasTarget() || !label || label->getLines().empty()) return;
    // The pixels follow from the font, its size, the colour, the box and the lines: folded whole,
    // without laying out a glyph.
    const Rect labelBox(Point::ZERO, label->getContentSize());
    if (renderer.fingerprintDrawing(renderer.nodeToPixels(label), labelBox)) {
        // Whatever else comes to influence the pixels must be folded in here too, or a change in
        // it would leave the fingerprint the same.
        const std::string& font = label->getFontName();
        renderer.fingerprintBytes(font.data(), font.size());
        const float numbers[3] = {label->getFontSize(), label->getContentSize().width,
                                  label->getContentSize().height};
        renderer.fingerprintBytes(numbers, sizeof numbers);
        const uint8_t colour[4] = {label->getColor().r, label->getColor().g, label->getColor().b,
                                   label->getOpacity()};
        renderer.fingerprintBytes(colour, sizeof colour);
        for (const LabelTTF::Line& line : label->getLines()) {
            renderer.fingerprintBytes(line.text.data(), line.text.size());
            const float rect[4] = {line.rect.origin.x, line.rect.origin.y, line.rect.size.width,
                                   line.rect.size.height};
            renderer.fingerprintBytes(rect, sizeof rect);
        }
        return;
    }
    // Glyphs never leave the box: a label outside the pixels being drawn lays out nothing.
    if (!renderer.touchesTarget(renderer.nodeToPixels(label), labelBox)) return;
    Face* face = ownFace(label->getFontName());
    // Loading the default font clears ownFaces_, so it is attempted only when no own face is in
    // hand that could be left dangling.
    if (!face && ensureLoaded()) face = face_.get();
    if (!face) return;
    const float ascender = face->ascender;
    const float descender = face->descender;
    const float fontSize = label->getFontSize();
    if (!(fontSize > 0.0f)) return;
    const AffineTransform toPx = renderer.nodeToPixels(label);
    // The root of the determinant's size is the mean scale, unaffected by rotation: doubling both
    // axes gives 2, and so does stretching one axis by 4. Zero is refused because unit divides by
    // it.
    const float scale = std::sqrt(std::fabs(toPx.a * toPx.d - toPx.b * toPx.c));
    if (!(scale > 0.0f)) return;
    const int pixelSize = static_cast<int>(std::lround(fontSize * scale));
    if (pixelSize < 1) return;
    const float unit = 1.0f / scale;  // points per glyph pixel
    const Color4B color(label->getColor().r, label->getColor().g, label->getColor().b, label->getOpacity());
    const Rect box(Point::ZERO, label->getContentSize());
    const float textHeight = (ascender - descender) * fontSize;
    std::vector<uint8_t> part;
    // Drawn along the axes (a ticker's label, most of whose glyphs lie beside the few columns drawn),
    // a glyph wholly left or right of the columns the target draws is passed over before its set-up;
    // a pixel's margin on each side stands for the rounding of its pixel bounds.
    int columns0 = 0, columns1 = 0;
    const bool upright =
        toPx.a > 0.0f && toPx.b == 0.0f && toPx.c == 0.0f && renderer.drawableColumns(columns0, columns1);
    for (const LabelTTF::Line& line : label->getLines()) {
        // Centres the text height in the line, with y upwards. For a line at 0 of height 30, size
        // 20, ascender 0.8 and descender -0.2, the baseline is 0 + 5 + 4 = 9.
        const float baseline =
            line.rect.origin.y + (line.rect.size.height - textHeight) / 2.0f - descender * fontSize;
        float pen = line.rect.origin.x;
        for (size_t i = 0; i < line.text.size();) {
            // The decoder moves i past the character, so the loop has no step of its own.
            const uint32_t cp = LabelTTF::decodeCodePoint(line.text, i);
            const Glyph* g = glyphOf(*face, cp, pixelSize);
            if (g && g->width > 0) {
                const Rect quad(pen + g->left * unit, baseline + (g->top - g->height) * unit, g->width * unit,
                                g->height * unit);
                if (upright && (toPx.a * quad.getMaxX() + toPx.tx < columns0 - 1.0f ||
                                toPx.a * quad.getMinX() + toPx.tx > columns1 + 1.0f)) {
                    // A skipped glyph still moves the pen, since continue bypasses the advance at
                    // the loop's end.
                    pen += advanceOf(*face, cp) * fontSize;
                    continue;
                }
                if (quad.getMinX() >= box.getMinX() && quad.getMaxX() <= box.getMaxX() &&
                    quad.getMinY() >= box.getMinY() && quad.getMaxY() <= box.getMaxY()) {
                    // A glyph's bytes follow from its face, character and size, also after the
                    // cache was emptied, so these name them for the screen's fingerprint.
                    const uint64_t glyphKey =
                        ((static_cast<uint64_t>(cp) << 16 | static_cast<uint64_t>(pixelSize)) *
                         0x9e3779b97f4a7c15ull) ^
                        static_cast<uint64_t>(reinterpret_cast<uintptr_t>(face));
                    renderer.drawCoverage(toPx, quad, g->coverage.data(), g->width, g->height, color,
                                          glyphKey);
                } else {
                    // Overflowing the box: only the glyph's columns and rows inside it.
                    const int c0 =
                        std::max(0, static_cast<int>(std::ceil((box.getMinX() - quad.getMinX()) / unit)));
                    // Rounding inwards keeps only whole pixels inside the box: a glyph 10 wide at
                    // x 95, with unit 1 and a box ending at 100, keeps columns 0 to 4.
                    const int c1 = std::min(
                        g->width, static_cast<int>(std::floor((box.getMaxX() - quad.getMinX()) / unit)));
                    // Rows count down from the glyph's top edge: a top at 104 over a box ending at
                    // 100 skips 4 rows.
                    const int r0 =
                        std::max(0, static_cast<int>(std::ceil((quad.getMaxY() - box.getMaxY()) / unit)));
                    const int r1 = std::min(
                        g->height, static_cast<int>(std::floor((quad.getMaxY() - box.getMinY()) / unit)));
                    if (c0 < c1 && r0 < r1) {
                        const int w = c1 - c0, h = r1 - r0;
                        part.resize(static_cast<size_t>(w) * h);
                        for (int r = 0; r < h; ++r) {
                            const uint8_t* src = &g->coverage[static_cast<size_t>(r0 + r) * g->width + c0];
                            std::copy(src, src + w, &part[static_cast<size_t>(r) * w]);
                        }
                        // The last kept row is the lowest, so the bottom edge is measured from the
                        // top by r1.
                        const Rect clipped(quad.getMinX() + c0 * unit, quad.getMaxY() - r1 * unit, w * unit,
                                           h * unit);
                        // No glyph key is passed, as the cut bytes are not those the key stands
                        // for.
                        renderer.drawCoverage(toPx, clipped, part.data(), w, h, color);
                    }
                }
            }
            pen += advanceOf(*face, cp) * fontSize;
        }
    }
}

}  // namespace engine
