// The network client: frame codec against zlib plus AES alone on the same bytes, and a request/reply
// round trip over loopback through the client with a frame loop stepping as fast as it can, and the
// cost of an idle client.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "network/client/MCAsyncNobTask.h"
#include "network/client/MCClient.h"
#include "network/client/MCClientImpl.h"
#include "network/client/protobuf_codec.h"
#include "network/util/CBuffer.h"
#include "network/util/CCompresser.h"
#include "network/util/CEncrypter.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "testing/netutil/Bytes.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"
#include "testing/wire/WireServer.h"

namespace {

namespace wire = testing_support::wire;

const std::string kKey = wire::patternBytes(128, 99);
const std::vector<uint8_t> kKeyTable(kKey.begin(), kKey.end());

// A record like the servers' fixed-size structures: words and GBK-like text, zero-padded.
std::string recordOf(size_t n) {
    std::string r(n, '\0');
    std::string text = wire::patternBytes(n / 3, 5, true);
    std::copy(text.begin(), text.end(), r.begin() + static_cast<long>(n / 4));
    for (size_t i = 0; i + 4 <= n / 4; i += 4) r[i] = static_cast<char>(i * 13);
    return r;
}

class Sink : public zv::mobile_proxy::protobuf_codec_delegate {
public:
    void onProtobufDecodeSuccess(int, CBuffer* data, int, int, bool) override {
        std::unique_ptr<CBuffer> owned(data);
        ++decoded;
    }
    void onProtobufEncodeSuccess(CBuffer* frame) override {
        std::unique_ptr<CBuffer> owned(frame);
        last.assign(reinterpret_cast<const char*>(owned->GetBuffer(0)), owned->GetBufferLen());
    }
    std::string last;
    int decoded = 0;
};

// zlib and AES alone: what encode must at least cost.
void sealAlone(const std::string& rec, unsigned char* key) {
    CBuffer z;
    CCompresser::Compress(reinterpret_cast<const unsigned char*>(rec.data()),
                          static_cast<uint32_t>(rec.size()), z, 0x401);
    uint32_t outLen = 0;
    CEncrypter::Encrypt(key, 128, z.GetBuffer(0), z.GetBufferLen(), nullptr, outLen, 0x101);
    std::string out(outLen, '\0');
    CEncrypter::Encrypt(key, 128, z.GetBuffer(0), z.GetBufferLen(), reinterpret_cast<unsigned char*>(&out[0]),
                        outLen, 0x101);
    benchmark::DoNotOptimize(out.data());
}

void openAlone(const std::string& payload, uint32_t keep, unsigned char* key) {
    std::string plain(payload.size(), '\0');
    uint32_t outLen = 0;
    CEncrypter::Encrypt(key, 128, reinterpret_cast<const unsigned char*>(payload.data()),
                        static_cast<uint32_t>(payload.size()), reinterpret_cast<unsigned char*>(&plain[0]),
                        outLen, 0x102);
    CBuffer out;
    CCompresser::Compress(reinterpret_cast<const unsigned char*>(plain.data()), keep, out, 0x402);
    benchmark::DoNotOptimize(out.GetBuffer(0));
}

void BM_FrameEncode(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    Sink sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, 1u << 20);
    int session = 0;
    for (auto _ : state) {
        codec.encode(1, 30001, rec.data(), static_cast<int>(rec.size()), 1, ++session, true);
        benchmark::DoNotOptimize(sink.last.data());
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameEncode)->Arg(256)->Arg(2048);

void BM_ZlibAesSeal(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    std::string key = kKey;
    for (auto _ : state) sealAlone(rec, reinterpret_cast<unsigned char*>(&key[0]));
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ZlibAesSeal)->Arg(256)->Arg(2048);

void BM_FrameDecode(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    Sink sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, 1u << 20);
    codec.encode(1, 30001, rec.data(), static_cast<int>(rec.size()), 2, 1, false);
    std::string frame = sink.last;
    for (auto _ : state) codec.decode(frame.data(), static_cast<int>(frame.size()));
    if (sink.decoded != static_cast<int>(state.iterations())) state.SkipWithError("frames lost");
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameDecode)->Arg(256)->Arg(2048);

