#pragma once
// Selects AES-ECB over zero-padded data and its direction by a flags word
// (network/util/MethodFlags.h). For a method word received from a peer pass
// EkrReverseFlags(word, kEkrMethodAes).

#include <cstdint>

#include "network/util/MethodFlags.h"

class CEncrypter {
public:
    virtual ~CEncrypter() = default;

    // flags must hold kEkrMethodAes and exactly one direction bit, else 0 with outLen unchanged.
    // Keys a cipher with (key, keyBits) (the transport passes its 128-byte table with 128 bits: the
    // first 16 bytes are the key) and runs CRijndael::AesEncrypt or AesDecrypt: outLen := the next
    // multiple of 16 above n; with out null that is a size query and nothing is written. Returns 1;
    // 0 when the key length is unsupported or the size overflows.
    // Usual pattern: size query, allocate outLen zeroed bytes, real call.
    static int Encrypt(const unsigned char* key, int keyBits, const unsigned char* data, uint32_t n,
                       unsigned char* out, uint32_t& outLen, int flags);

    // MD5 (with initialState, see EkrMD5Init) of n bytes of text as lower-case hex, cut to outLen
    // characters (at most 32) and copied to out without terminator. Returns the count copied.
    static int EncodePassword(const uint32_t* initialState, const unsigned char* text, uint32_t n, char* out,
                              uint32_t outLen);
};
