/*
 * Builds PNG images and property lists in memory and returns them as strings of file bytes.
 * makePng lays out the header, one compressed data chunk and the end chunk, with chunk framing
 * each of them and put32 writing the numbers. The two plist builders start from the same head and
 * append XML text through small tag helpers, branching on the format wherever the key names or the
 * nesting differ. Names and file names go in unescaped, so they must already be valid XML text.
 */
#include "testing/art/ArtFixtures.h"

#include <zlib.h>

#include <sstream>

namespace testing_support {

namespace {

// Appends the value with its highest byte first, the order PNG uses: 256 becomes the bytes 0, 0,
// 1, 0.
void put32(std::string& s, uint32_t v) {
    s += static_cast<char>(v >> 24);
    s += static_cast<char>(v >> 16);
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v);
}

// Frames one PNG chunk. The length counts the data alone, while the checksum covers the type and
// the data but not the length, so body joins just those two. The type must have four characters.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

std::string pairText(double a, double b) {
    std::ostringstream s;
    s << "{" << a << "," << b << "}";
    return s.str();
}

std::string rectText(int x, int y, int w, int h) {
    std::ostringstream s;
    s << "{{" << x << "," << y << "},{" << w << "," << h << "}}";
    return s.str();
}

std::string key(const std::string& k) {
    return "<key>" + k + "</key>";
}
std::string str(const std::string& v) {
    return "<string>" + v + "</string>";
}
// A whole value gets an integer tag and anything else a real tag: 1 gives <integer>1</integer>,
// 0.1 gives <real>0.1</real>. The value must fit an int for the test to hold.
std::string num(double v) {
    std::ostringstream s;
    s << v;
    return (v == static_cast<int>(v) ? "<integer>" : "<real>") + s.str() +
           (v == static_cast<int>(v) ? "</integer>" : "</real>");
}
std::string boolean(bool b) {
    return b ? "<true/>" : "<false/>";
}

// Opens the plist element but does not close it; each builder ends its text with the closing tag.
const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";

}  // namespace

std::string makePng(int width, int height, int colorType) {
    // Samples per pixel. Types other than 6 and 2 are filled as one grey sample, though the header
    // still carries the type as passed.
    const int channels = colorType == 6 ? 4 : (colorType == 2 ? 3 : 1);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(width));
    put32(ihdr, static_cast<uint32_t>(height));
    ihdr += static_cast<char>(8);
    ihdr += static_cast<char>(colorType);
    // The compression, filter and interlace methods, all zero: deflate, the standard filter set
    // and no interlacing.
    ihdr += std::string(3, '\0');
    chunk(out, "IHDR", ihdr);
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // filter: none
        for (int x = 0; x < width; ++x) {
            if (channels == 1) {
                raw += static_cast<char>(x + y);
                continue;
            }
            // Samples keep only the low eight bits, so the ramp repeats every 256 pixels: x 300
            // gives red 44.
            raw += static_cast<char>(x);
            raw += static_cast<char>(y);
            raw += static_cast<char>(7);
            if (channels == 4) raw += static_cast<char>(200);
        }
    }
    // compressBound gives the worst-case length for the buffer. compress then overwrites size with
    // the real length, and the resize below cuts the unused tail, which would otherwise end up in
    // the chunk.
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
             raw.size());
    packed.resize(size);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    return out;
}

std::string makeSpriteSheet(int format, const std::vector<SheetFrame>& frames, const std::string& textureFile,
                            int textureW, int textureH) {
    std::string s = kHead;
    s += "<dict>" + key("frames") + "<dict>";
    for (const SheetFrame& f : frames) {
        s += key(f.name) + "<dict>";
        if (format == 0) {
            s += key("x") + num(f.x) + key("y") + num(f.y) + key("width") + num(f.w) + key("height") +
                 num(f.h);
            s += key("offsetX") + num(f.offsetX) + key("offsetY") + num(f.offsetY);
            s += key("originalWidth") + num(f.sourceW) + key("originalHeight") + num(f.sourceH);
        } else if (format == 1 || format == 2) {
            s += key("frame") + str(rectText(f.x, f.y, f.w, f.h));
            s += key("offset") + str(pairText(f.offsetX, f.offsetY));
            s += key("sourceSize") + str(pairText(f.sourceW, f.sourceH));
            if (format == 2) {
                s += key("rotated") + boolean(f.rotated);
                // Always placed at 0,0 with the frame's own size, whatever the offset and source
                // size say.
                s += key("sourceColorRect") + str(rectText(0, 0, f.w, f.h));
            }
        } else {
            // Reached by every format other than 0, 1 and 2, not by 3 alone.
            s += key("aliases") + "<array/>";
            s += key("spriteOffset") + str(pairText(f.offsetX, f.offsetY));
            s += key("spriteSize") + str(pairText(f.w, f.h));
            s += key("spriteSourceSize") + str(pairText(f.sourceW, f.sourceH));
            s += key("textureRect") + str(rectText(f.x, f.y, f.w, f.h));
            s += key("textureRotated") + boolean(f.rotated);
        }
        s += "</dict>";
    }
    s += "</dict>" + key("metadata") + "<dict>" + key("format") + num(format);
    if (!textureFile.empty()) {
        // Format 3 names the texture under one key; the older formats carry the same name under
        // two, so a reader finds it by either.
        s += key(format == 3 ? "textureFileName" : "realTextureFileName") + str(textureFile);
        if (format != 3) s += key("textureFileName") + str(textureFile);
    }
    s += key("size") + str(pairText(textureW, textureH));
    s += "</dict></dict></plist>\n";
    return s;
}

std::string makeAnimationPlist(int format, const std::vector<AnimationEntry>& animations,
                               const std::vector<std::string>& sheets) {
    std::string s = kHead;
    s += "<dict>" + key("animations") + "<dict>";
    for (const AnimationEntry& a : animations) {
        s += key(a.name) + "<dict>" + key("frames") + "<array>";
        for (const std::string& f : a.frames) {
            if (format == 1) {
                s += str(f);
            } else {
                // Each frame lasts exactly one unit, so delayPerUnit is also the time per frame.
                s += "<dict>" + key("spriteframe") + str(f) + key("delayUnits") + num(1) + "</dict>";
            }
        }
        s += "</array>";
        if (format == 1) {
            s += key("delay") + num(a.delay);
        } else {
            s += key("delayPerUnit") + num(a.delay) + key("loops") + num(a.loops) +
                 key("restoreOriginalFrame") + boolean(false);
        }
        s += "</dict>";
    }
    s += "</dict>";
    // Only format 2 has a properties block; with format 1 the sheets argument has no effect.
    if (format == 2) {
        s += key("properties") + "<dict>" + key("format") + num(2) + key("spritesheets") + "<array>";
        for (const std::string& sheet : sheets) s += str(sheet);
        s += "</array></dict>";
    }
    s += "</dict></plist>\n";
    return s;
}

}  // namespace testing_support
