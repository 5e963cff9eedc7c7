/*
 * Blends, gathers and maps rows of premultiplied pixels through interchangeable loops: a portable
 * one and, depending on the build and CPU, 128-bit and 256-bit vector ones. Each public operation
 * comes in two forms. The plain one picks the widest path on its first call and keeps that pointer
 * in a function static, while the one taking an Impl chooses on each call. A vector loop handles
 * whole groups of pixels and leaves the remainder to the portable loop or to masked loads and
 * stores, so the arithmetic of the paths must stay in step for their bytes to agree.
 */
#include "platform/engine/render/Spans.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
// These macros record which paths are compiled. The AVX2 one sits inside the SSE2 branch, so a
// build with the wide path also has the 128-bit one to fall back on. AVX2 code is enabled per
// function by a target attribute rather than for the whole build, which is why a CPU check at run
// time decides whether it may be called.
#define HC_SPANS_SSE2 1
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define HC_SPANS_AVX2 1
#endif
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define HC_SPANS_NEON 1
#endif

namespace engine {
namespace spans {

namespace {

void blendRowPortable(uint32_t* dst, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t s = src[i];
        const uint32_t a = s >> 24;
        // Both shortcuts agree with blendPixel for premultiplied input: at alpha 255 the
        // destination is scaled by 0, and at alpha 0 the source word is 0 and the destination is
        // scaled by 255/255. The vector loops test for a zero word instead of a zero alpha, so the
        // paths match only while src is premultiplied.
        if (a == 255)
            dst[i] = s;
        else if (a != 0)
            dst[i] = blendPixel(dst[i], s);
    }
}

void copyGatheredRowPortable(uint32_t* dst, const uint32_t* texels, const int* columns, int n) {
    for (int i = 0; i < n; ++i) dst[i] = texels[columns[i]];
}

// Through a row blend, the texels gathered a chunk at a time into a buffer on the stack.
template <void (*kBlend)(uint32_t*, const uint32_t*, int)>
void blendGatheredInChunks(uint32_t* dst, const uint32_t* texels, const int* columns, int n) {
    constexpr int kChunk = 64;
    uint32_t chunk[kChunk];
    for (int i = 0; i < n; i += kChunk) {
        // The last chunk may be short: n = 150 gives chunks of 64, 64 and 22. An n of zero or less
        // runs no chunk.
        const int m = n - i < kChunk ? n - i : kChunk;
        copyGatheredRowPortable(chunk, texels, columns + i, m);
        kBlend(dst + i, chunk, m);
    }
}

void blendGatheredRowPortable(uint32_t* dst, const uint32_t* texels, const int* columns, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t s = texels[columns[i]];
        const uint32_t a = s >> 24;
        if (a == 255)
            dst[i] = s;
        else if (a != 0)
            dst[i] = blendPixel(dst[i], s);
    }
}

// Maps pixel centres to texel columns, and also finishes the rows of the vector versions. They
// compute in the same order, centre first, then multiply, then add; another order could round
// differently and move a pixel to the neighbouring column. lo must not exceed hi, because the
// paths apply the two limits in different ways.
void texelColumnsPortable(int* out, int x0, int n, float a, float tx, int lo, int hi) {
    for (int i = 0; i < n; ++i) {
        const float v = a * (static_cast<float>(x0 + i) + 0.5f) + tx;
        int c = static_cast<int>(v);
        // The cast truncates towards zero, which is floor only for values that are not negative
        // fractions: -1.25 becomes -1, which is above v, so one is taken off to give -2. An exact
        // -2.0 stays as it is.
        if (v < static_cast<float>(c)) --c;  // truncation went up
        out[i] = c < lo ? lo : (c > hi ? hi : c);
    }
}

// The coverage's source pixels a chunk at a time (runs of one coverage value made once), through a
// row blend.
template <void (*kBlend)(uint32_t*, const uint32_t*, int)>
void blendCoverageInChunks(uint32_t* dst, ptrdiff_t dstStride, const uint8_t* coverage,
                           ptrdiff_t coverageStride, int n, int rows, unsigned r, unsigned g, unsigned b,
                           unsigned a) {
    constexpr int kChunk = 64;
    uint32_t chunk[kChunk];
    // The cached pair outlives chunks and rows, which is valid because the colour and opacity are
    // fixed for the whole call. Starting at coverage 0 with source 0 means blank leading pixels
    // need no multiplication.
    unsigned last = 0;
    uint32_t lastSource = 0;  // coverage 0 gives source 0
    for (int row = 0; row < rows; ++row, dst += dstStride, coverage += coverageStride) {
        for (int i = 0; i < n; i += kChunk) {
            const int m = n - i < kChunk ? n - i : kChunk;
            for (int k = 0; k < m; ++k) {
                const unsigned c = coverage[i + k];
                if (c != last) {
                    last = c;
                    // Opacity is folded into the coverage first, and the colour is then
                    // premultiplied by the result, so no channel exceeds its alpha. With coverage
                    // 128 and opacity 128 the alpha is 64, and a red of 200 becomes 50.
                    lastSource = premultiplied(r, g, b, mul255(c, a));
                }
                chunk[k] = lastSource;
            }
            kBlend(dst + i, chunk, m);
        }
    }
}

#if defined(HC_SPANS_SSE2)

// Four columns a step: truncated, one less where that went up, clamped by compare and select.
void texelColumnsSse2(int* out, int x0, int n, float a, float tx, int lo, int hi) {
    const __m128 va = _mm_set1_ps(a), vtx = _mm_set1_ps(tx), half = _mm_set1_ps(0.5f);
    const __m128i vlo = _mm_set1_epi32(lo), vhi = _mm_set1_epi32(hi), four = _mm_set1_epi32(4);
    __m128i x = _mm_add_epi32(_mm_set1_epi32(x0), _mm_setr_epi32(0, 1, 2, 3));
    int i = 0;
    for (; i + 4 <= n; i += 4, x = _mm_add_epi32(x, four)) {
        const __m128 v = _mm_add_ps(_mm_mul_ps(va, _mm_add_ps(_mm_cvtepi32_ps(x), half)), vtx);
        __m128i c = _mm_cvttps_epi32(v);
        // The comparison gives all ones in lanes where truncation went up, which read as an
        // integer is -1, so adding the mask takes one off exactly there.
        c = _mm_add_epi32(c, _mm_castps_si128(_mm_cmplt_ps(v, _mm_cvtepi32_ps(c))));
        const __m128i below = _mm_cmplt_epi32(c, vlo);
        // SSE2 has no minimum or maximum for signed 32-bit lanes, so each limit is a mask that
        // takes the limit where it is set and keeps c elsewhere.
        c = _mm_or_si128(_mm_and_si128(below, vlo), _mm_andnot_si128(below, c));
        const __m128i above = _mm_cmpgt_epi32(c, vhi);
        c = _mm_or_si128(_mm_and_si128(above, vhi), _mm_andnot_si128(above, c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), c);
    }
    // The start moves on with the output pointer, so the last zero to three columns are computed
    // from their true pixel positions.
    texelColumnsPortable(out + i, x0 + i, n - i, a, tx, lo, hi);
}

// Four pixels a step, channels in 16-bit lanes: dst * (255 - a) + 128 then / 255 as (v * 257) >> 16
// (the same value as mul255's (v + (v >> 8)) >> 8 for every v a byte product reaches), and the
// source added to the packed bytes (a premultiplied channel is at most its alpha, so no sum passes
// 255).
void blendRowSse2(uint32_t* dst, const uint32_t* src, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i half = _mm_set1_epi16(128);
    const __m128i by257 = _mm_set1_epi16(257);
    // Word 3 of each group of four is the pixel's inverse alpha, copied over all four lanes. The
    // largest sum, 255 * 255 + 128 = 65153, still fits an unsigned 16-bit lane. For d = 200 and an
    // inverse of 127, 25400 + 128 = 25528, and 25528 * 257 >> 16 is 100.
    auto scaled = [&](__m128i d, __m128i inverse) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(inverse, _MM_SHUFFLE(3, 3, 3, 3)),
                                                  _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(d, alpha), half), by257);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        // A full byte mask means all four pixels are opaque, so the source is stored without
        // reading the destination. One pixel that is not opaque sends the group through the full
        // arithmetic, which gives the opaque ones the same bytes.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(out, s);
            continue;
        }
        // A transparent premultiplied pixel is all zero.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
        const __m128i d = _mm_loadu_si128(out);
        // Flipping all bits of a byte gives 255 minus it, so the alpha byte now holds 255 - a. The
        // flipped colour bytes are ignored by scaled.
        const __m128i inverse = _mm_xor_si128(s, ones);
        const __m128i lo = scaled(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(inverse, zero));
        const __m128i hi = scaled(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(inverse, zero));
        _mm_storeu_si128(out, _mm_add_epi8(_mm_packus_epi16(lo, hi), s));
    }
    blendRowPortable(dst + i, src + i, n - i);
}

