// The network client: frame codec against zlib and OpenSSL's AES on the same bytes, and a request/reply
// round trip over loopback through the client with a frame loop stepping as fast as it can, and the
// cost of an idle client.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "network/client/MCAsyncNobTask.h"
#include "network/client/MCClient.h"
#include "network/client/MCClientImpl.h"
#include "network/client/protobuf_codec.h"
#include "network/util/CBuffer.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "testing/netutil/Bytes.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"
#include "testing/wire/WireServer.h"

namespace {

namespace wire = testing_support::wire;

// Times building and parsing client frames against the same deflate and AES work done directly
// with zlib and OpenSSL, then times requests over a loopback connection and the CPU use of an idle
// one. Sink receives the codec's results through delegate callbacks, Yardstick does the direct
// work, and serverFrame supplies the decode benchmarks with a frame whose payload both sides can
// open. They share the one key below, which is what lets Yardstick decrypt a payload the codec
// encrypted. LoopbackClient holds the server and client of the last two benchmarks, and its open()
// has to succeed before the client is used.
const std::string kKey = wire::patternBytes(128, 99);
// Built from kKey, so it has to stay below it: objects at namespace scope in one file are
// initialised in order of definition.
const std::vector<uint8_t> kKeyTable(kKey.begin(), kKey.end());

// A record like the servers' fixed-size structures: words and GBK-like text, zero-padded.
std::string recordOf(size_t n) {
    // Starts as all zeros; a quarter of the way in comes n/3 bytes of text, and the rest stays
    // zero. For n = 64 the words fill bytes 0 to 15, the text bytes 16 to 36, and bytes 37 to 63
    // are padding.
    std::string r(n, '\0');
    std::string text = wire::patternBytes(n / 3, 5, true);
    std::copy(text.begin(), text.end(), r.begin() + static_cast<long>(n / 4));
    // Sets just the first byte of each 4-byte word, cut to its low 8 bits: 0, 52, 104, 156 for n =
    // 64, while i = 20 would give 260, stored as 4.
    for (size_t i = 0; i + 4 <= n / 4; i += 4) r[i] = static_cast<char>(i * 13);
    return r;
}

// Both callbacks take ownership of the buffer they are handed and free it on return, so nothing
// piles up over the iterations.
class Sink : public zv::mobile_proxy::protobuf_codec_delegate {
public:
    // The decoded bytes are dropped and just the count is kept; the decode benchmarks compare it
    // with the iteration count.
    void onProtobufDecodeSuccess(int, CBuffer* data, int, int, bool) override {
        std::unique_ptr<CBuffer> owned(data);
        ++decoded;
    }
    void onProtobufEncodeSuccess(CBuffer* frame) override {
        std::unique_ptr<CBuffer> owned(frame);
        // Copied because the buffer dies with this call. The string keeps its capacity, so frames
        // of equal size stop allocating after the first ones.
        last.assign(reinterpret_cast<const char*>(owned->GetBuffer(0)), owned->GetBufferLen());
    }
    std::string last;
    int decoded = 0;
};

// The outside yardstick: zlib's own deflate and inflate at the codec's settings (default level, zlib
// header, a sync flush per 32 KiB of input, kept streams reset per record, no Adler-32 computed on
// inflate, since a sync-flushed record carries none to check) and OpenSSL's EVP
// AES-128-ECB on the zero-padded bytes, contexts keyed once, buffers sized once. What a frame must at
// least cost.
class Yardstick {
public:
    // maxRecord sizes every buffer once, so seal and open must not be given a longer record than
    // this.
    explicit Yardstick(size_t maxRecord) {
        deflateInit(&def_, Z_DEFAULT_COMPRESSION);
        inflateInit(&inf_);
        inflateValidate(&inf_, 0);  // kept by inflateReset
        enc_ = EVP_CIPHER_CTX_new();
        dec_ = EVP_CIPHER_CTX_new();
        // AES-128 reads just the first 16 of the key's 128 bytes.
        const auto* key = reinterpret_cast<const unsigned char*>(kKey.data());
        EVP_EncryptInit_ex(enc_, EVP_aes_128_ecb(), nullptr, key, nullptr);
        EVP_DecryptInit_ex(dec_, EVP_aes_128_ecb(), nullptr, key, nullptr);
        // With EVP's own padding off, each update call puts out all its whole blocks at once and
        // no final call is needed. Left on, decryption would hold back the last block. The input
        // must then be a multiple of 16 bytes.
        EVP_CIPHER_CTX_set_padding(enc_, 0);
        EVP_CIPHER_CTX_set_padding(dec_, 0);
        // deflateBound allows for one finishing call, not for the sync flushes, hence 6 more bytes
        // per 32 KiB chunk; the 64 leave room for the zero padding. A 65536-byte record gets 6 * 3
        // + 64 = 82 bytes on top.
        const size_t bound =
            deflateBound(&def_, static_cast<uLong>(maxRecord)) + 6 * (maxRecord / 32768 + 1) + 64;
        packed_.resize(bound);
        cipher_.resize(bound + 16);
        plain_.resize(bound + 16);
        // Room past the record lets zlib take its fast path to the end, as a roomy buffer would.
        out_.resize(maxRecord + 1 + 258);
    }
    ~Yardstick() {
        deflateEnd(&def_);
        inflateEnd(&inf_);
        EVP_CIPHER_CTX_free(enc_);
        EVP_CIPHER_CTX_free(dec_);
    }

