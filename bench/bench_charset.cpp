// GBK <-> UTF-8 through the compiled-in CP936 tables, with glibc iconv as the baseline, over a player
// name (one fixed 32-byte field) and a chat-sized text.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <chrono>
#include <string>

#include "hall/core/Charset.h"

namespace {

std::string gbkText(size_t bytes) {
    // A mix of ASCII and two-byte characters, as names and notices carry.
    static const char unit[] =
        "\xB0\xA1\xC2\xE9\xBD\xAB"
        "ab\xD6\xD0\xCE\xC4"
        "12";
    std::string s;
    while (s.size() + sizeof(unit) - 1 <= bytes) s += unit;
    return s;
}

void BM_CharsetGbkToUtf8(benchmark::State& state) {
    const std::string in = gbkText(size_t(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Charset::convertText(Charset::GBK_TO_UTF8, in.data(), long(in.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

void BM_CharsetUtf8ToGbk(benchmark::State& state) {
    const std::string gbk = gbkText(size_t(state.range(0)));
    const std::string in = Charset::convertText(Charset::GBK_TO_UTF8, gbk.data(), long(gbk.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Charset::convertText(Charset::UTF8_TO_GBK, in.data(), long(in.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

void BM_IconvGbkToUtf8(benchmark::State& state) {
    std::string in = gbkText(size_t(state.range(0)));
    iconv_t cd = iconv_open("UTF-8", "CP936");
    std::string out(in.size() * 2 + 16, '\0');
    for (auto _ : state) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* src = &in[0];
        size_t srcLeft = in.size();
        char* dst = &out[0];
        size_t dstLeft = out.size();
        iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        benchmark::DoNotOptimize(dst);
    }
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

// Ours and iconv interleaved in one loop, so that a loaded machine slows both alike; "ratio" is our
// time over iconv's (goal: at most 1.5). Both produce a std::string, as the callers need one.
void BM_GbkToUtf8Ratio(benchmark::State& state) {
    std::string in = gbkText(size_t(state.range(0)));
    iconv_t cd = iconv_open("UTF-8", "CP936");
    double oursNs = 0, iconvNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::string ours = Charset::convertText(Charset::GBK_TO_UTF8, in.data(), long(in.size()));
        benchmark::DoNotOptimize(ours.data());
        auto t1 = std::chrono::steady_clock::now();
        std::string out(in.size() * 3, '\0');
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* src = &in[0];
        size_t srcLeft = in.size();
        char* dst = &out[0];
        size_t dstLeft = out.size();
        iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.resize(out.size() - dstLeft);
        benchmark::DoNotOptimize(out.data());
        auto t2 = std::chrono::steady_clock::now();
        if (ours != out) {
            state.SkipWithError("the texts differ from iconv's");
            break;
        }
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        iconvNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    iconv_close(cd);
    const double n = double(state.iterations());
    state.counters["ours_ns"] = oursNs / n;
    state.counters["iconv_ns"] = iconvNs / n;
    state.counters["ratio"] = iconvNs > 0 ? oursNs / iconvNs : 0;
}

}  // namespace

BENCHMARK(BM_GbkToUtf8Ratio)->Arg(32)->Arg(1024)->Arg(65536);
BENCHMARK(BM_CharsetGbkToUtf8)->Arg(32)->Arg(1024);
BENCHMARK(BM_CharsetUtf8ToGbk)->Arg(32)->Arg(1024);
BENCHMARK(BM_IconvGbkToUtf8)->Arg(32)->Arg(1024);

BENCHMARK_MAIN();
