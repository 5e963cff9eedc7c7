#pragma once
// Shared set-up of the fuzz targets: quiet logs, the package's development settings, and one
// temporary folder per process that is the writable folder and the package root (removed at exit).

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_support {

// Once per process: logs off, res/client_settings.json loaded, the folder made and set.
void setUp();
// The folder, with a trailing '/'.
const std::string& folder();
// Writes bytes to folder() + name; false on any failure.
bool put(const std::string& name, const uint8_t* data, size_t size);
bool put(const std::string& name, const std::string& bytes);
// A fresh engine: Director, observers, release pool.
void resetEngine();

// Reads the input as consecutive pieces; past the end everything reads as zero or empty.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    uint8_t byte();
    uint16_t u16();
    int32_t i32();
    // Up to n bytes.
    std::string bytes(size_t n);
    std::string rest() { return bytes(size_ - pos_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace fuzz_support
