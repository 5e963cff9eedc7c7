// The frame codec against the test wire library's independent codec and protoc --decode_raw.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "network/client/protobuf_codec.h"
#include "network/util/CBuffer.h"
#include "testing/wire/WireCodec.h"

namespace {

using testing_support::wire::Envelope;
namespace wire = testing_support::wire;

// The same 128 bytes are held twice because the codec takes its key as a vector while the wire
// helpers take a string. Both sides must use equal bytes, or neither could open what the other
// sealed.
const std::string kKey = wire::patternBytes(128, 77);
const std::vector<uint8_t> kKeyTable(kKey.begin(), kKey.end());

struct Decoded {
    int msgType;
    int requestId;
    int session;
    bool needWait;
    // Keeps a null buffer apart from an empty one; both leave data empty, so the string alone
    // could not tell them apart.
    bool hasData;
    std::string data;
};

class Collector : public zv::mobile_proxy::protobuf_codec_delegate {
public:
    // The callback owns the buffer it is handed, and the unique_ptr deletes it on return. The
    // bytes are therefore copied into the Decoded entry first. A null pointer is a normal input
    // here: it stands for an envelope without a payload.
    void onProtobufDecodeSuccess(int msgType, CBuffer* data, int requestId, int session,
                                 bool needWait) override {
        std::unique_ptr<CBuffer> owned(data);
        Decoded d{msgType, requestId, session, needWait, owned != nullptr, std::string()};
        if (owned && owned->GetBufferLen() > 0) {
            d.data.assign(reinterpret_cast<const char*>(owned->GetBuffer(0)), owned->GetBufferLen());
        }
        decoded.push_back(d);
    }
    // Ownership passes here as well. Unlike the decode callback, this one dereferences the pointer
    // unchecked, so it relies on a successful encode supplying a buffer.
    void onProtobufEncodeSuccess(CBuffer* frame) override {
        std::unique_ptr<CBuffer> owned(frame);
        frames.emplace_back(reinterpret_cast<const char*>(owned->GetBuffer(0)), owned->GetBufferLen());
    }
    std::vector<Decoded> decoded;
    std::vector<std::string> frames;
};

struct CodecFixture {
    // Must stay declared before codec: members are constructed in declaration order and destroyed
    // in reverse, so the delegate outlives the codec that holds its address.
    Collector sink;
    zv::mobile_proxy::protobuf_codec codec{&sink, kKeyTable, 1u << 20};

