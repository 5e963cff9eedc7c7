// Writes the seed corpus of the frame decoder fuzzer: frames made by the client's own encoder with the
// fuzzer's key, and variants with the faults the decoder must survive. Usage: fuzz_make_seeds DIR
// (the committed corpus was made this way; the first byte of each file is the chunk-size selector).

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "network/client/protobuf_codec.h"
#include "network/util/CBuffer.h"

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
    return 0;
}
