/*
 * Tests compression and decompression against Python's zlib, in both directions, and against their
 * own output. Our streams are sync-flushed and never finished, while Python also supplies complete
 * streams with a checksum trailer, and the inflater must accept both kinds. Inputs and results
 * travel to and from the Python scripts as records with a four-byte length in front. The remaining
 * tests cover damaged streams, a limit on the inflated size that can come from a setting or an
 * argument, and the flag values that choose a direction. A failed inflate must leave no output
 * behind and must not disturb the next one.
 */
#include "network/util/CFlate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network/util/CBuffer.h"
#include "network/util/CCompresser.h"
#include "platform/engine/base/Settings.h"
#include "testing/netutil/Bytes.h"
#include "testing/netutil/PythonOracle.h"

using testing_support::u8;

namespace {

std::string contentOf(const CBuffer& b) {
    return b.GetBufferLen() == 0
               ? std::string()
               : std::string(reinterpret_cast<const char*>(b.GetBuffer(0)), b.GetBufferLen());
}

// The check on Deflate is not fatal, so after a failure this still returns whatever the buffer
// holds and the calling test goes on.
std::string deflateOurs(const std::string& in) {
    CBuffer out;
    EXPECT_TRUE(CFlate::Deflate(out, u8(in), static_cast<uint32_t>(in.size())));
    return contentOf(out);
}

// The result is filled in on failure as well, which lets the tests check that no partial output
// was kept.
bool inflateOurs(const std::string& in, std::string& result) {
    CBuffer out;
    const bool ok = CFlate::Inflate(out, u8(in), static_cast<uint32_t>(in.size()));
    result = contentOf(out);
    return ok;
}

// Records of a game protocol: text-like and repetitive, so they compress.
std::string recordLike(size_t n, uint32_t seed) {
    // Every seventh byte is noise and the others are letters that change every 13 positions and
    // repeat after 20 letters. Positions 1 to 6 give 'a', 7 is noise, and 13 starts the 'b' run.
    // The same n and seed give the same bytes again, which tests use to rebuild an expected text.
    const std::string noise = testing_support::pseudoRandomBytes(n, seed);
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(i % 7 == 0 ? noise[i] : static_cast<char>('a' + (i / 13) % 20));
    return s;
}

// The lengths 32768 and 32769 lie on and just past a 32 KiB edge. The pseudo-random inputs hardly
// compress, and the three-byte one covers very short data.
std::vector<std::string> sampleInputs() {
    return {"hello",
            recordLike(1000, 1),
            recordLike(32768, 2),
            recordLike(32769, 3),
            recordLike(100000, 4),
            testing_support::pseudoRandomBytes(70001, 5),
            testing_support::pseudoRandomBytes(3, 6)};
}

std::vector<std::string> readRecords(const std::string& packed) {
    std::vector<std::string> out;
    // Fewer than 4 remaining bytes end the loop, and substr shortens a record whose data is cut
    // off, so truncated output shows up as a wrong count or a wrong record.
    for (size_t i = 0; i + 4 <= packed.size();) {
        // The top byte is widened to uint32_t before the shift by 24, since as an int it could
        // reach the sign bit.
        const uint32_t n = uint8_t(packed[i]) | uint8_t(packed[i + 1]) << 8 | uint8_t(packed[i + 2]) << 16 |
                           uint32_t(uint8_t(packed[i + 3])) << 24;
        out.push_back(packed.substr(i + 4, n));
        i += 4 + n;
    }
    return out;
}

// What Python's zlib makes of each input: body is the loop's body over m, one input, and hands its
// streams back with put(bytes).
std::vector<std::string> pythonStreams(const std::string& body, const std::vector<std::string>& inputs) {
    // The body is pasted under the for line, so its lines must come indented by four spaces and
    // end with a newline.
    const std::string script = std::string(testing_support::kPythonRecordReader) +
                               "import zlib\n"
                               "def put(b): sys.stdout.buffer.write(len(b).to_bytes(4, 'little') + b)\n"
                               "for m in readRecords(sys.argv[1]):\n" +
                               body;
    std::string out;
    // A failed run is recorded but does not stop the test; callers therefore assert the number of
    // streams before they index into them.
    EXPECT_TRUE(testing_support::runPython(HC_PYTHON, script, testing_support::packRecords(inputs), out));
    return readRecords(out);
}

TEST(Flate, OurSyncFlushedStreamInflatesWithPython) {
    const std::vector<std::string> inputs = sampleInputs();
    std::vector<std::string> streams;
    for (const std::string& in : inputs) {
        streams.push_back(deflateOurs(in));
        // Never finished: every chunk ends at a sync-flush point.
        ASSERT_GE(streams.back().size(), 6u);
        // A sync flush ends with an empty stored block, whose length fields are the bytes 00 00 FF
        // FF. The size check before this keeps size() - 4 from wrapping.
        EXPECT_EQ(streams.back().substr(streams.back().size() - 4), std::string("\x00\x00\xff\xff", 4));
    }
    // A decompressobj is needed because zlib.decompress raises an error on a stream without an
    // end. Its eof flag also proves that no final block was written.
    const std::string script = std::string(testing_support::kPythonRecordReader) +
                               "import zlib\n"
                               "for s in readRecords(sys.argv[1]):\n"
                               "    d = zlib.decompressobj()\n"
                               "    out = d.decompress(s)\n"
                               "    assert not d.eof, 'stream was finished'\n"
                               "    sys.stdout.buffer.write(len(out).to_bytes(4, 'little') + out)\n";
    std::string out;
    ASSERT_TRUE(testing_support::runPython(HC_PYTHON, script, testing_support::packRecords(streams), out));
    const std::vector<std::string> back = readRecords(out);
    ASSERT_EQ(back.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        EXPECT_TRUE(back[i] == inputs[i]) << "input " << i << " of " << inputs[i].size();
}

TEST(Flate, InflatesPythonCompleteAndSyncFlushedStreams) {
    const std::vector<std::string> inputs = sampleInputs();
    // For each input: a complete stream, then a sync-flushed one fed in 10,000-byte pieces.
    const std::vector<std::string> streams = pythonStreams(
        "    put(zlib.compress(m, 9))\n"
        "    c = zlib.compressobj()\n"
        "    s = b''.join(c.compress(m[i:i + 10000]) + c.flush(zlib.Z_SYNC_FLUSH)\n"
        "                 for i in range(0, len(m), 10000))\n"
        "    put(s)\n",
        inputs);
    // There are two streams per input, so stream i belongs to input i / 2: even ones are complete,
    // odd ones sync-flushed.
    ASSERT_EQ(streams.size(), 2 * inputs.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        std::string got;
        EXPECT_TRUE(inflateOurs(streams[i], got)) << "stream " << i;
        EXPECT_TRUE(got == inputs[i / 2])
            << (i % 2 ? "sync-flushed" : "complete") << " stream of input " << i / 2;
    }
}

// The codec's own kept stream, one payload after another: our sync-flushed streams, Python's complete
// ones (whose Adler-32 trailer is checked) and complete ones with a wrong trailer, in an order where
// each kind follows each other kind; nothing of one payload may carry over into the next.
TEST(Flate, KeptInflaterChecksCompleteStreamsBetweenOurs) {
    const std::vector<std::string> inputs = {recordLike(64, 21), recordLike(5000, 22), "x",
                                             recordLike(40000, 23)};
    const std::vector<std::string> complete = pythonStreams("    put(zlib.compress(m))\n", inputs);
    ASSERT_EQ(complete.size(), inputs.size());
    // The last four bytes of a complete stream are its Adler-32. Flipping one bit in the second to
    // last byte leaves the compressed data intact, so the failure can come from the checksum
    // alone.
    auto badTrailer = [&](size_t i) {
        std::string s = complete[i];
        s[s.size() - 2] = static_cast<char>(s[s.size() - 2] ^ 0x10);
        return s;
    };
    struct Step {
        const char* kind;
        std::string stream;
        bool ok;
        std::string want;
    };
    const Step steps[] = {
        {"ours", deflateOurs(inputs[0]), true, inputs[0]},
        {"complete", complete[1], true, inputs[1]},
        {"complete, wrong trailer", badTrailer(0), false, ""},
        {"complete", complete[0], true, inputs[0]},
        {"ours", deflateOurs(inputs[3]), true, inputs[3]},
        {"complete, wrong trailer", badTrailer(3), false, ""},
        {"ours", deflateOurs(inputs[2]), true, inputs[2]},
        {"complete", complete[2], true, inputs[2]},
        {"complete", complete[3], true, inputs[3]},
        {"ours", deflateOurs(inputs[1]), true, inputs[1]},
    };
    // One inflater serves all steps. Creating it inside the loop would hide any state left over
    // from the previous payload.
    CInflater inflater;
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const Step& step = steps[i];
        // A failing step has an empty want, so its buffer has just 300 bytes: the 64 bytes of
        // input 0 fit, while the 40000 of input 3 outgrow it. In both cases the record must be
        // empty afterwards.
        std::unique_ptr<CBuffer> record(CBuffer::WithCapacity(static_cast<uint32_t>(step.want.size()) + 300));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(
            inflater.Inflate(*record, u8(step.stream), static_cast<uint32_t>(step.stream.size()), 1 << 20),
            step.ok)
            << "step " << i << ", " << step.kind;
        EXPECT_TRUE(contentOf(*record) == step.want) << "step " << i << ", " << step.kind;
    }
}

TEST(Flate, RoundTripAcrossChunkEdges) {
    // Lengths sit one below, on and one above 4096 and 32768, where an off-by-one in chunked
    // processing would lose or repeat a byte.
    for (size_t n : {1, 4095, 4096, 4097, 32767, 32768, 32769, 65536, 65541, 200000}) {
        const std::string in = recordLike(n, static_cast<uint32_t>(n));
        std::string back;
        EXPECT_TRUE(inflateOurs(deflateOurs(in), back)) << n;
        EXPECT_TRUE(back == in) << "length " << n;
    }
}

TEST(Flate, EmptyInputGivesEmptyOutput) {
    std::unique_ptr<unsigned char[]> out;
    // The start value 99 shows that the call itself sets the length to 0. Empty input counts as
    // success, and for decompression even with a null pointer.
    uint32_t outLen = 99;
    EXPECT_EQ(EkrCompressZip(u8(std::string()), 0, out, outLen), 1);
    EXPECT_EQ(outLen, 0u);
    EXPECT_NE(out, nullptr);
    outLen = 99;
    EXPECT_EQ(EkrDecompressZip(nullptr, 0, out, outLen), 1);
    EXPECT_EQ(outLen, 0u);
}

TEST(Flate, CorruptStreamsFail) {
    // Our own stream has no trailer, so the checksum case below needs a complete stream from
    // Python.
    const std::string good = deflateOurs(recordLike(5000, 11));
    std::string complete;
    {
        const std::string script =
            "import sys, zlib\nsys.stdout.buffer.write(zlib.compress(open(sys.argv[1],'rb').read()))\n";
        ASSERT_TRUE(testing_support::runPython(HC_PYTHON, script, recordLike(5000, 11), complete));
    }
    // A stream made with zdict announces the dictionary in its header and cannot be inflated
    // without it.
    std::string dict;
    {
        const std::string script =
            "import sys, zlib\nc = zlib.compressobj(zdict=b'a preset dictionary')\n"
            "sys.stdout.buffer.write(c.compress(open(sys.argv[1],'rb').read()) + c.flush())\n";
        ASSERT_TRUE(testing_support::runPython(HC_PYTHON, script, recordLike(500, 12), dict));
    }
    // The first two bytes, read as one big-endian number, must be a multiple of 31, so changing
    // that number by one breaks the check.
    std::string badHeader = good;
    badHeader[1] = static_cast<char>(badHeader[1] ^ 0x01);  // header check fails
    // Three bytes after the two-byte header are replaced and the length stays the same. The low
    // bits of 0xFF read as final flag 1 and block type 3.
    std::string badBlockType =
        good.substr(0, 2) + std::string("\xff\xff\xff", 3) + good.substr(5);  // reserved type 3
    std::string badTrailer = complete;
    badTrailer[badTrailer.size() - 1] = static_cast<char>(badTrailer.back() ^ 0x55);  // Adler-32 mismatch
    // Valid blocks with output, then a block of the reserved type: the output so far must go too.
    const std::string badTail = good + std::string("\xff\xff", 2);
    // A fixed-code block whose first code is a copy of length 3 from distance 1, before any output.
    const std::string tooFarBack("\x78\x9c\x03\x02\x00\x00\x00\x00\x01", 9);

    // The bad tail works because a sync flush ends on a byte boundary, so the appended 0xFF is
    // read as a new block header. In the distance case, 0x03 gives the final flag and the
    // fixed-code type, the next seven bits 0000001 are length code 257, meaning 3 bytes, and five
    // zero bits are distance 1.
    const std::pair<const char*, std::string> cases[] = {
        {"header check", badHeader},           {"reserved block type", badBlockType},
        {"Adler-32 trailer", badTrailer},      {"preset dictionary", dict},
        {"bad block after output", badTail},   {"not zlib at all", "plain text here"},
        {"distance too far back", tooFarBack},
    };
    for (const auto& c : cases) {
        std::string got;
        EXPECT_FALSE(inflateOurs(c.second, got)) << c.first;
        EXPECT_TRUE(got.empty()) << c.first << ": partial output must not be kept";
        std::unique_ptr<unsigned char[]> out;
        // The nonzero start value shows that a failure resets the length to 0 instead of leaving
        // the caller's old number.
        uint32_t outLen = 7;
        EXPECT_EQ(EkrDecompressZip(u8(c.second), static_cast<uint32_t>(c.second.size()), out, outLen), 0)
            << c.first;
        EXPECT_EQ(outLen, 0u);
        CBuffer buf;
        EXPECT_EQ(CCompresser::Compress(u8(c.second), static_cast<uint32_t>(c.second.size()), buf, 0x402), 0)
            << c.first;
    }
    // The per-thread stream is reset after a failure: the next good stream inflates in full.
    std::string again;
    EXPECT_TRUE(inflateOurs(good, again));
    EXPECT_TRUE(again == recordLike(5000, 11));
}

class FlateCap : public ::testing::Test {
protected:
    // Settings is shared by the whole process, so the value is removed even when a test stops at a
    // failed assertion; otherwise later tests would run under this limit.
    void TearDown() override { engine::Settings::instance().remove("inflate_max_bytes"); }
};

TEST_F(FlateCap, InflatedSizeIsCappedBySetting) {
    const std::string bomb = deflateOurs(std::string(2 << 20, '\0'));  // 2 MiB of zeros in a few KiB
    // The compressed size stays far below the limit, which shows that the limit applies to the
    // output and not to the input.
    ASSERT_LT(bomb.size(), 16384u);
    std::string got;
    EXPECT_FALSE(inflateOurs(bomb, got)) << "default cap of 1 MiB";
    EXPECT_TRUE(got.empty());

    engine::Settings::instance().set("inflate_max_bytes", "4194304");
    EXPECT_TRUE(inflateOurs(bomb, got));
    EXPECT_EQ(got.size(), size_t{2} << 20);

    // The cap itself is allowed, one byte more is not.
    const std::string atCap = deflateOurs(recordLike(100000, 3));
    // The setting takes effect on the next call, so it can be changed between two inflates without
    // creating anything anew.
    engine::Settings::instance().set("inflate_max_bytes", "100000");
    EXPECT_TRUE(inflateOurs(atCap, got));
    engine::Settings::instance().set("inflate_max_bytes", "99999");
    EXPECT_FALSE(inflateOurs(atCap, got));
    CBuffer out;
    // The setting still says 99999 here, so success shows that a limit passed as an argument takes
    // precedence over it.
    EXPECT_TRUE(CFlate::Inflate(out, u8(atCap), static_cast<uint32_t>(atCap.size()), 100000));
}

TEST(CCompresser, FlagsSelectDirection) {
    const std::string in = recordLike(3000, 21);
    std::unique_ptr<unsigned char[]> z;
    uint32_t zLen = 0;
    // 0x401 deflates and 0x402 inflates; feeding the first result into the second call must give
    // back the 3000 bytes.
    ASSERT_EQ(CCompresser::Compress(u8(in), 3000, z, zLen, 0x401), 1);
    std::unique_ptr<unsigned char[]> back;
    uint32_t backLen = 0;
    ASSERT_EQ(CCompresser::Compress(z.get(), zLen, back, backLen, 0x402), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.get()), backLen), in);

    // These values lack one of the two parts or have both direction bits set: 0x400 names no
    // direction, 0x403 names two, and 1 or 2 without 0x400 is not enough. Each is refused by both
    // overloads.
    for (int flags : {0x400, 0x403, 0x001, 0x002, 0x101, 0x102, 0}) {
        std::unique_ptr<unsigned char[]> out;
        uint32_t outLen = 5;
        EXPECT_EQ(CCompresser::Compress(u8(in), 3000, out, outLen, flags), 0) << std::hex << flags;
        CBuffer buf;
        EXPECT_EQ(CCompresser::Compress(u8(in), 3000, buf, flags), 0) << std::hex << flags;
    }
    CBuffer buf;
    EXPECT_EQ(CCompresser::Compress(nullptr, 10, buf, 0x401), 0) << "deflate of missing input is a failure";
}

}  // namespace