    // Relies on the codec calling the sink before encode returns, so the newest entry in frames is
    // this call's result. A null record passes a null pointer with length 0, whereas an empty
    // string passes a non-null pointer with length 0; the codec treats these two differently.
    std::string encode(int requestId, const std::string* record, int session, bool needWait = false) {
        EXPECT_TRUE(codec.encode(1, requestId, record ? record->data() : nullptr,
                                 record ? static_cast<int>(record->size()) : 0, 1, session, needWait));
        return sink.frames.empty() ? std::string() : sink.frames.back();
    }
    int feed(const std::string& bytes) { return codec.decode(bytes.data(), static_cast<int>(bytes.size())); }
};

// Builds what the other end would send, using the wire library instead of the codec under test.
// Tests can still alter single fields of the result, because framing is a separate later step.
Envelope peerEnvelope(int32_t msgType, int32_t requestId, int32_t session, const std::string& record) {
    Envelope e;
    e.mark = 1;
    e.session = session;
    e.needWait = false;
    e.msgType = msgType;
    e.requestId = requestId;
    wire::sealPayload(e, kKey, record);
    return e;
}

// Returns protoc's text for a bare envelope body, or an empty string if the temporary file or the
// pipe cannot be opened. The caller must strip the frame header first.
std::string runDecodeRaw(const std::string& body) {
    std::string tmpl = ::testing::TempDir() + "envelope.XXXXXX";
    std::vector<char> path(tmpl.begin(), tmpl.end());
    // mkstemp rewrites the X characters in place and needs a terminated, writable buffer, hence
    // the vector of char. From then on path holds the real file name.
    path.push_back('\0');
    int fd = mkstemp(path.data());
    if (fd < 0) return std::string();
    FILE* f = fdopen(fd, "wb");
    fwrite(body.data(), 1, body.size(), f);
    // Closes the descriptor that fdopen took over and flushes the body, which must happen before
    // the child process reads the file.
    fclose(f);
    std::string cmd = std::string(HC_PROTOC) + " --decode_raw < " + path.data();
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    std::remove(path.data());
    return out;
}

TEST(FrameEncode, PeerCodecReadsEveryRecordSize) {
    const std::vector<std::string> records = {
        std::string(),  // empty record: empty deflate, one zero block
        std::string(1, 'x'),
        wire::patternBytes(255, 1, true),
        wire::patternBytes(2048, 2),          // incompressible
        wire::patternBytes(100000, 3, true),  // several deflate chunks
    };
    // Odd indexes set needWait, so both flag values are covered; the request id and session also
    // change with i, so a value stuck at a constant would show.
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i].size());
        CodecFixture f;
        std::string frame =
            f.encode(30001 + static_cast<int>(i), &records[i], 7 + static_cast<int>(i), i % 2 == 1);
        wire::FrameReader reader;
        reader.append(frame);
        wire::Frame parsed;
        ASSERT_TRUE(reader.next(parsed));
        // Nothing left over, together with the length check below, shows that the length word
        // counts the whole frame, header included.
        EXPECT_EQ(reader.buffered(), 0u);
        EXPECT_TRUE(parsed.crcOk);
        EXPECT_EQ(parsed.length, frame.size());
        ASSERT_GE(parsed.body.size(), 2u);
        // Byte 08 is the protobuf tag for field 1 as a varint, followed by its value 1, so the
        // mark must be the first field written.
        EXPECT_EQ(parsed.body.substr(0, 2), std::string("\x08\x01", 2));
        Envelope e;
        ASSERT_TRUE(wire::decodeEnvelope(parsed.body, e));
        EXPECT_EQ(e.mark, 1);
        EXPECT_EQ(e.session, 7 + static_cast<int>(i));
        EXPECT_EQ(e.needWait, i % 2 == 1);
        EXPECT_EQ(e.msgType, 1);
        EXPECT_EQ(e.requestId, 30001 + static_cast<int>(i));
        EXPECT_EQ(e.encryptMethod, 256);
        EXPECT_EQ(e.compressMethod, 1024);
        // compressLength carries the size of the record before compression, not the size of the
        // deflated data.
        EXPECT_EQ(e.compressLength, static_cast<int32_t>(records[i].size()));
        ASSERT_TRUE(e.payload && e.encryptLength);
        // n + 16 - n % 16 bytes: always at least one byte of zero padding.
        int32_t n = *e.encryptLength;
        // For n = 5 this gives 5 + 16 - 5 = 16, for n = 16 it gives 32, and for n = 0 it gives 16.
        EXPECT_EQ(e.payload->size(), static_cast<size_t>(n + 16 - n % 16));
        std::string record, error;
        EXPECT_TRUE(wire::openPayload(e, kKey, record, &error)) << error;
        EXPECT_EQ(record, records[i]);
    }
}

