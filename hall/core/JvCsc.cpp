/*
 * Converts text between character sets by pairing a decoder, which turns source bytes into one
 * code point, with an encoder, which writes that code point in the target set. convertWith runs
 * such a pair over a buffer, and kEntries lists the pairs together with two separately written GBK
 * routes. A handle holds a heap copy of that list, so a caller creates it, looks up a function by
 * source and target number, calls it, then deletes the handle. The conversions test the handle
 * just for null and keep no state between calls.
 */
#include "hall/core/JvCsc.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hall/core/CharsetTables.h"

namespace {

// Must stay above the number of entries: the slots left zeroed by calloc have a null function,
// which is what ends the search in JV_CSC_FindFunctionByVal.
constexpr int kTableRoom = 40;
constexpr uint32_t kReplacement = 0xFFFD;

struct JvCscHandle {
    JvCscEntry* table;
};

// One decoded source character. status: 1 a character of len bytes, 0 the source ends inside a
// character (stop), -1 the source is invalid (fail).
struct Decoded {
    int status;
    uint32_t cp;
    long len;
};

// convertWith passes at least one byte, so s[0] may be read unchecked. A result with status 1 must
// have len above 0, or the loop would not advance.
typedef Decoded (*Decoder)(const uint8_t* s, long n);
// Writes at most 4 bytes, returns how many.
typedef int (*Encoder)(uint32_t cp, uint8_t* out);

// Strict UTF-8: an ill-formed sequence is one character U+FFFD spanning the lead byte and the valid
// continuation bytes after it, so the byte that broke the sequence starts the next character.
Decoded decodeUtf8(const uint8_t* s, long n, uint32_t maxCp, bool strayIsCharacter) {
    const uint8_t lead = s[0];
    if (lead < 0x80) return {1, lead, 1};
    if (lead < 0xC0) {
        if (strayIsCharacter) return {1, kReplacement, 1};
        return {-1, 0, 0};
    }
    // The lead byte alone sets the length. F5 to FF also count as four-byte leads here and are
    // turned down after their continuation bytes have been read.
    const long need = lead < 0xE0 ? 2 : (lead < 0xF0 ? 3 : 4);
    // Strips the length bits, then the loop adds six bits per continuation byte: E4 BD A0 starts
    // as 4, becomes 0x13D and ends as 0x4F60.
    uint32_t cp = lead & (need == 2 ? 0x1F : (need == 3 ? 0x0F : 0x07));
    for (long i = 1; i < need; ++i) {
        // The end of the source is tested before the byte is read. E4 BD at the end stays
        // unconsumed, while E4 41 gives U+FFFD for one byte and then the letter A.
        if (i >= n) return {0, 0, 0};
        if ((s[i] & 0xC0) != 0x80) return {1, kReplacement, i};
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    // Smallest code point for each length, indexed by need. C0 80 decodes to 0, below 0x80, so
    // this overlong pair becomes one U+FFFD of two bytes.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (lead >= 0xF5 || cp < kMin[need] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > maxCp) {
        return {1, kReplacement, need};
    }
    return {1, cp, need};
}

Decoded decUtf8(const uint8_t* s, long n) {
    return decodeUtf8(s, n, 0x10FFFF, false);
}
Decoded decUtf8Bmp(const uint8_t* s, long n) {
    return decodeUtf8(s, n, 0xFFFF, false);
}
Decoded decUtf8Copy(const uint8_t* s, long n) {
    return decodeUtf8(s, n, 0x10FFFF, true);
}

Decoded decAscii(const uint8_t* s, long) {
    return {1, s[0] < 0x80 ? s[0] : uint32_t('?'), 1};
}
Decoded decByte(const uint8_t* s, long) {
    return {1, s[0], 1};
}
Decoded decIso2(const uint8_t* s, long) {
    return {1, uint32_t(s[0] < 0x80 ? s[0] : charset_tables::kIso8859_2Upper[s[0] - 0x80]), 1};
}
Decoded decIso8(const uint8_t* s, long) {
    return {1, uint32_t(s[0] < 0x80 ? s[0] : charset_tables::kIso8859_8Upper[s[0] - 0x80]), 1};
}

template <bool BigEndian>
uint32_t unitAt(const uint8_t* s) {
    return BigEndian ? (uint32_t(s[0]) << 8) | s[1] : (uint32_t(s[1]) << 8) | s[0];
}

template <bool BigEndian>
Decoded decUnit(const uint8_t* s, long n) {
    if (n < 2) return {0, 0, 0};
    // A surrogate passes as a plain unit: encUtf8 later turns each half into U+FFFD, while encUnit
    // writes it back unchanged.
    return {1, unitAt<BigEndian>(s), 2};
}

template <bool BigEndian>
Decoded decUtf16(const uint8_t* s, long n) {
    if (n < 2) return {0, 0, 0};
    const uint32_t u = unitAt<BigEndian>(s);
    if (u < 0xD800 || u > 0xDFFF) return {1, u, 2};
    if (u >= 0xDC00) return {1, kReplacement, 2};
    // A high surrogate at the end of the source waits for its partner, so it is not consumed.
    if (n < 4) return {0, 0, 0};
    const uint32_t low = unitAt<BigEndian>(s + 2);
    // Consumes the high half alone, so the unit after it is decoded as a character of its own.
    if (low < 0xDC00 || low > 0xDFFF) return {1, kReplacement, 2};
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return {1, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), 4};
}

