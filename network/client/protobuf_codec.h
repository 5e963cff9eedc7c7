#pragma once
// The transport frame: big-endian length L (the 8 header bytes included), big-endian CRC-32 of the L
// bytes computed with this word zeroed, then one zv.Request envelope whose payload is deflated and
// then AES-128-ECB encrypted (zero-padded). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/util/CBuffer.h"
#include "network/util/CCRC_32.h"
#include "network/util/CFlate.h"
#include "network/util/CRijndael.h"

namespace zv {
class Request;

namespace mobile_proxy {

class protobuf_codec_delegate {
public:
    virtual ~protobuf_codec_delegate() = default;
    // One received record; data (null without payload) passes to the delegate.
    virtual void onProtobufDecodeSuccess(int msgType, CBuffer* data, int requestId, int session,
                                         bool needWait) = 0;
    // One complete outgoing frame; ownership passes to the delegate.
    virtual void onProtobufEncodeSuccess(CBuffer* frame) = 0;
};

class protobuf_codec {
public:
    static constexpr int kKeyTableBytes = 128;
    static constexpr int kHeaderBytes = 8;

    // Key table from the setting "transport_key" and frame cap from "frame_max_bytes". Both
    // constructors read the inflate cap "inflate_max_bytes" once, for the codec's life.
    explicit protobuf_codec(protobuf_codec_delegate* delegate);
    // An explicit key table (at least 16 bytes; the table is zero-padded to 128) and frame cap.
    protobuf_codec(protobuf_codec_delegate* delegate, const std::vector<uint8_t>& keyTable,
                   uint32_t maxFrameBytes);
    ~protobuf_codec();
    protobuf_codec(const protobuf_codec&) = delete;
    protobuf_codec& operator=(const protobuf_codec&) = delete;

    // Builds one frame and hands it to the delegate. False (nothing handed over) without a usable key
    // table, for len < 0, or for null data with len > 0.
    bool encode(int mark, int requestId, const char* data, int len, int msgType, int session, bool needWait);
    // Appends n received bytes and delivers every complete frame, in stream order. Frames with a bad
    // CRC or a payload that cannot be undone are dropped. Returns 0, or -1 when a length word is below
    // 8 or above the cap: the stream cannot be resynchronised, the receive buffer is emptied and the
    // connection must be closed.
    int decode(const char* bytes, int n);
    // Drops a partial frame (a new channel starts).
    void reset();

    bool hasKey() const { return keyValid_; }
    // Whether the setting "transport_key" holds a usable key table (hex, at least 16 bytes): without
    // one no frame can be sent, so a connection is not worth opening.
    static bool settingKeyUsable();
    uint32_t bufferedBytes() const { return receive_.GetBufferLen(); }
    uint32_t maxFrameBytes() const { return maxFrame_; }

    // True when the CRC-32 of the L bytes at frame equals crc.
    static bool verifydata(const unsigned char* frame, uint32_t L, uint32_t crc);

private:
    void setKey(const std::vector<uint8_t>& keyTable);
    // Payload of an outgoing envelope.
    bool package(Request& envelope, const unsigned char* data, uint32_t len);
    // Payload of an incoming envelope that has one (field 10).
    bool unpackage(const Request& envelope, std::unique_ptr<CBuffer>& data);
    // Checks the CRC of one whole frame of L bytes and parses its envelope into incoming_.
    bool parseFrame(const unsigned char* frame, uint32_t L);
    // Undoes the payload of the envelope parsed last and hands the record to the delegate.
    void handOver();

    CBuffer receive_;
    protobuf_codec_delegate* delegate_;
    // The key schedule lives as long as the codec (the cipher wipes it on destruction).
    CRijndael cipher_;
    uint64_t inflateMax_ = 0;
    CInflater inflater_;
    // Reused per frame, so that a record costs no allocations beyond the buffers handed over.
    CBuffer deflated_;
    std::vector<unsigned char> plain_;
    std::string body_;
    std::unique_ptr<Request> outgoing_;
    std::unique_ptr<Request> incoming_;
    CCRC_32 crc_;
    int compressMethod_ = 1024;
    int encryptMethod_ = 256;
    unsigned char key_[kKeyTableBytes];
    bool keyValid_ = false;
    uint32_t maxFrame_ = 1024 * 1024;
};

}  // namespace mobile_proxy
}  // namespace zv
