#pragma once
// Character counts of zero-terminated texts for input limits.

class MyCharset {
public:
    MyCharset() = default;
    ~MyCharset() = default;

    // Characters of a UTF-8 text: every byte except continuation bytes (0x80 to 0xBF).
    static int getUtf8StrLen(const char* text);
    // Single-byte characters (0x01 to 0x7F) of a UTF-8 text.
    static int getANSIPartLenFromUtf8Str(const char* text);
    // Length in bytes: single-byte GBK characters count 1, double-byte ones 2.
    static int getGBKStrlen(const char* text);
};
