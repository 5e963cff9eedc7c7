// Throughput of the transport's transformations: AES-128 ECB (hardware, and the paths without AES
// instructions: vector permute, tables and both together, also against OpenSSL's software AES), CRC-32, and
// deflate + inflate of record-sized payloads.

#include <benchmark/benchmark.h>

// AES_encrypt / AES_decrypt: OpenSSL's block functions without AES instructions, the yardstick of the
// portable path (deprecated for applications, kept by OpenSSL 3).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "network/util/CBuffer.h"
#include "network/util/CCRC_32.h"
#include "network/util/CFlate.h"
#include "network/util/CRijndael.h"

namespace {

// Random bytes, or record-like bytes: 64-byte records of little-endian ints (ids, small counters,
// zero fields) and a zero-padded name, as the servers' records look.
std::vector<unsigned char> sampleBytes(size_t n, bool recordLike) {
    std::vector<unsigned char> v(n, 0);
    // A xorshift generator with a fixed seed, so each run measures the same bytes. The seed must
    // not be 0, because the shifts and XORs would then yield 0 forever.
    uint32_t x = 0x12345678u;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    for (size_t i = 0; i < n; ++i) {
        if (!recordLike) {
            // Takes the top byte of each 32-bit value.
            v[i] = static_cast<unsigned char>(next() >> 24);
            continue;
        }
        const size_t at = i % 64;
        const size_t record = i / 64;
        // Bytes 0 to 3 hold the id, low byte first: record 0 has 100000, stored as a0 86 01 00.
        // Byte 4 is a counter from 0 to 99, and a name of 6 to 13 letters starts at byte 32.
        // Positions no branch matches keep the zero the vector was filled with.
        if (at < 4)
            v[i] = static_cast<unsigned char>((100000 + record) >> (8 * at));
        else if (at < 8)
            v[i] = at == 4 ? static_cast<unsigned char>(next() % 100) : 0;
        else if (at >= 32 && at < 32 + 6 + record % 8)
            v[i] = static_cast<unsigned char>('a' + next() % 26);
    }
    return v;
}

void BM_Aes128Ecb(benchmark::State& state, CRijndael::Impl impl, bool forward) {
    CRijndael aes;
    // The path is chosen before the key is set, here and in aesPortableRatio, so the key is set up
    // for the path being measured. A path this CPU cannot run is reported as an error instead of
    // timed.
    if (!aes.select(impl)) {
        state.SkipWithError("this CPU lacks the instructions of that path");
        return;
    }
    const unsigned char key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                   0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    aes.set_key(key, 128);
    const size_t n = static_cast<size_t>(state.range(0));
    // The output has room for one block more than the input. Decryption runs on the same random
    // bytes, as any whole blocks are valid ECB input.
    std::vector<unsigned char> in = sampleBytes(n, false), out(n + 16);
    uint32_t outLen = 0;
    for (auto _ : state) {
        if (forward)
            aes.AesEncrypt(in.data(), static_cast<uint32_t>(n), out.data(), outLen);
        else
            aes.AesDecrypt(in.data(), static_cast<uint32_t>(n), out.data(), outLen);
        // Together these make the compiler assume the output is read, so the work cannot be
        // dropped as unused.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

BENCHMARK_CAPTURE(BM_Aes128Ecb, EncryptHardware, CRijndael::Impl::Hardware, true)->Arg(2048)->Arg(65536);
BENCHMARK_CAPTURE(BM_Aes128Ecb, DecryptHardware, CRijndael::Impl::Hardware, false)->Arg(2048)->Arg(65536);
BENCHMARK_CAPTURE(BM_Aes128Ecb, EncryptPortable, CRijndael::Impl::Portable, true)->Arg(2048)->Arg(65536);
BENCHMARK_CAPTURE(BM_Aes128Ecb, DecryptPortable, CRijndael::Impl::Portable, false)->Arg(2048)->Arg(65536);
BENCHMARK_CAPTURE(BM_Aes128Ecb, EncryptVectorPermute, CRijndael::Impl::VectorPermute, true)
    ->Arg(2048)
    ->Arg(65536);
BENCHMARK_CAPTURE(BM_Aes128Ecb, DecryptVectorPermute, CRijndael::Impl::VectorPermute, false)
    ->Arg(2048)
    ->Arg(65536);
BENCHMARK_CAPTURE(BM_Aes128Ecb, EncryptTables, CRijndael::Impl::Tables, true)->Arg(2048)->Arg(65536);
BENCHMARK_CAPTURE(BM_Aes128Ecb, DecryptTables, CRijndael::Impl::Tables, false)->Arg(2048)->Arg(65536);
BENCHMARK_CAPTURE(BM_Aes128Ecb, EncryptVectorAndTables, CRijndael::Impl::VectorAndTables, true)
    ->Arg(2048)
    ->Arg(65536);
BENCHMARK_CAPTURE(BM_Aes128Ecb, DecryptVectorAndTables, CRijndael::Impl::VectorAndTables, false)
    ->Arg(2048)
    ->Arg(65536);

// The three paths without AES instructions (vector permute, tables, and both kinds of lanes in one
// loop) and OpenSSL's software AES over the same blocks, interleaved in one loop so that a loaded
// machine slows all alike: "ratio" is the vector path's time over OpenSSL's, "tables_ratio" and
// "mixed_ratio" the table path's and the mixed path's; "over_tables" is the table path's time over the
// vector path's and "mixed_over_tables" over the mixed path's (above 1: faster than the tables).
void aesPortableRatio(benchmark::State& state, bool forward) {
    const unsigned char key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                   0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    // Each path has its own cipher object, as the implementation is selected per object, and its
    // own running total in ns.
    struct Path {
        CRijndael::Impl impl;
        CRijndael aes;
        std::vector<unsigned char> out;
        double ns = 0;
    };
    // The order matters: the totals are read back by index after the loop. ns is left out of the
    // lists and starts at 0.
    Path paths[3] = {{CRijndael::Impl::VectorPermute, {}, {}},
                     {CRijndael::Impl::Tables, {}, {}},
                     {CRijndael::Impl::VectorAndTables, {}, {}}};
    for (Path& p : paths) {
        // All three paths are needed for the ratios, so one that cannot be selected ends the whole
        // benchmark.
        if (!p.aes.select(p.impl)) {
            state.SkipWithError("no byte shuffle on this CPU");
            return;
        }
        p.aes.set_key(key, 128);
    }
    AES_KEY ref;
    // OpenSSL uses a different key schedule for each direction, so the setup has to match the
    // block function called in theirs. Both return 0 on success.
    if ((forward ? AES_set_encrypt_key(key, 128, &ref) : AES_set_decrypt_key(key, 128, &ref)) != 0) {
        state.SkipWithError("OpenSSL refused the key");
        return;
    }
    const size_t n = static_cast<size_t>(state.range(0));
    // theirs steps through the buffers 16 bytes at a time; with n = 20 its second block would
    // cover bytes 16 to 31 and run past the end.
    if (n % 16 != 0 || n > (size_t{1} << 20)) {
        state.SkipWithError("whole blocks up to 1 MiB");
        return;
    }
    std::vector<unsigned char> in = sampleBytes(n, false), refOut(n);
    uint32_t outLen = 0;
    auto ours = [&](Path& p) {
        if (forward)
            p.aes.AesEncrypt(in.data(), static_cast<uint32_t>(n), p.out.data(), outLen);
        else
            p.aes.AesDecrypt(in.data(), static_cast<uint32_t>(n), p.out.data(), outLen);
    };
    auto theirs = [&] {
        // OpenSSL's functions handle one block per call. In ECB mode blocks are independent, so
        // this plain loop gives the same result as one call over the whole buffer.
        for (size_t i = 0; i < n; i += 16) {
            if (forward)
                AES_encrypt(in.data() + i, refOut.data() + i, &ref);
            else
                AES_decrypt(in.data() + i, refOut.data() + i, &ref);
        }
    };
    // An untimed pass produces the reference output, and each path must match it before any timing
    // starts. A fast but wrong path would make the ratios meaningless.
    theirs();
    for (Path& p : paths) {
        // Sized before the first call and outside the timed loop, so allocation is not measured.
        // Just the first n bytes are compared, since the buffer is one block longer than the
        // reference.
        p.out.resize(n + 16);
        ours(p);
        if (std::memcmp(p.out.data(), refOut.data(), n) != 0) {
            state.SkipWithError("the paths without AES instructions and OpenSSL disagree");
            return;
        }
    }
    double theirsNs = 0;
    // The clobber comes before the second clock reading, so the compiler has to treat the output
    // as written by then.
    auto timed = [](auto&& run) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        for (Path& p : paths) p.ns += timed([&] { ours(p); });
        theirsNs += timed(theirs);
    }
    // Bytes per nanosecond equal GB per second: 65536 bytes over 1000 iterations in 32768000 ns
    // give 2.
    const double bytes = static_cast<double>(n) * static_cast<double>(state.iterations());
    const double vpermNs = paths[0].ns, tablesNs = paths[1].ns, mixedNs = paths[2].ns;
    auto over = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["vperm_GBps"] = over(bytes, vpermNs);
    state.counters["tables_GBps"] = over(bytes, tablesNs);
    state.counters["mixed_GBps"] = over(bytes, mixedNs);
    state.counters["openssl_GBps"] = over(bytes, theirsNs);
    state.counters["ratio"] = over(vpermNs, theirsNs);
    state.counters["tables_ratio"] = over(tablesNs, theirsNs);
    state.counters["mixed_ratio"] = over(mixedNs, theirsNs);
    // The table time is on top here, the reverse of the ratios against OpenSSL: 300 ns for tables
    // and 200 ns for the vector path give 1.5.
    state.counters["over_tables"] = over(tablesNs, vpermNs);
    state.counters["mixed_over_tables"] = over(tablesNs, mixedNs);
}

void BM_Aes128EcbEncryptPortableRatio(benchmark::State& s) {
    aesPortableRatio(s, true);
}
void BM_Aes128EcbDecryptPortableRatio(benchmark::State& s) {
    aesPortableRatio(s, false);
}
// 64 bytes are just four blocks, so the cost of a call weighs more there than at the larger sizes.
BENCHMARK(BM_Aes128EcbEncryptPortableRatio)->Arg(64)->Arg(2048)->Arg(65536);
BENCHMARK(BM_Aes128EcbDecryptPortableRatio)->Arg(64)->Arg(2048)->Arg(65536);

void BM_Crc32(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const std::vector<unsigned char> in = sampleBytes(n, false);
    for (auto _ : state) {
        CCRC_32 crc;  // the codec makes one per frame
        // The checksum is handed to DoNotOptimize because nothing else uses it, and the
        // calculation could otherwise be removed.
        benchmark::DoNotOptimize(crc.CalcCRC(in.data(), static_cast<uint32_t>(n)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
BENCHMARK(BM_Crc32)->Arg(256)->Arg(2048)->Arg(65536);

void BM_DeflateInflate(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    // Record-like bytes, because random ones hardly compress and would say little about real
    // payloads.
    const std::vector<unsigned char> in = sampleBytes(n, true);
    // Both buffers live across the iterations, and packed is read once more after the loop for the
    // ratio.
    CBuffer packed, unpacked;
    for (auto _ : state) {
        // Inflate works on what Deflate just produced and is not run if that failed.
        if (!CFlate::Deflate(packed, in.data(), static_cast<uint32_t>(n)) ||
            !CFlate::Inflate(unpacked, packed.GetBuffer(0), packed.GetBufferLen(), 1 << 20)) {
            state.SkipWithError("zlib round trip failed");
            return;
        }
        benchmark::DoNotOptimize(unpacked.GetBuffer(0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
    // Packed size over plain size, so smaller is better: 2048 bytes packed into 512 give 0.25.
    state.counters["ratio"] = static_cast<double>(packed.GetBufferLen()) / static_cast<double>(n);
}
BENCHMARK(BM_DeflateInflate)->Arg(256)->Arg(2048)->Arg(65536);

}  // namespace

BENCHMARK_MAIN();
