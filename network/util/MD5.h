#pragma once
// MD5 after RFC 1321, with an optional caller-supplied initial state (the saved accounts' verify code
// uses one; everything else passes null and gets standard MD5).

#include <cstdint>
#include <string>

struct MD5_CTX {
    uint32_t count[2];  // bits fed so far, low word first
    uint32_t state[4];  // chaining values A, B, C, D
    unsigned char buffer[64];
    unsigned char digest[16];  // written by EkrMD5Final
};

// Standard RFC 1321 initial values when initialState is null, else its four words.
void EkrMD5Init(MD5_CTX* ctx, const uint32_t* initialState = nullptr);
void EkrMD5Update(MD5_CTX* ctx, const unsigned char* data, unsigned n);
// Pads, appends the bit count and writes the 16-byte digest into ctx->digest.
void EkrMD5Final(MD5_CTX* ctx);
// The lower-case hex MD5 (standard initial state) of the bytes, of any length.
std::string md5Hex(const std::string& bytes);
// One 64-byte block into state (message words little-endian).
void MD5Transform(uint32_t state[4], const unsigned char block[64]);
