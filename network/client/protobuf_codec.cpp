/*
 * Turns records into transport frames, and a received byte stream back into records. On the way
 * out, encode packs the payload into an envelope, puts the header in front and passes the frame to
 * the delegate. On the way in, decode cuts the stream by its length words; parseFrame checks and
 * parses a frame, then handOver undoes the payload and delivers it. Envelopes, cipher and scratch
 * buffers are members reused from frame to frame, so handOver has to follow its parseFrame before
 * another frame is parsed. Bytes of an unfinished frame wait in receive_ for a later decode or a
 * reset.
 */
#include "network/client/protobuf_codec.h"

#include <cstring>
#include <string>

#include "network/client/request.pb.h"
#include "network/util/ByteOrder.h"
#include "network/util/CCRC_32.h"
#include "network/util/CFlate.h"
#include "network/util/MethodFlags.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"

namespace zv {
namespace mobile_proxy {

namespace {
constexpr uint32_t kDefaultMaxFrame = 1024 * 1024;
constexpr int kAesBlock = 16;

uint32_t frameCapSetting() {
    int64_t cap = engine::Settings::instance().getInt("frame_max_bytes", kDefaultMaxFrame);
    // A cap below 8 could not admit even a header, and one above 2^31 - 1 would not fit the int
    // lengths used in parsing; both fall back to 1 MiB.
    if (cap < protobuf_codec::kHeaderBytes || cap > 0x7fffffff) return kDefaultMaxFrame;
    return static_cast<uint32_t>(cap);
}
}  // namespace

protobuf_codec::protobuf_codec(protobuf_codec_delegate* delegate)
    : delegate_(delegate),
      inflateMax_(CFlate::maxInflateBytes()),
      outgoing_(std::make_unique<Request>()),
      incoming_(std::make_unique<Request>()) {
    setKey(engine::Settings::instance().getBytes("transport_key"));
    maxFrame_ = frameCapSetting();
    if (!keyValid_) HC_LOGE("protobuf_codec , setting transport_key missing or shorter than 16 bytes");
}

protobuf_codec::protobuf_codec(protobuf_codec_delegate* delegate, const std::vector<uint8_t>& keyTable,
                               uint32_t maxFrameBytes)
    : delegate_(delegate),
      inflateMax_(CFlate::maxInflateBytes()),
      outgoing_(std::make_unique<Request>()),
      incoming_(std::make_unique<Request>()),
      maxFrame_(maxFrameBytes < kHeaderBytes ? kHeaderBytes : maxFrameBytes) {
    setKey(keyTable);
}

protobuf_codec::~protobuf_codec() {
    // A plain memset on an object about to die may be optimised away; explicit_bzero is not.
    explicit_bzero(key_, sizeof key_);
}

bool protobuf_codec::settingKeyUsable() {
    // Looks at the setting as it is now, while an existing codec keeps the table it copied on
    // construction.
    return engine::Settings::instance().getBytes("transport_key").size() >= static_cast<size_t>(kAesBlock);
}

void protobuf_codec::setKey(const std::vector<uint8_t>& keyTable) {
    // Clearing first gives a short table its zero padding: 20 bytes given leave 108 zero bytes
    // behind them.
    std::memset(key_, 0, sizeof key_);
    keyValid_ = keyTable.size() >= static_cast<size_t>(kAesBlock);
    if (keyValid_) {
        std::memcpy(key_, keyTable.data(), keyTable.size() < sizeof key_ ? keyTable.size() : sizeof key_);
        // The transport keys AES-128 with the first 16 bytes of the table.
        keyValid_ = cipher_.set_key(key_, 128);
    } else {
        cipher_.set_key(nullptr, 0);  // clears an earlier schedule
    }
}

void protobuf_codec::reset() {
    receive_.Delete(receive_.GetMemSize());
}

bool protobuf_codec::verifydata(const unsigned char* frame, uint32_t L, uint32_t crc) {
    // The bytes are taken as they stand, so for a whole frame the caller must have zeroed the CRC
    // word at offset 4 beforehand.
    return CCRC_32().CalcCRC(frame, L) == crc;
}

bool protobuf_codec::package(Request& envelope, const unsigned char* data, uint32_t len) {
    const unsigned char* bytes = data;
    uint32_t n = len;
    // When Deflate declines, the record goes on as it is and the compress fields stay unset, which
    // tells the receiver not to inflate.
    if (compressMethod_ != 0 && CFlate::Deflate(deflated_, data, len)) {
        envelope.set_compress_method(compressMethod_);
        envelope.set_compress_length(static_cast<int32_t>(len));
        bytes = deflated_.GetBuffer(0);
        n = deflated_.GetBufferLen();
    }
    if (encryptMethod_ != 0) {
        uint32_t outLen = 0;
        // The first call passes no output buffer and only yields the padded size.
        if (!cipher_.AesEncrypt(bytes, n, nullptr, outLen)) return false;
        // Zero-filled: when n is a multiple of 16 the last block is padding the cipher never writes.
        std::string* cipher = envelope.mutable_payload();
        cipher->assign(outLen, '\0');
        if (!cipher_.AesEncrypt(bytes, n, reinterpret_cast<unsigned char*>(&(*cipher)[0]), outLen))
            return false;
        envelope.set_encrypt_method(encryptMethod_);
        // The length before padding, so that the receiver can cut the padding off after
        // decryption.
        envelope.set_encrypt_length(static_cast<int32_t>(n));
        return true;
    }
    if (bytes)
        envelope.mutable_payload()->assign(reinterpret_cast<const char*>(bytes), n);
    else
        envelope.mutable_payload()->clear();
    return true;
}

bool protobuf_codec::encode(int mark, int requestId, const char* data, int len, int msgType, int session,
                            bool needWait) {
    if (!keyValid_ || len < 0 || (!data && len > 0)) return false;
    Request& envelope = *outgoing_;
    envelope.Clear();  // keeps the payload's storage for the next frame
    // Null data leaves the payload field unset and arrives as a null buffer; an empty but non-null
    // record sets the field and arrives as an empty buffer.
    if (data &&
        !package(envelope, reinterpret_cast<const unsigned char*>(data), static_cast<uint32_t>(len))) {
        HC_LOGE("protobuf_codec::encode , payload of request %d could not be processed", requestId);
        return false;
    }
    envelope.set_mark(mark);
    envelope.set_session(session);
    envelope.set_need_wait(needWait);
    envelope.set_msg_type(msgType);
    envelope.set_request_id(requestId);

    size_t size = envelope.ByteSizeLong();
    // L counts the header too: a 100-byte envelope gives 108. Larger sums are refused before the
    // cast to 32 bits.
    if (size + kHeaderBytes > 0x7fffffffu) return false;
    uint32_t L = static_cast<uint32_t>(size) + kHeaderBytes;
    auto frame = std::make_unique<CBuffer>();
    if (frame->ReAllocateBuffer(L) == 0 && frame->GetMemSize() < L) return false;
    frame->WriteBeInt32(L);
    // Holds the place of the CRC, which has to be zero while the checksum runs and is then written
    // over it at offset 4.
    frame->WriteBeInt32(0);
    if (!envelope.SerializeToString(&body_) || body_.size() != size) return false;
    frame->Write(body_.data(), static_cast<uint32_t>(body_.size()));
    if (frame->GetBufferLen() != L) return false;
    frame->WriteBeInt32(crc_.CalcCRC(frame->GetBuffer(0), L), 4);
    // Without a delegate the frame is freed here and encode still returns true.
    if (delegate_) delegate_->onProtobufEncodeSuccess(frame.release());
    return true;
}

bool protobuf_codec::unpackage(const Request& envelope, std::unique_ptr<CBuffer>& data) {
    const std::string& payload = envelope.payload();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(payload.data());
    size_t n = payload.size();
    if (envelope.has_encrypt_method()) {
        int flags = EkrReverseFlags(envelope.encrypt_method(), kEkrMethodAes);
        if (flags == 0) {
            HC_LOGW("protobuf_codec::decode , unknown encrypt_method %d, frame dropped",
                    envelope.encrypt_method());
            return false;
        }
        if (n % kAesBlock != 0) {
            HC_LOGW("protobuf_codec::decode , payload of %zu bytes is not whole AES blocks, frame dropped",
                    n);
            return false;
        }
        // Of a 32-byte payload with encrypt_length 20, the last 12 decrypted bytes are padding and
        // are cut off below.
        int32_t keep = envelope.encrypt_length();
        if (keep < 0 || static_cast<size_t>(keep) > n) {
            HC_LOGW("protobuf_codec::decode , encrypt_length %d outside the payload of %zu, frame dropped",
                    keep, n);
            return false;
        }
        // The vector only grows, so it may be longer than this payload; n is the length that
        // counts.
        if (plain_.size() < n) plain_.resize(n);
        if (n != 0 && !cipher_.DecryptBlocks(bytes, plain_.data(), static_cast<uint32_t>(n / kAesBlock))) {
            HC_LOGW("protobuf_codec::decode , decryption failed, frame dropped");
            return false;
        }
        bytes = plain_.data();
        n = static_cast<size_t>(keep);
    }
    std::unique_ptr<CBuffer> out;
    if (envelope.has_compress_method()) {
        int flags = EkrReverseFlags(envelope.compress_method(), kEkrMethodZip);
        if (flags == 0) {
            HC_LOGW("protobuf_codec::decode , unknown compress_method %d, frame dropped",
                    envelope.compress_method());
            return false;
        }
        // The sender's stated length sizes the buffer once, in the buffer's own allocation, with the
        // room zlib's fast loop wants past the end; the inflate cap still rules.
        const int64_t stated = envelope.compress_length();
        // The stated length is no more than a hint. If it is not positive, above the inflate cap
        // or so large that adding the slack could wrap 32 bits, an ordinary buffer is used and the
        // frame is still tried.
        if (stated > 0 && static_cast<uint64_t>(stated) <= inflateMax_ &&
            static_cast<uint64_t>(stated) <= UINT32_MAX - CInflater::kSlack - 1024)
            out.reset(CBuffer::WithCapacity(static_cast<uint32_t>(stated) + CInflater::kSlack));
        if (!out) out.reset(new CBuffer);
        if (!inflater_.Inflate(*out, bytes, static_cast<uint32_t>(n), inflateMax_)) {
            HC_LOGW("protobuf_codec::decode , inflate failed, frame dropped");
            return false;
        }
    } else if (n > 0) {
        out.reset(CBuffer::WithCapacity(static_cast<uint32_t>(n)));
        if (!out) return false;
        out->Write(bytes, static_cast<uint32_t>(n));
    } else {
        out.reset(new CBuffer);
    }
    data = std::move(out);
    return true;
}

bool protobuf_codec::parseFrame(const unsigned char* frame, uint32_t L) {
    // The CRC runs over the frame with its own word taken as zero.
    if (crc_.CalcCRCZeroingWord(frame, L, 4) != ReadBeUInt32(frame + 4)) {
        HC_LOGW("protobuf_codec::decode , CRC mismatch, frame of %u bytes dropped", L);
        return false;
    }
    // The partial form does not refuse an envelope for missing required fields; parsing also
    // clears what the previous frame left in incoming_.
    if (!incoming_->ParsePartialFromArray(frame + kHeaderBytes, static_cast<int>(L - kHeaderBytes))) {
        HC_LOGW("protobuf_codec::decode , envelope does not parse, frame dropped");
        return false;
    }
    return true;
}

void protobuf_codec::handOver() {
    const Request& envelope = *incoming_;
    std::unique_ptr<CBuffer> data;
    if (envelope.has_payload() && !unpackage(envelope, data)) return;
    if (delegate_) {
        // A delegate that re-enters decode overwrites incoming_, so the envelope must not be read
        // after this call; the arguments are taken before it.
        delegate_->onProtobufDecodeSuccess(envelope.msg_type(), data.release(), envelope.request_id(),
                                           envelope.session(), envelope.need_wait());
    }
}

int protobuf_codec::decode(const char* bytes, int n) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
    // The usual case: nothing buffered and the input is one whole frame.
    if (n >= kHeaderBytes && bytes && receive_.GetBufferLen() == 0) {
        const uint32_t L = ReadBeUInt32(in);
        // Equality with n, already known to be at least 8, also rules out a length below the
        // header size.
        if (L == static_cast<uint32_t>(n) && L <= maxFrame_) {
            if (parseFrame(in, L)) handOver();
            return 0;
        }
    }
    uint32_t left = bytes && n > 0 ? static_cast<uint32_t>(n) : 0;
    // With nothing buffered, a whole frame at the front of the input is taken from there, not copied
    // in first. The rest of the input is buffered before delivery, so that a delegate that re-enters
    // decode or reset sees the stream in order.
    if (receive_.GetBufferLen() == 0 && left >= kHeaderBytes) {
        uint32_t L = ReadBeUInt32(in);
        // Given 50 bytes that start with L = 30, the first 30 are parsed in place and the other 20
        // buffered. A length out of range falls through to the loop, which refuses the stream.
        if (L >= kHeaderBytes && L <= maxFrame_ && L <= left) {
            if (left > L && receive_.Write(in + L, left - L) != left - L) {
                HC_LOGE("protobuf_codec::decode , receive buffer cannot grow");
                reset();
                return -1;
            }
            left = 0;
            if (parseFrame(in, L)) handOver();
        }
    }
    if (left > 0 && receive_.Write(in, left) != left) {
        HC_LOGE("protobuf_codec::decode , receive buffer cannot grow");
        reset();
        return -1;
    }
    // Four bytes are enough to judge the length word, so a bad length is refused without waiting
    // for the rest of the frame.
    while (receive_.GetBufferLen() >= 4) {
        uint32_t L = ReadBeUInt32(receive_.GetBuffer(0));
        if (L < kHeaderBytes || L > maxFrame_) {
            HC_LOGW("protobuf_codec::decode , frame length %u outside 8..%u, stream dropped", L, maxFrame_);
            reset();
            return -1;
        }
        if (receive_.GetBufferLen() < L) break;
        bool parsed = parseFrame(receive_.GetBuffer(0), L);
        // The frame leaves the buffer before delivery, so a delegate that re-enters decode or reset
        // sees a consistent buffer.
        receive_.Delete(L);
        if (parsed) handOver();
    }
    return 0;
}

}  // namespace mobile_proxy
}  // namespace zv