    // Deflate then encrypt; returns the cipher length (0 on failure).
    size_t seal(const std::string& rec) {
        // Forgets the previous record's history but keeps the allocated state and level, so each
        // record is compressed on its own and starts with a new zlib header.
        deflateReset(&def_);
        def_.next_out = packed_.data();
        def_.avail_out = static_cast<uInt>(packed_.size());
        // A 65536-byte record goes in as two chunks, each flushed. An empty record skips the loop
        // and ends up as one block of zeros.
        for (size_t done = 0; done < rec.size();) {
            const size_t chunk = std::min<size_t>(32768, rec.size() - done);
            // zlib's next_in is not const by default, but deflate does not write to its input.
            def_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rec.data() + done));
            def_.avail_in = static_cast<uInt>(chunk);
            // Input left over means the output buffer ran full. The stream is never finished, so
            // no Adler-32 trailer is written.
            if (deflate(&def_, Z_SYNC_FLUSH) != Z_OK || def_.avail_in != 0) return 0;
            done += chunk;
        }
        size_t n = packed_.size() - def_.avail_out;
        // Adds 1 to 16 zero bytes, a full block when the data is already aligned: 100 bytes become
        // 112, and so do 96. The zeros cannot be told from data afterwards, which is why open
        // needs the kept length.
        const size_t padded = (n / 16 + 1) * 16;
        std::memset(packed_.data() + n, 0, padded - n);
        int len = 0;
        if (EVP_EncryptUpdate(enc_, cipher_.data(), &len, packed_.data(), static_cast<int>(padded)) != 1)
            return 0;
        benchmark::DoNotOptimize(cipher_.data());
        return static_cast<size_t>(len);
    }

    // Decrypt then inflate keep bytes; returns the inflated length (0 on failure).
    size_t open(const std::string& payload, size_t keep) {
        // The whole payload is decrypted, padding included, so its size must be a multiple of 16.
        int len = 0;
        if (EVP_DecryptUpdate(dec_, plain_.data(), &len,
                              reinterpret_cast<const unsigned char*>(payload.data()),
                              static_cast<int>(payload.size())) != 1) {
            return 0;
        }
        inflateReset(&inf_);
        inf_.next_in = plain_.data();
        // Ends the input before the zero padding, which inflate would otherwise take for another
        // deflate block.
        inf_.avail_in = static_cast<uInt>(keep);
        inf_.next_out = out_.data();
        inf_.avail_out = static_cast<uInt>(out_.size());
        const int rc = inflate(&inf_, Z_SYNC_FLUSH);
        // A sync-flushed record ends with Z_OK, a finished one with Z_STREAM_END. Z_OK alone does
        // not prove the right length, so BM_YardstickOpen compares the result with the record's
        // size.
        if (rc != Z_OK && rc != Z_STREAM_END) return 0;
        benchmark::DoNotOptimize(out_.data());
        return out_.size() - inf_.avail_out;
    }

