#pragma once
// Byte strings for tests: hex text in and out.

#include <string>

namespace testing_support {

// Bytes of a hex text; whitespace is skipped. Odd or non-hex input yields what was read up to it.
std::string bytesFromHex(const std::string& hex);
std::string hexOf(const std::string& bytes);

inline const unsigned char* u8(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace testing_support
