// The renderer's row blend against source-over computed here in exact integers: each channel
// s + round(d * (255 - a) / 255), halves rounded up, for premultiplied sources. Every path this build
// and CPU have runs (the portable one always), over rows whose groups of four and of eight are all
// opaque, all transparent or mixed, at lengths and offsets that leave tails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/render/Spans.h"

using engine::spans::Impl;

namespace {

// round(v / 255) for v >= 0, halves up: floor((2v + 255) / 510).
unsigned divideRounded(unsigned v) {
    return (2 * v + 255) / 510;
}

uint32_t sourceOver(uint32_t d, uint32_t s) {
    const unsigned inverse = 255 - (s >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned c = ((s >> shift) & 0xFF) + divideRounded(((d >> shift) & 0xFF) * inverse);
        out |= static_cast<uint32_t>(c) << shift;
    }
    return out;
}

// A premultiplied pixel: colour channels at most the alpha.
uint32_t premultipliedPixel(std::mt19937& rng, unsigned a) {
    uint32_t p = static_cast<uint32_t>(a) << 24;
    for (int shift = 0; shift < 24; shift += 8) p |= (a ? rng() % (a + 1) : 0u) << shift;
    return p;
}

// A coverage byte's source pixel in a straight colour at an opacity (c[3]).
uint32_t coverageSource(unsigned coverage, const unsigned (&c)[4]) {
    const unsigned a = divideRounded(coverage * c[3]);
    return divideRounded(c[0] * a) | divideRounded(c[1] * a) << 8 | divideRounded(c[2] * a) << 16 | a << 24;
}

std::vector<Impl> impls() {
    std::vector<Impl> all;
    for (Impl impl : {Impl::Portable, Impl::Vector, Impl::Wide})
        if (engine::spans::available(impl)) all.push_back(impl);
    return all;
}

const char* nameOf(Impl impl) {
    return impl == Impl::Wide ? "wide" : impl == Impl::Vector ? "vector" : "portable";
}

TEST(RowBlend, EverySourceAlphaOverEveryDestinationByte) {
    // Source alpha a and destination byte d in all four channels, for every pair; colour channels of
    // the source take the extremes and a middle value.
    for (Impl impl : impls()) {
        SCOPED_TRACE(nameOf(impl));
        for (unsigned a = 0; a < 256; ++a) {
            std::vector<uint32_t> src(256), dst(256), want(256);
            for (unsigned d = 0; d < 256; ++d) {
                const unsigned c = d % 3 == 0 ? 0 : d % 3 == 1 ? a : a / 2;
                src[d] = c | (a - c / 2) << 8 | (c / 3) << 16 | a << 24;
                dst[d] = d * 0x01010101u;
                want[d] = sourceOver(dst[d], src[d]);
            }
            engine::spans::blendRow(impl, dst.data(), src.data(), 256);
            for (unsigned d = 0; d < 256; ++d)
                ASSERT_EQ(dst[d], want[d]) << "alpha " << a << " destination " << d << " source " << src[d];
        }
    }
}

TEST(RowBlend, RowsOfOpaqueTransparentAndMixedGroupsAtEveryLengthAndOffset) {
    std::mt19937 rng(11);
    // Each group of four source pixels is of one kind: 0 all opaque, 1 all transparent, 2 mixed
    // alphas, 3 translucent but for one opaque pixel, 4 transparent but for one translucent pixel;
    // pairs of groups 0 and of groups 1 make the same kinds of groups of eight.
    const int kinds[] = {0, 1, 2, 3, 4, 2, 0, 0, 1, 1, 3, 4, 2, 0};
    std::vector<uint32_t> src, below;
    for (int kind : kinds) {
        for (int k = 0; k < 4; ++k) {
            unsigned a = 0;
            if (kind == 0 || (kind == 3 && k == 2))
                a = 255;
            else if (kind == 2)
                a = rng() % 256;
            else if (kind == 3 || (kind == 4 && k == 1))
                a = 1 + rng() % 254;
            src.push_back(premultipliedPixel(rng, a));
        }
    }
    for (size_t i = 0; i < src.size() + 8; ++i) below.push_back(static_cast<uint32_t>(rng()));
    for (Impl impl : impls()) {
        SCOPED_TRACE(nameOf(impl));
        for (int offset = 0; offset < 4; ++offset) {
            for (int n = 0; n + offset <= static_cast<int>(src.size()); ++n) {
                std::vector<uint32_t> dst = below;
                engine::spans::blendRow(impl, dst.data() + 3, src.data() + offset, n);
                for (size_t i = 0; i < dst.size(); ++i) {
                    const bool inside = i >= 3 && i < static_cast<size_t>(3 + n);
                    const uint32_t want = inside ? sourceOver(below[i], src[offset + i - 3]) : below[i];
                    ASSERT_EQ(dst[i], want) << "offset " << offset << " length " << n << " at " << i;
                }
            }
        }
    }
}

TEST(RowBlend, PremultipliesStraightTexelsRoundedToNearest) {
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c) {
            const uint8_t texel[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c),
                                      static_cast<uint8_t>(c / 2), static_cast<uint8_t>(a)};
            const uint32_t want = divideRounded(c * a) | divideRounded((255 - c) * a) << 8 |
                                  divideRounded(c / 2 * a) << 16 | a << 24;
            ASSERT_EQ(engine::spans::premultiplied(texel), want) << "alpha " << a << " channel " << c;
        }
}

