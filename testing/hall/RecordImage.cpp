/*
 * Writes fields into an image whose size is fixed at construction; each setter returns the image
 * so calls can be chained, and at() throws std::out_of_range when a field runs past the end.
 */
#include "testing/hall/RecordImage.h"

namespace testing_support {

RecordImage& RecordImage::word(size_t offset, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    // The lowest byte goes first, so -2 is stored as FE FF FF FF.
    for (size_t i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
}

RecordImage& RecordImage::text(size_t offset, size_t width, const std::string& value) {
    // A value of width bytes or more fills the field and leaves no terminating zero.
    for (size_t i = 0; i < width; ++i) bytes_.at(offset + i) = i < value.size() ? value[i] : '\0';
    return *this;
}

RecordImage& RecordImage::fill(size_t offset, size_t width, char value) {
    for (size_t i = 0; i < width; ++i) bytes_.at(offset + i) = value;
    return *this;
}

}  // namespace testing_support