int encUtf8(uint32_t cp, uint8_t* out) {
    // Catches the surrogates that decUnit lets through; they come out as EF BF BD.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out[0] = uint8_t(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = uint8_t(0xC0 | (cp >> 6));
        out[1] = uint8_t(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = uint8_t(0xE0 | (cp >> 12));
        out[1] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
        out[2] = uint8_t(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = uint8_t(0xF0 | (cp >> 18));
    out[1] = uint8_t(0x80 | ((cp >> 12) & 0x3F));
    out[2] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
    out[3] = uint8_t(0x80 | (cp & 0x3F));
    return 4;
}

int encAscii(uint32_t cp, uint8_t* out) {
    out[0] = cp < 0x80 ? uint8_t(cp) : uint8_t('?');
    return 1;
}

int encLatin1(uint32_t cp, uint8_t* out) {
    out[0] = cp <= 0xFF ? uint8_t(cp) : uint8_t('?');
    return 1;
}

int encIso2(uint32_t cp, uint8_t* out) {
    out[0] = '?';
    if (cp < 0x80) {
        out[0] = uint8_t(cp);
    } else {
        for (int i = 0; i < 128; ++i) {
            // The U+FFFD test keeps a replaced character from matching a table slot with that
            // value, so it comes out as '?'.
            if (charset_tables::kIso8859_2Upper[i] == cp && cp != kReplacement) {
                out[0] = uint8_t(0x80 + i);
                break;
            }
        }
    }
    return 1;
}

int encIso8(uint32_t cp, uint8_t* out) {
    uint32_t b = '?';
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xBE)) {
        b = cp;
    } else if (cp == 0xD7) {
        b = 0xAA;
    } else if (cp == 0xF7) {
        b = 0xBA;
    } else if (cp == 0x2017) {
        b = 0xDF;
    } else if (cp == 0x200E) {
        b = 0xFD;
    } else if (cp == 0x200F) {
        b = 0xFE;
    } else if (cp >= 0x5D0 && cp <= 0x5EA) {
        b = 0xE0 + (cp - 0x5D0);
    }
    out[0] = uint8_t(b);
    return 1;
}

template <bool BigEndian>
void putUnit(uint32_t u, uint8_t* out) {
    out[BigEndian ? 0 : 1] = uint8_t(u >> 8);
    out[BigEndian ? 1 : 0] = uint8_t(u & 0xFF);
}

template <bool BigEndian>
int encUnit(uint32_t cp, uint8_t* out) {
    putUnit<BigEndian>(cp > 0xFFFF ? kReplacement : cp, out);
    return 2;
}

template <bool BigEndian>
int encUtf16(uint32_t cp, uint8_t* out) {
    if (cp < 0x10000) {
        putUnit<BigEndian>(cp, out);
        return 2;
    }
    // The reverse of decUtf16: 0x1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose
    // low ten bits 0x200 give DE00.
    cp -= 0x10000;
    putUnit<BigEndian>(0xD800 + (cp >> 10), out);
    putUnit<BigEndian>(0xDC00 + (cp & 0x3FF), out + 2);
    return 4;
}

