#pragma once
// ECB blocks through the CPU's AES instructions (x86 AES-NI, or the ARMv8 cryptography extension),
// for CRijndael. Round keys are the FIPS-197 schedule as bytes, (rounds + 1) * 16 of them; the
// decryption schedule is the equivalent inverse cipher's.

#include <cstddef>

namespace aes_hw {

bool available();
void encryptBlocks(const unsigned char* roundKeys, int rounds, const unsigned char* in, unsigned char* out,
                   size_t blocks);
void decryptBlocks(const unsigned char* roundKeys, int rounds, const unsigned char* in, unsigned char* out,
                   size_t blocks);

}  // namespace aes_hw
