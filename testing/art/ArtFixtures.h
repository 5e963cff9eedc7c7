#pragma once
// Builders of art files for tests: PNG files written chunk by chunk with zlib (independent of libpng),
// and sprite-sheet / animation property lists in the common format versions.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A PNG of the given size. colorType 6 = RGBA, 2 = RGB, 0 = grey (8 bits per sample). Pixel (x, y)
// has red x, green y, blue 7 and alpha 200 (colour types with alpha).
std::string makePng(int width, int height, int colorType = 6);

struct SheetFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // rectangle in the texture
    double offsetX = 0, offsetY = 0;
    int sourceW = 0, sourceH = 0;  // untrimmed size
    bool rotated = false;
};

// A sprite-sheet plist; format 0 (separate numbers), 1, 2 (rect texts, 2 adds "rotated") or 3
// ("textureRect", "spriteOffset", "textureRotated", ...). textureFile empty leaves the metadata
// without a texture name.
std::string makeSpriteSheet(int format, const std::vector<SheetFrame>& frames, const std::string& textureFile,
                            int textureW = 256, int textureH = 256);

struct AnimationEntry {
    std::string name;
    std::vector<std::string> frames;
    double delay = 0.1;  // format 1: delay per frame; format 2: delayPerUnit
    int loops = 1;       // format 2 only
};

// An animation plist: format 1 ("animations" with "frames" and "delay") or 2 (metadata format 2 with
// "delayPerUnit", "loops" and frame dicts "spriteframe"/"delayUnits"); sheets listed under
// "properties"/"spritesheets" in format 2.
std::string makeAnimationPlist(int format, const std::vector<AnimationEntry>& animations,
                               const std::vector<std::string>& sheets = {});

}  // namespace testing_support