// The one loop behind all pairs that have a decoder and an encoder. Both counts move on together
// after a whole character, so *srcLen marks where a caller can resume. An invalid source returns
// 0, yet the counts still describe the part converted before it. An empty source succeeds with
// both counts 0.
template <Decoder D, Encoder E>
long convertWith(void* handle, const char* src, long* srcLen, char* dst, long* dstLen) {
    if (!handle || !src || !srcLen || !dstLen || *srcLen < 0) return 0;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
    const long n = *srcLen;
    const long room = dst ? *dstLen : LONG_MAX;
    long i = 0;
    long o = 0;
    long rc = 1;
    while (i < n) {
        const Decoded d = D(s + i, n - i);
        if (d.status < 0) {
            rc = 0;
            break;
        }
        if (d.status == 0) break;
        uint8_t buf[4];
        const int k = E(d.cp, buf);
        if (o + k > room) break;
        if (dst) std::memcpy(dst + o, buf, size_t(k));
        o += k;
        i += d.len;
    }
    *srcLen = i;
    *dstLen = o;
    return rc;
}

// GBK to UTF-8 in one pass (each character through the CP936 table straight into UTF-8); a lead
// byte at the end is not consumed; stops before a character that does not fit. Fails when the
// result would be empty.
long gbkToUtf8(void* handle, const char* src, long* srcLen, char* dst, long* dstLen) {
    if (!handle || !src || !srcLen || !dstLen || *srcLen <= 0) return 0;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
    const long n = *srcLen;
    const long room = dst ? *dstLen : LONG_MAX;
    long i = 0;
    long o = 0;
    if (dst) {
        // While four bytes of room are left every character fits: no room checks, ASCII eight bytes at
        // a time, and fixed-size stores. The loop below finishes the end of the room.
        uint8_t* out = reinterpret_cast<uint8_t*>(dst);
        // Eight bytes of room cover the widest step, the eight-byte ASCII store; a converted
        // character takes at most four. With less room the checked loop below takes over.
        while (i < n && room - o >= 8) {
            const uint8_t b = s[i];
            if (b < 0x80) {
                uint64_t word;
                // memcpy loads the word without needing alignment, and the mask tests the top bit
                // of all eight bytes at once. This is valid because i is at a character start: a
                // GBK trail byte can be below 0x80 and would pass for ASCII.
                if (n - i >= 8 && (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080ull) == 0)) {
                    std::memcpy(out + o, &word, 8);
                    o += 8;
                    i += 8;
                } else {
                    out[o++] = b;
                    ++i;
                }
                continue;
            }
            uint32_t unit;
            long len = 2;
            if (b == 0x80) {
                unit = charset_tables::kGbkSingle[b];
                len = 1;
            } else if (i + 1 >= n) {
                break;  // a lead byte at the end waits for its trail byte
            } else {
                // Leads 81 to FE index rows 0 to 0x7D. FF has no row, so it gives 0xFFFE and still
                // takes the next byte with it, as in GBKToUnicode.
                unit = b == 0xFF ? 0xFFFE : charset_tables::kGbkDouble[b - 0x81][s[i + 1]];
            }
            uint8_t buf[4];
            switch (encUtf8(unit, buf)) {
                case 1:
                    out[o++] = buf[0];
                    break;
                case 2:
                    std::memcpy(out + o, buf, 2);
                    o += 2;
                    break;
                case 3:
                    std::memcpy(out + o, buf, 3);
                    o += 3;
                    break;
                default:
                    std::memcpy(out + o, buf, 4);
                    o += 4;
                    break;
            }
            i += len;
        }
    }
    // Does all the work when dst is null, and otherwise continues where the fast loop stopped,
    // checking the room for each character: with 2 bytes left, a character of 3 UTF-8 bytes is not
    // consumed.
    while (i < n) {
        const uint8_t b = s[i];
        if (b < 0x80) {  // ASCII maps to itself, one byte each
            if (o + 1 > room) break;
            if (dst) dst[o] = char(b);
            ++o;
            ++i;
            continue;
        }
        uint32_t unit;
        long len = 1;
        if (b == 0x80) {
            unit = charset_tables::kGbkSingle[b];
        } else {
            if (i + 1 >= n) break;  // a lead byte at the end waits for its trail byte
            unit = b == 0xFF ? 0xFFFE : charset_tables::kGbkDouble[b - 0x81][s[i + 1]];
            len = 2;
        }
        uint8_t buf[4];
        const int k = encUtf8(unit, buf);
        if (o + k > room) break;
        if (dst) std::memcpy(dst + o, buf, size_t(k));
        o += k;
        i += len;
    }
    // Reached with a lone lead byte, or when dst has no room for the first character.
    if (o == 0) {
        *srcLen = 0;
        *dstLen = 0;
        return 0;
    }
    *srcLen = i;
    *dstLen = o;
    return 1;
}

