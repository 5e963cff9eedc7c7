#pragma once
// The small general character-set converter under `Charset`: a table of conversion functions between
// character sets named by IANA MIBenum numbers (plus three numbers of its own).
//
// Conversion function contract: on entry *srcLen is the number of source bytes and *dstLen the room in
// dst; on return *srcLen holds the bytes consumed and *dstLen the bytes produced. With dst null nothing
// is written and *dstLen reports the size needed. A conversion stops early, successfully, when the next
// character would not fit or the source ends inside a multi-byte character. Returns 1 on success, 0 on
// failure (2 for a missing argument in the two UTF-8 primitives).
//
// UTF-8 input is decoded strictly: an overlong form, a surrogate, a bad continuation byte or (for the
// 16-bit targets) a code point above U+FFFF is one ill-formed character and becomes the target's
// replacement ("?" for the byte sets and GBK, U+FFFD for the Unicode forms). A continuation byte where
// a character should start fails the conversion, except in the UTF-8 to UTF-8 copy.

enum JvCharset : long {
    JV_CS_US_ASCII = 3,
    JV_CS_ISO_8859_1 = 4,
    JV_CS_ISO_8859_2 = 5,
    JV_CS_ISO_8859_8 = 11,
    JV_CS_UTF8 = 106,
    JV_CS_GBK = 113,
    JV_CS_UNICODE_LE = 115,  // 16-bit little-endian units, the converter's internal form
    JV_CS_UCS2 = 1000,       // big-endian
    JV_CS_UTF16BE = 1013,
    JV_CS_UTF16LE = 1014,
    JV_CS_UTF16 = 1015,  // big-endian
    JV_CS_UCS2BE = 10001,
    JV_CS_UCS2LE = 10002,
};

typedef long (*JvCscFunction)(void* handle, const char* src, long* srcLen, char* dst, long* dstLen);

struct JvCscEntry {
    long from;
    long to;
    JvCscFunction function;
};

// Returns 0 on success, 2 when handle is null, 3 when the handle cannot be allocated, 1 when the table
// cannot be allocated (the handle is then freed and set to null).
int JV_CSC_Create(void** handle);
// Frees the table and the handle and sets *handle to null; null is accepted.
void JV_CSC_Delete(void** handle);
// The function of the first entry with that pair, or null.
JvCscFunction JV_CSC_FindFunctionByVal(void* handle, long from, long to);
// As above, but a UCS-2 (1000) or UTF-16 (1015) source takes its byte order from the start of text:
// a mark FE FF / FF FE sets *length to 2 (bytes to skip), else a first unit 00 xx / xx 00 sets it to 0.
JvCscFunction JV_CSC_FindFunctionByROM(void* handle, long from, long to, const char* text, long* length);

// One UTF-8 character: its length (1 to 4), 0 when the lead byte is a continuation byte or the text is
// shorter than the sequence, 2 for a missing argument. An ill-formed sequence gives U+FFFD and the
// number of bytes it spans.
long JV_CSC_Char_Utf8ToUnicode(void* handle, const char* text, unsigned long* codePoint);
// Encodes one code point (out may be null to measure); 0 above 0x1FFFFF, 2 without a handle.
long JV_CSC_Char_UnicodeToUtf8(void* handle, unsigned long codePoint, char* out);

// 16-bit little-endian units (115) to UTF-8 (106) and back.
long JV_CSC_UnicodeToUtf8(void* handle, const char* src, long* srcLen, char* dst, long* dstLen);
long JV_CSC_Utf8ToUnicode(void* handle, const char* src, long* srcLen, char* dst, long* dstLen);

// CP936 to 16-bit units: out needs room for *inLen + 1 units; undefined pairs give 0xFFFE, a lead byte
// at the end is not consumed; a zero unit follows. *inLen returns the bytes consumed, *outCount the units.
int GBKToUnicode(unsigned short* out, const unsigned char* in, long* inLen, long* outCount);
// 16-bit units (*inBytes bytes) to CP936: out needs room for 2 bytes per unit plus the terminator; a
// unit without a GBK form gives "?". *outLen returns the length without the terminator.
int UnicodeToGBK(char* out, const unsigned short* in, long* inBytes, long* outLen);
