#pragma once
// The standard reflected CRC-32 (ISO-HDLC / IEEE 802.3, the value of zlib's crc32). Tables are
// constant and shared; an instance is free to construct. Runs of 16 bytes and more go through the
// CPU's carry-less multiply (x86 PCLMULQDQ) or CRC instructions (ARMv8) when it has them; the table
// path is the portable fall-back and gives the same values.

#include <cstdint>

class CCRC_32 {
public:
    enum class Impl { Portable, Hardware };

    // The hardware path when the CPU has it.
    CCRC_32();

    static bool hardwareAvailable();
    // False (nothing changed) for Hardware on a CPU without it.
    bool select(Impl impl);
    Impl impl() const { return impl_; }

    // The low `bits` bits of value in reverse order.
    static constexpr uint32_t Reflect(uint32_t value, int bits) {
        uint32_t r = 0;
        for (int i = 0; i < bits; ++i) {
            r = (r << 1) | (value & 1u);
            value >>= 1;
        }
        return r;
    }

    // Runs the register over n bytes: crc := table[(crc ^ b) & 0xFF] ^ (crc >> 8), in place (no
    // pre- or post-inversion).
    void Calculate(const unsigned char* data, uint32_t n, uint32_t& crc) const;
    // CRC-32 of n bytes; 0 when data is null or n is 0.
    uint32_t CalcCRC(const void* data, uint32_t n) const;
    // The same with the four bytes from pos on (fewer at the end) read as zero: a check word inside the
    // bytes it covers, without a copy.
    uint32_t CalcCRCZeroingWord(const void* data, uint32_t n, uint32_t pos) const;

private:
    uint32_t zeroingWordGeneral(const void* data, uint32_t n, uint32_t pos) const;
    Impl impl_;
};
