#pragma once
// Byte order of the transport frame: the platform is little-endian, the frame's words are big-endian.

#include <cstdint>
#include <cstring>

inline uint32_t SwapBytes32(uint32_t v) {
    return __builtin_bswap32(v);
}
inline uint16_t SwapBytes16(uint16_t v) {
    return __builtin_bswap16(v);
}

// The big-endian value of the 4 bytes at p (any alignment).
inline uint32_t ReadBeUInt32(const void* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return SwapBytes32(v);
}
