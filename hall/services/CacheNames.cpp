/*
 * Accepts a name byte by byte against a fixed set of ASCII characters; the fallback depends on the
 * address alone, so the same address gives the same name.
 */
#include "hall/services/CacheNames.h"

namespace hallservices {

namespace {
const size_t kMaxNameBytes = 128;
}

bool isSafeBaseName(const std::string& name) {
    // The loop accepts dots, so ".." is stopped only by this first-byte test.
    if (name.empty() || name.size() > kMaxNameBytes || name[0] == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string cacheFileName(const std::string& name, const std::string& url) {
    return isSafeBaseName(name) ? name : md5Hex(url);
}

}  // namespace hallservices
