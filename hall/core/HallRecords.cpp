/*
 * Moves text between zero-padded fixed-width fields and strings by byte count, so a field filled
 * to its last byte is still read within its width.
 */
#include "hall/core/HallRecords.h"

#include <cstring>

std::string hallText(const char* field, size_t width) {
    const void* end = std::memchr(field, 0, width);
    return std::string(field, end ? static_cast<size_t>(static_cast<const char*>(end) - field) : width);
}

void setHallText(char* field, size_t width, const char* text, long n) {
    size_t count = 0;
    if (text && n > 0) {
        const size_t limit = static_cast<size_t>(n) < width ? static_cast<size_t>(n) : width;
        const void* zero = std::memchr(text, 0, limit);
        count = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : limit;
        std::memcpy(field, text, count);
    }
    // Also reached with count 0 for null text or n <= 0, which clears the field.
    std::memset(field + count, 0, width - count);
}
