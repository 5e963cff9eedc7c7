/*
 * Counts the characters or bytes of a text in one pass, taking the encoding for granted; a null
 * text counts as 0.
 */
#include "hall/ui/MyCharset.h"

#include <cstring>

int MyCharset::getUtf8StrLen(const char* text) {
    if (text == nullptr) return 0;
    int count = 0;
    // The bytes E4 BD A0 41 give 2: E4 and 41 count.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p < 0x80 || *p >= 0xC0) ++count;
    return count;
}

int MyCharset::getANSIPartLenFromUtf8Str(const char* text) {
    if (text == nullptr) return 0;
    int count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p < 0x80) ++count;
    return count;
}

int MyCharset::getGBKStrlen(const char* text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}
