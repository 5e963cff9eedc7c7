#pragma once
// Lower-case hex text of byte arrays, two digits per byte, high nibble first.

#include <string>

// Appends the hex of n bytes to out (the "%02x" form of each unsigned byte). n <= 0 appends nothing.
void EkrConvertHexToStr(const unsigned char* bytes, int n, std::string& out);
// The hex of n bytes as a new string.
std::string to_hex(const unsigned char* bytes, int n);