TEST(RowBlend, GatheredTexelsAndCoverageAtEveryLength) {
    // A row of texels with opaque, transparent and translucent runs, picked through columns that
    // repeat, skip and run backwards (a magnified, minified or mirrored picture), and a row of coverage
    // with zero, full and partial runs, in a few colours: against source-over of each pixel.
    std::mt19937 rng(5);
    std::vector<uint32_t> texels;
    for (int i = 0; i < 96; ++i) {
        const int run = (i / 8) % 4;
        texels.push_back(premultipliedPixel(rng, run == 0 ? 255u : run == 1 ? 0u : rng() % 256));
    }
    std::vector<int> columns;
    for (int i = 0; i < 80; ++i)
        columns.push_back(i < 20 ? i / 2 : i < 40 ? 10 + (i - 20) * 3 : 95 - (i - 40) * 2);
    std::vector<uint8_t> coverage;
    for (int i = 0; i < 80; ++i)
        coverage.push_back(static_cast<uint8_t>(i % 24 < 8 ? 0 : i % 24 < 16 ? 255 : rng()));
    const unsigned colours[][4] = {
        {255, 255, 255, 255}, {255, 255, 255, 127}, {30, 200, 90, 255}, {10, 0, 250, 3}};
    std::vector<uint32_t> below;
    for (int i = 0; i < 88; ++i) below.push_back(static_cast<uint32_t>(rng()) | 0xFF000000u);
    for (Impl impl : impls()) {
        SCOPED_TRACE(nameOf(impl));
        for (int n = 0; n <= 80; ++n) {
            std::vector<uint32_t> blended = below, copied = below;
            engine::spans::blendGatheredRow(impl, blended.data() + 3, texels.data(), columns.data(), n);
            engine::spans::copyGatheredRow(impl, copied.data() + 3, texels.data(), columns.data(), n);
            for (int i = 0; i < static_cast<int>(below.size()); ++i) {
                const bool inside = i >= 3 && i < 3 + n;
                const uint32_t texel = inside ? texels[static_cast<size_t>(columns[i - 3])] : 0;
                ASSERT_EQ(blended[i], inside ? sourceOver(below[i], texel) : below[i])
                    << "length " << n << " at " << i;
                ASSERT_EQ(copied[i], inside ? texel : below[i]) << "length " << n << " at " << i;
            }
            for (const auto& c : colours) {
                std::vector<uint32_t> dst = below;
                engine::spans::blendCoverageRows(impl, dst.data() + 3, 0, coverage.data(), 0, n, 1, c[0],
                                                 c[1], c[2], c[3]);
                for (int i = 0; i < static_cast<int>(below.size()); ++i) {
                    const bool inside = i >= 3 && i < 3 + n;
                    const uint32_t src = inside ? coverageSource(coverage[static_cast<size_t>(i - 3)], c) : 0;
                    ASSERT_EQ(dst[i], inside ? sourceOver(below[i], src) : below[i])
                        << "colour alpha " << c[3] << " length " << n << " at " << i;
                }
            }
        }
        // Rows running upwards in both, as the renderer hands a glyph's rows over: 5 rows of 11 pixels,
        // from the eighth row of a 14-pixel-wide target up, from the fifth row of coverage 16 wide up.
        std::vector<uint8_t> block(16 * 6);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i % 7 == 0 ? 0 : i * 37);
        std::vector<uint32_t> target(14 * 9);
        for (size_t i = 0; i < target.size(); ++i)
            target[i] = below[i % below.size()] ^ static_cast<uint32_t>(i);
        std::vector<uint32_t> want = target;
        const unsigned colour[4] = {250, 120, 0, 200};
        for (int k = 0; k < 5; ++k)
            for (int i = 0; i < 11; ++i) {
                uint32_t& w = want[static_cast<size_t>((7 - k) * 14 + 2 + i)];
                w = sourceOver(w, coverageSource(block[static_cast<size_t>((4 - k) * 16 + i)], colour));
            }
        engine::spans::blendCoverageRows(impl, target.data() + 7 * 14 + 2, -14, block.data() + 4 * 16, -16,
                                         11, 5, colour[0], colour[1], colour[2], colour[3]);
        EXPECT_EQ(target, want);
    }
}

TEST(RowBlend, TexelColumnsAreTheFloorsOfThePixelCentres) {
    // Scales that magnify, minify, mirror and nearly keep one texel a pixel, offsets that put centres
    // on and beside texel edges, and clamps on both sides.
    const float scales[] = {1.0f, 0.85f, 1.0f / 0.85f, 3.0f, -1.0f, -0.5f, 0.9999999f, 1e-3f};
    const float offsets[] = {0.0f, -0.5f, 0.5f, 7.25f, -130.0f, 1000.5f};
    for (Impl impl : impls()) {
        SCOPED_TRACE(nameOf(impl));
        for (float a : scales)
            for (float tx : offsets)
                for (int x0 : {-40, 0, 13}) {
                    std::vector<int> out(77, -7);
                    engine::spans::texelColumns(impl, out.data(), x0, 75, a, tx, 2, 60);
                    for (int i = 0; i < 75; ++i) {
                        const float v = a * (static_cast<float>(x0 + i) + 0.5f) + tx;
                        const int want = std::min(60, std::max(2, static_cast<int>(std::floor(v))));
                        ASSERT_EQ(out[static_cast<size_t>(i)], want)
                            << "scale " << a << " offset " << tx << " at " << i;
                    }
                    ASSERT_EQ(out[75], -7);
                }
    }
}

}  // namespace
