// Writes the seed corpus of the frame decoder fuzzer: frames made by the client's own encoder with the
// fuzzer's key, and variants with the faults the decoder must survive. Usage: fuzz_make_seeds DIR
// (the committed corpus was made this way; the first byte of each file is the chunk-size selector).

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "network/client/protobuf_codec.h"
#include "network/client/request.pb.h"
#include "network/util/CBuffer.h"
#include "network/util/CCompresser.h"
#include "network/util/CEncrypter.h"
#include "network/util/MethodFlags.h"

namespace {

class Keep : public zv::mobile_proxy::protobuf_codec_delegate {
public:
    void onProtobufDecodeSuccess(int, CBuffer* data, int, int, bool) override { delete data; }
    void onProtobufEncodeSuccess(CBuffer* frame) override {
        std::unique_ptr<CBuffer> owned(frame);
        last.assign(reinterpret_cast<const char*>(owned->GetBuffer(0)), owned->GetBufferLen());
    }
    std::string last;
};

void put(const std::string& dir, const std::string& name, unsigned char selector, const std::string& bytes) {
    std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fputc(selector, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    std::vector<uint8_t> key(128);
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
    Keep keep;
    zv::mobile_proxy::protobuf_codec codec(&keep, key, 64 * 1024);
    auto frame = [&](int id, const std::string& rec, bool withData) {
        codec.encode(1, id, withData ? rec.data() : nullptr, static_cast<int>(rec.size()), 2, id, true);
        return keep.last;
    };
    std::string text;
    for (int i = 0; i < 40; ++i) text += "tile " + std::to_string(i) + " ";
    std::string binary;
    for (int i = 0; i < 300; ++i) binary.push_back(static_cast<char>(i * 31));

    std::string a = frame(30001, text, true);
    std::string b = frame(30002, std::string(), true);
    std::string c = frame(30003, std::string(), false);
    std::string d = frame(30004, binary, true);
    put(dir, "one-record", 200, a);
    put(dir, "empty-record", 200, b);
    put(dir, "no-payload", 200, c);
    put(dir, "three-records-split", 5, a + d + c);
    put(dir, "bytewise", 0, d);
    std::string badCrc = a;
    badCrc[5] ^= 1;
    put(dir, "bad-crc", 200, badCrc + b);
    std::string shortLen = a;
    shortLen[3] = 4;
    shortLen[0] = shortLen[1] = shortLen[2] = 0;
    put(dir, "short-length", 200, shortLen);
    std::string huge = a;
    huge[0] = 0x7f;
    put(dir, "huge-length", 200, huge);
    put(dir, "truncated", 200, a.substr(0, a.size() / 2));
    // Envelope bodies for the mode that frames them with a correct CRC.
    put(dir, "body-record", 0x80, a.substr(8));
    put(dir, "body-binary", 0x80, d.substr(8));
    put(dir, "body-no-payload", 0x80, c.substr(8));

    // Payloads that inflate to exactly the inflate cap (the default, 1 MiB) and to one byte more.
    const size_t cap = 1 << 20;
    std::string atCap(cap, 'z');
    std::string overCap(cap + 1, 'z');
    put(dir, "inflate-at-cap", 200, frame(30005, atCap, true));
    put(dir, "inflate-one-over-cap", 200, frame(30006, overCap, true));
    // A finished deflate stream with bytes after its end, in an envelope of its own (framed with a
    // correct length and CRC by the fuzzer's envelope mode).
    CBuffer packed;
    if (CCompresser::Compress(reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<uint32_t>(text.size()), packed, 1024 | kEkrDirForward) == 1) {
        std::string stream(reinterpret_cast<const char*>(packed.GetBuffer(0)), packed.GetBufferLen());
        stream += "after the end";
        uint32_t outLen = 0;
        const int flags = kEkrMethodAes | kEkrDirForward;
        const unsigned char* in = reinterpret_cast<const unsigned char*>(stream.data());
        const uint32_t n = static_cast<uint32_t>(stream.size());
        if (CEncrypter::Encrypt(key.data(), 128, in, n, nullptr, outLen, flags) == 1) {
            std::string cipher(outLen, '\0');
            if (CEncrypter::Encrypt(key.data(), 128, in, n, reinterpret_cast<unsigned char*>(&cipher[0]),
                                    outLen, flags) == 1) {
                zv::Request envelope;
                envelope.set_mark(1);
                envelope.set_session(9);
                envelope.set_need_wait(false);
                envelope.set_msg_type(2);
                envelope.set_request_id(30007);
                envelope.set_compress_method(1024);
                envelope.set_compress_length(static_cast<int32_t>(text.size()));
                envelope.set_encrypt_method(kEkrMethodAes);
                envelope.set_encrypt_length(static_cast<int32_t>(n));
                envelope.set_payload(cipher);
                put(dir, "body-finished-stream-then-bytes", 0x80, envelope.SerializeAsString());
            }
        }
    }
    return 0;
}