#endif

#if defined(HC_SPANS_AVX2)

// The SSE2 loop's arithmetic on eight pixels a step (unpacking and packing stay within each 128-bit
// half, so the halves come back in order); 255 - alpha is spread over a pixel's four 16-bit lanes by
// one byte shuffle per half.
__attribute__((target("avx2"), always_inline)) inline __m256i blendEight(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i by257 = _mm256_set1_epi16(257);
    const char z = static_cast<char>(0x80);  // a shuffle index giving a zero byte
    // Bytes 3 and 7 are the alphas of the first two pixels in each 128-bit half, and 11 and 15
    // those of the last two, matching the pixels that unpacklo and unpackhi take from d. The zero
    // byte after each index widens the alpha to 16 bits in the same shuffle.
    const __m256i alphaLo = _mm256_setr_epi8(3, z, 3, z, 3, z, 3, z, 7, z, 7, z, 7, z, 7, z,  //
                                             3, z, 3, z, 3, z, 3, z, 7, z, 7, z, 7, z, 7, z);
    const __m256i alphaHi = _mm256_setr_epi8(11, z, 11, z, 11, z, 11, z, 15, z, 15, z, 15, z, 15, z,  //
                                             11, z, 11, z, 11, z, 11, z, 15, z, 15, z, 15, z, 15, z);
    const __m256i inverse = _mm256_xor_si256(s, _mm256_set1_epi32(-1));
    const __m256i lo = _mm256_mulhi_epu16(
        _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_shuffle_epi8(inverse, alphaLo)), half),
        by257);
    const __m256i hi = _mm256_mulhi_epu16(
        _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_shuffle_epi8(inverse, alphaHi)), half),
        by257);
    return _mm256_add_epi8(_mm256_packus_epi16(lo, hi), s);
}

