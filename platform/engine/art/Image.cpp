/*
 * Decodes PNG and JPEG bytes into tightly packed RGBA, four bytes per pixel, and writes such
 * pixels back to either format. The leading bytes pick the decoder, which checks the size in the
 * header and only then asks a storage callback for the buffer it fills. Loading into an image
 * supplies its own pixel vector that way and takes over size, format and alpha after success; a
 * failure leaves the image empty. Errors from libjpeg return by longjmp, so the JPEG routines set
 * their jump target before creating the codec object.
 */
#include "platform/engine/art/Image.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"

namespace engine {

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The manager has to stay the first member: libjpeg hands back a pointer to it, and jpegErrorExit
// casts that pointer to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg requires that this handler not return. The jump lands in the setjmp of the routine that
// installed it, which must still be on the stack.
void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    char text[JMSG_LENGTH_MAX] = {0};
    (*info->err->format_message)(info, text);
    HC_LOGW("Image::decodeJpeg: %s", text);
    longjmp(err->jump, 1);
}

// Replaces libjpeg's printing of warnings and trace messages. Warnings do not stop a decode, so a
// damaged picture that libjpeg can patch up still loads.
void jpegSilent(j_common_ptr, int) {}

// Compares the last four characters without regard to case, so "shot.PNG" matches.
bool endsWithPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// The length test comes before the comparison, so short input is never read past its end. WebP
// needs the offset: its tag sits at byte 8, after "RIFF" and a four-byte size.
bool startsWith(const uint8_t* data, size_t length, const char* magic, size_t at = 0) {
    const size_t n = std::strlen(magic);
    return data && length >= at + n && std::memcmp(data + at, magic, n) == 0;
}

// What a refused picture is, for the log line.
const char* containerName(const uint8_t* data, size_t length) {
    if (!data || length == 0) return "empty input";
    if (startsWith(data, length, "GIF87a") || startsWith(data, length, "GIF89a")) return "a GIF picture";
    if (startsWith(data, length, "BM")) return "a BMP picture";
    if (startsWith(data, length, "RIFF") && startsWith(data, length, "WEBP", 8)) return "a WebP picture";
    if (startsWith(data, length, "PVR") || startsWith(data, length, "CCZ")) return "a compressed texture";
    return "an unknown container";
}

}  // namespace

Image* Image::create() {
    Image* image = new (std::nothrow) Image();
    return finishCreate(image, image != nullptr);
}

Image* Image::createWithImageData(const uint8_t* data, size_t length) {
    Image* image = new (std::nothrow) Image();
    return finishCreate(image, image != nullptr && image->initWithImageData(data, length));
}

// Looks at the signature alone, eight bytes for PNG and three for JPEG. A match says nothing about
// the rest, which can still fail in the decoder.
Image::Format Image::detectFormat(const uint8_t* data, size_t length) {
    if (data && length >= sizeof(kPngSignature) &&
        std::memcmp(data, kPngSignature, sizeof(kPngSignature)) == 0)
        return Format::Png;
    if (data && length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    return Format::Unknown;
}

void Image::reset() {
    width_ = height_ = 0;
    format_ = Format::Unknown;
    hasAlpha_ = false;
    pixels_.clear();
}

bool Image::decode(const uint8_t* data, size_t length, const Storage& storage, Decoded& decoded) {
    decoded = Decoded();
    switch (detectFormat(data, length)) {
        case Format::Png:
            return decodePng(data, length, storage, decoded);
        case Format::Jpeg:
            return decodeJpeg(data, length, storage, decoded);
        case Format::Unknown:
            HC_LOGI("Image::initWithImageData: refused %s (%zu bytes), only PNG and JPEG decode",
                    containerName(data, length), length);
            break;
    }
    return false;
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    reset();
    Decoded decoded;
    // Widening each side before multiplying keeps the product out of int arithmetic. A 100 by 50
    // picture gets 20000 bytes, zeroed.
    const Storage storage = [this](int width, int height) {
        pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        return pixels_.data();
    };
    if (!decode(data, length, storage, decoded)) {
        // The decoder may have failed after filling part of the buffer, so the pixels are dropped
        // again.
        reset();
        return false;
    }
    width_ = decoded.width;
    height_ = decoded.height;
    format_ = decoded.format;
    hasAlpha_ = decoded.hasAlpha;
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reset();
        HC_LOGW("Image::initWithImageFile: cannot open %s", path.c_str());
        return false;
    }
    // Reads the whole file into memory. An empty file gives zero bytes, which match no signature
    // and fail as an unknown format.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return initWithImageData(bytes.data(), bytes.size());
}

bool Image::initWithRawData(std::vector<uint8_t> rgba, int width, int height) {
    reset();
    // The byte count must match exactly: 2 by 2 needs 16. Sides are checked first, so the
    // multiplication only sees positive, bounded values. The format stays Unknown, as no container
    // was decoded.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        HC_LOGW("Image::initWithRawData: %dx%d does not match %zu bytes", width, height, rgba.size());
        return false;
    }
    pixels_ = std::move(rgba);
    width_ = width;
    height_ = height;
    hasAlpha_ = true;
    return true;
}

