#include "network/util/CCRC_32.h"

#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the folding loop reads words little-endian");

namespace {

struct CrcTables {
    // t[0] is the byte-wise table of the reflected CRC-32; t[k][i] advances t[k-1][i] by one zero
    // byte, so eight bytes can be folded per step.
    uint32_t t[8][256];
};

constexpr CrcTables makeTables() {
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = CCRC_32::Reflect(i, 8) << 24;
        for (int k = 0; k < 8; ++k) r = (r << 1) ^ ((r & 0x80000000u) ? 0x04C11DB7u : 0u);
        tables.t[0][i] = CCRC_32::Reflect(r, 32);
    }
    for (int k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t prev = tables.t[k - 1][i];
            tables.t[k][i] = tables.t[0][prev & 0xFF] ^ (prev >> 8);
        }
    return tables;
}

constexpr CrcTables kTables = makeTables();
static_assert(kTables.t[0][1] == 0x77073096u, "reflected CRC-32 table");

}  // namespace

void CCRC_32::Calculate(const unsigned char* data, uint32_t n, uint32_t& crc) const {
    if (data == nullptr) return;
    const auto& t = kTables.t;
    uint32_t c = crc;
    while (n >= 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, data, 4);
        std::memcpy(&hi, data + 4, 4);
        lo ^= c;  // little-endian load: the first byte sits in the low byte
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        data += 8;
        n -= 8;
    }
    while (n-- > 0) c = t[0][(c ^ *data++) & 0xFF] ^ (c >> 8);
    crc = c;
}

uint32_t CCRC_32::CalcCRC(const void* data, uint32_t n) const {
    if (data == nullptr || n == 0) return 0;
    uint32_t crc = 0xFFFFFFFFu;
    Calculate(static_cast<const unsigned char*>(data), n, crc);
    return ~crc;
}