__attribute__((target("avx2"))) void blendRowAvx2(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_testc_si256(s, alphaMask)) {  // every alpha byte all ones
            _mm256_storeu_si256(out, s);
            continue;
        }
        if (_mm256_testz_si256(s, s)) continue;
        _mm256_storeu_si256(out, blendEight(s, _mm256_loadu_si256(out)));
    }
    if (i < n) {
        // The last one to seven pixels through masked loads and stores, which touch no memory past
        // the row (the masked-off source lanes read as zero).
        const __m256i mask =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        int* out = reinterpret_cast<int*>(dst + i);
        // Masked-off lanes load as zero, so the zero test depends only on pixels inside the row.
        // Whatever blendEight yields in those lanes is dropped by the masked store.
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask);
        if (!_mm256_testz_si256(s, s))
            _mm256_maskstore_epi32(out, mask, blendEight(s, _mm256_maskload_epi32(out, mask)));
    }
    // The compiler does not clear the upper halves itself in a function of its own target; the SSE
    // code after it would otherwise pay for them on some CPUs.
    _mm256_zeroupper();
}

// The texel words at eight columns (masked-off lanes read nothing and give zero).
__attribute__((target("avx2"), always_inline)) inline __m256i gatherEight(const uint32_t* texels,
                                                                          const int* columns) {
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns));
    // The scale of 4 turns texel indices into byte offsets. Indices are signed and not checked
    // against a row length, so each column must already lie within the texels, as the clamp in
    // texelColumns can ensure.
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), at, 4);
}

// Sets lane k to all ones when k < left: with left = 3, lanes 0, 1 and 2 are on and the other five
// off. A left of 0 gives an empty mask.
__attribute__((target("avx2"), always_inline)) inline __m256i tailMask(int left) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

__attribute__((target("avx2"), always_inline)) inline __m256i gatherMasked(const uint32_t* texels,
                                                                           const int* columns, __m256i mask) {
    const __m256i at = _mm256_maskload_epi32(columns, mask);
    // The zero vector passed first supplies the result for lanes whose mask is off. Their column
    // entries were not loaded either, so neither array is read for pixels past the end of the row.
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(texels), at, mask,
                                       4);
}

