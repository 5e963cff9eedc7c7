/*
 * Both functions share one allocation path; n = SIZE_MAX is turned away there because n + 1 would
 * wrap to 0.
 */
#include "network/util/MemDup.h"

#include <cstring>

char* mc_memndup(const void* src, size_t n) {
    if (n == SIZE_MAX || (src == nullptr && n != 0)) return nullptr;
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy == nullptr) return nullptr;
    if (n > 0) std::memcpy(copy, src, n);
    copy[n] = '\0';
    return copy;
}

char* mc_strdup(const char* text) {
    if (text == nullptr) return nullptr;
    return mc_memndup(text, std::strlen(text));
}
