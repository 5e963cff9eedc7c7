#pragma once
// The transport frame and envelope, written for tests independently of the client's codec: a
// hand-written protobuf varint coder, AES-128-ECB from OpenSSL, CRC-32 and deflate from zlib.
//
// Frame: big-endian length L (header included), big-endian CRC-32 of the L bytes with this word
// zeroed, then the envelope. Envelope fields: 1 mark, 2 session, 3 need_wait, 4 msg_type,
// 5 request_id, 6 encrypt_method (256), 7 encrypt_length, 8 compress_method (1024),
// 9 compress_length, 10 payload.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {
namespace wire {

constexpr int32_t kAesMethod = 256;
constexpr int32_t kZipMethod = 1024;

struct Envelope {
    std::optional<int32_t> mark;
    std::optional<int32_t> session;
    std::optional<bool> needWait;
    std::optional<int32_t> msgType;
    std::optional<int32_t> requestId;
    std::optional<int32_t> encryptMethod;
    std::optional<int32_t> encryptLength;
    std::optional<int32_t> compressMethod;
    std::optional<int32_t> compressLength;
    std::optional<std::string> payload;
};

// Fields in number order; int32 as varints, negative values sign-extended to ten bytes.
std::string encodeEnvelope(const Envelope& e);
// False on malformed bytes (truncated varint or field, wrong wire type of a known field). Unknown
// fields are skipped.
bool decodeEnvelope(const std::string& bytes, Envelope& out);

// Raw codecs.
void appendVarint(std::string& out, uint64_t v);
uint32_t crc32Of(const std::string& bytes);
// AES-128-ECB over 16-byte blocks (bytes.size() must be a multiple of 16); key: the first 16 bytes.
std::string aesEncryptBlocks(const std::string& key, const std::string& bytes);
std::string aesDecryptBlocks(const std::string& key, const std::string& bytes);
// A complete zlib stream (header, final block, Adler-32).
std::string zlibCompress(const std::string& bytes);
// Inflates a zlib stream, finished or sync-flushed without end. False on corrupt input.
bool zlibInflate(const std::string& bytes, std::string& out);

// How a peer processes a record, as the client does: deflate, then AES over the deflated bytes padded
// with zeros to n + 16 - n % 16 bytes (a whole zero block more when n is a multiple of 16, left as
// zeros, not encrypted).
struct SealOptions {
    bool compress = true;
    bool encrypt = true;
};
void sealPayload(Envelope& e, const std::string& key, const std::string& record, SealOptions options = {});
// Undoes sealPayload's fields on a received envelope (methods must be 256 and 1024). False, with the
// reason in error, when the payload cannot be opened.
bool openPayload(const Envelope& e, const std::string& key, std::string& record,
                 std::string* error = nullptr);

// A frame around envelope bytes; overrides for fault injection.
struct FrameOptions {
    std::optional<uint32_t> length;  // the length word written instead of the true one
    bool badCrc = false;             // the CRC word flipped
};
std::string frameOf(const std::string& envelopeBytes, FrameOptions options = {});

// A sealed record frame, the way a server writes it.
std::string recordFrame(const std::string& key, int32_t msgType, int32_t requestId, int32_t session,
                        const std::string& record, bool needWait = false);

// Splits a byte stream into frames.
struct Frame {
    uint32_t length = 0;
    uint32_t crc = 0;
    bool crcOk = false;
    std::string bytes;  // the whole frame as received
    std::string body;   // the envelope bytes
};
class FrameReader {
public:
    explicit FrameReader(uint32_t maxLength = 64u << 20) : max_(maxLength) {}
    void append(const std::string& bytes) { buffer_ += bytes; }
    // The next complete frame. False when more bytes are needed, or when the stream is broken (a
    // length below 8 or above the maximum: broken() then holds).
    bool next(Frame& out);
    bool broken() const { return broken_; }
    size_t buffered() const { return buffer_.size(); }

private:
    std::string buffer_;
    uint32_t max_;
    bool broken_ = false;
};

// Deterministic bytes for records (xorshift), compressible when `text` is set.
std::string patternBytes(size_t n, uint32_t seed, bool text = false);

}  // namespace wire
}  // namespace testing_support