// Follows blendRowAvx2 step for step, with a gather in place of the source load, so a row blended
// this way gets the same bytes as one gathered first and blended afterwards.
__attribute__((target("avx2"))) void blendGatheredRowAvx2(uint32_t* dst, const uint32_t* texels,
                                                          const int* columns, int n) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = gatherEight(texels, columns + i);
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_testc_si256(s, alphaMask)) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        if (_mm256_testz_si256(s, s)) continue;
        _mm256_storeu_si256(out, blendEight(s, _mm256_loadu_si256(out)));
    }
    if (i < n) {
        const __m256i mask = tailMask(n - i);
        int* out = reinterpret_cast<int*>(dst + i);
        const __m256i s = gatherMasked(texels, columns + i, mask);
        if (!_mm256_testz_si256(s, s))
            _mm256_maskstore_epi32(out, mask, blendEight(s, _mm256_maskload_epi32(out, mask)));
    }
    _mm256_zeroupper();
}

// Copies without testing alpha: each destination pixel is overwritten, even by a transparent
// texel. The tail needs the masked store so that pixels beyond the row keep their value.
__attribute__((target("avx2"))) void copyGatheredRowAvx2(uint32_t* dst, const uint32_t* texels,
                                                         const int* columns, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), gatherEight(texels, columns + i));
    if (i < n) {
        const __m256i mask = tailMask(n - i);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask,
                               gatherMasked(texels, columns + i, mask));
    }
    _mm256_zeroupper();
}

__attribute__((target("avx2"))) void texelColumnsAvx2(int* out, int x0, int n, float a, float tx, int lo,
                                                      int hi) {
    const __m256 va = _mm256_set1_ps(a), vtx = _mm256_set1_ps(tx), half = _mm256_set1_ps(0.5f);
    const __m256i vlo = _mm256_set1_epi32(lo), vhi = _mm256_set1_epi32(hi), eight = _mm256_set1_epi32(8);
    __m256i x = _mm256_add_epi32(_mm256_set1_epi32(x0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    int i = 0;
    for (; i + 8 <= n; i += 8, x = _mm256_add_epi32(x, eight)) {
        const __m256 v = _mm256_add_ps(_mm256_mul_ps(va, _mm256_add_ps(_mm256_cvtepi32_ps(x), half)), vtx);
        // The value is already whole after the floor, so the conversion's own rounding mode cannot
        // change it. This takes the place of the correction step in the portable and SSE2
        // versions.
        const __m256i c = _mm256_cvtps_epi32(_mm256_floor_ps(v));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_min_epi32(_mm256_max_epi32(c, vlo), vhi));
    }
    // Comes before the tail call because the portable loop is compiled without the AVX2 target and
    // may use SSE instructions.
    _mm256_zeroupper();
    texelColumnsPortable(out + i, x0 + i, n - i, a, tx, lo, hi);
}

// mul255 in each 32-bit lane of values whose product is below 2^16 - 128 (bytes times bytes).
__attribute__((target("avx2"), always_inline)) inline __m256i mul255Lanes(__m256i x, __m256i y) {
    // The 16-bit multiply is enough because both inputs are bytes: the upper half of each 32-bit
    // lane is zero times zero, and 255 * 255 = 65025 fits the lower half. The sums after it have
    // the whole 32-bit lane to grow in.
    const __m256i t = _mm256_add_epi32(_mm256_mullo_epi16(x, y), _mm256_set1_epi32(128));
    return _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
}

// Eight coverage bytes (in 32-bit lanes) as premultiplied pixels of the colour r, g, b at opacity a.
__attribute__((target("avx2"), always_inline)) inline __m256i coverageSources(__m256i c, __m256i vr,
                                                                              __m256i vg, __m256i vb,
                                                                              __m256i va) {
    // As in the portable loop, opacity scales the coverage first and the colour follows from that
    // alpha, giving the same rounding. The shifts then place red lowest and alpha highest; r, g, b
    // and a must be bytes, or a channel would spill into its neighbour.
    const __m256i alpha = mul255Lanes(c, va);
    return _mm256_or_si256(
        _mm256_or_si256(mul255Lanes(vr, alpha), _mm256_slli_epi32(mul255Lanes(vg, alpha), 8)),
        _mm256_or_si256(_mm256_slli_epi32(mul255Lanes(vb, alpha), 16), _mm256_slli_epi32(alpha, 24)));
}

// Eight coverage bytes a step become their premultiplied pixels in the lanes and are blended there;
// the colour's lanes and the row's tail mask are made once for all the rows.
__attribute__((target("avx2"))) void blendCoverageRowsAvx2(uint32_t* dst, ptrdiff_t dstStride,
                                                           const uint8_t* coverage, ptrdiff_t coverageStride,
                                                           int n, int rows, unsigned r, unsigned g,
                                                           unsigned b, unsigned a) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i va = _mm256_set1_epi32(static_cast<int>(a)), vr = _mm256_set1_epi32(static_cast<int>(r));
    const __m256i vg = _mm256_set1_epi32(static_cast<int>(g)), vb = _mm256_set1_epi32(static_cast<int>(b));
    // Clearing the low three bits rounds down to a multiple of 8: n = 21 gives whole = 16 and left
    // = 5.
    const int whole = n & ~7, left = n - whole;
    const __m256i mask = tailMask(left);
    for (int row = 0; row < rows; ++row, dst += dstStride, coverage += coverageStride) {
        for (int i = 0; i < whole; i += 8) {
            uint64_t bytes;
            // Coverage rows can start at any address, and memcpy reads eight bytes without
            // requiring alignment. If they are all zero, the sources would be zero too and the
            // destination would stay as it is, so the group is skipped.
            std::memcpy(&bytes, coverage + i, 8);
            if (bytes == 0) continue;
            const __m256i s = coverageSources(
                _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(bytes))), vr, vg, vb, va);
            __m256i* out = reinterpret_cast<__m256i*>(dst + i);
            // An alpha of 255 needs both coverage and opacity at 255, so with a translucent colour
            // this branch is not taken.
            if (_mm256_testc_si256(s, alphaMask)) {
                _mm256_storeu_si256(out, s);
                continue;
            }
            _mm256_storeu_si256(out, blendEight(s, _mm256_loadu_si256(out)));
        }
        if (left) {
            uint64_t bytes = 0;
            // Gathers the remaining bytes one by one so that no coverage past the row is read.
            // Byte k lands at bits 8k and up, which the widening puts in lane k, the same order as
            // the memcpy above; the unused upper bytes stay zero.
            for (int k = 0; k < left; ++k) bytes |= static_cast<uint64_t>(coverage[whole + k]) << (8 * k);
            if (bytes == 0) continue;
            int* out = reinterpret_cast<int*>(dst + whole);
            const __m256i s = coverageSources(
                _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(bytes))), vr, vg, vb, va);
            _mm256_maskstore_epi32(out, mask, blendEight(s, _mm256_maskload_epi32(out, mask)));
        }
    }
    _mm256_zeroupper();
}

