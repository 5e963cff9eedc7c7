#pragma once
// A decoded picture: PNG or JPEG bytes in, RGBA8888 pixels out (rows top to bottom, no padding).
// The container is recognised from the bytes, never from the file name; any other container (GIF,
// BMP, WebP, compressed textures, anything else) is refused with one log line. An engine object: on
// the stack, or from create (autoreleased) when it is handed on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace engine {

class Image : public Ref {
public:
    enum class Format { Unknown, Png, Jpeg };

    // Largest accepted width or height; bigger headers are refused before any pixel is allocated.
    static constexpr int kMaxSide = 16384;
    // Decoded pictures hold at most the setting "image_max_pixels" pixels (width times height), this
    // by default: a small compressed file can announce a huge picture.
    static constexpr int64_t kDefaultMaxPixels = 16 << 20;

    static Format detectFormat(const uint8_t* data, size_t length);

    Image() = default;
    static Image* create();
    // Decoded from the bytes and autoreleased; null (logged) when they do not make a picture.
    static Image* createWithImageData(const uint8_t* data, size_t length);

    // False (with one log line) for empty, truncated, unknown or oversized input; the image is then empty.
    bool initWithImageData(const uint8_t* data, size_t length);
    bool initWithImageFile(const std::string& path);
    // Takes RGBA8888 pixels of the given size; false when the sizes do not match the buffer.
    bool initWithRawData(std::vector<uint8_t> rgba, int width, int height);

    // What decode found in the bytes.
    struct Decoded {
        int width = 0;
        int height = 0;
        Format format = Format::Unknown;
        bool hasAlpha = false;
    };
    // Storage for a picture of the size the bytes announce: width * height * 4 bytes, each element
    // zero; null refuses the picture.
    using Storage = std::function<uint8_t*(int width, int height)>;
    // Decodes as initWithImageData does, but into storage the caller owns (for a picture that is only
    // an intermediate, such as a texture's): RGBA8888, rows top to bottom. False (logged) as there;
    // the storage may then hold part of a picture.
    static bool decode(const uint8_t* data, size_t length, const Storage& storage, Decoded& decoded);

    // Writes PNG when the path ends in ".png" (any case), else JPEG; false when empty or on any write
    // failure.
    bool saveToFile(const std::string& path, int jpegQuality = 90) const;
    // Writes in the given container (Png or Jpeg) whatever the name says.
    bool saveToFile(const std::string& path, Format format, int jpegQuality = 90) const;

    bool empty() const { return width_ == 0 || height_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    // True when the source carried an alpha channel (or transparency); JPEG never does.
    bool hasAlpha() const { return hasAlpha_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    static bool withinPixelCap(unsigned width, unsigned height);
    static bool decodePng(const uint8_t* data, size_t length, const Storage& storage, Decoded& decoded);
    static bool decodeJpeg(const uint8_t* data, size_t length, const Storage& storage, Decoded& decoded);
    void reset();

    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::Unknown;
    bool hasAlpha_ = false;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
