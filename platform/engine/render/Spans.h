#pragma once
// Row loops of the software renderer over premultiplied RGBA pixels: 32-bit words holding R, G, B, A
// bytes in memory order (R lowest on the little-endian machines the engine runs on). The vector
// paths (SSE2 on x86-64, NEON on ARMv8; AVX2 when the x86 CPU has it) and the portable one give the
// same bytes; the portable one runs where none is built, and tests run every one available.

#include <cstddef>
#include <cstdint>

namespace engine {
namespace spans {

// Vector: 128-bit vectors (SSE2, NEON); Wide: 256-bit ones (AVX2).
enum class Impl { Portable, Vector, Wide };

// Whether this build on this CPU has the path; blendRow takes the widest there is.
bool available(Impl impl);

// x * y / 255 rounded to nearest, for bytes.
inline unsigned mul255(unsigned x, unsigned y) {
    const unsigned t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// All four channels of p times f / 255, each rounded as mul255 (two channels per multiply).
inline uint32_t scalePixel(uint32_t p, unsigned f) {
    uint32_t rb = (p & 0x00FF00FFu) * f + 0x00800080u;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Source-over of one premultiplied pixel: each channel src + dst * (255 - src alpha) / 255.
inline uint32_t blendPixel(uint32_t dst, uint32_t src) {
    return src + scalePixel(dst, 255 - (src >> 24));
}

// A straight colour premultiplied by its alpha, as one pixel.
inline uint32_t premultiplied(unsigned r, unsigned g, unsigned b, unsigned a) {
    return mul255(r, a) | mul255(g, a) << 8 | mul255(b, a) << 16 | a << 24;
}

// A straight RGBA texel (bytes in memory order) premultiplied by its alpha.
inline uint32_t premultiplied(const uint8_t* rgba) {
    return premultiplied(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// dst[i] = blendPixel(dst[i], src[i]) for i in [0, n): opaque source pixels replace, transparent
// ones leave dst as it is. src is premultiplied (no colour channel above its alpha).
void blendRow(uint32_t* dst, const uint32_t* src, int n);
// The same through the given path, which must be available.
void blendRow(Impl impl, uint32_t* dst, const uint32_t* src, int n);
// The path blendRow takes, for a caller blending many rows to choose once.
using RowBlend = void (*)(uint32_t* dst, const uint32_t* src, int n);
RowBlend rowBlend();

// The same two for the texels a row of a picture sampled along the axes picks: dst[i] =
// blendPixel(dst[i], texels[columns[i]]) (the columns index texels, a row of premultiplied words),
// without gathering the row first. AVX2 gathers eight texels a step; the other paths gather a few
// dozen at a time and take their row blend.
void blendGatheredRow(uint32_t* dst, const uint32_t* texels, const int* columns, int n);
void blendGatheredRow(Impl impl, uint32_t* dst, const uint32_t* texels, const int* columns, int n);
// dst[i] = texels[columns[i]]: the row of an opaque picture, which replaces what lies beneath.
void copyGatheredRow(uint32_t* dst, const uint32_t* texels, const int* columns, int n);
void copyGatheredRow(Impl impl, uint32_t* dst, const uint32_t* texels, const int* columns, int n);

// Rows of 8-bit coverage (a glyph's) in a straight colour r, g, b at opacity a: dst[i] =
// blendPixel(dst[i], premultiplied(r, g, b, mul255(coverage[i], a))) for i in [0, n), on each of
// `rows` rows, the next row of dst and of coverage dstStride and coverageStride elements on.
void blendCoverageRows(uint32_t* dst, ptrdiff_t dstStride, const uint8_t* coverage, ptrdiff_t coverageStride,
                       int n, int rows, unsigned r, unsigned g, unsigned b, unsigned a);
void blendCoverageRows(Impl impl, uint32_t* dst, ptrdiff_t dstStride, const uint8_t* coverage,
                       ptrdiff_t coverageStride, int n, int rows, unsigned r, unsigned g, unsigned b,
                       unsigned a);

// out[i] = floor(a * ((x0 + i) + 0.5) + tx) in float arithmetic (a multiply, then an add), clamped
// to [lo, hi], for i in [0, n): the texel column of each pixel centre of a row. Every value must lie
// strictly within (-1e9, 1e9).
void texelColumns(int* out, int x0, int n, float a, float tx, int lo, int hi);
void texelColumns(Impl impl, int* out, int x0, int n, float a, float tx, int lo, int hi);

}  // namespace spans
}  // namespace engine