bool cpuHasAvx2() {
    // The function static asks the CPU once and reuses the answer in later calls.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

#if defined(HC_SPANS_NEON)

// Four pixels a step: dst * (255 - a) widened to 16 bits, divided by 255 with rounding as mul255
// does ((v + ((v + 128) >> 8) + 128) >> 8 is its (t + (t >> 8)) >> 8 with t = v + 128), and the
// source added to the narrowed bytes (no sum passes 255).
void blendRowNeon(uint32_t* dst, const uint32_t* src, int n) {
    static const uint8_t kAlphaIndex[16] = {3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
    const uint8x16_t alphaIndex = vld1q_u8(kAlphaIndex);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32x4_t s32 = vld1q_u32(src + i);
        const uint32x4_t alpha = vshrq_n_u32(s32, 24);
        // The smallest of the four alphas being 255 means that all are, so the group is a plain
        // store.
        if (vminvq_u32(alpha) == 255) {
            vst1q_u32(dst + i, s32);
            continue;
        }
        // The largest of the four words being zero means that all are, so the destination needs no
        // write.
        if (vmaxvq_u32(s32) == 0) continue;
        const uint8x16_t s = vreinterpretq_u8_u32(s32);
        const uint8x16_t d = vreinterpretq_u8_u32(vld1q_u32(dst + i));
        // The table lookup copies each pixel's inverted alpha byte over its four channels, ready
        // for a byte-by-byte multiply with d.
        const uint8x16_t inverse = vqtbl1q_u8(vmvnq_u8(s), alphaIndex);
        const uint16x8_t lo = vmull_u8(vget_low_u8(d), vget_low_u8(inverse));
        const uint16x8_t hi = vmull_high_u8(d, inverse);
        // The first step adds to each product its own rounded eighth-bit shift, and the second
        // rounds again while narrowing to bytes. For 200 * 127 = 25400, (25400 + 128) >> 8 is 99,
        // and (25499 + 128) >> 8 is 100, the value mul255 gives.
        const uint8x16_t scaled =
            vcombine_u8(vrshrn_n_u16(vrsraq_n_u16(lo, lo, 8), 8), vrshrn_n_u16(vrsraq_n_u16(hi, hi, 8), 8));
        vst1q_u32(dst + i, vreinterpretq_u32_u8(vaddq_u8(scaled, s)));
    }
    blendRowPortable(dst + i, src + i, n - i);
}

// Four columns a step, rounded towards minus infinity by the conversion itself.
void texelColumnsNeon(int* out, int x0, int n, float a, float tx, int lo, int hi) {
    static const int32_t kSteps[4] = {0, 1, 2, 3};
    const float32x4_t va = vdupq_n_f32(a), vtx = vdupq_n_f32(tx), half = vdupq_n_f32(0.5f);
    const int32x4_t vlo = vdupq_n_s32(lo), vhi = vdupq_n_s32(hi);
    int32x4_t x = vaddq_s32(vdupq_n_s32(x0), vld1q_s32(kSteps));
    int i = 0;
    for (; i + 4 <= n; i += 4, x = vaddq_s32(x, vdupq_n_s32(4))) {
        const float32x4_t v = vaddq_f32(vmulq_f32(va, vaddq_f32(vcvtq_f32_s32(x), half)), vtx);
        vst1q_s32(out + i, vminq_s32(vmaxq_s32(vcvtmq_s32_f32(v), vlo), vhi));
    }
    texelColumnsPortable(out + i, x0 + i, n - i, a, tx, lo, hi);
}

#endif

}  // namespace

