#include "network/util/CCompresser.h"

#include <cstring>

#include "network/util/CBuffer.h"
#include "network/util/CFlate.h"

namespace {

// 1 deflate, 2 inflate, 0 for anything else (no zip bit, no direction or both directions).
int direction(int flags) {
    if ((flags & kEkrMethodZip) == 0) return 0;
    const int dir = flags & (kEkrDirForward | kEkrDirReverse);
    return dir == kEkrDirForward || dir == kEkrDirReverse ? dir : 0;
}

}  // namespace

int CCompresser::Compress(const unsigned char* data, uint32_t n, CBuffer& out, int flags) {
    switch (direction(flags)) {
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
    switch (direction(flags)) {
        case kEkrDirForward:
            return EkrCompressZip(data, n, out, outLen);
        case kEkrDirReverse:
            return EkrDecompressZip(data, n, out, outLen);
        default:
            out.reset();
            outLen = 0;
            return 0;
    }
}
