/*
 * Converts between raw bytes and base64 text by regrouping bits. The encoder turns three bytes
 * into four six-bit indices into the shared alphabet; the decoder gathers six bits per character
 * and emits a byte as soon as eight are waiting.
 */
#include "hall/ui/Base64.h"

#include <cstring>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string base64Encode(const char* data, unsigned length) {
    std::string out;
    if (data == nullptr || length == 0) return out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    // Bytes are taken unsigned: a signed char above 0x7F would shift in sign bits.
    const unsigned char* in = reinterpret_cast<const unsigned char*>(data);
    unsigned i = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out += kAlphabet[b2 & 63];
    }
    unsigned rest = length - i;
    if (rest > 0) {
        // One leftover byte gives two characters and "==", two give three and "=". The byte 77
        // yields the indices 19 and 16, so "TQ==".
        unsigned b0 = in[i], b1 = rest > 1 ? in[i + 1] : 0;
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += rest > 1 ? kAlphabet[(b1 & 15) << 2] : '=';
        out += '=';
    }
    return out;
}

int base64Decode(const char* text, unsigned length, std::vector<unsigned char>& out) {
    out.clear();
    if (text == nullptr) return 0;
    unsigned value = 0;
    int bits = 0;
    unsigned i = 0;
    for (; i < length; ++i) {
        char c = text[i];
        if (c == '=') break;
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
        // strchr also matches the terminating zero of the alphabet, so a zero character is kept
        // away from it; it would otherwise count as index 64.
        const char* at = c ? std::strchr(kAlphabet, c) : nullptr;
        if (!at) {
            out.clear();
            return -1;
        }
        // Bits already emitted may shift out at the top; at most 12 low bits are still needed
        // here.
        value = (value << 6) | static_cast<unsigned>(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((value >> bits) & 0xFF));
        }
    }
    // After the padding only more padding and white space may follow.
    for (; i < length; ++i) {
        char c = text[i];
        if (c != '=' && c != '\r' && c != '\n' && c != ' ' && c != '\t') {
            out.clear();
            return -1;
        }
    }
    // Fewer than eight leftover bits are dropped: "TQ" carries 12 bits and gives one byte.
    return static_cast<int>(out.size());
}
