/*
 * Stateless helpers that run one AES pass, keyed afresh on each call, or turn an MD5 digest into
 * unterminated hex text.
 */
#include "network/util/CEncrypter.h"

#include <cstring>
#include <string>

#include "network/util/CRijndael.h"
#include "network/util/HexText.h"
#include "network/util/MD5.h"

int CEncrypter::Encrypt(const unsigned char* key, int keyBits, const unsigned char* data, uint32_t n,
                        unsigned char* out, uint32_t& outLen, int flags) {
    const int dir = EkrDirection(flags, kEkrMethodAes);
    if (dir == 0) return 0;
    CRijndael aes;
    if (!aes.set_key(key, keyBits)) return 0;
    // With n = 32, outLen becomes 48 but only two blocks are written, so the last 16 bytes keep
    // what the caller put there.
    const bool ok =
        dir == kEkrDirForward ? aes.AesEncrypt(data, n, out, outLen) : aes.AesDecrypt(data, n, out, outLen);
    return ok ? 1 : 0;
}

int CEncrypter::EncodePassword(const uint32_t* initialState, const unsigned char* text, uint32_t n, char* out,
                               uint32_t outLen) {
    if (out == nullptr) return 0;
    MD5_CTX ctx;
    EkrMD5Init(&ctx, initialState);
    EkrMD5Update(&ctx, text, n);
    EkrMD5Final(&ctx);
    const std::string hex = to_hex(ctx.digest, sizeof ctx.digest);
    // Two hex digits per digest byte: outLen 10 copies 10 characters, 40 copies 32.
    const uint32_t count = outLen < hex.size() ? outLen : static_cast<uint32_t>(hex.size());
    std::memcpy(out, hex.data(), count);
    explicit_bzero(&ctx, sizeof ctx);
    return static_cast<int>(count);
}
