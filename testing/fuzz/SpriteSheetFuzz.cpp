// Sprite sheets with their pictures: the property list and the picture are loaded into the frame
// cache, and a sprite of each frame named by the sheet is drawn by the software renderer. Input: a
// 16-bit length, the property list of that length, then the picture's bytes.

#include <cstdint>
#include <string>

#include "platform/engine/art/Image.h"
#include "platform/engine/art/PlistParser.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/nodes/Sprite.h"
#include "testing/fuzz/FuzzSupport.h"
#include "testing/render/RenderFixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::setUp();
    fuzz_support::Reader in(data, size);
    const std::string plist = in.bytes(in.u16());
    const std::string picture = in.rest();
    if (!fuzz_support::put("sheet.plist", plist) || !fuzz_support::put("sheet.png", picture)) return 0;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithFile("sheet.plist", "sheet.png")) {
        const engine::PlistValue sheet = engine::PlistParser::parseText(plist);
        const engine::PlistValue& frames = sheet["frames"];
        int drawn = 0;
        for (const std::string& name : frames.keys()) {
            if (++drawn > 8) break;
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
            if (!sprite) continue;
            engine::Image out;
            testing_support::renderToImage(sprite, 24, 24, out);
        }
    }
    cache->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    fuzz_support::resetEngine();
    return 0;
}