void BM_ZlibAesOpen(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    wire::Envelope e;
    Sink sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, 1u << 20);
    codec.encode(1, 30001, rec.data(), static_cast<int>(rec.size()), 2, 1, false);
    wire::decodeEnvelope(sink.last.substr(8), e);
    std::string key = kKey;
    for (auto _ : state) {
        openAlone(*e.payload, static_cast<uint32_t>(*e.encryptLength),
                  reinterpret_cast<unsigned char*>(&key[0]));
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ZlibAesOpen)->Arg(256)->Arg(2048);

// Codec and zlib plus AES alone, interleaved in one loop so that a loaded machine slows both alike;
// "ratio" is codec time over zlib-plus-AES time (goal: below 1.3).
void BM_EncodeRatio(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    Sink sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, 1u << 20);
    std::string key = kKey;
    double codecNs = 0, aloneNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        codec.encode(1, 30001, rec.data(), static_cast<int>(rec.size()), 1, 1, true);
        auto t1 = std::chrono::steady_clock::now();
        sealAlone(rec, reinterpret_cast<unsigned char*>(&key[0]));
        auto t2 = std::chrono::steady_clock::now();
        codecNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        aloneNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ratio"] = aloneNs > 0 ? codecNs / aloneNs : 0;
}
BENCHMARK(BM_EncodeRatio)->Arg(256)->Arg(2048);

void BM_DecodeRatio(benchmark::State& state) {
    std::string rec = recordOf(static_cast<size_t>(state.range(0)));
    Sink sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, 1u << 20);
    codec.encode(1, 30001, rec.data(), static_cast<int>(rec.size()), 2, 1, false);
    std::string frame = sink.last;
    wire::Envelope e;
    wire::decodeEnvelope(frame.substr(8), e);
    std::string key = kKey;
    double codecNs = 0, aloneNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        codec.decode(frame.data(), static_cast<int>(frame.size()));
        auto t1 = std::chrono::steady_clock::now();
        openAlone(*e.payload, static_cast<uint32_t>(*e.encryptLength),
                  reinterpret_cast<unsigned char*>(&key[0]));
        auto t2 = std::chrono::steady_clock::now();
        codecNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        aloneNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ratio"] = aloneNs > 0 ? codecNs / aloneNs : 0;
}
BENCHMARK(BM_DecodeRatio)->Arg(256)->Arg(2048);

struct LoopbackClient {
    testing_support::WireServer server{kKey};
    testing_support::RecordingNotify notify;
    mc::MCClient* client = nullptr;

    bool open() {
        engine::Settings::instance().set("transport_key", testing_support::hexOf(kKey));
        server.setDefaultHandler([](testing_support::WireServer& s, const testing_support::WireRequest& r) {
            s.reply(r, 10, r.record);
        });
        if (!server.start()) return false;
        client = mc::MCClientFactory::createClient("127.0.0.1", server.portText().c_str(), &notify);
        return client && testing_support::pumpUntil([&] { return notify.events(UR_SOCKET_CONNECT) == 1; });
    }
    ~LoopbackClient() {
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
        size_t want = lc.notify.messages.size() + 1;
        auto t0 = std::chrono::steady_clock::now();
        lc.client->sendRequest(30001, &rec[0], static_cast<int>(rec.size()), true);
        while (lc.notify.messages.size() < want) director->mainLoop(0.0f);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        lc.notify.messages.clear();
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
BENCHMARK(BM_RoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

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
    double seconds = env ? std::atof(env) : 10.0;
    LoopbackClient lc;
    if (!lc.open()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    MCAsyncNobTask* task = MCAsyncNobTask::getSharedAsyncNobTask();
    for (auto _ : state) {
        uint64_t turns = task->loopTurns();
        double cpu = cpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        state.counters["cpu_ms"] = (cpuSeconds() - cpu) * 1000.0;
        state.counters["wakeups"] = static_cast<double>(task->loopTurns() - turns);
        state.counters["idle_s"] = seconds;
    }
}
BENCHMARK(BM_IdleClient)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