// A setting of zero or less falls back to the default instead of refusing every picture. The
// product is taken in 64 bits, as two large unsigned sides could wrap in 32.
bool Image::withinPixelCap(unsigned width, unsigned height) {
    int64_t cap = Settings::instance().getInt("image_max_pixels", kDefaultMaxPixels);
    if (cap <= 0) cap = kDefaultMaxPixels;
    return static_cast<int64_t>(width) * static_cast<int64_t>(height) <= cap;
}

bool Image::decodePng(const uint8_t* data, size_t length, const Storage& storage, Decoded& decoded) {
    png_image img;
    std::memset(&img, 0, sizeof(img));
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, length)) {
        HC_LOGW("Image::decodePng: %s", img.message);
        return false;
    }
    // Checked from the header alone, before memory for the pixels is requested, so a tiny file
    // cannot demand a huge buffer.
    if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide ||
        !withinPixelCap(img.width, img.height)) {
        HC_LOGW("Image::decodePng: refused size %ux%u", img.width, img.height);
        png_image_free(&img);
        return false;
    }
    // Must be read before the next assignment, which replaces the file's format with the requested
    // RGBA and so would make each PNG look as if it had alpha.
    const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = PNG_FORMAT_RGBA;
    uint8_t* out = storage(static_cast<int>(img.width), static_cast<int>(img.height));
    if (!out) {
        png_image_free(&img);
        return false;
    }
    // A row stride of 0 means rows without padding, which matches the buffer size asked for. With
    // no background given, alpha is kept rather than blended away.
    if (!png_image_finish_read(&img, nullptr, out, 0, nullptr)) {
        HC_LOGW("Image::decodePng: %s", img.message);
        png_image_free(&img);
        return false;
    }
    decoded.width = static_cast<int>(img.width);
    decoded.height = static_cast<int>(img.height);
    decoded.hasAlpha = alpha;
    decoded.format = Format::Png;
    return true;
}

bool Image::decodeJpeg(const uint8_t* data, size_t length, const Storage& storage, Decoded& decoded) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilent;
    // Only plain C objects live across the jump; the storage is asked for after the header is trusted.
    if (setjmp(err.jump)) {
        // Reached when a libjpeg call below reports an error; destroying the object frees all the
        // library holds for it.
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide ||
        info.image_height > kMaxSide || !withinPixelCap(info.image_width, info.image_height)) {
        HC_LOGW("Image::decodeJpeg: refused size %ux%u", info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Has to be set after the header is read, which picks a default, and before decompression
    // starts. This libjpeg-turbo extension writes four bytes per pixel with an opaque fourth, so
    // the rows fit the RGBA buffer.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    uint8_t* out = storage(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (!out) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const size_t stride = static_cast<size_t>(info.output_width) * 4;
    while (info.output_scanline < info.output_height) {
        // The library advances output_scanline as it delivers rows, which both moves the pointer
        // and ends the loop. At width 100, row 3 starts at byte 1200.
        JSAMPROW row = out + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    decoded.width = static_cast<int>(info.output_width);
    decoded.height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    // The buffer has a fourth channel, but JPEG carries no transparency, so it is filler.
    decoded.hasAlpha = false;
    decoded.format = Format::Jpeg;
    return true;
}

bool Image::saveToFile(const std::string& path, int jpegQuality) const {
    // Names that do not end in .png, including those without an extension, are written as JPEG.
    return saveToFile(path, endsWithPng(path) ? Format::Png : Format::Jpeg, jpegQuality);
}

bool Image::saveToFile(const std::string& path, Format format, int jpegQuality) const {
    if (empty() || format == Format::Unknown) {
        HC_LOGW("Image::saveToFile: empty image or no format, %s not written", path.c_str());
        return false;
    }
    if (format == Format::Png) {
        png_image img;
        std::memset(&img, 0, sizeof(img));
        img.version = PNG_IMAGE_VERSION;
        img.width = static_cast<png_uint_32>(width_);
        img.height = static_cast<png_uint_32>(height_);
        img.format = PNG_FORMAT_RGBA;
        // The first 0 asks for the pixels as they are, without conversion to 8 bits; the second
        // marks rows as packed. The quality argument plays no part for PNG.
        if (!png_image_write_to_file(&img, path.c_str(), 0, pixels_.data(), 0, nullptr)) {
            HC_LOGW("Image::saveToFile: %s: %s", path.c_str(), img.message);
            return false;
        }
        return true;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        HC_LOGW("Image::saveToFile: cannot open %s", path.c_str());
        return false;
    }
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilent;
    // An error while compressing closes the file first and then deletes it, so no half-written
    // picture stays behind.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        std::remove(path.c_str());
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width_);
    info.image_height = static_cast<JDIMENSION>(height_);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // The defaults depend on the input colour space, so that is set beforehand; quality follows
    // because this call would overwrite it. Alpha is ignored on the way to JPEG.
    jpeg_set_defaults(&info);
    // Clamped to 1 through 100: 0 becomes 1 and 250 becomes 100.
    jpeg_set_quality(&info, jpegQuality < 1 ? 1 : (jpegQuality > 100 ? 100 : jpegQuality), TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width_) * 4;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixels_.data() + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing flushes what stdio still buffers, so a full disk may show up only here; success is
    // reported after that.
    const bool ok = std::fclose(file) == 0;
    if (!ok) HC_LOGW("Image::saveToFile: write failed for %s", path.c_str());
    return ok;
}

}  // namespace engine