private:
    // Zeroed because the init calls read the allocator fields, where null selects zlib's default
    // allocator.
    z_stream def_{};
    z_stream inf_{};
    EVP_CIPHER_CTX* enc_ = nullptr;
    EVP_CIPHER_CTX* dec_ = nullptr;
    std::vector<unsigned char> packed_, cipher_, plain_, out_;
};

// 4 MiB, four times the largest record run here.
constexpr uint32_t kFrameCap = 4u << 20;

// Record sizes from a small table event to the largest record the inflate cap lets through.
void recordSizes(benchmark::internal::Benchmark* b) {
    for (int64_t n : {64, 256, 1024, 2048, 65536, 1 << 20}) b->Arg(n);
}

void BM_FrameEncode(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    Sink sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, kFrameCap);
    int session = 0;
    for (auto _ : state) {
        codec.encode(1, 30001, rec.data(), static_cast<int>(rec.size()), 1, ++session, true);
        benchmark::DoNotOptimize(sink.last.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FrameEncode)->Apply(recordSizes);

// Uses the same records and counts the same plain bytes as BM_FrameEncode, so the two throughputs
// can be compared directly.
void BM_YardstickSeal(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    Yardstick y(rec.size());
    for (auto _ : state) benchmark::DoNotOptimize(y.seal(rec));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_YardstickSeal)->Apply(recordSizes);

// The encrypted payload and its kept length of a frame the codec built for rec.
struct ServerFrame {
    std::string frame, payload;
    // Length of the deflated data inside payload, without the zero padding.
    size_t keep = 0;
};

ServerFrame serverFrame(const std::string& rec) {
    Sink sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, kFrameCap);
    // The result is read from sink.last straight afterwards, which relies on the callback running
    // before encode returns.
    codec.encode(1, 30001, rec.data(), static_cast<int>(rec.size()), 2, 1, false);
    ServerFrame f;
    f.frame = sink.last;
    wire::Envelope e;
    // The envelope starts after the first 8 bytes of the frame.
    wire::decodeEnvelope(f.frame.substr(8), e);
    f.payload = *e.payload;
    f.keep = static_cast<size_t>(*e.encryptLength);
    return f;
}

void BM_FrameDecode(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    ServerFrame f = serverFrame(rec);
    Sink sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, kFrameCap);
    for (auto _ : state) codec.decode(f.frame.data(), static_cast<int>(f.frame.size()));
    // A rejected frame would cost little and make decoding look fast, so the result is marked as
    // an error unless each iteration delivered one.
    if (sink.decoded != static_cast<int>(state.iterations())) state.SkipWithError("frames lost");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FrameDecode)->Apply(recordSizes);

void BM_YardstickOpen(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    ServerFrame f = serverFrame(rec);
    Yardstick y(rec.size());
    for (auto _ : state) {
        if (y.open(f.payload, f.keep) != rec.size()) {
            state.SkipWithError("yardstick did not restore the record");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_YardstickOpen)->Apply(recordSizes);

// Codec and yardstick interleaved in one loop, so that a loaded machine slows both alike; "ratio" is
// codec time over yardstick time (goal: at most 1.3 at every size).
void BM_EncodeRatio(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    Sink sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, kFrameCap);
    Yardstick y(rec.size());
    // Summed by hand because the benchmark's own time covers both sides; the counters are the
    // figures to read. 1300 ns against 1000 ns per iteration gives a ratio of 1.3.
    double codecNs = 0, yardNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        codec.encode(1, 30001, rec.data(), static_cast<int>(rec.size()), 1, 1, true);
        // Ends the codec's span and begins the yardstick's, so no work falls between the two.
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(y.seal(rec));
        auto t2 = std::chrono::steady_clock::now();
        codecNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        yardNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["codec_ns"] = codecNs / n;
    state.counters["zlib_evp_ns"] = yardNs / n;
    state.counters["ratio"] = yardNs > 0 ? codecNs / yardNs : 0;
}
BENCHMARK(BM_EncodeRatio)->Apply(recordSizes);

void BM_DecodeRatio(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    ServerFrame f = serverFrame(rec);
    Sink sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, kFrameCap);
    Yardstick y(rec.size());
    double codecNs = 0, yardNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        codec.decode(f.frame.data(), static_cast<int>(f.frame.size()));
        auto t1 = std::chrono::steady_clock::now();
        // Opens the payload taken from the very frame the codec just decoded, so both sides
        // decrypt and inflate identical bytes.
        benchmark::DoNotOptimize(y.open(f.payload, f.keep));
        auto t2 = std::chrono::steady_clock::now();
        codecNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        yardNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    if (sink.decoded != static_cast<int>(state.iterations())) state.SkipWithError("frames lost");
    const double n = static_cast<double>(state.iterations());
    state.counters["codec_ns"] = codecNs / n;
    state.counters["zlib_evp_ns"] = yardNs / n;
    state.counters["ratio"] = yardNs > 0 ? codecNs / yardNs : 0;
}
BENCHMARK(BM_DecodeRatio)->Apply(recordSizes);