TEST(FrameEncode, WholeBlockPayloadEndsWithUnencryptedZeroBlock) {
    // Find records whose deflated size is an exact multiple of 16 (the empty record is one: 0 bytes).
    int found = 0;
    for (size_t size = 0; size < 400 && found < 3; ++size) {
        CodecFixture f;
        std::string rec = wire::patternBytes(size, 11);
        Envelope e;
        // Dropping the first 8 bytes removes the frame header and leaves the envelope body.
        ASSERT_TRUE(wire::decodeEnvelope(f.encode(1, &rec, 1).substr(8), e));
        if (*e.encryptLength % 16 != 0) continue;
        ++found;
        SCOPED_TRACE(size);
        ASSERT_EQ(e.payload->size(), static_cast<size_t>(*e.encryptLength) + 16);
        // With encryptLength 32 the payload is 48 bytes, and bytes 32 to 47 must be plain zeros as
        // sent, not the cipher's output for a zero block.
        EXPECT_EQ(e.payload->substr(e.payload->size() - 16), std::string(16, '\0'));
        std::string back;
        EXPECT_TRUE(wire::openPayload(e, kKey, back));
        EXPECT_EQ(back, rec);
    }
    // Without this check the test would pass even if no size reached the assertions above.
    EXPECT_EQ(found, 3);
}

TEST(FrameEncode, NullDataHasNoPayloadFields) {
    CodecFixture f;
    Envelope e;
    ASSERT_TRUE(wire::decodeEnvelope(f.encode(5, nullptr, 3).substr(8), e));
    // Tests presence, not value: a field sent with the value 0 would fail here too.
    EXPECT_FALSE(e.payload || e.encryptMethod || e.encryptLength || e.compressMethod || e.compressLength);
    EXPECT_EQ(e.requestId, 5);
}

TEST(FrameEncode, NegativeIntegersAreTenByteVarints) {
    CodecFixture f;
    // Protobuf sign-extends a negative int32 to 64 bits, and at 7 bits per byte that takes 10
    // bytes plus the tag. The total also shows that need_wait is written when false.
    std::string body = f.encode(-1, nullptr, -2).substr(8);
    // mark, session, need_wait, msg_type, request_id: 2 + 11 + 2 + 2 + 11 bytes.
    EXPECT_EQ(body.size(), 28u);
    Envelope e;
    ASSERT_TRUE(wire::decodeEnvelope(body, e));
    EXPECT_EQ(e.session, -2);
    EXPECT_EQ(e.requestId, -1);
}

TEST(FrameEncode, RejectsWhatCannotBeFramed) {
    Collector sink;
    // Fifteen bytes is one short of an AES block, and the codec then reports that it has no key.
    zv::mobile_proxy::protobuf_codec noKey(&sink, std::vector<uint8_t>(15, 1), 1u << 20);
    EXPECT_FALSE(noKey.hasKey());
    EXPECT_FALSE(noKey.encode(1, 1, "abc", 3, 1, 1, false));
    CodecFixture f;
    EXPECT_FALSE(f.codec.encode(1, 1, "abc", -1, 1, 1, false));
    // A null pointer is refused only with a non-zero length; with length 0 it means a frame
    // without payload.
    EXPECT_FALSE(f.codec.encode(1, 1, nullptr, 4, 1, 1, false));
    EXPECT_TRUE(f.sink.frames.empty() && sink.frames.empty());
}

TEST(FrameEncode, ProtocDecodeRawReadsTheEnvelope) {
    CodecFixture f;
    std::string rec = wire::patternBytes(64, 5, true);
    std::string text = runDecodeRaw(f.encode(30012, &rec, 42, true).substr(8));
    ASSERT_FALSE(text.empty()) << "protoc --decode_raw produced nothing";
    // Field 10 is matched only up to its opening quote, since its content is ciphertext.
    for (const char* line : {"1: 1\n", "2: 42\n", "3: 1\n", "4: 1\n", "5: 30012\n", "6: 256\n", "8: 1024\n",
                             "9: 64\n", "10: \""}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing in\n" << text;
    }
}