// UTF-8 to GBK by way of 16-bit units; fails on an invalid start byte or when the result would be empty.
long utf8ToGbk(void* handle, const char* src, long* srcLen, char* dst, long* dstLen) {
    if (!handle || !src || !srcLen || !dstLen || *srcLen <= 0) return 0;
    const long n = *srcLen;
    // A source byte never yields more than one 16-bit unit, so twice the source length is enough.
    std::string le(size_t(n) * 2, '\0');
    long consumed = n;
    long unitBytes = long(le.size());
    // unitBytes can be 0 although the call succeeds, as when the source holds just the start of a
    // character.
    if (JV_CSC_Utf8ToUnicode(handle, src, &consumed, &le[0], &unitBytes) != 1 || unitBytes == 0) {
        *srcLen = 0;
        *dstLen = 0;
        return 0;
    }
    const long count = unitBytes / 2;
    std::vector<unsigned short> units(static_cast<size_t>(count));
    for (long k = 0; k < count; ++k) {
        // Joining the bytes by shifts, low byte first, makes the units independent of the host's
        // byte order.
        units[size_t(k)] = uint16_t(uint8_t(le[size_t(2 * k)]) | (uint8_t(le[size_t(2 * k + 1)]) << 8));
    }
    std::string gbk(size_t(count) * 2 + 1, '\0');
    long outLen = 0;
    UnicodeToGBK(&gbk[0], units.data(), &unitBytes, &outLen);
    if (outLen == 0) {
        *srcLen = 0;
        *dstLen = 0;
        return 0;
    }
    long produced = outLen;
    if (dst) {
        // Whole characters only: a byte from 0x81 leads a pair.
        produced = 0;
        while (produced < outLen) {
            const long k = uint8_t(gbk[size_t(produced)]) >= 0x81 ? 2 : 1;
            if (produced + k > *dstLen) break;
            produced += k;
        }
        std::memcpy(dst, gbk.data(), size_t(produced));
    }
    *srcLen = consumed;
    *dstLen = produced;
    return 1;
}

// The plain UCS-2 and UTF-16 numbers use the big-endian functions. UTF-16BE to UTF-16LE can go
// unit by unit, because swapping the bytes of each surrogate half leaves the pair intact.
const JvCscEntry kEntries[] = {
    {JV_CS_US_ASCII, JV_CS_UTF8, convertWith<decAscii, encUtf8>},
    {JV_CS_ISO_8859_1, JV_CS_UTF8, convertWith<decByte, encUtf8>},
    {JV_CS_UTF16BE, JV_CS_UTF8, convertWith<decUtf16<true>, encUtf8>},
    {JV_CS_UTF16LE, JV_CS_UTF8, convertWith<decUtf16<false>, encUtf8>},
    {JV_CS_UTF16, JV_CS_UTF8, convertWith<decUtf16<true>, encUtf8>},
    {JV_CS_UCS2BE, JV_CS_UTF8, convertWith<decUnit<true>, encUtf8>},
    {JV_CS_UCS2LE, JV_CS_UTF8, convertWith<decUnit<false>, encUtf8>},
    {JV_CS_UCS2, JV_CS_UTF8, convertWith<decUnit<true>, encUtf8>},
    {JV_CS_UTF8, JV_CS_US_ASCII, convertWith<decUtf8, encAscii>},
    {JV_CS_UTF8, JV_CS_ISO_8859_1, convertWith<decUtf8, encLatin1>},
    {JV_CS_UTF8, JV_CS_UTF16BE, convertWith<decUtf8, encUtf16<true>>},
    {JV_CS_UTF8, JV_CS_UTF16LE, convertWith<decUtf8, encUtf16<false>>},
    {JV_CS_UTF8, JV_CS_UTF16, convertWith<decUtf8, encUtf16<true>>},
    {JV_CS_UTF8, JV_CS_UCS2BE, convertWith<decUtf8Bmp, encUnit<true>>},
    {JV_CS_UTF8, JV_CS_UCS2LE, convertWith<decUtf8Bmp, encUnit<false>>},
    {JV_CS_UTF8, JV_CS_UCS2, convertWith<decUtf8Bmp, encUnit<true>>},
    {JV_CS_US_ASCII, JV_CS_UTF16BE, convertWith<decByte, encUnit<true>>},
    {JV_CS_US_ASCII, JV_CS_UTF16LE, convertWith<decByte, encUnit<false>>},
    {JV_CS_ISO_8859_1, JV_CS_UTF16BE, convertWith<decByte, encUnit<true>>},
    {JV_CS_ISO_8859_1, JV_CS_UTF16LE, convertWith<decByte, encUnit<false>>},
    {JV_CS_UTF16BE, JV_CS_UTF16LE, convertWith<decUnit<true>, encUnit<false>>},
    {JV_CS_ISO_8859_2, JV_CS_UTF8, convertWith<decIso2, encUtf8>},
    {JV_CS_UTF8, JV_CS_ISO_8859_2, convertWith<decUtf8, encIso2>},
    {JV_CS_ISO_8859_8, JV_CS_UTF8, convertWith<decIso8, encUtf8>},
    {JV_CS_UTF8, JV_CS_ISO_8859_8, convertWith<decUtf8, encIso8>},
    {JV_CS_UTF8, JV_CS_UTF8, convertWith<decUtf8Copy, encUtf8>},
    {JV_CS_GBK, JV_CS_UTF8, gbkToUtf8},
    {JV_CS_UTF8, JV_CS_GBK, utf8ToGbk},
    {JV_CS_UNICODE_LE, JV_CS_UTF8, JV_CSC_UnicodeToUtf8},
    {JV_CS_UTF8, JV_CS_UNICODE_LE, JV_CSC_Utf8ToUnicode},
};
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == 30, "the converter carries 30 entries");

}  // namespace

