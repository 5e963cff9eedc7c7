// PNG and JPEG pictures as the engine decodes them, and the texture made of a decoded one and of
// the bytes themselves.

#include <cstdint>

#include "platform/engine/art/Image.h"
#include "platform/engine/art/Texture2D.h"
#include "testing/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::setUp();
    engine::Image image;
    if (!image.initWithImageData(data, size)) return 0;
    // Every pixel is read, so that the sanitizers see a buffer shorter than its size.
    unsigned sum = 0;
    for (uint8_t b : image.pixels()) sum += b;
    if (image.pixels().size() != static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()) * 4)
        __builtin_trap();
    engine::Texture2D* texture = engine::Texture2D::createWithImage(image);
    if (!texture || texture->getPixelsWide() != image.width()) __builtin_trap();
    // Decoded straight into texels, the same bytes make the same texture.
    engine::Texture2D* direct = engine::Texture2D::createWithImageData(data, size);
    if (!direct || direct->premultipliedTexels() != texture->premultipliedTexels() ||
        direct->allTexelsOpaque() != texture->allTexelsOpaque() || direct->hasAlpha() != texture->hasAlpha())
        __builtin_trap();
    fuzz_support::resetEngine();
    return static_cast<int>(sum & 0);
}