TEST(FrameDecode, SplitAtEveryByte) {
    std::string a = wire::patternBytes(300, 21, true);
    std::string b = wire::patternBytes(40, 22);
    std::string stream =
        wire::recordFrame(kKey, 2, 10, 1, a) + wire::recordFrame(kKey, 1, 30100, 0, b) +
        wire::frameOf(wire::encodeEnvelope(Envelope{1, 9, false, 1, 77, {}, {}, {}, {}, {}}));
    // An ASSERT inside a lambda leaves only the lambda, which is enough here to protect the
    // indexing below it.
    auto check = [&](const std::vector<Decoded>& got) {
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0].msgType, 2);
        EXPECT_EQ(got[0].requestId, 10);
        EXPECT_EQ(got[0].data, a);
        EXPECT_EQ(got[1].requestId, 30100);
        EXPECT_EQ(got[1].data, b);
        EXPECT_EQ(got[2].session, 9);
        EXPECT_FALSE(got[2].hasData);
    };
    // Both ends are included, so an empty first or second piece must also return 0 and change
    // nothing.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        CodecFixture f;
        EXPECT_EQ(f.feed(stream.substr(0, cut)), 0);
        EXPECT_EQ(f.feed(stream.substr(cut)), 0);
        check(f.sink.decoded);
        EXPECT_EQ(f.codec.bufferedBytes(), 0u);
    }
    CodecFixture bytewise;
    // Here a frame is gathered over many calls, and even its length word arrives in four pieces.
    for (char c : stream) bytewise.feed(std::string(1, c));
    check(bytewise.sink.decoded);
}

TEST(FrameDecode, ClientFramesRoundTrip) {
    CodecFixture f;
    std::string rec = wire::patternBytes(2000, 8);
    std::string empty;
    // The operands may be evaluated in any order, but each call returns a copy of its own frame,
    // so the stream order is fixed.
    std::string stream = f.encode(3, &rec, 1) + f.encode(4, &empty, 2) + f.encode(5, nullptr, 3);
    f.feed(stream);
    ASSERT_EQ(f.sink.decoded.size(), 3u);
    EXPECT_EQ(f.sink.decoded[0].data, rec);
    EXPECT_TRUE(f.sink.decoded[1].hasData);
    EXPECT_TRUE(f.sink.decoded[1].data.empty());
    EXPECT_FALSE(f.sink.decoded[2].hasData);
}

// Each faulty frame is dropped (or delivered, where the peer merely left fields out) and the good
// frame after it still arrives.
TEST(FrameDecode, FaultyFrameIsDroppedAndStreamStaysInStep) {
    const std::string rec = wire::patternBytes(100, 31, true);
    // The change is made before framing, so the frame is well formed around the altered envelope
    // and the envelope is what gets tested.
    auto with = [&](auto change) {
        Envelope e = peerEnvelope(2, 10, 4, rec);
        change(e);
        return wire::frameOf(wire::encodeEnvelope(e));
    };
    struct Case {
        const char* name;
        std::string frame;
        bool delivered;
        bool hasData;
    };
    // 0x52 is 10 * 8 + 2, that is field 10 with a length prefix.
    std::string garbage = "\x52\x05\x01";  // payload field claims 5 bytes, 1 present
    const std::vector<Case> cases = {
        {"bad crc", wire::frameOf(wire::encodeEnvelope(peerEnvelope(2, 10, 4, rec)), {{}, true}), false,
         false},
        {"encrypt_method 0", with([](Envelope& e) { e.encryptMethod = 0; }), false, false},
        {"encrypt_method 0x101", with([](Envelope& e) { e.encryptMethod = 0x101; }), false, false},
        {"compress_method 7", with([](Envelope& e) { e.compressMethod = 7; }), false, false},
        {"partial AES block", with([](Envelope& e) { e.payload->pop_back(); }), false, false},
        {"negative encrypt_length", with([](Envelope& e) { e.encryptLength = -1; }), false, false},
        {"encrypt_length past payload", with([](Envelope& e) { e.encryptLength = 1 << 20; }), false, false},
        {"corrupt zlib", with([&](Envelope& e) {
             Envelope bad;
             std::string z = wire::zlibCompress(rec);
             // Bytes 0 and 1 are the zlib header and stay intact. The low bits of 0xff then
             // announce a final block of type 3, which deflate reserves, so inflation must fail
             // after decryption has succeeded.
             z[2] = static_cast<char>(0xff);
             z[3] = static_cast<char>(0xff);
             bad.encryptMethod = 256;
             wire::SealOptions only;
             // The damaged stream is encrypted as it is; compressing it again would hide the
             // damage inside valid zlib data.
             only.compress = false;
             wire::sealPayload(bad, kKey, z, only);
             e.payload = bad.payload;
             e.encryptLength = bad.encryptLength;
         }),
         false, false},
        {"not an envelope", wire::frameOf(garbage), false, false},
        {"mark and need_wait missing", with([](Envelope& e) { e.mark.reset(), e.needWait.reset(); }), true,
         true},
        {"every field missing", wire::frameOf(std::string()), true, false},
        {"empty payload, no methods",
         wire::frameOf(wire::encodeEnvelope(Envelope{1, 4, false, 2, 10, {}, {}, {}, {}, std::string()})),
         true, true},
    };
    const std::string good = wire::recordFrame(kKey, 1, 30200, 0, "after");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodecFixture f;
        // A dropped frame is not a stream error, so decode still returns 0.
        EXPECT_EQ(f.feed(c.frame + good), 0);
        ASSERT_EQ(f.sink.decoded.size(), c.delivered ? 2u : 1u);
        if (c.delivered) {
            EXPECT_EQ(f.sink.decoded[0].hasData, c.hasData);
        }
        EXPECT_EQ(f.sink.decoded.back().data, "after");
        EXPECT_EQ(f.sink.decoded.back().requestId, 30200);
    }
}

