#pragma once
// Builds the byte image of a fixed-size wire record by offset, independently of the client's own
// structures: 32-bit little-endian words and zero-padded text fields.

#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

class RecordImage {
public:
    explicit RecordImage(size_t size) : bytes_(size, '\0') {}

    RecordImage& word(size_t offset, int32_t value);
    // Copies text (at most width bytes) to offset; the rest of the field stays zero.
    RecordImage& text(size_t offset, size_t width, const std::string& value);
    // Fills [offset, offset + width) with a byte, to mark stretches readers must not touch.
    RecordImage& fill(size_t offset, size_t width, char value);

    const std::string& bytes() const { return bytes_; }
    const char* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

}  // namespace testing_support
