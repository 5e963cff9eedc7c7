#include "hall/services/CacheNames.h"

#include "network/util/HexText.h"
#include "network/util/MD5.h"

namespace hallservices {

namespace {
const size_t kMaxNameBytes = 128;
}

bool isSafeBaseName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes || name[0] == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string md5Hex(const std::string& bytes) {
    MD5_CTX ctx;
    EkrMD5Init(&ctx);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t left = bytes.size();
    // EkrMD5Update takes an unsigned count: feed large inputs in pieces.
    while (left > 0) {
        const unsigned n = left > (1u << 30) ? (1u << 30) : static_cast<unsigned>(left);
        EkrMD5Update(&ctx, p, n);
        p += n;
        left -= n;
    }
    EkrMD5Final(&ctx);
    return to_hex(ctx.digest, 16);
}

std::string cacheFileName(const std::string& name, const std::string& url) {
    return isSafeBaseName(name) ? name : md5Hex(url);
}

}  // namespace hallservices