int JV_CSC_Create(void** handle) {
    if (!handle) return 2;
    JvCscHandle* h = static_cast<JvCscHandle*>(std::calloc(1, sizeof(JvCscHandle)));
    if (!h) return 3;
    h->table = static_cast<JvCscEntry*>(std::calloc(kTableRoom, sizeof(JvCscEntry)));
    if (!h->table) {
        std::free(h);
        *handle = nullptr;
        return 1;
    }
    std::memcpy(h->table, kEntries, sizeof(kEntries));
    *handle = h;
    return 0;
}

void JV_CSC_Delete(void** handle) {
    if (!handle || !*handle) return;
    JvCscHandle* h = static_cast<JvCscHandle*>(*handle);
    std::free(h->table);
    std::free(h);
    *handle = nullptr;
}

JvCscFunction JV_CSC_FindFunctionByVal(void* handle, long from, long to) {
    if (!handle) return nullptr;
    const JvCscHandle* h = static_cast<const JvCscHandle*>(handle);
    for (const JvCscEntry* e = h->table; e->function; ++e) {
        if (e->from == from && e->to == to) return e->function;
    }
    return nullptr;
}

JvCscFunction JV_CSC_FindFunctionByROM(void* handle, long from, long to, const char* text, long* length) {
    // With fewer than two bytes there is no unit to inspect: *length stays as it was, and the
    // lookup uses the plain number, whose entries are big-endian.
    if ((from == JV_CS_UCS2 || from == JV_CS_UTF16) && text && length && *length >= 2) {
        const uint8_t a = uint8_t(text[0]);
        const uint8_t b = uint8_t(text[1]);
        bool bigEndian = true;
        if (a == 0xFE && b == 0xFF) {
            *length = 2;
        } else if (a == 0xFF && b == 0xFE) {
            bigEndian = false;
            *length = 2;
        } else {
            // Without a mark, the text counts as little-endian just when the first byte is nonzero
            // and the second is zero: 41 00 is little-endian, while 00 41 and 4E 2D are
            // big-endian.
            bigEndian = !(a != 0 && b == 0);
            *length = 0;
        }
        if (from == JV_CS_UCS2) {
            from = bigEndian ? JV_CS_UCS2BE : JV_CS_UCS2LE;
        } else {
            from = bigEndian ? JV_CS_UTF16BE : JV_CS_UTF16LE;
        }
    }
    // Plain targets become the explicit big-endian ones, so a source such as US-ASCII, with
    // entries for UTF-16BE and UTF-16LE but not for UTF-16, still finds a function.
    if (to == JV_CS_UCS2) to = JV_CS_UCS2BE;
    if (to == JV_CS_UTF16) to = JV_CS_UTF16BE;
    return JV_CSC_FindFunctionByVal(handle, from, to);
}

