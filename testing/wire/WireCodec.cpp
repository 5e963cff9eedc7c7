/*
 * Builds and takes apart the framed, optionally compressed and encrypted messages of the wire
 * protocol. Outgoing data passes through sealPayload(), encodeEnvelope() and frameOf(), which
 * recordFrame() chains together. Incoming bytes go the opposite way: FrameReader cuts the stream
 * into frames, decodeEnvelope() reads the fields and openPayload() recovers the record. Apart from
 * the reader, which keeps unread bytes and its broken state between calls, the functions hold no
 * state.
 */
#include "testing/wire/WireCodec.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <memory>

namespace testing_support {
namespace wire {

// Writes seven bits per byte, lowest first, with the top bit set while more follow. 300 gives 0xAC
// 0x02: the low bits 0x2C plus 0x80, then 300 >> 7 = 2.
void appendVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

namespace {

void putInt(std::string& out, int field, const std::optional<int32_t>& v) {
    // An unset field leaves no trace in the output, which differs from a field set to 0.
    if (!v) return;
    // The key is the field number shifted by three, with wire type 0 (varint) in the low bits, so
    // field 4 gives 0x20.
    appendVarint(out, static_cast<uint64_t>(field) << 3);
    // int32 on the wire: sign-extended to 64 bits.
    appendVarint(out, static_cast<uint64_t>(static_cast<int64_t>(*v)));
}

bool readVarint(const std::string& in, size_t& pos, uint64_t& v) {
    v = 0;
    // Shifts 0 to 63 allow ten bytes at most; if the tenth still announces another byte, the
    // number is refused.
    for (int shift = 0; shift < 64; shift += 7) {
        if (pos >= in.size()) return false;
        uint8_t b = static_cast<uint8_t>(in[pos++]);
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

}  // namespace

std::string encodeEnvelope(const Envelope& e) {
    std::string out;
    putInt(out, 1, e.mark);
    putInt(out, 2, e.session);
    if (e.needWait) {
        // Key of field 3 as a varint: 3 << 3 | 0.
        out.push_back(0x18);
        out.push_back(*e.needWait ? 1 : 0);
    }
    putInt(out, 4, e.msgType);
    putInt(out, 5, e.requestId);
    putInt(out, 6, e.encryptMethod);
    putInt(out, 7, e.encryptLength);
    putInt(out, 8, e.compressMethod);
    putInt(out, 9, e.compressLength);
    if (e.payload) {
        // Key of field 10 as length-delimited bytes: 10 << 3 | 2.
        out.push_back(0x52);
        appendVarint(out, e.payload->size());
        out += *e.payload;
    }
    return out;
}

bool decodeEnvelope(const std::string& in, Envelope& out) {
    // Values from an earlier decode must not survive. After a failure, out holds the fields read
    // up to that point.
    out = Envelope{};
    size_t pos = 0;
    while (pos < in.size()) {
        uint64_t key;
        if (!readVarint(in, pos, key)) return false;
        uint32_t field = static_cast<uint32_t>(key >> 3);
        uint32_t type = static_cast<uint32_t>(key & 7);
        if (field == 0) return false;
        if (type == 0) {
            uint64_t v;
            if (!readVarint(in, pos, v)) return false;
            // Keeping the low 32 bits undoes the sign extension: the ten-byte form of -1 comes
            // back as -1.
            int32_t i = static_cast<int32_t>(static_cast<uint32_t>(v));
            switch (field) {
                case 1:
                    out.mark = i;
                    break;
                case 2:
                    out.session = i;
                    break;
                case 3:
                    out.needWait = v != 0;
                    break;
                case 4:
                    out.msgType = i;
                    break;
                case 5:
                    out.requestId = i;
                    break;
                case 6:
                    out.encryptMethod = i;
                    break;
                case 7:
                    out.encryptLength = i;
                    break;
                case 8:
                    out.compressMethod = i;
                    break;
                case 9:
                    out.compressLength = i;
                    break;
                case 10:
                    return false;
                default:
                    break;
            }
        } else if (type == 2) {
            uint64_t n;
            // The length is compared with what remains rather than added to pos, so a huge n
            // cannot wrap around and pass.
            if (!readVarint(in, pos, n) || n > in.size() - pos) return false;
            if (field >= 1 && field <= 9) return false;
            // A repeated payload field replaces the earlier one; other fields above 10 are only
            // stepped over.
            if (field == 10) out.payload = in.substr(pos, n);
            pos += n;
        } else if (type == 1 || type == 5) {
            size_t n = type == 1 ? 8 : 4;
            // Fixed-width values occur only in unknown fields, since the known ones 1 to 10 are
            // varints or bytes.
            if (field <= 10 || n > in.size() - pos) return false;
            pos += n;
        } else {
            return false;
        }
    }
    return true;
}

uint32_t crc32Of(const std::string& bytes) {
    return static_cast<uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

namespace {
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Does both directions. An empty result means failure, but it is also the result for empty input.
std::string aesBlocks(const std::string& key, const std::string& bytes, bool encrypt) {
    if (key.size() < 16 || bytes.size() % 16 != 0) return std::string();
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    const unsigned char* k = reinterpret_cast<const unsigned char*>(key.data());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1) {
        return std::string();
    }
    // Padding is off because callers pass whole blocks. Otherwise OpenSSL would append a block
    // when encrypting and look for its own padding when decrypting.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    std::string out(bytes.size() + 16, '\0');
    int n = 0;
    int tail = 0;
    unsigned char* o = reinterpret_cast<unsigned char*>(&out[0]);
    if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<int>(bytes.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1) {
        return std::string();
    }
    out.resize(static_cast<size_t>(n + tail));
    return out;
}
}  // namespace

std::string aesEncryptBlocks(const std::string& key, const std::string& bytes) {
    return aesBlocks(key, bytes, true);
}

std::string aesDecryptBlocks(const std::string& key, const std::string& bytes) {
    return aesBlocks(key, bytes, false);
}

std::string zlibCompress(const std::string& bytes) {
    // compressBound gives the worst-case size for the buffer; compress() then overwrites n with
    // the real size, to which the string is cut.
    uLongf n = ::compressBound(static_cast<uLong>(bytes.size()));
    std::string out(n, '\0');
    if (::compress(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(bytes.data()),
                   static_cast<uLong>(bytes.size())) != Z_OK) {
        return std::string();
    }
    out.resize(n);
    return out;
}

// Collects the output in pieces of 16 KB until the stream ends, the input runs out or zlib reports
// an error. Output decoded before an error stays in out.
bool zlibInflate(const std::string& bytes, std::string& out) {
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    char piece[16384];
    int rc = Z_OK;
    while (true) {
        zs.next_out = reinterpret_cast<Bytef*>(piece);
        zs.avail_out = sizeof piece;
        rc = inflate(&zs, Z_SYNC_FLUSH);
        out.append(piece, sizeof piece - zs.avail_out);
        if (rc == Z_STREAM_END) break;
        // Happens when the previous pass used the last input and filled the piece exactly, so this
        // pass has nothing left to do.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            rc = Z_OK;  // a sync-flushed stream without end: all input used
            break;
        }
        if (rc != Z_OK) break;
        // Input used up with room left in the piece means that zlib holds no more output.
        if (zs.avail_in == 0 && zs.avail_out != 0) break;
    }
    inflateEnd(&zs);
    return rc == Z_OK || rc == Z_STREAM_END;
}

void sealPayload(Envelope& e, const std::string& key, const std::string& record, SealOptions options) {
    std::string bytes = record;
    if (options.compress) {
        e.compressMethod = kZipMethod;
        // This is the size before deflating, whereas encryptLength below is the size after
        // deflating and before padding.
        e.compressLength = static_cast<int32_t>(record.size());
        bytes = record.empty() ? std::string() : zlibCompress(record);
    }
    if (options.encrypt) {
        size_t n = bytes.size();
        size_t full = n - n % 16;
        std::string padded = bytes;
        // With n = 20 the data is padded to 32 bytes and encrypted, and encryptLength stays 20.
        // With n = 32 it is encrypted as it is and 16 plain zeros follow, 48 bytes in all. With n
        // = 0 the payload is just the 16 zeros.
        padded.resize(full + (n % 16 ? 16 : 0), '\0');
        std::string cipher = aesEncryptBlocks(key, padded);
        if (n % 16 == 0) cipher.append(16, '\0');
        e.encryptMethod = kAesMethod;
        e.encryptLength = static_cast<int32_t>(n);
        bytes = cipher;
    }
    e.payload = bytes;
}

// Reverses the sealing order: decrypt, cut off the padding, then inflate. An envelope without
// payload opens as an empty record, and on failure record stays empty.
bool openPayload(const Envelope& e, const std::string& key, std::string& record, std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    record.clear();
    if (!e.payload) return true;
    std::string bytes = *e.payload;
    if (e.encryptMethod) {
        if (*e.encryptMethod != kAesMethod) return fail("encrypt_method is not 256");
        if (bytes.size() % 16 != 0) return fail("payload is not whole AES blocks");
        int32_t keep = e.encryptLength.value_or(0);
        if (keep < 0 || static_cast<size_t>(keep) > bytes.size())
            return fail("encrypt_length outside the payload");
        bytes = aesDecryptBlocks(key, bytes);
        // Drops the padding. The extra zero block was never encrypted and decrypts to noise, but
        // it lies past keep: a payload of 48 with keep 32 loses its last 16 bytes here.
        bytes.resize(static_cast<size_t>(keep));
    }
    if (e.compressMethod) {
        if (*e.compressMethod != kZipMethod) return fail("compress_method is not 1024");
        std::string plain;
        // An empty record is sealed without a zlib stream, so there is nothing to inflate.
        if (!bytes.empty() && !zlibInflate(bytes, plain)) return fail("inflate failed");
        bytes = plain;
    }
    record = bytes;
    return true;
}

std::string frameOf(const std::string& body, FrameOptions options) {
    // The length counts the 8 header bytes, so a body of 10 gives 18, written as 00 00 00 12.
    uint32_t length = static_cast<uint32_t>(body.size() + 8);
    std::string frame(8, '\0');
    uint32_t word = options.length.value_or(length);
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>(word >> (24 - 8 * i));
    frame += body;
    // Bytes 4 to 7 are still zero here, as the checksum requires. It covers the length word as
    // written, so an overridden length alone does not spoil the CRC.
    uint32_t crc = crc32Of(frame);
    if (options.badCrc) crc ^= 0x00010000u;
    for (int i = 0; i < 4; ++i) frame[4 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return frame;
}

std::string recordFrame(const std::string& key, int32_t msgType, int32_t requestId, int32_t session,
                        const std::string& record, bool needWait) {
    Envelope e;
    e.mark = 1;
    e.session = session;
    e.needWait = needWait;
    e.msgType = msgType;
    e.requestId = requestId;
    sealPayload(e, key, record);
    return frameOf(encodeEnvelope(e));
}

bool FrameReader::next(Frame& out) {
    // Once broken, the reader stays so: after a bad length there is no way to tell where the next
    // frame begins.
    if (broken_ || buffer_.size() < 4) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(buffer_.data());
    uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    if (length < 8 || length > max_) {
        broken_ = true;
        return false;
    }
    if (buffer_.size() < length) return false;
    out.length = length;
    out.crc = (uint32_t(p[4]) << 24) | (uint32_t(p[5]) << 16) | (uint32_t(p[6]) << 8) | p[7];
    out.bytes = buffer_.substr(0, length);
    out.body = out.bytes.substr(8);
    // The checksum is taken over a copy, so that out.bytes keeps the CRC word as received. A
    // mismatch only clears crcOk; the frame is still delivered and the stream goes on.
    std::string zeroed = out.bytes;
    for (int i = 4; i < 8; ++i) zeroed[i] = 0;
    out.crcOk = crc32Of(zeroed) == out.crc;
    buffer_.erase(0, length);
    return true;
}

std::string patternBytes(size_t n, uint32_t seed, bool text) {
    static const char kWords[] = "east south west north pung chow kong tile wall ";
    std::string out(n, '\0');
    // Xorshift never leaves zero, so seed 0 is replaced by a fixed non-zero start.
    uint32_t x = seed ? seed : 0x9e3779b9u;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Text mostly walks through the phrase in order and jumps elsewhere when x is divisible by
        // 7, so it compresses well without being a plain repetition. The - 1 leaves out the
        // terminating zero.
        out[i] = text ? kWords[(i + (x % 7 == 0 ? x : 0)) % (sizeof kWords - 1)] : static_cast<char>(x);
    }
    return out;
}

}  // namespace wire
}  // namespace testing_support
