#pragma once
// The development keys the hall tests give the client (settings "transport_key" as hex,
// "serverlist_key") and the stand-ins and list files they make: test values only.

#include <string>

namespace testing_support {

// The 128-byte transport key of the hall and room stand-ins.
inline std::string hallTestTransportKey() {
    std::string k(128, '\0');
    for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    return k;
}

// The server-list key, as hex.
constexpr const char* kHallTestListKey =
    "8899aabbccddeeff00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff0011223344556677"
    "8899aabbccddeeff00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff0011223344556677"
    "8899aabbccddeeff0011223344556677";

}  // namespace testing_support