// Server and client live in one process. The notify object is a member, so it outlives the
// destructor's body, where the client is still being torn down.
struct LoopbackClient {
    testing_support::WireServer server{kKey};
    testing_support::RecordingNotify notify;
    mc::MCClient* client = nullptr;

    bool open() {
        // The server was built with kKey; the client's side gets the same key as hex through the
        // settings, before the client is created.
        engine::Settings::instance().set("transport_key", testing_support::hexOf(kKey));
        // Echoes the request's record, so the reply carries as many record bytes as the request.
        server.setDefaultHandler([](testing_support::WireServer& s, const testing_support::WireRequest& r) {
            s.reply(r, 10, r.record);
        });
        if (!server.start()) return false;
        client = mc::MCClientFactory::createClient("127.0.0.1", server.portText().c_str(), &notify);
        // A null client gives false at once, without pumping; otherwise the loop is pumped until
        // the connect event has arrived.
        return client && testing_support::pumpUntil([&] { return notify.events(UR_SOCKET_CONNECT) == 1; });
    }
    ~LoopbackClient() {
        // The client goes first, then the loop is pumped until no instance is left, and just then
        // does the server stop. This also runs after a failed open(), hence the null check.
        if (client) client->destroy();
        testing_support::pumpUntil([] { return MCClientImpl::liveInstances() == 0; });
        server.stop();
    }
};

void BM_RoundTrip(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::Warn);
    LoopbackClient lc;
    if (!lc.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    std::string rec = recordOf(256);
    std::vector<double> micros;
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        // Messages are cleared after each turn, so this waits for exactly one more, the reply.
        size_t want = lc.notify.messages.size() + 1;
        auto t0 = std::chrono::steady_clock::now();
        lc.client->sendRequest(30001, &rec[0], static_cast<int>(rec.size()), true);
        while (lc.notify.messages.size() < want) director->mainLoop(0.0f);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        lc.notify.messages.clear();
    }
    std::sort(micros.begin(), micros.end());
    // Guards the index below, as an empty vector has no element 0.
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        // Reads the sorted samples by position: of 200, the median is at index 100 and the 99th
        // percentile at 198.
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
// Wall time is used because part of the round trip happens outside this thread.
BENCHMARK(BM_RoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

// User plus system time over all threads of the process, so the loopback server's share counts
// too. 1.5 s user and 0.25 s system give 1.75.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// An idle connected client (no frame loop, nothing to send): the process's CPU time and the
// network thread's wake-ups over the idle period (HC_BENCH_IDLE_SECONDS, default 10).
void BM_IdleClient(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::Warn);
    const char* env = std::getenv("HC_BENCH_IDLE_SECONDS");
    // atof turns text that is not a number into 0, which makes the idle period empty.
    double seconds = env ? std::atof(env) : 10.0;
    LoopbackClient lc;
    if (!lc.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    MCAsyncNobTask* task = MCAsyncNobTask::getSharedAsyncNobTask();
    for (auto _ : state) {
        // Both readings are taken just before the sleep and again after it, so connecting is not
        // counted.
        uint64_t turns = task->loopTurns();
        double cpu = cpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        state.counters["cpu_ms"] = (cpuSeconds() - cpu) * 1000.0;
        state.counters["wakeups"] = static_cast<double>(task->loopTurns() - turns);
        state.counters["idle_s"] = seconds;
    }
}
// One iteration, since each one sleeps the full period and overwrites the counters.
BENCHMARK(BM_IdleClient)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