// The portable and 128-bit answers are fixed when the program is built; only the wide one also
// depends on the CPU it runs on. The return after the switch covers a value outside the
// enumeration.
bool available(Impl impl) {
    switch (impl) {
        case Impl::Portable:
            return true;
        case Impl::Vector:
#if defined(HC_SPANS_SSE2) || defined(HC_SPANS_NEON)
            return true;
#else
            return false;
#endif
        case Impl::Wide:
#if defined(HC_SPANS_AVX2)
            return cpuHasAvx2();
#else
            return false;
#endif
    }
    return false;
}

// Tries paths from widest to narrowest. On x86 builds with the wide path, a CPU without AVX2 drops
// through to the SSE2 loop.
RowBlend rowBlend() {
#if defined(HC_SPANS_AVX2)
    if (cpuHasAvx2()) return &blendRowAvx2;
#endif
#if defined(HC_SPANS_SSE2)
    return &blendRowSse2;
#elif defined(HC_SPANS_NEON)
    return &blendRowNeon;
#else
    return &blendRowPortable;
#endif
}

void blendRow(uint32_t* dst, const uint32_t* src, int n) {
    static const RowBlend best = rowBlend();
    best(dst, src, n);
}

// A path that is not built falls through to the next narrower case. Wide is not checked against
// the CPU here, unlike in choose, so a caller must ask available first.
void blendRow(Impl impl, uint32_t* dst, const uint32_t* src, int n) {
    switch (impl) {
        case Impl::Wide:
#if defined(HC_SPANS_AVX2)
            return blendRowAvx2(dst, src, n);
#endif
        case Impl::Vector:
#if defined(HC_SPANS_SSE2)
            return blendRowSse2(dst, src, n);
#elif defined(HC_SPANS_NEON)
            return blendRowNeon(dst, src, n);
#endif
        case Impl::Portable:
            break;
    }
    blendRowPortable(dst, src, n);
}

