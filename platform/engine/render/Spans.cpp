#include "platform/engine/render/Spans.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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
        if (a == 255)
            dst[i] = s;
        else if (a != 0)
            dst[i] = blendPixel(dst[i], s);
    }
}

#if defined(HC_SPANS_SSE2)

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
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(out, s);
            continue;
        }
        // A transparent premultiplied pixel is all zero.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
        const __m128i d = _mm_loadu_si128(out);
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
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask);
        if (!_mm256_testz_si256(s, s))
            _mm256_maskstore_epi32(out, mask, blendEight(s, _mm256_maskload_epi32(out, mask)));
    }
    // The compiler does not clear the upper halves itself in a function of its own target; the SSE
    // code after it would otherwise pay for them on some CPUs.
    _mm256_zeroupper();
}

bool cpuHasAvx2() {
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
        if (vminvq_u32(alpha) == 255) {
            vst1q_u32(dst + i, s32);
            continue;
        }
        if (vmaxvq_u32(s32) == 0) continue;
        const uint8x16_t s = vreinterpretq_u8_u32(s32);
        const uint8x16_t d = vreinterpretq_u8_u32(vld1q_u32(dst + i));
        const uint8x16_t inverse = vqtbl1q_u8(vmvnq_u8(s), alphaIndex);
        const uint16x8_t lo = vmull_u8(vget_low_u8(d), vget_low_u8(inverse));
        const uint16x8_t hi = vmull_high_u8(d, inverse);
        const uint8x16_t scaled =
            vcombine_u8(vrshrn_n_u16(vrsraq_n_u16(lo, lo, 8), 8), vrshrn_n_u16(vrsraq_n_u16(hi, hi, 8), 8));
        vst1q_u32(dst + i, vreinterpretq_u32_u8(vaddq_u8(scaled, s)));
    }
    blendRowPortable(dst + i, src + i, n - i);
}

#endif

}  // namespace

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

}  // namespace spans
}  // namespace engine