long JV_CSC_Char_Utf8ToUnicode(void* handle, const char* text, unsigned long* codePoint) {
    if (!handle || !text || !codePoint) return 2;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
    // Counts up to four bytes and stops at the zero, so the decoder does not read past the end of
    // a short string: E4 BD and a terminator give n = 2 and a return of 0.
    long n = 0;
    while (n < 4 && s[n]) ++n;
    if (n == 0) n = 1;  // a lone terminator decodes as U+0000
    const Decoded d = decodeUtf8(s, n, 0x10FFFF, false);
    if (d.status != 1) return 0;
    *codePoint = d.cp;
    return d.len;
}

long JV_CSC_Char_UnicodeToUtf8(void* handle, unsigned long codePoint, char* out) {
    if (!handle) return 2;
    if (codePoint > 0x1FFFFF) return 0;
    uint8_t buf[4];
    int k = 0;
    // encUtf8 would replace these values with U+FFFD, so the bytes are built here: 0x110000
    // becomes F4 90 80 80.
    if (codePoint > 0x10FFFF) {
        // Four-byte form of the raw value, beyond the Unicode range but inside UTF-8's 21 bits.
        buf[0] = uint8_t(0xF0 | (codePoint >> 18));
        buf[1] = uint8_t(0x80 | ((codePoint >> 12) & 0x3F));
        buf[2] = uint8_t(0x80 | ((codePoint >> 6) & 0x3F));
        buf[3] = uint8_t(0x80 | (codePoint & 0x3F));
        k = 4;
    } else {
        k = encUtf8(uint32_t(codePoint), buf);
    }
    if (out) std::memcpy(out, buf, size_t(k));
    return k;
}

long JV_CSC_UnicodeToUtf8(void* handle, const char* src, long* srcLen, char* dst, long* dstLen) {
    if (!src || !srcLen || !dstLen) return 2;
    // convertWith refuses a null handle but does not read what it points to, so this empty object
    // lets the call work without JV_CSC_Create.
    static JvCscHandle self{};
    return convertWith<decUnit<false>, encUtf8>(handle ? handle : &self, src, srcLen, dst, dstLen);
}

long JV_CSC_Utf8ToUnicode(void* handle, const char* src, long* srcLen, char* dst, long* dstLen) {
    if (!src || !srcLen || !dstLen) return 2;
    static JvCscHandle self{};
    return convertWith<decUtf8Bmp, encUnit<false>>(handle ? handle : &self, src, srcLen, dst, dstLen);
}

int GBKToUnicode(unsigned short* out, const unsigned char* in, long* inLen, long* outCount) {
    if (!out || !in || !inLen || !outCount) return 0;
    const long n = *inLen;
    long i = 0;
    long o = 0;
    while (i < n) {
        const unsigned char b = in[i];
        if (b < 0x81) {
            out[o++] = charset_tables::kGbkSingle[b];
            ++i;
            continue;
        }
        if (i + 1 >= n) break;  // a lead byte at the end waits for its trail byte
        out[o++] = b == 0xFF ? 0xFFFE : charset_tables::kGbkDouble[b - 0x81][in[i + 1]];
        i += 2;
    }
    out[o] = 0;
    *inLen = i;
    *outCount = o;
    return 1;
}

int UnicodeToGBK(char* out, const unsigned short* in, long* inBytes, long* outLen) {
    if (!out || !in || !inBytes || !outLen) return 0;
    // Halving drops an odd last byte, which is then missing from *inBytes on return: 5 becomes 4.
    const long count = *inBytes / 2;
    long o = 0;
    for (long k = 0; k < count; ++k) {
        const unsigned short u = in[k];
        if (u < 0x80) {
            out[o++] = char(u);
            continue;
        }
        // The high byte picks the row and the low byte the column: U+4F60 reads row 0x4F, column
        // 0x60. A null row or a code of 0 means no mapping; this cannot clash with U+0000, which
        // has already been written as ASCII.
        const uint16_t* row = charset_tables::kGbkEncode[u >> 8];
        const uint16_t code = row ? row[u & 0xFF] : 0;
        if (code == 0) {
            out[o++] = '?';
        } else if (code > 0xFF) {
            out[o++] = char(code >> 8);
            out[o++] = char(code & 0xFF);
        } else {
            out[o++] = char(code);
        }
    }
    out[o] = '\0';
    *inBytes = count * 2;
    *outLen = o;
    return 1;
}
