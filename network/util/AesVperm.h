#pragma once
// ECB blocks through byte shuffles (x86 SSSE3 pshufb, aarch64 NEON tbl), for CRijndael on CPUs without
// AES instructions: the S-box is an inversion in a tower field GF((2^4)^2) done by 16-entry nibble
// lookups, MixColumns by shuffles within columns. No table index depends on data beyond a register's
// own bytes, so the timing does not depend on the key or the data.

#include <cstddef>
#include <cstdint>

namespace aes_vperm {

// True when the CPU has the byte shuffle (always on aarch64).
bool available();

// Bytes of the round keys prepareKeys writes for one direction.
constexpr size_t kKeyBytes = 240;

// The vector path's round keys from the FIPS-197 schedule as bytes (encKeys) and the equivalent
// inverse cipher's (decKeys), (rounds + 1) * 16 bytes each; portable code.
void prepareKeys(const unsigned char* ekBytes, const unsigned char* dkBytes, int rounds,
                 unsigned char* encKeys, unsigned char* decKeys);

// Only after available(): keys from prepareKeys.
void encryptBlocks(const unsigned char* encKeys, int rounds, const unsigned char* in, unsigned char* out,
                   size_t blocks);
void decryptBlocks(const unsigned char* decKeys, int rounds, const unsigned char* in, unsigned char* out,
                   size_t blocks);

// True where the two below are built (x86 with the byte shuffle).
bool withTablesAvailable();

// The same bytes, faster, by running table lanes (AesTables.h) beside the vector lanes in one round loop:
// tableKeys is the FIPS-197 key schedule as words (for decryption the equivalent inverse cipher's). The
// table lanes' loads depend on the data, so unlike the two above these do not run in constant time. Only
// after withTablesAvailable().
void encryptBlocksWithTables(const unsigned char* encKeys, const uint32_t* tableKeys, int rounds,
                             const unsigned char* in, unsigned char* out, size_t blocks);
void decryptBlocksWithTables(const unsigned char* decKeys, const uint32_t* tableKeys, int rounds,
                             const unsigned char* in, unsigned char* out, size_t blocks);

}  // namespace aes_vperm