TEST(FrameDecode, MissingFieldsReadAsZero) {
    CodecFixture f;
    Envelope e = peerEnvelope(2, 10, 4, "r");
    e.mark.reset();
    e.needWait.reset();
    // peerEnvelope set the session to 4, so reading 0 below shows the default for an absent field.
    e.session.reset();
    f.feed(wire::frameOf(wire::encodeEnvelope(e)));
    ASSERT_EQ(f.sink.decoded.size(), 1u);
    EXPECT_EQ(f.sink.decoded[0].session, 0);
    EXPECT_FALSE(f.sink.decoded[0].needWait);
    EXPECT_EQ(f.sink.decoded[0].data, "r");
}

TEST(FrameDecode, LengthWordOutsideRangeStopsTheStream) {
    const uint32_t cap = 4096;
    // The values 0, 1 and 7 are smaller than the 8-byte header, and 4097 is one past the cap.
    // 0xffffffff would pass as -1 in a signed comparison against the cap.
    for (uint32_t bad : {0u, 1u, 7u, cap + 1, 0xffffffffu}) {
        SCOPED_TRACE(bad);
        Collector sink;
        zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, cap);
        std::string stream = wire::frameOf("", {bad, false}) + wire::recordFrame(kKey, 1, 1, 0, "x");
        // Unlike a faulty envelope, a bad length leaves no way to find the next frame, so the good
        // frame behind it is not delivered and the buffer is emptied.
        EXPECT_EQ(codec.decode(stream.data(), static_cast<int>(stream.size())), -1);
        EXPECT_TRUE(sink.decoded.empty());
        EXPECT_EQ(codec.bufferedBytes(), 0u);
    }
    // The length word alone is enough to refuse; a frame of exactly the cap is awaited.
    Collector sink;
    zv::mobile_proxy::protobuf_codec codec(&sink, kKeyTable, cap);
    // The length word is big-endian: 00 00 10 01 is 4097 and 00 00 10 00 is 4096. The explicit
    // count is needed because the literals contain zero bytes. The second call also shows that the
    // codec accepts input again after a refusal.
    EXPECT_EQ(codec.decode("\x00\x00\x10\x01", 4), -1);
    EXPECT_EQ(codec.decode("\x00\x00\x10\x00", 4), 0);
    EXPECT_EQ(codec.bufferedBytes(), 4u);
    codec.reset();
    EXPECT_EQ(codec.bufferedBytes(), 0u);
}

}  // namespace
