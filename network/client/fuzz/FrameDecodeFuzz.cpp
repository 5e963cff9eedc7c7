// libFuzzer target of the frame decoder. Input: one selector byte, then the bytes. Selector bits 7-6:
// 0 or 1, a byte stream fed to decode in chunks of (bits 5-0) + 1 bytes; 2, one envelope body that
// gets a correct length and CRC (so that the envelope and payload paths are reached); 3, a byte
// stream fed whole. A stream the decoder refuses (length word out of range) must leave the receive
// buffer empty.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "network/client/protobuf_codec.h"
#include "network/util/CBuffer.h"
#include "network/util/CCRC_32.h"
#include "platform/engine/base/Log.h"

namespace {

class Sink : public zv::mobile_proxy::protobuf_codec_delegate {
public:
    void onProtobufDecodeSuccess(int, CBuffer* data, int, int, bool) override {
        std::unique_ptr<CBuffer> owned(data);
        // Touch every byte so that the sanitizers see reads past the end.
        if (owned && owned->GetBufferLen() > 0) {
            const unsigned char* p = owned->GetBuffer(0);
            for (uint32_t i = 0; i < owned->GetBufferLen(); ++i) sum_ += p[i];
        }
    }
    void onProtobufEncodeSuccess(CBuffer* frame) override { std::unique_ptr<CBuffer> owned(frame); }

private:
    unsigned sum_ = 0;
};

std::vector<uint8_t> fuzzKey() {
    std::vector<uint8_t> key(128);
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::vector<uint8_t> key = fuzzKey();
    Sink sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, key, 64 * 1024);
    const int mode = data[0] >> 6;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;
    if (mode == 2) {
        CBuffer frame;
        frame.WriteBeInt32(static_cast<uint32_t>(n + 8));
        frame.WriteBeInt32(0);
        frame.Write(bytes, static_cast<uint32_t>(n));
        frame.WriteBeInt32(CCRC_32().CalcCRC(frame.GetBuffer(0), frame.GetBufferLen()), 4);
        codec.decode(reinterpret_cast<const char*>(frame.GetBuffer(0)),
                     static_cast<int>(frame.GetBufferLen()));
        return 0;
    }
    const size_t chunk = mode == 3 ? n : static_cast<size_t>(data[0] & 63) + 1;
    for (size_t pos = 0; pos < n; pos += chunk) {
        size_t len = n - pos < chunk ? n - pos : chunk;
        if (codec.decode(bytes + pos, static_cast<int>(len)) != 0 && codec.bufferedBytes() != 0) std::abort();
    }
    return 0;
}
