/*
 * Turns a flags word into a deflate or inflate through CFlate, into a CBuffer or a new array, with
 * inflated output capped by the inflate_max_bytes setting.
 */
#include "network/util/CCompresser.h"

#include <cstring>

#include "network/util/CBuffer.h"
#include "network/util/CFlate.h"

int CCompresser::Compress(const unsigned char* data, uint32_t n, CBuffer& out, int flags) {
    switch (EkrDirection(flags, kEkrMethodZip)) {
        case kEkrDirForward:
            return CFlate::Deflate(out, data, n) ? 1 : 0;
        case kEkrDirReverse:
            return CFlate::Inflate(out, data, n) ? 1 : 0;
        default:
            return 0;
    }
}

int CCompresser::Compress(const unsigned char* data, uint32_t n, std::unique_ptr<unsigned char[]>& out,
                          uint32_t& outLen, int flags) {
    switch (EkrDirection(flags, kEkrMethodZip)) {
        case kEkrDirForward:
            return EkrCompressZip(data, n, out, outLen);
        case kEkrDirReverse:
            return EkrDecompressZip(data, n, out, outLen);
        default:
            // The zip helpers clear both outputs themselves before filling them; no helper runs
            // here, so a stale array must be dropped.
            out.reset();
            outLen = 0;
            return 0;
    }
}