namespace {

// The path asked for, or the next narrower one this build and CPU have (wide and vector are null
// where their path is not built).
template <typename F>
F choose(Impl impl, F wide, F vector, F portable) {
    if (impl == Impl::Wide && wide && available(Impl::Wide)) return wide;
    // A Wide request that was turned down above also arrives here, so it steps down one level at a
    // time. With a null vector entry it ends at the portable function.
    if (impl != Impl::Portable && vector) return vector;
    return portable;
}

#if defined(HC_SPANS_AVX2)
// The macro discards its argument where the path is not built, so the tables below can name
// functions that do not exist in this build. The same holds for the unused name in
// HC_SPANS_VECTOR. An argument must not contain a bare comma, which would split it in two.
#define HC_SPANS_WIDE(avx2) &avx2
#else
#define HC_SPANS_WIDE(avx2) nullptr
#endif
#if defined(HC_SPANS_SSE2)
#define HC_SPANS_VECTOR(sse2, neon) &sse2
#elif defined(HC_SPANS_NEON)
#define HC_SPANS_VECTOR(sse2, neon) &neon
#else
#define HC_SPANS_VECTOR(sse2, neon) nullptr
#endif

using GatheredRow = void (*)(uint32_t* dst, const uint32_t* texels, const int* columns, int n);

GatheredRow gatheredBlend(Impl impl) {
    // The type is spelled out because an argument may be nullptr, from which F cannot be deduced.
    return choose<GatheredRow>(
        impl, HC_SPANS_WIDE(blendGatheredRowAvx2),
        HC_SPANS_VECTOR(blendGatheredInChunks<&blendRowSse2>, blendGatheredInChunks<&blendRowNeon>),
        &blendGatheredRowPortable);
}

GatheredRow gatheredCopy(Impl impl) {
    // The 128-bit paths have no gathering copy of their own, so a Vector request gets the portable
    // loop, even though available reports Vector as present.
    return choose<GatheredRow>(impl, HC_SPANS_WIDE(copyGatheredRowAvx2), nullptr, &copyGatheredRowPortable);
}

using Columns = void (*)(int* out, int x0, int n, float a, float tx, int lo, int hi);

Columns columnsPath(Impl impl) {
    return choose<Columns>(impl, HC_SPANS_WIDE(texelColumnsAvx2),
                           HC_SPANS_VECTOR(texelColumnsSse2, texelColumnsNeon), &texelColumnsPortable);
}

using CoverageRows = void (*)(uint32_t* dst, ptrdiff_t dstStride, const uint8_t* coverage,
                              ptrdiff_t coverageStride, int n, int rows, unsigned r, unsigned g, unsigned b,
                              unsigned a);

// The portable choice uses the same chunked template as the 128-bit ones, with only the row blend
// swapped; the wide version builds its sources in the vector lanes and needs no buffer.
CoverageRows coveragePath(Impl impl) {
    return choose<CoverageRows>(
        impl, HC_SPANS_WIDE(blendCoverageRowsAvx2),
        HC_SPANS_VECTOR(blendCoverageInChunks<&blendRowSse2>, blendCoverageInChunks<&blendRowNeon>),
        &blendCoverageInChunks<&blendRowPortable>);
}

}  // namespace

void blendCoverageRows(uint32_t* dst, ptrdiff_t dstStride, const uint8_t* coverage, ptrdiff_t coverageStride,
                       int n, int rows, unsigned r, unsigned g, unsigned b, unsigned a) {
    // Asking for Wide here means the widest path there is, since choose steps down when AVX2 is
    // absent. The static keeps the result, so later calls cost one indirect call.
    static const CoverageRows best = coveragePath(Impl::Wide);
    best(dst, dstStride, coverage, coverageStride, n, rows, r, g, b, a);
}

void blendCoverageRows(Impl impl, uint32_t* dst, ptrdiff_t dstStride, const uint8_t* coverage,
                       ptrdiff_t coverageStride, int n, int rows, unsigned r, unsigned g, unsigned b,
                       unsigned a) {
    coveragePath(impl)(dst, dstStride, coverage, coverageStride, n, rows, r, g, b, a);
}

void texelColumns(int* out, int x0, int n, float a, float tx, int lo, int hi) {
    static const Columns best = columnsPath(Impl::Wide);
    best(out, x0, n, a, tx, lo, hi);
}

void texelColumns(Impl impl, int* out, int x0, int n, float a, float tx, int lo, int hi) {
    columnsPath(impl)(out, x0, n, a, tx, lo, hi);
}

void blendGatheredRow(uint32_t* dst, const uint32_t* texels, const int* columns, int n) {
    static const GatheredRow best = gatheredBlend(Impl::Wide);
    best(dst, texels, columns, n);
}

void blendGatheredRow(Impl impl, uint32_t* dst, const uint32_t* texels, const int* columns, int n) {
    gatheredBlend(impl)(dst, texels, columns, n);
}

void copyGatheredRow(uint32_t* dst, const uint32_t* texels, const int* columns, int n) {
    static const GatheredRow best = gatheredCopy(Impl::Wide);
    best(dst, texels, columns, n);
}

void copyGatheredRow(Impl impl, uint32_t* dst, const uint32_t* texels, const int* columns, int n) {
    gatheredCopy(impl)(dst, texels, columns, n);
}

}  // namespace spans
}  // namespace engine
